// One Update step of the behaviour manager over 10,000 registered behaviours in four execution orders,
// against the same virtual calls made from a plain array of pointers. The step walks intrusive lists through
// a temporary head so that callbacks may change membership; the ratio shows what that costs per call.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/BehaviourManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr int kBehaviourCount = 10000;
constexpr int kOrders = 4;

class BenchBehaviour : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(BenchBehaviour, Behaviour, 114, false)

  public:
    explicit BenchBehaviour(MemLabelIdentifier label) : Behaviour(label), node(this) {}
    void Update() override { counter += 1; }
    void AddToManagers() override { GetBehaviourManager().AddBehaviour(node, order); }
    void RemoveFromManagers() override { BaseBehaviourManager::RemoveBehaviour(node); }

    BehaviourListNode node;
    int order = 0;
    static int64_t counter;
};
int64_t BenchBehaviour::counter = 0;

struct World
{
    std::vector<Behaviour*> behaviours;

    World()
    {
        StartRuntime();
        CreateBehaviourManagers();
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            BenchBehaviour* behaviour = new (kMemBaseObject) BenchBehaviour(kMemBaseObject);
            behaviour->order = (i % kOrders) - 1;
            behaviour->AddToManagers();
            behaviours.push_back(behaviour);
        }
        // The first step moves every behaviour from its pending list to its active list.
        GetBehaviourManager().Update();
    }

    void Step() { GetBehaviourManager().Update(); }

    void Plain()
    {
        for (Behaviour* behaviour : behaviours)
            behaviour->Update();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_BehaviourManagerStep(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.Step();
        benchmark::DoNotOptimize(BenchBehaviour::counter);
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourManagerStep);

void BM_PlainVirtualCalls(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.Plain();
        benchmark::DoNotOptimize(BenchBehaviour::counter);
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_PlainVirtualCalls);

// Both in one loop; the counter is manager step time / plain loop time.
void BM_BehaviourStepVsPlainRatio(benchmark::State& state)
{
    World& world = GetWorld();
    double stepSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        world.Step();
        auto middle = std::chrono::steady_clock::now();
        world.Plain();
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BenchBehaviour::counter);
        stepSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = plainSeconds > 0.0 ? stepSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_BehaviourStepVsPlainRatio);
} // namespace
