// Dynamic batching of 200 mesh renderers of 24-vertex meshes (positions and normals): MeshRenderer::
// RenderMultiple on the recording device (one dynamic group: every mesh's vertices transformed into the
// device's dynamic buffer) against a plain loop transforming the same vertices by the same matrices into one
// array (the baseline), in the same run. The figure of interest is the ratio of BM_RenderMultipleDynamic to
// BM_TransformVerticesPlainLoop; the goal is at most 2.

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Objects/Object.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// 200 renderers of 24 vertices make 4,800 vertices per iteration in both benchmarks.
constexpr int kRendererCount = 200;
constexpr int kVertexCount = 24;

// Holds the input of both benchmarks: the instances and channel map for RenderMultiple, and the
// raw positions, normals and output array for the plain loop. Both take their matrices from the
// same instances.
struct Scene
{
    RecordingGfxDevice device;
    Mesh* mesh = nullptr;
    std::vector<BatchInstance> instances;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<float> out;
    VertexChannelMap channels;

    Scene()
    {
        // The device is registered by address, so it has to live as long as anything draws through
        // it; it is a member of a scene with static lifetime.
        SetGfxDevice(&device);
        // Keeps the class registration to one run per process, even if a second Scene were
        // constructed.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            InitializeObjectModule();
            AddSceneClassRegistrations();
            AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
            AddClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
            AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
            RunClassRegistrations();
            s_Registered = true;
        }
        // Six quads of a unit cube, four vertices each.
        for (int face = 0; face < 6; ++face)
        {
            Vector3f n(0.0f, 0.0f, 0.0f);
            // Faces come in pairs per axis, the even one facing the positive direction: face 3 has
            // axis 3 / 2 = 1 and an odd number, so its normal is (0, -1, 0).
            n[face / 2] = (face % 2) != 0 ? -1.0f : 1.0f;
            for (int corner = 0; corner < 4; ++corner)
            {
                positions.push_back(n * 0.5f + Vector3f(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, 0.0f));
                normals.push_back(n);
            }
        }
        std::vector<uint16_t> indices;
        // Two triangles per quad, sharing the edge between corners 1 and 2. Quad 2 gives 8, 9, 10
        // and 9, 11, 10; the highest index overall is 23, well within 16 bits.
        for (uint16_t q = 0; q < 6; ++q)
            for (uint16_t i : {0, 1, 2, 1, 3, 2})
                indices.push_back(static_cast<uint16_t>(q * 4 + i));
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The 6 x 4 positions built above must stay equal to kVertexCount, since the plain loop
        // reads that many entries from both arrays.
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                         kMeshIndices16Bit);
        for (int i = 0; i < kRendererCount; ++i)
        {
            GameObject* owner = MakeGameObjectFromCode("Renderer");
            MeshFilter* filter = static_cast<MeshFilter*>(
                Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            filter->m_Mesh = PPtr<Mesh>(mesh);
            owner->AddComponentInternal(filter);
            MeshRenderer* renderer = static_cast<MeshRenderer*>(
                Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->Reset();
            owner->AddComponentInternal(renderer);
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
            BatchInstance instance;
            // The matrix is set on the instance itself and the owner's transform is left alone.
            // Instance i is moved i units along x, so no two instances share a matrix.
            instance.objectToWorld.SetTranslate(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
            instance.renderer = renderer;
            instances.push_back(instance);
        }
        channels.sourceMask = 0x3; // positions and normals
        // Six floats per vertex, three of position and three of normal: 200 x 24 x 6 = 28,800.
        // Sizing the array here keeps allocation out of the timed loop.
        out.resize(static_cast<size_t>(kRendererCount) * kVertexCount * 6);
    }
};

Scene& GetScene()
{
    // Both benchmarks use this one scene; it is built on first use, before the loop that is timed.
    static Scene scene;
    return scene;
}

void BM_RenderMultipleDynamic(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        // All 200 instances go in with a single call, sharing one mesh and one channel map.
        MeshRenderer::RenderMultiple(scene.device, scene.instances.data(), kRendererCount, scene.channels);
        benchmark::ClobberMemory();
    }
    // Items are vertices, counted the same way in the plain loop, so the two rates can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
BENCHMARK(BM_RenderMultipleDynamic);

void BM_TransformVerticesPlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        // The cursor returns to the start on each iteration and advances six floats per vertex,
        // ending exactly at the end of the array. A change to the vertex layout must change the
        // step and the array size together.
        float* out = scene.out.data();
        for (const BatchInstance& instance : scene.instances)
            for (int v = 0; v < kVertexCount; ++v)
            {
                // A position takes the matrix's translation and a normal does not: for instance 5
                // the position's x grows by 5 while the normal keeps its value.
                const Vector3f p = instance.objectToWorld.MultiplyPoint3(scene.positions[static_cast<size_t>(v)]);
                const Vector3f n = instance.objectToWorld.MultiplyVector3(scene.normals[static_cast<size_t>(v)]);
                out[0] = p.x;
                out[1] = p.y;
                out[2] = p.z;
                out[3] = n.x;
                out[4] = n.y;
                out[5] = n.z;
                out += 6;
            }
        // Exposing the array's address and then clobbering memory makes the compiler treat the
        // stores as observed, so the loop can't be removed.
        benchmark::DoNotOptimize(scene.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
BENCHMARK(BM_TransformVerticesPlainLoop);
} // namespace
