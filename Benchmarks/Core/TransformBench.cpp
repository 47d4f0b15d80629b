// World matrices of a 10,000-transform hierarchy (a root, 100 children, 99 grandchildren each) after the root
// moved: the transforms' cached local-to-world walk against the same products in a plain loop over arrays
// (world = parent world x local TRS, parents first). The ratio benchmark times both in one run and reports
// transforms / plain loop.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
// Builds one three-level tree twice over, as live Transform objects and as flat arrays of local
// matrices and parent indices, so that two ways of computing world matrices can be timed on the
// same input. The benchmarks share a single Scene, built on first use. Each iteration moves the
// root in both copies and then runs one or both update passes. The passes return a sum over the
// matrices, which is handed to DoNotOptimize so that the compiler has to keep the work.
constexpr int kChildren = 100;
constexpr int kGrandchildren = 99;

// Entry i of transforms, parents, locals and worlds describes the same node, so a change to a
// Transform must also be made in locals or the two passes compute different trees.
struct Scene
{
    std::vector<Transform*> transforms; // parents before children
    std::vector<int> parents;           // -1 for the root
    std::vector<Matrix4x4f> locals;
    std::vector<Matrix4x4f> worlds;
    float step = 0.0f;

    Scene()
    {
        // The registrations must have run before the first Add, which produces Transforms by class
        // ID.
        StartRuntime();
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();

        // Depth-first order: the root is 0, the first child 1, its grandchildren 2 to 100, the
        // second child 101, and so on.
        Add(-1, 0);
        for (int c = 0; c < kChildren; ++c)
        {
            const int child = Add(0, c);
            for (int g = 0; g < kGrandchildren; ++g)
                Add(child, g);
        }
        worlds.resize(transforms.size());
    }

    // Returns the new node's index, for use as a later call's parent; that parent must already
    // have been added. A negative parent makes a root.
    int Add(int parent, int index)
    {
        GameObject* go = GameObject::CreateFromCode("T");
        Transform* t =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        go->AddComponentInternal(t);
        if (parent >= 0)
            t->SetParent(transforms[parent], 0);
        const float angle = 0.01f * static_cast<float>(index);
        t->SetLocalPosition(Vector3f(0.5f * index, 1.0f, -0.25f));
        // A unit quaternion about y that turns by twice angle: index 50 gives angle 0.5, a turn of
        // 1 radian.
        t->SetLocalRotation(Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)));
        Matrix4x4f local;
        t->CalculateLocalTRS(local);
        transforms.push_back(t);
        parents.push_back(parent);
        locals.push_back(local);
        return static_cast<int>(transforms.size()) - 1;
    }

    void MoveRoot()
    {
        // The step grows so that each call gives the root a new position.
        step += 0.001f;
        transforms[0]->SetLocalPosition(Vector3f(step, 0.0f, 0.0f));
        // Identity rotation matches what Add gave the root, since index 0 makes the angle 0.
        locals[0].SetTR(Vector3f(step, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    }

    float UpdateTransforms()
    {
        float sum = 0.0f;
        Matrix4x4f m;
        for (Transform* t : transforms)
        {
            t->GetLocalToWorldMatrix(m);
            sum += m[12];
        }
        return sum;
    }

    float UpdatePlain()
    {
        float sum = 0.0f;
        for (size_t i = 0; i < locals.size(); ++i)
        {
            if (parents[i] < 0)
                worlds[i] = locals[i];
            else
                MultiplyMatrices3x4(worlds[parents[i]], locals[i], worlds[i]);
            sum += worlds[i][12];
        }
        return sum;
    }
};

Scene& GetScene()
{
    // Constructed on the first call, which each benchmark makes before its timed loop, so the
    // setup is not measured.
    static Scene scene;
    return scene;
}

void BM_TransformHierarchyAfterRootMove(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        // The move is inside the timed loop here and in the plain benchmark, whereas the ratio
        // benchmark's own clock starts after it.
        scene.MoveRoot();
        benchmark::DoNotOptimize(scene.UpdateTransforms());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.transforms.size()));
}
BENCHMARK(BM_TransformHierarchyAfterRootMove);

void BM_PlainMatrixLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        scene.MoveRoot();
        benchmark::DoNotOptimize(scene.UpdatePlain());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.locals.size()));
}
BENCHMARK(BM_PlainMatrixLoop);

// Both passes interleaved in one loop; the counter is transform time / plain-loop time.
void BM_TransformVsPlainRatio(benchmark::State& state)
{
    Scene& scene = GetScene();
    double transformSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state)
    {
        scene.MoveRoot();
        auto start = std::chrono::steady_clock::now();
        // Runs first after the move, so this interval includes any refresh of cached matrices that
        // the move made necessary.
        benchmark::DoNotOptimize(scene.UpdateTransforms());
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene.UpdatePlain());
        auto end = std::chrono::steady_clock::now();
        transformSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    // Totals over the whole run are divided, not averaged per iteration: 0.03 s against 0.02 s
    // gives 1.5. A plain time of zero reports 0.
    state.counters["ratio"] = plainSeconds > 0.0 ? transformSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_TransformVsPlainRatio);
} // namespace
