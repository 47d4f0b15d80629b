#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"

#include "Game/UI/Toolkit/Controls/ValueControlSupport.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using ValueControls::Present;

GrowableList<UIToggleSwitch*>* UIToggleSwitch::all = nullptr;
UIToggleSwitch* UIToggleSwitch::current = nullptr;

GrowableList<UIToggleSwitch*>* UIToggleSwitch::GetAll()
{
    if (all == nullptr)
        all = GrowableList<UIToggleSwitch*>::Create();
    return all;
}

UICallback::List* UIToggleSwitch::GetChangeCallbacks()
{
    if (changeCallbacks == nullptr)
        changeCallbacks = UICallback::List::Create();
    return changeCallbacks;
}

void UIToggleSwitch::SetValue(bool state)
{
    if (hasStarted && group != 0 && !allowNoneInGroup && !state)
        return;
    Set(state);
}

void UIToggleSwitch::ShowCheckmark(bool state, bool instant)
{
    if (!Present(checkmark))
        return;
    const float alpha = state ? 1.0f : 0.0f;
    if (instant)
        checkmark->SetAlpha(alpha);
    else
        UIAlphaTween::StartOn(checkmark->get_gameObject(), kCheckmarkFadeSeconds, alpha);
}

void UIToggleSwitch::Set(bool state)
{
    if (!hasStarted)
    {
        isChecked = state;
        startsChecked = state;
        ShowCheckmark(state, true);
        return;
    }
    if (state == isChecked)
        return;
    if (group != 0 && state)
    {
        // A report may enable or disable toggles: the walk then starts again over the changed list.
        GrowableList<UIToggleSwitch*>* list = GetAll();
        int32_t length = list->count;
        for (int32_t i = 0; i < list->count;)
        {
            UIToggleSwitch* other = (*list)[i];
            if (other != this && Present(other) && other->group == group)
                other->Set(false);
            if (list->count != length)
            {
                length = list->count;
                i = 0;
            }
            else
                ++i;
        }
    }
    isChecked = state;
    ShowCheckmark(state, instantCheckmark);

    current = this;
    if (UICallback::AnyUsable(changeCallbacks))
        UICallback::RunAll(changeCallbacks);
    else
        ValueControls::SendChangeMessage(messageTarget, messageName, ValueControls::Boxed(state));
    current = nullptr;

    if (Present(checkAnimation))
        UIAnimationPlayer::Launch(checkAnimation, state ? UIAnimationPlayer::PlayDirection::Forward
                                                        : UIAnimationPlayer::PlayDirection::Reverse);
}

// ---- Engine messages ----

void UIToggleSwitch::Awake()
{
    GetChangeCallbacks();
    if (messageName == nullptr)
        messageName = ValueControls::Text(Notice::ToggleChanged);
}

void UIToggleSwitch::OnEnable()
{
    GetAll()->Append(this);
}

void UIToggleSwitch::OnDisable()
{
    GetAll()->RemoveFirst(this);
}

void UIToggleSwitch::Start()
{
    isChecked = !startsChecked;
    hasStarted = true;
    Set(startsChecked);
}

void UIToggleSwitch::OnActivated()
{
    if (get_enabled())
        SetValue(!isChecked);
}

void UIToggleSwitch::DeclareScriptMembers(scripthost::ClassBuilder<UIToggleSwitch>& c)
{
    using T = UIToggleSwitch;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&T::checkmark>("checkmark")
        .Field<&T::checkAnimation>("checkAnimation")
        .Field<&T::changeCallbacks>("changeCallbacks")
        .Field<&T::messageTarget>("messageTarget")
        .Field<&T::messageName>("messageName")
        .Field<&T::group>("group")
        .Field<&T::startsChecked>("startsChecked")
        .Field<&T::instantCheckmark>("instantCheckmark")
        .Field<&T::allowNoneInGroup>("allowNoneInGroup")
        .Field<&T::isChecked>("isChecked", kPrivate)
        .Field<&T::hasStarted>("hasStarted", kPrivate)
        .Field<&T::all>("all")
        .Field<&T::current>("current")
        .Property<&T::GetValue, &T::SetValue>("value")
        .Property<&T::GetValue, &T::SetValue>("isOn")
        .Method<&T::GetValue>("GetValue")
        .Method<&T::SetValue>("SetValue")
        .Method<&T::Set>("Set")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::Start>("Start")
        .Method<&T::OnActivated>("OnActivated");
}

// ---- Followers ---------------------------------------------------------------------------------------------

namespace
{
// The toggle on the follower's object gets the follower's OnToggleChange; nothing without a toggle.
template <class F> void FollowToggle(F* follower)
{
    auto* toggle = follower->template GetComponent<UIToggleSwitch>();
    if (!Present(toggle))
        return;
    UICallback::AddFunction(toggle->GetChangeCallbacks(),
                            UICallbackFunction::Create([](scripthost::ManagedObject* target)
                                                       { static_cast<F*>(target)->OnToggleChange(); },
                                                       follower, "OnToggleChange"));
}

// A legacy single target moves into one of the lists, unless the lists are used already.
template <class E>
void MoveLegacyTarget(E*& legacyTarget, bool inverse, GrowableList<E*>* onCheck, GrowableList<E*>* offCheck)
{
    if (!Present(legacyTarget))
        return;
    if (onCheck->count == 0 && offCheck->count == 0)
        (inverse ? offCheck : onCheck)->Append(legacyTarget);
    legacyTarget = nullptr;
}

template <class E> GrowableList<E*>* EnsureList(GrowableList<E*>*& list)
{
    if (list == nullptr)
        list = GrowableList<E*>::Create();
    return list;
}
} // namespace

void UIToggleFollowerComponents::Awake()
{
    MoveLegacyTarget(legacyTarget, legacyInverse, EnsureList(enableOnCheck), EnsureList(disableOnCheck));
    FollowToggle(this);
}

void UIToggleFollowerComponents::OnToggleChange()
{
    auto* follower = this;
    UIToggleSwitch* toggle = UIToggleSwitch::current;
    if (!follower->get_enabled() || toggle == nullptr)
        return;
    const bool checked = toggle->GetValue();
    for (int32_t i = 0; i < follower->enableOnCheck->count; ++i)
        if (api::Behaviour* b = (*follower->enableOnCheck)[i]; Present(b))
            b->set_enabled(checked);
    for (int32_t i = 0; i < follower->disableOnCheck->count; ++i)
        if (api::Behaviour* b = (*follower->disableOnCheck)[i]; Present(b))
            b->set_enabled(!checked);
}

void UIToggleFollowerComponents::DeclareScriptMembers(scripthost::ClassBuilder<UIToggleFollowerComponents>& c)
{
    using T = UIToggleFollowerComponents;
    c.Field<&T::enableOnCheck>("enableOnCheck")
        .Field<&T::disableOnCheck>("disableOnCheck")
        .Field<&T::legacyTarget>("legacyTarget")
        .Field<&T::legacyInverse>("legacyInverse")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnToggleChange>("OnToggleChange");
}

void UIToggleFollowerObjects::Awake()
{
    MoveLegacyTarget(legacyTarget, legacyInverse, EnsureList(activateOnCheck), EnsureList(deactivateOnCheck));
    FollowToggle(this);
}

void UIToggleFollowerObjects::OnToggleChange()
{
    auto* follower = this;
    UIToggleSwitch* toggle = UIToggleSwitch::current;
    if (!follower->get_enabled() || toggle == nullptr)
        return;
    const bool checked = toggle->GetValue();
    for (int32_t i = 0; i < follower->activateOnCheck->count; ++i)
        if (api::GameObject* o = (*follower->activateOnCheck)[i]; Present(o))
            UIToolkitTools::SetTreeActive(o, checked);
    for (int32_t i = 0; i < follower->deactivateOnCheck->count; ++i)
        if (api::GameObject* o = (*follower->deactivateOnCheck)[i]; Present(o))
            UIToolkitTools::SetTreeActive(o, !checked);
}

void UIToggleFollowerObjects::DeclareScriptMembers(scripthost::ClassBuilder<UIToggleFollowerObjects>& c)
{
    using T = UIToggleFollowerObjects;
    c.Field<&T::activateOnCheck>("activateOnCheck")
        .Field<&T::deactivateOnCheck>("deactivateOnCheck")
        .Field<&T::legacyTarget>("legacyTarget")
        .Field<&T::legacyInverse>("legacyInverse")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnToggleChange>("OnToggleChange");
}

void DeclareToggleSwitchClasses(scripthost::ModuleBuilder& m)
{
    DeclareGrowableListClass<UIToggleSwitch*>(m, "GrowableList`1[UIToggleSwitch]");
    DeclareGrowableListClass<api::Behaviour*>(m, "GrowableList`1[Behaviour]");
    DeclareGrowableListClass<api::GameObject*>(m, "GrowableList`1[GameObject]");
    m.Class<UIToggleSwitch>();
    m.Class<UIToggleFollowerComponents>();
    m.Class<UIToggleFollowerObjects>();
}
} // namespace Toolkit
