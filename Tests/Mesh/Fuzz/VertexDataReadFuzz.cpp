// Reads arbitrary bytes as a stored "VertexData" record, then hands the result to a mesh with submeshes and
// indices also taken from the input, as a loaded mesh would have them, and runs the operations that follow
// positions and indices: bounds, triangles, normals, the vertex buffer records and a resize. Nothing may be
// read outside the vertex block, the index buffer or the vertex count.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

    // The first bytes choose the indices; the rest is the stored vertex data.
    const size_t indexBytes = size > 0 ? std::min<size_t>(data[0], size - 1) & ~size_t{1} : 0;
    const uint8_t* indices = data + (size > 0 ? 1 : 0);
    SerializationBuffer bytes(indices + indexBytes, data + size);

    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    mesh->GetVertexDataForWriting().TransferRead(transfer);
    transfer.GetCachedReader().End();

    const VertexData& vertices = mesh->GetVertexData();
    if (const uint8_t* block = vertices.GetDataPtr())
    {
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < vertices.GetDataSize(); i += 61)
            sink = sink + block[i];
        if (vertices.GetDataSize() > 0)
            sink = sink + block[vertices.GetDataSize() - 1];
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (uint8_t* end = vertices.GetChannelEnd<uint8_t>(c))
            {
                const ChannelInfo& channel = vertices.GetChannel(c);
                const size_t size = static_cast<size_t>(GetChannelFormatSize(channel.format)) * channel.dimension;
                if (vertices.GetVertexCount() > 0)
                    sink = sink + end[-static_cast<ptrdiff_t>(vertices.GetStream(channel.stream).stride)] +
                           end[-static_cast<ptrdiff_t>(vertices.GetStream(channel.stream).stride) +
                               static_cast<ptrdiff_t>(size) - 1];
            }
        }
    }

    // Indices as 16-bit values taken as they are (no range check), in two submeshes of different topologies.
    mesh->SetSubMeshCount(2);
    const uint32_t count = static_cast<uint32_t>(indexBytes / 2);
    if (mesh->SetIndices(nullptr, count / 2, 0, kMeshTopologyQuads, kMeshIndicesOnlyReserve) &&
        mesh->SetIndices(nullptr, count - count / 2, 1, kMeshTopologyTriangleStrip, kMeshIndicesOnlyReserve))
    {
        uint8_t* buffer = const_cast<uint8_t*>(mesh->GetIndexBuffer().data());
        if (indexBytes > 0 && buffer != nullptr)
            std::memcpy(buffer, indices, std::min<size_t>(indexBytes, mesh->GetIndexBuffer().size()));
    }
    mesh->RecalculateBounds();
    core::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    mesh->RecalculateNormals();
    VertexBufferData buffer;
    mesh->GetVertexBufferData(buffer, 0x3F);
    mesh->GetCachedBonesBounds();
    mesh->ResizeVertices(mesh->GetVertexCount() / 2, mesh->GetAvailableChannels());
    mesh->RecalculateBounds();
    DestroySingleObject(mesh);
    return 0;
}
