#pragma once
// Every allocation of the navigation core: the engine allocator, alignment 16, the "Navigation" label and
// options 0 (a failure goes to the memory manager's out-of-memory report and answers null).

#include <cstddef>

void* dtNavAlloc(size_t size);
void* dtNavRealloc(void* pointer, size_t size);
void dtNavFree(void* pointer);
