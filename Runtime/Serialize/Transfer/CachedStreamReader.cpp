/*
 * Moves a read cursor through a cache reader's content, holding at most one locked block at a
 * time. Init fixes the object's range and SetPosition locks the block that holds the start. Reads
 * that leave the block pass a bounds check, then copy piece by piece while stepping from block to
 * block. A failed check sets a flag that stops later moves. End hands the block back, so it must
 * run before the cursor is given to Init or Reset again, as neither unlocks anything.
 */
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cinttypes>
#include <cstdio>

namespace
{
// Clamps instead of wrapping, so a huge size cannot slip under a limit: 16 + SIZE_MAX would wrap
// to 15, but here it stays SIZE_MAX and fails the comparison.
size_t SaturatingAdd(size_t a, size_t b)
{
    return b > SIZE_MAX - a ? SIZE_MAX : a + b;
}
} // namespace

// Clears the out-of-range flag too, which Init leaves as it is.
void CachedStreamReader::Reset()
{
    m_Cursor = nullptr;
    m_BlockStart = nullptr;
    m_BlockEnd = nullptr;
    m_CacheReader = nullptr;
    m_Block = -1;
    m_BlockPosition = 0;
    m_BlockSize = 0;
    m_RangeStart = 0;
    m_RangeEnd = 0;
    m_ReadableEnd = 0;
    m_OutOfRange = 0;
    m_ContiguousContent = false;
    m_ActiveResourceImage = nullptr;
    for (ResourceImage*& image : m_ResourceImages)
        image = nullptr;
}

void CachedStreamReader::Init(CacheReaderBase* reader, size_t position, size_t size)
{
    m_CacheReader = reader;
    m_ContiguousContent = reader->IsContiguousMemory();
    m_BlockSize = m_ContiguousContent ? SIZE_MAX : reader->GetCacheBlockSize();
    m_RangeStart = position;
    m_RangeEnd = SaturatingAdd(position, size);
    const size_t length = reader->GetFileLength();
    // A range of [100, 300) in a content of 280 bytes gives a readable end of 280.
    m_ReadableEnd = m_RangeEnd < length ? m_RangeEnd : length;
    m_Block = -1;
    m_BlockPosition = 0;
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    SetPosition(position);
}

void CachedStreamReader::SetResourceImages(ResourceImage* const images[kResourceImageCount])
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = images[i];
}

// Takes the pointer stored at this moment, so SetResourceImages has to come first; a later call to
// it does not change the active image.
void CachedStreamReader::SetActiveResourceImage(int index)
{
    m_ActiveResourceImage = (index >= 0 && index < kResourceImageCount) ? m_ResourceImages[index] : nullptr;
}

void CachedStreamReader::ReportOutOfBounds(const core::string& path, size_t end, const char* sign, size_t limit)
{
    char message[1024];
    // snprintf cuts the text at the buffer size, so a very long path loses the bounds at the end
    // of the message.
    std::snprintf(message, sizeof(message),
                  "The file '%s' is corrupted! Remove it and launch zorva again!\n[Position out of bounds! %zu %s %zu]",
                  path.c_str(), end, sign, limit);
    ReportMessage(message, 0, "", 0, kModeFileError);
}

// The position is compared with m_ReadableEnd before the subtraction, which therefore cannot wrap.
// A zero size at exactly the readable end passes, so a cursor may rest there after the last byte.
bool CachedStreamReader::CheckBounds(size_t position, size_t size)
{
    if (m_OutOfRange)
        return false;
    // The common case: inside the range and the content, which m_ReadableEnd (taken at Init) already bounds,
    // so no length query is needed.
    if (position >= m_RangeStart && position <= m_ReadableEnd && size <= m_ReadableEnd - position)
        return true;
    return CheckBoundsAgainstReader(position, size);
}

bool CachedStreamReader::CheckBoundsAgainstReader(size_t position, size_t size)
{
    const size_t end = SaturatingAdd(position, size);
    // Without a reader the length is 0, so a span that ends past 0 is reported, with an empty
    // path.
    const size_t length = m_CacheReader ? m_CacheReader->GetFileLength() : 0;
    const char* sign = nullptr;
    size_t limit = 0;
    if (end > length)
    {
        sign = ">";
        limit = length;
    }
    else if (end > m_RangeEnd)
    {
        sign = ">";
        limit = m_RangeEnd;
    }
    else if (position < m_RangeStart)
    {
        sign = "<";
        limit = m_RangeStart;
    }
    if (sign == nullptr)
        return true;
    ReportOutOfBounds(m_CacheReader ? m_CacheReader->GetPathName() : core::string(), end, sign, limit);
    m_OutOfRange = 1;
    // From here on every read takes the slow path and yields zeros, whatever is left in the current block, so
    // what a damaged object reads does not depend on the block size.
    m_BlockEnd = m_Cursor;
    return false;
}

// Replaces the block fields without releasing the old block, so UnlockBlock comes first. With
// 256-byte blocks and a range end of 300, block 1 starts at 256 and its end is pulled in to start
// + 44.
void CachedStreamReader::LockBlock(int block)
{
    m_Block = block;
    // Set even if the reader then yields no block: position 512 in a 512-byte content still reads
    // back as 512, from a null cursor and a null start.
    m_BlockPosition = static_cast<size_t>(block) * m_BlockSize;
    if (m_ContiguousContent)
    {
        // The one block of a contiguous content holds exactly the readable range's bytes (the range end is
        // already in m_ReadableEnd); there is no block after it.
        uint8_t* data = block == 0 ? static_cast<uint8_t*>(m_CacheReader->GetAddressOfMemory()) : nullptr;
        m_BlockStart = data;
        m_BlockEnd = data != nullptr ? data + m_ReadableEnd : nullptr;
        return;
    }
    m_CacheReader->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    if (m_BlockStart == nullptr)
    {
        m_BlockEnd = nullptr;
        return;
    }
    // Keep the fast path inside the object's range.
    if (m_RangeEnd >= m_BlockPosition && m_RangeEnd - m_BlockPosition < static_cast<size_t>(m_BlockEnd - m_BlockStart))
        m_BlockEnd = m_BlockStart + (m_RangeEnd - m_BlockPosition);
}

// Leaves the cursor and block pointers stale, so GetPosition means nothing until LockBlock or a
// null assignment follows. Contiguous content was never locked and needs no unlock.
void CachedStreamReader::UnlockBlock()
{
    if (m_Block >= 0 && !m_ContiguousContent)
        m_CacheReader->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_BlockPosition = 0;
}

void CachedStreamReader::SetPosition(size_t position)
{
    // A failed check leaves the cursor where it was.
    if (!CheckBounds(position, 0))
        return;
    const int block = static_cast<int>(position / m_BlockSize);
    // A move inside the held block costs no unlock and relock.
    if (block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    const size_t offset = position - static_cast<size_t>(block) * m_BlockSize;
    m_Cursor = m_BlockStart ? m_BlockStart + offset : nullptr;
}

void CachedStreamReader::StepToNextBlock()
{
    const int next = m_Block + 1;
    UnlockBlock();
    LockBlock(next);
    m_Cursor = m_BlockStart;
}

void CachedStreamReader::CopyAcrossBlocks(uint8_t* out, size_t size)
{
    // The caller has checked [position, position + size) against the range, so every block it touches holds
    // its bytes; a block always starts where the previous one ended.
    for (;;)
    {
        // The cursor may rest at the block's end or be null; both count as 0 bytes here, and the
        // loop steps on.
        const size_t inBlock = m_Cursor && m_BlockEnd > m_Cursor ? static_cast<size_t>(m_BlockEnd - m_Cursor) : 0;
        const size_t piece = size < inBlock ? size : inBlock;
        if (piece)
        {
            std::memcpy(out, m_Cursor, piece);
            m_Cursor += piece;
            out += piece;
            size -= piece;
        }
        if (size == 0)
            return;
        StepToNextBlock();
        if (m_BlockStart == nullptr)
        {
            std::memset(out, 0, size);
            return;
        }
    }
}

void CachedStreamReader::ReadSlow(void* destination, size_t size)
{
    // On failure the destination is cleared and the cursor stays put, so the position does not
    // count bytes that were never read.
    const size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    CopyAcrossBlocks(static_cast<uint8_t*>(destination), size);
}

// Splits a read into a head up to the next block boundary, whole blocks and a tail. With 256-byte
// blocks, 700 bytes from position 100 become 156 cached bytes, 512 direct bytes from 256, and 32
// from block 3. Contiguous content has a block size of SIZE_MAX, so it is copied straight from
// memory.
void CachedStreamReader::ReadLarge(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    // The block that starts at the first block boundary at or after the position, when the cursor says so
    // without a division.
    const bool cursorInBlock = m_Block >= 0 && m_BlockStart != nullptr;
    // A cursor resting at its block's end gives the full block size here; the head is then 0 bytes
    // and the aligned block is the next one.
    const size_t intoBlock = cursorInBlock ? static_cast<size_t>(m_Cursor - m_BlockStart) : position % m_BlockSize;
    int alignedBlock = cursorInBlock ? m_Block + (intoBlock != 0 ? 1 : 0) : -1;
    if (intoBlock != 0)
    {
        const size_t toBoundary = m_BlockSize - intoBlock;
        const size_t piece = size < toBoundary ? size : toBoundary;
        CopyAcrossBlocks(out, piece);
        out += piece;
        size -= piece;
        position += piece;
    }
    // Whole blocks bypass the cache with one direct read. The range check above keeps position + size
    // inside the content.
    const size_t wholeBlocks = size / m_BlockSize;
    if (wholeBlocks > 0)
    {
        const size_t bytes = wholeBlocks * m_BlockSize;
        m_CacheReader->DirectRead(out, position, bytes);
        out += bytes;
        size -= bytes;
        position += bytes;
        if (alignedBlock >= 0)
        {
            // In the example above the head ends in front of block 1, and two whole blocks lead to
            // block 3. If the range ends right there, LockBlock makes the block empty for the fast
            // path.
            const int block = alignedBlock + static_cast<int>(wholeBlocks);
            UnlockBlock();
            LockBlock(block);
            m_Cursor = m_BlockStart;
        }
        else
        {
            SetPosition(position);
        }
    }
    if (size > 0)
        CopyAcrossBlocks(out, size);
}

void CachedStreamReader::Skip(size_t size)
{
    if (m_BlockEnd - m_Cursor >= static_cast<ptrdiff_t>(size))
    {
        m_Cursor += size;
        return;
    }
    // The target is checked with size 0, so skipping to exactly the end of the range is allowed.
    SetPosition(SaturatingAdd(GetPosition(), size));
}

size_t CachedStreamReader::End()
{
    // Must be taken before UnlockBlock, which sets the block position to 0.
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    UnlockBlock();
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return position;
}

// A failure here leaves the cursor's out-of-range flag alone, since the span lies in the image and
// not in the object's range.
void* CachedStreamReader::ResolveResourceImageData(size_t offset, size_t size)
{
    if (m_ActiveResourceImage == nullptr)
    {
        core::string message = "Resource image for '";
        message += m_CacheReader ? m_CacheReader->GetPathName() : core::string();
        message += "' couldn't be loaded!";
        ErrorString(message.c_str());
        return nullptr;
    }
    // An image without data counts as 0 bytes, so a nonempty span is reported instead of being
    // added to a null pointer.
    const size_t imageSize = m_ActiveResourceImage->GetData() ? m_ActiveResourceImage->GetSize() : 0;
    const size_t end = SaturatingAdd(offset, size);
    if (end > imageSize)
    {
        ReportOutOfBounds(m_ActiveResourceImage->GetPath(), end, ">", imageSize);
        return nullptr;
    }
    return m_ActiveResourceImage->GetData() + offset;
}

// Only describes the span, for a caller that wants its location; the image data is not touched,
// and without an active image the path is empty.
void CachedStreamReader::GetStreamingInfo(uint32_t offset, uint32_t size, StreamingInfo& info) const
{
    info.offset = offset;
    info.size = size;
    info.path = m_ActiveResourceImage ? m_ActiveResourceImage->GetPath() : core::string();
}
