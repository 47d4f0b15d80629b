/*
 * Hands out pointers straight into memory owned elsewhere, so locking copies nothing and the
 * memory must outlive the reader and stay in place. A block without valid bytes yields a null
 * pair, which CachedStreamReader takes as no block.
 */
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"

#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    // The stream cursor has checked the range; clamp anyway so a caller outside it cannot read past the array.
    if (position >= m_Data.size() || size == 0)
        return;
    // With 300 bytes held, 20 bytes from position 290 copy only 10; the rest of the destination is
    // untouched.
    const size_t count = size < m_Data.size() - position ? size : m_Data.size() - position;
    std::memcpy(destination, m_Data.data() + position, count);
}

void MemoryCacheReader::LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end)
{
    const size_t valid = ValidBytesInCacheBlock(blockIndex, kBlockSize, m_Data.size());
    if (valid == 0)
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    uint8_t* data = const_cast<uint8_t*>(m_Data.data()) + static_cast<size_t>(blockIndex) * kBlockSize;
    *start = data;
    *end = data + valid;
}

void MemoryCacherReadBlocks::LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end)
{
    const size_t valid = ValidBytesInCacheBlock(blockIndex, m_BlockSize, m_Length);
    // Returning here also avoids indexing m_Blocks past its last pointer.
    if (valid == 0)
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Blocks[blockIndex];
    *end = m_Blocks[blockIndex] + valid;
}
