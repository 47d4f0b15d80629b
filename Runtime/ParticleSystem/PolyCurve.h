#pragma once
// Piecewise cubic forms of an AnimationCurve for the particle modules: PolyCurve2 (two segments, the fast
// per-particle evaluation of MinMaxCurve) and PolyCurve8 (up to eight segments, for integrals and ranges).
// Coefficients (a, b, c, d) give a·u³ + b·u² + c·u + d with u measured from the segment's start; segment 0
// of a PolyCurve2 starts at 0. After Integrate a segment holds the integral's scaled coefficients, after
// DoubleIntegrate those of the double integral.

#include "Runtime/Core/Math/AnimationCurve.h"

struct PolyCurve2
{
    float segment0[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float segment1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float split = 1.0f;
    // The first integral of segment 0 up to the split, once integrated.
    float integralAtSplit = 0.0f;

    // Segment 0 while t is not above the split, else segment 1 at t - split. Inline: the particle modules
    // evaluate it once per particle.
    float Evaluate(float t) const
    {
        const float* c = t <= split ? segment0 : segment1;
        const float u = t <= split ? t : t - split;
        return c[3] + u * (c[2] + u * (c[1] + u * c[0]));
    }
    // Fails (leaving the coefficients cleared) when the curve has more than 3 keys, or 2 or 3 keys that do not
    // start within 1e-4 of 0 and end within 1e-4 of 1.
    bool BuildFrom(const AnimationCurve& curve, float factor);
    void Integrate();
    // From the plain (not integrated) form.
    void DoubleIntegrate();
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
};

struct PolyCurve8
{
    static constexpr int kMaxSegments = 8;
    float coeff[kMaxSegments][4] = {};
    float endTime[kMaxSegments] = {};
    float offset[kMaxSegments] = {};
    float offset2[kMaxSegments] = {};
    int segmentCount = 0;

    // The last segment ends at 1.01 so that t = 1 always falls inside. Segments past eight are dropped
    // (SupportsPolyCurve8 tells the caller beforehand).
    void BuildFrom(const AnimationCurve& curve, float factor);
    float GetStartTime(int segment) const { return segment == 0 ? 0.0f : endTime[segment - 1]; }
    // The first segment whose end time is not below t, or -1 beyond the last.
    int FindSegment(float t) const;
    float Evaluate(float t) const;
    void Integrate();
    // From the plain form.
    void DoubleIntegrate();
    // Beyond the last segment these answer 1.
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
};

// (key count) + (1 if the last key's time is not 1) - (1 if the first key's time is 0) below 9.
bool CurveSupportsPolyCurve8(const AnimationCurve& curve);

// The real roots of a·x³ + b·x² + c·x + d (Cardano in double precision when |a| >= 1e-4, else the
// quadratic); returns their count (0 to 3).
int SolveCubic(float a, float b, float c, float d, float roots[3]);

// The value range of the curve: key values widened per segment by the values at the derivative's roots
// inside the segment. Leaves min and max alone for a curve without keys.
void WidenByCurveRange(const AnimationCurve& curve, float& min, float& max);
