#pragma once
// A standard-library allocator that allocates through the memory manager under a fixed memory label, so the
// engine's strings and containers carry their label in their type.

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <new>

template <class T, MemLabelIdentifier Label = kMemSTL, size_t Align = alignof(T) < 16 ? 16 : alignof(T)>
class stl_allocator
{
  public:
    using value_type = T;
    template <class U> struct rebind
    {
        using other = stl_allocator<U, Label, (alignof(U) < 16 ? 16 : alignof(U))>;
    };

    stl_allocator() noexcept = default;
    template <class U, size_t A> stl_allocator(const stl_allocator<U, Label, A>&) noexcept {}

    T* allocate(size_t n)
    {
        void* p = AllocateWithLabel(n * sizeof(T), Label, Align, "STL", 0);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, Label); }

    static constexpr MemLabelIdentifier kLabel = Label;

    template <class U, size_t A> bool operator==(const stl_allocator<U, Label, A>&) const noexcept { return true; }
};
