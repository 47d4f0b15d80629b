#pragma once
// AnchorSpawner: when it starts, puts one pooled copy of a prefab on each of a list of anchor transforms (a
// rider's visual on a glider, say) and parents it there. The copies stay children of their anchors; the
// spawner never takes them back itself.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <vector>

class AnchorSpawner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AnchorSpawner, ZorvaEngine::MonoBehaviour, "", "AnchorSpawner")
  public:
    // ---- Serialized, in order ----
    scripthost::ArrayOf<ZorvaEngine::Transform*>* anchors = nullptr;
    ZorvaEngine::GameObject* prefab = nullptr;
    // ---- State: the copies, in anchor order (made at start) ----
    std::vector<ZorvaEngine::GameObject*> spawned;

    const std::vector<ZorvaEngine::GameObject*>& GetSpawned() const { return spawned; }

    void Start();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AnchorSpawner>& c);
};
