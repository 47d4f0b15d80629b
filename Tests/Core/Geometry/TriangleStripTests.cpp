// Triangle strips: unpacking strips into lists, packing lists into one strip, and the pieces the packer is
// built from (radix ranks, chunked arrays, edge adjacency).

#include "Runtime/Core/Geometry/ChunkedIntArray.h"
#include "Runtime/Core/Geometry/RadixSorter.h"
#include "Runtime/Core/Geometry/TriangleAdjacency.h"
#include "Runtime/Core/Geometry/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{
using Triangle = std::array<uint32_t, 3>;

std::vector<uint32_t> Pack(const std::vector<uint32_t>& list)
{
    std::vector<uint32_t> strip = {99, 98}; // must be emptied
    EXPECT_TRUE(TriangleListToStrip(list.data(), int(list.size()), strip));
    return strip;
}

std::vector<Triangle> Unpack(const std::vector<uint32_t>& strip)
{
    std::vector<uint32_t> list;
    AppendStripTriangles32(strip.data(), int(strip.size()), list);
    std::vector<Triangle> triangles;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.push_back({list[i], list[i + 1], list[i + 2]});
    return triangles;
}

// The same triangle with the same winding, whatever vertex it is listed from.
Triangle Canonical(Triangle t)
{
    while (t[0] != std::min({t[0], t[1], t[2]}))
        t = {t[1], t[2], t[0]};
    return t;
}

std::vector<Triangle> CanonicalSet(std::vector<Triangle> triangles)
{
    for (Triangle& t : triangles)
        t = Canonical(t);
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

std::vector<Triangle> ListTriangles(const std::vector<uint32_t>& list)
{
    std::vector<Triangle> triangles;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.push_back({list[i], list[i + 1], list[i + 2]});
    return triangles;
}

// A w x h grid of quads, each as two triangles wound the same way.
std::vector<uint32_t> Grid(uint32_t w, uint32_t h)
{
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t v0 = y * (w + 1) + x;
            const uint32_t v1 = v0 + 1;
            const uint32_t v2 = v0 + (w + 1);
            const uint32_t v3 = v2 + 1;
            list.insert(list.end(), {v0, v2, v1, v1, v2, v3});
        }
    }
    return list;
}
} // namespace

TEST(TriangleStripTest, UnpackingDropsDegenerateTrianglesAndRestoresWinding)
{
    struct Case
    {
        std::vector<uint32_t> strip;
        std::vector<uint32_t> list;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        // Positions 1 and 2 are degenerate; position 3 is odd.
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {{5, 5, 5}, {}},
        {{0, 1}, {}},
        {{7}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        const int count = int(c.strip.size());
        const int triangles = CountTrianglesInStrip32(c.strip.data(), count);
        EXPECT_EQ(size_t(triangles) * 3, c.list.size());

        std::vector<uint32_t> out32(c.list.size() + 3, 0xDEAD);
        EXPECT_EQ(StripToTriangleList32(c.strip.data(), count, out32.data()), triangles);
        EXPECT_EQ(std::vector<uint32_t>(out32.begin(), out32.begin() + c.list.size()), c.list);
        EXPECT_EQ(out32[c.list.size()], 0xDEADu); // nothing written past the triangles

        const std::vector<uint16_t> strip16(c.strip.begin(), c.strip.end());
        EXPECT_EQ(CountTrianglesInStrip(strip16.data(), count), triangles);
        std::vector<uint16_t> out16(c.list.size());
        StripToTriangleList(strip16.data(), count, out16.data());
        EXPECT_EQ(std::vector<uint32_t>(out16.begin(), out16.end()), c.list);
        std::vector<uint32_t> wide(c.list.size());
        StripToTriangleList16To32(strip16.data(), count, wide.data());
        EXPECT_EQ(wide, c.list);
    }
}

TEST(TriangleStripTest, AppendingKeepsTheExistingIndices)
{
    std::vector<uint32_t> list = {9, 8, 7};
    const uint16_t strip16[] = {0, 1, 2, 3};
    AppendStripTriangles16(strip16, 4, list);
    const uint32_t strip32[] = {4, 4, 5, 6, 7};
    AppendStripTriangles32(strip32, 5, list);
    EXPECT_EQ(list, (std::vector<uint32_t>{9, 8, 7, 0, 1, 2, 2, 1, 3, 5, 4, 6, 5, 6, 7}));
}

TEST(TriangleStripTest, PackingTheDocumentedExamples)
{
    struct Case
    {
        std::vector<uint32_t> list;
        std::vector<uint32_t> strip;
    };
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        // A trailing partial triangle is ignored.
        {{0, 1, 2, 7}, {2, 0, 1}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint32_t> strip = Pack(c.list);
        EXPECT_EQ(strip, c.strip);
        std::vector<uint32_t> whole(c.list.begin(), c.list.begin() + c.list.size() / 3 * 3);
        EXPECT_EQ(CanonicalSet(Unpack(strip)), CanonicalSet(ListTriangles(whole)));
    }
    // Unpacking keeps the input's winding triangle by triangle.
    EXPECT_EQ(Unpack({3, 2, 1, 0}), (std::vector<Triangle>{{3, 2, 1}, {1, 2, 0}}));
    EXPECT_EQ(Unpack({2, 0, 1, 1, 5, 5, 5, 3, 4}), (std::vector<Triangle>{{2, 0, 1}, {5, 3, 4}}));
}

TEST(TriangleStripTest, OppositelyWoundNeighbourEndsTheStrip)
{
    // (2, 3, 1) shares the edge 1-2 with (0, 1, 2) but runs along it in the same direction.
    const std::vector<uint32_t> list = {0, 1, 2, 2, 3, 1};
    const std::vector<uint32_t> strip = Pack(list);
    const std::vector<Triangle> unpacked = Unpack(strip);
    EXPECT_EQ(CanonicalSet(unpacked), CanonicalSet(ListTriangles(list)));
    // Two strips joined: the bridge leaves degenerate triangles, so the strip is longer than 4 indices.
    EXPECT_GT(strip.size(), 4u);

    // Wound consistently, the same two triangles form one strip of four indices.
    EXPECT_EQ(Pack({0, 1, 2, 2, 1, 3}).size(), 4u);
}

TEST(TriangleStripTest, GridsPackIntoOneStripWithEveryTriangleAndItsWinding)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {2, 1}, {3, 2}, {5, 5}, {8, 3}, {16, 16}};
    for (const auto& [w, h] : sizes)
    {
        const std::vector<uint32_t> list = Grid(w, h);
        const std::vector<uint32_t> strip = Pack(list);
        EXPECT_EQ(CanonicalSet(Unpack(strip)), CanonicalSet(ListTriangles(list))) << w << "x" << h;
        // Strips share indices between neighbouring triangles: the strip is shorter than the list.
        EXPECT_LT(strip.size(), list.size()) << w << "x" << h;
    }
}

TEST(TriangleStripTest, IrregularMeshesKeepEveryTriangleAndItsWinding)
{
    // Grids with holes and with some triangles wound the other way, picked by a fixed pseudo-random
    // sequence: many short strips, odd and even forward lengths, and every joining case.
    uint32_t state = 12345;
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 16;
    };
    for (int round = 0; round < 20; ++round)
    {
        const std::vector<uint32_t> grid = Grid(6 + round % 5, 4 + round % 3);
        std::vector<uint32_t> list;
        for (size_t i = 0; i < grid.size(); i += 3)
        {
            const uint32_t pick = next() % 8;
            if (pick == 0)
                continue; // hole
            if (pick == 1)
                list.insert(list.end(), {grid[i], grid[i + 2], grid[i + 1]}); // flipped
            else
                list.insert(list.end(), {grid[i], grid[i + 1], grid[i + 2]});
        }
        const std::vector<uint32_t> strip = Pack(list);
        EXPECT_EQ(CanonicalSet(Unpack(strip)), CanonicalSet(ListTriangles(list))) << "round " << round;
    }
}

TEST(TriangleStripTest, PackingFailures)
{
    std::vector<uint32_t> strip = {1, 2, 3};
    EXPECT_FALSE(TriangleListToStrip<std::vector<uint32_t>>(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());

    // Three triangles on the edge 0-1.
    const std::vector<uint32_t> fan = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    strip = {1, 2, 3};
    EXPECT_FALSE(TriangleListToStrip(fan.data(), int(fan.size()), strip));
    EXPECT_TRUE(strip.empty());

    TriangleStripBuilder builder;
    TriangleStripResult result;
    EXPECT_FALSE(builder.Compute(result)); // no adjacency yet
    EXPECT_FALSE(builder.Init(3, nullptr, fan.data()));
    EXPECT_FALSE(builder.Compute(result));
}

TEST(TriangleStripTest, BuilderReadsSixteenBitIndices)
{
    const uint16_t indices16[] = {0, 1, 2, 2, 1, 3};
    TriangleStripBuilder builder;
    ASSERT_TRUE(builder.Init(2, indices16, nullptr));
    TriangleStripResult result;
    ASSERT_TRUE(builder.Compute(result));
    ASSERT_EQ(result.stripCount, 1u);
    ASSERT_EQ(result.stripLengths[0], 4u);
    EXPECT_EQ(std::vector<uint32_t>(result.strips, result.strips + 4), (std::vector<uint32_t>{3, 2, 1, 0}));
}

TEST(TriangleAdjacencyTest, LinksNameTheNeighbourAndItsEdge)
{
    // Face 0 (0, 1, 2) and face 1 (2, 1, 3) share 1-2: edge 2 (B-C) of face 0, edge 0 (A-B) of face 1.
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    TriangleAdjacency adjacency;
    ASSERT_TRUE(adjacency.Init(2, nullptr, indices));
    EXPECT_EQ(adjacency.GetFace(0).link[0], TriangleAdjacency::kOpenEdge);
    EXPECT_EQ(adjacency.GetFace(0).link[1], TriangleAdjacency::kOpenEdge);
    EXPECT_EQ(adjacency.GetFace(0).link[2], 1u | (0u << 30));
    EXPECT_EQ(adjacency.GetFace(1).link[0], 0u | (2u << 30));
    EXPECT_EQ(adjacency.GetFace(1).link[1], TriangleAdjacency::kOpenEdge);

    EXPECT_EQ(adjacency.FindEdge(0, 2, 0), 1u);
    EXPECT_EQ(adjacency.FindEdge(0, 1, 3), TriangleAdjacency::kNoEdge);
    EXPECT_EQ(adjacency.OppositeVertex(1, 1, 2), 3u);
    EXPECT_EQ(adjacency.OppositeVertex(1, 0, 2), TriangleAdjacency::kNoVertex);
    EXPECT_TRUE(adjacency.FindDirectedEdge(0, 2, 0));  // C->A
    EXPECT_FALSE(adjacency.FindDirectedEdge(0, 0, 2)); // against the winding
}

TEST(RadixSorterTest, RanksSignedUnsignedAndChained)
{
    const uint32_t keys[] = {5, 0xFFFFFFFFu, 3, 0x80000000u, 3, 0};
    RadixSorter unsignedSorter;
    unsignedSorter.Sort(keys, 6, false);
    EXPECT_EQ(std::vector<uint32_t>(unsignedSorter.GetRanks(), unsignedSorter.GetRanks() + 6),
              (std::vector<uint32_t>{5, 2, 4, 0, 3, 1}));
    RadixSorter signedSorter;
    signedSorter.Sort(keys, 6, true);
    EXPECT_EQ(std::vector<uint32_t>(signedSorter.GetRanks(), signedSorter.GetRanks() + 6),
              (std::vector<uint32_t>{3, 1, 5, 2, 4, 0}));

    // Sorting by a secondary key and then by the primary one orders by (primary, secondary).
    const uint32_t secondary[] = {2, 1, 0, 1, 0, 2};
    const uint32_t primary[] = {1, 0, 1, 0, 0, 1};
    RadixSorter chained;
    chained.Sort(secondary, 6, true);
    chained.Sort(primary, 6, true);
    EXPECT_EQ(std::vector<uint32_t>(chained.GetRanks(), chained.GetRanks() + 6),
              (std::vector<uint32_t>{4, 1, 3, 2, 0, 5}));

    // Already sorted in rank order: the ranks stay as they are.
    chained.Sort(primary, 6, true);
    EXPECT_EQ(chained.GetRanks()[0], 4u);

    // A different count starts from the identity instead of reusing ranks made for other keys.
    const uint32_t three[] = {9, 8, 7};
    chained.Sort(three, 3, false);
    EXPECT_EQ(std::vector<uint32_t>(chained.GetRanks(), chained.GetRanks() + 3), (std::vector<uint32_t>{2, 1, 0}));

    // Keys that differ only in high bytes exercise the passes that are not skipped.
    const uint32_t wide[] = {0x01000000u, 0x00010000u, 0x00000100u, 0x00000001u};
    RadixSorter wideSorter;
    wideSorter.Sort(wide, 4, false);
    EXPECT_EQ(std::vector<uint32_t>(wideSorter.GetRanks(), wideSorter.GetRanks() + 4),
              (std::vector<uint32_t>{3, 2, 1, 0}));
}

TEST(ChunkedIntArrayTest, StoresAcrossBlocksAndCollapsesInOrder)
{
    ChunkedIntArray empty;
    EXPECT_EQ(empty.Collapse(), nullptr);

    ChunkedIntArray values;
    const uint32_t count = 5000; // more than the first two blocks (1024 + 2048 values)
    for (uint32_t i = 0; i < count; ++i)
        values.Store(i * 7);
    ASSERT_EQ(values.GetCount(), count);
    const uint32_t* flat = values.Collapse();
    ASSERT_NE(flat, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(flat[i], i * 7) << i;

    // Collapsing again after more stores replaces the buffer.
    values.Store(1);
    const uint32_t* again = values.Collapse();
    EXPECT_EQ(again[count], 1u);
    EXPECT_EQ(again[count - 1], (count - 1) * 7);
}
