/*
 * Reacts to pointer, click and key notices on its object by switching another object on or off,
 * sending a message, or moving the input camera's selection. The handlers hold little state: most
 * test the enabled flag, compare the event with their settings and act at once. The key shortcut
 * works the other way round, polling the keyboard in each update and sending the press and click
 * notices that handlers on the same object receive. The keyboard navigators form a graph through
 * their neighbour links, and a missing link leaves the selection where it is.
 */
#include "Game/UI/Toolkit/Controls/UIButtonActions.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"

#include <array>

namespace Toolkit
{
namespace api = ZorvaEngine;

namespace
{
bool ActionPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// SendMessage and SendNotice take their argument as a managed object, so a plain value is wrapped
// in the class registered for its type.
template <class T> scripthost::ManagedObject* ActionBoxed(T value)
{
    return scripthost::Box(scripthost::registration::TypeOf<T>().klass, &value);
}

// The neighbour's object becomes the selection; nothing without a neighbour.
bool SelectNeighbour(UIKeyboardNavigator* neighbour)
{
    // The false result is what lets the Tab search go on to its next candidate.
    if (!ActionPresent(neighbour))
        return false;
    UICamera::SetSelection(neighbour->get_gameObject());
    return true;
}
} // namespace

// ---- UIActivateOnClick ----------------------------------------------------------------------------------

void UIActivateOnClick::OnActivated()
{
    if (ActionPresent(activateTarget))
        UIToolkitTools::SetTreeActive(activateTarget, activeState);
}

void UIActivateOnClick::DeclareScriptMembers(scripthost::ClassBuilder<UIActivateOnClick>& c)
{
    using T = UIActivateOnClick;
    c.Field<&T::activateTarget>("activateTarget")
        .Field<&T::activeState>("activeState")
        .Method<&T::OnActivated>("OnActivated");
}

// ---- UIMessageOnEvent -----------------------------------------------------------------------------------

void UIMessageOnEvent::Send()
{
    if (messageName == nullptr || messageName->GetLength() == 0)
        return;
    // The fallback is stored in the field and not just used for this send, so a component whose
    // target was unset or destroyed keeps sending to its own object from then on.
    if (!ActionPresent(messageTarget))
        messageTarget = get_gameObject();
    if (!toChildren)
    {
        messageTarget->SendMessage(messageName, get_gameObject(), api::DontRequireReceiver);
        return;
    }
    // An object has exactly one transform, so going through the transforms reaches each object
    // once.
    scripthost::ManagedArray* transforms = messageTarget->GetComponentsInChildren<api::Transform>();
    // Presence is tested again for each element, since a receiver of an earlier message may have
    // destroyed an object later in the list.
    for (int32_t i = 0; i < transforms->GetLength(); ++i)
        if (auto* t = UIToolkitTools::ElementOf<api::Transform>(transforms, i); ActionPresent(t))
            t->get_gameObject()->SendMessage(messageName, get_gameObject(), api::DontRequireReceiver);
}

void UIMessageOnEvent::OnEnable()
{
    // Hover changes are ignored while the component is disabled, so the stored state may be out of
    // date. If the pointer was over the object before and has left since, this gives the missed
    // hover-off, and a HoverOff trigger sends now. Before Start has run there is nothing to catch
    // up with.
    if (started && hovered)
        OnHoverChanged(UICamera::HasHighlight(get_gameObject()));
}

void UIMessageOnEvent::OnHoverChanged(bool over)
{
    if (!get_enabled())
        return;
    if ((over && trigger == Trigger::HoverOn) || (!over && trigger == Trigger::HoverOff))
        Send();
    // Recorded whatever the trigger is, because OnEnable relies on it.
    hovered = over;
}

void UIMessageOnEvent::OnPressChanged(bool pressed)
{
    if (!get_enabled())
        return;
    if ((pressed && trigger == Trigger::PressDown) || (!pressed && trigger == Trigger::PressUp))
        Send();
}

void UIMessageOnEvent::OnActivated()
{
    if (get_enabled() && trigger == Trigger::Activated)
        Send();
}

void UIMessageOnEvent::OnDoubleActivated()
{
    if (get_enabled() && trigger == Trigger::DoubleActivated)
        Send();
}

void UIMessageOnEvent::DeclareScriptMembers(scripthost::ClassBuilder<UIMessageOnEvent>& c)
{
    using T = UIMessageOnEvent;
    c.Field<&T::messageTarget>("messageTarget")
        .Field<&T::messageName>("messageName")
        .Field<&T::trigger>("trigger")
        .Field<&T::toChildren>("toChildren")
        .Field<&T::started>("started", scripthost::kFieldPrivate)
        .Field<&T::hovered>("hovered", scripthost::kFieldPrivate)
        .Method<&T::Send>("Send")
        .Method<&T::Start>("Start")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnHoverChanged>("OnHoverChanged")
        .Method<&T::OnPressChanged>("OnPressChanged")
        .Method<&T::OnActivated>("OnActivated")
        .Method<&T::OnDoubleActivated>("OnDoubleActivated");
}

// ---- UIKeyShortcut --------------------------------------------------------------------------------------

void UIKeyShortcut::Update()
{
    // Key code 0, the field's default, means that no shortcut is set.
    if (UICamera::textFieldFocused || shortcutKey == 0)
        return;
    // Sent by the component itself, so the input camera's observer gets no copy.
    if (api::Input::GetKeyDown(shortcutKey))
        SendMessage(scripthost::NewStringFromUtf8(Notice::PressChanged), ActionBoxed(true), api::DontRequireReceiver);
    // Tested separately and not as an else branch, so a frame that reports both the press and the
    // release still gives press, release and click in that order.
    if (api::Input::GetKeyUp(shortcutKey))
    {
        SendMessage(scripthost::NewStringFromUtf8(Notice::PressChanged), ActionBoxed(false), api::DontRequireReceiver);
        SendMessage(scripthost::NewStringFromUtf8(Notice::Activated), api::DontRequireReceiver);
    }
}

void UIKeyShortcut::DeclareScriptMembers(scripthost::ClassBuilder<UIKeyShortcut>& c)
{
    using T = UIKeyShortcut;
    c.Field<&T::shortcutKey>("shortcutKey").Method<&T::Update>("Update");
}

// ---- UIKeyboardNavigator --------------------------------------------------------------------------------

void UIKeyboardNavigator::Start()
{
    // An active selection is left alone, so of several navigators with this option the first to
    // start takes the selection and the later ones keep off it. A selected object that is inactive
    // does not count.
    if (!selectAtStart)
        return;
    api::GameObject* selected = UICamera::GetSelection();
    if (ActionPresent(selected) && UIToolkitTools::IsObjectActive(selected))
        return;
    UICamera::SetSelection(get_gameObject());
    // The hover notice makes the hover handlers on the object react as if the pointer were over
    // it.
    UICamera::SendNotice(get_gameObject(), Notice::HoverChanged, ActionBoxed(true));
}

void UIKeyboardNavigator::OnKeyCommand(int32_t key)
{
    if (!get_enabled() || !UIToolkitTools::IsObjectActive(get_gameObject()))
        return;
    // The codes 273 to 276 are the up, down, right and left arrows, and 9 is Tab.
    switch (key)
    {
    case 273:
        SelectNeighbour(upNeighbour);
        break;
    case 274:
        SelectNeighbour(downNeighbour);
        break;
    case 275:
        SelectNeighbour(rightNeighbour);
        break;
    case 276:
        SelectNeighbour(leftNeighbour);
        break;
    case 9:
    {
        const bool shift = api::Input::GetKey(304) || api::Input::GetKey(303);
        using Order = std::array<UIKeyboardNavigator*, 4>;
        // Tab takes the first neighbour that is present, trying right, down, up, left, and with
        // shift held the reverse. With only the up and left links set, Tab moves up and shift with
        // Tab moves left.
        const Order order = shift ? Order{leftNeighbour, upNeighbour, downNeighbour, rightNeighbour}
                                  : Order{rightNeighbour, downNeighbour, upNeighbour, leftNeighbour};
        for (UIKeyboardNavigator* neighbour : order)
            if (SelectNeighbour(neighbour))
                break;
        break;
    }
    default:
        break;
    }
}

void UIKeyboardNavigator::OnActivated()
{
    // Without a clickSelects link the click leaves the selection unchanged.
    if (get_enabled())
        SelectNeighbour(clickSelects);
}

void UIKeyboardNavigator::DeclareScriptMembers(scripthost::ClassBuilder<UIKeyboardNavigator>& c)
{
    using T = UIKeyboardNavigator;
    c.Field<&T::clickSelects>("clickSelects")
        .Field<&T::upNeighbour>("upNeighbour")
        .Field<&T::downNeighbour>("downNeighbour")
        .Field<&T::leftNeighbour>("leftNeighbour")
        .Field<&T::rightNeighbour>("rightNeighbour")
        .Field<&T::selectAtStart>("selectAtStart")
        .Method<&T::Start>("Start")
        .Method<&T::OnKeyCommand>("OnKeyCommand")
        .Method<&T::OnActivated>("OnActivated");
}

void DeclareButtonActionClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<UIMessageOnEvent::Trigger>("Toolkit", "UIMessageOnEvent/Trigger", scripthost::GetEnumClass());
    m.Class<UIActivateOnClick>();
    m.Class<UIMessageOnEvent>();
    m.Class<UIKeyShortcut>();
    m.Class<UIKeyboardNavigator>();
}
} // namespace Toolkit
