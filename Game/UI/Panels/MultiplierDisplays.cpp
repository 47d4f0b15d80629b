/*
 * Turns each change of the stunt multiplier into a label, a shown or hidden group, a tween on the
 * badge and, for the bar, a fill fraction. Both classes subscribe to the live tracker in OnEnable,
 * except a badge in maximum mode, and pass its values to their OnMultiplierChanged, which draws,
 * animates and then stores lastValue for the next comparison. The bar's width and fill come from
 * the same functions and so agree. OnDisable must drop the subscription, since the handler
 * captures the component itself.
 */
#include "Game/UI/Panels/MultiplierDisplays.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/GoTweenProperties.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using flowtext::IsLive;
using ZorvaEngine::Vector3;
namespace md = multiplierdisplay;

namespace
{
// A relative punch of the scale by 0.1 on each axis.
TweenConfig* NewPunchConfig()
{
    TweenConfig* config = TweenConfig::Create()->AddScaleProperty(Vector3(0.1f, 0.1f, 0.1f), true);
    config->ease = GoEase::Punch;
    return config;
}

// A shake of the Euler angles by up to 3 degrees about z, every frame, in world properties.
TweenConfig* NewShakeConfig()
{
    return TweenConfig::Create()->AddShakeProperty(Vector3(0.0f, 0.0f, 3.0f),
                                                   static_cast<int32_t>(GoShakeFlags::EulerAngles), 1, false);
}

void SetBadgeText(Toolkit::UITextWidget* label, const std::string& text)
{
    if (IsLive(label))
        label->SetText(flowtext::Str(text));
}

void ShowBadgeGroup(TransitionGroup* group, bool show)
{
    if (!IsLive(group))
        return;
    if (show)
        group->Show();
    else
        group->Hide();
}

// Both are reset because the shake turns the badge and the punch scales it. The scale returns to
// exactly 1, so a badge laid out at another scale loses it here.
void ResetBadgePose(ZorvaEngine::Transform* t)
{
    t->set_localRotation(ZorvaEngine::Quaternion::get_identity());
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
}

// The badge's animation for a change to the multiplier: a wobble at 0, a punch on a rise, else nothing.
void AnimateBadge(ZorvaEngine::GameObject* badge, int32_t multiplier, int32_t lastValue, TweenConfig* punch,
                  TweenConfig* shake)
{
    if (!IsLive(badge))
        return;
    ZorvaEngine::Transform* t = badge->get_transform();
    // With a last value of 3, a change to 5 punches, a change to 2 does nothing and a change to 0
    // shakes.
    if (multiplier == 0)
    {
        ResetBadgePose(t);
        if (shake != nullptr)
            TweenRunner::StartTween(t, md::kAnimationSeconds, shake);
    }
    else if (multiplier > lastValue)
    {
        // Running tweens are stopped before the reset, or they would write over the pose it sets.
        // The punch is relative, so starting it on a badge still enlarged by an earlier one would
        // build on that size.
        TweenRunner::StopAllForTarget(t);
        ResetBadgePose(t);
        if (punch != nullptr)
            TweenRunner::StartTween(t, md::kAnimationSeconds, punch);
    }
}

float BarStepWidth(int32_t maxSteps)
{
    // With 12 steps each adds 274 / 11, about 24.9 units. The test keeps a maxSteps of 1 from
    // dividing by zero.
    return maxSteps > 1 ? md::kStepsWidth / static_cast<float>(maxSteps - 1) : 0.0f;
}
} // namespace

float md::BarWidth(int32_t maximum, int32_t maxSteps)
{
    // For a maximum of 5 and 12 steps this is 136 + 4 * 24.9, about 235.6; a maximum of 12 gives
    // 410. The maximum is not capped at maxSteps, so a larger one makes a wider bar.
    return kBaseWidth + BarStepWidth(maxSteps) * static_cast<float>(maximum > 1 ? maximum - 1 : 0);
}

float md::FillValue(int32_t multiplier, int32_t maximum, int32_t maxSteps)
{
    if (maximum <= 1)
        return 1.0f;
    // For multiplier 3 of 5 with 12 steps, base is 136 / 235.6, about 0.577, and place is 2 / 4,
    // which gives about 0.789. That is 185.8 units of the bar, the same as BarWidth for a maximum
    // of 3.
    const float base = kBaseWidth / BarWidth(maximum, maxSteps);
    const float place = static_cast<float>(multiplier - 1) / static_cast<float>(maximum - 1);
    return place * (1.0f - base) + base;
}

std::string md::LabelText(int32_t multiplier)
{
    // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
    // overlapping copy (-Wrestrict).
    std::string text = kPrefix;
    text += std::to_string(multiplier);
    return text;
}

// ---- MultiplierBadge

MultiplierBadge::MultiplierBadge()
{
    punchConfig = NewPunchConfig();
    shakeConfig = NewShakeConfig();
}

void MultiplierBadge::OnMultiplierChanged(int32_t multiplier)
{
    // A change heard during a sequence is dropped whole: label, group and lastValue wait for the
    // next call after it.
    if (SequencePlacer::IsActive())
        return;
    StuntTracker* tracker = StuntTracker::Live();
    const int32_t maximum = tracker != nullptr ? tracker->MaxMultiplier : 0;
    // Clear has to come before the label is written, because it empties it. It also zeroes
    // lastValue, so in such a call a multiplier above 0 counts as a rise.
    if (expectedMaximum != maximum)
        Clear();
    ShowBadgeGroup(group, multiplier > 1 || showMaximum);
    SetBadgeText(multiplierLabel, md::LabelText(multiplier));
    SetBadgeText(maxLabel, multiplier == maximum ? LanguageManager::Text(md::kMaximumCaptionKey) : std::string());
    AnimateBadge(badge, multiplier, lastValue, punchConfig, shakeConfig);
    lastValue = multiplier;
}

void MultiplierBadge::ShowMaximum()
{
    if (StuntTracker* tracker = StuntTracker::Live())
        OnMultiplierChanged(tracker->MaxMultiplier);
}

// Writes the label alone: group, caption and lastValue stay untouched, and a running sequence does
// not block it.
void MultiplierBadge::ShowMaximumText()
{
    if (StuntTracker* tracker = StuntTracker::Live())
        SetBadgeText(multiplierLabel, md::LabelText(tracker->MaxMultiplier));
}

void MultiplierBadge::Clear()
{
    SetBadgeText(multiplierLabel, "");
    lastValue = 0;
}

void MultiplierBadge::OnEnable()
{
    StuntTracker* tracker = StuntTracker::Live();
    if (showMaximum)
    {
        if (tracker != nullptr)
            ShowMaximum();
        return;
    }
    // The live badge needs the tracker; without one it shows nothing.
    if (tracker == nullptr)
        return;
    // m_Source doubles as the subscribed flag, so enabling twice without a disable does not add a
    // second handler.
    if (m_Source == nullptr)
    {
        m_Source = tracker;
        m_Token = tracker->MultiplierChanged.Add([this](int32_t multiplier) { OnMultiplierChanged(multiplier); });
    }
    // Brings the badge to rest: 1 is not above 1, so the group hides, and lastValue becomes 1.
    OnMultiplierChanged(1);
}

void MultiplierBadge::OnDisable()
{
    // The tracker may be gone before the badge is disabled, hence the check. Both members are
    // reset either way, so the next OnEnable can subscribe to whichever tracker is live then.
    if (IsLive(m_Source))
        m_Source->MultiplierChanged.Remove(m_Token);
    m_Source = nullptr;
    m_Token = 0;
}

void MultiplierBadge::Start()
{
    // With lastValue at 0, the ShowMaximum call below counts as a rise and punches the badge.
    lastValue = 0;
    if (StuntTracker::Live() != nullptr && showMaximum)
        ShowMaximum();
}

void MultiplierBadge::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // m_Source is not among the declared fields, so it is marked by hand; OnDisable still reads it
    // to unsubscribe.
    tracer.Mark(m_Source);
}

void MultiplierBadge::DeclareScriptMembers(scripthost::ClassBuilder<MultiplierBadge>& c)
{
    c.Field<&MultiplierBadge::badge>("badge")
        .Field<&MultiplierBadge::multiplierLabel>("multiplierLabel")
        .Field<&MultiplierBadge::group>("group")
        .Field<&MultiplierBadge::maxLabel>("maxLabel")
        .Field<&MultiplierBadge::punchConfig>("punchConfig", scripthost::kFieldPrivate)
        .Field<&MultiplierBadge::shakeConfig>("shakeConfig", scripthost::kFieldPrivate)
        .Field<&MultiplierBadge::showMaximum>("showMaximum")
        .Field<&MultiplierBadge::lastValue>("lastValue", scripthost::kFieldPrivate)
        .Field<&MultiplierBadge::expectedMaximum>("expectedMaximum")
        .Method<&MultiplierBadge::OnMultiplierChanged>("OnMultiplierChanged")
        .Method<&MultiplierBadge::ShowMaximum>("ShowMaximum")
        .Method<&MultiplierBadge::ShowMaximumText>("ShowMaximumText")
        .Method<&MultiplierBadge::Clear>("Clear")
        .Method<&MultiplierBadge::OnEnable>("OnEnable")
        .Method<&MultiplierBadge::OnDisable>("OnDisable")
        .Method<&MultiplierBadge::Start>("Start");
}

// ---- MultiplierBar

MultiplierBar::MultiplierBar()
{
    punchConfig = NewPunchConfig();
    shakeConfig = NewShakeConfig();
}

void MultiplierBar::OnMultiplierChanged(int32_t multiplier)
{
    if (SequencePlacer::IsActive())
        return;
    StuntTracker* tracker = StuntTracker::Live();
    const int32_t maximum = tracker != nullptr ? tracker->MaxMultiplier : 0;
    if (expectedMaximum != maximum)
        Rebuild();
    ShowBadgeGroup(group, multiplier > 0);
    SetBadgeText(multiplierLabel, md::LabelText(multiplier));
    // 0 needs its own case: FillValue for 0 of 5 with 12 steps would give about 0.47, not an empty
    // bar.
    if (multiplier == 0)
    {
        if (IsLive(slider))
            slider->SetValue(0.0f);
        AnimateBadge(badge, multiplier, lastValue, punchConfig, shakeConfig);
    }
    else
    {
        AnimateBadge(badge, multiplier, lastValue, punchConfig, shakeConfig);
        if (IsLive(slider))
            slider->SetValue(md::FillValue(multiplier, maximum, maxSteps));
    }
    lastValue = multiplier;
}

void MultiplierBar::Rebuild()
{
    if (stepMarks != nullptr)
        for (int32_t i = 0; i < stepMarks->GetLength(); ++i)
            if (ZorvaEngine::GameObject* mark = (*stepMarks)[i]; IsLive(mark))
                mark->SetActive(false);
    StuntTracker* tracker = StuntTracker::Live();
    const int32_t maximum = tracker != nullptr ? tracker->MaxMultiplier : 0;
    // Without a tracker the maximum is 0 and the width falls back to 136. For a maximum of 5 the
    // 235.6 units round to 236.
    const int32_t width = ZorvaEngine::Mathf::RoundToInt(md::BarWidth(maximum, maxSteps));
    if (IsLive(barBack))
        barBack->SetWidth(width);
    if (IsLive(barFill))
    {
        barFill->SetWidth(width);
        // The size is read back after SetWidth, so the slider works with the width the fill widget
        // reports.
        if (IsLive(slider))
            slider->SetFullSize(ZorvaEngine::Vector2(static_cast<float>(barFill->GetWidth()),
                                                     static_cast<float>(barFill->GetHeight())));
    }
    SetBadgeText(multiplierLabel, "");
    lastValue = 0;
}

void MultiplierBar::OnEnable()
{
    StuntTracker* tracker = StuntTracker::Live();
    // The bar draws nothing on enabling; it waits for the tracker's next change.
    if (tracker == nullptr || m_Source != nullptr)
        return;
    m_Source = tracker;
    m_Token = tracker->MultiplierChanged.Add([this](int32_t multiplier) { OnMultiplierChanged(multiplier); });
}

void MultiplierBar::OnDisable()
{
    if (IsLive(m_Source))
        m_Source->MultiplierChanged.Remove(m_Token);
    m_Source = nullptr;
    m_Token = 0;
}

void MultiplierBar::Start()
{
    lastValue = 0;
}

void MultiplierBar::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    tracer.Mark(m_Source);
}

void MultiplierBar::DeclareScriptMembers(scripthost::ClassBuilder<MultiplierBar>& c)
{
    c.Field<&MultiplierBar::badge>("badge")
        .Field<&MultiplierBar::multiplierLabel>("multiplierLabel")
        .Field<&MultiplierBar::barBack>("barBack")
        .Field<&MultiplierBar::barFill>("barFill")
        .Field<&MultiplierBar::slider>("slider")
        .Field<&MultiplierBar::group>("group")
        .Field<&MultiplierBar::stepMarks>("stepMarks")
        .Field<&MultiplierBar::punchConfig>("punchConfig", scripthost::kFieldPrivate)
        .Field<&MultiplierBar::shakeConfig>("shakeConfig", scripthost::kFieldPrivate)
        .Field<&MultiplierBar::maxSteps>("maxSteps")
        .Field<&MultiplierBar::lastValue>("lastValue", scripthost::kFieldPrivate)
        .Field<&MultiplierBar::expectedMaximum>("expectedMaximum")
        .Method<&MultiplierBar::OnMultiplierChanged>("OnMultiplierChanged")
        .Method<&MultiplierBar::Rebuild>("Rebuild")
        .Method<&MultiplierBar::OnEnable>("OnEnable")
        .Method<&MultiplierBar::OnDisable>("OnDisable")
        .Method<&MultiplierBar::Start>("Start");
}

void DeclareMultiplierDisplayScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<MultiplierBadge>();
    m.Class<MultiplierBar>();
}
