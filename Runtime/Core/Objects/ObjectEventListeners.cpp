#include "Runtime/Core/Objects/ObjectEventListeners.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Objects/Object.h"

#include <new>

namespace
{
// Blocks are three pointers (24 bytes here; 12 on the original 32-bit layout) in 4096-byte bubbles.
MemoryPool* s_Pool = nullptr;
} // namespace

void CreateEventListenerPool()
{
    if (s_Pool != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(MemoryPool), kMemManager, 16, "", 0);
    s_Pool = new (memory) MemoryPool(true, "EventManager", static_cast<int>(sizeof(ObjectEventListenerNode)),
                                     kEventManagerBubbleSize, kMemPoolAlloc);
}

void DestroyEventListenerPool()
{
    if (s_Pool == nullptr)
        return;
    s_Pool->~MemoryPool();
    FreeWithLabel(s_Pool, kMemManager);
    s_Pool = nullptr;
}

ObjectEventListenerNode* AllocateEventListenerNode()
{
    if (s_Pool == nullptr)
        CreateEventListenerPool();
    return static_cast<ObjectEventListenerNode*>(s_Pool->Allocate());
}

void FreeEventListenerNode(ObjectEventListenerNode* node)
{
    if (s_Pool != nullptr)
        s_Pool->Deallocate(node);
}
