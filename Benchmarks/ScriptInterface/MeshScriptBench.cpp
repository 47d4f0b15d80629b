// A behaviour's mesh rebuild through the script classes: a 4,000-vertex mesh's vertices, uv, colors32 and
// triangles set through ZorvaEngine.Mesh (script arrays, the internal calls bound by name, the readable checks)
// against the engine's mesh setters given the same arrays. The figure of interest is the ratio of
// BM_MeshScriptSetters to BM_MeshEngineSetters; the goal is at most 1.2.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Starts the script host once, builds one set of script arrays, and feeds those arrays to a mesh
// through two routes. The script route passes the array objects themselves, while the engine route
// takes raw pointers into them before timing starts. Arrays() may be called only after
// EnsureScriptHost() has returned true, because building the arrays needs the running host and the
// MonoManager.
constexpr int kVertexCount = 4000;
constexpr int kColumns = kVertexCount / 2;

bool EnsureScriptHost()
{
    // The lambda runs on the first call and its result is kept, so a failed start is not tried
    // again and both benchmarks report it as an error.
    static const bool s_Started = []
    {
        static TestBundleFolders folders;
        RegisterZorvaEngineScriptModule();
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        const std::string managed = MakeManagedBundleFolder(folders, "zorva-mesh-bench");
        if (managed.empty())
            return false;
        // The manifest goes into the folder before the host is started on that same folder.
        WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        if (!StartScriptHostOn(managed))
            return false;
        // The manager must exist before StripArrays is built, which takes the int32 class for the
        // triangle array from its core class table.
        return MakeAwakeMonoManager({kZorvaEngineModuleName}) != nullptr;
    }();
    return s_Started;
}

// A strip of quads, two vertices per column, as the game's slope segments are built.
struct StripArrays
{
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uv = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Color32>* colors = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    // What a benchmark keeps rooted while it runs.
    scripthost::ManagedObject* roots[4] = {};

    StripArrays()
    {
        using namespace ZorvaEngine;
        vertices = scripthost::NewArrayOf<Vector3>(&scripthost::ClassOf<Vector3>(), kVertexCount);
        uv = scripthost::NewArrayOf<Vector2>(&scripthost::ClassOf<Vector2>(), kVertexCount);
        colors = scripthost::NewArrayOf<Color32>(&scripthost::ClassOf<Color32>(), kVertexCount);
        // One quad between each two neighbouring columns, two triangles per quad: 1,999 * 6 =
        // 11,994 indices.
        const int triangleCount = (kColumns - 1) * 6;
        triangles = scripthost::NewArrayOf<int32_t>(GetMonoManagerPtr()->GetCoreClassTable().int32, triangleCount);
        for (int i = 0; i < kVertexCount; ++i)
        {
            // Even and odd vertices share a column, the odd one at y = 1. Vertex 5 is in column 2,
            // at (0.2, 1, 0) with uv (0.001, 1). The green value wraps every 256 vertices, so
            // vertex 300 gets 44.
            const float column = static_cast<float>(i / 2);
            (*vertices)[i] = Vector3(column * 0.1f, (i % 2) != 0 ? 1.0f : 0.0f, 0.0f);
            (*uv)[i] = Vector2(column / kColumns, (i % 2) != 0 ? 1.0f : 0.0f);
            (*colors)[i] = Color32(255, static_cast<uint8_t>(i), 128, 255);
        }
        int at = 0;
        for (int c = 0; c + 1 < kColumns; ++c)
        {
            const int b = c * 2;
            // Both triangles share the diagonal from b to b + 3 and wind the same way. Column 1
            // gives 2, 3, 5 and 2, 5, 4; the last quad starts at 3996 and ends at index 3999, the
            // last vertex.
            for (int index : {b, b + 1, b + 3, b, b + 3, b + 2})
                (*triangles)[at++] = index;
        }
        roots[0] = vertices;
        roots[1] = uv;
        roots[2] = colors;
        roots[3] = triangles;
    }
};

StripArrays& Arrays()
{
    // Local to the function so that it is built on the first call; a namespace-level object would
    // be constructed before the host is up.
    static StripArrays arrays;
    return arrays;
}

void BM_MeshScriptSetters(benchmark::State& state)
{
    if (!EnsureScriptHost())
    {
        state.SkipWithError("the script host did not start");
        return;
    }
    StripArrays& arrays = Arrays();
    scripthost::RootScope keepArrays(arrays.roots, 4);
    ZorvaEngine::Mesh* mesh = ZorvaEngine::Mesh::Create();
    // Roots the mesh through the address of the local variable. The scope is declared after the
    // variable and so ends before it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&mesh));
    for (auto _ : state)
    {
        mesh->set_vertices(arrays.vertices);
        mesh->set_uv(arrays.uv);
        mesh->set_colors32(arrays.colors);
        // The triangles go last because they index the vertices set above.
        mesh->set_triangles(arrays.triangles);
        benchmark::ClobberMemory();
    }
    // Checked once after the timed loop, so that a run whose vertices were not accepted is
    // reported as an error instead of a fast time.
    if (mesh->get_vertexCount() != kVertexCount)
        state.SkipWithError("the mesh did not take the vertices");
}
BENCHMARK(BM_MeshScriptSetters);

void BM_MeshEngineSetters(benchmark::State& state)
{
    if (!EnsureScriptHost())
    {
        state.SkipWithError("the script host did not start");
        return;
    }
    StripArrays& arrays = Arrays();
    ::Mesh* mesh = CreateMeshFromCode(4, kMemBaseObject);
    // The casts read script elements as engine types in place, without conversion, so each pair
    // must keep the same size and field order.
    const auto* vertices = static_cast<const Vector3f*>(arrays.vertices->GetData());
    const auto* uv = static_cast<const Vector2f*>(arrays.uv->GetData());
    const auto* colors = static_cast<const ColorRGBA32*>(arrays.colors->GetData());
    const auto* triangles = static_cast<const int32_t*>(arrays.triangles->GetData());
    const auto triangleCount = static_cast<uint32_t>(arrays.triangles->GetLength());
    for (auto _ : state)
    {
        mesh->SetVertices(vertices, kVertexCount);
        mesh->SetUv(0, uv, kVertexCount);
        mesh->SetColors32(colors, kVertexCount);
        // The index call below fills submesh 0, so the count is set first. This call is part of
        // the timed work.
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles, triangleCount, 0, kMeshTopologyTriangles, kMeshIndicesDirtyCollision);
        benchmark::ClobberMemory();
    }
    // The mesh was created from code for this run, and is destroyed here after timing ends.
    DestroySingleObject(mesh);
}
BENCHMARK(BM_MeshEngineSetters);
} // namespace
