#pragma once
// ZorvaEngine.Quaternion: the script API's rotation value type, four floats x, y, z, w with the layout of
// the engine's Quaternionf. (x, y, z) is the vector part, w the scalar part; the identity is (0, 0, 0, 1),
// while a default-constructed value is all zeros as every script value type is.
//
// Composition and the rotation of a point compute here under the value types' double rule (Vectors.h);
// everything else crosses into the engine through the internal calls of QuaternionBindings.h, whose natives
// compute in 32-bit floats. Angles are degrees here and radians in the engine. Members take their inputs
// unchanged; only the natives that say so normalise. There are no equality operators, no dot product and no
// angle between rotations.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/ValueTypeBits.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
// Degrees to radians and back, as 32-bit floats.
inline constexpr float kScriptDegToRad = 0.017453292f;
inline constexpr float kScriptRadToDeg = 57.29578f;

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static Quaternion get_identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }

    // Rotation by angle degrees about axis (any non-zero length); the identity for an axis of length up
    // to 0.000001.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // Shortest rotation from the direction of from to that of to; the identity when either is shorter than
    // 1e-5.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Rotation whose z axis is forward and whose y axis lies in the plane of forward and upwards. Falls back to
    // the shortest rotation of z onto forward when upwards is unusable; a zero forward logs "Look rotation
    // viewing vector is zero" and gives the identity.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
    static Quaternion LookRotation(const Vector3& forward) { return LookRotation(forward, Vector3::get_up()); }
    // t clamped to 0..1; spherical along the shorter arc.
    static Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t);
    // t clamped to 0..1; normalised linear blend along the shorter arc (NaN for a blend of length 0).
    static Quaternion Lerp(const Quaternion& from, const Quaternion& to, float t);
    // The conjugate (-x, -y, -z, w): the inverse of a unit rotation; nothing is normalised.
    static Quaternion Inverse(const Quaternion& rotation);

    // Degrees: 0 to 360, except angles up to 0.0001 radians below zero, which stay negative.
    inline Vector3 get_eulerAngles() const;
    static inline Quaternion Euler(float x, float y, float z);
    static inline Quaternion Euler(const Vector3& euler);
    // Radians, through the engine.
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    int32_t GetHashCode() const
    {
        return FloatHashBits(x) ^ HashShiftLeft(FloatHashBits(y), 2) ^ HashShiftRight(FloatHashBits(z), 2) ^
               HashShiftRight(FloatHashBits(w), 1);
    }
    bool Equals(const Quaternion& other) const
    {
        return FloatEqualsBoxed(x, other.x) && FloatEqualsBoxed(y, other.y) && FloatEqualsBoxed(z, other.z) &&
               FloatEqualsBoxed(w, other.w);
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

    // Hamilton product: rhs is applied first. Each component is one double expression, rounded once.
    friend Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs)
    {
        const double lx = lhs.x, ly = lhs.y, lz = lhs.z, lw = lhs.w;
        const double rx = rhs.x, ry = rhs.y, rz = rhs.z, rw = rhs.w;
        return Quaternion(static_cast<float>(lw * rx + lx * rw + ly * rz - lz * ry),
                          static_cast<float>(lw * ry + ly * rw + lz * rx - lx * rz),
                          static_cast<float>(lw * rz + lz * rw + lx * ry - ly * rx),
                          static_cast<float>(lw * rw - lx * rx - ly * ry - lz * rz));
    }
    // The rotation matrix of q applied to the point, written out; every named value is rounded to float.
    // The quaternion is not normalised: a non-unit rotation scales and shears the point.
    friend Vector3 operator*(const Quaternion& q, const Vector3& p)
    {
        const float x2 = q.x * 2.0f;
        const float y2 = q.y * 2.0f;
        const float z2 = q.z * 2.0f;
        const double xx = q.x * x2;
        const double yy = q.y * y2;
        const double zz = q.z * z2;
        const double xy = q.x * y2;
        const double xz = q.x * z2;
        const double yz = q.y * z2;
        const double wx = q.w * x2;
        const double wy = q.w * y2;
        const double wz = q.w * z2;
        const double px = p.x, py = p.y, pz = p.z;
        return Vector3(static_cast<float>((1.0 - (yy + zz)) * px + (xy - wz) * py + (xz + wy) * pz),
                       static_cast<float>((xy + wz) * px + (1.0 - (xx + zz)) * py + (yz - wx) * pz),
                       static_cast<float>((xz - wy) * px + (yz + wx) * py + (1.0 - (xx + yy)) * pz));
    }
};

static_assert(sizeof(Quaternion) == 16, "the script quaternion has the layout of the engine's Quaternionf");

inline Vector3 Quaternion::get_eulerAngles() const
{
    return Internal_ToEulerRad(*this) * kScriptRadToDeg;
}

inline Quaternion Quaternion::Euler(float x, float y, float z)
{
    return Internal_FromEulerRad(Vector3(x, y, z) * kScriptDegToRad);
}

inline Quaternion Quaternion::Euler(const Vector3& euler)
{
    return Internal_FromEulerRad(euler * kScriptDegToRad);
}
} // namespace ZorvaEngine
