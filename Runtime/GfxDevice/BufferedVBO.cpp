/*
 * Packs the vertex streams of a mesh into one CPU block and answers where each stream and channel
 * lies in it. CopyVertexData sets up the layout, the block and the vertex count, and the mapping
 * and channel queries read that state afterwards. Freeing the block keeps the stream layout, so
 * offsets can still be asked for while pointers come back null.
 */
#include "Runtime/GfxDevice/BufferedVBO.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kCpuCopyAlignment = 32;
constexpr uint32_t kStreamAlignment = 16;
constexpr int kCpuCopySpareBytes = 16;

uint32_t AlignStream(uint32_t bytes)
{
    // Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
    return (bytes + kStreamAlignment - 1) & ~(kStreamAlignment - 1);
}
} // namespace

BufferedVBO::~BufferedVBO()
{
    FreeCpuCopy();
}

void BufferedVBO::FreeCpuCopy()
{
    if (m_CpuCopy != nullptr)
        ZORVA_FREE(kMemVertexData, m_CpuCopy);
    m_CpuCopy = nullptr;
    // A size of 0 never equals a wanted size, which is at least 16, so the next CopyVertexData
    // allocates again.
    m_CpuCopyAllocated = 0;
    m_CpuCopyDataSize = 0;
}

void BufferedVBO::CopyVertexData(const VertexBufferData& data, const CopyModes& modes)
{
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));

    const uint32_t vertexCount = data.vertexCount;
    uint32_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& source = data.streams[s];
        m_Streams[s].channelMask = source.channelMask;
        m_Streams[s].offset = source.offset;
        m_Streams[s].stride = source.stride;
        const uint8_t mode = m_StreamModes[s];
        const bool allowed = mode < 3 && modes.copyMode[mode];
        // Computed in 64 bits so that a large stride times the vertex count cannot wrap and pass
        // the bounds test.
        const uint64_t streamEnd = static_cast<uint64_t>(source.offset) + uint64_t{source.stride} * vertexCount;
        const bool inside = data.buffer == nullptr || streamEnd <= data.bufferSize;
        if (allowed && inside && source.channelMask != 0)
        {
            VertexStreamDesc& dest = m_CopyStreams[s];
            dest.channelMask = source.channelMask;
            dest.offset = offset;
            dest.stride = source.stride;
            // Five vertices of stride 12 take 60 bytes, so the next stream starts at 64.
            offset += AlignStream(source.stride * vertexCount);
        }
        else
        {
            m_CopyStreams[s] = VertexStreamDesc();
        }
    }

    const int allocated = static_cast<int>(offset) + kCpuCopySpareBytes;
    // The block is kept when the size is unchanged, which also keeps its address and old contents.
    if (allocated != m_CpuCopyAllocated)
    {
        FreeCpuCopy();
        m_CpuCopy = static_cast<uint8_t*>(
            ZORVA_MALLOC_ALIGNED(kMemVertexData, static_cast<size_t>(allocated), kCpuCopyAlignment));
        m_CpuCopyAllocated = allocated;
    }
    m_CpuCopyDataSize = static_cast<int32_t>(offset);
    m_VertexCount = static_cast<int32_t>(vertexCount);

    // Without source data the block is only laid out; its contents are not written here.
    if (data.buffer == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStreamDesc& dest = m_CopyStreams[s];
        if (dest.channelMask == 0)
            continue;
        std::memcpy(m_CpuCopy + dest.offset, data.buffer + data.streams[s].offset,
                    static_cast<size_t>(dest.stride) * vertexCount);
    }
}

bool BufferedVBO::MapVertexStream(VertexStreamData& outData, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return false;
    if (m_StreamModes[stream] == kStreamModeDefault || m_CpuCopy == nullptr)
        return false;
    const VertexStreamDesc& desc = m_CopyStreams[stream];
    outData.buffer = m_CpuCopy + desc.offset;
    outData.channelMask = desc.channelMask;
    outData.stride = desc.stride;
    outData.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = true;
    return true;
}

void BufferedVBO::UnmapVertexStream(int stream)
{
    if (stream >= 0 && stream < kMaxVertexStreams)
        m_StreamMapped[stream] = false;
}

void BufferedVBO::UnloadSourceVertices()
{
    FreeCpuCopy();
}

void BufferedVBO::GetChannelOffsetAndStride(int channel, int& outOffset, int& outStride) const
{
    outOffset = -1;
    outStride = 0;
    if (channel < 0 || channel >= kVertexChannelCount)
        return;
    const ChannelInfo& c = m_Channels[channel];
    if (c.dimension == 0 || c.stream >= kMaxVertexStreams)
        return;
    const VertexStreamDesc& stream = m_CopyStreams[c.stream];
    // The stream's start in the block plus the channel's place in the vertex: a stream at 64 and a
    // channel at 12 give 76.
    outOffset = static_cast<int>(stream.offset) + c.offset;
    outStride = stream.stride;
}

void BufferedVBO::GetChannelDataAndStride(int channel, const uint8_t*& outData, int& outStride) const
{
    int offset = -1;
    GetChannelOffsetAndStride(channel, offset, outStride);
    // After the block is freed the offset can still be valid, so the block is tested as well and
    // the stride already written is reset.
    if (offset < 0 || m_CpuCopy == nullptr)
    {
        outData = nullptr;
        outStride = 0;
        return;
    }
    outData = m_CpuCopy + offset;
}

bool HasStreamWithMode(const VBO& vbo, int mode)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (vbo.GetStream(s).channelMask != 0 && vbo.GetVertexStreamMode(s) == mode)
            return true;
    return false;
}

int ConvertQuadIndicesToTriangles(uint16_t* dest, int destBytes, const uint16_t* source, int quadCount)
{
    // A quad becomes six 16-bit indices, or 12 bytes. With 30 bytes of room and 5 quads, 2 are
    // written and the rest is left out.
    const int quads = std::min(destBytes / 12, quadCount);
    for (int q = 0; q < quads; ++q)
    {
        // Each quad reads four indices but writes six, so converting in place would overwrite
        // quads not yet read.
        const uint16_t* in = source + q * 4;
        uint16_t* out = dest + q * 6;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = in[0];
        out[4] = in[2];
        out[5] = in[3];
    }
    return quads;
}
