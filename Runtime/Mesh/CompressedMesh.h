#pragma once
// CompressedMesh: the lossy, bit-packed form in which a mesh whose m_MeshCompression is 1 (low), 2 (medium)
// or 3 (high) is stored (the mesh's transfer writes it through PackMeshChannels and rebuilds the mesh from
// it through UnpackMeshChannels). Stored as "CompressedMesh", every member a "PackedBitVector":
//
//   m_Vertices      float  positions, 3 per vertex
//   m_UV            float  texture coordinates 0 of every vertex, then those of set 1 when present
//   m_BindPoses     float  16 per matrix; left empty by packing, restored by unpacking when present
//   m_Normals       float  x and y of every normal (z from the length and m_NormalSigns)
//   m_Tangents      float  x and y of every tangent (z and w from m_TangentSigns)
//   m_Weights       int    bone weights in 31sts, 1 to 3 per vertex summing to 31 with the implied fourth
//   m_NormalSigns   int    1 per vertex: normal z above 0
//   m_TangentSigns  int    2 per vertex: tangent z above 0, tangent w above 0
//   m_BoneIndices   int    as many per vertex as weights, plus one for a vertex with four influences
//   m_Triangles     int    the 16-bit index buffer
//   m_Colors        int    one 32-bit colour per vertex (R in the low byte)
//
// Bits per value by level (any other level gives 0 bits):
//   level  positions  texture coordinates (then adjusted by their range)  normals and tangents
//     1       20        16                                                       8
//     2       16        10                                                       8
//     3       10         8                                                       6

#include "Runtime/Core/Math/PackedBitVector.h"

class Mesh;

struct CompressedMesh
{
    PackedFloatArray m_Vertices;
    PackedFloatArray m_UV;
    PackedFloatArray m_BindPoses;
    PackedFloatArray m_Normals;
    PackedFloatArray m_Tangents;
    PackedUIntArray m_Weights;
    PackedUIntArray m_NormalSigns;
    PackedUIntArray m_TangentSigns;
    PackedUIntArray m_BoneIndices;
    PackedUIntArray m_Triangles;
    PackedUIntArray m_Colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

// Bits of positions, texture coordinates (before adjustment) and normals/tangents at a level.
struct MeshCompressionBits
{
    int positions;
    int texCoords;
    int normals;
};
MeshCompressionBits GetMeshCompressionBits(int level);

// Packs the mesh's channels, index buffer and skin at the level; the members the mesh lacks are empty.
// Texture coordinates 1 without texture coordinates 0 are dropped with the warning "Mesh compression
// doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.".
void PackMeshChannels(CompressedMesh& compressed, const Mesh& mesh, int level);

// Rebuilds the mesh's index buffer, vertices (in the mesh's stream layout), bind poses and skin. The data
// comes from asset files, so it is checked before anything changes: bit sizes of at most 32 with the bytes
// they need, member counts that fit the vertex count (at most 65535 vertices), indices below the vertex
// count and bone indices below the bind-pose count. Damaged data is refused with one error report and
// leaves the mesh empty (false).
bool UnpackMeshChannels(const CompressedMesh& compressed, Mesh& mesh);
