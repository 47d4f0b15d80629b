#pragma once
// What the game-state manager, the camera and the tips call of the slope world and the skier until those
// areas land. Each records its calls in the stand-ins' call log.
// - PlacementManagerStandIn: the request queue (AddRequest keeps duplicates, ordered by position) and the
//   spawn of one entry of a spawn set (SpawnSetStandIn: its prefabs, lead distance, height offset and the
//   align-to-ground flag).
// - PursuingHazardStandIn: the hazard behind the player (static instance, its transform's position).
// - SequencePlacerStandIn and ItemSpawnSchedulerStandIn: the two ambient spawners (static instances, switched
//   with the run); IsActive is the game-wide flag that a scripted stretch runs (tips wait while it is set);
//   the scheduler's `flag` is the one the game-state manager reads and clears.
// - SkierStandIn: a player form for tests: it records its input hook and gift calls; DespawnAll hands every
//   surface piece back to the pool.

#include "Game/Player/Player.h"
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
    struct Request
    {
        SpawnSetStandIn* set;
        int32_t flag;
        float position;
    };

    // Queues a request, kept ordered by position (duplicates kept).
    void AddRequest(SpawnSetStandIn* set, int32_t flag, float position);
    // Spawns the set's first prefab through the object pool at the point; null for an empty set.
    ZorvaEngine::GameObject* SpawnFromSet(SpawnSetStandIn* set, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation, int32_t layer);
    const std::vector<Request>& GetRequests() const { return requests; }

    void OnEnable();
    void OnDisable();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlacementManagerStandIn>& c);

  private:
    std::vector<Request> requests;
};

class PursuingHazardStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PursuingHazardStandIn, ZorvaEngine::MonoBehaviour, "", "PursuingHazardStandIn")
  public:
    static PursuingHazardStandIn* instance;
    // The live hazard, or null.
    static PursuingHazardStandIn* Live();
    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazardStandIn>& c);
};

class SequencePlacerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SequencePlacerStandIn, ZorvaEngine::MonoBehaviour, "", "SequencePlacerStandIn")
  public:
    static SequencePlacerStandIn* instance;
    // Set while a scripted stretch runs.
    static inline bool IsActive = false;
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SequencePlacerStandIn>& c);
};

class ItemSpawnSchedulerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemSpawnSchedulerStandIn, ZorvaEngine::MonoBehaviour, "", "ItemSpawnSchedulerStandIn")
  public:
    static ItemSpawnSchedulerStandIn* instance;
    bool flag = false;
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemSpawnSchedulerStandIn>& c);
};

class SkierStandIn : public Player
{
    ZORVA_SCRIPT_CLASS(SkierStandIn, Player, "", "SkierStandIn")
  public:
    float input = 0.0f;

    void SetInput(float value) override;
    float GetInput() override { return input; }
    void ReceiveGift(scripthost::ManagedObject* gift, bool taken) override;
    // Hands every surface piece back to the object pool.
    static void DespawnAll();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SkierStandIn>& c);
};

void DeclareWorldStandInScriptClasses(scripthost::ModuleBuilder& m);
