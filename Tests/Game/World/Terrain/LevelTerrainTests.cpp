// Level 0 as the content builder writes it: its layer-0 terrain world, the scenery world following it and the
// ledge, run through the real player loop with the camera moving along +x; seeded alike, two runs give the
// same surface.

#include "Game/World/ParallaxBackdrop.h"
#include "Game/World/PatternPlacement.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <map>

namespace
{
// Rides the level's two terrain worlds and checks them after each frame. RunLevel puts the camera
// back, silences the other users of the random source, seeds it, restarts the worlds and records
// every slope chunk. Runs can follow one another in one test because each leaves both worlds
// disabled and the next StartRun enables them again.
class LevelTerrainTest : public FlowPlayerTest
{
  protected:
    struct Run
    {
        // Every chunk built, in build order: its first index and points.
        std::vector<std::pair<int32_t, std::vector<Vector3>>> built;
        // The slope's own retirement counter, read after the last frame of the ride.
        int32_t retired = 0;
        // Counts frames that began with no free chunk and saw one retired but none built. They
        // show that a retired chunk is not built again within the same frame.
        int waits = 0;
    };

    // As the game-state manager starts a run: each world enabled, then restarted.
    static void StartRun(std::initializer_list<TerrainWorld*> worlds)
    {
        // The worlds are taken in list order, so the slope is restarted before the scenery, which
        // names the slope's layer as its leader.
        for (TerrainWorld* world : worlds)
        {
            world->set_enabled(true);
            world->Restart();
        }
    }

    // The chunks a world's pool holds: (points ahead + points behind) / points per chunk.
    static size_t PoolOf(const TerrainWorld& world)
    {
        // The division drops the remainder: with 40 points per chunk, any sum from 320 to 359
        // gives 8 chunks.
        return static_cast<size_t>((world.pointsAhead + world.pointsBehind) / world.pointsPerChunk);
    }

    // Neighbouring chunks must share their border point, or the surface would have a gap. The
    // floats are compared exactly because both chunks should hold the same values. An ASSERT here
    // leaves only this helper, so RunLevel asks HasFatalFailure after calling it. With fewer than
    // two chunks nothing is compared.
    static void ExpectShared(const TerrainWorld& world, int frame)
    {
        for (size_t k = 1; k < world.activeChunks.size(); ++k)
        {
            const TerrainWorld::Chunk* previous = world.activeChunks[k - 1];
            const TerrainWorld::Chunk* next = world.activeChunks[k];
            ASSERT_EQ(previous->endIndex, next->firstIndex) << frame;
            ASSERT_EQ(previous->points.back().x, next->points.front().x) << frame;
            ASSERT_EQ(previous->points.back().y, next->points.front().y) << frame;
        }
    }

    // Returns a value, so its own checks are EXPECTs; the ASSERT macros of GoogleTest work only in
    // functions that return void.
    Run RunLevel(uint32_t seed)
    {
        Run run;
        TerrainWorld* slope = TerrainWorld::Get(0);
        TerrainWorld* scenery = TerrainWorld::Get(1);
        ZorvaEngine::Transform* camera = ZorvaEngine::Camera::get_main()->get_transform();
        // An earlier run leaves the camera at x = 600. It has to be back at the start before the
        // restart, or two runs with the same seed would not begin alike.
        camera->set_position({0.0f, 1.0f, -10.0f});
        // The slope alone: the level's placement manager and the overhangs its segments open, the scenery
        // scatterer and the backdrop's layers draw from the same random source.
        if (PlacementManager::Instance != nullptr)
            PlacementManager::Instance->set_enabled(false);
        // If no scatterer is found, the cast of a null result is null too and the step is skipped.
        if (auto* scatterer = dynamic_cast<SceneryScatterer*>(
                ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<SceneryScatterer>())))
            scatterer->set_enabled(false);
        if (ParallaxBackdrop::instance != nullptr)
            ParallaxBackdrop::instance->set_enabled(false);
        // Without a template array the loop does not run. The sets are cleared on the level's own
        // templates, so they stay cleared for later runs in the same test.
        for (int32_t i = 0; slope->templates != nullptr && i < slope->templates->GetLength(); ++i)
            (*slope->templates)[i]->placementSet = nullptr;
        // The initial template is a separate reference, so it is cleared whether or not the array
        // holds it as well.
        slope->initialTemplate->placementSet = nullptr;
        // Seeded right before the restart, because the restart already builds chunks and the seed
        // has to cover those too.
        ZorvaEngine::SeedRandomGenerator(seed);
        StartRun({slope, scenery});
        // The points are copied. Chunks go back to the pool and are filled anew, so a kept pointer
        // would later show another stretch of slope.
        for (const TerrainWorld::Chunk* chunk : slope->activeChunks)
            run.built.push_back({chunk->firstIndex, chunk->points});
        // All chunks are in use from the start, so the first build of the ride can only follow a
        // retirement.
        EXPECT_EQ(PoolOf(*slope), slope->activeChunks.size()) << "the pool, filled at the restart";
        EXPECT_TRUE(slope->freeChunks.empty());
        for (int frame = 0; frame < 1200; ++frame)
        {
            // These values are read before the frame, so that the checks below can tell what this
            // single frame did.
            const int32_t newestBefore = slope->activeChunks.back()->firstIndex;
            const size_t freeBefore = slope->freeChunks.size();
            const int32_t retiredBefore = slope->retiredChunks;
            const size_t sceneryCount = scenery->activeChunks.size();
            camera->set_position({0.5f * static_cast<float>(frame + 1), 1.0f, -10.0f});
            Frame(1.0 / 60.0);
            const int32_t newest = slope->activeChunks.back()->firstIndex;
            // Chunks follow each other without a gap in the index, so the newest first index grows
            // by pointsPerChunk per build: from 280 to 320 with 40 points is one build.
            const int builds = (newest - newestBefore) / slope->pointsPerChunk;
            EXPECT_LE(builds, 1) << frame;
            EXPECT_LE(slope->retiredChunks - retiredBefore, 1) << frame;
            EXPECT_LE(scenery->activeChunks.size(), sceneryCount + 1) << frame;
            // Each chunk is either active or free; a lower sum would mean that one was lost from
            // the pool.
            EXPECT_EQ(PoolOf(*slope), slope->activeChunks.size() + slope->freeChunks.size()) << frame;
            if (builds == 1)
            {
                // A build needs a chunk that was free before the frame began, so one retired
                // during this frame does not count.
                EXPECT_GE(freeBefore, 1u) << "a new chunk waits for a retirement, frame " << frame;
                run.built.push_back({newest, slope->activeChunks.back()->points});
            }
            else if (freeBefore == 0 && slope->retiredChunks > retiredBefore)
                ++run.waits;
            ExpectShared(*slope, frame);
            ExpectShared(*scenery, frame);
            // Stops at the first broken border instead of reporting the same break for the
            // remaining frames.
            if (HasFatalFailure())
                break;
        }
        // Read before the worlds are disabled, so the number covers the ride and not the teardown.
        run.retired = slope->retiredChunks;
        // The run is torn down: the worlds are disabled, their chunks back in the pool.
        slope->set_enabled(false);
        scenery->set_enabled(false);
        EXPECT_EQ(PoolOf(*slope), slope->freeChunks.size());
        return run;
    }
};
} // namespace

TEST_F(LevelTerrainTest, LevelZeroHoldsTheSlopeTheSceneryAndTheLedge)
{
    TerrainWorld* slope = TerrainWorld::Get(0);
    TerrainWorld* scenery = TerrainWorld::Get(1);
    ASSERT_NE(nullptr, slope);
    ASSERT_NE(nullptr, scenery);
    // The level fills layers 0 and 1 only.
    EXPECT_EQ(nullptr, TerrainWorld::Get(2));
    EXPECT_EQ("Terrain", NameOf(slope->get_gameObject()));
    EXPECT_EQ(WorldLayer0, scenery->leaderLayer);
    EXPECT_EQ(8.0f, scenery->get_transform()->get_position().z);
    ASSERT_TRUE(IsLive(slope->initialTemplate));
    EXPECT_EQ("Rolling", slope->initialTemplate->GetKind());
    ASSERT_NE(nullptr, slope->templates);
    EXPECT_EQ(3, slope->templates->GetLength());
    EXPECT_TRUE(slope->HasTemplateKind("Drop"));
    EXPECT_EQ(3, (*slope->templates)[1]->weight);
    EXPECT_FLOAT_EQ(-6.0f, (*slope->templates)[1]->minHeight);
    EXPECT_TRUE(IsLive(slope->faceMaterial));
    EXPECT_EQ("Slope Face", NameOf(slope->faceMaterial));
    EXPECT_EQ("Scenery Rim", NameOf(scenery->rimMaterial));
    // The pools keep the slope past the view of the camera's widest framing (see the terrain content).
    EXPECT_EQ(8u, slope->freeChunks.size());
    // No run has been started in this test, so all chunks of both pools are still free.
    EXPECT_EQ(9u, scenery->freeChunks.size());
    EXPECT_EQ(40, slope->pointsPerChunk);
    ASSERT_EQ(1u, slope->lineColliders.size());
    LineCollider* ledge = slope->lineColliders[0];
    EXPECT_EQ("Ledge", NameOf(ledge->get_gameObject()));
    ASSERT_NE(nullptr, ledge->GetSegments());
    // Two segments come from three points, the end of the first being the start of the second.
    ASSERT_EQ(2u, ledge->GetSegments()->size());
    EXPECT_FLOAT_EQ(33.0f, (*ledge->GetSegments())[0]->end.x);
    EXPECT_FLOAT_EQ(3.1f, (*ledge->GetSegments())[0]->end.y);
    EXPECT_TRUE(ledge->collideWithEndPoints);
    EXPECT_TRUE(IsLive(ledge->GetComponent<ZorvaEngine::EdgeCollider2D>()));
    EXPECT_FALSE(ConsoleHas("A terrain world already holds layer")) << ConsoleText();
}

TEST_F(LevelTerrainTest, TwelveHundredFramesAlongTheSlopeAndTheSameSurfaceFromTheSameSeed)
{
    ASSERT_NE(nullptr, TerrainWorld::Get(0));
    ASSERT_NE(nullptr, TerrainWorld::Get(1));
    const Run first = RunLevel(20261216);
    // A fatal failure inside RunLevel does not end this test by itself, so it is asked for here.
    ASSERT_FALSE(HasFatalFailure());
    // With 40 points per chunk, more than 400 points means at least 11 retired chunks.
    EXPECT_GT(first.retired * TerrainWorld::Get(0)->pointsPerChunk, 400) << "six hundred units ridden";
    EXPECT_GT(first.waits, 0) << "with the pool full a build waits for the next retirement";
    const Run second = RunLevel(20261216);
    // The sizes have to agree before the loop may use one index for both runs.
    ASSERT_EQ(first.built.size(), second.built.size());
    for (size_t i = 0; i < first.built.size(); ++i)
    {
        ASSERT_EQ(first.built[i].first, second.built[i].first) << i;
        for (size_t p = 0; p < first.built[i].second.size(); ++p)
        {
            // Compared exactly: the same seed and the same steps must give the same floats, not
            // merely close ones.
            ASSERT_EQ(first.built[i].second[p].x, second.built[i].second[p].x) << i << " " << p;
            ASSERT_EQ(first.built[i].second[p].y, second.built[i].second[p].y) << i << " " << p;
        }
    }
    // Another seed, another slope.
    const Run other = RunLevel(7);
    bool differs = false;
    // Another slope may build a different number of chunks, so only the common part is compared.
    // One differing height at point 10 of a chunk is enough, and the loop then stops.
    for (size_t i = 0; i < std::min(other.built.size(), first.built.size()) && !differs; ++i)
        differs = other.built[i].second[10].y != first.built[i].second[10].y;
    EXPECT_TRUE(differs);
}
