// Paths: the solver chosen by the node count, constant-speed sampling, wrapping and clamping, reversal,
// closing, and the degenerate paths of no, one or coincident nodes.

#include "Game/Tween/GoPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ZorvaEngine::Vector3;

namespace
{
// Compares axis by axis, so a failure shows which coordinate is off. Callers pass a wider
// tolerance where sampling is less exact.
void ExpectPoint(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A zigzag, not a straight line: x counts up while y alternates between 0 and 1. Line(4) gives
// (0,0), (1,1), (2,0), (3,1), and Line(5) ends at (4,0,0).
std::vector<Vector3> Line(int count)
{
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    return points;
}
} // namespace

TEST(GoPathTests, TheSolverFollowsTheNodeCount)
{
    struct Case
    {
        int nodes;
        // The second constructor argument. When true, straight segments are used whatever the node
        // count.
        bool forced;
        GoPathType type;
    };
    // Four nodes appear twice to show that the flag wins over the count: cubic Bezier without it,
    // straight lines with it.
    for (Case c : {Case{2, false, GoPathType::StraightLine}, Case{3, false, GoPathType::QuadraticBezier},
                   Case{4, false, GoPathType::CubicBezier}, Case{5, false, GoPathType::CatmullRom},
                   Case{7, false, GoPathType::CatmullRom}, Case{4, true, GoPathType::StraightLine}})
        EXPECT_EQ(c.type, GoPath(Line(c.nodes), c.forced).GetPathType()) << c.nodes << " " << c.forced;
}

TEST(GoPathTests, CurvePointsAndConstantSpeed)
{
    GoPath line({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(3, 0, 0)}, true);
    line.BuildPath();
    // The legs are 1 and 2 long, so half of the total 3 lies 0.5 into the second leg, at x = 1.5.
    // Sampling by node index instead of distance would give the middle node, x = 1.
    ExpectPoint(Vector3(1.5f, 0, 0), line.GetPointOnPath(0.5f));
    EXPECT_FLOAT_EQ(3.0f, line.GetPathLength());
    // Building again must start the length afresh; adding to the old sum would give 6.
    line.BuildPath();
    EXPECT_FLOAT_EQ(3.0f, line.GetPathLength());

    // The end point is second in a cubic Bezier.
    GoPath cubic({Vector3(0, 0, 0), Vector3(3, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)}, false);
    // Start 0, controls 1 and 2 and end 3 are evenly spaced, so x = 3t and the middle is 1.5.
    // Taking the nodes in list order as start, control, control, end would give 1.75.
    ExpectPoint(Vector3(1.5f, 0, 0), cubic.GetPoint(0.5f));
    ExpectPoint(Vector3(3, 0, 0), cubic.GetPoint(1.0f));

    GoPath quadratic({Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(2, 0, 0)}, false);
    // The weights at 0.5 are 1/4, 1/2, 1/4: x = 0.5 + 0.5 = 1 and y = 0.5 * 2 = 1.
    ExpectPoint(Vector3(1, 1, 0), quadratic.GetPoint(0.5f));

    // A Catmull-Rom passes through its inner nodes; the outer two only shape it.
    GoPath spline({Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)}, false);
    // GetPoint takes the raw curve parameter and needs no BuildPath here. Three inner nodes make
    // two segments, so the middle one falls at 0.5.
    ExpectPoint(Vector3(0, 0, 0), spline.GetPoint(0.0f));
    ExpectPoint(Vector3(1, 1, 0), spline.GetPoint(0.5f));
    ExpectPoint(Vector3(2, 0, 0), spline.GetPoint(1.0f));
    spline.BuildPath();
    // The straight distance between the curve's ends is 2, and the detour over (1,1,0) must make
    // the path longer.
    EXPECT_GT(spline.GetPathLength(), 2.0f);
    ExpectPoint(Vector3(2, 0, 0), spline.GetPointOnPath(1.0f), 1e-3f);

    // Two points: plain interpolation.
    GoPath two({Vector3(0, 0, 0), Vector3(0, 4, 0)}, false);
    two.BuildPath();
    // A quarter of the length 4 is 1.
    ExpectPoint(Vector3(0, 1, 0), two.GetPointOnPath(0.25f));
}

TEST(GoPathTests, OpenPathsClampAndClosedPathsWrap)
{
    GoPath open({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)}, true);
    open.BuildPath();
    // Past the end the last node is held, and before the start the first.
    ExpectPoint(Vector3(2, 0, 0), open.GetPointOnPath(1.3f));
    ExpectPoint(Vector3(0, 0, 0), open.GetPointOnPath(-0.5f));

    GoPath closed({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)}, true);
    closed.ClosePath();
    EXPECT_EQ(5u, closed.Nodes().size());
    // A path that already ends where it starts gains no further node, so closing can be repeated.
    closed.ClosePath();
    EXPECT_EQ(5u, closed.Nodes().size());
    closed.BuildPath();
    // The square's perimeter is 4. 1.25 wraps to 0.25, which is one unit along and so the corner
    // (1,0,0).
    ExpectPoint(closed.GetPointOnPath(0.25f), closed.GetPointOnPath(1.25f));
    ExpectPoint(Vector3(1, 0, 0), closed.GetPointOnPath(1.25f));
}

TEST(GoPathTests, ClosingACatmullRomGivesNewEndControls)
{
    GoPath spline({Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)}, false);
    spline.ClosePath();
    const std::vector<Vector3>& nodes = spline.Nodes();
    // The three inner nodes stay, the first of them is repeated at the end, and a control goes on
    // each side: 1 + 3 + 1 + 1 = 6. The assertion also guards the read of nodes[4] below.
    ASSERT_EQ(6u, nodes.size());
    // The loop runs through (0,0,0), (1,1,0), (2,0,0) and back to (0,0,0).
    ExpectPoint(Vector3(0, 0, 0), nodes[1]);
    ExpectPoint(Vector3(0, 0, 0), nodes[4]);
    spline.BuildPath();
    ExpectPoint(Vector3(0, 0, 0), spline.GetPoint(0.0f));
    ExpectPoint(Vector3(0, 0, 0), spline.GetPoint(1.0f));
}

// Reversal is a state and not a toggle: a second ReverseNodes changes nothing, and a single
// UnreverseNodes restores the first order.
TEST(GoPathTests, ReversingTwiceReversesOnce)
{
    GoPath path(Line(5), false);
    path.ReverseNodes();
    path.ReverseNodes();
    ExpectPoint(Vector3(4, 0, 0), path.Nodes().front());
    ExpectPoint(Vector3(0, 0, 0), path.LastNode());
    path.UnreverseNodes();
    ExpectPoint(Vector3(0, 0, 0), path.Nodes().front());
    ExpectPoint(Vector3(4, 0, 0), path.LastNode());
}

TEST(GoPathTests, DegeneratePathsSampleANodeOrTheOrigin)
{
    for (bool forced : {false, true})
    {
        GoPath empty({}, forced);
        empty.BuildPath();
        ExpectPoint(Vector3(), empty.GetPointOnPath(0.5f));
        ExpectPoint(Vector3(), empty.GetPoint(0.5f));
        ExpectPoint(Vector3(), empty.LastNode());
        // Nothing is asserted here; closing a path with no first node to copy only has to return.
        empty.ClosePath();

        GoPath single({Vector3(2, 3, 4)}, forced);
        single.BuildPath();
        ExpectPoint(Vector3(2, 3, 4), single.GetPointOnPath(0.7f));
        ExpectPoint(Vector3(2, 3, 4), single.GetPoint(0.7f));

        const Vector3 p(1, 1, 1);
        GoPath flat({p, p, p, p, p}, forced);
        flat.BuildPath();
        // With a total length of 0, dividing a distance by it would give NaN, which the point
        // check below would reject.
        EXPECT_EQ(0.0f, flat.GetPathLength());
        ExpectPoint(p, flat.GetPointOnPath(0.5f));
    }
}

TEST(GoPathTests, PathFileBytesAreWholeLittleEndianNodes)
{
    // Two whole nodes of 12 bytes each, then three bytes that are too few for another.
    const uint8_t bytes[] = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0xc0, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x20, 0x41, 0x01, 0x02, 0x03};
    struct Case
    {
        size_t size;
        size_t nodes;
        // The expected return value: true when no bytes are left over, which includes empty input.
        bool whole;
    };
    // Leftover bytes do not discard the nodes before them: 27 bytes give 27 / 12 = 2 nodes and
    // false, while 11 bytes give none and false.
    for (Case c : {Case{0, 0, true}, Case{11, 0, false}, Case{12, 1, true}, Case{24, 2, true}, Case{27, 2, false}})
    {
        std::vector<Vector3> nodes;
        EXPECT_EQ(c.whole, GoPath::ReadNodes(bytes, c.size, nodes)) << c.size;
        // Must be an assertion that ends the test, since nodes[0] and nodes[1] are read next.
        ASSERT_EQ(c.nodes, nodes.size()) << c.size;
        if (c.nodes > 0)
            ExpectPoint(Vector3(1.0f, 2.0f, -3.0f), nodes[0]);
        if (c.nodes > 1)
            ExpectPoint(Vector3(0.0f, -1.0f, 10.0f), nodes[1]);
    }
}

TEST(GoPathTests, QuadraticBezierClosedFormLengthMatchesTheCurve)
{
    // A straight control gives twice the first leg; a bent curve matches a fine polyline.
    EXPECT_FLOAT_EQ(2.0f, GoPath::QuadraticBezierLength(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)));
    const Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 0, 1);
    GoPath curve({p0, p1, p2}, false);
    float polyline = 0.0f;
    Vector3 previous = curve.GetPoint(0.0f);
    // Adds up 2000 short chords. Chords cut the bends, so the sum falls slightly under the true
    // length; the 1e-3 tolerance covers that and the float rounding of the sum.
    for (int i = 1; i <= 2000; ++i)
    {
        const Vector3 p = curve.GetPoint(static_cast<float>(i) / 2000.0f);
        const Vector3 d = p - previous;
        polyline += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        previous = p;
    }
    EXPECT_NEAR(polyline, GoPath::QuadraticBezierLength(p0, p1, p2), 1e-3f);
}
