#pragma once
// The search nodes of the navigation query: a fixed pool that finds a polygon's node through a small hash
// and creates it on demand, and the open list, a binary min-heap of node pointers on the total cost. A search
// starts by clearing both in constant time; nodes are never freed one by one and the pool never grows, so a
// search that runs out of nodes is truncated rather than allocating.

#include "Runtime/Navigation/NavTileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Parent-and-flags word of a node: bits 0-29 the parent's pool index + 1 (0 for none), bit 30 open, bit 31
// closed.
constexpr uint32_t kSearchNodeParentMask = 0x3FFFFFFFu;
constexpr uint32_t kSearchNodeOpen = 0x40000000u;
constexpr uint32_t kSearchNodeClosed = 0x80000000u;

struct dtSearchNode
{
    float pos[3]; // where the search crosses into the polygon, world units
    float cost;   // from the start, distance weighted by area costs
    float total;  // cost + heuristic
    uint32_t parentAndFlags;
    dtPolyRef ref;

    uint32_t parentIndex() const { return parentAndFlags & kSearchNodeParentMask; }
    void setParentIndex(uint32_t index) { parentAndFlags = (parentAndFlags & ~kSearchNodeParentMask) | index; }
    bool isOpen() const { return (parentAndFlags & kSearchNodeOpen) != 0; }
    bool isClosed() const { return (parentAndFlags & kSearchNodeClosed) != 0; }
};
static_assert(sizeof(dtSearchNode) == 28);

// The 32-bit integer mix that spreads references over the buckets (bucket = hash AND (buckets - 1)).
inline uint32_t hashPolyRef(dtPolyRef ref)
{
    uint32_t a = ref;
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

class dtSearchNodePool
{
  public:
    static constexpr uint16_t kNullIndex = 0xFFFF;
    static constexpr int kMaxCapacity = 65535; // node indices are 16-bit

    dtSearchNodePool() = default;
    ~dtSearchNodePool() { release(); }
    dtSearchNodePool(const dtSearchNodePool&) = delete;
    dtSearchNodePool& operator=(const dtSearchNodePool&) = delete;

    // bucketCount must be a power of two. False when an allocation fails (the arrays stay null).
    bool init(int capacity, int bucketCount);
    void release();
    void clear();

    // Inline, as the search asks for every neighbour it reaches. The recall slot answers first: a slot that
    // names no node of this search proves the reference absent, and one that names its node finds it without
    // the hash; only a slot taken by another reference walks the bucket's chain.
    dtSearchNode* find(dtPolyRef ref) const
    {
        uint32_t index;
        return find(ref, &index);
    }
    // The same, with the node's index + 1 when there is one.
    dtSearchNode* find(dtPolyRef ref, uint32_t* outIndex) const
    {
        if (m_buckets == nullptr)
            return nullptr;
        const uint32_t recalled = m_recall[recallSlotOf(ref)];
        if (recalled >= static_cast<uint32_t>(m_usedCount))
            return nullptr;
        if (m_nodes[recalled].ref == ref)
        {
            *outIndex = recalled + 1u;
            return &m_nodes[recalled];
        }
        dtSearchNode* node = findIn(bucketOf(ref), ref);
        if (node != nullptr)
            *outIndex = indexOf(node);
        return node;
    }
    // The reference's node, a fresh one (cost, total and flags 0, position left to the caller) when it has
    // none, or null when the pool is full.
    dtSearchNode* acquire(dtPolyRef ref)
    {
        bool made;
        return acquire(ref, &made);
    }
    // The same, telling whether the node was made by this call and (optional) its index + 1.
    dtSearchNode* acquire(dtPolyRef ref, bool* outMade, uint32_t* outIndex = nullptr)
    {
        *outMade = false;
        if (m_buckets == nullptr)
            return nullptr;
        uint16_t& recalled = m_recall[recallSlotOf(ref)];
        const bool slotTaken = recalled < static_cast<uint32_t>(m_usedCount);
        if (slotTaken && m_nodes[recalled].ref == ref)
        {
            if (outIndex != nullptr)
                *outIndex = recalled + 1u;
            return &m_nodes[recalled];
        }
        const uint32_t bucket = bucketOf(ref);
        if (slotTaken)
            if (dtSearchNode* node = findIn(bucket, ref))
            {
                if (outIndex != nullptr)
                    *outIndex = indexOf(node);
                return node;
            }
        if (m_nodes == nullptr || m_usedCount >= m_capacity)
            return nullptr;
        *outMade = true;
        const uint16_t index = static_cast<uint16_t>(m_usedCount++);
        dtSearchNode& node = m_nodes[index];
        node.cost = 0.0f;
        node.total = 0.0f;
        node.parentAndFlags = 0;
        node.ref = ref;
        m_next[index] = m_buckets[bucket];
        m_buckets[bucket] = index;
        if (!slotTaken)
            recalled = index;
        if (outIndex != nullptr)
            *outIndex = index + 1u;
        return &node;
    }

    // Index + 1 of a node of this pool (0 for null), as the parent word stores it, and back.
    uint32_t indexOf(const dtSearchNode* node) const
    {
        return node != nullptr ? static_cast<uint32_t>(node - m_nodes) + 1 : 0;
    }
    dtSearchNode* nodeAt(uint32_t index) const
    {
        return index != 0 && index <= static_cast<uint32_t>(m_usedCount) ? &m_nodes[index - 1] : nullptr;
    }

    int capacity() const { return m_capacity; }
    int bucketCount() const { return m_bucketCount; }
    int usedCount() const { return m_usedCount; }
    bool isReady() const { return m_nodes != nullptr; }
    const dtSearchNode* nodes() const { return m_nodes; }

  private:
    uint32_t bucketOf(dtPolyRef ref) const { return hashPolyRef(ref) & static_cast<uint32_t>(m_bucketCount - 1); }
    // The low bits of a reference are its polygon's index in its tile; its tile's bits are folded onto them.
    uint32_t recallSlotOf(dtPolyRef ref) const { return (ref ^ (ref >> 16)) & m_recallMask; }
    dtSearchNode* findIn(uint32_t bucket, dtPolyRef ref) const
    {
        for (uint16_t i = m_buckets[bucket]; i != kNullIndex; i = m_next[i])
            if (m_nodes[i].ref == ref)
                return &m_nodes[i];
        return nullptr;
    }

    dtSearchNode* m_nodes = nullptr;
    uint16_t* m_buckets = nullptr;
    uint16_t* m_next = nullptr;
    int32_t m_capacity = 0;
    int32_t m_bucketCount = 0;
    int32_t m_usedCount = 0;
    // Per recall slot (a power of two at least the capacity) the first node of the search whose reference
    // falls on it, once one does. It is never cleared: an index at or above the used count names no node of
    // this search, and as the used count only grows within a search, a slot is rewritten only while it names
    // none, so a slot naming no node proves that no node's reference falls on it.
    uint16_t* m_recall = nullptr;
    uint32_t m_recallMask = 0;
};

class dtSearchOpenList
{
  public:
    dtSearchOpenList() = default;
    ~dtSearchOpenList() { release(); }
    dtSearchOpenList(const dtSearchOpenList&) = delete;
    dtSearchOpenList& operator=(const dtSearchOpenList&) = delete;

    bool init(int capacity);
    void release();
    void clear() { m_count = 0; }
    bool empty() const { return m_count == 0; }
    int count() const { return m_count; }
    bool isReady() const { return m_heap != nullptr; }

    dtSearchNode* top() const { return m_heap[0].node; }
    // A full list drops the node; the pool of the same capacity runs out first in the searches.
    void push(dtSearchNode* node);
    dtSearchNode* pop();
    // Re-places a node whose total dropped; a node not in the list is left alone.
    void modify(dtSearchNode* node);
    // Keeps the heap position of every node of the array (a pool's nodes), so that modify finds a node of it
    // at once instead of scanning the heap. False when the allocation fails (modify then scans).
    bool trackPositions(const dtSearchNode* nodes, int nodeCount);

    void bubbleUp(int index, dtSearchNode* node);
    void trickleDown(int index, dtSearchNode* node);

  private:
    // A heap entry: the node's total beside it, so that the heap's moves compare without loading the nodes,
    // and the slot where its position is kept (its index in the tracked array, or the spare slot that no one
    // reads for a node outside it), so that a move writes its position without working it out or testing
    // it. One 16-byte record moves as one.
    struct Entry
    {
        float total;
        int32_t slot;
        dtSearchNode* node;
    };
    static_assert(sizeof(Entry) == 16);

    int32_t slotOf(const dtSearchNode* node) const
    {
        return isTracked(node) ? static_cast<int32_t>(node - m_trackedNodes) : m_spareSlot;
    }
    // bubbleUp and trickleDown from a byte offset, with the node's slot (a popped entry brings its own).
    void bubbleUpFrom(size_t hole, dtSearchNode* node, int32_t slot);
    void trickleDownFrom(size_t hole, dtSearchNode* node, int32_t slot);
    // One comparison: below the array the offset wraps round to a large number, and without positions the
    // tracked size is 0.
    bool isTracked(const dtSearchNode* node) const
    {
        return reinterpret_cast<uintptr_t>(node) - reinterpret_cast<uintptr_t>(m_trackedNodes) < m_trackedBytes;
    }
    // Moves the entry at byte offset from to byte offset to (offsets keep the index arithmetic out of the
    // heap's loops).
    static void shift(char* heap, int32_t* positions, size_t to, size_t from)
    {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(heap + to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(heap + from)));
#else
        std::memcpy(heap + to, heap + from, sizeof(Entry));
#endif
        positions[reinterpret_cast<const Entry*>(heap + from)->slot] = static_cast<int32_t>(to / sizeof(Entry));
    }
    static float totalAt(const char* heap, size_t offset)
    {
        return reinterpret_cast<const Entry*>(heap + offset)->total;
    }

    Entry* m_heap = nullptr;             // capacity + 1 entries
    int32_t* m_positions = nullptr;      // per tracked node its heap index while it is in the list, then the spare slot
    int32_t* m_positionSlots = &m_spare; // the positions, or the spare slot alone without them
    const dtSearchNode* m_trackedNodes = nullptr;
    uintptr_t m_trackedBytes = 0; // the tracked array's size, 0 without positions
    int32_t m_spareSlot = 0;      // the slot of a node outside the tracked array
    int32_t m_spare = 0;          // the spare slot without positions
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};

// The heap steps are inline: the search pushes and pops a node for nearly every polygon it reaches. They work
// on local copies of the arrays and the count (the compiler would otherwise reload them after every store of a
// position), and on byte offsets of the entries.
inline void dtSearchOpenList::bubbleUpFrom(size_t hole, dtSearchNode* node, int32_t slot)
{
    char* const heap = reinterpret_cast<char*>(m_heap);
    int32_t* const positions = m_positionSlots;
    const float total = node->total;
    while (hole > 0)
    {
        // The parent of entry i is entry (i - 1) / 2.
        const size_t parent = ((hole - sizeof(Entry)) >> 1) & ~(sizeof(Entry) - 1);
        if (!(total < totalAt(heap, parent)))
            break;
        shift(heap, positions, hole, parent);
        hole = parent;
    }
    *reinterpret_cast<Entry*>(heap + hole) = Entry{total, slot, node};
    positions[slot] = static_cast<int32_t>(hole / sizeof(Entry));
}

inline void dtSearchOpenList::trickleDownFrom(size_t hole, dtSearchNode* node, int32_t slot)
{
    char* const heap = reinterpret_cast<char*>(m_heap);
    int32_t* const positions = m_positionSlots;
    const size_t end = static_cast<size_t>(m_count) * sizeof(Entry);
    // The children of entry i are entries 2i + 1 and 2i + 2.
    size_t child = hole * 2 + sizeof(Entry);
    // While both children exist: the right one only when strictly smaller, chosen without a branch (which
    // child wins is not predictable).
    while (child + sizeof(Entry) < end)
    {
        child += static_cast<size_t>(totalAt(heap, child + sizeof(Entry)) < totalAt(heap, child)) * sizeof(Entry);
        shift(heap, positions, hole, child);
        hole = child;
        child = hole * 2 + sizeof(Entry);
    }
    // A last left child without a right one.
    if (child < end)
    {
        shift(heap, positions, hole, child);
        hole = child;
    }
    bubbleUpFrom(hole, node, slot);
}

inline void dtSearchOpenList::bubbleUp(int index, dtSearchNode* node)
{
    bubbleUpFrom(static_cast<size_t>(index) * sizeof(Entry), node, slotOf(node));
}

inline void dtSearchOpenList::trickleDown(int index, dtSearchNode* node)
{
    trickleDownFrom(static_cast<size_t>(index) * sizeof(Entry), node, slotOf(node));
}

inline void dtSearchOpenList::push(dtSearchNode* node)
{
    if (m_heap == nullptr || m_count > m_capacity)
        return;
    ++m_count;
    bubbleUp(m_count - 1, node);
}

inline dtSearchNode* dtSearchOpenList::pop()
{
    dtSearchNode* result = m_heap[0].node;
    --m_count;
    if (m_count > 0)
    {
        // The former last node, whose entry names its slot.
        const Entry last = m_heap[m_count];
        trickleDownFrom(0, last.node, last.slot);
    }
    return result;
}
