// The placement manager through the real player loop: the cursor's start and reach, requests (queue order,
// the pull to a request's x, the room they leave free sets), placement at negative x, the once-per-set log of
// a missing set, and level 0 as built with the camera moving along +x: objects appear ahead and leave behind
// through the pool, never more than a set's maxActive, and the segment templates' spawns reach the manager.

#include "Game/Player/CircleCollider.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"
#include "Tools/ContentBuilder/MountContent.h"
#include "Tools/ContentBuilder/WorldObjectContent.h"
#include "Tools/ContentBuilder/WorldPlacementContent.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// The view's integer edges as the placement manager computes them, for a world at z 0.
void ViewEdges(ZorvaEngine::Camera* camera, int32_t& left, int32_t& right)
{
    // A viewport point's z is its distance from the camera, so for a world at z 0 the depth is the
    // camera's own distance from that plane: a camera at z -10 gives 10. Floor on the left and
    // ceil on the right widen the view outwards, so edges at -7.3 and 7.3 become -8 and 8.
    const float depth = std::fabs(camera->get_transform()->get_position().z);
    left = ZorvaEngine::Mathf::FloorToInt(camera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth)).x);
    right = ZorvaEngine::Mathf::CeilToInt(camera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, depth)).x);
}

// The x of every object of the set's pools in use, ascending.
std::vector<float> PlacedX(PlacementManager& manager, SpawnSet* set)
{
    // The pools hand out their objects in no order of position, so the list is sorted; the tests
    // rely on front() being the rearmost object and back() the furthest one. The set needs a state
    // in the manager before this is called, because the result of GetSetState is used directly.
    std::vector<float> xs;
    for (PrefabPool* pool : manager.GetSetState(set)->pools)
        for (ZorvaEngine::GameObject* object : pool->GetInUse())
            xs.push_back(object->get_transform()->get_position().x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

class PlacementTest : public TerrainPlayerTest
{
  protected:
    // A flat world at height 0 reaching far beyond the view, and the camera over x.
    TerrainWorld* FarWorld(float cameraX)
    {
        PlaceCamera(cameraX, 0.0f);
        return FlatWorld(0.0f, [](TerrainWorld& w) { w.pointsAhead = 400; });
    }
    // A set of one fresh prefab that stands anywhere, every `gap` units.
    SpawnSet* EverywhereSet(const char* name, int32_t clearance, float gap)
    {
        SpawnSet* set = NewSpawnSet(name, {NewObject((std::string(name) + " Prefab").c_str())});
        set->clearanceBefore = clearance;
        // Equal minimum and maximum gaps leave no random spread, so the tests can compare
        // positions exactly.
        set->minGap = gap;
        set->maxGap = gap;
        // A cap and a forward range of 1000 lie far above what one pass over the view and its
        // reach can use, so neither limit cuts a test's row of objects short.
        set->maxActive = 1000;
        set->despawnAhead = 1000;
        // Available from far behind the origin.
        set->startDistance = -100000;
        return set;
    }
    static scripthost::ArrayOf<SpawnSet*>* Sets(std::initializer_list<SpawnSet*> sets)
    {
        // The entries keep the order of the list, and a null entry is stored as it is; the test of
        // the missing set depends on that.
        auto* array =
            scripthost::NewArrayOf<SpawnSet*>(&scripthost::ClassOf<SpawnSet>(), static_cast<int32_t>(sets.size()));
        int32_t i = 0;
        for (SpawnSet* set : sets)
            (*array)[i++] = set;
        return array;
    }
};
} // namespace

TEST_F(PlacementTest, TheFirstFrameStartsFiveBehindTheLeftEdgeAndPlacesUpToAHundredBeyondTheRightEdge)
{
    FarWorld(0.0f);
    SpawnSet* set = EverywhereSet("Posts", 0, 3.0f);
    PlacementManager* manager = NewMainPlacementManager([&](PlacementManager& m) { m.sets = Sets({set}); });
    // The manager has no position until its first frame, which takes the start from the camera's
    // view at that moment. The camera therefore has to be in place before Frame runs.
    ASSERT_EQ(PlacementManager::kNotStarted, manager->cursor);
    Frame();
    int32_t left = 0;
    int32_t right = 0;
    ViewEdges(m_Camera, left, right);
    const std::vector<float> xs = PlacedX(*manager, set);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(static_cast<float>(left - 5), xs.front());
    EXPECT_LT(xs.back(), static_cast<float>(right + 100));
    // With edges at -8 and 8 the row starts at -13 and the reach ends at 108. Steps of 3 put the
    // last post at 107, inside the allowed 104 to 108; a row that stopped early would fall below
    // the lower bound.
    EXPECT_GE(xs.back(), static_cast<float>(right + 100 - 4));
    EXPECT_GE(manager->cursor, right + 100);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_EQ(3.0f, xs[i] - xs[i - 1]) << "the set's gap, longer than its length and the empty step";
}

TEST_F(PlacementTest, WithNoSpansOrRequestsAFreeSetIsPlacedAtANegativeCursor)
{
    // With the camera at -300 the left edge, the start 5 behind it and the reach of 100 beyond the
    // right edge are all negative, so the whole pass runs below zero. A view 8 wide to each side
    // would start it at -313 and end it near -192.
    FarWorld(-300.0f);
    SpawnSet* set = EverywhereSet("Posts", 1, 10.0f);
    PlacementManager* manager = NewMainPlacementManager([&](PlacementManager& m) { m.sets = Sets({set}); });
    Frame();
    const std::vector<float> xs = PlacedX(*manager, set);
    ASSERT_FALSE(xs.empty());
    EXPECT_LT(xs.front(), -250.0f);
    EXPECT_LT(manager->cursor, 0);
}

TEST_F(PlacementTest, TwoRequestsWithTheSameXArePlacedInQueueOrder)
{
    for (const bool aFirst : {true, false})
    {
        SCOPED_TRACE(aFirst ? "A queued first" : "B queued first");
        // Both passes run inside one test, so the static state of worlds and managers is reset by
        // hand before the second pass builds its own.
        TerrainWorld::ResetForTests();
        PlacementManager::ResetForTests();
        FarWorld(0.0f);
        SpawnSet* a = EverywhereSet("A", 1, 0.0f);
        SpawnSet* b = EverywhereSet("B", 1, 0.0f);
        SpawnSet* c = EverywhereSet("C", 1, 0.0f);
        PlacementManager* manager = NewMainPlacementManager();
        const int32_t x = 40;
        manager->AddRequest(aFirst ? a : b, 0, x);
        manager->AddRequest(aFirst ? b : a, 0, x);
        // Queued last but with the smallest x, this request has to move to the front: 30 before
        // the two at 40. The two equal ones must keep the order they were added in, since that
        // order decides which of them gets x itself.
        manager->AddRequest(c, 0, x - 10);
        ASSERT_EQ(3u, manager->requests.size());
        EXPECT_EQ(x - 10, manager->requests[0]->x) << "kept sorted by x";
        EXPECT_EQ(aFirst ? a : b, manager->requests[1]->set);
        EXPECT_EQ(aFirst ? b : a, manager->requests[2]->set);
        Frame();
        EXPECT_TRUE(manager->requests.empty());
        const std::vector<float> first = PlacedX(*manager, aFirst ? a : b);
        const std::vector<float> second = PlacedX(*manager, aFirst ? b : a);
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(1u, second.size());
        EXPECT_EQ(static_cast<float>(x), first.back()) << "the first queued takes the request's x";
        EXPECT_EQ(static_cast<float>(x + 2), second.front()) << "the second follows at the next free position";
        // An inactive manager gets no further updates, so the one from the first pass does not go
        // on placing during the second pass's frame.
        manager->get_gameObject()->SetActive(false);
    }
}

TEST_F(PlacementTest, ARequestWithinClearancePullsTheCursorToExactlyItsX)
{
    FarWorld(0.0f);
    SpawnSet* sign = EverywhereSet("Sign", 3, 0.0f);
    PlacementManager* manager = NewMainPlacementManager([](PlacementManager& m) { m.emptyStep = 7; });
    Frame(0.02);
    // The first frame has already carried the cursor past the view. After the restart the next
    // frame begins at left - 5 again, the position from which x is worked out below.
    manager->Restart();
    int32_t left = 0;
    int32_t right = 0;
    ViewEdges(m_Camera, left, right);
    // The cursor steps by 7 from left - 5; one step lands 2 before x, within the clearance of 3.
    const int32_t x = left - 5 + 70 + 2;
    // The sign's set is not among the manager's free sets, so this request is the only way it can
    // be placed and exactly one object is expected. With left at -8 the cursor goes from -13 to 57
    // in ten steps and x is 59; without the pull the next step would jump over it to 64.
    manager->AddRequest(sign, 0, x);
    Frame();
    const std::vector<float> xs = PlacedX(*manager, sign);
    ASSERT_EQ(1u, xs.size());
    EXPECT_EQ(static_cast<float>(x), xs.front());
}

TEST_F(PlacementTest, ARequestFurtherAheadOnlyLimitsTheRoomOfFreeSets)
{
    FarWorld(0.0f);
    SpawnSet* wide = EverywhereSet("Wide", 0, 0.0f);
    // A free set needs room for its whole length, so each wide object covers 6 units from its x.
    // With no clearance and no gap the objects would otherwise be packed right through the
    // request's place.
    wide->length = 6;
    SpawnSet* sign = EverywhereSet("Sign", 1, 0.0f);
    PlacementManager* manager = NewMainPlacementManager([&](PlacementManager& m) { m.sets = Sets({wide}); });
    Frame(0.02);
    manager->Restart();
    const int32_t x = 50;
    manager->AddRequest(sign, 0, x);
    Frame();
    const std::vector<float> signs = PlacedX(*manager, sign);
    ASSERT_EQ(1u, signs.size());
    EXPECT_GE(signs.front(), static_cast<float>(x));
    // The request at 50 keeps one unit free before it, so a wide object may end at 49 at the
    // latest. One at 43 just fits, one at 44 would end at 50 and fail, and from 50 on there is no
    // limit.
    for (float at : PlacedX(*manager, wide))
        EXPECT_TRUE(at + 6.0f <= static_cast<float>(x - 1) || at >= static_cast<float>(x))
            << "a wide object at " << at << " would reach into the request's clearance";
}

TEST_F(PlacementTest, AMissingSetOrPrefabArrayIsLoggedOncePerSet)
{
    FarWorld(0.0f);
    // Created as a bare component, the set never gets a prefab array, and the name of its object
    // is what the expected log line ends with.
    SpawnSet* empty = NewBehaviour<SpawnSet>("No Prefabs");
    NewMainPlacementManager([&](PlacementManager& m) { m.sets = Sets({nullptr, empty}); });
    // A single frame could not tell a log written once from one repeated each frame, so several
    // are run before counting.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(1u, ConsoleCount("A placement manager holds a missing spawn set")) << ConsoleText();
    EXPECT_EQ(1u, ConsoleCount("A spawn set has no prefab array: No Prefabs")) << ConsoleText();
}

TEST_F(PlacementTest, AddBlockedSpanIgnoresASpanEndingAtOrBeforeTheLastEndAndReplaceSetNeedsTheOldSet)
{
    FarWorld(0.0f);
    SpawnSet* a = EverywhereSet("A", 1, 10.0f);
    SpawnSet* b = EverywhereSet("B", 1, 10.0f);
    PlacementManager* manager = NewMainPlacementManager([&](PlacementManager& m) { m.sets = Sets({a}); });
    manager->lastEnd = 20;
    // The end is compared as a whole number: 20.5 counts as 20, which is not beyond lastEnd, while
    // 21 is the first end to pass. Both spans start at 10, so a start before lastEnd does not rule
    // a span out.
    manager->AddBlockedSpan({10, 0, 0}, {20.5f, 0, 0});
    EXPECT_TRUE(manager->blockedSpans.empty());
    manager->AddBlockedSpan({10, 0, 0}, {21.0f, 0, 0});
    EXPECT_EQ(1u, manager->blockedSpans.size());
    // The manager does not hold b here, so the call reports false and must leave the free sets as
    // they were.
    EXPECT_FALSE(manager->ReplaceSet(b, a));
    EXPECT_EQ(std::vector<SpawnSet*>{a}, manager->freeSets);
    EXPECT_TRUE(manager->ReplaceSet(a, b));
    EXPECT_EQ(std::vector<SpawnSet*>{b}, manager->freeSets);
    // The replaced set's state goes along with it, so the manager keeps no pools or counts for a
    // set it no longer places.
    EXPECT_EQ(0u, manager->states.count(a));
}

namespace
{
class LevelPlacementTest : public FlowPlayerTest
{
};
} // namespace

TEST_F(LevelPlacementTest, LevelZeroAsBuiltFillsTheSlopeAheadAndEmptiesItBehindThroughThePool)
{
    PlacementManager* manager = PlacementManager::Instance;
    TerrainWorld* slope = TerrainWorld::Get(0);
    ASSERT_NE(nullptr, manager) << "level 0's main placement manager";
    ASSERT_NE(nullptr, slope);
    // The scenery and coin sets, then the world objects' sets, the mounts' and the creatures', then the badge
    // stretch's and the updrafts'.
    ASSERT_TRUE(manager->sets != nullptr);
    EXPECT_EQ(2 + kWorldObjectSetCount + kMountSetCount + kWorldPlacementSetCount, manager->sets->GetLength());
    ASSERT_TRUE(manager->initialRequests != nullptr && manager->initialRequests->GetLength() == 1);
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    ZorvaEngine::Transform* view = camera->get_transform();
    view->set_position({0.0f, 1.0f, -10.0f});
    // A fixed seed makes the random choices of the run repeatable, the rolling segment with its
    // overhang among them. It is set before the restarts so that they draw from it too.
    ZorvaEngine::SeedRandomGenerator(20261216);
    // As the game-state manager starts a run.
    for (TerrainWorld* world : {slope, TerrainWorld::Get(1)})
    {
        world->set_enabled(true);
        world->Restart();
    }
    manager->Restart();

    std::set<ZorvaEngine::GameObject*> seen;
    size_t despawned = 0;
    // seen.count is 0 or 1, so only objects that were found in use after an earlier frame add to
    // the number. An object that is reused and handed back twice counts twice.
    const auto token =
        ObjectPool::despawned.Add([&](ZorvaEngine::GameObject* object) { despawned += seen.count(object); });
    bool sawOverhang = false;
    // Objects out of range after a frame (an overhang finishing after the manager's turn places along its
    // whole length): the next frame hands them back.
    std::vector<ZorvaEngine::GameObject*> outside;
    // The camera moves half a unit a frame, 600 units in all, which leaves the first objects far
    // behind the view.
    for (int frame = 0; frame < 1200; ++frame)
    {
        view->set_position({0.5f * static_cast<float>(frame + 1), 1.0f, -10.0f});
        Frame(1.0 / 60.0);
        int32_t left = 0;
        int32_t right = 0;
        ViewEdges(camera, left, right);
        std::set<ZorvaEngine::GameObject*> inUse;
        for (const auto& state : manager->stateList)
            for (PrefabPool* pool : state->pools)
                inUse.insert(pool->GetInUse().begin(), pool->GetInUse().end());
        // Whatever was out of range after the previous frame must be back in its pool by now. The
        // list is then cleared and filled anew, so an object has exactly one frame of grace.
        for (ZorvaEngine::GameObject* object : outside)
            EXPECT_EQ(0u, inUse.count(object)) << NameOf(object) << " stays out of range, frame " << frame;
        outside.clear();
        for (const auto& state : manager->stateList)
        {
            // The cap and the ranges below are read from the set itself, so a state whose set is
            // gone is passed over.
            if (!IsLive(state->set))
                continue;
            ASSERT_LE(manager->CountActive(*state), state->set->maxActive)
                << NameOf(state->set->get_gameObject()) << ", frame " << frame;
            if (NameOf(state->set->get_gameObject()) == "Overhang Set" && manager->CountActive(*state) > 0)
                sawOverhang = true;
            const float low = static_cast<float>(left - state->set->despawnBehind);
            // The cursor may have placed objects further ahead than despawnAhead allows for, so
            // the larger of the two is the limit: a cursor at 112 wins over a right edge of 8 with
            // a range of 50.
            const float high = static_cast<float>(std::max(manager->cursor, right + state->set->despawnAhead));
            for (PrefabPool* pool : state->pools)
                for (ZorvaEngine::GameObject* object : pool->GetInUse())
                {
                    const float x = object->get_transform()->get_position().x;
                    // A creature runs or flies on its own motor and may come back into range by itself.
                    auto* motor = object->GetComponent<CircleCollider>();
                    // A motor that is switched off does not move its object, so such a creature is
                    // held to the range like any fixed object.
                    const bool movesByItself = motor != nullptr && motor->get_enabled();
                    if ((x < low || x > high) && !movesByItself)
                        outside.push_back(object);
                    if (NameOf(state->set->get_gameObject()) != "Overhang Set")
                    {
                        EXPECT_EQ(manager->holder, object->get_transform()->get_parent());
                    }
                    seen.insert(object);
                }
        }
        // Only the first frame shows where the pass began and how far it reached; the margin of 4
        // leaves room for the last step across the limit.
        if (frame == 0)
        {
            EXPECT_GE(manager->cursor, left - 5);
            EXPECT_LE(manager->cursor, right + 100 + 4) << "never placed beyond the reach";
        }
    }
    ObjectPool::despawned.Remove(token);
    EXPECT_GT(seen.size(), 20u) << "objects appear ahead";
    EXPECT_GT(despawned, 0u) << "and leave behind through the pool";
    EXPECT_TRUE(sawOverhang) << "a rolling segment opens an overhang through its placement set";
}
