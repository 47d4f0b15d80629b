/*
 * Turns activations of the front end's buttons into calls on the menu manager, the shop or the
 * game manager. The buttons keep no state of their own beyond their configured fields: the
 * managers are looked up anew on each activation, and when the needed one is absent the activation
 * does nothing. Close and pause also depend on the game state, which decides between acting on the
 * run and going back in the menu.
 */
#include "Game/UI/Screens/NavigationButtons.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/Transitions.h"

using screens::Present;
using State = SlopeGameManager::State;

namespace
{
// The first loaded menu manager, found by type.
MenuManager* NavigationMenuManager()
{
    for (MenuManager* manager : Toolkit::UIToolkitTools::CollectLoaded<MenuManager>())
        if (Present(manager))
            return manager;
    return nullptr;
}

// Without a game manager the state reads as Resetting, which is not Playing, so CloseButton then
// takes its menu path.
State NavigationGameState()
{
    SlopeGameManager* game = SlopeGameManager::Live();
    return game != nullptr ? game->get_gameState() : State::Resetting;
}
} // namespace

void BackButton::OnActivated()
{
    // A disabled button ignores the activation, so the back handling cannot be started through it.
    if (!get_enabled())
        return;
    if (MenuManager* manager = MenuManager::Live())
        manager->HandleBack();
}

void ScreenButton::OnActivated()
{
    // The screen is checked here, so an unset or destroyed one is not pushed.
    if (MenuManager* manager = MenuManager::Live(); manager != nullptr && Present(screen))
        manager->Push(screen);
}

void BackToAndPushButton::OnActivated()
{
    // The anchor and the screen are handed over unchecked; what happens with an unset one is up to
    // BackToAndPush.
    if (MenuManager* manager = NavigationMenuManager())
        manager->BackToAndPush(anchor, screen);
}

void ShopSlotButton::OnActivated()
{
    if (!Present(shop))
        return;
    // PopulateList takes an array of slot ids, so the single configured id is wrapped in an array
    // of length 1. This only fills the shop's list; it does not push the shop.
    auto* ids =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*ids)[0] = slotId;
    shop->PopulateList(ids, nullptr);
}

void ShopLinkButton::OnActivated()
{
    MenuManager* manager = MenuManager::Live();
    // Both are checked before anything changes, so the shop's selection is not altered when there
    // is no manager to push it.
    if (manager == nullptr || !Present(shop))
        return;
    // Selected before the shop comes in, so that it opens on the item.
    shop->SelectItem(item, false);
    manager->Push(shop);
}

// During play this hides the configured group and leaves the menu's screens untouched, even when
// no group is set. In any other state, Paused included, it goes back one step in the menu.
void CloseButton::OnActivated()
{
    if (NavigationGameState() == State::Playing)
    {
        if (Present(group))
            group->Hide();
        return;
    }
    if (MenuManager* manager = MenuManager::Live())
        manager->Back();
}

// Works as a toggle: Paused goes back, which takes the top menu screen away, and Playing pushes
// the game manager's run menu. Other states, such as Resetting, do nothing. The state itself is
// not set here.
void PauseButton::OnActivated()
{
    MenuManager* manager = NavigationMenuManager();
    SlopeGameManager* game = SlopeGameManager::Live();
    if (manager == nullptr || game == nullptr)
        return;
    // The two tests are exclusive, so one activation either goes back or pushes, not both.
    if (game->get_gameState() == State::Paused)
        manager->Back();
    else if (game->get_gameState() == State::Playing)
        manager->Push(dynamic_cast<MenuScreen*>(game->runMenuScreen));
}

// Leaves the run with the fixed option 0, the same call that LeaveRunButton makes when its
// configured option is 0.
void QuitRunButton::OnActivated()
{
    if (SlopeGameManager* game = SlopeGameManager::Live())
        game->LeaveRun(0);
}

void LeaveRunButton::OnActivated()
{
    // The option is passed on as configured, with no range check here.
    if (SlopeGameManager* game = SlopeGameManager::Live())
        game->LeaveRun(option);
}

void PlayButton::OnActivated()
{
    if (SlopeGameManager* game = SlopeGameManager::Live())
        game->BeginRun();
}

// The buttons without configured fields declare just their handler; the others also declare the
// fields that OnActivated reads.
void BackButton::DeclareScriptMembers(scripthost::ClassBuilder<BackButton>& c)
{
    c.Method<&BackButton::OnActivated>("OnActivated");
}
void ScreenButton::DeclareScriptMembers(scripthost::ClassBuilder<ScreenButton>& c)
{
    c.Field<&ScreenButton::screen>("screen").Method<&ScreenButton::OnActivated>("OnActivated");
}
void BackToAndPushButton::DeclareScriptMembers(scripthost::ClassBuilder<BackToAndPushButton>& c)
{
    c.Field<&BackToAndPushButton::anchor>("anchor")
        .Field<&BackToAndPushButton::screen>("screen")
        .Method<&BackToAndPushButton::OnActivated>("OnActivated");
}
void ShopSlotButton::DeclareScriptMembers(scripthost::ClassBuilder<ShopSlotButton>& c)
{
    c.Field<&ShopSlotButton::shop>("shop")
        .Field<&ShopSlotButton::slotId>("slotId")
        .Method<&ShopSlotButton::OnActivated>("OnActivated");
}
void ShopLinkButton::DeclareScriptMembers(scripthost::ClassBuilder<ShopLinkButton>& c)
{
    c.Field<&ShopLinkButton::shop>("shop").Field<&ShopLinkButton::item>("item").Method<&ShopLinkButton::OnActivated>(
        "OnActivated");
}
void CloseButton::DeclareScriptMembers(scripthost::ClassBuilder<CloseButton>& c)
{
    c.Field<&CloseButton::group>("group").Method<&CloseButton::OnActivated>("OnActivated");
}
void PauseButton::DeclareScriptMembers(scripthost::ClassBuilder<PauseButton>& c)
{
    c.Method<&PauseButton::OnActivated>("OnActivated");
}
void QuitRunButton::DeclareScriptMembers(scripthost::ClassBuilder<QuitRunButton>& c)
{
    c.Method<&QuitRunButton::OnActivated>("OnActivated");
}
void LeaveRunButton::DeclareScriptMembers(scripthost::ClassBuilder<LeaveRunButton>& c)
{
    c.Field<&LeaveRunButton::option>("option").Method<&LeaveRunButton::OnActivated>("OnActivated");
}
void PlayButton::DeclareScriptMembers(scripthost::ClassBuilder<PlayButton>& c)
{
    c.Method<&PlayButton::OnActivated>("OnActivated");
}

// Registers each button class of this file with the script module; a class added above needs its
// own line here as well as its DeclareScriptMembers.
void DeclareNavigationButtonScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BackButton>();
    m.Class<ScreenButton>();
    m.Class<BackToAndPushButton>();
    m.Class<ShopSlotButton>();
    m.Class<ShopLinkButton>();
    m.Class<CloseButton>();
    m.Class<PauseButton>();
    m.Class<QuitRunButton>();
    m.Class<LeaveRunButton>();
    m.Class<PlayButton>();
}
