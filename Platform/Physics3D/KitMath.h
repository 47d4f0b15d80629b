/*
 * Treats a Pose as a rotation followed by a translation, so the pose functions all come down to
 * Rotate plus an offset. The inverse forms use Conjugate, which undoes a rotation only for a unit
 * quaternion; nothing here normalises, so callers must keep rotations at unit length.
 */
#pragma once
// Vector and rotation arithmetic of the kit's own types, shared by the back ends (the kit layer includes
// nothing of the engine).

#include "Platform/Physics3D/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace physkit
{
inline Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a)
{
    return std::sqrt(Dot(a, a));
}
inline Vec3 Abs(const Vec3& a)
{
    return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
}
inline Vec3 Min(const Vec3& a, const Vec3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vec3 Max(const Vec3& a, const Vec3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
inline float Component(const Vec3& a, int axis)
{
    // Any axis other than 0 or 1 gives z.
    return axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
}

// Hamilton product a * b.
inline Quat operator*(const Quat& a, const Quat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quat Conjugate(const Quat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
inline Vec3 Rotate(const Quat& q, const Vec3& v)
{
    const Vec3 u = {q.x, q.y, q.z};
    // For a quarter turn about z, q = (0, 0, 0.7071, 0.7071), and v = (1, 0, 0), t is (0, 1.4142,
    // 0) and the sum below is (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
inline Vec3 InverseRotate(const Quat& q, const Vec3& v)
{
    return Rotate(Conjugate(q), v);
}
// Applies b first, then a: Transform(a * b, v) matches Transform(a, Transform(b, v)) up to
// rounding, so operand order matters.
inline Pose operator*(const Pose& a, const Pose& b)
{
    return {a.rotation * b.rotation, a.position + Rotate(a.rotation, b.position)};
}
inline Pose Inverse(const Pose& p)
{
    const Quat inverse = Conjugate(p.rotation);
    // The offset is turned as well as negated: position (5, 0, 0) with a quarter turn about z
    // gives (0, 5, 0).
    return {inverse, Rotate(inverse, p.position * -1.0f)};
}
inline Vec3 Transform(const Pose& p, const Vec3& v)
{
    return p.position + Rotate(p.rotation, v);
}
inline Vec3 InverseTransform(const Pose& p, const Vec3& v)
{
    // The position comes off before the turn, the reverse of Transform's order.
    return InverseRotate(p.rotation, v - p.position);
}

inline bool IsFinite(float v)
{
    return std::isfinite(v);
}
inline bool IsFinite(const Vec3& v)
{
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
inline bool IsFinite(const Quat& q)
{
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}
inline bool IsFinite(const Pose& p)
{
    return IsFinite(p.rotation) && IsFinite(p.position);
}
} // namespace physkit
