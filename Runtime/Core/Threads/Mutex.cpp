#include "Runtime/Core/Threads/Mutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Most engine critical sections are short: a few rounds of looking at the word usually outlast the holder
// and save the sleep and the wake-up.
constexpr int kSpinRounds = 64;

uint32_t* FutexWord(std::atomic<uint32_t>& state)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the atomic's storage");
    return reinterpret_cast<uint32_t*>(&state);
}
} // namespace

void Mutex::LockContended()
{
    for (int round = 0; round < kSpinRounds; ++round)
    {
        __builtin_ia32_pause();
        uint32_t expected = kFree;
        if (m_State.load(std::memory_order_relaxed) == kFree &&
            m_State.compare_exchange_weak(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    // From here the word says that someone may sleep on it, so the release that frees it wakes one sleeper.
    // A thread that takes the lock this way keeps that mark: it cannot know whether others still sleep.
    while (m_State.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
        syscall(SYS_futex, FutexWord(m_State), FUTEX_WAIT_PRIVATE, kHeldWithSleepers, nullptr, nullptr, 0);
}

void Mutex::WakeOneSleeper()
{
    syscall(SYS_futex, FutexWord(m_State), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool Mutex::TryLock()
{
    if (m_Owner.TakeAgain())
        return true;
    uint32_t expected = kFree;
    if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    m_Owner.Own();
    return true;
}

bool Mutex::IsLocked()
{
    if (TryLock())
    {
        Unlock();
        return false;
    }
    return true;
}
