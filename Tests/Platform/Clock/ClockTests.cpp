// The monotonic clock: one anchor however many threads ask first, never running backwards, and the source
// seam that tests drive time through.

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(ClockTest, ThreadsRacingOnTheFirstCallShareOneAnchor)
{
    // Every thread waits at the gate and then makes this process's first clock reading at the same moment.
    constexpr int kThreads = 8;
    std::atomic<bool> gate{false};
    std::vector<double> firstReadings(kThreads, -1.0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                while (!gate.load())
                    std::this_thread::yield();
                firstReadings[i] = GetTimeSinceStartup();
            });
    gate.store(true);
    for (std::thread& thread : threads)
        thread.join();

    // Had two threads anchored the clock separately, a later reading could fall below an earlier one.
    const double later = GetTimeSinceStartup();
    for (double reading : firstReadings)
    {
        EXPECT_GE(reading, 0.0);
        EXPECT_LE(reading, later);
    }
    EXPECT_LT(later, 60.0) << "seconds are counted from this process's first call, not from boot";
}

TEST(ClockTest, ReadingsNeverRunBackwards)
{
    double previous = GetTimeSinceStartup();
    for (int i = 0; i < 1000; ++i)
    {
        const double now = GetTimeSinceStartup();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(ClockTest, InstalledSourceAnswersUntilItIsRemoved)
{
    ASSERT_EQ(GetClockSource(), nullptr);
    ManualClock clock(5.0);
    {
        ScopedClockSource scoped(clock);
        EXPECT_EQ(GetClockSource(), &clock);
        EXPECT_EQ(GetTimeSinceStartup(), 5.0);
        clock.Advance(0.25);
        EXPECT_EQ(GetTimeSinceStartup(), 5.25);
        clock.Set(1.0);
        EXPECT_EQ(GetTimeSinceStartup(), 1.0);
        // The host clock stays reachable beside the source.
        EXPECT_LT(ReadHostMonotonicSeconds(), 60.0);
    }
    EXPECT_EQ(GetClockSource(), nullptr);
    EXPECT_LT(GetTimeSinceStartup(), 60.0);
}

TEST(ClockTest, NestedSourcesRestoreInOrder)
{
    ManualClock outer(1.0);
    ManualClock inner(2.0);
    ScopedClockSource first(outer);
    {
        ScopedClockSource second(inner);
        EXPECT_EQ(GetTimeSinceStartup(), 2.0);
    }
    EXPECT_EQ(GetTimeSinceStartup(), 1.0);
}
} // namespace
