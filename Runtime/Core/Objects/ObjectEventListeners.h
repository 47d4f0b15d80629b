#pragma once
// Storage of object event-listener nodes: the "EventManager" pool of fixed-size blocks (4096-byte bubbles,
// blocks under "PoolAlloc", the pool record under "Manager"), so adding or removing a listener makes no
// allocator call once a bubble exists. Listener lists are touched on the main thread only.

#include "Runtime/Core/Memory/MemoryLabels.h"

struct ObjectEventListenerNode;

constexpr int kEventManagerBubbleSize = 4096;

ObjectEventListenerNode* AllocateEventListenerNode();
void FreeEventListenerNode(ObjectEventListenerNode* node);

void CreateEventListenerPool();
void DestroyEventListenerPool();
