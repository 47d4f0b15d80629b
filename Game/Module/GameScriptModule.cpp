/*
 * Builds the game's script module out of the class lists of the separate game areas.
 * RegisterGameScriptModule gives the script host the module's name and a callback, and the
 * callback passes one ModuleBuilder through the areas' functions in turn.
 */
#include "Game/Module/GameScriptModule.h"

#include "Game/Flow/FlowClasses.h"
#include "Game/Plugins/PluginClasses.h"
#include "Game/Progress/Achievements/AchievementClasses.h"
#include "Game/Progress/ProgressClasses.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Game/Progress/Stunts/StuntClasses.h"
#include "Game/Tween/Json/JsonDataObject.h"
#include "Game/Tween/PluginKit/PluginKitClasses.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Panels/PanelClasses.h"
#include "Game/UI/Screens/ScreenClasses.h"
#include "Game/UI/Toolkit/ToolkitScriptClasses.h"
#include "Game/UI/Widgets/WidgetClasses.h"
#include "Game/World/Terrain/TerrainClasses.h"
#include "Game/World/WorldClasses.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace
{
// An area's classes join the module only through its call here, so a new area needs a line of its
// own. Joining can do more than declare classes: the slope world also fills WorldObjectLink, which
// VoiceCommentator reads when it is enabled.
void DeclareGameScriptModule(scripthost::ModuleBuilder& m)
{
    RegisterFlowClasses(m);
    RegisterProgressClasses(m);
    DeclareTweenScriptClasses(m);
    DeclareJsonScriptClasses(m);
    DeclarePluginKitScriptClasses(m);
    DeclarePluginScriptClasses(m);
    RegisterToolkitClasses(m);
    RegisterTerrainClasses(m);
    RegisterWorldClasses(m);
    RegisterStuntClasses(m);
    RegisterAchievementClasses(m);
    DeclareSocialProgressReporterScriptClasses(m);
    RegisterWidgetClasses(m);
    RegisterScreenClasses(m);
    RegisterPanelClasses(m);
}
} // namespace

scripthost::HostModule* RegisterGameScriptModule()
{
    return scripthost::RegisterModule(kGameScriptModuleName, &DeclareGameScriptModule);
}
