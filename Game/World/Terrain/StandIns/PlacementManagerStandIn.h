#pragma once
// PlacementManagerStandIn: what the terrain world and the game-state manager call of the placement manager
// until it lands. It keeps the request queue (AddRequest keeps duplicates, ordered by position), spawns the
// first prefab of a set with a plain copy, records spawns and blocked spans, and writes each call to the
// stand-ins' call log. `PlacementManagerStandIn::Instance` plays `PlacementManager.Instance` (none until one
// wakes). SpawnSetStandIn plays a spawn set: its prefabs, lead distance, height offset and align-to-ground flag.

#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class SpawnSetStandIn : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SpawnSetStandIn, scripthost::ManagedObject, "", "SpawnSetStandIn")
  public:
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs = nullptr;
    float leadDistance = 0.0f;
    float heightOffset = 0.0f;
    bool alignToGround = false;

    // A set of one prefab.
    static SpawnSetStandIn* Create(ZorvaEngine::GameObject* prefab);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SpawnSetStandIn>& c);
};

class PlacementManagerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlacementManagerStandIn, ZorvaEngine::MonoBehaviour, "", "PlacementManagerStandIn")
  public:
    static PlacementManagerStandIn* Instance;

    struct Request
    {
        SpawnSetStandIn* set;
        int32_t flag;
        float position;
    };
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

    // Queues a request, kept ordered by position (duplicates kept).
    void AddRequest(SpawnSetStandIn* set, int32_t flag, float position);
    // Records the call and copies the set's first prefab to the point; null for an empty set.
    ZorvaEngine::GameObject* SpawnFromSet(SpawnSetStandIn* set, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation, int32_t flags);
    void AddBlockedSpan(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to);
    const std::vector<Request>& GetRequests() const { return requests; }

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlacementManagerStandIn>& c);

  private:
    std::vector<Request> requests;
};
