#pragma once
// Drawing one submesh (or every submesh) of a mesh through its shared vertex buffer. The mesh belongs to the
// mesh code, which is not built yet; MeshStandIn carries only what these helpers read. The current camera's
// view comes from GetCurrentCameraView (WindowArea.h).

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

class VBO;

struct SubMeshStandIn
{
    int32_t firstByte = 0; // of the first index
    int32_t indexCount = 0;
    int32_t topology = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

class MeshStandIn
{
  public:
    virtual ~MeshStandIn() = default;
    virtual int GetSubMeshCount() const = 0;
    virtual const SubMeshStandIn& GetSubMesh(int index) const = 0;
    // The mesh's vertex buffer holding at least the channels of the mask (re-uploaded when lost), or null.
    virtual VBO* GetSharedVBO(uint32_t channelMask) = 0;
};

// Draws the submesh of that index, clamped to the last one (submesh 0 when the mesh has none).
void DrawSubMeshVBO(VBO& vbo, const MeshStandIn& mesh, const VertexChannelMap& channels, int subMeshIndex);
// The same through the mesh's shared VBO for the map's source channels; nothing without one.
void DrawSubMesh(const VertexChannelMap& channels, MeshStandIn& mesh, int subMeshIndex);
// Draws with the object matrix (submesh -1 = every submesh in order), from the current camera when there is
// one; the device's view and world matrices are restored afterwards.
void DrawMeshNow(const VertexChannelMap& channels, MeshStandIn& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags);
void DrawMeshNow(const VertexChannelMap& channels, MeshStandIn& mesh, const Vector3f& position,
                 const Quaternionf& rotation, int subMeshIndex);
