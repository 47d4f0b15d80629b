// Simplifying traced outlines: refused removals, corner refusal by the neighbours' normals, the vertex counts
// of both strategies, and clipping of solid outlines to their bounds.
#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "OutlineTestSupport.h"

namespace
{
// A counter-clockwise circle-like outline of n vertices around (50, 50), radius 40 with a ripple.
OutlineVertexList MakeOutlineWheel(int n)
{
    OutlineVertexList list;
    for (int i = 0; i < n; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float radius = 40.0f + 3.0f * std::sin(5.0f * angle);
        OutlineVertex v;
        v.x = std::round(50.0f + radius * std::cos(angle));
        v.y = std::round(50.0f + radius * std::sin(angle));
        list.push_back(v);
    }
    return list;
}
} // namespace

TEST(OutlineSimplify, ARemovalThatWouldCrossTheOutlineIsRefusedAndTheNextCheapestTried)
{
    // Joining the neighbours of vertex 0 or of vertex 1 crosses the notch at (5, 3); joining those of the
    // notch crosses nothing.
    OutlineVertexList vertices = MakeOutlineVertices({{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}});
    const float costs[5] = {1.0f, 2.0f, -1.0f, 3.0f, -1.0f};
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        vertices[i].sign = 1;
        vertices[i].cost = costs[i];
    }
    OutlinePath path;
    path.SetForTesting(vertices, kOutlineHole, 0, 0, 10, 10);
    EXPECT_TRUE(path.SegmentCrossesOutline(Vector2f(0, 10), Vector2f(10, 0)));
    EXPECT_TRUE(path.SegmentCrossesOutline(Vector2f(0, 0), Vector2f(10, 10)));
    EXPECT_FALSE(path.SegmentCrossesOutline(Vector2f(10, 10), Vector2f(0, 10)));

    ASSERT_TRUE(path.RemoveCheapestVertex());
    const OutlineVertexList& after = path.GetVertices();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].cost, -1.0f);
    EXPECT_EQ(after[1].cost, -1.0f);
    EXPECT_EQ(after[2].accumulatedCost, 3.0f); // (10, 10) and (0, 10) carry the notch's cost
    EXPECT_EQ(after[3].accumulatedCost, 3.0f);
    EXPECT_EQ(after[3].x, 0.0f);
    EXPECT_EQ(after[3].y, 10.0f);

    // With the notch refused as well, no candidate is left and nothing is removed.
    vertices[3].cost = -1.0f;
    path.SetForTesting(vertices, kOutlineHole, 0, 0, 10, 10);
    EXPECT_FALSE(path.RemoveCheapestVertex());
    EXPECT_EQ(path.GetVertices().size(), 5u);
    EXPECT_EQ(path.GetVertices()[0].cost, -1.0f);
    EXPECT_EQ(path.GetVertices()[1].cost, -1.0f);
    EXPECT_EQ(path.PickCheapestVertex(), -1);
}

TEST(OutlineSimplify, SimplificationStopsEarlyWhenEveryRemovalIsRefused)
{
    // A comb: every vertex's removal either crosses a tooth or is refused by its normals, so even tolerance
    // 1 keeps more than the minimum.
    OutlineVertexList comb = MakeOutlineVertices(
        {{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 1}, {6, 1}, {6, 10}, {4, 10}, {4, 1}, {2, 1}, {2, 10}, {0, 10}});
    OutlinePath path;
    path.SetForTesting(comb, kOutlineHole, 0, 0, 10, 10);
    path.Simplify(1.0f, kOutlineAreaDecimation);
    EXPECT_GT(path.GetVertices().size(), 4u);
    EXPECT_LT(path.GetVertices().size(), comb.size());
    // What is left never crosses itself.
    const OutlineVertexList& left = path.GetVertices();
    for (size_t i = 0; i < left.size(); ++i)
    {
        const OutlineVertex& a = left[i];
        const OutlineVertex& b = left[(i + 1) % left.size()];
        OutlinePath single;
        single.SetForTesting(left, kOutlineHole, 0, 0, 10, 10);
        EXPECT_FALSE(single.SegmentCrossesOutline(Vector2f(a.x, a.y), Vector2f(b.x, b.y)));
    }
}

TEST(OutlineSimplify, CornersWithParallelOrPerpendicularNeighbourNormalsAreNeverRemoved)
{
    struct Case
    {
        const char* name;
        float anx, any; // normal of the vertex before the corner
        float cnx, cny; // normal of the vertex after it
        bool removable;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"parallel", 0.0f, -1.0f, 0.0f, -1.0f, false},
        {"at right angles", s, -s, s, s, false},
        {"wider than a right angle", 0.0f, -1.0f, 0.0f, 1.0f, false},
        {"obtuse but under 90 degrees apart", 0.0f, -1.0f, s, -s, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A convex corner at (4, 0) between (0, 0) and (8, 2) on a counter-clockwise outline.
        OutlineVertexList vertices = MakeOutlineVertices({{-4, 4}, {0, 0}, {4, 0}, {8, 2}, {8, 6}, {0, 8}});
        vertices[1].nx = c.anx;
        vertices[1].ny = c.any;
        vertices[3].nx = c.cnx;
        vertices[3].ny = c.cny;
        OutlinePath path;
        path.SetForTesting(vertices, kOutlineSolid, -10, -10, 20, 20);
        path.ComputeCornerCost(2);
        const OutlineVertex& corner = path.GetVertices()[2];
        if (c.removable)
        {
            EXPECT_GE(corner.cost, 0.0f);
            EXPECT_GE(corner.t, 0.0f);
        }
        else
        {
            EXPECT_EQ(corner.cost, -1.0f);
            EXPECT_EQ(corner.t, 0.0f);
        }
    }
}

TEST(OutlineSimplify, VertexCountsOfBothStrategies)
{
    struct Case
    {
        int n;
        float tolerance;
    };
    const Case cases[] = {{5, 0.0f},  {5, 1.0f},  {12, 0.5f}, {40, 0.0f}, {40, 0.25f},
                          {40, 0.9f}, {40, 1.0f}, {97, 0.6f}, {97, 2.0f}, {97, -3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.n << " vertices, tolerance " << c.tolerance);
        const OutlineVertexList wheel = MakeOutlineWheel(c.n);
        const float clamped = std::fmin(std::fmax(c.tolerance, 0.0f), 1.0f);
        const int target = static_cast<int>(static_cast<float>(c.n) * (1.0f - clamped));

        // Span subdivision: at most max(target, 4) base vertices, in ascending index order.
        OutlinePath spans;
        spans.SetForTesting(wheel, kOutlineHole, 0, 0, 100, 100);
        spans.Simplify(c.tolerance, kOutlineSpanSubdivision);
        const OutlineVertexList& kept = spans.GetVertices();
        EXPECT_LE(kept.size(), static_cast<size_t>(std::max(target, 4)));
        EXPECT_GE(kept.size(), std::min<size_t>(wheel.size(), 2));
        size_t next = 0;
        for (const OutlineVertex& v : kept)
        {
            while (next < wheel.size() && (wheel[next].x != v.x || wheel[next].y != v.y))
                ++next;
            EXPECT_LT(next, wheel.size()) << "not a base vertex in ascending order";
            ++next;
        }

        // Area decimation of a hole (not clipped): never below one vertex under max(target, 5) and never
        // fewer than 4; a removal can be refused, so the count may stay above the target.
        OutlinePath area;
        area.SetForTesting(wheel, kOutlineHole, 0, 0, 100, 100);
        area.Simplify(c.tolerance, kOutlineAreaDecimation);
        const size_t left = area.GetVertices().size();
        EXPECT_LE(left, wheel.size());
        EXPECT_GE(left, 4u);
        EXPECT_GE(left, static_cast<size_t>(std::max(target, 5) - 1));
    }

    // Four vertices: unchanged by both strategies.
    const OutlineVertexList square = MakeOutlineVertices({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    for (const int mode : {kOutlineAreaDecimation, kOutlineSpanSubdivision})
    {
        OutlinePath path;
        path.SetForTesting(square, kOutlineSolid, 0, 0, 4, 4);
        path.Simplify(1.0f, mode);
        ASSERT_EQ(path.GetVertices().size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(path.GetVertices()[i].x, square[i].x);
            EXPECT_EQ(path.GetVertices()[i].y, square[i].y);
        }
    }
}

TEST(OutlineSimplify, TracedPathsLoseOneVertexAtToleranceZeroAndShrinkToFourAtOne)
{
    const OutlineTestBlock disc = MakeOutlineBlock({
        "....####....",
        "..########..",
        ".##########.",
        ".##########.",
        "############",
        "############",
        "############",
        "############",
        ".##########.",
        ".##########.",
        "..########..",
        "....####....",
    });
    SpriteOutlineTracer tracer;
    tracer.Trace(disc.rgba.data(), disc.width, disc.height, 0.0f, 0, false, 0, 1.0f, kOutlineAreaDecimation);
    ASSERT_EQ(tracer.GetPathCount(), 1);
    OutlinePath path = tracer.GetPath(0);
    const size_t base = path.GetBaseVertices().size();
    ASSERT_GE(base, 5u);
    // As a hole the path is not clipped, so the counts are the decimation's own.
    path.SetForTesting(path.GetBaseVertices(), kOutlineHole, path.GetMinX(), path.GetMinY(), path.GetMaxX(),
                       path.GetMaxY());
    path.Simplify(0.0f, kOutlineAreaDecimation);
    EXPECT_EQ(path.GetVertices().size(), base - 1);
    // Target 0 becomes 5: the last removal, from 5 to 4, happens when the remaining corners allow it.
    path.Simplify(1.0f, kOutlineAreaDecimation);
    EXPECT_GE(path.GetVertices().size(), 4u);
    EXPECT_LE(path.GetVertices().size(), 5u);
}

TEST(OutlineSimplify, ClippedSolidOutlinesStayInsideTheirBounds)
{
    // A diamond reaching beyond the bounds on every side.
    const OutlineVertexList diamond = MakeOutlineVertices({{5, -2}, {12, 5}, {5, 12}, {-2, 5}});
    OutlinePath path;
    path.SetForTesting(diamond, kOutlineSolid, 0, 0, 10, 10);
    path.ClipToBounds();
    const OutlineVertexList& clipped = path.GetVertices();
    EXPECT_EQ(clipped.size(), 8u);
    for (const OutlineVertex& v : clipped)
    {
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 10.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 10.0f);
        EXPECT_EQ(v.cost, 0.0f);
    }
    EXPECT_NEAR(OutlineSignedArea(clipped), 82.0f, 1e-4f);

    // Every traced solid path, simplified by area, ends inside its bounds.
    for (const auto& [name, block] : OutlineCoverageBlocks())
    {
        SCOPED_TRACE(name);
        SpriteOutlineTracer tracer;
        tracer.Trace(block.rgba.data(), block.width, block.height, 0.7f, 0, true, 2, 1.0f, kOutlineAreaDecimation);
        for (int i = 0; i < tracer.GetPathCount(); ++i)
        {
            const OutlinePath& traced = tracer.GetPath(i);
            if (traced.GetSign() != kOutlineSolid)
                continue;
            for (const OutlineVertex& v : traced.GetVertices())
            {
                EXPECT_GE(v.x, std::floor(traced.GetMinX() + 0.5f));
                EXPECT_LE(v.x, std::floor(traced.GetMaxX() + 0.5f));
                EXPECT_GE(v.y, std::floor(traced.GetMinY() + 0.5f));
                EXPECT_LE(v.y, std::floor(traced.GetMaxY() + 0.5f));
            }
        }
    }
}
