#include "Runtime/Core/Memory/AllocatorMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
bool TryLockFromAnotherThread(AllocatorMutex& mutex)
{
    bool taken = false;
    std::thread(
        [&]
        {
            taken = mutex.try_lock();
            if (taken)
                mutex.unlock();
        })
        .join();
    return taken;
}
} // namespace

TEST(AllocatorMutex, HolderTakesItAgainAndOthersWaitForTheLastRelease)
{
    AllocatorMutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    mutex.unlock();
    mutex.unlock();
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    mutex.unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(AllocatorMutex, ContendedIncrementsAreNotLost)
{
    AllocatorMutex mutex;
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kIncrements = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kIncrements; ++i)
                {
                    AllocatorLock lock(mutex);
                    AllocatorLock again(mutex);
                    ++counter;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long(kThreads) * kIncrements);
}

// A waiter whose spin runs out while the holder keeps the lock (as when it makes a pool) goes on waiting
// between sleeps, takes the lock at the release and sees what the holder wrote under it; the lock is then
// free again for the first thread.
TEST(AllocatorMutex, AWaiterPastItsSpinTakesTheLockAtTheRelease)
{
    AllocatorMutex mutex;
    int value = 0;
    int seen = -1;
    std::atomic<bool> waiting{false};
    mutex.lock();
    std::thread waiter(
        [&]
        {
            waiting = true;
            AllocatorLock lock(mutex);
            seen = value;
            value = 2;
        });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // far past the waiter's spin
    value = 1;
    mutex.unlock();
    waiter.join();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_EQ(value, 2);
    mutex.unlock();
}
