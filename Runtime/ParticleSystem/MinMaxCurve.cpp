/*
 * Evaluates a float over normalised time and a random blend, and finds the ranges of its first and
 * second integrals. Data lives in two forms: the key curves, which `scalar` still has to multiply,
 * and polynomials with `scalar` already multiplied in, so a change of keys or scalar needs
 * BuildOptimized before the polynomials are used again. isOptimized, set when a transfer reads,
 * chooses between the forms. The range methods fall back to temporary eight-segment polynomials.
 * The free functions at the end prepare space conversions and range mappings.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <limits>

namespace
{
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// The roots inside [start, end) of the plain cubic c as candidates for the extremes of its integral.
template <class Integral>
void WidenByIntegralExtremes(const float c[4], float start, float end, Integral&& integral, float& min, float& max)
{
    auto widen = [&](float t)
    {
        const float value = integral(t);
        min = std::min(min, value);
        max = std::max(max, value);
    };
    // Only the end is sampled here, since a later segment starts where the previous one ended.
    widen(end);
    float roots[3];
    const int count = SolveCubic(c[0], c[1], c[2], c[3], roots);
    // The integral can turn only where the curve is 0, so the roots are the inner candidates. They
    // count from the segment's start: with start 0.25 and end 1, a root of 0.5 samples t = 0.75,
    // while one of 0.8 falls outside.
    for (int r = 0; r < count; ++r)
        if (roots[r] > 0.0f && start + roots[r] < end)
            widen(start + roots[r]);
}

void PolyCurve2IntegralRange(const PolyCurve2& curve, float& min, float& max)
{
    // Integrating changes the copy in place; the untouched curve still supplies the cubics to
    // solve.
    PolyCurve2 integral = curve;
    integral.Integrate();
    auto at = [&](float t) { return integral.EvaluateIntegral(t); };
    WidenByIntegralExtremes(curve.segment0, 0.0f, curve.split, at, min, max);
    if (curve.split < 1.0f)
    {
        // Segment 1's roots are in time from the split.
        auto at1 = [&](float t) { return integral.EvaluateIntegral(t); };
        WidenByIntegralExtremes(curve.segment1, curve.split, 1.0f, at1, min, max);
    }
}

void PolyCurve8IntegralRange(const PolyCurve8& curve, float& min, float& max)
{
    PolyCurve8 integral = curve;
    integral.Integrate();
    auto at = [&](float t) { return integral.EvaluateIntegral(t); };
    for (int s = 0; s < curve.segmentCount; ++s)
        WidenByIntegralExtremes(curve.coeff[s], curve.GetStartTime(s), std::min(curve.endTime[s], 1.0f), at, min, max);
}

template <class Curve> void SampleDoubleIntegral(const Curve& curve, float& min, float& max)
{
    Curve integral = curve;
    integral.DoubleIntegrate();
    // Approximates the range from 20 samples at t = 0.05, 0.10 up to 1 instead of solving for the
    // extremes.
    for (int i = 1; i <= 20; ++i)
    {
        const float value = integral.EvaluateDoubleIntegral(0.05f * static_cast<float>(i));
        min = std::min(min, value);
        max = std::max(max, value);
    }
}
} // namespace

MinMaxCurve::MinMaxCurve()
{
    const Keyframe maxKeys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe minKeys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    maxCurve.AssignKeys(maxKeys, 2);
    minCurve.AssignKeys(minKeys, 2);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMMCScalar:
        return scalar;
    case kMMCTwoConstants:
        // Time plays no part: with scalar 2, first keys 0.5 and 1 and r = 0.25, the value is 0.75
        // * 2 * 0.5 + 0.25 * 2 * 1 = 1.25.
        return (1.0f - r) * scalar * FirstKeyValue(minCurve) + r * scalar * FirstKeyValue(maxCurve);
    default:
        break;
    }
    // No factor `scalar` here, as the polynomials contain it. In curve mode both are built from
    // maxCurve, so r makes no difference.
    if (isOptimized)
        return (1.0f - r) * polyMin.Evaluate(t) + r * polyMax.Evaluate(t);
    const float m = maxCurve.Evaluate(t) * scalar;
    if (minMaxState == kMMCCurve)
        return m;
    return r * m + (1.0f - r) * minCurve.Evaluate(t) * scalar;
}

bool MinMaxCurve::BuildOptimized()
{
    // On failure polyMin keeps its earlier content, so the pair is usable only after a true
    // result.
    if (!polyMax.BuildFrom(maxCurve, scalar))
        return false;
    return polyMin.BuildFrom(UsesMinCurve() ? minCurve : maxCurve, scalar);
}

void MinMaxCurve::SetScalar(float value)
{
    scalar = value;
    BuildOptimized();
}

void MinMaxCurve::GetScalarRange(float& outMin, float& outMax) const
{
    outMin = std::numeric_limits<float>::infinity();
    outMax = -std::numeric_limits<float>::infinity();
    WidenByCurveRange(maxCurve, outMin, outMax);
    if (UsesMinCurve())
        WidenByCurveRange(minCurve, outMin, outMax);
    // A negative scalar swaps the roles: a curve range of 0.5 to 1 with scalar -2 gives outMin =
    // -1 and outMax = -2.
    outMin *= scalar;
    outMax *= scalar;
}

void MinMaxCurve::BuildPolyCurve8Pair(PolyCurve8& outMax, PolyCurve8& outMin) const
{
    outMax.BuildFrom(maxCurve, scalar);
    outMin.BuildFrom(UsesMinCurve() ? minCurve : maxCurve, scalar);
}

void MinMaxCurve::IntegralRange(float& outMin, float& outMax) const
{
    // Starting from infinities lets the first candidate set both ends. Covering the two curves is
    // enough, because a blend with r in 0..1 lies between them.
    outMin = std::numeric_limits<float>::infinity();
    outMax = -std::numeric_limits<float>::infinity();
    if (isOptimized)
    {
        PolyCurve2IntegralRange(polyMax, outMin, outMax);
        PolyCurve2IntegralRange(polyMin, outMin, outMax);
        return;
    }
    PolyCurve8 curveMax, curveMin;
    BuildPolyCurve8Pair(curveMax, curveMin);
    PolyCurve8IntegralRange(curveMax, outMin, outMax);
    PolyCurve8IntegralRange(curveMin, outMin, outMax);
}

void MinMaxCurve::DoubleIntegralRange(float& outMin, float& outMax) const
{
    outMin = std::numeric_limits<float>::infinity();
    outMax = -std::numeric_limits<float>::infinity();
    if (isOptimized)
    {
        SampleDoubleIntegral(polyMax, outMin, outMax);
        SampleDoubleIntegral(polyMin, outMin, outMax);
        return;
    }
    PolyCurve8 curveMax, curveMin;
    BuildPolyCurve8Pair(curveMax, curveMin);
    SampleDoubleIntegral(curveMax, outMin, outMax);
    SampleDoubleIntegral(curveMin, outMin, outMax);
}

bool MinMaxCurve::SupportsPolyCurve8() const
{
    return CurveSupportsPolyCurve8(maxCurve) && (!UsesMinCurve() || CurveSupportsPolyCurve8(minCurve));
}

bool GetSpaceConversion(bool a, bool b, const Matrix4x4f& matrix, Matrix4x4f& outMatrix)
{
    if (a == b)
    {
        // The identity is written too, so outMatrix can be used whatever the answer.
        outMatrix = Matrix4x4f();
        return false;
    }
    if (a)
        outMatrix = matrix;
    else
        InvertAffineMatrix4x4(matrix, outMatrix);
    return true;
}

bool GetSpaceConversions(bool a, bool b, const Matrix4x4f& matrix, Matrix4x4f& outForward, Matrix4x4f& outBackward)
{
    if (a == b)
    {
        outForward = outBackward = Matrix4x4f();
        return false;
    }
    Matrix4x4f inverse;
    InvertAffineMatrix4x4(matrix, inverse);
    outForward = a ? matrix : inverse;
    outBackward = a ? inverse : matrix;
    return true;
}

// Apply as x * scale + offset; lo and hi must differ. For 2 and 6 the scale is 0.25 and the offset
// -0.5, which takes 2 to 0 and 6 to 1.
void ScaleOffsetForRange(float lo, float hi, float& outScale, float& outOffset)
{
    outScale = 1.0f / (hi - lo);
    outOffset = -lo / (hi - lo);
}
