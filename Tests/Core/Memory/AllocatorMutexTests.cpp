#include "Runtime/Core/Memory/AllocatorMutex.h"

#include <gtest/gtest.h>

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
