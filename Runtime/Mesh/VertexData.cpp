/*
 * Lays out vertex channels in one block of memory divided into streams, and keeps that block
 * together with the records that describe it. ComputeLayout works out offsets, strides and total
 * size; Resize and TransferRead let it write straight into the object's own records, then allocate
 * a block to match. Resize therefore saves the old records first, so that CopyChannels can still
 * find the old data and carry it over. TransferRead rebuilds the layout from stored masks and
 * formats, and leaves the object empty when the stored bytes cannot fill it.
 */
#include "Runtime/Mesh/VertexData.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr size_t kVertexDataAlignment = 32;
// Added to the allocation in AllocateBlock and Resize but not counted in m_DataSize, so both
// places must keep adding it.
constexpr uint32_t kVertexDataSpareBytes = 16;
constexpr uint32_t kVertexStreamAlignment = 16;
constexpr uint32_t kMaxStoredVertexCount = 65535;

constexpr VertexStreamsLayout kStaticStreams = {{0x3F, 0, 0, 0}};
// 0x23 puts channels 0, 1 and 5 in the first stream, and 0x1C puts 2, 3 and 4 in the second. With
// the default formats the first stream is 12 + 12 + 16 = 40 bytes per vertex, the packed layout
// that the skinning kernels expect.
constexpr VertexStreamsLayout kSkinnedStreams = {{0x23, 0x1C, 0, 0}};
constexpr VertexChannelsLayout kDefaultFormats = {{{kChannelFormatFloat, 3},
                                                   {kChannelFormatFloat, 3},
                                                   {kChannelFormatColor, 1},
                                                   {kChannelFormatFloat, 2},
                                                   {kChannelFormatFloat, 2},
                                                   {kChannelFormatFloat, 4}}};
// Channel 1 has four halves where the default has three floats: three halves would take 6 bytes
// and push the next channel off the 4-byte boundary that TransferRead insists on.
constexpr VertexChannelsLayout kHalfFormats = {{{kChannelFormatFloat, 3},
                                                {kChannelFormatFloat16, 4},
                                                {kChannelFormatColor, 1},
                                                {kChannelFormatFloat16, 2},
                                                {kChannelFormatFloat16, 2},
                                                {kChannelFormatFloat16, 4}}};
constexpr VertexChannelsLayout kCompactFormats = {{{kChannelFormatFloat, 3},
                                                   {kChannelFormatByte, 4},
                                                   {kChannelFormatColor, 1},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatByte, 4}}};

// Divides instead of masking, so the alignment need not be a power of two, but it must not be
// zero. With 16, a value of 120 becomes 128 and 128 stays as it is.
uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Copies of 4, 8 and 12 bytes as words, others byte by byte (the same result either way).
void CopyElementBytes(uint8_t* dest, const uint8_t* source, size_t bytes)
{
    std::memcpy(dest, source, bytes);
}
} // namespace

const VertexStreamsLayout& GetStaticStreamsLayout()
{
    return kStaticStreams;
}
const VertexStreamsLayout& GetSkinnedStreamsLayout()
{
    return kSkinnedStreams;
}
const VertexChannelsLayout& GetDefaultChannelsLayout()
{
    return kDefaultFormats;
}
const VertexChannelsLayout& GetHalfChannelsLayout()
{
    return kHalfFormats;
}
const VertexChannelsLayout& GetCompactChannelsLayout()
{
    return kCompactFormats;
}

// Widens a 16-bit float to 32 bits without loss, by moving the sign, exponent and mantissa fields
// to their wider places.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0x1F)
    {
        bits = sign | 0x7F800000u | (mantissa << 13); // infinity or NaN
    }
    else if (exponent != 0)
    {
        // The exponent bias grows from 15 to 127, hence 112, and the mantissa from 10 to 23 bits,
        // hence the shift by 13. For 0x3C00 the exponent 15 becomes 127, which gives 1.0.
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    }
    else if (mantissa == 0)
    {
        bits = sign; // signed zero
    }
    else
    {
        // Subnormal half: shift the mantissa up until its leading one reaches the implicit bit.
        int e = 113;
        // Ends because the mantissa is not zero here. For 0x0001 it takes ten shifts, so e drops
        // from 113 to 103 and the result is 2 to the power -24.
        while ((mantissa & 0x400u) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        // The leading one is implied in a normal float, so it is removed before the fields are
        // joined.
        mantissa &= 0x3FFu;
        bits = sign | (static_cast<uint32_t>(e) << 23) | (mantissa << 13);
    }
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

// Channels lie within a stream in index order, and streams follow each other in the block. Returns
// false, with a size of 0, when a stride or the total is too large; the records are filled in even
// then.
bool VertexData::ComputeLayout(uint32_t channels, uint32_t vertexCount, const VertexStreamsLayout& streams,
                               const VertexChannelsLayout& formats, ChannelInfo* outChannels, StreamInfo* outStreams,
                               uint32_t& outCurrentChannels, uint32_t& outDataSize)
{
    uint32_t current = 0;
    // Kept in 64 bits so that vertexCount times stride cannot wrap around before it is compared
    // with the limit.
    uint64_t running = 0;
    bool fits = true;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = outStreams[s];
        stream = StreamInfo();
        // A requested channel that no stream mask contains is dropped, and a stream left without
        // channels keeps its default record and takes no space.
        const uint32_t mask = channels & streams.channelMasks[s];
        if (mask == 0)
            continue;
        current |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = outChannels[c];
            channel.stream = static_cast<uint8_t>(s);
            channel.offset = static_cast<uint8_t>(stride);
            channel.format = formats.channels[c].format;
            channel.dimension = formats.channels[c].dimension;
            stride += static_cast<uint32_t>(GetChannelFormatSize(channel.format)) * channel.dimension;
            if (stride > 255)
                fits = false; // strides and offsets are single bytes in the records
        }
        // Example with the skinned streams, default formats and 3 vertices: the first stream fills
        // bytes 0 to 119, and the second starts at 128. Later offsets thus depend on the vertex
        // count.
        running = AlignUp(running, kVertexStreamAlignment);
        stream.channelMask = mask;
        stream.offset = static_cast<uint32_t>(running);
        stream.stride = static_cast<uint8_t>(stride);
        running += static_cast<uint64_t>(vertexCount) * stride;
        if (running > 0x7FFFFFFFu)
            fits = false;
    }
    // The output may be an object's live records, as in Resize, so absent channels are reset here;
    // otherwise entries of the previous layout would survive.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((current & (1u << c)) == 0)
            outChannels[c] = ChannelInfo();
    outCurrentChannels = current;
    outDataSize = fits ? static_cast<uint32_t>(running) : 0;
    return fits;
}

VertexData::~VertexData()
{
    Free();
}

// Sums the strides over the streams, without the alignment gaps between them.
uint32_t VertexData::GetVertexSize() const
{
    uint32_t size = 0;
    for (const StreamInfo& stream : m_Streams)
        size += stream.stride;
    return size;
}

// Overwrites m_Data without freeing it, so a caller must first have released the old block, as
// TransferRead does through Clear, or kept its pointer, as Resize does.
void VertexData::AllocateBlock(uint32_t dataSize)
{
    m_Data = static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(
        kMemVertexData, static_cast<size_t>(dataSize) + kVertexDataSpareBytes, kVertexDataAlignment));
}

// Drops the block alone: the records, count and size stay as they were, and Clear resets those.
// Setting the pointer to null makes a second call harmless.
void VertexData::Free()
{
    if (m_Data != nullptr)
        ZORVA_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::Clear()
{
    Free();
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// Ownership of the two blocks changes hands along with the records that describe them; no vertex
// bytes are moved.
void VertexData::SwapContents(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Data, other.m_Data);
}

// The buffer pointer is borrowed: the block still belongs to this object, and a later Resize,
// Clear or TransferRead can free or move it.
void VertexData::GetBufferData(VertexBufferData& out) const
{
    std::memcpy(out.channels, m_Channels, sizeof(m_Channels));
    std::memcpy(out.streams, m_Streams, sizeof(m_Streams));
    out.buffer = m_Data;
    out.bufferSize = m_Data != nullptr ? m_DataSize : 0;
    out.vertexCount = m_VertexCount;
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& streams,
                        const VertexChannelsLayout& formats)
{
    // ComputeLayout below writes into the members, so the old layout has to be saved to find the
    // existing data afterwards.
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(m_Channels));
    std::memcpy(oldStreams, m_Streams, sizeof(m_Streams));
    const uint32_t oldCurrent = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;

    uint32_t dataSize = 0;
    ComputeLayout(channels, vertexCount, streams, formats, m_Channels, m_Streams, m_CurrentChannels, dataSize);
    m_VertexCount = vertexCount;
    m_DataSize = dataSize;

    // Stream offsets are part of the comparison. Two skinned streams of 40-byte vertices growing
    // from 3 to 10 move the second stream from 128 to 400, so the data cannot stay in place and
    // goes through CopyChannels.
    const bool sameLayout = std::memcmp(oldChannels, m_Channels, sizeof(m_Channels)) == 0 &&
                            std::memcmp(oldStreams, m_Streams, sizeof(m_Streams)) == 0;
    if (sameLayout && oldData != nullptr)
    {
        // Only the count of a single-stream layout can change without moving anything.
        m_Data =
            static_cast<uint8_t*>(ReallocateWithLabel(oldData, static_cast<size_t>(dataSize) + kVertexDataSpareBytes,
                                                      kVertexDataAlignment, kMemVertexData, 0, "", 0));
        return;
    }
    AllocateBlock(dataSize);
    if (oldData != nullptr)
    {
        // Carries over what both layouts share: the common channels, up to the smaller vertex
        // count. Channels new to the layout and vertices beyond the old count are not written
        // here. The old block may be freed only after this copy.
        CopyChannels(std::min(oldCount, vertexCount), oldCurrent & m_CurrentChannels, oldStreams, oldChannels, oldData,
                     m_Streams, m_Channels, m_Data);
        ZORVA_FREE(kMemVertexData, oldData);
    }
}

// Converts one channel at a time across all vertices, so source and target may differ in streams,
// offsets, strides and formats. Channels without a valid record on both sides are skipped.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData, const StreamInfo* targetStreams,
                  const ChannelInfo* targetChannels, uint8_t* targetData)
{
    if (sourceData == nullptr || targetData == nullptr)
        return;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& source = sourceChannels[c];
        const ChannelInfo& target = targetChannels[c];
        if (!source.IsValid() || !target.IsValid() || source.stream >= kMaxVertexStreams ||
            target.stream >= kMaxVertexStreams)
            continue;
        const StreamInfo& sourceStream = sourceStreams[source.stream];
        const StreamInfo& targetStream = targetStreams[target.stream];
        const uint8_t* in = sourceData + sourceStream.offset + source.offset;
        uint8_t* out = targetData + targetStream.offset + target.offset;
        const size_t sourceElement = static_cast<size_t>(GetChannelFormatSize(source.format));
        const size_t targetElement = static_cast<size_t>(GetChannelFormatSize(target.format));
        const size_t targetBytes = targetElement * target.dimension;
        // Components beyond the target's dimension are dropped: four halves copied to a channel of
        // three floats lose the fourth.
        const uint32_t elements = std::min(source.dimension, target.dimension);

        if (source.format == target.format)
        {
            // A target with more components gets zeros in the rest: two floats copied into four
            // move 8 bytes and clear the other 8.
            const size_t copied = sourceElement * elements;
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                uint8_t* o = out + static_cast<size_t>(v) * targetStream.stride;
                CopyElementBytes(o, in + static_cast<size_t>(v) * sourceStream.stride, copied);
                std::memset(o + copied, 0, targetBytes - copied);
            }
            continue;
        }
        const bool widen = target.format == kChannelFormatFloat &&
                           (source.format == kChannelFormatFloat16 || source.format == kChannelFormatByte);
        if (!widen)
        {
            ErrorString("Unsupported conversion of vertex formats");
            // Nothing unset goes to the device: the refused channel reads as zeros.
            for (uint32_t v = 0; v < vertexCount; ++v)
                std::memset(out + static_cast<size_t>(v) * targetStream.stride, 0, targetBytes);
            continue;
        }
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const uint8_t* i = in + static_cast<size_t>(v) * sourceStream.stride;
            // Components the source lacks stay zero in the output.
            float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (uint32_t e = 0; e < elements && e < 4; ++e)
            {
                if (source.format == kChannelFormatFloat16)
                {
                    uint16_t half;
                    std::memcpy(&half, i + e * 2, 2);
                    values[e] = HalfToFloat(half);
                }
                else
                {
                    // Maps the byte range 0 to 255 onto -1 to 1: 0 gives -1, 255 gives 1, and 128
                    // gives about 0.004, so no byte stands for exactly zero.
                    values[e] = static_cast<float>(i[e]) / 255.0f * 2.0f - 1.0f;
                }
            }
            uint8_t* o = out + static_cast<size_t>(v) * targetStream.stride;
            std::memset(o, 0, targetBytes);
            std::memcpy(o, values, std::min<size_t>(targetBytes, sizeof(values)));
        }
    }
}

// The reads must keep this order, as it is the order of the fields in the stream.
void VertexData::TransferRead(BinaryReadTransfer& transfer)
{
    Clear();
    uint32_t storedChannels = 0;
    uint32_t storedCount = 0;
    transfer.Transfer(storedChannels, "m_CurrentChannels", 1);
    transfer.Transfer(storedCount, "m_VertexCount", 1);
    core::vector<ChannelInfo> channels;
    transfer.Transfer(channels, "m_Channels", 1);
    core::vector<StreamInfo> streams;
    transfer.Transfer(streams, "m_Streams", 1);

    ChannelInfo storedRecords[kVertexChannelCount];
    StreamInfo storedStreams[kMaxVertexStreams];
    // An array of another length is ignored and the default records stay. If that leaves the
    // stream masks empty, the layout falls back to the static one below.
    if (channels.size() == kVertexChannelCount)
        std::copy(channels.begin(), channels.end(), storedRecords);
    if (streams.size() == kMaxVertexStreams)
        std::copy(streams.begin(), streams.end(), storedStreams);

    // Masks, formats and dimensions are taken from the stored records, but stored strides and
    // offsets are not: ComputeLayout derives them again, so they agree with the size checked
    // below.
    VertexStreamsLayout streamsLayout = {};
    uint32_t streamChannels = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        streamsLayout.channelMasks[s] = storedStreams[s].channelMask;
        streamChannels |= storedStreams[s].channelMask;
    }
    VertexChannelsLayout formats = {};
    for (int c = 0; c < kVertexChannelCount; ++c)
        formats.channels[c] = {storedRecords[c].format, storedRecords[c].dimension};

    uint32_t computedSize = 0;
    bool usable;
    if (streamChannels != 0)
    {
        usable = ComputeLayout(streamChannels, storedCount, streamsLayout, formats, m_Channels, m_Streams,
                               m_CurrentChannels, computedSize);
        // Formats outside the four known ones have no element size and cannot be read.
        for (int c = 0; c < kVertexChannelCount; ++c)
            if (m_Channels[c].IsValid() && GetChannelFormatSize(m_Channels[c].format) == 0)
                usable = false;
    }
    else
    {
        // Without stream masks, the stored channel mask is laid out as a single stream in the
        // default formats.
        usable = ComputeLayout(storedChannels, storedCount, GetStaticStreamsLayout(), GetDefaultChannelsLayout(),
                               m_Channels, m_Streams, m_CurrentChannels, computedSize);
    }
    m_VertexCount = storedCount;

    // Meshes index their vertices with 16 bits; a larger stored count describes no vertex data a mesh can use.
    if (storedCount > kMaxStoredVertexCount)
        usable = false;
    // Every element is read as 4-byte words: streams and channels keep 4-byte boundaries, as the format
    // tables always give them.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].stride % 4 != 0)
            usable = false;
    // Three halves, for example, would place the following channel 6 bytes further on and have the
    // data refused.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (m_Channels[c].IsValid() && m_Channels[c].offset % 4 != 0)
            usable = false;

    // The checks above clear the flag rather than return, because the block's header still has to
    // be read from the stream.
    uint32_t byteCount = 0;
    transfer.TransferTypelessDataHeader(byteCount, "m_DataSize", 1);
    // A block larger than the layout needs is accepted, and m_DataSize then keeps the stored size,
    // not the computed one.
    if (!usable || byteCount < computedSize)
    {
        ErrorString(
            FormatString("Vertex data of %u vertices holds %u bytes but its layout needs %u; the vertex data is "
                         "dropped",
                         storedCount, byteCount, computedSize)
                .c_str());
        transfer.TransferTypelessData(byteCount, nullptr);
        // ComputeLayout has already filled the members, so they are reset; otherwise the object
        // would describe vertices it has no block for.
        Clear();
        return;
    }
    m_DataSize = byteCount;
    AllocateBlock(byteCount);
    transfer.TransferTypelessData(byteCount, m_Data);
}
