#pragma once
// The lock of the allocators: a recursive mutex (a thread that holds it may take it again, as the allocators'
// nested list relinking and reallocation paths do) built for the allocation fast path.
//
// Uncontended, taking it costs one compare-and-swap and releasing it one plain store, inline, with no call
// and no system call. The release matters most: it follows the allocator's stores to the blocks it just
// linked or unlinked, and a locked instruction there (as in the engine's pthread-based Mutex, or a futex lock
// that must learn whether to wake anyone) waits for all of them to reach the cache, which on a mixed
// allocation pattern costs more than the allocation itself. With a plain-store release nobody can be woken,
// so a thread that finds the lock taken does not sleep on it: it spins briefly with exponential backoff
// (critical sections are a few dozen instructions), then sleeps some microseconds between attempts (the
// holder is making or releasing a pool, or it keeps taking the lock again; serving it from its own cache
// then does more for all threads than handing the heap over).
// It never allocates and needs no construction beyond zeroed words, so allocators made in the memory
// manager's static arena before any heap exists can use it.

#include "Runtime/Core/Threads/RecursiveLockOwner.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class AllocatorMutex
{
  public:
    constexpr AllocatorMutex() = default;
    AllocatorMutex(const AllocatorMutex&) = delete;
    AllocatorMutex& operator=(const AllocatorMutex&) = delete;

    void lock()
    {
        if (m_Owner.TakeAgain())
            return;
        uint32_t expected = kUnlocked;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
        m_Owner.Own();
    }

    void unlock()
    {
        if (!m_Owner.ReleaseNested())
            m_State.store(kUnlocked, std::memory_order_release);
    }

    bool try_lock()
    {
        if (m_Owner.TakeAgain())
            return true;
        uint32_t expected = kUnlocked;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_Owner.Own();
        return true;
    }

  private:
    static constexpr uint32_t kUnlocked = 0;
    static constexpr uint32_t kLocked = 1;

    void LockContended();

    std::atomic<uint32_t> m_State{kUnlocked};
    RecursiveLockOwner m_Owner;
};

using AllocatorLock = std::lock_guard<AllocatorMutex>;
