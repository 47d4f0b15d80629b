/*
 * Checks that Semaphore counts: signals given early are kept, each one lets a single wait through,
 * and destroying and creating it again drops what was left. Waiters run on their own threads and
 * report through atomics, which are read for the final result after the join. The last test uses a
 * destroyed semaphore and reads the reports through ConsoleCapture.
 */
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Tests/Core/Threads/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(Semaphore, SignalsBeforeTheWaitAreCounted)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal(); // both return at once: the count was 2
    SUCCEED();
}

TEST(Semaphore, WaitBlocksUntilAnotherThreadSignals)
{
    Semaphore semaphore;
    std::atomic<bool> woken{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            woken = true;
        });
    // Gives the waiter time to reach its wait. A waiter that starts late leaves woken false as
    // well, so slow scheduling cannot fail the check.
    ThreadSleep(0.02);
    EXPECT_FALSE(woken.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}

TEST(Semaphore, EverySignalWakesOneWaiter)
{
    Semaphore semaphore;
    constexpr int kWaiters = 4;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back(
            [&]
            {
                semaphore.WaitForSignal();
                ++woken;
            });
    // Some signals may arrive before their waiter does; the count keeps them, so all four joins
    // still finish.
    for (int i = 0; i < kWaiters; ++i)
        semaphore.Signal();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), kWaiters);
}

TEST(Semaphore, RecreatedSemaphoreStartsAtZero)
{
    Semaphore semaphore;
    semaphore.Signal();
    // The one pending signal must vanish here. If it survived Create, the waiter would pass at
    // once and woken would be true at the check.
    semaphore.Destroy();
    semaphore.Create();
    std::atomic<bool> woken{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            woken = true;
        });
    ThreadSleep(0.02);
    EXPECT_FALSE(woken.load());
    semaphore.Signal();
    waiter.join();
}

TEST(Semaphore, OperationsOnADestroyedSemaphoreAreReportedAndReturn)
{
    ConsoleCapture capture;
    Semaphore semaphore;
    semaphore.Destroy();
    semaphore.Signal();
    semaphore.WaitForSignal();
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // On Linux errno 22 is EINVAL, an invalid argument.
    EXPECT_EQ(lines[0].rfind("Failed to post to a semaphore (errno:22)\n", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Failed to wait on a semaphore (errno:22)\n", 0), 0u) << lines[1];
    semaphore.Create();
}
} // namespace
