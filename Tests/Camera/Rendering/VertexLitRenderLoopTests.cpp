// The vertex-lit loop's records: which passes an object emits with and without a lightmap, the first and
// multi-record bits, the soft-vegetation requirement, and the transparent order by ascending distance.

#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Named one by one: a using-directive would follow this file into the next ones of its jumbo batch.
using Lumaquill::kLightModeAlways;
using Lumaquill::kLightModeForwardBase;
using Lumaquill::kLightModeVertex;
using Lumaquill::kLightModeVertexLM;
using Lumaquill::kLightModeVertexLMRGBM;

uint32_t Word(int lightMode, uint32_t requirements = 0)
{
    return static_cast<uint32_t>(lightMode) << 16 | requirements;
}

TEST(VertexLitRecordsTest, LightmappedObjectWithoutRGBMEmitsOnlyItsVertexLMPass)
{
    const uint32_t words[] = {Word(kLightModeVertex), Word(kLightModeVertexLM), Word(kLightModeVertexLMRGBM)};
    std::vector<VertexLitPassRecord> records;
    EmitVertexLitRecords(7, words, 3, 1, true, false, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].itemIndex, 7u);
    EXPECT_EQ(records[0].passWord & 0xFFu, 1u);
    EXPECT_NE(records[0].passWord & kVertexLitFirstRecordBit, 0u);
    EXPECT_EQ(records[0].passWord & kVertexLitMultiRecordBit, 0u);
}

TEST(VertexLitRecordsTest, AlwaysAndVertexOnAnUnlightmappedObjectGiveTwoMultiRecords)
{
    const uint32_t words[] = {Word(kLightModeAlways), Word(kLightModeVertex)};
    std::vector<VertexLitPassRecord> records;
    EmitVertexLitRecords(0, words, 2, 1, false, false, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].passWord & kVertexLitFirstRecordBit, 0u);
    EXPECT_EQ(records[1].passWord & kVertexLitFirstRecordBit, 0u);
    for (const VertexLitPassRecord& record : records)
        EXPECT_NE(record.passWord & kVertexLitMultiRecordBit, 0u);
}

TEST(VertexLitRecordsTest, SoftVegetationPassesNeedTheQualityLevelsSwitch)
{
    const uint32_t words[] = {Word(kLightModeVertex, 1)};
    std::vector<VertexLitPassRecord> records;
    EmitVertexLitRecords(0, words, 1, 0, false, false, records);
    EXPECT_TRUE(records.empty());
    EmitVertexLitRecords(0, words, 1, 1, false, false, records);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(VertexLitPassWanted(1, 0, kLightModeForwardBase, false, false), 0);
    EXPECT_EQ(VertexLitPassWanted(0, 0, kLightModeVertexLMRGBM, true, true), 1);
}

TEST(VertexLitRecordsTest, TransparentRecordsAscendByDistanceOpaqueNearestFirst)
{
    dynamic_array<DrawItem> items{kMemDynamicArray};
    std::vector<VertexLitPassRecord> records;
    const float distances[] = {-4.0f, -100.0f, -25.0f};
    for (int i = 0; i < 3; ++i)
    {
        DrawItem item;
        item.queue = 3000;
        item.sortDistance = distances[i];
        items.push_back(item);
        records.push_back({static_cast<uint32_t>(i), kVertexLitFirstRecordBit});
    }
    auto order = [&](bool opaque)
    {
        std::vector<VertexLitPassRecord> sorted = records;
        std::sort(sorted.begin(), sorted.end(),
                  [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b)
                  { return opaque ? VertexLitOpaqueOrder(items, a, b) : VertexLitTransparentOrder(items, a, b); });
        std::vector<uint32_t> out;
        for (const VertexLitPassRecord& r : sorted)
            out.push_back(r.itemIndex);
        return out;
    };
    EXPECT_EQ(order(false), (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(order(true), (std::vector<uint32_t>{0, 2, 1}));
}
} // namespace
