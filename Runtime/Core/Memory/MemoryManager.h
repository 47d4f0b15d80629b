#pragma once
// The engine's allocation entry points. Every allocation names a memory label and an alignment; the memory
// manager routes it to the label's allocator. `operator new`/`delete` go through here under kMemNewDelete.
//
// Until the real memory manager lands, MemoryManagerStandIn.cpp serves every label from malloc with a small
// header; callers see the final interface and never change.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstddef>

// Options of AllocateAlignedWithOptions / ReallocateWithLabel.
constexpr int kAllocateOptionReturnNullIfOutOfMemory = 1;

void* AllocateWithLabel(size_t size, MemLabelIdentifier label, size_t alignment, const char* file, int line);
void* AllocateAlignedWithOptions(size_t size, size_t alignment, MemLabelIdentifier label, int options,
                                 const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options,
                          const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelIdentifier label);

// Brings the memory manager up for the main thread at runtime start and down at runtime end.
void InitializeMemory();
void CleanupMemory();

class MemoryManager
{
public:
    // Gives the calling thread its temporary stack; 0 picks the default size (128 KB main, 64 KB others).
    void ThreadInitialize(size_t stackSize = 0);
    // Removes the calling thread's temporary stack; on the main thread also shuts the manager down.
    void ThreadCleanup();
    // Per-frame maintenance of every allocator; the player loop passes false, runtime end true.
    void FrameMaintenance(bool cleanup);
};

MemoryManager& GetMemoryManager();

// Convenience forms used throughout the engine.
#define ZORVA_MALLOC(label, size) AllocateWithLabel((size), (label), 16, __FILE__, __LINE__)
#define ZORVA_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (label), (align), __FILE__, __LINE__)
#define ZORVA_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZORVA_FREE(label, ptr) FreeWithLabel((ptr), (label))
