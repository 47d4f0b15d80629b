#include "Runtime/Core/Threads/Benaphore.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(Mutex, IsRecursiveForTheHoldingThread)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Unlock();
    mutex.Unlock();
    // Fully released: another thread gets it.
    bool otherGotIt = false;
    std::thread other(
        [&]
        {
            otherGotIt = mutex.TryLock();
            if (otherGotIt)
                mutex.Unlock();
        });
    other.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, IsLockedAnswersFalseForTheHolderAndTrueForOthers)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLocked()); // the holder's own try succeeds
    bool lockedForOther = false;
    bool otherTryLock = true;
    std::thread other(
        [&]
        {
            lockedForOther = mutex.IsLocked();
            otherTryLock = mutex.TryLock();
        });
    other.join();
    EXPECT_TRUE(lockedForOther);
    EXPECT_FALSE(otherTryLock);
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLocked());
}

// Increments a plain counter under the lock from several threads; any lost update shows a broken lock.
template <class Lock> int CountUnderLock(Lock& lock)
{
    constexpr int kThreads = 4;
    constexpr int kIncrements = 20000;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kIncrements; ++i)
                {
                    lock.Lock();
                    ++counter;
                    lock.Unlock();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    return counter == kThreads * kIncrements ? counter : -counter;
}

TEST(Mutex, ExcludesOtherThreads)
{
    Mutex mutex;
    EXPECT_EQ(CountUnderLock(mutex), 4 * 20000);
}

TEST(Mutex, AutoLockHoldsForTheScope)
{
    Mutex mutex;
    bool lockedInside = false;
    {
        Mutex::AutoLock lock(mutex);
        std::thread other([&] { lockedInside = mutex.IsLocked(); });
        other.join();
    }
    EXPECT_TRUE(lockedInside);
    bool lockedAfter = true;
    std::thread other([&] { lockedAfter = mutex.IsLocked(); });
    other.join();
    EXPECT_FALSE(lockedAfter);
}

// Waiters that find the lock held for long go to sleep on it; every release must wake one of them, also after
// the first woken waiter took it over, and a recursive hold is released only by its last unlock.
TEST(Mutex, ThreadsAsleepOnAHeldLockAreWokenByItsReleases)
{
    constexpr int kWaiters = 3;
    Mutex mutex;
    std::atomic<int> started{0};
    std::atomic<int> acquired{0};
    mutex.Lock();
    mutex.Lock();
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back(
            [&]
            {
                ++started;
                mutex.Lock();
                ++acquired;
                ThreadSleep(0.005); // the others stay asleep meanwhile
                mutex.Unlock();
            });
    while (started.load() < kWaiters)
        ThreadSleep(0.001);
    ThreadSleep(0.03);
    EXPECT_EQ(acquired.load(), 0);
    mutex.Unlock();
    ThreadSleep(0.03);
    EXPECT_EQ(acquired.load(), 0); // still held once
    mutex.Unlock();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(acquired.load(), kWaiters);
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(Benaphore, ExcludesOtherThreads)
{
    Benaphore benaphore;
    EXPECT_EQ(CountUnderLock(benaphore), 4 * 20000);
}

// TryLock never waits: it takes a free lock and refuses one that is held, and a lock it took is released by
// Unlock as usual.
TEST(Benaphore, TryLockTakesOnlyAFreeLock)
{
    Benaphore benaphore;
    EXPECT_FALSE(benaphore.IsLocked());
    ASSERT_TRUE(benaphore.TryLock());
    EXPECT_TRUE(benaphore.IsLocked());
    std::atomic<bool> refused{false};
    std::thread other([&] { refused = !benaphore.TryLock(); });
    other.join();
    EXPECT_TRUE(refused.load());
    benaphore.Unlock();
    EXPECT_FALSE(benaphore.IsLocked());
    EXPECT_EQ(CountUnderLock(benaphore), 4 * 20000); // Lock and Unlock still exclude after a TryLock
    ASSERT_TRUE(benaphore.TryLock());
    benaphore.Unlock();
}

TEST(Benaphore, SecondThreadBlocksUntilTheFirstUnlocks)
{
    Benaphore benaphore;
    std::atomic<bool> started{false};
    std::atomic<bool> acquired{false};
    benaphore.Lock();
    std::thread second(
        [&]
        {
            started = true;
            benaphore.Lock();
            acquired = true;
            benaphore.Unlock();
        });
    while (!started)
        ThreadSleep(0.001);
    ThreadSleep(0.02);
    EXPECT_FALSE(acquired.load());
    benaphore.Unlock();
    second.join();
    EXPECT_TRUE(acquired.load());
}
} // namespace
