// The player's upgrade: the lookup in the item store's upgrade category when the player is enabled, the
// table's value column with its default and the out-of-table error, and the live stat the table names.

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Game/World/FlamePowerup.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

namespace
{
// The helpers build a chain: a table of values, an item pointing at the table with a level in the
// profile, and a store group offering the items. Offer has to come before Spawn, because a player
// looks its upgrade up when it is enabled.
class PlayerUpgradeTest : public SlopePlayerTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first, then a new profile replaces the current one, so levels
        // stored by an earlier test are not seen.
        SlopePlayerTest::SetUp();
        // The upgrades' levels are kept in the profile.
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("UpgradeTest"));
    }
    // A table for the form with one row per value: the entry at column 0 holds the value, under the key.
    UpgradeLevelTable* NewTable(Player* forPlayer, std::initializer_list<float> values, const char* component,
                                const char* field)
    {
        auto* table = NewBehaviour<UpgradeLevelTable>("Upgrade Table");
        table->forPlayer = forPlayer;
        table->levels = scripthost::NewArrayOf<UpgradeLevel*>(&scripthost::ClassOf<UpgradeLevel>(),
                                                              static_cast<int32_t>(values.size()));
        // Levels count from 1 while rows count from 0: with the values 1.5 and 2.5, level 2 reads
        // row 1 and gives 2.5.
        int32_t i = 0;
        for (float value : values)
        {
            UpgradeLevel* level = UpgradeLevel::Create(100);
            // A single modifier per level makes it column 0, the one GetUpgradeValue reads in
            // these tests.
            level->modifiers = scripthost::NewArrayOf<FieldModifier*>(&scripthost::ClassOf<FieldModifier>(), 1);
            (*level->modifiers)[0] = FieldModifier::Create(component, field, value);
            (*table->levels)[i++] = level;
        }
        return table;
    }
    // An upgrade item of the table with its stored level (under its own name).
    UpgradeItem* NewItem(UpgradeLevelTable* table, int32_t level)
    {
        // The object's name is also the key of its stored level, so the counter keeps two items of
        // one test from sharing a level.
        const std::string name = "Upgrade " + std::to_string(++m_Items);
        auto* item = NewBehaviour<UpgradeItem>(name.c_str());
        item->Levels = table;
        GameStateStore::SetInt(name, level);
        return item;
    }
    // The store's upgrade group holding the items.
    void Offer(std::initializer_list<UpgradeItem*> items)
    {
        auto* store = NewBehaviour<ItemStore>("Store");
        // The group has to carry this category id, as it is the one in which the player looks for
        // its upgrades.
        ItemGroup* group = store->AddGroup(ItemGroup::Create(PlayerConstants::kUpgradeCategoryId));
        group->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), static_cast<int32_t>(items.size()));
        int32_t i = 0;
        for (UpgradeItem* item : items)
            (*group->Items)[i++] = item;
    }
    // Googletest makes a new fixture object for each test, so the numbering starts again at 1.
    int m_Items = 0;
};
} // namespace

// Two items fit the player's group and one belongs to another. The values 7, 9 and 2.5 all differ,
// so the value read tells which item was bound.
TEST_F(PlayerUpgradeTest, AnEnabledPlayerTakesTheLastUpgradeOfItsGroupAndReadsItsColumn)
{
    PlayerSkier* prefab = NewForm("Skier", [](PlayerSkier& p) { p.upgradeGroup = flowtext::Str("skiers"); });
    PlayerSkier* other = NewForm("Glider", [](PlayerSkier& p) { p.upgradeGroup = flowtext::Str("gliders"); });
    UpgradeLevelTable* table = NewTable(prefab, {1.5f, 2.5f}, "CircleCollider", "maxSpeed");
    UpgradeItem* wrongGroup = NewItem(NewTable(other, {9.0f}, "CircleCollider", "maxSpeed"), 1);
    UpgradeItem* first = NewItem(NewTable(prefab, {7.0f}, "CircleCollider", "maxSpeed"), 1);
    UpgradeItem* last = NewItem(table, 2);
    Offer({first, wrongGroup, last});

    // Enabling the spawned player does the whole lookup: it binds the item and applies the table's
    // row to the motor, with no further call from the test.
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->upgradeItem, last) << "every accepting item binds; the last one wins";
    // Binding also links the table back to its item; the table needs it to learn the current
    // level.
    EXPECT_EQ(table->item, last);
    EXPECT_FLOAT_EQ(2.5f, player->GetUpgradeValue());
    EXPECT_FLOAT_EQ(2.5f, player->motor->maxSpeed) << "the table applied its row to the player's object";

    // Outside the table: the default value when it has one, else an error and 0.
    GameStateStore::SetInt(NameOf(last), 0);
    // The level was just set to 0, which lies outside the rows for levels 1 and 2. The value is
    // read from the profile on each call, so no respawn is needed.
    table->defaultValue = 4.0f;
    EXPECT_FLOAT_EQ(4.0f, player->GetUpgradeValue());
    // A default of zero counts as having no default, so this call takes the error path and logs to
    // the console.
    table->defaultValue = 0.0f;
    EXPECT_FLOAT_EQ(0.0f, player->GetUpgradeValue());
    EXPECT_TRUE(ConsoleHas(PlayerConstants::kUpgradeLevelOutsideTable));
}

// The stat is chosen by the component and field named in the table, which lead to one of five
// reader functions. The test changes reader, flag and key in turn on one bound player.
TEST_F(PlayerUpgradeTest, TheUpgradeStatReadsTheLiveValueItsKeyNamesAndAnUnfilledKeyGivesZero)
{
    PlayerSkier* prefab = NewForm("Skier", [](PlayerSkier& p) { p.upgradeGroup = flowtext::Str("skiers"); });
    UpgradeLevelTable* snowball = NewTable(prefab, {3.0f}, "PlayerSnowball", "timeLeft");
    snowball->playerFlag = true;
    UpgradeLevelTable* unknown = NewTable(prefab, {3.0f}, "PlayerSnowball", "sizeLeft");
    // The flag is set here as well, so the zero at the end comes from the unknown field name and
    // not from a disabled stat.
    unknown->playerFlag = true;
    UpgradeItem* item = NewItem(snowball, 1);
    Offer({item});
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // Checked first, so that the zero on the next line is the reader's answer and not the result
    // of a missing flag.
    ASSERT_TRUE(player->GetUpgradeFlag());
    EXPECT_FLOAT_EQ(0.0f, player->GetUpgradeStat()) << "a skier is no snowball";
    // The readers are static and shared by later tests, one of which needs the real snowball
    // reader, so it is saved here and put back below.
    const std::function<float(Player*)> snowballReader = Player::upgradeStatReaders[3];
    Player::upgradeStatReaders[3] = [](Player*) { return 1.25f; };
    EXPECT_FLOAT_EQ(1.25f, player->GetUpgradeStat());
    snowball->playerFlag = false;
    EXPECT_FLOAT_EQ(0.0f, player->GetUpgradeStat()) << "the flag enables the stat";
    Player::upgradeStatReaders[3] = snowballReader;
    // The player stays bound to the item and follows its Levels, so swapping the table is enough
    // to change the key.
    item->Levels = unknown;
    EXPECT_FLOAT_EQ(0.0f, player->GetUpgradeStat()) << "a key outside the five";
}

// The power-up holds copies of the skier's jump speeds, so a changed speed reaches it only when it
// is configured again. ApplyTo is expected to cause that.
TEST_F(PlayerUpgradeTest, APowerUpConfiguredFromTheUpgradedFormCopiesItsRatesAgain)
{
    ZorvaEngine::GameObject* powerPrefab = NewObject("Power-up");
    // Kept inactive while it is put together, so the component does not wake before its level data
    // is in place.
    powerPrefab->SetActive(false);
    auto* power = powerPrefab->AddComponent<FlamePowerup>();
    power->level1 = scripthost::Heap::New<FlamePowerupLevel>(&scripthost::ClassOf<FlamePowerupLevel>());
    PlayerSkier* prefab = NewForm("Skier",
                                  [&](PlayerSkier& p)
                                  {
                                      // NewForm adds no Skier by itself, and without one the form
                                      // has no jump speeds to pass to the power-up. It is added
                                      // here, before the form wakes.
                                      p.get_gameObject()->AddComponent<Skier>();
                                      p.upgradeGroup = flowtext::Str("skiers");
                                      p.powerUpPrefab = powerPrefab;
                                  });
    // Copies keep the prefab's active state, so it has to be active before the spawn for the
    // player's power-up to wake.
    powerPrefab->SetActive(true);
    auto* player = dynamic_cast<PlayerSkier*>(Spawn(prefab, OnGround(0.0f)));
    ASSERT_NE(player, nullptr);
    Skier* skier = player->GetSkier();
    ASSERT_NE(skier, nullptr);
    // This is the copy made for the player, not the prefab; the cast gives null if there is no
    // power-up or it is of another kind.
    auto* made = dynamic_cast<FlamePowerup*>(player->powerUp);
    ASSERT_NE(made, nullptr);
    // The skiing form configured its power-up with its skier when it woke: the flame reads the jump speeds.
    EXPECT_EQ(made->GetConfig(), skier);
    // Establishes that the two values match before the upgrade, so the later match at 15 shows a
    // second copy and not a first one.
    ASSERT_FLOAT_EQ(made->baseTuningA, skier->jumpSpeedMin);
    ASSERT_FLOAT_EQ(made->baseTuningB, skier->jumpSpeedMax);

    // The item is not offered in a store. The player therefore spawns without an upgrade, and the
    // change comes from the explicit ApplyTo.
    UpgradeItem* item = NewItem(NewTable(prefab, {15.0f}, "Skier", "jumpSpeedMin"), 1);
    ASSERT_TRUE(item->ApplyTo(player));
    EXPECT_FLOAT_EQ(skier->jumpSpeedMin, 15.0f);
    EXPECT_FLOAT_EQ(made->baseTuningA, 15.0f) << "the power-up took the changed rate";
    EXPECT_EQ(made->GetConfig(), skier);
}

TEST_F(PlayerUpgradeTest, TheTimedFormStatReadsTheSkiingFormsCountdown)
{
    PlayerSkier* prefab = NewForm("Skier",
                                  [](PlayerSkier& p)
                                  {
                                      p.upgradeGroup = flowtext::Str("skiers");
                                      // The countdown starts from this delay, and no frame runs
                                      // after the spawn, so the stat is still exactly 3 at the
                                      // first check.
                                      p.timedFormDelay = 3.0f;
                                  });
    UpgradeLevelTable* table = NewTable(prefab, {3.0f}, "PlayerSkier", "timedFormRemaining");
    table->playerFlag = true;
    Offer({NewItem(table, 1)});
    auto* player = dynamic_cast<PlayerSkier*>(Spawn(prefab, OnGround(0.0f)));
    ASSERT_NE(player, nullptr);
    // Filled when the skiing classes registered with the game's module, as production start-up does.
    ASSERT_TRUE(static_cast<bool>(Player::upgradeStatReaders[4]));
    EXPECT_FLOAT_EQ(3.0f, player->GetUpgradeStat());
    // The table's value is 3 too, so the field is changed by hand to show that the stat follows
    // the live countdown and not the table.
    player->timedFormRemaining = 1.25f;
    EXPECT_FLOAT_EQ(1.25f, player->GetUpgradeStat());
}

// Uses the real reader from registration: the stat starts at the lifetime of 4 and has to run down
// together with GetTimeLeft.
TEST_F(PlayerUpgradeTest, TheSnowballStatReadsTheBallsTimeLeft)
{
    Player* skier = NewForm("Skier");
    PlayerSnowball* prefab = NewForm<PlayerSnowball>("Snowball",
                                                     [&](PlayerSnowball& p)
                                                     {
                                                         p.upgradeGroup = flowtext::Str("balls");
                                                         p.restoreForm = skier->get_gameObject();
                                                         p.lifetime = 4.0f;
                                                         // Longer than the one second that is run, so the
                                                         // ball stays protected for the whole measurement.
                                                         p.spawnProtectionTime = 10.0f;
                                                     });
    UpgradeLevelTable* table = NewTable(prefab, {4.0f}, "PlayerSnowball", "timeLeft");
    table->playerFlag = true;
    Offer({NewItem(table, 1)});
    auto* ball = dynamic_cast<PlayerSnowball*>(Spawn(prefab, OnGround(0.0f, 3.0f)));
    ASSERT_NE(ball, nullptr);
    // Filled when the snowball's classes registered with the game's module, as production start-up does.
    EXPECT_FLOAT_EQ(4.0f, ball->GetUpgradeStat());
    // One second in steps of 0.02 takes the time left from 4 to about 3; the tolerance of 0.03
    // allows for one step more or less.
    RunFor(1.0, 0.02);
    EXPECT_NEAR(3.0f, ball->GetUpgradeStat(), 0.03f);
    EXPECT_FLOAT_EQ(ball->GetTimeLeft(), ball->GetUpgradeStat());
}

// Applying an upgrade to a skiing form does more than write the field: state derived from the
// form's settings is set up again.
TEST_F(PlayerUpgradeTest, AChangeOnASkiingFormStartsItsFormStateAgain)
{
    PlayerSkier* prefab = NewForm("Skier",
                                  [](PlayerSkier& p)
                                  {
                                      p.upgradeGroup = flowtext::Str("skiers");
                                      p.timedFormDelay = 3.0f;
                                  });
    auto* skier = dynamic_cast<PlayerSkier*>(Spawn(prefab, OnGround(0.0f)));
    ASSERT_NE(skier, nullptr);
    // Both values are moved away from their starting state, so the reset by ApplyTo can be seen.
    skier->hitsTaken = 2;
    skier->timedFormRemaining = 0.5f;
    UpgradeItem* longer = NewItem(NewTable(prefab, {6.0f}, "PlayerSkier", "timedFormDelay"), 1);
    ASSERT_TRUE(longer->ApplyTo(skier));
    EXPECT_FLOAT_EQ(6.0f, skier->timedFormDelay);
    EXPECT_FLOAT_EQ(6.0f, skier->timedFormRemaining) << "the countdown starts again from the changed delay";
    EXPECT_EQ(0, skier->hitsTaken);
}
