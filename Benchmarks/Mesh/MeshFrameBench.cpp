// The game's per-frame mesh path on an unchanged 2,000-vertex mesh: set vertices, texture coordinates,
// colours and triangles, RecalculateBounds, then the draw-time upload (GetVertexBuffer) on the recording
// device. The baseline is plain code copying the same arrays into a preallocated interleaved block and index
// block and computing the bounds. The figure of interest is the ratio of BM_MeshFrame to
// BM_MeshFramePlainCopy; the goal is at most 1.5. BM_MeshFrame also checks that no frame after the first
// allocates: the blocks stay where they are and the live allocation counts do not change.

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kVertexCount = 2000;
constexpr int kColumns = kVertexCount / 2;

struct FrameArrays
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint32_t> triangles;

    FrameArrays()
    {
        // A strip of quads along x, two rows of vertices, as the slope surface is built.
        for (int i = 0; i < kColumns; ++i)
            for (int row = 0; row < 2; ++row)
            {
                positions.emplace_back(static_cast<float>(i) * 0.1f, std::sin(static_cast<float>(i) * 0.05f) + row,
                                       0.0f);
                uvs.emplace_back(static_cast<float>(i) / kColumns, static_cast<float>(row));
                colors.push_back(ColorRGBA32{255, static_cast<uint8_t>(i), static_cast<uint8_t>(row * 255), 255});
            }
        for (uint32_t i = 0; i + 1 < kColumns; ++i)
        {
            const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
            const uint32_t quad[6] = {a, b, c, c, b, d};
            triangles.insert(triangles.end(), quad, quad + 6);
        }
    }
};

void EnsureClasses()
{
    static const bool s_Registered = []
    {
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)s_Registered;
}

int LiveAllocations()
{
    MemoryManager& manager = GetMemoryManager();
    int total = 0;
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        total += manager.GetAllocatorAt(i)->GetNumberOfAllocations();
    return total;
}

void BM_MeshFrame(benchmark::State& state)
{
    EnsureClasses();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    const FrameArrays arrays;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(4);
    mesh->MarkDynamic();
    VertexChannelMap map;
    map.Bind(kVertexChannelVertex, kVertexInputPosition);
    map.Bind(kVertexChannelColor, kVertexInputColor);
    map.Bind(kVertexChannelTexCoord0, kVertexInputTexCoord0);
    auto frame = [&]
    {
        mesh->SetVertices(arrays.positions.data(), arrays.positions.size());
        mesh->SetUv(0, arrays.uvs.data(), arrays.uvs.size());
        mesh->SetColors32(arrays.colors.data(), arrays.colors.size());
        mesh->SetIndices(arrays.triangles.data(), static_cast<uint32_t>(arrays.triangles.size()), 0,
                         kMeshTopologyTriangles, kMeshIndicesDirtyCollision);
        mesh->RecalculateBounds();
        benchmark::DoNotOptimize(mesh->GetVertexBuffer(map.sourceMask));
    };
    frame(); // the first frame lays the mesh out
    const uint8_t* block = mesh->GetVertexData().GetDataPtr();
    const uint8_t* indices = mesh->GetIndexBuffer().data();
    const int live = LiveAllocations();
    for (auto _ : state)
        frame();
    const bool stayed = block == mesh->GetVertexData().GetDataPtr() && indices == mesh->GetIndexBuffer().data() &&
                        live == LiveAllocations();
    state.counters["allocated_after_first_frame"] = stayed ? 0 : 1;
    if (!stayed)
        state.SkipWithError("a frame after the first allocated");
    DestroySingleObject(mesh);
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_MeshFrame);

void BM_MeshFramePlainCopy(benchmark::State& state)
{
    const FrameArrays arrays;
    constexpr size_t kStride = 24; // position, colour, texture coordinate
    std::vector<uint8_t> block(kVertexCount * kStride + 16);
    std::vector<uint16_t> indices(arrays.triangles.size());
    for (auto _ : state)
    {
        uint8_t* out = block.data();
        for (int v = 0; v < kVertexCount; ++v, out += kStride)
        {
            std::memcpy(out, &arrays.positions[v], 12);
            std::memcpy(out + 12, &arrays.colors[v], 4);
            std::memcpy(out + 16, &arrays.uvs[v], 8);
        }
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint16_t>(arrays.triangles[i]);
        Vector3f min = arrays.positions[0];
        Vector3f max = arrays.positions[0];
        for (const Vector3f& p : arrays.positions)
        {
            min = Min(min, p);
            max = Max(max, p);
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(min);
        benchmark::DoNotOptimize(max);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MeshFramePlainCopy);
} // namespace
