// The tessellator over GLU: coverage of the triangles it returns (never exact triangle lists), the winding
// rules, intersection points, and failure leaving no output.
#include "Platform/Tessellation/Tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The tessellator reads contours straight from arrays of this type with its size as the stride, so
// x and y must stay two adjacent floats at the start.
struct TessPoint
{
    float x;
    float y;
};
using TessContour = std::vector<TessPoint>;

// A copy of one run's output that outlives the tessellator. Three entries of elements make a
// triangle, each an index into vertices.
struct TessResult
{
    bool ok = false;
    std::vector<TessPoint> vertices;
    std::vector<int> elements;
};

// Runs one tessellation from creation to deletion and copies the output out before the tessellator
// and its buffers go.
TessResult RunTessellator(const std::vector<TessContour>& contours, int rule)
{
    TessResult result;
    TESStesselator* tess = tessNewTess();
    // An EXPECT with a plain return, because ASSERT macros only work in functions that return
    // void.
    EXPECT_NE(tess, nullptr);
    if (tess == nullptr)
        return result;
    for (const TessContour& contour : contours)
        tessAddContour(tess, 2, contour.data(), sizeof(TessPoint), static_cast<int>(contour.size()));
    // Asks for triangles (3) with two floats per vertex (2); the loops below step by the same
    // numbers and must change with them.
    result.ok = tessTesselate(tess, rule, TESS_POLYGONS, 3, 2, nullptr) != 0;
    const float* vertices = tessGetVertices(tess);
    // Runs on failure too: the vectors then stay empty only because the tessellator reports zero
    // counts, which the failure test checks.
    for (int i = 0; i < tessGetVertexCount(tess); ++i)
        result.vertices.push_back({vertices[i * 2], vertices[i * 2 + 1]});
    const int* elements = tessGetElements(tess);
    for (int i = 0; i < tessGetElementCount(tess) * 3; ++i)
        result.elements.push_back(elements[i]);
    tessDeleteTess(tess);
    return result;
}

// Takes the side of p against each edge; mixed signs mean outside. Triangles of either direction
// work, and a zero counts for neither sign, so a point on an edge is inside.
bool InTriangle(TessPoint p, TessPoint a, TessPoint b, TessPoint c)
{
    const auto side = [](TessPoint u, TessPoint v, TessPoint w)
    { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
    const float d1 = side(a, b, p);
    const float d2 = side(b, c, p);
    const float d3 = side(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

int CoverCount(const TessResult& result, TessPoint p)
{
    int count = 0;
    // Written as t + 2 < size because size is unsigned: with no elements, size - 2 would wrap
    // round to a huge number.
    for (size_t t = 0; t + 2 < result.elements.size(); t += 3)
        if (InTriangle(p, result.vertices[static_cast<size_t>(result.elements[t])],
                       result.vertices[static_cast<size_t>(result.elements[t + 1])],
                       result.vertices[static_cast<size_t>(result.elements[t + 2])]))
            ++count;
    return count;
}

// Adds up the triangles' sizes whatever their direction. Overlapping triangles count twice, so a
// sum that matches the expected area rules out the overlaps that a cover count of at least one
// lets through.
float TriangleArea(const TessResult& result)
{
    float area = 0.0f;
    for (size_t t = 0; t + 2 < result.elements.size(); t += 3)
    {
        const TessPoint a = result.vertices[static_cast<size_t>(result.elements[t])];
        const TessPoint b = result.vertices[static_cast<size_t>(result.elements[t + 1])];
        const TessPoint c = result.vertices[static_cast<size_t>(result.elements[t + 2])];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

const TessContour kSquareCCW = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// Runs against the square's direction, so inside it the winding is 1 - 1 = 0 and the non-zero rule
// leaves it out: 16 - 4 = 12.
const TessContour kHoleCW = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
} // namespace

TEST(Tessellator, CoversTheInsideOfEachWindingCase)
{
    struct Case
    {
        const char* name;
        std::vector<TessContour> contours;
        int rule;
        float area;
        std::vector<TessPoint> inside;
        std::vector<TessPoint> outside;
    };
    // The two squares share a 2 by 2 corner: non-zero counts it once, 16 + 16 - 4 = 28, while odd
    // drops it from both, 16 + 16 - 8 = 24. The bow tie's lines cross at (2, 2), a point in no
    // contour, which leaves two triangles of base 4 and height 2, together 8.
    const Case cases[] = {
        {"square", {kSquareCCW}, TESS_WINDING_NONZERO, 16.0f, {{0.5f, 0.5f}, {3.5f, 3.5f}}, {{5, 5}, {-1, 2}}},
        {"clockwise square", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}}, TESS_WINDING_NONZERO, 16.0f, {{2, 2}}, {{5, 2}}},
        {"square with a hole",
         {kSquareCCW, kHoleCW},
         TESS_WINDING_NONZERO,
         12.0f,
         {{0.5f, 2}, {3.5f, 2}},
         {{2, 2}, {1.5f, 2.5f}}},
        {"two overlapping squares, non-zero",
         {kSquareCCW, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}},
         TESS_WINDING_NONZERO,
         28.0f,
         {{1, 1}, {3, 3}, {5, 5}},
         {{5, 1}}},
        {"two overlapping squares, odd",
         {kSquareCCW, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}},
         TESS_WINDING_ODD,
         24.0f,
         {{1, 1}, {5, 5}},
         {{3, 3}, {5, 1}}},
        {"bow tie (an intersection point)",
         {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}},
         TESS_WINDING_NONZERO,
         8.0f,
         {{0.5f, 2}, {3.5f, 2}},
         {{2, 0.5f}, {2, 3.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TessResult result = RunTessellator(c.contours, c.rule);
        ASSERT_TRUE(result.ok);
        EXPECT_NEAR(TriangleArea(result), c.area, 1e-3f);
        for (const TessPoint p : c.inside)
        {
            // At least one, not exactly one: (0.5, 0.5) lies on a diagonal of the square, and if
            // the cut runs there both triangles contain it.
            EXPECT_GE(CoverCount(result, p), 1) << p.x << "," << p.y;
        }
        for (const TessPoint p : c.outside)
        {
            EXPECT_EQ(CoverCount(result, p), 0) << p.x << "," << p.y;
        }
        // Every output vertex is used and listed once.
        std::vector<int> uses(result.vertices.size(), 0);
        for (const int e : result.elements)
        {
            // Asserts, since e is used as an index just below.
            ASSERT_GE(e, 0);
            ASSERT_LT(static_cast<size_t>(e), result.vertices.size());
            ++uses[static_cast<size_t>(e)];
        }
        for (const int use : uses)
        {
            EXPECT_GT(use, 0);
        }
    }
}

TEST(Tessellator, FailureAndEmptyInputLeaveNoTriangles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN coordinate fails the whole run; the valid square beside it gives no triangles
    // either.
    const TessResult bad = RunTessellator({kSquareCCW, {{0, 0}, {nan, 1}, {2, 2}}}, TESS_WINDING_NONZERO);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.vertices.empty());
    EXPECT_TRUE(bad.elements.empty());

    // No contours at all is a success with nothing in it, not a failure.
    const TessResult empty = RunTessellator({}, TESS_WINDING_NONZERO);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.elements.empty());

    // Two points enclose no area. Only the missing triangles are checked, not whether the call
    // reports success.
    const TessResult line = RunTessellator({{{0, 0}, {1, 1}}}, TESS_WINDING_NONZERO);
    EXPECT_TRUE(line.elements.empty());

    // Polygons of 3 to 8 vertices are made, no others.
    TESStesselator* tess = tessNewTess();
    ASSERT_NE(tess, nullptr);
    // Added once for the three calls below. The last one still finds the square, so a refused size
    // does not use up the contours.
    tessAddContour(tess, 2, kSquareCCW.data(), sizeof(TessPoint), 4);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 9, 2, nullptr), 0);
    EXPECT_EQ(tessGetElementCount(tess), 0);
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 2, 2, nullptr), 0);
    EXPECT_EQ(tessGetElementCount(tess), 0);
    // The second 3 asks for three floats per vertex, so the vertex array is stepped by 3 below and
    // the added third coordinate is 0 for flat input.
    EXPECT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 3, nullptr), 1);
    ASSERT_EQ(tessGetElementCount(tess), 2);
    for (int i = 0; i < tessGetVertexCount(tess); ++i)
    {
        EXPECT_EQ(tessGetVertices(tess)[i * 3 + 2], 0.0f);
    }
    tessDeleteTess(tess);
}

// Polygon output: convex counter-clockwise pieces of at most polySize vertices, padded with TESS_UNDEF,
// covering exactly the triangles' area (each inside point once, outside points never).
TEST(Tessellator, MergesTrianglesIntoConvexPolygons)
{
    struct Case
    {
        const char* what;
        std::vector<TessContour> contours;
        int polySize;
        std::vector<TessPoint> inside;
        std::vector<TessPoint> outside;
        // The bound that proves merging. A simple outline of n points cuts into n - 2 triangles: 2
        // for the square (bound 1), 998 for the circle (500), 4 for the L (3) and 6 for the
        // octagon (3).
        int maxElements;
    };
    TessContour circle;
    // A thousand steps of 0.0062831853 make one full turn, counter-clockwise at radius 10.
    for (int i = 0; i < 1000; ++i)
        circle.push_back({std::cos(i * 0.0062831853f) * 10.0f, std::sin(i * 0.0062831853f) * 10.0f});
    const Case cases[] = {
        {"square", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 8, {{1, 1}, {0.1f, 1.9f}}, {{3, 1}}, 1},
        {"circle of 1000 points", {circle}, 8, {{0, 0}, {9.5f, 0.1f}, {-3, 4}}, {{10.5f, 0}}, 500},
        {"L",
         {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
         8,
         {{1.7f, 0.5f}, {0.5f, 1.7f}, {0.3f, 0.2f}},
         {{1.5f, 1.5f}},
         3},
        {"octagon as quads",
         {{{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}}},
         4,
         {{1.5f, 1.5f}},
         {{0.1f, 0.1f}},
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TESStesselator* tess = tessNewTess();
        ASSERT_NE(tess, nullptr);
        for (const TessContour& contour : c.contours)
            tessAddContour(tess, 2, contour.data(), sizeof(TessPoint), static_cast<int>(contour.size()));
        ASSERT_EQ(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, c.polySize, 2, nullptr), 1);
        const int count = tessGetElementCount(tess);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, c.maxElements);
        const float* v = tessGetVertices(tess);
        const int* e = tessGetElements(tess);
        // Counts the pieces that hold p and checks every piece's shape on the way, so the shape
        // checks only run for cases that list at least one point.
        const auto cover = [&](TessPoint p)
        {
            int covered = 0;
            for (int i = 0; i < count; ++i)
            {
                // Each piece takes polySize slots however few vertices it has; with quads, piece 2
                // starts at index 8.
                const int* poly = e + i * c.polySize;
                int n = 0;
                // The vertex count is not stored: it is the number of slots before the first
                // TESS_UNDEF, or polySize when the piece is full.
                while (n < c.polySize && poly[n] != TESS_UNDEF)
                    ++n;
                EXPECT_GE(n, 3);
                for (int k = n; k < c.polySize; ++k)
                    EXPECT_EQ(poly[k], TESS_UNDEF);
                bool in = true;
                for (int k = 0; k < n; ++k)
                {
                    EXPECT_LT(poly[k], tessGetVertexCount(tess));
                    // Three corners in a row, wrapping at n and not at polySize so that padding is
                    // never used as an index: with n = 4 and k = 3 they are 3, 0 and 1.
                    const TessPoint a{v[poly[k] * 2], v[poly[k] * 2 + 1]};
                    const TessPoint b{v[poly[(k + 1) % n] * 2], v[poly[(k + 1) % n] * 2 + 1]};
                    const TessPoint d{v[poly[(k + 2) % n] * 2], v[poly[(k + 2) % n] * 2 + 1]};
                    // Convex and counter-clockwise: every turn is to the left.
                    EXPECT_GE((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0f);
                    // The same cross product with p as the third point: negative means p is right
                    // of this edge and so outside. A point on the edge counts as inside.
                    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f)
                        in = false;
                }
                covered += in ? 1 : 0;
            }
            return covered;
        };
        // Exactly one holds only for points off the borders between pieces, since a border point
        // counts for both.
        for (const TessPoint p : c.inside)
            EXPECT_EQ(cover(p), 1) << p.x << ", " << p.y;
        for (const TessPoint p : c.outside)
            EXPECT_EQ(cover(p), 0) << p.x << ", " << p.y;
        tessDeleteTess(tess);
    }
}
