/*
 * Converts, grows, merges and transforms axis-aligned boxes. Growing works on corners, so the
 * centre form is turned into corners and back. Rotations and matrices act on the centre as a point
 * and on the extent through absolute values, which gives the enclosing box without visiting
 * corners; TransformAABBCorners visits all eight and collects them in a box that starts empty. The
 * free functions write out last, so it may be the same object as an input box.
 */
#include "Runtime/Core/Geometry/AABB.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cmath>

namespace
{
// Strict comparisons: a coordinate replaces a bound only when strictly beyond it.
inline float MinStrict(float bound, float v)
{
    // A NaN coordinate compares false and leaves the bound as it was.
    return v < bound ? v : bound;
}
inline float MaxStrict(float bound, float v)
{
    return v > bound ? v : bound;
}

// Absolute values add up the farthest reach of the three half axes along each output axis. A
// quarter turn about z has the first row (0, -1, 0), so extent (1, 2, 3) becomes (2, 1, 3).
Vector3f RotatedExtent(const Matrix3x3f& r, const Vector3f& e)
{
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(r.Get(i, 0) * e.x) + std::fabs(r.Get(i, 1) * e.y) + std::fabs(r.Get(i, 2) * e.z);
    return out;
}
} // namespace

// Needs a non-empty box: for the empty one, ∞ + -∞ would make the centre NaN.
AABB::AABB(const MinMaxAABB& box) : m_Center((box.m_Min + box.m_Max) * 0.5f), m_Extent((box.m_Max - box.m_Min) * 0.5f)
{
}

void AABB::GetVertices(Vector3f v[8]) const
{
    const Vector3f lo = m_Center - m_Extent;
    const Vector3f hi = m_Center + m_Extent;
    // Bits 0, 1 and 2 of i pick the upper side in x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        v[i] = Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

bool AABB::IsInside(const Vector3f& p) const
{
    const Vector3f lo = m_Center - m_Extent;
    const Vector3f hi = m_Center + m_Extent;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void AABB::Encapsulate(const Vector3f& p)
{
    Vector3f lo = m_Center - m_Extent;
    Vector3f hi = m_Center + m_Extent;
    for (int i = 0; i < 3; ++i)
    {
        lo[i] = MinStrict(lo[i], p[i]);
        hi[i] = MaxStrict(hi[i], p[i]);
    }
    // Both values are rebuilt, since growing one side also moves the centre: -1..1 grown to 3 has
    // centre 1 and extent 2.
    m_Center = (lo + hi) * 0.5f;
    m_Extent = (hi - lo) * 0.5f;
}

bool MinMaxAABB::IsValid() const
{
    return !(m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec);
}

void MinMaxAABB::Encapsulate(const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
    {
        m_Min[i] = MinStrict(m_Min[i], p[i]);
        m_Max[i] = MaxStrict(m_Max[i], p[i]);
    }
}

void MinMaxAABB::GetVertices(Vector3f v[8]) const
{
    const float zs[2] = {m_Min.z, m_Max.z};
    for (int face = 0; face < 2; ++face)
    {
        const float z = zs[face];
        v[face * 4 + 0] = Vector3f(m_Min.x, m_Min.y, z);
        v[face * 4 + 1] = Vector3f(m_Max.x, m_Min.y, z);
        v[face * 4 + 2] = Vector3f(m_Max.x, m_Max.y, z);
        v[face * 4 + 3] = Vector3f(m_Min.x, m_Max.y, z);
    }
}

void CombineMinMaxAABB(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    if (a.IsValid())
        result = a;
    // An empty b must be skipped: encapsulating its max of -∞ would pull the result's min down to
    // -∞.
    if (b.IsValid())
    {
        result.Encapsulate(b.m_Max);
        result.Encapsulate(b.m_Min);
    }
    out = result;
}

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& pos, const Quaternionf& q, AABB& out)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(q);
    const Vector3f extent = RotatedExtent(r, box.m_Extent);
    const Vector3f center = r.MultiplyVector3(box.m_Center) + pos;
    out = AABB(center, extent);
}

void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& pos, const Quaternionf& q, AABB& out)
{
    // The conjugate is the inverse rotation only for a unit quaternion.
    const Matrix3x3f r = QuaternionToMatrix3x3(Conjugate(q));
    const Vector3f extent = RotatedExtent(r, box.m_Extent);
    const Vector3f center = r.MultiplyVector3(box.m_Center - pos);
    out = AABB(center, extent);
}

void TransformAABBByMatrix(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f& e = box.m_Extent;
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    out = AABB(center, extent);
}

void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    box.GetVertices(corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    out = AABB(bounds);
}
