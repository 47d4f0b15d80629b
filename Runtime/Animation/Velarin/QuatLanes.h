#pragma once
// The rotation steps of the value-array kernels with a quaternion in the four lanes of one vector register.
// Every lane performs the operations of VectorMath.h's scalar form on the same operands in the same order
// (products first, then the additions and subtractions left to right; a subtraction stays a subtraction and
// is never the addition of a negated term), so the results are the same bits, NaNs and their signs included.
// Without SSE2 the scalar forms themselves run.

#include "Runtime/Animation/Velarin/VectorMath.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velarin
{
namespace math
{
namespace lanes
{
#if defined(__SSE2__)
VELARIN_INLINE __m128 Load(const float4& v)
{
    return _mm_loadu_ps(&v.x);
}

VELARIN_INLINE float4 Store(__m128 v)
{
    float4 result;
    _mm_storeu_ps(&result.x, v);
    return result;
}

// Lane i of the result is lane Ii of v.
template <int I0, int I1, int I2, int I3> VELARIN_INLINE __m128 Shuffle(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(I3, I2, I1, I0));
}

// All bits set in the lanes given true.
VELARIN_INLINE __m128 LaneMask(bool x, bool y, bool z, bool w)
{
    return _mm_castsi128_ps(_mm_set_epi32(w ? -1 : 0, z ? -1 : 0, y ? -1 : 0, x ? -1 : 0));
}

// a + b in the lanes add selects, a - b in the others.
VELARIN_INLINE __m128 AddOrSubtract(__m128 add, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(add, _mm_add_ps(a, b)), _mm_andnot_ps(add, _mm_sub_ps(a, b)));
}

// QuatMul: lane x is a.w b.x + a.x b.w + a.y b.z - a.z b.y, and so on.
VELARIN_INLINE __m128 QuatMul(__m128 a, __m128 b)
{
    __m128 r = _mm_mul_ps(Shuffle<3, 3, 3, 3>(a), b);
    r = AddOrSubtract(LaneMask(true, false, true, false), r,
                      _mm_mul_ps(Shuffle<0, 0, 0, 0>(a), Shuffle<3, 2, 1, 0>(b)));
    r = AddOrSubtract(LaneMask(true, true, false, false), r,
                      _mm_mul_ps(Shuffle<1, 1, 1, 1>(a), Shuffle<2, 3, 0, 1>(b)));
    r = AddOrSubtract(LaneMask(false, true, true, false), r,
                      _mm_mul_ps(Shuffle<2, 2, 2, 2>(a), Shuffle<1, 0, 3, 2>(b)));
    return r;
}

// Normalize: the squares summed x, y, z, w in turn as Dot4 sums them, then every lane times the clamped
// reciprocal of the square root.
VELARIN_INLINE __m128 Normalize(__m128 q)
{
    const __m128 squares = _mm_mul_ps(q, q);
    __m128 sum = _mm_add_ss(squares, Shuffle<1, 1, 1, 1>(squares));
    sum = _mm_add_ss(sum, Shuffle<2, 2, 2, 2>(squares));
    sum = _mm_add_ss(sum, Shuffle<3, 3, 3, 3>(squares));
    return _mm_mul_ps(q, _mm_set1_ps(Reciprocal(std::sqrt(_mm_cvtss_f32(sum)))));
}

// QuatConj: the sign of x, y and z flipped, w as it is.
VELARIN_INLINE __m128 QuatConj(__m128 q)
{
    return _mm_xor_ps(q, _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, INT32_MIN, INT32_MIN)));
}

// QuatWeight: x, y and z times w, q.w untouched, normalised.
VELARIN_INLINE __m128 QuatWeight(__m128 q, float w)
{
    const __m128 xyz = LaneMask(true, true, true, false);
    return Normalize(_mm_or_ps(_mm_and_ps(xyz, _mm_mul_ps(q, _mm_set1_ps(w))), _mm_andnot_ps(xyz, q)));
}

// Normalize(QuatMul(QuatConj(s), d)): d's rotation relative to s.
VELARIN_INLINE float4 QuatRelative(const float4& s, const float4& d)
{
    return Store(Normalize(QuatMul(QuatConj(Load(s)), Load(d))));
}

// QuatMul(base, QuatWeight(q, w)): q's rotation scaled by w added on top of base.
VELARIN_INLINE float4 QuatAddWeighted(const float4& base, const float4& q, float w)
{
    return Store(QuatMul(Load(base), QuatWeight(Load(q), w)));
}
#else
VELARIN_INLINE float4 QuatRelative(const float4& s, const float4& d)
{
    return math::Normalize(math::QuatMul(math::QuatConj(s), d));
}

VELARIN_INLINE float4 QuatAddWeighted(const float4& base, const float4& q, float w)
{
    return math::QuatMul(base, math::QuatWeight(q, w));
}
#endif
} // namespace lanes
} // namespace math
} // namespace velarin
