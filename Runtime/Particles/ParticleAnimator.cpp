/*
 * Advances an emitter's particle array by one frame and keeps the emitter's summary in step with
 * it. UpdateAnimator handles the empty array, the autodestruct state and the freeze, then empties
 * the box and runs AnimateParticles, which compacts the array and widens the box around the
 * survivors. Random forces come from one generator shared by the animators, reseeded at level
 * load.
 */
#include "Runtime/Particles/ParticleAnimator.h"

#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Particles/ParticleMath.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(ParticleAnimator)

namespace
{
constexpr uint32_t kAnimatorSeed = 2;

// The animators' generator (random forces). Main thread only.
ParticleRandom g_AnimatorRandom(kAnimatorSeed);

} // namespace

ParticleAnimator::ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

void ParticleAnimator::ReseedRandom()
{
    g_AnimatorRandom.SetSeed(kAnimatorSeed);
}

void ParticleAnimator::InitializeClass()
{
    ReseedRandom();
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kLevelLoaded, &ParticleAnimator::ReseedRandom);
}

void ParticleAnimator::CleanupClass()
{
    // Takes back the registration made in InitializeClass, with the same event and function.
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kLevelLoaded, &ParticleAnimator::ReseedRandom);
}

void ParticleAnimator::Reset()
{
    Super::Reset();
    m_Settings = ParticleAnimatorSettings();
    m_Autodestruct = kAutodestructOff;
}

void ParticleAnimator::ClampDamping()
{
    // UpdateAnimator's pass raises damping to the power dt, and a negative base with a fractional
    // exponent would give NaN velocities.
    float& damping = m_Settings.damping;
    if (!(damping > 0.0f))
        damping = 0.0f;
    else if (damping > 1.0f)
        damping = 1.0f;
}

bool ParticleAnimator::ShouldAutodestruct(const ParticleEmitterInfo& info) const
{
    if (m_Autodestruct == kAutodestructOff || !IsPlayMode())
        return false;
    // Once particles have been seen, an empty array is enough, even while emission is on. The
    // armed state needs the emission flags below, for an emitter whose particles this animator
    // never saw.
    if (m_Autodestruct == kAutodestructSawParticles)
        return true;
    // Emission ran for at least one update and is off now.
    return info.hadEmitted && !info.isEmitting;
}

void ParticleAnimator::UpdateAnimator(ParticleRecordArray& particles, ParticleEmitterInfo& info, float dt)
{
    // Runs before the freeze test, so a stopped animator can still destroy its object. When the
    // last particles die in this update, the request follows at the next call.
    if (particles.empty())
    {
        if (ShouldAutodestruct(info))
            if (GameObject* gameObject = GetGameObjectPtr())
                DestroyObjectDelayed(gameObject, kDestroyAtNextDelayedPass);
        return;
    }
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructSawParticles;
    // Leaves the box and the size limit as they were, since the particles have not moved.
    if (m_Settings.stopSimulation)
        return;
    // GrowBox can only widen, so without this the box would keep every place the particles had
    // been.
    info.SetEmptyBox();
    AnimateParticles(particles, info, dt);
    // The largest start size grown over the longest life: size 2, growth 0.5 and energy 2 give 2 ×
    // 1.5² = 4.5. Negative growth skips this.
    if (m_Settings.sizeGrow >= 0.0f)
        info.maxParticleSize = info.maxEmitterParticleSize * std::pow(1.0f + m_Settings.sizeGrow, info.maxEnergy);
}

void ParticleAnimator::AnimateParticles(ParticleRecordArray& particles, ParticleEmitterInfo& info, float dt)
{
    const ParticleAnimatorSettings& s = m_Settings;
    const Vector3f forceStep = s.force * dt;
    const Vector3f randomStep = s.rndForce * dt;

    // The rotation axis in simulation space, for this frame.
    Vector3f axis;
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // Both axes must be in the space of the velocities before they are added; without a transform
    // they are added unturned.
    if (info.useWorldSpace)
        axis = s.worldRotationAxis +
               (transform != nullptr ? transform->TransformDirection(s.localRotationAxis) : s.localRotationAxis);
    else
        axis = s.localRotationAxis +
               (transform != nullptr ? transform->InverseTransformDirection(s.worldRotationAxis) : s.worldRotationAxis);
    axis = axis * dt;

    // A power of dt makes the loss independent of the frame rate: damping 0.25 over 0.5 s keeps
    // 0.5, and two such steps keep 0.25.
    const float damp = std::pow(s.damping, dt);
    const float grow = std::pow(1.0f + s.sizeGrow, dt);
    // key(i) is "colorAnimation[4 - i]": the ramp runs from death (life share 0) to birth (share 1).
    ColorRGBA32 keys[5];
    for (int i = 0; i < 5; ++i)
        keys[i] = s.colorAnimation[4 - i];

    size_t count = particles.size();
    Particle* data = particles.data();
    // i advances only for a survivor. A particle moved into the gap has not been aged yet this
    // frame, so the slot must be visited again.
    for (size_t i = 0; i < count;)
    {
        // Eight records ahead and the last one, which a removal moves into the gap.
        __builtin_prefetch(data + i + 8);
        __builtin_prefetch(data + count - 1);
        Particle& p = data[i];
        p.energy -= dt;
        if (!(p.energy > 0.0f))
        {
            // The last particle takes the slot and is processed in its place.
            p = data[count - 1];
            --count;
            continue;
        }

        if (s.doesAnimateColor)
        {
            // With energy 1.25 of 2, t = 2.5, so k = 2 and f = 128; the default alphas 255 and 180
            // give 255 - 38 = 217. The cap just under 4 keeps k + 1 within the five keys.
            float t = 4.0f * p.energy / p.startEnergy;
            if (!(t < 4.0f - 0.00001f))
                t = 4.0f - 0.00001f; // also a start energy of 0: the birth colour
            else if (t < 0.0f)
                t = 0.0f;
            const uint32_t k = static_cast<uint32_t>(t);
            const uint32_t f = static_cast<uint32_t>((t - static_cast<float>(k)) * 255.0f + 0.5f);
            const ColorRGBA32& from = keys[k];
            const ColorRGBA32& to = keys[k + 1];
            for (int c = 0; c < 4; ++c)
                p.color[c] = static_cast<uint8_t>(from[c] + (((to[c] - from[c]) * static_cast<int>(f)) >> 8));
        }

        // Three separate statements fix which draw goes to which axis. Below, 1 - 2u maps 0..1
        // onto 1..-1.
        const float u1 = g_AnimatorRandom.GetFloat();
        const float u2 = g_AnimatorRandom.GetFloat();
        const float u3 = g_AnimatorRandom.GetFloat();
        Vector3f v = p.velocity * damp + forceStep +
                     Vector3f(randomStep.x * (1.0f - 2.0f * u1), randomStep.y * (1.0f - 2.0f * u2),
                              randomStep.z * (1.0f - 2.0f * u3));
        // A rotation of v about the axis by its length in radians, to first order.
        v = v + Cross(axis, v);
        p.velocity = v;
        // Uses the velocity just updated, and comes before GrowBox so that the box holds the new
        // position.
        p.position = p.position + v * dt;
        p.size *= grow;
        info.GrowBox(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // The survivors fill the first count slots, so this cuts off only removed or already moved
    // records.
    particles.resize(count);
}
