#pragma once
// MenuManagerStandIn: the menu manager's screen stack and overlay layer and the objects dialogs are made
// from, until the front end lands. The overlay layer is a stack of screen objects: pushing shows the object on
// top, popping hides the top one again. The screen stack holds MenuScreenStandIn screens, its top being the
// current screen; pushes and pops are refused while an overlay shows or a transition runs (`inTransition`,
// set by a test). Every stack operation is written to the stand-ins' call log.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class MenuScreenStandIn;

class MenuManagerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MenuManagerStandIn, ZorvaEngine::MonoBehaviour, "", "MenuManagerStandIn")
  public:
    static MenuManagerStandIn* Instance;

    // Configured: the dialog prefab and the transform dialogs are made under.
    ZorvaEngine::GameObject* messageDialogPrefab = nullptr;
    ZorvaEngine::Transform* dialogRoot = nullptr;

    // Pushes the screen on the overlay layer and activates it; false for a missing screen or one already on
    // the layer.
    bool PushOverlay(ZorvaEngine::GameObject* screen);
    // True at once when the layer is empty; else deactivates the top screen and removes it.
    bool PopOverlay();
    // The top screen of the overlay layer, or null.
    ZorvaEngine::GameObject* GetOverlayTop();
    int32_t GetOverlayCount() const { return static_cast<int32_t>(overlayLayer.size()); }

    // Configured: the screen pushed when the manager wakes (its pending start screen).
    MenuScreenStandIn* startScreen = nullptr;
    // Set by a test: a transition runs, so pushes and pops are refused.
    bool inTransition = false;

    // The top of the screen stack, or null.
    MenuScreenStandIn* GetCurrentScreen();
    // Refused (false) while an overlay shows or a transition runs; pushing the current top again is true.
    bool PushScreen(MenuScreenStandIn* screen);
    // Refused while an overlay shows, during a transition or with an empty stack.
    bool PopScreen();
    // Pops until the screen is on top; refused when it is not in the stack, during a transition or while an
    // overlay shows.
    bool PopTo(MenuScreenStandIn* screen);
    // Pops to the screen, then pushes next; refused when the screen is not in the stack or next already is.
    bool PopToAndPush(MenuScreenStandIn* screen, MenuScreenStandIn* next);
    bool Contains(MenuScreenStandIn* screen);
    bool IsInTransition() { return inTransition; }
    // Re-applies the current theme's look to the front end.
    void RefreshFrontEnd();
    const std::vector<MenuScreenStandIn*>& GetScreens() const { return screenStack; }

    void Awake();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuManagerStandIn>& c);

  private:
    bool IsRefused() { return inTransition || !overlayLayer.empty(); }

    std::vector<ZorvaEngine::GameObject*> overlayLayer;
    std::vector<MenuScreenStandIn*> screenStack;
};
