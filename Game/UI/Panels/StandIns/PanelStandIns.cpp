/*
 * Provides a picture array with a bounds-checked lookup, and a tab that reports presses to its
 * owner. A press passes the tab's mode to the owner's SetTab and leaves the tab's looks alone;
 * those change when SetSelected is called.
 */
#include "Game/UI/Panels/StandIns/PanelStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/UI/Panels/Leaderboard.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

ZorvaEngine::Texture2D* PictureListStandIn::Get(int32_t index) const
{
    // An unassigned array or an index out of range, such as 3 in an array of 3, gives null.
    if (pictures == nullptr || index < 0 || index >= pictures->GetLength())
        return nullptr;
    return (*pictures)[index];
}

void PictureListStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PictureListStandIn>& c)
{
    c.Field<&PictureListStandIn::pictures>("pictures").Method<&PictureListStandIn::Get>("Get");
}

void ModeTabStandIn::OnActivated()
{
    if (flowtext::IsLive(tabOwner))
        tabOwner->SetTab(mode);
}

void ModeTabStandIn::SetSelected(bool selected)
{
    // With both looks live, one ends up on and the other off; either may be left unassigned.
    if (flowtext::IsLive(selectedLook))
        selectedLook->SetActive(selected);
    if (flowtext::IsLive(normalLook))
        normalLook->SetActive(!selected);
}

void ModeTabStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ModeTabStandIn>& c)
{
    c.Field<&ModeTabStandIn::tabOwner>("tabOwner")
        .Field<&ModeTabStandIn::selectedLook>("selectedLook")
        .Field<&ModeTabStandIn::normalLook>("normalLook")
        .Field<&ModeTabStandIn::mode>("mode")
        .Method<&ModeTabStandIn::GetMode>("GetMode")
        .Method<&ModeTabStandIn::OnActivated>("OnActivated")
        .Method<&ModeTabStandIn::SetSelected>("SetSelected");
}

void DeclarePanelStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PictureListStandIn>();
    m.Class<ModeTabStandIn>();
}
