/*
 * Passes a tap on to the owning panel and shows the panel's answer in the two looks. The tab
 * stores no selected state, so a tap alone changes nothing on it until SetSelected is called.
 */
#include "Game/UI/Panels/ModeTab.h"

#include "Game/Flow/FlowText.h"
#include "Game/UI/Panels/Leaderboard.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void ModeTab::OnClick()
{
    if (flowtext::IsLive(tabOwner))
        tabOwner->SetTab(mode);
}

void ModeTab::SetSelected(bool selected)
{
    // Each look is checked by itself, so a tab with just one still switches it.
    if (flowtext::IsLive(selectedLook))
        selectedLook->SetActive(selected);
    if (flowtext::IsLive(normalLook))
        normalLook->SetActive(!selected);
}

void ModeTab::DeclareScriptMembers(scripthost::ClassBuilder<ModeTab>& c)
{
    c.Field<&ModeTab::tabOwner>("tabOwner")
        .Field<&ModeTab::selectedLook>("selectedLook")
        .Field<&ModeTab::normalLook>("normalLook")
        .Field<&ModeTab::mode>("mode")
        .Method<&ModeTab::GetMode>("GetMode")
        .Method<&ModeTab::OnClick>("OnClick")
        .Method<&ModeTab::OnActivated>("OnActivated")
        .Method<&ModeTab::SetSelected>("SetSelected");
}

void DeclareModeTabScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ModeTab>();
}
