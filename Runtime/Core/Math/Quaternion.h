#pragma once
// Quaternionf: a rotation as four 32-bit floats in the order x, y, z, w (type name "Quaternionf"); the
// identity is (0, 0, 0, 1) and is what a default-constructed quaternion holds. Conversions to matrices
// assume a unit quaternion and do not normalise; the conjugate is the inverse of a unit quaternion.
// Euler angles here are radians about x, y, z, composed as q = qy · qx · qz (z applied first, then x, then y).

#include "Runtime/Core/Math/Vector3.h"

#include <cmath>

struct Quaternionf
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    static const Quaternionf identity;
};

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is stored as four floats");

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Quaternionf operator-(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, -q.w);
}
constexpr Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
constexpr Quaternionf operator*(float s, const Quaternionf& q)
{
    return q * s;
}
constexpr Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}
constexpr bool operator==(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternionf& a, const Quaternionf& b)
{
    return !(a == b);
}

// Hamilton product a · b (apply b first, then a).
constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(SqrMagnitude(q));
}
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
constexpr Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
// The inverse of a unit quaternion.
constexpr Quaternionf Inverse(const Quaternionf& q)
{
    return Conjugate(q);
}

// Euler angles (radians) to rotation: (qy · qx) · qz with the half-angle sines and cosines of each axis.
Quaternionf EulerToQuaternion(const Vector3f& eulerRadians);
// Spherical interpolation along the shorter arc (q2 is negated when q1·q2 < 0); t is not clamped. Below a
// dot of 0.95 the result is the trigonometric blend, not renormalised; from 0.95 on it is the normalised
// linear blend.
Quaternionf QuaternionSlerp(const Quaternionf& q1, const Quaternionf& q2, float t);
// Angle in radians between two unit rotations: 2·acos(min(|q1·q2|, 1)).
float AngleBetweenQuaternions(const Quaternionf& q1, const Quaternionf& q2);
// Rotation taking the direction of from onto that of to (any lengths); identity when either is shorter than
// 0.00001.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
