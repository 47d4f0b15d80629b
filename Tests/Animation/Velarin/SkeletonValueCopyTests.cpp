// The value-array services of the binding layer: a description's leading entries copied, and a skeleton
// pose copied into a value array through each node's slots.

#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/SkeletonValueCopy.h"

#include <gtest/gtest.h>

namespace
{
using namespace velarin;

TEST(SkeletonValueCopy, APrefixOfADescriptionKeepsItsLeadingEntries)
{
    memory::ChainedAllocator block(4096);
    ValueArrayConstant* constant = MakeValueArrayConstant(4, kPositionType, block);
    for (uint32_t i = 0; i < 4; ++i)
        constant->m_ValueArray[i].m_ID = 100 + i;
    const struct
    {
        uint32_t count;
        uint32_t kept;
    } cases[] = {{2, 2}, {4, 4}, {9, 4}, {0, 0}};
    for (const auto& c : cases)
    {
        ValueArrayConstant* prefix = CloneValueArrayConstantPrefix(*constant, c.count, block);
        ASSERT_NE(prefix, nullptr);
        ASSERT_EQ(prefix->m_Count, c.kept) << c.count;
        for (uint32_t i = 0; i < c.kept; ++i)
        {
            EXPECT_EQ(prefix->m_ValueArray[i].m_ID, 100 + i);
            EXPECT_EQ(prefix->m_ValueArray[i].m_Type, static_cast<uint32_t>(kPositionType));
            EXPECT_EQ(prefix->m_ValueArray[i].m_Index, i);
        }
        EXPECT_NE(prefix->m_ValueArray.Get(), constant->m_ValueArray.Get());
    }
}

TEST(SkeletonValueCopy, APoseFillsTheSlotsItsNodesName)
{
    memory::ChainedAllocator block(4096);
    const uint32_t kinds[] = {kPositionType, kPositionType, kQuaternionType, kScaleType};
    ValueArrayConstant* constant = MakeValueArrayConstantForKinds(kinds, 4, block);
    ValueArray* values = MakeValueArray(*constant, block);
    ASSERT_EQ(values->m_PositionCount, 2u);
    SkeletonPose* pose = NewSkeletonPose(3u, block);
    for (uint32_t i = 0; i < 3; ++i)
    {
        pose->m_X[i].t = math::Float4(1.0f + i, 0, 0, 0);
        pose->m_X[i].q = math::Float4(0, 0, 0.5f * i, 1);
        pose->m_X[i].s = math::Float4(2.0f + i, 1, 1, 1);
    }
    // Node 0 fills position 1; node 2 fills position 0, the rotation and the scale; node 1 nothing, and a
    // slot past the array is skipped.
    SkeletonTQSMap map[3];
    map[0].m_TIndex = 1;
    map[1].m_QIndex = 7;
    map[2].m_TIndex = 0;
    map[2].m_QIndex = 0;
    map[2].m_SIndex = 0;
    SkeletonPoseToValueArray(*pose, map, *values);
    EXPECT_EQ(values->m_PositionValues[0].x, 3.0f);
    EXPECT_EQ(values->m_PositionValues[1].x, 1.0f);
    EXPECT_EQ(values->m_QuaternionValues[0].z, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].x, 4.0f);
}
} // namespace
