/*
 * Implements the engine-side half of Vector3.Slerp and the one-entry table that pairs it with its
 * registered name.
 */
#include "Runtime/ScriptInterface/Math/VectorBindings.h"

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/NativeClamp.h"

namespace ZorvaEngine
{
Vector3 Vector3_INTERNAL_CALL_Slerp(const Vector3* from, const Vector3* to, float t)
{
    // Both vectors are dereferenced untested, so callers must pass valid addresses.
    return FromEngine(SlerpVector3(ToEngine(*from), ToEngine(*to), ClampInterpolant(t)));
}

InternalCallTable GetVector3InternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {kVector3SlerpName, ToInternalCallFunction(&Vector3_INTERNAL_CALL_Slerp)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
