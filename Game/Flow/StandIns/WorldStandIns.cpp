#include "Game/Flow/StandIns/WorldStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/StandIns/ObjectPoolStandIn.h"
#include "Game/Flow/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string ObjectName(ZorvaEngine::Object* object)
{
    return flowtext::IsLive(object) ? flowtext::Utf8(object->get_name()) : std::string("null");
}

std::string SetName(SpawnSetStandIn* set)
{
    if (set == nullptr || set->prefabs == nullptr || set->prefabs->GetLength() == 0)
        return "empty";
    return ObjectName((*set->prefabs)[0]);
}
} // namespace

SpawnSetStandIn* SpawnSetStandIn::Create(ZorvaEngine::GameObject* prefab)
{
    auto* set = scripthost::Heap::New<SpawnSetStandIn>(&scripthost::ClassOf<SpawnSetStandIn>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&set));
    set->prefabs = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
    (*set->prefabs)[0] = prefab;
    return set;
}

void SpawnSetStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SpawnSetStandIn>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&SpawnSetStandIn::prefabs>("prefabs")
        .Field<&SpawnSetStandIn::leadDistance>("leadDistance")
        .Field<&SpawnSetStandIn::heightOffset>("heightOffset")
        .Field<&SpawnSetStandIn::alignToGround>("alignToGround");
}

void PlacementManagerStandIn::AddRequest(SpawnSetStandIn* set, int32_t flag, float position)
{
    char line[160];
    std::snprintf(line, sizeof(line), "PlacementManager.AddRequest %s %d %g", SetName(set).c_str(), flag, position);
    StandInCallLog::Record(line);
    const auto at = std::upper_bound(requests.begin(), requests.end(), position,
                                     [](float p, const Request& r) { return p < r.position; });
    requests.insert(at, Request{set, flag, position});
}

ZorvaEngine::GameObject* PlacementManagerStandIn::SpawnFromSet(SpawnSetStandIn* set, ZorvaEngine::Vector3 position,
                                                               ZorvaEngine::Quaternion rotation, int32_t layer)
{
    char line[200];
    std::snprintf(line, sizeof(line), "PlacementManager.SpawnFromSet %s (%g, %g, %g) %d", SetName(set).c_str(),
                  position.x, position.y, position.z, layer);
    StandInCallLog::Record(line);
    if (set == nullptr || set->prefabs == nullptr || set->prefabs->GetLength() == 0)
        return nullptr;
    return ObjectPoolStandIn::Spawn((*set->prefabs)[0], position, rotation);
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

void PlacementManagerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (const Request& request : requests)
        tracer.Mark(request.set);
}

void PlacementManagerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PlacementManagerStandIn>& c)
{
    c.Method<&PlacementManagerStandIn::OnEnable>("OnEnable").Method<&PlacementManagerStandIn::OnDisable>("OnDisable");
}

PursuingHazardStandIn* PursuingHazardStandIn::instance = nullptr;

PursuingHazardStandIn* PursuingHazardStandIn::Live()
{
    return flowtext::IsLive(instance) ? instance : nullptr;
}

void PursuingHazardStandIn::Awake()
{
    instance = this;
}

void PursuingHazardStandIn::OnDestroy()
{
    if (instance == this)
        instance = nullptr;
}

void PursuingHazardStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazardStandIn>& c)
{
    c.Field<&PursuingHazardStandIn::instance>("instance", scripthost::kFieldPrivate)
        .Method<&PursuingHazardStandIn::Awake>("Awake")
        .Method<&PursuingHazardStandIn::OnDestroy>("OnDestroy");
}

SequencePlacerStandIn* SequencePlacerStandIn::instance = nullptr;

void SequencePlacerStandIn::Awake()
{
    instance = this;
}
void SequencePlacerStandIn::OnEnable()
{
    StandInCallLog::Record("SequencePlacer.Enable");
}
void SequencePlacerStandIn::OnDisable()
{
    StandInCallLog::Record("SequencePlacer.Disable");
}
void SequencePlacerStandIn::OnDestroy()
{
    if (instance == this)
        instance = nullptr;
}

void SequencePlacerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SequencePlacerStandIn>& c)
{
    c.Field<&SequencePlacerStandIn::instance>("instance", scripthost::kFieldPrivate)
        .Method<&SequencePlacerStandIn::Awake>("Awake")
        .Method<&SequencePlacerStandIn::OnEnable>("OnEnable")
        .Method<&SequencePlacerStandIn::OnDisable>("OnDisable")
        .Method<&SequencePlacerStandIn::OnDestroy>("OnDestroy");
}

ItemSpawnSchedulerStandIn* ItemSpawnSchedulerStandIn::instance = nullptr;

void ItemSpawnSchedulerStandIn::Awake()
{
    instance = this;
}
void ItemSpawnSchedulerStandIn::OnEnable()
{
    StandInCallLog::Record("ItemSpawnScheduler.Enable");
}
void ItemSpawnSchedulerStandIn::OnDisable()
{
    StandInCallLog::Record("ItemSpawnScheduler.Disable");
}
void ItemSpawnSchedulerStandIn::OnDestroy()
{
    if (instance == this)
        instance = nullptr;
}

void ItemSpawnSchedulerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ItemSpawnSchedulerStandIn>& c)
{
    c.Field<&ItemSpawnSchedulerStandIn::instance>("instance", scripthost::kFieldPrivate)
        .Field<&ItemSpawnSchedulerStandIn::flag>("flag")
        .Method<&ItemSpawnSchedulerStandIn::Awake>("Awake")
        .Method<&ItemSpawnSchedulerStandIn::OnEnable>("OnEnable")
        .Method<&ItemSpawnSchedulerStandIn::OnDisable>("OnDisable")
        .Method<&ItemSpawnSchedulerStandIn::OnDestroy>("OnDestroy");
}

void SkierStandIn::SetInput(float value)
{
    input = value;
    char line[64];
    std::snprintf(line, sizeof(line), "Skier.SetInput %g", value);
    StandInCallLog::Record(line);
}

void SkierStandIn::ReceiveGift(scripthost::ManagedObject* gift, bool taken)
{
    StandInCallLog::Record(std::string("Skier.ReceiveGift ") + (taken ? "true" : "false"));
}

void SkierStandIn::DespawnAll()
{
    StandInCallLog::Record("Skier.DespawnAll");
}

void SkierStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SkierStandIn>& c)
{
    c.Field<&SkierStandIn::input>("input", scripthost::kFieldPrivate);
}

void DeclareWorldStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SpawnSetStandIn>();
    m.Class<PlacementManagerStandIn>();
    m.Class<PursuingHazardStandIn>();
    m.Class<SequencePlacerStandIn>();
    m.Class<ItemSpawnSchedulerStandIn>();
    m.Class<SkierStandIn>();
}
