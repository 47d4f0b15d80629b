#pragma once
// Mesh combining: one mesh built from a list of (mesh, submesh, matrix) instances. The vertices of every
// usable instance's mesh are concatenated (transformed by its matrix when asked), channels some instances
// lack are filled with defaults (normal (0, 1, 0), tangent (1, 0, 0, 1), texture coordinates (0, 0), colour
// opaque white), skinned meshes' bone indices are re-based onto the concatenated bind poses, and the chosen
// submesh of each instance becomes either one merged submesh or one submesh per instance, its 16-bit indices
// offset into the concatenated vertices and reversed for mirroring matrices.
//
// A usable instance: mesh not null, its vertex data kept in memory, 0 <= submesh index < its submesh count.
// Warnings skip an instance ("Combine mesh instance %zu is null.", "Submesh index %d is invalid for mesh
// %s."); errors stop before the destination is touched ("Cannot combine into mesh that does not allow
// access: %s", "Cannot combine mesh that does not allow access: %s", "Cannot combine into a mesh that is also
// in the CombineInstances input: %s", and a combined vertex count beyond the 65535 that 16-bit indices
// address).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // Second texture coordinates: scale x, scale y, offset x, offset y; (1, 1, 0, 0) from scripts.
    Vector4f lightmapScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    int32_t vertexOffset = 0; // 0 from scripts; combining does not use it
};

using CombineInstances = core::vector<CombineInstance>;

void CombineMeshes(const CombineInstances& instances, Mesh& destination, bool mergeSubMeshes, bool useMatrices);
void CombineMeshVertices(const CombineInstances& instances, Mesh& destination, bool useMatrices);
void CombineMeshIndices(const CombineInstances& instances, Mesh& destination, bool mergeSubMeshes);
