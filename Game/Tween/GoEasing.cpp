/*
 * Evaluates easing curves as stateless functions and hands them out by number. The usual path
 * through an equation answers a zero duration first, scales t to a fraction of d, shapes that
 * fraction and finishes with c times the shape plus b. The in-out forms, apart from sine and
 * bounce, scale to 0..2 instead and switch formula at 1. GoEaseEquationFor turns a number into a
 * function pointer, and GoEaseFunction wraps such a pointer in a script object.
 */
#include "Game/Tween/GoEasing.h"

#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cmath>

// The equations evaluate in double precision; a reassigned time (u, v, w) is rounded to single precision,
// and so are the results of sqrt, pow, sin and cos.
namespace
{
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Sets how far the back curves overshoot: with 1.70158 the dip is about a tenth of the change.
constexpr double kBack = 1.70158;
constexpr double kBackPlusOne = 2.70158;
// The in-out form squeezes each half into half the time and half the change, so it uses the larger
// factor 2.5949095.
constexpr double kBackInOut = 1.70158 * 1.525;

// Rounds a double to float and returns it widened again, so the caller goes on in double with a
// single-precision value. Removing the round trip would change the last digits of the results.
float F(double value)
{
    return static_cast<float>(value);
}
float Unit(float t, float d)
{
    return F(static_cast<double>(t) / d);
}
// Gives time in half-durations, 0..2 over one repetition: t 1.5 with d 2 gives 1.5, which is in
// the second half.
float Halves(float t, float d)
{
    return F(static_cast<double>(t) / (static_cast<double>(d) / 2.0));
}
float Pow2(double exponent)
{
    return F(std::pow(2.0, exponent));
}
float Sqrt(double value)
{
    return F(std::sqrt(value));
}
float Result(double value)
{
    return F(value);
}
// The exact end value, used where a formula would divide by zero or stop slightly short of the
// end.
float End(float b, float c)
{
    return F(static_cast<double>(b) + c);
}
} // namespace

// The equation must not be null, because Invoke calls it without a check.
GoEaseFunction* GoEaseFunction::Create(GoEaseEquation equation)
{
    auto* function = scripthost::Heap::New<GoEaseFunction>(&scripthost::ClassOf<GoEaseFunction>());
    function->m_Equation = equation;
    return function;
}

void GoEaseFunction::DeclareScriptMembers(scripthost::ClassBuilder<GoEaseFunction>& c)
{
    c.Method<&GoEaseFunction::Invoke>("Invoke");
}

// Multiplies before dividing. The product of two floats is exact in double, so at t == d the
// division gives back exactly c.
float GoEaseLinear::EaseNone(float t, float b, float c, float d)
{
    // A zero duration would make the division below yield infinity or NaN, so the tween counts as
    // finished. The other curves open with the same guard.
    if (d == 0.0f)
        return End(b, c);
    return Result(static_cast<double>(c) * t / d + b);
}

float GoEaseSinusoidal::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const float u = Unit(t, d);
    // The cosine falls from 1 to 0 over a quarter turn, so the sum climbs from b to b + c, slowly
    // at first.
    return Result(-static_cast<double>(c) * F(std::cos(u * kHalfPi)) + c + b);
}
float GoEaseSinusoidal::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const float u = Unit(t, d);
    return Result(static_cast<double>(c) * F(std::sin(u * kHalfPi)) + b);
}
float GoEaseSinusoidal::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const float u = Unit(t, d);
    // One half turn of the cosine covers both halves, so no switch at the middle is needed. At u
    // 0.5 the cosine is 0 and the result is b + c / 2.
    return Result(-static_cast<double>(c) / 2.0 * (F(std::cos(kPi * u)) - 1.0) + b);
}

float GoEaseQuadratic::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    return Result(c * u * u + b);
}
float GoEaseQuadratic::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    // The parabola -u(u - 2) is 0 at u 0 and 1 at u 1, where its slope is 0. At u 0.5 it gives
    // 0.75.
    return Result(-static_cast<double>(c) * u * (u - 2.0) + b);
}
float GoEaseQuadratic::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(c / 2.0 * v * v + b);
    // Restarts time at 0 for the second half. With b 0, c 10, d 2 and t 1.5, v is 1.5, w is 0.5
    // and the result is -5 * (0.5 * -1.5 - 1) = 8.75. At v 1 both branches give b + c / 2.
    const double w = F(v - 1.0);
    return Result(-static_cast<double>(c) / 2.0 * (w * (w - 2.0) - 1.0) + b);
}

float GoEaseCubic::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    return Result(c * u * u * u + b);
}
float GoEaseCubic::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    // Shifts time to -1..0, so the cube runs from -1 to 0 and adding 1 gives 0..1. The quartic and
    // quintic forms use the same shift.
    const double w = F(static_cast<double>(Unit(t, d)) - 1.0);
    return Result(c * (w * w * w + 1.0) + b);
}
float GoEaseCubic::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(c / 2.0 * v * v * v + b);
    // Here v is 1..2, so w is -1..0 and the bracket runs from 1 to 2, carrying the value from the
    // middle to the end.
    const double w = F(v - 2.0);
    return Result(c / 2.0 * (w * w * w + 2.0) + b);
}

float GoEaseQuartic::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    return Result(c * u * u * u * u + b);
}
float GoEaseQuartic::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double w = F(static_cast<double>(Unit(t, d)) - 1.0);
    // An even power is positive for negative w, hence the negated c and the minus 1, where the
    // cubic and quintic forms add 1.
    return Result(-static_cast<double>(c) * (w * w * w * w - 1.0) + b);
}
float GoEaseQuartic::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(c / 2.0 * v * v * v * v + b);
    const double w = F(v - 2.0);
    return Result(-static_cast<double>(c) / 2.0 * (w * w * w * w - 2.0) + b);
}

float GoEaseQuintic::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    return Result(c * u * u * u * u * u + b);
}
float GoEaseQuintic::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double w = F(static_cast<double>(Unit(t, d)) - 1.0);
    return Result(c * (w * w * w * w * w + 1.0) + b);
}
float GoEaseQuintic::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(c / 2.0 * v * v * v * v * v + b);
    const double w = F(v - 2.0);
    return Result(c / 2.0 * (w * w * w * w * w + 2.0) + b);
}

float GoEaseExponential::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    // At u 0 the power is 2^-10, not 0, so the formula would start c / 1024 away from b.
    if (t == 0.0f)
        return b;
    const double u = Unit(t, d);
    return Result(static_cast<double>(c) * Pow2(10.0 * (u - 1.0)) + b);
}
float GoEaseExponential::EaseOut(float t, float b, float c, float d)
{
    // The formula would end c / 1024 short, so the last moment returns the exact end value.
    if (d == 0.0f || t == d)
        return End(b, c);
    const double u = Unit(t, d);
    return Result(c * (1.0 - Pow2(-10.0 * u)) + b);
}
float GoEaseExponential::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f || t == d)
        return End(b, c);
    // Both ends need an exact answer here: the formula would miss each of them by c / 2048.
    if (t == 0.0f)
        return b;
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(c / 2.0 * Pow2(10.0 * (v - 1.0)) + b);
    const double w = F(v - 1.0);
    return Result(c / 2.0 * (2.0 - Pow2(-10.0 * w)) + b);
}

float GoEaseCircular::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    // Follows a quarter circle. Time must stay within the repetition, since u above 1 makes the
    // root's argument negative and the result NaN.
    return Result(-static_cast<double>(c) * (Sqrt(1.0 - u * u) - 1.0) + b);
}
float GoEaseCircular::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double w = F(static_cast<double>(Unit(t, d)) - 1.0);
    return Result(static_cast<double>(c) * Sqrt(1.0 - w * w) + b);
}
float GoEaseCircular::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(-static_cast<double>(c) / 2.0 * (Sqrt(1.0 - v * v) - 1.0) + b);
    // The second quarter circle is measured back from the end: w is -1 at the middle, where the
    // root is 0, and 0 at the end, where it is 1.
    const double w = F(v - 2.0);
    return Result(c / 2.0 * (Sqrt(1.0 - w * w) + 1.0) + b);
}

float GoEaseElastic::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    if (t == 0.0f)
        return b;
    const float u = Unit(t, d);
    // At the end the sine is -1 only up to rounding, so the finished value is returned directly.
    if (u == 1.0f)
        return End(b, c);
    // The wave's period is 0.3 of the duration. The shift s is a quarter period, so at w 0 the
    // sine's argument is -pi / 2 and the wave peaks exactly as the power reaches 1.
    const double p = 0.3 * d;
    const double s = p / 4.0;
    const double w = F(static_cast<double>(u) - 1.0);
    return Result(-(c * Pow2(10.0 * w) * F(std::sin((w * d - s) * kTwoPi / p))) + b);
}
float GoEaseElastic::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    if (t == 0.0f)
        return b;
    const float u = Unit(t, d);
    if (u == 1.0f)
        return End(b, c);
    const double p = 0.3 * d;
    const double s = p / 4.0;
    // The decaying wave is laid over the end value. At u 0 the sine is -1, which cancels c and
    // leaves b.
    return Result(c * Pow2(-10.0 * u) * F(std::sin((u * static_cast<double>(d) - s) * kTwoPi / p)) + c + b);
}
float GoEaseElastic::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    if (t == 0.0f)
        return b;
    const float v = Halves(t, d);
    if (v == 2.0f)
        return End(b, c);
    // The factor is multiplied as floats before it is widened, so it differs in its last digits
    // from a double 0.45.
    const double p = static_cast<double>(d) * static_cast<double>(0.3f * 1.5f);
    const double s = p / 4.0;
    const double w = F(static_cast<double>(v) - 1.0);
    const double wave = F(std::sin((w * d - s) * kTwoPi / p));
    if (v < 1.0f)
        return Result(-0.5 * (c * Pow2(10.0 * w) * wave) + b);
    // At v 1 the wave is -1, so both branches give b + c / 2 and the halves join without a jump.
    return Result(c * Pow2(-10.0 * w) * wave * 0.5 + c + b);
}
// Oscillates around 0 rather than moving from b to b + c, so the start value is ignored. The swing
// fades by 2^(-10u): at u 0.075 the sine is at its first peak and the result is about 0.59 * c.
float GoEaseElastic::Punch(float t, float, float c, float d)
{
    if (t == 0.0f || d == 0.0f)
        return 0.0f;
    const float u = Unit(t, d);
    // The wave has not quite died out at u 1, so rest is returned explicitly.
    if (u == 1.0f)
        return 0.0f;
    const float wave = ZorvaEngine::Mathf::Sin(u * 6.2831855f / 0.3f);
    return Result(static_cast<double>(c) * ZorvaEngine::Mathf::Pow(2.0f, -10.0f * u) * wave);
}

float GoEaseBack::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double u = Unit(t, d);
    // The bracket is negative until u is about 0.63 (1.70158 / 2.70158), so the value first moves
    // away from the target. At u 1 it is 1.
    return Result(c * u * u * (kBackPlusOne * u - kBack) + b);
}
float GoEaseBack::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double w = F(static_cast<double>(Unit(t, d)) - 1.0);
    return Result(c * (w * w * (kBackPlusOne * w + kBack) + 1.0) + b);
}
float GoEaseBack::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const double v = Halves(t, d);
    if (v < 1.0)
        return Result(c / 2.0 * (v * v * ((kBackInOut + 1.0) * v - kBackInOut)) + b);
    const double w = F(v - 2.0);
    return Result(c / 2.0 * (w * w * ((kBackInOut + 1.0) * w + kBackInOut) + 2.0) + b);
}

// Four parabolas of equal width factor, since 7.5625 is 2.75 squared. They touch the end value at
// u 1/2.75, 2/2.75, 2.5/2.75 and 1, and the dips between them shrink.
float GoEaseBounce::EaseOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    const float u = Unit(t, d);
    if (u < 1.0 / 2.75)
        return Result(c * (7.5625 * u * u) + b);
    if (u < 2.0 / 2.75)
    {
        // Centres the parabola on 1.5/2.75, the bottom of the first rebound. At u 0.5, w is about
        // -0.045 and the result is about b + 0.766 * c.
        const double w = u - 0.54545456f;
        return Result(c * (7.5625 * w * w + 0.75) + b);
    }
    if (u < 2.5 / 2.75)
    {
        const double w = u - 0.8181818f;
        return Result(c * (7.5625 * w * w + 0.9375) + b);
    }
    const double w = u - 0.95454544f;
    return Result(c * (7.5625 * w * w + 0.984375) + b);
}
float GoEaseBounce::EaseIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    // Mirrors EaseOut in time and value. It is called with start 0, so that b is added once, here.
    return Result(static_cast<double>(c) - EaseOut(d - t, 0.0f, c, d) + b);
}
float GoEaseBounce::EaseInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
        return End(b, c);
    // Each half plays a whole bounce at double speed and half height. With d 2 and t 1.5, EaseOut
    // runs at time 1 (u 0.5) and the result is about b + 0.883 * c.
    if (t < d / 2.0f)
        return Result(EaseIn(t * 2.0f, 0.0f, c, d) * 0.5 + b);
    return Result(EaseOut(t * 2.0f - d, 0.0f, c, d) * 0.5 + c * 0.5 + b);
}

GoEaseEquation GoEaseEquationFor(int32_t ease)
{
    // The order must match the GoEase enumerators, because the value is the index: ElasticIn is 22
    // and sits at entry 22. Raising kGoEaseCount without adding an entry would leave a null
    // pointer at the end.
    static constexpr GoEaseEquation kEquations[kGoEaseCount] = {
        &GoEaseLinear::EaseNone,       &GoEaseSinusoidal::EaseIn,  &GoEaseSinusoidal::EaseOut,
        &GoEaseSinusoidal::EaseInOut,  &GoEaseQuadratic::EaseIn,   &GoEaseQuadratic::EaseOut,
        &GoEaseQuadratic::EaseInOut,   &GoEaseCubic::EaseIn,       &GoEaseCubic::EaseOut,
        &GoEaseCubic::EaseInOut,       &GoEaseQuartic::EaseIn,     &GoEaseQuartic::EaseOut,
        &GoEaseQuartic::EaseInOut,     &GoEaseQuintic::EaseIn,     &GoEaseQuintic::EaseOut,
        &GoEaseQuintic::EaseInOut,     &GoEaseExponential::EaseIn, &GoEaseExponential::EaseOut,
        &GoEaseExponential::EaseInOut, &GoEaseCircular::EaseIn,    &GoEaseCircular::EaseOut,
        &GoEaseCircular::EaseInOut,    &GoEaseElastic::EaseIn,     &GoEaseElastic::EaseOut,
        &GoEaseElastic::EaseInOut,     &GoEaseBack::EaseIn,        &GoEaseBack::EaseOut,
        &GoEaseBack::EaseInOut,        &GoEaseBounce::EaseIn,      &GoEaseBounce::EaseOut,
        &GoEaseBounce::EaseInOut,      &GoEaseElastic::Punch,
    };
    if (ease < 0 || ease >= kGoEaseCount)
        return &GoEaseLinear::EaseNone;
    return kEquations[ease];
}
