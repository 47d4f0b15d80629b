#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
const float kTriA[3] = {0, 0, 0};
const float kTriB[3] = {0, 1, 1};
const float kTriC[3] = {1, 2, 0};

TEST(NavGeometry, HeightOnTriangleHitsOnEdgesAndWithinTolerance)
{
    struct Case
    {
        float x, z;
        bool hit;
        float height;
    };
    // Weights: u of b (z), w of c (x); the height is 1 * u + 2 * w.
    const Case cases[] = {
        {0.25f, 0.25f, true, 0.75f},      // inside
        {0.0f, 0.5f, true, 0.5f},         // on edge ab
        {0.5f, 0.5f, true, 1.5f},         // on edge bc
        {-0.00005f, 0.5f, true, 0.4999f}, // 0.5e-4 outside ab
        {-0.001f, 0.5f, false, 0.0f},     // too far outside
        {0.5f, 0.50005f, true, 1.50005f}, // just past bc, inside the 1.0001 sum limit
        {0.6f, 0.6f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float p[3] = {c.x, 10.0f, c.z};
        float height = -99.0f;
        EXPECT_EQ(heightOnTriangle(p, kTriA, kTriB, kTriC, &height), c.hit) << c.x << ", " << c.z;
        if (c.hit)
            EXPECT_NEAR(height, c.height, 1e-4f);
        else
            EXPECT_EQ(height, -99.0f);
    }
    // A degenerate triangle gives non-finite weights and no hit.
    const float p[3] = {0, 0, 0};
    float height = -99.0f;
    EXPECT_FALSE(heightOnTriangle(p, kTriA, kTriA, kTriB, &height));
}

TEST(NavGeometry, PointSegmentDistance)
{
    const float s[3] = {1, 0, 1};
    const float e[3] = {3, 5, 1};
    const float p[3] = {2, 7, 3};
    float t = -1.0f;
    EXPECT_FLOAT_EQ(pointSegmentDistanceSq2D(p, s, e, &t), 4.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    const float before[3] = {-1, 0, 1};
    EXPECT_FLOAT_EQ(pointSegmentDistanceSq2D(before, s, e, &t), 4.0f);
    EXPECT_EQ(t, 0.0f);
    // s == e: the distance to s with t 0.
    EXPECT_FLOAT_EQ(pointSegmentDistanceSq2D(p, s, s, &t), 5.0f);
    EXPECT_EQ(t, 0.0f);
}

// The unit square in the winding of the tiles: (0,0), (0,1), (1,1), (1,0) in x, z.
const float kSquare[12] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};

TEST(NavGeometry, PointInConvexPolyCountsTheBorderAsInside)
{
    const float inside[3] = {0.5f, 3, 0.5f}, onEdge[3] = {1.0f, 0, 0.5f}, corner[3] = {0, 0, 0},
                outside[3] = {1.01f, 0, 0.5f};
    EXPECT_TRUE(pointInConvexPoly2D(inside, kSquare, 4));
    EXPECT_TRUE(pointInConvexPoly2D(onEdge, kSquare, 4));
    EXPECT_TRUE(pointInConvexPoly2D(corner, kSquare, 4));
    EXPECT_FALSE(pointInConvexPoly2D(outside, kSquare, 4));
}

TEST(NavGeometry, PointPolyEdgeDistances)
{
    const float p[3] = {0.25f, 0, 0.5f};
    float distances[4], parameters[4];
    EXPECT_TRUE(pointPolyEdgeDistances2D(p, kSquare, 4, distances, parameters));
    // Edge j runs from vertex j to vertex j + 1.
    EXPECT_FLOAT_EQ(distances[0], 0.0625f); // x = 0
    EXPECT_FLOAT_EQ(parameters[0], 0.5f);
    EXPECT_FLOAT_EQ(distances[1], 0.25f); // z = 1
    EXPECT_FLOAT_EQ(parameters[1], 0.25f);
    EXPECT_FLOAT_EQ(distances[2], 0.5625f); // x = 1
    EXPECT_FLOAT_EQ(distances[3], 0.25f);   // z = 0
    EXPECT_FLOAT_EQ(parameters[3], 0.75f);
    const float outside[3] = {2.0f, 0, 0.5f};
    EXPECT_FALSE(pointPolyEdgeDistances2D(outside, kSquare, 4, distances, parameters));
}

// Up to four vertices the edges are measured side by side: bit for bit what one edge after the other gives.
TEST(NavGeometry, PointPolyEdgeDistancesAreThoseOfEachEdgeInTurnBitForBit)
{
    uint32_t seed = 7;
    auto random = [&seed](float low, float high)
    {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int round = 0; round < 4000; ++round)
    {
        const int count = 1 + round % 6;
        float verts[6 * 3];
        for (int v = 0; v < count; ++v)
        {
            // Every few rounds a vertex repeats the one before it (an edge of no length) or lies on a grid line
            // the point shares, so that ties, zero lengths and parameters clamped at both ends all come up.
            const bool repeat = v > 0 && round % 5 == 1;
            verts[v * 3] = repeat ? verts[(v - 1) * 3] : std::round(random(-4.0f, 4.0f) * 2.0f) * 0.5f;
            verts[v * 3 + 1] = random(-1.0f, 1.0f);
            verts[v * 3 + 2] = repeat ? verts[(v - 1) * 3 + 2] : random(-4.0f, 4.0f);
        }
        float p[3] = {round % 3 == 0 ? std::round(random(-5.0f, 5.0f)) : random(-5.0f, 5.0f), 0.0f,
                      random(-5.0f, 5.0f)};
        if (round == 100)
            p[0] = nan;
        if (round == 200)
            p[2] = inf;
        if (round == 300)
            verts[0] = nan;
        float distances[6], parameters[6], expectedDistances[6], expectedParameters[6];
        const bool inside = pointPolyEdgeDistances2D(p, verts, count, distances, parameters);
        const bool expectedInside =
            pointPolyEdgeDistances2DOneByOne(p, verts, count, expectedDistances, expectedParameters);
        SCOPED_TRACE(round);
        EXPECT_EQ(expectedInside, inside);
        EXPECT_EQ(0, std::memcmp(expectedDistances, distances, sizeof(float) * static_cast<size_t>(count)));
        EXPECT_EQ(0, std::memcmp(expectedParameters, parameters, sizeof(float) * static_cast<size_t>(count)));
    }
}

TEST(NavGeometry, ClipSegmentByConvexPoly)
{
    float tMin, tMax;
    int entry, exit;
    const float a[3] = {0.25f, 0, 0.25f}, b[3] = {0.75f, 0, 0.75f};
    EXPECT_TRUE(clipSegmentByConvexPoly2D(a, b, kSquare, 4, &tMin, &tMax, &entry, &exit));
    EXPECT_EQ(tMin, 0.0f);
    EXPECT_EQ(tMax, 1.0f);
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(exit, -1);

    // Across the square along x: enters through edge 0 (x = 0), leaves through edge 2 (x = 1).
    const float left[3] = {-1, 0, 0.5f}, right[3] = {3, 0, 0.5f};
    EXPECT_TRUE(clipSegmentByConvexPoly2D(left, right, kSquare, 4, &tMin, &tMax, &entry, &exit));
    EXPECT_FLOAT_EQ(tMin, 0.25f);
    EXPECT_FLOAT_EQ(tMax, 0.5f);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(exit, 2);

    // Parallel to an edge and outside it, and crossing nothing.
    const float above[3] = {-1, 0, 2}, aboveEnd[3] = {3, 0, 2};
    EXPECT_FALSE(clipSegmentByConvexPoly2D(above, aboveEnd, kSquare, 4, &tMin, &tMax, &entry, &exit));
    const float far[3] = {2, 0, -1}, farEnd[3] = {3, 0, 2};
    EXPECT_FALSE(clipSegmentByConvexPoly2D(far, farEnd, kSquare, 4, &tMin, &tMax, &entry, &exit));
}

TEST(NavGeometry, ConvexPolysOverlapNeedsMoreThanTouching)
{
    float shifted[12];
    auto shift = [&](float dx)
    {
        for (int i = 0; i < 4; ++i)
        {
            shifted[i * 3 + 0] = kSquare[i * 3 + 0] + dx;
            shifted[i * 3 + 1] = 0;
            shifted[i * 3 + 2] = kSquare[i * 3 + 2];
        }
    };
    shift(1.0f);
    EXPECT_FALSE(convexPolysOverlap2D(kSquare, 4, shifted, 4));
    shift(0.999f);
    EXPECT_TRUE(convexPolysOverlap2D(kSquare, 4, shifted, 4));
    shift(0.0f);
    EXPECT_TRUE(convexPolysOverlap2D(kSquare, 4, shifted, 4));
    shift(3.0f);
    EXPECT_FALSE(convexPolysOverlap2D(kSquare, 4, shifted, 4));

    const float axis[3] = {1, 0, 1};
    float low, high;
    projectPolyOnAxis2D(axis, kSquare, 4, &low, &high);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 2.0f);
}

TEST(NavGeometry, ClosestPointOnTriangleRegions)
{
    struct Case
    {
        float p[3];
        float expected[3];
    };
    const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 0, 2};
    const Case cases[] = {
        {{-1, 0, -1}, {0, 0, 0}},           // vertex a
        {{3, 0, -1}, {2, 0, 0}},            // vertex b
        {{1, 0, -1}, {1, 0, 0}},            // edge ab
        {{-1, 0, 3}, {0, 0, 2}},            // vertex c
        {{-1, 0, 1}, {0, 0, 1}},            // edge ac
        {{2, 0, 2}, {1, 0, 1}},             // edge bc
        {{0.5f, 3, 0.5f}, {0.5f, 0, 0.5f}}, // interior
    };
    for (const Case& test : cases)
    {
        float out[3];
        closestPointOnTriangle(out, test.p, a, b, c);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(out[axis], test.expected[axis]) << test.p[0] << ", " << test.p[2];
    }
}

TEST(NavGeometry, ClassifyOutsideTile)
{
    const float low[3] = {0, 0, 0}, high[3] = {4, 1, 4};
    struct Case
    {
        float x, z;
        uint8_t side;
    };
    // Codes 1, 3, 2, 6, 4, 12, 8, 9 map to sides 0-7; the maximum counts as outside, the minimum as inside.
    const Case cases[] = {{4, 2, 0},   {5, 5, 1},  {2, 4, 2},  {-1, 5, 3},   {-0.1f, 2, 4},
                          {-1, -1, 5}, {2, -1, 6}, {5, -1, 7}, {2, 2, 0xFF}, {0, 0, 0xFF}};
    for (const Case& c : cases)
    {
        const float p[3] = {c.x, 0.5f, c.z};
        EXPECT_EQ(classifyOutsideTile(p, low, high), c.side) << c.x << ", " << c.z;
    }
}
} // namespace
