/*
 * Runs four threads that allocate, fill, check and free blocks at random under seven labels, then
 * compares usage with the readings taken before they started. Each thread writes its own byte
 * value, so memory given to two threads at once can show up as a wrong byte when a block is
 * checked. ThreadInitialize and ThreadCleanup enclose all of a thread's traffic.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Core/Memory/MemoryTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

// Engine threads allocating under every kind of label at once: each keeps its own temporary stack, the
// shared allocators lock themselves, and every block comes back intact.
TEST(MemoryThreads, ConcurrentTrafficOnEveryAllocatorKind)
{
    MemoryManager& manager = GetMemoryManager();
    const MemLabelIdentifier labels[] = {kMemDefault,  kMemNewDelete,    kMemTexture,  kMemBaseObject,
                                         kMemProfiler, kMemStaticString, kMemTempAlloc};
    size_t usedBefore[5];
    for (int i = 0; i < 5; ++i)
        usedBefore[i] = manager.GetAllocatorAt(i)->GetAllocatedMemorySize();
    const size_t staticStringBefore = manager.GetFallbackAllocator()->GetAllocatedMemorySize();

    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed, and the main thread reads
    // them after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                manager.ThreadInitialize(0);
                // The seeds are fixed at 1 to 4, so each thread draws the same random numbers in
                // every run; only the interleaving differs.
                std::mt19937 random(static_cast<unsigned>(t) + 1);
                struct Live
                {
                    unsigned char* ptr;
                    size_t size;
                    MemLabelIdentifier label;
                };
                std::vector<Live> live;
                for (int step = 0; step < 4000; ++step)
                {
                    // On the free path this label only decides how the index is picked; the block
                    // goes back under the label stored with it.
                    MemLabelIdentifier label = labels[random() % 7];
                    if (live.empty() || random() % 2 == 0)
                    {
                        size_t size = 1 + random() % 700;
                        unsigned char* ptr = static_cast<unsigned char*>(AllocateWithLabel(size, label, 16, "", 0));
                        std::memset(ptr, t + 1, size);
                        live.push_back({ptr, size, label});
                    }
                    else
                    {
                        // Temp entries are freed newest first most of the time, as scratch buffers are.
                        size_t index = label == kMemTempAlloc ? live.size() - 1 : random() % live.size();
                        Live entry = live[index];
                        for (size_t i = 0; i < entry.size; ++i)
                            failures[t] += entry.ptr[i] != t + 1;
                        FreeWithLabel(entry.ptr, entry.label);
                        live.erase(live.begin() + static_cast<long>(index));
                    }
                    // Statistics may be read while other threads allocate.
                    (void)manager.GetTempAllocator()->GetAllocatedMemorySize();
                }
                // Leftovers must go before ThreadCleanup, which takes away this thread's stack.
                // Freeing them oldest first works for temp entries, because lower ones are marked
                // and then popped with the top one.
                for (const Live& entry : live)
                    FreeWithLabel(entry.ptr, entry.label);
                manager.ThreadCleanup();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(failures[t], 0) << t;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manager.GetAllocatorAt(i)->GetAllocatedMemorySize(), usedBefore[i]) << i;
    EXPECT_EQ(manager.GetFallbackAllocator()->GetAllocatedMemorySize(), staticStringBefore);
}
