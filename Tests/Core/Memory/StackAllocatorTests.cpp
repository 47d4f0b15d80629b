/*
 * Tests the temporary stack allocator on local instances, and the thread-local wrapper that gives
 * each initialised thread such a stack. An entry has a header in front of it; freeing the top pops
 * it along with marked entries beneath, while freeing a lower one only marks it. Once an entry
 * does not fit, it and those after it go to the kMemTempOverflow allocator until they are popped,
 * so the tests count blocks there as well. The wrapper tests rely on the instance the manager
 * already runs.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Core/Memory/MemoryTestEnvironment.h"
#include "Tests/Core/Threads/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace
{
// The header area for alignment 16: three 8-byte words rounded up to 16.
constexpr size_t kHeader16 = 32;

BaseAllocator* OverflowAllocator()
{
    return GetMemoryManager().GetAllocator(kMemTempOverflow);
}
// An overflow entry is a separate block that begins with the header, so the overflow allocator
// knows the address 32 bytes below the entry. This holds only for entries made with alignment 16.
bool Overflowed(void* entry)
{
    return OverflowAllocator()->Contains(static_cast<char*>(entry) - kHeader16);
}
} // namespace

TEST(StackAllocator, FreesInAllocationOrderPopTogether)
{
    StackAllocator stack(4096, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(stack.GetReservedSizeTotal(), 4096u);
    void* first = stack.Allocate(100, 16);
    void* second = stack.Allocate(200, 16);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 300u);
    // Total use adds three 8-byte header words per entry, without padding: 300 + 48 = 348.
    EXPECT_EQ(stack.GetAllocatorSizeTotalUsed(), 300u + 2 * 24u);
    EXPECT_EQ(stack.GetPtrSize(second), 200u);

    stack.Deallocate(first); // not the top: only marked
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 300u);
    EXPECT_TRUE(stack.IsTop(second));
    stack.Deallocate(second); // pops both
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    // Getting the first address again shows that the stack went all the way back to its start.
    EXPECT_EQ(stack.Allocate(10, 16), first);
}

TEST(StackAllocator, EntriesAreAlignedAndHeadedByTheirAlignment)
{
    StackAllocator stack(4096, "ALLOC_TEMP_THREAD");
    void* small = stack.Allocate(1, 16);
    void* wide = stack.Allocate(10, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    // The 64-aligned entry starts at the first 64-byte boundary after the small entry, plus a 64-byte header.
    uintptr_t end = reinterpret_cast<uintptr_t>(small) + 1;
    // With small 32 bytes past a 64-byte boundary, end is 33, which rounds up to 64, and the
    // header puts wide at 128.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide), ((end + 63) & ~uintptr_t(63)) + 64);
    stack.Deallocate(wide);
    stack.Deallocate(small);
}

TEST(StackAllocator, FullStackOverflowsIntoTempOverflowUntilPopped)
{
    StackAllocator stack(1024, "ALLOC_TEMP_THREAD");
    const int overflowBlocks = OverflowAllocator()->GetNumberOfAllocations();

    // The entry takes 632 bytes with its header, leaving 392 of 1024 at most, so the next 600
    // cannot fit.
    void* inBlock = stack.Allocate(600, 16);
    EXPECT_FALSE(Overflowed(inBlock));
    void* big = stack.Allocate(600, 16); // larger than the room left
    EXPECT_TRUE(Overflowed(big));
    void* small = stack.Allocate(8, 16); // fits, but an overflow entry is on top
    EXPECT_TRUE(Overflowed(small));
    EXPECT_EQ(OverflowAllocator()->GetNumberOfAllocations(), overflowBlocks + 2);
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_TRUE(stack.Contains(small));
    EXPECT_TRUE(stack.Contains(inBlock));
    // Payload is counted wherever it lives: 600 in the block, 600 + 8 in overflow.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 1208u);

    stack.Deallocate(big); // marked
    EXPECT_EQ(OverflowAllocator()->GetNumberOfAllocations(), overflowBlocks + 2);
    stack.Deallocate(small); // pops small and the marked big entry
    EXPECT_EQ(OverflowAllocator()->GetNumberOfAllocations(), overflowBlocks);
    EXPECT_FALSE(stack.Contains(big));
    void* again = stack.Allocate(100, 16);
    EXPECT_FALSE(Overflowed(again));
    stack.Deallocate(again);
    stack.Deallocate(inBlock);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
}

TEST(StackAllocator, ReallocateGrowsTheTopInPlaceAndMovesLowerEntries)
{
    StackAllocator stack(2048, "ALLOC_TEMP_THREAD");
    unsigned char* lower = static_cast<unsigned char*>(stack.Allocate(64, 16));
    unsigned char* top = static_cast<unsigned char*>(stack.Allocate(64, 16));
    std::memset(lower, 1, 64);
    std::memset(top, 2, 64);

    EXPECT_EQ(stack.Reallocate(top, 512, 16), top); // fits: stays
    EXPECT_EQ(stack.GetPtrSize(top), 512u);
    EXPECT_EQ(stack.Reallocate(lower, 32, 16), lower); // shrinking stays anywhere
    EXPECT_EQ(stack.GetPtrSize(lower), 32u);

    // Growing an entry that is not on top copies it to a new top entry. Only 32 bytes are checked,
    // because the shrink above cut the entry to that length.
    unsigned char* movedLower = static_cast<unsigned char*>(stack.Reallocate(lower, 128, 16));
    EXPECT_NE(movedLower, lower);
    EXPECT_TRUE(stack.IsTop(movedLower));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(movedLower[i], 1);

    // The top grows past the block: it moves into an overflow entry, keeping its bytes.
    unsigned char* overflowed = static_cast<unsigned char*>(stack.Reallocate(movedLower, 4000, 16));
    EXPECT_TRUE(Overflowed(overflowed));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(overflowed[i], 1);
    // An overflow entry resizes through its label.
    unsigned char* resized = static_cast<unsigned char*>(stack.Reallocate(overflowed, 8000, 16));
    EXPECT_TRUE(Overflowed(resized));
    EXPECT_TRUE(stack.IsTop(resized));
    EXPECT_EQ(resized[31], 1);

    stack.Deallocate(resized);
    stack.Deallocate(top);
    // The first place of lower is never freed by this test itself, so a zero total shows that
    // moving the entry released it.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
}

TEST(StackAllocator, ResizingALowerOverflowEntryRelinksTheEntryAboveIt)
{
    StackAllocator stack(256, "ALLOC_TEMP_THREAD");
    void* first = stack.Allocate(400, 16);
    void* second = stack.Allocate(400, 16);
    ASSERT_TRUE(Overflowed(first) && Overflowed(second));
    // An overflow entry may change address when it grows. The entry above is linked to it, so that
    // link must follow; otherwise freeing second would not make moved the top.
    void* moved = stack.Reallocate(first, 20000, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(stack.Contains(moved));
    stack.Deallocate(second);
    EXPECT_TRUE(stack.IsTop(moved));
    stack.Deallocate(moved);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
}

TEST(StackAllocator, DestructorPopsOverflowEntries)
{
    const int overflowBlocks = OverflowAllocator()->GetNumberOfAllocations();
    {
        // With its header the first entry needs 82 of 128 bytes and fits; the two of 500 overflow.
        // None is freed by hand, so the destructor has to return them.
        StackAllocator stack(128, "ALLOC_TEMP_THREAD");
        stack.Allocate(50, 16);
        stack.Allocate(500, 16);
        stack.Allocate(500, 16);
    }
    EXPECT_EQ(OverflowAllocator()->GetNumberOfAllocations(), overflowBlocks);
}

TEST(TLSAllocator, SecondInstanceIsReportedButMade)
{
    ConsoleCapture console;
    TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD");
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0],
              ReportText("Only one instance of the TLS allocator is allowed because of TLS implementation", 18));
    EXPECT_STREQ(second.GetName(), "ALLOC_TEMP_THREAD");
}

TEST(TLSAllocator, EngineThreadsGetTheirOwnStack)
{
    MemoryManager& manager = GetMemoryManager();
    TLSAllocator<StackAllocator>* temp = manager.GetTempAllocator();
    const size_t reserved = temp->GetReservedSizeTotal();
    // This block stays live during the worker's run, to show that Contains looks only at the
    // calling thread's stack.
    void* mainBlock = AllocateWithLabel(32, kMemTempAlloc, 16, "", 0);

    std::thread worker(
        [&]
        {
            EXPECT_FALSE(temp->IsAssigned());
            manager.ThreadInitialize(0);
            EXPECT_TRUE(temp->IsAssigned());
            EXPECT_EQ(temp->GetCurrentAllocator()->GetReservedSizeTotal(), 65536u);
            // The reserved size is summed over the threads' stacks, so the new one adds to it and
            // cleanup takes it away again.
            EXPECT_EQ(temp->GetReservedSizeTotal(), reserved + 65536u);
            EXPECT_FALSE(temp->Contains(mainBlock)); // another thread's stack
            void* block = AllocateWithLabel(100, kMemTempAlloc, 16, "", 0);
            EXPECT_EQ(manager.FindOwningAllocator(block), temp);
            EXPECT_EQ(temp->GetPtrSize(block), 100u);
            FreeWithLabel(block, kMemTempAlloc);
            manager.ThreadCleanup();
            EXPECT_FALSE(temp->IsAssigned());

            manager.ThreadInitialize(4096); // an explicit size replaces the default
            EXPECT_EQ(temp->GetCurrentAllocator()->GetReservedSizeTotal(), 4096u);
            manager.ThreadCleanup();
        });
    worker.join();
    EXPECT_EQ(temp->GetReservedSizeTotal(), reserved);
    EXPECT_TRUE(manager.IsReady()); // a worker's clean-up leaves the manager running
    FreeWithLabel(mainBlock, kMemTempAlloc);
}
