// Terrain patches per camera.
// - BM_FillPatchVertices: the 17 x 17 vertices of one level-0 patch in the middle of a 513 x 513 heightmap
//   through Heightmap::FillPatchVertices (position, full-resolution normal, texture coordinate, 32 bytes each),
//   against BM_PlainPatchVertexLoop, a plain loop that reads the same samples straight from the height array and
//   writes the same 32-byte vertices (the same Sobel normal). Goal: at most 1.5 times the plain loop.
// - BM_CullTerrains: TerrainManager::CullTerrains for one camera over four 513 x 513 terrains laid out two by
//   two as neighbours (level selection, the forced splits across their borders, the edge masks and the
//   submission of every drawn patch as a one-frame node renderer), against BM_PlainFinestPatchFrustumTest, a
//   plain frustum test of the world box of every finest-level patch of the four terrains. Goal: at most 2 times.
// The figures of interest are the two ratios within one run.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Tests/Support/TestClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <vector>

namespace
{
// The two constants belong together: 16 x 2^5 + 1 = 513 samples, giving 32 x 32 patches at level 0
// and a single patch at level 5. Neighbouring patches share their border samples.
constexpr int kSide = 513;
constexpr int kLevels = 5;

// The layout matters: 12 + 12 + 8 bytes make the 32-byte stride that BM_FillPatchVertices passes
// for each attribute. A new or resized field would need that stride changed too.
struct PatchVertex
{
    Vector3f position;
    Vector3f normal;
    float uv[2];
};

// The bench has no shaders: the splat materials report them missing at every cull, into these sinks.
void Quiet(const char*, const char*, LogType) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Each call makes a separate terrain with identical heights. GetScene has to register the classes
// before calling it.
TerrainData* MakeTerrain()
{
    auto* terrain =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    core::vector<int16_t> heights(static_cast<size_t>(kSide) * kSide);
    // Samples are stored with x as the outer index, so a step in x moves 513 entries and a step in
    // z moves one. The waves stay within 16000 ± 10500, that is 5500 to 26500, inside the positive
    // int16_t range.
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z)
            heights[static_cast<size_t>(x) * kSide + z] = static_cast<int16_t>(
                16000.0 + 9000.0 * std::sin(x * 0.021) * std::cos(z * 0.017) + 1500.0 * std::sin((x + 3 * z) * 0.13));
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetHeights(kSide, kSide, kLevels, Vector3f(1.0f, 60.0f, 1.0f), heights);
    const int64_t patches = Heightmap::TotalPatchCount(kLevels);
    // Each patch's error is the largest height difference between its samples and the surface its vertex grid
    // (every 2^level samples) interpolates; its bounds hold its samples.
    heightmap.GetPrecomputedError().assign(static_cast<size_t>(patches), 0.0f);
    // Two values for each patch, the minimum at 2 * index and the maximum right after it, as
    // normalized heights from 0 to 1.
    heightmap.GetMinMaxPatchHeights().assign(static_cast<size_t>(2 * patches), 0.0f);
    auto H = [&](int x, int z) { return float(heights[static_cast<size_t>(x) * kSide + z]) / 32766.0f; };
    int64_t index = 0;
    // The running index orders the patches from the finest level to the coarsest, then by row pz
    // and column px. With five levels that is 1024 + 256 + 64 + 16 + 4 + 1 = 1365 patches. At
    // level 2 a side has 8 patches, with a vertex every 4 samples and 64 samples across.
    for (int level = 0; level <= kLevels; ++level)
    {
        const int side = 1 << (kLevels - level), step = 1 << level, span = 16 * step;
        for (int pz = 0; pz < side; ++pz)
            for (int px = 0; px < side; ++px, ++index)
            {
                float error = 0.0f, lo = 1.0f, hi = 0.0f;
                // The upper ends are inclusive, so border samples count for the patches on both
                // sides; the last patch reaches sample 512, the final one.
                for (int x = px * span; x <= (px + 1) * span; ++x)
                    for (int z = pz * span; z <= (pz + 1) * span; ++z)
                    {
                        // Integer division rounds down to the grid vertex below: with step 4, x =
                        // 7 gives x0 = 4, x1 = 8 and tx = 0.75.
                        const int x0 = x / step * step, z0 = z / step * step;
                        // At the far border x0 is already 512 and x0 + step would lie outside the
                        // array. Clamping keeps the read valid, and the result is unaffected
                        // because tx is 0 there.
                        const int x1 = std::min(x0 + step, kSide - 1), z1 = std::min(z0 + step, kSide - 1);
                        const float tx = float(x - x0) / float(step), tz = float(z - z0) / float(step);
                        const float grid = (H(x0, z0) * (1 - tx) + H(x1, z0) * tx) * (1 - tz) +
                                           (H(x0, z1) * (1 - tx) + H(x1, z1) * tx) * tz;
                        // The factor 60 is the vertical scale given to SetHeights, turning the
                        // normalized difference into world units. At level 0 each sample is a grid
                        // vertex, so the error is 0.
                        error = std::max(error, std::fabs(grid - H(x, z)) * 60.0f);
                        lo = std::min(lo, H(x, z));
                        hi = std::max(hi, H(x, z));
                    }
                heightmap.GetPrecomputedError()[static_cast<size_t>(index)] = error;
                heightmap.GetMinMaxPatchHeights()[static_cast<size_t>(2 * index)] = lo;
                heightmap.GetMinMaxPatchHeights()[static_cast<size_t>(2 * index + 1)] = hi;
            }
    }
    heightmap.Validate();
    return terrain;
}

// The entries are held by pointer so that their addresses stay fixed while the vector grows: the
// terrain manager is given those addresses, and neighbouring entries link to each other by them.
struct Scene
{
    std::vector<TerrainData*> terrains;
    std::vector<std::unique_ptr<TerrainEntry>> entries;
    Camera* camera = nullptr;
};

// Built on first use and kept until the program ends, so the benchmarks share one scene and call
// this before their timed loops. The order inside matters: classes are registered and the managers
// created before the terrains and the camera that use them.
Scene& GetScene()
{
    static Scene* s_Scene = []
    {
        SetLogCallback(&Quiet, false);
        SetConsoleHook(&QuietConsole);
        InitializeObjectModuleWithClasses(
            {ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<GameObject>(), ClassRegistrationOf<Component>(),
             ClassRegistrationOf<Transform>(), ClassRegistrationOf<Behaviour>(),
             TestClassRegistration{Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass},
             ClassRegistrationOf<Texture>(), ClassRegistrationOf<Texture2D>(), ClassRegistrationOf<Shader>(),
             ClassRegistrationOf<Material>(), ClassRegistrationOf<Mesh>(), ClassRegistrationOf<TerrainData>()});
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        CreateIntermediateRendererPools();
        InitializeTerrainManager();
        auto* scene = new Scene();
        for (int i = 0; i < 4; ++i)
        {
            scene->terrains.push_back(MakeTerrain());
            scene->entries.push_back(std::make_unique<TerrainEntry>());
            TerrainEntry& entry = *scene->entries.back();
            // Lays the terrains out as (0, 0), (512, 0), (0, 512) and (512, 512) in x and z. A
            // terrain has 512 intervals of one unit on a side, so adjoining edges meet without a
            // gap.
            const Vector3f position(float(i % 2) * 512.0f, 0.0f, float(i / 2) * 512.0f);
            entry.terrainData = scene->terrains.back();
            entry.gameObject = GameObject::CreateFromCode("Terrain");
            auto* transform =
                static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            transform->Reset();
            entry.gameObject->AddComponentInternal(transform);
            entry.gameObject->Activate();
            transform->SetPosition(position);
            // Set by hand to match the transform; BM_PlainFinestPatchFrustumTest also reads it to
            // place its boxes.
            entry.cachedPosition = position;
            // Only the heightmap is drawn, which keeps trees and details out of the measured
            // culling.
            entry.renderFlags = kTerrainDrawHeightmap;
            entry.drawTreesAndDetails = false;
            GetTerrainManager()->AddTerrain(&entry);
        }
        TerrainEntry* e[4] = {scene->entries[0].get(), scene->entries[1].get(), scene->entries[2].get(),
                              scene->entries[3].get()};
        // Right is towards +x and top towards +z. Each link is set in both directions, so either
        // terrain of a pair can find the other across the shared border.
        e[0]->right = e[1];
        e[1]->left = e[0];
        e[2]->right = e[3];
        e[3]->left = e[2];
        e[0]->top = e[2];
        e[2]->bottom = e[0];
        e[1]->top = e[3];
        e[3]->bottom = e[1];
        GameObject* cameraObject = GameObject::CreateFromCode("Camera");
        auto* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->Reset();
        cameraObject->AddComponentInternal(transform);
        scene->camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        scene->camera->Reset();
        // Farther than the most distant terrain corner, roughly 900 units from the camera, so the
        // far plane cuts off no patch.
        scene->camera->SetFarClipPlane(2000.0f);
        cameraObject->AddComponentInternal(scene->camera);
        cameraObject->Activate();
        transform->SetPositionAndRotation(Vector3f(480.0f, 90.0f, 300.0f),
                                          EulerToQuaternion(Vector3f(0.35f, 0.6f, 0.0f)));
        // BM_CullTerrains passes only a culling mask, not a camera, so the active camera has to be
        // set here.
        GetRenderManager().SetActiveCamera(scene->camera);
        return scene;
    }();
    return *s_Scene;
}

void BM_FillPatchVertices(benchmark::State& state)
{
    const Heightmap& heightmap = GetScene().terrains[0]->GetHeightmap();
    std::vector<PatchVertex> vertices(289);
    for (auto _ : state)
    {
        // Patch (13, 17) at level 0 covers samples 208 to 224 in x and 272 to 288 in z, the same
        // block the plain loop reads. The three attributes are written interleaved, hence the
        // equal strides.
        heightmap.FillPatchVertices(&vertices[0].position, 32, &vertices[0].normal, 32, vertices[0].uv, 32, 13, 17, 0,
                                    nullptr);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}

void BM_PlainPatchVertexLoop(benchmark::State& state)
{
    const Heightmap& heightmap = GetScene().terrains[0]->GetHeightmap();
    const int16_t* h = heightmap.GetHeights().data();
    const Vector3f scale = heightmap.GetScale();
    const float heightScale = scale.y / 32766.0f;
    std::vector<PatchVertex> vertices(289);
    for (auto _ : state)
    {
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j)
            {
                // The patch lies well inside the map, so the neighbours one sample away stay
                // within the array and the loop needs no border handling.
                const int sx = 13 * 16 + i, sz = 17 * 16 + j;
                auto H = [&](int dx, int dz) { return float(h[(sx + dx) * kSide + sz + dz]) * heightScale; };
                PatchVertex& v = vertices[static_cast<size_t>(i * 17 + j)];
                v.position = Vector3f(float(sx) * scale.x, H(0, 0), float(sz) * scale.z);
                // The weights 1, 2, 1 add up to 4 and each difference spans two samples, so gx is
                // 8 times the slope. That is why the normal's y is 8 and the length adds 64. A
                // slope of 1 along x gives gx = 8 and a normal of about (-0.707, 0.707, 0).
                const float gx =
                    ((H(1, -1) - H(-1, -1)) + 2.0f * (H(1, 0) - H(-1, 0)) + (H(1, 1) - H(-1, 1))) / scale.x;
                const float gz =
                    ((H(-1, 1) - H(-1, -1)) + 2.0f * (H(0, 1) - H(0, -1)) + (H(1, 1) - H(1, -1))) / scale.z;
                const float length = std::sqrt(gx * gx + 64.0f + gz * gz);
                v.normal = Vector3f(-gx / length, 8.0f / length, -gz / length);
                // Texture coordinates run from 0 to 1 over the whole terrain, not over the patch:
                // sample 208 gives 208 / 512 = 0.40625.
                v.uv[0] = float(sx) / float(kSide - 1);
                v.uv[1] = float(sz) / float(kSide - 1);
            }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}

void BM_CullTerrains(benchmark::State& state)
{
    Scene& scene = GetScene();
    TerrainManager* manager = GetTerrainManager();
    for (auto _ : state)
    {
        // Culling adds renderers to the camera's list, so it is emptied before each pass;
        // otherwise the list would grow with the iterations and the count would no longer be that
        // of one cull.
        scene.camera->GetIntermediateRenderers().Resize(0);
        manager->CullTerrains(scene.camera->GetCullingMask());
        benchmark::DoNotOptimize(scene.camera->GetIntermediateRenderers().GetCount());
    }
    // Reports the renderers of the last pass, so it must be read before the list is emptied for
    // whatever runs next.
    state.counters["renderers"] = scene.camera->GetIntermediateRenderers().GetCount();
    scene.camera->GetIntermediateRenderers().Resize(0);
}

void BM_PlainFinestPatchFrustumTest(benchmark::State& state)
{
    Scene& scene = GetScene();
    // The boxes are gathered before timing: 4 terrains of 32 x 32 patches make 4,096, each moved
    // from terrain space by its terrain's position.
    std::vector<AABB> boxes;
    for (size_t t = 0; t < scene.terrains.size(); ++t)
    {
        const Heightmap& heightmap = scene.terrains[t]->GetHeightmap();
        for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x)
            {
                const AABB local = heightmap.PatchBounds(x, z, 0);
                boxes.emplace_back(local.GetCenter() + scene.entries[t]->cachedPosition, local.GetExtent());
            }
    }
    for (auto _ : state)
    {
        // The planes are derived again on each pass, so the baseline includes the setup for one
        // camera as well as the box tests.
        Vector4f values[6];
        PlanesFromMatrix(scene.camera->GetWorldToClipMatrix(), values);
        Plane planes[6];
        for (int i = 0; i < 6; ++i)
            planes[i] = Plane(values[i].x, values[i].y, values[i].z, values[i].w);
        // Counting the visible boxes gives the tests a result that DoNotOptimize can hold on to,
        // so the compiler cannot drop them.
        int visible = 0;
        for (const AABB& box : boxes)
            visible += IntersectAABBFrustum(box, planes) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
}
} // namespace

BENCHMARK(BM_FillPatchVertices);
BENCHMARK(BM_PlainPatchVertexLoop);
BENCHMARK(BM_CullTerrains);
BENCHMARK(BM_PlainFinestPatchFrustumTest);
