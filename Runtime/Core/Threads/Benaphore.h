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

    void Unlock()
    {
        if (m_Counter.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
            m_Semaphore.Signal();
    }

  private:
    std::atomic<int32_t> m_Counter{0}; // 0 when free, else 1 + the number of waiters
    Semaphore m_Semaphore;
};
