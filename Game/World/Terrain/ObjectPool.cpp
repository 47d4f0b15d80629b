/*
 * Hands out, takes back and recycles game objects, with one PrefabPool per prefab and one
 * SpawnRecord per spawn. The static calls go through the live pool component and do nothing, or
 * return null or false, without one. A returned object is deactivated and waits in pending, still
 * counted as in use, until LateUpdate flushes it to the free list. Spawning and returning enable
 * the component so that this flush runs, after which it disables itself. Handles (PooledRef) share
 * the spawn's record and so notice when their spawn has ended.
 */
#include "Game/World/Terrain/ObjectPool.h"

#include "Game/Progress/SerializableClass.h"
#include "Game/World/Terrain/PooledParticleEffect.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

using terraintext::IsLive;
using ZorvaEngine::GameObject;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

ObjectPool* ObjectPool::instance = nullptr;
// Both events are static and outlive any one pool component: OnDestroy leaves their handlers in
// place, and ResetForTests clears them.
GameEvent<GameObject*> ObjectPool::spawned;
GameEvent<GameObject*> ObjectPool::despawned;

namespace
{
// Set on objects parked in the pool; Take resets the flags to 0 when it reuses one.
constexpr int32_t kHideInHierarchy = 1;

bool Holds(const std::vector<GameObject*>& list, GameObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// The static pointer may still name a destroyed pool, so the entry points go through this check
// instead of reading it directly.
ObjectPool* LivePool()
{
    return IsLive(ObjectPool::instance) ? ObjectPool::instance : nullptr;
}
} // namespace

void PoolPreload::DeclareScriptMembers(scripthost::ClassBuilder<PoolPreload>& c)
{
    c.Flags(kSerializableClassFlag).Field<&PoolPreload::prefab>("prefab").Field<&PoolPreload::count>("count");
}

// ---------------------------------------------------------------------------------------------------------
// PrefabPool

PrefabPool::PrefabPool(GameObject* prefab_) : prefab(prefab_)
{
    // The name is copied once and given to each clone, so renaming the prefab later does not
    // affect the pool.
    if (IsLive(prefab))
        name = terraintext::Utf8(prefab->get_name());
}

GameObject* PrefabPool::CreateInstance(Vector3 position, Quaternion rotation)
{
    auto* clone = dynamic_cast<GameObject*>(ZorvaEngine::Object::Instantiate(prefab, position, rotation));
    if (clone == nullptr)
        return nullptr;
    clone->set_name(terraintext::Str(name));
    PooledParticleEffect::Attach(clone);
    return clone;
}

void PrefabPool::Preload(int32_t count)
{
    // Tops the pool up to count rather than adding count: for 10 wanted, 3 in use and 2 free, it
    // creates 5. Pending objects need no term of their own because they are still listed in inUse.
    for (int32_t n = count - CountInUse() - CountFree(); n > 0; --n)
    {
        GameObject* created = CreateInstance(Vector3::get_zero(), Quaternion::get_identity());
        if (created == nullptr)
            return;
        // Leaves a new copy as Return leaves a used one: inactive, without a parent and hidden,
        // but directly in the free list, since it was never handed out.
        created->SetActive(false);
        created->get_transform()->set_parent(nullptr);
        created->set_hideFlags(kHideInHierarchy);
        free.push_back(created);
    }
}

// Reuses the object that has been free the longest and creates a new one only when no live free
// object is left. Returns null, with nothing added to inUse, if creation fails.
GameObject* PrefabPool::Take(Vector3 position, Quaternion rotation)
{
    GameObject* taken = nullptr;
    // Free objects destroyed behind the pool's back are dropped rather than handed out.
    while (!free.empty() && !IsLive(free.front()))
        free.erase(free.begin());
    if (free.empty())
    {
        taken = CreateInstance(position, rotation);
        if (taken == nullptr)
            return nullptr;
    }
    else
    {
        taken = free.front();
        free.erase(free.begin());
        ZorvaEngine::Transform* transform = taken->get_transform();
        // Placed while still inactive, so code that runs on activation already sees the new
        // position and rotation.
        transform->set_position(position);
        transform->set_rotation(rotation);
        taken->SetActiveRecursively(true);
        taken->set_hideFlags(0);
    }
    inUse.push_back(taken);
    return taken;
}

// Retires an object without freeing it yet. One that is dead, pending or already free is ignored,
// so a second return cannot list it twice and later hand it to two users.
void PrefabPool::Return(GameObject* returned)
{
    if (!IsLive(returned) || Holds(pending, returned) || Holds(free, returned))
        return;
    // Sent before deactivation, while the components can still react. A receiver may destroy the
    // object, which is why it is checked again straight after.
    returned->SendMessage(terraintext::Str(ObjectPool::kDespawnMessage), nullptr, ZorvaEngine::DontRequireReceiver);
    if (!IsLive(returned))
        return;
    ZorvaEngine::Transform* transform = returned->get_transform();
    ZorvaEngine::Transform* parent = transform->get_parent();
    if (IsLive(parent))
    {
        // The object is detached only from a parent that is active in the hierarchy; under an
        // inactive one it keeps its parent and a warning is logged.
        if (parent->get_gameObject()->get_activeInHierarchy())
            transform->set_parent(nullptr);
        else
            ZorvaEngine::Debug::LogWarning(terraintext::Str("Pooled object " + terraintext::Utf8(returned->get_name()) +
                                                            " was returned under the inactive parent " +
                                                            terraintext::Utf8(parent->get_name()) +
                                                            "; it stays parented."));
    }
    returned->SetActiveRecursively(false);
    returned->set_hideFlags(kHideInHierarchy);
    // It stays in inUse as well until Flush, so CountInUse includes it for the moment.
    pending.push_back(returned);
}

// Moves pending objects to the free list in the order they came back, which is also the order in
// which Take reuses them.
void PrefabPool::Flush()
{
    while (!pending.empty())
    {
        GameObject* back = pending.front();
        pending.erase(pending.begin());
        auto it = std::find(inUse.begin(), inUse.end(), back);
        if (it != inUse.end())
            inUse.erase(it);
        free.push_back(back);
    }
}

void PrefabPool::Trace(scripthost::Tracer& tracer) const
{
    // This class is not a script object itself, so ObjectPool's trace calls it to keep the prefab
    // and the instances alive.
    tracer.Mark(prefab);
    for (const std::vector<GameObject*>* list : {&inUse, &free, &pending})
        for (GameObject* object : *list)
            tracer.Mark(object);
}

// ---------------------------------------------------------------------------------------------------------
// PooledRef

PooledRef::PooledRef(GameObject* object) : target(object), owner(ObjectPool::instance)
{
    // Without a pool the handle stays a plain reference.
    if (object != nullptr && LivePool() != nullptr)
        record = ObjectPool::instance->GetSpawnRecord(object);
}

// Gives the object only while the spawn it was taken from lasts. Each spawn gets a new record, so
// if an object is returned and spawned again, an old handle still holds the first, inactive record
// and yields null, though the object is live.
GameObject* PooledRef::Resolve()
{
    // A handle made before the object had a record, or while no pool was live, picks the record up
    // here on a later call.
    if (record == nullptr && target != nullptr && LivePool() != nullptr)
        record = ObjectPool::instance->GetSpawnRecord(target);
    // Objects the pool did not spawn have no record, and for them only their own life counts.
    if (record == nullptr)
        return IsLive(target) ? target : nullptr;
    if (!IsLive(record->instance) || !record->active)
        return nullptr;
    return record->instance;
}

// ---------------------------------------------------------------------------------------------------------
// ObjectPool: static entry points

GameObject* ObjectPool::Spawn(GameObject* prefab, Vector3 position, Quaternion rotation)
{
    ObjectPool* pool = LivePool();
    if (pool == nullptr || !IsLive(prefab))
        return nullptr;
    return pool->SpawnInstance(prefab, position, rotation);
}

GameObject* ObjectPool::SpawnAtOrigin(GameObject* prefab)
{
    return Spawn(prefab, Vector3::get_zero(), Quaternion::get_identity());
}

// Without a live pool this does nothing, so the object is neither returned nor destroyed.
void ObjectPool::Despawn(GameObject* object)
{
    if (ObjectPool* pool = LivePool())
        pool->DespawnInstance(object);
}

void ObjectPool::DespawnComponent(ZorvaEngine::Component* component)
{
    if (IsLive(component))
        Despawn(component->get_gameObject());
}

void ObjectPool::DespawnAll()
{
    if (ObjectPool* pool = LivePool())
        pool->ReturnEverything();
}

// Creates the prefab's pool on first request, so null means only that no pool component is live.
PrefabPool* ObjectPool::GetPool(GameObject* prefab)
{
    ObjectPool* pool = LivePool();
    return pool != nullptr ? pool->GetOrCreatePool(prefab) : nullptr;
}

void ObjectPool::SubstitutePrefab(GameObject* prefab, GameObject* replacement)
{
    if (ObjectPool* pool = LivePool())
        pool->ReplacePrefab(prefab, replacement);
}

// Substituting a prefab for itself makes ReplacePrefab find the original pool among those set
// aside and put it back.
void ObjectPool::RestorePrefab(GameObject* prefab)
{
    SubstitutePrefab(prefab, prefab);
}

bool ObjectPool::IsPreloading()
{
    ObjectPool* pool = LivePool();
    return pool != nullptr && pool->isPreloading;
}

// ---------------------------------------------------------------------------------------------------------
// ObjectPool: instance operations

PrefabPool* ObjectPool::GetOrCreatePool(GameObject* prefab)
{
    auto it = byPrefab.find(prefab);
    if (it != byPrefab.end())
        return it->second;
    // The pools are held by unique_ptr so that their addresses stay fixed as the vector grows;
    // byPrefab, setAside and the records keep raw pointers to them.
    pools.push_back(std::make_unique<PrefabPool>(prefab));
    byPrefab[prefab] = pools.back().get();
    return pools.back().get();
}

void ObjectPool::Preload(GameObject* prefab, int32_t count)
{
    if (IsLive(prefab))
        GetOrCreatePool(prefab)->Preload(count);
}

GameObject* ObjectPool::SpawnInstance(GameObject* prefab, Vector3 position, Quaternion rotation)
{
    set_enabled(true);
    PrefabPool* pool = GetOrCreatePool(prefab);
    GameObject* taken = pool->Take(position, rotation);
    if (taken == nullptr)
        return nullptr;
    // A new record replaces the object's previous one in the map, while handles to the earlier
    // spawn keep the old record alive through their shared pointer.
    auto record = std::make_shared<SpawnRecord>();
    record->instance = taken;
    record->pool = pool;
    records[taken] = record;
    // Raised after the record is stored, so a handler that makes a handle to the object gets the
    // new spawn's record.
    if (spawned.HasHandlers())
        spawned.Raise(taken);
    return taken;
}

void ObjectPool::DespawnInstance(GameObject* object)
{
    if (!IsLive(object))
        return;
    auto it = records.find(object);
    if (it != records.end() && it->second->pool != nullptr)
    {
        // Holds the record by value, because a handler may spawn, and inserting into the map can
        // invalidate the iterator.
        std::shared_ptr<SpawnRecord> record = it->second;
        // Cleared before the event, so handles already resolve to null while the handlers run.
        record->active = false;
        if (despawned.HasHandlers())
            despawned.Raise(object);
        record->pool->Return(object);
        set_enabled(true);
        return;
    }
    // An object without a record did not come from this pool, so after the event it is destroyed
    // instead of kept.
    if (despawned.HasHandlers())
        despawned.Raise(object);
    ZorvaEngine::Object::Destroy(object);
}

namespace
{
// The records keyed by their objects come out of the map in the order of the objects' addresses, which
// differs from process to process; the returns that fill the free lists (and so decide which object the
// next spawn reuses) go in the order of the objects' instance IDs instead, which the engine hands out the
// same way in every run.
void InInstanceOrder(std::vector<std::shared_ptr<SpawnRecord>>& records)
{
    // A dead instance is given 0 rather than asked for its ID; both callers skip dead instances
    // afterwards.
    const auto id = [](const std::shared_ptr<SpawnRecord>& record)
    { return IsLive(record->instance) ? record->instance->GetInstanceID() : 0; };
    std::stable_sort(records.begin(), records.end(),
                     [&id](const std::shared_ptr<SpawnRecord>& a, const std::shared_ptr<SpawnRecord>& b)
                     { return id(a) < id(b); });
}
} // namespace

// Returns the live instance of each record. Receivers get the despawn message, but the despawned
// event is not raised here as it is in DespawnInstance. Instances returned earlier still have
// records, and Return ignores them.
void ObjectPool::ReturnEverything()
{
    // A copy: returning sends messages whose receivers may spawn.
    std::vector<std::shared_ptr<SpawnRecord>> all;
    all.reserve(records.size());
    for (auto& [object, record] : records)
        all.push_back(record);
    InInstanceOrder(all);
    for (const std::shared_ptr<SpawnRecord>& record : all)
        if (record->pool != nullptr && IsLive(record->instance))
        {
            record->active = false;
            record->pool->Return(record->instance);
        }
    set_enabled(true);
}

// Makes later spawns of prefab use copies of replacement. The map key stays the original prefab,
// so callers go on asking for it. Example: replacing A by B puts A's pool in setAside under A and
// B's pool in byPrefab under A; restoring A swaps the two back.
void ObjectPool::ReplacePrefab(GameObject* prefab, GameObject* replacement)
{
    auto found = byPrefab.find(prefab);
    if (found == byPrefab.end())
    {
        ZorvaEngine::Debug::LogError(terraintext::Str(
            "Cannot substitute for " + (IsLive(prefab) ? terraintext::Utf8(prefab->get_name()) : std::string("null")) +
            ", it has no pool; replacement " +
            (IsLive(replacement) ? terraintext::Utf8(replacement->get_name()) : std::string("null"))));
        return;
    }
    PrefabPool* pool = found->second;
    if (pool->prefab == replacement)
        return;
    // The new pool is filled to the old one's size: 6 in use, pending ones included, and 4 free
    // give 10.
    const int32_t total = pool->CountInUse() + pool->CountFree();
    std::vector<std::shared_ptr<SpawnRecord>> owned;
    // Gathered before any return, because message receivers may spawn and so change the map during
    // the loop.
    for (auto& [object, record] : records)
        if (record->pool == pool)
            owned.push_back(record);
    InInstanceOrder(owned);
    for (const std::shared_ptr<SpawnRecord>& record : owned)
        if (IsLive(record->instance))
        {
            record->active = false;
            pool->Return(record->instance);
        }
    if (ObjectPool* live = LivePool())
        live->set_enabled(true);
    PrefabPool* newPool = nullptr;
    // A replacement used before gets its old pool back with the instances it has, without a new
    // preload.
    auto aside = setAside.find(replacement);
    if (aside != setAside.end())
    {
        newPool = aside->second;
        setAside.erase(aside);
    }
    else
    {
        pools.push_back(std::make_unique<PrefabPool>(replacement));
        newPool = pools.back().get();
        newPool->Preload(total);
    }
    // Stored under the pool's own prefab, which differs from the map key once a substitution is in
    // force. The pool also stays in pools, so the objects just returned to it are still flushed
    // and traced.
    setAside[pool->prefab] = pool;
    byPrefab[prefab] = newPool;
}

// Includes objects returned since the last flush, and gives 0 for a prefab without a pool, without
// creating one.
int32_t ObjectPool::CountInUse(GameObject* prefab)
{
    auto it = byPrefab.find(prefab);
    return it != byPrefab.end() ? it->second->CountInUse() : 0;
}

// The record may be inactive, since returning an object does not remove its entry; callers must
// check active.
std::shared_ptr<SpawnRecord> ObjectPool::GetSpawnRecord(GameObject* object)
{
    auto it = records.find(object);
    return it != records.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// ObjectPool: lifecycle

// The instance is reachable from the moment the pool wakes, so that behaviours starting before it in the
// same frame spawn through it rather than finding no pool.
void ObjectPool::Awake()
{
    instance = this;
}

void ObjectPool::Start()
{
    instance = this;
    // Raised around the loop so that code running while the copies are created can tell preloading
    // from a real spawn through IsPreloading.
    isPreloading = true;
    for (int32_t i = 0; preload != nullptr && i < preload->GetLength(); ++i)
        if (PoolPreload* entry = (*preload)[i])
            Preload(entry->prefab, entry->count);
    isPreloading = false;
}

void ObjectPool::LateUpdate()
{
    for (const std::unique_ptr<PrefabPool>& pool : pools)
        pool->Flush();
    // With nothing pending there is no work per frame; the next spawn or return enables the
    // component again.
    set_enabled(false);
}

// The instance stays set (a later pool replaces it), but a destroyed pool lets go of its prefabs and
// instances, so that unloading the scene's assets is not held up by it.
void ObjectPool::OnDestroy()
{
    // The maps and records point into the pools, so all four are emptied together. Handles may
    // keep a record beyond this point, so Resolve must go on reading only its instance and active
    // flag, not its pool.
    pools.clear();
    byPrefab.clear();
    setAside.clear();
    records.clear();
}

void ObjectPool::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // Covers the pools set aside too, since pools owns every PrefabPool.
    for (const std::unique_ptr<PrefabPool>& pool : pools)
        pool->Trace(tracer);
    for (auto& [object, record] : records)
        tracer.Mark(object);
}

void ObjectPool::DeclareScriptMembers(scripthost::ClassBuilder<ObjectPool>& c)
{
    c.Field<&ObjectPool::instance>("instance", scripthost::kFieldPrivate)
        .Field<&ObjectPool::preload>("preload")
        .Field<&ObjectPool::isPreloading>("isPreloading", scripthost::kFieldPrivate)
        .Method<&ObjectPool::Awake>("Awake")
        .Method<&ObjectPool::Start>("Start")
        .Method<&ObjectPool::LateUpdate>("LateUpdate")
        .Method<&ObjectPool::OnDestroy>("OnDestroy");
}

void ObjectPool::ResetForTests()
{
    // Static state would otherwise carry over from one test to the next.
    instance = nullptr;
    spawned.Clear();
    despawned.Clear();
}

void DeclareObjectPoolScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PoolPreload>();
    m.Class<ObjectPool>();
    m.Class<PooledParticleEffect>();
}
