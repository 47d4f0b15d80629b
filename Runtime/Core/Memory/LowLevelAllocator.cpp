/*
 * Wraps the C heap so that each block remembers its requested size. ToUser writes the size and
 * steps past the prefix; ToSystem steps back before a block returns to realloc or free, so only
 * pointers handed out here may be passed in.
 */
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
void* ToUser(void* system, size_t size)
{
    if (system == nullptr)
        return nullptr;
    std::memcpy(system, &size, sizeof(size));
    return static_cast<char*>(system) + LowLevelAllocator::kPrefixSize;
}

void* ToSystem(void* user)
{
    return static_cast<char*>(user) - LowLevelAllocator::kPrefixSize;
}

// The largest request to which the prefix can be added without wrapping.
constexpr size_t kMaxRequest = std::numeric_limits<size_t>::max() - LowLevelAllocator::kPrefixSize;
} // namespace

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > kMaxRequest)
        return nullptr;
    return ToUser(std::malloc(size + kPrefixSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // Dividing tests the product without computing it; a zero size skips the division and yields a
    // block holding just the prefix.
    if (size != 0 && count > kMaxRequest / size)
        return nullptr;
    size_t total = count * size;
    return ToUser(std::calloc(1, total + kPrefixSize), total);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (size > kMaxRequest)
        return nullptr;
    // On failure the old block and its recorded size stay valid, since the prefix is rewritten
    // only on success.
    return ToUser(std::realloc(ToSystem(ptr), size + kPrefixSize), size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr != nullptr)
        std::free(ToSystem(ptr));
}

size_t LowLevelAllocator::GetSize(const void* ptr)
{
    size_t size;
    std::memcpy(&size, static_cast<const char*>(ptr) - kPrefixSize, sizeof(size));
    return size;
}
