#pragma once
// UIPersistedChoice: keeps a choice control's state in the player preferences: the selected entry of the popup
// menu on its object, the state of the toggle on its object, or else which toggle below it is checked. It
// restores the state whenever it is enabled and stores it on every change (popup menu, single toggle) or when
// it is disabled (a set of toggles).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIPopupMenu;
class UIToggleSwitch;
class UICallbackFunction;

class UIPersistedChoice : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIPersistedChoice, ZorvaEngine::MonoBehaviour, "Toolkit", "UIPersistedChoice")
  public:
    scripthost::ManagedString* keyName = nullptr;
    UIPopupMenu* popupList = nullptr;
    UIToggleSwitch* toggle = nullptr;
    // The handlers given to the lists, kept so OnDisable removes the same function values.
    UICallbackFunction* popupHandler = nullptr;
    UICallbackFunction* toggleHandler = nullptr;

    // keyName when it is not empty, else SavedOptionKeyPrefix followed by the object's name.
    scripthost::ManagedString* EffectiveKey();

    void Awake();
    void OnEnable();
    void OnDisable();
    // The change callbacks: store the reporting popup menu's selection, or the reporting toggle's state.
    void SaveSelection();
    void SaveState();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPersistedChoice>& c);
};

void DeclarePersistedChoiceClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
