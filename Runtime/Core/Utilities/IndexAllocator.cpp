#include "Runtime/Core/Utilities/IndexAllocator.h"

IndexAllocator::IndexAllocator() : m_Entries(1, 2u), m_NextFree(1) {}

uint32_t IndexAllocator::Allocate()
{
    const uint32_t index = m_NextFree;
    if (index == m_Entries.size())
        m_Entries.push_back(index + 1);
    m_NextFree = m_Entries[index];
    return index;
}

void IndexAllocator::Free(uint32_t index)
{
    if (index == 0 || index >= m_Entries.size())
        return; // never handed out: taking it would corrupt the free list
    m_Entries[index] = m_NextFree;
    m_NextFree = index;
}
