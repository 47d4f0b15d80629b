#pragma once
// MenuManager: the front end's one manager of screens. It owns two layers, each a ScreenStack: the screen
// layer of ordinary screens and the overlay layer of blocking screens (dialogs, pop-ups) above it. Each
// layer's top is its current screen; a change is one MenuScreen::ChangeScreens and the layer then refuses
// every change until the seconds it returned have passed on the real-time clock, when it finishes the
// transition (the leaving screen switches off, or is destroyed when transient).
//
// The manager drives both timers, shows a backdrop while the overlay layer holds screens, routes the back key
// (Escape) to the overlay's top screen first, shows the first screen one frame after it starts, and flashes
// the current theme's colour. While the overlay layer holds any screen, the screen layer's navigation (Push,
// Back, BackTo, BackToAndPush, HandleBack) is refused; ReplaceScreen and InsertScreen still work. A refused
// change answers false and changes nothing. Main thread only.

#include "Game/UI/Screens/MenuScreen.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class FirstRunScreen;
class FlashTransition;
class MessageDialog;
class TransitionGroup;

// One layer: a stack of screens (bottom first) with its transition timer.
class ScreenStack : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ScreenStack, scripthost::ManagedObject, "", "ScreenStack")
  public:
    MenuScreen* incoming = nullptr; // kept after the transition finished
    MenuScreen* outgoing = nullptr; // cleared when the transition finishes
    scripthost::ManagedString* layerName = nullptr;
    std::vector<MenuScreen*> screens;
    float transitionTimer = 0.0f; // seconds; transitioning while above 0 (may end slightly below 0)
    float timeOnScreen = 0.0f;    // real seconds the current screen has shown

    static ScreenStack* Create();

    MenuScreen* Top() const;
    bool IsTransitioning() const { return transitionTimer > 0.0f; }
    bool Contains(MenuScreen* screen) const;
    int32_t Count() const { return static_cast<int32_t>(screens.size()); }

    bool Push(MenuScreen* screen);
    bool Pop();
    bool Replace(MenuScreen* screen);
    bool BackTo(MenuScreen* target);
    bool BackToAndPush(MenuScreen* anchor, MenuScreen* screen);
    // Inserts at the index clamped to 0 … count, with no transition (never refused).
    void Insert(MenuScreen* screen, int32_t index);
    void Update(float dt);
    void FinishTransition();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScreenStack>& c);

  private:
    // Removes the top, destroying its object first when the screen is transient.
    void DropTop();
    // Starts the change and finishes it at once when it takes no time.
    void Change(MenuScreen* from, MenuScreen* to);
};

class MenuManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MenuManager, ZorvaEngine::MonoBehaviour, "", "MenuManager")
  public:
    static MenuManager* Instance;
    // The live manager, or null (also when it was destroyed).
    static MenuManager* Live();

    // ---- Serialized, in order ----
    FirstRunScreen* firstRunScreen = nullptr;
    MenuScreen* startScreen = nullptr;
    MessageDialog* noticeDialogPrefab = nullptr;  // one button
    MessageDialog* confirmDialogPrefab = nullptr; // two buttons
    MessageDialog* alertDialogPrefab = nullptr;
    ZorvaEngine::Transform* dialogRoot = nullptr;
    FlashTransition* flash = nullptr;
    ScreenStack* screenLayer = nullptr;
    TransitionGroup* overlayBackdrop = nullptr;
    ScreenStack* overlayLayer = nullptr;

    MenuManager();

    // ---- Screen layer ----
    MenuScreen* GetCurrentScreen();
    bool IsTransitioning();
    bool Push(MenuScreen* screen);
    bool Back();
    bool BackTo(MenuScreen* screen);
    bool BackToAndPush(MenuScreen* anchor, MenuScreen* screen);
    bool ReplaceScreen(MenuScreen* screen);
    void InsertScreen(MenuScreen* screen, int32_t index);
    bool IsInStack(MenuScreen* screen);
    bool HandleBack();

    // ---- Overlay layer ----
    bool PushOverlay(MenuScreen* screen);
    bool PopOverlay();
    bool ReplaceOverlay(MenuScreen* screen);
    bool OverlayBackTo(MenuScreen* screen);
    bool OverlayBackToAndPush(MenuScreen* anchor, MenuScreen* screen);
    MessageDialog* GetOpenDialog();
    // Replaces the overlay's top once both layers are idle (a coroutine; returns at once).
    void ReplaceOverlayWhenIdle(MenuScreen* screen);

    // Flashes the selected theme's flash colour (nothing without a theme).
    void FlashThemeColour();

    MessageDialog* NoticeDialogPrefab() const { return noticeDialogPrefab; }
    MessageDialog* ConfirmDialogPrefab() const { return confirmDialogPrefab; }
    MessageDialog* AlertDialogPrefab() const { return alertDialogPrefab; }
    ZorvaEngine::Transform* DialogRoot() const { return dialogRoot; }

    void Awake();
    void Start();
    void Update();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuManager>& c);

  private:
    bool OverlayBlocks() { return overlayLayer->Top() != nullptr; }
    uint64_t themeAppliedToken = 0;
    bool themeHandlerAdded = false;
};

void DeclareMenuManagerScriptClasses(scripthost::ModuleBuilder& m);
