// The named value id table: every entry is the CRC-32 of its name, and indices outside it give 0.

#include "Runtime/Animation/Velarin/NamedValueIds.h"
#include "Runtime/Core/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
TEST(VelarinNamedValueIds, EveryEntryIsTheCrcOfItsName)
{
    std::set<uint32_t> distinct;
    for (int i = 0; i < velarin::kNamedValueIdCount; ++i)
    {
        const char* name = velarin::NamedValueNameByIndex(i);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(velarin::NamedValueIdByIndex(i), ComputeCRC32(name, std::strlen(name))) << name;
        distinct.insert(velarin::NamedValueIdByIndex(i));
    }
    EXPECT_EQ(distinct.size(), 103u);
    EXPECT_STREQ(velarin::NamedValueNameByIndex(0), "T");
    EXPECT_STREQ(velarin::NamedValueNameByIndex(velarin::kGravityWeightNamedValueIndex), "GravityWeight");
    EXPECT_STREQ(velarin::NamedValueNameByIndex(102), "DynamicCurve");
    EXPECT_EQ(velarin::NamedValueIdByIndex(velarin::kGravityWeightNamedValueIndex), 0x7D7FBE84u);
    // zlib's crc32 of the single byte "T".
    EXPECT_EQ(velarin::NamedValueIdByIndex(0), 0xBE047A60u);
}

TEST(VelarinNamedValueIds, IndicesOutsideTheTableGiveZero)
{
    for (int index : {-1, 103, 1 << 30})
    {
        EXPECT_EQ(velarin::NamedValueIdByIndex(index), 0u) << index;
        EXPECT_EQ(velarin::NamedValueNameByIndex(index), nullptr) << index;
    }
}
} // namespace
