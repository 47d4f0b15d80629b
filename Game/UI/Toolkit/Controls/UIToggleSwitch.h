#pragma once
// UIToggleSwitch: the toolkit's two-state control, a check box alone and a radio button in a non-zero group.
// A tap flips it; its check mark fades over 0.15 seconds (or switches at once); an optional legacy animation
// plays forwards when checked and backwards when unchecked; changes go to the change callbacks or, when none
// is usable, as a message to a configured object. The followers switch behaviours
// (UIToggleFollowerComponents) or whole objects (UIToggleFollowerObjects) with the toggle on their object.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIWidget;

class UIToggleSwitch : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UIToggleSwitch, UIControlBase, "Toolkit", "UIToggleSwitch")
  public:
    // The check mark's fade, in seconds of the interface clock.
    static constexpr float kCheckmarkFadeSeconds = 0.15f;

    // ---- Configuration ----
    UIWidget* checkmark = nullptr;
    ZorvaEngine::Animation* checkAnimation = nullptr;
    UICallback::List* changeCallbacks = nullptr;
    ZorvaEngine::GameObject* messageTarget = nullptr;
    scripthost::ManagedString* messageName = nullptr; // Notice::ToggleChanged unless data names another
    int32_t group = 0;
    bool startsChecked = false;
    bool instantCheckmark = false;
    bool allowNoneInGroup = false;

    // ---- Run-time ----
    // True until Start applies the start state.
    bool isChecked = true;
    bool hasStarted = false;

    // The enabled toggles, in the order they were enabled.
    static GrowableList<UIToggleSwitch*>* all;
    // The toggle whose change is being reported, none otherwise.
    static UIToggleSwitch* current;

    static GrowableList<UIToggleSwitch*>* GetAll();
    UICallback::List* GetChangeCallbacks();
    bool GetValue() const { return isChecked; }
    // Ignored after start for a grouped toggle that may not be unchecked by hand and a false state.
    void SetValue(bool state);
    void Set(bool state);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void OnActivated();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIToggleSwitch>& c);

  private:
    void ShowCheckmark(bool state, bool instant);
};

class UIToggleFollowerComponents : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIToggleFollowerComponents, ZorvaEngine::MonoBehaviour, "Toolkit", "UIToggleFollowerComponents")
  public:
    scripthost::ManagedList* enableOnCheck = nullptr;  // List<Behaviour>
    scripthost::ManagedList* disableOnCheck = nullptr; // List<Behaviour>
    ZorvaEngine::Behaviour* legacyTarget = nullptr;
    bool legacyInverse = false;

    static const scripthost::HostClass* ListClass();
    void Awake();
    // The change callback: follows the reporting toggle's state.
    void OnToggleChange();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIToggleFollowerComponents>& c);
};

class UIToggleFollowerObjects : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIToggleFollowerObjects, ZorvaEngine::MonoBehaviour, "Toolkit", "UIToggleFollowerObjects")
  public:
    scripthost::ManagedList* activateOnCheck = nullptr;   // List<GameObject>
    scripthost::ManagedList* deactivateOnCheck = nullptr; // List<GameObject>
    ZorvaEngine::GameObject* legacyTarget = nullptr;
    bool legacyInverse = false;

    static const scripthost::HostClass* ListClass();
    void Awake();
    // The change callback: follows the reporting toggle's state.
    void OnToggleChange();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIToggleFollowerObjects>& c);
};

void DeclareToggleSwitchClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
