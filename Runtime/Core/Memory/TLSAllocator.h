#pragma once
// Binds one StackAllocator to each engine thread ("ALLOC_TEMP_THREAD"). The binding is a single thread-local
// slot, so the process may have only one instance. The 128 slots keep every live stack for the statistics
// sums; they are guarded by a small mutex so a stack is never read while its thread tears it down.

#include "Runtime/Core/Memory/BaseAllocator.h"

#include <mutex>

template <class Alloc> class TLSAllocator : public BaseAllocator
{
  public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool IsAssigned() const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(void* ptr) const override { return nullptr; }
    void ThreadInitialize(BaseAllocator* allocator) override;
    void ThreadCleanup() override;

    // Frees and returns true only when the calling thread's stack owns the pointer.
    bool TryDeallocate(void* ptr) override;
    // The calling thread's stack, or null.
    Alloc* GetCurrentAllocator() const;

  private:
    bool OwnedByCurrent(const void* ptr) const;

    Alloc* m_Slots[kMaxThreads] = {};
    mutable std::mutex m_SlotMutex;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
