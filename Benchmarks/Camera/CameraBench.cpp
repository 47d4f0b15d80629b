// LOD level choice for 10,000 groups: LodSelectionTable::ChooseLevels against a plain loop doing the same
// arithmetic over the same entries (the baseline) in the same run. The figure of interest is the ratio of
// BM_ChooseLevels to BM_ChooseLevelsPlainLoop; the goal is at most 1.5.

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Core/Objects/Object.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Times the table's level choice and a plain loop that computes the same masks and fades. Each
// benchmark builds its own Setup before its timed loop; the group settings and the random seed are
// fixed, so both tables hold equal entries. The results go to two arrays indexed by entry, in
// which index 0 is an empty result and the loop starts at 1.
constexpr int kGroupCount = 10000;

struct Setup
{
    LodSelectionTable table;
    LodCullingParameters camera;
    std::vector<uint8_t> masks;
    std::vector<float> fades;

    Setup()
    {
        // A Setup is built each time a benchmark function runs, which the library may do several
        // times, but the classes must be registered only once per process.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            InitializeObjectModule();
            AddSceneClassRegistrations();
            AddClassRegistration(LODGroup::kClassID, &LODGroup::RegisterClass, nullptr, nullptr, nullptr);
            RunClassRegistrations();
            s_Registered = true;
        }
        // One group describes the levels; the entries differ by their reference points.
        static LODGroup* s_Group = nullptr;
        if (s_Group == nullptr)
        {
            s_Group =
                static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            s_Group->Reset();
            for (float height : {0.6f, 0.3f, 0.1f})
            {
                LOD lod;
                lod.screenRelativeHeight = height;
                s_Group->m_LODs.push_back(lod);
            }
            s_Group->m_ScreenRelativeTransitionHeight = 0.05f;
        }
        // The fixed seed makes every Setup draw the same reference points, so the two times can be
        // compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
        for (int i = 0; i < kGroupCount; ++i)
            table.AddEntry(*s_Group, Vector3f(spread(rng), spread(rng), spread(rng)), 1.0f);
        // Sized only after the entries are added, because the table's count sets how many results
        // are written.
        masks.resize(table.GetEntryCount());
        fades.resize(table.GetEntryCount());
    }
};

// The baseline: the same selection written as one straight loop over the entries.
__attribute__((noinline)) void ChoosePlain(const LodSelectionTable& table, const LodCullingParameters& camera,
                                           uint8_t* masks, float* fades)
{
    // Folds the field of view and the bias into one factor. With 60 degrees and a bias of 1, k is
    // about 1.155, so a group 10 away measures about 11.55.
    const float k = 2.0f * std::tan(camera.fieldOfView * 0.5f * 3.14159265358979f / 180.0f) / table.GetLODBias();
    masks[0] = 0;
    fades[0] = 0.0f;
    const int count = table.GetEntryCount();
    for (int e = 1; e < count; ++e)
    {
        const LodSelectionEntry& entry = table.GetEntry(e);
        const Vector3f d = entry.worldReferencePoint - camera.position;
        const float q = k * k * Dot(d, d);
        uint32_t mask = 0;
        float fade = 0.0f;
        // Compares squares, so a culled entry needs no square root and keeps mask 0 and fade 0.
        if (q <= entry.squaredCullDistance)
        {
            const float measure = std::sqrt(q);
            for (int i = 0; i < entry.lodCount; ++i)
            {
                const float distance = entry.lodDistances[i];
                // The first level whose distance lies beyond the measure wins, so the distances
                // must rise with the level. With distances 2, 4 and 12 and a measure of 3, level 1
                // is chosen.
                if (!(q < distance * distance))
                    continue;
                const float t = distance - measure;
                const uint32_t bit = 1u << i;
                // The zero test also keeps the division below from dividing by zero.
                if (entry.fadeDistance != 0.0f && t < entry.fadeDistance)
                {
                    // Near the end of its range a level is shown together with the next. For level
                    // 1 with distance 10, fade width 2 and measure 9.5, t is 0.5, the mask is 2 |
                    // 4 = 6 and the fade 0.25.
                    mask = bit | (bit << 1);
                    fade = t / entry.fadeDistance;
                }
                else
                {
                    mask = bit;
                    fade = 1.0f;
                }
                break;
            }
        }
        masks[e] = static_cast<uint8_t>(mask);
        fades[e] = fade;
    }
}

void BM_ChooseLevels(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state)
    {
        setup.table.ChooseLevels(setup.camera, setup.masks.data(), setup.fades.data());
        benchmark::DoNotOptimize(setup.masks.data());
        // Makes the compiler treat the written arrays as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroupCount);
}

void BM_ChooseLevelsPlainLoop(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state)
    {
        ChoosePlain(setup.table, setup.camera, setup.masks.data(), setup.fades.data());
        benchmark::DoNotOptimize(setup.masks.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroupCount);
}
} // namespace

BENCHMARK(BM_ChooseLevels);
BENCHMARK(BM_ChooseLevelsPlainLoop);
