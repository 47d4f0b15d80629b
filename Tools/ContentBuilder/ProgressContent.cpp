#include "Tools/ContentBuilder/ProgressContent.h"

#include "Game/Progress/NetworkTime.h"
#include "Game/Progress/ServiceBootstrap.h"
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
struct ServiceObject
{
    GameObject* gameObject = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

// A root object of the name with a transform and one behaviour of the script, active, into the file.
ServiceObject AddServiceObject(ContentSession& session, ContentScripts& scripts, ContentFile& scriptFile,
                               ContentFile& file, const char* objectName, const char* scriptName)
{
    MonoScript* script = scripts.CreateScript(session, scriptName);
    GameObject* gameObject = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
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
    file.Add(*gameObject);
    file.Add(*transform);
    file.Add(*behaviour);
    return {gameObject, behaviour};
}

ZorvaEngine::GameObject* ScriptGameObject(GameObject* gameObject)
{
    return gameObject != nullptr ? dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(gameObject))
                                 : nullptr;
}

scripthost::ArrayOf<ZorvaEngine::GameObject*>* PrefabArray(const std::vector<GameObject*>& prefabs)
{
    auto* array = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(),
                                                                   static_cast<int32_t>(prefabs.size()));
    for (size_t i = 0; i < prefabs.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = ScriptGameObject(prefabs[i]);
    return array;
}
} // namespace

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
    if (store.behaviour == nullptr || storage.behaviour == nullptr || clock.behaviour == nullptr ||
        analytics.behaviour == nullptr || rewards.behaviour == nullptr)
        return false;
    auto* networkTime = dynamic_cast<NetworkTime*>(clock.behaviour->GetInstance());
    if (networkTime == nullptr)
        return false;
    networkTime->timeServerHost = scripthost::NewStringFromUtf8(netkit::kTimeServiceHost);

    // The services' root in the first scene: the store and the clock on every platform; the device's storage
    // service, its analytics sink and the ad rewards in the platform's set.
    const ServiceObject root =
        AddServiceObject(session, scripts, shared0, level0, "ServiceBootstrap", "ServiceBootstrap");
    auto* bootstrap =
        root.behaviour != nullptr ? dynamic_cast<ServiceBootstrap*>(root.behaviour->GetInstance()) : nullptr;
    if (bootstrap == nullptr)
        return false;
    bootstrap->CommonPrefabs = PrefabArray({store.gameObject, clock.gameObject});
    bootstrap->PlatformPrefabs = ServicePrefabSet::Create();
    bootstrap->PlatformPrefabs->prefabs = PrefabArray({storage.gameObject, analytics.gameObject, rewards.gameObject});
    return true;
}
