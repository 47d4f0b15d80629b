// BM_PrewarmTo3600s against BM_PrewarmTo10s: restarting a prewarmed looping system (rate 100, lifetime 5 s,
// cycle 5 s) at 3,600 s and at 10 s. Goal: at most 1.2 times (only the last lifetime is simulated).
// BM_WorldCollisionQuality0 against BM_DirectBatchRaycast: one collision update of 1,000 falling particles
// against a world of 64 boxes at quality 0, and the same 1,000-segment batch raycast issued on the slot
// directly. Goal: at most 1.3 times.

#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Safe to call from each benchmark: the static flag lets the registrations run once in the
// process. ParticleSystem is added next to the scene classes before RunClassRegistrations, so that
// it can be produced afterwards.
void EnsureObjectModule()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartRuntime();
    InitializeObjectModule();
    AddSceneClassRegistrations();
    AddClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
}

// The fixed seed gives each run the same random draws. The caller must get rid of the system,
// either directly or through the game object it was added to.
ParticleSystem* MakeSystem()
{
    EnsureObjectModule();
    auto* system = static_cast<ParticleSystem*>(
        Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    system->GetReadOnlyState().randomSeed = 3;
    return system;
}

// Each iteration restarts the system and simulates to the given time, so no state builds up from
// one iteration to the next. Both 10 s and 3,600 s are whole numbers of 5 s cycles (2 and 720), so
// both runs end at the same point of the cycle.
void Prewarm(benchmark::State& state, float seconds)
{
    // On an active game object: a restart plays the system.
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().playOnAwake = false;
    GameObject* owner = MakeGameObjectFromCode("prewarmed");
    owner->AddComponentInternal(system);
    system->GetReadOnlyState().prewarm = true;
    system->GetReadOnlyState().lengthInSec = 5.0f;
    system->GetInitialModule().startLifetime.SetScalar(5.0f);
    // At 100 particles per second living 5 s each, about 500 are alive once the system is steady.
    system->GetEmissionModule().GetSettings().rate.scalar = 100.0f;
    for (auto _ : state)
    {
        system->Simulate(seconds, true);
        benchmark::DoNotOptimize(system->GetParticles().GetCount());
    }
    // Read before the hierarchy is destroyed, since the system goes with its owner.
    state.counters["particles"] = static_cast<double>(system->GetParticles().GetCount());
    DestroyGameObjectHierarchy(*owner);
}

void BM_PrewarmTo10s(benchmark::State& state)
{
    Prewarm(state, 10.0f);
}
void BM_PrewarmTo3600s(benchmark::State& state)
{
    Prewarm(state, 3600.0f);
}

// 64 static boxes in a row; the nearest hit of each segment.
class BoxWorld : public IRaycast
{
  public:
    BoxWorld()
    {
        // Box b covers x from 2b - 64 to 2b - 62, so neighbours touch and the row runs from -64 to
        // 64 without a gap. The tops all lie at y = 0.
        for (int b = 0; b < 64; ++b)
            boxes.push_back({Vector3f(b * 2.0f - 64.0f, -1.0f, -5.0f), Vector3f(b * 2.0f - 62.0f, 0.0f, 5.0f)});
    }
    // Tests each segment against all the boxes. Hits are packed at the front of results, with
    // segmentIndex telling which segment each belongs to; a miss writes nothing, and a full
    // results array ends the search. The last two arguments are ignored.
    int BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchRayHit* results, int resultCapacity,
                     uint32_t, bool) override
    {
        int written = 0;
        for (int s = 0; s < segmentCount && written < resultCapacity; ++s)
        {
            const Vector3f a = segments[s].start;
            const Vector3f d = segments[s].end - a;
            float best = std::numeric_limits<float>::max();
            for (const Box& box : boxes)
            {
                // The interval starts as 0 to 1, the segment itself, and each axis narrows it to
                // the part between the box's two faces. For y from 0.05 down to -0.05, inv is -10,
                // the faces at 0 and -1 give 0.5 and 10.5, and the hit is at 0.5.
                float tNear = 0.0f, tFar = 1.0f;
                for (int k = 0; k < 3; ++k)
                {
                    // A segment that does not move along an axis has an infinite inv. If its start
                    // lies strictly between the two faces, t0 and t1 become the two infinities and
                    // the axis leaves the interval as it was; this is the case for z here.
                    const float inv = 1.0f / d[k];
                    float t0 = (box.min[k] - a[k]) * inv, t1 = (box.max[k] - a[k]) * inv;
                    if (t0 > t1)
                        std::swap(t0, t1);
                    tNear = std::max(tNear, t0);
                    tFar = std::min(tFar, t1);
                }
                if (tNear <= tFar && tNear < best)
                    best = tNear;
            }
            if (best < std::numeric_limits<float>::max())
            {
                BatchRayHit& hit = results[written++];
                hit.segmentIndex = s;
                hit.hit.point = a + d * best;
                // The benchmark's segments start above the boxes and enter through the top, so the
                // normal is always straight up.
                hit.hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
                hit.hit.colliderInstanceID = hit.hit.bodyInstanceID = -20;
            }
        }
        return written;
    }
    struct Box
    {
        Vector3f min, max;
    };
    std::vector<Box> boxes;
};

// Also sizes the ray and hit arrays and the ray budget, so that there is one ray for each
// particle.
constexpr size_t kColliding = 1000;
constexpr float kStep = 0.02f;

// Particles just below the boxes' top, falling: each step crossed the surface.
void PlaceFalling(ParticleSystemParticles& ps)
{
    ps.SetCount(kColliding);
    for (size_t i = 0; i < kColliding; ++i)
    {
        // x runs from -60 to 39.9 and z from 0 to 0.999, both well inside the row of boxes. A step
        // of 0.02 s at -5 moves a particle by -0.1, so each one came from y = 0.05 and its segment
        // meets the top halfway.
        ps.position[i] = Vector3f(-60.0f + 0.1f * static_cast<float>(i), -0.05f, 0.001f * static_cast<float>(i));
        ps.velocity[i] = Vector3f(0.1f, -5.0f, 0.0f);
        ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        ps.lifetime[i] = ps.startLifetime[i] = 5.0f;
        ps.randomSeed[i] = static_cast<uint32_t>(i);
    }
}

void BM_WorldCollisionQuality0(benchmark::State& state)
{
    BoxWorld world;
    SetIRaycast(&world);
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().moveWithTransform = false;
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionWorld;
    for (auto _ : state)
    {
        // Placing the particles again undoes what the last update did to them. The direct
        // benchmark also does this inside its timed loop, so the cost falls on both sides.
        PlaceFalling(system->GetParticles());
        // Set on each pass so that every update starts with the full budget.
        system->GetState().rayBudget = static_cast<int>(kColliding);
        collision.Update(*system, system->GetReadOnlyState(), system->GetState(), system->GetParticles(), 0, kStep);
        benchmark::DoNotOptimize(system->GetParticles().position.data());
    }
    DestroySingleObject(system);
    // The slot holds a pointer to the local world, so it must be cleared before this function
    // returns.
    SetIRaycast(nullptr);
}

void BM_DirectBatchRaycast(benchmark::State& state)
{
    BoxWorld world;
    SetIRaycast(&world);
    ParticleSystemParticles ps;
    std::vector<RaycastSegment> rays(kColliding);
    std::vector<BatchRayHit> hits(kColliding);
    for (auto _ : state)
    {
        PlaceFalling(ps);
        // Rebuilds the segment of the last step: the start is the position minus one step of
        // velocity, the end is the present position.
        for (size_t i = 0; i < kColliding; ++i)
            rays[i] = RaycastSegment{static_cast<int32_t>(i), ps.position[i] - ps.velocity[i] * kStep, ps.position[i]};
        // There is room for as many hits as rays, so the capacity never cuts the search short.
        const int n = GetIRaycast()->BatchRaycast(rays.data(), static_cast<int>(kColliding), hits.data(),
                                                  static_cast<int>(kColliding), 0xFFFFFFFFu, false);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(hits.data());
    }
    SetIRaycast(nullptr);
}

BENCHMARK(BM_PrewarmTo10s);
BENCHMARK(BM_PrewarmTo3600s);
BENCHMARK(BM_WorldCollisionQuality0);
BENCHMARK(BM_DirectBatchRaycast);
} // namespace
