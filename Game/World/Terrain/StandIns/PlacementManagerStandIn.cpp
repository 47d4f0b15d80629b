#include "Game/World/Terrain/StandIns/PlacementManagerStandIn.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

PlacementManagerStandIn* PlacementManagerStandIn::Instance = nullptr;

ZorvaEngine::GameObject* PlacementManagerStandIn::SpawnFromSet(SpawnSetStandIn* set, ZorvaEngine::Vector3 position,
                                                               ZorvaEngine::Quaternion rotation, int32_t flags)
{
    spawnCalls.push_back({set, position, rotation, flags});
    return nullptr;
}

void PlacementManagerStandIn::AddBlockedSpan(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to)
{
    blockedSpans.push_back({from, to});
}

void PlacementManagerStandIn::Awake()
{
    Instance = this;
}

void PlacementManagerStandIn::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void PlacementManagerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (const SpawnCall& call : spawnCalls)
        tracer.Mark(call.set);
}

void PlacementManagerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PlacementManagerStandIn>& c)
{
    c.Field<&PlacementManagerStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Method<&PlacementManagerStandIn::Awake>("Awake")
        .Method<&PlacementManagerStandIn::OnDestroy>("OnDestroy");
}
