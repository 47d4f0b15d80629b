#include "Game/Progress/ProgressClasses.h"

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/NetworkTime.h"
#include "Game/Progress/ServiceBootstrap.h"
#include "Game/Progress/StandIns/DocumentCloudStandIn.h"
#include "Game/Progress/StandIns/SocialServiceStandIn.h"
#include "Game/Progress/StorageService.h"
#include "Game/Progress/TransformPose.h"

void RegisterProgressClasses(scripthost::ModuleBuilder& m)
{
    DeclareStorageScriptClasses(m);
    DeclareGameStateStoreScriptClasses(m);
    DeclareNetworkTimeScriptClasses(m);
    DeclareServiceBootstrapScriptClasses(m);
    DeclareTransformPoseScriptClasses(m);
}

void ResetProgressStaticsForTests()
{
    GameStateStore::ResetClassState();
    StorageService::Instance = nullptr;
    NetworkTime::ResetClassState();
    ServiceBootstrap::Instance = nullptr;
    DocumentCloudStandIn::Reset();
    SocialServiceStandIn::Reset();
}
