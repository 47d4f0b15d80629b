#pragma once
// Three-component vector and transform arithmetic of the runtime over its four-float vectors: rotating by a
// quaternion, cross products and lengths (w ignored), and the composition, inverse and relative transform of
// xform records.

#include "Runtime/Animation/Velarin/VectorMath.h"

#include <cmath>

namespace velarin
{
namespace math
{
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float4 Cross3(const float4& a, const float4& b)
{
    return Float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}
inline float Length3(const float4& a)
{
    return std::sqrt(Dot3(a, a));
}
// a scaled to length 1 (w 0); a zero vector stays zero.
inline float4 Normalize3(const float4& a)
{
    const float length = Length3(a);
    if (length == 0.0f)
        return Float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float r = 1.0f / length;
    return Float4(a.x * r, a.y * r, a.z * r, 0.0f);
}
// v rotated by q (q v conj(q)); w of the result is 0.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u = Float4(q.x, q.y, q.z, 0.0f);
    const float4 uv = Cross3(u, v);
    const float4 uuv = Cross3(u, uv);
    return Float4(v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                  v.z + 2.0f * (q.w * uv.z + uuv.z), 0.0f);
}
// Rotation by angle (radians) about a unit axis.
inline float4 QuatAxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return Float4(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle));
}
// The shortest rotation that turns the direction of from into the direction of to; identity when either is
// zero. Opposite directions turn half a circle about an axis perpendicular to from.
inline float4 QuatFromTo(const float4& from, const float4& to)
{
    const float4 a = Normalize3(from);
    const float4 b = Normalize3(to);
    if (Dot3(a, a) == 0.0f || Dot3(b, b) == 0.0f)
        return Float4(0.0f, 0.0f, 0.0f, 1.0f);
    const float d = Dot3(a, b);
    if (d < -0.999999f)
    {
        float4 axis = Cross3(Float4(1.0f, 0.0f, 0.0f, 0.0f), a);
        if (Dot3(axis, axis) < 1e-12f)
            axis = Cross3(Float4(0.0f, 1.0f, 0.0f, 0.0f), a);
        axis = Normalize3(axis);
        return Float4(axis.x, axis.y, axis.z, 0.0f);
    }
    const float4 c = Cross3(a, b);
    return Normalize(Float4(c.x, c.y, c.z, 1.0f + d));
}
// Normalised linear interpolation from a to b by t, b taken in a's hemisphere.
inline float4 QuatNlerp(const float4& a, const float4& b, float t)
{
    const float4 aligned = Dot4(a, b) < 0.0f ? b * -1.0f : b;
    return Normalize(a + (aligned - a) * t);
}
inline float4 Lerp(const float4& a, const float4& b, float t)
{
    return a + (b - a) * t;
}
inline float4 Translation3(const float4& t)
{
    return Float4(t.x, t.y, t.z, 0.0f);
}

// a followed by b: t = a.t + a.q (a.s * b.t), q = normalize(a.q b.q), s = a.s * b.s.
inline xform Compose(const xform& a, const xform& b)
{
    xform result;
    result.t = a.t + QuatRotate(a.q, a.s * b.t);
    result.t.w = 0.0f;
    result.q = Normalize(QuatMul(a.q, b.q));
    result.s = a.s * b.s;
    return result;
}
// inverse(a) followed by b.
inline xform Relative(const xform& a, const xform& b)
{
    xform result;
    const float4 invS = Reciprocal(a.s);
    result.t = QuatRotate(QuatConj(a.q), b.t - a.t) * invS;
    result.t.w = 0.0f;
    result.q = Normalize(QuatMul(QuatConj(a.q), b.q));
    result.s = b.s * invS;
    return result;
}
inline xform Inverse(const xform& x)
{
    xform result;
    result.s = Reciprocal(x.s);
    result.q = QuatConj(x.q);
    result.t = (QuatRotate(result.q, x.t) * result.s) * -1.0f;
    result.t.w = 0.0f;
    result.s.w = 1.0f;
    return result;
}
// A transform scaled toward the identity by w: t * w, the rotation's axis part scaled, scale sign * |s|^w.
inline xform ScaledTransform(const xform& x, float w)
{
    xform result;
    result.t = Translation3(x.t * w);
    result.q = QuatWeight(x.q, w);
    result.s = CopySign(PowAbs(x.s, w), x.s);
    return result;
}
// Mirrored left to right across the YZ plane.
inline xform MirroredTransform(const xform& x)
{
    xform result = x;
    result.t.x = -x.t.x;
    result.q = Float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
    return result;
}
} // namespace math
} // namespace velarin
