#pragma once
// ObjectPool: reusable game objects per prefab, so the slope can be filled and emptied without creating and
// destroying objects. One component in the game scene, reached through static entry points. A returned
// object is deactivated at once and becomes free at the next per-frame flush, so it is never handed out
// again in the frame it came back. Objects the pool did not make are destroyed instead.

#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ObjectPool;

// A prefab to fill at start-up, and how many copies.
class PoolPreload : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PoolPreload, scripthost::ManagedObject, "", "PoolPreload")
  public:
    ZorvaEngine::GameObject* prefab = nullptr;
    int32_t count = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PoolPreload>& c);
};

// The instances of one prefab: handed out, free for reuse, and returned since the last flush.
class PrefabPool
{
  public:
    explicit PrefabPool(ZorvaEngine::GameObject* prefab);

    ZorvaEngine::GameObject* CreateInstance(ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation);
    void Preload(int32_t count);
    ZorvaEngine::GameObject* Take(ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation);
    void Return(ZorvaEngine::GameObject* instance);
    void Flush();

    ZorvaEngine::GameObject* GetPrefab() const { return prefab; }
    const std::vector<ZorvaEngine::GameObject*>& GetInUse() const { return inUse; }
    int32_t CountInUse() const { return static_cast<int32_t>(inUse.size()); }
    int32_t CountFree() const { return static_cast<int32_t>(free.size()); }
    const std::string& ToString() const { return name; }
    void Trace(scripthost::Tracer& tracer) const;

    std::string name;
    ZorvaEngine::GameObject* prefab = nullptr;
    std::vector<ZorvaEngine::GameObject*> inUse;
    std::vector<ZorvaEngine::GameObject*> free;
    std::vector<ZorvaEngine::GameObject*> pending;
};

// One spawn of an instance; turns inactive when the instance is returned.
class SpawnRecord
{
  public:
    ZorvaEngine::GameObject* instance = nullptr;
    PrefabPool* pool = nullptr;
    bool active = true;
};

// A handle that tells whether the object it was made for is still the same live spawn.
class PooledRef
{
  public:
    PooledRef() = default;
    PooledRef(ZorvaEngine::GameObject* object); // NOLINT(google-explicit-constructor): held like the object
    operator ZorvaEngine::GameObject*() { return Resolve(); } // NOLINT(google-explicit-constructor)

    ZorvaEngine::GameObject* Resolve();
    bool IsAlive() { return Resolve() != nullptr; }

    ZorvaEngine::GameObject* target = nullptr;
    ObjectPool* owner = nullptr;
    std::shared_ptr<SpawnRecord> record;
};

class ObjectPool : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ObjectPool, ZorvaEngine::MonoBehaviour, "", "ObjectPool")
  public:
    static ObjectPool* instance;
    static GameEvent<ZorvaEngine::GameObject*> spawned;
    static GameEvent<ZorvaEngine::GameObject*> despawned;
    // The message a returned instance is sent so that its components can reset themselves.
    static constexpr const char* kDespawnMessage = "OnDespawned";

    scripthost::ArrayOf<PoolPreload*>* preload = nullptr;
    // True while the start-up preload runs.
    bool isPreloading = false;

    std::vector<std::unique_ptr<PrefabPool>> pools;
    std::unordered_map<ZorvaEngine::GameObject*, PrefabPool*> byPrefab;
    std::unordered_map<ZorvaEngine::GameObject*, PrefabPool*> setAside;
    std::unordered_map<ZorvaEngine::GameObject*, std::shared_ptr<SpawnRecord>> records;

    static ZorvaEngine::GameObject* Spawn(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation);
    static ZorvaEngine::GameObject* SpawnAtOrigin(ZorvaEngine::GameObject* prefab);
    template <class T>
    static T* SpawnComponent(T* prefab, ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation)
    {
        if (prefab == nullptr || ZorvaEngine::Object::op_Equality(prefab, nullptr))
            return nullptr;
        ZorvaEngine::GameObject* copy = Spawn(prefab->get_gameObject(), position, rotation);
        return copy != nullptr ? copy->template GetComponent<T>() : nullptr;
    }
    template <class T> static T* SpawnComponent(T* prefab)
    {
        return SpawnComponent(prefab, ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f), ZorvaEngine::Quaternion::get_identity());
    }
    static void Despawn(ZorvaEngine::GameObject* instance);
    static void DespawnComponent(ZorvaEngine::Component* component);
    static void DespawnAll();
    static PrefabPool* GetPool(ZorvaEngine::GameObject* prefab);
    static void SubstitutePrefab(ZorvaEngine::GameObject* prefab, ZorvaEngine::GameObject* replacement);
    static void RestorePrefab(ZorvaEngine::GameObject* prefab);
    // True while the pool in the scene fills itself at start-up.
    static bool IsPreloading();

    PrefabPool* GetOrCreatePool(ZorvaEngine::GameObject* prefab);
    void Preload(ZorvaEngine::GameObject* prefab, int32_t count);
    ZorvaEngine::GameObject* SpawnInstance(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                           ZorvaEngine::Quaternion rotation);
    void DespawnInstance(ZorvaEngine::GameObject* instance);
    void ReturnEverything();
    void ReplacePrefab(ZorvaEngine::GameObject* prefab, ZorvaEngine::GameObject* replacement);
    int32_t CountInUse(ZorvaEngine::GameObject* prefab);
    std::shared_ptr<SpawnRecord> GetSpawnRecord(ZorvaEngine::GameObject* instance);

    void Awake();
    void Start();
    void LateUpdate();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<ObjectPool>& c);
    static void ResetForTests();
};

void DeclareObjectPoolScriptClasses(scripthost::ModuleBuilder& m);
