#pragma once
// The front end's small button behaviours: each sits on a toolkit button object, holds at most two configured
// references and answers only the toolkit's click notification (OnActivated) by forwarding to the menu
// manager, the game-state manager or a shop screen. None keeps state or reports anything.
// - BackButton: the menu manager's back action (the current screen decides what it does);
// - ScreenButton: pushes its screen;
// - BackToAndPushButton: back to its anchor, then pushes its screen;
// - ShopSlotButton: fills its shop's list with the rows of one item group;
// - ShopLinkButton: selects its item in its shop, then pushes the shop;
// - CloseButton: hides its group during a run, goes back otherwise;
// - PauseButton: while paused goes back, while running pushes the run menu, otherwise nothing;
// - QuitRunButton, LeaveRunButton: leave the run with option 0, or with the configured option (2: play again);
// - PlayButton: starts a run.
// Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Item;
class MenuScreen;
class ShopScreen;
class TransitionGroup;

class BackButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BackButton, ZorvaEngine::MonoBehaviour, "", "BackButton")
  public:
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BackButton>& c);
};

class ScreenButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ScreenButton, ZorvaEngine::MonoBehaviour, "", "ScreenButton")
  public:
    MenuScreen* screen = nullptr;
    // Virtual so that a subclass may replace the push.
    virtual void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScreenButton>& c);
};

class BackToAndPushButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BackToAndPushButton, ZorvaEngine::MonoBehaviour, "", "BackToAndPushButton")
  public:
    MenuScreen* anchor = nullptr;
    MenuScreen* screen = nullptr;
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BackToAndPushButton>& c);
};

class ShopSlotButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShopSlotButton, ZorvaEngine::MonoBehaviour, "", "ShopSlotButton")
  public:
    ShopScreen* shop = nullptr;
    scripthost::ManagedString* slotId = nullptr;
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShopSlotButton>& c);
};

class ShopLinkButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShopLinkButton, ZorvaEngine::MonoBehaviour, "", "ShopLinkButton")
  public:
    ShopScreen* shop = nullptr;
    Item* item = nullptr;
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShopLinkButton>& c);
};

class CloseButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CloseButton, ZorvaEngine::MonoBehaviour, "", "CloseButton")
  public:
    TransitionGroup* group = nullptr;
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CloseButton>& c);
};

class PauseButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PauseButton, ZorvaEngine::MonoBehaviour, "", "PauseButton")
  public:
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PauseButton>& c);
};

class QuitRunButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(QuitRunButton, ZorvaEngine::MonoBehaviour, "", "QuitRunButton")
  public:
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<QuitRunButton>& c);
};

class LeaveRunButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LeaveRunButton, ZorvaEngine::MonoBehaviour, "", "LeaveRunButton")
  public:
    // The screen the front end returns to (0 to 3; 2 plays again).
    int32_t option = 2;
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaveRunButton>& c);
};

class PlayButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlayButton, ZorvaEngine::MonoBehaviour, "", "PlayButton")
  public:
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayButton>& c);
};

void DeclareNavigationButtonScriptClasses(scripthost::ModuleBuilder& m);
