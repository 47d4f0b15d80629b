/*
 * Shows a currency amount on a label and counts it up or down to a new value over time. OnEnable
 * starts a coroutine that runs CountStep: Count takes the wanted value from the game state store
 * or from SetValue, moves displayed toward target and refreshes the text, then StretchFrame fits
 * the frame to the label. A count runs from target - difference to target while progress goes from
 * 0 to 1.
 */
#include "Game/UI/Widgets/CurrencyCounter.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

using Toolkit::UIToolkitTools;

namespace
{
bool CounterPresent(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

float CounterNow()
{
    return ZorvaEngine::Time::get_realtimeSinceStartup();
}

// The count routine's body: one CountStep a frame while the counter is enabled.
class CurrencyCounterCountRoutine : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(CurrencyCounterCountRoutine, GameEnumerator, "", "CurrencyCounter/<CountRoutine>c__Iterator0")
  public:
    CurrencyCounter* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CurrencyCounterCountRoutine>& c)
    {
        c.Field<&CurrencyCounterCountRoutine::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    int32_t Step(int32_t) override
    {
        current = nullptr;
        // A disabled counter ends its routine for good; OnEnable creates a new one. Presence is
        // tested first because get_enabled is called on the owner.
        if (!CounterPresent(owner) || !owner->get_enabled())
            return kFinished;
        owner->CountStep();
        return 1;
    }
};
} // namespace

// Count picks the request up at its next run, and only while followStore is false. Without
// immediate it finds requestedValue different from target and starts counting; with it, target
// already matches and no new count begins. The label itself is not touched here.
void CurrencyCounter::SetValue(int32_t value, bool immediate)
{
    requestedValue = value;
    if (immediate)
    {
        target = value;
        displayed = value;
    }
}

// Returns counts per second, signed like diff. With difference bounds 0 and 100 and durations 1
// and 3, a diff of 50 gives t = 0.5, a duration of 2 and a rate of 25. Outside the bounds the
// nearer duration applies.
float CurrencyCounter::ComputeRate(float diff) const
{
    // Equal bounds leave no range to place the difference in: every count takes the shortest duration.
    const float span = static_cast<float>(highDifference - lowDifference);
    const float t =
        span != 0.0f ? ZorvaEngine::Mathf::Clamp01((diff - static_cast<float>(lowDifference)) / span) : 0.0f;
    return diff / ZorvaEngine::Mathf::Lerp(minDuration, maxDuration, t);
}

ZorvaEngine::AudioSource* CurrencyCounter::Source()
{
    auto* source = GetComponent<ZorvaEngine::AudioSource>();
    return CounterPresent(source) ? source : nullptr;
}

void CurrencyCounter::PlayClip(ZorvaEngine::AudioClip* clip)
{
    SoundManager* sound = SoundManager::Live();
    if (sound == nullptr || !sound->IsSoundOn())
        return;
    if (ZorvaEngine::AudioSource* source = Source())
    {
        source->set_clip(clip);
        source->Play();
    }
}

// Unlike PlayClip it does not ask for the sound setting, so a clip can still be stopped after
// sound was switched off.
void CurrencyCounter::StopClip()
{
    if (ZorvaEngine::AudioSource* source = Source())
        source->Stop();
}

void CurrencyCounter::Awake()
{
    label = GetComponent<Toolkit::UITextWidget>();
    displayed = GameStateStore::GetCurrency(currencyKind);
    if (CounterPresent(label))
        label->SetText(flowtext::Str(widgets::FormatCount(displayed)));
    progress = 0.0f;
    lastRealtime = CounterNow();
}

void CurrencyCounter::OnEnable()
{
    // Setting target as well as displayed keeps Count from taking a balance that changed while the
    // counter was disabled for a new target.
    if (followStore)
        target = displayed = GameStateStore::GetCurrency(currencyKind);
    auto* body =
        scripthost::Heap::New<CurrencyCounterCountRoutine>(&scripthost::ClassOf<CurrencyCounterCountRoutine>());
    // Keeps the new routine reachable for the collector until StartCoroutine has been given it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->owner = this;
    StartCoroutine(body);
}

void CurrencyCounter::CountStep()
{
    if (countingEnabled)
        Count();
    if (CounterPresent(frame))
        StretchFrame();
}

void CurrencyCounter::Count()
{
    const int32_t next = followStore ? GameStateStore::GetCurrency(currencyKind) : requestedValue;
    if (next != target)
    {
        target = next;
        // Measured from the number now shown, so a target that changes in mid-count continues
        // without a jump: at 150 on the way from 100 to 200, a new target of 300 gives 150.
        difference = target - displayed;
        progress = 0.0f;
        // lastRealtime stands still while no count runs; without this reset the idle time would
        // enter the next dt and could finish the count at once.
        lastRealtime = CounterNow();
        if (difference > 0)
            PlayClip(countClip);
    }
    if (difference != 0)
    {
        if (instant)
            displayed = target;
        else
        {
            const float now = CounterNow();
            const float dt = now - lastRealtime;
            // Updated during the delay too, so the waiting time is not added to progress when the
            // delay ends.
            lastRealtime = now;
            if (delay > 0.0f)
                delay -= dt;
            else
            {
                const float diff = static_cast<float>(difference);
                const float rate = ComputeRate(diff);
                // rate / diff is 1 / duration, so the sign of diff cancels out and progress grows
                // whether the count rises or falls: 25 * 0.1 / 50 adds 0.05.
                progress = ZorvaEngine::Mathf::Clamp01(progress + rate * dt / diff);
                // The cast drops the fraction, so a falling count of positive values can reach
                // target slightly before progress is 1.
                displayed = static_cast<int32_t>(ZorvaEngine::Mathf::Lerp(static_cast<float>(target - difference),
                                                                          static_cast<float>(target), progress));
                if (displayed == target)
                {
                    if (difference > 0)
                    {
                        ZorvaEngine::AudioSource* source = Source();
                        // Read before StopClip, while the count clip still has its position. The
                        // finish clip follows only if that position has reached kFinishSoundAfter,
                        // so a short count ends without it.
                        const float played = source != nullptr ? source->get_time() : 0.0f;
                        StopClip();
                        if (played >= kFinishSoundAfter)
                            PlayClip(finishClip);
                    }
                    difference = 0;
                }
            }
        }
    }
    if (CounterPresent(label))
    {
        const std::string text = widgets::FormatCount(displayed);
        // Compared with the label's own text, so an unchanged number causes no SetText, and text
        // changed elsewhere is put right.
        if (flowtext::Utf8(label->GetText()) != text)
            label->SetText(flowtext::Str(text));
    }
}

void CurrencyCounter::StretchFrame()
{
    if (!CounterPresent(label))
        return;
    const float printed = label->GetMeasuredSize().x * label->PixelScale();
    if (printed > static_cast<float>(maxLabelWidth))
    {
        label->SetFitMode(Toolkit::TextFitMode::ShrinkToFit);
        label->SetWidth(maxLabelWidth);
    }
    else
        label->SetFitMode(Toolkit::TextFitMode::GrowBoth);
    // Read after the fit mode and width were chosen above. With a sprite 40 wide at scale 1,
    // baseLabelWidth 50, a label of 80 and frameStretch 1, the frame becomes 40 + 30 = 70 wide.
    const int32_t excess = label->GetWidth() - baseLabelWidth;
    Toolkit::UISpriteData* sprite = frame->ResolveSprite();
    Toolkit::UISpriteAtlas* atlas = frame->GetAtlas();
    const float spriteWidth = sprite != nullptr ? static_cast<float>(sprite->width) : 0.0f;
    const float pixel = CounterPresent(atlas) ? atlas->GetPixelScale() : 1.0f;
    frame->SetWidth(static_cast<int32_t>(spriteWidth * pixel + frameStretch * static_cast<float>(excess)));
}

// The working state is declared alongside the settings but flagged private. CountStep, Count and
// StretchFrame are not declared, as the routine reaches them through direct C++ calls.
void CurrencyCounter::DeclareScriptMembers(scripthost::ClassBuilder<CurrencyCounter>& c)
{
    c.Field<&CurrencyCounter::frame>("frame")
        .Field<&CurrencyCounter::countClip>("countClip")
        .Field<&CurrencyCounter::finishClip>("finishClip")
        .Field<&CurrencyCounter::label>("label", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::currencyKind>("currencyKind")
        .Field<&CurrencyCounter::followStore>("followStore")
        .Field<&CurrencyCounter::countingEnabled>("countingEnabled")
        .Field<&CurrencyCounter::instant>("instant")
        .Field<&CurrencyCounter::lowDifference>("lowDifference")
        .Field<&CurrencyCounter::minDuration>("minDuration")
        .Field<&CurrencyCounter::highDifference>("highDifference")
        .Field<&CurrencyCounter::maxDuration>("maxDuration")
        .Field<&CurrencyCounter::baseLabelWidth>("baseLabelWidth")
        .Field<&CurrencyCounter::maxLabelWidth>("maxLabelWidth")
        .Field<&CurrencyCounter::frameStretch>("frameStretch")
        .Field<&CurrencyCounter::target>("target", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::displayed>("displayed", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::progress>("progress", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::difference>("difference", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::lastRealtime>("lastRealtime", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::requestedValue>("requestedValue", scripthost::kFieldPrivate)
        .Field<&CurrencyCounter::delay>("delay", scripthost::kFieldPrivate)
        .Method<&CurrencyCounter::SetValue>("SetValue")
        .Method<&CurrencyCounter::AddDelay>("AddDelay")
        .Method<&CurrencyCounter::ClearDelay>("ClearDelay")
        .Method<&CurrencyCounter::PlayClip>("PlayClip")
        .Method<&CurrencyCounter::StopClip>("StopClip")
        .Method<&CurrencyCounter::Awake>("Awake")
        .Method<&CurrencyCounter::OnEnable>("OnEnable");
}

void DeclareCurrencyCounterScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<CurrencyCounterCountRoutine>();
    m.Class<CurrencyCounter>();
}
