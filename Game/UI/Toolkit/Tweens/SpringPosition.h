#pragma once
// SpringPosition: moves its object towards a target position with the toolkit's spring step (one step per
// simulated millisecond) and, on arrival, lands exactly on the target, reports through its handler and its
// finish message, and disables itself. Drag controls and panels use it to glide objects into place; it can
// run on the real-time clock so it keeps moving while the game's time scale is 0.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class SpringPosition;

// SpringPosition/FinishedHandler: called on arrival with the spring.
class SpringPositionFinishedHandler : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SpringPositionFinishedHandler, scripthost::ManagedObject, "Toolkit",
                       "SpringPosition/FinishedHandler")
  public:
    using Function = void (*)(scripthost::ManagedObject* target, SpringPosition* spring);
    static SpringPositionFinishedHandler* Create(Function function, scripthost::ManagedObject* target = nullptr);
    void Invoke(SpringPosition* spring) { m_Function(m_Target, spring); }
    void TraceExtraReferences(scripthost::Tracer& tracer) override { tracer.Mark(m_Target); }

    Function m_Function = nullptr;
    scripthost::ManagedObject* m_Target = nullptr;
};

class SpringPosition : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SpringPosition, ZorvaEngine::MonoBehaviour, "Toolkit", "SpringPosition")
  public:
    ZorvaEngine::GameObject* finishTarget = nullptr;
    scripthost::ManagedString* finishMessage = nullptr;
    SpringPositionFinishedHandler* finishedHandler = nullptr;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Vector3 targetPosition;
    float springStrength = 10.0f;
    bool useWorldSpace = false;
    bool useRealTime = false;
    float stopDistance = 0.0f; // arrival distance; 0 until the first step of a run computes it

    // The object's spring (added when missing) aimed at the position; a disabled spring starts a new run.
    static SpringPosition* StartOn(ZorvaEngine::GameObject* object, ZorvaEngine::Vector3 position, float strength);

    void Awake();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<SpringPosition>& c);
};
} // namespace Toolkit
