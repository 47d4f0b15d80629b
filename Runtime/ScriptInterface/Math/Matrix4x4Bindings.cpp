/*
 * Lets scripts build a transform matrix: the pointed-to inputs are converted to engine types,
 * composed by the engine, and the result is converted back.
 */
#include "Runtime/ScriptInterface/Math/Matrix4x4Bindings.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"

namespace ZorvaEngine
{
Matrix4x4 Matrix4x4_INTERNAL_CALL_TRS(const Vector3* position, const Quaternion* rotation, const Vector3* scale)
{
    Matrix4x4f m;
    // Precondition: all three pointers are non-null, since they are dereferenced here.
    m.SetTRS(ToEngine(*position), ToEngine(*rotation), ToEngine(*scale));
    return FromEngine(m);
}

InternalCallTable GetMatrix4x4InternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {kMatrix4x4TRSName, ToInternalCallFunction(&Matrix4x4_INTERNAL_CALL_TRS)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
