#pragma once
// ServiceBootstrap: the persistent root of the game's services. At the first scene it clones its configured
// service prefabs once, each under itself and bearing its prefab's name, and survives scene loads with them,
// so the behaviours on them and the class-level instances they set stay valid for the whole run. A second
// bootstrap (the first scene loaded again) finds the first one in place and removes itself without making a
// second set.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

// A list of service prefabs; entries may be empty.
class ServicePrefabSet : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ServicePrefabSet, scripthost::ManagedObject, "", "ServicePrefabSet")
  public:
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs = nullptr;

    static ServicePrefabSet* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ServicePrefabSet>& c);
};

class ServiceBootstrap : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ServiceBootstrap, ZorvaEngine::MonoBehaviour, "", "ServiceBootstrap")
  public:
    // The name of the platform set in the log.
    static constexpr const char* kPlatformSetName = "iOS";

    static ServiceBootstrap* Instance;
    static ServiceBootstrap* get_Instance() { return Instance; }
    static void set_Instance(ServiceBootstrap* value) { Instance = value; }

    // Serialized: the prefabs made on every platform, and the set of the platform the game runs on.
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* CommonPrefabs = nullptr;
    ServicePrefabSet* PlatformPrefabs = nullptr;

    void Awake();
    void OnDestroy();
    // Logs the set's name, then makes its prefabs.
    void InstantiateSet(ServicePrefabSet* set, scripthost::ManagedString* name);
    // In array order: an empty entry is logged as an error and skipped; every other one is cloned, named as
    // its prefab and parented under this object.
    void InstantiateAll(scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs);

    static void DeclareScriptMembers(scripthost::ClassBuilder<ServiceBootstrap>& c);
};

void DeclareServiceBootstrapScriptClasses(scripthost::ModuleBuilder& m);
