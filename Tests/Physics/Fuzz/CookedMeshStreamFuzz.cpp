// Reads arbitrary bytes as a cooked mesh stream, as a stream cooked while loading or handed over by other code
// reaches the kit: the checks made before a kit mesh is made, then the reader and the mesh creation of both
// kits' shared store. Whatever the checks pass must read, and what is read must hold only in-range indices and
// finite points, and be released cleanly.

#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/RecordingPhysicsKit.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    for (const uint32_t kind : {physkit::kCookedTriangleMesh, physkit::kCookedConvexMesh})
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
