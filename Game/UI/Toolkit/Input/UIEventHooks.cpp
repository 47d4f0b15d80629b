/*
 * Receives notices sent to a game object and passes them on to script callbacks. GetOrAdd gives
 * the object its component, other code fills the handler fields, and DeclareScriptMembers
 * registers the receiving methods under the Notice constants, so a notice reaches its method by
 * name. A receiving method tests its field, then calls the handler with get_gameObject() as the
 * sender, followed by the notice's argument if it has one. The handler classes take their Create
 * and script registration from one macro.
 */
#include "Game/UI/Toolkit/Input/UIEventHooks.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"

namespace Toolkit
{
// Create stores the function under the general AnyFunction type, which drops its signature. Taking
// the class's own Function as the parameter type is what keeps the later cast back in Call valid,
// so m_Function must not be filled with a function of another signature.
#define TOOLKIT_HOOK_HANDLER_BODY(ClassName)                                                                           \
    ClassName* ClassName::Create(Function function, scripthost::ManagedObject* target)                                 \
    {                                                                                                                  \
        auto* handler = static_cast<ClassName*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ClassName>()));       \
        handler->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);                             \
        handler->m_Target = target;                                                                                    \
        return handler;                                                                                                \
    }                                                                                                                  \
    void ClassName::DeclareScriptMembers(scripthost::ClassBuilder<ClassName>& c)                                       \
    {                                                                                                                  \
        DeclareCallbackFields(c);                                                                                      \
        c.Method<&ClassName::Call>("Invoke");                                                                          \
    }

// This list must match the TOOLKIT_HOOK_HANDLER list in the header: a class declared there without
// a line here has no definition of Create or DeclareScriptMembers, and fails at link time once
// they are used.
TOOLKIT_HOOK_HANDLER_BODY(UIHookHandler)
TOOLKIT_HOOK_HANDLER_BODY(UIHookBoolHandler)
TOOLKIT_HOOK_HANDLER_BODY(UIHookFloatHandler)
TOOLKIT_HOOK_HANDLER_BODY(UIHookVector2Handler)
TOOLKIT_HOOK_HANDLER_BODY(UIHookObjectHandler)
TOOLKIT_HOOK_HANDLER_BODY(UIHookStringHandler)
TOOLKIT_HOOK_HANDLER_BODY(UIHookKeyHandler)
#undef TOOLKIT_HOOK_HANDLER_BODY

UIEventHooks* UIEventHooks::GetOrAdd(ZorvaEngine::GameObject* object)
{
    // Callers must be ready for a null result when they pass a missing object.
    if (!UIToolkitTools::IsPresent(object))
        return nullptr;
    auto* hooks = object->GetComponent<UIEventHooks>();
    // An existing component is reused, so handlers that other code has already set on the object
    // stay in place.
    if (!UIToolkitTools::IsPresent(hooks))
        hooks = object->AddComponent<UIEventHooks>();
    return hooks;
}

// The sender argument lets one callback serve several objects, since it tells which object's hooks
// were notified.
void UIEventHooks::OnSubmitted()
{
    if (submittedHandler != nullptr)
        submittedHandler->Call(get_gameObject());
}
void UIEventHooks::OnActivated()
{
    if (activatedHandler != nullptr)
        activatedHandler->Call(get_gameObject());
}
void UIEventHooks::OnDoubleActivated()
{
    if (doubleActivatedHandler != nullptr)
        doubleActivatedHandler->Call(get_gameObject());
}
// Both changes of state come through the same handler, so the callback must look at the flag to
// tell them apart.
void UIEventHooks::OnHoverChanged(bool on)
{
    if (hoverChangedHandler != nullptr)
        hoverChangedHandler->Call(get_gameObject(), on);
}
void UIEventHooks::OnPressChanged(bool pressed)
{
    if (pressChangedHandler != nullptr)
        pressChangedHandler->Call(get_gameObject(), pressed);
}
void UIEventHooks::OnSelectionChanged(bool selected)
{
    if (selectionChangedHandler != nullptr)
        selectionChangedHandler->Call(get_gameObject(), selected);
}
void UIEventHooks::OnWheelScrolled(float delta)
{
    if (wheelScrolledHandler != nullptr)
        wheelScrolledHandler->Call(get_gameObject(), delta);
}
void UIEventHooks::OnDragDelta(ZorvaEngine::Vector2 delta)
{
    if (dragDeltaHandler != nullptr)
        dragDeltaHandler->Call(get_gameObject(), delta);
}
// Sender and argument are both game objects here, so their order matters: first the object that
// received the drop, then the one that was dragged.
void UIEventHooks::OnDropReceived(ZorvaEngine::GameObject* dragged)
{
    if (dropReceivedHandler != nullptr)
        dropReceivedHandler->Call(get_gameObject(), dragged);
}
void UIEventHooks::OnTextEntered(scripthost::ManagedString* text)
{
    if (textEnteredHandler != nullptr)
        textEnteredHandler->Call(get_gameObject(), text);
}
void UIEventHooks::OnKeyCommand(int32_t key)
{
    if (keyCommandHandler != nullptr)
        keyCommandHandler->Call(get_gameObject(), key);
}

void UIEventHooks::DeclareScriptMembers(scripthost::ClassBuilder<UIEventHooks>& c)
{
    using H = UIEventHooks;
    // The field names are the names scripts see, so renaming a C++ member must leave its string
    // alone. The methods use the Notice constants instead of literals; a method left out of this
    // list is not reachable by its notice.
    c.Field<&H::userData>("userData")
        .Field<&H::submittedHandler>("submittedHandler")
        .Field<&H::activatedHandler>("activatedHandler")
        .Field<&H::doubleActivatedHandler>("doubleActivatedHandler")
        .Field<&H::hoverChangedHandler>("hoverChangedHandler")
        .Field<&H::pressChangedHandler>("pressChangedHandler")
        .Field<&H::selectionChangedHandler>("selectionChangedHandler")
        .Field<&H::wheelScrolledHandler>("wheelScrolledHandler")
        .Field<&H::dragDeltaHandler>("dragDeltaHandler")
        .Field<&H::dropReceivedHandler>("dropReceivedHandler")
        .Field<&H::textEnteredHandler>("textEnteredHandler")
        .Field<&H::keyCommandHandler>("keyCommandHandler")
        .Method<&H::OnSubmitted>(Notice::Submitted)
        .Method<&H::OnActivated>(Notice::Activated)
        .Method<&H::OnDoubleActivated>(Notice::DoubleActivated)
        .Method<&H::OnHoverChanged>(Notice::HoverChanged)
        .Method<&H::OnPressChanged>(Notice::PressChanged)
        .Method<&H::OnSelectionChanged>(Notice::SelectionChanged)
        .Method<&H::OnWheelScrolled>(Notice::WheelScrolled)
        .Method<&H::OnDragDelta>(Notice::DragDelta)
        .Method<&H::OnDropReceived>(Notice::DropReceived)
        .Method<&H::OnTextEntered>(Notice::TextEntered)
        .Method<&H::OnKeyCommand>(Notice::KeyCommand);
}
} // namespace Toolkit
