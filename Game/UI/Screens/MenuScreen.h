#pragma once
// MenuScreen: the base of every screen of the front end (menus, the screens of a run, dialogs, banners). A
// screen is a behaviour on the root of its UI hierarchy; it does not animate itself: its panels carry
// transition groups, which the screen change switches. The base also pauses the game while a pausing screen
// shows, plays one of its show sounds, keeps its companion groups shown while it shows (restoring their
// earlier state afterwards) and runs its shown and hidden handlers.
//
// The layers of the menu manager are the only callers of ChangeScreens; subclasses extend the five hooks
// (Start, Awake, OnBackKey, OnHide, OnShow) and call the base first. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Sound;
class TransitionGroup;

class MenuScreen : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MenuScreen, ZorvaEngine::MonoBehaviour, "", "MenuScreen")
  public:
    // ---- Serialized, in order ----
    // Groups outside the screen's hierarchy that belong to it while it is current (may be shared).
    scripthost::ArrayOf<TransitionGroup*>* sharedGroups = nullptr;
    // Groups shown while the screen shows, restored when it hides.
    scripthost::ArrayOf<TransitionGroup*>* companionGroups = nullptr;
    scripthost::ArrayOf<bool>* savedShown = nullptr;
    scripthost::ArrayOf<Sound*>* showSounds = nullptr;
    // The groups on the screen's object and its active children, found at wake-up.
    scripthost::ArrayOf<TransitionGroup*>* ownGroups = nullptr;
    bool deactivateWhenHidden = true;
    // A transient screen: destroyed once it has left its layer.
    bool destroyWhenHidden = false;
    bool pauseGame = false;
    float shownTime = 0.0f; // game time of the last show, 0 while hidden
    bool isShown = false;

    // Handlers run by OnShow and OnHide (several may be added).
    GameEvent<> onShown;
    GameEvent<> onHidden;
    GameEvent<>& OnShown() { return onShown; }
    GameEvent<>& OnHidden() { return onHidden; }

    bool DestroyWhenHidden() const { return destroyWhenHidden; }
    bool IsShown() const { return isShown; }

    // ---- The five hooks, in slot order ----
    virtual void Start();
    virtual void Awake();
    // The back key while this screen tops its layer; the base goes back on the screen layer.
    virtual bool OnBackKey();
    virtual void OnHide();
    virtual void OnShow();

    // The change from one screen to another (either may be null): hides, switches the groups, shows; the
    // result is the seconds until every group has finished (≥ 0).
    static float ChangeScreens(MenuScreen* from, MenuScreen* to);
    // The layer finished a transition: `left` for the screen that left, which then switches off.
    void OnTransitionDone(bool left);

    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuScreen>& c);
};

void DeclareMenuScreenScriptClasses(scripthost::ModuleBuilder& m);
