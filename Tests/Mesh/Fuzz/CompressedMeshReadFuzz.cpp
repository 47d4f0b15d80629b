// Reads arbitrary bytes as a stored "CompressedMesh" and unpacks it into a mesh whose bind poses also come
// from the input (as the mesh's transfer reads them first), then reads the same bytes as a stored
// "CompressedAnimationCurve" and unpacks that. Nothing may be read outside a member's bytes or written
// outside the mesh's vertices, indices and skin, whatever the counts and bit sizes say.

#include "Runtime/Core/Math/CompressedAnimationCurve.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
template <class T> void ReadStored(T& value, SerializationBuffer& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    value.Transfer(transfer);
    transfer.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    // The first byte is the mesh's bind-pose count; the rest is the stored record.
    const size_t bindPoseCount = size > 0 ? data[0] % 8 : 0;
    SerializationBuffer bytes(data + (size > 0 ? 1 : 0), data + size);

    CompressedMesh compressed;
    ReadStored(compressed, bytes);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const std::vector<Matrix4x4f> bindPoses(bindPoseCount);
    mesh->SetBindposes(bindPoses.data(), bindPoses.size());
    if (UnpackMeshChannels(compressed, *mesh))
    {
        // What a renderer and a skinning pass read next: every index and bone index must be in range.
        const uint32_t vertexCount = mesh->GetVertexCount();
        volatile uint32_t sink = 0;
        const core::vector<uint8_t, kMemVertexData>& indices = mesh->GetIndexBuffer();
        for (size_t i = 0; i + 1 < indices.size(); i += 2)
            if ((indices[i] | (indices[i + 1] << 8)) >= static_cast<int>(vertexCount))
                __builtin_trap();
        for (const BoneInfluence& influence : mesh->GetBoneWeights())
            for (int k = 0; k < 4; ++k)
                if (influence.boneIndex[k] < 0 ||
                    static_cast<size_t>(influence.boneIndex[k]) >= mesh->GetBindposes().size())
                    __builtin_trap();
        mesh->RecalculateBounds();
        CompressedMesh again;
        PackMeshChannels(again, *mesh, 1 + static_cast<int>(vertexCount % 3));
        sink = sink + again.m_Vertices.m_NumItems;
    }
    DestroySingleObject(mesh);

    CompressedAnimationCurve curve;
    ReadStored(curve, bytes);
    core::string path;
    AnimationCurveQuaternion rotations;
    if (UnpackRotationCurve(curve, path, rotations) && rotations.GetKeyCount() > 0)
        (void)rotations.Evaluate(0.5f);
    return 0;
}
