/*
 * Carries out the change between two screens and the side effects of showing and hiding one. A
 * layer calls ChangeScreens, which hides the leaving screen, switches the transition groups of
 * both, shows the arriving one and returns the longest group time; when that time is over the
 * layer calls OnTransitionDone. OnShow and OnHide work as a pair: the first records the state of
 * the companion groups in savedShown, the second puts it back and drops the record. Awake has to
 * run before a screen's first change, because ownGroups is null until then.
 */
#include "Game/UI/Screens/MenuScreen.h"

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <vector>

using screens::Present;
using Toolkit::UIToolkitTools;

namespace
{
bool Holds(scripthost::ArrayOf<TransitionGroup*>* groups, TransitionGroup* group)
{
    for (int32_t i = 0; groups != nullptr && i < groups->GetLength(); ++i)
        if ((*groups)[i] == group)
            return true;
    return false;
}

// The groups of `of` that `other` does not hold (all of them when other is null), in order, each once.
std::vector<TransitionGroup*> GroupsWithout(scripthost::ArrayOf<TransitionGroup*>* of,
                                            scripthost::ArrayOf<TransitionGroup*>* other, bool otherPresent)
{
    // With of = {A, B, A} and other = {B} the result is {A}: B is held by both, and the second A
    // was already taken. Without the duplicate check a group listed twice would be switched twice
    // in one change.
    std::vector<TransitionGroup*> result;
    for (int32_t i = 0; of != nullptr && i < of->GetLength(); ++i)
    {
        TransitionGroup* group = (*of)[i];
        if (otherPresent && Holds(other, group))
            continue;
        bool seen = false;
        for (TransitionGroup* earlier : result)
            seen = seen || earlier == group;
        if (!seen)
            result.push_back(group);
    }
    return result;
}
} // namespace

void MenuScreen::Start()
{
    // A transient screen is left on: it is created to be shown at once, and switching it off here
    // could hide it while it is current.
    if (deactivateWhenHidden && !destroyWhenHidden)
        get_gameObject()->SetActive(false);
}

void MenuScreen::Awake()
{
    // Searched once, so groups added to the hierarchy later are not switched by ChangeScreens.
    // With nothing found, ownGroups has length 0.
    scripthost::ManagedArray* found = get_gameObject()->GetComponentsInChildren<TransitionGroup>(false);
    const int32_t n = found != nullptr ? found->GetLength() : 0;
    ownGroups = scripthost::NewArrayOf<TransitionGroup*>(&scripthost::ClassOf<TransitionGroup>(), n);
    for (int32_t i = 0; i < n; ++i)
        (*ownGroups)[i] = UIToolkitTools::ElementOf<TransitionGroup>(found, i);
}

bool MenuScreen::OnBackKey()
{
    MenuManager* manager = MenuManager::Live();
    return manager != nullptr && manager->Back();
}

void MenuScreen::OnHide()
{
    shownTime = 0.0f;
    for (int32_t i = 0; companionGroups != nullptr && i < companionGroups->GetLength(); ++i)
    {
        TransitionGroup* group = (*companionGroups)[i];
        if (!Present(group))
            continue;
        // A companion without a saved entry, as when OnShow has not run before, counts as hidden
        // earlier and is hidden.
        const bool wasShown = savedShown != nullptr && i < savedShown->GetLength() && (*savedShown)[i];
        if (wasShown)
            group->Show();
        else
            group->Hide();
    }
    savedShown = nullptr;
    // In a change between two pausing screens this runs before the next screen's OnShow, so the
    // game is released, paused again and ends paused.
    if (pauseGame)
        if (SlopeGameManager* game = SlopeGameManager::Live())
            game->SetPaused(false);
    // The handlers run before isShown falls: one that asks IsShown() still gets true, while
    // shownTime is already 0.
    if (onHidden.HasHandlers())
        onHidden.Raise();
    isShown = false;
}

void MenuScreen::OnShow()
{
    shownTime = ZorvaEngine::Time::get_time();
    if (showSounds != nullptr && showSounds->GetLength() > 0)
        if (SoundManager* sound = SoundManager::Live())
            sound->PlayRandom(showSounds);
    const int32_t n = companionGroups != nullptr ? companionGroups->GetLength() : 0;
    savedShown = scripthost::NewArrayOf<bool>(&scripthost::ClassOf<bool>(), n);
    for (int32_t i = 0; i < n; ++i)
    {
        TransitionGroup* group = (*companionGroups)[i];
        if (!Present(group))
            continue;
        (*savedShown)[i] = group->IsShown();
        // Has to follow the saving of the state; otherwise each companion would be recorded as
        // shown and OnHide could not hide it again.
        group->Show();
    }
    if (pauseGame)
        if (SlopeGameManager* game = SlopeGameManager::Live())
            game->SetPaused(true);
    if (onShown.HasHandlers())
        onShown.Raise();
    isShown = true;
}

float MenuScreen::ChangeScreens(MenuScreen* from, MenuScreen* to)
{
    // A screen that is not present is treated as null, so the change then has only one side.
    from = Present(from) ? from : nullptr;
    to = Present(to) ? to : nullptr;
    float duration = 0.0f;
    if (from != nullptr)
        from->OnHide();
    // The groups run side by side, so the change lasts as long as the slowest: 0.2 s and 0.5 s
    // give 0.5. With no groups the result stays 0.
    if (from != nullptr && from->ownGroups != nullptr)
        for (int32_t i = 0; i < from->ownGroups->GetLength(); ++i)
            if (TransitionGroup* group = (*from->ownGroups)[i]; Present(group))
                duration = ZorvaEngine::Mathf::Max(group->Deactivate(), duration);
    if (to != nullptr && to->ownGroups != nullptr)
        for (int32_t i = 0; i < to->ownGroups->GetLength(); ++i)
            if (TransitionGroup* group = (*to->ownGroups)[i]; Present(group))
                duration = ZorvaEngine::Mathf::Max(group->Activate(), duration);
    // Shared groups that both screens hold are left alone, so they do not flicker: from {A, B} to
    // {B, C} activates C, deactivates A and does not touch B.
    if (to != nullptr)
        for (TransitionGroup* group :
             GroupsWithout(to->sharedGroups, from != nullptr ? from->sharedGroups : nullptr, from != nullptr))
            if (Present(group))
                duration = ZorvaEngine::Mathf::Max(group->Activate(), duration);
    if (from != nullptr)
        for (TransitionGroup* group :
             GroupsWithout(from->sharedGroups, to != nullptr ? to->sharedGroups : nullptr, to != nullptr))
            if (Present(group))
                duration = ZorvaEngine::Mathf::Max(group->Deactivate(), duration);
    if (to != nullptr)
    {
        // The object is switched on before OnShow, so the hooks of subclasses work on an active
        // hierarchy.
        if (to->deactivateWhenHidden)
            to->get_gameObject()->SetActive(true);
        to->OnShow();
    }
    return duration;
}

void MenuScreen::OnTransitionDone(bool left)
{
    // Done here and not in ChangeScreens, because switching the object off at once would cut its
    // groups' leaving transitions short.
    if (left && deactivateWhenHidden)
        get_gameObject()->SetActive(false);
}

void MenuScreen::DeclareScriptMembers(scripthost::ClassBuilder<MenuScreen>& c)
{
    c.Field<&MenuScreen::sharedGroups>("sharedGroups")
        .Field<&MenuScreen::companionGroups>("companionGroups")
        .Field<&MenuScreen::savedShown>("savedShown", scripthost::kFieldPrivate)
        .Field<&MenuScreen::showSounds>("showSounds")
        .Field<&MenuScreen::ownGroups>("ownGroups", scripthost::kFieldPrivate)
        .Field<&MenuScreen::deactivateWhenHidden>("deactivateWhenHidden")
        .Field<&MenuScreen::destroyWhenHidden>("destroyWhenHidden")
        .Field<&MenuScreen::pauseGame>("pauseGame")
        .Field<&MenuScreen::shownTime>("shownTime", scripthost::kFieldPrivate)
        .Field<&MenuScreen::isShown>("isShown", scripthost::kFieldPrivate)
        .Method<&MenuScreen::Start>("Start")
        .Method<&MenuScreen::Awake>("Awake")
        .Method<&MenuScreen::OnBackKey>("OnBackKey")
        .Method<&MenuScreen::OnHide>("OnHide")
        .Method<&MenuScreen::OnShow>("OnShow")
        .Method<&MenuScreen::ChangeScreens>("ChangeScreens")
        .Method<&MenuScreen::OnTransitionDone>("OnTransitionDone")
        .Method<&MenuScreen::DestroyWhenHidden>("get_DestroyWhenHidden")
        .Method<&MenuScreen::IsShown>("get_IsShown");
}

void DeclareMenuScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    // The base of every screen: never made itself (screens are its subclasses).
    m.Class<MenuScreen>().Flags(scripthost::kClassAbstract);
}
