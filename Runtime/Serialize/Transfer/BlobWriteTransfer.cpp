/*
 * Places structures in one growing buffer through a stack of frames, each holding a start offset
 * and a write position. A non-null offset pointer stores the distance to the aligned buffer end
 * and raises the start-new-structure flag; the next value transferred then opens its own frame
 * exactly there. That value must therefore follow its pointer directly, before anything else
 * extends the buffer.
 */
#include "Runtime/Serialize/Transfer/BlobWriteTransfer.h"

BlobWriteTransfer::BlobWriteTransfer(SerializationBuffer& output, int32_t flags, int32_t targetPlatform)
    : m_Flags(flags), m_Output(output), m_TargetPlatform(targetPlatform),
      m_64BitPointers(BlobDetail::Uses64BitPointers(targetPlatform)), m_SwapBytes((flags & kSwapEndianess) != 0)
{
}

void BlobWriteTransfer::PushStruct(size_t size, const void* data, size_t alignment)
{
    // With 13 bytes in the buffer, alignment 8 and size 12, the frame starts at 16 and the buffer
    // ends at 28.
    const size_t offset = BlobDetail::AlignUp(m_Output.size(), alignment ? alignment : 1);
    m_Frames.push_back(Frame{static_cast<int32_t>(offset), 0, data, static_cast<int32_t>(size)});
    // Exact growth: the blob is copied into one allocation of exactly this size afterwards.
    const size_t end = offset + size;
    if (m_Output.capacity() < end)
        m_Output.reserve(end);
    m_Output.resize(end, 0);
    // Members that follow belong to this frame until another non-null offset pointer raises the
    // flag.
    m_StartNewStructure = false;
}

void BlobWriteTransfer::AlignPosition(size_t alignment)
{
    Frame& frame = m_Frames.back();
    // Alignment counts from the buffer start, not the frame: offset 20 and position 5 aligned to 4
    // give 28, so position becomes 8.
    const size_t absolute = BlobDetail::AlignUp(static_cast<size_t>(frame.offset + frame.position), alignment);
    frame.position = static_cast<int32_t>(absolute - static_cast<size_t>(frame.offset));
}

void BlobWriteTransfer::StoreBytes(const void* value, size_t size)
{
    Frame& frame = m_Frames.back();
    const size_t at = static_cast<size_t>(frame.offset + frame.position);
    // A transfer function that writes more than its measuring pass counted grows the blob rather than
    // writing past it.
    if (m_Output.size() < at + size)
        m_Output.resize(at + size, 0);
    uint8_t* out = m_Output.data() + at;
    const uint8_t* in = static_cast<const uint8_t*>(value);
    if (m_SwapBytes)
    {
        // Reverses the whole span, so each call must carry a single value, never several packed
        // together.
        for (size_t i = 0; i < size; ++i)
            out[i] = in[size - 1 - i];
    }
    else
    {
        std::memcpy(out, in, size);
    }
    frame.position += static_cast<int32_t>(size);
}

void BlobWriteTransfer::TransferOffsetPtr(bool nonNull, OffsetPtrReuseRecord* record, size_t alignment)
{
    if (m_Frames.empty())
        PushStruct(BlobDetail::OffsetPtrBytes(m_64BitPointers, m_TargetPlatform), nullptr, 4);
    // Set after the PushStruct above, which would clear it.
    m_StartNewStructure = nonNull;
    const size_t bufferEnd = m_Output.size();
    const size_t target = BlobDetail::AlignUp(bufferEnd, alignment ? alignment : 1);
    Frame& frame = m_Frames.back();
    const size_t at = static_cast<size_t>(frame.offset + frame.position);
    // Relative to the pointer itself: a pointer at 8 with the buffer ending at 20 and alignment 8
    // targets 24 and stores 16.
    const int64_t offset = nonNull ? static_cast<int64_t>(target) - static_cast<int64_t>(at) : 0;
    if (m_64BitPointers)
        StoreBytes(&offset, 8);
    else
    {
        const int32_t narrow = static_cast<int32_t>(offset);
        StoreBytes(&narrow, 4);
    }
    if (record != nullptr)
    {
        if (nonNull)
            *record = OffsetPtrReuseRecord{static_cast<uint32_t>(at), static_cast<uint32_t>(target),
                                           static_cast<uint32_t>(bufferEnd)};
        else
            *record = OffsetPtrReuseRecord{};
    }
    // Steps over the padding, which the buffer's zero fill already wrote.
    if (IsDefaultTarget())
        m_Frames.back().position += 4;
}
