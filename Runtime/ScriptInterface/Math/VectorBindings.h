#pragma once
// Natives of ZorvaEngine.Vector3's internal calls. Value-type arguments arrive by pointer to the caller's
// value; the result is returned by value. The table lists each native under its registered name.

#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace ZorvaEngine
{
inline constexpr const char* kVector3SlerpName = "ZorvaEngine.Vector3::INTERNAL_CALL_Slerp";

// t is clamped to 0..1 (a NaN t stays NaN); then the engine's Vector3 slerp in 32-bit floats.
Vector3 Vector3_INTERNAL_CALL_Slerp(const Vector3* from, const Vector3* to, float t);

// Every internal call of ZorvaEngine.Vector3.
InternalCallTable GetVector3InternalCalls();
} // namespace ZorvaEngine
