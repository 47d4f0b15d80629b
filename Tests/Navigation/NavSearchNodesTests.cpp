#include "Runtime/Navigation/NavSearchNodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(NavSearchNodes, HashSpreadsReferencesOverPowerOfTwoBuckets)
{
    EXPECT_EQ(hashPolyRef(1), 0x62BAF5A0u);
    EXPECT_EQ(hashPolyRef(1) & 31u, 0u);
    EXPECT_NE(hashPolyRef(2), hashPolyRef(1));
}

TEST(NavSearchNodes, AcquireFindsTheSameNodeAndStopsAtCapacity)
{
    dtSearchNodePool pool;
    ASSERT_TRUE(pool.init(64, 16));
    dtSearchNode* first = pool.acquire(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ref, 7u);
    EXPECT_EQ(first->parentAndFlags, 0u);
    EXPECT_EQ(pool.acquire(7), first);
    EXPECT_EQ(pool.usedCount(), 1);

    for (dtPolyRef ref = 8; ref < 7 + 64; ++ref)
        ASSERT_NE(pool.acquire(ref), nullptr) << ref;
    EXPECT_EQ(pool.usedCount(), 64);
    EXPECT_EQ(pool.acquire(1000), nullptr);
    EXPECT_EQ(pool.find(1000), nullptr);
    for (dtPolyRef ref = 7; ref < 7 + 64; ++ref)
    {
        const dtSearchNode* node = pool.find(ref);
        ASSERT_NE(node, nullptr) << ref;
        EXPECT_EQ(node->ref, ref);
        EXPECT_EQ(pool.nodeAt(pool.indexOf(node)), node);
    }

    pool.clear();
    EXPECT_EQ(pool.usedCount(), 0);
    EXPECT_EQ(pool.find(7), nullptr);
    EXPECT_EQ(pool.nodeAt(1), nullptr);
}

TEST(NavSearchNodes, ReferencesSharingARecallSlotKeepTheirOwnNodesAcrossClears)
{
    // A pool of 8 recalls by the low three bits after folding the upper half onto the lower: 3, 11, 19 and
    // 0x10002 share a slot. A clear leaves the slots as they were, naming nodes of the search before, whose
    // contents stay too.
    dtSearchNodePool pool;
    ASSERT_TRUE(pool.init(8, 4));
    const std::vector<std::vector<dtPolyRef>> searches = {
        {3, 11, 19, 5, 0x10002},
        {19, 3, 7, 11},        // 19 takes the slot's node 0 again; 3 and 11 find the slot taken by it
        {7, 6, 14, 22, 30, 3}, // 7's slot names node 2, past the used count (and still holding 7 from before)
    };
    for (size_t search = 0; search < searches.size(); ++search)
    {
        SCOPED_TRACE(search);
        pool.clear();
        const std::vector<dtPolyRef>& refs = searches[search];
        std::vector<dtSearchNode*> nodes;
        for (dtPolyRef ref : refs)
        {
            EXPECT_EQ(pool.find(ref), nullptr) << ref;
            bool made = false;
            uint32_t index = 0;
            dtSearchNode* node = pool.acquire(ref, &made, &index);
            ASSERT_NE(node, nullptr) << ref;
            EXPECT_TRUE(made) << ref;
            EXPECT_EQ(node->ref, ref);
            EXPECT_EQ(pool.nodeAt(index), node);
            nodes.push_back(node);
        }
        EXPECT_EQ(pool.usedCount(), static_cast<int>(refs.size()));
        for (size_t i = 0; i < refs.size(); ++i)
        {
            bool made = true;
            uint32_t index = 0;
            EXPECT_EQ(pool.acquire(refs[i], &made, &index), nodes[i]) << refs[i];
            EXPECT_FALSE(made) << refs[i];
            EXPECT_EQ(pool.nodeAt(index), nodes[i]) << refs[i];
            EXPECT_EQ(pool.find(refs[i], &index), nodes[i]) << refs[i];
            EXPECT_EQ(pool.nodeAt(index), nodes[i]) << refs[i];
        }
        EXPECT_EQ(pool.usedCount(), static_cast<int>(refs.size()));
        EXPECT_EQ(pool.find(27), nullptr);
    }
}

TEST(NavSearchNodes, PoolRefusesCapacitiesItCannotIndex)
{
    dtSearchNodePool pool;
    EXPECT_FALSE(pool.init(0, 1));
    EXPECT_FALSE(pool.init(65536, 1));
    EXPECT_FALSE(pool.init(8, 3));
    EXPECT_FALSE(pool.isReady());
    EXPECT_EQ(pool.acquire(1), nullptr);
}

TEST(NavSearchNodes, OpenListPopsByTotalAndKeepsTheFirstOfEqualTotals)
{
    // Once scanning the heap for a modified node, once finding it through its tracked position.
    for (const bool tracked : {false, true})
    {
        SCOPED_TRACE(tracked ? "tracked positions" : "scanning");
        dtSearchNode nodes[6] = {};
        const float totals[6] = {5, 3, 3, 9, 1, 3};
        for (int i = 0; i < 6; ++i)
        {
            nodes[i].total = totals[i];
            nodes[i].ref = static_cast<dtPolyRef>(i);
        }
        dtSearchOpenList list;
        ASSERT_TRUE(list.init(8));
        if (tracked)
        {
            ASSERT_TRUE(list.trackPositions(nodes, 6));
        }

        list.push(&nodes[1]);
        list.push(&nodes[2]);
        EXPECT_EQ(list.top(), &nodes[1]);

        list.clear();
        for (dtSearchNode& node : nodes)
            list.push(&node);
        EXPECT_EQ(list.pop(), &nodes[4]);
        std::vector<float> order;
        while (!list.empty())
            order.push_back(list.pop()->total);
        EXPECT_EQ(order, (std::vector<float>{3, 3, 3, 5, 9}));

        // A node whose total dropped moves up; one not in the list is left out.
        for (int i = 0; i < 4; ++i)
            list.push(&nodes[i]);
        nodes[3].total = 0.5f;
        list.modify(&nodes[3]);
        EXPECT_EQ(list.top(), &nodes[3]);
        nodes[5].total = 0.1f;
        list.modify(&nodes[5]);
        EXPECT_EQ(list.count(), 4);
        EXPECT_EQ(list.pop(), &nodes[3]);
        EXPECT_EQ(list.pop(), &nodes[1]);
        nodes[0].total = 0.2f;
        list.modify(&nodes[0]);
        EXPECT_EQ(list.pop(), &nodes[0]);
        EXPECT_EQ(list.pop(), &nodes[2]);
        EXPECT_TRUE(list.empty());
    }
}
// A list that keeps positions also takes a node outside the tracked array: its moves write a spare slot, not
// the position of a tracked node, and modify finds it by scanning.
TEST(NavSearchNodes, AnUntrackedNodeInATrackedListKeepsTheTrackedPositions)
{
    dtSearchNode nodes[4] = {};
    dtSearchNode outside{};
    const float totals[4] = {4, 6, 8, 10};
    for (int i = 0; i < 4; ++i)
        nodes[i].total = totals[i];
    outside.total = 7;
    dtSearchOpenList list;
    ASSERT_TRUE(list.init(8));
    ASSERT_TRUE(list.trackPositions(nodes, 4));
    for (dtSearchNode& node : nodes)
        list.push(&node);
    list.push(&outside);
    // The outside node moves up past nodes 1 and 0, then the last tracked node is found at its own place.
    outside.total = 1;
    list.modify(&outside);
    nodes[3].total = 2;
    list.modify(&nodes[3]);
    std::vector<const dtSearchNode*> order;
    while (!list.empty())
        order.push_back(list.pop());
    EXPECT_EQ(order, (std::vector<const dtSearchNode*>{&outside, &nodes[3], &nodes[0], &nodes[1], &nodes[2]}));
}
} // namespace
