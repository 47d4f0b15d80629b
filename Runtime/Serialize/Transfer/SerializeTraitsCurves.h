#pragma once
// Transfer of curve keys: "Keyframe" with "time" ("float") and "value", "inSlope", "outSlope" ("float",
// "Vector3f" or "Quaternionf"), the vector and quaternion
// ones with meta flag 0x200000, the others with 0. Curves and gradients transfer themselves through their
// own Transfer members; include this header where a curve is transferred.

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

template <class T> struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = true; // time then three values, no padding (see AnimationCurve.h)
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = sizeof(KeyframeTpl<T>);

    template <class TransferFunction> static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        // The vector and quaternion values of clip keys are marked as such in the type tree.
        constexpr int32_t kValueFlags = std::is_same_v<T, float> ? 0 : 0x200000;
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value", kValueFlags);
        transfer.Transfer(data.inSlope, "inSlope", kValueFlags);
        transfer.Transfer(data.outSlope, "outSlope", kValueFlags);
    }
};
