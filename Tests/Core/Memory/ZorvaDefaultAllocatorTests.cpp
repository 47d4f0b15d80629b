/*
 * Checks the allocators that sit on the system heap: block alignment, recorded sizes, ownership
 * queries and statistics. Most tests follow a block from Allocate through Reallocate to Deallocate
 * and compare the counters or the ownership answer after a step. ZorvaDefaultAllocator, used here
 * over LowLevelAllocator, counts its blocks and also the nodes of its ownership table.
 * IphoneNewLabelAllocator answers ownership queries too but reports zero for the statistics read
 * here. Each test makes its own allocator object, so the counters start from zero.
 */
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/AllocationOwnershipTable.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/ZorvaDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
using DefaultAllocator = ZorvaDefaultAllocator<LowLevelAllocator>;
// The first block's address brings in three upper nodes and one leaf. They are named apart because
// their lifetimes differ: the leaf goes with its last block, the upper nodes remain.
constexpr size_t kUpperNodes = 3 * AllocationOwnershipTable::kUpperNodeBytes;
constexpr size_t kLeaf = AllocationOwnershipTable::kLeafNodeBytes;
} // namespace

TEST(ZorvaDefaultAllocator, BlockHeaderAndStatistics)
{
    DefaultAllocator allocator("ALLOC_TEST");
    EXPECT_STREQ(allocator.GetName(), "ALLOC_TEST");
    void* block = allocator.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(allocator.GetPtrSize(block), 100u);
    // The size is stored above the lowest bit of the header word, so a 100-byte block holds 200
    // there, plus whatever that bit adds.
    EXPECT_EQ(AllocationHeader::Word(block) >> 1, 100u);
    EXPECT_EQ(allocator.GetProfilerHeader(block), block);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 100u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 100u + 23u);
    // 23 bytes of header slack per block plus the ownership nodes made for its address.
    EXPECT_EQ(allocator.GetAllocatorSizeTotalUsed(), 100u + 23u + kUpperNodes + kLeaf);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);

    void* second = allocator.Allocate(50, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 64, 0u);
    // Both blocks are live here, so the peak is 100 + 50. It must still read 150 after both are
    // freed, since freeing lowers only the current size.
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 150u);
    allocator.Deallocate(second);
    allocator.Deallocate(block);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 150u);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    // Empty leaves go; upper nodes stay.
    EXPECT_EQ(allocator.GetAllocatorSizeTotalUsed(), kUpperNodes);
}

TEST(ZorvaDefaultAllocator, ContainsOnlyTheUserPointersItHandedOut)
{
    DefaultAllocator allocator("ALLOC_TEST");
    char* block = static_cast<char*>(allocator.Allocate(256, 16));
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_FALSE(allocator.Contains(block + 16)); // inside the block, another granule
    EXPECT_FALSE(allocator.Contains(block + 4));
    EXPECT_FALSE(allocator.Contains(nullptr));
    EXPECT_FALSE(allocator.Contains(reinterpret_cast<void*>(uintptr_t(1) << 50)));
    void* foreign = std::malloc(64);
    EXPECT_FALSE(allocator.Contains(foreign));
    std::free(foreign);
    allocator.Deallocate(block);
    // Only the address is asked about, not the memory behind it; freeing must have removed its
    // ownership record.
    EXPECT_FALSE(allocator.Contains(block));
}

TEST(ZorvaDefaultAllocator, ReallocateKeepsTheBytesAcrossSizesAndAlignments)
{
    // The cases grow, shrink, keep the size while the alignment rises, and change both at once in
    // either direction.
    struct Case
    {
        size_t from, to;
        int alignFrom, alignTo;
    } cases[] = {{100, 1000, 16, 16}, {1000, 10, 16, 16},  {300, 300, 16, 64},
                 {300, 200, 64, 16},  {50, 5000, 128, 32}, {4000, 8, 256, 16}};
    DefaultAllocator allocator("ALLOC_TEST");
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(c.from, c.alignFrom));
        // The pattern repeats only after 256 bytes, because 13 is odd. A copy that started a few
        // bytes off, for example by an alignment offset, would therefore differ at every position.
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 13 + 5);
        unsigned char* moved = static_cast<unsigned char*>(allocator.Reallocate(block, c.to, c.alignTo));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % c.alignTo, 0u);
        EXPECT_EQ(allocator.GetPtrSize(moved), c.to);
        EXPECT_TRUE(allocator.Contains(moved));
        // Only the smaller of the two sizes has defined content: for 1000 -> 10 that is 10 bytes,
        // for 100 -> 1000 it is the first 100.
        for (size_t i = 0; i < (c.from < c.to ? c.from : c.to); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 13 + 5)) << c.from << " -> " << c.to;
        // The old block must have left the count, or this would read c.from + c.to. It relies on
        // each case freeing its block before the next one starts.
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), c.to);
        allocator.Deallocate(moved);
    }
    // Reallocating null acts as a plain allocation, and the result is owned like any other block.
    void* fresh = allocator.Reallocate(nullptr, 40, 16);
    EXPECT_TRUE(allocator.Contains(fresh));
    allocator.Deallocate(fresh);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(IphoneNewLabelAllocator, OwnsOnlyItsOwnMallocBlocksAndKeepsNoStatistics)
{
    IphoneNewLabelAllocator allocator;
    EXPECT_STREQ(allocator.GetName(), "IOS new_delete");
    void* block = allocator.Allocate(40, 16);
    void* foreign = std::malloc(40);
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_GE(allocator.GetSystemBlockSize(block), 40u);
    // A block from plain malloc is not owned, and its size is reported as 0 rather than the heap's
    // real figure.
    EXPECT_EQ(allocator.GetSystemBlockSize(foreign), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    std::memset(block, 7, 40);
    void* grown = allocator.Reallocate(block, 4000, 16);
    EXPECT_TRUE(allocator.Contains(grown));
    // Index 39 is the last byte of the original 40, so the whole old content must have been
    // copied.
    EXPECT_EQ(static_cast<unsigned char*>(grown)[39], 7);
    allocator.Deallocate(grown);
    EXPECT_FALSE(allocator.Contains(grown));
    std::free(foreign);

    void* aligned = allocator.Allocate(100, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    // The larger alignment has to be passed again, and it must hold for the new address too.
    void* realigned = allocator.Reallocate(aligned, 300, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 256, 0u);
    allocator.Deallocate(realigned);
}

TEST(LowLevelAllocator, PrefixKeepsTheSizeAndTheSystemAlignment)
{
    void* block = LowLevelAllocator::Malloc(100);
    // The stored size lies in front of the block, yet the returned address still has to be a
    // multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(LowLevelAllocator::GetSize(block), 100u);
    block = LowLevelAllocator::Realloc(block, 300);
    EXPECT_EQ(LowLevelAllocator::GetSize(block), 300u);
    LowLevelAllocator::Free(block);
    unsigned char* zeroed = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 20));
    // The recorded size is the product of count and element size, 10 * 20.
    EXPECT_EQ(LowLevelAllocator::GetSize(zeroed), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(zeroed[i], 0);
    LowLevelAllocator::Free(zeroed);
    LowLevelAllocator::Free(nullptr);
}

TEST(ZorvaDefaultAllocator, TryDeallocateFreesOnlyUserPointersItHandedOut)
{
    DefaultAllocator allocator("ALLOC_TEST");
    char* block = static_cast<char*>(allocator.Allocate(100, 16));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(allocator.TryDeallocate(block + 16)); // inside the block, another granule
    EXPECT_FALSE(allocator.TryDeallocate(nullptr));
    // A refused pointer returns false and changes nothing, so the block is still counted and can
    // be freed by its own address next.
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
    EXPECT_TRUE(allocator.TryDeallocate(block));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(allocator.Contains(block));
}
