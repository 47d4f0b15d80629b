#pragma once
// Bit-for-bit conversions between the script value types and the engine's math types, for the natives
// behind the value types' internal calls. Each pair has the same layout (the script side reads and writes
// the engine's memory in place), so every conversion is a copy of the floats.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <bit>

namespace ZorvaEngine
{
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Quaternion) == sizeof(Quaternionf) &&
                  sizeof(Matrix4x4) == sizeof(Matrix4x4f),
              "script value types share the engine's layouts");

inline Vector3f ToEngine(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Vector3 FromEngine(const Vector3f& v)
{
    return Vector3(v.x, v.y, v.z);
}
inline Quaternionf ToEngine(const Quaternion& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
inline Quaternion FromEngine(const Quaternionf& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}
inline Matrix4x4 FromEngine(const Matrix4x4f& m)
{
    return std::bit_cast<Matrix4x4>(m);
}
} // namespace ZorvaEngine
