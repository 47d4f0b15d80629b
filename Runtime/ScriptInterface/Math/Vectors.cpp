/*
 * Gives each vector its text through TextFormat and sends Slerp on to its native.
 */
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Runtime/ScriptInterface/Math/VectorBindings.h"

namespace ZorvaEngine
{
core::string Vector2::ToString() const
{
    // One decimal per component: (1, 2.5) reads "(1.0, 2.5)", with '.' as the decimal point
    // whatever the user's locale.
    return TextFormat::Format("({0:F1}, {1:F1})", {x, y});
}

core::string Vector3::ToString() const
{
    return TextFormat::Format("({0:F1}, {1:F1}, {2:F1})", {x, y, z});
}

// Crosses into the engine: the vectors by address, t by value.
Vector3 Vector3::Slerp(const Vector3& from, const Vector3& to, float t)
{
    return Vector3_INTERNAL_CALL_Slerp(&from, &to, t);
}

core::string Vector4::ToString() const
{
    return TextFormat::Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", {x, y, z, w});
}
} // namespace ZorvaEngine
