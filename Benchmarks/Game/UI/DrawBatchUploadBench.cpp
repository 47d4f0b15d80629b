// One frame's upload of a toolkit draw batch holding 1,000 quads (4,000 vertices), in the player started
// from a Data folder the content builder writes:
//   BM_DrawBatchUpload       UIDrawBatch::Upload: the vertex-count checks, the double-buffered mesh taken,
//                            the lists' exact arrays set as positions, texture coordinates and colours, the
//                            bounds recalculated and the mesh handed to the filter
//   BM_AlternatingMeshSets   the same arrays set through the script API on two meshes in turn, with the
//                            triangles set once per mesh, the bounds recalculated and the filter given the mesh
// The goal: the first at most 1.3 times the second.

#include "Game/Module/GameScriptModule.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using Toolkit::GrowableList;

constexpr int kQuadCount = 1000;
constexpr int kVertexCount = kQuadCount * 4;

bool EnsurePlayer()
{
    static const bool s_Started = toolkitbench::StartToolkitBenchPlayer();
    return s_Started;
}

// The lists a panel fills for one batch: 1,000 quads in a grid.
struct QuadLists
{
    GrowableList<api::Vector3>* positions = GrowableList<api::Vector3>::Create();
    GrowableList<api::Vector2>* uvs = GrowableList<api::Vector2>::Create();
    GrowableList<api::Color32>* colors = GrowableList<api::Color32>::Create();
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    scripthost::GCHandle handles[4] = {};

    QuadLists()
    {
        for (int q = 0; q < kQuadCount; ++q)
        {
            const float x = static_cast<float>(q % 40) * 10.0f;
            const float y = static_cast<float>(q / 40) * 10.0f;
            for (const api::Vector3& v : {api::Vector3(x, y, 0), api::Vector3(x, y + 8, 0),
                                          api::Vector3(x + 8, y + 8, 0), api::Vector3(x + 8, y, 0)})
            {
                positions->Append(v);
                uvs->Append(api::Vector2(v.x / 400.0f, v.y / 250.0f));
                colors->Append(api::Color32(255, static_cast<uint8_t>(q), 128, 255));
            }
        }
        // Exact storage from here on: ToExactArray hands the arrays out without a copy.
        positions->ShrinkToFit();
        uvs->ShrinkToFit();
        colors->ShrinkToFit();
        triangles = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), kQuadCount * 6);
        for (int i = 0, at = 0; i < kVertexCount; i += 4)
            for (int index : {i, i + 1, i + 2, i + 2, i + 3, i})
                (*triangles)[at++] = index;
        handles[0] = scripthost::Heap::NewHandle(positions);
        handles[1] = scripthost::Heap::NewHandle(uvs);
        handles[2] = scripthost::Heap::NewHandle(colors);
        handles[3] = scripthost::Heap::NewHandle(triangles);
    }
};

QuadLists& Lists()
{
    static QuadLists lists;
    return lists;
}

api::GameObject* MakeOwner(const char* name)
{
    api::GameObject* owner = api::GameObject::Create(scripthost::NewStringFromUtf8(name));
    scripthost::Heap::NewHandle(owner);
    return owner;
}

api::Material* ToolkitMaterial()
{
    static api::Material* material = []
    {
        api::Material* made =
            api::Material::Create(api::Shader::Find(scripthost::NewStringFromUtf8(Toolkit::DefaultTextureShaderName)));
        scripthost::Heap::NewHandle(made);
        return made;
    }();
    return material;
}

void BM_DrawBatchUpload(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    QuadLists& lists = Lists();
    api::GameObject* owner = MakeOwner("Bench batch");
    Toolkit::UIDrawBatch* batch = owner->AddComponent<Toolkit::UIDrawBatch>();
    batch->SetBaseMaterial(ToolkitMaterial());
    batch->Upload(lists.positions, nullptr, nullptr, lists.uvs, lists.colors);
    batch->Upload(lists.positions, nullptr, nullptr, lists.uvs, lists.colors);
    for (auto _ : state)
    {
        batch->Upload(lists.positions, nullptr, nullptr, lists.uvs, lists.colors);
        benchmark::ClobberMemory();
    }
    if (batch->GetTriangleCount() != kVertexCount / 2)
        state.SkipWithError("the batch did not take the quads");
}
BENCHMARK(BM_DrawBatchUpload);

void BM_AlternatingMeshSets(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    QuadLists& lists = Lists();
    api::GameObject* owner = MakeOwner("Bench meshes");
    auto* filter = dynamic_cast<api::MeshFilter*>(owner->AddComponent(scripthost::NewStringFromUtf8("MeshFilter")));
    auto* renderer = dynamic_cast<api::Renderer*>(owner->AddComponent(scripthost::NewStringFromUtf8("MeshRenderer")));
    auto* materials = scripthost::NewArrayOf<api::Material*>(&scripthost::ClassOf<api::Material>(), 1);
    (*materials)[0] = api::Material::Create(ToolkitMaterial());
    renderer->set_sharedMaterials(materials);
    api::Mesh* meshes[2] = {api::Mesh::Create(), api::Mesh::Create()};
    for (api::Mesh* mesh : meshes)
    {
        scripthost::Heap::NewHandle(mesh);
        mesh->MarkDynamic();
        mesh->set_vertices(lists.positions->items);
        mesh->set_triangles(lists.triangles);
    }
    int current = 0;
    for (auto _ : state)
    {
        current ^= 1;
        api::Mesh* mesh = meshes[current];
        mesh->set_vertices(lists.positions->items);
        mesh->set_uv(lists.uvs->items);
        mesh->set_colors32(lists.colors->items);
        mesh->RecalculateBounds();
        filter->set_mesh(mesh);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AlternatingMeshSets);
} // namespace
