#pragma once
// PooledParticleEffect: lets a pooled object with particle effects play again every time the pool hands it
// out, and hands it back to the pool once its particles are done. The pool adds it to every new clone that
// holds legacy particle animators or particle systems (Attach); data never places it. It takes over the
// self-destruction of legacy effects: a self-destructing animator would destroy the pooled object, so its
// option is cleared and the effect returns itself instead once those emitters have no particles left.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class PooledParticleEffect : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PooledParticleEffect, ZorvaEngine::MonoBehaviour, "", "PooledParticleEffect")
  public:
    // Checking starts on the third frame after an enable, so that particles emitted on the first frames count.
    static constexpr int32_t kFramesBeforeWatching = 3;

    // Equips a new clone: adds the component when the hierarchy holds any legacy animator or particle system.
    // Returns the component, or null when the object has neither.
    static PooledParticleEffect* Attach(ZorvaEngine::GameObject* object);

    void DisableSelfDestruct();
    // Clears the particles of every legacy emitter in the hierarchy and of every collected system.
    void ClearAll();

    void OnEnable();
    void Update();
    // The pool's despawn message: a reused effect starts without old particles.
    void OnDespawned();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;

    std::vector<ZorvaEngine::ParticleSystem*> systems;
    std::vector<ZorvaEngine::ParticleSystem*> emittingSystems;
    std::vector<ZorvaEngine::ParticleAnimator*> animators;
    std::vector<ZorvaEngine::ParticleEmitter*> emittingEmitters;
    std::vector<ZorvaEngine::ParticleEmitter*> selfDestructEmitters;
    bool rootSelfDestruct = false;
    int32_t framesSinceEnabled = 0;
    bool emittersDone = false;
    bool systemsAlive = false;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PooledParticleEffect>& c);
};
