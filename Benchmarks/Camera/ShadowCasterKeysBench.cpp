// The caster draw keys of one shadow cascade: BuildCasterDrawKeys and SortCasterDrawKeys over 5,000 caster parts
// (2,500 casters of two materials each) against std::sort of a plain array of the same keys, in the same run.
// The figure of interest is the ratio of BM_BuildAndSortCasterKeys to BM_StdSortPlainKeys; the goal is at most
// 1.5.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Material.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// With two materials per caster this gives 5,000 parts, drawn from a pool of 16 materials.
constexpr int kCasterCount = 2500;
constexpr int kMaterialCount = 16;

// A caster that draws nothing and carries only a mesh key. Its material count of 2 matches the two
// parts the scene adds per caster; the materials themselves are supplied through the CasterSlot
// entries, so GetMaterial can return null.
class BenchCasterRenderer final : public BaseRenderer
{
  public:
    explicit BenchCasterRenderer(uint32_t meshKey) : BaseRenderer(1), m_MeshKey(meshKey) {}
    void DrawSubset(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 2; }
    PPtr<Object> GetMaterial(int) const override { return PPtr<Object>(); }
    uint32_t GetMeshKey() const override { return m_MeshKey; }

  private:
    uint32_t m_MeshKey;
};

struct CasterScene
{
    std::vector<BenchCasterRenderer*> renderers;
    // Each CasterEntry keeps the address of its element here. The vector is therefore filled
    // completely before the casters are made and must not grow afterwards, or those pointers would
    // dangle.
    std::vector<AABB> bounds;
    dynamic_array<CasterEntry> casters{kMemTempAlloc};
    dynamic_array<CasterSlot> parts{kMemTempAlloc};
    CameraShadowScope scope;
    std::vector<CasterDrawKey> plainKeys;

    CasterScene()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        std::vector<Material*> materials;
        for (int i = 0; i < kMaterialCount; ++i)
        {
            Material* material =
                static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            material->Reset();
            material->BuildProperties();
            materials.push_back(material);
        }
        // This is a projection with no view matrix, so world space doubles as camera space,
        // looking down negative z. That is why the casters are placed at negative z.
        scope.cullWorldToClip.SetPerspective(60.0f, 1.5f, 0.3f, 200.0f);
        bounds.reserve(kCasterCount);
        for (int i = 0; i < kCasterCount; ++i)
        {
            // Mesh keys run from 0 to 36 and repeat, so casters 0 and 37 share key 0.
            renderers.push_back(new BenchCasterRenderer(static_cast<uint32_t>(i % 37)));
            // A 50 by 50 grid from z = -5 back to z = -54, inside the near and far distances of
            // 0.3 and 200.
            bounds.emplace_back(Vector3f(static_cast<float>(i % 50), 0.0f, -5.0f - static_cast<float>(i / 50)),
                                Vector3f(0.5f, 0.5f, 0.5f));
        }
        for (int i = 0; i < kCasterCount; ++i)
        {
            renderers[i]->GetWorldAABB();
            CasterEntry entry;
            entry.renderer = renderers[i];
            entry.worldBounds = &bounds[i];
            // The caster owns the half-open range from firstPart to endPart in parts; caster 3
            // gets 6 to 8, meaning parts 6 and 7.
            entry.firstPart = static_cast<uint32_t>(parts.size());
            // The multipliers spread the materials over the casters and give a caster's two parts
            // different ones: caster 3 uses 21 % 16 = 5 and 24 % 16 = 8.
            for (int m = 0; m < 2; ++m)
                parts.push_back(CasterSlot{m, 0, nullptr, materials[(i * 7 + m * 3) % kMaterialCount]});
            entry.endPart = static_cast<uint32_t>(parts.size());
            casters.push_back(entry);
        }
        dynamic_array<CasterDrawKey> keys{kMemTempAlloc};
        // Built once from the same casters and copied unsorted, so the baseline sorts the very
        // keys the measured path builds.
        BuildCasterDrawKeys(0, casters, parts, scope, keys);
        plainKeys.assign(keys.begin(), keys.end());
    }
};

CasterScene& GetScene()
{
    // Allocated once and never deleted, so no destructor runs for the scene at exit.
    static CasterScene* s_Scene = new CasterScene();
    return *s_Scene;
}

void BM_BuildAndSortCasterKeys(benchmark::State& state)
{
    CasterScene& scene = GetScene();
    dynamic_array<CasterDrawKey> keys{kMemTempAlloc};
    for (auto _ : state)
    {
        // The sort works in place, so the keys are built again in every iteration, and that build
        // is part of the measured time.
        BuildCasterDrawKeys(0, scene.casters, scene.parts, scene.scope, keys);
        SortCasterDrawKeys(keys.data(), static_cast<int>(keys.size()));
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.parts.size()));
}
BENCHMARK(BM_BuildAndSortCasterKeys);

void BM_StdSortPlainKeys(benchmark::State& state)
{
    CasterScene& scene = GetScene();
    std::vector<CasterDrawKey> keys;
    for (auto _ : state)
    {
        // Restores the unsorted order. Without this copy, every iteration after the first would
        // sort keys that are already in order.
        keys = scene.plainKeys;
        std::sort(keys.begin(), keys.end(),
                  [](const CasterDrawKey& a, const CasterDrawKey& b) {
                      // The material hash decides first and the sort word only breaks ties, which
                      // puts keys of equal hash side by side: hash 5 with word 9 comes before hash
                      // 7 with word 1.
                      return a.materialHash != b.materialHash ? a.materialHash < b.materialHash
                                                              : a.sortWord < b.sortWord;
                  });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.plainKeys.size()));
}
BENCHMARK(BM_StdSortPlainKeys);
} // namespace
