// Level 0's speed upgrade as the content builder wrote it and the level's loading read it back, through the
// real player loop: bought in the shop, it reaches the content's skier when a run spawns it (the player's
// upgrade lookup accepts it for the skiers' group and binds it, and the level table writes the purchased row
// into the spawned skier), while the prefab keeps its own values; nothing bought changes nothing.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/ItemContent.h"

#include <string>
#include <vector>

namespace
{
class LevelZeroUpgradeTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        // The level's own character, the content's skier, instead of the fixture's test skier.
        scripthost::ManagedArray* characters =
            ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<CharacterItem>());
        for (int32_t i = 0; characters != nullptr && i < characters->GetLength(); ++i)
            if (auto* item = dynamic_cast<CharacterItem*>(characters->At<scripthost::ManagedObject*>(i));
                NameOf(item) == itemcontent::kClassicSkier)
                m_Classic = item;
        ASSERT_NE(m_Classic, nullptr) << "level 0 has no classic skier";
        SetGroupItems(GameConstants::kCharacterGroupId, {m_Classic});
        StartToMenu();
        if (HasFatalFailure())
            return;
        ItemGroup* upgrades = m_Store->FindGroup(PlayerConstants::kUpgradeCategoryId);
        m_Speed = upgrades != nullptr ? dynamic_cast<UpgradeItem*>(upgrades->At(0)) : nullptr;
        ASSERT_NE(m_Speed, nullptr) << "level 0 has no speed upgrade";
        ASSERT_TRUE(IsLive(m_Speed->Levels));
        m_Prefab = m_Speed->Levels->forPlayer;
        ASSERT_TRUE(IsLive(m_Prefab));
        m_PrefabMotor = m_Prefab->get_gameObject()->GetComponent<CircleCollider>();
        ASSERT_TRUE(IsLive(m_PrefabMotor));
        m_ConfiguredSpeed = m_PrefabMotor->maxSpeed;
    }

    // The table's rows as written: each row's single change, "component.field = value".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        UpgradeLevelTable* table = m_Speed->Levels;
        for (int32_t i = 0; i < table->GetLevelCount(); ++i)
        {
            UpgradeLevel* level = (*table->levels)[i];
            std::string row = std::to_string(level->price) + ":";
            for (int32_t k = 0; level->modifiers != nullptr && k < level->modifiers->GetLength(); ++k)
            {
                FieldModifier* change = (*level->modifiers)[k];
                row += " " + flowtext::Utf8(change->componentName) + "." + flowtext::Utf8(change->fieldPath) + " = " +
                       std::to_string(static_cast<int>(change->value));
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Buys the next level as the shop does (its price in its currency), then starts a run.
    void BuyLevels(int32_t count)
    {
        GameStateStore::AddCurrency(m_Speed->CurrencyKind, 10000);
        for (int32_t i = 0; i < count; ++i)
        {
            m_Speed->ResetPrice();
            ItemCost* cost = m_Speed->GetCost();
            ASSERT_GT(cost->Amount, 0) << i;
            GameStateStore::AddCurrency(cost->Kind, -cost->Amount);
            m_Speed->OnPurchased();
        }
        ASSERT_EQ(count, m_Speed->GetLevel());
    }

    CharacterItem* m_Classic = nullptr;
    UpgradeItem* m_Speed = nullptr;
    Player* m_Prefab = nullptr;
    CircleCollider* m_PrefabMotor = nullptr;
    float m_ConfiguredSpeed = 0.0f;
};
} // namespace

TEST_F(LevelZeroUpgradeTest, TheBuiltTableRaisesTheTopSpeedOfTheSkierTheLevelSpawns)
{
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"200: CircleCollider.maxSpeed = 60", "400: CircleCollider.maxSpeed = 65",
                                        "800: CircleCollider.maxSpeed = 70"}));
    EXPECT_EQ(m_Classic->asset, m_Prefab->get_gameObject()) << "made for the character the level spawns";
    EXPECT_LT(m_ConfiguredSpeed, 60.0f) << "every level is faster than the skier's own top speed";

    BuyLevels(2);
    StartRun();
    Player* player = Player::current;
    EXPECT_NE(player, m_Prefab);
    EXPECT_EQ(player->upgradeItem, m_Speed) << "the spawned skier took the upgrade of its group";
    EXPECT_EQ(m_Speed->Levels->item, m_Speed) << "bound as the table's owner";
    ASSERT_TRUE(IsLive(player->motor));
    EXPECT_FLOAT_EQ(65.0f, player->motor->maxSpeed) << "the row of the second level";
    EXPECT_FLOAT_EQ(65.0f, player->GetUpgradeValue());
    EXPECT_FLOAT_EQ(m_ConfiguredSpeed, m_PrefabMotor->maxSpeed) << "the prefab keeps its own top speed";

    RunFor(1.0, 0.02);
    ASSERT_TRUE(IsLive(player->motor));
    EXPECT_FLOAT_EQ(65.0f, player->motor->maxSpeed) << "the skier goes on with it";
    EXPECT_FALSE(ConsoleHas("The upgrade change of")) << ConsoleText();
}

TEST_F(LevelZeroUpgradeTest, NothingBoughtLeavesTheSpawnedSkierAsConfigured)
{
    StartRun();
    Player* player = Player::current;
    EXPECT_EQ(player->upgradeItem, m_Speed) << "the upgrade binds without a purchase";
    ASSERT_TRUE(IsLive(player->motor));
    EXPECT_FLOAT_EQ(m_ConfiguredSpeed, player->motor->maxSpeed);
    EXPECT_FALSE(ConsoleHas("The upgrade change of")) << ConsoleText();
}
