#include "Game/UI/Toolkit/Controls/UIPlayTriggers.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Tweens/UITweenBase.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using TriggerDirection = UIAnimationPlayer::PlayDirection;

namespace
{
bool TriggerPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// ---- The handler set both triggers share ----

template <class T> void TriggerHover(T& t, bool over)
{
    if (!t.get_enabled())
        return;
    if (t.trigger == UIPlayTrigger::HoverAny)
        t.Play(over);
    else if (t.trigger == UIPlayTrigger::HoverIn && over)
        t.Play(true);
    else if (t.trigger == UIPlayTrigger::HoverOut && !over)
        t.Play(false);
    t.lastHover = over;
}

template <class T> void TriggerPress(T& t, bool pressed)
{
    if (!t.get_enabled())
        return;
    if (t.trigger == UIPlayTrigger::PressAny)
        t.Play(pressed);
    else if (t.trigger == UIPlayTrigger::PressDown && pressed)
        t.Play(true);
    else if (t.trigger == UIPlayTrigger::PressUp && !pressed)
        t.Play(false);
}

template <class T> void TriggerOn(T& t, UIPlayTrigger which)
{
    if (t.get_enabled() && t.trigger == which)
        t.Play(true);
}

template <class T> void TriggerSelection(T& t, bool selected)
{
    if (!t.get_enabled())
        return;
    if (t.trigger == UIPlayTrigger::SelectAny || (t.trigger == UIPlayTrigger::SelectIn && selected) ||
        (t.trigger == UIPlayTrigger::SelectOut && !selected))
        t.Play(true);
}

template <class T> void TriggerToggle(T& t, bool state)
{
    if (!t.get_enabled())
        return;
    if (t.trigger == UIPlayTrigger::ToggleAny)
        t.Play(state);
    else if (t.trigger == UIPlayTrigger::ToggleOn && state)
        t.Play(true);
    else if (t.trigger == UIPlayTrigger::ToggleOff && !state)
        t.Play(false);
}

template <class T> void TriggerReactivated(T& t)
{
    // A highlight lost while disabled plays the hover-out effect now.
    if (t.started && t.lastHover)
        TriggerHover(t, UICamera::HasHighlight(t.get_gameObject()));
}

template <class T> void TriggerDropLegacyReceiver(T& t)
{
    if (TriggerPresent(t.finishReceiver) && UICallback::AnyUsable(t.finishList))
    {
        t.finishReceiver = nullptr;
        t.finishMessageName = nullptr;
    }
}

template <class T> void TriggerFinished(T& t)
{
    if (--t.pendingFinishes != 0)
        return;
    UICallback::RunAll(t.finishList);
    if (TriggerPresent(t.finishReceiver) && t.finishMessageName != nullptr && t.finishMessageName->GetLength() > 0)
        t.finishReceiver->SendMessage(t.finishMessageName, api::DontRequireReceiver);
    // The older message goes out once.
    t.finishReceiver = nullptr;
}

// A target not set yet (before start-up) is left alone.
void DeactivateTarget(api::GameObject* target)
{
    if (TriggerPresent(target))
        UIToolkitTools::SetTreeActive(target, false);
}

template <class T, void (T::*Finished)()> UICallbackFunction* FinishFunction(T* trigger, const char* name)
{
    return UICallbackFunction::Create([](scripthost::ManagedObject* target) { (static_cast<T*>(target)->*Finished)(); },
                                      trigger, name);
}
} // namespace

// ---- UIAnimationTrigger ---------------------------------------------------------------------------------

UICallback::List* UIAnimationTrigger::GetFinishList()
{
    return UICallback::EnsureList(finishList);
}

void UIAnimationTrigger::Play(bool forward)
{
    if (!TriggerPresent(targetAnimation))
        return;
    pendingFinishes = 0;
    if (clearSelection && UICamera::GetSelection() == get_gameObject())
        UICamera::SetSelection(nullptr);
    const int32_t d = static_cast<int32_t>(playDirection) * (forward ? 1 : -1);
    UIAnimationPlayer* player =
        UIAnimationPlayer::Launch(targetAnimation, clipName, static_cast<TriggerDirection>(d), startRule, endRule);
    if (player == nullptr)
        return;
    if (rewindOnPlay)
        player->Rewind();
    pendingFinishes = 1;
    UICallback::AddFunction(
        player->GetFinishedCallbacks(),
        FinishFunction<UIAnimationTrigger, &UIAnimationTrigger::OnPlayerFinished>(this, "OnPlayerFinished"), true);
}

void UIAnimationTrigger::OnPlayerFinished()
{
    TriggerFinished(*this);
}

void UIAnimationTrigger::DropLegacyReceiver()
{
    GetFinishList();
    TriggerDropLegacyReceiver(*this);
}

void UIAnimationTrigger::StartUp()
{
    started = true;
    if (!TriggerPresent(targetAnimation))
        targetAnimation = get_gameObject()->GetComponentInChildren<api::Animation>();
}

void UIAnimationTrigger::Reactivated()
{
    TriggerReactivated(*this);
}

void UIAnimationTrigger::OnHoverChanged(bool over)
{
    TriggerHover(*this, over);
}
void UIAnimationTrigger::OnPressChanged(bool pressed)
{
    TriggerPress(*this, pressed);
}
void UIAnimationTrigger::OnActivated()
{
    TriggerOn(*this, UIPlayTrigger::Activation);
}
void UIAnimationTrigger::OnDoubleActivated()
{
    TriggerOn(*this, UIPlayTrigger::DoubleActivation);
}
void UIAnimationTrigger::OnSelectionChanged(bool selected)
{
    TriggerSelection(*this, selected);
}
void UIAnimationTrigger::OnToggleChanged(bool state)
{
    TriggerToggle(*this, state);
}

void UIAnimationTrigger::DeclareScriptMembers(scripthost::ClassBuilder<UIAnimationTrigger>& c)
{
    using T = UIAnimationTrigger;
    c.Field<&T::targetAnimation>("targetAnimation")
        .Field<&T::clipName>("clipName")
        .Field<&T::finishList>("finishList")
        .Field<&T::finishReceiver>("finishReceiver")
        .Field<&T::finishMessageName>("finishMessageName")
        .Field<&T::trigger>("trigger")
        .Field<&T::playDirection>("playDirection")
        .Field<&T::rewindOnPlay>("rewindOnPlay")
        .Field<&T::clearSelection>("clearSelection")
        .Field<&T::startRule>("startRule")
        .Field<&T::endRule>("endRule")
        .Field<&T::started>("started", scripthost::kFieldPrivate)
        .Field<&T::lastHover>("lastHover", scripthost::kFieldPrivate)
        .Field<&T::pendingFinishes>("pendingFinishes", scripthost::kFieldPrivate)
        .Method<&T::Play>("Play")
        .Method<&T::OnPlayerFinished>("OnPlayerFinished")
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnHoverChanged>("OnHoverChanged")
        .Method<&T::OnPressChanged>("OnPressChanged")
        .Method<&T::OnActivated>("OnActivated")
        .Method<&T::OnDoubleActivated>("OnDoubleActivated")
        .Method<&T::OnSelectionChanged>("OnSelectionChanged")
        .Method<&T::OnToggleChanged>("OnToggleChanged");
    UICallback::DeclareListField(c.GetClass(), "finishList");
}

// ---- UITweenTrigger -------------------------------------------------------------------------------------

UICallback::List* UITweenTrigger::GetFinishList()
{
    return UICallback::EnsureList(finishList);
}

void UITweenTrigger::Play(bool forward)
{
    pendingFinishes = 0;
    api::GameObject* go = TriggerPresent(tweenTarget) ? tweenTarget : get_gameObject();
    if (!UIToolkitTools::IsObjectActive(go))
    {
        if (startRule != UIAnimationPlayer::StartRule::ActivateThenPlay)
            return;
        UIToolkitTools::SetTreeActive(go, true);
    }
    activeTweens = includeChildren ? go->GetComponentsInChildren<UITweenBase>() : go->GetComponents<UITweenBase>();
    const int32_t count = activeTweens->GetLength();
    if (count == 0)
    {
        if (endRule != UIAnimationPlayer::EndRule::KeepActive)
            DeactivateTarget(tweenTarget);
        return;
    }
    bool activated = false;
    for (int32_t i = 0; i < count; ++i)
    {
        UITweenBase* tween = UIToolkitTools::ElementOf<UITweenBase>(activeTweens, i);
        if (!TriggerPresent(tween) || tween->groupId != tweenGroup)
            continue;
        if (!activated && !UIToolkitTools::IsObjectActive(go))
        {
            UIToolkitTools::SetTreeActive(go, true);
            activated = true;
        }
        ++pendingFinishes;
        if (playDirection != TriggerDirection::Toggle)
        {
            if (rewindOnPlay || (rewindIfDisabled && !tween->get_enabled()))
                tween->Rewind();
            tween->Run(playDirection == TriggerDirection::Forward ? forward : !forward);
        }
        else
        {
            tween->Reverse();
        }
        UICallback::AddFunction(
            UICallback::EnsureList(tween->finishCallbacks),
            FinishFunction<UITweenTrigger, &UITweenTrigger::OnTweenFinished>(this, "OnTweenFinished"), true);
    }
}

void UITweenTrigger::OnTweenFinished()
{
    TriggerFinished(*this);
}

void UITweenTrigger::DropLegacyReceiver()
{
    GetFinishList();
    TriggerDropLegacyReceiver(*this);
}

void UITweenTrigger::StartUp()
{
    started = true;
    if (!TriggerPresent(tweenTarget))
        tweenTarget = get_gameObject();
}

void UITweenTrigger::Reactivated()
{
    TriggerReactivated(*this);
}

void UITweenTrigger::FrameStep()
{
    if (endRule == UIAnimationPlayer::EndRule::KeepActive || activeTweens == nullptr)
        return;
    bool allInRuleDirection = true;
    for (int32_t i = 0; i < activeTweens->GetLength(); ++i)
    {
        UITweenBase* tween = UIToolkitTools::ElementOf<UITweenBase>(activeTweens, i);
        if (!TriggerPresent(tween) || tween->groupId != tweenGroup)
            continue;
        if (tween->get_enabled())
            return;
        if (tween->GetDirection() != static_cast<int32_t>(endRule))
            allInRuleDirection = false;
    }
    if (allInRuleDirection)
        DeactivateTarget(tweenTarget);
    activeTweens = nullptr;
}

void UITweenTrigger::OnHoverChanged(bool over)
{
    TriggerHover(*this, over);
}
void UITweenTrigger::OnPressChanged(bool pressed)
{
    TriggerPress(*this, pressed);
}
void UITweenTrigger::OnActivated()
{
    TriggerOn(*this, UIPlayTrigger::Activation);
}
void UITweenTrigger::OnDoubleActivated()
{
    TriggerOn(*this, UIPlayTrigger::DoubleActivation);
}
void UITweenTrigger::OnSelectionChanged(bool selected)
{
    TriggerSelection(*this, selected);
}
void UITweenTrigger::OnToggleChanged(bool state)
{
    TriggerToggle(*this, state);
}

void UITweenTrigger::DeclareScriptMembers(scripthost::ClassBuilder<UITweenTrigger>& c)
{
    using T = UITweenTrigger;
    c.Field<&T::tweenTarget>("tweenTarget")
        .Field<&T::finishList>("finishList")
        .Field<&T::finishReceiver>("finishReceiver")
        .Field<&T::finishMessageName>("finishMessageName")
        .Field<&T::activeTweens>("activeTweens", scripthost::kFieldPrivate)
        .Field<&T::tweenGroup>("tweenGroup")
        .Field<&T::trigger>("trigger")
        .Field<&T::playDirection>("playDirection")
        .Field<&T::rewindOnPlay>("rewindOnPlay")
        .Field<&T::rewindIfDisabled>("rewindIfDisabled")
        .Field<&T::startRule>("startRule")
        .Field<&T::endRule>("endRule")
        .Field<&T::includeChildren>("includeChildren")
        .Field<&T::started>("started", scripthost::kFieldPrivate)
        .Field<&T::lastHover>("lastHover", scripthost::kFieldPrivate)
        .Field<&T::pendingFinishes>("pendingFinishes", scripthost::kFieldPrivate)
        .Method<&T::Play>("Play")
        .Method<&T::OnTweenFinished>("OnTweenFinished")
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::Update>("Update")
        .Method<&T::OnHoverChanged>("OnHoverChanged")
        .Method<&T::OnPressChanged>("OnPressChanged")
        .Method<&T::OnActivated>("OnActivated")
        .Method<&T::OnDoubleActivated>("OnDoubleActivated")
        .Method<&T::OnSelectionChanged>("OnSelectionChanged")
        .Method<&T::OnToggleChanged>("OnToggleChanged");
    UICallback::DeclareListField(c.GetClass(), "finishList");
}

void DeclarePlayTriggerClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<UIPlayTrigger>("Toolkit", "UIPlayTrigger", scripthost::GetEnumClass());
    m.Class<UIAnimationTrigger>();
    m.Class<UITweenTrigger>();
}
} // namespace Toolkit
