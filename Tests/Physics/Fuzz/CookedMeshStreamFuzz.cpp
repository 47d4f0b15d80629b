// Reads arbitrary bytes as a cooked mesh stream, as a stream cooked while loading or handed over by other code
// reaches the kit: the checks made before a kit mesh is made, then the reader and the mesh creation of both
// kits' shared store (triangle, convex and cloth meshes; a cloth mesh read is also made into a cloth and
// stepped, its results written into buffers of the mesh's size). Whatever the checks pass must read, and what is read
// must hold only in-range indices and finite points, and be released cleanly.

#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/RecordingPhysicsKit.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

physkit::RecordingPhysicsKit& Kit()
{
    static physkit::RecordingPhysicsKit kit;
    if (!kit.IsSDKCreated())
        kit.CreateSDK(physkit::kSDKVersion283, nullptr, nullptr, physkit::SDKDesc());
    return kit;
}

void SetUp() {}

void FuzzClothMesh(physkit::RecordingPhysicsKit& kit, MemoryStream& stream, const physkit::CookedMesh& mesh)
{
    const physkit::ClothMeshHandle handle = kit.CreateClothMesh(stream);
    if (handle == 0)
        return;
    static physkit::SceneHandle scene = 0;
    if (scene == 0)
        scene = kit.CreateScene(physkit::SceneDesc());
    std::vector<physkit::Vec3> positions(mesh.points.size()), normals(mesh.points.size());
    std::vector<uint32_t> indices(mesh.triangles.size());
    uint32_t vertexCount = 0, indexCount = 0;
    physkit::ClothDesc desc;
    desc.clothMesh = handle;
    desc.meshData.verticesPosBegin = positions.data();
    desc.meshData.verticesNormalBegin = normals.data();
    desc.meshData.maxVertices = static_cast<uint32_t>(positions.size());
    desc.meshData.numVerticesPtr = &vertexCount;
    desc.meshData.indicesBegin = indices.data();
    desc.meshData.indicesByteStride = 4;
    desc.meshData.maxIndices = static_cast<uint32_t>(indices.size());
    desc.meshData.numIndicesPtr = &indexCount;
    desc.meshData.flags = 0;
    const physkit::ClothHandle cloth = kit.CreateCloth(scene, desc);
    if (cloth != 0)
    {
        kit.ScriptClothTear(cloth, 0, {1, 0, 0});
        kit.Simulate(scene, 0.02f);
        Check(vertexCount <= positions.size() && indexCount <= indices.size());
        for (uint32_t i = 0; i < indexCount; ++i)
            Check(indices[i] < vertexCount);
        kit.ReleaseCloth(cloth);
    }
    kit.ReleaseClothMesh(handle);
    Check(kit.GetClothMeshCount() == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    for (const uint32_t kind : {physkit::kCookedTriangleMesh, physkit::kCookedConvexMesh, physkit::kCookedClothMesh})
    {
        const bool checked = physkit::CheckCookedMeshBytes(data, size, kind);
        MemoryStream stream(size > 0 ? data : nullptr, size);
        physkit::CookedMesh mesh;
        const bool read = size > 0 && physkit::ReadCookedMesh(stream, mesh);
        if (read)
        {
            for (uint32_t index : mesh.triangles)
                Check(index < mesh.points.size());
            for (const physkit::Vec3& point : mesh.points)
                Check(physkit::IsFinite(point));
            Check(mesh.triangles.size() % 3 == 0);
        }
        if (!checked || size == 0)
            continue;
        MemoryStream again(data, size);
        physkit::RecordingPhysicsKit& kit = Kit();
        kit.ClearLog();
        if (kind == physkit::kCookedClothMesh)
        {
            FuzzClothMesh(kit, again, mesh);
            continue;
        }
        const physkit::MeshHandle handle =
            kind == physkit::kCookedConvexMesh ? kit.CreateConvexMesh(again) : kit.CreateTriangleMesh(again);
        if (handle != 0)
        {
            Check(kit.GetMeshPointCount(handle) == mesh.points.size());
            if (kind == physkit::kCookedConvexMesh)
                kit.ReleaseConvexMesh(handle);
            else
                kit.ReleaseTriangleMesh(handle);
        }
        Check(kit.GetMeshCount() == 0);
    }
    return 0;
}
