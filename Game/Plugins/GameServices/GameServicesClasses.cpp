/*
 * Registers the game-services classes with the module builder it is given, so that script code can
 * reach them by name.
 */
#include "Game/Plugins/GameServices/GameServicesClasses.h"

#include "Game/Plugins/GameServices/AGSCallbackReceiver.h"
#include "Game/Plugins/GameServices/AGSDataClient.h"
#include "Game/Plugins/GameServices/AGSServices.h"
#include "Game/Plugins/GameServices/AGSSocialPlatform.h"
#include "Game/Plugins/GameServices/GPGCallbackManager.h"
#include "Game/Plugins/GameServices/GameServicesSampleScreen.h"

void DeclareGameServicesScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AGSServiceClient>();
    m.Class<AGSAchievementService>();
    m.Class<AGSLeaderboardService>();
    m.Class<AGSProfileService>();
    m.Class<AGSCallbackReceiver>();
    m.Class<AGSDataClient>();
    m.Class<AGSComponentA>();
    m.Class<AGSComponentB>();
    m.Class<AGSComponentC>();
    // These two calls hand the same builder on to functions that declare their own groups; the
    // second plugin's classes therefore do not appear in this list.
    DeclareGameServicesSocialClasses(m);
    DeclareGameServicesSecondPluginClasses(m);
    m.Class<GameServicesSampleScreen>();
}
