#pragma once
// CompressedAnimationCurve: a quaternion rotation curve in bit-packed form, as a compressed animation clip
// stores its rotation curves. Key times become hundredths of a second counted from the earlier of 0 and the
// first key (truncated, so 0.015 and 0.019 both come back as 0.01), stored as steps from the previous key;
// values are packed quaternions; slopes are floats of 6 bits over their common range, the in-slopes only
// when every key's in-slope equals its out-slope. Stored as "CompressedAnimationCurve":
// m_Path, m_Times (integer form), m_Values (quaternion form), m_Slopes (float form), m_PreInfinity,
// m_PostInfinity.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/PackedBitVector.h"

#include <cstdint>

struct CompressedAnimationCurve
{
    core::string m_Path;
    PackedUIntArray m_Times;
    PackedRotationArray m_Values;
    PackedFloatArray m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

void PackRotationCurve(CompressedAnimationCurve& compressed, const core::string& path,
                       const AnimationCurveQuaternion& curve);
// Rebuilds the path and the curve's keys and infinity modes. The record comes from asset files: one whose
// times and values disagree in count, whose slopes are neither 4 nor 8 floats per key, or whose packed
// members lack their bytes gives an empty curve (false).
bool UnpackRotationCurve(const CompressedAnimationCurve& compressed, core::string& path,
                         AnimationCurveQuaternion& curve);
