// BM_ParticleSystemFrame against BM_PlainArraysFrame: one 1/30 s frame of a system holding about 10,000
// live particles (rate 10,000 per second, lifetime 1 s, gravity), emission, ageing, death and the bounds
// included.
// BM_EightSystemsOnFourWorkers against BM_EightSystemsInline: the same frame for eight systems as eight jobs.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Tests/Support/TestClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kRate = 10000.0f;

void EnsureObjectModule()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartRuntime();
    InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<Component>(),
                                       ClassRegistrationOf<ParticleSystem>()});
}

// A playing system without a game object (the update job's body needs none), warmed to its steady count.
ParticleSystem* MakeWarmSystem(uint32_t seed)
{
    EnsureObjectModule();
    auto* system = static_cast<ParticleSystem*>(
        Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    system->GetReadOnlyState().randomSeed = seed;
    system->GetInitialModule().Seed(system->GetReadOnlyState());
    system->GetInitialModule().maxNumParticles = 20000;
    system->GetInitialModule().gravityModifier = 1.0f;
    system->GetEmissionModule().GetSettings().rate.scalar = kRate;
    system->GetState().playing = true;
    system->GetState().physicsGravity = Vector3f(0.0f, -9.81f, 0.0f);
    for (int i = 0; i < 45; ++i)
        system->Update(kFrame, false, false, 0);
    return system;
}

void BM_ParticleSystemFrame(benchmark::State& state)
{
    ParticleSystem* system = MakeWarmSystem(11);
    for (auto _ : state)
        system->Update(kFrame, false, false, 0);
    state.counters["particles"] = static_cast<double>(system->GetParticles().GetCount());
    DestroySingleObject(system);
}
BENCHMARK(BM_ParticleSystemFrame);

// The same work in plain arrays: gravity, ageing with swap-remove, integration, then emission of the
// frame's particles with a random lifetime and a unit start velocity.
struct PlainParticles
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> lifetime;
    std::vector<uint32_t> seed;
    ParticleRandom random{11};
    float owed = 0.0f;
    Vector3f lo, hi;

    void Frame(float dt)
    {
        // Steps of at most 0.03 s, as the system cuts a frame.
        const int steps = dt > 0.03f ? static_cast<int>(dt / 0.03f) + 1 : 1;
        const float step = dt / static_cast<float>(steps);
        for (int s = 0; s < steps; ++s)
        {
            const Vector3f dv(0.0f, -9.81f * step, 0.0f);
            size_t count = position.size();
            for (size_t i = 0; i < count; ++i)
                velocity[i] += dv;
            for (size_t i = 0; i < count;)
            {
                lifetime[i] -= step;
                if (lifetime[i] < 0.0f)
                {
                    --count;
                    position[i] = position[count];
                    velocity[i] = velocity[count];
                    lifetime[i] = lifetime[count];
                    seed[i] = seed[count];
                }
                else
                    ++i;
            }
            position.resize(count);
            velocity.resize(count);
            lifetime.resize(count);
            seed.resize(count);
            for (size_t i = 0; i < count; ++i)
                position[i] += velocity[i] * step;
            owed += kRate * step;
            const int born = static_cast<int>(owed);
            owed -= static_cast<float>(born);
            for (int k = 0; k < born; ++k)
            {
                position.emplace_back(0.0f, 0.0f, 0.0f);
                velocity.emplace_back(0.0f, 0.0f, 1.0f);
                lifetime.push_back(1.0f);
                seed.push_back(random.Get());
            }
        }
        // The bounds of the survivors, as the system hands them to its renderer.
        if (!position.empty())
        {
            lo = hi = position[0];
            for (const Vector3f& p : position)
            {
                lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
        }
    }
};

void BM_PlainArraysFrame(benchmark::State& state)
{
    PlainParticles plain;
    for (int i = 0; i < 45; ++i)
        plain.Frame(kFrame);
    for (auto _ : state)
        plain.Frame(kFrame);
    state.counters["particles"] = static_cast<double>(plain.position.size());
}
BENCHMARK(BM_PlainArraysFrame);

int UpdateOne(void* system)
{
    static_cast<ParticleSystem*>(system)->Update(kFrame, false, false, 0);
    return 0;
}

void EightSystems(benchmark::State& state, int workers)
{
    std::vector<ParticleSystem*> systems;
    for (uint32_t s = 0; s < 8; ++s)
        systems.push_back(MakeWarmSystem(100 + s));
    JobScheduler scheduler(workers);
    for (auto _ : state)
    {
        const int group = scheduler.BeginJobGroup(8);
        for (ParticleSystem* system : systems)
            scheduler.SubmitJob(group, &UpdateOne, system, nullptr);
        scheduler.WaitForJobGroup(group);
    }
    for (ParticleSystem* system : systems)
        DestroySingleObject(system);
}

void BM_EightSystemsOnFourWorkers(benchmark::State& state)
{
    EightSystems(state, 4);
}
BENCHMARK(BM_EightSystemsOnFourWorkers)->UseRealTime();

void BM_EightSystemsInline(benchmark::State& state)
{
    EightSystems(state, 0);
}
BENCHMARK(BM_EightSystemsInline)->UseRealTime();
} // namespace
