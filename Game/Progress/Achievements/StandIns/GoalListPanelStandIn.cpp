/*
 * Show and Hide set the shown flag and append one entry each to StandInCallLog, so the panel's
 * state and the order of calls can be read back without drawing anything.
 */
#include "Game/Progress/Achievements/StandIns/GoalListPanelStandIn.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void GoalListPanelStandIn::Show()
{
    shown = true;
    StandInCallLog::Record("GoalPanel.Show");
}

void GoalListPanelStandIn::Hide()
{
    shown = false;
    StandInCallLog::Record("GoalPanel.Hide");
}

void GoalListPanelStandIn::DeclareScriptMembers(scripthost::ClassBuilder<GoalListPanelStandIn>& c)
{
    c.Field<&GoalListPanelStandIn::shown>("shown", scripthost::kFieldPrivate)
        .Method<&GoalListPanelStandIn::Show>("Show")
        .Method<&GoalListPanelStandIn::Hide>("Hide");
}
