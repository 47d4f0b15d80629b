#pragma once
// CachedStreamReader: the read cursor that the binary read transfer runs on. Values that lie inside the
// locked block are copied on an inline fast path; values that cross a block end, and every read outside the
// object's range [range start, range end), take the slow path, which checks bounds. The first out-of-range
// access reports the file as corrupted (once per cursor); from then on every read yields zero bytes and
// SetPosition does nothing, and the caller sees the damage through its byte-count check.
//
// The block end is kept at or before the object's range end, so the fast path never reads bytes of the next
// object either.

#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "serialized values are little-endian, as is the host");

class CachedStreamReader
{
  public:
    static constexpr int kResourceImageCount = 3; // "resG", "res", "resS"

    CachedStreamReader() { Reset(); }

    // No reader, no block, flag clear, no images.
    void Reset();
    // Reads the object whose bytes occupy [position, position + size) of the reader's content.
    void Init(CacheReaderBase* reader, size_t position, size_t size);

    void SetResourceImages(ResourceImage* const images[kResourceImageCount]);
    // A class's read function makes image index (0..2) active right before the array whose data lies there;
    // the array transfer clears it again. -1 clears.
    void SetActiveResourceImage(int index);
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    // The image at index 0..2 given with SetResourceImages (null for none or another index).
    ResourceImage* GetResourceImage(int index) const
    {
        return index >= 0 && index < kResourceImageCount ? m_ResourceImages[index] : nullptr;
    }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }

    void SetPosition(size_t position);
    // Without a block the cursor and the block start are both null and the block position 0.
    size_t GetPosition() const { return m_BlockPosition + static_cast<size_t>(m_Cursor - m_BlockStart); }

    void Read(void* destination, size_t size)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<ptrdiff_t>(size))
        {
            std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
            return;
        }
        ReadLarge(destination, size);
    }
    void ReadSlow(void* destination, size_t size);
    void Skip(size_t size);
    // Moves to the next multiple of 4 counted from the start of the object's bytes (Init's position), which
    // need not itself lie on a multiple of 4 (a file inside a web archive starts anywhere). Blocks start on
    // multiples of 4, so the offset inside the block has the absolute position's remainder.
    void Align()
    {
        const size_t offset = static_cast<size_t>(m_Cursor - m_BlockStart);
        const size_t aligned = offset + ((m_RangeStart - offset) & static_cast<size_t>(3));
        if (aligned == offset)
            return;
        if (m_BlockStart != nullptr && aligned <= static_cast<size_t>(m_BlockEnd - m_BlockStart))
            m_Cursor = m_BlockStart + aligned;
        else
            SetPosition(GetPosition() + (aligned - offset));
    }
    // The final absolute position; releases the block.
    size_t End();

    // Typed primitives: the inline fast path inside the block, else ReadSlow.
    template <class T> void ReadValue(T& value)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            return;
        }
        ReadSlow(&value, sizeof(T));
    }
    void Read8(uint8_t& value) { ReadValue(value); }
    void Read16A(uint16_t& value) { ReadValue(value); }
    void Read16B(int16_t& value) { ReadValue(value); }
    void Read32(int32_t& value) { ReadValue(value); }
    void ReadUInt32(uint32_t& value) { ReadValue(value); }
    void ReadFloat(float& value) { ReadValue(value); }

    // Checks that [position, position + size) lies inside the content and the object's range; the first
    // failure reports the corruption and sets the out-of-range flag. False once the flag is set.
    bool CheckBounds(size_t position, size_t size);
    // Bytes from the current position to the range end or the content's end, whichever comes first (0 when
    // past it or out of range).
    size_t GetBytesLeftInRange() const
    {
        if (m_OutOfRange)
            return 0;
        const size_t position = GetPosition();
        return position < m_ReadableEnd ? m_ReadableEnd - position : 0;
    }
    bool IsOutOfRange() const { return m_OutOfRange != 0; }

    // Address of offset in the active image, or null (reported) without one. size is the number of bytes
    // the caller will take from there: a span past the image's end is reported as corruption and yields null.
    void* ResolveResourceImageData(size_t offset, size_t size = 0);
    void GetStreamingInfo(uint32_t offset, uint32_t size, StreamingInfo& info) const;

    CacheReaderBase* GetCacheReader() const { return m_CacheReader; }
    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }

  private:
    void ReadLarge(void* destination, size_t size);
    bool CheckBoundsAgainstReader(size_t position, size_t size);
    // Copies size bytes from the cursor on, moving block by block; the span has passed the bounds check.
    void CopyAcrossBlocks(uint8_t* out, size_t size);
    void StepToNextBlock();
    void LockBlock(int block);
    void UnlockBlock();
    void ReportOutOfBounds(const core::string& path, size_t end, const char* sign, size_t limit);

    uint8_t* m_Cursor;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_CacheReader;
    int m_Block;
    size_t m_BlockPosition; // absolute position of the block's first byte (block index * block size), 0 without one
    size_t m_BlockSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    size_t m_ReadableEnd; // min(range end, content length)
    uint8_t m_OutOfRange;
    // The reader's content is one array (a memory stream): the cursor's single block spans the whole readable
    // range, so a read never stops at the reader's 256-byte block boundaries. The block size is then the
    // largest size_t, which makes block 0 cover every position.
    bool m_ContiguousContent;
    ResourceImage* m_ActiveResourceImage;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
