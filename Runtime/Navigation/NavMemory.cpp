/*
 * Passes allocation, reallocation and release to the engine under one shared label, so blocks
 * should stay within these three functions.
 */
#include "Runtime/Navigation/NavMemory.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void* dtNavAlloc(size_t size)
{
    return AllocateAlignedWithOptions(size, 16, kMemNavigation, 0, "", __LINE__);
}

void* dtNavRealloc(void* pointer, size_t size)
{
    return ReallocateWithLabel(pointer, size, 16, kMemNavigation, 0, "", __LINE__);
}

void dtNavFree(void* pointer)
{
    FreeWithLabel(pointer, kMemNavigation);
}
