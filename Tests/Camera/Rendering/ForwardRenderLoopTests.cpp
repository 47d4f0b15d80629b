// The forward loop's pass selection (normal and vertex-lit fallback subshaders) and its pass-record orders:
// transparent farthest first, opaque nearest first once the batching keys are equal.

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The light modes only: the whole namespace would clash with the device headers later in the unity build.
using Lumaquill::kLightModeAlways;
using Lumaquill::kLightModeForwardAdd;
using Lumaquill::kLightModeForwardBase;
using Lumaquill::kLightModeVertex;
using Lumaquill::kLightModeVertexLM;
using Lumaquill::kLightModeVertexLMRGBM;

TEST(ForwardPassWantedTest, PassesRunByLightModeLightmapAndAdditiveLights)
{
    struct Case
    {
        // The pass needs every bit in `bits` to be present in `mask`: the pair 0 and 1 is refused,
        // 1 and 1 is accepted.
        uint32_t mask, bits;
        int mode;
        bool lightmapped, rgbm, fallback, additive;
        int wanted;
    };
    // Without the fallback the vertex mode is refused, Always and ForwardBase run, and ForwardAdd
    // runs only with additive lights. With the fallback ForwardBase is refused, and the lightmap
    // state decides among the vertex modes: Vertex without a lightmap, VertexLM with a plain one,
    // VertexLMRGBM with an RGBM one.
    const Case cases[] = {
        {0, 0, kLightModeAlways, false, false, false, false, 1},
        {0, 0, kLightModeForwardBase, false, false, false, false, 1},
        {0, 0, kLightModeForwardAdd, false, false, false, false, 0},
        {0, 0, kLightModeForwardAdd, false, false, false, true, 1},
        {0, 0, kLightModeVertex, false, false, false, false, 0},
        {0, 1, kLightModeForwardBase, false, false, false, false, 0}, // needs soft vegetation
        {1, 1, kLightModeForwardBase, false, false, false, false, 1},
        {0, 0, kLightModeAlways, true, false, true, false, 1},
        {0, 0, kLightModeVertex, false, false, true, false, 1},
        {0, 0, kLightModeVertex, true, false, true, false, 0},
        {0, 0, kLightModeVertexLM, true, false, true, false, 1},
        {0, 0, kLightModeVertexLM, true, true, true, false, 0},
        {0, 0, kLightModeVertexLMRGBM, true, true, true, false, 1},
        {0, 0, kLightModeForwardBase, false, false, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForwardPassWanted(c.mask, c.bits, c.mode, c.lightmapped, c.rgbm, c.fallback, c.additive), c.wanted)
            << "mode " << c.mode << " lightmapped " << c.lightmapped << " fallback " << c.fallback;
}

class TicketOrderTest : public ::testing::Test
{
  protected:
    // Adds an item and one first-pass ticket for it, so ticket i belongs to item i until a test
    // changes the lists.
    void AddItem(int queue, float sortDistance, uint32_t sortKey = 0)
    {
        DrawItem item;
        item.queue = static_cast<int16_t>(queue);
        item.sortDistance = sortDistance;
        item.sortKey = sortKey;
        items.push_back(item);
        PassTicket ticket;
        ticket.itemIndex = static_cast<uint32_t>(items.size() - 1);
        ticket.passWord = kForwardFirstPassBit;
        tickets.push_back(ticket);
    }
    // Sorts a copy, so both orders can be asked for from the same starting list, and returns item
    // indices. std::sort is not stable, so tickets that compare equal may come out either way
    // round.
    std::vector<uint32_t> Sorted(bool opaque)
    {
        std::vector<PassTicket> sorted = tickets;
        std::sort(sorted.begin(), sorted.end(),
                  [&](const PassTicket& a, const PassTicket& b)
                  { return opaque ? OpaqueTicketOrder(items, a, b) : TransparentTicketOrder(items, a, b); });
        std::vector<uint32_t> order;
        for (const PassTicket& t : sorted)
            order.push_back(t.itemIndex);
        return order;
    }
    dynamic_array<DrawItem> items{kMemDynamicArray};
    std::vector<PassTicket> tickets;
};

TEST_F(TicketOrderTest, TransparentDrawsFarthestFirstAndOpaqueNearestFirst)
{
    // Sort distances are negative squared distances: -100 is farther than -4.
    AddItem(3000, -4.0f);
    AddItem(3000, -100.0f);
    AddItem(3000, -25.0f);
    // Ascending distances give -100, -25, -4 for the transparent order, and the opaque order is
    // the reverse.
    EXPECT_EQ(Sorted(false), (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(Sorted(true), (std::vector<uint32_t>{0, 2, 1}));
}

TEST_F(TicketOrderTest, LayerOrderAndQueueComeBeforeDistance)
{
    AddItem(2000, -1.0f, 0x00010000u); // sorting order 1
    AddItem(2450, -1.0f);
    AddItem(2000, -50.0f);
    // Item 2 is the farthest but comes first: item 1 has a later queue, and item 0 has a higher
    // sorting order, which outranks the queue.
    EXPECT_EQ(Sorted(true), (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_EQ(Sorted(false), (std::vector<uint32_t>{2, 1, 0}));
}

TEST_F(TicketOrderTest, LayersAndOrdersCompareAsSignedValues)
{
    AddItem(2000, -1.0f, 0x00000000u); // layer 0, order 0
    AddItem(2000, -1.0f, 0xFFFF0000u); // order -1
    AddItem(2000, -1.0f, 0x0000FFFFu); // layer -1
    AddItem(2000, -1.0f, 0x7FFF0000u); // order 32767
    // The low half of the key is the layer and the high half the order, and the layer is compared
    // first: layer -1, then order -1, 0 and 32767 within layer 0. Read as unsigned, 0xFFFF would
    // wrongly sort behind them.
    EXPECT_EQ(Sorted(true), (std::vector<uint32_t>{2, 1, 0, 3}));
    EXPECT_EQ(Sorted(false), (std::vector<uint32_t>{2, 1, 0, 3}));
}

TEST_F(TicketOrderTest, FirstPassesComeBeforeLaterPassesInTheOpaqueStage)
{
    AddItem(2000, -1.0f);
    AddItem(2000, -9.0f);
    // The helper made this ticket a first pass. It is turned into a later one here, and the item's
    // first pass is added at the end of the list.
    tickets[0].passWord = 1u | kForwardMultiPassBit; // a later pass of item 0
    PassTicket first;
    first.itemIndex = 0;
    first.passWord = kForwardFirstPassBit | kForwardMultiPassBit;
    tickets.push_back(first);
    const std::vector<uint32_t> order = Sorted(true);
    ASSERT_EQ(order.size(), 3u);
    // By distance alone the nearer item 0 would take both front places and give {0, 0, 1}. A 0 in
    // the last place means item 1's first pass went ahead of item 0's later pass.
    EXPECT_EQ(order[2], 0u);
}
} // namespace
