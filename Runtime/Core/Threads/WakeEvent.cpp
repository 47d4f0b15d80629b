/*
 * Sleeps in the kernel until the word is set or a deadline passes. The futex call's result is
 * ignored: WaitFor relies only on its own exchange, which reads and clears the word in one step
 * and pairs its acquire with the release in Signal.
 */
#include "Runtime/Core/Threads/WakeEvent.h"

#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
uint32_t* EventFutexWord(std::atomic<uint32_t>& word)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the atomic's storage");
    return reinterpret_cast<uint32_t*>(&word);
}

double MonotonicNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
} // namespace

void WakeEvent::WakeWaiters()
{
    syscall(SYS_futex, EventFutexWord(m_Word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

bool WakeEvent::WaitFor(double seconds)
{
    if (m_Word.exchange(kClear, std::memory_order_acquire) == kSet)
        return true;
    // Zero, negative and NaN times all end here, which makes the call a plain poll.
    if (!(seconds > 0.0))
        return false;
    // Fixed once, so an early or interrupted wake sleeps only for what is left.
    const double deadline = MonotonicNow() + seconds;
    for (;;)
    {
        const double remaining = deadline - MonotonicNow();
        if (remaining <= 0.0)
            break;
        timespec timeout;
        timeout.tv_sec = static_cast<time_t>(remaining);
        timeout.tv_nsec = static_cast<long>((remaining - static_cast<double>(timeout.tv_sec)) * 1e9);
        // Sleeps only while the word is still clear; a signal in between makes the call return at once.
        syscall(SYS_futex, EventFutexWord(m_Word), FUTEX_WAIT_PRIVATE, kClear, &timeout, nullptr, 0);
        if (m_Word.exchange(kClear, std::memory_order_acquire) == kSet)
            return true;
    }
    // Catches a signal that lands after the loop's last exchange, as time runs out.
    return m_Word.exchange(kClear, std::memory_order_acquire) == kSet;
}
