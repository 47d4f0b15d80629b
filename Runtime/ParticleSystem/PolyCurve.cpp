/*
 * Turns animation curves into piecewise cubics whose value, first integral and second integral can
 * be computed directly at a given time. A curve is built with BuildFrom and may then be converted
 * once, by Integrate or DoubleIntegrate, which rescale the coefficients in place; after that only
 * the matching evaluator gives a meaningful result. PolyCurve2 joins two segments at split, while
 * PolyCurve8 searches a table of segment end times. The root solvers are separate from this, and
 * WidenByCurveRange uses the quadratic one to find extremes between keys.
 */
#include "Runtime/ParticleSystem/PolyCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Coefficients run from the highest power down, c[0] for u³ to c[3] for the constant; u counts
// from the segment's start, not from time 0.
float Horner(const float c[4], float u)
{
    return c[3] + u * (c[2] + u * (c[1] + u * c[0]));
}

// After Integrate: offset + u(d + u(c + u(b + u·a))).
float IntegralHorner(const float c[4], float offset, float u)
{
    return offset + u * (c[3] + u * (c[2] + u * (c[1] + u * c[0])));
}

// After DoubleIntegrate: offset2 + u·offset + u²(d + u(c + u(b + u·a))).
float DoubleIntegralHorner(const float c[4], float offset, float offset2, float u)
{
    return offset2 + u * offset + u * u * (c[3] + u * (c[2] + u * (c[1] + u * c[0])));
}

// Divides by the new exponents 4, 3 and 2; d would be divided by 1 and stays. A second call on the
// same coefficients would scale them again.
void ScaleIntegral(float c[4])
{
    c[0] *= 0.25f;
    c[1] *= 1.0f / 3.0f;
    c[2] *= 0.5f;
}

// Each divisor is the product of two successive exponents: u³ integrates twice to u⁵/20, u² to
// u⁴/12, u to u³/6 and a constant to u²/2.
void ScaleDoubleIntegral(float c[4])
{
    c[0] *= 1.0f / 20.0f;
    c[1] *= 1.0f / 12.0f;
    c[2] *= 1.0f / 6.0f;
    c[3] *= 0.5f;
}

// The segment cubic between keys lhs and rhs, in time from key lhs, as (a, b, c, d).
void SegmentCubic(const AnimationCurve& curve, int lhs, int rhs, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, rhs, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

void SetConstant(float out[4], float value)
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = value;
}

// Returns the number of real roots written. A tiny a falls back to the linear equation, which
// avoids dividing by almost zero; if b is tiny too, no root is reported, even for 0 = 0. A double
// root is written twice.
int SolveQuadratic(float a, float b, float c, float roots[2])
{
    if (std::fabs(a) < 1e-5f)
    {
        if (std::fabs(b) <= 1e-5f)
            return 0;
        roots[0] = -c / b;
        return 1;
    }
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    roots[0] = (-b - root) / (2.0f * a);
    roots[1] = (-b + root) / (2.0f * a);
    return 2;
}
} // namespace

bool PolyCurve2::BuildFrom(const AnimationCurve& curve, float factor)
{
    const int keys = curve.GetKeyCount();
    *this = PolyCurve2();
    if (keys > 3)
        return false;
    // There are no flat segments before the first or after the last key here, so two or three keys
    // must span 0 to 1. A single key is constant and may lie anywhere.
    if (keys >= 2 && (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(keys - 1).time - 1.0f) > 1e-4f))
        return false;
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segment0[3] = segment1[3] = curve.GetKey(0).value * factor;
        return true;
    }
    SegmentCubic(curve, 0, 1, segment0);
    if (keys == 3)
    {
        SegmentCubic(curve, 1, 2, segment1);
        split = curve.GetKey(1).time;
    }
    else
    {
        // With two keys the first segment covers everything up to 1, and the copy is reached only
        // for t beyond that.
        std::copy_n(segment0, 4, segment1);
        split = 1.0f;
    }
    for (int i = 0; i < 4; ++i)
    {
        segment0[i] *= factor;
        segment1[i] *= factor;
    }
    return true;
}

void PolyCurve2::Integrate()
{
    ScaleIntegral(segment0);
    ScaleIntegral(segment1);
    // Area of the first segment, which EvaluateIntegral adds to the second segment's own integral
    // because that one starts from zero at the split.
    integralAtSplit = IntegralHorner(segment0, 0.0f, split);
}

void PolyCurve2::DoubleIntegrate()
{
    // The first integral needs the unscaled coefficients, so it is taken on a copy before this
    // curve's own are rescaled.
    PolyCurve2 integral = *this;
    integral.Integrate();
    integralAtSplit = integral.integralAtSplit;
    ScaleDoubleIntegral(segment0);
    ScaleDoubleIntegral(segment1);
}

float PolyCurve2::EvaluateIntegral(float t) const
{
    return t <= split ? IntegralHorner(segment0, 0.0f, t) : IntegralHorner(segment1, integralAtSplit, t - split);
}

float PolyCurve2::EvaluateDoubleIntegral(float t) const
{
    // Past the split the second integral also grows linearly with the area gathered so far. For a
    // constant 2 with split 0.5, t = 1 gives 0.25 + 0.5 + 0.25 = 1, which equals 2·t²/2.
    const float beyond = std::max(0.0f, t - split);
    return DoubleIntegralHorner(segment0, 0.0f, 0.0f, std::min(t, split)) + beyond * integralAtSplit +
           DoubleIntegralHorner(segment1, 0.0f, 0.0f, beyond);
}

void PolyCurve8::BuildFrom(const AnimationCurve& curve, float factor)
{
    *this = PolyCurve8();
    const int keys = curve.GetKeyCount();
    auto add = [this](const float c[4], float end)
    {
        // Segments beyond the table are dropped without notice; CurveSupportsPolyCurve8 tells
        // beforehand whether a curve fits.
        if (segmentCount >= kMaxSegments)
            return;
        std::copy_n(c, 4, coeff[segmentCount]);
        endTime[segmentCount] = end;
        ++segmentCount;
    };
    float flat[4];
    if (keys == 0)
    {
        SetConstant(flat, 0.0f);
        add(flat, 1.0f);
    }
    else if (keys == 1)
    {
        SetConstant(flat, curve.GetKey(0).value);
        add(flat, 1.0f);
    }
    else
    {
        // Holds the first key's value from time 0 up to that key, as the last key's value is held
        // up to 1 below.
        if (curve.GetKey(0).time != 0.0f)
        {
            SetConstant(flat, curve.GetKey(0).value);
            add(flat, curve.GetKey(0).time);
        }
        for (int i = 0; i + 1 < keys; ++i)
        {
            float c[4];
            SegmentCubic(curve, i, i + 1, c);
            add(c, curve.GetKey(i + 1).time);
        }
        if (curve.GetKey(keys - 1).time != 1.0f)
        {
            SetConstant(flat, curve.GetKey(keys - 1).value);
            add(flat, 1.0f);
        }
    }
    // Extends the last segment slightly past 1, so a normalized time that rounds to just above 1
    // still finds a segment. Every branch above has added at least one.
    endTime[segmentCount - 1] = 1.01f;
    for (int s = 0; s < segmentCount; ++s)
        for (float& c : coeff[s])
            c *= factor;
}

int PolyCurve8::FindSegment(float t) const
{
    // A time exactly on a boundary belongs to the earlier segment; -1 means t lies past the last
    // end.
    for (int s = 0; s < segmentCount; ++s)
        if (endTime[s] >= t)
            return s;
    return -1;
}

float PolyCurve8::Evaluate(float t) const
{
    const int s = FindSegment(t);
    return s < 0 ? 1.0f : Horner(coeff[s], t - GetStartTime(s));
}

void PolyCurve8::Integrate()
{
    float sum = 0.0f;
    for (int s = 0; s < segmentCount; ++s)
    {
        ScaleIntegral(coeff[s]);
        // The offset is the area of all earlier segments, so it is stored before this segment's
        // own area is added.
        offset[s] = sum;
        sum = IntegralHorner(coeff[s], sum, endTime[s] - GetStartTime(s));
    }
}

void PolyCurve8::DoubleIntegrate()
{
    PolyCurve8 integral = *this;
    integral.Integrate();
    float sum2 = 0.0f;
    for (int s = 0; s < segmentCount; ++s)
    {
        // Each segment needs both totals at its start: the first integral, which acts as a slope,
        // and the second, which acts as a height.
        offset[s] = integral.offset[s];
        ScaleDoubleIntegral(coeff[s]);
        offset2[s] = sum2;
        sum2 = DoubleIntegralHorner(coeff[s], offset[s], sum2, endTime[s] - GetStartTime(s));
    }
}

float PolyCurve8::EvaluateIntegral(float t) const
{
    const int s = FindSegment(t);
    return s < 0 ? 1.0f : IntegralHorner(coeff[s], offset[s], t - GetStartTime(s));
}

float PolyCurve8::EvaluateDoubleIntegral(float t) const
{
    const int s = FindSegment(t);
    return s < 0 ? 1.0f : DoubleIntegralHorner(coeff[s], offset[s], offset2[s], t - GetStartTime(s));
}

bool CurveSupportsPolyCurve8(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    // Counts the spans between keys plus the flat ends that BuildFrom adds. Keys at 0, 0.5 and 1
    // give 3 + 0 - 1 = 2; keys at 0.2 and 0.8 give 2 + 1 - 0 = 3.
    const int segments = keys + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0) - (curve.GetKey(0).time == 0.0f ? 1 : 0);
    return segments < 9;
}

// Finds one real root, divides it out and leaves the rest to SolveQuadratic, so the roots are not
// sorted. For x³ - 6x² + 11x - 6, p = -1 and q = 0 lead to the root 3; the remainder x² - 3x + 2
// then adds 1 and 2.
int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) < 1e-4f)
        return SolveQuadratic(b, c, d, roots);
    // Depressed cubic y³ + p·y + q = 0 with x = y - B/3.
    const double B = double(b) / a, C = double(c) / a, D = double(d) / a;
    const double p = C - B * B / 3.0;
    const double q = 2.0 * B * B * B / 27.0 - B * C / 3.0 + D;
    const double discriminant = q * q / 4.0 + p * p * p / 27.0;
    double root;
    if (discriminant >= 0.0)
    {
        const double s = std::sqrt(discriminant);
        root = std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s);
    }
    else
    {
        const double r = std::sqrt(-p * p * p / 27.0);
        // This branch has three real roots, and the cosine form yields the largest. The clamp
        // keeps rounding from pushing the argument outside the domain of acos, which would give
        // NaN.
        const double theta = std::acos(std::clamp(-q / (2.0 * r), -1.0, 1.0));
        root = 2.0 * std::cbrt(r) * std::cos(theta / 3.0);
    }
    root -= B / 3.0;
    roots[0] = static_cast<float>(root);
    // Deflate: x² + (B + root)·x + (C + root·(B + root)).
    const double qb = B + root;
    const double qc = C + root * qb;
    return 1 + SolveQuadratic(1.0f, static_cast<float>(qb), static_cast<float>(qc), roots + 1);
}

// Only widens the given range, so the caller must set min and max to sensible starting values.
void WidenByCurveRange(const AnimationCurve& curve, float& min, float& max)
{
    const int keys = curve.GetKeyCount();
    for (int i = 0; i < keys; ++i)
    {
        min = std::min(min, curve.GetKey(i).value);
        max = std::max(max, curve.GetKey(i).value);
    }
    for (int i = 0; i + 1 < keys; ++i)
    {
        float c[4];
        SegmentCubic(curve, i, i + 1, c);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        // Derivative 3a·u² + 2b·u + c; coefficients below 1e-5 in magnitude count as zero.
        float da = 3.0f * c[0], db = 2.0f * c[1], dc = c[2];
        if (std::fabs(da) < 1e-5f)
            da = 0.0f;
        if (std::fabs(db) < 1e-5f)
            db = 0.0f;
        if (std::fabs(dc) < 1e-5f)
            dc = 0.0f;
        float roots[2];
        const int count = SolveQuadratic(da, db, dc, roots);
        // Between keys a curve can pass beyond both key values: -4u² + 4u is 0 at both ends of a
        // segment of length 1, but its derivative root 0.5 gives 1. Roots outside the segment
        // belong to the cubic's extension, not to the curve.
        for (int r = 0; r < count; ++r)
            if (roots[r] > 0.0f && roots[r] < length)
            {
                const float value = Horner(c, roots[r]);
                min = std::min(min, value);
                max = std::max(max, value);
            }
    }
}
