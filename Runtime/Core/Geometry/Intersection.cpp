#include "Runtime/Core/Geometry/Intersection.h"

#include <cmath>

namespace
{
constexpr float kParallelEpsilon = 0.000001f;

// The box is wholly behind the plane when its centre's distance plus its reach along the normal is
// negative. Kept scalar with the sums in x, y, z order: a four-lane horizontal add would round the
// boundary cases differently from the scalar tests that other code compares against.
inline bool IsBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    const Vector3f& n = plane.normal;
    const float dist = n.x * c.x + n.y * c.y + n.z * c.z + plane.distance;
    const float reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
    return dist + reach < 0.0f;
}
} // namespace

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    const Vector3f d = p - box.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = box.m_Extent[i];
        if (d[i] < -e)
        {
            const float delta = d[i] + e;
            sum += delta * delta;
        }
        else if (d[i] > e)
        {
            const float delta = d[i] - e;
            sum += delta * delta;
        }
    }
    return sum;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return SqrDistancePointAABB(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IsBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, unsigned mask)
{
    // Bounded by the width of the mask so that a mask with its top bit set cannot loop forever once the
    // bit shifts out.
    for (unsigned i = 0; i < 32u && (mask >> i) != 0u; ++i)
    {
        if ((mask >> i) & 1u)
        {
            if (IsBehindPlane(box, planes[i]))
                return false;
        }
    }
    return true;
}

float SmallestDistanceBehindPlanes(const Vector3f& p, const Plane* planes, int count)
{
    float best = -INFINITY;
    for (int i = 0; i < count; ++i)
    {
        const float e = planes[i].GetDistanceToPoint(p);
        if (e > best && e < 0.0f)
            best = e;
    }
    return best == -INFINITY ? 0.0f : -best;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float den = Dot(plane.normal, ray.direction);
    if (std::fabs(den) < kParallelEpsilon)
        return false;
    t = (-Dot(plane.normal, ray.origin) - plane.distance) / den;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out)
{
    const Vector3f v = b - a;
    const float den = Dot(plane.normal, v);
    if (std::fabs(den) < kParallelEpsilon)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / den;
    if (t < 0.0f || t > 1.0f)
        return false;
    out = a + v * t;
    return true;
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}
