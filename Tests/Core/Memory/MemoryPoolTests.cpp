/*
 * Tests a pool that hands out fixed-size blocks cut from larger chunks, called bubbles, which it
 * takes from an allocator chosen by label. Freed blocks come back newest first, and a new bubble
 * is fetched only when no free block is left. The tests watch this from outside, through
 * addresses, bubble counts and the allocator's own counts. The test of the global pool list must
 * leave a fresh list behind, since that list is shared by the whole program.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Tests/Core/Memory/MemoryTestEnvironment.h"
#include "Tests/Core/Threads/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>

TEST(MemoryPool, BlockSizesAreAtLeastOnePointer)
{
    struct Case
    {
        // A request below pointer size is raised to 8, so 1 byte gives 4096 / 8 = 512 blocks.
        // Larger sizes are kept without rounding: 4096 / 12 gives 341 blocks with 4 bytes unused.
        int requested, block, perBubble;
    } cases[] = {{1, 8, 512}, {4, 8, 512}, {8, 8, 512}, {12, 12, 341}, {220, 220, 18}, {4096, 4096, 1}};
    for (const Case& c : cases)
    {
        MemoryPool pool(true, "EventManager", c.requested, 4096, kMemPoolAlloc);
        EXPECT_EQ(pool.GetBlockSize(), c.block) << c.requested;
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.perBubble) << c.requested;
        EXPECT_EQ(pool.GetBubbleCount(), 0); // nothing is allocated up front
        char* first = static_cast<char*>(pool.Allocate());
        char* second = static_cast<char*>(pool.Allocate());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        // With one block per bubble the second block lies in another bubble, so its distance from
        // the first means nothing.
        if (c.perBubble > 1)
        {
            EXPECT_EQ(second - first, c.block); // blocks come in address order
        }
    }
}

TEST(MemoryPool, BubblesGrowOneAtATime)
{
    MemoryPool pool(true, "EventManager", 12, 4096, kMemPoolAlloc);
    std::set<void*> blocks;
    // 341 is the exact capacity of one bubble; the set would come out smaller if a block were
    // given out twice.
    for (int i = 0; i < 341; ++i)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(blocks.size(), 341u);
    EXPECT_EQ(pool.GetBubbleCount(), 1);
    blocks.insert(pool.Allocate());
    EXPECT_EQ(pool.GetBubbleCount(), 2);
    EXPECT_EQ(blocks.size(), 342u);
}

TEST(MemoryPool, RefusesRequestsLargerThanTheBlock)
{
    MemoryPool pool(true, "EventManager", 12, 4096, kMemPoolAlloc);
    ConsoleCapture console;
    // The size is refused before any bubble is made, so a request that is too large costs no
    // memory.
    EXPECT_EQ(pool.Allocate(13), nullptr);
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0],
              ReportText("requested larger amount than block size! requested: 13, blocksize: 12", 144));
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    EXPECT_NE(pool.Allocate(11), nullptr);
    EXPECT_NE(pool.Allocate(12), nullptr);
    EXPECT_EQ(console.Lines().size(), 1u);
}

TEST(MemoryPool, TheMostRecentlyFreedBlockComesBackFirst)
{
    MemoryPool pool(true, "MeshIntermediateRenderer", 220, 8192, kMemPoolAlloc);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    // Freeing a and then c puts c ahead of a, so c returns first; the null free adds nothing to
    // the list.
    pool.Deallocate(a);
    pool.Deallocate(c);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), c);
    EXPECT_EQ(pool.Allocate(), a);
    pool.Deallocate(b);
    EXPECT_EQ(pool.Allocate(), b);
}

#if ZORVA_MEMORY_POOL_CHECKS
TEST(MemoryPool, DoubleFreesAndForeignPointersAreCaught)
{
    MemoryPool pool(true, "EventManager", 16, 4096, kMemPoolAlloc);
    char* a = static_cast<char*>(pool.Allocate());
    char* b = static_cast<char*>(pool.Allocate());
    pool.Deallocate(a);
    ConsoleCapture console;
    pool.Deallocate(a);
    char expected[96];
    std::snprintf(expected, sizeof(expected), "MemoryPool: block %p freed twice", static_cast<void*>(a));
    EXPECT_TRUE(console.Contains(expected)) << console.Text();
    // The free list is intact: a comes back once, then fresh blocks.
    EXPECT_EQ(pool.Allocate(), a);
    char* c = static_cast<char*>(pool.Allocate());
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    console.Clear();
    pool.Deallocate(b + 4); // inside a block, not a block
    int onStack = 0;
    pool.Deallocate(&onStack);
    EXPECT_EQ(console.Lines().size(), 2u);
    EXPECT_TRUE(console.Contains("is not a block of this pool"));
}
#endif

TEST(MemoryPool, BubblesComeFromThePoolsLabelAndGoWithDeallocateAll)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* gfx = manager.GetAllocator(kMemTexture);
    const int before = gfx->GetNumberOfAllocations();
    {
        MemoryPool pool(false, "QuadTreeNodeRenderer", 228, 16384, kMemTexture);
        void* block = pool.Allocate();
        EXPECT_GT(gfx->GetNumberOfAllocations(), before);
        EXPECT_EQ(manager.FindOwningAllocator(block), gfx); // the first block is the bubble's start
        // DeallocateAll gives the bubbles back, so block dangles from here on and must not be used
        // or freed.
        pool.DeallocateAll();
        EXPECT_EQ(pool.GetBubbleCount(), 0);
        EXPECT_NE(pool.Allocate(), nullptr); // usable again
    }
    // The bubble made after DeallocateAll is released by the destructor at the end of the scope.
    EXPECT_EQ(gfx->GetNumberOfAllocations(), before);
}

TEST(MemoryPool, GlobalPoolListOwnsRegisteredPools)
{
    BaseAllocator* poolAlloc = GetMemoryManager().GetAllocator(kMemPoolAlloc);
    CleanupMemoryPools(); // the list the runtime start made (empty in this program)
    const int before = poolAlloc->GetNumberOfAllocations();
    InitializeMemoryPools();
    MemoryPool* owned = nullptr;
    for (int blockSize : {16, 24, 28})
    {
        // Cleanup destroys the registered pools and returns their memory too, so the pool object
        // itself comes from AllocateWithLabel under this label rather than from plain new.
        void* memory = AllocateWithLabel(sizeof(MemoryPool), kMemPoolAlloc, 16, "", 0);
        MemoryPool* pool = new (memory) MemoryPool(true, "mempoolalloc", blockSize, 32768, kMemPoolAlloc);
        pool->Allocate();
        if (blockSize == 24)
        {
            owned = pool;
            RegisterMemoryPool(pool, &owned);
        }
        else
            RegisterMemoryPool(pool);
    }
    EXPECT_GT(poolAlloc->GetNumberOfAllocations(), before);
    CleanupMemoryPools();
    EXPECT_EQ(poolAlloc->GetNumberOfAllocations(), before);
    EXPECT_EQ(nullptr, owned); // the owner's static no longer points at the freed pool
    InitializeMemoryPools();
}
