/*
 * Passes memory requests to the StackAllocator bound to the calling thread, found through a
 * thread-local pointer and used without a lock. ThreadInitialize must bind a stack before a thread
 * can allocate; ThreadCleanup unbinds and destroys it. The same stacks are also listed in m_Slots,
 * which the statistics methods sum under m_SlotMutex from whichever thread asks.
 */
#include "Runtime/Core/Memory/TLSAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryReporting.h"
#include "Runtime/Core/Memory/StackAllocator.h"

#include <atomic>

namespace
{
// The per-thread binding. A constinit thread-local pointer needs no key creation and no initialiser, so it
// works before static constructors have run and on every thread the engine did not make.
constinit thread_local StackAllocator* t_ThreadStack = nullptr;
constinit std::atomic<int> g_TLSAllocatorInstances{0};
} // namespace

template <class Alloc> TLSAllocator<Alloc>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add returns the count before the increment, so the first instance sees 0. A later one
    // is reported but still constructed.
    if (g_TLSAllocatorInstances.fetch_add(1) != 0)
        MemoryReport("Only one instance of the TLS allocator is allowed because of TLS implementation", 18, 1);
}

template <class Alloc> TLSAllocator<Alloc>::~TLSAllocator()
{
    g_TLSAllocatorInstances.fetch_sub(1);
}

template <class Alloc> Alloc* TLSAllocator<Alloc>::GetCurrentAllocator() const
{
    return t_ThreadStack;
}

// False for null and for a thread without a stack. IsTop comes first because it is one comparison,
// while Contains may walk the overflow entries.
template <class Alloc> bool TLSAllocator<Alloc>::OwnedByCurrent(const void* ptr) const
{
    Alloc* stack = t_ThreadStack;
    return stack != nullptr && (stack->IsTop(ptr) || stack->Contains(ptr));
}

template <class Alloc> void* TLSAllocator<Alloc>::Allocate(size_t size, int alignment)
{
    Alloc* stack = t_ThreadStack;
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

// Null is owned by no stack, so a null ptr gives null here instead of a new allocation. A null
// result can therefore mean either not owned or out of memory.
template <class Alloc> void* TLSAllocator<Alloc>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (!OwnedByCurrent(ptr))
        return nullptr;
    return t_ThreadStack->Reallocate(ptr, size, alignment);
}

// Does no ownership test: ptr must come from this thread's stack, because the stack reads and
// writes the header in front of it. TryDeallocate is the checked form.
template <class Alloc> void TLSAllocator<Alloc>::Deallocate(void* ptr)
{
    if (Alloc* stack = t_ThreadStack)
        stack->Deallocate(ptr);
}

template <class Alloc> bool TLSAllocator<Alloc>::TryDeallocate(void* ptr)
{
    if (!OwnedByCurrent(ptr))
        return false;
    t_ThreadStack->Deallocate(ptr);
    return true;
}

template <class Alloc> bool TLSAllocator<Alloc>::Contains(const void* ptr)
{
    return OwnedByCurrent(ptr);
}

template <class Alloc> bool TLSAllocator<Alloc>::IsAssigned() const
{
    return t_ThreadStack != nullptr;
}

// Holding the mutex for the whole sum keeps the listed stacks alive, since ThreadCleanup must take
// it to clear a slot before it destroys the stack.
template <class Alloc> size_t TLSAllocator<Alloc>::GetAllocatedMemorySize() const
{
    std::lock_guard<std::mutex> lock(m_SlotMutex);
    size_t total = 0;
    for (Alloc* stack : m_Slots)
        total += stack != nullptr ? stack->GetAllocatedMemorySize() : 0;
    return total;
}

template <class Alloc> size_t TLSAllocator<Alloc>::GetAllocatorSizeTotalUsed() const
{
    std::lock_guard<std::mutex> lock(m_SlotMutex);
    size_t total = 0;
    for (Alloc* stack : m_Slots)
        total += stack != nullptr ? stack->GetAllocatorSizeTotalUsed() : 0;
    return total;
}

template <class Alloc> size_t TLSAllocator<Alloc>::GetReservedSizeTotal() const
{
    std::lock_guard<std::mutex> lock(m_SlotMutex);
    size_t total = 0;
    for (Alloc* stack : m_Slots)
        total += stack != nullptr ? stack->GetReservedSizeTotal() : 0;
    return total;
}

// Reads the header before ptr without checking ownership, so ptr must be an entry of this thread's
// stack.
template <class Alloc> size_t TLSAllocator<Alloc>::GetPtrSize(const void* ptr) const
{
    Alloc* stack = t_ThreadStack;
    return stack != nullptr ? stack->GetPtrSize(ptr) : 0;
}

template <class Alloc> void TLSAllocator<Alloc>::ThreadInitialize(BaseAllocator* allocator)
{
    Alloc* stack = static_cast<Alloc*>(allocator);
    t_ThreadStack = stack;
    std::lock_guard<std::mutex> lock(m_SlotMutex);
    for (Alloc*& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = stack;
            return;
        }
    }
    // A 129th stack is bound but not counted.
}

template <class Alloc> void TLSAllocator<Alloc>::ThreadCleanup()
{
    Alloc* stack = t_ThreadStack;
    if (stack == nullptr)
        return;
    // The order matters: unbind first so that later requests on this thread find no stack, then
    // leave the slots so that no sum can reach it, and destroy it last.
    t_ThreadStack = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_SlotMutex);
        for (Alloc*& slot : m_Slots)
        {
            if (slot == stack)
                slot = nullptr;
        }
    }
    // The destructor is called by hand because the object's memory is returned separately, to
    // kMemManager; a stack passed to ThreadInitialize must have been allocated under that label.
    stack->~Alloc();
    FreeWithLabel(stack, kMemManager);
}

template class TLSAllocator<StackAllocator>;
