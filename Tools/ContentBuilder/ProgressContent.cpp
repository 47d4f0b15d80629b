/*
 * Builds the service objects that look after the game's progress: state, storage, time, analytics,
 * ad rewards, social features and achievement reporters. AddProgressContent first puts each
 * service into the shared assets as a prefab, then adds two objects to the first scene: a
 * bootstrap whose arrays point at those prefabs, and the ads startup object. Everything goes
 * through AddServiceObject, which makes one object with one script behaviour; the caller then
 * reaches the script instance by a cast and fills in its fields. The prefabs have to exist before
 * the bootstrap, since its arrays are built from their game objects. A failed step makes the whole
 * call return false, and objects added up to then stay in the files.
 */
#include "Tools/ContentBuilder/ProgressContent.h"

#include "Game/Flow/GameConstants.h"
#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Progress/NetworkTime.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Game/Progress/ServiceBootstrap.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Platform/Network/InProcessTimeService.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <vector>

namespace
{
// The result of AddServiceObject. Both pointers are null after a failure, so testing behaviour
// alone tells whether the object was built.
struct ServiceObject
{
    GameObject* gameObject = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

// A root object of the name with a transform and one behaviour of the script, active, into the file.
ServiceObject AddServiceObject(ContentSession& session, ContentScripts& scripts, ContentFile& scriptFile,
                               ContentFile& file, const char* objectName, const char* scriptName)
{
    // The script asset goes into scriptFile and the object into file, which may differ: the scene
    // objects below live in level0 while their scripts stay in shared0 beside those of the
    // prefabs.
    MonoScript* script = scripts.CreateScript(session, scriptName);
    GameObject* gameObject = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
    // Checked before anything is added, so a failure here leaves both files as they were. If the
    // behaviour fails further down, the script asset has already been added.
    if (script == nullptr || gameObject == nullptr || transform == nullptr)
        return {};
    scriptFile.Add(*script);
    gameObject->SetName(objectName);
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->AppendComponentNoNotify(transform);
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, *script);
    if (behaviour == nullptr)
        return {};
    gameObject->AppendComponentNoNotify(behaviour);
    // A clone takes the prefab's active flag: an inactive prefab would give services that never wake.
    gameObject->Activate();
    // Callers set the script's fields after this function returns, so they rely on the behaviour
    // being written out later than this Add.
    file.Add(*gameObject);
    file.Add(*transform);
    file.Add(*behaviour);
    return {gameObject, behaviour};
}

// Gives the scripting-side object for an engine object, creating it if there is none yet. Null in
// gives null out, and PrefabArray would store that as an empty slot, so check the objects before
// passing them.
ZorvaEngine::GameObject* ScriptGameObject(GameObject* gameObject)
{
    return gameObject != nullptr ? dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(gameObject))
                                 : nullptr;
}

// Keeps the order and length of the list: element i of the vector lands in slot i.
scripthost::ArrayOf<ZorvaEngine::GameObject*>* PrefabArray(const std::vector<GameObject*>& prefabs)
{
    auto* array = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(),
                                                                   static_cast<int32_t>(prefabs.size()));
    for (size_t i = 0; i < prefabs.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = ScriptGameObject(prefabs[i]);
    return array;
}
scripthost::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// Null both when the object was not built and when its script instance is not a T, so one test by
// the caller covers both. T may be a base class: the reporters are all fetched as
// SocialProgressReporter.
template <class T> T* Instance(const ServiceObject& object)
{
    return object.behaviour != nullptr ? dynamic_cast<T*>(object.behaviour->GetInstance()) : nullptr;
}

// The platform achievements and their reporters: id, reporter script, the target count of its record (0: an
// unlock-only achievement without a record).
struct ReporterChoice
{
    // Serves both as the prefab's object name and as the id the reporter holds; rows with a target
    // count also give it to their record.
    const char* achievementId;
    const char* scriptName;
    int32_t targetCount;
};
// The row number is the slot in the reporter set, but not in the manager's records, which skip
// rows with a count of 0. The nine rows give nine reporters and five records:
// "achievement.friends.beaten" is reporter 2 but record 1.
constexpr ReporterChoice kReporters[] = {
    {"achievement.distance.total", "CounterThresholdReporter", 100000},
    {"achievement.coinless", "CoinlessDistanceReporter", 0},
    {"achievement.friends.beaten", "FriendBeatenReporter", 10},
    {"achievement.stunt.score", "StuntScoreReporter", 0},
    {"achievement.rank.ten", "RankReporter", 0},
    {"achievement.goals.collected", "CollectedGoalsReporter", 50},
    {"achievement.daily.rewards", "RewardClaimCountReporter", 30},
    {"achievement.characters.seen", "AcknowledgedItemsReporter", 3},
    {"achievement.themes.owned", "OwnedGroupsReporter", 0},
};

// The social manager of the device (the game-network one, with the themes' leaderboards and the configured
// achievements) and the reporter set with one prefab per reporter, all among the shared assets.
bool AddSocialContent(ContentSession& session, ContentScripts& scripts, ContentFile& shared0, ServiceObject& social,
                      ServiceObject& reporterSet)
{
    social = AddServiceObject(session, scripts, shared0, shared0, "SocialManager", "GameNetworkSocialManager");
    auto* manager = Instance<GameNetworkSocialManager>(social);
    reporterSet =
        AddServiceObject(session, scripts, shared0, shared0, "SocialProgressReporters", "SocialProgressReporterSet");
    auto* set = Instance<SocialProgressReporterSet>(reporterSet);
    if (manager == nullptr || set == nullptr)
        return false;
    const char* boards[] = {GameConstants::kScoreBoardKey};
    manager->leaderboardIds = scripthost::NewArrayOf<scripthost::ManagedString*>(
        &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(std::size(boards)));
    for (size_t i = 0; i < std::size(boards); ++i)
        (*manager->leaderboardIds)[static_cast<int32_t>(i)] = Text(boards[i]);

    // Gathered in a vector first, because the script array needs its length when it is created and
    // the number of records is known only after the loop.
    std::vector<SocialAchievementWithId*> records;
    set->Reporters = scripthost::NewArrayOf<SocialProgressReporter*>(&scripthost::ClassOf<SocialProgressReporter>(),
                                                                     static_cast<int32_t>(std::size(kReporters)));
    for (size_t i = 0; i < std::size(kReporters); ++i)
    {
        const ReporterChoice& choice = kReporters[i];
        const ServiceObject object =
            AddServiceObject(session, scripts, shared0, shared0, choice.achievementId, choice.scriptName);
        auto* reporter = Instance<SocialProgressReporter>(object);
        if (reporter == nullptr)
            return false;
        reporter->achievementId = Text(choice.achievementId);
        // The settings are chosen by the reporter's actual class, not by its row, and the first
        // matching branch wins. A reporter that matches none gets just its achievementId. The
        // row's targetCount goes to the manager's record and is not copied to the reporter, so the
        // rank limit of 10 and the stunt threshold of 5000 are set here.
        if (auto* counter = dynamic_cast<CounterThresholdReporter*>(reporter))
        {
            counter->counterName = Text(GameConstants::kDistanceCounter);
            counter->reportProgress = true;
        }
        else if (auto* rank = dynamic_cast<RankReporter*>(reporter))
            rank->targetRank = 10;
        else if (auto* stunt = dynamic_cast<StuntScoreReporter*>(reporter))
            stunt->threshold = 5000;
        else if (auto* seen = dynamic_cast<AcknowledgedItemsReporter*>(reporter))
            seen->groupId = Text("character");
        else if (auto* owned = dynamic_cast<OwnedGroupsReporter*>(reporter))
        {
            owned->groupIds = scripthost::NewArrayOf<scripthost::ManagedString*>(
                &scripthost::ClassOf<scripthost::ManagedString>(), 1);
            (*owned->groupIds)[0] = Text("theme");
        }
        (*set->Reporters)[static_cast<int32_t>(i)] = reporter;
        // For example, the distance row makes a record with target 100000, while the coinless row
        // has 0 and makes none.
        if (choice.targetCount > 0)
            records.push_back(SocialAchievementWithId::Create(choice.achievementId, choice.targetCount));
    }
    manager->achievements = scripthost::NewArrayOf<SocialAchievementWithId*>(
        &scripthost::ClassOf<SocialAchievementWithId>(), static_cast<int32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        (*manager->achievements)[static_cast<int32_t>(i)] = records[i];
    return true;
}
} // namespace

// Expects shared0 to take the prefabs and all the scripts, and level0 to take the two scene
// objects. The five plain services are all attempted before the first check; the social content is
// built only if every one of them succeeded, because the condition stops at the first failure.
bool AddProgressContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    const ServiceObject store =
        AddServiceObject(session, scripts, shared0, shared0, "GameStateStore", "GameStateStore");
    const ServiceObject storage =
        AddServiceObject(session, scripts, shared0, shared0, "StorageService", "DocumentCloudStorageService");
    const ServiceObject clock = AddServiceObject(session, scripts, shared0, shared0, "NetworkTime", "NetworkTime");
    const ServiceObject analytics =
        AddServiceObject(session, scripts, shared0, shared0, "AnalyticsService", "ForwardingAnalyticsService");
    const ServiceObject rewards =
        AddServiceObject(session, scripts, shared0, shared0, "AdRewardHandler", "AdRewardHandler");
    ServiceObject social;
    ServiceObject reporters;
    if (store.behaviour == nullptr || storage.behaviour == nullptr || clock.behaviour == nullptr ||
        analytics.behaviour == nullptr || rewards.behaviour == nullptr ||
        !AddSocialContent(session, scripts, shared0, social, reporters))
        return false;
    // The clock's behaviour was checked above, so it can be used directly; the cast still fails if
    // the script's instance is of another class.
    auto* networkTime = dynamic_cast<NetworkTime*>(clock.behaviour->GetInstance());
    if (networkTime == nullptr)
        return false;
    networkTime->timeServerHost = scripthost::NewStringFromUtf8(netkit::kTimeServiceHost);

    // The services' root in the first scene: the store and the clock on every platform; the device's storage
    // service, its analytics sink, the ad rewards, its social manager and the progress reporters in the
    // platform's set.
    const ServiceObject root =
        AddServiceObject(session, scripts, shared0, level0, "ServiceBootstrap", "ServiceBootstrap");
    auto* bootstrap =
        root.behaviour != nullptr ? dynamic_cast<ServiceBootstrap*>(root.behaviour->GetInstance()) : nullptr;
    if (bootstrap == nullptr)
        return false;
    // The arrays hold the prefabs' game objects, not their behaviours. A new service needs its own
    // entry in one of the two lists, or the bootstrap has no reference to it.
    bootstrap->CommonPrefabs = PrefabArray({store.gameObject, clock.gameObject});
    bootstrap->PlatformPrefabs = ServicePrefabSet::Create();
    bootstrap->PlatformPrefabs->prefabs = PrefabArray(
        {storage.gameObject, analytics.gameObject, rewards.gameObject, social.gameObject, reporters.gameObject});

    // The ads plugin starts with the first scene. Shipped data carries no credentials: both stay empty, and
    // the native side takes the configured ones.
    const ServiceObject ads = AddServiceObject(session, scripts, shared0, level0, "BrandrelStartup", "BrandrelStartup");
    auto* startup = Instance<BrandrelStartup>(ads);
    if (startup == nullptr)
        return false;
    startup->appToken = Text("");
    startup->appSecret = Text("");
    startup->registerForPushNotifications = false;
    return true;
}
