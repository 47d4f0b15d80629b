#pragma once
// Natives of ZorvaEngine.Quaternion's internal calls, in 32-bit floats over the engine's rotation math.
// Value-type arguments arrive by pointer to the caller's value; results are returned by value. None raises
// a script error. The table lists each native under its registered name.

#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace ZorvaEngine
{
inline constexpr const char* kQuaternionAngleAxisName = "ZorvaEngine.Quaternion::INTERNAL_CALL_AngleAxis";
inline constexpr const char* kQuaternionFromToRotationName = "ZorvaEngine.Quaternion::INTERNAL_CALL_FromToRotation";
inline constexpr const char* kQuaternionLookRotationName = "ZorvaEngine.Quaternion::INTERNAL_CALL_LookRotation";
inline constexpr const char* kQuaternionSlerpName = "ZorvaEngine.Quaternion::INTERNAL_CALL_Slerp";
inline constexpr const char* kQuaternionLerpName = "ZorvaEngine.Quaternion::INTERNAL_CALL_Lerp";
inline constexpr const char* kQuaternionInverseName = "ZorvaEngine.Quaternion::INTERNAL_CALL_Inverse";
inline constexpr const char* kQuaternionToEulerRadName = "ZorvaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad";
inline constexpr const char* kQuaternionFromEulerRadName =
    "ZorvaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad";

// The log entry of a look rotation without a usable viewing vector (plain log, line 57, mode 4).
inline constexpr const char* kLookRotationZeroMessage = "Look rotation viewing vector is zero";
inline constexpr int kLookRotationZeroLine = 57;

// angle in degrees; the axis need not be of unit length.
Quaternion Quaternion_INTERNAL_CALL_AngleAxis(float angle, const Vector3* axis);
Quaternion Quaternion_INTERNAL_CALL_FromToRotation(const Vector3* from, const Vector3* to);
Quaternion Quaternion_INTERNAL_CALL_LookRotation(const Vector3* forward, const Vector3* upwards);
Quaternion Quaternion_INTERNAL_CALL_Slerp(const Quaternion* from, const Quaternion* to, float t);
Quaternion Quaternion_INTERNAL_CALL_Lerp(const Quaternion* from, const Quaternion* to, float t);
Quaternion Quaternion_INTERNAL_CALL_Inverse(const Quaternion* rotation);
// Radians; a rotation shorter than 1e-5 reads as the identity.
Vector3 Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternion* rotation);
Quaternion Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3* euler);

// Every internal call of ZorvaEngine.Quaternion.
InternalCallTable GetQuaternionInternalCalls();
} // namespace ZorvaEngine
