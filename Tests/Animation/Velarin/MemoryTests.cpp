// The runtime's allocators and offset pointers: block sizes of the chained allocator, its reset, and
// offset pointers that stay valid when their block is copied.

#include "Runtime/Animation/Velarin/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using velarin::OffsetPtr;
using velarin::memory::ChainedAllocator;

TEST(VelarinChainedAllocator, RequestLargerThanTheBlockSizeGetsABlockOfExactlyItsSize)
{
    ChainedAllocator allocator(4096);
    void* small = allocator.Allocate(16, 16);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetFirstBlock()->capacity, 4096u);

    void* large = allocator.Allocate(10000, 4);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(allocator.GetBlockCount(), 2);
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, 10000u);
    EXPECT_EQ(large, allocator.GetCurrentBlock()->dataStart);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(allocator.GetCurrentBlock()->dataStart) % 16, 0u);
    // The whole request is writable.
    std::memset(large, 0xAB, 10000);

    // The next small request does not fit the rest of the large block and opens a block of the block size.
    allocator.Allocate(1, 1);
    EXPECT_EQ(allocator.GetBlockCount(), 3);
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, 4096u);
}

TEST(VelarinChainedAllocator, AllocationsAreAlignedAndBumpInsideOneBlock)
{
    ChainedAllocator allocator(4096);
    auto* a = static_cast<uint8_t*>(allocator.Allocate(3, 1));
    auto* b = static_cast<uint8_t*>(allocator.Allocate(8, 16));
    auto* c = static_cast<uint8_t*>(allocator.Allocate(4, 4));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(c - b, 8);
    EXPECT_EQ(allocator.GetBlockCount(), 1);
}

TEST(VelarinChainedAllocator, ReleaseStartsANewChainAndReserveSizesTheFirstBlock)
{
    ChainedAllocator allocator(4096);
    allocator.Allocate(100, 4);
    allocator.Allocate(5000, 4);
    allocator.Release();
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    EXPECT_EQ(allocator.GetCurrentBlock(), nullptr);

    ASSERT_NE(allocator.Allocate(8, 4), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetFirstBlock()->capacity, 4096u);
    allocator.Release();

    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    allocator.Reserve(300);
    ASSERT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetFirstBlock()->capacity, 300u);
    // A request fits when it fits at the worst alignment: size + alignment - 1 bytes.
    void* first = allocator.Allocate(285, 16);
    EXPECT_EQ(first, allocator.GetFirstBlock()->dataStart);
    EXPECT_EQ(allocator.GetBlockCount(), 1);

    // With blocks, a reservation opens a block of at least the block size behind the current one.
    allocator.Reserve(100);
    ASSERT_EQ(allocator.GetBlockCount(), 2);
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, 4096u);
    allocator.Reserve(9000);
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, 9000u);
}

TEST(VelarinOffsetPtr, ZeroOffsetIsNullWhateverTheCachedWordHolds)
{
    OffsetPtr<int> pointer;
    // Fill the cache slot (the second word) with garbage, leaving the offset 0.
    std::vector<uint8_t> garbage(sizeof(OffsetPtr<int>), 0x5A);
    std::memset(garbage.data(), 0, sizeof(intptr_t));
    std::memcpy(static_cast<void*>(&pointer), garbage.data(), garbage.size());
    EXPECT_TRUE(pointer.IsNull());
    EXPECT_EQ(pointer.Get(), nullptr);
}

struct Node
{
    int32_t value = 0;
    OffsetPtr<Node> next;
};

TEST(VelarinOffsetPtr, ACopiedBlockStillWalksItsPointers)
{
    ChainedAllocator allocator(4096);
    Node* nodes[3];
    for (Node*& node : nodes)
        node = velarin::memory::New<Node>(allocator);
    for (int i = 0; i < 3; ++i)
    {
        nodes[i]->value = 10 + i;
        if (i < 2)
            nodes[i]->next = nodes[i + 1];
    }
    const ChainedAllocator::Block* block = allocator.GetFirstBlock();
    const size_t used = reinterpret_cast<uint8_t*>(nodes[2] + 1) - block->dataStart;
    alignas(16) uint8_t copy[512];
    ASSERT_LE(used, sizeof(copy));
    std::memcpy(copy, block->dataStart, used);
    const size_t headOffset = reinterpret_cast<uint8_t*>(nodes[0]) - block->dataStart;
    allocator.Release();

    const Node* node = reinterpret_cast<const Node*>(copy + headOffset);
    std::vector<int32_t> walked;
    for (; node != nullptr; node = node->next.Get())
        walked.push_back(node->value);
    EXPECT_EQ(walked, (std::vector<int32_t>{10, 11, 12}));
}

TEST(VelarinVelarinAllocator, AllocatesAlignedUnderItsLabel)
{
    velarin::memory::VelarinAllocator allocator(kMemAnimation);
    void* block = allocator.Allocate(64, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    allocator.Deallocate(block);
    allocator.Deallocate(nullptr);
}
} // namespace
