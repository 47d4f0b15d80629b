/*
 * Gathers the script class declarations of the progress area's parts behind one call, and clears
 * the state those parts and two plugin managers keep at class level. Both functions only pass the
 * work on, so a new part with script classes or static state needs a line in the matching list.
 */
#include "Game/Progress/ProgressClasses.h"

#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/NetworkTime.h"
#include "Game/Progress/ServiceBootstrap.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Game/Progress/StorageService.h"
#include "Game/Progress/TransformPose.h"

void RegisterProgressClasses(scripthost::ModuleBuilder& m)
{
    DeclareStorageScriptClasses(m);
    DeclareGameStateStoreScriptClasses(m);
    DeclareNetworkTimeScriptClasses(m);
    DeclareServiceBootstrapScriptClasses(m);
    DeclareTransformPoseScriptClasses(m);
    DeclareItemScriptClasses(m);
    DeclareItemStoreScriptClasses(m);
    DeclareItemKindScriptClasses(m);
    DeclareAnalyticsScriptClasses(m);
    DeclareSocialManagerScriptClasses(m);
    DeclareSocialManagerImplementationScriptClasses(m);
}

void ResetProgressStaticsForTests()
{
    GameStateStore::ResetClassState();
    // Only the pointer is cleared; the service object itself is not destroyed here.
    StorageService::Instance = nullptr;
    NetworkTime::ResetClassState();
    ServiceBootstrap::Instance = nullptr;
    SocialManager::ResetClassState();
    GameCenterManager::ResetForTests();
    ItemStore::Instance = nullptr;
    // Clearing drops handlers left by an earlier test, which could otherwise run against objects
    // that are gone.
    ItemStore::SelectionChanged.Clear();
    ItemStore::ActiveCopyFailed.Clear();
    Item::AnyPurchased.Clear();
    AnalyticsService::ResetClassState();
    BrandrelManager::ResetForTests();
}
