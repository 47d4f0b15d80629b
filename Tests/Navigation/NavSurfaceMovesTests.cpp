/*
 * Checks how a mesh query moves and looks along the surface: sliding towards a point, casting rays
 * with and without cost, collecting nearby polygons and listing wall segments. Each test builds a
 * small mesh, creates a query on it and compares the status, points and polygon lists with values
 * worked out by hand. The mesh is declared before its query, so the query is destroyed first.
 * Polygon lists are compared as text, slot and polygon index, which does not depend on the salt in
 * the references.
 */
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// Writes each reference as slot.polygon, so "0.2" is cell (0, 1) of the first tile in the L-shaped
// mesh. Reference 0 prints as "0.0" as well, the same as polygon 0 of slot 0.
std::string PolysText(const dtNavMesh& mesh, const dtPolyRef* refs, int count)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text +=
            (i ? " " : "") + std::to_string(mesh.decodeSlot(refs[i])) + "." + std::to_string(mesh.decodePoly(refs[i]));
    return text + "]";
}

// Puts the status, the point reached and the polygons visited on one line. The array holds 16
// references, so maxVisited must not exceed that. With result at zero and count at -1 beforehand,
// a call that writes nothing prints "(0, 0, 0) []".
std::string Slide(dtNavMeshQuery& query, dtPolyRef startRef, const float* start, const float* end, int maxVisited = 8)
{
    dtQueryFilter filter;
    float result[3] = {0, 0, 0};
    dtPolyRef visited[16];
    int count = -1;
    const dtStatusWord status =
        query.slideAlongSurface(startRef, start, end, filter, result, visited, &count, maxVisited);
    return StatusText(status) + " " + PointText(result) + " " + PolysText(*query.navMesh(), visited, count);
}

// An end outside the mesh is no failure: the slide answers the nearest edge point it can reach,
// such as (1, 0, 0) for an end at z -1.
TEST(NavSurfaceMoves, SlidingReachesTheEndOrTheNearestEdgePoint)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, LShapeTile());
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    const float start[3] = {1.0f, 0.0f, 1.0f};
    const float inside[3] = {1.5f, 0.0f, 0.5f};
    EXPECT_EQ(Slide(*query, a | 0, start, inside), "40000000 (1.5, 0, 0.5) [0.0]");
    const float intoWall[3] = {1.0f, 0.0f, -1.0f};
    EXPECT_EQ(Slide(*query, a | 0, start, intoWall), "40000000 (1, 0, 0) [0.0]");
    // Towards the left-out cell: of the edge points nearest to the end, (2, 3) on cell (0, 1) and (3, 2) on
    // cell (1, 0), the first visited is kept.
    const float intoGap[3] = {3.0f, 0.0f, 3.0f};
    EXPECT_EQ(Slide(*query, a | 0, start, intoGap), "40000000 (2, 0, 3) [0.0 0.2]");
    const float along[3] = {3.5f, 0.0f, -1.0f};
    EXPECT_EQ(Slide(*query, a | 0, start, along), "40000000 (3.5, 0, 0) [0.0 0.1]");
    // With room for one polygon the point is still the full answer, (3.5, 0, 0); only the list is
    // cut, and the status adds the bit for a short buffer. The next line's polygon 9 does not
    // exist, which is a failure.
    EXPECT_EQ(Slide(*query, a | 0, start, along, 1), "40000010 (3.5, 0, 0) [0.0]");
    EXPECT_EQ(Slide(*query, a | 9, start, along), "80000008 (0, 0, 0) []");
}

// The surface rises by half of z while the rays are given at height 0, so the heights in the hits
// show that they come from the surface and not from the ray.
TEST(NavSurfaceMoves, RaysStopAtWallsOrEndInsideAPolygon)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile sloped = LShapeTile();
    sloped.heightAt = [](float, float z) { return z * 0.5f; };
    const dtPolyRef a = AddTile(*mesh, sloped);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    dtQueryFilter filter;
    float t = -1.0f, hit[3] = {9, 9, 9}, normal[3] = {9, 9, 9};
    dtPolyRef path[8];
    int count = 0;

    const float start[3] = {1.0f, 0.0f, 1.0f}, inside[3] = {1.5f, 0.0f, 1.5f};
    EXPECT_EQ(query->castRay(a | 0, start, inside, filter, &t, hit, normal, path, &count, 8), kStatusSuccess);
    // FLT_MAX stands for a ray that met no wall. The output starts at -1, so the value must have
    // been written by the call.
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(PolysText(*mesh, path, count), "[0.0]");

    // Into the left-out cell's wall at x = 2 of cell (0, 1), crossing from cell (0, 0); normals face the ray.
    const float from[3] = {1.0f, 0.0f, 1.0f}, to[3] = {3.0f, 0.0f, 3.0f};
    // The ray covers 2 units in x and z and meets the corner (2, 2) halfway, so t is 0.5. The
    // hit's height is 2 * 0.5 = 1.
    EXPECT_EQ(query->castRay(a | 0, from, to, filter, &t, hit, normal, path, &count, 8), kStatusSuccess);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(PointText(hit), "(2, 1, 2)");
    EXPECT_EQ(PointText(normal), "(-1, 0, 0)");
    EXPECT_EQ(PolysText(*mesh, path, count), "[0.0 0.2]");
    EXPECT_EQ(query->castRay(a | 0, from, to, filter, &t, hit, normal, path, &count, 1),
              kStatusSuccess | kStatusBufferTooSmall);

    const float wallZ[3] = {3.0f, 0.0f, -1.0f};
    EXPECT_EQ(query->castRay(a | 9, to, wallZ, filter, &t, hit, normal, path, &count, 8),
              kStatusFailure | kStatusInvalidParam);
    // From z 1 to z -1 the ray crosses the edge at z 0 halfway, and the normal points back into
    // the mesh.
    const float inCellOne[3] = {3.0f, 0.0f, 1.0f};
    EXPECT_EQ(query->castRay(a | 1, inCellOne, wallZ, filter, &t, hit, normal, path, &count, 8), kStatusSuccess);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(PointText(hit), "(3, 0, 0)");
    EXPECT_EQ(PointText(normal), "(0, 0, 1)");
}

// The corridor's first cell covers x 0..2 with area 0, the second x 2..4 with area 1, whose flags
// are 2.
TEST(NavSurfaceMoves, RaysWithCostAddTheAreaCostsOfTheStretchesCrossed)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    std::vector<unsigned char> block = BuildNavFixtureTile(CorridorTile(0, 2));
    PolysOf(block)[1].areaAndType = 1;
    PolysOf(block)[1].flags = 1u << 1;
    // The mesh takes over the memory it is given under kNavTileOwnsData, so it gets a copy: the
    // vector frees its own. The area and flags have to be edited before the copy is made.
    unsigned char* copy = CopyNavFixtureBlock(block);
    dtPolyRef a = 0;
    ASSERT_EQ(mesh->insertTile(copy, static_cast<int>(block.size()), kNavTileOwnsData, 0, &a), kStatusSuccess);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    dtQueryFilter filter;
    filter.areaCost[1] = 3.0f;

    const float start[3] = {0.0f, 0.0f, 2.0f}, end[3] = {4.0f, 0.0f, 2.0f};
    float t = -1, normal[3] = {9, 9, 9}, cost = -1, height = -1;
    uint32_t flags = 99;
    // The cost is 2 * 1 + 2 * 3 = 8. A ray that reaches its end answers t 1 and a zero normal
    // here, where castRay answers FLT_MAX for t.
    EXPECT_EQ(query->castRayWithCost(a | 0, start, end, filter, &t, normal, &flags, &cost, &height), kStatusSuccess);
    EXPECT_EQ(t, 1.0f);
    EXPECT_FLOAT_EQ(cost, 8.0f);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(PointText(normal), "(0, 0, 0)");
    EXPECT_EQ(height, 0.0f);

    // The mask admits only flag bit 0, so polygon 1 stops the ray at x 2, halfway. The flags name
    // the polygon that refused, and the cost is FLT_MAX, not the price of the stretch covered.
    dtQueryFilter groundOnly;
    groundOnly.includeMask = 1;
    EXPECT_EQ(query->castRayWithCost(a | 0, start, end, groundOnly, &t, normal, &flags, &cost, nullptr),
              kStatusSuccess);
    EXPECT_EQ(cost, FLT_MAX);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(PointText(normal), "(-1, 0, 0)");

    // Into the wall at z = 4.
    const float north[3] = {1.0f, 0.0f, 6.0f};
    const float from[3] = {1.0f, 0.0f, 2.0f};
    // A plain wall is told apart from a refused polygon by flags 0, and the cost covers the
    // stretch up to it: 2 units at cost 1. The last call shows that reference 0 is refused.
    EXPECT_EQ(query->castRayWithCost(a | 0, from, north, filter, &t, normal, &flags, &cost, nullptr), kStatusSuccess);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(cost, 2.0f);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(PointText(normal), "(0, 0, -1)");
    EXPECT_EQ(query->castRayWithCost(0, from, north, filter, &t, nullptr, nullptr, nullptr, nullptr),
              kStatusFailure | kStatusInvalidParam);
}

// Two tiles share one place at heights 0 and 3, and the tile beside them links to both. The slots
// are 0 for the ground, 1 for the upper floor and 2 for the side tile.
TEST(NavSurfaceMoves, LocalPolygonsKeepOnlyTheFirstOfStackedFloors)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    // The climb lets tile (1, 0) link to both floors of cell (0, 0), 3 units apart.
    NavFixtureTile ground = TestTile(0, 0), upper = TestTile(0, 0, 1), side = TestTile(1, 0);
    ground.climb = upper.climb = side.climb = 2.0f;
    upper.height = 3.0f;
    const dtPolyRef g = AddTile(*mesh, ground);
    const dtPolyRef u = AddTile(*mesh, upper);
    const dtPolyRef s = AddTile(*mesh, side);
    ASSERT_NE(g, 0u);
    ASSERT_NE(u, 0u);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    dtQueryFilter filter;
    const float centre[3] = {4.5f, 0.0f, 1.0f};
    dtPolyRef refs[16], parents[16];
    int count = 0;
    // From (4.5, 1) the border at x 4 is 0.5 away and the edge at z 2 exactly 1, which the radius
    // of 1 still takes in; the edge at x 6 is 1.5 away. The starting polygon has parent 0, printed
    // as "0.0".
    EXPECT_EQ(query->collectLocalPolys(s | 0, centre, 1.0f, filter, refs, parents, &count, 16), kStatusSuccess);
    float left[3], right[3];
    // Both portals must exist, otherwise the upper polygon could be absent from the list merely
    // for want of a link.
    ASSERT_EQ(query->portalPoints(s | 0, u | 1, left, right, nullptr, nullptr), kStatusSuccess);
    ASSERT_EQ(query->portalPoints(s | 0, g | 1, left, right, nullptr, nullptr), kStatusSuccess);
    // Cell (1, 0) of the ground floor is reached first; the one above it is dropped.
    EXPECT_EQ(PolysText(*mesh, refs, count), "[2.0 0.1 2.2]");
    EXPECT_EQ(PolysText(*mesh, parents, count), "[0.0 2.0 2.0]");
    // A short buffer keeps the first polygons found and still reports success, even with no room
    // at all.
    EXPECT_EQ(query->collectLocalPolys(s | 0, centre, 1.0f, filter, refs, nullptr, &count, 2),
              kStatusSuccess | kStatusBufferTooSmall);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(query->collectLocalPolys(s | 0, centre, 1.0f, filter, refs, nullptr, &count, 0),
              kStatusSuccess | kStatusBufferTooSmall);
    EXPECT_EQ(count, 0);
}

// Only z 0..2 of the border at x 4 has a neighbour, so that edge is part portal and part wall.
TEST(NavSurfaceMoves, WallSegmentsSplitAHalfCoveredBorderEdge)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile whole = TestTile(0, 0);
    whole.cellsX = whole.cellsZ = 1;
    const dtPolyRef a = AddTile(*mesh, whole);
    NavFixtureTile half = TestTile(1, 0);
    half.cellsX = 1;
    half.cellsZ = 2;
    half.cellPresent = [](int, int k) { return k == 0; };
    const dtPolyRef b = AddTile(*mesh, half);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    dtQueryFilter filter;

    dtWallSegment segments[16];
    dtPolyRef refs[16];
    int count = 0;
    // With an array for references, portals are listed beside the walls and carry the neighbour's
    // reference; walls carry 0. The split lies at 4 - 4 * 127 / 255, about 2.008, because portal
    // limits are kept in steps of 1/255 of the edge.
    EXPECT_EQ(query->wallSegments(a | 0, filter, segments, refs, &count, 16), kStatusSuccess);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += PointText(segments[i].start) + "-" + PointText(segments[i].end) + (refs[i] == b ? " b" : " 0") + "\n";
    // The border edge runs from z 4 to z 0; the neighbour covers its second half (portal 127..255).
    EXPECT_EQ(text, "(4, 0, 0)-(0, 0, 0) 0\n"
                    "(0, 0, 0)-(0, 0, 4) 0\n"
                    "(0, 0, 4)-(4, 0, 4) 0\n"
                    "(4, 0, 2.008)-(4, 0, 0) b\n"
                    "(4, 0, 4)-(4, 0, 2.008) 0\n");
    // Without that array only walls are listed: three whole edges and the open part of the border
    // edge, which comes last.
    EXPECT_EQ(query->wallSegments(a | 0, filter, segments, nullptr, &count, 16), kStatusSuccess);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(PointText(segments[3].start) + PointText(segments[3].end), "(4, 0, 4)(4, 0, 2.008)");

    EXPECT_EQ(query->wallSegments(a | 0, filter, segments, nullptr, &count, 2), kStatusSuccess | kStatusBufferTooSmall);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(query->wallSegments(a | 5, filter, segments, nullptr, &count, 2), kStatusFailure | kStatusInvalidParam);
}
} // namespace
