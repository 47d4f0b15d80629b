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
        const uintptr_t self = CurrentThreadTag();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Reentries;
            return;
        }
        uint32_t expected = kUnlocked;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
        m_Owner.store(self, std::memory_order_relaxed);
    }

    void unlock()
    {
        if (m_Reentries != 0)
        {
            --m_Reentries;
            return;
        }
        m_Owner.store(0, std::memory_order_relaxed);
        m_State.store(kUnlocked, std::memory_order_release);
    }

    bool try_lock()
    {
        const uintptr_t self = CurrentThreadTag();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Reentries;
            return true;
        }
        uint32_t expected = kUnlocked;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_Owner.store(self, std::memory_order_relaxed);
        return true;
    }

  private:
    static constexpr uint32_t kUnlocked = 0;
    static constexpr uint32_t kLocked = 1;

    // A word unique to the calling thread and never 0: its thread pointer (one register read on x86-64).
    // Only the thread itself ever stores its tag into m_Owner, so a relaxed read that sees it is never stale.
    static uintptr_t CurrentThreadTag() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

    void LockContended();

    std::atomic<uint32_t> m_State{kUnlocked};
    std::atomic<uintptr_t> m_Owner{0};
    unsigned m_Reentries = 0; // times the holder took it again; touched only by the holder
};

using AllocatorLock = std::lock_guard<AllocatorMutex>;
