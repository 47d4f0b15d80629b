#pragma once
// Transform arithmetic that the clip samplers and the generic and humanoid root-motion passes share: the
// heading of a rotation, the clip's heading offset, the clean-up of a motion delta's rotation and the
// products that ignore scale. Private to the runtime's own files.

#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>
#include <cmath>

namespace velarin
{
namespace math
{
constexpr float4 kIdentityRotation = Float4(0.0f, 0.0f, 0.0f, 1.0f);

// q scaled to length 1; a rotation of length 0 (all four curves at 0, opposite rotations blended, the heading
// of a rotation without one) has no direction and becomes the identity rather than 0/0.
inline float4 NormalizeRotation(const float4& q)
{
    if (Dot4(q, q) == 0.0f)
        return kIdentityRotation;
    return Normalize(q);
}

// The rotation's part about the vertical axis: (0, y, 0, w) normalised. This is the same as turning the
// rotated up axis back onto +Y and dropping what is left of x and z, without the from-to rotation that
// vanishes when the up axis points straight down; such a rotation (y = w = 0) has no heading and gives
// the identity.
inline float4 HeadingOf(const float4& q)
{
    return NormalizeRotation(Float4(0.0f, q.y, 0.0f, q.w));
}

// The clip's heading offset about Y for degrees: the half angle is held a little below a quarter turn, so
// offsets beyond +-180 degrees give (almost) a half turn rather than tan's pole.
inline float4 HeadingOffsetRotation(float degrees)
{
    constexpr float kDegreesToRadians = 0.0174532924f;
    constexpr float kLargestHalfAngle = 1.57079542f;
    if (std::isnan(degrees))
        return kIdentityRotation;
    const float half = std::clamp(degrees * kDegreesToRadians * 0.5f, -kLargestHalfAngle, kLargestHalfAngle);
    return NormalizeRotation(Float4(0.0f, std::tan(half), 0.0f, 1.0f));
}

// (x, y, z) / w with 1 as the fourth component, normalised, for a delta rotation whose components the caller
// has kept or cleared: the result has w >= 0. A w of exactly 0 is taken as 0.000001. Computed as
// (sign(w) x, sign(w) y, sign(w) z, |w|) normalised, the same rotation without the overflow of a large ratio.
inline float4 PositiveWRotation(float x, float y, float z, float w)
{
    if (w == 0.0f)
        w = 0.000001f;
    if (w < 0.0f)
        return NormalizeRotation(Float4(-x, -y, -z, -w));
    return NormalizeRotation(Float4(x, y, z, w));
}

// a followed by b with unit scales; the result carries b's scale.
inline xform RigidMul(const xform& a, const xform& b)
{
    xform result;
    result.t = Translation3(a.t + QuatRotate(a.q, b.t));
    result.q = NormalizeRotation(QuatMul(a.q, b.q));
    result.s = b.s;
    return result;
}
// inverse(a) followed by b with unit scales; the result carries b's scale.
inline xform RigidInvMul(const xform& a, const xform& b)
{
    const float4 inverse = QuatConj(a.q);
    xform result;
    result.t = Translation3(QuatRotate(inverse, b.t - a.t));
    result.q = NormalizeRotation(QuatMul(inverse, b.q));
    result.s = b.s;
    return result;
}
} // namespace math
} // namespace velarin
