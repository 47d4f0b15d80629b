#include "Runtime/Core/Memory/ZorvaDefaultAllocator.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstring>

template <class LLAlloc> ZorvaDefaultAllocator<LLAlloc>::ZorvaDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc> bool ZorvaDefaultAllocator<LLAlloc>::RegisterBlock(void* user, size_t size)
{
    size_t nodes = 0;
    if (!m_Table.Insert(user, &nodes))
    {
        m_BookKeepingMemoryUsage.Add(nodes);
        return false;
    }
    m_BookKeepingMemoryUsage.Add(nodes);
    RegisterAllocationStatistics(size, kAllocationBookKeeping);
    m_TotalReservedMemory.Add(size + kAllocationBookKeeping);
    return true;
}

template <class LLAlloc> void ZorvaDefaultAllocator<LLAlloc>::UnregisterBlock(void* user, size_t size)
{
    size_t nodes = 0;
    m_Table.Remove(user, &nodes);
    m_BookKeepingMemoryUsage.Sub(nodes);
    RegisterDeallocationStatistics(size, kAllocationBookKeeping);
    m_TotalReservedMemory.Sub(size + kAllocationBookKeeping);
}

template <class LLAlloc> void* ZorvaDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    if (size > kMaxAllocationSize)
        return nullptr;
    void* raw = LLAlloc::Malloc(AllocationHeader::RawSize(size, alignment));
    if (raw == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(raw, size, AllocationHeader::Padding(raw, alignment));
    bool registered;
    {
        AllocatorLock lock(m_Mutex);
        registered = RegisterBlock(user, size);
    }
    if (!registered)
    {
        // Without its ownership bit nobody could free the block again: refuse it instead.
        LLAlloc::Free(raw);
        return nullptr;
    }
    return user;
}

template <class LLAlloc> void* ZorvaDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize)
        return nullptr;

    size_t oldSize = AllocationHeader::Size(ptr);
    size_t oldPadding = AllocationHeader::PaddingOf(ptr);
    void* oldRaw = AllocationHeader::RawStart(ptr);
    {
        AllocatorLock lock(m_Mutex);
        UnregisterBlock(ptr, oldSize);
    }
    // The region must also keep the old bytes where they lie until they are slid to the new padding.
    const size_t kept = oldSize < size ? oldSize : size;
    size_t rawSize = AllocationHeader::RawSize(size, alignment);
    if (rawSize < oldPadding + kAllocationHeaderWordSize + kept)
        rawSize = oldPadding + kAllocationHeaderWordSize + kept;
    void* raw = LLAlloc::Realloc(oldRaw, rawSize);
    if (raw == nullptr)
    {
        AllocatorLock lock(m_Mutex);
        RegisterBlock(ptr, oldSize);
        return nullptr;
    }
    size_t padding = AllocationHeader::Padding(raw, alignment);
    if (padding != oldPadding)
    {
        // realloc kept the bytes at the old offset from the raw start; slide them to the new user position.
        std::memmove(static_cast<char*>(raw) + padding + kAllocationHeaderWordSize,
                     static_cast<char*>(raw) + oldPadding + kAllocationHeaderWordSize, kept);
    }
    void* user = AllocationHeader::Write(raw, size, padding);
    bool registered;
    {
        AllocatorLock lock(m_Mutex);
        registered = RegisterBlock(user, size);
    }
    if (!registered)
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    return user;
}

template <class LLAlloc> void ZorvaDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    {
        AllocatorLock lock(m_Mutex);
        UnregisterBlock(ptr, AllocationHeader::Size(ptr));
    }
    LLAlloc::Free(AllocationHeader::RawStart(ptr));
}

// Ownership test and unregistration under one lock; the header is read only once the table has said yes.
template <class LLAlloc> bool ZorvaDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    {
        AllocatorLock lock(m_Mutex);
        if (ptr == nullptr || !m_Table.Contains(ptr))
            return false;
        UnregisterBlock(ptr, AllocationHeader::Size(ptr));
    }
    LLAlloc::Free(AllocationHeader::RawStart(ptr));
    return true;
}

template <class LLAlloc> bool ZorvaDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    AllocatorLock lock(m_Mutex);
    return m_Table.Contains(ptr);
}

template <class LLAlloc> size_t ZorvaDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::Size(ptr);
}

template class ZorvaDefaultAllocator<LowLevelAllocator>;
