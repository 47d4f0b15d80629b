/*
 * Makes the game's service objects at start-up and keeps a single set of them alive. Awake decides
 * which copy owns the class-level Instance; the owner then clones the common prefabs and, after
 * them, the platform set through the same cloning loop. OnDestroy gives Instance up again, but
 * only for the copy that holds it. The remaining functions create a prefab set and describe both
 * classes to the script host.
 */
#include "Game/Progress/ServiceBootstrap.h"

#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/SerializableClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <string>

namespace
{
// The fixed log texts.
constexpr const char* kBootstrapStartingText = "ServiceBootstrap: starting the game's services";
constexpr const char* kBootstrapSetText = "ServiceBootstrap: creating the service set ";
constexpr const char* kBootstrapEmptyEntryText = "ServiceBootstrap: a service prefab entry is empty and was skipped";
constexpr const char* kBootstrapSecondCopyText = "ServiceBootstrap: the services run already; this copy removes itself";

// Uses the engine's own conversion to bool, because a pointer that is not null can still stand for
// no live object.
bool IsLiveService(ZorvaEngine::Object* object)
{
    return ZorvaEngine::Object::op_Implicit(object);
}
} // namespace

ServiceBootstrap* ServiceBootstrap::Instance = nullptr;

ServicePrefabSet* ServicePrefabSet::Create()
{
    return scripthost::Heap::New<ServicePrefabSet>(&scripthost::ClassOf<ServicePrefabSet>());
}

void ServicePrefabSet::DeclareScriptMembers(scripthost::ClassBuilder<ServicePrefabSet>& c)
{
    c.Flags(kSerializableClassFlag).Field<&ServicePrefabSet::prefabs>("prefabs");
}

void ServiceBootstrap::Awake()
{
    // The first scene loaded again brings its bootstrap again: the services made the first time stay the only
    // ones.
    if (Instance != nullptr && Instance != this && IsLiveService(Instance))
    {
        Tumblecrest::LogProgressLine(kBootstrapSecondCopyText);
        ZorvaEngine::Object::Destroy(get_gameObject());
        return;
    }
    // Set before any clone is made, so that service code running during the cloning already finds
    // Instance in place.
    Instance = this;
    ZorvaEngine::Object::DontDestroyOnLoad(get_gameObject());
    Tumblecrest::LogProgressLine(kBootstrapStartingText);
    InstantiateAll(CommonPrefabs);
    InstantiateSet(PlatformPrefabs, scripthost::NewStringFromUtf8(kPlatformSetName));
}

void ServiceBootstrap::OnDestroy()
{
    // The surplus copy that Awake destroys also gets here; without the test its end would clear
    // the Instance of the copy that stays.
    if (Instance == this)
        Instance = nullptr;
}

void ServiceBootstrap::InstantiateSet(ServicePrefabSet* set, scripthost::ManagedString* name)
{
    Tumblecrest::LogProgressLine(std::string(kBootstrapSetText) + scripthost::StringToUtf8(name));
    // A missing platform set is allowed: its name is still logged, and nothing is cloned.
    if (set != nullptr)
        InstantiateAll(set->prefabs);
}

void ServiceBootstrap::InstantiateAll(scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs)
{
    if (prefabs == nullptr)
        return;
    ZorvaEngine::Transform* parent = get_transform();
    for (int32_t i = 0; i < prefabs->GetLength(); ++i)
    {
        ZorvaEngine::GameObject* prefab = (*prefabs)[i];
        if (!IsLiveService(prefab))
        {
            Tumblecrest::LogProgressError(kBootstrapEmptyEntryText);
            continue;
        }
        auto* clone = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab));
        // A result that is no GameObject is passed over without a log entry, and the loop goes on
        // with the next prefab.
        if (clone == nullptr)
            continue;
        clone->set_name(prefab->get_name());
        clone->get_transform()->set_parent(parent);
    }
}

void ServiceBootstrap::DeclareScriptMembers(scripthost::ClassBuilder<ServiceBootstrap>& c)
{
    c.Field<&ServiceBootstrap::CommonPrefabs>("CommonPrefabs")
        .Field<&ServiceBootstrap::PlatformPrefabs>("PlatformPrefabs")
        .Method<&ServiceBootstrap::get_Instance>("get_Instance")
        .Method<&ServiceBootstrap::set_Instance>("set_Instance")
        .Method<&ServiceBootstrap::Awake>("Awake")
        .Method<&ServiceBootstrap::OnDestroy>("OnDestroy")
        .Method<&ServiceBootstrap::InstantiateSet>("InstantiateSet")
        .Method<&ServiceBootstrap::InstantiateAll>("InstantiateAll");
}

void DeclareServiceBootstrapScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ServicePrefabSet>();
    m.Class<ServiceBootstrap>();
}
