/*
 * Checks polygon lookups on small stores built in memory: which polygons a box reaches, which is
 * nearest, and the closest point and height on one. Each test fills a store from fixture tiles,
 * puts a query on it and compares statuses, references and points, often as text. A polygon's
 * reference is its tile's base reference combined with its index by a bitwise or. The later tests
 * concern corner heights that a tile keeps after a first question: they compare a store that is
 * asked repeatedly with new stores that have nothing kept, bit for bit.
 */
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Gathers the references over all the batches of a search, in the order they arrive. It does not
// reset itself, so a test that searches twice has to clear the list between.
class RecordingCallback : public dtQueryCallback
{
  public:
    void process(const dtMeshTile*, const dtPolyRef* refs, dtPolygon**, int count) override
    {
        for (int i = 0; i < count; ++i)
            refs_.push_back(refs[i]);
    }
    std::vector<dtPolyRef> refs_;
};

// Fails without writing a height, so whatever height a query returns with this source is its own
// fallback.
class FailingHeight : public dtHeightQuery
{
  public:
    dtStatusWord getHeight(const dtMeshTile*, const dtPolygon*, const float*, float*) const override
    {
        return kStatusFailure;
    }
};

// Eight hexadecimal digits and the terminator take 9 characters, well within the buffer.
std::string RefText(dtPolyRef ref)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", ref);
    return text;
}

std::string Nearest(const dtNavMeshQuery& query, const float* centre, const float* extents,
                    const dtQueryFilter& filter = dtQueryFilter())
{
    // Neither value is a plausible answer, so an output the query leaves unwritten shows up in the
    // text.
    dtPolyRef ref = 0xDEAD;
    float point[3] = {-1, -1, -1};
    const dtStatusWord status = query.findNearestPoly(centre, extents, filter, &ref, point);
    // Joins status, reference and point, so one string comparison checks all three outputs. A
    // status of 40000000 is plain success.
    return StatusText(status) + " " + RefText(ref) + " " + PointText(point);
}

// The small pool has a fixed size, while the main pool follows the capacity asked for and is left
// out when that is 0. Both still count as a successful setup.
TEST(NavMeshQuery, SetUpMakesTheMainPoolOnlyWithACapacity)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 100));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->smallPool().capacity(), 64);
    EXPECT_EQ(query->smallPool().bucketCount(), 32);
    EXPECT_EQ(query->mainPool().capacity(), 100);
    EXPECT_EQ(query->mainPool().bucketCount(), 32);

    dtNavMeshQuery bare;
    EXPECT_EQ(bare.setup(mesh.get(), 0), kStatusSuccess);
    EXPECT_FALSE(bare.mainPool().isReady());
    // The same query is set up a second time: a first setup without nodes does not prevent a later
    // one with them.
    EXPECT_EQ(bare.setup(mesh.get(), 3), kStatusSuccess);
    EXPECT_EQ(bare.mainPool().bucketCount(), 1);
}

TEST(NavMeshQuery, CollectingOnATileBorderReachesBothTiles)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    const dtPolyRef b = AddTile(*mesh, TestTile(1, 0));
    RecordingCallback callback;
    const float centre[3] = {4.0f, 0.0f, 1.0f};
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    EXPECT_EQ(mesh->collectPolys(centre, extents, callback), kStatusSuccess);
    EXPECT_EQ(callback.refs_, (std::vector<dtPolyRef>{a | 1, b | 0}));

    // Extents that stop short of the border see one tile.
    callback.refs_.clear();
    // With x from 2.5 to 3.5, the box lies wholly inside cell 1 of the left tile.
    const float inside[3] = {3.0f, 0.0f, 1.0f};
    mesh->collectPolys(inside, extents, callback);
    EXPECT_EQ(callback.refs_, (std::vector<dtPolyRef>{a | 1}));
}

TEST(NavMeshQuery, ABoxThatIsNotFiniteCollectsNothingAndAHugeOneVisitsEachTileOnce)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    const dtPolyRef b = AddTile(*mesh, TestTile(1, 0));
    RecordingCallback callback;
    const float centre[3] = {4.0f, 0.0f, 1.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Centre and extents are spoilt one at a time, so each has to be checked for itself. The
    // callback must stay untouched, because the search is refused before it visits a tile.
    for (const float bad : {nan, inf})
    {
        const float badCentre[3] = {bad, 0.0f, 1.0f};
        const float badExtents[3] = {0.5f, 1.0f, bad};
        const float extents[3] = {0.5f, 1.0f, 0.5f};
        EXPECT_EQ(mesh->collectPolys(badCentre, extents, callback), kStatusFailure | kStatusInvalidParam);
        EXPECT_EQ(mesh->collectPolys(centre, badExtents, callback), kStatusFailure | kStatusInvalidParam);
    }
    EXPECT_TRUE(callback.refs_.empty());
    // Extents of 1e30 span more cells than an int holds: every tile is visited once, in slot order.
    const float huge[3] = {1e30f, 1e30f, 1e30f};
    EXPECT_EQ(mesh->collectPolys(centre, huge, callback), kStatusSuccess);
    EXPECT_EQ(callback.refs_.size(), 8u); // four polygons a tile
    EXPECT_EQ(callback.refs_.front(), a | 0);
    EXPECT_EQ(callback.refs_.back(), b | 3);
}

// Equal distances go to the polygon met first, which keeps the answer the same from run to run.
// The filter decides which polygons compete at all.
TEST(NavMeshQuery, NearestPolygonKeepsTheFirstOfEqualDistancesAndHonoursTheFilter)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    NavFixtureTile second = TestTile(1, 0);
    // The mask below has only bit 3 set, which lets through polygons of area 3 and so only the
    // second tile.
    second.area = 3;
    const dtPolyRef b = AddTile(*mesh, second);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 64));
    const float extents[3] = {2.0f, 2.0f, 2.0f};

    // Above the border polygon 1 of tile (0, 0) and polygon 0 of tile (1, 0) are both 1 below.
    const float above[3] = {4.0f, 1.0f, 1.0f};
    EXPECT_EQ(Nearest(*query, above, extents), "40000000 " + RefText(a | 1) + " (4, 0, 1)");
    dtQueryFilter onlyArea3;
    onlyArea3.includeMask = 1u << 3;
    EXPECT_EQ(Nearest(*query, above, extents, onlyArea3), "40000000 " + RefText(b | 0) + " (4, 0, 1)");
    // The point is over cell 2 of the second tile (x 4 to 6, z 2 to 4), 0.5 above it, which is
    // nearer than the neighbouring cells.
    const float nearB[3] = {5.0f, 0.5f, 3.0f};
    EXPECT_EQ(Nearest(*query, nearB, extents), "40000000 " + RefText(b | 2) + " (5, 0, 3)");

    const float nowhere[3] = {40.0f, 0.0f, 40.0f};
    // Finding nothing is still a success. The reference is 0 and the point is zeroed, so callers
    // have to test the reference and not the status.
    EXPECT_EQ(Nearest(*query, nowhere, extents), "40000000 00000000 (0, 0, 0)");
}

// With no main pool, lookups on single polygons still work, but each stage of a path search has to
// fail cleanly, even when an earlier stage never started.
TEST(NavMeshQuery, AQueryWithoutNodesAnswersPolygonQuestionsButNoPathSearch)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, TestTile(0, 0));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 0));
    ASSERT_NE(query, nullptr);
    const float centre[3] = {1.0f, 0.5f, 3.0f};
    const float extents[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(Nearest(*query, centre, extents), "40000000 " + RefText(a | 2) + " (1, 0, 3)");
    float height = -1.0f;
    EXPECT_EQ(query->polygonHeight(a | 2, centre, &height), kStatusSuccess);
    EXPECT_EQ(height, 0.0f);

    dtQueryFilter filter;
    const float start[3] = {1, 0, 1}, end[3] = {3, 0, 3};
    EXPECT_TRUE(dtStatusFailed(query->beginPathSearch(a | 0, a | 3, start, end, &filter)));
    int iterations = -1;
    EXPECT_TRUE(dtStatusFailed(query->continuePathSearch(10, &iterations)));
    dtPolyRef path[4];
    // Starts at -1 so that the check for 0 shows that the failing call wrote the count itself; a
    // caller may loop over it without looking at the status.
    int count = -1;
    EXPECT_TRUE(dtStatusFailed(query->finishPathSearch(path, &count, 4)));
    EXPECT_EQ(count, 0);
    const dtPolyRef existing[2] = {a | 0, a | 1};
    EXPECT_TRUE(dtStatusFailed(query->finishPathSearchPartial(existing, 2, path, &count, 4)));
    EXPECT_EQ(count, 0);
}

// A connection is a segment with two ends and no surface, so the closest point is one of those
// ends and not a point between them.
TEST(NavMeshQuery, ClosestPointOnAnOffMeshConnectionIsItsNearerEnd)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile tile = TestTile(0, 0);
    NavFixtureOffMeshLink link;
    link.start[0] = 1.0f, link.start[2] = 1.0f;
    link.end[0] = 3.0f, link.end[2] = 1.0f;
    tile.offMeshLinks.push_back(link);
    const dtPolyRef a = AddTile(*mesh, tile);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    // The tile's four ground polygons are 0 to 3, so its first connection is number 4.
    const dtPolyRef connection = a | 4;
    struct Case
    {
        float pos[3];
        const char* expected;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, "(1, 0, 1)"},
        {{2.5f, 0.0f, 3.0f}, "(3, 0, 1)"},
        {{2.0f, 5.0f, 1.0f}, "(3, 0, 1)"}, // equal distances: vertex 1
    };
    for (const Case& c : cases)
    {
        float point[3];
        EXPECT_EQ(query->closestPointOnPolygon(connection, c.pos, point), kStatusSuccess);
        EXPECT_EQ(PointText(point), c.expected) << PointText(c.pos);
    }
    float height = -1.0f;
    // A quarter of the way from x = 1 to x = 3. Unlike the closest point, a height may be asked
    // for between the ends; both lie at 0, and so does the answer.
    const float quarter[3] = {1.5f, 0.0f, 1.0f};
    EXPECT_EQ(query->polygonHeight(connection, quarter, &height), kStatusSuccess);
    EXPECT_EQ(height, 0.0f);
}

// The first tile takes its heights from detail meshes, the second from triangles fanned over each
// polygon. Both slope along x, so a height taken at the wrong place shows in the result.
TEST(NavMeshQuery, ClosestPointsAndHeightsFollowTheDetailMeshesOrTheFanTriangles)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile detailed = TestTile(0, 0);
    detailed.heightAt = [](float x, float) { return x * 0.5f; };
    const dtPolyRef a = AddTile(*mesh, detailed);
    NavFixtureTile flat = TestTile(1, 0);
    flat.heightAt = [](float x, float) { return 2.0f + (x - 4.0f) * 0.25f; };
    flat.detailMeshes = false; // header flag bit 0
    const dtPolyRef b = AddTile(*mesh, flat);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));

    // Over the polygon, the closest point drops to the surface while the boundary version returns
    // the position unchanged, height 7 included. Outside, both go to the edge: from x = 3 to x =
    // 2, where the first slope is 2 x 0.5 = 1.
    struct Case
    {
        dtPolyRef ref;
        float pos[3];
        const char* point;
        const char* boundary;
    } cases[] = {
        {a | 0, {1.0f, 7.0f, 1.0f}, "(1, 0.5, 1)", "(1, 7, 1)"},
        {a | 0, {3.0f, 7.0f, 1.0f}, "(2, 1, 1)", "(2, 1, 1)"},
        {b | 0, {5.0f, 7.0f, 1.0f}, "(5, 2.25, 1)", "(5, 7, 1)"},
        {b | 0, {5.0f, 7.0f, -1.0f}, "(5, 2.25, 0)", "(5, 2.25, 0)"},
    };
    for (const Case& c : cases)
    {
        float point[3], boundary[3];
        EXPECT_EQ(query->closestPointOnPolygon(c.ref, c.pos, point), kStatusSuccess);
        EXPECT_EQ(query->closestPointOnBoundary(c.ref, c.pos, boundary), kStatusSuccess);
        EXPECT_EQ(PointText(point), c.point) << PointText(c.pos);
        EXPECT_EQ(PointText(boundary), c.boundary) << PointText(c.pos);
    }

    float height = -1.0f;
    const float onA[3] = {1.5f, 0.0f, 0.5f};
    EXPECT_EQ(query->polygonHeight(a | 0, onA, &height), kStatusSuccess);
    // 1.5 x 0.5 = 0.75 on the first slope.
    EXPECT_EQ(height, 0.75f);
    const float onB[3] = {5.0f, 0.0f, 1.0f};
    // With no detail mesh and no height source set, this call fails, although the closest point on
    // the same polygon found its height from the fan triangles.
    EXPECT_EQ(query->polygonHeight(b | 0, onB, &height), kStatusFailure);
    const float offA[3] = {9.0f, 0.0f, 1.0f};
    // A position outside the polygon is an invalid parameter, unlike the plain failure above,
    // where the position was fine but no height could be had.
    EXPECT_EQ(query->polygonHeight(a | 0, offA, &height), kStatusFailure | kStatusInvalidParam);

    // The tile has only four polygons, so index 40 refers to none of them. Together with the zero
    // reference below, it covers references that do not resolve.
    const dtPolyRef stale = a | 40;
    float point[3];
    EXPECT_EQ(query->closestPointOnPolygon(stale, onA, point), kStatusFailure | kStatusInvalidParam);
    EXPECT_EQ(query->closestPointOnBoundary(0, onA, point), kStatusFailure | kStatusInvalidParam);
    EXPECT_EQ(query->polygonHeight(stale, onA, &height), kStatusFailure | kStatusInvalidParam);
}

// A stored tile may hold a ground polygon without vertices (the tile check only bounds the count): its closest
// point is the position itself, and it has no boundary.
TEST(NavMeshQuery, APolygonWithoutVerticesHasThePositionAsItsClosestPoint)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile flat = TestTile(0, 0);
    flat.detailMeshes = false;
    const dtPolyRef a = AddTile(*mesh, flat);
    const dtMeshTile* tile = mesh->tileOfRef(a);
    ASSERT_NE(tile, nullptr);
    // Emptied in the store after the tile has been added, so the rest of the tile is still an
    // ordinary one.
    const_cast<dtPolygon&>(tile->polys[0]).vertCount = 0;
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    const float pos[3] = {5.0f, 3.0f, -2.0f};
    float point[3];
    EXPECT_EQ(query->closestPointOnPolygon(a | 0, pos, point), kStatusSuccess);
    EXPECT_EQ(PointText(point), PointText(pos));
    // Here there is no edge to return a point on, so the call reports an invalid parameter where
    // the one above succeeds.
    EXPECT_EQ(query->closestPointOnBoundary(a | 0, pos, point), kStatusFailure | kStatusInvalidParam);
}

// The closest point has something to fall back on when the height source fails, but a request for
// the height alone does not.
TEST(NavMeshQuery, AFailingHeightSourceLeavesTheEdgeOrPositionHeight)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile sloped = TestTile(0, 0);
    sloped.heightAt = [](float x, float) { return x * 0.5f; };
    const dtPolyRef a = AddTile(*mesh, sloped);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    FailingHeight failing;
    query->setHeightQuery(&failing);

    float point[3];
    const float inside[3] = {1.0f, 7.0f, 1.0f};
    query->closestPointOnPolygon(a | 0, inside, point);
    // Over the polygon, the position's own height of 7 stays.
    EXPECT_EQ(PointText(point), "(1, 7, 1)");
    const float outside[3] = {3.0f, 7.0f, 1.0f};
    query->closestPointOnPolygon(a | 0, outside, point);
    // At the edge the height comes from the edge's own corners. Both lie at x = 2, where the slope
    // gives 1.
    EXPECT_EQ(PointText(point), "(2, 1, 1)");
    float height = -1.0f;
    // The failure is passed on, since returning some other height would hide it.
    EXPECT_EQ(query->polygonHeight(a | 0, inside, &height), kStatusFailure);
}
// The closest point of a ground polygon at one of its corners takes the corner's height once a query has worked
// it out and the tile keeps it: the points must be those a store that never kept one answers, bit for bit.
TEST(NavMeshQuery, ClosestPointsAtKeptCornerHeightsAreThoseWorkedOutAfresh)
{
    NavFixtureTile sloped = TestTile(0, 0);
    // An uneven surface whose values do not come out as round numbers, so even a small difference
    // in how a corner's height is worked out changes the bits.
    sloped.heightAt = [](float x, float z) { return x * 0.37f - z * z * 0.11f; };
    NavFixtureTile fan = sloped;
    fan.detailMeshes = false; // header flag bit 0: the fan triangles give the heights
    NavFixtureTile halves = sloped;
    halves.triangles = true;
    // The three sources of height are tested in turn. Splitting each of the four cells into two
    // triangles is what makes 8 polygons in the last variant.
    const struct
    {
        const char* name;
        NavFixtureTile tile;
        int polys;
    } variants[] = {{"detail meshes", sloped, 4}, {"fan triangles", fan, 4}, {"triangles", halves, 8}};
    std::vector<std::array<float, 3>> positions;
    // Sixteen directions about the tile's centre (2, 2): 0.3927 is a sixteenth of a full turn. At
    // radius 9 all the points lie outside the 4 by 4 tile, so the answers fall on its polygons'
    // borders and often on a corner.
    for (int i = 0; i < 16; ++i)
    {
        const float angle = static_cast<float>(i) * 0.3927f;
        positions.push_back({2.0f + 9.0f * std::cos(angle), 1.5f, 2.0f + 9.0f * std::sin(angle)});
    }
    positions.push_back({-3.0f, 0.0f, 1.0f}); // level with an edge: a point inside it
    positions.push_back({1.0f, 5.0f, 1.0f});  // over the tile: the position itself
    for (const auto& variant : variants)
    {
        SCOPED_TRACE(variant.name);
        // This store lives through both passes. The first works the corner heights out, and the
        // second meets them already kept.
        NavMeshPtr kept = MakeTestNavMesh();
        const dtPolyRef base = AddTile(*kept, variant.tile);
        NavQueryPtr query(createNavMeshQuery(kept.get(), 16));
        for (int pass = 0; pass < 2; ++pass)
            for (int p = 0; p < variant.polys; ++p)
                for (const auto& pos : positions)
                {
                    // A new store for each single question, so the expected point cannot rest on a
                    // height kept from an earlier one.
                    NavMeshPtr fresh = MakeTestNavMesh();
                    // Both stores must give the tile the same reference, because the questions
                    // below use one reference for both.
                    ASSERT_EQ(AddTile(*fresh, variant.tile), base);
                    NavQueryPtr freshQuery(createNavMeshQuery(fresh.get(), 16));
                    float expected[3], point[3];
                    ASSERT_EQ(freshQuery->closestPointOnPolygon(base | p, pos.data(), expected), kStatusSuccess);
                    ASSERT_EQ(query->closestPointOnPolygon(base | p, pos.data(), point), kStatusSuccess);
                    // Compared as bytes, so a difference in the last bit counts, and so does a
                    // zero of the other sign.
                    EXPECT_EQ(std::memcmp(point, expected, sizeof(point)), 0)
                        << "polygon " << p << " at " << PointText(pos.data()) << ": " << PointText(point) << " against "
                        << PointText(expected);
                }
    }
}

// A tile added again in the slot it had, with its old reference, brings its own heights: nothing kept for the
// tile before it stays.
TEST(NavMeshQuery, ATileAddedAgainInItsSlotKeepsNoCornerHeightOfTheTileBefore)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef first = AddTile(*mesh, TestTile(0, 0));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    // Diagonally off the tile, so the nearest point of polygon 0 is its corner at (0, 0).
    const float far[3] = {-5.0f, 0.0f, -5.0f};
    float point[3];
    // Asked twice: the first question works the corner's height out and the second can use the
    // kept one.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(query->closestPointOnPolygon(first | 0, far, point), kStatusSuccess);
        EXPECT_EQ(PointText(point), "(0, 0, 0)");
    }
    ASSERT_EQ(mesh->eraseTile(first, nullptr, nullptr), kStatusSuccess);
    NavFixtureTile raised = TestTile(0, 0);
    raised.height = 2.0f;
    // Asking for the old reference puts the tile back under the same name, so comparing references
    // could not tell that a kept height is out of date.
    ASSERT_EQ(AddTile(*mesh, raised, first), first);
    ASSERT_EQ(query->closestPointOnPolygon(first | 0, far, point), kStatusSuccess);
    EXPECT_EQ(PointText(point), "(0, 2, 0)");
}

// Linking moves the end of a connection onto the tile where it lands, also when that tile comes later. A
// ground polygon that shares the end's vertex (nothing forbids it) changes shape then, so the height at that
// corner is never kept.
TEST(NavMeshQuery, ACornerSharedWithAConnectionEndIsNeverKept)
{
    // The first tile's connection ends at (5, 3, 1), beyond its own border, so the end is settled
    // only when the tile to the east is there to land on.
    NavFixtureTile west = TestTile(0, 0);
    NavFixtureOffMeshLink link;
    link.start[0] = 1.0f, link.start[2] = 1.0f;
    link.end[0] = 5.0f, link.end[1] = 3.0f, link.end[2] = 1.0f;
    link.side = 0; // the end lies in the tile at +x
    west.offMeshLinks.push_back(link);
    // Built as a raw block so that the shared vertex can be written in before a store takes the
    // tile.
    std::vector<unsigned char> block = BuildNavFixtureTile(west);
    dtPolygon* polys = PolysOf(block);
    ASSERT_EQ(HeaderOf(block).offMeshBase, 4);
    polys[4].verts[1] = polys[1].verts[3]; // the corner (4, 0, 0) of cell (1, 0)
    NavFixtureTile east = TestTile(1, 0);
    east.height = 3.0f;
    // Beyond the cell towards +x and -z, so the corner at (4, 0, 0) is the nearest one.
    const float far[3] = {20.0f, 0.0f, -20.0f};

    const auto addWest = [&](dtNavMesh& mesh)
    {
        // The store takes ownership of the block it is given, and this one goes into two stores,
        // so each gets its own copy.
        unsigned char* copy = CopyNavFixtureBlock(block);
        dtPolyRef ref = 0;
        EXPECT_EQ(mesh.insertTile(copy, static_cast<int>(block.size()), kNavTileOwnsData, 0, &ref), kStatusSuccess);
        return ref;
    };
    // The reference case: both tiles are in place before the first question, so no height from
    // before the move can be involved.
    NavMeshPtr fresh = MakeTestNavMesh();
    const dtPolyRef westRef = addWest(*fresh);
    ASSERT_NE(AddTile(*fresh, east), 0u);
    NavQueryPtr freshQuery(createNavMeshQuery(fresh.get(), 16));
    float expected[3];
    ASSERT_EQ(freshQuery->closestPointOnPolygon(westRef | 1, far, expected), kStatusSuccess);
    EXPECT_EQ(PointText(expected), "(5, 3, 1)"); // the moved corner

    NavMeshPtr mesh = MakeTestNavMesh();
    ASSERT_EQ(addWest(*mesh), westRef);
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    float point[3];
    // Before the east tile arrives the corner is still at (4, 0, 0). Asking twice gives the store
    // every chance to keep that height wrongly.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(query->closestPointOnPolygon(westRef | 1, far, point), kStatusSuccess);
        EXPECT_EQ(PointText(point), "(4, 0, 0)");
    }
    // Adding this tile links the connection and moves the shared vertex to (5, 3, 1). A kept
    // height would still say 0, where the right answer is 3.
    ASSERT_NE(AddTile(*mesh, east), 0u);
    ASSERT_EQ(query->closestPointOnPolygon(westRef | 1, far, point), kStatusSuccess);
    EXPECT_EQ(std::memcmp(point, expected, sizeof(point)), 0) << PointText(point);
}
// The crowd's workers ask closest points on one tile at once: they fill its corner heights together, and each
// answers what a store that never kept one answers.
TEST(NavMeshQuery, QueriesOnSeveralThreadsKeepTheCornerHeightsOfOneTileAlike)
{
    NavFixtureTile tile = TestTile(0, 0);
    // Sixteen cells give the threads many polygons that share corners.
    tile.cellsX = tile.cellsZ = 4;
    tile.heightAt = [](float x, float z) { return x * 0.29f + z * 0.13f; };
    constexpr int kPolys = 16, kPositions = 24, kThreads = 4;
    std::vector<std::array<float, 3>> positions;
    // 24 directions, 0.2618 radians apart, on a circle of radius 7 about (2, 2).
    for (int i = 0; i < kPositions; ++i)
    {
        const float angle = static_cast<float>(i) * 0.2618f;
        positions.push_back({2.0f + 7.0f * std::cos(angle), 0.5f, 2.0f + 7.0f * std::sin(angle)});
    }
    NavMeshPtr fresh = MakeTestNavMesh();
    const dtPolyRef base = AddTile(*fresh, tile);
    NavQueryPtr freshQuery(createNavMeshQuery(fresh.get(), 0));
    // Three floats for each polygon and position, at (p x 24 + i) x 3. The threads use the same
    // layout, so whole arrays can be compared whatever order they were filled in.
    std::vector<float> expected(kPolys * kPositions * 3);
    for (int p = 0; p < kPolys; ++p)
        for (int i = 0; i < kPositions; ++i)
        {
            // A new store for each point: none of its corner heights is kept yet.
            NavMeshPtr once = MakeTestNavMesh();
            ASSERT_EQ(AddTile(*once, tile), base);
            NavQueryPtr onceQuery(createNavMeshQuery(once.get(), 0));
            onceQuery->closestPointOnPolygon(base | p, positions[i].data(), &expected[(p * kPositions + i) * 3]);
        }

    NavMeshPtr shared = MakeTestNavMesh();
    ASSERT_EQ(AddTile(*shared, tile), base);
    // One array for each thread, sized beforehand, so the tile store is the only thing the threads
    // share while they work.
    std::vector<std::vector<float>> answers(kThreads, std::vector<float>(expected.size()));
    std::vector<std::thread> threads;
    // The threads set out together, so that they meet on the records.
    std::latch ready(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]()
            {
                // Each thread has its own query, made before the wait, so that the questions
                // themselves are what overlaps. No nodes are needed, as no path is searched.
                NavQueryPtr query(createNavMeshQuery(shared.get(), 0));
                ready.arrive_and_wait();
                // Each thread walks the polygons in its own order.
                for (int k = 0; k < kPolys; ++k)
                {
                    // 5 and 16 have no common factor, so each thread meets all 16 polygons once.
                    // Thread 0 goes 0, 5, 10, 15, 4 and thread 1 goes 3, 8, 13, 2, so they reach a
                    // given corner at different moments.
                    const int p = (k * 5 + t * 3) % kPolys;
                    for (int i = 0; i < kPositions; ++i)
                        query->closestPointOnPolygon(base | p, positions[i].data(),
                                                     &answers[t][(p * kPositions + i) * 3]);
                }
            });
    // The answers may be read only after all threads have been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(std::memcmp(answers[t].data(), expected.data(), expected.size() * sizeof(float)), 0)
            << "thread " << t;
}
} // namespace
