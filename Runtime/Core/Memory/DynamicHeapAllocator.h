#pragma once
// An allocator that takes large pools from the system and carves them with TLSF, sending requests too large
// for a pool (a quarter of the pool size or more) straight to the system. Serves "ALLOC_FALLBACK": every
// request before memory initialisation and after shutdown, and "StaticString" in between. Pools go back to
// the system as soon as their last block is freed.
//
// Blocks carry the general block header (AllocationHeader.h) inside the region TLSF or the system returned.

#include "Runtime/Core/Memory/AllocatorMutex.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

struct TlsfControl;

template <class LLAlloc> class DynamicHeapAllocator : public BaseAllocator
{
  public:
    // poolSize: bytes of each new pool; smallPoolThreshold: rounded requests below it use the small-pool list
    // (0: never); locking: take the mutex for every operation (off: only to relink lists).
    DynamicHeapAllocator(unsigned poolSize, unsigned smallPoolThreshold, bool locking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool CheckIntegrity() override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(void* ptr) const override { return ptr; }
    void GetFreeBlockHistogram(int* counts, int bucketCount) override;
    void GetUsedBlockHistogram(int* counts, int bucketCount) override;
    // Every live block costs kAllocationBookKeeping: the bookkeeping is kept as the block count.
    size_t GetAllocatorSizeTotalUsed() const override;

    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        TlsfControl* tlsf;
        char* memory;
        size_t size;
        int allocationCount;
    };
    // 32 bytes: next record, the system block, the user pointer handed out, the requested size.
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* systemBlock;
        void* userPointer;
        size_t size;
    };

  private:
    // A circular doubly-linked list with its own head record (the head's tlsf is null).
    struct PoolList
    {
        PoolElement head;
    };

    void LockIfNeeded();
    void UnlockIfNeeded();
    [[gnu::noinline]] void* AllocateSlow(PoolList& list, size_t size, int alignment, size_t request);
    [[gnu::always_inline]] void FreeInPool(PoolElement* pool, void* ptr, void* raw);
    [[gnu::noinline]] bool FreeLarge(void* ptr, const void* raw);
    [[gnu::noinline]] PoolElement* MakePool(PoolList& list, size_t size);
    [[gnu::always_inline]] PoolElement* FindPool(const void* raw);
    [[gnu::noinline]] void ReleasePool(PoolElement* pool);
    void MoveToFront(PoolList& list, PoolElement* pool);
    void ReleaseAll(PoolList& list);
    void Histogram(int* counts, int bucketCount, bool used);

    unsigned m_SmallPoolThreshold;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    AllocatorMutex m_Mutex;
    bool m_UseLocking;
    unsigned m_PoolSize;
    LargeAllocation* m_LargeAllocations;
};

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
