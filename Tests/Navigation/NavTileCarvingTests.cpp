// Tile carving: the hulls made of obstacle boxes (their planes and the agent growth), the written tile's
// header, size, border codes and off-mesh connections, and the tile put back under its own reference and linked
// to its neighbours again.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavTileCarving.h"
#include "Tests/Navigation/NavigationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace
{
// Tests carving against small fixture stores that each test builds for itself, so no state passes
// between tests. Obstacles are made as a matrix plus half extents and go either straight to the
// hull builder, where planes are compared by value, or through the whole carve of a tile already
// in a store. After a whole carve the tests read the returned result first, then look the tile up
// in the store again and check its header, polygons and links. One test also runs the load, cut,
// finish and write steps by hand, to get the counts it expects in the written block.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A box at the position, turned about y (degrees), with the scale on its axes; bounds of its eight corners.
CarveObstacleShape Box(const Vector3f& position, const Vector3f& halfExtents, float yaw = 0.0f,
                       const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f), float pitch = 0.0f)
{
    CarveObstacleShape shape{};
    const Quaternionf turn = EulerToQuaternion(Vector3f(pitch * kDegrees, yaw * kDegrees, 0.0f));
    Matrix4x4f matrix;
    matrix.SetTRS(position, turn, scale);
    std::memcpy(shape.matrix, matrix.m_Data, sizeof(shape.matrix));
    // The half extents stay unscaled, because the scale is already in the matrix; multiplying it
    // in here as well would apply it twice.
    shape.halfExtents[0] = halfExtents.x;
    shape.halfExtents[1] = halfExtents.y;
    shape.halfExtents[2] = halfExtents.z;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the corner number pick the sign on x, y and z: corner 5 is (+x, -y,
        // +z).
        const Vector3f local((corner & 1) != 0 ? halfExtents.x : -halfExtents.x,
                             (corner & 2) != 0 ? halfExtents.y : -halfExtents.y,
                             (corner & 4) != 0 ? halfExtents.z : -halfExtents.z);
        const Vector3f world = matrix.MultiplyPoint3(local);
        const float w[3] = {world.x, world.y, world.z};
        for (int k = 0; k < 3; ++k)
        {
            // The first corner seeds both bounds. Starting from the zeroed shape instead would
            // stretch the bounds of a box away from the origin back to it.
            shape.boundsMin[k] = corner == 0 ? w[k] : std::min(shape.boundsMin[k], w[k]);
            shape.boundsMax[k] = corner == 0 ? w[k] : std::max(shape.boundsMax[k], w[k]);
        }
    }
    return shape;
}

// An open tile of 1-unit cells, cells x cells, at tile cell (x, z) of a grid of tiles that size.
NavFixtureTile GridTile(int x, int z, int cells)
{
    NavFixtureTile tile = TestTile(x, z);
    // As many units as cells keeps each cell 1 unit wide, so positions in the tests read directly
    // as cells: with 8 cells, x = 4 is the border between cells 3 and 4.
    tile.tileWidth = tile.tileDepth = static_cast<float>(cells);
    tile.cellsX = tile.cellsZ = cells;
    return tile;
}

// Gives a null pointer when the setup or the adding of a tile fails. The tile size must match the
// one GridTile gave the tiles, since it is also the spacing of the store's grid.
NavMeshPtr StoreOf(const std::vector<NavFixtureTile>& tiles, float tileSize, int maxPolys = 256)
{
    NavMeshPtr store(createNavMesh());
    dtNavMeshSetup setup = TestNavSetup(16, maxPolys);
    setup.tileWidth = setup.tileDepth = tileSize;
    if (!dtStatusSucceeded(store->setup(setup, 16)))
        return nullptr;
    for (const NavFixtureTile& tile : tiles)
        if (AddTile(*store, tile) == 0)
            return nullptr;
    return store;
}

// Counts one direction only, by walking the link list of every polygon in the first tile. Call it
// again with the tiles swapped to check the way back.
int LinksInto(const dtNavMesh& store, const dtMeshTile* from, const dtMeshTile* to)
{
    int count = 0;
    for (int p = 0; p < from->header->polyCount; ++p)
        for (uint32_t l = from->polys[p].firstLink; l != kNavNullLink; l = from->links[l].next)
            count += store.tileOfRef(from->links[l].ref) == to ? 1 : 0;
    return count;
}

// The table turns the box both ways. Yaw alone leaves y covered by a box axis, so 45 degrees adds
// planes for x and z only: 6 + 2 * 2 = 10. Yaw and pitch together leave no world axis covered,
// which gives 12. At 9 degrees the box axes still count as covering x and z, at 30 degrees they no
// longer do.
TEST(TileCarvingTest, BoxesGetSixFacePlanesAndTwoMorePerWorldAxisNoBoxAxisCovers)
{
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const struct
    {
        float yaw;
        float pitch;
        size_t planes;
    } cases[] = {{0.0f, 0.0f, 6},   {45.0f, 0.0f, 10}, {5.0f, 0.0f, 6},   {9.0f, 0.0f, 6},
                 {30.0f, 0.0f, 10}, {0.0f, 45.0f, 10}, {45.0f, 45.0f, 12}};
    for (const auto& c : cases)
    {
        CarveHull hull;
        ASSERT_TRUE(BuildCarveHull(Box(Vector3f(1, 0, 1), Vector3f(1, 1, 1), c.yaw, Vector3f(1, 1, 1), c.pitch), centre,
                                   0.5f, 2.0f, hull));
        EXPECT_EQ(hull.size(), c.planes) << c.yaw << " " << c.pitch;
    }
    // Faces of an upright box: -x, +x, -y, +y, -z, +z, grown by the radius sideways and the height below.
    CarveHull hull;
    ASSERT_TRUE(BuildCarveHull(Box(Vector3f(1, 3, 2), Vector3f(1, 0.5f, 2)), centre, 0.25f, 2.0f, hull));
    // Each plane is a normal and a distance, and a point is inside when normal · point + distance
    // <= 0. The box spans x 0 to 2, so with radius 0.25 the +x plane is x - 2.25 <= 0. Its bottom
    // at y 2.5 drops by the agent height 2 to 0.5, while the top stays at 3.5.
    const CarveHull expected = {{-1, 0, 0, -0.25f}, {1, 0, 0, -2.25f},  {0, -1, 0, 0.5f},
                                {0, 1, 0, -3.5f},   {0, 0, -1, -0.25f}, {0, 0, 1, -4.25f}};
    ASSERT_EQ(hull.size(), expected.size());
    for (size_t i = 0; i < hull.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(hull[i][k], expected[i][k], 1e-6f) << "plane " << i << " value " << k;
    // A flattened axis makes no hull.
    EXPECT_FALSE(BuildCarveHull(Box(Vector3f(1, 0, 1), Vector3f(1, 1, 1), 0.0f, Vector3f(1, 1, 0.00005f)), centre, 0.5f,
                                2.0f, hull));
}

// The hull reaches down from the box's bottom by the agent height. For height 2 it ends at 1.5 - 2
// = -0.5, below the floor, and cuts; for height 1 it ends at 0.5, above the floor, and the tile
// stays as it was.
TEST(TileCarvingTest, ABoxAboveTheFloorCutsItOnlyWithinTheAgentHeight)
{
    for (const float agentHeight : {2.0f, 1.0f})
    {
        NavFixtureTile tile = GridTile(0, 0, 4);
        tile.agentHeight = agentHeight;
        NavMeshPtr store = StoreOf({tile}, 4.0f);
        ASSERT_NE(store, nullptr);
        // Its bottom 1.5 above the floor.
        const CarveObstacleShape box = Box(Vector3f(2.0f, 2.0f, 2.0f), Vector3f(0.5f, 0.5f, 0.5f));
        const CarveTileResult result = CarveTile(store->tileByIndex(0), *store, 1, &box);
        EXPECT_EQ(result, agentHeight > 1.5f ? CarveTileResult::Replaced : CarveTileResult::Unchanged) << agentHeight;
    }
}

// Carves the same tile twice: first step by step, to learn the polygon and vertex counts the
// header must show, then through CarveTile, to see the connections in the store. The first pass
// leaves the store's tile alone, so the second starts from the uncarved tile.
TEST(TileCarvingTest, TheWrittenTileCountsTheCarvedPolygonsAndKeepsTheConnections)
{
    NavFixtureTile tile = GridTile(0, 0, 8);
    for (int i = 0; i < 3; ++i)
    {
        NavFixtureOffMeshLink link;
        link.start[0] = 0.5f + static_cast<float>(i);
        link.start[2] = 0.5f;
        link.end[0] = 0.5f + static_cast<float>(i);
        link.end[2] = 7.5f;
        link.userId = 10u + static_cast<uint32_t>(i);
        tile.offMeshLinks.push_back(link);
    }
    NavMeshPtr store = StoreOf({tile}, 8.0f);
    ASSERT_NE(store, nullptr);
    const dtMeshTile* old = store->tileByIndex(0);
    // Read before the carve, so that it can be compared with the reference the tile has
    // afterwards.
    const dtPolyRef ref = store->refOfTile(old);
    // The middle of the 8 x 8 tile. The hull, the loaded mesh and the written tile must all get
    // this same centre, or their coordinates would not share one origin.
    const float centre[3] = {4.0f, 0.0f, 4.0f};
    const CarveObstacleShape box = Box(Vector3f(4.0f, 0.5f, 4.0f), Vector3f(0.7f, 0.5f, 0.7f), 20.0f);
    CarveHull hull;
    ASSERT_TRUE(BuildCarveHull(box, centre, old->header->radius, old->header->agentHeight, hull));
    CarvePolyMesh mesh;
    ASSERT_TRUE(mesh.LoadTile(old, centre));
    ASSERT_TRUE(mesh.CarveHulls({hull}));
    mesh.Finish();
    const int n = static_cast<int>(mesh.Polygons().size());
    const int v = static_cast<int>(mesh.Vertices().size());
    int k = 0;
    int carvedTris = 0;
    int untouched = 0;
    for (const CarvePolygon& poly : mesh.Polygons())
    {
        // One link for each polygon edge; the capacity check below adds four for each connection.
        k += poly.vertCount;
        // A carved polygon gets no detail vertices of its own and is split into vertCount - 2
        // triangles, so a pentagon counts 3.
        carvedTris += poly.carved != 0 ? poly.vertCount - 2 : 0;
        untouched += poly.carved == 0 ? 1 : 0;
    }
    const int g = 3;
    int size = 0;
    unsigned char* data = WriteCarvedTile(mesh, *old, centre, &size);
    ASSERT_NE(data, nullptr);
    const dtTileHeader& header = *reinterpret_cast<const dtTileHeader*>(data);
    EXPECT_EQ(header.polyCount, n + g);
    EXPECT_EQ(header.vertCount, v + 2 * g);
    EXPECT_EQ(header.linkCapacity, k + 4 * g);
    EXPECT_EQ(header.detailMeshCount, n);
    EXPECT_EQ(header.bvNodeCount, 0);
    EXPECT_EQ(header.offMeshBase, n);
    EXPECT_EQ(header.offMeshCount, g);
    // The fixture gives each square four detail triangles around one centre vertex.
    EXPECT_EQ(header.detailVertCount, untouched);
    EXPECT_EQ(header.detailTriCount, carvedTris + 4 * untouched);
    const int e = header.detailVertCount;
    const int f = header.detailTriCount;
    // Each count is multiplied by the bytes of one element, and the bounding-volume tree adds no
    // term because its node count is 0. The three connections alone account for 6 * 12 + 3 * 36 +
    // 12 * 12 + 3 * 40 = 444 bytes.
    EXPECT_EQ(size, 104 + (v + 2 * g) * 12 + (n + g) * 36 + (k + 4 * g) * 12 + n * 12 + e * 12 + f * 8 + g * 40);
    EXPECT_TRUE(dtTileDataIsSound(data, size));
    // The written block belongs to the caller, and no store has taken this one.
    dtNavFree(data);

    // Carved and put back: same reference, every connection with its end points and its polygon.
    ASSERT_EQ(CarveTile(old, *store, 1, &box), CarveTileResult::Replaced);
    const dtMeshTile* carved = store->tileByIndex(0);
    ASSERT_NE(carved->header, nullptr);
    EXPECT_EQ(store->refOfTile(carved), ref);
    ASSERT_EQ(carved->header->offMeshCount, g);
    for (int i = 0; i < g; ++i)
    {
        const dtTileOffMeshLink& link = carved->offMeshLinks[i];
        const dtPolygon& poly = carved->polys[link.poly];
        // Connection polygons follow the ground polygons in the order of the connections, so the
        // index moves with the number of carved polygons.
        EXPECT_EQ(link.poly, carved->header->offMeshBase + i);
        EXPECT_EQ(link.userId, 10u + static_cast<uint32_t>(i));
        EXPECT_EQ(poly.type(), kNavPolyTypeOffMesh);
        for (int c = 0; c < 3; ++c)
        {
            // Compared exactly: the end points lie near z 0.5 and 7.5, away from the box around z
            // 4, and must come through the rewrite without any rounding.
            EXPECT_EQ(carved->verts[poly.verts[0] * 3 + c], tile.offMeshLinks[i].start[c]) << i;
            EXPECT_EQ(carved->verts[poly.verts[1] * 3 + c], tile.offMeshLinks[i].end[c]) << i;
        }
    }
}

// The middle tile covers 4 to 8 on x and z, with one neighbour on each side. Its border edges must
// keep their codes through the carve, because the links across the borders are made from them.
TEST(TileCarvingTest, CarvedBorderEdgesNameTheirSideAndLinkToTheNeighboursAgain)
{
    // The middle tile of a cross of five; the box's grown hull reaches every cell but the tile's outer ring.
    NavMeshPtr store =
        StoreOf({GridTile(1, 1, 4), GridTile(2, 1, 4), GridTile(1, 2, 4), GridTile(0, 1, 4), GridTile(1, 0, 4)}, 4.0f);
    ASSERT_NE(store, nullptr);
    const dtMeshTile* middle = store->tileAt(1, 1, 0);
    const dtPolyRef ref = store->refOfTile(middle);
    const CarveObstacleShape box = Box(Vector3f(6.0f, 0.5f, 6.0f), Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(CarveTile(middle, *store, 1, &box), CarveTileResult::Replaced);
    const dtMeshTile* carved = store->tileAt(1, 1, 0);
    ASSERT_NE(carved, nullptr);
    EXPECT_EQ(store->refOfTile(carved), ref);
    // A set, compared as a whole below: a missing side fails, and so does any other border code,
    // such as one on an edge made by the cut.
    std::set<uint16_t> codes;
    for (int p = 0; p < carved->header->offMeshBase; ++p)
        for (int j = 0; j < carved->polys[p].vertCount; ++j)
            if ((carved->polys[p].neis[j] & kNavBorderEdge) != 0)
                codes.insert(carved->polys[p].neis[j]);
    EXPECT_EQ(codes, (std::set<uint16_t>{0x8000, 0x8002, 0x8004, 0x8006}));
    // Tile cells in the order of sides 0, 2, 4 and 6: +x, +z, -x, -z.
    const int sides[4][2] = {{2, 1}, {1, 2}, {0, 1}, {1, 0}};
    for (const auto& side : sides)
    {
        const dtMeshTile* neighbour = store->tileAt(side[0], side[1], 0);
        EXPECT_GT(LinksInto(*store, carved, neighbour), 0) << side[0] << "," << side[1];
        // Each tile keeps its own list, so the way back is checked too. With links only out of the
        // carved tile, a path could leave it but not enter it.
        EXPECT_GT(LinksInto(*store, neighbour, carved), 0) << side[0] << "," << side[1];
    }
}

// The box spans -1 to 5 on x and z and covers the whole 4 x 4 floor. The result is still Replaced,
// not Removed, because the two connections remain; with no ground polygons before them, they start
// at polygon 0.
TEST(TileCarvingTest, ATileWhollyInsideAHullKeepsOnlyItsConnections)
{
    NavFixtureTile tile = GridTile(0, 0, 4);
    for (int i = 0; i < 2; ++i)
    {
        NavFixtureOffMeshLink link;
        link.start[0] = 0.5f + static_cast<float>(i);
        link.start[2] = 0.5f;
        link.end[0] = 3.5f;
        link.end[2] = 3.5f - static_cast<float>(i);
        tile.offMeshLinks.push_back(link);
    }
    NavMeshPtr store = StoreOf({tile}, 4.0f);
    ASSERT_NE(store, nullptr);
    const CarveObstacleShape box = Box(Vector3f(2.0f, 0.5f, 2.0f), Vector3f(3.0f, 1.0f, 3.0f));
    ASSERT_EQ(CarveTile(store->tileByIndex(0), *store, 1, &box), CarveTileResult::Replaced);
    const dtTileHeader& header = *store->tileByIndex(0)->header;
    EXPECT_EQ(header.polyCount, 2);
    EXPECT_EQ(header.offMeshBase, 0);
    EXPECT_EQ(header.detailMeshCount, 0);
    for (int p = 0; p < header.polyCount; ++p)
        EXPECT_EQ(store->tileByIndex(0)->polys[p].type(), kNavPolyTypeOffMesh);
}

TEST(TileCarvingTest, AnObstacleWithAFlatAxisIsSkippedAndTheOthersStillCut)
{
    const std::vector<unsigned char> baked = BuildNavFixtureTile(GridTile(0, 0, 8));
    const CarveObstacleShape cutting = Box(Vector3f(6.0f, 0.5f, 6.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // The zero scale on x leaves no width to build planes from, so this box yields no hull.
    const CarveObstacleShape flat =
        Box(Vector3f(2.0f, 0.5f, 2.0f), Vector3f(0.5f, 0.5f, 0.5f), 0.0f, Vector3f(0.0f, 1.0f, 1.0f));
    std::vector<unsigned char> blocks[2];
    for (int run = 0; run < 2; ++run)
    {
        NavMeshPtr store = StoreOf({GridTile(0, 0, 8)}, 8.0f);
        ASSERT_NE(store, nullptr);
        // The flat box comes first, so a carve that stopped at it would never reach the cutting
        // one.
        const CarveObstacleShape both[2] = {flat, cutting};
        ASSERT_EQ(CarveTile(store->tileByIndex(0), *store, run == 0 ? 2 : 1, run == 0 ? both : &cutting),
                  CarveTileResult::Replaced);
        const dtMeshTile* tile = store->tileByIndex(0);
        // Copied out because the store, and the tile with it, goes away at the end of each run.
        blocks[run].assign(tile->data, tile->data + tile->dataSize);
    }
    // With the flat box or without it: the same tile, cut only at the other box.
    EXPECT_EQ(blocks[0], blocks[1]);
    EXPECT_NE(blocks[0], baked);
    // Alone it changes nothing.
    NavMeshPtr store = StoreOf({GridTile(0, 0, 8)}, 8.0f);
    EXPECT_EQ(CarveTile(store->tileByIndex(0), *store, 1, &flat), CarveTileResult::Unchanged);
}

// The 64 squares of the uncarved tile just fit the limit. The turned box sits on the corner shared
// by four cells and splits them into more pieces. The old tile is already out when the store
// refuses the new one, so the result is Removed and no tile is left; callers must not expect the
// old tile back.
TEST(TileCarvingTest, ACarvedTileTheStoreRefusesLeavesTheSlotEmpty)
{
    // Reference bits for 64 polygons: the carved 8 x 8 tile has more and is refused.
    NavMeshPtr store = StoreOf({GridTile(0, 0, 8)}, 8.0f, 64);
    ASSERT_NE(store, nullptr);
    const CarveObstacleShape box = Box(Vector3f(4.0f, 0.5f, 4.0f), Vector3f(0.3f, 0.5f, 0.3f), 30.0f);
    EXPECT_EQ(CarveTile(store->tileByIndex(0), *store, 1, &box), CarveTileResult::Removed);
    EXPECT_EQ(store->tileCount(), 0);
}
} // namespace
