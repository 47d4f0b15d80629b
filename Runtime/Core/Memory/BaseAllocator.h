#pragma once
// The common interface of every allocator the memory manager routes to. The manager asks allocators whether
// they own a block (`Contains`) on frees whose label does not match, so every allocator must answer that from
// its own records (a block header, an ownership table, its pools) and never by probing the system allocator.

#include <atomic>
#include <cstddef>
#include <cstdint>

// A statistics word that other threads may read (the out-of-memory report, memory overviews) while its owner
// updates it under the owner's lock. Relaxed atomics keep those reads defined; on x86-64 they cost a plain
// load and store.
class AllocatorStatistic
{
  public:
    size_t Get() const { return m_Value.load(std::memory_order_relaxed); }
    void Set(size_t value) { m_Value.store(value, std::memory_order_relaxed); }
    void Add(size_t amount) { Set(Get() + amount); }
    void Sub(size_t amount) { Set(Get() - amount); }

  private:
    std::atomic<size_t> m_Value{0};
};

class BaseAllocator
{
  public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;

    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, int alignment) { return nullptr; }
    virtual void Deallocate(void* ptr) = 0;
    virtual bool Contains(const void* ptr) = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(void* ptr) { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes.Get(); }
    virtual size_t GetAllocatorSizeTotalUsed() const
    {
        return m_TotalRequestedBytes.Get() + m_BookKeepingMemoryUsage.Get();
    }
    virtual size_t GetReservedSizeTotal() const { return m_TotalReservedMemory.Get(); }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes.Get(); }
    // counts[0..bucketCount-1]: blocks by floor(log2 size), the last bucket taking every larger block.
    virtual void GetFreeBlockHistogram(int* counts, int bucketCount) {}
    virtual void GetUsedBlockHistogram(int* counts, int bucketCount) {}
    virtual size_t GetPtrSize(const void* ptr) const { return 0; }
    virtual void* GetProfilerHeader(void* ptr) const { return nullptr; }
    virtual const char* GetName() const { return m_Name; }
    virtual void ThreadInitialize(BaseAllocator* allocator) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) {}
    // Frees the block and returns true when this allocator owns it (as Contains says), else false. The memory
    // manager frees through this on every labelled free; allocators override it to decide and free under one
    // lock instead of two.
    virtual bool TryDeallocate(void* ptr)
    {
        if (!Contains(ptr))
            return false;
        Deallocate(ptr);
        return true;
    }

    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    int GetNumberOfAllocations() const { return m_NumAllocations.load(std::memory_order_relaxed); }

  protected:
    // Statistics of one block being handed out / taken back; callers hold their lock.
    void RegisterAllocationStatistics(size_t size, size_t bookKeeping)
    {
        RegisterBlock(size);
        m_BookKeepingMemoryUsage.Add(bookKeeping);
    }
    void RegisterDeallocationStatistics(size_t size, size_t bookKeeping)
    {
        UnregisterBlock(size);
        m_BookKeepingMemoryUsage.Sub(bookKeeping);
    }
    // The same without the bookkeeping, for allocators whose bookkeeping is a fixed amount per live block
    // and that report it from the block count instead (one counter less to update per block).
    void RegisterBlock(size_t size)
    {
        const size_t used = m_TotalRequestedBytes.Get() + size;
        m_TotalRequestedBytes.Set(used);
        if (used > m_PeakRequestedBytes.Get())
            m_PeakRequestedBytes.Set(used);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void UnregisterBlock(size_t size)
    {
        m_TotalRequestedBytes.Sub(size);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    AllocatorStatistic m_TotalRequestedBytes;    // "used"
    AllocatorStatistic m_TotalReservedMemory;    // obtained from the system
    AllocatorStatistic m_BookKeepingMemoryUsage; // the allocator's own records
    AllocatorStatistic m_PeakRequestedBytes;
    std::atomic<int> m_NumAllocations{0};
};
