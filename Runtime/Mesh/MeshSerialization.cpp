// The mesh's stored form: one transfer body for writing, reading and the type tree.
//
//   m_SubMeshes, m_Shapes, m_BindPose, m_BoneNameHashes, m_RootBoneNameHash, m_MeshCompression,
//   m_StreamCompression, m_IsReadable, m_KeepVertices, m_KeepIndices (align), m_IndexBuffer (align), m_Skin,
//   m_VertexData (align), m_CompressedMesh, m_LocalAABB, m_MeshUsageFlags
//
// Each of the sixteen fields carries meta flag 0x1. A mesh with mesh compression 1 to 3 stores its vertices,
// indices, bind poses and skin packed in m_CompressedMesh and its plain index buffer, skin and vertex data
// empty; an in-memory copy (kCopyObjectData) always carries the plain arrays, so copying a compressed mesh
// keeps its exact data. Reading discards the plain arrays of a packed mesh and rebuilds them from the packed
// form (UnpackMeshChannels refuses damaged data and leaves the mesh empty).
//
// Stored data is outside input: the vertex data checks its own layout, the packed form is checked before it
// is unpacked, and the skin and blend shapes are kept only when they fit the vertices read.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSerializeTraits.h"

#include <type_traits>

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return; // a mesh holds no references
    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    constexpr bool kWriting = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    constexpr int32_t kField = kHideInEditorMask;
    if constexpr (kReading)
        WaitForPendingFence();
    transfer.SetVersion(8);

    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kField);
    // Read shapes are taken once the vertices they move are known.
    BlendShapeData readShapes;
    BlendShapeData& shapes = kReading ? readShapes : m_BlendShapes;
    transfer.Transfer(shapes, "m_Shapes", kField);
    transfer.Transfer(m_Bindposes, "m_BindPose", kField);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kField);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kField);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kField);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", kField);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kField);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kField);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kField);
    transfer.Align();

    const bool packed = m_MeshCompression != 0 && (transfer.GetFlags() & kCopyObjectData) == 0;
    const bool usePlain = !packed || !(kReading || kWriting);

    core::vector<uint8_t, kMemVertexData> noIndices;
    transfer.Transfer(usePlain ? m_IndexBuffer : noIndices, "m_IndexBuffer", kField);
    transfer.Align();
    core::vector<BoneInfluence> noSkin;
    transfer.Transfer(usePlain ? m_Skin : noSkin, "m_Skin", kField);
    VertexData noVertices;
    transfer.Transfer(usePlain ? m_VertexData : noVertices, "m_VertexData", kField);
    transfer.Align();

    CompressedMesh compressed;
    if constexpr (kWriting)
    {
        if (packed)
            PackMeshChannels(compressed, *this, m_MeshCompression);
    }
    transfer.Transfer(compressed, "m_CompressedMesh", kField);
    bool unpacked = true;
    if constexpr (kReading)
    {
        if (packed)
        {
            // The packed form is the whole of the skin: none of an earlier one may outlive it.
            m_Skin.clear();
            DropSkinningCaches();
            unpacked = UnpackMeshChannels(compressed, *this);
        }
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kField);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kField);

    if constexpr (kReading)
    {
        if (!unpacked)
            readShapes.Clear();
        FinishReadingStoredData(packed, readShapes);
    }
}

void Mesh::FinishReadingStoredData(bool packed, BlendShapeData& shapes)
{
    const uint32_t vertexCount = GetVertexCount();
    if (!packed && !m_Skin.empty() && m_Skin.size() != vertexCount)
    {
        // Skinning reads one influence per vertex: a skin of another length would be read past its end.
        ErrorStringObject("The stored bone weights do not match the mesh's vertex count and were dropped",
                          GetInstanceID());
        m_Skin.clear();
    }
    m_BlendShapes.Clear();
    if (!shapes.vertices.empty() || !shapes.shapes.empty() || !shapes.channels.empty() || !shapes.fullWeights.empty())
        SetBlendShapeData(shapes);
    m_IndicesFreed = false;
    m_SubMeshCoverage.clear();
    DropSkinningCaches();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
    m_KitShapes.FlagStale();
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Mesh)
