/*
 * Steps an agent crowd over small fixture meshes and checks what its records hold between updates.
 * Most tests follow one path: add agents, request a target, which only queues a request, then call
 * update, which searches, installs the corridor and moves the agents. The tests that depend on
 * threading first put their own job scheduler in place, then build the crowd. Comparisons between
 * runs use the exact text of the agents' states, so a difference in the last bit of a float
 * counts.
 */
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Tests/Navigation/NavCrowdTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The process's job scheduler with a chosen worker count for one test.
struct SchedulerScope
{
    // The scheduler is one per process, so an existing one is destroyed before the new one is
    // made. Scopes must not overlap: an inner one would destroy the outer one's scheduler. The
    // earlier scheduler is not put back afterwards.
    explicit SchedulerScope(int workers)
    {
        if (GetJobSchedulerPointer() != nullptr)
            DestroyJobScheduler();
        CreateJobScheduler(workers);
    }
    ~SchedulerScope() { DestroyJobScheduler(); }
};

// Speed on the ground plane; y is left out.
float Length2D(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}

// 200 agents in ten rows cross a 24 x 24 tile with a hole to the mirrored places on the far side; the state
// of every frame.
std::vector<std::string> RunCrossingCrowd(int workers, int frames)
{
    // Declared before the world, so that the crowd is destroyed while the scheduler still exists.
    SchedulerScope scheduler(workers);
    // Room for only 8 agents at first, so the slots also grow on the way to 200.
    CrowdWorld world(24, true, 8, 4000);
    std::vector<int> handles;
    for (int i = 0; i < 200; ++i)
    {
        // Agent 45 is in column 5 of row 2: x = 6.5, z = 1.5 + 2 * 1.1 = 3.7, and its target is
        // (16.5, 19.3). The last two rows reach over the hole (x 10 to 14, z 10 to 12): agent 169
        // is placed at (10.5, 10.3) and must still get a slot from the mesh nearby.
        const float x = 1.5f + static_cast<float>(i % 20), z = 1.5f + static_cast<float>(i / 20) * 1.1f;
        dtAgentParams params;
        params.radius = 0.35f;
        // Weights repeat every 3 agents and qualities every 5, so all 15 pairings occur in the
        // crowd.
        params.avoidanceWeight = 50 + (i % 3);
        params.avoidanceQuality = static_cast<uint8_t>(i % 5);
        const int handle = world.add(x, z, params);
        EXPECT_GE(handle, 0);
        world.target(handle, 23.0f - x, 23.0f - z);
        handles.push_back(handle);
    }
    std::vector<std::string> states;
    for (int frame = 0; frame < frames; ++frame)
    {
        world.crowd->update(1.0f / 30.0f);
        states.push_back(CrowdStateText(*world.crowd));
    }
    // Prints the last frame on request; back() needs at least one frame to have run.
    if (std::getenv("ZORVA_PRINT_CROWD") != nullptr)
        std::printf("%s", states.back().c_str());
    return states;
}
} // namespace

TEST(NavCrowd, JobsSplitFromFiftyAgentsUpwards)
{
    // The expected values fit one job per full 50 agents: 120 make 2, and 400 make 8 even with a
    // single worker. 5000 agents stop at 16 jobs, and without workers there is one job whatever
    // the count.
    EXPECT_EQ(dtAgentCrowd::jobCount(49, 3), 1);
    EXPECT_EQ(dtAgentCrowd::jobCount(120, 0), 1);
    EXPECT_EQ(dtAgentCrowd::jobCount(120, 1), 2);
    EXPECT_EQ(dtAgentCrowd::jobCount(400, 1), 8);
    EXPECT_EQ(dtAgentCrowd::jobCount(5000, 14), 16);
    // One entry more than the ranges: the last is the end. 10 items in 3 ranges give 3, 3 and 4,
    // the remainder going to the last.
    int begins[4];
    dtAgentCrowd::splitRanges(10, 3, begins);
    EXPECT_EQ(begins[0], 0);
    EXPECT_EQ(begins[1], 3);
    EXPECT_EQ(begins[2], 6);
    EXPECT_EQ(begins[3], 10);
}

TEST(NavCrowd, SlotsGrowAndAreReused)
{
    CrowdWorld world;
    EXPECT_EQ(world.crowd->agentCapacity(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(world.add(0.5f + i, 0.5f), i);
    // The fifth agent finds all 4 slots taken, which doubles the capacity and resizes the grid
    // with it.
    EXPECT_EQ(world.add(4.5f, 0.5f), 4);
    EXPECT_EQ(world.crowd->agentCapacity(), 8);
    EXPECT_EQ(world.crowd->grid()->capacity(), (8 + 4) * 4);

    int handle = 2;
    world.crowd->removeAgent(&handle);
    EXPECT_EQ(handle, -1);
    // The freed slot 2 is taken before the untouched slot 5.
    EXPECT_EQ(world.add(6.5f, 6.5f), 2);
    EXPECT_EQ(world.add(7.5f, 6.5f), 5);
    // Away from the mesh no slot is taken.
    EXPECT_EQ(world.add(50.0f, 50.0f), -1);
    EXPECT_EQ(world.add(7.5f, 7.5f), 6);

    const dtAgentRecord& agent = world.crowd->getAgent(2);
    EXPECT_EQ(agent.state, kAgentIdle);
    EXPECT_EQ(agent.remainingDistance, -1.0f);
    EXPECT_EQ(PointText(agent.position), "(6.5, 0, 6.5)");

    // Standing agents of radius 0.5 make cells of 1 x 1.
    world.crowd->update(0.1f);
    EXPECT_EQ(world.crowd->grid()->inverseCellWidth(), 1.0f);
    EXPECT_EQ(world.crowd->grid()->inverseCellDepth(), 1.0f);

    int obstacle = -1;
    EXPECT_TRUE(world.crowd->addObstacle(&obstacle));
    // Obstacles have their own numbering: 0 is given out although an agent holds handle 0 too.
    EXPECT_EQ(obstacle, 0);
    world.crowd->removeObstacle(&obstacle);
    EXPECT_EQ(obstacle, -1);
}

TEST(NavCrowd, MoveRequestsKeepOneEntryPerAgent)
{
    CrowdWorld world;
    const int handle = world.add(0.5f, 0.5f);
    ASSERT_TRUE(world.target(handle, 3.5f, 0.5f));
    ASSERT_TRUE(world.target(handle, 6.5f, 4.5f));
    // The second request overwrites the first one's entry, so only the later target is left.
    ASSERT_EQ(world.crowd->moveRequestCount(), 1);
    EXPECT_EQ(PointText(world.crowd->moveRequest(0).targetPoint), "(6.5, 0, 4.5)");
    // The request itself sets the agent walking, before any update has found a path.
    EXPECT_EQ(world.crowd->getAgent(handle).state, kAgentWalking);
    EXPECT_EQ(world.crowd->getAgent(handle).movePending, 1);

    world.crowd->update(0.1f);
    EXPECT_EQ(world.crowd->moveRequestCount(), 0);
    EXPECT_EQ(world.crowd->getAgent(handle).movePending, 0);
    EXPECT_EQ(PointText(world.crowd->getAgent(handle).corridor.target()), "(6.5, 0, 4.5)");

    // The list holds one entry per slot at most.
    CrowdWorld small(8, false, 1);
    const int only = small.add(0.5f, 0.5f);
    // With a single slot, the second call succeeds only because it reuses the agent's existing
    // entry.
    EXPECT_TRUE(small.target(only, 3.5f, 0.5f));
    EXPECT_TRUE(small.target(only, 4.5f, 0.5f));
}

TEST(NavCrowd, AResultThatNoLongerJoinsTheCorridorIsDropped)
{
    // One search iteration per update: the search across the row takes several updates, and meanwhile the
    // owner puts the agent onto the next polygon with a fresh corridor (held there, or it would walk back).
    CrowdWorld world(8, false, 4, 1);
    const int handle = world.add(0.5f, 0.5f);
    ASSERT_TRUE(world.target(handle, 7.5f, 0.5f));
    world.crowd->update(0.1f);
    ASSERT_EQ(world.crowd->moveRequestCount(), 1);
    EXPECT_EQ(world.crowd->moveRequest(0).state, 3);
    const float next[3] = {1.5f, 0.0f, 0.5f};
    // The move and the corridor must agree: (1.5, 0.5) lies in polygon 1, so the corridor restarts
    // there. The pending search still began from polygon 0.
    world.crowd->moveAgent(handle, next);
    world.crowd->getAgent(handle).corridor.reset(world.base | 1, next);
    world.crowd->setStopped(handle);
    for (int i = 0; i < 20 && world.crowd->moveRequestCount() > 0; ++i)
        world.crowd->update(0.1f);
    EXPECT_EQ(world.crowd->moveRequestCount(), 0);
    const dtAgentRecord& agent = world.crowd->getAgent(handle);
    EXPECT_EQ(agent.movePending, 0);
    // The corridor is still the single polygon set by hand, so the late result neither replaced
    // nor extended it.
    EXPECT_EQ(agent.corridor.pathCount(), 1);
    EXPECT_EQ(agent.corridor.firstPoly(), world.base | 1);
    EXPECT_EQ(PointText(agent.corridor.target()), "(1.5, 0, 0.5)");
}

TEST(NavCrowd, AWalkableMaskChangeWhileWalkingMakesTheCorridorStale)
{
    CrowdWorld world;
    const int handle = world.add(0.5f, 0.5f);
    ASSERT_TRUE(world.target(handle, 7.5f, 7.5f));
    world.crowd->update(0.1f);
    // Makes sure a real path is installed before staleness is tested.
    ASSERT_GT(world.crowd->getAgent(handle).corridor.pathCount(), 1);
    EXPECT_FALSE(world.crowd->getAgent(handle).corridor.isStale());
    dtAgentParams params;
    // These defaults equal the parameters the agent was added with, so the first update changes no
    // mask and must leave the corridor current.
    world.crowd->updateAgentParams(handle, params);
    EXPECT_FALSE(world.crowd->getAgent(handle).corridor.isStale());
    params.walkableMask = 0x3;
    world.crowd->updateAgentParams(handle, params);
    EXPECT_TRUE(world.crowd->getAgent(handle).corridor.isStale());
    EXPECT_EQ(world.crowd->getAgentFilter(handle).includeMask, 0x3u);
}

TEST(NavCrowd, AnInstalledPathIsCurrentAgain)
{
    CrowdWorld world;
    const int handle = world.add(0.5f, 0.5f);
    ASSERT_TRUE(world.target(handle, 7.5f, 7.5f));
    world.crowd->update(0.1f);
    const float from[3] = {0.5f, 0.0f, 7.5f}, to[3] = {7.5f, 0.0f, 0.5f};
    // The link does not lead to the agent's target, yet adding it to the mesh is enough to make
    // the corridor stale.
    ASSERT_NE(world.mesh->addRuntimeOffMeshLink(from, to, 0, true, 0), 0u);
    EXPECT_TRUE(world.crowd->getAgent(handle).corridor.isStale());
    ASSERT_TRUE(world.target(handle, 7.5f, 7.5f));
    world.crowd->update(0.1f);
    EXPECT_EQ(world.crowd->moveRequestCount(), 0);
    EXPECT_FALSE(world.crowd->getAgent(handle).corridor.isStale());
}

TEST(NavCrowd, AConnectionInUseKeepsTheNextAgentWaiting)
{
    // Two islands joined by a connection from (0.5, 0, 2) to (3.5, 0, 2); both agents head for the far one.
    CrowdWorld world(IslandsTile(), 4, 100);
    dtAgentParams params;
    params.radius = 0.3f;
    params.maxSpeed = 1.0f;
    // The first agent starts 1.1 from the connection's entry and the second 1.5, so at equal speed
    // the first gets there ahead and occupies it.
    const int first = world.add(0.5f, 0.9f, params);
    const int second = world.add(0.5f, 3.5f, params);
    ASSERT_TRUE(world.target(first, 3.5f, 0.5f));
    ASSERT_TRUE(world.target(second, 3.5f, 3.5f));
    bool traversed = false, waited = false;
    for (int frame = 0; frame < 200; ++frame)
    {
        world.crowd->update(0.05f);
        if (std::getenv("ZORVA_PRINT_CROWD") != nullptr)
            std::printf("frame %d\n%s", frame, CrowdStateText(*world.crowd).c_str());
        const dtAgentRecord& a = world.crowd->getAgent(first);
        const dtAgentRecord& b = world.crowd->getAgent(second);
        if (a.state == kAgentTraversing)
        {
            traversed = true;
            EXPECT_EQ(world.crowd->remainingDistance(first), std::numeric_limits<float>::infinity());
            // Waiting counts only while the first agent is on the connection, which ties the wait
            // to its being in use.
            if (b.state == kAgentWaiting)
            {
                waited = true;
                EXPECT_EQ(b.desiredSpeed, 0.0f);
            }
        }
    }
    EXPECT_TRUE(traversed);
    EXPECT_TRUE(waited);
    // Both crossed and stand on the far island.
    EXPECT_EQ(world.crowd->getAgent(first).state, kAgentWalking);
    EXPECT_EQ(world.crowd->getAgent(second).state, kAgentWalking);
    EXPECT_GT(world.crowd->getAgent(first).position[0], 3.0f);
    EXPECT_GT(world.crowd->getAgent(second).position[0], 3.0f);
    EXPECT_LT(world.crowd->remainingDistance(first), 0.01f);
    EXPECT_LT(world.crowd->remainingDistance(second), 0.01f);
}

TEST(NavCrowd, ASingleAgentAcceleratesWithinItsLimitAndStopsOnItsTarget)
{
    CrowdWorld world;
    dtAgentParams params;
    params.maxSpeed = 2.0f;
    params.maxAcceleration = 4.0f;
    const int handle = world.add(0.5f, 0.5f, params);
    ASSERT_TRUE(world.target(handle, 6.5f, 0.5f));
    const float dt = 0.1f;
    float previousSpeed = 0.0f;
    int frames = 0;
    const dtAgentRecord& agent = world.crowd->getAgent(handle);
    for (; frames < 100; ++frames)
    {
        world.crowd->update(dt);
        const float speed = Length2D(agent.velocity);
        // Bounds the gain in speed to 4 * 0.1 = 0.4 per frame, so reaching 2 takes at least five
        // frames. Losing speed is not limited here.
        EXPECT_LE(speed - previousSpeed, params.maxAcceleration * dt + 1e-5f) << "frame " << frames;
        EXPECT_LE(speed, params.maxSpeed + 1e-5f);
        previousSpeed = speed;
        // Zero speed alone could also be a frame before the agent sets off; braking as well means
        // it has arrived.
        if (agent.braking != 0 && speed == 0.0f)
            break;
    }
    // Fails if the loop ran out instead of breaking: 6 units at speed 2 need about 30 frames plus
    // the time to speed up and brake.
    EXPECT_LT(frames, 100);
    EXPECT_EQ(PointText(agent.position), "(6.5, 0, 0.5)");
    EXPECT_EQ(agent.velocity[0], 0.0f);
    EXPECT_EQ(agent.velocity[2], 0.0f);
    EXPECT_EQ(world.crowd->remainingDistance(handle), 0.0f);
}

TEST(NavCrowd, CoincidentAgentsArePushedApartAcrossTheirWay)
{
    CrowdWorld world;
    const int first = world.add(1.5f, 4.0f);
    const int second = world.add(1.5f, 4.0f);
    ASSERT_TRUE(world.target(first, 7.5f, 4.0f));
    ASSERT_TRUE(world.target(second, 7.5f, 4.0f));
    // The agents share one position, so it gives no direction to separate them in. Both head along
    // x, and one update must move them to opposite sides in z.
    world.crowd->update(0.1f);
    EXPECT_LT(world.crowd->getAgent(first).position[2], 4.0f);
    EXPECT_GT(world.crowd->getAgent(second).position[2], 4.0f);
}

TEST(NavCrowd, ALighterNeighbourIsIgnoredAndGivesWayEntirely)
{
    CrowdWorld world(12);
    dtAgentParams heavy, light;
    heavy.avoidanceWeight = 90;
    light.avoidanceWeight = 10;
    const int h = world.add(1.5f, 6.0f, heavy);
    const int l = world.add(10.5f, 6.05f, light);
    ASSERT_TRUE(world.target(h, 11.5f, 6.0f));
    ASSERT_TRUE(world.target(l, 0.5f, 6.05f));
    bool lightSawHeavy = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        world.crowd->update(1.0f / 30.0f);
        const dtAgentRecord& heavyAgent = world.crowd->getAgent(h);
        const dtAgentRecord& lightAgent = world.crowd->getAgent(l);
        // The heavy agent does not even list the light one as a neighbour, although they meet
        // nearly head on.
        EXPECT_EQ(heavyAgent.neighbourCount, 0) << "frame " << frame;
        // No separation, avoidance or collision push: the heavy agent keeps its line.
        EXPECT_EQ(heavyAgent.position[2], 6.0f) << "frame " << frame;
        lightSawHeavy = lightSawHeavy || lightAgent.neighbourCount == 1;
    }
    EXPECT_TRUE(lightSawHeavy);
    EXPECT_GT(std::fabs(world.crowd->getAgent(l).position[2] - 6.05f), 0.3f);
}

TEST(NavCrowd, TheSameCrowdStepsAlikeOnZeroAndThreeWorkers)
{
    constexpr int kFrames = 60;
    // Without workers the crowd runs as one job, while on three workers 200 agents are split, so
    // equal texts show that the split does not influence the result.
    const std::vector<std::string> serial = RunCrossingCrowd(0, kFrames);
    const std::vector<std::string> parallel = RunCrossingCrowd(3, kFrames);
    ASSERT_EQ(serial.size(), parallel.size());
    for (int frame = 0; frame < kFrames; ++frame)
        ASSERT_EQ(serial[frame], parallel[frame]) << "frame " << frame;
    // The crowd did move: someone walks, and someone steered round a neighbour.
    EXPECT_NE(serial.front(), serial.back());
}

namespace
{
// Answers flat ground, counting the calls made while the terrain flag was set and those made off the main
// thread without it.
class FlagCheckingHeights : public dtHeightQuery
{
  public:
    // Taken at construction, so the object must be made on the main thread.
    std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because several jobs may ask for heights at once, and mutable because getHeight is
    // const.
    mutable std::atomic<int> guardedCalls{0};
    mutable std::atomic<int> unguardedCalls{0};

    dtStatusWord getHeight(const dtMeshTile*, const dtPolygon*, const float*, float* outHeight) const override
    {
        // The flag is tested first, so a call from the main thread without it is counted in
        // neither total.
        if (AreTerrainsReadByJobs())
            ++guardedCalls;
        else if (std::this_thread::get_id() != mainThread)
            ++unguardedCalls;
        *outHeight = 0.0f;
        return kStatusSuccess;
    }
};
} // namespace

TEST(NavCrowd, TheTerrainFlagIsSetWhileSteeringJobsRun)
{
    SchedulerScope scheduler(3);
    CrowdWorld world(16, false, 64);
    FlagCheckingHeights heights;
    world.crowd->setHeightQuery(&heights);
    // 120 agents in 8 rows of 15 are enough for the crowd to split its work into jobs.
    for (int i = 0; i < 120; ++i)
    {
        const float x = 0.5f + static_cast<float>(i % 15), z = 0.5f + static_cast<float>(i / 15);
        const int handle = world.add(x, z);
        ASSERT_GE(handle, 0);
        world.target(handle, 15.5f - x, 15.5f - z);
    }
    EXPECT_FALSE(AreTerrainsReadByJobs());
    for (int frame = 0; frame < 10; ++frame)
    {
        world.crowd->update(0.05f);
        // The flag must be lowered again by the time update returns, not merely at the end of the
        // test.
        EXPECT_FALSE(AreTerrainsReadByJobs());
    }
    // 120 agents on 3 workers make 2 jobs per phase: every height the steering phases ask for comes while
    // the flag is set, whichever thread runs the job (the waiting main thread takes jobs too).
    EXPECT_GT(heights.guardedCalls.load(), 0);
    EXPECT_EQ(heights.unguardedCalls.load(), 0);
}
