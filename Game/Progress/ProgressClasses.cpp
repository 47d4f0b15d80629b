#include "Game/Progress/ProgressClasses.h"

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/StandIns/DocumentCloudStandIn.h"
#include "Game/Progress/StandIns/SocialServiceStandIn.h"
#include "Game/Progress/StorageService.h"

void RegisterProgressClasses(scripthost::ModuleBuilder& m)
{
    DeclareStorageScriptClasses(m);
    DeclareGameStateStoreScriptClasses(m);
}

void ResetProgressStaticsForTests()
{
    GameStateStore::ResetClassState();
    StorageService::Instance = nullptr;
    DocumentCloudStandIn::Reset();
    SocialServiceStandIn::Reset();
}
