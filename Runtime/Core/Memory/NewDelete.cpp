// The global operator new / delete, every form, through the memory manager under "NewDelete". Size 0 becomes
// 4 so each call gets a distinct block; the alignment is at least 16 (the manager rounds it up).
//
// Sanitizer builds (ZORVA_SANITIZER) send new / delete straight to the C library instead: the sanitizers
// track C++ objects only through their own malloc, and blocks freed after the memory manager's shutdown are
// deliberately leaked, which the leak checker would report. (In those builds the sanitizer runtime defines
// the operators too, and since this file sits in a static library the linker usually keeps the runtime's.)

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdlib>
#include <new>

namespace
{
constexpr size_t kMinimumSize = 4;
constexpr size_t kNewAlignment = 16;

inline size_t NonZero(size_t size)
{
    return size == 0 ? kMinimumSize : size;
}

#if defined(ZORVA_SANITIZER)
inline void* NewBlock(size_t size, size_t alignment, const char*)
{
    void* ptr = nullptr;
    if (alignment <= kNewAlignment)
        return std::malloc(NonZero(size));
    return posix_memalign(&ptr, alignment, NonZero(size)) == 0 ? ptr : nullptr;
}
inline void DeleteBlock(void* ptr)
{
    std::free(ptr);
}
#else
inline void* NewBlock(size_t size, size_t alignment, const char* file)
{
    return GetMemoryManager().Allocate(NonZero(size), alignment, kMemNewDelete, 0, file, 0);
}
inline void DeleteBlock(void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemNewDelete);
}
#endif

// A throwing new must not return null: the manager has already reported the failure.
inline void* NewOrThrow(size_t size, size_t alignment, const char* file)
{
    void* ptr = NewBlock(size, alignment, file);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}
} // namespace

void* operator new(size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New");
}
void* operator new[](size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New[]");
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewBlock(size, kNewAlignment, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewBlock(size, kNewAlignment, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlock(size, static_cast<size_t>(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlock(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    DeleteBlock(ptr);
}
void operator delete[](void* ptr) noexcept
{
    DeleteBlock(ptr);
}
void operator delete(void* ptr, size_t) noexcept
{
    DeleteBlock(ptr);
}
void operator delete[](void* ptr, size_t) noexcept
{
    DeleteBlock(ptr);
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    DeleteBlock(ptr);
}
void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    DeleteBlock(ptr);
}
void operator delete(void* ptr, std::align_val_t) noexcept
{
    DeleteBlock(ptr);
}
void operator delete[](void* ptr, std::align_val_t) noexcept
{
    DeleteBlock(ptr);
}
void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    DeleteBlock(ptr);
}
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    DeleteBlock(ptr);
}
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    DeleteBlock(ptr);
}
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    DeleteBlock(ptr);
}
