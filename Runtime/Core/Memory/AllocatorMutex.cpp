#include "Runtime/Core/Memory/AllocatorMutex.h"

#include <time.h>

namespace
{
// Allocator critical sections are a few dozen instructions: a short spin usually outlasts the holder. The
// waiter backs off exponentially between attempts so that several waiters do not keep pulling the lock's
// cache line away from the holder.
constexpr int kSpinRounds = 10;
constexpr int kMaxBackoffPauses = 1 << kSpinRounds;
// Past the spin the holder is doing something long (making or releasing a pool, printing), or it keeps
// taking the lock again: the waiter sleeps between attempts. It does not yield instead: a yield with no
// other thread to run returns at once, so a yielding waiter reads the lock word every few hundred
// nanoseconds and keeps pulling its cache line away from the holder (with four threads on one heap that
// halves the throughput against sleeping).
constexpr long kSleepNanoseconds = 50000;
} // namespace

void AllocatorMutex::LockContended()
{
    int backoff = 1;
    for (int round = 0;; ++round)
    {
        uint32_t expected = kUnlocked;
        if (m_State.load(std::memory_order_relaxed) == kUnlocked &&
            m_State.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        if (round < kSpinRounds)
        {
            for (int i = 0; i < backoff; ++i)
                __builtin_ia32_pause();
            backoff = backoff < kMaxBackoffPauses ? backoff * 2 : backoff;
        }
        else
        {
            timespec pause{0, kSleepNanoseconds};
            nanosleep(&pause, nullptr);
        }
    }
}
