#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryReporting.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Runtime/Core/Memory/TlsfInline.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <cstring>

namespace
{
inline int FloorLog2(size_t v)
{
    return 63 - __builtin_clzll(v);
}

// Six significant bits at most, so pools do not fragment into odd sizes.
inline size_t RoundRequest(size_t n)
{
    if (n > 32)
    {
        size_t step = size_t(1) << (FloorLog2(n) - 5);
        n = (n + step - 1) & ~(step - 1);
    }
    return n;
}

// Whether a pool's memory holds p; one unsigned comparison (the list heads, with no memory and size 0, never
// match).
template <class Element> inline bool PoolHolds(const Element* pool, const void* p)
{
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(pool->memory) < pool->size;
}

template <class Element> inline void InitList(Element& head)
{
    head.prev = &head;
    head.next = &head;
    head.tlsf = nullptr;
    head.memory = nullptr;
    head.size = 0;
    head.allocationCount = 0;
}

template <class Element> inline void Unlink(Element* pool)
{
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
}

template <class Element> inline void LinkFront(Element& head, Element* pool)
{
    pool->next = head.next;
    pool->prev = &head;
    head.next->prev = pool;
    head.next = pool;
}
} // namespace

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(unsigned poolSize, unsigned smallPoolThreshold, bool locking,
                                                    const char* name)
    : BaseAllocator(name), m_SmallPoolThreshold(smallPoolThreshold), m_UseLocking(locking), m_PoolSize(poolSize),
      m_LargeAllocations(nullptr)
{
    InitList(m_SmallPools.head);
    InitList(m_LargePools.head);
}

template <class LLAlloc> DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    AllocatorLock lock(m_Mutex);
    ReleaseAll(m_SmallPools);
    ReleaseAll(m_LargePools);
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::ReleaseAll(PoolList& list)
{
    for (PoolElement* pool = list.head.next; pool != &list.head;)
    {
        PoolElement* next = pool->next;
        m_TotalReservedMemory.Sub(pool->size);
        LLAlloc::Free(pool->memory);
        LLAlloc::Free(pool);
        pool = next;
    }
    InitList(list.head);
}

template <class LLAlloc> inline void DynamicHeapAllocator<LLAlloc>::LockIfNeeded()
{
    if (m_UseLocking)
        m_Mutex.lock();
}

template <class LLAlloc> inline void DynamicHeapAllocator<LLAlloc>::UnlockIfNeeded()
{
    if (m_UseLocking)
        m_Mutex.unlock();
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::MoveToFront(PoolList& list, PoolElement* pool)
{
    AllocatorLock lock(m_Mutex);
    Unlink(pool);
    LinkFront(list.head, pool);
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::MakePool(PoolList& list,
                                                                                             size_t size)
{
    for (size_t bytes = m_PoolSize; size * 2 < bytes; bytes /= 2)
    {
        char* memory = static_cast<char*>(LLAlloc::Malloc(bytes));
        if (memory == nullptr)
            continue;
        PoolElement* pool = static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement)));
        TlsfControl* tlsf = pool != nullptr ? TlsfCreate(memory, bytes) : nullptr;
        if (tlsf == nullptr)
        {
            // A pool too small for TLSF (or no room for its record): the request becomes a large allocation.
            LLAlloc::Free(pool);
            LLAlloc::Free(memory);
            return nullptr;
        }
        m_TotalReservedMemory.Add(bytes);
        pool->tlsf = tlsf;
        pool->memory = memory;
        pool->size = bytes;
        pool->allocationCount = 0;
        AllocatorLock lock(m_Mutex);
        LinkFront(list.head, pool);
        return pool;
    }
    return nullptr;
}

// The common path: the list's front pool serves the request. Everything else (other pools, a new pool, the
// large path) is AllocateSlow.
template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    if (size > kMaxAllocationSize)
        return nullptr;
    const size_t request = RoundRequest(size + static_cast<size_t>(alignment) + kAllocationHeaderSlack);
    LockIfNeeded();
    PoolList& list = request < m_SmallPoolThreshold ? m_SmallPools : m_LargePools;
    PoolElement* pool = list.head.next;
    // A request past the largest the pools ever serve fails in every pool: it goes straight on.
    void* raw = pool != &list.head && request <= TlsfDetail::kLargestSearch
                    ? TlsfDetail::MallocListBoundary(pool->tlsf, request)
                    : nullptr;
    if (__builtin_expect(raw != nullptr, 1))
    {
        pool->allocationCount++;
        RegisterBlock(size);
        UnlockIfNeeded();
        // The header lies in the block's own bytes, which no other operation reads or writes while the block
        // is in use, so it is written after the lock is released.
        return AllocationHeader::Write(raw, size, AllocationHeader::Padding(raw, static_cast<size_t>(alignment)));
    }
    void* user = AllocateSlow(list, size, alignment, request);
    UnlockIfNeeded();
    return user;
}

// The front pool had no room: the other pools from the last to the first, then a new pool, then the system.
// Runs under the caller's lock (when locking is on).
template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateSlow(PoolList& list, size_t size, int alignment, size_t request)
{
    void* raw = nullptr;
    if (size < m_PoolSize / 4)
    {
        for (PoolElement* pool = list.head.prev; pool != &list.head; pool = pool->prev)
        {
            raw = TlsfMalloc(pool->tlsf, request);
            if (raw != nullptr)
            {
                MoveToFront(list, pool);
                break;
            }
        }
        if (raw == nullptr)
        {
            if (PoolElement* pool = MakePool(list, size))
                raw = TlsfMalloc(pool->tlsf, request);
        }
    }

    LargeAllocation* large = nullptr;
    if (raw != nullptr)
    {
        list.head.next->allocationCount++;
    }
    else
    {
        large = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
        raw = large != nullptr ? LLAlloc::Malloc(request) : nullptr;
        if (raw == nullptr)
        {
            LLAlloc::Free(large);
            MemoryPrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        large->systemBlock = raw;
        large->size = size;
        {
            AllocatorLock lock(m_Mutex);
            large->next = m_LargeAllocations;
            m_LargeAllocations = large;
        }
        m_TotalReservedMemory.Add(size);
    }

    void* user = AllocationHeader::Write(raw, size, AllocationHeader::Padding(raw, static_cast<size_t>(alignment)));
    RegisterBlock(size);
    if (large != nullptr)
        large->userPointer = user;
    return user;
}

template <class LLAlloc>
inline typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(const void* raw)
{
    // Most blocks come from the front pool of a list (a pool that serves is moved to the front).
    if (PoolHolds(m_LargePools.head.next, raw))
        return m_LargePools.head.next;
    if (PoolHolds(m_SmallPools.head.next, raw))
        return m_SmallPools.head.next;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->head.next; pool != &list->head; pool = pool->next)
        {
            if (PoolHolds(pool, raw))
                return pool;
        }
    }
    return nullptr;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolElement* pool)
{
    {
        AllocatorLock lock(m_Mutex);
        Unlink(pool);
    }
    TlsfDestroy(pool->tlsf);
    LLAlloc::Free(pool->memory);
    m_TotalReservedMemory.Sub(pool->size);
    LLAlloc::Free(pool);
}

template <class LLAlloc> inline void DynamicHeapAllocator<LLAlloc>::FreeInPool(PoolElement* pool, void* ptr, void* raw)
{
    UnregisterBlock(AllocationHeader::Size(ptr));
    TlsfDetail::Free(pool->tlsf, raw);
    if (--pool->allocationCount == 0)
        ReleasePool(pool);
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    LockIfNeeded();
    void* raw = AllocationHeader::RawStart(ptr);
    if (PoolElement* pool = FindPool(raw); __builtin_expect(pool != nullptr, 1))
    {
        FreeInPool(pool, ptr, raw);
        UnlockIfNeeded();
        return;
    }
    const bool found = FreeLarge(ptr, raw);
    UnlockIfNeeded();
    // Not ours: nothing is freed and the statistics stay as they were.
    if (!found)
        MemoryReport("Could not find reallocpointer in LargeAllocationlist", 307, 1);
}

// A block in no pool: frees the large allocation whose record has this user pointer (and, when raw is
// given, this system block); false when there is none. Runs under the caller's lock when locking is on.
template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::FreeLarge(void* ptr, const void* raw)
{
    LargeAllocation* found = nullptr;
    {
        AllocatorLock lock(m_Mutex);
        for (LargeAllocation** link = &m_LargeAllocations; *link != nullptr; link = &(*link)->next)
        {
            if ((*link)->userPointer == ptr && (raw == nullptr || (*link)->systemBlock == raw))
            {
                found = *link;
                *link = found->next;
                break;
            }
        }
    }
    if (found == nullptr)
        return false;
    UnregisterBlock(AllocationHeader::Size(ptr));
    m_TotalReservedMemory.Sub(found->size);
    LLAlloc::Free(found->systemBlock);
    LLAlloc::Free(found);
    return true;
}

// The memory manager's "free it if it is yours" under one lock (Contains followed by Deallocate would take
// it twice). Ownership is decided as Contains decides it, before anything of the block is read.
template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    const bool lock = m_UseLocking || !CurrentThreadIsMainThread();
    if (lock)
        m_Mutex.lock();
    bool owned = true;
    if (PoolElement* pool = FindPool(ptr))
        FreeInPool(pool, ptr, AllocationHeader::RawStart(ptr));
    else
        owned = FreeLarge(ptr, nullptr);
    if (lock)
        m_Mutex.unlock();
    return owned;
}

template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize)
        return nullptr;

    LockIfNeeded();
    const size_t oldSize = AllocationHeader::Size(ptr);
    const size_t oldPadding = AllocationHeader::PaddingOf(ptr);
    void* raw = AllocationHeader::RawStart(ptr);
    UnregisterBlock(oldSize);
    if (PoolElement* pool = FindPool(raw))
    {
        // The region must also keep the old bytes where they lie until they are slid to the new padding
        // (a smaller alignment than before can mean a smaller padding).
        const size_t kept = oldSize < size ? oldSize : size;
        size_t request = size + static_cast<size_t>(alignment) + kAllocationHeaderSlack;
        if (request < oldPadding + kAllocationHeaderWordSize + kept)
            request = oldPadding + kAllocationHeaderWordSize + kept;
        char* resized = static_cast<char*>(TlsfRealloc(pool->tlsf, raw, request));
        if (resized != nullptr)
        {
            size_t padding = AllocationHeader::Padding(resized, static_cast<size_t>(alignment));
            if (padding != oldPadding)
                std::memmove(resized + padding + kAllocationHeaderWordSize,
                             resized + oldPadding + kAllocationHeaderWordSize, kept);
            void* user = AllocationHeader::Write(resized, size, padding);
            RegisterBlock(size);
            UnlockIfNeeded();
            return user;
        }
    }
    RegisterBlock(oldSize);

    void* fresh = Allocate(size, alignment);
    if (fresh != nullptr)
    {
        std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
        Deallocate(ptr);
    }
    UnlockIfNeeded();
    return fresh;
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Contains(const void* ptr)
{
    const bool lock = m_UseLocking || !CurrentThreadIsMainThread();
    if (lock)
        m_Mutex.lock();
    bool found = false;
    const void* p = ptr;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->head.next; pool != &list->head && !found; pool = pool->next)
            found = PoolHolds(pool, p);
    }
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr && !found; large = large->next)
        found = large->userPointer == ptr;
    if (lock)
        m_Mutex.unlock();
    return found;
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    AllocatorLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->head.next; pool != &list->head; pool = pool->next)
        {
            TlsfCheck(pool->tlsf);
            TlsfWalkPool(
                pool->tlsf, [](void*, size_t, bool, void*) {}, nullptr);
        }
    }
    return true;
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::GetAllocatorSizeTotalUsed() const
{
    return m_TotalRequestedBytes.Get() + static_cast<size_t>(GetNumberOfAllocations()) * kAllocationBookKeeping;
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::Size(ptr);
}

namespace
{
struct HistogramWalk
{
    int* counts;
    int bucketCount;
    bool used;
};

void CountBlock(void*, size_t size, bool used, void* user)
{
    HistogramWalk* walk = static_cast<HistogramWalk*>(user);
    if (used != walk->used || size == 0)
        return;
    int bucket = FloorLog2(size);
    walk->counts[bucket < walk->bucketCount - 1 ? bucket : walk->bucketCount - 1]++;
}
} // namespace

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Histogram(int* counts, int bucketCount, bool used)
{
    HistogramWalk walk{counts, bucketCount, used};
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->head.next; pool != &list->head; pool = pool->next)
            TlsfWalkPool(pool->tlsf, CountBlock, &walk);
    }
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::GetFreeBlockHistogram(int* counts, int bucketCount)
{
    AllocatorLock lock(m_Mutex);
    for (int i = 0; i < bucketCount; ++i)
        counts[i] = 0;
    Histogram(counts, bucketCount, false);
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::GetUsedBlockHistogram(int* counts, int bucketCount)
{
    AllocatorLock lock(m_Mutex);
    Histogram(counts, bucketCount, true);
}

template class DynamicHeapAllocator<LowLevelAllocator>;
