/*
 * Turns a MinMaxCurve once into constants or integrated polynomials, so that evaluating it costs
 * one blend per particle. The constructor picks a form from the curve's state and the polynomial
 * flag; Integral and DoubleIntegral repeat the same choice, so the three must stay in step, as the
 * members of the other forms are left unfilled.
 */
#include "Runtime/ParticleSystem/ParticleModuleCurves.h"

namespace
{
float FirstKeyValueOf(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}
} // namespace

MinMaxCurveIntegrals::MinMaxCurveIntegrals(const MinMaxCurve& curve, bool usePolyCurve2)
    : m_State(curve.minMaxState), m_UsePolyCurve2(usePolyCurve2)
{
    if (m_State == kMMCScalar)
    {
        m_ConstantMin = m_ConstantMax = curve.scalar;
        return;
    }
    if (m_State == kMMCTwoConstants)
    {
        // With scalar 5 and first keys 0.2 and 1 the constants are 1 and 5; at t = 3 and r = 0.5
        // Integral gives 9 and DoubleIntegral 13.5.
        m_ConstantMin = curve.scalar * FirstKeyValueOf(curve.minCurve);
        m_ConstantMax = curve.scalar * FirstKeyValueOf(curve.maxCurve);
        return;
    }
    if (usePolyCurve2)
    {
        m_Poly2Max = m_Poly2MaxDouble = curve.polyMax;
        m_Poly2Min = m_Poly2MinDouble = curve.polyMin;
        m_Poly2Max.Integrate();
        m_Poly2Min.Integrate();
        m_Poly2MaxDouble.DoubleIntegrate();
        m_Poly2MinDouble.DoubleIntegrate();
        return;
    }
    curve.BuildPolyCurve8Pair(m_Poly8Max, m_Poly8Min);
    // Copied before integrating, because Integrate and DoubleIntegrate change the coefficients in
    // place.
    m_Poly8MaxDouble = m_Poly8Max;
    m_Poly8MinDouble = m_Poly8Min;
    m_Poly8Max.Integrate();
    m_Poly8Min.Integrate();
    m_Poly8MaxDouble.DoubleIntegrate();
    m_Poly8MinDouble.DoubleIntegrate();
}

float MinMaxCurveIntegrals::Integral(float t, float r) const
{
    if (m_State == kMMCScalar || m_State == kMMCTwoConstants)
        return ((1.0f - r) * m_ConstantMin + r * m_ConstantMax) * t;
    if (m_UsePolyCurve2)
        return r * m_Poly2Max.EvaluateIntegral(t) + (1.0f - r) * m_Poly2Min.EvaluateIntegral(t);
    return r * m_Poly8Max.EvaluateIntegral(t) + (1.0f - r) * m_Poly8Min.EvaluateIntegral(t);
}

float MinMaxCurveIntegrals::DoubleIntegral(float t, float r) const
{
    if (m_State == kMMCScalar || m_State == kMMCTwoConstants)
        return ((1.0f - r) * m_ConstantMin + r * m_ConstantMax) * (0.5f * t * t);
    if (m_UsePolyCurve2)
        return r * m_Poly2MaxDouble.EvaluateDoubleIntegral(t) + (1.0f - r) * m_Poly2MinDouble.EvaluateDoubleIntegral(t);
    return r * m_Poly8MaxDouble.EvaluateDoubleIntegral(t) + (1.0f - r) * m_Poly8MinDouble.EvaluateDoubleIntegral(t);
}
