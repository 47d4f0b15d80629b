#include "Runtime/Physics/MeshCooking.h"

#include "Runtime/Core/Geometry/RemoveDuplicateVertices.h"
#include "Runtime/Core/Geometry/TriangleStrips.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"

#include <utility>

bool ExtractCollisionMeshData(Mesh& mesh, CollisionMeshData& out, core::vector<uint16_t>* remapOut)
{
    out.vertices.clear();
    out.indices.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        ReportMessage("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible", 0, "",
                      0, kModeError, mesh.GetInstanceID());
        return false;
    }
    if (vertexCount > kMaxWeldVertexCount)
    {
        ReportMessage("Failed to extract collision data: the mesh has more vertices than 16-bit indices reach.", 0, "",
                      0, kModeError, mesh.GetInstanceID());
        return false;
    }
    mesh.GetVertices(out.vertices);
    if (out.vertices.size() != vertexCount)
        return false;
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        const SubMesh& sub = mesh.GetSubMeshFast(subMesh);
        const uint16_t* indices = mesh.GetSubMeshIndexStart(subMesh);
        const int count = indices != nullptr ? static_cast<int>(sub.indexCount) : 0;
        if (sub.topology == kMeshTopologyTriangles)
            out.indices.insert(out.indices.end(), indices, indices + (count / 3) * 3);
        else if (sub.topology == kMeshTopologyTriangleStrip)
        {
            const size_t start = out.indices.size();
            out.indices.resize(start + 3 * static_cast<size_t>(CountTrianglesInStrip(indices, count)));
            if (count > 0)
                StripToTriangleList(indices, count, out.indices.data() + start);
        }
        else
        {
            ReportMessage("Failed to extract collision data: non-triangle mesh.", 0, "", 0, kModeError,
                          mesh.GetInstanceID());
            return false;
        }
    }
    for (uint16_t index : out.indices)
        if (index >= vertexCount)
        {
            ReportMessage("Failed to extract collision data: an index lies beyond the mesh's vertices.", 0, "", 0,
                          kModeError, mesh.GetInstanceID());
            return false;
        }
    core::vector<uint16_t> remap;
    RemoveDuplicatePositions(out.vertices, out.indices, remap);
    if (remapOut != nullptr)
        *remapOut = std::move(remap);
    return true;
}

bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags, physkit::Stream& stream)
{
    CollisionMeshData data;
    if (!ExtractCollisionMeshData(mesh, data))
        return false;
    if (transformFlags != 0)
        for (Vector3f& vertex : data.vertices)
            vertex = transform.MultiplyPoint3(vertex);
    if (data.indices.size() == 3)
        data.indices.insert(data.indices.end(), {data.indices[0], data.indices[1], data.indices[2]});
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    if (convex)
    {
        physkit::ConvexMeshDesc desc;
        desc.pointCount = static_cast<uint32_t>(data.vertices.size());
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = data.vertices.data();
        desc.flags = physkit::kMeshComputeConvex;
        return kit.CookConvexMesh(desc, stream);
    }
    physkit::TriangleMeshDesc desc;
    desc.pointCount = static_cast<uint32_t>(data.vertices.size());
    desc.triangleCount = static_cast<uint32_t>(data.indices.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = data.vertices.data();
    desc.triangles = data.indices.data();
    desc.flags = physkit::kMesh16BitIndices | ((transformFlags & kCookMirrored) != 0 ? physkit::kMeshFlipNormals : 0u);
    desc.materialIndexStride = 0;
    desc.heightFieldVerticalAxis = 255;
    desc.heightFieldVerticalExtent = 0.0f;
    desc.convexEdgeThreshold = 0.001f;
    return kit.CookTriangleMesh(desc, stream);
}
