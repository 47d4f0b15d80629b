/*
 * Appends values to the last block of a linked chain and flattens the chain on request. Collapse
 * leaves the blocks in place, so storing may go on afterwards, but the flat copy lacks later
 * values until Collapse runs again.
 */
#include "Runtime/Core/Geometry/ChunkedIntArray.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

ChunkedIntArray::~ChunkedIntArray()
{
    Block* block = m_First;
    while (block != nullptr)
    {
        Block* next = block->next;
        FreeWithLabel(block, kMemTempAlloc);
        block = next;
    }
    if (m_Collapsed != nullptr)
        FreeWithLabel(m_Collapsed, kMemTempAlloc);
}

void ChunkedIntArray::AddBlock()
{
    // The first block holds 1024 values, the second 2048, the third 4096.
    const size_t capacity = m_Last == nullptr ? kFirstBlockBytes : m_Last->capacityBytes * 2;
    // One allocation holds the header and its values; Data() points just past the header.
    void* memory = AllocateWithLabel(sizeof(Block) + capacity, kMemTempAlloc, 16, "", 0);
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->capacityBytes = capacity;
    block->usedBytes = 0;
    if (m_Last == nullptr)
        m_First = block;
    else
        m_Last->next = block;
    m_Last = block;
}

void ChunkedIntArray::Store(uint32_t value)
{
    if (m_Last == nullptr || m_Last->capacityBytes - m_Last->usedBytes < sizeof(uint32_t))
        AddBlock();
    m_Last->Data()[m_Last->usedBytes / sizeof(uint32_t)] = value;
    m_Last->usedBytes += sizeof(uint32_t);
    ++m_Count;
}

const uint32_t* ChunkedIntArray::Collapse()
{
    if (m_Collapsed != nullptr)
    {
        FreeWithLabel(m_Collapsed, kMemTempAlloc);
        m_Collapsed = nullptr;
    }
    if (m_Count == 0)
        return nullptr;

    m_Collapsed = static_cast<uint32_t*>(AllocateWithLabel(m_Count * sizeof(uint32_t), kMemTempAlloc, 16, "", 0));
    char* out = reinterpret_cast<char*>(m_Collapsed);
    for (Block* block = m_First; block != nullptr; block = block->next)
    {
        // Copying usedBytes, not the capacity, leaves out the unfilled tail: 1500 values are
        // copied as 4096 bytes, then 1904.
        std::memcpy(out, block->Data(), block->usedBytes);
        out += block->usedBytes;
    }
    return m_Collapsed;
}
