#pragma once
// The lock of the allocators: the engine's recursive Mutex, which never allocates when constructed (the
// allocators are made in the memory manager's static arena before any heap exists).

#include "Runtime/Core/Threads/Mutex.h"

#include <mutex>

using AllocatorMutex = Mutex;
using AllocatorLock = std::lock_guard<Mutex>;
