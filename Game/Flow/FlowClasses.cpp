/*
 * Builds the script module's list of game-flow classes and, for tests, puts the flow's static
 * state back to its starting values. Registration also fills the link tables through which the
 * player, terrain and item code call into the flow. The reset works on statics alone, so it can
 * run when no flow object exists.
 */
#include "Game/Flow/FlowClasses.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/Attachment.h"
#include "Game/Flow/BootScreen.h"
#include "Game/Flow/BundleManager.h"
#include "Game/Flow/CollectionChecklist.h"
#include "Game/Flow/CoroutineRunner.h"
#include "Game/Flow/DailyReward.h"
#include "Game/Flow/DistanceMarker.h"
#include "Game/Flow/FlowLinks.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/HintEntry.h"
#include "Game/Flow/ItemSpawnScheduler.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/LogHook.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Flow/StringTable.h"
#include "Game/Flow/TextureBinder.h"
#include "Game/Flow/TextureTheme.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Flow/ThemedMaterialTexture.h"
#include "Game/Flow/Tips.h"
#include "Game/Flow/TweenIn.h"
#include "Game/Flow/VersionNotice.h"
#include "Game/Flow/VoiceCommentator.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Progress/ProgressClasses.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Game/World/Terrain/TerrainClasses.h"

// Classes are declared either directly or through a group function that may cover several, as
// DeclareDistanceMarkerScriptClasses does with three. A new flow class has to be reached by one of
// the two ways to become part of the module.
void RegisterFlowClasses(scripthost::ModuleBuilder& m)
{
    DeclarePlayerScriptClasses(m);
    DeclareGameEnumeratorScriptClasses(m);
    m.Class<CoroutineRunner>();
    m.Class<CoroutineRunnerCallAfter>();
    DeclareStringTableScriptClasses(m);
    m.Class<LanguageManager>();
    DeclarePlayerManagerScriptClasses(m);
    DeclareAttachmentScriptClasses(m);
    DeclareRankScriptClasses(m);
    DeclareBundleManagerScriptClasses(m);
    DeclareTextureThemeScriptClasses(m);
    DeclareAssetManagerScriptClasses(m);
    m.Class<ThemedMaterialTexture>();
    m.Class<TextureBinding>();
    m.Class<TextureBinder>();
    DeclareVersionNoticeScriptClasses(m);
    m.Class<TweenIn>();
    DeclareSoundScriptClasses(m);
    DeclareMusicScriptClasses(m);
    DeclareSoundEmitterScriptClasses(m);
    DeclareVoiceCommentatorScriptClasses(m);
    DeclareSlopeGameManagerScriptClasses(m);
    DeclareBootScriptClasses(m);
    m.Class<FollowCamera>();
    m.Class<ItemSpawnStage>();
    m.Class<ItemSpawnScheduler>();
    DeclareTipScriptClasses(m);
    DeclareDailyRewardScriptClasses(m);
    DeclareCollectionChecklistScriptClasses(m);
    DeclareDistanceMarkerScriptClasses(m);
    DeclareThemeItemScriptClasses(m);
    DeclarePlayerItemScriptClasses(m);
    // No manager has to exist yet: this stores functions that look up their target when they are
    // called, not now.
    FillFlowLinks();

    // Stand-ins of areas not built yet.
    DeclareHintEntryScriptClasses(m);
}

// A static added to the flow needs its reset here or in one of the functions called from here, or
// its value carries over into the next test.
void ResetFlowStaticsForTests()
{
    PlayerManager::ResetForTests();
    ResetProgressStaticsForTests();
    LogHook::ResetForTests();
    // Handlers subscribed during one test would otherwise still be called, with whatever they
    // captured, when the next test raises the event.
    RankTracker::RankChanged.Clear();
    CoroutineRunner::ResetForTests();
    // The pointers are dropped without touching the objects behind them. A stale one would pass
    // the null test in IsLive and then be handed to the engine's equality check.
    Player::current = nullptr;
    LanguageManager::Instance = nullptr;
    AssetManager::Instance = nullptr;
    BundleManager::Instance = nullptr;
    TextureThemeSwitcher::Instance = nullptr;
    // Plain values are restored as well as pointers, or a number set by one test would change the
    // results of the next.
    BundleReference::s_SystemMemoryOverride = 0;
    RankTracker::Instance = nullptr;
    VersionNotice::Instance = nullptr;
    SoundManager::ResetForTests();
    VoiceCommentator::Instance = nullptr;
    Player::TookOff.Clear();
    ResetSkiingStaticsForTests();
    ResetTerrainStaticsForTests();
    SlopeGameManager::Instance = nullptr;
    FollowCamera::Instance = nullptr;
    TipManager::Instance = nullptr;
    DailyReward::Instance = nullptr;
    // The event is static and independent of Instance, so clearing the pointer alone would leave
    // its subscribers in place.
    DailyReward::Claimed.Clear();
    ReadySignal::Signalled.Clear();
    TestRunController::Instance = nullptr;
    ItemSpawnScheduler::instance = nullptr;
    ThemeItem::Current = nullptr;
    ThemeItem::Applied.Clear();
    WorldThemeHolder::Active = nullptr;
    Player::firstMultiplier = 1.0f;
    Player::secondMultiplier = 1.0f;
    StandInCallLog::Clear();
}
