/*
 * Registers the panel classes with the script module and connects the game flow's hint display to
 * HintPanel. The flow side hands over a plain behaviour, so it needs no knowledge of the panel
 * type; ShowOnHintPanel does the cast.
 */
#include "Game/UI/Panels/PanelClasses.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HintEntry.h"
#include "Game/UI/Panels/Leaderboard.h"
#include "Game/UI/Panels/MenuHelpers.h"
#include "Game/UI/Panels/ModeTab.h"
#include "Game/UI/Panels/MultiplierDisplays.h"
#include "Game/UI/Panels/NextScoreTarget.h"
#include "Game/UI/Panels/PrizeList.h"
#include "Game/UI/Panels/RunHud.h"
#include "Game/UI/Panels/TrickScoreHud.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace
{
void ShowOnHintPanel(ZorvaEngine::MonoBehaviour* behaviour, HintEntry* entry)
{
    // A behaviour of another type casts to null, and the entry is then dropped.
    if (auto* panel = dynamic_cast<HintPanel*>(behaviour); flowtext::IsLive(panel))
        panel->Show(entry);
}
} // namespace

void RegisterPanelClasses(scripthost::ModuleBuilder& m)
{
    DeclareRunHudScriptClasses(m);
    DeclarePrizeListScriptClasses(m);
    DeclareLeaderboardScriptClasses(m);
    DeclareMenuHelperScriptClasses(m);
    DeclareModeTabScriptClasses(m);
    DeclareTrickScoreHudScriptClasses(m);
    DeclareMultiplierDisplayScriptClasses(m);
    DeclareNextScoreTargetScriptClasses(m);
    HintDisplay::Install(&ShowOnHintPanel);
}
