/*
 * Collects the particle components of a clone once, starts them again on every enable and sends
 * the object back to ObjectPool when they have run out. Attach fills the lists and records which
 * emitters and systems were emitting, because Update later switches drained emitters off and
 * OnEnable must know what to switch on again. DisableSelfDestruct runs on each enable and in each
 * watched frame, and feeds selfDestructEmitters, the list Update checks for remaining particles.
 * OnDespawned wipes leftovers, so one use runs from enable through updates to despawn, on lists
 * that outlive it.
 */
#include "Game/World/Terrain/PooledParticleEffect.h"

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

using terraintext::IsLive;
using ZorvaEngine::GameObject;
using ZorvaEngine::ParticleAnimator;
using ZorvaEngine::ParticleEmitter;
using ZorvaEngine::ParticleSystem;

namespace
{
// Every component of type T under the object, inactive children included: a clone of an inactive prefab is
// equipped before it is ever shown.
template <class T> std::vector<T*> InHierarchy(GameObject* object)
{
    std::vector<T*> found;
    ZorvaEngine::ManagedArray* all = object->GetComponentsInChildren<T>(true);
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* component = dynamic_cast<T*>(all->At<ZorvaEngine::Object*>(i)); IsLive(component))
            found.push_back(component);
    return found;
}

ParticleEmitter* EmitterOf(ParticleAnimator* animator)
{
    // A dead emitter is reported as none, so callers need only one null test.
    auto* emitter = dynamic_cast<ParticleEmitter*>(animator->get_particleEmitter());
    return IsLive(emitter) ? emitter : nullptr;
}
} // namespace

PooledParticleEffect* PooledParticleEffect::Attach(GameObject* object)
{
    if (!IsLive(object))
        return nullptr;
    std::vector<ParticleAnimator*> animators = InHierarchy<ParticleAnimator>(object);
    std::vector<ParticleSystem*> systems = InHierarchy<ParticleSystem>(object);
    if (animators.empty() && systems.empty())
        return nullptr;
    auto* effect = object->AddComponent<PooledParticleEffect>();
    if (effect == nullptr)
        return nullptr;
    effect->animators = std::move(animators);
    effect->systems = std::move(systems);
    ZorvaEngine::Transform* root = object->get_transform();
    for (ParticleAnimator* animator : effect->animators)
    {
        ParticleEmitter* emitter = EmitterOf(animator);
        if (emitter == nullptr)
            continue;
        // Only what emits at this moment is switched on again later; an emitter that is off in the
        // clone is not started by OnEnable.
        if (emitter->get_emit())
            effect->emittingEmitters.push_back(emitter);
        if (animator->get_autodestruct())
        {
            // Remembered because only the root's emitter can end the legacy side of the effect. A
            // child that would have destroyed itself merely stops emitting.
            if (animator->get_transform() == root)
                effect->rootSelfDestruct = true;
            animator->set_autodestruct(false);
            effect->selfDestructEmitters.push_back(emitter);
        }
    }
    for (ParticleSystem* system : effect->systems)
        if (system->get_enableEmission())
            effect->emittingSystems.push_back(system);
    return effect;
}

void PooledParticleEffect::DisableSelfDestruct()
{
    // Catches animators whose option was switched on after Attach. Clearing it makes the test
    // below skip them on the next call.
    ZorvaEngine::Transform* root = get_transform();
    for (ParticleAnimator* animator : animators)
    {
        if (!IsLive(animator) || !animator->get_autodestruct())
            continue;
        ParticleEmitter* emitter = EmitterOf(animator);
        if (emitter == nullptr)
            continue;
        animator->set_autodestruct(false);
        // The option can come back on more than once, so the emitter is looked up first and listed
        // a single time.
        if (std::find(selfDestructEmitters.begin(), selfDestructEmitters.end(), emitter) == selfDestructEmitters.end())
            selfDestructEmitters.push_back(emitter);
        if (animator->get_transform() == root)
            rootSelfDestruct = true;
    }
}

void PooledParticleEffect::ClearAll()
{
    // Emitters are looked up afresh, which also reaches those without an animator; the systems
    // come from the list made by Attach.
    for (ParticleEmitter* emitter : InHierarchy<ParticleEmitter>(get_gameObject()))
        emitter->ClearParticles();
    for (ParticleSystem* system : systems)
        if (IsLive(system))
            system->Clear();
}

void PooledParticleEffect::OnEnable()
{
    DisableSelfDestruct();
    for (ParticleEmitter* emitter : emittingEmitters)
        if (IsLive(emitter))
            emitter->set_emit(true);
    for (ParticleSystem* system : emittingSystems)
        if (IsLive(system))
            system->set_enableEmission(true);
    // Gives a reused object its full delay: the next two Update calls count to 1 and 2 and return,
    // the third reaches 3 and starts checking.
    framesSinceEnabled = 0;
}

void PooledParticleEffect::Update()
{
    if (++framesSinceEnabled < kFramesBeforeWatching)
        return;
    DisableSelfDestruct();
    // Without animators the legacy side is done from the start. With them, only a drained emitter
    // on the root can set this to true below.
    emittersDone = animators.empty();
    ZorvaEngine::Transform* root = get_transform();
    for (ParticleEmitter* emitter : selfDestructEmitters)
    {
        if (!IsLive(emitter) || emitter->get_particleCount() > 0)
            continue;
        // Keeps a drained emitter from starting again while the rest still plays. OnEnable turns
        // it back on if it was emitting at Attach.
        emitter->set_emit(false);
        if (rootSelfDestruct && emitter->get_transform() == root)
            emittersDone = true;
    }
    // The systems count as alive only when every one of them is.
    systemsAlive =
        !systems.empty() && std::all_of(systems.begin(), systems.end(),
                                        [](ParticleSystem* system) { return IsLive(system) && system->IsAlive(true); });
    // Both sides must be finished. An effect without systems has systemsAlive false, so
    // emittersDone decides alone; one without animators waits for its systems alone.
    if (emittersDone && !systemsAlive)
        ObjectPool::Despawn(get_gameObject());
}

void PooledParticleEffect::OnDespawned()
{
    ClearAll();
}

void PooledParticleEffect::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // These vectors are not among the declared script fields, so their objects are marked by hand.
    // emittingSystems needs no loop, since each of its entries is also in systems.
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (ParticleSystem* system : systems)
        tracer.Mark(system);
    for (ParticleAnimator* animator : animators)
        tracer.Mark(animator);
    for (ParticleEmitter* emitter : emittingEmitters)
        tracer.Mark(emitter);
    for (ParticleEmitter* emitter : selfDestructEmitters)
        tracer.Mark(emitter);
}

void PooledParticleEffect::DeclareScriptMembers(scripthost::ClassBuilder<PooledParticleEffect>& c)
{
    c.Field<&PooledParticleEffect::rootSelfDestruct>("rootSelfDestruct", scripthost::kFieldPrivate)
        .Field<&PooledParticleEffect::framesSinceEnabled>("framesSinceEnabled", scripthost::kFieldPrivate)
        .Field<&PooledParticleEffect::emittersDone>("emittersDone", scripthost::kFieldPrivate)
        .Field<&PooledParticleEffect::systemsAlive>("systemsAlive", scripthost::kFieldPrivate)
        .Method<&PooledParticleEffect::DisableSelfDestruct>("DisableSelfDestruct")
        .Method<&PooledParticleEffect::ClearAll>("ClearAll")
        .Method<&PooledParticleEffect::OnEnable>("OnEnable")
        .Method<&PooledParticleEffect::Update>("Update")
        .Method<&PooledParticleEffect::OnDespawned>("OnDespawned");
}
