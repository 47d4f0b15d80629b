/*
 * Implements the quaternion operations that scripts reach through internal calls. Some convert
 * their arguments, delegate to the engine's rotation math and convert back; axis-angle, linear
 * blend and inverse are computed here directly on the script type. Degenerate input is answered
 * with a value, at most with a log entry. The functions share no mutable state, and the table at
 * the end binds them to their registered names.
 */
#include "Runtime/ScriptInterface/Math/QuaternionBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/NativeClamp.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace ZorvaEngine
{
namespace
{
// Axis lengths up to this give the identity rotation.
constexpr float kAngleAxisMinLength = 0.000001f;
// Forward vectors up to this long cannot define a look rotation.
constexpr float kLookRotationMinLength = 1e-5f;
// Rotations shorter than this read back as the identity.
constexpr float kToEulerMinLength = 1e-5f;

// Toggles only the sign bit, so 0 becomes -0 and a NaN keeps its payload.
float FlipSign(float v)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ 0x80000000u);
}
} // namespace

Quaternion Quaternion_INTERNAL_CALL_AngleAxis(float angle, const Vector3* axis)
{
    const float m = std::sqrt((axis->x * axis->x + axis->y * axis->y) + axis->z * axis->z);
    // Written as a negated comparison so that a NaN length also gives the identity.
    if (!(m > kAngleAxisMinLength))
        return Quaternion::get_identity();
    // Degrees to half the angle in radians, in this order.
    const float h = ((angle / 360.0f) * 2.0f) * kPI * 0.5f;
    // Dividing by the length here normalises the axis in the same step: 90 degrees about (0, 2, 0)
    // has m = 2 and h = pi/4, so s is about 0.354 and y comes out as 0.707, equal to w.
    const float s = std::sin(h) / m;
    return Quaternion(axis->x * s, axis->y * s, axis->z * s, std::cos(h));
}

Quaternion Quaternion_INTERNAL_CALL_FromToRotation(const Vector3* from, const Vector3* to)
{
    return FromEngine(FromToQuaternion(ToEngine(*from), ToEngine(*to)));
}

Quaternion Quaternion_INTERNAL_CALL_LookRotation(const Vector3* forward, const Vector3* upwards)
{
    const Vector3f view = ToEngine(*forward);
    Quaternionf result = Quaternionf::identity;
    // The engine call reports by its return value whether result can be used; on false, result is
    // ignored and the fallback below decides.
    if (LookRotationToQuaternion(view, ToEngine(*upwards), result))
        return FromEngine(result);

    // Upwards unusable (parallel to forward) or the frame not orthonormal: the shortest rotation of the z
    // axis onto forward, ignoring upwards.
    const float m = Magnitude(view);
    // The test keeps the division below away from zero. A NaN length fails it too and ends in the
    // log entry and the identity.
    if (m > kLookRotationMinLength)
    {
        Matrix3x3f rotation;
        rotation.SetFromToRotation(Vector3f::zAxis, view / m);
        return FromEngine(MatrixToQuaternion(rotation));
    }
    ReportMessage(kLookRotationZeroMessage, 0, "", kLookRotationZeroLine, kModeLog);
    return Quaternion::get_identity();
}

Quaternion Quaternion_INTERNAL_CALL_Slerp(const Quaternion* from, const Quaternion* to, float t)
{
    // Clamping comes first, so the engine's slerp never extrapolates past either end.
    return FromEngine(QuaternionSlerp(ToEngine(*from), ToEngine(*to), ClampInterpolant(t)));
}

Quaternion Quaternion_INTERNAL_CALL_Lerp(const Quaternion* from, const Quaternion* to, float t)
{
    const float c = ClampInterpolant(t);
    const Quaternion a = *from;
    Quaternion b = *to;
    const float d = ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter arc. With a = (0, 0, 0, 1) and b = (0, 0, 0, -1), d is -1 and b becomes equal to a;
    // unflipped, the halfway blend would have length 0.
    if (d < 0.0f)
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
    const Quaternion r(a.x + c * (b.x - a.x), a.y + c * (b.y - a.y), a.z + c * (b.z - a.z), a.w + c * (b.w - a.w));
    // No guard: a blend of length 0 gives NaN components.
    const float len = std::sqrt(r.w * r.w + (r.z * r.z + (r.y * r.y + r.x * r.x)));
    // Normalising applies at the ends as well: t = 0 returns from scaled to unit length, not from
    // itself.
    return Quaternion(r.x / len, r.y / len, r.z / len, r.w / len);
}

Quaternion Quaternion_INTERNAL_CALL_Inverse(const Quaternion* rotation)
{
    return Quaternion(FlipSign(rotation->x), FlipSign(rotation->y), FlipSign(rotation->z), rotation->w);
}

Vector3 Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternion* rotation)
{
    Quaternionf q = ToEngine(*rotation);
    const float len = Magnitude(q);
    // An all-zero quaternion, the default-constructed value, takes this branch; dividing it by its
    // length would give NaN angles.
    if (len < kToEulerMinLength)
        q = Quaternionf::identity;
    else
        q = q / len;
    return FromEngine(QuaternionToEuler(q));
}

Quaternion Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3* euler)
{
    return FromEngine(EulerToQuaternion(ToEngine(*euler)));
}

InternalCallTable GetQuaternionInternalCalls()
{
    // The array is static, so it outlives the call that returns a table made from it. A native is
    // listed only if it has a row here.
    static const InternalCallEntry kCalls[] = {
        {kQuaternionAngleAxisName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_AngleAxis)},
        {kQuaternionFromToRotationName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_FromToRotation)},
        {kQuaternionLookRotationName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_LookRotation)},
        {kQuaternionSlerpName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_Slerp)},
        {kQuaternionLerpName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_Lerp)},
        {kQuaternionInverseName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_Inverse)},
        {kQuaternionToEulerRadName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_Internal_ToEulerRad)},
        {kQuaternionFromEulerRadName, ToInternalCallFunction(&Quaternion_INTERNAL_CALL_Internal_FromEulerRad)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
