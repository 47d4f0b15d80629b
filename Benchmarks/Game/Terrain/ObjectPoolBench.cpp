// The object pool's speed goal, in the player started from a Data folder the content builder writes:
//   BM_PoolReuse               ObjectPool::Spawn of a 10-object prefab (a root with nine children), its
//                              despawn and the pool's flush, so each iteration hands the same copy out again
//   BM_InstantiateAndDestroy   ZorvaEngine::Object::Instantiate of the same prefab and the destruction of the
//                              copy (immediate, so each iteration pays for its own destruction)
// The goal: reuse at most 0.25 times an instantiation and destruction.

#include "Game/World/Terrain/ObjectPool.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;

bool EnsurePlayer()
{
    static const bool s_Started = toolkitbench::StartToolkitBenchPlayer();
    return s_Started;
}

// A root with nine children, kept for the whole run.
api::GameObject* Prefab()
{
    static api::GameObject* prefab = []
    {
        api::GameObject* root = api::GameObject::Create(scripthost::NewStringFromUtf8("Bench Prefab"));
        scripthost::Heap::NewHandle(root);
        for (int i = 0; i < 9; ++i)
        {
            const std::string name = "Part " + std::to_string(i);
            api::GameObject* child = api::GameObject::Create(scripthost::NewStringFromUtf8(name));
            child->get_transform()->set_parent(root->get_transform());
        }
        return root;
    }();
    return prefab;
}

void BM_PoolReuse(benchmark::State& state)
{
    if (!EnsurePlayer() || !api::Object::op_Implicit(ObjectPool::instance))
    {
        state.SkipWithError("the player or level 0's pool did not start");
        return;
    }
    api::GameObject* prefab = Prefab();
    ObjectPool* pool = ObjectPool::instance;
    const api::Vector3 at(1.0f, 2.0f, 0.0f);
    const api::Quaternion rotation = api::Quaternion::get_identity();
    for (auto _ : state)
    {
        api::GameObject* copy = ObjectPool::Spawn(prefab, at, rotation);
        ObjectPool::Despawn(copy);
        pool->LateUpdate();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PoolReuse);

void BM_InstantiateAndDestroy(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    api::GameObject* prefab = Prefab();
    const api::Vector3 at(1.0f, 2.0f, 0.0f);
    const api::Quaternion rotation = api::Quaternion::get_identity();
    for (auto _ : state)
    {
        api::Object* copy = api::Object::Instantiate(prefab, at, rotation);
        api::Object::DestroyImmediate(copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_InstantiateAndDestroy);
} // namespace

BENCHMARK_MAIN();
