#pragma once
// GoalListPanelStandIn: the front end's goal list panel as the goal tracker uses it (Show and Hide), until the
// goal list panel lands; each call goes to the stand-ins' call log.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class GoalListPanelStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoalListPanelStandIn, ZorvaEngine::MonoBehaviour, "", "GoalListPanelStandIn")
  public:
    bool shown = false;
    void Show();
    void Hide();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalListPanelStandIn>& c);
};
