#pragma once
// Cooking of engine meshes into the kit's cooked triangle-mesh and convex-mesh streams: the mesh's collision
// data (positions and the triangles of its triangle and strip submeshes, identical positions welded) is
// handed to the kit's cooking, optionally under a transform (transform flag bit 4: a mirroring transform,
// cooked with flipped normals).

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Mesh;
struct Matrix4x4f;

// Transform flag of a mirroring matrix (negative determinant).
constexpr int kCookMirrored = 4;

struct CollisionMeshData
{
    core::vector<Vector3f> vertices;
    core::vector<uint16_t> indices; // three per triangle
};

// The mesh's collision data. False without vertices (silently), for a mesh not marked readable, for a
// submesh that is neither triangles nor a strip, for more vertices than 16-bit indices reach, and for an
// index at or beyond the vertex count (each reported). With remap given it receives, for each mesh vertex,
// its welded vertex.
bool ExtractCollisionMeshData(Mesh& mesh, CollisionMeshData& out, core::vector<uint16_t>* remap = nullptr);

// Cooks the mesh as a convex mesh (convex true) or a triangle mesh into the stream; transformFlags not 0
// transforms the vertices by the matrix first. A single triangle is cooked twice.
bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags, physkit::Stream& stream);
