/*
 * Runs a two-state control, its radio-group rule and the followers that mirror its state. Taps and
 * property writes go through SetValue, which keeps a group from losing its choice, to Set, which
 * unchecks the rest of the group, stores the state, draws it and reports it. Until Start has run,
 * Set only records the state and shows it at once. Follower callbacks get no state argument: they
 * read the reporting toggle from the static current, which is filled just around the report. The
 * group walk sees only the toggles in the static list, which OnEnable and OnDisable maintain.
 */
#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"

#include "Game/UI/Toolkit/Controls/ValueControlSupport.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"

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

// Creating the list on demand lets a follower register before the toggle's own Awake has run.
UICallback::List* UIToggleSwitch::GetChangeCallbacks()
{
    if (changeCallbacks == nullptr)
        changeCallbacks = UICallback::NewList();
    return changeCallbacks;
}

void UIToggleSwitch::SetValue(bool state)
{
    // A tap on the checked radio button asks for false and ends here, so the group keeps its
    // choice. Set has no such guard, because the group walk must be able to uncheck that same
    // toggle.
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
    // Before Start the state also goes into startsChecked, so Start applies this value instead of
    // the configured one. Nothing is reported and the group is left alone.
    if (!hasStarted)
    {
        isChecked = state;
        startsChecked = state;
        ShowCheckmark(state, true);
        return;
    }
    if (state == isChecked)
        return;
    // The others are unchecked first, and those that change report it while this toggle still
    // reads as unchecked. One that has not started only has its start state cleared: if A and B
    // share group 1, both start checked and both are enabled, A's Start clears B's startsChecked
    // and B then starts unchecked.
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
            // Going back to 0 repeats no reports, because started toggles that are already
            // unchecked return early from Set.
            if (list->count != length)
            {
                length = list->count;
                i = 0;
            }
            else
                ++i;
        }
    }
    // The state is stored before the report, since callbacks read it through GetValue.
    isChecked = state;
    ShowCheckmark(state, instantCheckmark);

    // This has to follow the walk: a nested Set(false) that reports ends by clearing current,
    // which would leave it null for this toggle's own callbacks.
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

// A disabled toggle is out of reach of the group walk, so it keeps its state when another toggle
// of its group is checked.
void UIToggleSwitch::OnDisable()
{
    GetAll()->RemoveFirst(this);
}

void UIToggleSwitch::Start()
{
    // Inverting the state first keeps Set from returning early on an unchanged value. With
    // startsChecked true, isChecked becomes false and Set(true) then unchecks the group, shows the
    // mark and reports. hasStarted must be true before that call, or Set would just record the
    // state again.
    isChecked = !startsChecked;
    hasStarted = true;
    Set(startsChecked);
}

void UIToggleSwitch::OnActivated()
{
    if (get_enabled())
        SetValue(!isChecked);
}

// The names value and isOn lead to the same accessors, so a write through either obeys the
// SetValue guard. The exposed method Set bypasses it.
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
    UICallback::DeclareListField(c.GetClass(), "changeCallbacks");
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
    // The follower travels as the callback's target and is cast back to F, so the lambda captures
    // nothing. A follower registered before the toggle's Start also receives the start state,
    // because Start reports it.
    UICallback::AddFunction(toggle->GetChangeCallbacks(),
                            UICallbackFunction::Create([](scripthost::ManagedObject* target)
                                                       { static_cast<F*>(target)->OnToggleChange(); },
                                                       follower, "OnToggleChange"));
}

// A legacy single target moves into one of the lists, unless the lists are used already.
template <class E>
void MoveLegacyTarget(E*& legacyTarget, bool inverse, scripthost::ManagedList* onCheck,
                      scripthost::ManagedList* offCheck)
{
    if (!Present(legacyTarget))
        return;
    // If either list has entries, the lists win and the old target is dropped. Otherwise the
    // target keeps its meaning: with inverse true it joins offCheck and gets the opposite of the
    // toggle's state.
    if (HostLists::Count(onCheck) == 0 && HostLists::Count(offCheck) == 0)
        HostLists::Append(inverse ? offCheck : onCheck, legacyTarget);
    legacyTarget = nullptr;
}

scripthost::ManagedList* EnsureList(scripthost::ManagedList*& list, const scripthost::HostClass* listClass)
{
    if (list == nullptr)
        list = HostLists::New(listClass);
    return list;
}

// Each present element of type E gets the state (the first list) or its opposite (the second).
template <class E, class Apply>
void FollowLists(scripthost::ManagedList* onCheck, scripthost::ManagedList* offCheck, bool checked, Apply apply)
{
    // Entries that are not present or not an E are skipped. For a checked toggle, the first list
    // gets true and the second false; an object in both ends up with the second list's state,
    // because that list runs last.
    for (int32_t i = 0; i < HostLists::Count(onCheck); ++i)
        if (auto* e = dynamic_cast<E*>(HostLists::At(onCheck, i)); Present(e))
            apply(e, checked);
    for (int32_t i = 0; i < HostLists::Count(offCheck); ++i)
        if (auto* e = dynamic_cast<E*>(HostLists::At(offCheck, i)); Present(e))
            apply(e, !checked);
}
} // namespace

const scripthost::HostClass* UIToggleFollowerComponents::ListClass()
{
    // Built on the first call and then reused, so the lists made in Awake and the declared field
    // types share one class.
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<api::Behaviour>());
    return list;
}

void UIToggleFollowerComponents::Awake()
{
    MoveLegacyTarget(legacyTarget, legacyInverse, EnsureList(enableOnCheck, ListClass()),
                     EnsureList(disableOnCheck, ListClass()));
    FollowToggle(this);
}

void UIToggleFollowerComponents::OnToggleChange()
{
    UIToggleSwitch* toggle = UIToggleSwitch::current;
    // A disabled follower ignores the change and does not catch up when it is enabled again; the
    // next report brings it back in step.
    if (!get_enabled() || toggle == nullptr)
        return;
    FollowLists<api::Behaviour>(enableOnCheck, disableOnCheck, toggle->GetValue(),
                                [](api::Behaviour* b, bool state) { b->set_enabled(state); });
}

void UIToggleFollowerComponents::DeclareScriptMembers(scripthost::ClassBuilder<UIToggleFollowerComponents>& c)
{
    using T = UIToggleFollowerComponents;
    c.Field<&T::enableOnCheck>("enableOnCheck");
    // back() is the field registered last, so this line must directly follow that field's
    // declaration.
    c.GetClass().fields.back().type.klass = ListClass();
    c.Field<&T::disableOnCheck>("disableOnCheck");
    c.GetClass().fields.back().type.klass = ListClass();
    c.Field<&T::legacyTarget>("legacyTarget")
        .Field<&T::legacyInverse>("legacyInverse")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnToggleChange>("OnToggleChange");
}

const scripthost::HostClass* UIToggleFollowerObjects::ListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<api::GameObject>());
    return list;
}

void UIToggleFollowerObjects::Awake()
{
    // Both lists are created while the arguments are evaluated, so the move has a list to append
    // to whichever way legacyInverse points.
    MoveLegacyTarget(legacyTarget, legacyInverse, EnsureList(activateOnCheck, ListClass()),
                     EnsureList(deactivateOnCheck, ListClass()));
    FollowToggle(this);
}

void UIToggleFollowerObjects::OnToggleChange()
{
    UIToggleSwitch* toggle = UIToggleSwitch::current;
    if (!get_enabled() || toggle == nullptr)
        return;
    FollowLists<api::GameObject>(activateOnCheck, deactivateOnCheck, toggle->GetValue(),
                                 [](api::GameObject* o, bool state) { UIToolkitTools::SetTreeActive(o, state); });
}

void UIToggleFollowerObjects::DeclareScriptMembers(scripthost::ClassBuilder<UIToggleFollowerObjects>& c)
{
    using T = UIToggleFollowerObjects;
    c.Field<&T::activateOnCheck>("activateOnCheck");
    c.GetClass().fields.back().type.klass = ListClass();
    c.Field<&T::deactivateOnCheck>("deactivateOnCheck");
    c.GetClass().fields.back().type.klass = ListClass();
    c.Field<&T::legacyTarget>("legacyTarget")
        .Field<&T::legacyInverse>("legacyInverse")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnToggleChange>("OnToggleChange");
}

void DeclareToggleSwitchClasses(scripthost::ModuleBuilder& m)
{
    DeclareGrowableListClass<UIToggleSwitch*>(m, "GrowableList`1[UIToggleSwitch]");
    m.Class<UIToggleSwitch>();
    m.Class<UIToggleFollowerComponents>();
    m.Class<UIToggleFollowerObjects>();
}
} // namespace Toolkit
