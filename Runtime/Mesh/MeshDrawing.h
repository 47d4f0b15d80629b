#pragma once
// Drawing one submesh (or every submesh) of a mesh through the mesh's vertex buffer, which the mesh brings
// up to date for the channels the map reads. The current camera's view comes from GetCurrentCameraView
// (WindowArea.h).

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class Mesh;
class VBO;

// Draws the submesh of that index, clamped to the last one; nothing for a mesh without submeshes.
void DrawSubMeshVBO(VBO& vbo, const Mesh& mesh, const VertexChannelMap& channels, int subMeshIndex);
// The same through the mesh's vertex buffer for the map's source channels; nothing without one.
void DrawSubMesh(const VertexChannelMap& channels, Mesh& mesh, int subMeshIndex);
// Draws with the object matrix (submesh -1 = every submesh in order), from the current camera when there is
// one; the device's view and world matrices are restored afterwards.
void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags);
void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
                 int subMeshIndex);
