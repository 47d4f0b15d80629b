/*
 * Draws from a mesh's vertex buffer in three layers: DrawMeshNow sets the device's view and world
 * matrices and puts them back, DrawSubMesh fetches the buffer for the map's source channels, and
 * DrawSubMeshVBO turns a submesh into the range the buffer draws.
 */
#include "Runtime/Mesh/MeshDrawing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/WindowArea.h"
#include "Runtime/Mesh/Mesh.h"

void DrawSubMeshVBO(VBO& vbo, const Mesh& mesh, const VertexChannelMap& channels, int subMeshIndex)
{
    const int count = static_cast<int>(mesh.GetSubMeshCount());
    if (count <= 0)
        return; // a mesh without submeshes has nothing to draw
    // With 3 submeshes, index 7 draws submesh 2 and index -4 draws submesh 0.
    const int index = subMeshIndex < 0 ? 0 : (subMeshIndex >= count ? count - 1 : subMeshIndex);
    const SubMesh& sub = mesh.GetSubMeshFast(static_cast<uint32_t>(index));
    vbo.DrawVBO(channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}

void DrawSubMesh(const VertexChannelMap& channels, Mesh& mesh, int subMeshIndex)
{
    if (VBO* vbo = mesh.GetVertexBuffer(channels.sourceMask))
        DrawSubMeshVBO(*vbo, mesh, channels, subMeshIndex);
}

void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags)
{
    GfxDevice& device = GetGfxDevice();
    // Held as copies, because the setters below replace the device's matrices.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    if (const Matrix4x4f* camera = GetCurrentCameraView())
        device.SetViewMatrix(*camera);
    device.SetWorldMatrixWithFlags(matrix, transformFlags);
    // Only -1 means every submesh; it has to be caught here, since DrawSubMeshVBO would clamp it
    // to submesh 0.
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < static_cast<int>(mesh.GetSubMeshCount()); ++i)
            DrawSubMesh(channels, mesh, i);
    }
    else
    {
        DrawSubMesh(channels, mesh, subMeshIndex);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
                 int subMeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshNow(channels, mesh, matrix, subMeshIndex, 0);
}
