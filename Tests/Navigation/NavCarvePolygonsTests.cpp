// The polygon operations of tile carving, each checked by printing the pieces it makes (x and z of every point,
// y only where it matters): snapping, the area test, clipping by a plane and a hull, subtracting a hole,
// merging, and the editable mesh's loading, cutting and neighbour slots.

#include "Runtime/Navigation/NavCarvePolygons.h"
#include "Tests/Navigation/NavigationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::string Print(const CarvePoints& points)
{
    std::string out;
    char text[64];
    for (const CarvePoint& p : points)
    {
        std::snprintf(text, sizeof(text), "%s(%g %g)", out.empty() ? "" : " ", p[0], p[2]);
        out += text;
    }
    return out;
}

std::vector<std::string> Print(const std::vector<CarvePoints>& pieces)
{
    std::vector<std::string> out;
    for (const CarvePoints& piece : pieces)
        out.push_back(Print(piece));
    return out;
}

// x, z corners; the winding every stored polygon has (positive area in the carving's test).
CarvePoints Square(float x0, float z0, float x1, float z1)
{
    return {{x0, 0.0f, z0}, {x0, 0.0f, z1}, {x1, 0.0f, z1}, {x1, 0.0f, z0}};
}

// The polygons of a carved mesh: "<verts as points> n<neighbour slots> c<carved> s<source>".
std::vector<std::string> Describe(const CarvePolyMesh& mesh)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < mesh.Polygons().size(); ++i)
    {
        const CarvePolygon& poly = mesh.Polygons()[i];
        std::string line = Print(mesh.PointsOf(static_cast<int>(i))) + " n";
        for (int j = 0; j < poly.vertCount; ++j)
            line += (j == 0 ? "" : ",") + std::to_string(poly.neis[j]);
        line += " c" + std::to_string(poly.carved) + " s" + std::to_string(mesh.Sources()[i]);
        out.push_back(line);
    }
    return out;
}

TEST(CarvePolygonsTest, SnappingRoundsHalvesUpOnTheHundredthGrid)
{
    const struct
    {
        float value;
        float snapped;
    } cases[] = {{0.005f, 0.01f}, {-0.005f, 0.0f}, {-0.015f, -0.01f}, {1.234f, 1.23f},   {1.236f, 1.24f},
                 {-2.5f, -2.5f},  {0.0f, 0.0f},    {-0.004f, 0.0f},   {-0.006f, -0.01f}, {3.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(CarveSnap(c.value), c.snapped) << c.value;
    // A product by 0.01, not a division by 100: the two differ in the last bit here.
    EXPECT_EQ(CarveSnap(0.07f), 7.0f * 0.01f);
}

TEST(CarvePolygonsTest, OnlyPolygonsWoundOneWayAndNotSliversAreValid)
{
    EXPECT_TRUE(IsValidCarvePolygon(Square(0, 0, 1, 1)));
    CarvePoints reversed = Square(0, 0, 1, 1);
    std::swap(reversed[1], reversed[3]);
    EXPECT_FALSE(IsValidCarvePolygon(reversed));
    EXPECT_FALSE(IsValidCarvePolygon(CarvePoints{{0, 0, 0}, {0, 0, 1}}));
    // 10 long and 1e-5 wide: its area squared is far below 1e-8 of its reach squared.
    EXPECT_FALSE(IsValidCarvePolygon(CarvePoints{{0, 0, 0}, {0, 0, 10}, {1e-5f, 0, 10}}));
    EXPECT_TRUE(IsValidCarvePolygon(CarvePoints{{0, 0, 0}, {0, 0, 10}, {0.01f, 0, 10}}));
}

TEST(CarvePolygonsTest, ClippingKeepsThePartInsideThePlanesAndCrossesAtTheBorder)
{
    const CarvePoints square = Square(0, 0, 2, 2);
    // Each crossing comes before the point it leads to.
    EXPECT_EQ(Print(ClipPolygonByPlane(square, {1.0f, 0.0f, 0.0f, -0.5f})), "(0.5 0) (0 0) (0 2) (0.5 2)");
    EXPECT_EQ(Print(ClipPolygonByPlane(square, {-1.0f, 0.0f, 0.0f, 0.5f})), "(0.5 0) (0.5 2) (2 2) (2 0)");
    // A point on the plane counts as inside.
    EXPECT_EQ(Print(ClipPolygonByPlane(square, {1.0f, 0.0f, 0.0f, 0.0f})), "(0 0) (0 2)");
    EXPECT_EQ(Print(ClipPolygonByPlane(square, {1.0f, 0.0f, 0.0f, 5.0f})), "");

    const CarveHull box = {{-1, 0, 0, 0.5f}, {1, 0, 0, -1.5f}, {0, 0, -1, 0.5f}, {0, 0, 1, -1.0f}};
    EXPECT_EQ(Print(ClipPolygonByHull(square, box)), "(1.5 1) (1.5 0.5) (0.5 0.5) (0.5 1)");
    const CarveHull away = {{-1, 0, 0, 5.0f}, {1, 0, 0, -6.0f}, {0, 0, 1, -100.0f}};
    EXPECT_EQ(Print(ClipPolygonByHull(square, away)), "");
    // A bottom plane (y >= -0.5, then y >= 0.5) keeps or drops the flat polygon whole.
    EXPECT_EQ(Print(ClipPolygonByHull(square, {{0, -1, 0, -0.5f}})), Print(square));
    EXPECT_EQ(Print(ClipPolygonByHull(square, {{0, -1, 0, 0.5f}})), "");
}

TEST(CarvePolygonsTest, SubtractingAHoleFansTheRestAndMergingJoinsItBack)
{
    const CarvePoints square = Square(0, 0, 2, 2);
    // A single point: one triangle per outer edge. Two neighbours would join with a straight corner at the
    // point, which is not convex, so all four stay.
    std::vector<CarvePoints> point = SubtractConvexHole(square, {{1.0f, 0.0f, 1.0f}});
    const std::vector<std::string> fan = {"(0 0) (0 2) (1 1)", "(0 2) (2 2) (1 1)", "(2 2) (2 0) (1 1)",
                                          "(2 0) (0 0) (1 1)"};
    EXPECT_EQ(Print(point), fan);
    MergePieces(point);
    EXPECT_EQ(Print(point), fan);

    // A square hole in the middle: a ring of triangles, merged into a few convex pieces with the hole's corners.
    std::vector<CarvePoints> ring = SubtractConvexHole(square, Square(0.5f, 0.5f, 1.5f, 1.5f));
    EXPECT_EQ(Print(ring), (std::vector<std::string>{"(0.5 0.5) (1.5 0.5) (0 0)", "(0.5 1.5) (0.5 0.5) (0 0)",
                                                     "(1.5 1.5) (0.5 1.5) (0 2)", "(1.5 0.5) (1.5 1.5) (2 2)",
                                                     "(0 0) (0 2) (0.5 1.5)", "(0 2) (2 2) (1.5 1.5)",
                                                     "(2 2) (2 0) (1.5 0.5)", "(2 0) (0 0) (1.5 0.5)"}));
    MergePieces(ring);
    EXPECT_EQ(Print(ring),
              (std::vector<std::string>{"(0 0) (0.5 0.5) (1.5 0.5) (2 0)", "(0.5 1.5) (0.5 0.5) (0 0) (0 2)",
                                        "(1.5 1.5) (0.5 1.5) (0 2) (2 2)", "(1.5 0.5) (1.5 1.5) (2 2) (2 0)"}));

    // A hole that is the whole polygon leaves nothing.
    EXPECT_TRUE(SubtractConvexHole(square, square).empty());
    // Hole points are snapped in the kept triangles; one whose area falls to 0 on snapping is dropped.
    const std::vector<CarvePoints> snapped = SubtractConvexHole(square, {{1.004f, 0.0f, 0.003f}});
    EXPECT_EQ(Print(snapped),
              (std::vector<std::string>{"(0 0) (0 2) (1 0)", "(0 2) (2 2) (1 0)", "(2 2) (2 0) (1 0)"}));
}

TEST(CarvePolygonsTest, MergingNeedsAnExactSharedEdgeConvexJointsAndAtMostSixCorners)
{
    CarvePoints merged;
    const CarvePoints left = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    const CarvePoints right = {{1, 0, 1}, {1, 0, 0}, {0, 0, 0}};
    ASSERT_TRUE(MergePolygons(left, right, merged));
    EXPECT_EQ(Print(merged), "(0 0) (0 1) (1 1) (1 0)");
    EXPECT_TRUE(IsValidCarvePolygon(merged));

    // The same edge off by a float step is another edge.
    CarvePoints noisy = right;
    noisy[0][0] = std::nextafter(1.0f, 2.0f);
    EXPECT_FALSE(MergePolygons(left, noisy, merged));
    // A joint that turns the wrong way.
    const CarvePoints notch = {{1, 0, 1}, {0.2f, 0, 0.5f}, {0, 0, 0}};
    EXPECT_FALSE(MergePolygons(left, notch, merged));
    // Two hexagons sharing an edge would make ten corners.
    const CarvePoints wide = {{0, 0, 0}, {-1, 0, 1}, {0, 0, 2}, {1, 0, 2}, {2, 0, 1}, {1, 0, 0}};
    const CarvePoints next = {{1, 0, 0}, {2, 0, 1}, {3, 0, 0}, {3, 0, -1}, {2, 0, -2}, {1, 0, -1}};
    EXPECT_FALSE(MergePolygons(wide, next, merged));
    EXPECT_FALSE(MergePolygons(left, {{0, 0, 0}, {1, 0, 1}}, merged));
}

TEST(CarvePolygonsTest, AddingPiecesSharesEqualVerticesAndDropsWhatSnapsFlat)
{
    CarvePolyMesh mesh;
    mesh.AddPiece(Square(0, 0, 1, 1), 3, 1);
    mesh.AddPiece(Square(1.001f, 0, 2, 1), 4, 1);
    // 0.004 wide: nothing left once snapped.
    mesh.AddPiece(CarvePoints{{0, 0, 0}, {0, 0, 1}, {0.004f, 0, 1}}, 5, 1);
    EXPECT_EQ(mesh.Vertices().size(), 6u);
    ASSERT_EQ(mesh.Polygons().size(), 2u);
    mesh.BuildAdjacency();
    EXPECT_EQ(Describe(mesh), (std::vector<std::string>{"(0 0) (0 1) (1 1) (1 0) n0,0,2,0 c1 s3",
                                                        "(1 0) (1 1) (2 1) (2 0) n1,0,0,0 c1 s4"}));
    mesh.RemovePolygon(0);
    EXPECT_EQ(mesh.Sources(), (std::vector<int32_t>{4}));
}

TEST(CarvePolygonsTest, AnEdgeOfThreeOwnersLinksTheFirstTwoInVisitingOrder)
{
    // The same square twice, then its right neighbour: the shared right edge has three owners, and only the
    // two squares visited first are linked across it.
    CarvePolyMesh mesh;
    mesh.AddPiece(Square(0, 0, 1, 1), 0, 1);
    mesh.AddPiece(Square(0, 0, 1, 1), 1, 1);
    mesh.AddPiece(Square(1, 0, 2, 1), 2, 1);
    const std::vector<std::string> expected = {"(0 0) (0 1) (1 1) (1 0) n2,2,2,2 c1 s0",
                                               "(0 0) (0 1) (1 1) (1 0) n1,1,1,1 c1 s1",
                                               "(1 0) (1 1) (2 1) (2 0) n0,0,0,0 c1 s2"};
    mesh.BuildAdjacency();
    EXPECT_EQ(Describe(mesh), expected);
    mesh.Finish();
    EXPECT_EQ(Describe(mesh), expected);
}

TEST(CarvePolygonsTest, AHullCutsTheLoadedTileAndTheNeighbourSlotsAreRebuilt)
{
    // Two 2 x 2 cells side by side; a hull over the middle of their shared edge.
    NavFixtureTile tile = TestTile(0, 0);
    tile.cellsX = 2;
    tile.cellsZ = 1;
    tile.tileDepth = 2.0f;
    dtPolyRef base = 0;
    NavMeshPtr store(CreateSingleTileNavMesh(tile, &base));
    ASSERT_NE(store, nullptr);
    const dtMeshTile* loaded = store->tileByIndex(0);
    const float centre[3] = {2.0f, 0.0f, 1.0f};
    CarvePolyMesh mesh;
    ASSERT_TRUE(mesh.LoadTile(loaded, centre));
    EXPECT_EQ(Describe(mesh), (std::vector<std::string>{"(-2 -1) (-2 1) (0 1) (0 -1) n0,0,0,0 c0 s0",
                                                        "(0 -1) (0 1) (2 1) (2 -1) n0,0,0,0 c0 s1"}));
    const CarveHull hull = {{-1, 0, 0, -0.5f}, {1, 0, 0, -0.5f}, {0, 0, -1, -0.5f}, {0, 0, 1, -0.5f}};
    EXPECT_TRUE(mesh.CarveHulls({hull}));
    mesh.Finish();
    // A ring of six quads around the hole, each joined to the next; the hole's edges are walls.
    EXPECT_EQ(Describe(mesh), (std::vector<std::string>{"(-2 -1) (-0.5 -0.5) (0 -0.5) (0 -1) n2,0,6,0 c1 s0",
                                                        "(-0.5 0.5) (-0.5 -0.5) (-2 -1) (-2 1) n0,1,0,3 c1 s0",
                                                        "(0 0.5) (-0.5 0.5) (-2 1) (0 1) n0,2,0,4 c1 s0",
                                                        "(0.5 0.5) (0 0.5) (0 1) (2 1) n0,3,0,5 c1 s1",
                                                        "(0.5 -0.5) (0.5 0.5) (2 1) (2 -1) n0,4,0,6 c1 s1",
                                                        "(0 -1) (0 -0.5) (0.5 -0.5) (2 -1) n1,0,5,0 c1 s1"}));
    // No piece covers any of the hole and every shared edge names its neighbour both ways.
    const std::vector<CarvePolygon>& polys = mesh.Polygons();
    for (size_t i = 0; i < polys.size(); ++i)
    {
        EXPECT_TRUE(mesh.IsValidPolygon(static_cast<int>(i)));
        EXPECT_TRUE(ClipPolygonByHull(mesh.PointsOf(static_cast<int>(i)), hull).size() < 3 ||
                    !IsValidCarvePolygon(ClipPolygonByHull(mesh.PointsOf(static_cast<int>(i)), hull)));
        for (int j = 0; j < polys[i].vertCount; ++j)
        {
            const int other = polys[i].neis[j];
            if (other == 0)
                continue;
            bool back = false;
            for (int k = 0; k < polys[other - 1].vertCount; ++k)
                back = back || polys[other - 1].neis[k] == i + 1;
            EXPECT_TRUE(back) << i << " edge " << j;
        }
    }
}

// Twice the xz area of a polygon (the carving's area sum).
float DoubleArea(const CarvePoints& v)
{
    float area = 0.0f;
    for (size_t i = 1; i + 1 < v.size(); ++i)
        area += (v[i][2] - v[0][2]) * (v[i + 1][0] - v[0][0]) - (v[i][0] - v[0][0]) * (v[i + 1][2] - v[0][2]);
    return area;
}

TEST(CarvePolygonsTest, TheTrianglesCoverTheOuterPolygonLessTheHoleWhereverTheHoleLies)
{
    const CarvePoints square = Square(0, 0, 2, 2);
    const struct
    {
        const char* where;
        CarvePoints hole;
    } cases[] = {{"inside", Square(0.5f, 0.5f, 1.5f, 1.5f)},
                 {"on the left edge", Square(0.0f, 0.5f, 0.5f, 1.5f)},
                 {"on the right edge", Square(1.5f, 0.5f, 2.0f, 1.5f)},
                 {"in a corner", Square(1.5f, 1.5f, 2.0f, 2.0f)},
                 {"across the middle", Square(0.0f, 0.5f, 2.0f, 1.5f)},
                 {"a turned diamond", {{1.0f, 0, 0.5f}, {0.5f, 0, 1.0f}, {1.0f, 0, 1.5f}, {1.5f, 0, 1.0f}}}};
    for (const auto& c : cases)
    {
        CarvePoints hole = c.hole;
        if (!IsValidCarvePolygon(hole))
            std::reverse(hole.begin(), hole.end());
        const std::vector<CarvePoints> pieces = SubtractConvexHole(square, hole);
        float covered = 0.0f;
        for (const CarvePoints& piece : pieces)
            covered += DoubleArea(piece);
        EXPECT_FLOAT_EQ(covered, DoubleArea(square) - DoubleArea(hole)) << c.where;
    }
}
} // namespace
