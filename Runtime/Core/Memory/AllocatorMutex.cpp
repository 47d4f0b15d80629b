#include "Runtime/Core/Memory/AllocatorMutex.h"

#include <sched.h>
#include <time.h>

namespace
{
// Allocator critical sections are a few dozen instructions: a short spin usually outlasts the holder. The
// waiter backs off exponentially between attempts so that several waiters do not keep pulling the lock's
// cache line away from the holder.
constexpr int kSpinRounds = 10;
constexpr int kMaxBackoffPauses = 1 << kSpinRounds;
// Past this many yields the holder is doing something long (making or releasing a pool, printing), or it
// lost its processor; the waiter then sleeps between attempts instead of keeping a processor busy.
constexpr int kYieldRounds = 64;
constexpr long kSleepNanoseconds = 20000;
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
        else if (round < kSpinRounds + kYieldRounds)
        {
            sched_yield();
        }
        else
        {
            timespec pause{0, kSleepNanoseconds};
            nanosleep(&pause, nullptr);
        }
    }
}
