/*
 * Turns score events into text, colours and tweens on three labels. OnEnable subscribes to the
 * live manager and OnDisable takes the handlers off again; in between, the handlers set texts and
 * start timers, and Update runs those timers down and fades the colours. trickValue decides
 * whether a new trick may take over the display, while trickPoints and trickMultiplier are kept
 * for the total shown at expiry. The hide switch is one static that all instances share, read by
 * both OnTrick and Update.
 */
#include "Game/UI/Panels/TrickScoreHud.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/World/UITweenProperties.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <cstdio>

using flowtext::IsLive;
using ZorvaEngine::Color;

namespace
{
bool s_HideTricks = false;

Color HudWithAlpha(Color colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

// Does nothing for a label that is null or no longer live, so callers can write to unassigned
// labels without a check of their own.
void SetHudText(Toolkit::UITextWidget* label, const std::string& text)
{
    if (IsLive(label))
        label->SetText(flowtext::Str(text));
}
} // namespace

TrickScoreHud::TrickScoreHud()
{
    punchConfig = TweenConfig::Create()->AddScaleProperty(ZorvaEngine::Vector3(0.1f, 0.1f, 0.1f), true);
    punchConfig->ease = GoEase::Punch;
}

bool TrickScoreHud::get_HideTricks()
{
    return s_HideTricks;
}

// Takes effect in two places: OnTrick drops new tricks from now on, and a trick already on display
// goes at the next Update.
void TrickScoreHud::set_HideTricks(bool hide)
{
    s_HideTricks = hide;
}

// The switch is static and outlives the displays, so without this a hide set in one run would
// carry over into the next.
void TrickScoreHud::ResetClassState()
{
    s_HideTricks = false;
}

std::string TrickScoreHud::ScoreText(float score)
{
    // 1237.8 floors to 1237 and loses 7, giving 1230. -14.2 floors to -15, whose remainder is -5,
    // giving -10.
    const int32_t whole = ZorvaEngine::Mathf::FloorToInt(score);
    // C++'s remainder keeps the sign of the dividend, as the display wants.
    return widgets::FormatCount(static_cast<int64_t>(whole) - whole % 10);
}

std::string TrickScoreHud::PointsText(float points)
{
    // Up to seven significant digits, as a script float prints itself: 200 gives "200", 12.5 gives "12.5".
    char number[32];
    // The longest result, such as -1.234567e+38, takes 13 characters, so the buffer has room to
    // spare. From eight whole digits on the exponent form appears: 12345678 gives "1.234568e+07".
    std::snprintf(number, sizeof number, "%.7g", static_cast<double>(points));
    return flowtext::FormatOne(kPointsFormat, number);
}

// ---- Events

void TrickScoreHud::OnScoreChanged(float score, bool flash)
{
    // The text changes with or without a flash. A change without one leaves a flash that is still
    // fading to run its course.
    SetHudText(scoreLabel, ScoreText(score));
    if (!flash)
        return;
    // Restarts the flash at full length; flashes in quick succession do not add up.
    flashTimer = flashDuration;
    // Yellow at once, not only from the next frame's fade on.
    if (IsLive(scoreLabel))
        scoreLabel->SetColor(scoreFlashColour);
}

void TrickScoreHud::OnTrick(float points, int32_t multiplier, scripthost::ManagedString* name)
{
    if (s_HideTricks)
        return;
    // The name on display is read back from the label, so after ClearTrick or an expiry it counts
    // as empty. With 500 points of "Flip" showing, 300 of "Grind" is dropped, while 300 of "Flip"
    // or 500 of "Grind" takes over.
    const std::u16string shown = IsLive(trickNameLabel) && trickNameLabel->GetText() != nullptr
                                     ? trickNameLabel->GetText()->text
                                     : std::u16string();
    // A null name compares as empty here and is shown as empty below.
    const std::u16string incoming = name != nullptr ? name->text : std::u16string();
    // A NaN comparison is not "less": such a trick replaces the one on display.
    if (points < trickValue && incoming != shown)
        return;
    if (IsLive(trickNameLabel))
        trickNameLabel->SetText(name != nullptr ? name : flowtext::Str(""));
    SetHudText(trickPointsLabel, PointsText(points));
    trickTimer = trickDisplayTime;
    // Kept apart from trickPoints, although both get the same number: the end of the chain zeroes
    // this one to let the next trick in, while trickPoints keeps the amount.
    trickValue = points;
    trickMultiplier = multiplier;
    if (IsLive(trickPointsLabel))
    {
        // The expiry fade runs on the label itself: stopping only its transform's tweens would leave a fade
        // that came within a quarter second of an expiry running on to alpha 0 over the new points.
        TweenRunner::StopAllForTarget(trickPointsLabel->get_transform());
        TweenRunner::StopAllForTarget(trickPointsLabel);
    }
    if (IsLive(trickNameLabel) && punchConfig != nullptr)
        TweenRunner::StartTween(trickNameLabel->get_transform(), kPunchSeconds, punchConfig);
    // An expiry fade leaves the label at alpha 0, so the alpha must be put back for the new points
    // to be seen; the rest of the colour stays.
    if (IsLive(trickPointsLabel))
        trickPointsLabel->SetColor(HudWithAlpha(trickPointsLabel->GetColor(), 1.0f));
    trickPoints = points;
}

// Leaves the texts and trickTimer alone, so the trick stays up for its remaining time. With the
// multiplier at 0, Update shows no total at expiry, and with the value at 0 a lower-valued trick
// of another name can replace this one.
void TrickScoreHud::OnTrickChainEnded()
{
    trickValue = 0.0f;
    trickMultiplier = 0;
}

// trickPoints may keep its old number, because it is only read while trickMultiplier is above 0
// and OnTrick sets both.
void TrickScoreHud::ClearTrick()
{
    trickValue = 0.0f;
    trickMultiplier = 0;
    trickTimer = 0.0f;
    SetHudText(trickNameLabel, "");
    SetHudText(trickPointsLabel, "");
}

void TrickScoreHud::ClearAll()
{
    trickValue = 0.0f;
    trickMultiplier = 0;
    SetHudText(scoreLabel, "");
    SetHudText(trickNameLabel, "");
    SetHudText(trickPointsLabel, "");
}

// ---- Engine messages

void TrickScoreHud::OnEnable()
{
    // A trick left from before the object was switched off must not resume with its old timer.
    ClearTrick();
    SlopeGameManager* manager = SlopeGameManager::Live();
    // Without a manager nothing is subscribed until the next OnEnable. A source still set means
    // the handlers are already in place, and adding them again would run each one twice per event.
    if (manager == nullptr || m_Source != nullptr)
        return;
    m_Source = manager;
    // The handlers capture this object, so they must not outlast it; the tokens are what OnDisable
    // needs to take them off.
    m_TrickToken = manager->ScoreAdded.Add([this](float points, int32_t multiplier, scripthost::ManagedString* name)
                                           { OnTrick(points, multiplier, name); });
    m_ScoreToken = manager->ScoreChanged.Add([this](float score, bool flash) { OnScoreChanged(score, flash); });
    m_ChainToken = manager->Notice.Add([this] { OnTrickChainEnded(); });
}

void TrickScoreHud::OnDisable()
{
    // The manager the handlers went to, even if another one has become the instance since.
    if (IsLive(m_Source))
    {
        m_Source->ScoreAdded.Remove(m_TrickToken);
        m_Source->ScoreChanged.Remove(m_ScoreToken);
        m_Source->Notice.Remove(m_ChainToken);
    }
    // Must be cleared even if the manager is gone, or the check in OnEnable would keep this
    // display from ever subscribing again.
    m_Source = nullptr;
}

void TrickScoreHud::Start()
{
    ClearAll();
    if (IsLive(trickNameLabel))
        nameOpaqueColour = trickNameLabel->GetColor();
    // Same colour with alpha 0, so the fade between the two changes only the opacity. Both are
    // taken here, before Update starts recolouring the name.
    nameClearColour = HudWithAlpha(nameOpaqueColour, 0.0f);
}

void TrickScoreHud::Update()
{
    const float delta = ZorvaEngine::Time::get_deltaTime();
    // Handled before the early returns below, so the score flash runs on with no trick on display.
    if (flashTimer > 0.0f)
    {
        // Stopping at exactly 0 makes the last pass paint the plain normal colour, after which
        // this block is skipped. With 0.2 of 0.5 seconds left, t is 0.4, so the label is 40
        // percent flash colour.
        flashTimer = std::max(0.0f, flashTimer - delta);
        const float t = flashDuration > 0.0f ? ZorvaEngine::Mathf::Clamp01(flashTimer / flashDuration) : 0.0f;
        if (IsLive(scoreLabel))
            scoreLabel->SetColor(Color::Lerp(scoreNormalColour, scoreFlashColour, t));
    }
    if (trickTimer <= 0.0f)
        return;
    if (s_HideTricks)
    {
        ClearTrick();
        return;
    }
    trickTimer -= delta;
    if (trickTimer <= 0.0f)
    {
        SetHudText(trickNameLabel, "");
        // The fade's end: the name is clear at expiry whatever the last frame's step left.
        if (IsLive(trickNameLabel))
            trickNameLabel->SetColor(nameClearColour);
        if (IsLive(trickPointsLabel))
        {
            // The tween targets the label, not its transform, which is why OnTrick stops the
            // tweens of both. The new config is held only by this local, so it is rooted while the
            // colour property is created.
            TweenConfig* fade = TweenConfig::Create();
            scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&fade));
            fade->AddTweenProperty(
                WidgetColourTweenProperty::Create(HudWithAlpha(trickPointsLabel->GetColor(), 0.0f), false));
            TweenRunner::StartTween(trickPointsLabel, kPointsFadeSeconds, fade);
        }
        // With 200 points and a multiplier of 3, the label changes to "+600" as it fades. After
        // the chain has ended the multiplier is 0 and "+200" fades out unchanged.
        if (trickMultiplier > 0)
            SetHudText(trickPointsLabel, PointsText(trickPoints * static_cast<float>(trickMultiplier)));
        trickValue = 0.0f;
        trickMultiplier = 0;
        return;
    }
    // Stays at 1 for the first half, then falls to 0: of 3 seconds, 1.5 left gives 1 and 0.75 left
    // gives 0.5. This step also makes the name visible again after an expiry, since OnTrick does
    // not touch its colour.
    const float t = trickDisplayTime > 0.0f ? std::min(1.0f, trickTimer / trickDisplayTime * 2.0f) : 0.0f;
    if (IsLive(trickNameLabel))
        trickNameLabel->SetColor(Color::Lerp(nameClearColour, nameOpaqueColour, t));
}

void TrickScoreHud::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // m_Source is not among the fields declared below, so it has to be marked by hand.
    tracer.Mark(m_Source);
}

void TrickScoreHud::DeclareScriptMembers(scripthost::ClassBuilder<TrickScoreHud>& c)
{
    c.Field<&TrickScoreHud::scoreLabel>("scoreLabel")
        .Field<&TrickScoreHud::trickNameLabel>("trickNameLabel")
        .Field<&TrickScoreHud::trickPointsLabel>("trickPointsLabel")
        .Field<&TrickScoreHud::punchConfig>("punchConfig", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::scoreNormalColour>("scoreNormalColour")
        .Field<&TrickScoreHud::scoreFlashColour>("scoreFlashColour")
        .Field<&TrickScoreHud::flashDuration>("flashDuration")
        .Field<&TrickScoreHud::trickDisplayTime>("trickDisplayTime")
        .Field<&TrickScoreHud::flashTimer>("flashTimer", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::nameOpaqueColour>("nameOpaqueColour", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::nameClearColour>("nameClearColour", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::trickTimer>("trickTimer", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::trickPoints>("trickPoints", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::trickMultiplier>("trickMultiplier", scripthost::kFieldPrivate)
        .Field<&TrickScoreHud::trickValue>("trickValue", scripthost::kFieldPrivate)
        .Method<&TrickScoreHud::get_HideTricks>("get_HideTricks")
        .Method<&TrickScoreHud::set_HideTricks>("set_HideTricks")
        .Method<&TrickScoreHud::OnScoreChanged>("OnScoreChanged")
        .Method<&TrickScoreHud::OnTrick>("OnTrick")
        .Method<&TrickScoreHud::OnTrickChainEnded>("OnTrickChainEnded")
        .Method<&TrickScoreHud::ClearTrick>("ClearTrick")
        .Method<&TrickScoreHud::ClearAll>("ClearAll")
        .Method<&TrickScoreHud::OnEnable>("OnEnable")
        .Method<&TrickScoreHud::OnDisable>("OnDisable")
        .Method<&TrickScoreHud::Start>("Start")
        .Method<&TrickScoreHud::Update>("Update");
}

void DeclareTrickScoreHudScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<TrickScoreHud>();
}
