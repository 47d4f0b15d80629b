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

// Channel formats of mesh vertex data.
enum VertexChannelFormat : int
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2, // four unsigned bytes counted as one component
    kChannelFormatByte = 3,
};

// Components of a channel by default: 3, 3, 1 (colour bytes), 2, 2, 4; 0 for anything else.
int GetDefaultChannelDimension(int channel);
// kChannelFormatColor for the colour channel, else kChannelFormatFloat.
int GetDefaultChannelFormat(int channel);
// The channel of a semantic name ("VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"), matched
// after ASCII upper-casing; -1 for any other text.
int VertexChannelFromName(const char* name);

// Program vertex-input slots of the fixed layout.
enum VertexInputSlot : int
{
    kVertexInputPosition = 1,
    kVertexInputColor = 2,
    kVertexInputNormal = 3,
    kVertexInputTexCoord0 = 5,
    kVertexInputTexCoord1 = 6,
    kVertexInputTexCoord2 = 7, // further texture coordinates follow; the tangent's identity slot
};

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

    // Input slot t takes source channel c (slot 0 only marks the channel as used).
    void Bind(int channel, int slot);
    void Unbind(int slot);
    // Masks and sources; the identity flag follows from them and is not compared.
    bool operator==(const VertexChannelMap& other) const;
    bool operator!=(const VertexChannelMap& other) const { return !(*this == other); }
};

// The slot the fixed layout gives a channel (position 1, normal 3, colour 2, texture coordinates 5 and 6,
// tangent 7), -1 for anything else.
int GetIdentityInputSlot(int channel);
