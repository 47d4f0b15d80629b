/*
 * Tests WakeEvent as a flag with a timed wait: a signal is remembered until one wait consumes it
 * or Clear drops it, and a wait without a signal returns false when its time is over.
 */
#include "Runtime/Core/Threads/WakeEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(WakeEvent, SignalGivenBeforeTheWaitIsKeptForItAndConsumedByIt)
{
    WakeEvent event;
    event.Signal();
    event.Signal(); // a second signal before the wait is the same one: the event is a flag, not a count
    EXPECT_TRUE(event.IsSet());
    // Ten seconds is only an upper limit; the flag is already set, so the wait has nothing to wait
    // for.
    EXPECT_TRUE(event.WaitFor(10.0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(0.0));
    event.Signal();
    event.Clear();
    EXPECT_FALSE(event.WaitFor(0.001));
}

TEST(WakeEvent, WaitWithoutSignalEndsAfterItsTimeAndNotBefore)
{
    WakeEvent event;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(event.WaitFor(0.03));
    EXPECT_GE(SecondsSince(start), 0.03);
    EXPECT_FALSE(event.WaitFor(-1.0));
}

TEST(WakeEvent, SignalFromAnotherThreadEndsTheWaitLongBeforeItsTime)
{
    WakeEvent event;
    std::atomic<bool> waiting{false};
    std::atomic<bool> woken{false};
    double waited = 0.0;
    std::thread waiter(
        [&]
        {
            waiting = true;
            const Clock::time_point start = Clock::now();
            woken = event.WaitFor(60.0);
            waited = SecondsSince(start);
        });
    while (!waiting.load())
        std::this_thread::yield();
    // Makes it likely that the waiter is already asleep. If it is not, the signal is kept for it
    // and the test still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    event.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
    // The limit lies far below the 60 second timeout, yet leaves ample room for a slow machine.
    EXPECT_LT(waited, 30.0);
    EXPECT_FALSE(event.IsSet());
}
} // namespace
