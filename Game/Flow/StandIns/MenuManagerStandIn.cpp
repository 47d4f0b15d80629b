/*
 * Holds two independent stacks: overlay objects, which are shown and hidden as they come and go,
 * and menu screens, which are only tracked. An overlay on its layer blocks the screen operations
 * through IsRefused, as does a transition. Each screen operation works out its refusal first, logs
 * the call either way and only then touches the stack, so a refused call changes nothing.
 */
#include "Game/Flow/StandIns/MenuManagerStandIn.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/StandIns/MenuScreenStandIn.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

MenuManagerStandIn* MenuManagerStandIn::Instance = nullptr;

bool MenuManagerStandIn::PushOverlay(ZorvaEngine::GameObject* screen)
{
    // The whole layer is searched, not just its top, so an object is on the layer at most once.
    if (!flowtext::IsLive(screen) || std::find(overlayLayer.begin(), overlayLayer.end(), screen) != overlayLayer.end())
        return false;
    overlayLayer.push_back(screen);
    screen->SetActive(true);
    return true;
}

bool MenuManagerStandIn::PopOverlay()
{
    if (overlayLayer.empty())
        return true;
    ZorvaEngine::GameObject* top = overlayLayer.back();
    overlayLayer.pop_back();
    // The top may have been destroyed while it was on the layer; its entry is removed all the same
    // and only the hiding is skipped.
    if (flowtext::IsLive(top))
        top->SetActive(false);
    return true;
}

ZorvaEngine::GameObject* MenuManagerStandIn::GetOverlayTop()
{
    return overlayLayer.empty() ? nullptr : overlayLayer.back();
}

MenuScreenStandIn* MenuManagerStandIn::GetCurrentScreen()
{
    return screenStack.empty() ? nullptr : screenStack.back();
}

bool MenuManagerStandIn::PushScreen(MenuScreenStandIn* screen)
{
    // LogName copes with a screen that is not live, so a push refused for that reason can still be
    // logged below.
    const bool refused = IsRefused() || !flowtext::IsLive(screen);
    StandInCallLog::Record("MenuManager.PushScreen " + MenuScreenStandIn::LogName(screen) +
                           (refused ? " refused" : ""));
    if (refused)
        return false;
    // Only the top is compared. With A, B on the stack, pushing B changes nothing and still
    // answers true, while pushing A gives A, B, A.
    if (GetCurrentScreen() != screen)
        screenStack.push_back(screen);
    return true;
}

bool MenuManagerStandIn::PopScreen()
{
    const bool refused = IsRefused() || screenStack.empty();
    StandInCallLog::Record(std::string("MenuManager.PopScreen") + (refused ? " refused" : ""));
    if (refused)
        return false;
    // The last screen can be popped too; GetCurrentScreen then answers null.
    screenStack.pop_back();
    return true;
}

bool MenuManagerStandIn::PopTo(MenuScreenStandIn* screen)
{
    const bool refused = IsRefused() || !Contains(screen);
    StandInCallLog::Record("MenuManager.PopTo " + MenuScreenStandIn::LogName(screen) + (refused ? " refused" : ""));
    if (refused)
        return false;
    // The loop has no check for an empty stack: it relies on Contains above having found the
    // screen. From A, B, C, PopTo(A) leaves A, and PopTo(C) pops nothing and answers true.
    while (screenStack.back() != screen)
        screenStack.pop_back();
    return true;
}

bool MenuManagerStandIn::PopToAndPush(MenuScreenStandIn* screen, MenuScreenStandIn* next)
{
    // Everything is checked before the first pop, so a refusal never leaves the stack half
    // unwound. Contains(next) also rules out next being the same as screen. From A, B, C, the call
    // with A and D gives A, D.
    const bool refused = IsRefused() || !Contains(screen) || Contains(next) || !flowtext::IsLive(next);
    StandInCallLog::Record("MenuManager.PopToAndPush " + MenuScreenStandIn::LogName(screen) + " " +
                           MenuScreenStandIn::LogName(next) + (refused ? " refused" : ""));
    if (refused)
        return false;
    while (screenStack.back() != screen)
        screenStack.pop_back();
    screenStack.push_back(next);
    return true;
}

bool MenuManagerStandIn::Contains(MenuScreenStandIn* screen)
{
    return screen != nullptr && std::find(screenStack.begin(), screenStack.end(), screen) != screenStack.end();
}

void MenuManagerStandIn::RefreshFrontEnd()
{
    StandInCallLog::Record("MenuManager.RefreshFrontEnd");
}

void MenuManagerStandIn::Awake()
{
    Instance = this;
    // The start screen goes straight onto the stack, without PushScreen's refusal check or its log
    // line.
    if (flowtext::IsLive(startScreen))
        screenStack.push_back(startScreen);
}

void MenuManagerStandIn::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void MenuManagerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // Neither stack is a declared script field, so both are marked here; otherwise the collector
    // would not learn of these references from this class.
    for (ZorvaEngine::GameObject* screen : overlayLayer)
        tracer.Mark(screen);
    for (MenuScreenStandIn* screen : screenStack)
        tracer.Mark(screen);
}

void MenuManagerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<MenuManagerStandIn>& c)
{
    c.Field<&MenuManagerStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&MenuManagerStandIn::messageDialogPrefab>("messageDialogPrefab")
        .Field<&MenuManagerStandIn::dialogRoot>("dialogRoot")
        .Field<&MenuManagerStandIn::startScreen>("startScreen")
        .Field<&MenuManagerStandIn::inTransition>("inTransition", scripthost::kFieldPrivate)
        .Method<&MenuManagerStandIn::PushOverlay>("PushOverlay")
        .Method<&MenuManagerStandIn::PopOverlay>("PopOverlay")
        .Method<&MenuManagerStandIn::GetOverlayTop>("GetOverlayTop")
        .Method<&MenuManagerStandIn::Awake>("Awake")
        .Method<&MenuManagerStandIn::OnDestroy>("OnDestroy");
}
