// The game flow's item kinds on level 0 as built, through the real player loop: the multiplier and pool-swap
// items, the run bonus placed on the terrain at a run's start, the goal skip, the slope, the world-theme
// holder following the active theme, and the Bundles of a content item.

#include "Game/Flow/BundleManager.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/SlopeSegmentTemplate.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <cmath>
#include <string>

namespace
{
// Fixture for items tried one at a time. A test brings the game to the menu, builds an item in
// code, gives it a group of its own through Choose, and checks what selecting it changes. Most
// then call Select(-1) on that group and check that the change is undone.
class ItemKindTest : public GameRunTest
{
  protected:
    ItemGroup* Group(const char* id) { return m_Store->FindGroup(id); }
    // The item chosen in a group of its own; its live copy is made and activated.
    template <class T> T* Choose(T* item, const char* groupId)
    {
        ItemGroup* group = SetGroupItems(groupId, {item});
        // With no current choice, the Select(0) that follows is a real change of selection and not
        // a repeat of the current one.
        group->Current = -1;
        group->Select(0, false);
        // Null when the group has no active copy or the copy is of another type, so a test that
        // uses the result asserts on it first.
        return dynamic_cast<T*>(group->ActiveCopy);
    }
};
} // namespace

TEST_F(ItemKindTest, AMultiplierItemSetsThePlayersMultipliersWhileItIsTheActiveOne)
{
    StartToMenu();
    auto* item = NewBehaviour<MultiplierItem>("Double Points");
    item->firstMultiplier = 2.0f;
    item->secondMultiplier = 1.5f;
    Choose(item, "multipliers");
    ItemGroup* group = Group("multipliers");
    // The multipliers are static members of Player, so a value left behind would outlive this
    // test. Both numbers are exact as floats, so they compare without a tolerance.
    EXPECT_EQ(2.0f, Player::firstMultiplier);
    EXPECT_EQ(1.5f, Player::secondMultiplier);
    // Index -1 leaves the group without an active item, and both multipliers must return to the
    // neutral 1.
    group->Select(-1, false);
    EXPECT_EQ(1.0f, Player::firstMultiplier);
    EXPECT_EQ(1.0f, Player::secondMultiplier);
}

TEST_F(ItemKindTest, APoolSwapItemHasThePoolSpawnItsReplacementWhileActive)
{
    StartToMenu();
    ZorvaEngine::GameObject* coin = NewObject("Swap Coin");
    ZorvaEngine::GameObject* gem = NewObject("Swap Gem");
    // The coin has its pool already (the pool swaps the prefabs of pools it holds).
    ObjectPool::Despawn(ObjectPool::SpawnAtOrigin(coin));
    auto* item = NewBehaviour<PoolSwapItem>("Gems For Coins");
    item->original = coin;
    item->replacement = gem;
    Choose(item, "swaps");
    ItemGroup* group = Group("swaps");
    // rfind with start 0 can match only at the beginning of the text, which makes it a prefix
    // test: a spawned object's name may go on after the prefab's.
    auto startsWith = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    // The caller still asks for the coin. Only the name of the object it receives shows that the
    // swap took place.
    ZorvaEngine::GameObject* swapped =
        ObjectPool::Spawn(coin, ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f), ZorvaEngine::Quaternion::get_identity());
    ASSERT_TRUE(IsLive(swapped));
    EXPECT_TRUE(startsWith(NameOf(swapped), "Swap Gem")) << NameOf(swapped);
    ObjectPool::Despawn(swapped);
    group->Select(-1, false);
    ZorvaEngine::GameObject* restored =
        ObjectPool::Spawn(coin, ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f), ZorvaEngine::Quaternion::get_identity());
    ASSERT_TRUE(IsLive(restored));
    EXPECT_TRUE(startsWith(NameOf(restored), "Swap Coin")) << NameOf(restored);
}

TEST_F(ItemKindTest, ARunBonusGoesOntoTheTerrainAheadWhenARunPlaysAndBackWhenItIsLeft)
{
    StartToMenu();
    auto* bonus = NewBehaviour<RunBonusItem>("Bonus Flag");
    // Every distance the same, so the place is known.
    bonus->distance1 = bonus->distance2 = bonus->distance3 = bonus->distance4 = 40.0f;
    // The terrain placement moves the live copy and not the item built above, so the positions
    // below are read from the copy.
    RunBonusItem* copy = Choose(bonus, "bonus");
    ASSERT_NE(copy, nullptr);
    StartRun();
    const ZorvaEngine::Vector3 placed = copy->get_transform()->get_position();
    // The player stands at x = 5 here, and 5 + 40 = 45.
    EXPECT_EQ(45.0f, placed.x) << "40 ahead of the player";
    float ground = 0.0f;
    // The height is sampled at the same x as the flag. Without the assert, a failed sample would
    // leave ground at 0 and the comparison would mean nothing.
    ASSERT_TRUE(m_World->SampleGround(45.0f, ground));
    EXPECT_EQ(ground, placed.y);
    m_Manager->LeaveRun(1);
    Frame();
    // Once the run is left, the copy is back at the store's x position.
    EXPECT_EQ(m_Store->get_transform()->get_position().x, copy->get_transform()->get_position().x);
}

TEST_F(ItemKindTest, AGoalSkipIsListedWhileItsGoalIsOpenAndBuyingItCompletesTheGoalAndReportsIt)
{
    StartToMenu();
    auto* tracker = NewBehaviour<AchievementTracker>("Tracker");
    auto* goal = goaltest::NewGoal("Goal Coins", "Collect Ten Coins");
    // Nothing has been counted towards the ten, so the goal can be done further down only through
    // the purchase.
    goal->target = 10;
    goal->set_Tracker(tracker);
    // With a single active goal, index 0 finds it and index 3 lies past the end.
    tracker->ActiveGoals = {goal};
    auto* skip = NewBehaviour<GoalSkipItem>("Skip Goal");
    EXPECT_TRUE(skip->IsListed());
    // The skip has no text of its own here: it shows the goal's description, which NewGoal put in
    // the string table.
    EXPECT_EQ("Collect Ten Coins", skip->GetDisplayName());
    skip->goalIndex = 3;
    EXPECT_FALSE(skip->IsListed()) << "no goal at that index";
    skip->goalIndex = 0;
    // Cleared just before the purchase, so the reports found below come from it alone.
    StandInCallLog::Clear();
    skip->OnPurchased();
    EXPECT_TRUE(goal->IsDone()) << "bought, the goal is completed";
    EXPECT_FALSE(goal->get_gameObject()->get_activeSelf()) << "and stops listening";
    EXPECT_FALSE(
        StandInCallLog::StartingWith(std::string("Analytics.Report ") + goaltext::kCompletedEventPrefix + "Goal Coins")
            .empty());
    EXPECT_TRUE(StandInCallLog::Has("Analytics.Report Skip Goal 1"));
    EXPECT_FALSE(skip->IsListed());
    // The purchase is used up at once: the item does not count as owned and nothing is saved under
    // its name.
    EXPECT_FALSE(skip->IsOwned());
    EXPECT_FALSE(GameStateStore::HasKey("Skip Goal"));
}

TEST_F(ItemKindTest, ASlopeAppliesItsConfigurationReappliesTheThemeAndIsSelectableOnceItsAssetsAreCached)
{
    StartToMenu();
    auto* slope = NewBehaviour<SlopeItem>("Glacier Slope");
    EXPECT_TRUE(slope->CanSelect()) << "nothing to cache";
    ZorvaEngine::GameObject* banner = NewObject("Glacier Banner");
    slope->runStartPrefab = banner;
    // An empty array and not null, so the checks below can tell that the slope's own sets were
    // taken over.
    slope->placementSets = scripthost::NewArrayOf<SpawnSet*>(&scripthost::ClassOf<SpawnSet>(), 0);
    slope->templates = m_World->templates;
    int applied = 0;
    // The callback holds a reference to a local variable while the event is static, so it must be
    // removed before the test ends. No assert stands between Add and Remove, since one that failed
    // would return early and leave it registered.
    const auto token = ThemeItem::Applied.Add([&] { ++applied; });
    Choose(slope, "slopes");
    ThemeItem::Applied.Remove(token);
    EXPECT_EQ(banner, m_Manager->runStartPrefab);
    ASSERT_NE(m_Placement->sets, nullptr);
    EXPECT_EQ(0, m_Placement->sets->GetLength()) << "the slope's (empty) sets";
    EXPECT_EQ(1, applied) << "the current theme applied again";

    // A Bundle file that is not in the cache keeps the slope from being chosen.
    Bundle* missing = Bundle::Create("Glacier Pack");
    missing->AddPlatform(BundlePlatformDescriptor::Create(
        BundleSource::Create(BundleSource::kBundleFile, "glacier.unity3d", "http://127.0.0.1:9/glacier.unity3d"),
        BundleSource::Create(BundleSource::kNotAvailable), 1));
    BundleManager::Live()->references.push_back(BundleReference::Create(missing));
    slope->assets = scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), 1);
    (*slope->assets)[0] = missing;
    // The same slope was selectable while it had no assets, so the uncached Bundle alone makes the
    // difference.
    EXPECT_FALSE(slope->CanSelect());
}

TEST_F(ItemKindTest, TheWorldThemeHolderFollowsTheActiveThemeAndABundleContentItemHoldsItsBundleWhileActive)
{
    StartToMenu();
    auto* holder = Choose(NewBehaviour<WorldThemeHolder>("World Theme"), "holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(WorldThemeHolder::Active, holder);
    EXPECT_EQ(holder->currentTheme, ThemeItem::Live());
    EXPECT_EQ(0, holder->themeKind);
    // The night theme becomes the active one: the holder takes it and its kind.
    ItemGroup* themes = Group(GameConstants::kThemeGroupId);
    GameStateStore::SetInt("Night Theme", 1);
    themes->Select(1, false);
    // The theme is not expected to be live as soon as Select returns, so frames run until it is.
    // The ten-second limit keeps a theme that never arrives from hanging the test, and the assert
    // after the loop then fails with the console text.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (NameOf(ThemeItem::Live()) != "Night Theme" && std::chrono::steady_clock::now() < end)
        Frame(0.02);
    ASSERT_EQ("Night Theme", NameOf(ThemeItem::Live())) << ConsoleText();
    EXPECT_EQ(holder->currentTheme, ThemeItem::Live());
    EXPECT_EQ(1, holder->themeKind);
    Group("holder")->Select(-1, false);
    // The static pointer is cleared with the selection, so it does not go on naming a holder that
    // is no longer active.
    EXPECT_EQ(WorldThemeHolder::Active, nullptr);

    BundleManager* bundles = BundleManager::Live();
    ASSERT_NE(bundles, nullptr);
    Bundle* winter = (*bundles->bundles)[0];
    ASSERT_EQ("Winter", NameOf(winter));
    BundleReference* reference = bundles->FindReference(winter);
    ASSERT_TRUE(reference != nullptr && reference->IsApplied());
    // The level already uses this Bundle, so the count is compared with its value here and not
    // with zero. If it were 1, it would have to be above 1 while the item is active and exactly 1
    // again afterwards.
    const int32_t before = reference->referenceCount;
    auto* content = NewBehaviour<BundleContentItem>("Winter Extras");
    content->assets = scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), 1);
    (*content->assets)[0] = winter;
    Choose(content, "content");
    EXPECT_GT(reference->referenceCount, before);
    Group("content")->Select(-1, false);
    EXPECT_EQ(before, reference->referenceCount);
    EXPECT_TRUE(reference->IsApplied()) << "the level's own use stays";
}
