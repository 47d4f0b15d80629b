/*
 * Draws submeshes through the mesh's shared vertex buffer. DrawMeshNow sets the view and world
 * matrices around the draw, DrawSubMesh fetches the buffer for the wanted channels, and
 * DrawSubMeshVBO turns the submesh record into the draw call.
 */
#include "Runtime/GfxDevice/MeshDrawing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/WindowArea.h"

void DrawSubMeshVBO(VBO& vbo, const MeshStandIn& mesh, const VertexChannelMap& channels, int subMeshIndex)
{
    const int count = mesh.GetSubMeshCount();
    if (count <= 0)
        return; // a mesh without submeshes has nothing to draw
    // With 3 submeshes, index 7 draws submesh 2 and index -4 draws submesh 0.
    const int index = subMeshIndex < 0 ? 0 : (subMeshIndex >= count ? count - 1 : subMeshIndex);
    const SubMeshStandIn& sub = mesh.GetSubMesh(index);
    vbo.DrawVBO(channels, static_cast<uint32_t>(sub.firstByte), static_cast<uint32_t>(sub.indexCount), sub.topology,
                static_cast<uint32_t>(sub.firstVertex), static_cast<uint32_t>(sub.vertexCount));
}

void DrawSubMesh(const VertexChannelMap& channels, MeshStandIn& mesh, int subMeshIndex)
{
    if (VBO* vbo = mesh.GetSharedVBO(channels.sourceMask))
        DrawSubMeshVBO(*vbo, mesh, channels, subMeshIndex);
}

void DrawMeshNow(const VertexChannelMap& channels, MeshStandIn& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags)
{
    GfxDevice& device = GetGfxDevice();
    // Both matrices are held as copies, so the changes below cannot alter what is restored at the
    // end.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    if (const Matrix4x4f* camera = GetCurrentCameraView())
        device.SetViewMatrix(*camera);
    device.SetWorldMatrixWithFlags(matrix, transformFlags);
    // -1 has to be caught here: the clamp in DrawSubMeshVBO would turn it into submesh 0.
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawSubMesh(channels, mesh, i);
    }
    else
    {
        DrawSubMesh(channels, mesh, subMeshIndex);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshNow(const VertexChannelMap& channels, MeshStandIn& mesh, const Vector3f& position,
                 const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshNow(channels, mesh, matrix, subMeshIndex, 0);
}
