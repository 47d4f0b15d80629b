#pragma once
// The allocator behind the global operator new / delete ("IOS new_delete"): plain system malloc blocks, no
// header and no statistics. Ownership is kept in a radix table of the user pointers handed out (a size query
// on a pointer the system allocator never made is undefined, so it cannot answer `Contains`).

#include "Runtime/Core/Memory/AllocationOwnershipTable.h"
#include "Runtime/Core/Memory/AllocatorMutex.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
  public:
    IphoneNewLabelAllocator();

    // malloc's own alignment (16) serves every alignment up to 16; larger ones (aligned new) are honoured
    // through posix_memalign.
    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    // The system size: the memory manager copies this many bytes when a block moves to another label.
    size_t GetPtrSize(const void* ptr) const override;
    // The system's size of an owned block; 0 for pointers this allocator does not own.
    virtual size_t GetSystemBlockSize(const void* ptr);

  private:
    bool Register(void* ptr);
    void Unregister(void* ptr);

    AllocationOwnershipTable m_Table;
    AllocatorMutex m_Mutex;
};
