/*
 * Tests the small thread helpers: sleeping, thread IDs, per-thread values and atomic integer
 * operations. Pure results are checked from tables of cases, and behaviour across threads by
 * starting workers and reading what they left after the join.
 */
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/ThreadSpecificValue.h"
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
struct SleepSplitCase
{
    double seconds;
    time_t wholeSeconds;
    long microseconds;
};

TEST(ThreadSleep, SplitsIntoWholeSecondsAndTruncatedMicroseconds)
{
    // Fractions of a microsecond are cut off, not rounded: 1.0000005 leaves half a microsecond and
    // gives 0, and 0.0000019 is 1.9 microseconds and gives 1. A negative time becomes no sleep at
    // all.
    const SleepSplitCase cases[] = {
        {0.2, 0, 200000},  {1.0000005, 1, 0}, {0.0, 0, 0},  {2.5, 2, 500000},
        {0.0000019, 0, 1}, {3.0, 3, 0},       {-1.0, 0, 0}, {0.999999, 0, 999999},
    };
    for (const SleepSplitCase& c : cases)
    {
        const ThreadSleepDuration duration = SplitThreadSleepDuration(c.seconds);
        EXPECT_EQ(duration.seconds, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.microseconds, c.microseconds) << c.seconds;
    }
}

TEST(ThreadSleep, SleepsAtLeastTheRequestedTime)
{
    // The steady clock cannot be set back, so a change of system time does not disturb the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    ThreadSleep(0.02);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(20));
}

TEST(ThreadID, DiffersBetweenThreadsAndIsStableWithinOne)
{
    const ThreadID mine = GetCurrentThreadID();
    EXPECT_TRUE(ThreadIDsEqual(mine, GetCurrentThreadID()));
    ThreadID other{};
    std::thread worker([&] { other = GetCurrentThreadID(); });
    worker.join();
    // The calling thread is still alive, so its ID cannot have been reused for the worker.
    EXPECT_FALSE(ThreadIDsEqual(mine, other));
}

TEST(ThreadSpecificValue, EachThreadSeesItsOwnValue)
{
    ThreadSpecificValue value;
    EXPECT_EQ(value.GetValue(), nullptr);
    int mainData = 0;
    value.SetValue(&mainData);
    // Starts as a non-null pointer so that the null expected later can only come from the worker's
    // own read.
    void* seenByWorkerBefore = &mainData;
    void* seenByWorkerAfter = nullptr;
    int workerData = 0;
    std::thread worker(
        [&]
        {
            seenByWorkerBefore = value.GetValue();
            value.SetValue(&workerData);
            seenByWorkerAfter = value.GetValue();
        });
    worker.join();
    EXPECT_EQ(seenByWorkerBefore, nullptr);
    EXPECT_EQ(seenByWorkerAfter, &workerData);
    EXPECT_EQ(value.GetValue(), &mainData);
}

TEST(AtomicOps, AddReturnsNewValueAndCountsExactlyAcrossThreads)
{
    volatile int counter = 0;
    EXPECT_EQ(AtomicAdd(&counter, 5), 5);
    EXPECT_EQ(AtomicIncrement(&counter), 6);
    EXPECT_EQ(AtomicDecrement(&counter), 5);
    // The counter went 5, 6, 5, so this takes it back to 0 and the threaded part must end on
    // exactly 4 * 20000 = 80000.
    AtomicAdd(&counter, -5);

    constexpr int kThreads = 4;
    constexpr int kAddsPerThread = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kAddsPerThread; ++i)
                    AtomicIncrement(&counter);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kAddsPerThread);
}

TEST(AtomicOps, CompareExchangeStoresOnlyOverTheExpectedValue)
{
    struct Case
    {
        int initial, newValue, expected;
        bool swapped;
        int after;
    };
    // The new value comes before the expected one. In the second case the variable holds 3 while 4
    // is expected, so the call returns false and 3 stays.
    const Case cases[] = {{3, 7, 3, true, 7}, {3, 7, 4, false, 3}, {-1, 0, -1, true, 0}};
    for (const Case& c : cases)
    {
        volatile int value = c.initial;
        EXPECT_EQ(AtomicCompareExchange(&value, c.newValue, c.expected), c.swapped);
        EXPECT_EQ(value, c.after);
    }
}
} // namespace
