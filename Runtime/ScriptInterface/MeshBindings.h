/*
 * Declares the engine end of the script Mesh class as free functions, with the script object
 * passed as self in place of a this pointer. Mesh in MeshScriptAPI.cpp reaches them through call
 * sites that spell out the same parameter lists, so a signature changed here has to be changed
 * there as well. Arrays and strings cross as script references, bounds cross as a pointer to a
 * plain value, and the elements of a combine array are read with the memory layout of
 * CombineInstance.
 */
#pragma once
// The natives of ZorvaEngine.Mesh: script arrays to (pointer, count) and back around the mesh operations,
// with the readable-flag checks of the getters and setters that need them.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"

#include <cstdint>

namespace ZorvaEngine
{
// A forward declaration is enough, since the two bounds natives only take pointers to it.
struct Bounds;
// ZorvaEngine.CombineInstance: one element of a CombineMeshes array, passed by value.
struct CombineInstance
{
    // The ID fills bytes 0 to 3 and the submesh index bytes 4 to 7, so the matrix starts at byte
    // 8.
    int32_t m_MeshInstanceID = 0; // the Mesh's instance ID; 0 for none
    int32_t m_SubMeshIndex = 0;
    Matrix4x4 m_Transform;
};
// 4 + 4 + 16 * 4 = 72, which leaves no room for padding. The check catches a change of size only:
// swapping the two int32_t fields would still give 72, so their order has to be kept by hand.
static_assert(sizeof(CombineInstance) == 72, "CombineInstance: mesh, submesh index, then the 16 floats");

void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr self);
// The script method Clear has no parameter and passes true for keepVertexLayout.
void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, bool keepVertexLayout);
bool Mesh_Get_Custom_PropIsReadable(ScriptingObjectPtr self);
bool Mesh_Get_Custom_PropCanAccess(ScriptingObjectPtr self);
ScriptingArrayPtr Mesh_Get_Custom_PropVertices(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropVertices(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropNormals(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropNormals(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropTangents(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropTangents(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropUv(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropUv(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropUv2(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropUv2(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropColors(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropColors(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropColors32(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropColors32(ScriptingObjectPtr self, ScriptingArrayPtr value);
// The result goes out through the pointer. The script getter passes the address of a local, so
// value is owned by the caller and has to be filled before the return.
void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, Bounds* value);
void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObjectPtr self, const Bounds* value);
void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self);
void Mesh_CUSTOM_RecalculateNormals(ScriptingObjectPtr self);
void Mesh_CUSTOM_Optimize(ScriptingObjectPtr self);
// This pair takes no submesh, unlike GetTriangles and SetTriangles below, which address a single
// one by index.
ScriptingArrayPtr Mesh_Get_Custom_PropTriangles(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_CUSTOM_GetTriangles(ScriptingObjectPtr self, int32_t submesh);
void Mesh_CUSTOM_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int32_t submesh);
ScriptingArrayPtr Mesh_CUSTOM_GetIndices(ScriptingObjectPtr self, int32_t submesh);
// topology comes before submesh. Both are int32_t, so swapped arguments would compile without a
// word.
void Mesh_CUSTOM_SetIndices(ScriptingObjectPtr self, ScriptingArrayPtr indices, int32_t topology, int32_t submesh);
int32_t Mesh_CUSTOM_GetTopology(ScriptingObjectPtr self, int32_t submesh);
int32_t Mesh_Get_Custom_PropVertexCount(ScriptingObjectPtr self);
int32_t Mesh_Get_Custom_PropSubMeshCount(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropSubMeshCount(ScriptingObjectPtr self, int32_t value);
void Mesh_CUSTOM_SetTriangleStrip(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int32_t submesh);
ScriptingArrayPtr Mesh_CUSTOM_GetTriangleStrip(ScriptingObjectPtr self, int32_t submesh);
ScriptingArrayPtr Mesh_Get_Custom_PropBoneWeights(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropBoneWeights(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropBindposes(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropBindposes(ScriptingObjectPtr self, ScriptingArrayPtr value);
void Mesh_CUSTOM_MarkDynamic(ScriptingObjectPtr self);
void Mesh_CUSTOM_UploadMeshData(ScriptingObjectPtr self, bool markNoLogerReadable);

int32_t Mesh_Get_Custom_PropBlendShapeCount(ScriptingObjectPtr self);
// Raises ArgumentException "Blend shape data index out of range." outside 0 .. count - 1.
ScriptingStringPtr Mesh_CUSTOM_GetBlendShapeName(ScriptingObjectPtr self, int32_t index);
int32_t Mesh_CUSTOM_GetBlendShapeIndex(ScriptingObjectPtr self, ScriptingStringPtr name);

// The script side looks its natives up by text, such as "ZorvaEngine.Mesh::get_vertices", so the
// registered names have to match those strings exactly.
void RegisterMeshInternalCalls();
// Resolves each element's mesh and combines them into this mesh (lightmap scale and offset (1, 1, 0, 0)).
void Mesh_CUSTOM_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, bool mergeSubMeshes,
                               bool useMatrices);
} // namespace ZorvaEngine
