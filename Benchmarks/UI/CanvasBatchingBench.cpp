// A canvas of 2,000 quads (one entry each, a grid of icons with gaps, 8 materials taking turns) sorted and
// batched into its batched mesh (CanvasBatcher::BuildBatchedMesh: overlap depths, the sort, the batches, the
// mesh with its transformed and tinted vertices and its indices). The baseline is std::sort of the same
// 16-byte keys plus a plain copy of the same vertices into a preallocated block. The figure of interest is
// the ratio of BM_CanvasBatching to BM_SortAndCopyBaseline; the goal is at most 2. BM_CanvasBatchingVsBaselineRatio
// times one build and one baseline in every iteration and divides the medians of the two ("ratio"; the
// machine is shared, and a preempted iteration would otherwise count), with the ratio of the sums beside it.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/UI/CanvasBatcher.h"
#include "Tests/Support/TestClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
constexpr int kQuads = 2000;
constexpr int kMaterials = 8;
constexpr int kColumns = 50;

struct Canvas
{
    std::vector<UI::UIVertex> vertices;
    std::vector<UI::CanvasEntry> entries;

    Canvas()
    {
        vertices.reserve(kQuads * 4);
        for (int q = 0; q < kQuads; ++q)
        {
            // 20-unit icons on a 24-unit grid: neighbours never touch.
            const float x = static_cast<float>(q % kColumns) * 24.0f, y = static_cast<float>(q / kColumns) * 24.0f;
            const ColorRGBA32 c(255, static_cast<uint8_t>(q), 128, 255);
            vertices.push_back(UI::UIVertex{Vector3f(x, y, 0.0f), c, Vector2f(0.0f, 0.0f)});
            vertices.push_back(UI::UIVertex{Vector3f(x, y + 20.0f, 0.0f), c, Vector2f(0.0f, 1.0f)});
            vertices.push_back(UI::UIVertex{Vector3f(x + 20.0f, y + 20.0f, 0.0f), c, Vector2f(1.0f, 1.0f)});
            vertices.push_back(UI::UIVertex{Vector3f(x + 20.0f, y, 0.0f), c, Vector2f(1.0f, 0.0f)});
        }
        for (int q = 0; q < kQuads; ++q)
        {
            UI::CanvasEntry entry;
            entry.material = 1 + q % kMaterials;
            entry.color = ColorRGBA32(255, 255, 255, 255);
            entry.vertices = &vertices[static_cast<size_t>(q) * 4];
            entry.vertexCount = 4;
            UI::ComputeVertexBox(entry.vertices, 4, entry.boxMin, entry.boxMax);
            UI::UpdateEntryRect(entry);
            entries.push_back(entry);
        }
    }
};

void EnsureClasses()
{
    static const bool s_Registered = []
    {
        InitializeObjectModuleWithClasses({ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
        return true;
    }();
    (void)s_Registered;
}

void BM_CanvasBatching(benchmark::State& state)
{
    EnsureClasses();
    const Canvas canvas;
    UI::CanvasMeshCache cache;
    for (auto _ : state)
    {
        UI::CanvasBatcher::BuildBatchedMesh(canvas.entries.data(), kQuads, 1.0f, false, false, cache);
        benchmark::DoNotOptimize(cache.GetSubmeshCount());
    }
    if (cache.GetSubmeshCount() != kMaterials)
        state.SkipWithError("the quads did not make one batch per material");
    cache.Release();
}
BENCHMARK(BM_CanvasBatching)->Unit(benchmark::kMicrosecond);

// The depth and sort step alone, to see how the batching's time divides.
void BM_CanvasDepthAndSort(benchmark::State& state)
{
    const Canvas canvas;
    core::vector<int32_t> order;
    for (auto _ : state)
    {
        UI::CanvasBatcher::ComputeDepthAndSort(canvas.entries.data(), kQuads, order);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_CanvasDepthAndSort)->Unit(benchmark::kMicrosecond);

struct Key
{
    int32_t depth, entry, material, texture;
};

void SortAndCopy(const Canvas& canvas, std::vector<Key>& keys, std::vector<UI::UIVertex>& copy)
{
    for (int q = 0; q < kQuads; ++q)
        keys[static_cast<size_t>(q)] = Key{0, q, canvas.entries[static_cast<size_t>(q)].material, 0};
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b)
              {
                  if (a.material != b.material)
                      return a.material < b.material;
                  return a.entry < b.entry;
              });
    std::memcpy(copy.data(), canvas.vertices.data(), copy.size() * sizeof(UI::UIVertex));
    benchmark::DoNotOptimize(keys.data());
    benchmark::DoNotOptimize(copy.data());
}

void BM_SortAndCopyBaseline(benchmark::State& state)
{
    const Canvas canvas;
    std::vector<Key> keys(kQuads);
    std::vector<UI::UIVertex> copy(canvas.vertices.size());
    for (auto _ : state)
        SortAndCopy(canvas, keys, copy);
}
BENCHMARK(BM_SortAndCopyBaseline)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_CanvasBatchingVsBaselineRatio(benchmark::State& state)
{
    EnsureClasses();
    const Canvas canvas;
    UI::CanvasMeshCache cache;
    std::vector<Key> keys(kQuads);
    std::vector<UI::UIVertex> copy(canvas.vertices.size());
    std::vector<double> buildTimes, baselineTimes;
    double buildSeconds = 0.0, baselineSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        UI::CanvasBatcher::BuildBatchedMesh(canvas.entries.data(), kQuads, 1.0f, false, false, cache);
        benchmark::DoNotOptimize(cache.GetSubmeshCount());
        const auto middle = std::chrono::steady_clock::now();
        SortAndCopy(canvas, keys, copy);
        const auto end = std::chrono::steady_clock::now();
        buildTimes.push_back(std::chrono::duration<double>(middle - start).count());
        baselineTimes.push_back(std::chrono::duration<double>(end - middle).count());
        buildSeconds += buildTimes.back();
        baselineSeconds += baselineTimes.back();
    }
    if (cache.GetSubmeshCount() != kMaterials)
        state.SkipWithError("the quads did not make one batch per material");
    cache.Release();
    const double baselineMedian = Median(baselineTimes);
    state.counters["ratio"] = baselineMedian > 0.0 ? Median(buildTimes) / baselineMedian : 0.0;
    state.counters["meanRatio"] = baselineSeconds > 0.0 ? buildSeconds / baselineSeconds : 0.0;
}
BENCHMARK(BM_CanvasBatchingVsBaselineRatio)->Unit(benchmark::kMicrosecond)->Iterations(3000);
} // namespace

BENCHMARK_MAIN();
