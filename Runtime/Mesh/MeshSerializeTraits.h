#pragma once
// Stored forms of the records a mesh keeps, kept here so the records stay free of the serialization layer:
//   "SubMesh" (version 2)    firstByte, indexCount ("unsigned int"), topology ("int"), firstVertex,
//                            vertexCount ("unsigned int"), localAABB ("AABB"); 44 bytes
//   "BoneInfluence"          weight[0] .. weight[3] ("float"), boneIndex[0] .. boneIndex[3] ("int"); 32 bytes
//   "BlendShapeVertex"       vertex, normal, tangent ("Vector3f", meta flag 0x200000), index; 40 bytes
//   "MeshBlendShape"         firstVertex, vertexCount ("unsigned int"), hasNormals, hasTangents ("bool"),
//                            then alignment to 4; 12 bytes
//   "MeshBlendShapeChannel"  name ("string"), nameHash ("unsigned int"), frameIndex, frameCount ("int")
//   "BlendShapeData"         vertices, shapes, channels ("vector" of the records above), fullWeights
//                            ("vector" of "float")
// The fixed-size records move in one block (their stream form is their bytes); the minimum sizes bound the
// counts a damaged stream can announce before anything is allocated.

#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

// Meta flag of the script-visible vector fields of a blend-shape vertex.
constexpr int32_t kBlendShapeVectorMetaFlag = 0x200000;

template <class T, bool BlockCopyable, size_t MinimumSize> struct MeshRecordSerializeTraitsBase
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = BlockCopyable;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = MinimumSize;
};

template <> struct SerializeTraits<SubMesh> : MeshRecordSerializeTraitsBase<SubMesh, true, 44>
{
    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> static void Transfer(SubMesh& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.firstByte, "firstByte");
        transfer.Transfer(data.indexCount, "indexCount");
        transfer.Transfer(data.topology, "topology");
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.localAABB, "localAABB");
    }
};

template <> struct SerializeTraits<BoneInfluence> : MeshRecordSerializeTraitsBase<BoneInfluence, true, 32>
{
    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.weight[0], "weight[0]");
        transfer.Transfer(data.weight[1], "weight[1]");
        transfer.Transfer(data.weight[2], "weight[2]");
        transfer.Transfer(data.weight[3], "weight[3]");
        transfer.Transfer(data.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(data.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(data.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(data.boneIndex[3], "boneIndex[3]");
    }
};

template <> struct SerializeTraits<BlendShapeVertex> : MeshRecordSerializeTraitsBase<BlendShapeVertex, true, 40>
{
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> static void Transfer(BlendShapeVertex& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.vertex, "vertex", kBlendShapeVectorMetaFlag);
        transfer.Transfer(data.normal, "normal", kBlendShapeVectorMetaFlag);
        transfer.Transfer(data.tangent, "tangent", kBlendShapeVectorMetaFlag);
        transfer.Transfer(data.index, "index");
    }
};

template <> struct SerializeTraits<MeshBlendShape> : MeshRecordSerializeTraitsBase<MeshBlendShape, false, 12>
{
    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> static void Transfer(MeshBlendShape& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.hasNormals, "hasNormals");
        transfer.Transfer(data.hasTangents, "hasTangents");
        transfer.Align();
    }
};

template <>
struct SerializeTraits<MeshBlendShapeChannel> : MeshRecordSerializeTraitsBase<MeshBlendShapeChannel, false, 16>
{
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> static void Transfer(MeshBlendShapeChannel& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.name, "name");
        transfer.Transfer(data.nameHash, "nameHash");
        transfer.Transfer(data.frameIndex, "frameIndex");
        transfer.Transfer(data.frameCount, "frameCount");
    }
};

template <> struct SerializeTraits<BlendShapeData> : MeshRecordSerializeTraitsBase<BlendShapeData, false, 16>
{
    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> static void Transfer(BlendShapeData& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.vertices, "vertices");
        transfer.Transfer(data.shapes, "shapes");
        transfer.Transfer(data.channels, "channels");
        transfer.Transfer(data.fullWeights, "fullWeights");
    }
};

static_assert(sizeof(SubMesh) == 44 && sizeof(BoneInfluence) == 32 && sizeof(BlendShapeVertex) == 40,
              "block-copied mesh records must have no padding");
