/*
 * Exercises the corridor of polygons an agent follows: its validity, how it shrinks and grows as
 * position or target move, the corners it yields, crossing a connection between islands, and
 * cutting a detour short. The fixture builds a one-tile mesh, a query over it and a corridor, and
 * its setPath places the agent on a hand-written polygon list. The tests then change the corridor
 * through the query and compare path, points and corners as text. The last test runs the path
 * merge functions on plain arrays, without a mesh.
 */
#include "Runtime/Navigation/NavAgentCorridor.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Prints polygon indices without the tile part of the references, so expected paths stay short, as
// in "[1 2 3]".
std::string PathText(const dtAgentCorridor& corridor)
{
    std::string text = "[";
    for (int i = 0; i < corridor.pathCount(); ++i)
        text += (i ? " " : "") + std::to_string(corridor.navMesh()->decodePoly(corridor.path()[i]));
    return text + "]";
}

// maxCorners may be at most 4, because the local buffers hold four corners. The text starts with
// the status, then gives each corner as point/flag; in the cases below flag 0 is a plain turn, 2
// the target and 4 the start of a connection.
std::string CornersText(const dtAgentCorridor& corridor, const dtNavMeshQuery& query, int maxCorners = 4)
{
    float points[12];
    uint8_t flags[4];
    dtPolyRef refs[4];
    int count = 0;
    const dtStatusWord status = corridor.findCorners(points, flags, refs, &count, maxCorners, query);
    std::string text = StatusText(status);
    for (int i = 0; i < count; ++i)
        text += " " + PointText(&points[i * 3]) + "/" + std::to_string(flags[i]);
    return text;
}

struct CorridorFixture
{
    // Declared before the query and the corridor, which are set up on it, so that it is destroyed
    // after them.
    NavMeshPtr mesh = MakeTestNavMesh();
    dtPolyRef base = 0;
    NavQueryPtr query;
    dtQueryFilter filter;
    dtAgentCorridor corridor;

    explicit CorridorFixture(const NavFixtureTile& tile)
    {
        base = AddTile(*mesh, tile);
        query.reset(createNavMeshQuery(mesh.get(), 64));
        corridor.init(mesh.get(), 256);
    }
    // polys must not be empty, as its first entry becomes the start polygon. The position is given
    // to reset alone, since the corridor's setPath takes just the target and the list, so reset
    // has to come first.
    void setPath(const float* position, const float* target, std::vector<int> polys)
    {
        std::vector<dtPolyRef> refs;
        for (int p : polys)
            refs.push_back(base | static_cast<dtPolyRef>(p));
        corridor.reset(refs.front(), position);
        corridor.setPath(target, *query, refs.data(), static_cast<int>(refs.size()), false);
    }
};
} // namespace

TEST(NavAgentCorridor, AResetCorridorIsValidWholeAndCurrent)
{
    CorridorFixture f(CorridorTile(0, 4));
    const float point[3] = {0.5f, 0.0f, 2.0f};
    f.corridor.reset(f.base | 0, point);
    EXPECT_TRUE(f.corridor.isValid());
    EXPECT_FALSE(f.corridor.isPartial());
    EXPECT_FALSE(f.corridor.isStale());
    EXPECT_EQ(PathText(f.corridor), "[0]");
    EXPECT_EQ(PointText(f.corridor.target()), "(0.5, 0, 2)");

    // A run-time connection bumps the store's counter: stale until the next reset.
    const float from[3] = {0.5f, 0.0f, 1.0f}, to[3] = {3.5f, 0.0f, 1.0f};
    const uint32_t before = f.mesh->changeCounter();
    // ASSERT, since without an added link and a changed counter the stale check below would prove
    // nothing.
    ASSERT_NE(f.mesh->addRuntimeOffMeshLink(from, to, 0, true, 0), 0u);
    ASSERT_NE(f.mesh->changeCounter(), before);
    EXPECT_TRUE(f.corridor.isStale());
    f.corridor.reset(f.base | 0, point);
    EXPECT_FALSE(f.corridor.isStale());
    // The stale state can also be forced while the counter stands still, and cleared again.
    f.corridor.markStale(true);
    EXPECT_TRUE(f.corridor.isStale());
    f.corridor.markStale(false);
    EXPECT_FALSE(f.corridor.isStale());
}

TEST(NavAgentCorridor, MovingThePositionTrimsAndTheTargetStaysInItsPolygon)
{
    CorridorFixture f(CorridorTile(0, 4));
    const float start[3] = {0.5f, 0.0f, 2.0f}, target[3] = {3.5f, 0.0f, 2.0f};
    f.setPath(start, target, {0, 1, 2, 3});
    const float next[3] = {1.5f, 0.0f, 2.2f};
    // The cells are one unit wide along x, so x = 1.5 lies in polygon 1 and polygon 0 drops off
    // the front.
    f.corridor.movePosition(next, *f.query, f.filter);
    EXPECT_EQ(PathText(f.corridor), "[1 2 3]");
    EXPECT_EQ(PointText(f.corridor.position()), "(1.5, 0, 2.2)");
    // Past the mesh's end the position stops on its border.
    const float beyondWall[3] = {1.5f, 0.0f, 5.0f};
    f.corridor.movePosition(beyondWall, *f.query, f.filter);
    EXPECT_EQ(PointText(f.corridor.position()), "(1.5, 0, 4)");

    const float adjusted[3] = {3.7f, 0.0f, 1.0f};
    // x = 3.7 is still inside polygon 3, which spans 3 to 4, so the target point changes but the
    // path does not.
    f.corridor.moveTarget(adjusted, *f.query, f.filter);
    EXPECT_EQ(PathText(f.corridor), "[1 2 3]");
    EXPECT_EQ(PointText(f.corridor.target()), "(3.7, 0, 1)");
    // Walking back extends the start again.
    const float back[3] = {0.5f, 0.0f, 3.0f};
    // Polygon 0 was trimmed earlier, so it is put back in front of 1 while the target end stays as
    // it was.
    f.corridor.movePosition(back, *f.query, f.filter);
    EXPECT_EQ(PathText(f.corridor), "[0 1 2 3]");
}

TEST(NavAgentCorridor, CornersNearThePositionAreSkippedUnlessTheyStartAConnection)
{
    // The L runs from cell (1, 0) through (0, 0) to (0, 1) round the inner corner (2, 0, 2).
    CorridorFixture l(LShapeTile());
    const float target[3] = {1.0f, 0.0f, 3.5f};
    const float far[3] = {3.5f, 0.0f, 1.5f};
    l.setPath(far, target, {1, 0, 2});
    EXPECT_EQ(CornersText(l.corridor, *l.query), "40000000 (2, 0, 2)/0 (1, 0, 3.5)/2");
    const float atCorner[3] = {2.005f, 0.0f, 1.999f};
    // About 0.005 from the inner corner, which is too close to be listed, so the target is the
    // first corner.
    l.setPath(atCorner, target, {1, 0, 2});
    EXPECT_EQ(CornersText(l.corridor, *l.query), "40000000 (1, 0, 3.5)/2");

    // The islands' connection starts at (0.5, 0, 2): kept when the agent stands on it, and the list ends there.
    CorridorFixture islands(IslandsTile());
    const float onStart[3] = {0.505f, 0.0f, 2.0f}, across[3] = {3.5f, 0.0f, 1.0f};
    // Polygon 2 is the connection and joins the ground polygons 0 and 1, hence the order 0, 2, 1.
    islands.setPath(onStart, across, {0, 2, 1});
    EXPECT_EQ(CornersText(islands.corridor, *islands.query), "40000000 (0.5, 0, 2)/4");

    float start[3], end[3];
    // Polygon 5 is not on the path: the call is refused and the path stays usable for the next
    // one.
    EXPECT_FALSE(islands.corridor.enterConnection(islands.base | 5, start, end, *islands.query));
    // ASSERT, since start and end are declared without values and read below. Entering drops
    // polygon 0 ahead of the connection and already puts the position at the far end.
    ASSERT_TRUE(islands.corridor.enterConnection(islands.base | 2, start, end, *islands.query));
    EXPECT_EQ(PathText(islands.corridor), "[2 1]");
    EXPECT_EQ(PointText(start), "(0.5, 0, 2)");
    EXPECT_EQ(PointText(end), "(3.5, 0, 2)");
    EXPECT_EQ(PointText(islands.corridor.position()), "(3.5, 0, 2)");
    // Once across, the path starts at the landing polygon.
    islands.corridor.leaveConnection(islands.base | 2);
    EXPECT_EQ(PathText(islands.corridor), "[1]");
}

TEST(NavAgentCorridor, TheStartIsReplannedOnlyOnPathsOfThreePolygons)
{
    // A 2 x 2 tile: the path goes round through cells 1 and 3 to cell 2, which borders cell 0.
    CorridorFixture f(TestTile(0, 0));
    const float start[3] = {1.0f, 0.0f, 1.0f}, target[3] = {1.0f, 0.0f, 3.0f};
    f.setPath(start, target, {0, 1, 3, 2});
    EXPECT_TRUE(f.corridor.replanStart(*f.query, f.filter));
    EXPECT_EQ(PathText(f.corridor), "[0 2]");
    // Two polygons are left, too few to replan: the call returns false and the path stays.
    EXPECT_FALSE(f.corridor.replanStart(*f.query, f.filter));
    EXPECT_EQ(PathText(f.corridor), "[0 2]");
}

TEST(NavAgentCorridor, AVisibleCornerShortcutsTheStart)
{
    CorridorFixture f(TestTile(0, 0));
    const float start[3] = {1.0f, 0.0f, 1.0f}, target[3] = {1.0f, 0.0f, 3.0f};
    f.setPath(start, target, {0, 1, 3, 2});
    // The straight line from (1, 0, 1) to (1, 0, 3) passes from cell 0 directly into cell 2, so
    // the detour through 1 and 3 goes.
    f.corridor.shortcutVisible(target, *f.query, f.filter);
    EXPECT_EQ(PathText(f.corridor), "[0 2]");
}

TEST(NavAgentCorridor, PathMergesKeepTheCommonPolygon)
{
    // A merge joins the lists at a polygon they share. For a moved start, visited 1 9 meets path 1
    // 2 3 at 1 and puts 9 in front. For a moved end, visited 3 5 6 continues after 3. The shortcut
    // meets at 4, the furthest shared polygon, and 1 5 replaces 1 2 3. A moved start with nothing
    // in common, or a shortcut that shares just the first polygon, changes nothing.
    const struct
    {
        const char* name;
        // Takes the path, its length and capacity, then the visited list and its length; edits the
        // path in place and returns the new length.
        int (*merge)(dtPolyRef*, int, int, const dtPolyRef*, int);
        std::vector<dtPolyRef> path;
        std::vector<dtPolyRef> visited;
        std::vector<dtPolyRef> expected;
    } cases[] = {
        {"start moved on", mergeStartMoved, {1, 2, 3, 4}, {1, 2}, {2, 3, 4}},
        {"start moved off the path", mergeStartMoved, {1, 2, 3}, {1, 9}, {9, 1, 2, 3}},
        {"start moved nowhere common", mergeStartMoved, {1, 2}, {7, 8}, {1, 2}},
        {"end moved on", mergeEndMoved, {1, 2, 3}, {3, 5, 6}, {1, 2, 3, 5, 6}},
        {"end moved back", mergeEndMoved, {1, 2, 3}, {3, 2}, {1, 2}},
        {"shortcut", mergeStartShortcut, {1, 2, 3, 4}, {1, 5, 4}, {1, 5, 4}},
        {"shortcut from the first", mergeStartShortcut, {1, 2, 3}, {1}, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        // A merge can lengthen the path, so the buffer has room beyond the longest expected result
        // of five.
        dtPolyRef path[8] = {};
        std::copy(c.path.begin(), c.path.end(), path);
        const int count =
            c.merge(path, static_cast<int>(c.path.size()), 8, c.visited.data(), static_cast<int>(c.visited.size()));
        // Entries past count are not compared, since a shortened path can leave old references
        // there.
        EXPECT_EQ(std::vector<dtPolyRef>(path, path + count), c.expected) << c.name;
    }
}
