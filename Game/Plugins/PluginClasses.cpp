#include "Game/Plugins/PluginClasses.h"

#include "Game/Plugins/Ads/BrandrelDemoScreen.h"
#include "Game/Plugins/Ads/BrandrelEventListener.h"
#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Plugins/Cloud/CloudPrefs.h"
#include "Game/Plugins/Cloud/iCloudDemoScreen.h"
#include "Game/Plugins/Cloud/iCloudEventListener.h"
#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Game/Plugins/GameNetwork/GameCenterDemoScreen.h"
#include "Game/Plugins/GameNetwork/GameCenterEventLogger.h"
#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Game/Plugins/GameServices/GameServicesClasses.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/Plugins/Pellucet/PellucetDemoScreenOne.h"
#include "Game/Plugins/Pellucet/PellucetDemoScreenThree.h"
#include "Game/Plugins/Pellucet/PellucetDemoScreenTwo.h"
#include "Game/Plugins/Pellucet/PellucetEventListener.h"
#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Game/Plugins/PluginCoroutine.h"

void CreateNativePluginManagers()
{
    PluginManagerBase::InitializeClass<PellucetManager>();
    iCloudManager::EnsureCreated();
    gamecentermanager::EnsureCallbackObject();
    BrandrelManager::EnsureCreated();
}

void DeclarePluginScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PluginCoroutine>();
    m.Class<PluginRequestCoroutine>();
    m.Class<PayloadMap>();
    DeclarePellucetManagerScriptClasses(m);
    DeclarePellucetBindingScriptClasses(m);
    DeclareCloudManagerScriptClasses(m);
    DeclareCloudPrefsScriptClasses(m);
    DeclareGameCenterScriptClasses(m);
    DeclareGameServicesScriptClasses(m);
    DeclareBrandrelScriptClasses(m);
    m.Class<PellucetEventListener>();
    m.Class<iCloudEventListener>();
    m.Class<GameCenterEventLogger>();
    m.Class<BrandrelEventListener>();
    m.Class<iCloudDemoScreen>();
    m.Class<BrandrelDemoScreen>();
    m.Class<GameCenterDemoScreen>();
    m.Class<PellucetDemoScreenOne>();
    m.Class<PellucetDemoScreenTwo>();
    m.Class<PellucetDemoScreenThree>();
    m.Class<PellucetHideActivityCoroutine>();
    m.Class<DemoSpinner>();
}
