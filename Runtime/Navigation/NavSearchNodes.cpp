/*
 * Allocates, resets and frees the arrays behind a navigation search, while the per-node work stays
 * inline in the header. Both init calls start by releasing what was held, so they can be repeated
 * to resize. The open list's init also drops position tracking, so trackPositions has to follow
 * it, given the pool's node array. Re-initialising the pool frees that array, after which tracking
 * must be set up again.
 */
#include "Runtime/Navigation/NavSearchNodes.h"

#include "Runtime/Navigation/NavMemory.h"

#include <cstring>

bool dtSearchNodePool::init(int capacity, int bucketCount)
{
    release();
    // The power of two lets bucketOf mask with bucketCount - 1 instead of dividing.
    if (capacity <= 0 || capacity > kMaxCapacity || bucketCount <= 0 || (bucketCount & (bucketCount - 1)) != 0)
        return false;
    m_nodes = static_cast<dtSearchNode*>(dtNavAlloc(sizeof(dtSearchNode) * static_cast<size_t>(capacity)));
    m_buckets = static_cast<uint16_t*>(dtNavAlloc(sizeof(uint16_t) * static_cast<size_t>(bucketCount)));
    m_next = static_cast<uint16_t*>(dtNavAlloc(sizeof(uint16_t) * static_cast<size_t>(capacity)));
    uint32_t recallSlots = 1;
    // Rounds up to a power of two for masking: capacity 1000 gives 1024 slots and mask 1023.
    while (recallSlots < static_cast<uint32_t>(capacity))
        recallSlots <<= 1;
    m_recall = static_cast<uint16_t*>(dtNavAlloc(sizeof(uint16_t) * recallSlots));
    if (m_nodes == nullptr || m_buckets == nullptr || m_next == nullptr || m_recall == nullptr)
    {
        release();
        return false;
    }
    m_capacity = capacity;
    m_bucketCount = bucketCount;
    std::memset(m_buckets, 0xFF, sizeof(uint16_t) * static_cast<size_t>(bucketCount));
    std::memset(m_next, 0xFF, sizeof(uint16_t) * static_cast<size_t>(capacity));
    // 0xFFFF is at or above every used count.
    std::memset(m_recall, 0xFF, sizeof(uint16_t) * recallSlots);
    m_recallMask = recallSlots - 1;
    m_usedCount = 0;
    return true;
}

void dtSearchNodePool::release()
{
    dtNavFree(m_nodes);
    dtNavFree(m_buckets);
    dtNavFree(m_next);
    dtNavFree(m_recall);
    m_nodes = nullptr;
    m_buckets = nullptr;
    m_next = nullptr;
    m_recall = nullptr;
    m_recallMask = 0;
    m_capacity = 0;
    m_bucketCount = 0;
    m_usedCount = 0;
}

void dtSearchNodePool::clear()
{
    // m_next may keep old links, because acquire writes a node's link before its bucket leads to
    // it.
    if (m_buckets != nullptr)
        std::memset(m_buckets, 0xFF, sizeof(uint16_t) * static_cast<size_t>(m_bucketCount));
    m_usedCount = 0;
}

bool dtSearchOpenList::init(int capacity)
{
    release();
    if (capacity <= 0)
        return false;
    // The extra entry is needed because push still accepts a node when m_count equals m_capacity.
    m_heap = static_cast<Entry*>(dtNavAlloc(sizeof(Entry) * (static_cast<size_t>(capacity) + 1)));
    if (m_heap == nullptr)
    {
        release();
        return false;
    }
    m_capacity = capacity;
    m_count = 0;
    return true;
}

void dtSearchOpenList::release()
{
    dtNavFree(m_heap);
    dtNavFree(m_positions);
    m_heap = nullptr;
    m_positions = nullptr;
    m_positionSlots = &m_spare;
    m_trackedNodes = nullptr;
    m_trackedBytes = 0;
    m_spareSlot = 0;
    m_capacity = 0;
    m_count = 0;
}

// Call this while the list is empty: entries already queued keep the slot numbers of the earlier
// tracking. The new positions are not filled in here, so modify checks each one before using it.
bool dtSearchOpenList::trackPositions(const dtSearchNode* nodes, int nodeCount)
{
    dtNavFree(m_positions);
    m_positionSlots = &m_spare;
    m_trackedNodes = nullptr;
    m_trackedBytes = 0;
    m_spareSlot = 0;
    const int tracked = nodeCount > 0 ? nodeCount : 0;
    // One slot more: the spare slot of the nodes outside the array.
    m_positions = static_cast<int32_t*>(dtNavAlloc(sizeof(int32_t) * (static_cast<size_t>(tracked) + 1)));
    if (m_positions == nullptr)
        return false;
    m_trackedNodes = nodes;
    m_trackedBytes = static_cast<uintptr_t>(tracked) * sizeof(dtSearchNode);
    m_spareSlot = tracked;
    m_positionSlots = m_positions;
    return true;
}

void dtSearchOpenList::modify(dtSearchNode* node)
{
    if (isTracked(node))
    {
        const int32_t i = m_positions[node - m_trackedNodes];
        // A popped node's position goes stale, so the heap entry must still name this node. Moving
        // up is enough only because the total dropped.
        if (i >= 0 && i < m_count && m_heap[i].node == node)
            bubbleUp(i, node);
        return;
    }
    for (int i = 0; i < m_count; ++i)
        if (m_heap[i].node == node)
        {
            bubbleUp(i, node);
            return;
        }
}
