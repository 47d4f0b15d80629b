#pragma once
// Vertex channels of a mesh and the map that binds a program's vertex inputs to them. The device base needs
// the channel sizes (dynamic batching lays chunks out from them) and the map as a value it copies and hands
// to the vertex buffers.

#include <cstdint>

enum VertexChannel : int
{
    kVertexChannelVertex = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTexCoord1 = 4,
    kVertexChannelTangent = 5,
    kVertexChannelCount = 6,
};

// Bytes of a channel in dynamic geometry: 12 position, 12 normal, 4 colour, 8 and 8 texture coordinates,
// 16 tangent; 0 for anything else.
int GetVertexChannelSize(int channel);

// Vertex stride of the channels present in a mask (bit c = channel c).
int GetVertexStrideForChannels(uint32_t channelMask);

// Which mesh channel each program input slot takes.
struct VertexChannelMap
{
    static constexpr int kInputSlotCount = 29;

    uint32_t targetMask = 0; // bit t set when input slot t is bound
    uint32_t sourceMask = 0; // bit c set when source channel c is used
    uint8_t sources[kInputSlotCount];
    bool isIdentity = true;

    VertexChannelMap()
    {
        for (uint8_t& s : sources)
            s = 0xFF;
    }
};
