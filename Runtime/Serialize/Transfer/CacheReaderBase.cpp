/*
 * Supplies the default for readers without a contiguous address, and a copy loop that gathers a
 * byte range from consecutive cache blocks, keeping each block locked only while its bytes are
 * copied.
 */
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstring>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadFromCacheBlocks(CacheReaderBase& reader, void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    const size_t blockSize = reader.GetCacheBlockSize();
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t end = position + size;
    // With 256-byte blocks, position 250 and size 20 take bytes 250 to 255 of block 0, then bytes
    // 0 to 13 of block 1.
    for (size_t block = position / blockSize; block * blockSize < end; ++block)
    {
        uint8_t* start = nullptr;
        uint8_t* blockEnd = nullptr;
        reader.LockCacheBlock(static_cast<int>(block), &start, &blockEnd);
        const size_t blockPos = block * blockSize;
        const size_t from = position > blockPos ? position - blockPos : 0;
        const size_t to = end - blockPos < blockSize ? end - blockPos : blockSize;
        const size_t valid = static_cast<size_t>(blockEnd - start);
        // Bytes past the block's valid end are not there to copy; they stay as the caller left them.
        if (from < to && from < valid)
        {
            const size_t count = (to < valid ? to : valid) - from;
            // In that example block 1 lands at destination offset 256 + 0 - 250 = 6, right after
            // the first six bytes.
            std::memcpy(out + (blockPos + from - position), start + from, count);
        }
        reader.UnlockCacheBlock(static_cast<int>(block));
    }
}
