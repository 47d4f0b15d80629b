#include "Runtime/GfxDevice/VertexChannels.h"

int GetVertexChannelSize(int channel)
{
    static constexpr int kChannelSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
    if (channel < 0 || channel >= kVertexChannelCount)
        return 0;
    return kChannelSizes[channel];
}

int GetVertexStrideForChannels(uint32_t channelMask)
{
    int stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += GetVertexChannelSize(c);
    return stride;
}
