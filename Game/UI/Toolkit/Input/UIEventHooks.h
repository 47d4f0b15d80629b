/*
 * Defines typed multicast callbacks and the component that holds them. UIHookHandlerBase supplies
 * the call loop for one argument type, and the TOOLKIT_HOOK_HANDLER macro derives from it one
 * script-visible class for each signature. A callback is made with Create, placed in a field of
 * UIEventHooks, and run by the On method that belongs to that field.
 */
#pragma once
// UIEventHooks: lets code that does not own an interface object react to the input camera's notifications
// on it. Added on demand, it receives each notification and forwards it to a handler field, passing the
// object carrying the hooks first; an empty field does nothing. Each field holds a multicast callback.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"

#include <cstdint>

namespace Toolkit
{
// A multicast handler taking the hooks' game object and, when Arg is not void, the notification's argument.
template <class Arg> class UIHookHandlerBase : public ZorvaEngine::ScriptCallbackList
{
  public:
    using Function = void (*)(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender, Arg value);
    // Callbacks run in list order, and all of them get the same sender and value. The count is
    // read again on every pass.
    void Call(ZorvaEngine::GameObject* sender, Arg value)
    {
        for (int32_t i = 0; i < GetInvocationCount(); ++i)
        {
            ScriptCallbackList* single = GetInvocation(i);
            // An entry without a function is skipped. The cast restores the signature that Create
            // accepted; calling through any other function type would be undefined behaviour.
            if (single->m_Function != nullptr)
                reinterpret_cast<Function>(single->m_Function)(single->m_Target, sender, value);
        }
    }
};
// A separate version is needed because a parameter of type void cannot be declared, so the general
// Call does not compile for notices without an argument.
template <> class UIHookHandlerBase<void> : public ZorvaEngine::ScriptCallbackList
{
  public:
    using Function = void (*)(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender);
    void Call(ZorvaEngine::GameObject* sender)
    {
        for (int32_t i = 0; i < GetInvocationCount(); ++i)
        {
            ScriptCallbackList* single = GetInvocation(i);
            if (single->m_Function != nullptr)
                reinterpret_cast<Function>(single->m_Function)(single->m_Target, sender);
        }
    }
};

// The script class names MulticastDelegate as its parent, while the C++ class derives from
// UIHookHandlerBase. The target defaults to null, for functions that need no object; it is handed
// to the function as its first argument either way.
#define TOOLKIT_HOOK_HANDLER(ClassName, Arg, NameText)                                                                 \
    class ClassName : public UIHookHandlerBase<Arg>                                                                    \
    {                                                                                                                  \
        ZORVA_SCRIPT_CLASS(ClassName, scripthost::corlib::MulticastDelegate, "Toolkit", NameText)                      \
      public:                                                                                                          \
        static ClassName* Create(Function function, scripthost::ManagedObject* target = nullptr);                      \
        static void DeclareScriptMembers(scripthost::ClassBuilder<ClassName>& c);                                      \
    };

TOOLKIT_HOOK_HANDLER(UIHookHandler, void, "UIEventHooks/Handler")
TOOLKIT_HOOK_HANDLER(UIHookBoolHandler, bool, "UIEventHooks/BoolHandler")
TOOLKIT_HOOK_HANDLER(UIHookFloatHandler, float, "UIEventHooks/FloatHandler")
TOOLKIT_HOOK_HANDLER(UIHookVector2Handler, ZorvaEngine::Vector2, "UIEventHooks/Vector2Handler")
TOOLKIT_HOOK_HANDLER(UIHookObjectHandler, ZorvaEngine::GameObject*, "UIEventHooks/ObjectHandler")
TOOLKIT_HOOK_HANDLER(UIHookStringHandler, scripthost::ManagedString*, "UIEventHooks/StringHandler")
TOOLKIT_HOOK_HANDLER(UIHookKeyHandler, int32_t, "UIEventHooks/KeyCodeHandler")
#undef TOOLKIT_HOOK_HANDLER

class UIEventHooks : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIEventHooks, ZorvaEngine::MonoBehaviour, "Toolkit", "UIEventHooks")
  public:
    // No method of this class reads it; it is there for the code that installs the hooks.
    scripthost::ManagedObject* userData = nullptr;
    // Assigning a handler field replaces the whole callback it held, including what other code had
    // put there.
    UIHookHandler* submittedHandler = nullptr;
    UIHookHandler* activatedHandler = nullptr;
    UIHookHandler* doubleActivatedHandler = nullptr;
    UIHookBoolHandler* hoverChangedHandler = nullptr;
    UIHookBoolHandler* pressChangedHandler = nullptr;
    UIHookBoolHandler* selectionChangedHandler = nullptr;
    UIHookFloatHandler* wheelScrolledHandler = nullptr;
    UIHookVector2Handler* dragDeltaHandler = nullptr;
    UIHookObjectHandler* dropReceivedHandler = nullptr;
    UIHookStringHandler* textEnteredHandler = nullptr;
    UIHookKeyHandler* keyCommandHandler = nullptr;

    // The object's hooks, added when it has none; none for a missing object.
    static UIEventHooks* GetOrAdd(ZorvaEngine::GameObject* object);

    // These are entry points for notices, but a direct call does the same work as the notice.
    void OnSubmitted();
    void OnActivated();
    void OnDoubleActivated();
    void OnHoverChanged(bool on);
    void OnPressChanged(bool pressed);
    void OnSelectionChanged(bool selected);
    void OnWheelScrolled(float delta);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnDropReceived(ZorvaEngine::GameObject* dragged);
    void OnTextEntered(scripthost::ManagedString* text);
    void OnKeyCommand(int32_t key);

    // A new handler needs its field and its On method added here as well as in the class.
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIEventHooks>& c);
};
} // namespace Toolkit
