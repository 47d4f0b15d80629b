// Camera culling and draw-item building for 10,000 nodes, each against a plain loop doing the same work in
// the same run:
//   BM_FrustumOnlyPass (six box-plane tests and the slot filters per node of one renderer list) against
//   BM_FrustumPlainLoop (the same tests and the same filter conditions over plain arrays);
//   BM_BuildDrawItems (CameraStageRunner::BuildDrawItems over 10,000 visible nodes of one material each)
//   against BM_DrawItemsPlainLoop (the same records filled from the same nodes, the material resolved the
//   same way). The figures of interest are the two ratios; the goal is at most 1.5 each.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Material.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Measures two steps of camera rendering, frustum culling and draw-item building, each beside a
// plain loop over the same data. All four benchmarks share one static scene with a camera, one
// material and a grid of box-shaped nodes. The culling pair reads the query with its bounds and
// slots; the draw-item pair reads a ready-made report that lists every node, so it does not depend
// on the culling result. The scene is not changed after its constructor, which keeps the stored
// pointers valid and the work equal in every iteration.
constexpr int kNodeCount = 10000;

// A renderer that only answers the culling and draw-item queries.
class BenchNodeRenderer final : public BaseRenderer
{
  public:
    BenchNodeRenderer() : BaseRenderer(1) {}
    void DrawSubset(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return material; }
    void Place(const Vector3f& centre)
    {
        m_TransformInfo.worldMatrix.SetTranslate(centre);
        m_TransformInfo.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        // The transform data is written by hand and UpdateTransformInfo does nothing, so both
        // flags are cleared to mark the data as current.
        m_TransformDirty = m_BoundsDirty = 0;
    }
    PPtr<Object> material;
};

struct Scene
{
    // Created at full size, because the slots and the report keep raw pointers to the elements;
    // growing the vector would leave them dangling.
    std::vector<BenchNodeRenderer> renderers = std::vector<BenchNodeRenderer>(kNodeCount);
    std::vector<RendererSlot> slots;
    std::vector<AABB> bounds;
    Camera* camera = nullptr;
    Material* material = nullptr;
    SceneQuery query;
    VisibilityReport report;

    Scene()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        RunClassRegistrations();
        GameObject* eye = MakeGameObjectFromCode("Eye");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        eye->AddComponentInternal(camera);
        eye->Activate();
        material = Material::Produce();
        // A grid in front of the camera and around it: about half the nodes inside the frustum.
        for (int i = 0; i < kNodeCount; ++i)
        {
            // x runs from -50 to 49, y from -5 to 4 and z from -60 to 120 in steps of 20. Node
            // 4321 lands at x = 21 - 50 = -29, y = 3 - 5 = -2 and z = 4 * 20 - 60 = 20.
            const float x = static_cast<float>(i % 100) - 50.0f;
            const float y = static_cast<float>((i / 100) % 10) - 5.0f;
            const float z = static_cast<float>(i / 1000) * 20.0f - 60.0f;
            renderers[i].Place(Vector3f(x, y, z));
            renderers[i].material = PPtr<Object>(material);
            RendererSlot slot;
            slot.renderer = &renderers[i];
            // Layers 0 to 3 take turns, so the culling mask set below rejects a quarter of the
            // nodes and the layer filter has real work to do.
            slot.layer = static_cast<uint32_t>(i % 4);
            slots.push_back(slot);
            // Bounds and slots run in parallel: index i must name the same node in both.
            bounds.push_back(renderers[i].GetWorldAABB());
            SeenRenderer seen;
            seen.renderer = &renderers[i];
            seen.transformInfo = renderers[i].GetTransformInfo();
            report.visibleNodes.push_back(seen);
        }
        // The camera fills the query first; the mask, the layer mode and the list are then set on
        // top of whatever it wrote.
        camera->FillFrustumQuery(query);
        query.cullingMask = ~2u; // layer 1 is hidden
        query.layerCullMode = kLayerCullNone;
        // The view keeps bare pointers into both vectors, so it is made after the last push_back,
        // which could have moved their storage.
        query.lists[kDynamicRendererList] = RendererListView{bounds.data(), slots.data(), kNodeCount};
    }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_FrustumOnlyPass(benchmark::State& state)
{
    Scene& scene = GetScene();
    VisibilityReport results;
    for (auto _ : state)
    {
        FrustumOnlyPass(scene.query, results);
        benchmark::DoNotOptimize(results.visibleIndices[kDynamicRendererList].data());
    }
    // Taken from the last iteration; every iteration culls the same scene, so one count stands for
    // all.
    state.counters["visible"] = static_cast<double>(results.visibleIndices[kDynamicRendererList].size());
}
BENCHMARK(BM_FrustumOnlyPass);

void BM_FrustumPlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    const SceneQuery& q = scene.query;
    std::vector<int> visible;
    // Reserves room for every node up front, and clear() keeps the capacity, so the timed loop
    // never allocates.
    visible.reserve(kNodeCount);
    for (auto _ : state)
    {
        visible.clear();
        for (int i = 0; i < kNodeCount; ++i)
        {
            const AABB& b = scene.bounds[i];
            bool inside = true;
            // Stops at the first plane that rejects the box, so nodes outside cost fewer tests
            // than visible ones.
            for (int p = 0; p < q.planeCount && inside; ++p)
            {
                const Vector4f& n = q.planes[p];
                // Adds the box's reach along the normal to the centre's signed distance, so a box
                // is rejected only when it lies wholly behind the plane. With normal (1, 0, 0), w
                // = 0 and extent 0.5, a centre at x = -0.4 gives 0.1 and passes, while -0.6 gives
                // -0.1 and fails.
                inside = n.x * b.m_Center.x + n.y * b.m_Center.y + n.z * b.m_Center.z + n.w +
                             std::fabs(n.x) * b.m_Extent.x + std::fabs(n.y) * b.m_Extent.y +
                             std::fabs(n.z) * b.m_Extent.z >=
                         0.0f;
            }
            const RendererSlot& s = scene.slots[i];
            if (inside && (q.cullingMask & (1u << s.layer)) != 0 && s.renderer != nullptr && s.pendingRemoval == 0)
                visible.push_back(i);
        }
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_FrustumPlainLoop);

void BM_BuildDrawItems(benchmark::State& state)
{
    Scene& scene = GetScene();
    CameraStageRunner& runner = scene.camera->GetStageRunner();
    for (auto _ : state)
    {
        runner.BuildDrawItems(scene.report);
        benchmark::DoNotOptimize(runner.GetOpaqueItems().data());
    }
    state.counters["items"] = static_cast<double>(runner.GetOpaqueItems().size());
}
BENCHMARK(BM_BuildDrawItems);

void BM_DrawItemsPlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    // The camera does not move during the run, so its matrix and position are read once, outside
    // the timed loop.
    const Matrix4x4f view = scene.camera->GetWorldToCameraMatrix();
    const Vector3f position = scene.camera->GetPosition();
    std::vector<DrawItem> items;
    items.reserve(kNodeCount);
    for (auto _ : state)
    {
        items.clear();
        for (const SeenRenderer& node : scene.report.visibleNodes)
        {
            const Vector3f& c = node.transformInfo.worldAABB.m_Center;
            // Only the third row of the view matrix is needed, since just the depth is used.
            const float viewZ = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
            const Vector3f d = c - position;
            // Resolved again for each node although all share one material, because the lookup is
            // part of the work compared. The result is used without a null check, which relies on
            // the scene giving every node a live Material.
            Material* material = dynamic_cast<Material*>(node.renderer->GetMaterial(0).Resolve());
            DrawItem item;
            item.material = material;
            item.queue = static_cast<int16_t>(material->GetRenderQueue());
            item.subsetIndex = 0;
            item.materialSlot = 0;
            item.lightmapIndex = node.renderer->GetLightmapIndex();
            // The negated squared distance orders nodes without a square root: 3 away gives -9 and
            // 5 away gives -25, so farther nodes have smaller values.
            item.sortDistance = -Dot(d, d);
            item.viewDepth = -viewZ;
            // Points into the report's own vector, so an item is valid only while that vector is
            // left unchanged.
            item.visibleNode = &node;
            item.sortKey = node.renderer->GetSortKey();
            items.push_back(item);
        }
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_DrawItemsPlainLoop);
} // namespace
