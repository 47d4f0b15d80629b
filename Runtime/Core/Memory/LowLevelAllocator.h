#pragma once
// The system allocator with a 16-byte prefix: a request of n bytes takes n + 16 bytes from malloc, keeps n in
// the first word and hands out the address 16 bytes in, so malloc's 16-byte alignment survives.

#include <cstddef>

class LowLevelAllocator
{
  public:
    static constexpr size_t kPrefixSize = 16;

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // The n the block was requested with.
    static size_t GetSize(const void* ptr);
};
