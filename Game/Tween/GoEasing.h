#pragma once
// The ease curves: functions of (t, b, c, d) in single precision (time within the repetition, start value,
// change, duration of one repetition) giving the value at t. Each family is a class of static functions;
// GoTweenHelpers::EaseFunctionFor maps a GoEase value to a new function object.

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

enum class GoEase : int32_t
{
    Linear = 0,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    Punch,
};

inline constexpr int32_t kGoEaseCount = 32;

using GoEaseEquation = float (*)(float t, float b, float c, float d);

// A callable ease curve: a script object holding one equation.
class GoEaseFunction : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GoEaseFunction, scripthost::ManagedObject, "", "GoEaseFunction")
  public:
    float Invoke(float t, float b, float c, float d) const { return m_Equation(t, b, c, d); }
    GoEaseEquation GetEquation() const { return m_Equation; }
    static GoEaseFunction* Create(GoEaseEquation equation);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoEaseFunction>& c);

    GoEaseEquation m_Equation = nullptr;
};

// With a duration of 0 every curve gives its end value (b + c; Punch its resting offset 0).
struct GoEaseBack
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseBounce
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseCircular
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseCubic
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseElastic
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
    static float Punch(float t, float b, float c, float d);
};
struct GoEaseExponential
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseLinear
{
    static float EaseNone(float t, float b, float c, float d);
};
struct GoEaseQuadratic
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseQuartic
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseQuintic
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};
struct GoEaseSinusoidal
{
    static float EaseIn(float t, float b, float c, float d);
    static float EaseOut(float t, float b, float c, float d);
    static float EaseInOut(float t, float b, float c, float d);
};

// The equation of a GoEase value; values outside 0..31 give Linear.
GoEaseEquation GoEaseEquationFor(int32_t ease);
