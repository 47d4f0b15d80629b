/*
 * Gives particles their birth values and applies the gravity of each step. Seed sets up the random
 * stream from which Start and GenerateBatch draw; Start fills particles that already exist, while
 * GenerateBatch appends those with lifetime left once their age is taken off. Both leave a bare
 * direction in velocity, which ApplyStartSpeed then scales, so it has to run once per new particle
 * and before anything else is added to the velocity. Update clears the per-step velocities and
 * adds gravity.
 */
#include "Runtime/ParticleSystem/InitialModule.h"

#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <limits>

namespace
{
// Incremented before use, so the first seed handed out is 1; it is a plain variable, so two
// threads must not draw seeds at once.
uint32_t g_ParticleSystemSeedCounter = 0;

uint32_t SeedFor(const ParticleSystemReadOnlyState& readOnlyState)
{
    // Seed 0 asks for a fresh one; another value repeats the same stream at each call and leaves
    // the counter alone.
    return readOnlyState.randomSeed != 0 ? readOnlyState.randomSeed : NextParticleSystemSeed();
}
} // namespace

uint32_t NextParticleSystemSeed()
{
    return ++g_ParticleSystemSeedCounter;
}

uint32_t GetParticleSystemSeedCounter()
{
    return g_ParticleSystemSeedCounter;
}

InitialModule::InitialModule() : ParticleSystemModule(true)
{
    startLifetime.scalar = 1.0f;
}

void InitialModule::Seed(const ParticleSystemReadOnlyState& readOnlyState)
{
    m_Random.SetSeed(SeedFor(readOnlyState));
}

void InitialModule::CheckConsistency()
{
    startLifetime.scalar = ClampStoredValue(startLifetime.scalar, 0.05f, 100000.0f);
    startLifetime.isOptimized = startLifetime.BuildOptimized();
    startSize.scalar = ClampStoredValue(startSize.scalar, 0.0f, std::numeric_limits<float>::infinity());
    startSize.isOptimized = startSize.BuildOptimized();
    maxNumParticles = std::max(maxNumParticles, 0);
}

void InitialModule::Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState&,
                          ParticleSystemParticles& particles, const Matrix4x4f& emissionMatrix, size_t fromIndex,
                          float t)
{
    const float tn = t / readOnlyState.lengthInSec;
    const Vector3f origin = emissionMatrix.GetPosition();
    const Vector3f direction(emissionMatrix.m_Data[8], emissionMatrix.m_Data[9], emissionMatrix.m_Data[10]);
    const size_t count = particles.GetCount();
    for (size_t i = fromIndex; i < count; ++i)
    {
        uint8_t colorByte = 0;
        // One draw supplies both r and the colour byte, and r serves size, lifetime and rotation
        // alike, so these vary together within a particle.
        const float r = ParticleRandom::ToFloat(m_Random.GetWithByte(colorByte));
        const ColorRGBA32 color = startColor.Evaluate(tn, colorByte);
        const float size = startSize.Evaluate(tn, r);
        const float lifetime = std::max(0.0f, startLifetime.Evaluate(tn, r));
        const float rotation = startRotation.Evaluate(tn, r);
        particles.position[i] = origin;
        particles.velocity[i] = direction;
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.lifetime[i] = lifetime;
        particles.startLifetime[i] = lifetime;
        particles.size[i] = std::max(0.0f, size);
        particles.rotation[i] = rotation;
        if (particles.usesAngularVelocity)
            particles.angularVelocity[i] = 0.0f;
        particles.color[i] = color;
        // A second draw from the shared stream: adding or moving a draw changes the later
        // particles of a fixed seed.
        particles.randomSeed[i] = m_Random.Get();
        if (particles.usesRotationAxis)
            particles.rotationAxis[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int a = 0; a < particles.numEmitAccumulators; ++a)
            particles.emitAccumulator[a][i] = 0.0f;
    }
}

void InitialModule::GenerateBatch(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState&,
                                  ParticleSystemParticles& particles, const EmissionBatch& batch,
                                  core::vector<int>& outIndices)
{
    const float tn = batch.time / readOnlyState.lengthInSec;
    outIndices.clear();
    for (int k = 0; k < batch.count; ++k)
    {
        uint8_t colorByte = 0;
        const float r = ParticleRandom::ToFloat(m_Random.GetWithByte(colorByte));
        const float lifetime = std::max(0.0f, startLifetime.Evaluate(tn, r));
        // Rate-emitted particles are spread out in time, bursts have offset 0. With batch offset
        // 0.5 and spacing 0.1, k = 2 gives 0.25; a lifetime of 1 and a batch age of 0.2 then leave
        // 0.55.
        const float offset = k < batch.rateCount ? (static_cast<float>(k) + batch.offset) * batch.spacing : 0.0f;
        const float remaining = lifetime - batch.age - offset;
        // Its life is over before it appears, so it takes no slot and uses one random draw instead
        // of two. Exactly 0 is kept.
        if (remaining < 0.0f)
            continue;
        const size_t i = particles.GetCount();
        particles.SetCount(i + 1);
        // Unlike Start, no emission matrix is applied here: the particle sits at the origin
        // pointing along z.
        particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.lifetime[i] = remaining;
        // Keeps the full lifetime, so that 0.55 left of 1 still reads as 45 percent of the life
        // gone.
        particles.startLifetime[i] = lifetime;
        particles.size[i] = std::max(0.0f, startSize.Evaluate(tn, r));
        particles.rotation[i] = startRotation.Evaluate(tn, r);
        if (particles.usesAngularVelocity)
            particles.angularVelocity[i] = 0.0f;
        particles.color[i] = startColor.Evaluate(tn, colorByte);
        particles.randomSeed[i] = m_Random.Get();
        if (particles.usesRotationAxis)
            particles.rotationAxis[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int a = 0; a < particles.numEmitAccumulators; ++a)
            particles.emitAccumulator[a][i] = 0.0f;
        // Records k, not the particle index: if k = 1 of four is skipped, the list is 0, 2, 3 for
        // three particles appended in a row.
        outIndices.push_back(k);
    }
}

void InitialModule::ApplyStartSpeed(const ParticleSystemReadOnlyState& readOnlyState,
                                    ParticleSystemParticles& particles, size_t i, float t,
                                    const Vector3f& emitterVelocity) const
{
    // Drawn from the particle's own seed, so m_Random does not advance and the same seed gives the
    // same factor.
    const float r = ParticleRandomFloat(particles.randomSeed[i] + kStartSpeedSeedOffset);
    const float speed = startSpeed.Evaluate(t / readOnlyState.lengthInSec, r);
    particles.velocity[i] = particles.velocity[i] * speed + emitterVelocity * inheritVelocity;
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& readOnlyState,
                                   const ParticleSystemState& state) const
{
    const Vector3f gravity = state.physicsGravity * gravityModifier;
    if (!readOnlyState.moveWithTransform)
        return gravity;
    return state.worldToLocal.MultiplyVector3(gravity);
}

void InitialModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                           ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt) const
{
    const Vector3f dv = GetGravity(readOnlyState, state) * dt;
    // Cleared at each step, so whatever is added to it must come after this call.
    Vector3f* animatedVelocity = particles.animatedVelocity.data();
    // Compares the squared length, so a velocity change shorter than 0.0001 is dropped; with a
    // modifier of 0 only the clearing is left to do.
    if (dv.x * dv.x + dv.y * dv.y + dv.z * dv.z >= 1e-8f)
    {
        Vector3f* velocity = particles.velocity.data();
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            velocity[i] += dv;
            animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        }
    }
    else
        std::fill(animatedVelocity + fromIndex, animatedVelocity + toIndex, Vector3f(0.0f, 0.0f, 0.0f));
    if (particles.usesAngularVelocity)
        std::fill(particles.angularVelocity.begin() + fromIndex, particles.angularVelocity.begin() + toIndex, 0.0f);
}
