/*
 * Runs path searches over small fixture meshes in the order the query needs: begin, continue until
 * no longer in progress, finish. The query holds the search state and the node pool between those
 * calls. FindPath drives the whole sequence and PathText renders its statuses and corridor as one
 * string, which suits the tests that care about the outcome. The others call the steps themselves,
 * to read the nodes left in the pool or to stop a search halfway.
 */
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Keeps the status of each step apart, because finishing can add detail bits, such as a cut or
// partial corridor, that the search status lacks.
struct PathResult
{
    dtStatusWord begin = 0;
    dtStatusWord search = 0;
    dtStatusWord finish = 0;
    std::vector<dtPolyRef> path;
};

// Begins, runs to the end in slices of 2 iterations, finishes; polygon references are shown as indices into
// the tiles' slots (slot.poly) for reading.
PathResult FindPath(dtNavMeshQuery& query, dtPolyRef startRef, dtPolyRef endRef, const float* start, const float* end,
                    const dtQueryFilter& filter, int maxPath = 16)
{
    PathResult result;
    result.begin = query.beginPathSearch(startRef, endRef, start, end, &filter);
    // A begin that already succeeded or failed skips the loop, and its status then stands for the
    // search as well.
    result.search = result.begin;
    // The guard allows 1000 slices of 2 iterations, so a search that never ends fails a comparison
    // instead of hanging the test run.
    for (int guard = 0; guard < 1000 && (result.search & kStatusInProgress) != 0; ++guard)
    {
        int iterations = 0;
        result.search = query.continuePathSearch(2, &iterations);
    }
    std::vector<dtPolyRef> path(static_cast<size_t>(maxPath));
    int count = 0;
    // Finishing is called after a failed search too; it then answers plain failure and a count of
    // 0, which leaves the path empty.
    result.finish = query.finishPathSearch(path.data(), &count, maxPath);
    path.resize(static_cast<size_t>(count));
    result.path = path;
    return result;
}

std::string PathText(const dtNavMesh& mesh, const PathResult& result)
{
    std::string text =
        StatusText(result.begin) + " " + StatusText(result.search) + " " + StatusText(result.finish) + " [";
    for (size_t i = 0; i < result.path.size(); ++i)
        text += (i ? " " : "") + std::to_string(mesh.decodeSlot(result.path[i])) + "." +
                std::to_string(mesh.decodePoly(result.path[i]));
    return text + "]";
}

TEST(NavPathSearch, CorridorsAcrossTilesAndTheirStatusWords)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, CorridorTile(0, 2));
    const dtPolyRef b = AddTile(*mesh, CorridorTile(1, 2));
    const dtPolyRef c = AddTile(*mesh, CorridorTile(2, 1));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    const float start[3] = {0.5f, 0.0f, 2.0f}, end[3] = {10.0f, 0.0f, 1.0f};

    // The words are begin, search and finish: 20000000 is in progress, 40000000 success and
    // 80000000 failure. Tiles take slots 0, 1 and 2 in the order they were added.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, a | 0, c | 0, start, end, filter)),
              "20000000 40000000 40000000 [0.0 0.1 1.0 1.1 2.0]");
    // Room for 3 of the 5 polygons keeps the start of the corridor, and the 10 bit reports the
    // cut.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, a | 0, c | 0, start, end, filter, 3)),
              "20000000 40000000 40000010 [0.0 0.1 1.0]");
    // With the same start and end polygon the search is over in begin, so no slice is run.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, b | 1, b | 1, start, start, filter)),
              "40000000 40000000 40000000 [1.1]");

    dtQueryFilter noGround;
    noGround.includeMask = 0x2;
    // The mask shuts out the start polygon itself, so begin fails, but without the 8 bit that the
    // bad references below give.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, a | 0, c | 0, start, end, noGround)), "80000000 80000000 80000000 []");
    // The tile has two polygons, so index 9 names none.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, a | 9, c | 0, start, end, filter)), "80000008 80000008 80000000 []");
    EXPECT_EQ(PathText(*mesh, FindPath(*query, 0, c | 0, start, end, filter)), "80000008 80000008 80000000 []");
}

TEST(NavPathSearch, AnUnreachableEndGivesThePartialCorridorTowardsIt)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    // Cells 0 and 1 form one island, cell 3 another.
    const dtPolyRef a = AddTile(*mesh, CorridorTile(0, 4, [](int i) { return i != 2; }));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    const float start[3] = {0.5f, 0.0f, 2.0f}, end[3] = {3.5f, 0.0f, 2.0f};
    // The missing cell takes no index, so cells 0, 1 and 3 are polygons 0, 1 and 2 and the end a |
    // 2 is cell 3. The search itself succeeds once nothing is left to expand; the 40 bit of the
    // finish status tells that the corridor stops short.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, a | 0, a | 2, start, end, filter)),
              "20000000 40000000 40000040 [0.0 0.1]");
}

TEST(NavPathSearch, AnAreaPastTheCostTableIsNotWalkable)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    std::vector<unsigned char> block = BuildNavFixtureTile(CorridorTile(0, 3));
    // Area 40 with a flag bit set: the mask alone would let it through.
    PolysOf(block)[1].areaAndType = 40;
    PolysOf(block)[1].flags = 1;
    // kNavTileOwnsData passes the block to the mesh, so it has to be a copy of its own: the vector
    // frees its storage itself.
    unsigned char* copy = CopyNavFixtureBlock(block);
    dtPolyRef a = 0;
    ASSERT_EQ(mesh->insertTile(copy, static_cast<int>(block.size()), kNavTileOwnsData, 0, &a), kStatusSuccess);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    EXPECT_FALSE(query->passesFilter(a | 1, filter));
    EXPECT_EQ(mesh->polyCost(filter, a | 1), FLT_MAX);
    const float start[3] = {0.5f, 0.0f, 2.0f}, end[3] = {3.5f, 0.0f, 2.0f};
    // Polygon 1 is the sole way from 0 to 2, so the corridor ends where it starts.
    EXPECT_EQ(PathText(*mesh, FindPath(*query, a | 0, a | 2, start, end, filter)), "20000000 40000000 40000040 [0.0]");
}

TEST(NavPathSearch, NodesKeepOffThePortalEndsAndCostsFollowTheNodes)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    AddTile(*mesh, TestTile(1, 0));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    // The start sits almost at the end of the first portal (x = 2, z 0..2).
    const float start[3] = {1.9f, 0.0f, 0.01f}, end[3] = {7.0f, 0.0f, 3.5f};
    dtPolyRef endRef = 0;
    const float extents[3] = {0.1f, 1.0f, 0.1f};
    query->findNearestPoly(end, extents, filter, &endRef, nullptr);
    ASSERT_EQ(query->beginPathSearch(a | 0, endRef, start, end, &filter), kStatusInProgress);
    EXPECT_EQ(query->continuePathSearch(100, nullptr), kStatusSuccess);
    dtPolyRef path[16];
    int count = 0;
    EXPECT_EQ(query->finishPathSearch(path, &count, 16), kStatusSuccess);
    // At least three polygons mean at least two portals for the loop to check.
    ASSERT_GE(count, 3);

    float length = 0.0f;
    const float* previous = start;
    for (int i = 1; i < count; ++i)
    {
        // Finishing leaves the nodes in the pool, so they can still be looked up by polygon.
        const dtSearchNode* node = query->mainPool().find(path[i]);
        ASSERT_NE(node, nullptr);
        float left[3], right[3];
        ASSERT_EQ(query->portalPoints(path[i - 1], path[i], left, right, nullptr, nullptr), kStatusSuccess);
        const float portal =
            std::sqrt((right[0] - left[0]) * (right[0] - left[0]) + (right[2] - left[2]) * (right[2] - left[2]));
        const float fromLeft = std::hypot(node->pos[0] - left[0], node->pos[2] - left[2]);
        const float fromRight = std::hypot(node->pos[0] - right[0], node->pos[2] - right[2]);
        // A node stays at least 5% of the portal's width from either end: 0.1 on the first portal,
        // which is 2 wide. The start's own z of 0.01 would be too close to the end at z = 0. The
        // 1e-5 allows for rounding.
        EXPECT_GE(fromLeft, portal * 0.05f - 1e-5f) << i << " " << PointText(node->pos);
        EXPECT_GE(fromRight, portal * 0.05f - 1e-5f) << i << " " << PointText(node->pos);
        length += std::hypot(node->pos[0] - previous[0], node->pos[2] - previous[2]);
        previous = node->pos;
    }
    // The end polygon's node also carries the last leg to the end point. With an area cost of 1
    // the cost is then the plain length of the line through the nodes.
    length += std::hypot(end[0] - previous[0], end[2] - previous[2]);
    EXPECT_NEAR(query->mainPool().find(path[count - 1])->cost, length, 1e-4f);
}

TEST(NavPathSearch, TheStartReachedAgainKeepsItsHeuristicAndStaysTheCorridorsFirstPolygon)
{
    // Two columns of three 2-unit cells. The start cell costs 10 a unit, the others 1, and the start sits
    // against the portal to cell 1: cell 2 above the start is first placed straight from it, then reached more
    // cheaply round through cells 1 and 3, and when it is expanded the start is its neighbour but not its
    // parent. The start's heuristic, cached like every node's, keeps it from being reopened there (a start
    // reopened with a parent would put a loop in the corridor).
    NavFixtureTile tile = TestTile(0, 0);
    tile.tileDepth = 6.0f;
    tile.cellsZ = 3;
    std::vector<unsigned char> block = BuildNavFixtureTile(tile);
    PolysOf(block)[0].areaAndType = 1;
    unsigned char* copy = CopyNavFixtureBlock(block);
    NavMeshPtr mesh = MakeTestNavMesh();
    dtPolyRef base = 0;
    ASSERT_EQ(mesh->insertTile(copy, static_cast<int>(block.size()), kNavTileOwnsData, 0, &base), kStatusSuccess);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    filter.areaCost[1] = 10.0f;
    const float start[3] = {1.99f, 0.0f, 0.5f}, end[3] = {0.5f, 0.0f, 5.5f};
    // Cells count along x first, so cell 2 lies above 0 and cell 4 above 2. Going straight to cell
    // 2 climbs at least 1.5 units at 10 each, 15 or more, while the way round pays 10 a unit for
    // only about 0.01 units before it enters cell 1.
    ASSERT_EQ(query->beginPathSearch(base | 0, base | 4, start, end, &filter), kStatusInProgress);
    EXPECT_EQ(query->continuePathSearch(100, nullptr), kStatusSuccess);
    const dtSearchNodePool& pool = query->mainPool();
    const dtSearchNode* startNode = pool.find(base | 0);
    const dtSearchNode* above = pool.find(base | 2);
    ASSERT_NE(startNode, nullptr);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(pool.nodeAt(above->parentIndex()), nullptr);
    EXPECT_EQ(pool.nodeAt(above->parentIndex())->ref, base | 3) << "cell 2 is reached round through cell 3";
    // Parent index 0 means no parent, which is what ends the walk back from the end polygon.
    EXPECT_EQ(startNode->parentIndex(), 0u);
    // Closed and not open: the start was expanded once and was not put back when cell 2 met it
    // again.
    EXPECT_TRUE(startNode->isClosed());
    EXPECT_FALSE(startNode->isOpen());
    dtPolyRef path[16];
    int count = 0;
    EXPECT_EQ(query->finishPathSearch(path, &count, 16), kStatusSuccess);
    std::string corridor;
    for (int i = 0; i < count; ++i)
        corridor += (i ? " " : "") + std::to_string(mesh->decodePoly(path[i]));
    EXPECT_EQ(corridor, "0 1 3 2 4");
}

TEST(NavPathSearch, AnOffMeshConnectionWithCostOverrideZeroIsCrossedFree)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, IslandsTile());
    const dtPolyRef connection = a | 2;
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    const float start[3] = {0.2f, 0.0f, 2.0f}, end[3] = {3.8f, 0.0f, 2.0f};

    // Repeats the same search so that only the connection's price differs between the two costs;
    // the corridor must be the same both times.
    auto endCost = [&]()
    {
        const PathResult result = FindPath(*query, a | 0, a | 1, start, end, filter);
        EXPECT_EQ(PathText(*mesh, result), "20000000 40000000 40000000 [0.0 0.2 0.1]");
        return query->mainPool().find(a | 1)->cost;
    };
    // The legs are 0.2 to 0.5 on the first island, 0.5 to 3.5 over the connection and 3.8 - 3.5 on
    // the second.
    EXPECT_NEAR(endCost(), 0.3f + 3.0f + 0.3f, 1e-5f);
    // Zero has to count as a price of its own and not as an override that is unset, or the 3.0
    // would stay in the sum.
    ASSERT_EQ(mesh->setOffMeshCostOverride(connection, 0.0f), kStatusSuccess);
    EXPECT_EQ(mesh->polyCost(filter, connection), 0.0f);
    EXPECT_NEAR(endCost(), 0.3f + 0.3f, 1e-5f);

    float left[3], right[3];
    // Starting at 9 shows whether portalPoints really writes both types.
    uint8_t fromType = 9, toType = 9;
    EXPECT_EQ(query->portalPoints(a | 0, connection, left, right, &fromType, &toType), kStatusSuccess);
    // A connection is entered at a single point, so left and right coincide.
    EXPECT_EQ(PointText(left) + PointText(right), "(0.5, 0, 2)(0.5, 0, 2)");
    // Packs both types into one number: 0 for the ground polygon and 1 for the connection give 0 *
    // 10 + 1 = 1.
    EXPECT_EQ(fromType * 10 + toType, 1);
    EXPECT_EQ(query->portalPoints(connection, a | 1, left, right, &fromType, &toType), kStatusSuccess);
    EXPECT_EQ(PointText(left), "(3.5, 0, 2)");
    // The islands share no edge and meet only through the connection, so there is no portal
    // between them.
    EXPECT_EQ(query->portalPoints(a | 0, a | 1, left, right, nullptr, nullptr), kStatusFailure | kStatusInvalidParam);
}

TEST(NavPathSearch, RunTimeConnectionsAreCrossedAndFinishingAlongACorridorStopsAtItsLastNode)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    // Only cells 0 and 3 exist, as polygons 0 and 1, with a gap that the ground cannot cross.
    const dtPolyRef a = AddTile(*mesh, CorridorTile(0, 4, [](int i) { return i == 0 || i == 3; }));
    const float from[3] = {0.5f, 0.0f, 3.0f}, to[3] = {3.5f, 0.0f, 3.0f};
    const dtPolyRef connection = mesh->addRuntimeOffMeshLink(from, to, 7, true, 0);
    ASSERT_NE(connection, 0u);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    EXPECT_TRUE(query->passesFilter(connection, filter));
    const float start[3] = {0.2f, 0.0f, 2.0f}, end[3] = {3.8f, 0.0f, 2.0f};
    const PathResult result = FindPath(*query, a | 0, a | 1, start, end, filter);
    ASSERT_EQ(result.path.size(), 3u);
    // The connection is not a polygon of tile a, so it is compared by the reference the mesh
    // returned.
    EXPECT_EQ(result.path[1], connection);
    EXPECT_EQ(result.finish, kStatusSuccess);

    // Begun again and stopped after one expansion: the corridor's last polygon with a node is the
    // connection.
    ASSERT_EQ(query->beginPathSearch(a | 0, a | 1, start, end, &filter), kStatusInProgress);
    int iterations = 0;
    // One iteration expands the start polygon, which gives the connection a node but does not yet
    // reach a | 1.
    EXPECT_EQ(query->continuePathSearch(1, &iterations), kStatusInProgress);
    EXPECT_EQ(iterations, 1);
    const dtPolyRef corridor[3] = {a | 0, connection, a | 1};
    dtPolyRef path[4];
    int count = 0;
    // The end polygon has no node yet, so the result falls back to the connection before it and
    // holds two polygons.
    EXPECT_EQ(query->finishPathSearchPartial(corridor, 3, path, &count, 4), kStatusSuccess);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(path[1], connection);
    EXPECT_EQ(query->finishPathSearchPartial(corridor, 0, path, &count, 4), kStatusFailure);
}
} // namespace
