#pragma once
// VertexData: the per-vertex attributes of a mesh. Up to six channels (VertexChannel) laid out in up to four
// interleaved streams inside one block. Stream offsets are multiples of 16 and the block is 32-byte aligned
// with 16 spare bytes after the data, so vector kernels may load and store whole 16-byte vectors.
//
// The layout comes from a channel mask, a VertexStreamsLayout (which channels each stream may take) and a
// VertexChannelsLayout (format and dimension per channel). Resize keeps the vertices of channels present
// before and after, converting formats where that widens (half or byte to float); a refused conversion is
// reported and the channel is zero-filled. Stored as "VertexData".

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstdint>
#include <type_traits>

class BinaryReadTransfer;

// Which channels each stream takes.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// Format and dimension of every channel.
struct VertexChannelsLayout
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
    };
    Channel channels[kVertexChannelCount];
};

// Static: every channel in stream 0. Skinned: position, normal and tangent in stream 0, the rest in stream 1.
const VertexStreamsLayout& GetStaticStreamsLayout();
const VertexStreamsLayout& GetSkinnedStreamsLayout();
// Default (float, colour bytes), half (half-float normals, texture coordinates and tangents) and compact
// (byte normals and tangents, half texture coordinates) formats.
const VertexChannelsLayout& GetDefaultChannelsLayout();
const VertexChannelsLayout& GetHalfChannelsLayout();
const VertexChannelsLayout& GetCompactChannelsLayout();

// A pointer walking one channel with its stream's stride (null when the channel is absent).
template <class T> struct StrideIterator
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    Byte* data = nullptr;
    uint32_t stride = 0;

    StrideIterator() = default;
    // A writable iterator reads as a read-only one.
    template <class U>
    requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>) StrideIterator(const StrideIterator<U>& other)
        : data(other.data), stride(other.stride)
    {
    }

    T& operator[](size_t index) const { return *reinterpret_cast<T*>(data + index * stride); }
    T* GetPointer() const { return reinterpret_cast<T*>(data); }
    bool IsNull() const { return data == nullptr; }
};

class VertexData
{
  public:
    VertexData() = default;
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Lays the data out for vertexCount vertices of the channels and keeps what the old layout held.
    void Resize(uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& streams,
                const VertexChannelsLayout& formats);
    void SwapContents(VertexData& other);
    // Releases the block; the layout and counts stay.
    void Free();

    template <class T> StrideIterator<T> GetChannelIterator(int channel)
    {
        StrideIterator<T> it;
        if (!HasChannel(channel) || m_Data == nullptr)
            return it;
        const ChannelInfo& info = m_Channels[channel];
        it.data = m_Data + m_Streams[info.stream].offset + info.offset;
        it.stride = m_Streams[info.stream].stride;
        return it;
    }
    template <class T> StrideIterator<const T> GetChannelIterator(int channel) const
    {
        StrideIterator<const T> it;
        if (!HasChannel(channel) || m_Data == nullptr)
            return it;
        const ChannelInfo& info = m_Channels[channel];
        it.data = m_Data + m_Streams[info.stream].offset + info.offset;
        it.stride = m_Streams[info.stream].stride;
        return it;
    }
    // begin + vertex count x stride; null when the channel is absent.
    template <class T> T* GetChannelEnd(int channel) const
    {
        const StrideIterator<const T> it = GetChannelIterator<T>(channel);
        if (it.IsNull())
            return nullptr;
        return const_cast<T*>(reinterpret_cast<const T*>(it.data + static_cast<size_t>(m_VertexCount) * it.stride));
    }

    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexSize() const;
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    // The records, block, size and count as a vertex buffer receives them.
    void GetBufferData(VertexBufferData& out) const;

    // Stored form "VertexData": the counts, 6 channel records, 4 stream records, then the bytes.
    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Transfer read with the checks on outside bytes: a layout that the stored block does not hold, or more
    // than the 65535 vertices 16-bit indices reach, reads as empty with one error.
    void TransferRead(BinaryReadTransfer& transfer);

    // Algorithm of the layout on its own: fills channel and stream records for the channels and count;
    // answers the data size (0 with false when the layout does not fit the stored form's byte fields).
    static bool ComputeLayout(uint32_t channels, uint32_t vertexCount, const VertexStreamsLayout& streams,
                              const VertexChannelsLayout& formats, ChannelInfo* outChannels, StreamInfo* outStreams,
                              uint32_t& outCurrentChannels, uint32_t& outDataSize);

  private:
    void AllocateBlock(uint32_t dataSize);
    void Clear();

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    uint8_t* m_Data = nullptr;
};

// Copies vertexCount vertices of every channel in the mask from one layout into another, widening half and
// byte elements to floats; any other format change reports "Unsupported conversion of vertex formats" and
// zero-fills that channel.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceData, const StreamInfo* targetStreams,
                  const ChannelInfo* targetChannels, uint8_t* targetData);

// Exact widening of an IEEE half float.
float HalfToFloat(uint16_t half);

template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        TransferRead(transfer);
    }
    else
    {
        if (transfer.IsRemapPPtrTransfer())
            return; // vertex data holds no references
        transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", 1);
        transfer.Transfer(m_VertexCount, "m_VertexCount", 1);
        core::vector<ChannelInfo> channels(m_Channels, m_Channels + kVertexChannelCount);
        transfer.Transfer(channels, "m_Channels", 1);
        core::vector<StreamInfo> streams(m_Streams, m_Streams + kMaxVertexStreams);
        transfer.Transfer(streams, "m_Streams", 1);
        uint32_t byteCount = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessDataHeader(byteCount, "m_DataSize", 1);
        transfer.TransferTypelessData(byteCount, m_Data);
    }
}
