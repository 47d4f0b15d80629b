// Terrain worlds: the table of layers, the chunk pool, restarts, segments and templates, the meshes and the
// frame update's one build and one retirement.

#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <algorithm>
#include <set>

namespace
{
// Builds terrain worlds with chosen settings and checks their chunks, segments, meshes and place
// in the layer table. A world is configured while its object is inactive, because waking it sizes
// the chunk pool and the contact buffer; Restart then moves chunks from freeChunks to
// activeChunks, starting at the camera's left edge, and the frame update builds and retires them
// as the camera moves on. The camera therefore has to be placed before Restart wherever a test
// depends on positions. The layer table is shared by all worlds, so tests that build one world
// after another reset it or use different layers.
class TerrainWorldTest : public TerrainPlayerTest
{
};

// Neighbouring chunks both store the point where they meet, and the copies must be exactly equal
// or the ground would show a step or gap. A list with fewer than two chunks passes without a
// check.
void ExpectSharedBoundaries(const TerrainWorld& world)
{
    for (size_t k = 1; k < world.activeChunks.size(); ++k)
    {
        const TerrainWorld::Chunk* previous = world.activeChunks[k - 1];
        const TerrainWorld::Chunk* next = world.activeChunks[k];
        EXPECT_EQ(previous->endIndex, next->firstIndex) << k;
        EXPECT_EQ(previous->points.back().x, next->points.front().x) << k;
        EXPECT_EQ(previous->points.back().y, next->points.front().y) << k;
    }
}
} // namespace

TEST_F(TerrainWorldTest, TheDefaultPoolHoldsSevenChunksAndARestartFillsIt)
{
    PlaceCamera(0.0f, 0.0f);
    SlopeSegmentTemplate* hill = NewTemplate("Hill", 10, 40, 1.0f, 4.0f);
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = hill;
            w.templates = TemplateList({hill});
        });
    EXPECT_EQ(world, TerrainWorld::Get(0));
    // Waking creates the chunks but lays no ground: all seven wait in the pool until Restart.
    EXPECT_EQ(7u, world->freeChunks.size());
    EXPECT_EQ(4u, world->contactBuffer.size());
    world->Restart();
    EXPECT_TRUE(world->freeChunks.empty());
    ASSERT_EQ(7u, world->activeChunks.size());
    ExpectSharedBoundaries(*world);
    const TerrainWorld::Chunk* first = world->activeChunks.front();
    // Twenty steps need 21 points, as both ends are stored.
    EXPECT_EQ(21u, first->points.size());
    EXPECT_EQ(first->firstIndex + 20, first->endIndex);
    // The first point: the camera's left edge at the world's depth, on the base height.
    const Vector3 left = m_Camera->ViewportToWorldPoint({0.0f, 0.5f, 10.0f});
    EXPECT_EQ(ZorvaEngine::Mathf::FloorToInt(left.x), first->firstIndex);
    // A global index is also the point's world x, since one step is one unit wide.
    EXPECT_EQ(static_cast<float>(first->firstIndex), first->points[0].x);
    EXPECT_EQ(0.0f, first->points[0].y);
    // Restarting while chunks are active changes nothing.
    const std::vector<Vector3> before = AllPoints(*world);
    world->Restart();
    EXPECT_EQ(before.size(), AllPoints(*world).size());
    EXPECT_EQ(before.back().x, AllPoints(*world).back().x);
}

TEST_F(TerrainWorldTest, MeshesFollowTheSurface)
{
    PlaceCamera(0.0f, 0.0f);
    SlopeSegmentTemplate* hill = NewTemplate("Hill", 30, 30, 2.0f, 2.0f);
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = hill;
            w.pointsAhead = 20;
            w.pointsBehind = 0;
        });
    world->Restart();
    // 20 points ahead and 0 behind make a single chunk of 20 steps; the 30-step segment runs on
    // past its end.
    ASSERT_EQ(1u, world->activeChunks.size());
    const TerrainWorld::Chunk* chunk = world->activeChunks[0];
    const Vector3 origin = chunk->points[0];
    // The chunk's object stands on its first point, so mesh vertices are relative to that point
    // and not to the world.
    const Vector3 placed = chunk->gameObject->get_transform()->get_position();
    EXPECT_EQ(origin.x, placed.x);
    EXPECT_EQ(origin.y, placed.y);
    // The segment rises to its height at its middle: (0.5 - 0.5 sin(90deg + 15/30 x 360deg)) x 2 = 2.
    EXPECT_NEAR(2.0f, chunk->points[15].y, 1e-5f);
    std::vector<Vector3> face;
    ZorvaEngine::ManagedArray* vertices = chunk->faceMesh->get_vertices();
    for (int32_t i = 0; i < vertices->GetLength(); ++i)
        face.push_back(vertices->At<Vector3>(i));
    // 21 columns of 3 vertices. The 20 gaps between them hold 2 quads each, and 20 x 2 x 6 indices
    // make 240.
    ASSERT_EQ(63u, face.size());
    EXPECT_EQ(240, chunk->faceMesh->get_triangles()->GetLength());
    for (int32_t i = 0; i <= 20; ++i)
    {
        // In each column vertex 3i lies on the surface, 3i + 1 lies 5 below it and 3i + 2 is moved
        // by -10 in z. Code that reads the mesh depends on this order.
        const Vector3 local = chunk->points[static_cast<size_t>(i)] - origin;
        EXPECT_EQ(local.y, face[static_cast<size_t>(3 * i)].y) << i;
        EXPECT_EQ(local.y - 5.0f, face[static_cast<size_t>(3 * i + 1)].y) << i;
        EXPECT_EQ(local.z - 10.0f, face[static_cast<size_t>(3 * i + 2)].z) << i;
    }
    // Texture u climbs by 1 / (20 x 0.5) a column and turns round once it passes 1.
    ZorvaEngine::ManagedArray* uv = chunk->faceMesh->get_uv();
    EXPECT_FLOAT_EQ(0.0f, uv->At<ZorvaEngine::Vector2>(0).x);
    // Vertex 3 is the surface vertex of column 1, one step of 0.1 along.
    EXPECT_FLOAT_EQ(0.1f, uv->At<ZorvaEngine::Vector2>(3).x);
    EXPECT_FLOAT_EQ(0.5f, uv->At<ZorvaEngine::Vector2>(4).y);
    float highest = 0.0f;
    for (int32_t j = 0; j <= 20; ++j)
        highest = std::max(highest, uv->At<ZorvaEngine::Vector2>(3 * j).x);
    // u is a running float sum, so the turn may come at 1.0 or one step later at 1.1; the bounds
    // accept either peak.
    EXPECT_LT(highest, 1.11f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_LT(uv->At<ZorvaEngine::Vector2>(3 * 20).x, 0.2f) << "back down after turning round";
    // Normals: the left normal of the neighbours' chord.
    EXPECT_EQ(0.0f, chunk->normals[0].z);
    EXPECT_GT(chunk->normals[5].y, 0.0f);
    // The left normal of a chord (dx, dy) is (-dy, dx), which has a negative x wherever the ground
    // rises.
    EXPECT_LT(chunk->normals[5].x, 0.0f) << "a rising surface leans back";
    // The rim has two vertices for each of the 21 columns.
    EXPECT_EQ(42, chunk->rimMesh->get_vertexCount());
}

TEST_F(TerrainWorldTest, PoolAndLayerFaultsTable)
{
    struct Case
    {
        const char* what;
        int32_t ahead, behind, perChunk, contacts, layer;
        size_t pool, buffer;
        bool registered;
    };
    // The pool is (ahead + behind) / perChunk rounded down: 150 / 20 gives 7 and 9 / 20 gives 0. A
    // chunk size of 0 gives an empty pool, and a contact count of 0 is raised to 1. A layer
    // outside the table keeps the world out of it but does not stop it from building its chunks.
    const Case cases[] = {
        {"too small to build", 5, 4, 20, 4, 0, 0, 4, true},  {"no chunk size", 100, 50, 0, 4, 0, 0, 4, true},
        {"no contacts", 100, 50, 20, 0, 0, 7, 1, true},      {"layer out of range", 100, 50, 20, 4, 7, 7, 4, false},
        {"negative layer", 100, 50, 20, 4, -1, 7, 4, false},
    };
    for (const Case& c : cases)
    {
        TerrainWorld::ResetForTests();
        // Cleared for each case, or the message from one bad layer would still be there when the
        // next case checks the console.
        m_Console.clear();
        SlopeSegmentTemplate* flat = FlatTemplate("Flat", 20);
        TerrainWorld* world = NewWorld(
            [&](TerrainWorld& w)
            {
                w.initialTemplate = flat;
                w.pointsAhead = c.ahead;
                w.pointsBehind = c.behind;
                w.pointsPerChunk = c.perChunk;
                w.maxContacts = c.contacts;
                w.layer = static_cast<WorldLayer>(c.layer);
                w.leaderLayer = w.layer;
            });
        EXPECT_EQ(c.pool, world->freeChunks.size()) << c.what;
        EXPECT_EQ(c.buffer, world->contactBuffer.size()) << c.what;
        bool inTable = false;
        // The entries are searched one by one because the layers 7 and -1 name no slot that could
        // be looked up.
        for (TerrainWorld* entry : TerrainWorld::instances)
            inTable = inTable || entry == world;
        EXPECT_EQ(c.registered, inTable) << c.what;
        EXPECT_EQ(!c.registered, ConsoleHas("Terrain world layer out of range")) << c.what;
        world->Restart();
        // Restart uses up the whole pool, and with an empty pool it simply leaves no active chunk.
        EXPECT_EQ(c.pool, world->activeChunks.size()) << c.what;
        // Nothing is checked afterwards; the frame update just has to get through a world that may
        // have no chunks.
        Frame(0.1);
        world->get_gameObject()->SetActive(false);
    }
}

TEST_F(TerrainWorldTest, ASecondWorldForALayerLogsAndReplacesTheFirst)
{
    SlopeSegmentTemplate* flat = FlatTemplate("Flat", 20);
    TerrainWorld* first = NewWorld([&](TerrainWorld& w) { w.initialTemplate = flat; });
    EXPECT_FALSE(ConsoleHas("A terrain world already holds layer"));
    TerrainWorld* second = NewWorld([&](TerrainWorld& w) { w.initialTemplate = flat; });
    EXPECT_TRUE(ConsoleHas("A terrain world already holds layer WorldLayer0")) << ConsoleText();
    EXPECT_EQ(second, TerrainWorld::Get(0));
    EXPECT_NE(first, TerrainWorld::Get(0));
    // A destroyed world leaves its slot.
    ZorvaEngine::Object::DestroyImmediate(second->get_gameObject());
    // The slot becomes empty: the first world still exists but is not put back when its
    // replacement goes.
    EXPECT_EQ(nullptr, TerrainWorld::Get(0));
    EXPECT_EQ(nullptr, TerrainWorld::Get(4));
    EXPECT_EQ(nullptr, TerrainWorld::Get(-1));
}

TEST_F(TerrainWorldTest, ASegmentEndingOnAChunksLastPointStartsItsSuccessorInTheNextChunk)
{
    PlaceCamera(0.0f, 0.0f);
    SlopeSegmentTemplate* even = FlatTemplate("Even", 20);
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = even;
            w.templates = TemplateList({even});
        });
    world->Restart();
    ASSERT_GE(world->activeChunks.size(), 2u);
    // The 20-step segment ends on the chunk's last point, and its successor is not listed here.
    ASSERT_EQ(1u, world->activeChunks[0]->segments.size());
    const auto& next = world->activeChunks[1]->segments;
    ASSERT_EQ(2u, next.size());
    // Both entries start at 0: the segment that ended on the shared point, then its successor.
    // Code that searches the entries must allow for two with the same localStart.
    EXPECT_EQ(0, next[0].localStart);
    EXPECT_EQ(0, next[1].localStart);

    // 15-step segments: a boundary inside the chunk is listed there.
    TerrainWorld::ResetForTests();
    SlopeSegmentTemplate* odd = FlatTemplate("Odd", 15);
    TerrainWorld* other = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = odd;
            w.templates = TemplateList({odd});
            w.layer = WorldLayer1;
            w.leaderLayer = WorldLayer1;
        });
    other->Restart();
    const auto& entries = other->activeChunks[0]->segments;
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(15, entries[1].localStart);
    // count is the segment's full length, not the part inside this chunk: 15 + 15 = 30 runs past
    // the chunk's 20 steps.
    EXPECT_EQ(15, entries[1].count);
}

TEST_F(TerrainWorldTest, TemplateBagTable)
{
    struct Case
    {
        const char* what;
        int32_t weightA, weightB;
        float minDistanceB;
        bool listed;
        std::set<std::string> drawn;
    };
    // Start appears in each expected set because initialTemplate opens the ground, whether it is
    // listed or not. A minimum distance of 1e9 lies far beyond what the restart lays, so B stays
    // out.
    const Case cases[] = {
        {"weight 0 never enters the bag", 0, 2, 0.0f, true, {"Start", "B"}},
        {"both drawn", 1, 1, 0.0f, true, {"Start", "A", "B"}},
        {"too far away to be drawn", 1, 1, 1e9f, true, {"Start", "A"}},
        {"no templates: the current one for ever", 1, 1, 0.0f, false, {"Start"}},
    };
    for (const Case& c : cases)
    {
        TerrainWorld::ResetForTests();
        SlopeSegmentTemplate* start = FlatTemplate("Start", 10);
        start->span = 5.0f;
        SlopeSegmentTemplate* a = FlatTemplate("A", 10);
        a->weight = c.weightA;
        a->span = 5.0f;
        SlopeSegmentTemplate* b = FlatTemplate("B", 10);
        b->weight = c.weightB;
        b->span = 5.0f;
        b->minDistance = c.minDistanceB;
        TerrainWorld* world = NewWorld(
            [&](TerrainWorld& w)
            {
                w.initialTemplate = start;
                w.templates = c.listed ? TemplateList({a, b}) : TemplateList({});
            });
        world->Restart();
        // A set drops order and repeats, so the result does not depend on the order of the draws.
        // Seven chunks of 20 steps hold about 14 segments of 10, enough to draw both A and B.
        std::set<std::string> drawn;
        for (const TerrainWorld::Chunk* chunk : world->activeChunks)
            for (const TerrainWorld::SegmentEntry& entry : chunk->segments)
                drawn.insert(entry.segmentTemplate->GetKind());
        EXPECT_EQ(c.drawn, drawn) << c.what;
        EXPECT_TRUE(world->HasTemplateKind("B") == c.listed) << c.what;
        // Only the templates list is searched: Start is not found although the world is using it.
        EXPECT_FALSE(world->HasTemplateKind("Start")) << c.what;
        world->get_gameObject()->SetActive(false);
    }
}

TEST_F(TerrainWorldTest, SegmentSpawnsAndBlockedSpansReachThePlacementManagerAndObjectSets)
{
    PlaceCamera(0.0f, 0.0f);
    // The manager has to exist before Restart, because segments spawn and block while the restart
    // lays them.
    PlacementManager* placement = NewMainPlacementManager();
    ZorvaEngine::GameObject* marker = NewObject("Segment Marker");
    SpawnSet* set = NewSpawnSet("Segment Set", {marker});
    SlopeSegmentTemplate* flat = FlatTemplate("Flat", 20);
    flat->placementSet = set;
    // -1 sets every flag bit.
    flat->spawnFlags = -1;
    flat->blocksPlacement = true;
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = flat;
            w.templates = TemplateList({flat});
            w.pointsAhead = 40;
            w.pointsBehind = 0;
            w.baseHeight = 3.0f;
        });
    world->Restart();
    // 40 points ahead at 20 a chunk.
    ASSERT_EQ(2u, world->activeChunks.size());
    // Segments begin at the restart and at the 20-step boundary that opens the second chunk: one spawn each,
    // the last at the second chunk's first point, on the ground, upright.
    EXPECT_EQ(2, ObjectPool::instance->CountInUse(marker));
    ZorvaEngine::GameObject* last = placement->GetSetState(set)->lastSpawned.Resolve();
    ASSERT_TRUE(IsLive(last));
    EXPECT_EQ(static_cast<float>(world->activeChunks[1]->firstIndex), last->get_transform()->get_position().x);
    EXPECT_EQ(3.0f, last->get_transform()->get_position().y);
    // A w of 1 is the identity rotation, so the object stands upright.
    EXPECT_EQ(1.0f, last->get_transform()->get_rotation().w);
    EXPECT_EQ(placement->holder, last->get_transform()->get_parent());
    ASSERT_FALSE(placement->blockedSpans.empty());
    const BlockedSpan& span = placement->blockedSpans.back();
    EXPECT_EQ(static_cast<float>(world->activeChunks[1]->firstIndex), span.from.x);
    // The blocked span covers the whole segment: 20 steps of one unit.
    EXPECT_EQ(span.from.x + 20.0f, span.to.x);

    scripthost::ArrayOf<SpawnSet*>* sets = world->ObjectSets();
    ASSERT_EQ(1, sets->GetLength());
    EXPECT_EQ(set, (*sets)[0]);
    flat->placementSet = nullptr;
    // A template without a set leaves a null in the array instead of shortening it, so callers
    // have to check the entries. The change shows up at once because the sets are read again on
    // this call.
    EXPECT_EQ(nullptr, (*world->ObjectSets())[0]);
}

TEST_F(TerrainWorldTest, TheFrameUpdateBuildsAndRetiresAtMostOneChunkAndWaitsForARetirement)
{
    PlaceCamera(0.0f, 0.0f);
    SlopeSegmentTemplate* hill = NewTemplate("Hill", 10, 40, 1.0f, 4.0f);
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = hill;
            w.templates = TemplateList({hill});
        });
    world->Restart();
    ASSERT_EQ(7u, world->activeChunks.size());
    int32_t newest = world->activeChunks.back()->firstIndex;
    int32_t retired = 0;
    bool waited = false;
    for (int frame = 0; frame < 400; ++frame)
    {
        // Counted before the frame, so that the check below can tell whether a build had a chunk
        // to use.
        const size_t freeBefore = world->freeChunks.size();
        const int32_t retiredBefore = world->retiredChunks;
        // The camera moves 2 units a frame and a chunk is 20 long, so about one chunk in ten
        // frames is needed; 400 frames cover some 800 units.
        PlaceCamera(static_cast<float>(frame) * 2.0f, 0.0f);
        Frame(0.02);
        const int32_t newNewest = world->activeChunks.back()->firstIndex;
        const int32_t built = newNewest != newest ? 1 : 0;
        EXPECT_LE(world->retiredChunks - retiredBefore, 1) << frame;
        // Chunks start 20 indices apart, so a difference of 20 is one build and 40 would be two.
        EXPECT_LE((newNewest - newest) / 20, 1) << frame;
        // A build needs a free chunk: with none free it waits for the next retirement.
        if (built == 1)
        {
            // A chunk retired during a frame can serve a build in the next frame at the earliest,
            // since the pool must already have held one when this frame began.
            EXPECT_GE(freeBefore, 1u) << frame;
        }
        // Records that the pool did run dry and was refilled by a retirement; otherwise the check
        // above might never have met the waiting case.
        if (freeBefore == 0 && world->retiredChunks > retiredBefore)
            waited = true;
        newest = newNewest;
        retired = world->retiredChunks;
        // Chunks only move between the two lists; a sum other than 7 would mean one was lost or
        // held twice.
        EXPECT_EQ(7u, world->activeChunks.size() + world->freeChunks.size());
        ExpectSharedBoundaries(*world);
    }
    EXPECT_GT(retired, 10);
    EXPECT_TRUE(waited);

    // Disabled: every chunk back in the pool; a later restart starts afresh from the camera.
    world->set_enabled(false);
    EXPECT_TRUE(world->activeChunks.empty());
    EXPECT_EQ(7u, world->freeChunks.size());
    world->set_enabled(true);
    world->Restart();
    // The restart also sets the count of retired chunks back to 0.
    EXPECT_EQ(0, world->retiredChunks);
    const Vector3 left = m_Camera->ViewportToWorldPoint({0.0f, 0.5f, 10.0f});
    // The camera now stands at 399 x 2 = 798, so the new ground starts near there and not where
    // the old chunks ended.
    EXPECT_EQ(ZorvaEngine::Mathf::FloorToInt(left.x), world->activeChunks.front()->firstIndex);
}

TEST_F(TerrainWorldTest, LayerZeroChunksGetTheirEdgeColliderOthersDoNot)
{
    PlaceCamera(0.0f, 0.0f);
    SlopeSegmentTemplate* flat = FlatTemplate("Flat", 20);
    TerrainWorld* ground = FlatWorld(2.0f);
    TerrainWorld* scenery = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = flat;
            w.layer = WorldLayer1;
            // The scenery world names layer 0 as its leader but keeps its own slot, so both worlds
            // stay in the table.
            w.leaderLayer = WorldLayer0;
            w.pointsAhead = 20;
            w.pointsBehind = 0;
        });
    scenery->Restart();
    ASSERT_FALSE(ground->activeChunks.empty());
    ASSERT_FALSE(scenery->activeChunks.empty());
    ZorvaEngine::ManagedArray* edge = ground->activeChunks[0]->edgePoints;
    // The chunk's object already stands at height 2, so the edge point holds just the 0.1 by which
    // the line is raised, not 2.1.
    EXPECT_FLOAT_EQ(0.1f, edge->At<ZorvaEngine::Vector2>(0).y) << "the raised line, in the chunk's space";
    EXPECT_FLOAT_EQ(20.0f, edge->At<ZorvaEngine::Vector2>(20).x);
    // The array exists on other layers too, but its entries stay at zero.
    EXPECT_EQ(0.0f, scenery->activeChunks[0]->edgePoints->At<ZorvaEngine::Vector2>(0).y)
        << "only layer 0 writes its edge points";
}

TEST_F(TerrainWorldTest, LayerTwoIsNeverGeneratedOnGenerationNine)
{
    PlaceCamera(0.0f, 0.0f);
    DeviceSettings device = GetDesktopDeviceSettings();
    device.hardwareModel = "iPod4,1";
    SetDeviceSettings(&device);
    // The cache is cleared after the settings change so that the generation is worked out again
    // from the new model.
    ResetDeviceInformationCache();
    // The table below means nothing on any other generation, so the test stops here if the device
    // was not taken over.
    ASSERT_EQ(9, ZorvaEngine::iPhone::get_generation());
    SlopeSegmentTemplate* flat = FlatTemplate("Flat", 20);
    struct Case
    {
        WorldLayer layer;
        bool generated;
    };
    // Layer 3 is the control: it shows that the ground is missing because of the layer and not
    // because of the device as a whole.
    for (const Case& c : {Case{WorldLayer2, false}, Case{WorldLayer3, true}})
    {
        TerrainWorld* world = NewWorld(
            [&](TerrainWorld& w)
            {
                w.initialTemplate = flat;
                w.layer = c.layer;
                w.leaderLayer = c.layer;
            });
        world->Restart();
        // Ground could come from the restart or from the frame update, so both run before the
        // check.
        Frame(0.02);
        EXPECT_EQ(c.generated, !world->activeChunks.empty()) << c.layer;
    }
    // Puts the device settings and the cache back, so that later tests do not run as generation 9.
    SetDeviceSettings(nullptr);
    ResetDeviceInformationCache();
}

TEST_F(TerrainWorldTest, WorldSpaceTextureCoordinatesFollowThePositions)
{
    PlaceCamera(0.0f, 0.0f);
    SlopeSegmentTemplate* flat = FlatTemplate("Flat", 40);
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = flat;
            w.worldSpaceUV = true;
            w.baseHeight = 3.0f;
            w.pointsAhead = 20;
            w.pointsBehind = 0;
        });
    world->Restart();
    ASSERT_EQ(1u, world->activeChunks.size());
    ZorvaEngine::ManagedArray* uv = world->activeChunks[0]->faceMesh->get_uv();
    // (vertex's world position - the chunk's last point) / N, in x and y.
    const ZorvaEngine::Vector2 first = uv->At<ZorvaEngine::Vector2>(0);
    // The first point lies 20 units before the last, and -20 / 20 = -1. The base height of 3
    // cancels out because both points are at that height.
    EXPECT_FLOAT_EQ(-1.0f, first.x);
    EXPECT_FLOAT_EQ(0.0f, first.y);
    const ZorvaEngine::Vector2 bottom = uv->At<ZorvaEngine::Vector2>(3 * 20 + 2);
    // The last column shares its x with the reference point, so u is 0 there.
    EXPECT_FLOAT_EQ(0.0f, bottom.x);
    EXPECT_FLOAT_EQ(-0.5f, bottom.y) << "10 below the surface over 20 columns";
}
