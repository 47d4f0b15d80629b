#include "Runtime/Core/Memory/BaseAllocator.h"

namespace
{
// Every allocator made in the process takes the next number. constinit: allocators are made before any
// static constructor has run (the memory manager lives in a static arena).
constinit std::atomic<int> g_AllocatorCount{0};
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(g_AllocatorCount.fetch_add(1, std::memory_order_relaxed))
{
}
