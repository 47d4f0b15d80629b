#pragma once
// PlacementManagerStandIn: what the terrain world calls of the placement manager until it lands: spawning
// from a set at a segment's start and blocking free placement over a span. It records the calls and spawns
// nothing. `PlacementManagerStandIn::Instance` plays `PlacementManager.Instance` (none until one wakes).
// SpawnSetStandIn plays the spawn set a template names.

#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class SpawnSetStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SpawnSetStandIn, ZorvaEngine::MonoBehaviour, "", "SpawnSetStandIn")
};

class PlacementManagerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlacementManagerStandIn, ZorvaEngine::MonoBehaviour, "", "PlacementManagerStandIn")
  public:
    static PlacementManagerStandIn* Instance;

    struct SpawnCall
    {
        SpawnSetStandIn* set = nullptr;
        ZorvaEngine::Vector3 position;
        ZorvaEngine::Quaternion rotation;
        int32_t flags = 0;
    };
    struct BlockedSpan
    {
        ZorvaEngine::Vector3 from;
        ZorvaEngine::Vector3 to;
    };
    std::vector<SpawnCall> spawnCalls;
    std::vector<BlockedSpan> blockedSpans;

    // Records the call; spawns nothing (no object).
    ZorvaEngine::GameObject* SpawnFromSet(SpawnSetStandIn* set, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation, int32_t flags);
    void AddBlockedSpan(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to);

    void Awake();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlacementManagerStandIn>& c);
};
