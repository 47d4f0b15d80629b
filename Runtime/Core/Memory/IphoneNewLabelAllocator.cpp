/*
 * Takes blocks from the C heap and records each address in a table, from which ownership is then
 * answered. A block is entered after the system returns it and taken out before it goes back. The
 * mutex covers only the table, so the system calls run outside it.
 */
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
constexpr int kSystemAlignment = 16;

void* SystemAllocate(size_t size, int alignment)
{
    if (alignment <= kSystemAlignment)
        return std::malloc(size);
    // posix_memalign needs a power of two that is a multiple of the pointer size; any power of two
    // above 16 qualifies.
    void* ptr = nullptr;
    return posix_memalign(&ptr, static_cast<size_t>(alignment), size) == 0 ? ptr : nullptr;
}
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete") {}

bool IphoneNewLabelAllocator::Register(void* ptr)
{
    AllocatorLock lock(m_Mutex);
    size_t nodes = 0;
    return m_Table.Insert(ptr, &nodes);
}

void IphoneNewLabelAllocator::Unregister(void* ptr)
{
    AllocatorLock lock(m_Mutex);
    size_t nodes = 0;
    m_Table.Remove(ptr, &nodes);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    void* ptr = SystemAllocate(size, alignment);
    // Contains would not find an unrecorded block, so it is given back and the request fails.
    if (ptr != nullptr && !Register(ptr))
    {
        std::free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (alignment > kSystemAlignment)
    {
        // realloc only keeps malloc's alignment: move the block by hand.
        void* fresh = Allocate(size, alignment);
        if (fresh == nullptr)
            return nullptr;
        // Copies the smaller of the two sizes: with 24 usable bytes, growing to 100 copies 24 and
        // shrinking to 10 copies 10.
        size_t old = malloc_usable_size(ptr);
        std::memcpy(fresh, ptr, old < size ? old : size);
        Deallocate(ptr);
        return fresh;
    }
    // Must come before realloc: once the old address is released, another thread may receive and
    // register it, and a late removal would erase that thread's entry.
    Unregister(ptr);
    void* fresh = std::realloc(ptr, size);
    if (fresh == nullptr)
    {
        Register(ptr);
        return nullptr;
    }
    if (!Register(fresh))
    {
        std::free(fresh);
        return nullptr;
    }
    return fresh;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Unregister(ptr);
    std::free(ptr);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    AllocatorLock lock(m_Mutex);
    return m_Table.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetSystemBlockSize(const void* ptr)
{
    if (!Contains(ptr))
        return 0;
    return malloc_usable_size(const_cast<void*>(ptr));
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return const_cast<IphoneNewLabelAllocator*>(this)->GetSystemBlockSize(ptr);
}
