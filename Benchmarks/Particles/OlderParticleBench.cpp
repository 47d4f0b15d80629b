// BM_EmitterAndAnimatorUpdate against BM_PlainParticleLoop: one emitter update (info refresh, rate emission
// that adds nothing, the animator's pass) over 2,000 live particles with colour animation, damping, constant
// and random force, a rotation axis and growth, against a plain loop doing the same arithmetic (ageing, the
// colour ramp, three random draws, damping, force, the axis cross product, integration, growth, the box and
// the rotation) on an array of Particle records.
// Goal: the update takes at most 1.5 times the plain loop.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr size_t kParticles = 2000;
constexpr float kDt = 1.0f / 60.0f;

// Depends on the index alone, so the emitter and the plain loop start from identical particles.
Particle MakeParticle(size_t i)
{
    Particle p;
    const float f = static_cast<float>(i);
    p.position = Vector3f(f * 0.01f, f * 0.02f, f * 0.03f);
    p.velocity = Vector3f(1.0f, 0.5f, -0.25f);
    p.size = 0.5f;
    p.angularVelocity = 0.1f;
    // Near 1e9 neighbouring floats are 64 apart, so taking off 1/60 s leaves the value unchanged
    // and the age stays the same for the whole run.
    p.energy = 1e9f; // none dies during the run
    p.startEnergy = 2e9f;
    p.color = ColorRGBA32(255, 255, 255, 255);
    return p;
}

// Holds one game object with an emitter and an animator. The classes must be registered before
// Object::Produce can make either of them.
struct Scene
{
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
    Scene()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass,
                             &ParticleAnimator::InitializeClass, nullptr, &ParticleAnimator::CleanupClass);
        AddClassRegistration(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClass,
                             &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass);
        AddClassRegistration(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass,
                             &EllipsoidParticleEmitter::InitializeClass, nullptr,
                             &EllipsoidParticleEmitter::CleanupClass);
        RunClassRegistrations();
        GameObject* gameObject = MakeGameObjectFromCode("bench");
        emitter = static_cast<EllipsoidParticleEmitter*>(
            Object::Produce(EllipsoidParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        emitter->Reset();
        // No emission, so the count stays at the 2,000 particles put in by hand below.
        emitter->GetSettings().minEmission = emitter->GetSettings().maxEmission = 0.0f;
        gameObject->AddComponentInternal(emitter);
        animator = static_cast<ParticleAnimator*>(
            Object::Produce(ParticleAnimator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        ParticleAnimatorSettings& s = animator->GetSettings();
        // These values are repeated as constants in BM_PlainParticleLoop (sizeGrow 0.1 is the 1.1
        // there), so a change must be made in both places.
        s.damping = 0.9f;
        s.force = Vector3f(0.0f, -9.81f, 0.0f);
        s.rndForce = Vector3f(1.0f, 1.0f, 1.0f);
        s.worldRotationAxis = Vector3f(0.0f, 0.5f, 0.0f);
        s.sizeGrow = 0.1f;
        gameObject->AddComponentInternal(animator);
        ParticleRecordArray& particles = emitter->GetParticles();
        // Fills the emitter's own array directly, in place of emitting.
        particles.resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
            particles[i] = MakeParticle(i);
    }
};

// Built on the first call and kept until the process ends, so the classes are registered once.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// Particles keep moving from one iteration to the next, as they do in the plain loop.
void BM_EmitterAndAnimatorUpdate(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        scene.emitter->UpdateParticleSystem(kDt);
        benchmark::DoNotOptimize(scene.emitter->GetParticles().data());
        benchmark::ClobberMemory();
    }
    // With fewer particles the time would cover less work, so the result is reported as an error.
    if (scene.emitter->GetParticleCount() != kParticles)
        state.SkipWithError("particles died");
    state.counters["particles"] = static_cast<double>(kParticles);
}

void BM_PlainParticleLoop(benchmark::State& state)
{
    std::vector<Particle> particles(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
        particles[i] = MakeParticle(i);
    ParticleRandom random(2);
    // Force, random force and axis are scaled by the step once, outside the loop.
    const Vector3f force = Vector3f(0.0f, -9.81f, 0.0f) * kDt;
    const Vector3f rndForce = Vector3f(1.0f, 1.0f, 1.0f) * kDt;
    const Vector3f axis = Vector3f(0.0f, 0.5f, 0.0f) * kDt;
    // Indexed by remaining energy, so keys[0] is the colour at death and keys[4] the one at birth.
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
                                 ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 180),
                                 ColorRGBA32(255, 255, 255, 10)};
    for (auto _ : state)
    {
        // Raising to the power of the step makes the rates hold for a second: 60 steps of about
        // 0.99825 multiply to 0.9.
        const float damp = std::pow(0.9f, kDt);
        const float grow = std::pow(1.1f, kDt);
        ParticleEmitterInfo info;
        for (Particle& p : particles)
        {
            p.energy -= kDt;
            // Written as a negation so that a NaN energy is skipped too. A dead particle stays in
            // the array.
            if (!(p.energy > 0.0f))
                continue;
            // Held just below 4 so that k is at most 3 and keys[k + 1] stays inside the table. The
            // particles here have half their energy, so t is 2.
            const float t = std::min(4.0f * p.energy / p.startEnergy, 4.0f - 0.00001f);
            const uint32_t k = static_cast<uint32_t>(t);
            const uint32_t f = static_cast<uint32_t>((t - static_cast<float>(k)) * 255.0f + 0.5f);
            // Blends in signed integers, since the next key may be lower. At t = 2.5, f is 128 and
            // the alpha goes from 255 to 255 + (-75 * 128 >> 8) = 217.
            for (int c = 0; c < 4; ++c)
                p.color[c] =
                    static_cast<uint8_t>(keys[k][c] + (((keys[k + 1][c] - keys[k][c]) * static_cast<int>(f)) >> 8));
            // Declared one after another so that the draws have a fixed order. Below, 1 - 2u maps
            // each from 0 to 1 onto 1 to -1.
            const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
            Vector3f v = p.velocity * damp + force +
                         Vector3f(rndForce.x * (1.0f - 2.0f * u1), rndForce.y * (1.0f - 2.0f * u2),
                                  rndForce.z * (1.0f - 2.0f * u3));
            // The cross product uses the velocity after damping and force, so the order of these
            // two statements matters.
            v = v + Cross(axis, v);
            p.velocity = v;
            // Uses the new velocity, not the one from the start of the step.
            p.position = p.position + v * kDt;
            p.size *= grow;
            info.GrowBox(p.position);
            p.rotation += p.angularVelocity * kDt;
        }
        benchmark::DoNotOptimize(particles.data());
        // Keeps the compiler from dropping the box, which nothing else reads.
        benchmark::DoNotOptimize(info);
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

BENCHMARK(BM_EmitterAndAnimatorUpdate);
BENCHMARK(BM_PlainParticleLoop);
} // namespace
