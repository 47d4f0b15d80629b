// Tracing outlines of pixel blocks: path signs, orientation and hole rules, coverage of every solid pixel
// for each extrusion and threshold, the reduction of straight runs, and tessellation into welded triangles.
#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OutlineTestSupport.h"

namespace
{
// A 16 x 16 ring with a wall of one pixel and a 2 x 2 island in the middle of its hole.
OutlineTestBlock MakeIslandInRing()
{
    OutlineTestBlock block = MakeOutlineRing(16, 0, 1, 1, 14);
    // Only the alpha byte of each island pixel is set, because solidity is decided by alpha alone.
    // The 16 here must match the block's width: pixel (7, 7) is byte (7 * 16 + 7) * 4 + 3 = 479.
    for (const int y : {7, 8})
        for (const int x : {7, 8})
            block.rgba[(static_cast<size_t>(y) * 16 + x) * 4 + 3] = 255;
    return block;
}

// The sign is kOutlineSolid or kOutlineHole. Counting each separately lets a test tell a lost hole
// from a lost solid, which the total path count would not show.
int CountPaths(const SpriteOutlineTracer& tracer, int32_t sign)
{
    int count = 0;
    for (int i = 0; i < tracer.GetPathCount(); ++i)
        count += tracer.GetPath(i).GetSign() == sign ? 1 : 0;
    return count;
}

// Keeps the arguments that the tests vary and fixes the rest. Callers that leave out the mode
// exercise area decimation only.
void TraceBlock(SpriteOutlineTracer& tracer, const OutlineTestBlock& block, float tolerance, uint32_t threshold,
                bool keepHoles, int extrude, int mode = kOutlineAreaDecimation)
{
    tracer.Trace(block.rgba.data(), block.width, block.height, tolerance, threshold, keepHoles, extrude, 1.0f, mode);
}
} // namespace

// Counts paths by sign for each case, then checks every path for minimum area, direction of travel
// and whole-pixel vertices.
TEST(SpriteOutlineTracer, SolidsRunCounterClockwiseHolesClockwiseAndHolesFollowTheRules)
{
    struct Case
    {
        const char* name;
        OutlineTestBlock block;
        // A negative value asks for the automatic tolerance, which also affects which holes
        // survive: the same 4 x 4 hole is dropped at -1 but kept at 0 and 0.5.
        float tolerance;
        bool keepHoles;
        int extrude;
        int solids;
        int holes;
    };
    // The expected counts fix several rules. A hole of one pixel leaves no path, and neither does
    // a lone pixel unless it is extruded. Blobs that meet only at a corner form one solid path,
    // while an island inside a hole is a second solid beside the ring's outer path.
    const Case cases[] = {
        {"solid block", MakeOutlineRing(8, 1, 0, 0, 0), 0.0f, true, 0, 1, 0},
        {"ring, holes kept", MakeOutlineRing(12, 1, 4, 4, 4), 0.0f, true, 0, 1, 1},
        {"ring, holes not kept", MakeOutlineRing(12, 1, 4, 4, 4), 0.0f, false, 0, 1, 0},
        {"hole of one pixel", MakeOutlineRing(8, 1, 4, 3, 1), 0.0f, true, 0, 1, 0},
        {"small hole, automatic tolerance", MakeOutlineRing(16, 0, 6, 6, 4), -1.0f, true, 0, 1, 0},
        {"small hole, tolerance 0", MakeOutlineRing(16, 0, 6, 6, 4), 0.0f, true, 0, 1, 1},
        {"small hole, tolerance 0.5", MakeOutlineRing(16, 0, 6, 6, 4), 0.5f, true, 0, 1, 1},
        {"large hole, automatic tolerance", MakeOutlineRing(16, 0, 2, 2, 12), -1.0f, true, 0, 1, 1},
        {"two blobs",
         MakeOutlineBlock(
             {"###.....", "###.....", "###.....", "........", "........", ".....###", ".....###", ".....###"}),
         0.0f, true, 0, 2, 0},
        {"blobs touching at a corner", MakeOutlineBlock({"###...", "###...", "###...", "...###", "...###", "...###"}),
         0.0f, true, 0, 1, 0},
        {"island in a ring",
         MakeOutlineBlock({"##########", "#........#", "#........#", "#...##...#", "#...##...#", "#........#",
                           "#........#", "##########"}),
         0.0f, true, 0, 2, 1},
        {"island in a ring, extruded", MakeIslandInRing(), 0.0f, true, 1, 2, 1},
        {"single pixel", MakeOutlineBlock({"...", ".#.", "..."}), 0.0f, true, 0, 0, 0},
        {"single pixel, extruded", MakeOutlineBlock({"...", ".#.", "..."}), 0.0f, true, 1, 1, 0},
        {"cross", MakeOutlineBlock({".#.", "###", ".#."}), 0.0f, true, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counts must not depend on how the outline is simplified, so both modes share one
        // expectation.
        for (const int mode : {kOutlineAreaDecimation, kOutlineSpanSubdivision})
        {
            SpriteOutlineTracer tracer;
            TraceBlock(tracer, c.block, c.tolerance, 0, c.keepHoles, c.extrude, mode);
            EXPECT_EQ(CountPaths(tracer, kOutlineSolid), c.solids);
            EXPECT_EQ(CountPaths(tracer, kOutlineHole), c.holes);
            for (int i = 0; i < tracer.GetPathCount(); ++i)
            {
                const OutlinePath& path = tracer.GetPath(i);
                // GetArea is positive for holes too, so it carries no orientation. Regions below 4
                // units must already have been discarded, whatever their sign.
                EXPECT_GE(path.GetArea(), 4.0f);
                // Direction is read from the base vertices: a positive signed area means a solid
                // and a negative one a hole.
                const float base = OutlineSignedArea(path.GetBaseVertices());
                if (path.GetSign() == kOutlineSolid)
                {
                    EXPECT_GT(base, 0.0f);
                }
                else
                {
                    EXPECT_LT(base, 0.0f);
                }
                // Final vertices must lie on whole pixel coordinates, although base vertices may
                // be fractional, as the pushed-out rectangle corners in the next test are.
                for (const OutlineVertex& v : path.GetVertices())
                {
                    EXPECT_EQ(v.x, std::floor(v.x));
                    EXPECT_EQ(v.y, std::floor(v.y));
                }
            }
        }
    }
}

TEST(SpriteOutlineTracer, TracedAreasAndStraightRuns)
{
    // One tracer serves all three blocks, so each Trace must replace the earlier paths; the second
    // count of 1 would fail if they piled up.
    SpriteOutlineTracer tracer;
    TraceBlock(tracer, MakeOutlineBlock({".#.", "###", ".#."}), 0.0f, 0, true, 0);
    ASSERT_EQ(tracer.GetPathCount(), 1);
    // The corners of the cross are cut diagonally: the 3 x 3 box has area 9, and four corner
    // triangles of 0.5 each leave 7, more than the 5 solid pixels.
    EXPECT_EQ(tracer.GetPath(0).GetArea(), 7.0f);

    // A rectangle keeps its four corners, each pushed out along its diagonal normal.
    TraceBlock(tracer, MakeOutlineBlock({"......", ".####.", ".####.", ".####.", "......"}), 0.0f, 0, true, 0);
    ASSERT_EQ(tracer.GetPathCount(), 1);
    const OutlineVertexList& base = tracer.GetPath(0).GetBaseVertices();
    ASSERT_EQ(base.size(), 4u);
    // Each component of a unit diagonal is sqrt(0.5), about 0.707. The solid pixels span x 1 to 5
    // and y 1 to 4, so corner (5, 1) moves to about (5.707, 0.293).
    const float d = std::sqrt(0.5f);
    const float expected[4][2] = {{5 + d, 1 - d}, {5 + d, 4 + d}, {1 - d, 4 + d}, {1 - d, 1 - d}};
    // Corners are searched for in any position, so the test does not depend on which vertex the
    // path starts from.
    for (const auto& corner : expected)
    {
        bool found = false;
        for (const OutlineVertex& v : base)
            found = found || (std::fabs(v.x - corner[0]) < 1e-5f && std::fabs(v.y - corner[1]) < 1e-5f);
        EXPECT_TRUE(found) << corner[0] << "," << corner[1];
    }
    // The area is that of the 4 x 3 pixel rectangle before its corners are pushed out; the pushed
    // rectangle would measure about 5.414 x 4.414.
    EXPECT_EQ(tracer.GetPath(0).GetArea(), 12.0f);
    Rectf bounds;
    ASSERT_TRUE(tracer.GetBounds(bounds));
    // Bounds, unlike the area, include the push, so they start at about 0.293 and are 2 * d larger
    // than the pixels on each axis.
    EXPECT_NEAR(bounds.x, 1 - d, 1e-5f);
    EXPECT_NEAR(bounds.y, 1 - d, 1e-5f);
    EXPECT_NEAR(bounds.width, 4 + 2 * d, 1e-5f);
    EXPECT_NEAR(bounds.height, 3 + 2 * d, 1e-5f);

    // Bounds are clamped into the block.
    TraceBlock(tracer, MakeOutlineBlock({"####", "####", "####"}), 0.0f, 0, true, 0);
    // This block is solid up to its border, so the pushed corners would fall outside it, at about
    // -0.707 and 4.707 in x. Clamping brings them back to exactly 0 and 4.
    ASSERT_TRUE(tracer.GetBounds(bounds));
    EXPECT_EQ(bounds, Rectf(0, 0, 4, 3));
}

TEST(SpriteOutlineTracer, NothingSolidGivesNoPathNoTrianglesAndNoBounds)
{
    const OutlineTestBlock opaque = MakeOutlineRing(6, 0, 0, 0, 0);
    const OutlineTestBlock clear = MakeOutlineBlock({"....", "....", "...."});
    struct Case
    {
        const char* name;
        const OutlineTestBlock* block;
        uint32_t threshold;
    };
    // A pixel is solid only when its alpha is strictly above the threshold. Alpha is at most 255,
    // so a threshold of 255 already empties a fully opaque block, and 1000 must not wrap round to
    // a small byte value.
    for (const Case& c : {Case{"clear block", &clear, 0}, Case{"threshold 255", &opaque, 255},
                          Case{"threshold above a byte", &opaque, 1000}})
    {
        SCOPED_TRACE(c.name);
        SpriteOutlineTracer tracer;
        // Extruding by 2 shows that growing an empty mask still yields nothing.
        TraceBlock(tracer, *c.block, 0.0f, c.threshold, true, 2);
        EXPECT_EQ(tracer.GetPathCount(), 0);
        Rectf bounds(1, 2, 3, 4);
        EXPECT_FALSE(tracer.GetBounds(bounds));
        core::vector<Vector2f, kMemSprites> points;
        core::vector<int32_t, kMemSprites> indices;
        tracer.Tessellate(points, indices);
        EXPECT_TRUE(points.empty());
        EXPECT_TRUE(indices.empty());
    }
    SpriteOutlineTracer tracer;
    // Null pixels with a valid size, and valid pixels with a zero width, must both end the trace
    // without a path.
    tracer.Trace(nullptr, 4, 4, 0.0f, 0, true, 0, 1.0f, 1);
    EXPECT_EQ(tracer.GetPathCount(), 0);
    tracer.Trace(opaque.rgba.data(), 0, 6, 0.0f, 0, true, 0, 1.0f, 1);
    EXPECT_EQ(tracer.GetPathCount(), 0);
}

// The outline may reach beyond the solid pixels but must not cut into them. Each solid pixel is
// checked twice: against the traced paths and against the triangles built from them.
TEST(SpriteOutlineTracer, OutlinesNeverShrinkIntoASolidPixelForAnyExtrusionOrThreshold)
{
    for (const auto& [name, block] : OutlineCoverageBlocks())
        for (const int extrude : {0, 1, 2, 5})
        {
            // Without growth a region of less than 4 units of area is not outlined at all: the speckle has
            // such specks, so it is checked grown only.
            if (extrude == 0 && std::string(name) == "speckle")
                continue;
            // Sixteen combinations run for each block and extrusion. Holes are kept throughout, so
            // simplifying a hole's outline must not eat into the wall around it either.
            for (const uint32_t threshold : {0u, 60u, 128u, 200u})
                for (const float tolerance : {0.0f, 0.5f, 1.0f, -1.0f})
                {
                    SCOPED_TRACE(testing::Message() << name << " extrude " << extrude << " threshold " << threshold
                                                    << " tolerance " << tolerance);
                    SpriteOutlineTracer tracer;
                    TraceBlock(tracer, block, tolerance, threshold, true, extrude);

                    // The mask the tracer outlines: thresholded, then grown.
                    std::vector<uint8_t> solid(static_cast<size_t>(block.width) * block.height);
                    for (int32_t y = 0; y < block.height; ++y)
                        for (int32_t x = 0; x < block.width; ++x)
                            solid[static_cast<size_t>(y) * block.width + x] = block.Alpha(x, y) > threshold ? 1 : 0;
                    // Growth has to follow thresholding, since it works on the finished mask.
                    // Without it the loop below would check only the original pixels and miss an
                    // outline that cuts into the grown margin.
                    SpriteOutlineTracer::DilateMask(solid.data(), block.width, block.height, extrude);

                    core::vector<Vector2f, kMemSprites> points;
                    core::vector<int32_t, kMemSprites> indices;
                    tracer.Tessellate(points, indices);
                    // Every pair of points is compared because tessellation must weld: corners
                    // shared by triangles use one index instead of a duplicate point. Two points
                    // may agree on one axis, but not on both.
                    for (size_t a = 0; a < points.size(); ++a)
                        for (size_t b = a + 1; b < points.size(); ++b)
                        {
                            EXPECT_FALSE(std::fabs(points[a].x - points[b].x) <= 1e-5f &&
                                         std::fabs(points[a].y - points[b].y) <= 1e-5f);
                        }
                    ASSERT_EQ(indices.size() % 3, 0u);
                    // These are assertions that end the test, because the coverage loop indexes
                    // points with these values. The sign is tested before the cast, which would
                    // turn a negative index into a huge one.
                    for (const int32_t index : indices)
                    {
                        ASSERT_GE(index, 0);
                        ASSERT_LT(static_cast<size_t>(index), points.size());
                    }

                    for (int32_t y = 0; y < block.height; ++y)
                        for (int32_t x = 0; x < block.width; ++x)
                        {
                            if (solid[static_cast<size_t>(y) * block.width + x] == 0)
                                continue;
                            // A pixel is sampled at its centre, so pixel (3, 2) is tested at (3.5,
                            // 2.5).
                            const float px = static_cast<float>(x) + 0.5f;
                            const float py = static_cast<float>(y) + 0.5f;
                            bool inside = false;
                            // Only solid paths count here. A nonzero winding number means the
                            // centre is enclosed, and one enclosing path is enough.
                            for (int i = 0; i < tracer.GetPathCount() && !inside; ++i)
                                inside = tracer.GetPath(i).GetSign() == kOutlineSolid &&
                                         OutlineWinding(tracer.GetPath(i).GetVertices(), px, py) != 0;
                            bool covered = false;
                            // Writing t + 2 < size, rather than subtracting from the unsigned
                            // size, keeps the loop from running when there are no triangles.
                            for (size_t t = 0; t + 2 < indices.size() && !covered; t += 3)
                                covered = OutlineInTriangle(Vector2f(px, py), points[static_cast<size_t>(indices[t])],
                                                            points[static_cast<size_t>(indices[t + 1])],
                                                            points[static_cast<size_t>(indices[t + 2])]);
                            // Separate expectations show where a pixel was lost: failing both
                            // points to the traced outline, failing only the second to the
                            // tessellation.
                            EXPECT_TRUE(inside) << "pixel " << x << "," << y;
                            EXPECT_TRUE(covered) << "pixel " << x << "," << y;
                        }
                }
        }
}

// The list is treated as a closed loop, so the first and last vertices are judged against
// neighbours across the wrap. In the "first vertex" case (2, 0) lies between the last vertex (0,
// 0) and (4, 0), so it goes and the list then starts at (4, 0).
TEST(SpriteOutlineTracer, CleanPathsDropNearCollinearVertices)
{
    struct Case
    {
        const char* name;
        OutlineVertexList in;
        OutlineVertexList out;
    };
    const Case cases[] = {
        {"middle of an edge", MakeOutlineVertices({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}),
         MakeOutlineVertices({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
        {"run of collinear points", MakeOutlineVertices({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}}),
         MakeOutlineVertices({{0, 0}, {3, 0}, {3, 3}})},
        {"first vertex", MakeOutlineVertices({{2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}),
         MakeOutlineVertices({{4, 0}, {4, 4}, {0, 4}, {0, 0}})},
        {"last vertex", MakeOutlineVertices({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}}),
         MakeOutlineVertices({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
        {"no collinear vertex", MakeOutlineVertices({{0, 0}, {4, 0}, {4, 4}}),
         MakeOutlineVertices({{0, 0}, {4, 0}, {4, 4}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cleanup edits the list in place, so it works on a copy of the constant case.
        OutlineVertexList list = c.in;
        CleanupNearCollinear(list);
        // The sizes must match before the elements are compared by index. Exact equality then
        // shows that the remaining vertices keep their order and are not moved.
        ASSERT_EQ(list.size(), c.out.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            EXPECT_EQ(list[i].x, c.out[i].x);
            EXPECT_EQ(list[i].y, c.out[i].y);
        }
    }
}
