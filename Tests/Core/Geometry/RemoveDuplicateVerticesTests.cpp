// Welding vertices that share a position (and optionally a record): compaction, the remap table, the index
// rewrite, and the float-comparison edge cases.

#include "Runtime/Core/Geometry/RemoveDuplicateVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Positions = core::vector<Vector3f, kMemDynamicArray>;
using Records = core::vector<VertexWeldRecord, kMemDynamicArray>;
using Indices = core::vector<uint16_t, kMemDynamicArray>;

// Copies into a std::vector so that results can be compared with plain std::vector literals.
std::vector<uint16_t> ToStd(const Indices& v)
{
    return std::vector<uint16_t>(v.begin(), v.end());
}

// Varies just the first float and the first integer. The other components are fixed, so two
// records can differ only through these arguments.
VertexWeldRecord Record(float f, int32_t i)
{
    return VertexWeldRecord{{f, 0.5f, 0.25f, 1.0f}, {i, 2, 3, 4}};
}
} // namespace

TEST(RemoveDuplicateVerticesTest, DistinctPositionsChangeNothing)
{
    Positions positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Positions original = positions;
    Indices indices = {0, 1, 2, 2, 1, 3};
    // Starts with stale entries of the wrong count, which shows that the call replaces the table
    // and does not append to it.
    Indices remap = {7, 7};
    EXPECT_FALSE(RemoveDuplicatePositions(positions, indices, remap));
    EXPECT_EQ(positions, original);
    EXPECT_EQ(ToStd(indices), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(ToStd(remap), (std::vector<uint16_t>{0, 1, 2, 3}));

    Positions empty;
    Indices noIndices;
    // The table still holds four entries from the call above, so finding it empty proves that it
    // was cleared.
    EXPECT_FALSE(RemoveDuplicatePositions(empty, noIndices, remap));
    EXPECT_TRUE(remap.empty());
}

TEST(RemoveDuplicateVerticesTest, QuadOfSixVerticesShrinksToFour)
{
    Positions positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                           Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)};
    Indices indices = {0, 1, 2, 3, 4, 5};
    Indices remap;
    EXPECT_TRUE(RemoveDuplicatePositions(positions, indices, remap));
    EXPECT_EQ(positions, (Positions{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)}));
    // Vertices 3 and 4 repeat 2 and 1, so they take those slots, and vertex 5 moves down to slot 3
    // as the survivors close up. The indices started as 0..5, so after the rewrite they equal the
    // table itself.
    EXPECT_EQ(ToStd(remap), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(ToStd(indices), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

TEST(RemoveDuplicateVerticesTest, ManyRepeatsKeepFirstAppearanceOrder)
{
    Positions positions;
    Indices indices;
    for (int i = 0; i < 200; ++i)
    {
        // 7 and 37 share no factor, so any 37 consecutive steps visit every k once. Vertex 37 is
        // the first repeat, of vertex 0, and 200 vertices hold exactly 37 distinct positions.
        const int k = (i * 7) % 37;
        positions.push_back(Vector3f(float(k), float(k % 5) * 0.5f, -float(k)));
        // The indices run backwards so that the rewritten list differs from the remap table, and a
        // mix-up of the two would show.
        indices.push_back(uint16_t(199 - i));
    }
    const Positions original = positions;
    Indices remap;
    EXPECT_TRUE(RemoveDuplicatePositions(positions, indices, remap));
    ASSERT_EQ(positions.size(), 37u);
    for (int i = 0; i < 200; ++i)
    {
        // Must stop the test on failure, since the next line uses this entry as a subscript into
        // the shortened positions.
        ASSERT_LT(remap[i], 37);
        EXPECT_EQ(positions[remap[i]], original[i]) << i;
        EXPECT_EQ(indices[i], remap[199 - i]) << i;
    }
    // The first 37 vertices are all distinct, so they keep their places.
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(remap[i], i);
}

TEST(RemoveDuplicateVerticesTest, SignedZerosAndNaN)
{
    // A zero's sign only reaches bit 31 of the hash sum, which the hash masks off: +0 and -0 always share a
    // bucket, and the float comparison then merges them.
    Positions zeros = {Vector3f(0, 0, 0), Vector3f(-0.0f, 0, 0), Vector3f(1, -0.0f, 2), Vector3f(1, 0, 2),
                       Vector3f(0, 0, -0.0f)};
    Indices indices = {0, 1, 2, 3, 4};
    Indices remap;
    EXPECT_TRUE(RemoveDuplicatePositions(zeros, indices, remap));
    EXPECT_EQ(zeros.size(), 2u);
    // Vertices 0, 1 and 4 are all zero and share slot 0. Vertices 2 and 3 differ only in the sign
    // of y and share slot 1.
    EXPECT_EQ(ToStd(remap), (std::vector<uint16_t>{0, 0, 1, 1, 0}));

    // NaN compares unequal even to itself, so the first two positions stay separate although they
    // are built from identical values. With nothing merged, the call returns false and the table
    // is the identity.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Positions nans = {Vector3f(nan, 0, 0), Vector3f(nan, 0, 0), Vector3f(1, 2, nan)};
    Indices nanIndices = {0, 1, 2};
    EXPECT_FALSE(RemoveDuplicatePositions(nans, nanIndices, remap));
    EXPECT_EQ(nans.size(), 3u);
    EXPECT_EQ(ToStd(remap), (std::vector<uint16_t>{0, 1, 2}));
}

TEST(RemoveDuplicateVerticesTest, RecordsMustMatchToo)
{
    // Both vertices use this one position, so the record alone decides whether they merge.
    const Vector3f p(1, 2, 3);
    struct Case
    {
        VertexWeldRecord second;
        bool merged;
    };
    const Case cases[] = {
        {Record(0.0f, 1), true},
        {Record(0.9e-6f, 1), true},  // floats within 1e-6
        {Record(1.5e-6f, 1), false}, // floats too far apart
        {Record(0.0f, 9), false},    // integers differ
        {Record(std::numeric_limits<float>::quiet_NaN(), 1), false},
    };
    for (const Case& c : cases)
    {
        Positions positions = {p, p};
        Records records = {Record(0.0f, 1), c.second};
        // Listed in reverse so that both outcomes are visible: a merge turns {1, 0} into {0, 0},
        // and a refusal leaves it as it was.
        Indices indices = {1, 0};
        Indices remap;
        EXPECT_EQ(RemoveDuplicateVertices(positions, records, indices, remap), c.merged);
        EXPECT_EQ(positions.size(), c.merged ? 1u : 2u);
        EXPECT_EQ(records.size(), c.merged ? 1u : 2u);
        EXPECT_EQ(ToStd(indices), c.merged ? (std::vector<uint16_t>{0, 0}) : (std::vector<uint16_t>{1, 0}));
    }

    // Tolerance is not transitive: a record between two separate ones joins the most recently kept one.
    Positions positions = {p, p, p};
    // The first two records are 1.5e-6 apart and both stay. The third lies 0.75e-6 from each, so
    // either would accept it, and the expected slot 1 pins down which one wins.
    Records records = {Record(0.0f, 1), Record(1.5e-6f, 1), Record(0.75e-6f, 1)};
    Indices indices = {2};
    Indices remap;
    EXPECT_TRUE(RemoveDuplicateVertices(positions, records, indices, remap));
    EXPECT_EQ(ToStd(remap), (std::vector<uint16_t>{0, 1, 1}));
    // The kept record retains its own value; the one merged into it is neither averaged in nor
    // copied over it.
    EXPECT_EQ(records[1].values[0], 1.5e-6f);
}

TEST(RemoveDuplicateVerticesTest, InputsThatCannotBeWelded)
{
    // A record array that does not cover the positions: nothing changes, remap is the identity.
    Positions positions = {Vector3f(1, 1, 1), Vector3f(1, 1, 1)};
    // One record for two equal positions. The positions alone would weld, so the refusal can only
    // come from the count mismatch.
    Records records = {Record(0.0f, 1)};
    Indices indices = {0, 1};
    Indices remap;
    EXPECT_FALSE(RemoveDuplicateVertices(positions, records, indices, remap));
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(ToStd(remap), (std::vector<uint16_t>{0, 1}));

    // More vertices than 16-bit indices can name.
    Positions many(kMaxWeldVertexCount + 1, Vector3f(0, 0, 0));
    // With 65,537 vertices the last index, 65,536, does not fit in uint16_t, so not even an
    // identity table could be written. Here the table is expected to be empty, unlike in the
    // refusal above.
    Indices manyIndices = {0, 1};
    EXPECT_FALSE(RemoveDuplicatePositions(many, manyIndices, remap));
    EXPECT_EQ(many.size(), kMaxWeldVertexCount + 1);
    EXPECT_TRUE(remap.empty());

    // Exactly 65,536 vertices still weld.
    Positions full(kMaxWeldVertexCount, Vector3f(0, 0, 0));
    full.back() = Vector3f(1, 0, 0);
    // 65535 is the largest 16-bit index and names the one vertex that differs. The other 65,535
    // collapse into slot 0, so this index must become 1.
    Indices fullIndices = {65535, 0};
    EXPECT_TRUE(RemoveDuplicatePositions(full, fullIndices, remap));
    EXPECT_EQ(full.size(), 2u);
    EXPECT_EQ(ToStd(fullIndices), (std::vector<uint16_t>{1, 0}));
}
