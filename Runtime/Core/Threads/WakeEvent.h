#pragma once
// A latched wake-up for one waiting thread: Signal sets it and wakes the waiter, WaitFor returns as soon as it
// is set (or when the time is up) and clears it. A signal given while nobody waits is kept for the next wait,
// so a waiter that checks its condition, then waits, never misses the change that happened in between.
//
// Used where a thread would otherwise sleep a fixed time and look again: it wakes when the other thread has
// done something, and the same time still bounds the wait. One 32-bit futex word (0 clear, 1 set).

#include <atomic>
#include <cstdint>

class WakeEvent
{
  public:
    WakeEvent() = default;
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void Signal()
    {
        if (m_Word.exchange(kSet, std::memory_order_release) == kClear)
            WakeWaiters();
    }
    // True when the event was set (it is clear again on return), false when the seconds passed without it.
    bool WaitFor(double seconds);
    void Clear() { m_Word.store(kClear, std::memory_order_relaxed); }
    bool IsSet() const { return m_Word.load(std::memory_order_acquire) == kSet; }

  private:
    static constexpr uint32_t kClear = 0;
    static constexpr uint32_t kSet = 1;

    void WakeWaiters();

    std::atomic<uint32_t> m_Word{kClear};
};
