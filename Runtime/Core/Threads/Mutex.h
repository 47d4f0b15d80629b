#pragma once
// The engine's lock: recursive throughout the engine, so code that already holds a lock may call functions
// that take it again (the instance-ID map and the allocators rely on this).
//
// One 32-bit lock word that the system's futex calls wait and wake on (0 free, 1 held, 2 held with a thread
// perhaps asleep on it), with the owner and the depth kept beside it. Uncontended, taking the lock is one
// compare-and-swap and releasing it one exchange, inline, with no call into the thread library; taking it
// again on the thread that holds it, as nested engine calls do all the time, is a compare and an increment.
// A thread that finds it taken spins briefly, then sleeps in the kernel until the holder's release wakes it.
//
// Constructing a Mutex never allocates: allocators build theirs in the memory manager's static arena before
// any heap exists.

#include "Runtime/Core/Threads/RecursiveLockOwner.h"

#include <atomic>
#include <cstdint>

class Mutex
{
  public:
    Mutex() = default;
    ~Mutex() = default;

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock()
    {
        if (m_Owner.TakeAgain())
            return;
        uint32_t expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
        m_Owner.Own();
    }
    void Unlock()
    {
        if (m_Owner.ReleaseNested())
            return;
        if (m_State.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
            WakeOneSleeper();
    }
    // True when the lock was taken (also when the caller already held it).
    bool TryLock();
    // Tries the lock: when that succeeds it unlocks again and answers false, else true. Because the mutex is
    // recursive, the thread that holds it sees false.
    bool IsLocked();

    // Lowercase forms so std::lock_guard / std::unique_lock / std::scoped_lock accept a Mutex.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    // Holds the mutex for the lifetime of the scope.
    class AutoLock
    {
      public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

      private:
        Mutex& m_Mutex;
    };

  private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kHeldWithSleepers = 2;

    void LockContended();
    void WakeOneSleeper();

    std::atomic<uint32_t> m_State{kFree};
    RecursiveLockOwner m_Owner;
};
