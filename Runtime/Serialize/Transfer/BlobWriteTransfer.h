#pragma once
// BlobWriteTransfer: lays data that the animation runtime uses in place (compiled clips, controller and
// avatar constants) into one contiguous byte buffer in the memory layout of the target. It visits the same
// transfer functions as the other kinds; nested structures reached through offset pointers are placed after
// their parents and linked by relative offsets, so the buffer can be copied into one allocation and used
// without fixing up any pointer.
//
// Offset pointer in the blob: the distance from the pointer's own position to its data (0 for null), as a
// 4-byte integer, or an 8-byte one (high half 0) for 64-bit targets (platforms 19, 22, 24, 25). For the
// platform the program runs on (-2) 4 zero bytes follow the integer, so every offset pointer takes 8 bytes.
//
// An offset-pointer field transfers itself as
//     transfer.TransferOffsetPtr(m_Data != nullptr, reuseRecordOrNull, alignof(T));
//     if (m_Data != nullptr) transfer.Transfer(*m_Data, "data");
// The pointed-to value then starts a structure of its own at the (aligned) end of the buffer.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <bit>
#include <cstring>
#include <type_traits>

// Where an offset pointer was written: its position, where its data goes, and the buffer end before; all
// three are kNullOffsetPtrRecord for a null pointer.
struct OffsetPtrReuseRecord
{
    static constexpr uint32_t kNull = 0xFFFFF;
    uint32_t pointerPosition = kNull;
    uint32_t target = kNull;
    uint32_t bufferEndBefore = kNull;
};

namespace BlobDetail
{
inline size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
inline bool Uses64BitPointers(int32_t targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 22 || targetPlatform == 24 || targetPlatform == 25;
}
inline size_t OffsetPtrBytes(bool pointers64, int32_t targetPlatform)
{
    return (pointers64 ? 8 : 4) + (targetPlatform == -2 ? 4 : 0);
}
} // namespace BlobDetail

// The measuring pass: the size and alignment a structure takes under the same pointer-size rules, without
// the structures its offset pointers lead to.
class BlobSizeTransfer
{
  public:
    BlobSizeTransfer(int32_t flags, int32_t targetPlatform)
        : m_Flags(flags), m_TargetPlatform(targetPlatform),
          m_64BitPointers(BlobDetail::Uses64BitPointers(targetPlatform))
    {
    }

    int32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsRemapPPtrTransfer() const { return false; }
    void SetVersion(int) {}
    void Align() {}

    template <class T> void Transfer(T& data, const char*, int32_t = 0)
    {
        if (m_SkipNextValue)
        {
            m_SkipNextValue = false; // the pointed-to data of an offset pointer lies elsewhere
            return;
        }
        if constexpr (SerializeTraits<T>::kIsBasicType)
        {
            Add(sizeof(T), sizeof(T));
        }
        else
        {
            BlobSizeTransfer inner(m_Flags, m_TargetPlatform);
            SerializeTraits<T>::Transfer(data, inner);
            Add(inner.GetSize(), inner.GetAlignment());
        }
    }
    template <class T> void TransferBasicData(T&) { Add(sizeof(T), sizeof(T)); }
    void TransferOffsetPtr(bool nonNull, OffsetPtrReuseRecord*, size_t)
    {
        m_SkipNextValue = nonNull;
        m_Alignment = m_Alignment < 4 ? 4 : m_Alignment;
        m_Size += BlobDetail::OffsetPtrBytes(m_64BitPointers, m_TargetPlatform);
    }

    // Rounded up to the alignment, as the structure's size in memory.
    size_t GetSize() const { return BlobDetail::AlignUp(m_Size, m_Alignment); }
    size_t GetAlignment() const { return m_Alignment; }

  private:
    void Add(size_t size, size_t alignment)
    {
        m_Size = BlobDetail::AlignUp(m_Size, alignment) + size;
        if (alignment > m_Alignment)
            m_Alignment = alignment;
    }

    int32_t m_Flags;
    int32_t m_TargetPlatform;
    bool m_64BitPointers;
    bool m_SkipNextValue = false;
    size_t m_Size = 0;
    size_t m_Alignment = 1;
};

class BlobWriteTransfer
{
  public:
    BlobWriteTransfer(SerializationBuffer& output, int32_t flags, int32_t targetPlatform);

    int32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsRemapPPtrTransfer() const { return false; }
    void SetVersion(int) {}
    void Align() {}
    bool IsDefaultTarget() const { return m_TargetPlatform == -2; }
    bool Uses64BitPointers() const { return m_64BitPointers; }
    bool SwapsBytes() const { return m_SwapBytes; }
    // Called before each value; nothing to do on this platform.
    void BeforeValue() {}

    // Rounds the buffer's end up to alignment (a power of two), reserves size zero bytes there as a new
    // structure frame and clears the start-new-structure flag.
    void PushStruct(size_t size, const void* data, size_t alignment);
    void PopStruct() { m_Frames.pop_back(); }

    template <class T> void Transfer(T& data, const char*, int32_t = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
        {
            TransferBasicData(data);
        }
        else
        {
            BlobSizeTransfer measure(m_Flags, m_TargetPlatform);
            SerializeTraits<T>::Transfer(data, measure);
            const bool pushed = m_StartNewStructure || m_Frames.empty();
            if (pushed)
                PushStruct(measure.GetSize(), &data, measure.GetAlignment());
            else
                AlignPosition(measure.GetAlignment());
            SerializeTraits<T>::Transfer(data, *this);
            if (pushed)
                PopStruct();
        }
    }

    template <class T> void TransferBasicData(T& data)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const bool pushed = m_StartNewStructure || m_Frames.empty();
        if (pushed)
            PushStruct(sizeof(T), &data, sizeof(T));
        AlignPosition(sizeof(T));
        BeforeValue();
        StoreBytes(&data, sizeof(T));
        if (pushed)
            PopStruct();
    }

    void TransferOffsetPtr(bool nonNull, OffsetPtrReuseRecord* record, size_t alignment);

  private:
    struct Frame
    {
        int32_t offset;   // of the structure in the buffer
        int32_t position; // inside it
        const void* data;
        int32_t size;
    };

    void AlignPosition(size_t alignment);
    void StoreBytes(const void* value, size_t size);

    int32_t m_Flags;
    SerializationBuffer& m_Output;
    int32_t m_TargetPlatform;
    bool m_StartNewStructure = true;
    bool m_64BitPointers;
    bool m_SwapBytes;
    core::vector<Frame, kMemTempAlloc> m_Frames;
};
