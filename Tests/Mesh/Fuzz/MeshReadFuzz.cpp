// Reads arbitrary bytes as a stored "Mesh" (plain or packed, as the bytes say), wakes it as a load does, then
// does what renderers, colliders, skinning and the writer do next with it: triangles of every submesh, bounds,
// bone bounds, a skin of its stream, combining it and packing it again. Nothing may be read or written outside
// the mesh's arrays, whatever the counts, offsets and indices say.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A skin of the mesh's position stream as the skinned mesh renderer asks for it: identity bone matrices.
void SkinStream(Mesh& mesh)
{
    const VertexData& data = mesh.GetVertexData();
    const int bones = static_cast<int>(mesh.GetBindposes().size());
    if (data.GetDataPtr() == nullptr || data.GetVertexCount() == 0 || bones == 0 || mesh.GetBoneWeights().empty())
        return;
    const ChannelInfo& position = data.GetChannel(kVertexChannelVertex);
    if (!data.HasChannel(kVertexChannelVertex) || position.format != kChannelFormatFloat)
        return;
    const StreamInfo& stream = data.GetStream(position.stream);
    std::vector<uint8_t> out(static_cast<size_t>(data.GetVertexCount()) * stream.stride);
    SkinJobRecord record;
    record.bonesPerVertex = 4;
    record.influences = mesh.GetSkinInfluence(4);
    record.boneCount = bones;
    record.sourceVertices = data.GetDataPtr() + stream.offset;
    record.destinationVertices = out.data();
    record.sourceStride = static_cast<int32_t>(stream.stride);
    record.destinationStride = static_cast<int32_t>(stream.stride);
    record.vertexCount = static_cast<int32_t>(data.GetVertexCount());
    record.lowestBoneIndex = mesh.GetMinBoneIndex();
    record.highestBoneIndex = mesh.GetMaxBoneIndex();
    if (!record.Allocate())
        return;
    for (int b = 0; b < bones; ++b)
        record.skinMatrices[b] = Matrix4x4f::identity;
    DeformSkinnedMesh(record);
    record.Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    SerializationBuffer bytes(data, data + size);
    Mesh* mesh = NewMesh();
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        mesh->TransferRead(transfer);
        transfer.GetCachedReader().End();
    }
    mesh->AwakeAfterLoad(0);

    core::vector<uint32_t> triangles;
    for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        mesh->GetTriangles(triangles, s);
    mesh->RecalculateBounds();
    (void)mesh->GetCachedBonesBounds();
    (void)mesh->GetSkinInfluence(2);
    (void)mesh->GetSkinInfluence(1);
    SkinStream(*mesh);

    mesh->SetIsReadable(true); // combining reads only readable meshes
    Mesh* combined = NewMesh();
    CombineInstances instances(2);
    instances[0].mesh = mesh;
    instances[1].mesh = mesh;
    instances[1].subMeshIndex = static_cast<int32_t>(mesh->GetSubMeshCount()) - 1;
    instances[1].transform.Get(0, 0) = -1.0f;
    CombineMeshes(instances, *combined, size % 2 == 0, true);

    CompressedMesh packed;
    PackMeshChannels(packed, *mesh, 1 + static_cast<int>(size % 3));
    DestroySingleObject(combined);
    DestroySingleObject(mesh);
    return 0;
}
