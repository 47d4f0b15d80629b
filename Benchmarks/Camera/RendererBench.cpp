// The pending-renderer pass after moving 10,000 renderers: ProcessPendingSceneUpdates (each renderer leaves
// the pending list, refreshes its transform data and copies its world bounds into its scene node) against a
// plain loop that computes the same world bounds into an array (the baseline), in the same run. Between
// iterations, untimed, every transform moves and every renderer is marked dirty and queued. The figure of
// interest is the ratio of BM_ProcessPendingSceneUpdates to BM_WorldBoundsPlainLoop; the goal is at most 2.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/Object.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kRendererCount = 10000;

class BenchRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(BenchRenderer, Renderer, 233, false)

  public:
    explicit BenchRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Renderer(label, 1, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<BenchRenderer>(); }
    void DrawSubset(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = kBox; }

    static constexpr AABB kBox{Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)};
};

struct Scene
{
    std::vector<Transform*> transforms;
    std::vector<BenchRenderer*> renderers;
    std::vector<AABB> bounds;
    float step = 0.0f;

    Scene()
    {
        static bool s_Registered = false;
        if (!s_Registered)
        {
            InitializeObjectModule();
            AddSceneClassRegistrations();
            AddClassRegistration(BenchRenderer::kClassID, &BenchRenderer::RegisterClass, nullptr, nullptr, nullptr);
            RunClassRegistrations();
            MakeRendererScene();
            s_Registered = true;
        }
        for (int i = 0; i < kRendererCount; ++i)
        {
            GameObject* owner = MakeGameObjectFromCode("Renderer");
            BenchRenderer* renderer = static_cast<BenchRenderer*>(
                Object::Produce(BenchRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->Reset();
            owner->AddComponentInternal(renderer);
            transforms.push_back(owner->GetTransformPtr());
            renderers.push_back(renderer);
        }
        bounds.resize(kRendererCount);
        ProcessPendingSceneUpdates(); // every renderer registered once
    }
    ~Scene()
    {
        for (Transform* transform : transforms)
            DestroyObjectImmediate(&transform->GetGameObject());
    }

    // Untimed: every transform moves (its world matrix is stale again); the renderers are queued dirty.
    void Move(bool queueRenderers)
    {
        step += 0.25f;
        for (int i = 0; i < kRendererCount; ++i)
        {
            transforms[i]->SetPosition(Vector3f(static_cast<float>(i % 100), step, static_cast<float>(i / 100)));
            if (queueRenderers)
            {
                // Dirty as a move leaves it, queued as an activation leaves it; the scene's own dirty list is
                // left alone (the frame's earlier step would have refreshed those nodes already).
                renderers[i]->BaseRenderer::SetTransformDirty();
                renderers[i]->SetPendingSceneUpdate(true);
            }
        }
    }
};

// The baseline: the same world bounds from the same transforms, into a plain array.
__attribute__((noinline)) void ComputeBoundsPlain(const std::vector<Transform*>& transforms, std::vector<AABB>& out)
{
    Matrix4x4f matrix;
    for (size_t i = 0; i < transforms.size(); ++i)
    {
        transforms[i]->GetLocalToWorldMatrix(matrix);
        TransformAABBByMatrix(BenchRenderer::kBox, matrix, out[i]);
    }
}

void BM_ProcessPendingSceneUpdates(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Move(true);
        state.ResumeTiming();
        ProcessPendingSceneUpdates();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

void BM_WorldBoundsPlainLoop(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Move(false);
        state.ResumeTiming();
        ComputeBoundsPlain(scene.transforms, scene.bounds);
        benchmark::DoNotOptimize(scene.bounds.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
} // namespace

BENCHMARK(BM_ProcessPendingSceneUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldBoundsPlainLoop)->Unit(benchmark::kMicrosecond);
