// Polygon and ray clipping, frustum corners, the focused light hull and slice spheres.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/PolygonClipping.h"
#include "Runtime/Core/Geometry/ShadowGeometry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Support/VectorExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Corners of the box [lo, hi] in frustum corner order.
void BoxCorners(const Vector3f& lo, const Vector3f& hi, Vector3f corners[8])
{
    MinMaxAABB(lo, hi).GetVertices(corners);
}
} // namespace

TEST(ClipPolygonAgainstPlane, SquareCutThroughTheMiddle)
{
    const Vector3f square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Plane keepPositiveX(1.0f, 0.0f, 0.0f, 0.0f);
    Vector3f out[8];
    Vector3f newPoints[4];
    uint8_t outCount = 0;
    uint8_t newCount = 0;
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, keepPositiveX, outCount, out, newCount, newPoints));
    ASSERT_EQ(4, outCount);
    const Vector3f expected[4] = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
    ASSERT_EQ(2, newCount);
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), newPoints[0]);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), newPoints[1]);
}

TEST(ClipPolygonAgainstPlane, WhollyBehindInThePlaneAndDegenerate)
{
    const Vector3f triangle[3] = {{0, 0, -1}, {1, 0, -2}, {0, 1, -3}};
    const Plane zUp(0.0f, 0.0f, 1.0f, 0.0f);
    Vector3f out[8];
    Vector3f newPoints[4];
    uint8_t outCount = 9;
    uint8_t newCount = 1;
    EXPECT_FALSE(ClipPolygonAgainstPlane(3, triangle, zUp, outCount, out, newCount, newPoints));
    EXPECT_EQ(0, outCount);
    EXPECT_EQ(1, newCount);

    // All distances 0: every vertex kept, starting from v[1].
    const Vector3f flat[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    newCount = 0;
    EXPECT_TRUE(ClipPolygonAgainstPlane(4, flat, zUp, outCount, out, newCount, newPoints));
    ASSERT_EQ(4, outCount);
    EXPECT_EQ(flat[1], out[0]);
    EXPECT_EQ(flat[2], out[1]);
    EXPECT_EQ(flat[3], out[2]);
    EXPECT_EQ(flat[0], out[3]);
    EXPECT_EQ(0, newCount);

    // Two vertices are no polygon.
    outCount = 5;
    EXPECT_FALSE(ClipPolygonAgainstPlane(2, flat, zUp, outCount, out, newCount, newPoints));
    EXPECT_EQ(0, outCount);
}

TEST(ClipRayParameter, SlabSteps)
{
    struct Case
    {
        const char* name;
        float den, num;
        bool accepted;
        float tMin, tMax; // after the step, from [0, 10]
    };
    const Case cases[] = {
        {"parallel outside", 0.0f, -0.5f, false, 0.0f, 10.0f},
        {"parallel on the boundary", 0.0f, 0.0f, true, 0.0f, 10.0f},
        {"parallel inside", 1e-11f, 3.0f, true, 0.0f, 10.0f},
        {"upper bound", 2.0f, 1.0f, true, 0.0f, 0.5f},
        {"upper bound beyond tMax", 2.0f, 40.0f, true, 0.0f, 10.0f},
        {"upper bound below tMin", 2.0f, -1.0f, false, 0.0f, 10.0f},
        {"lower bound", -2.0f, -1.0f, true, 0.5f, 10.0f},
        {"lower bound below tMin", -2.0f, 1.0f, true, 0.0f, 10.0f},
        {"lower bound beyond tMax", -1.0f, -11.0f, false, 0.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        float tMin = 0.0f;
        float tMax = 10.0f;
        EXPECT_EQ(c.accepted, ClipRayParameter(tMin, tMax, c.den, c.num)) << c.name;
        EXPECT_EQ(c.tMin, tMin) << c.name;
        EXPECT_EQ(c.tMax, tMax) << c.name;
    }
}

TEST(ProjectClippedPolygonsBounds, ClampsXAndYButNotZ)
{
    const Vector3f vertices[7] = {{-3, -2, 5}, {3, -2, 5}, {3, 2, 5}, {-3, 2, 5}, {0, 0, -1}, {1, 0, -1}, {0, 1, -1}};
    const uint8_t counts[2] = {4, 3};
    const Plane zPositive(0.0f, 0.0f, 1.0f, 0.0f); // the triangle at z = -1 is clipped away
    MinMaxAABB box;
    ProjectClippedPolygonsBounds(vertices, counts, 2, zPositive, Matrix4x4f::identity, box);
    EXPECT_EQ(Vector3f(-1.0f, -1.0f, 5.0f), box.m_Min);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 5.0f), box.m_Max);

    // Perspective division, growing what the caller put in the box.
    Matrix4x4f halve = Matrix4x4f::identity;
    halve.Get(3, 3) = 2.0f;
    MinMaxAABB grown(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    const uint8_t one[1] = {3};
    const Vector3f small[3] = {{0.5f, 0.25f, 1.0f}, {-0.5f, 0.25f, 1.0f}, {0.0f, -0.5f, 1.0f}};
    ProjectClippedPolygonsBounds(small, one, 1, zPositive, halve, grown);
    EXPECT_EQ(Vector3f(-0.25f, -0.25f, 0.0f), grown.m_Min);
    EXPECT_EQ(Vector3f(0.25f, 0.125f, 0.5f), grown.m_Max);
}

TEST(FrustumPoints, CornersOfAnInversePerspective)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Matrix4x4f clipToView;
    ASSERT_TRUE(InvertMatrix4x4Full(projection, clipToView));
    Vector3f corners[8];
    GetFrustumPoints(clipToView, corners);
    const Vector3f expected[8] = {{-1, -1, -1},    {1, -1, -1},    {1, 1, -1},    {-1, 1, -1},
                                  {-10, -10, -10}, {10, -10, -10}, {10, 10, -10}, {-10, 10, -10}};
    for (int i = 0; i < 8; ++i)
        ExpectVectorNear(expected[i], corners[i], 1e-4f);

    // Vanishing w gives the origin.
    GetFrustumPoints(Matrix4x4f::zero, corners);
    for (const Vector3f& c : corners)
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), c);

    Vector3f slice[8];
    GetFrustumSlicePoints(expected, 0.0f, 0.5f, slice);
    EXPECT_EQ(expected[0], slice[0]);
    EXPECT_EQ(Vector3f(-5.5f, -5.5f, -5.5f), slice[4]);
    EXPECT_EQ(Vector3f(5.5f, 5.5f, -5.5f), slice[6]);
}

TEST(CalculateFocusedLightHull, BoundsHoldingTheWholeSlice)
{
    Vector3f corners[8];
    BoxCorners(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f), corners);
    const MinMaxAABB bounds(Vector3f(-5.0f, -5.0f, -5.0f), Vector3f(5.0f, 5.0f, 5.0f));
    const Vector3f lightDir(0.0f, -1.0f, 0.0f); // shining down: casters lie above
    std::vector<Vector3f> points;
    CalculateFocusedLightHull(corners, lightDir, bounds, points);
    // 24 face vertices (every corner three times), each followed by its projection to the top of the bounds.
    ASSERT_EQ(48u, points.size());
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_EQ(Vector3f(points[i].x, 5.0f, points[i].z), points[i + 1]) << i;
        EXPECT_EQ(1.0f, std::fabs(points[i].x));
    }
}

TEST(CalculateFocusedLightHull, SliceCutByTheBoundsAndMissingThem)
{
    Vector3f corners[8];
    BoxCorners(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f), corners);

    // Bounds cutting the slice at y = 0: the cut closes the set, and every point lies in the bounds.
    const MinMaxAABB half(Vector3f(-5.0f, 0.0f, -5.0f), Vector3f(5.0f, 5.0f, 5.0f));
    core::vector<Vector3f> points;
    CalculateFocusedLightHull(corners, Normalize(Vector3f(0.2f, -1.0f, 0.1f)), half, points);
    ASSERT_FALSE(points.empty());
    bool sawCut = false;
    for (const Vector3f& p : points)
    {
        EXPECT_GE(p.y, -1e-6f);
        EXPECT_LE(p.y, 5.0f + 1e-5f);
        EXPECT_LE(std::fabs(p.x), 5.0f + 1e-5f);
        sawCut |= p.y == 0.0f;
    }
    EXPECT_TRUE(sawCut);

    // Bounds beside the slice: nothing appended.
    const MinMaxAABB away(Vector3f(10.0f, 10.0f, 10.0f), Vector3f(11.0f, 11.0f, 11.0f));
    std::vector<Vector3f> untouched(3, Vector3f(7.0f, 7.0f, 7.0f));
    CalculateFocusedLightHull(corners, Vector3f(0.0f, -1.0f, 0.0f), away, untouched);
    EXPECT_EQ(3u, untouched.size());
}

TEST(CalculateFocusedLightHull, CutPolygonsCloseEveryPlaneButTheLast)
{
    Vector3f corners[8];
    BoxCorners(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f), corners);
    struct Case
    {
        const char* name;
        MinMaxAABB bounds;
        size_t points;
    };
    // Cutting the cube in half leaves five quads (20 vertices). A cut by the first plane (y >= min.y) adds
    // the eight intersection points as one more polygon (28 vertices); a cut by the sixth (z <= max.z) adds
    // none. Every vertex is followed by its projection.
    const Case cases[] = {
        {"cut by y >= 0", MinMaxAABB(Vector3f(-5.0f, 0.0f, -5.0f), Vector3f(5.0f, 5.0f, 5.0f)), 56},
        {"cut by z <= 0", MinMaxAABB(Vector3f(-5.0f, -5.0f, -5.0f), Vector3f(5.0f, 5.0f, 0.0f)), 40},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3f> points;
        CalculateFocusedLightHull(corners, Vector3f(0.0f, -1.0f, 0.0f), c.bounds, points);
        EXPECT_EQ(c.points, points.size()) << c.name;
    }
}

TEST(BoundingSphereOfFrustumSlice, CandidatesInOrder)
{
    Vector3f center;
    float radius = 0.0f;

    // A slice whose far face is much wider than its near face: the sphere on the far diagonal holds the
    // near corners.
    Vector3f wide[8] = {{-0.1f, -0.1f, -1}, {0.1f, -0.1f, -1}, {0.1f, 0.1f, -1}, {-0.1f, 0.1f, -1},
                        {-4, -4, -2},       {4, -4, -2},       {4, 4, -2},       {-4, 4, -2}};
    CalculateBoundingSphereOfFrustumSlice(wide, center, radius);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -2.0f), center);
    EXPECT_EQ(std::sqrt(32.0f), radius);

    // A slice whose near face is tall and whose far face is small: the sphere on the near edge from corner
    // 0 to corner 3 holds corners 5 and 7.
    Vector3f tall[8] = {{-1, -10, -1},      {1, -10, -1},      {1, 10, -1},      {-1, 10, -1},
                        {-0.1f, -0.1f, -2}, {0.1f, -0.1f, -2}, {0.1f, 0.1f, -2}, {-0.1f, 0.1f, -2}};
    CalculateBoundingSphereOfFrustumSlice(tall, center, radius);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -1.0f), center);
    EXPECT_EQ(10.0f, radius);

    // A cube: neither diagonal sphere holds the other two points; the sphere through corners 0, 3, 5
    // and 7 is the cube's circumsphere.
    Vector3f cube[8];
    BoxCorners(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f), cube);
    CalculateBoundingSphereOfFrustumSlice(cube, center, radius);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), center, 1e-6f);
    EXPECT_NEAR(std::sqrt(3.0f), radius, 1e-6f);
}

TEST(SphereThroughFourPoints, RecoversTheSphere)
{
    const Vector3f points[4] = {{3, 2, 3}, {1, 4, 3}, {1, 2, 5}, {-1, 2, 3}};
    Vector3f center;
    float radius = 0.0f;
    SphereThroughFourPoints(points, center, radius);
    ExpectVectorNear(Vector3f(1.0f, 2.0f, 3.0f), center, 1e-5f);
    EXPECT_NEAR(2.0f, radius, 1e-5f);
}

TEST(SpotLightPyramid, ApexAndFarCorners)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Vector3f out[5];
    GetSpotLightPyramidPoints(10.0f, 2.0f, m, out);
    const Vector3f expected[5] = {{1, 2, 3}, {-4, -3, 13}, {6, -3, 13}, {6, 7, 13}, {-4, 7, 13}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
}
