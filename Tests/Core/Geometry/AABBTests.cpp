// Box types and the box, sphere, plane, ray and segment tests.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Support/VectorExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks the two box types and the intersection functions on numbers small enough to work out by
// hand, so results are compared exactly except where a rotation or matrix brings in rounding. AABB
// holds a centre and half sizes while MinMaxAABB holds two corners, so this shared box spans -1 to
// 1 on each axis. A plane gives a point the signed distance dot(normal, p) + d, and a box is
// rejected only when it lies wholly on the negative side.
const AABB kUnitBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));

} // namespace

TEST(AABB, VertexOrders)
{
    // Spans (0, 0, 0) to (2, 4, 6), the same box as minMax below, so only the vertex order
    // differs.
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 2.0f, 3.0f));
    Vector3f v[8];
    // The index bits choose the sides, bit 0 for x, bit 1 for y and bit 2 for z: vertex 5 is high
    // in x and z, {2, 0, 6}.
    box.GetVertices(v);
    // x fastest, then y, then z.
    const Vector3f expected[8] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 0},
                                  {0, 0, 6}, {2, 0, 6}, {0, 4, 6}, {2, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], v[i]) << i;

    // A loop around the lower face, then around the upper face.
    const MinMaxAABB minMax(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 4.0f, 6.0f));
    // Compared with AABB, vertices 2 and 3 trade places, as do 6 and 7, so corner indices cannot
    // be carried over from one type to the other.
    minMax.GetVertices(v);
    const Vector3f loop[8] = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 0}, {0, 0, 6}, {2, 0, 6}, {2, 4, 6}, {0, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(loop[i], v[i]) << i;
}

TEST(AABB, ContainmentAndDistance)
{
    struct Case
    {
        Vector3f p;
        bool inside;
        // The sum over the axes of the squared distance beyond the box: (2, 2, -2) is 1 outside on
        // each of the three, which gives 3.
        float sqrDistance;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, 0.0f), true, 0.0f},   {Vector3f(1.0f, 0.0f, 0.0f), true, 0.0f}, // on a face
        {Vector3f(1.0f, -1.0f, 1.0f), true, 0.0f},  {Vector3f(2.0f, 0.0f, 0.0f), false, 1.0f},
        {Vector3f(-3.0f, 0.5f, 0.0f), false, 4.0f}, {Vector3f(2.0f, 2.0f, -2.0f), false, 3.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.inside, kUnitBox.IsInside(c.p));
        EXPECT_EQ(c.sqrDistance, SqrDistancePointAABB(c.p, kUnitBox));
    }
}

TEST(AABB, Encapsulate)
{
    AABB box = kUnitBox;
    box.Encapsulate(Vector3f(0.5f, 0.5f, 0.5f)); // inside: unchanged
    EXPECT_EQ(kUnitBox.m_Center, box.m_Center);
    EXPECT_EQ(kUnitBox.m_Extent, box.m_Extent);
    // On x the box grows from -1..1 to -1..3, so centre 1 and half size 2. The point's y of -1
    // lies on a face already and changes nothing.
    box.Encapsulate(Vector3f(3.0f, -1.0f, 0.0f));
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), box.m_Center);
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 1.0f), box.m_Extent);
}

TEST(MinMaxAABB, CombineHandlesEmptyBoxes)
{
    // A default-constructed box is the empty one. It must add nothing to a combination, not even
    // the origin.
    const MinMaxAABB empty;
    const MinMaxAABB a(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const MinMaxAABB b(Vector3f(-1.0f, 0.5f, 2.0f), Vector3f(0.5f, 3.0f, 4.0f));
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(a.IsValid());

    // Filled with nines so that any old content surviving the combination would show.
    MinMaxAABB out(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
    CombineMinMaxAABB(out, empty, b);
    EXPECT_EQ(b.m_Min, out.m_Min);
    EXPECT_EQ(b.m_Max, out.m_Max);
    CombineMinMaxAABB(out, a, empty);
    EXPECT_EQ(a.m_Min, out.m_Min);
    EXPECT_EQ(a.m_Max, out.m_Max);
    CombineMinMaxAABB(out, empty, empty);
    EXPECT_FALSE(out.IsValid());
    CombineMinMaxAABB(out, a, b);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), out.m_Min);
    EXPECT_EQ(Vector3f(1.0f, 3.0f, 4.0f), out.m_Max);

    // The centre is the midpoint and the extent half the size: y from 0 to 3 gives 1.5 and 1.5.
    const AABB centred(out);
    EXPECT_EQ(Vector3f(0.0f, 1.5f, 2.0f), centred.m_Center);
    EXPECT_EQ(Vector3f(1.0f, 1.5f, 2.0f), centred.m_Extent);
}

TEST(AABB, BoxAgainstBoxOnTouchingFaces)
{
    struct Case
    {
        const char* name;
        AABB b;
        bool strict;
        bool inclusive;
    };
    // The two tests differ only where the centre distance equals the sum of the half sizes: 2 = 1
    // + 1 on x, 1.5 = 1 + 0.5 on z. A gap on a single axis is enough for both to miss.
    const Case cases[] = {
        {"overlapping", AABB(Vector3f(1.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), true, true},
        {"touching face to face", AABB(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), false, true},
        {"touching on z", AABB(Vector3f(0.0f, 0.5f, -1.5f), Vector3f(0.5f, 0.5f, 0.5f)), false, true},
        {"apart", AABB(Vector3f(2.5f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), false, false},
        {"apart on one axis only", AABB(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f)), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.strict, IntersectAABBAABB(kUnitBox, c.b)) << c.name;
        EXPECT_EQ(c.inclusive, IntersectAABBAABBInclusive(kUnitBox, c.b)) << c.name;
    }
}

TEST(AABB, BoxAgainstSphereIsStrict)
{
    struct Case
    {
        Sphere sphere;
        bool hit;
    };
    // The distance runs from the sphere's centre to the nearest point of the box. For the 1.4 row
    // that is the edge point (1, 1, 0), and 1.96 falls just short of 2.
    const Case cases[] = {
        {Sphere(Vector3f(3.0f, 0.0f, 0.0f), 2.0f), false}, // distance² 4 = radius² 4: touching misses
        {Sphere(Vector3f(3.0f, 0.0f, 0.0f), 2.001f), true},
        {Sphere(Vector3f(2.0f, 2.0f, 0.0f), 1.5f), true}, // distance² 2 < 2.25
        {Sphere(Vector3f(2.0f, 2.0f, 0.0f), 1.4f), false},
        {Sphere(Vector3f(0.0f, 0.0f, 0.0f), 0.1f), true}, // inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, IntersectAABBSphere(kUnitBox, c.sphere)) << c.sphere.center.x << " r " << c.sphere.radius;
}

TEST(AABB, PlaneSetTests)
{
    // Plane 1 has the unit box wholly behind it; planes 0 and 2 do not.
    const Plane planes[3] = {Plane(1.0f, 0.0f, 0.0f, 5.0f), Plane(1.0f, 0.0f, 0.0f, -2.0f),
                             Plane(0.0f, 1.0f, 0.0f, 0.0f)};
    // The box corner furthest along the normal decides: for plane 1 it lies at -2 + 1 = -1, still
    // behind. Counts of 1 and 0 stop before that plane, and no planes reject nothing.
    EXPECT_FALSE(IntersectAABBPlaneBounds(kUnitBox, planes, 3));
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, planes, 1));
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, planes, 0));

    // A box that exactly touches the plane from behind (dist + reach = 0) is not rejected.
    const Plane touching(1.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, &touching, 1));

    struct Case
    {
        unsigned mask;
        bool result;
    };
    // Bit i selects plane i, so the masks that include bit 1, here 2 and 7, are the ones that
    // fail.
    const Case cases[] = {{0u, true}, {1u, true}, {2u, false}, {5u, true}, {7u, false}, {4u, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, IntersectAABBPlaneBoundsMasked(kUnitBox, planes, c.mask)) << c.mask;
    // Mask 0 reads no plane at all.
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(kUnitBox, nullptr, 0u));

    // The top bit of the mask is tested like any other (and the scan ends).
    Plane many[32];
    for (Plane& p : many)
        p = Plane(0.0f, 0.0f, 1.0f, 10.0f);
    // Only plane 31 rejects the box (-10 + 1 = -9), so the two results below depend on whether bit
    // 31 is looked at.
    many[31] = Plane(0.0f, 0.0f, 1.0f, -10.0f);
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(kUnitBox, many, 0x80000000u));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(kUnitBox, many, 0x7fffffffu));

    Plane frustum[6];
    for (Plane& p : frustum)
        p = Plane(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(IntersectAABBFrustum(kUnitBox, frustum));
    // The last of the six planes is the only one to reject, at -1.5 + 1 = -0.5, so a loop that
    // ended early would miss it.
    frustum[5] = Plane(0.0f, -1.0f, 0.0f, -1.5f);
    EXPECT_FALSE(IntersectAABBFrustum(kUnitBox, frustum));
}

TEST(Planes, SmallestDistanceBehindPlanes)
{
    const Plane planes[3] = {Plane(1.0f, 0.0f, 0.0f, -3.0f), Plane(0.0f, 1.0f, 0.0f, -1.0f),
                             Plane(0.0f, 0.0f, 1.0f, 5.0f)};
    // The origin is 3 behind the first plane, 1 behind the second and in front of the third, so
    // the smaller depth, 1, is returned. 0 means that the point is behind none of them.
    EXPECT_EQ(1.0f, SmallestDistanceBehindPlanes(Vector3f(0.0f, 0.0f, 0.0f), planes, 3));
    EXPECT_EQ(0.0f, SmallestDistanceBehindPlanes(Vector3f(4.0f, 2.0f, 0.0f), planes, 3));
    // On a plane is not behind it.
    EXPECT_EQ(0.0f, SmallestDistanceBehindPlanes(Vector3f(3.0f, 1.0f, 0.0f), planes, 3));
    EXPECT_EQ(0.0f, SmallestDistanceBehindPlanes(Vector3f(0.0f, 0.0f, 0.0f), planes, 0));
}

TEST(Planes, RayAndSegment)
{
    const Plane plane(0.0f, 0.0f, 1.0f, -2.0f); // z = 2
    float t = -7.0f;
    // The parameter counts in lengths of the direction, which is not normalized: 2 / 4 = 0.5.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 4.0f)), plane, t));
    EXPECT_EQ(0.5f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f)), plane, t));
    EXPECT_EQ(-2.0f, t); // written even though the hit is behind the origin
    t = -7.0f;
    // The slope towards the plane is tiny but not zero. It is treated as parallel and not divided
    // by, which would put the hit some twenty million lengths away.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0000001f)), plane, t));
    EXPECT_EQ(-7.0f, t); // parallel: untouched

    Vector3f hit(9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 2.0f), plane, hit));
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 2.0f), hit); // the plane through b: t = 1
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0.0f, 0.0f, 2.0f), Vector3f(0.0f, 0.0f, 8.0f), plane, hit));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 2.0f), hit); // through a: t = 0
    // Refilled so that a miss writing to it would show. The first segment stops at z = 1 and would
    // need t = 2; the second runs parallel to the plane.
    hit = Vector3f(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), plane, hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(5.0f, 0.0f, 0.0f), plane, hit));
    EXPECT_EQ(Vector3f(9.0f, 9.0f, 9.0f), hit);
}

TEST(AABB, TransformByRotationAndMatrix)
{
    const AABB box(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f));
    // A quaternion holds the sine and cosine of half the angle, hence the further halving of 90°.
    const float s = std::sin(kHalfPI * 0.5f);
    const Quaternionf q(0.0f, 0.0f, s, std::cos(kHalfPI * 0.5f)); // 90° about z
    AABB out;
    TransformAABBByPositionRotation(box, Vector3f(10.0f, 0.0f, 0.0f), q, out);
    // The quarter turn swaps the x and y half sizes and takes the centre (1, 0, 0) to (0, 1, 0)
    // before the position is added.
    ExpectVectorNear(Vector3f(2.0f, 1.0f, 3.0f), out.m_Extent, 1e-6f);
    ExpectVectorNear(Vector3f(10.0f, 1.0f, 0.0f), out.m_Center, 1e-6f);

    AABB back;
    // The round trip restores the box only because a quarter turn keeps it aligned with the axes;
    // at other angles each step would enlarge it.
    InverseTransformAABBByPositionRotation(out, Vector3f(10.0f, 0.0f, 0.0f), q, back);
    ExpectVectorNear(box.m_Center, back.m_Center, 1e-6f);
    ExpectVectorNear(box.m_Extent, back.m_Extent, 1e-6f);

    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f)), Vector3f(2.0f, 1.0f, 0.5f));
    AABB byMatrix, byCorners;
    TransformAABBByMatrix(box, m, byMatrix);
    TransformAABBCorners(box, m, byCorners);
    // Two routes to the same enclosing box check each other under a general rotation and uneven
    // scale, with a wider tolerance for the longer arithmetic.
    ExpectVectorNear(byCorners.m_Center, byMatrix.m_Center, 1e-5f);
    ExpectVectorNear(byCorners.m_Extent, byMatrix.m_Extent, 1e-5f);
}

TEST(Triangles, Area)
{
    // Half of 2 * 2 for the right triangle; three points on one line enclose no area.
    EXPECT_EQ(2.0f, TriangleArea3D(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f), Vector3f(0.0f, 2.0f, 0.0f)));
    EXPECT_EQ(0.0f, TriangleArea3D(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f)));
}
