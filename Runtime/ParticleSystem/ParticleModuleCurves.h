#pragma once
// What the curve-driven particle modules share: the per-particle inputs (normalised age, speed fraction),
// the module random values (a fresh generator seeded with the particle's seed plus a module's constant, so a
// particle makes the same pick every frame and unrelated picks across modules), one loop that evaluates a
// MinMaxCurve over a particle range with the form chosen once per call, and the integrals of a curve pair
// that the closed-form (procedural) placement uses.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/ParticleSystem/PolyCurve.h"

#include <cstddef>
#include <cstdint>

// 0 at birth, 1 at the end of life; not clamped.
inline float ParticleNormalizedAge(const float* lifetime, const float* startLifetime, size_t i)
{
    return (startLifetime[i] - lifetime[i]) / startLifetime[i];
}

// The module random byte of a seed: bits 15..22 of the first draw of a fresh generator.
inline uint32_t ParticleRandomByte(uint32_t seed)
{
    ParticleRandom random(seed);
    return (random.Get() >> 15) & 0xFFu;
}

// Speed |v| mapped from [range.x, range.y] onto [0, 1]; below 0 (or NaN) gives 0.
struct ParticleSpeedFraction
{
    float scale = 1.0f;
    float offset = 0.0f;

    ParticleSpeedFraction(float lo, float hi) { ScaleOffsetForRange(lo, hi, scale, offset); }
    float operator()(const Vector3f& velocity) const
    {
        const float f = Magnitude(velocity) * scale + offset;
        if (f >= 0.0f)
            return f < 1.0f ? f : 1.0f;
        return 0.0f;
    }
};

// One curve's value at t with random value r, the common states inline (an optimized single curve needs no
// blend, a scalar neither input nor random value).
inline float EvaluateCurveInline(const MinMaxCurve& curve, float t, float r)
{
    switch (curve.minMaxState)
    {
    case kMMCScalar:
        return curve.scalar;
    case kMMCCurve:
        return curve.isOptimized ? curve.polyMax.Evaluate(t) : curve.Evaluate(t, 1.0f);
    case kMMCTwoCurves:
        if (curve.isOptimized)
            return (1.0f - r) * curve.polyMin.Evaluate(t) + r * curve.polyMax.Evaluate(t);
        return curve.Evaluate(t, r);
    default:
        return curve.Evaluate(t, r);
    }
}

inline bool CurveUsesRandom(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMMCTwoCurves || curve.minMaxState == kMMCTwoConstants;
}

// Calls apply(i, value) for every particle of [fromIndex, toIndex) with the curve's value at input(i) and
// the particle's random value (seed + seedOffset). The form is chosen once: the scalar and two constants
// need no input, a single curve no random value, an optimized curve evaluates its PolyCurve2s inline.
template <class Input, class Apply>
void ForEachCurveValue(const MinMaxCurve& curve, uint32_t seedOffset, const uint32_t* seeds, size_t fromIndex,
                       size_t toIndex, Input&& input, Apply&& apply)
{
    switch (curve.minMaxState)
    {
    case kMMCScalar:
    {
        const float value = curve.scalar;
        for (size_t i = fromIndex; i < toIndex; ++i)
            apply(i, value);
        return;
    }
    case kMMCTwoConstants:
        for (size_t i = fromIndex; i < toIndex; ++i)
            apply(i, curve.Evaluate(0.0f, ParticleRandomFloat(seeds[i] + seedOffset)));
        return;
    case kMMCCurve:
        if (curve.isOptimized)
        {
            const PolyCurve2 poly = curve.polyMax;
            for (size_t i = fromIndex; i < toIndex; ++i)
                apply(i, poly.Evaluate(input(i)));
        }
        else
            for (size_t i = fromIndex; i < toIndex; ++i)
                apply(i, curve.Evaluate(input(i), 1.0f));
        return;
    default:
        if (curve.isOptimized)
        {
            const PolyCurve2 polyMax = curve.polyMax;
            const PolyCurve2 polyMin = curve.polyMin;
            for (size_t i = fromIndex; i < toIndex; ++i)
            {
                const float t = input(i);
                const float r = ParticleRandomFloat(seeds[i] + seedOffset);
                apply(i, (1.0f - r) * polyMin.Evaluate(t) + r * polyMax.Evaluate(t));
            }
        }
        else
            for (size_t i = fromIndex; i < toIndex; ++i)
                apply(i, curve.Evaluate(input(i), ParticleRandomFloat(seeds[i] + seedOffset)));
        return;
    }
}

// The first and second integrals from 0 to t of a MinMaxCurve's pair, blended by r: r times those of the
// maximum curve plus (1 - r) times those of the minimum. Built once per call, evaluated per particle.
class MinMaxCurveIntegrals
{
  public:
    // usePolyCurve2: integrate the optimized PolyCurve2s (the caller's curves are all optimized), else
    // PolyCurve8s built from the curves.
    MinMaxCurveIntegrals(const MinMaxCurve& curve, bool usePolyCurve2);
    float Integral(float t, float r) const;
    float DoubleIntegral(float t, float r) const;

  private:
    int m_State;
    bool m_UsePolyCurve2;
    float m_ConstantMin = 0.0f;
    float m_ConstantMax = 0.0f;
    PolyCurve2 m_Poly2Max, m_Poly2Min, m_Poly2MaxDouble, m_Poly2MinDouble;
    PolyCurve8 m_Poly8Max, m_Poly8Min, m_Poly8MaxDouble, m_Poly8MinDouble;
};
