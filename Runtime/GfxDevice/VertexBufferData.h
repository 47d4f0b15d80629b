#pragma once
// The records through which a mesh describes its vertex and index data to the device: where each channel
// lives (ChannelInfo: stream, offset within the stream's vertex, element format and dimension), the streams
// of one vertex block (StreamInfo: channels, offset of the stream's first vertex, stride), a whole block as a
// vertex buffer receives it (VertexBufferData), its 16-bit indices (IndexBufferData) and a submesh's range of
// those indices (SubMesh). The mesh code owns the data; these records only point at it.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

constexpr int kMaxVertexStreams = 4;

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;    // within one vertex of the stream
    uint8_t format = 0;    // a VertexChannelFormat value
    uint8_t dimension = 0; // number of elements; 0 = channel absent

    bool IsValid() const { return dimension != 0; }

    // Stored as "ChannelInfo" (every field meta flag 1).
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream", 1);
        transfer.Transfer(offset, "offset", 1);
        transfer.Transfer(format, "format", 1);
        transfer.Transfer(dimension, "dimension", 1);
    }

    bool operator==(const ChannelInfo& other) const
    {
        return stream == other.stream && offset == other.offset && format == other.format &&
               dimension == other.dimension;
    }
    bool operator!=(const ChannelInfo& other) const { return !(*this == other); }
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // of the stream's first vertex from the start of the block
    uint8_t stride = 0;
    uint8_t dividerOp = 0;  // kept for the stored form only
    uint16_t frequency = 0; // kept for the stored form only

    // Stored as "StreamInfo" (every field meta flag 1).
    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(channelMask, "channelMask", 1);
        transfer.Transfer(offset, "offset", 1);
        transfer.Transfer(stride, "stride", 1);
        transfer.Transfer(dividerOp, "dividerOp", 1);
        transfer.Transfer(frequency, "frequency", 1);
    }

    bool operator==(const StreamInfo& other) const
    {
        return channelMask == other.channelMask && offset == other.offset && stride == other.stride &&
               dividerOp == other.dividerOp && frequency == other.frequency;
    }
    bool operator!=(const StreamInfo& other) const { return !(*this == other); }
};

// Bytes of one element of a format: 4 float, 2 half, 4 colour, 1 byte; 0 for any other value.
int GetChannelFormatSize(int format);

struct VertexBufferData
{
    ChannelInfo channels[kVertexChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    const uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
    uint32_t vertexCount = 0;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr; // null when there are none
    uint32_t count = 0;
    uint32_t topologyMask = 0; // bit (1 << topology) for the topology of every submesh
};

// Where a submesh's indices lie in its mesh's index buffer, the vertices they reference and their bounds.
struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0; // a GfxPrimitiveType / MeshTopology value
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;
};
