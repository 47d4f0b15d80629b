#pragma once
// Fixed-size blocks handed out from larger chunks ("bubbles") taken through the memory manager, with the free
// list threaded through the free blocks themselves: small objects of one size cost no allocator call each.
// A pool has no lock: it is used from one thread at a time or under a lock its owner holds.
//
// Debug builds (no NDEBUG) also keep one bit per block, so a block freed twice, or a pointer that is no block
// of the pool, is reported and ignored instead of corrupting the free list.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstddef>

#if !defined(NDEBUG)
#define ZORVA_MEMORY_POOL_CHECKS 1
#else
#define ZORVA_MEMORY_POOL_CHECKS 0
#endif

class MemoryPool
{
  public:
    // Blocks hold the free-list link while free, so they are at least one pointer (8 bytes).
    static constexpr int kMinBlockSize = static_cast<int>(sizeof(void*));

    // threadCheck and name are the caller's description of the pool; the pool does not keep them.
    // blockSize: bytes per block (raised to kMinBlockSize); bubbleSize: bytes per bubble.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize,
               MemLabelIdentifier label = kMemPoolAlloc);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at most the block size, or null (a larger request is reported; a refused bubble too).
    void* Allocate(size_t amount);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Null is ignored; the block becomes the next one handed out.
    void Deallocate(void* ptr);
    // Frees every bubble; every block handed out becomes invalid.
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    int GetBubbleCount() const { return static_cast<int>(m_BubbleCount); }
    MemLabelIdentifier GetLabel() const { return m_Label; }

  private:
    void AllocNewBubble();
#if ZORVA_MEMORY_POOL_CHECKS
    // The bit of a block: bubble index and block index, or false when ptr is no block of this pool.
    bool FindBlock(const void* ptr, size_t* bubble, size_t* block) const;
#endif

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    // The bubbles: a growable array under the pool's label (the label is chosen at run time, so the engine's
    // label-typed containers do not fit).
    void** m_Bubbles;
    size_t m_BubbleCount;
    size_t m_BubbleCapacity;
    void* m_HeadOfFreeList;
    bool m_AllocateMemoryAutomatically;
    MemLabelIdentifier m_Label;
#if ZORVA_MEMORY_POOL_CHECKS
    unsigned char** m_UsedBits; // one bit per block, per bubble
#endif
};

// Hands a pool to the global pool list, which owns it and destroys it at shutdown. A pool kept in a static
// passes that static as owner: clean-up sets it back to null, so the next start makes a fresh pool instead of
// reaching into the destroyed one.
void RegisterMemoryPool(MemoryPool* pool, MemoryPool** owner = nullptr);

// The global pool list's start-up and clean-up (registered as a runtime initializer, order 0).
void InitializeMemoryPools();
void CleanupMemoryPools();
