// The navigation obstacle and the carving registry: the stored fields, the crowd obstacle a plain obstacle keeps
// (position, velocity, scaled cylinder), moving between the crowd and the carving registry, when a carving
// obstacle is cut again, and which tiles a rebuild restores and cuts.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Navigation/NavComponentTestSupport.h"
#include "Tests/Support/TypeTreeFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

namespace
{
// Adds what the obstacle tests need to look inside the tile store: short ways to the carving
// registry and a tile, a count of ground polygons, and a copy of a tile's bytes that can be
// compared.
class NavObstacleFixture : public NavComponentTest
{
  protected:
    // Carving is chosen after the component has been added, so the choice passes through
    // SetCarving and its move between the registries.
    NavMeshObstacle& MakeObstacle(const char* name, const Vector3f& position, bool carve)
    {
        NavMeshObstacle& obstacle = Add<NavMeshObstacle>(MakeObject(name, position));
        obstacle.SetCarving(carve);
        return obstacle;
    }
    // Dereferences the manager's pointer, so a mesh has to be loaded first.
    NavMeshCarving& Carving() { return *Manager().GetCarving(); }
    const dtNavMesh& Store() { return *settings->GetNavMeshTiles(); }
    // Looks the tile up anew at each call, which matters because a rebuild replaces tiles. The
    // result is dereferenced, so there must be a tile in that cell.
    const dtMeshTile& TileAt(int x, int z) { return *Store().tileAt(x, z, 0); }
    // Ground polygons come before the off-mesh ones in a tile, so the index of the first off-mesh
    // polygon is also the number of ground polygons.
    int GroundPolys(int x, int z) { return TileAt(x, z).header->offMeshBase; }
    // The tile's stored bytes without its links (which the store rebuilds, in an order that depends on what
    // was linked before) and the polygons' first-link fields.
    static std::vector<unsigned char> BytesOf(const dtMeshTile& tile)
    {
        // The block is laid out as header, vertices of 12 bytes (three floats), polygons, links
        // and then the rest. Each offset below is the end of the section before it.
        const dtTileHeader& h = *tile.header;
        const size_t polys = sizeof(dtTileHeader) + static_cast<size_t>(h.vertCount) * 12;
        const size_t links = polys + static_cast<size_t>(h.polyCount) * sizeof(dtPolygon);
        // Steps over the full link capacity and not just the links in use, since that is the room
        // the block sets aside.
        const size_t rest = links + static_cast<size_t>(h.linkCapacity) * sizeof(dtPolyLink);
        std::vector<unsigned char> bytes(tile.data, tile.data + links);
        // The first four bytes of a polygon hold its first-link field. It is zeroed because it is
        // an index into the section left out here.
        for (int p = 0; p < h.polyCount; ++p)
            std::memset(bytes.data() + polys + static_cast<size_t>(p) * sizeof(dtPolygon), 0, sizeof(uint32_t));
        bytes.insert(bytes.end(), tile.data + rest, tile.data + tile.dataSize);
        return bytes;
    }
};

using ObstacleTest = NavObstacleFixture;

// Fields are written directly and no mesh is loaded, so this covers only the stored layout and the
// limits, not how the crowd or the carving registry reacts.
TEST_F(ObstacleTest, StoredFieldsSurviveAWriteAndReadInTheirOrder)
{
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(0, 0, 0), false);
    // Radius and height differ from the defaults of 0.5 and 2, so the copy cannot match just by
    // being newly made.
    obstacle.m_Radius = 0.75f;
    obstacle.m_Height = 3.0f;
    obstacle.m_MoveThreshold = 0.2f;
    obstacle.m_Carve = true;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(obstacle, bytes, 0));
    auto* copy = static_cast<NavMeshObstacle*>(
        Object::Produce(NavMeshObstacle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // All the written bytes have to be taken; a field known to only one side would change the
    // count.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->m_Radius, 0.75f);
    EXPECT_EQ(copy->m_Height, 3.0f);
    EXPECT_EQ(copy->m_MoveThreshold, 0.2f);
    EXPECT_TRUE(copy->m_Carve);
    DestroySingleObject(copy);
    TypeTree tree;
    GenerateTypeTree(obstacle, tree, 0);
    EXPECT_EQ(FieldsOf(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Radius:float",
                                        "m_Height:float", "m_MoveThreshold:float", "m_Carve:bool"}));

    // Radius and height are raised to the minimum size, from a negative value and from zero. The
    // threshold is only raised to 0, which is a valid setting: with it, the smallest change cuts
    // again.
    obstacle.m_Radius = -1.0f;
    obstacle.m_Height = 0.0f;
    obstacle.m_MoveThreshold = -3.0f;
    obstacle.CheckConsistency();
    EXPECT_EQ(obstacle.m_Radius, NavMeshObstacle::kMinimumSize);
    EXPECT_EQ(obstacle.m_Height, NavMeshObstacle::kMinimumSize);
    EXPECT_EQ(obstacle.m_MoveThreshold, 0.0f);
}

// Each change to the transform or the sizes has to reach the crowd's record at once, since no
// frame is run between a change and its check.
TEST_F(ObstacleTest, APlainObstacleKeepsItsCrowdCylinderPositionAndVelocity)
{
    LoadGrid();
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(2.0f, 0.0f, 3.0f), false);
    EXPECT_EQ(obstacle.GetSupportedMessages(), 32u);
    EXPECT_NE(obstacle.GetGameObject().GetSupportedMessages() & 32u, 0u);
    // The radius scales by the larger size of x and z and the height by y. A mirrored axis counts
    // by its absolute value, so x = -2 outweighs z = 1.5.
    TransformOf(obstacle).SetLocalScale(Vector3f(-2.0f, 3.0f, 1.5f));
    const int handle = obstacle.GetCrowdHandle();
    ASSERT_NE(handle, -1);
    // A reference to the live record, so the later checks see updates without fetching it again.
    // It must not be read after the unload further down.
    const dtCrowdObstacle& record = Crowd()->getObstacle(handle);
    EXPECT_EQ(record.radius, 1.0f); // 0.5 x max(|-2|, |1.5|)
    EXPECT_EQ(record.height, 6.0f); // 2 x 3
    EXPECT_EQ(record.position[0], 2.0f);
    EXPECT_EQ(record.position[2], 3.0f);
    Vector3f velocity(1.0f, 0.0f, -0.5f);
    // The message carries the address of the local velocity, so that variable has to live until
    // SendMessage returns.
    MessageData data(kMessageParameterVelocity, reinterpret_cast<intptr_t>(&velocity));
    obstacle.GetGameObject().SendMessage(kDidVelocityChange, data);
    EXPECT_EQ(record.velocity[0], 1.0f);
    EXPECT_EQ(record.velocity[2], -0.5f);
    EXPECT_EQ(obstacle.GetVelocity().x, 1.0f);
    TransformOf(obstacle).SetPosition(Vector3f(5.0f, 0.0f, 1.0f));
    EXPECT_EQ(record.position[0], 5.0f);
    EXPECT_EQ(record.position[2], 1.0f);
    obstacle.SetRadius(0.25f);
    // The scale still applies to a new radius: 0.25 x 2 = 0.5.
    EXPECT_EQ(record.radius, 0.5f);
    // The setter applies the same minimum as CheckConsistency, so zero is raised here too.
    obstacle.SetHeight(0.0f);
    EXPECT_EQ(obstacle.m_Height, NavMeshObstacle::kMinimumSize);

    // Unloading takes it out of the crowd; the next load places it again.
    LoadScene(nullptr);
    EXPECT_EQ(obstacle.GetCrowdHandle(), -1);
    LoadGrid();
    EXPECT_NE(obstacle.GetCrowdHandle(), -1);
}

// An obstacle is in the crowd or in the carving registry, not both, so at each step one of its two
// indices is -1. The switch itself is immediate, but the tiles change only at the next frame.
TEST_F(ObstacleTest, TogglingCarveMovesItBetweenTheCrowdAndTheCarvingRegistry)
{
    LoadGrid();
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(4.0f, 0.0f, 4.0f), false);
    Frame(1.0f / 30.0f);
    EXPECT_NE(obstacle.GetCrowdHandle(), -1);
    EXPECT_EQ(obstacle.GetCarveIndex(), -1);
    obstacle.SetCarving(true);
    EXPECT_EQ(obstacle.GetCrowdHandle(), -1);
    EXPECT_EQ(obstacle.GetCarveIndex(), 0);
    // The position has not changed, so without this flag there would be no reason for the frame to
    // cut.
    EXPECT_EQ(obstacle.GetChangeFlags() & NavMeshObstacle::kForceRecarve, NavMeshObstacle::kForceRecarve);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(obstacle.GetChangeFlags(), 0);
    // The baked grid has 64 ground polygons. Cutting a hole splits the ones around it into more
    // pieces, so a higher count means the tile was carved.
    EXPECT_GT(GroundPolys(0, 0), 64);
    obstacle.SetCarving(false);
    EXPECT_NE(obstacle.GetCrowdHandle(), -1);
    EXPECT_EQ(obstacle.GetCarveIndex(), -1);
    EXPECT_EQ(obstacle.GetChangeFlags() & NavMeshObstacle::kForceRecarve, NavMeshObstacle::kForceRecarve);
    // The obstacle has already left the registry, so this region is what tells the next frame
    // which tile to restore.
    EXPECT_EQ(Carving().DirtyRegions().size(), 1u);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(GroundPolys(0, 0), 64);
}

// Radius and height act as half extents here, so the carved box is twice the stored height. With
// height 1.5 at y = 0 it reaches from -1.5 to 1.5, and with radius 0.75 at x = 4 from 3.25 to
// 4.75.
TEST_F(ObstacleTest, AnObstacleWithoutRendererOrMeshCarvesRadiusHeightRadius)
{
    LoadGrid();
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(4.0f, 0.0f, 3.0f), true);
    obstacle.SetRadius(0.75f);
    obstacle.SetHeight(1.5f);
    Frame(1.0f / 30.0f);
    ASSERT_EQ(Carving().Records().size(), 1u);
    const CarveObstacleShape& shape = Carving().Records()[0].shape;
    EXPECT_EQ(shape.halfExtents[0], 0.75f);
    EXPECT_EQ(shape.halfExtents[1], 1.5f);
    EXPECT_EQ(shape.halfExtents[2], 0.75f);
    EXPECT_EQ(shape.boundsMin[0], 3.25f);
    EXPECT_EQ(shape.boundsMax[0], 4.75f);
    EXPECT_EQ(shape.boundsMin[1], -1.5f);
    EXPECT_EQ(shape.boundsMax[1], 1.5f);
    EXPECT_EQ(shape.boundsMin[2], 2.25f);
    EXPECT_EQ(shape.boundsMax[2], 3.75f);
    // Elements 12 and 14 are the x and z of the matrix's translation.
    EXPECT_EQ(shape.matrix[12], 4.0f);
    EXPECT_EQ(shape.matrix[14], 3.0f);
}

// The obstacle's threshold is left as created. Each change is tiny but must be noticed when the
// transform is set and cut at the next frame, after which the flags are clear for the next round.
TEST_F(ObstacleTest, WithoutAThresholdAnyMoveTurnOrScaleCutsAgain)
{
    LoadGrid();
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(4.0f, 0.0f, 4.0f), true);
    Frame(1.0f / 30.0f);
    const std::function<void(Transform&)> changes[] = {
        [](Transform& t) { t.SetPosition(t.GetPosition() + Vector3f(0.0001f, 0.0f, 0.0f)); },
        // A turn of 0.002 radians: any smaller and the quaternions' dot product rounds to 1 in float.
        [](Transform& t) { t.SetRotation(Quaternionf(0.0f, std::sin(0.001f), 0.0f, std::cos(0.001f))); },
        [](Transform& t) { t.SetLocalScale(Vector3f(1.0001f, 1.0f, 1.0f)); }};
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        // Adds one element that the move changes (12) and two that the turn and the scale change
        // (0 and 2), so a single number shows each of the three. The shape is read through Records
        // each time, since the frame takes a new snapshot.
        const float before = Carving().Records()[0].shape.matrix[12] + Carving().Records()[0].shape.matrix[0] +
                             Carving().Records()[0].shape.matrix[2];
        changes[i](TransformOf(obstacle));
        EXPECT_NE(obstacle.GetChangeFlags(), 0) << i;
        EXPECT_TRUE(obstacle.NeedsRecarve()) << i;
        Frame(1.0f / 30.0f);
        EXPECT_EQ(obstacle.GetChangeFlags(), 0) << i;
        const float after = Carving().Records()[0].shape.matrix[12] + Carving().Records()[0].shape.matrix[0] +
                            Carving().Records()[0].shape.matrix[2];
        EXPECT_NE(before, after) << i;
    }
}

TEST_F(ObstacleTest, SmallMovesAccumulateUntilTheyPassTheThreshold)
{
    LoadGrid();
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(3.0f, 0.0f, 4.0f), true);
    obstacle.m_MoveThreshold = 0.5f;
    Frame(1.0f / 30.0f);
    for (int step = 1; step <= 3; ++step)
    {
        TransformOf(obstacle).SetPosition(Vector3f(3.0f + 0.2f * static_cast<float>(step), 0.0f, 4.0f));
        Frame(1.0f / 30.0f);
        const float snapshotX = Carving().Records()[0].shape.matrix[12];
        if (step < 3)
        {
            // The moved flag stays set through frames that do not cut, so the pending move is not
            // forgotten.
            EXPECT_EQ(obstacle.GetChangeFlags(), NavMeshObstacle::kMoved) << step;
            EXPECT_EQ(snapshotX, 3.0f) << step;
        }
        else
        {
            EXPECT_EQ(obstacle.GetChangeFlags(), 0);
            EXPECT_EQ(snapshotX, 3.6f);
        }
    }
}

// A disabled obstacle leaves the registry at once, but the hole stays until a frame rebuilds the
// tile. The result is compared with the bytes taken before the first cut, so the restored tile has
// to be the baked one exactly.
TEST_F(ObstacleTest, DisablingACarvingObstacleRestoresItsTileAtTheNextFrame)
{
    LoadGrid();
    const std::vector<unsigned char> baked = BytesOf(TileAt(0, 0));
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(0.5f, 0.0f, 4.0f));
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(4.0f, 0.0f, 4.0f), true);
    Frame(1.0f / 30.0f);
    EXPECT_NE(BytesOf(TileAt(0, 0)), baked);
    obstacle.SetEnabled(false);
    EXPECT_EQ(obstacle.GetCarveIndex(), -1);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(BytesOf(TileAt(0, 0)), baked);
    // The frame uses up the regions; one left over would have the tile rebuilt again at the next
    // frame.
    EXPECT_TRUE(Carving().DirtyRegions().empty());
    // The agents were placed again on the restored tile.
    EXPECT_NE(agent.GetCrowdHandle(), -1);
}

// Cutting order shapes the resulting polygons, so it must not depend on which obstacle was
// registered first. The test cuts the same tile by hand in both orders and checks which one the
// frame used.
TEST_F(ObstacleTest, ObstaclesAtOneXAreCutInTheOrderOfTheirZ)
{
    LoadGrid();
    // Registered far first; both overlapping the tile.
    MakeObstacle("Far", Vector3f(4.0f, 0.0f, 5.2f), true);
    MakeObstacle("Near", Vector3f(4.0f, 0.0f, 3.0f), true);
    Frame(1.0f / 30.0f);
    const std::vector<unsigned char> carved = BytesOf(TileAt(0, 0));
    ASSERT_EQ(Carving().Records().size(), 2u);
    // Records keep the order of registration, so index 1 is the near obstacle at z = 3 and index 0
    // the far one at z = 5.2.
    const CarveObstacleShape inZOrder[2] = {Carving().Records()[1].shape, Carving().Records()[0].shape};
    const CarveObstacleShape reversed[2] = {inZOrder[1], inZOrder[0]};
    std::vector<unsigned char> bytes[2];
    for (int run = 0; run < 2; ++run)
    {
        // Each run loads a new store from the asset's bytes, so it starts from the baked tile and
        // not from the one already carved.
        NavMeshPtr store(createNavMesh());
        const dynamic_array<uint8_t>& set = settings->m_NavMesh->GetMeshData();
        ASSERT_TRUE(dtStatusSucceeded(store->loadTileSet(set.data(), static_cast<int>(set.size()))));
        // Cuts both shapes in one call; the array's order is the cutting order.
        CarveTile(store->tileAt(0, 0, 0), *store, 2, run == 0 ? inZOrder : reversed);
        bytes[run] = BytesOf(*store->tileAt(0, 0, 0));
    }
    EXPECT_EQ(carved, bytes[0]);
    EXPECT_NE(bytes[0], bytes[1]) << "the two orders must give different tiles for the order to be seen";
}

// Moving an obstacle from one tile to another leaves a dirty region over the first. That tile has
// to be put back as baked and then left alone, since no obstacle touches it any more.
TEST_F(ObstacleTest, ATileOnlyADirtyRegionTouchesIsRestoredAndNotCut)
{
    NavMesh* mesh = MakeMesh(TileSetOf({OpenGridTile(4),
                                        []
                                        {
                                            NavFixtureTile t = OpenGridTile(4);
                                            // Places the second tile in the next column, covering
                                            // x from 4 to 8.
                                            t.x = 1;
                                            return t;
                                        }()},
                                       4.0f));
    LoadScene(mesh);
    const std::vector<unsigned char> left = BytesOf(TileAt(0, 0));
    const std::vector<unsigned char> right = BytesOf(TileAt(1, 0));
    NavMeshObstacle& obstacle = MakeObstacle("Obstacle", Vector3f(1.5f, 0.0f, 2.0f), true);
    // The box covers x from 1.2 to 1.8, well clear of the border at 4, so the right tile must stay
    // as it is. After the move it covers 6.2 to 6.8, inside the right tile only.
    obstacle.SetRadius(0.3f);
    Frame(1.0f / 30.0f);
    EXPECT_NE(BytesOf(TileAt(0, 0)), left);
    EXPECT_EQ(BytesOf(TileAt(1, 0)), right);
    TransformOf(obstacle).SetPosition(Vector3f(6.5f, 0.0f, 2.0f));
    Frame(1.0f / 30.0f);
    // The left tile is as baked again, the right one cut.
    EXPECT_EQ(BytesOf(TileAt(0, 0)), left);
    EXPECT_GT(GroundPolys(1, 0), 16);
    EXPECT_NE(BytesOf(TileAt(1, 0)), right);
}

// The number of tiles present is not the number of slots to walk, because slots can be empty
// between them.
TEST_F(ObstacleTest, TheRebuildReachesTilesInEverySlotWhateverSlotsAreEmpty)
{
    dtNavMeshSetup setup{};
    setup.tileWidth = setup.tileDepth = 4.0f;
    setup.maxTiles = 4;
    setup.maxPolys = 256;
    NavFixtureTile right = OpenGridTile(4);
    right.x = 1;
    // Two tiles present, in slots 0 and 2: a walk over the first two slots would never reach the right one.
    LoadScene(
        MakeMesh(BuildNavFixtureTileSet(setup, {{NavFixtureTileRef(setup, 0), BuildNavFixtureTile(OpenGridTile(4))},
                                                {0, {}},
                                                {NavFixtureTileRef(setup, 2), BuildNavFixtureTile(right)}})));
    ASSERT_EQ(Store().tileCount(), 2);
    // Makes sure the right tile really is in slot 2; in slot 1 this test would show nothing.
    ASSERT_EQ(Store().tileAt(1, 0, 0), Store().tileByIndex(2));
    MakeObstacle("Obstacle", Vector3f(6.0f, 0.0f, 2.0f), true);
    Frame(1.0f / 30.0f);
    EXPECT_GT(GroundPolys(1, 0), 16);
    // 16 is the baked count of a 4 by 4 tile: the left tile was not cut.
    EXPECT_EQ(GroundPolys(0, 0), 16);
}

// Carving takes the baked tile out before the new one goes in, so a refused insertion could leave
// a hole in the world. The hole cut here needs more than the 64 polygons that the store can refer
// to.
TEST_F(ObstacleTest, ACarvedTileTheStoreRefusesGivesWayToTheBakedTile)
{
    dtNavMeshSetup setup{};
    setup.tileWidth = setup.tileDepth = 8.0f;
    setup.maxTiles = 1;
    setup.maxPolys = 64; // reference bits for the baked 64 polygons only
    LoadScene(
        MakeMesh(BuildNavFixtureTileSet(setup, {{NavFixtureTileRef(setup, 0), BuildNavFixtureTile(OpenGridTile(8))}})));
    const std::vector<unsigned char> baked = BytesOf(TileAt(0, 0));
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(0.5f, 0.0f, 0.5f));
    MakeObstacle("Obstacle", Vector3f(4.0f, 0.0f, 4.0f), true);
    Frame(1.0f / 30.0f);
    // One tile means that the cell was not left empty; the byte comparison below shows that it
    // holds the baked tile.
    ASSERT_EQ(Store().tileCount(), 1);
    EXPECT_EQ(BytesOf(TileAt(0, 0)), baked);
    EXPECT_NE(agent.GetCrowdHandle(), -1);
}
// Neither obstacle has anywhere to go when it wakes. The load has to sort them: the carving one
// into the carving registry and the plain one into the crowd.
TEST_F(ObstacleTest, ACarvingObstacleThatWokeBeforeTheFirstLoadCarvesOnceTheMeshIsLoaded)
{
    NavMeshObstacle& carving = MakeObstacle("Carving", Vector3f(4.0f, 0.0f, 4.0f), true);
    NavMeshObstacle& plain = MakeObstacle("Plain", Vector3f(1.0f, 0.0f, 1.0f), false);
    EXPECT_EQ(carving.GetCrowdHandle(), -1);
    EXPECT_EQ(plain.GetCrowdHandle(), -1);
    LoadGrid();
    EXPECT_EQ(carving.GetCrowdHandle(), -1);
    EXPECT_EQ(carving.GetCarveIndex(), 0);
    EXPECT_NE(plain.GetCrowdHandle(), -1);
    EXPECT_EQ(plain.GetCarveIndex(), -1);
    Frame(1.0f / 30.0f);
    // The load only registers the obstacle; the cut itself comes with this frame.
    EXPECT_GT(GroundPolys(0, 0), 64);
}
// Each case makes, moves and destroys an obstacle whose size or scale is infinite, not a number,
// zero, negative or huge. What the hole looks like is left open; the tile has to stay in the store
// and return to its baked count afterwards.
TEST_F(ObstacleTest, ExtremeSizesAndScalesNeverLeaveTheTileOutOfTheStore)
{
    LoadGrid();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases reach different trouble spots. Squaring 1e20, for example, gives 1e40, beyond a
    // float's largest value of about 3.4e38, while a zero scale leaves a box without volume.
    const struct
    {
        float radius;
        float height;
        Vector3f scale;
    } cases[] = {{inf, 2.0f, Vector3f(1, 1, 1)},     {0.5f, 1e30f, Vector3f(1, 1, 1)},
                 {1e20f, 1e20f, Vector3f(1, 1, 1)},  {0.5f, 2.0f, Vector3f(nan, 1, 1)},
                 {0.5f, 2.0f, Vector3f(0, 0, 0)},    {0.5f, 2.0f, Vector3f(-1, 1e-5f, 1)},
                 {0.5f, 2.0f, Vector3f(1e19f, 1, 1)}};
    for (const auto& c : cases)
        for (const bool carve : {true, false})
        {
            NavMeshObstacle& obstacle = MakeObstacle("Odd", Vector3f(4.0f, 0.0f, 4.0f), carve);
            // Written straight to the fields, so the limits applied by a setter such as SetHeight
            // do not tame the values first.
            obstacle.m_Radius = c.radius;
            obstacle.m_Height = c.height;
            obstacle.SetCarving(carve);
            TransformOf(obstacle).SetLocalScale(c.scale);
            Frame(1.0f / 30.0f);
            // A second position makes the frame both restore the area of the odd shape and cut
            // again.
            TransformOf(obstacle).SetPosition(Vector3f(5.0f, 0.0f, 3.0f));
            Frame(1.0f / 30.0f);
            EXPECT_NE(Store().tileAt(0, 0, 0), nullptr) << c.radius << " " << c.height;
            DestroyObjectImmediate(obstacle.GetGameObjectPtr());
            Frame(1.0f / 30.0f);
            // All cases share one loaded mesh, so this is also the starting condition of the next
            // one.
            EXPECT_EQ(GroundPolys(0, 0), 64) << c.radius << " " << c.height;
        }
}
} // namespace
