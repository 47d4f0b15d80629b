#pragma once
// Natives of ZorvaEngine.Matrix4x4's internal calls (value types by pointer, result by value), and their
// table under the registered names.

#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"

namespace ZorvaEngine
{
inline constexpr const char* kMatrix4x4TRSName = "ZorvaEngine.Matrix4x4::INTERNAL_CALL_TRS";

// The engine's Matrix4x4f::SetTRS in 32-bit floats: the rotation matrix of the (not normalised) quaternion
// with its columns scaled by scale.x, scale.y and scale.z, column 3 = (position, 1), m30 = m31 = m32 = 0.
Matrix4x4 Matrix4x4_INTERNAL_CALL_TRS(const Vector3* position, const Quaternion* rotation, const Vector3* scale);

// Every internal call of ZorvaEngine.Matrix4x4.
InternalCallTable GetMatrix4x4InternalCalls();
} // namespace ZorvaEngine
