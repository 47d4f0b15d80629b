#pragma once
// Bit-for-bit conversions between the script value types and the engine's math types, for the natives
// behind the value types' internal calls. Each pair has the same layout (the script side reads and writes
// the engine's memory in place), so every conversion is a copy of the floats. A native takes the script
// type its call site passes, never the engine type of the same layout: a call through a function pointer
// of another type is undefined, however alike the layouts.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <bit>

namespace ZorvaEngine
{
static_assert(sizeof(Vector2) == sizeof(Vector2f) && sizeof(Vector3) == sizeof(Vector3f) &&
                  sizeof(Quaternion) == sizeof(Quaternionf) && sizeof(Matrix4x4) == sizeof(Matrix4x4f) &&
                  sizeof(Color) == sizeof(ColorRGBAf) && sizeof(Bounds) == sizeof(AABB),
              "script value types share the engine's layouts");

inline Vector2f ToEngine(const Vector2& v)
{
    return Vector2f(v.x, v.y);
}
inline Vector2 FromEngine(const Vector2f& v)
{
    return Vector2(v.x, v.y);
}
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
inline ColorRGBAf ToEngine(const Color& c)
{
    return ColorRGBAf(c.r, c.g, c.b, c.a);
}
inline Color FromEngine(const ColorRGBAf& c)
{
    return Color(c.r, c.g, c.b, c.a);
}
inline AABB ToEngine(const Bounds& b)
{
    return AABB(ToEngine(b.get_center()), ToEngine(b.get_extents()));
}
inline Bounds FromEngine(const AABB& b)
{
    Bounds result;
    result.set_center(FromEngine(b.GetCenter()));
    result.set_extents(FromEngine(b.GetExtent()));
    return result;
}
} // namespace ZorvaEngine
