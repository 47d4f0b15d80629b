#pragma once
// A lock made of an atomic counter and a semaphore. Uncontended locking costs one atomic add and no system
// call; a contended Lock sleeps on the semaphore until the holder's Unlock signals it. Not recursive.

#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class Benaphore
{
  public:
    Benaphore() = default;
    Benaphore(const Benaphore&) = delete;
    Benaphore& operator=(const Benaphore&) = delete;

    void Lock()
    {
        if (m_Counter.fetch_add(1, std::memory_order_seq_cst) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }

    // Takes the lock only when it is free at once: never waits; true when taken (then Unlock as usual).
    bool TryLock()
    {
        int32_t expected = 0;
        return m_Counter.compare_exchange_strong(expected, 1, std::memory_order_seq_cst);
    }

    // True while some thread holds the lock (a hint: it may change at once).
    bool IsLocked() const { return m_Counter.load(std::memory_order_relaxed) != 0; }

    void Unlock()
    {
        if (m_Counter.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
            m_Semaphore.Signal();
    }

  private:
    std::atomic<int32_t> m_Counter{0}; // 0 when free, else 1 + the number of waiters
    Semaphore m_Semaphore;
};
