#pragma once
// Button actions without game code: activating a target on click, sending a named message on a chosen
// pointer event, pressing and clicking the object from a key, and moving the selection with arrows and Tab.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIActivateOnClick : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIActivateOnClick, ZorvaEngine::MonoBehaviour, "Toolkit", "UIActivateOnClick")
  public:
    ZorvaEngine::GameObject* activateTarget = nullptr;
    bool activeState = true;

    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIActivateOnClick>& c);
};

class UIMessageOnEvent : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIMessageOnEvent, ZorvaEngine::MonoBehaviour, "Toolkit", "UIMessageOnEvent")
  public:
    // UIMessageOnEvent/Trigger.
    enum class Trigger : int32_t
    {
        Activated = 0,
        HoverOn = 1,
        HoverOff = 2,
        PressDown = 3,
        PressUp = 4,
        DoubleActivated = 5,
    };

    ZorvaEngine::GameObject* messageTarget = nullptr;
    scripthost::ManagedString* messageName = nullptr;
    Trigger trigger = Trigger::Activated;
    bool toChildren = false;
    bool started = false;
    bool hovered = false;

    // Sends messageName (with this object as the argument) to the target, or with toChildren to every object
    // of the target's hierarchy, the target included.
    void Send();
    void Start() { started = true; }
    void OnEnable();
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnActivated();
    void OnDoubleActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIMessageOnEvent>& c);
};

// Presses and clicks its object from a key, except while a text field has the focus.
class UIKeyShortcut : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIKeyShortcut, ZorvaEngine::MonoBehaviour, "Toolkit", "UIKeyShortcut")
  public:
    int32_t shortcutKey = 0;

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIKeyShortcut>& c);
};

class UIKeyboardNavigator : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIKeyboardNavigator, ZorvaEngine::MonoBehaviour, "Toolkit", "UIKeyboardNavigator")
  public:
    UIKeyboardNavigator* clickSelects = nullptr;
    UIKeyboardNavigator* upNeighbour = nullptr;
    UIKeyboardNavigator* downNeighbour = nullptr;
    UIKeyboardNavigator* leftNeighbour = nullptr;
    UIKeyboardNavigator* rightNeighbour = nullptr;
    bool selectAtStart = false;

    void Start();
    void OnKeyCommand(int32_t key);
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIKeyboardNavigator>& c);
};

void DeclareButtonActionClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
