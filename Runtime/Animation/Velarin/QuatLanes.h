#pragma once
// The rotation steps of the value-array kernels with a quaternion in the four lanes of one vector register.
// Every lane performs the operations of VectorMath.h's scalar form on the same operands in the same order
// (products first, then the additions and subtractions left to right; a subtraction stays a subtraction and
// is never the addition of a negated term), so the results are the same bits, NaNs and their signs included.
// Without SSE2 the scalar forms themselves run.

#include "Runtime/Animation/Velarin/VectorMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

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

// Four quaternions with one component of all four in each register: the scalar forms' operations then run
// alike in every lane, without shuffles or lane selection.
struct Quat4
{
    __m128 x, y, z, w;
};

VELARIN_INLINE Quat4 Load4(const float4* q)
{
    Quat4 r{Load(q[0]), Load(q[1]), Load(q[2]), Load(q[3])};
    _MM_TRANSPOSE4_PS(r.x, r.y, r.z, r.w);
    return r;
}

VELARIN_INLINE void Store4(Quat4 q, float4* to)
{
    _MM_TRANSPOSE4_PS(q.x, q.y, q.z, q.w);
    _mm_storeu_ps(&to[0].x, q.x);
    _mm_storeu_ps(&to[1].x, q.y);
    _mm_storeu_ps(&to[2].x, q.z);
    _mm_storeu_ps(&to[3].x, q.w);
}

VELARIN_INLINE Quat4 QuatMul(const Quat4& a, const Quat4& b)
{
    Quat4 r;
    r.x = _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a.w, b.x), _mm_mul_ps(a.x, b.w)), _mm_mul_ps(a.y, b.z)),
                     _mm_mul_ps(a.z, b.y));
    r.y = _mm_add_ps(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(a.w, b.y), _mm_mul_ps(a.x, b.z)), _mm_mul_ps(a.y, b.w)),
                     _mm_mul_ps(a.z, b.x));
    r.z = _mm_add_ps(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(a.w, b.z), _mm_mul_ps(a.x, b.y)), _mm_mul_ps(a.y, b.x)),
                     _mm_mul_ps(a.z, b.w));
    r.w = _mm_sub_ps(_mm_sub_ps(_mm_sub_ps(_mm_mul_ps(a.w, b.w), _mm_mul_ps(a.x, b.x)), _mm_mul_ps(a.y, b.y)),
                     _mm_mul_ps(a.z, b.z));
    return r;
}

// One square root and one division for all four (each correctly rounded per lane, as the scalar ones), the
// reciprocals clamped to the largest finite float as Reciprocal clamps them.
VELARIN_INLINE Quat4 Normalize(const Quat4& q)
{
    const __m128 sum = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(q.x, q.x), _mm_mul_ps(q.y, q.y)), _mm_mul_ps(q.z, q.z)), _mm_mul_ps(q.w, q.w));
    __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(sum));
    const __m128 largest = _mm_set1_ps(FLT_MAX);
    const __m128 lowest = _mm_set1_ps(-FLT_MAX);
    const __m128 above = _mm_cmpgt_ps(r, largest);
    r = _mm_or_ps(_mm_and_ps(above, largest), _mm_andnot_ps(above, r));
    const __m128 below = _mm_cmplt_ps(r, lowest);
    r = _mm_or_ps(_mm_and_ps(below, lowest), _mm_andnot_ps(below, r));
    return {_mm_mul_ps(q.x, r), _mm_mul_ps(q.y, r), _mm_mul_ps(q.z, r), _mm_mul_ps(q.w, r)};
}

VELARIN_INLINE Quat4 QuatConj(const Quat4& q)
{
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(INT32_MIN));
    return {_mm_xor_ps(q.x, sign), _mm_xor_ps(q.y, sign), _mm_xor_ps(q.z, sign), q.w};
}

VELARIN_INLINE Quat4 QuatWeight(const Quat4& q, float w)
{
    const __m128 weight = _mm_set1_ps(w);
    return Normalize(Quat4{_mm_mul_ps(q.x, weight), _mm_mul_ps(q.y, weight), _mm_mul_ps(q.z, weight), q.w});
}

// The selected slots of to made relative to the same slots of start (QuatRelative(start[i], to[i])), four at
// a time where four selected slots follow each other.
inline void RelativeSelected(const float4* start, float4* to, const uint8_t* selected, uint32_t count)
{
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        if (selected[i] == 1 && selected[i + 1] == 1 && selected[i + 2] == 1 && selected[i + 3] == 1)
        {
            Store4(Normalize(QuatMul(QuatConj(Load4(start + i)), Load4(to + i))), to + i);
            continue;
        }
        for (uint32_t j = i; j < i + 4; ++j)
            if (selected[j] == 1)
                to[j] = QuatRelative(start[j], to[j]);
    }
    for (; i < count; ++i)
        if (selected[i] == 1)
            to[i] = QuatRelative(start[i], to[i]);
}

// QuatMul(base, QuatWeight(q, w)): q's rotation scaled by w added on top of base; Four does four slots at
// once.
struct QuatAddWeighted
{
    float w;

    VELARIN_INLINE float4 operator()(const float4& base, const float4& q) const
    {
        return Store(QuatMul(Load(base), QuatWeight(Load(q), w)));
    }

    // All four bases and rotations are read before the first result is stored (to may be base).
    VELARIN_INLINE void Four(const float4* base, const float4* q, float4* to) const
    {
        Store4(QuatMul(Load4(base), QuatWeight(Load4(q), w)), to);
    }
};
#else
VELARIN_INLINE float4 QuatRelative(const float4& s, const float4& d)
{
    return math::Normalize(math::QuatMul(math::QuatConj(s), d));
}

inline void RelativeSelected(const float4* start, float4* to, const uint8_t* selected, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (selected[i] == 1)
            to[i] = QuatRelative(start[i], to[i]);
}

struct QuatAddWeighted
{
    float w;

    VELARIN_INLINE float4 operator()(const float4& base, const float4& q) const
    {
        return math::QuatMul(base, math::QuatWeight(q, w));
    }
};
#endif
} // namespace lanes
} // namespace math
} // namespace velarin
