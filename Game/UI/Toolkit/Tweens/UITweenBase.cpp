/*
 * Turns elapsed time into a progress from 0 to 1 and hands it, eased and shaped, to the ApplyValue
 * of a derived tween. Run, Start and Update lead to Step, which waits out the delay, adds rate
 * times frame time, wraps, reflects or ends the pass, and calls ApplyProgress. The sign of
 * stepRate is the direction of play, so code that changes the rate must mind its sign. A finished
 * single pass writes its last value before it reports.
 */
#include "Game/UI/Toolkit/Tweens/UITweenBase.h"

#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

namespace Toolkit
{
namespace api = ZorvaEngine;

UITweenBase* UITweenBase::finishingTween = nullptr;

void UITweenBase::Awake()
{
    if (finishCallbacks == nullptr)
        finishCallbacks = UICallback::NewList();
    if (shapeCurve == nullptr)
        shapeCurve = DefaultShapeCurve();
}

api::AnimationCurve* UITweenBase::DefaultShapeCurve()
{
    auto* keys = scripthost::NewArrayOf<api::Keyframe>(&scripthost::ClassOf<api::Keyframe>(), 2);
    (*keys)[0] = api::Keyframe(0.0f, 0.0f, 0.0f, 1.0f);
    (*keys)[1] = api::Keyframe(1.0f, 1.0f, 1.0f, 0.0f);
    return api::AnimationCurve::Create(keys);
}

float UITweenBase::GetStepRate()
{
    if (lengthSeconds != cachedLength)
    {
        // A length of 0.25 gives 4 units of progress per second; zero or less gives 1000, enough
        // for a full pass in any frame longer than a millisecond.
        cachedLength = lengthSeconds;
        // The sign is not kept: a change of length during backward play turns the tween forward.
        stepRate = api::Mathf::Abs(lengthSeconds > 0.0f ? 1.0f / lengthSeconds : 1000.0f);
    }
    return stepRate;
}

void UITweenBase::SetProgress(float value)
{
    progress = api::Mathf::Clamp01(value);
}

void UITweenBase::Run(bool forward)
{
    // GetStepRate takes in a changed length now. Left to the Step below, it would recompute the
    // rate as positive and lose a backward direction.
    stepRate = api::Mathf::Abs(GetStepRate());
    if (!forward)
        stepRate = -stepRate;
    set_enabled(true);
    Step();
}

void UITweenBase::Rewind()
{
    hasStarted = false;
    // The beginning as seen from the direction of play: 1 when playing backwards, else 0. With
    // hasStarted cleared, the next step counts the start delay again.
    progress = stepRate < 0.0f ? 1.0f : 0.0f;
    ApplyProgress(progress, false);
}

void UITweenBase::Reverse()
{
    // At progress 0 there is nothing to play back, so the tween goes forward; anywhere else the
    // direction flips.
    if (progress > 0.0f)
        stepRate = -GetStepRate();
    else
        stepRate = api::Mathf::Abs(stepRate);
    set_enabled(true);
}

void UITweenBase::ApplyProgress(float value, bool finished)
{
    float v = api::Mathf::Clamp01(value);
    switch (easing)
    {
    case Easing::SineIn:
        // Half way, 0.5 becomes 1 − sin(π/4), about 0.293, and about 0.086 once squared.
        v = 1.0f - api::Mathf::Sin(1.5707964f * (1.0f - v));
        if (sharperEasing)
            v = v * v;
        break;
    case Easing::SineOut:
        v = api::Mathf::Sin(1.5707964f * v);
        if (sharperEasing)
            v = 1.0f - (1.0f - v) * (1.0f - v);
        break;
    case Easing::SineInOut:
        // Takes one sine wave off the straight line: 0.25 becomes about 0.091, while 0, 0.5 and 1
        // stay put.
        v = v - api::Mathf::Sin(6.2831855f * v) / 6.2831855f;
        if (sharperEasing)
        {
            // Works on the distance from the middle, so both halves bend alike: 0.091 becomes
            // about 0.017.
            const float w = 2.0f * v - 1.0f;
            const float s = w >= 0.0f ? 1.0f : -1.0f;
            const float u = 1.0f - api::Mathf::Abs(w);
            v = s * (1.0f - u * u) * 0.5f + 0.5f;
        }
        break;
    case Easing::BounceAtEnd:
        v = BounceCurve(v);
        break;
    case Easing::BounceAtStart:
        v = 1.0f - BounceCurve(1.0f - v);
        break;
    default:
        break;
    }
    // The curve follows the easing and its result is not clamped, so a curve that rises above 1
    // passes that on to ApplyValue.
    if (shapeCurve != nullptr)
        v = shapeCurve->Evaluate(v);
    ApplyValue(v, finished);
}

// Parabolas that meet near height 1, with dips to 0.75, 0.9375 and 0.984375 between the touches.
// For x = 0.5 the second applies: 7.5625 × 0.045454² + 0.75, about 0.766.
float UITweenBase::BounceCurve(float x)
{
    if (x < 0.363636f)
        return 7.5685f * x * x;
    if (x < 0.727272f)
    {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f)
    {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

// Makes a reused component play one forward pass. Easing, delay, clock and finish callbacks stay
// as they were; the new length reaches the rate at the next GetStepRate.
void UITweenBase::ResetForLaunch(float length)
{
    hasStarted = false;
    lengthSeconds = length;
    progress = 0.0f;
    stepRate = api::Mathf::Abs(stepRate);
    repeatMode = RepeatMode::Single;
    shapeCurve = DefaultShapeCurve();
    finishTarget = nullptr;
    finishMessage = nullptr;
    set_enabled(true);
}

void UITweenBase::Start()
{
    Step();
}

void UITweenBase::Update()
{
    Step();
}

// Progress is kept, so a tween enabled again goes on from where it stopped, after a fresh start
// delay.
void UITweenBase::OnDisable()
{
    hasStarted = false;
}

void UITweenBase::Step()
{
    const float delta = useRealTime ? UIRealClock::GetDeltaTime() : api::Time::get_deltaTime();
    const float now = useRealTime ? UIRealClock::GetTime() : api::Time::get_time();
    // The delay runs from the first step, not from the moment of enabling.
    if (!hasStarted)
    {
        hasStarted = true;
        startTime = now + startDelay;
    }
    if (now < startTime)
        return;

    progress += GetStepRate() * delta;
    if (repeatMode == RepeatMode::Repeat)
    {
        // Below 0 too, so a tween repeating backwards keeps running instead of sticking at its start.
        if (progress > 1.0f || progress < 0.0f)
            progress -= api::Mathf::Floor(progress);
    }
    else if (repeatMode == RepeatMode::BackAndForth)
    {
        if (progress > 1.0f)
        {
            // The overshoot is played back from the end: 1.25 becomes 0.75, with the rate negated.
            progress = 1.0f - (progress - api::Mathf::Floor(progress));
            stepRate = -stepRate;
        }
        else if (progress < 0.0f)
        {
            progress = -progress;
            progress -= api::Mathf::Floor(progress);
            stepRate = -stepRate;
        }
    }

    if (repeatMode == RepeatMode::Single && (progress > 1.0f || progress < 0.0f))
    {
        progress = api::Mathf::Clamp01(progress);
        ApplyProgress(progress, true);
        finishingTween = this;
        UICallback::RunAll(finishCallbacks);
        if (UIToolkitTools::IsPresent(finishTarget) && finishMessage != nullptr && finishMessage->GetLength() > 0)
            finishTarget->SendMessage(finishMessage, this, api::DontRequireReceiver);
        finishingTween = nullptr;
        // A callback may have reversed or relaunched this tween, so it is switched off only if it
        // still rests at the end it was heading for. The exact comparison works because Clamp01
        // yields exactly 0 or 1.
        if ((progress == 1.0f && stepRate > 0.0f) || (progress == 0.0f && stepRate < 0.0f))
            set_enabled(false);
        return;
    }
    ApplyProgress(progress, false);
}

void UITweenBase::DeclareScriptMembers(scripthost::ClassBuilder<UITweenBase>& c)
{
    using T = UITweenBase;
    c.Field<&T::shapeCurve>("shapeCurve")
        .Field<&T::finishCallbacks>("finishCallbacks")
        .Field<&T::finishTarget>("finishTarget")
        .Field<&T::finishMessage>("finishMessage")
        .Field<&T::easing>("easing")
        .Field<&T::repeatMode>("repeatMode")
        .Field<&T::useRealTime>("useRealTime")
        .Field<&T::startDelay>("startDelay")
        .Field<&T::lengthSeconds>("lengthSeconds")
        .Field<&T::sharperEasing>("sharperEasing")
        .Field<&T::groupId>("groupId")
        .Field<&T::hasStarted>("hasStarted", scripthost::kFieldPrivate)
        .Field<&T::startTime>("startTime", scripthost::kFieldPrivate)
        .Field<&T::cachedLength>("cachedLength", scripthost::kFieldPrivate)
        .Field<&T::stepRate>("stepRate", scripthost::kFieldPrivate)
        .Field<&T::progress>("progress", scripthost::kFieldPrivate)
        .Field<&T::finishingTween>("finishingTween")
        .Method<&T::Awake>("Awake")
        .Method<&T::GetStepRate>("GetStepRate")
        .Method<&T::GetProgress>("GetProgress")
        .Method<&T::SetProgress>("SetProgress")
        .Method<&T::GetDirection>("GetDirection")
        .Method<&T::Run>("Run")
        .Method<&T::RunForward>("RunForward")
        .Method<&T::RunBackward>("RunBackward")
        .Method<&T::Rewind>("Rewind")
        .Method<&T::Reverse>("Reverse")
        .Method<&T::ApplyProgress>("ApplyProgress")
        .Method<&T::ApplyValue>("ApplyValue")
        .Method<&T::BounceCurve>("BounceCurve")
        .Method<&T::Start>("Start")
        .Method<&T::Update>("Update")
        .Method<&T::OnDisable>("OnDisable");
    UICallback::DeclareListField(c.GetClass(), "finishCallbacks");
}

void DeclareTweenEnums(scripthost::ModuleBuilder& m)
{
    m.Enum<UITweenBase::Easing>("Toolkit", "UITweenBase/Easing", scripthost::GetEnumClass());
    m.Enum<UITweenBase::RepeatMode>("Toolkit", "UITweenBase/RepeatMode", scripthost::GetEnumClass());
}
} // namespace Toolkit
