#pragma once
// Four-float arithmetic of the runtime. Reciprocals and reciprocal square roots are exact single-precision
// divisions and roots (within the precision the processor estimates refined by two Newton-Raphson steps
// give); reciprocals are clamped to the largest finite float so a zero component gives +-3.4028235e38.

#include "Runtime/Animation/Velarin/Memory.h"

#include <cfloat>
#include <cmath>

// The blend kernels call these once per slot inside large functions, where the compiler would otherwise
// leave some of them out of line (a call per rotation costs as much as the arithmetic).
#define VELARIN_INLINE inline __attribute__((always_inline))
// The same for a lambda called once per slot inside the kernels' loops.
#define VELARIN_LAMBDA_INLINE __attribute__((always_inline))

namespace velarin
{
namespace math
{
VELARIN_INLINE float4 operator+(const float4& a, const float4& b)
{
    return Float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
VELARIN_INLINE float4 operator-(const float4& a, const float4& b)
{
    return Float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
VELARIN_INLINE float4 operator*(const float4& a, const float4& b)
{
    return Float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
VELARIN_INLINE float4 operator*(const float4& a, float s)
{
    return Float4(a.x * s, a.y * s, a.z * s, a.w * s);
}
VELARIN_INLINE float4 operator*(float s, const float4& a)
{
    return a * s;
}
VELARIN_INLINE float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
VELARIN_INLINE float4 Abs(const float4& a)
{
    return Float4(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(a.w));
}
// Magnitudes of m with the signs of s, component-wise.
VELARIN_INLINE float4 CopySign(const float4& m, const float4& s)
{
    return Float4(std::copysign(m.x, s.x), std::copysign(m.y, s.y), std::copysign(m.z, s.z), std::copysign(m.w, s.w));
}
// |a|^e component-wise (single-precision power).
VELARIN_INLINE float4 PowAbs(const float4& a, float e)
{
    return Float4(std::pow(std::fabs(a.x), e), std::pow(std::fabs(a.y), e), std::pow(std::fabs(a.z), e),
                  std::pow(std::fabs(a.w), e));
}
VELARIN_INLINE float Reciprocal(float v)
{
    const float r = 1.0f / v;
    if (r > FLT_MAX)
        return FLT_MAX;
    if (r < -FLT_MAX)
        return -FLT_MAX;
    return r;
}
VELARIN_INLINE float4 Reciprocal(const float4& a)
{
    return Float4(Reciprocal(a.x), Reciprocal(a.y), Reciprocal(a.z), Reciprocal(a.w));
}
VELARIN_INLINE float4 Normalize(const float4& q)
{
    const float length = std::sqrt(Dot4(q, q));
    return q * Reciprocal(length);
}
// Hamilton product, a first.
VELARIN_INLINE float4 QuatMul(const float4& a, const float4& b)
{
    return Float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
VELARIN_INLINE float4 QuatConj(const float4& q)
{
    return Float4(-q.x, -q.y, -q.z, q.w);
}
// q's rotation scaled by w: (w x, w y, w z, q.w) normalised, without a hemisphere test.
VELARIN_INLINE float4 QuatWeight(const float4& q, float w)
{
    return Normalize(Float4(q.x * w, q.y * w, q.z * w, q.w));
}
} // namespace math
} // namespace velarin
