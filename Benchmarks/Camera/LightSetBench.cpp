// Forward light sets for 2,000 objects with 8 candidate lights each: LightManager::FindForwardLights (score,
// sort, choose the main, additive, vertex and SH lights) against a plain loop computing the same importance
// scores and sorting the same (index, score) pairs, in the same run. The figure of interest is the ratio of
// BM_FindForwardLights to BM_ScoreAndSortPlainLoop; the goal is at most 1.5.

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Each pass over the scene runs 2,000 objects against 8 lights, so either benchmark computes
// 16,000 object and light pairs per iteration.
constexpr int kObjectCount = 2000;
constexpr int kLightCount = 8;

// A renderer with nothing to draw: one subset, layer 0 and a null material. One instance can stand
// in for every object because what differs between objects, the bounds, is written by hand into
// each SeenRenderer.
class BenchObjectRenderer final : public BaseRenderer
{
  public:
    BenchObjectRenderer() : BaseRenderer(1) {}
    void DrawSubset(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return PPtr<Object>(); }
};

struct Scene
{
    // Entry i here, list.lights[i] and indices[i] all refer to the same light, so the index in a
    // LightImportance pair names the same light in both benchmarks.
    std::vector<Light*> lights;
    VisibleLightList list;
    std::vector<int> indices;
    BenchObjectRenderer renderer;
    std::vector<SeenRenderer> objects;

    Scene()
    {
        // The classes are registered before the loop below, which produces its lights by class ID.
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, nullptr);
        RunClassRegistrations();
        for (int i = 0; i < kLightCount; ++i)
        {
            GameObject* owner = MakeGameObjectFromCode("Light");
            owner->GetTransformPtr()->SetPosition(Vector3f(static_cast<float>(i * 3), 1.0f, static_cast<float>(i)));
            Light* light =
                static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            light->Reset();
            owner->AddComponentInternal(light);
            owner->Activate();
            // Light 0 is the only directional one and the other seven are point lights. Their
            // ranges grow with the index, so light 7 stands at (21, 1, 7) with a range of 15.
            light->SetType(i == 0 ? LightKind::Directional : LightKind::Point);
            light->SetRange(8.0f + static_cast<float>(i));
            light->OnTransformChanged();
            lights.push_back(light);
            VisibleLight record;
            record.light = light;
            record.onScreen = true;
            record.cullingMask = 0xFFFFFFFFu;
            // Read back after SetType, so the record agrees with the light it points to.
            record.type = light->GetTypeValue();
            list.lights.push_back(record);
            indices.push_back(i);
        }
        // These two fields are filled in by hand and must match the types chosen above: one
        // directional light, at index 0.
        list.hasMainLight = true;
        list.directionalCount = 1;
        for (int i = 0; i < kObjectCount; ++i)
        {
            SeenRenderer seen;
            seen.renderer = &renderer;
            // The objects form a 40 by 50 grid with a spacing of one unit; object 1999 is centred
            // at (39, 0, 49).
            seen.transformInfo.worldAABB =
                AABB(Vector3f(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)), Vector3f(1, 1, 1));
            seen.transformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
            objects.push_back(seen);
        }
    }
};

Scene& GetScene()
{
    // Built on the first call, which comes before the timed loop, and then shared by both
    // benchmarks.
    static Scene s_Scene;
    return s_Scene;
}

void BM_FindForwardLights(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<uint8_t> buffer;
    // Room for 256 bytes per object, 512,000 in all, is taken before timing starts. Clearing the
    // vector keeps that capacity, so iterations don't pay for growth while the results fit.
    buffer.reserve(kObjectCount * 256);
    for (auto _ : state)
    {
        buffer.clear();
        for (const SeenRenderer& object : scene.objects)
            LightManager::FindForwardLights(buffer, scene.indices.data(), kLightCount, scene.list, object, false, false,
                                            false, 2, false, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_FindForwardLights);

void BM_ScoreAndSortPlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<LightImportance> pairs(kLightCount);
    // Summing the best score of each object gives the sort a visible result, so the compiler can't
    // discard the work.
    float checksum = 0.0f;
    for (auto _ : state)
    {
        for (const SeenRenderer& object : scene.objects)
        {
            const Vector3f& centre = object.transformInfo.worldAABB.m_Center;
            for (int i = 0; i < kLightCount; ++i)
            {
                const Light& light = *scene.lights[static_cast<size_t>(i)];
                const ColorRGBAf& c = light.GetColor();
                // The colour weights add up to 1, so a white light of intensity 1 starts with a
                // score of 1.
                float s = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
                // A directional light has no distance term; its score is only raised 16 times when
                // it has shadows.
                if (light.GetType() == LightKind::Directional)
                    s *= light.GetShadows().m_Type != 0 ? 16.0f : 1.0f;
                else
                {
                    const Vector3f d = centre - light.GetWorldPosition();
                    // The factor is 1 at the light and 1/26 at its range. For object 0 at the
                    // origin and light 1 placed at (3, 1, 1) with range 9, the squared distance is
                    // 11 and the factor is 1 / (1 + 275 / 81), about 0.23.
                    s *= 1.0f / (1.0f + Dot(d, d) * 25.0f / (light.GetRange() * light.GetRange()));
                }
                pairs[static_cast<size_t>(i)] = LightImportance{i, s};
            }
            // Highest score first, so pairs[0] is the most important light; the index moves with
            // its score.
            std::sort(pairs.begin(), pairs.end(),
                      [](const LightImportance& a, const LightImportance& b) { return a.score > b.score; });
            checksum += pairs[0].score;
        }
        benchmark::DoNotOptimize(checksum);
    }
}
BENCHMARK(BM_ScoreAndSortPlainLoop);
} // namespace
