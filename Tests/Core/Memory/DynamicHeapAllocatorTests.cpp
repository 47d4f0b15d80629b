#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Tests/Core/Memory/MemoryTestEnvironment.h"
#include "Tests/Core/Threads/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Heap = DynamicHeapAllocator<LowLevelAllocator>;
constexpr unsigned kMegabyte = 1048576;

size_t PoolBlockOf(void* user)
{
    return TlsfBlockSize(AllocationHeader::RawStart(user));
}
} // namespace

TEST(DynamicHeapAllocator, RequestsGrowBySlackAndRoundToSixSignificantBits)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    struct Case
    {
        size_t size;
        int alignment;
        size_t poolBlock;
    } cases[] = {
        {20, 16, 48},     // 20 + 16 + 7 = 43: a 48-byte block
        {1000, 16, 1024}, // 1023 rounded up to a multiple of 16
        {1, 16, 24},      // 24: a 24-byte block
        {3000, 16, 3072}, // 3023 rounded up to a multiple of 64
        {100, 64, 176},   // 171 rounded up to a multiple of 4, then to 8
    };
    for (const Case& c : cases)
    {
        void* block = heap.Allocate(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u);
        EXPECT_EQ(PoolBlockOf(block), c.poolBlock) << c.size;
        EXPECT_EQ(heap.GetPtrSize(block), c.size);
        EXPECT_EQ(heap.GetProfilerHeader(block), block);
        heap.Deallocate(block);
    }
}

TEST(DynamicHeapAllocator, PoolsAppearOnDemandAndGoWhenEmpty)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    void* first = heap.Allocate(100, 16);
    EXPECT_EQ(heap.GetReservedSizeTotal(), kMegabyte);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(heap.GetAllocatorSizeTotalUsed(), 100u + 23u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    EXPECT_TRUE(heap.Contains(first));

    // Fill the first pool: the next pool is made and goes to the front.
    void* big[5]; // four fit in the first pool
    for (void*& block : big)
        block = heap.Allocate(250000, 16);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 2u * kMegabyte);
    for (void* block : big)
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedSizeTotal(), kMegabyte); // the second pool emptied and went back

    heap.Deallocate(first);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u); // freeing the only block releases the pool
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), 100u + 5 * 250000u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_FALSE(heap.Contains(first));
}

// The pool goes back to the system at the free of its last live block, whatever the order of the frees (so
// whichever free neighbours merge before) and after blocks were resized in place, and not one free earlier.
TEST(DynamicHeapAllocator, APoolGoesBackAtTheFreeOfItsLastBlockInAnyOrder)
{
    const size_t sizes[] = {16, 200, 40, 3000, 8, 500, 64, 100000};
    const int orders[][8] = {
        {0, 1, 2, 3, 4, 5, 6, 7}, // first to last: every free merges with the block before
        {7, 6, 5, 4, 3, 2, 1, 0}, // last to first: the big free tail grows backwards
        {1, 3, 5, 7, 0, 2, 4, 6}, // gaps first, then the blocks between them
        {3, 0, 7, 4, 1, 6, 2, 5},
    };
    for (const auto& order : orders)
    {
        Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
        void* blocks[8];
        for (int i = 0; i < 8; ++i)
            blocks[i] = heap.Allocate(sizes[i], 16);
        // Resized in place: trimmed, then grown again into the space the trim freed.
        ASSERT_EQ(heap.Reallocate(blocks[3], 1000, 16), blocks[3]);
        ASSERT_EQ(heap.Reallocate(blocks[3], 2000, 16), blocks[3]);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(heap.GetReservedSizeTotal(), kMegabyte) << order[0] << " " << i;
            heap.Deallocate(blocks[order[i]]);
        }
        EXPECT_EQ(heap.GetReservedSizeTotal(), 0u) << order[0];
        EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
        // The pool is made again for the next block.
        void* again = heap.Allocate(10, 16);
        EXPECT_EQ(heap.GetReservedSizeTotal(), kMegabyte);
        heap.Deallocate(again);
    }
}

TEST(DynamicHeapAllocator, AQuarterOfThePoolOrMoreTakesTheLargePath)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    char* large = static_cast<char*>(heap.Allocate(262144, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 262144u); // no pool was made
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_FALSE(heap.Contains(large + 16));
    void* pooled = heap.Allocate(262143, 16);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 262144u + kMegabyte);

    std::memset(large, 5, 262144);
    char* moved = static_cast<char*>(heap.Reallocate(large, 300000, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[262143], 5);
    // The front pool is asked first whatever the size, and it has room: the large block went back.
    EXPECT_EQ(heap.GetReservedSizeTotal(), kMegabyte);
    heap.Deallocate(moved);
    heap.Deallocate(pooled);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, PoolsTooSmallForTlsfMakeEveryRequestLarge)
{
    Heap heap(3000, 0, true, "ALLOC_FALLBACK");
    testing::internal::CaptureStdout();
    void* block = heap.Allocate(100, 16);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tlsf_create: Pool size must be between 6056 and 1073747856 bytes.\n");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 100u);
    EXPECT_TRUE(heap.Contains(block));
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, ReallocateInThePoolKeepsTheBytes)
{
    Heap heap(kMegabyte, 0, false, "ALLOC_TEST");
    struct Case
    {
        size_t from, to;
        int alignFrom, alignTo;
    } cases[] = {
        {100, 2000, 16, 16}, {2000, 50, 16, 16}, {407, 400, 64, 16}, {300, 300, 16, 128}, {10, 300000, 16, 16}};
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(heap.Allocate(c.from, c.alignFrom));
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 3 + 1);
        unsigned char* moved = static_cast<unsigned char*>(heap.Reallocate(block, c.to, c.alignTo));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % c.alignTo, 0u);
        EXPECT_EQ(heap.GetPtrSize(moved), c.to);
        for (size_t i = 0; i < (c.from < c.to ? c.from : c.to); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 3 + 1)) << c.from << " -> " << c.to;
        EXPECT_EQ(heap.GetAllocatedMemorySize(), c.to);
        EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
        heap.Deallocate(moved);
    }
    void* fresh = heap.Reallocate(nullptr, 10, 16);
    EXPECT_TRUE(heap.Contains(fresh));
    heap.Deallocate(fresh);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, HistogramsCountPoolBlocksBySizeClass)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    void* a = heap.Allocate(20, 16);   // 48-byte block: bucket 5
    void* b = heap.Allocate(1000, 16); // 1024: bucket 10
    int used[12];
    std::memset(used, 0, sizeof(used));
    heap.GetUsedBlockHistogram(used, 12);
    EXPECT_EQ(used[5], 1);
    EXPECT_EQ(used[10], 1);
    heap.GetUsedBlockHistogram(used, 12); // adds up
    EXPECT_EQ(used[5], 2);
    EXPECT_EQ(used[10], 2);

    int free[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    heap.GetFreeBlockHistogram(free, 12); // starts from zero
    int total = 0;
    for (int count : free)
        total += count;
    EXPECT_EQ(total, 1);
    EXPECT_EQ(free[11], 1); // the rest of the megabyte, in the last bucket
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(a);
    heap.Deallocate(b);
}

// Used plus bookkeeping (23 bytes a live block) after every kind of operation: pool and large blocks made,
// resized in place, moved between the pool and the large path, freed, refused, and a foreign free.
TEST(DynamicHeapAllocator, TotalUsedIsUsedPlusBookkeepingOfEveryLiveBlock)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    void* blocks[3] = {};
    alignas(16) static unsigned char foreign[64] = {};
    enum class Op
    {
        Allocate,
        Reallocate,
        Free,
        TryFree,
        ForeignFree,
        RefusedAllocate,
    };
    struct Step
    {
        Op op;
        int block;
        size_t size;
        size_t used;
        int count;
    } steps[] = {
        {Op::Allocate, 0, 100, 100, 1},
        {Op::Allocate, 1, 300000, 300100, 2}, // large path
        {Op::Reallocate, 0, 40, 300040, 2},   // trimmed in place
        {Op::Reallocate, 0, 5000, 305000, 2}, // grown in the pool
        {Op::Reallocate, 1, 200, 5200, 2},    // from the large path into the pool
        {Op::Reallocate, 0, 270000, 270200, 2},
        {Op::Allocate, 2, 1, 270201, 3},
        {Op::ForeignFree, 0, 0, 270201, 3},
        {Op::RefusedAllocate, 0, ~size_t(0) / 2, 270201, 3},
        {Op::TryFree, 2, 0, 270200, 2},
        {Op::Free, 0, 0, 200, 1},
        {Op::Free, 1, 0, 0, 0},
    };
    ConsoleCapture console;
    for (const Step& step : steps)
    {
        void*& block = blocks[step.block];
        switch (step.op)
        {
        case Op::Allocate:
            block = heap.Allocate(step.size, 16);
            ASSERT_NE(block, nullptr);
            break;
        case Op::Reallocate:
            block = heap.Reallocate(block, step.size, 16);
            ASSERT_NE(block, nullptr);
            break;
        case Op::Free:
            heap.Deallocate(block);
            break;
        case Op::TryFree:
            EXPECT_TRUE(heap.TryDeallocate(block));
            break;
        case Op::ForeignFree:
            heap.Deallocate(foreign + 32);
            break;
        case Op::RefusedAllocate:
            EXPECT_EQ(heap.Allocate(step.size, 16), nullptr);
            break;
        }
        EXPECT_EQ(heap.GetAllocatedMemorySize(), step.used);
        EXPECT_EQ(heap.GetNumberOfAllocations(), step.count);
        EXPECT_EQ(heap.GetAllocatorSizeTotalUsed(), step.used + 23u * static_cast<size_t>(step.count));
    }
    EXPECT_EQ(console.Lines().size(), 1u); // the foreign free
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
}

TEST(DynamicHeapAllocator, FreeOfAForeignPointerIsReported)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    void* kept = heap.Allocate(10, 16);
    alignas(16) static unsigned char foreign[64] = {};
    ConsoleCapture console;
    heap.Deallocate(foreign + 32);
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0], ReportText("Could not find reallocpointer in LargeAllocationlist", 307));
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 10u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    EXPECT_FALSE(heap.Contains(foreign));
    heap.Deallocate(kept);
    heap.Deallocate(nullptr);
}

TEST(DynamicHeapAllocator, TryDeallocateFreesOnlyWhatItOwns)
{
    Heap heap(kMegabyte, 0, true, "ALLOC_FALLBACK");
    void* pooled = heap.Allocate(100, 16);
    void* large = heap.Allocate(kMegabyte / 2, 16);
    ASSERT_NE(pooled, nullptr);
    ASSERT_NE(large, nullptr);
    alignas(16) static unsigned char foreign[64] = {};
    ConsoleCapture console;
    EXPECT_FALSE(heap.TryDeallocate(foreign + 32));
    EXPECT_FALSE(heap.TryDeallocate(nullptr));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2);

    EXPECT_TRUE(heap.TryDeallocate(large));
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(heap.GetReservedSizeTotal(), kMegabyte);
    EXPECT_TRUE(heap.TryDeallocate(pooled));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u); // the emptied pool went back to the system
    EXPECT_TRUE(console.Lines().empty());
}

// Four threads share one locking heap with small pools, so pools are made and released while others allocate,
// some requests take the large path and blocks are resized: every block keeps its bytes and the statistics
// come back to nothing.
TEST(DynamicHeapAllocator, ThreadsSharingTheHeapKeepBlocksAndStatistics)
{
    Heap heap(64 * 1024, 0, true, "ALLOC_THREADS");
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&heap, &failures, t]
            {
                std::mt19937 random(static_cast<unsigned>(t) + 7);
                struct Live
                {
                    unsigned char* ptr;
                    size_t size;
                };
                std::vector<Live> live;
                const auto check = [&](const Live& entry)
                {
                    for (size_t i = 0; i < entry.size; ++i)
                        failures[static_cast<size_t>(t)] += entry.ptr[i] != static_cast<unsigned char>(t + 1);
                };
                for (int step = 0; step < 6000; ++step)
                {
                    const unsigned choice = random() % 8;
                    if (live.empty() || choice < 4)
                    {
                        // Mostly small; one in 64 at or past a quarter of the pool (the large path).
                        const size_t size = random() % 64 == 0 ? 16 * 1024 + random() % 4096 : 1 + random() % 600;
                        auto* ptr = static_cast<unsigned char*>(heap.Allocate(size, 16));
                        if (ptr == nullptr)
                        {
                            ++failures[static_cast<size_t>(t)];
                            continue;
                        }
                        std::memset(ptr, t + 1, size);
                        live.push_back({ptr, size});
                    }
                    else if (choice == 4)
                    {
                        Live& entry = live[random() % live.size()];
                        check(entry);
                        const size_t size = 1 + random() % 900;
                        auto* ptr = static_cast<unsigned char*>(heap.Reallocate(entry.ptr, size, 16));
                        if (ptr == nullptr)
                        {
                            ++failures[static_cast<size_t>(t)];
                            continue;
                        }
                        std::memset(ptr, t + 1, size);
                        entry = {ptr, size};
                    }
                    else
                    {
                        const size_t index = random() % live.size();
                        check(live[index]);
                        heap.Deallocate(live[index].ptr);
                        live.erase(live.begin() + static_cast<long>(index));
                    }
                    (void)heap.GetAllocatedMemorySize();
                }
                for (const Live& entry : live)
                {
                    check(entry);
                    heap.Deallocate(entry.ptr);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(failures[static_cast<size_t>(t)], 0) << t;
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetAllocatorSizeTotalUsed(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetReservedSizeTotal(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}
