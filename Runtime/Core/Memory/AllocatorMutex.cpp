#include "Runtime/Core/Memory/AllocatorMutex.h"

#include <sched.h>
#include <time.h>

namespace
{
// Allocator critical sections are a few dozen instructions: a short spin usually outlasts the holder.
constexpr int kSpinRounds = 64;
// Past this many yields the holder is doing something long (making or releasing a pool, printing), or it
// lost its processor; the waiter then sleeps between attempts instead of keeping a processor busy.
constexpr int kYieldRounds = 256;
constexpr long kSleepNanoseconds = 20000;
} // namespace

void AllocatorMutex::LockContended()
{
    for (int round = 0;; ++round)
    {
        uint32_t expected = kUnlocked;
        if (m_State.load(std::memory_order_relaxed) == kUnlocked &&
            m_State.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        if (round < kSpinRounds)
        {
            __builtin_ia32_pause();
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
