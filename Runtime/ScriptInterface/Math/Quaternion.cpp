/*
 * Bridges the script quaternion to its natives: the static members hand the addresses of their
 * reference arguments to the matching internal call and return its result unchanged. The natives
 * read those values during the call and keep no pointer, so temporaries are fine as arguments.
 * Only the text form is produced on this side.
 */
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include "Runtime/ScriptInterface/Math/QuaternionBindings.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"

namespace ZorvaEngine
{
// The members that cross into the engine pass their values by address to the natives.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis)
{
    return Quaternion_INTERNAL_CALL_AngleAxis(angle, &axis);
}
Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    return Quaternion_INTERNAL_CALL_FromToRotation(&from, &to);
}
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    return Quaternion_INTERNAL_CALL_LookRotation(&forward, &upwards);
}
// t crosses over as given; the native clamps it, so 1.5 reaches the interpolation as 1.
Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    return Quaternion_INTERNAL_CALL_Slerp(&from, &to, t);
}
Quaternion Quaternion::Lerp(const Quaternion& from, const Quaternion& to, float t)
{
    return Quaternion_INTERNAL_CALL_Lerp(&from, &to, t);
}
Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    return Quaternion_INTERNAL_CALL_Inverse(&rotation);
}
Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    return Quaternion_INTERNAL_CALL_Internal_ToEulerRad(&rotation);
}
Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    return Quaternion_INTERNAL_CALL_Internal_FromEulerRad(&euler);
}

core::string Quaternion::ToString() const
{
    // One decimal per component: the identity prints as (0.0, 0.0, 0.0, 1.0).
    return TextFormat::Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", {x, y, z, w});
}
} // namespace ZorvaEngine
