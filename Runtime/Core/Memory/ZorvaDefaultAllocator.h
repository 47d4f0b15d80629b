#pragma once
// The general allocator: every block is its own system region (through the low-level allocator) carrying the
// general block header; ownership is kept in a radix table so `Contains` never touches the block itself.
// Four instances serve the engine: "ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX" and "ALLOC_PROFILER".

#include "Runtime/Core/Memory/AllocationOwnershipTable.h"
#include "Runtime/Core/Memory/AllocatorMutex.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

template <class LLAlloc> class ZorvaDefaultAllocator : public BaseAllocator
{
  public:
    explicit ZorvaDefaultAllocator(const char* name);
    ~ZorvaDefaultAllocator() override = default;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(void* ptr) const override { return ptr; }

  private:
    // Both under m_Mutex. Register returns false when the ownership table could not grow.
    bool RegisterBlock(void* user, size_t size);
    void UnregisterBlock(void* user, size_t size);

    AllocationOwnershipTable m_Table;
    AllocatorMutex m_Mutex;
};

class LowLevelAllocator;
extern template class ZorvaDefaultAllocator<LowLevelAllocator>;
