// Stand-in memory manager: serves every label from malloc until the real memory manager replaces this file.
// Each block keeps its raw start and size just in front of the user pointer so that aligned blocks can be
// reallocated and freed safely.

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
struct StandInHeader
{
    void* raw;
    size_t size;
};

size_t RoundAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

void* StandInAllocate(size_t size, size_t alignment)
{
    alignment = RoundAlignment(alignment == 0 ? 1 : alignment);
    void* raw = std::malloc(size + alignment + sizeof(StandInHeader));
    if (raw == nullptr)
        return nullptr;
    uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + sizeof(StandInHeader) + alignment - 1) & ~(alignment - 1);
    StandInHeader* header = reinterpret_cast<StandInHeader*>(user) - 1;
    header->raw = raw;
    header->size = size;
    return reinterpret_cast<void*>(user);
}

StandInHeader* HeaderOf(void* ptr) { return static_cast<StandInHeader*>(ptr) - 1; }
} // namespace

void* AllocateWithLabel(size_t size, MemLabelIdentifier, size_t alignment, const char*, int)
{
    return StandInAllocate(size, alignment);
}

void* AllocateAlignedWithOptions(size_t size, size_t alignment, MemLabelIdentifier, int, const char*, int)
{
    return StandInAllocate(size, alignment);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int, const char*, int)
{
    if (ptr == nullptr)
        return StandInAllocate(size, alignment);
    void* fresh = StandInAllocate(size, alignment);
    if (fresh == nullptr)
        return nullptr;
    size_t old = HeaderOf(ptr)->size;
    std::memcpy(fresh, ptr, old < size ? old : size);
    FreeWithLabel(ptr, label);
    return fresh;
}

void FreeWithLabel(void* ptr, MemLabelIdentifier)
{
    if (ptr != nullptr)
        std::free(HeaderOf(ptr)->raw);
}

void InitializeMemory() {}
void CleanupMemory() {}

void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
void MemoryManager::FrameMaintenance(bool) {}

MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}
