/*
 * Describes the vertex channels through constant tables indexed by channel number, and maintains
 * the map from shader input slots to the channels feeding them. The tables share one channel
 * order, so a change to it must reach all of them. Bind and Unbind keep the map's identity flag in
 * step with its slots.
 */
#include "Runtime/GfxDevice/VertexChannels.h"

#include "Runtime/GfxDevice/VertexBufferData.h"

#include <cstring>

int GetVertexChannelSize(int channel)
{
    // Each size equals default dimension times default element size: a position is 3 * 4 = 12,
    // while a colour is one 4-byte element.
    static constexpr int kChannelSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
    if (channel < 0 || channel >= kVertexChannelCount)
        return 0;
    return kChannelSizes[channel];
}

// Mask 13 (bits 0, 2 and 3) gives 12 + 4 + 8 = 24; bits beyond the last channel add nothing.
int GetVertexStrideForChannels(uint32_t channelMask)
{
    int stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += GetVertexChannelSize(c);
    return stride;
}

int GetDefaultChannelDimension(int channel)
{
    static constexpr int kDimensions[kVertexChannelCount] = {3, 3, 1, 2, 2, 4};
    if (channel < 0 || channel >= kVertexChannelCount)
        return 0;
    return kDimensions[channel];
}

int GetDefaultChannelFormat(int channel)
{
    return channel == kVertexChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

int VertexChannelFromName(const char* name)
{
    static const char* const kNames[kVertexChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                            "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (name == nullptr)
        return -1;
    // No channel name is longer than nine characters; anything longer cannot match.
    char upper[16];
    size_t length = 0;
    for (; name[length] != '\0'; ++length)
    {
        // Keeps the last byte of the buffer free for the terminator.
        if (length + 1 >= sizeof(upper))
            return -1;
        const char c = name[length];
        // Folds only a to z, so matching ignores case without depending on the locale.
        upper[length] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (std::strcmp(upper, kNames[c]) == 0)
            return c;
    return -1;
}

int GetIdentityInputSlot(int channel)
{
    // Tangents travel in the slot of texture coordinate 2.
    static constexpr int kSlots[kVertexChannelCount] = {kVertexInputPosition,  kVertexInputNormal,
                                                        kVertexInputColor,     kVertexInputTexCoord0,
                                                        kVertexInputTexCoord1, kVertexInputTexCoord2};
    if (channel < 0 || channel >= kVertexChannelCount)
        return -1;
    return kSlots[channel];
}

void VertexChannelMap::Bind(int channel, int slot)
{
    // Slot 0 and slots out of range are never recorded as targets, though the channel still enters
    // sourceMask.
    if (slot > 0 && slot < kInputSlotCount)
    {
        sources[slot] = static_cast<uint8_t>(channel);
        targetMask |= 1u << slot;
    }
    if (channel >= 0 && channel < 32)
        sourceMask |= 1u << channel;
    // Binding can only clear the flag: one slot fed by another channel than its own is enough.
    if (isIdentity)
        isIdentity = (slot != 0 && GetIdentityInputSlot(channel) == slot);
}

void VertexChannelMap::Unbind(int slot)
{
    if (slot < 0 || slot >= kInputSlotCount)
        return;
    targetMask &= ~(1u << slot);
    // Resetting the source matters for operator==, which compares the slots that are not bound
    // too.
    sources[slot] = 0xFF;
    // Removing the slot that broke the identity can restore it, so the remaining targets are
    // checked again; with none left the map counts as identity.
    isIdentity = true;
    for (int t = 0; t < kInputSlotCount; ++t)
        if ((targetMask & (1u << t)) && GetIdentityInputSlot(sources[t]) != t)
            isIdentity = false;
}

bool VertexChannelMap::operator==(const VertexChannelMap& other) const
{
    return targetMask == other.targetMask && sourceMask == other.sourceMask &&
           std::memcmp(sources, other.sources, sizeof(sources)) == 0;
}

int GetChannelFormatSize(int format)
{
    static constexpr int kFormatSizes[4] = {4, 2, 4, 1};
    if (format < 0 || format >= 4)
        return 0;
    return kFormatSizes[format];
}
