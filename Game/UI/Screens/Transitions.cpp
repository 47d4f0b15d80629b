/*
 * Shows and hides groups of interface elements with tweens. A TransitionGroup gathers the elements
 * below it and combines two flags, shown and active: its elements are on display only while both
 * hold, and a play starts only when that combination changes. Each element answers a play with the
 * seconds it will take, and the group returns the longest so that callers can wait for it. The
 * element types fade a panel, flash it or slide a transform, and replace their previous tween on
 * each play.
 */
#include "Game/UI/Screens/Transitions.h"

#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/ScreenAnchor.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UIScreenAnchor.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/World/UITweenProperties.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

using screens::Present;
using Toolkit::UIToolkitTools;

namespace
{
// Every component of type T on the object and below it, inactive ones included.
template <class T> std::vector<T*> AllBelow(ZorvaEngine::GameObject* object)
{
    std::vector<T*> found;
    scripthost::ManagedArray* all = object->GetComponentsInChildren<T>(true);
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (T* item = UIToolkitTools::ElementOf<T>(all, i))
            found.push_back(item);
    return found;
}

// Takes the field by reference so that it is null afterwards and no destroyed tween is left in it.
void StopTween(AbstractGoTween*& tween)
{
    if (tween != nullptr)
        tween->Destroy();
    tween = nullptr;
}

// A plain function that passes the completion on to the group given when the handler was created;
// the cast turns away a null or foreign target.
void HideTweenCompleted(scripthost::ManagedObject* target, AbstractGoTween* tween)
{
    if (auto* group = dynamic_cast<TransitionGroup*>(target))
        group->OnHideTweenComplete(tween);
}
} // namespace

// ---- TransitionElement

void TransitionElement::DeclareScriptMembers(scripthost::ClassBuilder<TransitionElement>& c)
{
    c.Method<&TransitionElement::GetTween>("GetTween")
        .Method<&TransitionElement::SnapHidden>("SnapHidden")
        .Method<&TransitionElement::SnapShown>("SnapShown")
        .Method<&TransitionElement::PlayHide>("PlayHide")
        .Method<&TransitionElement::PlayShow>("PlayShow");
}

// ---- TransitionGroup

void TransitionGroup::WakeUp()
{
    // Show, Hide, Activate and Deactivate all call this first, so the element array exists even
    // when one of them runs before the group was otherwise woken. The flag is set before the work,
    // so a nested call returns at once and the setup happens a single time.
    if (woken)
        return;
    woken = true;
    ZorvaEngine::GameObject* own = get_gameObject();
    // Inactive objects are searched as well, since elements below a switched-off child still
    // belong to the group.
    const std::vector<TransitionElement*> elements = AllBelow<TransitionElement>(own);
    transitions = scripthost::NewArrayOf<TransitionElement*>(&scripthost::ClassOf<TransitionElement>(),
                                                             static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i)
        (*transitions)[static_cast<int32_t>(i)] = elements[i];
    // The layout components learn their places in the shown layout, then the group starts hidden.
    SnapAllShown();
    for (Toolkit::UIScreenAnchor* anchor : AllBelow<Toolkit::UIScreenAnchor>(own))
    {
        anchor->SetUp();
        anchor->Place();
    }
    for (ScreenAnchor* anchor : AllBelow<ScreenAnchor>(own))
        anchor->Start();
    for (Toolkit::UIFeedbackOffset* offset : AllBelow<Toolkit::UIFeedbackOffset>(own))
        offset->Start();
    // Hiding comes after the anchors and offsets have started; hidden first, a slid-out element
    // would have them record its hidden place. Switching the object off is the last step, when
    // nothing below it needs setting up any more.
    SnapAllHidden();
    if (deactivateWhenHidden)
        own->SetActive(false);
}

// The flag is stored even if nothing plays. Show on an inactive group returns 0, and the later
// Activate then plays and returns the time. A second Show in a row also returns 0.
float TransitionGroup::Show()
{
    WakeUp();
    const bool was = shown;
    shown = true;
    return !was && active ? PlayShow() : 0.0f;
}

float TransitionGroup::Hide()
{
    WakeUp();
    const bool was = shown;
    shown = false;
    return was && active ? PlayHide() : 0.0f;
}

float TransitionGroup::Activate()
{
    WakeUp();
    const bool was = active;
    active = true;
    return !was && shown ? PlayShow() : 0.0f;
}

// Leaves the shown flag as it is, so a later Activate brings the group back without another Show.
float TransitionGroup::Deactivate()
{
    WakeUp();
    const bool was = active;
    active = false;
    return was && shown ? PlayHide() : 0.0f;
}

float TransitionGroup::PlayShow()
{
    // An earlier hide may have switched the object off, so it is switched on before the elements
    // start their tweens.
    if (deactivateWhenHidden)
        get_gameObject()->SetActive(true);
    float longest = 0.0f;
    if (transitions == nullptr)
        return 0.0f;
    // Elements play at the same time, so the result is the maximum and not the sum: 0.3 and 0.5
    // seconds give 0.5.
    for (int32_t i = 0; i < transitions->GetLength(); ++i)
        if (TransitionElement* element = (*transitions)[i]; Present(element))
            longest = ZorvaEngine::Mathf::Max(longest, element->PlayShow());
    return longest;
}

// Starts every element's hide and, if the object is to be switched off afterwards, ties that to
// the tween of the slowest element. Switching off earlier would cut the longer tweens short.
float TransitionGroup::PlayHide()
{
    float longest = 0.0f;
    AbstractGoTween* chosen = nullptr;
    if (transitions != nullptr)
        for (int32_t i = 0; i < transitions->GetLength(); ++i)
        {
            TransitionElement* element = (*transitions)[i];
            if (!Present(element))
                continue;
            const float t = element->PlayHide();
            // Strictly longer only: ties keep the earlier element (and a NaN never wins).
            if (longest < t)
            {
                // The tween is read after PlayHide because that call replaces the element's
                // previous one. For times 0.3, 0.5 and 0.5 the second element is chosen.
                chosen = element->GetTween();
                longest = t;
            }
        }
    if (deactivateWhenHidden)
    {
        // With no elements, or with times that are all 0, no tween was chosen and the object is
        // switched off right away.
        if (chosen != nullptr)
            chosen->SetOnComplete(GoTweenHandler::Create(&HideTweenCompleted, this));
        else
            OnHideTweenComplete(nullptr);
    }
    return longest;
}

void TransitionGroup::SnapAllShown()
{
    for (int32_t i = 0; transitions != nullptr && i < transitions->GetLength(); ++i)
        if (TransitionElement* element = (*transitions)[i]; Present(element))
            element->SnapShown();
}

void TransitionGroup::SnapAllHidden()
{
    for (int32_t i = 0; transitions != nullptr && i < transitions->GetLength(); ++i)
        if (TransitionElement* element = (*transitions)[i]; Present(element))
            element->SnapHidden();
}

// Ignores its argument, which is null when PlayHide calls it directly. The check on the group
// itself covers a tween that finishes after the group was destroyed.
void TransitionGroup::OnHideTweenComplete(AbstractGoTween*)
{
    if (Present(this))
        get_gameObject()->SetActive(false);
}

void TransitionGroup::DeclareScriptMembers(scripthost::ClassBuilder<TransitionGroup>& c)
{
    c.Field<&TransitionGroup::transitions>("transitions", scripthost::kFieldPrivate)
        .Field<&TransitionGroup::shown>("shown")
        .Field<&TransitionGroup::deactivateWhenHidden>("deactivateWhenHidden")
        .Field<&TransitionGroup::active>("active")
        .Method<&TransitionGroup::Show>("Show")
        .Method<&TransitionGroup::Hide>("Hide")
        .Method<&TransitionGroup::Activate>("Activate")
        .Method<&TransitionGroup::Deactivate>("Deactivate")
        .Method<&TransitionGroup::IsShown>("IsShown")
        .Method<&TransitionGroup::IsActive>("IsActive")
        .Method<&TransitionGroup::PlayShow>("PlayShow")
        .Method<&TransitionGroup::PlayHide>("PlayHide")
        .Method<&TransitionGroup::SnapAllShown>("SnapAllShown")
        .Method<&TransitionGroup::SnapAllHidden>("SnapAllHidden")
        .Method<&TransitionGroup::OnHideTweenComplete>("OnHideTweenComplete")
        .Method<&TransitionGroup::Awake>("Awake");
}

// ---- AlphaTransition

void AlphaTransition::SetPanelAlpha(float alpha)
{
    if (auto* panel = GetComponent<Toolkit::UIPanel>(); Present(panel))
        panel->SetAlpha(alpha);
}

float AlphaTransition::FadeTo(float alpha)
{
    StopTween(tween);
    TweenConfig* config = TweenConfig::Create();
    // The config is held only by a local variable while further objects are created, so its
    // address is registered as a root to keep the collector from freeing it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&config));
    config->AddTweenProperty(PanelAlphaTweenProperty::Create(alpha, false));
    config->SetEase(static_cast<GoEase>(easeType));
    config->SetDelay(delay);
    auto* panel = GetComponent<Toolkit::UIPanel>();
    // Without a panel there is nothing to fade and the tween stays null; the time is returned all
    // the same.
    tween = Present(panel) ? TweenRunner::StartTween(panel, duration, config) : nullptr;
    return duration + delay;
}

void AlphaTransition::SnapHidden()
{
    SetPanelAlpha(hiddenAlpha);
}

void AlphaTransition::SnapShown()
{
    SetPanelAlpha(shownAlpha);
}

float AlphaTransition::PlayHide()
{
    return FadeTo(hiddenAlpha);
}

float AlphaTransition::PlayShow()
{
    return FadeTo(shownAlpha);
}

void AlphaTransition::DeclareScriptMembers(scripthost::ClassBuilder<AlphaTransition>& c)
{
    c.Field<&AlphaTransition::tween>("tween", scripthost::kFieldPrivate)
        .Field<&AlphaTransition::duration>("duration")
        .Field<&AlphaTransition::easeType>("easeType")
        .Field<&AlphaTransition::delay>("delay")
        .Field<&AlphaTransition::shownAlpha>("shownAlpha")
        .Field<&AlphaTransition::hiddenAlpha>("hiddenAlpha")
        .Property<&AlphaTransition::get_ShownAlpha, &AlphaTransition::set_ShownAlpha>("ShownAlpha")
        .Property<&AlphaTransition::get_HiddenAlpha, &AlphaTransition::set_HiddenAlpha>("HiddenAlpha");
}

// ---- FlashTransition

float FlashTransition::PlayShow()
{
    // Showing a flash means jumping to the shown alpha and fading back out, so the element ends at
    // its hidden alpha. The base PlayHide is named explicitly, which bypasses any override.
    SnapShown();
    return AlphaTransition::PlayHide();
}

float FlashTransition::FlashColor(ZorvaEngine::Color color)
{
    // The colour is set going before the fade, so that the flash appears in it.
    Toolkit::UIColorTween::StartOn(get_gameObject(), 0.0f, color);
    return PlayShow();
}

void FlashTransition::DeclareScriptMembers(scripthost::ClassBuilder<FlashTransition>& c)
{
    c.Method<&FlashTransition::FlashColor>("FlashColor");
}

// ---- SlideTransition

float SlideTransition::SlideTo(ZorvaEngine::Vector3 position)
{
    StopTween(tween);
    TweenConfig* config = TweenConfig::Create();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&config));
    config->AddLocalPositionProperty(position, false);
    config->SetEase(static_cast<GoEase>(kEase));
    config->SetDelay(delay);
    tween = TweenRunner::StartTween(get_transform(), kDuration, config);
    return kDuration + delay;
}

void SlideTransition::SnapHidden()
{
    // Written directly without a tween, which is what WakeUp needs to measure the layout and hide
    // it again within one call.
    get_transform()->set_localPosition(hiddenPosition);
}

void SlideTransition::SnapShown()
{
    get_transform()->set_localPosition(shownPosition);
}

float SlideTransition::PlayHide()
{
    return SlideTo(hiddenPosition);
}

float SlideTransition::PlayShow()
{
    return SlideTo(shownPosition);
}

void SlideTransition::DeclareScriptMembers(scripthost::ClassBuilder<SlideTransition>& c)
{
    c.Field<&SlideTransition::tween>("tween", scripthost::kFieldPrivate)
        .Field<&SlideTransition::delay>("delay")
        .Field<&SlideTransition::shownPosition>("shownPosition")
        .Field<&SlideTransition::hiddenPosition>("hiddenPosition")
        .Property<&SlideTransition::get_ShownPosition, &SlideTransition::set_ShownPosition>("ShownPosition")
        .Property<&SlideTransition::get_HiddenPosition, &SlideTransition::set_HiddenPosition>("HiddenPosition");
}

void DeclareTransitionScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<TransitionElement>();
    m.Class<TransitionGroup>();
    m.Class<AlphaTransition>();
    // FlashTransition builds on AlphaTransition and is declared after it.
    m.Class<FlashTransition>();
    m.Class<SlideTransition>();
}
