/*
 * Stands in for placement by recording what callers ask and spawning the first prefab of a set
 * through ObjectPool. Requests wait in a list sorted by position that is only read through
 * GetRequests, while spawns happen at once and are recorded with their arguments. Enabling,
 * disabling, requests and spawns also leave a line in StandInCallLog. Disabling drops the requests
 * but keeps the spawn and blocked-span records.
 */
#include "Game/World/Terrain/StandIns/PlacementManagerStandIn.h"

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Labels a set in the log by its first prefab's name, with fixed words for a set without prefabs
// and for a null or destroyed first prefab.
std::string SetName(SpawnSetStandIn* set)
{
    if (set == nullptr || set->prefabs == nullptr || set->prefabs->GetLength() == 0)
        return "empty";
    ZorvaEngine::GameObject* prefab = (*set->prefabs)[0];
    if (prefab == nullptr || ZorvaEngine::Object::op_Equality(prefab, nullptr))
        return "null";
    scripthost::ManagedString* name = prefab->get_name();
    return scripthost::StringToUtf8(name);
}
} // namespace

SpawnSetStandIn* SpawnSetStandIn::Create(ZorvaEngine::GameObject* prefab)
{
    auto* set = scripthost::Heap::New<SpawnSetStandIn>(&scripthost::ClassOf<SpawnSetStandIn>());
    // Allocating the array below may trigger a collection, and until this returns only the local
    // pointer refers to the set, so it is rooted first.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&set));
    set->prefabs = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
    (*set->prefabs)[0] = prefab;
    return set;
}

void SpawnSetStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SpawnSetStandIn>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&SpawnSetStandIn::prefabs>("prefabs")
        .Field<&SpawnSetStandIn::leadDistance>("leadDistance")
        .Field<&SpawnSetStandIn::heightOffset>("heightOffset")
        .Field<&SpawnSetStandIn::alignToGround>("alignToGround");
}

PlacementManagerStandIn* PlacementManagerStandIn::Instance = nullptr;

void PlacementManagerStandIn::AddRequest(SpawnSetStandIn* set, int32_t flag, float position)
{
    char line[160];
    // A line longer than the buffer is cut off, not overrun, so a very long prefab name can lose
    // the values after it.
    std::snprintf(line, sizeof(line), "PlacementManager.AddRequest %s %d %g", SetName(set).c_str(), flag, position);
    StandInCallLog::Record(line);
    // upper_bound finds the slot after equal positions, so ties keep their arrival order: adding
    // 20 to 10, 20, 30 puts it between the old 20 and the 30.
    const auto at = std::upper_bound(requests.begin(), requests.end(), position,
                                     [](float p, const Request& r) { return p < r.position; });
    requests.insert(at, Request{set, flag, position});
}

ZorvaEngine::GameObject* PlacementManagerStandIn::SpawnFromSet(SpawnSetStandIn* set, ZorvaEngine::Vector3 position,
                                                               ZorvaEngine::Quaternion rotation, int32_t flags)
{
    char line[200];
    std::snprintf(line, sizeof(line), "PlacementManager.SpawnFromSet %s (%g, %g, %g) %d", SetName(set).c_str(),
                  position.x, position.y, position.z, flags);
    StandInCallLog::Record(line);
    // Recorded before the empty check, so a call with a null or empty set still shows up although
    // it spawns nothing.
    spawnCalls.push_back({set, position, rotation, flags});
    if (set == nullptr || set->prefabs == nullptr || set->prefabs->GetLength() == 0)
        return nullptr;
    return ObjectPool::Spawn((*set->prefabs)[0], position, rotation);
}

void PlacementManagerStandIn::AddBlockedSpan(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to)
{
    // Goes into the list only; unlike requests and spawns, it writes no log line.
    blockedSpans.push_back({from, to});
}

void PlacementManagerStandIn::Awake()
{
    Instance = this;
}

void PlacementManagerStandIn::OnEnable()
{
    StandInCallLog::Record("PlacementManager.Enable");
}

void PlacementManagerStandIn::OnDisable()
{
    StandInCallLog::Record("PlacementManager.Disable");
    requests.clear();
}

void PlacementManagerStandIn::OnDestroy()
{
    // A manager that woke later may have replaced this one, and its pointer must survive.
    if (Instance == this)
        Instance = nullptr;
}

void PlacementManagerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // Both vectors hold sets that the heap cannot see through declared fields. Marking them keeps
    // a recorded set alive for as long as its record exists.
    for (const Request& request : requests)
        tracer.Mark(request.set);
    for (const SpawnCall& call : spawnCalls)
        tracer.Mark(call.set);
}

void PlacementManagerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PlacementManagerStandIn>& c)
{
    c.Field<&PlacementManagerStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Method<&PlacementManagerStandIn::Awake>("Awake")
        .Method<&PlacementManagerStandIn::OnEnable>("OnEnable")
        .Method<&PlacementManagerStandIn::OnDisable>("OnDisable")
        .Method<&PlacementManagerStandIn::OnDestroy>("OnDestroy");
}
