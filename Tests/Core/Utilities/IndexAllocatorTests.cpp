/*
 * Checks that indices count up from 1 and that freed ones return in last-in, first-out order
 * before a new one is made.
 */
#include "Runtime/Core/Utilities/IndexAllocator.h"

#include <gtest/gtest.h>

namespace
{
TEST(IndexAllocator, HandsOutFromOneAndReusesTheLastFreedFirst)
{
    IndexAllocator allocator;
    EXPECT_EQ(allocator.Allocate(), 1u);
    EXPECT_EQ(allocator.Allocate(), 2u);
    EXPECT_EQ(allocator.Allocate(), 3u);
    allocator.Free(2);
    EXPECT_EQ(allocator.Allocate(), 2u);
    EXPECT_EQ(allocator.Allocate(), 4u);

    allocator.Free(1);
    allocator.Free(3);
    // Index 3 was freed after 1 and comes back first; with both used up, counting goes on at 5.
    EXPECT_EQ(allocator.Allocate(), 3u);
    EXPECT_EQ(allocator.Allocate(), 1u);
    EXPECT_EQ(allocator.Allocate(), 5u);
}

TEST(IndexAllocator, IndicesNeverHandedOutAreNotTaken)
{
    IndexAllocator allocator;
    allocator.Free(0);  // index 0 is reserved
    allocator.Free(99); // never handed out
    // Had either call been accepted, 0 or 99 would come out here.
    EXPECT_EQ(allocator.Allocate(), 1u);
    EXPECT_EQ(allocator.Allocate(), 2u);
}
} // namespace
