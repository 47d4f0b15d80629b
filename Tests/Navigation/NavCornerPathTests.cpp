/*
 * Asks the query for the corners of a path through a corridor on small fixture tiles and compares
 * the whole answer as one line of text. Corridors are written by hand: the reference from AddTile
 * is combined with a polygon index, so a | 2 names polygon 2. In the expected texts flag 1 marks
 * the start, 2 the end and 4 the entry to a connection.
 */
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// "status: point flag, point flag, ..." with a reference index after each flag when it is not 0.
std::string Corners(const dtNavMeshQuery& query, const float* start, const float* end,
                    const std::vector<dtPolyRef>& corridor, int maxCount = 8)
{
    // The arrays hold 16 corners, so maxCount must not exceed 16.
    float points[16 * 3];
    uint8_t flags[16];
    dtPolyRef refs[16];
    // Starting at -1 keeps the loop below from reading the arrays if a failing call leaves the
    // count unwritten.
    int count = -1;
    const dtStatusWord status = query.cornerPath(start, end, corridor.data(), static_cast<int>(corridor.size()), points,
                                                 flags, refs, &count, maxCount);
    std::string text = StatusText(status) + ":";
    for (int i = 0; i < count; ++i)
    {
        text += " " + PointText(&points[i * 3]) + " " + std::to_string(flags[i]);
        // Tests the whole reference, not the index: polygon 0 still prints p0, while the end
        // corner, whose reference is 0, prints none.
        if (refs[i] != 0)
            text += " p" + std::to_string(query.navMesh()->decodePoly(refs[i]));
    }
    return text;
}

TEST(NavCornerPath, OnePolygonAndStraightCorridors)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, CorridorTile(0, 4));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    const float start[3] = {0.5f, 0.0f, 1.0f}, near[3] = {0.7f, 0.0f, 3.0f}, far[3] = {3.5f, 0.0f, 1.5f};

    EXPECT_EQ(Corners(*query, start, near, {a | 0}), "40000000: (0.5, 0, 1) 1 p0 (0.7, 0, 3) 2");
    EXPECT_EQ(Corners(*query, start, start, {a | 0}), "40000000: (0.5, 0, 1) 2");
    EXPECT_EQ(Corners(*query, start, far, {a | 0, a | 1, a | 2, a | 3}), "40000000: (0.5, 0, 1) 1 p0 (3.5, 0, 1.5) 2");
    // A start on the first portal.
    const float onPortal[3] = {1.0f, 0.0f, 2.0f};
    EXPECT_EQ(Corners(*query, onPortal, far, {a | 0, a | 1, a | 2, a | 3}), "40000000: (1, 0, 2) 1 p0 (3.5, 0, 1.5) 2");
    EXPECT_EQ(Corners(*query, start, far, {a | 0, a | 1, a | 2, a | 3}, 1), "40000010: (0.5, 0, 1) 1 p0");
    EXPECT_EQ(Corners(*query, start, far, {0}), "80000008:");
}

TEST(NavCornerPath, ABendingCorridorTurnsAtTheInnerCorner)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, LShapeTile());
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    // The straight line between them crosses the left-out cell.
    const float start[3] = {3.5f, 0.0f, 1.5f}, end[3] = {1.5f, 0.0f, 3.5f};
    const std::vector<dtPolyRef> corridor = {a | 1, a | 0, a | 2};
    // The turn at (2, 0, 2) carries polygon 2, the one entered there; walked in reverse, the same
    // point carries polygon 1.
    EXPECT_EQ(Corners(*query, start, end, corridor), "40000000: (3.5, 0, 1.5) 1 p1 (2, 0, 2) 0 p2 (1.5, 0, 3.5) 2");
    EXPECT_EQ(Corners(*query, start, end, corridor, 2), "40000010: (3.5, 0, 1.5) 1 p1 (2, 0, 2) 0 p2");
    // Reversed, the corner lies on the other side of the funnel.
    EXPECT_EQ(Corners(*query, end, start, {a | 2, a | 0, a | 1}),
              "40000000: (1.5, 0, 3.5) 1 p2 (2, 0, 2) 0 p1 (3.5, 0, 1.5) 2");
    // A line that clears the corner needs none.
    const float clear[3] = {3.5f, 0.0f, 0.5f}, clearEnd[3] = {0.5f, 0.0f, 3.0f};
    // At x = 2 this line is at z = 0.5 + 2.5 * 1.5 / 3 = 1.75, below the corner's z of 2.
    EXPECT_EQ(Corners(*query, clear, clearEnd, corridor), "40000000: (3.5, 0, 0.5) 1 p1 (0.5, 0, 3) 2");
}

TEST(NavCornerPath, EnteringAnOffMeshConnectionMarksItsStart)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, IslandsTile());
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    const float start[3] = {0.2f, 0.0f, 0.5f}, end[3] = {3.8f, 0.0f, 3.5f};
    // Polygon 2 is the connection between the islands; its far end is an ordinary corner that
    // carries polygon 1.
    EXPECT_EQ(Corners(*query, start, end, {a | 0, a | 2, a | 1}),
              "40000000: (0.2, 0, 0.5) 1 p0 (0.5, 0, 2) 4 p2 (3.5, 0, 2) 0 p1 (3.8, 0, 3.5) 2");
}

TEST(NavCornerPath, ACorridorThatNoLongerMatchesStopsAtTheLastBorder)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef a = AddTile(*mesh, CorridorTile(0, 4));
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    const float start[3] = {0.5f, 0.0f, 1.0f}, end[3] = {3.5f, 0.0f, 1.0f};
    // Polygon 1 is skipped, so 0 and 2 share no border: the path ends at x = 1 with flag 0, not
    // the end's 2.
    EXPECT_EQ(Corners(*query, start, end, {a | 0, a | 2}), "40000040: (0.5, 0, 1) 1 p0 (1, 0, 1) 0 p0");
}
} // namespace
