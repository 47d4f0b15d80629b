/*
 * Two growable memory targets for a write cursor: one contiguous array, and one list of separately
 * allocated blocks. Locking a block past the end grows the content to that block's end, and
 * ResizeFile afterwards sets the exact length.
 */
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

bool MemoryCacheWriter::ResizeFile(size_t size)
{
    m_Data.resize(size);
    m_Data.shrink_to_fit();
    return true;
}

// Growing can move the array, so pointers from earlier locks must not be used after this call.
void MemoryCacheWriter::LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end)
{
    const size_t needed = (static_cast<size_t>(blockIndex) + 1) * kBlockSize;
    if (m_Data.size() < needed)
    {
        if (m_Data.capacity() < needed)
        {
            size_t capacity = m_Data.capacity() ? m_Data.capacity() : kBlockSize;
            // Doubling keeps repeated growth cheap: from 256, block 3 needs 1024, reached through
            // 512.
            while (capacity < needed)
                capacity *= 2;
            m_Data.reserve(capacity);
        }
        m_Data.resize(needed);
    }
    uint8_t* data = m_Data.data() + static_cast<size_t>(blockIndex) * kBlockSize;
    *start = data;
    *end = data + kBlockSize;
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

bool BlockMemoryCacheWriter::ResizeFile(size_t size)
{
    // Rounds up: 600 bytes keep 3 blocks, 0 bytes keep none.
    const size_t blocks = (size + kBlockSize - 1) / kBlockSize;
    while (m_Blocks.size() > blocks)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < blocks)
    {
        auto* block = static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, m_Label, 16, "", 0));
        std::memset(block, 0, kBlockSize);
        m_Blocks.push_back(block);
    }
    m_Length = size;
    return true;
}

// Adding blocks leaves existing ones at their addresses, so earlier pointers stay good until
// ResizeFile or the destructor frees the block. Skipped blocks are created too, filled with zeros.
void BlockMemoryCacheWriter::LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end)
{
    while (m_Blocks.size() <= static_cast<size_t>(blockIndex))
    {
        auto* block = static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, m_Label, 16, "", 0));
        std::memset(block, 0, kBlockSize);
        m_Blocks.push_back(block);
    }
    const size_t reached = (static_cast<size_t>(blockIndex) + 1) * kBlockSize;
    if (m_Length < reached)
        m_Length = reached;
    *start = m_Blocks[blockIndex];
    *end = m_Blocks[blockIndex] + kBlockSize;
}
