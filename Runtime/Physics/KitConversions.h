/*
 * Copies vectors and quaternions member by member between the engine and the kit, and pairs a
 * position with a rotation as a pose that can be handed to the kit or tested for NaN and infinity.
 */
#pragma once
// Engine math to and from the kit's types (the kit layer includes nothing of the engine).

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cmath>

inline physkit::Vec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
inline physkit::Quat ToKit(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vector3f FromKit(const physkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf FromKit(const physkit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// A rigid pose: rotation, then translation (no scale).
struct ShapePose
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);

    physkit::Pose ToKitPose() const { return physkit::Pose{ToKit(rotation), ToKit(position)}; }
    bool IsFinite() const
    {
        return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
               std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
               std::isfinite(rotation.w);
    }
};

// Needs a unit quaternion; no matrix is built. A quarter turn about z, q = (0, 0, 0.7071, 0.7071),
// on v = (1, 0, 0) gives t = (0, 1.4142, 0) and the result (0, 1, 0).
inline Vector3f RotateByQuaternion(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
