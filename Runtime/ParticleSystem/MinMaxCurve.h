#pragma once
// MinMaxCurve: an animated float of the particle modules with four modes (0 a constant, 1 a curve, 2 a
// random blend of two curves, 3 a random blend of two constants), evaluated at a normalised time t and a
// random blend r, both 0..1. The curves are scaled by `scalar`; in curve modes the two-segment optimized
// form (PolyCurve2, pre-scaled) is used whenever the curves allow it.

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/PolyCurve.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"

#include <cstdint>

enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

struct MinMaxCurve
{
    PolyCurve2 polyMax;
    PolyCurve2 polyMin;
    float scalar = 1.0f;
    int16_t minMaxState = kMMCScalar;
    bool isOptimized = false;
    AnimationCurve maxCurve; // keys (0, 1) and (1, 1)
    AnimationCurve minCurve; // keys (0, 0) and (1, 0)

    MinMaxCurve();

    float Evaluate(float t, float r) const;
    // Both optimized curves from the curves with factor `scalar`; true when both could be built.
    bool BuildOptimized();
    // Sets `scalar` and rebuilds the optimized curves; isOptimized keeps its value.
    void SetScalar(float value);
    void GetScalarRange(float& outMin, float& outMax) const;
    // Over t in 0..1, of the first and second integral of the curve pair.
    void IntegralRange(float& outMin, float& outMax) const;
    void DoubleIntegralRange(float& outMin, float& outMax) const;
    // True when the curve (and the minimum curve in modes 2 and 3) needs at most eight segments.
    bool SupportsPolyCurve8() const;
    // The curve pair as PolyCurve8s (the minimum from the maximum in modes 0 and 1), scaled by `scalar`.
    void BuildPolyCurve8Pair(PolyCurve8& outMax, PolyCurve8& outMin) const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            isOptimized = BuildOptimized();
    }

  private:
    bool UsesMinCurve() const { return minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants; }
};

// Values given in world or local space brought into the simulation space: when exactly one of a and b is set,
// outMatrix is matrix when a is set and its affine inverse otherwise, and the answer is true; when both or
// neither are set, the identity and false.
bool GetSpaceConversion(bool a, bool b, const Matrix4x4f& matrix, Matrix4x4f& outMatrix);
// Both directions at once: (matrix, inverse) when a is set, (inverse, matrix) when not, or two identities
// when both or neither are set.
bool GetSpaceConversions(bool a, bool b, const Matrix4x4f& matrix, Matrix4x4f& outForward, Matrix4x4f& outBackward);

// Maps [lo, hi] onto [0, 1]: (1 / (hi - lo), -lo / (hi - lo)).
void ScaleOffsetForRange(float lo, float hi, float& outScale, float& outOffset);
