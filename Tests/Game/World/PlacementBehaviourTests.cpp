// The scripted and scheduled placers, the ground-following spawners and the placement manager's player
// exclusions, through the real player loop on test terrain.

#include "Game/Flow/CollectionChecklist.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/World/GroundSpawners.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/ScriptedPlacement.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Drives the world's placers one frame at a time on flat test terrain and checks what they put
// down, where, and when they hold back. Tests here build placers through NewInactive, which fills
// in the fields before the object wakes, then move the camera or the player and call Frame.
// RunPlacementTest, further down, works on a loaded level instead, because spawn points and rows
// place nothing outside a run. Both lean on static state such as Player::current,
// PlacementManager::Instance and SequencePlacer::instance, so the order in which objects are made,
// woken and cleared matters.
class PlacementBehaviourTest : public TerrainPlayerTest
{
  protected:
    void TearDown() override
    {
        // Player::current is a static that MakeCurrentPlayer points at an object of this test. It
        // is cleared before the base tears the world down, so nothing reads a stale player then or
        // in the next test.
        Player::current = nullptr;
        TerrainPlayerTest::TearDown();
    }
    // A current player (an inactive object, so nothing of it runs) with the identifier.
    Player* MakeCurrentPlayer(const char* identifier)
    {
        Player* player = NewForm("Current Player", identifier);
        Player::current = player;
        return player;
    }
    // An inactive object with a player component of the identifier.
    Player* NewForm(const char* name, const char* identifier)
    {
        // The object is switched off before the component is added, so the Player never wakes;
        // only its identifier and transform are of use to the tests. The same helper makes both
        // current players and the form prefabs they are compared with.
        ZorvaEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        auto* player = object->AddComponent<Player>();
        player->identifier = flowtext::Str(identifier);
        return player;
    }
    // Despite the name, the object comes back active: it is inactive only while the component is
    // added and configured, so the wake-up inside SetActive(true) already sees the final fields.
    // The configure function is called unchecked, so callers with nothing to set pass an empty
    // lambda, not an empty std::function.
    template <class T> T* NewInactive(const char* name, const std::function<void(T&)>& configure)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        auto* behaviour = object->AddComponent<T>();
        configure(*behaviour);
        object->SetActive(true);
        return behaviour;
    }
    // Copies the list into a managed array, the type the prefab fields take, keeping the order
    // given.
    static scripthost::ArrayOf<ZorvaEngine::GameObject*>* Prefabs(std::initializer_list<ZorvaEngine::GameObject*> list)
    {
        auto* array = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(),
                                                                       static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (ZorvaEngine::GameObject* object : list)
            (*array)[i++] = object;
        return array;
    }
};
} // namespace

TEST_F(PlacementBehaviourTest, WithACurrentPlayerAnExcludingSetIsPlacedOnlyWhenItsTriggerAddsSomethingNew)
{
    // The prefab kinds: none of them has a trigger, one whose form the player already is, one of another form.
    struct Case
    {
        const char* what;
        int kind; // 0 no trigger, 1 trigger of the player's form, 2 trigger of another form
        bool withPlayer;
        // Whether the manager's own placement during a frame put down at least one object of the
        // set.
        bool placed;
        // A spawn at a chosen point tests a prefab without a trigger through its player component instead.
        bool spawned;
    };
    // The second row is where the two paths differ: with a current player, a prefab without a
    // trigger is left out of the manager's own placement, yet SpawnFromSet at a given point still
    // accepts it. The third row is refused by both paths, since the ride would give the player the
    // form they already have.
    const Case cases[] = {{"no trigger, no player", 0, false, true, true},
                          {"no trigger", 0, true, false, true},
                          {"the player's own form", 1, true, false, false},
                          {"another form", 2, true, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp runs once for the whole test, so each case clears the static world,
        // manager and player itself; otherwise terrain and placements from the previous case would
        // count in this one.
        TerrainWorld::ResetForTests();
        PlacementManager::ResetForTests();
        Player::current = nullptr;
        PlaceCamera(0.0f, 0.0f);
        FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
        if (c.withPlayer)
            MakeCurrentPlayer("skier");
        ZorvaEngine::GameObject* prefab = NewObject("Ride");
        if (c.kind != 0)
        {
            auto* trigger = prefab->AddComponent<PlayerInteractionTrigger>();
            // Forms are matched by identifier, not by object: the form made here is a different
            // object from the current player, yet "skier" against "skier" counts as the same form,
            // while "sled" counts as new.
            trigger->interaction->formPrefab = NewForm("Ride Form", c.kind == 1 ? "skier" : "sled")->get_gameObject();
        }
        SpawnSet* set = NewSpawnSet("Rides", {prefab});
        set->checkPlayerExclusions = true;
        // A start this far behind the camera at 0 keeps the start distance from being the reason
        // that nothing is placed.
        set->startDistance = -100000;
        // Equal bounds take the randomness out of the gap: any draw between 10 and 10 is 10.
        set->minGap = 10.0f;
        set->maxGap = 10.0f;
        PlacementManager* manager = NewMainPlacementManager(
            [&](PlacementManager& m)
            {
                m.sets = scripthost::NewArrayOf<SpawnSet*>(&scripthost::ClassOf<SpawnSet>(), 1);
                (*m.sets)[0] = set;
            });
        Frame();
        // The count is read before the direct spawn below, which may add an object of the same set
        // and so hide that the frame itself placed none.
        EXPECT_EQ(c.placed, manager->CountActive(*manager->GetSetState(set)) > 0);
        EXPECT_EQ(c.spawned,
                  manager->SpawnFromSet(set, {200, 0, 0}, ZorvaEngine::Quaternion::get_identity(), -1) != nullptr);
        // The next case makes its own manager in the same test, so this one is switched off to
        // keep it from running in that case's frame.
        manager->get_gameObject()->SetActive(false);
    }
}

// Follows one sequence through its life: the first entry at once, the second only when the view
// comes near, then a drain during which the sequence still counts as active.
TEST_F(PlacementBehaviourTest, ASequenceEntryBeyondTheLeadWaitsForTheViewAndTheFlagClearsOnceItsObjectsAreGone)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 400; });
    MakeCurrentPlayer("skier");
    SequencePlacer* placer = NewInactive<SequencePlacer>(
        "Sequence",
        [&](SequencePlacer& p)
        {
            p.entries = scripthost::NewArrayOf<SequenceEntry*>(&scripthost::ClassOf<SequenceEntry>(), 2);
            for (int32_t i = 0; i < 2; ++i)
            {
                (*p.entries)[i] = scripthost::Heap::New<SequenceEntry>(&scripthost::ClassOf<SequenceEntry>());
                (*p.entries)[i]->prefab = NewObject("Arch");
            }
            (*p.entries)[1]->gap = 60;
            // Set before the object wakes, so the sequence is already running in the first frame.
            p.active = true;
        });
    // Waking registers the placer as the static instance, which the static IsActive calls below
    // depend on.
    ASSERT_EQ(placer, SequencePlacer::instance);
    Frame();
    ASSERT_EQ(1u, placer->spawned.size());
    const float firstX = placer->spawned[0]->get_transform()->get_position().x;
    EXPECT_FLOAT_EQ(20.0f, placer->spawned[0]->get_transform()->get_position().y) << "flat ground: height offset only";
    // The camera stands still: the next entry's x lies beyond right + lead.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(1u, placer->spawned.size());
    EXPECT_TRUE(SequencePlacer::IsActive());
    // The view moves on: the second entry follows 60 further, then the objects fall behind and are taken away.
    float x = 0.0f;
    // The camera moves 5 units a frame, and the bound on x ends the loop after 40 frames at most,
    // so a second entry that never comes fails the assertion below instead of hanging the test.
    while (placer->spawned.size() < 2 && x < 200.0f)
    {
        x += 5.0f;
        PlaceCamera(x, 0.0f);
        Frame();
    }
    ASSERT_EQ(2u, placer->spawned.size());
    // The gap counts from the previous entry's x, not from the camera, so the place is exact
    // whichever frame it happens in: a first arch at 30 would put the second at 90.
    EXPECT_FLOAT_EQ(firstX + 60.0f, placer->spawned[1]->get_transform()->get_position().x);
    // Both entries are placed by now, so the flag stands for objects still in the world, not for
    // entries still to come.
    EXPECT_TRUE(SequencePlacer::IsActive()) << "draining";
    // Up to 80 more frames, or 400 units, for the camera to leave both arches behind; the loop
    // stops as soon as the flag clears.
    for (int i = 0; i < 80 && SequencePlacer::IsActive(); ++i)
    {
        x += 5.0f;
        PlaceCamera(x, 0.0f);
        Frame();
    }
    EXPECT_TRUE(placer->spawned.empty());
    EXPECT_FALSE(SequencePlacer::IsActive()) << "cleared once the last placed object is gone";
}

// A marker reports its span when it is enabled, to the manager that exists at that moment. A
// manager made later does not go looking for earlier markers, so the manager has to come first.
TEST_F(PlacementBehaviourTest, ABlockedSpanMarkerEnabledBeforeTheManagerExistsMarksNothing)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f);
    NewInactive<BlockedSpanMarker>("Early Marker", [](BlockedSpanMarker&) {});
    PlacementManager* manager = NewMainPlacementManager();
    manager->lastEnd = -100;
    EXPECT_TRUE(manager->blockedSpans.empty());
    auto* marker = NewInactive<BlockedSpanMarker>("Marker", [](BlockedSpanMarker& m) { m.width = 12.0f; });
    ASSERT_EQ(1u, manager->blockedSpans.size());
    // The span ends at the marker's x plus its width: a marker at 0 with width 12 blocks up to 12.
    EXPECT_FLOAT_EQ(marker->get_transform()->get_position().x + 12.0f, manager->blockedSpans[0].to.x);
}

// The choice has weight 1 and the row a chance of 1, so neither luck nor weighting explains the
// zero; only the absent run does.
TEST_F(PlacementBehaviourTest, SpawnersAndPointsActOnlyDuringARun)
{
    // Without a game-state manager in state 3 or more, the spawn point and the row place nothing.
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f);
    PlacementManager* manager = NewMainPlacementManager();
    SpawnSet* set = NewSpawnSet("Posts", {NewObject("Post")});
    NewInactive<SetSpawnPoint>("Point",
                               [&](SetSpawnPoint& p)
                               {
                                   p.choices = scripthost::NewArrayOf<SpawnPointChoice*>(
                                       &scripthost::ClassOf<SpawnPointChoice>(), 1);
                                   (*p.choices)[0] = SpawnPointChoice::Create(set, 1);
                               });
    NewInactive<SpawnRow>("Row",
                          [&](SpawnRow& r)
                          {
                              r.set = set;
                              r.chance = 1.0f;
                          });
    // No Frame is needed before counting, because points and rows do their placing while they are
    // being activated.
    EXPECT_EQ(0, manager->CountActive(*manager->GetSetState(set)));
}

// The samples lie 1 unit apart, so 101 points span 100 units, and at 4 units to a link that makes
// 25 links.
TEST_F(PlacementBehaviourTest, GroundChainOnFlatGroundSamplesAHundredAndOnePointsAndBuildsTwentyFiveLinks)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
    ZorvaEngine::GameObject* a = NewObject("Link A");
    ZorvaEngine::GameObject* b = NewObject("Link B");
    ZorvaEngine::GameObject* c = NewObject("Link C");
    GroundChain* chain = NewInactive<GroundChain>("Chain", [&](GroundChain& g) { g.prefabs = Prefabs({a, b, c}); });
    Frame();
    ASSERT_TRUE(chain->built);
    ASSERT_EQ(101, chain->PointCount());
    for (int32_t i = 0; i < 101; ++i)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(i), chain->Points()[static_cast<size_t>(i)].x - chain->Points()[0].x);
        // The ground is at 0, so the chain hangs its points 10 above it.
        EXPECT_FLOAT_EQ(10.0f, chain->Points()[static_cast<size_t>(i)].y);
    }
    ASSERT_EQ(25u, chain->links.size());
    int32_t used[3] = {0, 0, 0};
    for (const GroundChain::Link& link : chain->links)
    {
        ASSERT_TRUE(IsLive(link.piece));
        const std::string name = NameOf(link.piece);
        // Only the start of the name is compared, so a piece still counts for its prefab if its
        // name carries something after "Link A".
        for (int k = 0; k < 3; ++k)
            used[k] += name.rfind(std::string("Link ") + static_cast<char>('A' + k), 0) == 0 ? 1 : 0;
        EXPECT_FLOAT_EQ(link.position.x, link.piece->get_transform()->get_position().x);
    }
    // 25 links over 3 prefabs: 8 each and one more at random.
    EXPECT_EQ(25, used[0] + used[1] + used[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(used[k] == 8 || used[k] == 9) << k;
    // Disabling the component alone, with its object still active, is enough to empty the links.
    chain->set_enabled(false);
    EXPECT_TRUE(chain->links.empty()) << "its pieces go back to the pool";
}

TEST_F(PlacementBehaviourTest, GroundChainShareOfTenLinksAndNoPrefabs)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
    ZorvaEngine::GameObject* a = NewObject("Link A");
    ZorvaEngine::GameObject* b = NewObject("Link B");
    ZorvaEngine::GameObject* c = NewObject("Link C");
    // 37 samples, 36 units: 10 links of 4 (the last one shorter).
    GroundChain* chain = NewInactive<GroundChain>("Chain",
                                                  [&](GroundChain& g)
                                                  {
                                                      g.prefabs = Prefabs({a, b, c});
                                                      g.maxPoints = 36;
                                                  });
    Frame();
    // 36 units at 4 to a link give 36 / 4 = 9 links.
    ASSERT_EQ(9u, chain->links.size());
    // The first chain is switched off before the variable is reused, so its pieces are out of the
    // way when the second one builds.
    chain->get_gameObject()->SetActive(false);
    chain = NewInactive<GroundChain>("Chain",
                                     [&](GroundChain& g)
                                     {
                                         g.prefabs = Prefabs({a, b, c});
                                         g.maxPoints = 40;
                                     });
    Frame();
    // 40 / 4 = 10 links, which 3 prefabs cannot share evenly: 3 each makes 9, and the tenth goes
    // to one of them, hence 3 or 4 below.
    ASSERT_EQ(10u, chain->links.size());
    int32_t used[3] = {0, 0, 0};
    for (const GroundChain::Link& link : chain->links)
        for (int k = 0; k < 3; ++k)
            used[k] += NameOf(link.piece).rfind(std::string("Link ") + static_cast<char>('A' + k), 0) == 0 ? 1 : 0;
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(used[k] == 3 || used[k] == 4) << k;
    EXPECT_EQ(10, used[0] + used[1] + used[2]) << "each prefab three times and one at random";

    GroundChain* bare = NewInactive<GroundChain>("Bare", [](GroundChain& g) { g.maxPoints = 20; });
    // Two frames, so that the count of 1 below shows the message is logged once and not again on
    // each frame.
    Frame();
    Frame();
    EXPECT_TRUE(bare->built);
    // Links laid without prefabs hold a null piece, so code that walks the links must be ready for
    // one.
    for (const GroundChain::Link& link : bare->links)
        EXPECT_EQ(nullptr, link.piece);
    EXPECT_EQ(1u, ConsoleCount("GroundChain: no piece prefabs")) << ConsoleText();
}

TEST_F(PlacementBehaviourTest, ASlopeObjectSpawnerNeverPlacesOnFlatGround)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
    Player* player = MakeCurrentPlayer("skier");
    SlopeObjectSpawner* spawner = NewInactive<SlopeObjectSpawner>("Spawner", [&](SlopeObjectSpawner& s)
                                                                  { s.prefabs = Prefabs({NewObject("Rock")}); });
    // The player ends at 29 * 5 = 145, far enough for the spawner's cursor to pass 100 while its
    // count stays at 0.
    for (int i = 0; i < 30; ++i)
    {
        player->get_transform()->set_position({static_cast<float>(i) * 5.0f, 0.0f, 0.0f});
        Frame();
    }
    EXPECT_EQ(0, spawner->count);
    EXPECT_GT(spawner->nextX, 100.0f) << "the cursor moves on without placing";
}

namespace
{
// Level 0 with its game-state manager and main placement manager, the run marked as under way.
class RunPlacementTest : public FlowPlayerTest
{
  protected:
    bool KeepsGameManager() const override { return true; }
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here before the level is used.
        if (HasFatalFailure())
            return;
        Frame();
        ASSERT_NE(nullptr, SlopeGameManager::Live());
        ASSERT_NE(nullptr, PlacementManager::Instance);
        // Spawn points and rows check this state when they wake, so it has to be set before a test
        // activates one.
        SlopeGameManager::Live()->state = SlopeGameManager::State::Playing;
    }
    // A set with a single prefab named after it, such as "Posts Prefab", and otherwise default
    // fields, which the tests then override.
    static SpawnSet* Set(const char* name)
    {
        auto* set = NewBehaviour<SpawnSet>(name);
        set->prefabs =
            scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
        (*set->prefabs)[0] = NewObject((std::string(name) + " Prefab").c_str());
        return set;
    }
};
} // namespace

TEST_F(RunPlacementTest, ASpawnPointChoiceOfWeightZeroIsNeverTriedAndARowCoversItsLength)
{
    PlacementManager* manager = PlacementManager::Instance;
    SpawnSet* never = Set("Never");
    SpawnSet* always = Set("Always");
    ZorvaEngine::GameObject* object = NewObject("Point");
    object->SetActive(false);
    auto* point = object->AddComponent<SetSpawnPoint>();
    point->choices = scripthost::NewArrayOf<SpawnPointChoice*>(&scripthost::ClassOf<SpawnPointChoice>(), 2);
    (*point->choices)[0] = SpawnPointChoice::Create(never, 0);
    (*point->choices)[1] = SpawnPointChoice::Create(always, 3);
    // Each activation makes the point place again, and switching it off leaves the earlier objects
    // standing, so ten rounds add up to ten.
    for (int i = 0; i < 10; ++i)
    {
        object->SetActive(true);
        object->SetActive(false);
    }
    // Still 3 after ten activations, so the order does not grow from one to the next. Each
    // activation also stops at its first success, as the count of 10 rather than 30 shows.
    EXPECT_EQ(3u, point->order.size()) << "weight 3 enters three times, weight 0 never";
    EXPECT_EQ(0, manager->CountActive(*manager->GetSetState(never)));
    EXPECT_EQ(10, manager->CountActive(*manager->GetSetState(always)));

    // A row with the set's defaults (1 + 1) over 10 makes 5 attempts 2 apart; a spacing of 0 makes one.
    struct Case
    {
        int32_t clearance, length;
        int expected;
    };
    // The spacing is clearance plus length: 1 + 1 = 2 gives 10 / 2 = 5 attempts. Sums of 0 and -1
    // cannot step along the row and fall back to a single attempt.
    for (const Case& c : {Case{1, 1, 5}, Case{0, 0, 1}, Case{-1, 0, 1}})
    {
        // A new set for each case starts its active count at zero.
        SpawnSet* posts = Set("Posts");
        posts->clearanceBefore = c.clearance;
        posts->length = c.length;
        ZorvaEngine::GameObject* rowObject = NewObject("Row");
        rowObject->SetActive(false);
        auto* row = rowObject->AddComponent<SpawnRow>();
        row->set = posts;
        row->chance = 1.0f;
        row->flags = -1;
        rowObject->SetActive(true);
        EXPECT_EQ(c.expected, manager->CountActive(*manager->GetSetState(posts))) << c.clearance << " " << c.length;
    }
}

// With a short-step chance of 1 every step is 3 units, which makes the random trail predictable: x
// runs 23, 26, 29 and so on.
TEST_F(PlacementBehaviourTest, ACollectableTrailWithOnlyShortStepsPlacesThemExactlyAShortStepApartAboveTheGround)
{
    PlaceCamera(0.0f, 0.0f);
    FlatWorld(2.0f, [](TerrainWorld& w) { w.pointsAhead = 300; });
    MakeCurrentPlayer("skier");
    ZorvaEngine::GameObject* prefab = NewObject("Trail Coin");
    auto* coin = prefab->AddComponent<CoinCollectable>();
    CollectableTrailSpawner* trail = NewInactive<CollectableTrailSpawner>("Trail",
                                                                          [&](CollectableTrailSpawner& t)
                                                                          {
                                                                              t.prefab = coin;
                                                                              t.shortStepChance = 1.0f;
                                                                          });
    Frame();
    // At least two items are needed for the loop to say anything about the distance between them.
    ASSERT_GT(trail->count, 1);
    for (int32_t i = 0; i < trail->count; ++i)
    {
        const Vector3 at = trail->items[static_cast<size_t>(i)]->get_transform()->get_position();
        EXPECT_FLOAT_EQ(20.0f + 3.0f * static_cast<float>(i + 1), at.x) << i;
        // The height follows the terrain: ground at 2 plus 3 gives 5.
        EXPECT_FLOAT_EQ(5.0f, at.y) << "3 above the ground at 2";
    }
    EXPECT_GE(trail->nextX, 50.0f) << "filled up to the lead ahead";
}

TEST_F(PlacementBehaviourTest, AToggledSetDrawsTheChecklistsPrefabsThatAreSwitchedOnInListOrder)
{
    ZorvaEngine::GameObject* a = NewObject("Badge A");
    ZorvaEngine::GameObject* b = NewObject("Badge B");
    ZorvaEngine::GameObject* c = NewObject("Badge C");
    ToggledSpawnSet* set = NewObject("Toggled")->AddComponent<ToggledSpawnSet>();
    // Gives the set a prefab of its own, so the empty results below show that the checklist
    // replaces this list instead of adding to it.
    set->prefabs = Prefabs({a});
    // A null array and an empty one both come out as an empty list, so the checks hold for either.
    const auto names = [](scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs)
    {
        std::vector<std::string> made;
        for (int32_t i = 0; prefabs != nullptr && i < prefabs->GetLength(); ++i)
            made.push_back(scripthost::StringToUtf8((*prefabs)[i]->get_name()));
        return made;
    };
    // The level's own checklist set aside.
    CollectionChecklist::Instance = nullptr;
    EXPECT_TRUE(names(set->GetPrefabs()).empty()) << "no checklist: none (its own prefabs are not used)";

    auto* checklist = NewInactive<CollectionChecklist>("Checklist", [](CollectionChecklist&) {});
    EXPECT_TRUE(names(set->GetPrefabs()).empty()) << "a checklist without a toggle list: none";
    auto* list = checklist->get_gameObject()->AddComponent<PrefabToggleList>();
    // The second argument of Create is the off flag, so true leaves a prefab out. The entry with a
    // null prefab is not off, yet it must not show up in the result.
    list->entries = scripthost::NewArrayOf<PrefabToggleEntry*>(&scripthost::ClassOf<PrefabToggleEntry>(), 4);
    (*list->entries)[0] = PrefabToggleEntry::Create(c, false);
    (*list->entries)[1] = PrefabToggleEntry::Create(a, true);
    (*list->entries)[2] = PrefabToggleEntry::Create(nullptr, false);
    (*list->entries)[3] = PrefabToggleEntry::Create(b, false);
    checklist->prefabToggleList = list;
    // C comes before B because the order is that of the entries, not of the names; A is off and
    // the null entry is skipped.
    EXPECT_EQ((std::vector<std::string>{"Badge C", "Badge B"}), names(set->GetPrefabs()));
    (*list->entries)[1]->off = false;
    // The flag was changed after the previous call and the new result shows it, so GetPrefabs
    // reads the entries afresh each time and A returns to its place in the middle.
    EXPECT_EQ((std::vector<std::string>{"Badge C", "Badge A", "Badge B"}), names(set->GetPrefabs()));
}
