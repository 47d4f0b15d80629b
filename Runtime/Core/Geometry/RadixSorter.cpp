#include "Runtime/Core/Geometry/RadixSorter.h"

#include <cstring>
#include <utility>

namespace
{
inline uint32_t KeyByte(uint32_t key, int byte)
{
    return (key >> (8 * byte)) & 0xFFu;
}
} // namespace

void RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    // Ranks made for another count would index past (or not cover) these keys, so any change of count
    // restarts from the identity, not only a count that outgrows the storage.
    if (count != m_Count)
    {
        if (count > m_Ranks.size())
        {
            m_Ranks.resize(count);
            m_Scratch.resize(count);
        }
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_Count = count;
    }
    if (count == 0)
        return;

    // One pass: the byte histograms, and whether the keys in rank order are already sorted.
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool alreadySorted = true;
    uint32_t previous = keys[m_Ranks[0]];
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint32_t key = keys[m_Ranks[k]];
        if (alreadySorted && k > 0)
        {
            const bool inOrder = signedKeys ? int32_t(previous) <= int32_t(key) : previous <= key;
            alreadySorted = inOrder;
        }
        previous = key;
        for (int byte = 0; byte < 4; ++byte)
            ++m_Histogram[byte * 256 + KeyByte(key, byte)];
    }
    if (alreadySorted)
        return;

    for (int byte = 0; byte < 4; ++byte)
    {
        const uint32_t* histogram = &m_Histogram[byte * 256];
        // Every key in one bucket: this pass would not move anything.
        if (histogram[KeyByte(keys[0], byte)] == count)
            continue;

        if (byte == 3 && signedKeys)
        {
            // Negative keys (top byte 128..255) first, in order, then the non-negative ones.
            m_Offset[128] = 0;
            for (int b = 129; b < 256; ++b)
                m_Offset[b] = m_Offset[b - 1] + histogram[b - 1];
            m_Offset[0] = m_Offset[255] + histogram[255];
            for (int b = 1; b < 128; ++b)
                m_Offset[b] = m_Offset[b - 1] + histogram[b - 1];
        }
        else
        {
            m_Offset[0] = 0;
            for (int b = 1; b < 256; ++b)
                m_Offset[b] = m_Offset[b - 1] + histogram[b - 1];
        }

        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t rank = m_Ranks[k];
            m_Scratch[m_Offset[KeyByte(keys[rank], byte)]++] = rank;
        }
        std::swap(m_Ranks, m_Scratch);
    }
}
