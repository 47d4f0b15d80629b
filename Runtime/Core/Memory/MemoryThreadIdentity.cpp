/*
 * Remembers the first thread that records itself and compares later callers with it.
 */
#include "Runtime/Core/Memory/MemoryThreadIdentity.h"

#include <atomic>
#include <pthread.h>

namespace
{
constinit std::atomic<bool> g_Recorded{false};
pthread_t g_MainThread;
} // namespace

void RecordMemoryMainThread()
{
    if (g_Recorded.load(std::memory_order_acquire))
        return;
    g_MainThread = pthread_self();
    // Set after the id, so a reader that sees true also sees g_MainThread.
    g_Recorded.store(true, std::memory_order_release);
}

bool IsMemoryMainThread()
{
    return !g_Recorded.load(std::memory_order_acquire) || pthread_equal(g_MainThread, pthread_self()) != 0;
}
