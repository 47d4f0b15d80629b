#pragma once
// The interpolants' clamp shared by the natives (vector and quaternion slerp, quaternion lerp), in 32-bit
// floats: below 0 gives 0, otherwise the smaller of 1 and t, so a NaN t stays NaN.

namespace ZorvaEngine
{
inline float ClampInterpolant(float t)
{
    if (t < 0.0f)
        return 0.0f;
    return t < 1.0f ? t : (t > 1.0f ? 1.0f : t);
}
} // namespace ZorvaEngine
