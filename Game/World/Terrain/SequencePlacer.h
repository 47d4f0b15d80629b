#pragma once
// SequencePlacer: places a fixed, ordered list of prefabs one after another just beyond the right edge of the
// view, each lying on the ground and tilted with it, and hands them back to the pool once they fall behind.
// While its sequence runs, IsActive tells the game that a scripted stretch is in progress (hints, prompts and
// goal progress hold back). One in the scene, SequencePlacer::instance. Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

// SequencePlacer/Entry: one placed prefab.
class SequenceEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SequenceEntry, scripthost::ManagedObject, "", "SequencePlacer/Entry")
  public:
    ZorvaEngine::GameObject* prefab = nullptr;
    int32_t gap = 0;
    int32_t width = 20;
    float tiltFactor = 0.5f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SequenceEntry>& c);
};

class SequencePlacer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SequencePlacer, ZorvaEngine::MonoBehaviour, "", "SequencePlacer")
  public:
    static SequencePlacer* instance;

    // Serialized, in order.
    scripthost::ArrayOf<SequenceEntry*>* entries = nullptr;
    int32_t lead = 100;
    int32_t despawnBehind = 100;
    float heightOffset = 20.0f;
    float depthOffset = -10.0f;
    bool active = false;

    // State.
    std::vector<ZorvaEngine::GameObject*> spawned;
    int32_t index = 0;
    int32_t nextX = 0;

    // The placer's flag (false without a placer).
    static bool IsActive();
    static void SetActive(bool value);

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SequencePlacer>& c);
};

void DeclareSequencePlacerScriptClasses(scripthost::ModuleBuilder& m);
