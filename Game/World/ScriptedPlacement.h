#pragma once
// Small placement behaviours that spawn through the main placement manager:
// - ToggledSpawnSet: a spawn set whose prefabs are those the collection checklist's prefab toggle list leaves
//   switched on.
// - SetSpawnPoint: when enabled during a run, places one object of a weighted, shuffled choice of sets at its
//   own position and rotation and switches the placed object's motion off (its motor and its animation).
// - SpawnRow: when enabled during a run and with a chance, places a row of one set along its right axis.
// - BlockedSpanMarker: when enabled, closes a stretch of x from its position to free placement.

#include "Game/World/Terrain/PlacementManager.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class ToggledSpawnSet : public SpawnSet
{
    ZORVA_SCRIPT_CLASS(ToggledSpawnSet, SpawnSet, "", "ToggledSpawnSet")
  public:
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* GetPrefabs() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ToggledSpawnSet>& c) {}
};

// SetSpawnPoint/Choice.
class SpawnPointChoice : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SpawnPointChoice, scripthost::ManagedObject, "", "SetSpawnPoint/Choice")
  public:
    SpawnSet* set = nullptr;
    int32_t weight = 1;
    static SpawnPointChoice* Create(SpawnSet* set, int32_t weight);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SpawnPointChoice>& c);
};

class SetSpawnPoint : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SetSpawnPoint, ZorvaEngine::MonoBehaviour, "", "SetSpawnPoint")
  public:
    scripthost::ArrayOf<SpawnPointChoice*>* choices = nullptr;
    int32_t flags = -1;
    // Built on first use, reshuffled at every enable.
    std::vector<SpawnPointChoice*> order;
    bool hasOrder = false;

    void OnEnable();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SetSpawnPoint>& c);
};

class SpawnRow : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SpawnRow, ZorvaEngine::MonoBehaviour, "", "SpawnRow")
  public:
    SpawnSet* set = nullptr;
    int32_t flags = 0;
    float length = 10.0f;
    float chance = 0.5f;

    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SpawnRow>& c);
};

class BlockedSpanMarker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BlockedSpanMarker, ZorvaEngine::MonoBehaviour, "", "BlockedSpanMarker")
  public:
    float width = 10.0f;

    void OnEnable();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BlockedSpanMarker>& c);
};

void DeclareScriptedPlacementScriptClasses(scripthost::ModuleBuilder& m);
