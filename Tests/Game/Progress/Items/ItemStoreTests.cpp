// The item store of level 0 as built, through the real player loop: purchases as the shop makes them (the
// balance, the payment, the selection, OnPurchased), the groups' choices, prices and live copies, the upgrade's
// levels, the consumable packs and the consumables' per-run counters, the fallback of a lost choice and of a
// failed asset load, the continue, and the first generation's preferences.

#include "Game/Flow/BundleManager.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/TextureTheme.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/ItemContent.h"

#include <string>
#include <vector>

namespace
{
namespace texts = Tumblecrest::ProgressTexts;

class ItemStoreTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Selections = ItemStore::SelectionChanged.Add(
            [this](Item* item) { m_Selected.push_back(item != nullptr ? NameOf(item) : "none"); });
        m_Purchases = Item::AnyPurchased.Add([this](Item* item) { m_Bought.push_back(NameOf(item)); });
        m_Failures = ItemStore::ActiveCopyFailed.Add([this](Item* item, std::string text)
                                                     { m_Failed.push_back(NameOf(item) + ": " + text); });
    }

    ItemGroup* Group(const char* id) { return m_Store->FindGroup(id); }
    template <class T> T* ItemOf(const char* id, int32_t index)
    {
        ItemGroup* group = Group(id);
        return group != nullptr ? dynamic_cast<T*>(group->At(index)) : nullptr;
    }

    // What the shop does: the balance against the cost, the payment, the selection, then OnPurchased.
    bool Buy(Item* item)
    {
        ItemCost* cost = item->GetCost();
        if (GameStateStore::GetCurrency(cost->Kind) < cost->Amount)
            return false;
        GameStateStore::AddCurrency(cost->Kind, -cost->Amount);
        if (ItemGroup* group = m_Store->FindGroupOf(item))
            group->SelectItem(item, true);
        item->OnPurchased();
        return true;
    }

    // One line per group: each item owned or not with its price, the remembered choice and the live copy.
    std::string Describe(ItemGroup* group)
    {
        std::string text = flowtext::Utf8(group->Id) + ":";
        for (int32_t i = 0; i < group->Count(); ++i)
        {
            Item* item = group->At(i);
            text += std::string(i == 0 ? " " : ", ") + NameOf(item) + (item->IsOwned() ? " owned " : " - ") +
                    std::to_string(item->CurrentPrice);
        }
        scripthost::ManagedString* key = flowtext::Str(group->GetPreferenceKey());
        const std::string remembered = ZorvaEngine::PlayerPrefs::HasKey(key)
                                           ? flowtext::Utf8(ZorvaEngine::PlayerPrefs::GetString(key))
                                           : std::string("-");
        text += "; choice " + remembered + "; copy " + (IsLive(group->ActiveCopy) ? NameOf(group->ActiveCopy) : "-");
        return text;
    }

    // Frames until the condition holds, at most 10 seconds of real time (bundle files load on a thread).
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
            Frame(0.02);
        return done();
    }

    GameEvent<Item*>::Token m_Selections = 0;
    GameEvent<Item*>::Token m_Purchases = 0;
    GameEvent<Item*, std::string>::Token m_Failures = 0;
    std::vector<std::string> m_Selected;
    std::vector<std::string> m_Bought;
    std::vector<std::string> m_Failed;
};
} // namespace

TEST_F(ItemStoreTest, TheShopBuysAThemeAndTheGroupsShowOwnershipPricesChoicesAndLiveCopies)
{
    StartToMenu();
    ItemGroup* themes = Group(GameConstants::kThemeGroupId);
    ASSERT_NE(themes, nullptr);
    // The game's start refreshed every group: the default choices have their live copies under the store.
    EXPECT_EQ(Describe(themes), "theme: Alpine Theme owned 0, Night Theme - 750; choice -; copy Alpine Theme");
    EXPECT_EQ(Describe(Group(GameConstants::kCharacterGroupId)),
              "character: Skier Character owned 0; choice -; copy Skier Character");
    EXPECT_EQ(Describe(Group(GameConstants::kContinueGroupId)), "continue: Continue - 1; choice -; copy -");
    ASSERT_TRUE(IsLive(themes->ActiveCopy));
    EXPECT_NE(themes->ActiveCopy, themes->At(0));
    EXPECT_EQ(themes->ActiveCopy->get_transform()->get_parent(), m_Store->get_transform());
    EXPECT_EQ(ThemeItem::Live(), themes->ActiveCopy);
    EXPECT_EQ("Day Theme", NameOf(TextureThemeSwitcher::Instance->current));
    // Owned: the free character, alpine theme, gift and boards (packs are never owned).
    EXPECT_EQ(GameStateStore::GetInt(texts::kOwnedItemCountKey), 4);

    auto* night = dynamic_cast<ThemeItem*>(themes->At(1));
    ASSERT_NE(night, nullptr);
    EXPECT_FALSE(Buy(night)) << "no coins yet";
    EXPECT_FALSE(m_Store->AnyAffordable());
    GameStateStore::AddCurrency(0, 1000);
    EXPECT_TRUE(themes->HasAffordable());
    EXPECT_TRUE(m_Store->AnyNewsAvailable()) << "an affordable item with news not shown";
    int applied = 0;
    const auto token = ThemeItem::Applied.Add([&] { ++applied; });
    m_Selected.clear();
    ASSERT_TRUE(Buy(night));
    // The night theme's Bundle is a file that loads on the loading thread; the live copy waits for it.
    ASSERT_TRUE(
        FramesUntil([&] { return themes->ActiveCopy != nullptr && NameOf(themes->ActiveCopy) == "Night Theme"; }))
        << ConsoleText();
    ThemeItem::Applied.Remove(token);
    EXPECT_EQ(250, GameStateStore::GetCurrency(0));
    EXPECT_EQ(Describe(themes),
              "theme: Alpine Theme owned 0, Night Theme owned 750; choice Night Theme; copy Night Theme");
    EXPECT_EQ(1, GameStateStore::GetInt("Night Theme"));
    EXPECT_EQ(m_Bought, std::vector<std::string>{"Night Theme"});
    EXPECT_EQ(m_Selected, std::vector<std::string>{"Night Theme"});
    EXPECT_EQ(1, applied);
    EXPECT_TRUE(ConsoleHas("ItemStore: selected 'Night Theme'"));
    EXPECT_EQ(1, ThemeItem::Live()->themeKind);
    EXPECT_EQ("Night Theme", NameOf(TextureThemeSwitcher::Instance->current));
    EXPECT_EQ(1, m_Store->CountBoughtItems());
    EXPECT_FALSE(night->HasUnshownNews());
    EXPECT_FALSE(themes->HasNewsAvailable());
    // One live copy per group: the alpine copy went.
    int themeCopies = 0;
    for (int32_t i = 0; i < m_Store->get_transform()->get_childCount(); ++i)
        if (auto* copy = m_Store->get_transform()->GetChild(i)->get_gameObject()->GetComponent<ThemeItem>();
            IsLive(copy) && copy != themes->At(0) && copy != night)
            ++themeCopies;
    EXPECT_EQ(1, themeCopies);

    // A refresh after the data changed keeps the remembered, owned choice and its copy.
    Item* copy = themes->ActiveCopy;
    m_Store->RefreshAll();
    EXPECT_EQ(themes->ActiveCopy, copy);
    EXPECT_EQ(GameStateStore::GetInt(texts::kOwnedItemCountKey), 5);

    // Currency packs are no choice: selecting one only announces it; the gem pack costs no game currency.
    auto* coins = ItemOf<CurrencyPackItem>(itemcontent::kCurrencyGroupId, 0);
    auto* gems = ItemOf<CurrencyPackItem>(itemcontent::kCurrencyGroupId, 1);
    ASSERT_TRUE(coins != nullptr && gems != nullptr);
    GameStateStore::AddCurrency(1, 10);
    m_Selected.clear();
    ASSERT_TRUE(Buy(coins));
    EXPECT_EQ(1250, GameStateStore::GetCurrency(0));
    EXPECT_EQ(0, GameStateStore::GetCurrency(1));
    EXPECT_EQ(m_Selected, std::vector<std::string>{"Coin Pack"});
    EXPECT_EQ(Describe(Group(itemcontent::kCurrencyGroupId)),
              "currency: Coin Pack - 10, Gem Pack - 99; choice -; copy -");
    EXPECT_EQ(ItemCost::kNoGameCurrency, gems->GetCost()->Kind);
    EXPECT_EQ(0, GameStateStore::GetCurrency(ItemCost::kNoGameCurrency));
    GameStateStore::AddCurrency(ItemCost::kNoGameCurrency, -99);
    gems->OnPurchased();
    EXPECT_EQ(25, GameStateStore::GetCurrency(1));
    EXPECT_FALSE(gems->IsOwned());
    EXPECT_FALSE(GameStateStore::HasKey("Gem Pack"));
}

TEST_F(ItemStoreTest, AnUpgradeOfThreeLevelsBoughtFourTimesStaysAtLevelThreeWithPriceZero)
{
    StartToMenu();
    auto* speed = ItemOf<UpgradeItem>(PlayerConstants::kUpgradeCategoryId, 0);
    ASSERT_NE(speed, nullptr);
    ASSERT_TRUE(IsLive(speed->Levels));
    ASSERT_EQ(3, speed->Levels->GetLevelCount());
    EXPECT_FALSE(speed->WasEverBought());
    GameStateStore::AddCurrency(0, 2000);
    std::vector<int32_t> prices;
    for (int i = 0; i < 4; ++i)
    {
        speed->ResetPrice();
        speed->RefreshPrice();
        prices.push_back(speed->CurrentPrice);
        ASSERT_TRUE(Buy(speed)) << i;
    }
    EXPECT_EQ(prices, (std::vector<int32_t>{200, 400, 800, 0}));
    EXPECT_EQ(3, speed->GetLevel());
    EXPECT_TRUE(speed->IsMaxLevel());
    EXPECT_TRUE(speed->IsOwned());
    EXPECT_TRUE(speed->WasEverBought());
    m_Store->RefreshAll();
    EXPECT_EQ(0, speed->CurrentPrice);
    EXPECT_EQ(600, GameStateStore::GetCurrency(0));
    speed->SetOwned(false);
    EXPECT_EQ(0, speed->GetLevel());
    EXPECT_FALSE(speed->WasEverBought());
}

TEST_F(ItemStoreTest, ConsumablePacksAddTheirCountWithoutOwnershipAndTheRunStartZeroesTheConsumablesCounters)
{
    StartToMenu();
    // The store lists the level's consumable item objects; the mystery box starts every game with none.
    std::vector<Consumable*> consumables;
    std::vector<std::string> names;
    for (int32_t i = 0; m_Store->Consumables != nullptr && i < m_Store->Consumables->GetLength(); ++i)
    {
        auto* consumable = dynamic_cast<Consumable*>((*m_Store->Consumables)[i]);
        ASSERT_TRUE(IsLive(consumable)) << i;
        consumables.push_back(consumable);
        names.push_back(NameOf(consumable));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Power Boost", "Sled Swap", "Score Booster", "Magnet",
                                               "Lucky Charm Activator", "Mystery Box"}));
    EXPECT_TRUE(GameStateStore::HasKey("Mystery Box"));
    EXPECT_EQ(0, GameStateStore::GetInt("Mystery Box"));

    // Bought twice, a pack of five magnets adds ten and is never owned.
    auto* magnets = ItemOf<ConsumablePackItem>(itemcontent::kConsumableGroupId, 0);
    ASSERT_NE(magnets, nullptr);
    EXPECT_EQ(5, magnets->count);
    GameStateStore::AddCurrency(0, 600);
    ASSERT_TRUE(Buy(magnets));
    ASSERT_TRUE(Buy(magnets));
    EXPECT_EQ(10, GameStateStore::GetInt("Magnet"));
    EXPECT_EQ(10, m_Store->CountConsumables(&scripthost::ClassOf<MagnetConsumable>()));
    EXPECT_FALSE(GameStateStore::HasKey(itemcontent::kMagnetPack));
    EXPECT_FALSE(magnets->IsOwned());
    EXPECT_EQ(0, GameStateStore::GetCurrency(0));
    EXPECT_FALSE(Buy(magnets)) << "the coins are spent";
    // A prize pack adds boxes to its prize group.
    auto* boxes = ItemOf<PrizePackItem>(itemcontent::kConsumableGroupId, 1);
    ASSERT_NE(boxes, nullptr);
    ASSERT_NE(boxes->GetPrizeGroup(), nullptr);
    EXPECT_EQ("Mystery Box", NameOf(boxes->GetPrizeGroup()));
    GameStateStore::AddCurrency(0, 500);
    ASSERT_TRUE(Buy(boxes));
    EXPECT_EQ(1, GameStateStore::GetInt("Mystery Box"));
    EXPECT_EQ(11, m_Store->CountConsumables(&scripthost::ClassOf<Consumable>()));

    auto counters = [&]
    {
        std::vector<int32_t> counts;
        for (Consumable* consumable : consumables)
            counts.push_back(consumable->useCount);
        return counts;
    };
    const std::vector<int32_t> used(consumables.size(), 2);
    const std::vector<int32_t> cleared(consumables.size(), 0);
    for (Consumable* consumable : consumables)
        consumable->useCount = 2;
    m_Store->OnGameStateChanged(3);
    EXPECT_EQ(counters(), used) << "play changes nothing";
    m_Store->OnGameStateChanged(2);
    EXPECT_EQ(counters(), cleared) << "a run's start zeroes the counters";
    // Leaving a run reports each consumable's uses.
    consumables[3]->useCount = 1;
    StandInCallLog::Clear();
    m_Store->OnGameStateChanged(6);
    EXPECT_EQ(CallsStartingWith("Analytics.Report ConsumableUsed"),
              std::vector<std::string>{"Analytics.Report ConsumableUsed 1 1 Consumables Magnet"});
    EXPECT_EQ(counters(), cleared);
    // The store hears the game-state manager: starting a run zeroes them as well.
    for (Consumable* consumable : consumables)
        consumable->useCount = 2;
    StartRun();
    EXPECT_EQ(counters(), cleared);
}

TEST_F(ItemStoreTest, ALostChoiceFallsBackToTheDefaultAndSelectingFollowsItsRules)
{
    StartToMenu();
    ItemGroup* themes = Group(GameConstants::kThemeGroupId);
    Item* night = themes->At(1);
    GameStateStore::AddCurrency(0, 750);
    ASSERT_TRUE(Buy(night));
    ASSERT_TRUE(
        FramesUntil([&] { return themes->ActiveCopy != nullptr && NameOf(themes->ActiveCopy) == "Night Theme"; }));
    // The night theme is lost (a merge, a reset): the next refresh goes back to the default.
    GameStateStore::DeleteKey("Night Theme");
    m_Store->RefreshAll();
    EXPECT_EQ(Describe(themes),
              "theme: Alpine Theme owned 0, Night Theme - 750; choice Night Theme; copy Alpine Theme");
    EXPECT_EQ(0, themes->Current);
    EXPECT_EQ(themes->At(0), themes->Selected);

    // Index 7 of two selects the last item; the same index again does nothing, not even an event.
    GameStateStore::SetInt("Night Theme", 1);
    m_Selected.clear();
    themes->Select(7, false);
    ASSERT_TRUE(FramesUntil([&] { return !m_Selected.empty(); }));
    EXPECT_EQ(1, themes->Current);
    EXPECT_EQ(m_Selected, std::vector<std::string>{"Night Theme"});
    themes->Select(1, false);
    Frame();
    EXPECT_EQ(1u, m_Selected.size());
    // -5 clears the choice, its copy and its preference.
    themes->Select(-5, false);
    EXPECT_EQ(-1, themes->Current);
    EXPECT_EQ(nullptr, themes->Selected);
    EXPECT_EQ(nullptr, themes->ActiveCopy);
    EXPECT_FALSE(ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str(themes->GetPreferenceKey())));
    EXPECT_EQ(m_Selected.back(), "none");
    EXPECT_EQ(nullptr, ThemeItem::Live()) << "the theme's copy went with its choice";

    // A group that keeps no choice only announces.
    ItemGroup* packs = Group(itemcontent::kCurrencyGroupId);
    m_Selected.clear();
    packs->Select(1, true);
    EXPECT_EQ(m_Selected, std::vector<std::string>{"Gem Pack"});
    EXPECT_EQ(-1, packs->Current);
    EXPECT_EQ(nullptr, packs->ActiveCopy);

    // The next selectable owned item after the current one, round the list; none: false.
    themes->Select(0, false);
    EXPECT_TRUE(themes->SelectNext(false));
    EXPECT_EQ(1, themes->Current);
    GameStateStore::DeleteKey("Night Theme");
    themes->RefreshPrices();
    EXPECT_TRUE(themes->SelectNext(false));
    EXPECT_EQ(0, themes->Current);
    EXPECT_FALSE(themes->SelectNext(false)) << "the only owned item is the current one";
    // Reset: nothing owned any more, the default chosen.
    GameStateStore::SetInt("Night Theme", 1);
    themes->Select(1, false);
    themes->Reset();
    EXPECT_EQ(0, themes->Current);
    EXPECT_FALSE(GameStateStore::HasKey("Night Theme"));
}

TEST_F(ItemStoreTest, AFailedAssetLoadMovesOnToTheNextSelectableOwnedItemOrKeepsTheChoiceWithoutACopy)
{
    StartToMenu();
    BundleManager* bundles = BundleManager::Live();
    ASSERT_NE(bundles, nullptr);
    // A Bundle file that is not in the cache: its load fails at once.
    Bundle* missing = Bundle::Create("Missing");
    missing->AddPlatform(BundlePlatformDescriptor::Create(
        BundleSource::Create(BundleSource::kBundleFile, "missing.unity3d", "http://127.0.0.1:9/missing.unity3d"),
        BundleSource::Create(BundleSource::kNotAvailable), 1));
    bundles->references.push_back(BundleReference::Create(missing));
    auto* broken = NewBehaviour<ThemeItem>("Broken Theme");
    broken->assets = scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), 1);
    (*broken->assets)[0] = missing;
    auto* brokenToo = NewBehaviour<ThemeItem>("Broken Theme Too");
    brokenToo->assets = broken->assets;
    ItemGroup* themes = Group(GameConstants::kThemeGroupId);
    Item* alpine = themes->At(0);
    SetGroupItems(GameConstants::kThemeGroupId, {alpine, broken, brokenToo});
    m_Store->RefreshAll();
    ASSERT_EQ(NameOf(themes->ActiveCopy), "Alpine Theme");

    themes->Select(1, false);
    EXPECT_TRUE(
        ConsoleHas("ItemStore: the assets of 'Broken Theme' did not load: The bundle Missing is not downloaded"));
    // On to the next owned and selectable item: the other broken one fails too, then the alpine theme. Each
    // failure is raised after its fallback ran.
    EXPECT_EQ(m_Failed, (std::vector<std::string>{"Broken Theme Too: The bundle Missing is not downloaded",
                                                  "Broken Theme: The bundle Missing is not downloaded"}));
    EXPECT_EQ(0, themes->Current);
    EXPECT_EQ(NameOf(themes->ActiveCopy), "Alpine Theme");

    // With nothing else to move to, the failed choice stays without a live copy.
    SetGroupItems(GameConstants::kThemeGroupId, {broken});
    themes->Current = -1;
    m_Failed.clear();
    themes->Select(0, false);
    EXPECT_EQ(m_Failed.size(), 1u);
    EXPECT_EQ(0, themes->Current);
    EXPECT_EQ(broken, themes->Selected);
    EXPECT_EQ(nullptr, themes->ActiveCopy);
    EXPECT_EQ(nullptr, ThemeItem::Live());
}

TEST_F(ItemStoreTest, TheContinuePriceRisesWithItsUsesAndItsUseRespawnsThePlayerAndHoldsTheHazard)
{
    StartToMenu();
    auto* continueItem = ItemOf<RespawnItem>(GameConstants::kContinueGroupId, 0);
    ASSERT_NE(continueItem, nullptr);
    ZorvaEngine::GameObject* skierPrefab = m_Character->asset;
    continueItem->playerPrefab = skierPrefab;
    // The price list by the uses of this run (the last entry for later ones); without a list the base price.
    struct PriceCase
    {
        int32_t uses;
        int32_t price;
    };
    for (const PriceCase& c : {PriceCase{0, 1}, PriceCase{1, 2}, PriceCase{3, 5}, PriceCase{9, 5}})
    {
        ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kRespawnUseCountPreference), c.uses);
        continueItem->RefreshPrice();
        EXPECT_EQ(c.price, continueItem->CurrentPrice) << c.uses;
    }
    auto* bare = NewBehaviour<RespawnItem>("Bare Continue");
    bare->BasePrice = 4;
    bare->RefreshPrice();
    EXPECT_EQ(4, bare->CurrentPrice);

    StartRun();
    EXPECT_EQ(0, RespawnItem::GetUseCount());
    continueItem->RefreshPrice();
    PursuingHazard* hazard = PursuingHazard::Live();
    ASSERT_NE(hazard, nullptr);
    Player* before = Player::current;
    before->get_transform()->set_position(ZorvaEngine::Vector3(30.0f, 4.0f, 0.0f));
    GameStateStore::AddCurrency(GameConstants::kContinueCurrencyKind, 3);
    ASSERT_TRUE(Buy(continueItem));
    RespawnItem* copy = dynamic_cast<RespawnItem*>(Group(GameConstants::kContinueGroupId)->ActiveCopy);
    ASSERT_NE(copy, nullptr);
    int used = 0;
    copy->Used.Add([&] { ++used; });
    // A new player where the old one was; the hazard waits while it is protected (one second).
    ASSERT_TRUE(IsLive(Player::current));
    EXPECT_NE(Player::current, before);
    EXPECT_EQ(30.0f, Player::current->get_transform()->get_position().x);
    EXPECT_EQ(1, RespawnItem::GetUseCount());
    EXPECT_FALSE(hazard->get_enabled());
    RunFor(0.8, 0.1);
    EXPECT_FALSE(hazard->get_enabled());
    EXPECT_EQ(0, used);
    RunFor(0.4, 0.1);
    EXPECT_TRUE(hazard->get_enabled());
    EXPECT_EQ(1, used);
    continueItem->RefreshPrice();
    EXPECT_EQ(2, continueItem->CurrentPrice) << "the second continue of the run";
}

TEST_F(ItemStoreTest, TheFirstGenerationsVariantIndicesAreClampedIntoTheGroupsAndDeleted)
{
    struct Case
    {
        int32_t characterIndex;
        int32_t themeIndex;
        const char* character;
        const char* theme;
    };
    SetGroupItems(GameConstants::kCharacterGroupId, {m_Character, NewBehaviour<CharacterItem>("Other Skier")});
    Tumblecrest::Profile* profile = GameStateStore::LocalProfile();
    for (const Case& c : {Case{5, -3, "Other Skier", "Alpine Theme"}, Case{-1, 1, "Skier Character", "Night Theme"}})
    {
        ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(texts::kFirstGenerationIndexKeys[0]), c.characterIndex);
        ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(texts::kFirstGenerationIndexKeys[1]), c.themeIndex);
        profile->ImportFirstGenerationPrefs(m_Store);
        for (const char* key : texts::kFirstGenerationIndexKeys)
            EXPECT_FALSE(ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str(key))) << key;
        EXPECT_EQ(c.character, flowtext::Utf8(ZorvaEngine::PlayerPrefs::GetString(
                                   flowtext::Str(Group(GameConstants::kCharacterGroupId)->GetPreferenceKey()))));
        EXPECT_EQ(c.theme, flowtext::Utf8(ZorvaEngine::PlayerPrefs::GetString(
                               flowtext::Str(Group(GameConstants::kThemeGroupId)->GetPreferenceKey()))));
    }
    for (const char* key : texts::kFirstGenerationFlagKeys)
        EXPECT_EQ(1, profile->GetInt(key)) << key;
    // Unlock values become two flags; one comes under another base name.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(texts::kFirstGenerationUnlockKeys[2]), 1);
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(texts::kFirstGenerationRenamedUnlockKey), 2);
    profile->ImportFirstGenerationPrefs(m_Store);
    EXPECT_EQ(1, profile->GetInt(std::string(texts::kFirstGenerationUnlockKeys[2]) + "_Unlocked"));
    EXPECT_EQ(1, profile->GetInt(std::string(texts::kFirstGenerationRenamedUnlockBase) + "_Owned"));
    EXPECT_FALSE(profile->Ints.contains(std::string(texts::kFirstGenerationUnlockKeys[3]) + "_Unlocked"));

    // A missing group or one without items is skipped (its index stays where it is, nothing is chosen).
    SetGroupItems(GameConstants::kCharacterGroupId, {});
    ZorvaEngine::PlayerPrefs::DeleteAll();
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(texts::kFirstGenerationIndexKeys[0]), 2);
    profile->ImportFirstGenerationPrefs(m_Store);
    EXPECT_TRUE(ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str(texts::kFirstGenerationIndexKeys[0])));
    EXPECT_FALSE(
        ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str(Group(GameConstants::kCharacterGroupId)->GetPreferenceKey())));
    profile->ImportFirstGenerationPrefs(nullptr);
    EXPECT_TRUE(ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str(texts::kFirstGenerationIndexKeys[0])));
}

TEST_F(ItemStoreTest, AMergedImageThatOwnsTheRememberedChoiceBringsItBackAtTheStoresRefresh)
{
    StartToMenu();
    ItemGroup* themes = Group(GameConstants::kThemeGroupId);
    // The night theme is remembered but not owned here: the default stands.
    ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(themes->GetPreferenceKey()), flowtext::Str("Night Theme"));
    m_Store->RefreshAll();
    ASSERT_EQ(0, themes->Current);
    // Another device's document owns it; the merge changes the data and the store refreshes itself.
    const std::string name = GameStateStore::LocalProfile()->Name;
    Tumblecrest::Profile other(name);
    other.SetInt("Night Theme", 1);
    Tumblecrest::BinaryStreamWriter stream;
    const int32_t written = other.WriteTo(stream);
    std::vector<uint8_t> image(stream.GetBytes().begin(), stream.GetBytes().begin() + written);
    Tumblecrest::Profile::Scramble(name, image);
    ASSERT_TRUE(GameStateStore::MergeFromBytes(image));
    EXPECT_EQ(1, themes->Current);
    EXPECT_EQ(themes->At(1), themes->Selected);
    EXPECT_EQ(5, GameStateStore::GetInt(texts::kOwnedItemCountKey));
    ASSERT_TRUE(
        FramesUntil([&] { return themes->ActiveCopy != nullptr && NameOf(themes->ActiveCopy) == "Night Theme"; }));
}
