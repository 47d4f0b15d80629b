#include "Game/Flow/StandIns/MenuManagerStandIn.h"

#include "Game/Flow/FlowText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

MenuManagerStandIn* MenuManagerStandIn::Instance = nullptr;

bool MenuManagerStandIn::PushOverlay(ZorvaEngine::GameObject* screen)
{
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
    if (flowtext::IsLive(top))
        top->SetActive(false);
    return true;
}

ZorvaEngine::GameObject* MenuManagerStandIn::GetOverlayTop()
{
    return overlayLayer.empty() ? nullptr : overlayLayer.back();
}

void MenuManagerStandIn::Awake()
{
    Instance = this;
}

void MenuManagerStandIn::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void MenuManagerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ZorvaEngine::GameObject* screen : overlayLayer)
        tracer.Mark(screen);
}

void MenuManagerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<MenuManagerStandIn>& c)
{
    c.Field<&MenuManagerStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&MenuManagerStandIn::messageDialogPrefab>("messageDialogPrefab")
        .Field<&MenuManagerStandIn::dialogRoot>("dialogRoot")
        .Method<&MenuManagerStandIn::PushOverlay>("PushOverlay")
        .Method<&MenuManagerStandIn::PopOverlay>("PopOverlay")
        .Method<&MenuManagerStandIn::GetOverlayTop>("GetOverlayTop")
        .Method<&MenuManagerStandIn::Awake>("Awake")
        .Method<&MenuManagerStandIn::OnDestroy>("OnDestroy");
}
