// The legacy binder's key hash (the ELF hash of path and attribute) and its open-addressing key set: equal
// keys share an index, keys are numbered in insertion order, and the set grows without losing any.

#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
LegacyBindingKey Key(const std::string& path, int32_t classID, const std::string& attribute, int script = 0)
{
    LegacyBindingKey key;
    key.path = path.c_str();
    key.classID = classID;
    key.attribute = attribute.c_str();
    key.script.SetInstanceID(script);
    return key;
}

TEST(LegacyBindingKeyHash, IsTheElfHashOfPathAndAttributeNeverBelowTwo)
{
    EXPECT_EQ(LegacyBindingElfHash(""), 0u);
    EXPECT_EQ(LegacyBindingElfHash("a"), 0x61u);
    EXPECT_EQ(LegacyBindingElfHash("ab"), 0x61u * 16 + 0x62u);
    // Bytes above 127 count as negative: 0xE9 adds -23, whose top nibble is folded back at once.
    EXPECT_EQ(LegacyBindingElfHash("\xE9"), (0xFFFFFFE9u ^ 0xF0000000u) ^ 0xF0u);
    // Long texts fold the top nibble back in, so the hash keeps its high bits clear.
    EXPECT_EQ(LegacyBindingElfHash("m_LocalRotation.Arm.Hand.Finger") & 0xF0000000u, 0u);
    EXPECT_EQ(LegacyBindingKeyHash("", ""), 4u);
    EXPECT_EQ(LegacyBindingKeyHash("a", "a"), 4u);
    // 0 and 1 mark free buckets.
    EXPECT_EQ(LegacyBindingKeyHash("", "\x04"), 2u);
    EXPECT_EQ(LegacyBindingKeyHash("", "\x05"), 2u);
}

TEST(LegacyBindingKeySet, EqualKeysShareAnIndexAndNewKeysCountUp)
{
    LegacyBindingKeySet set;
    EXPECT_EQ(set.GetBucketCount(), 32);
    EXPECT_EQ(set.Insert(Key("Arm", 4, "m_LocalPosition")), 0);
    EXPECT_EQ(set.Insert(Key("Arm", 4, "m_LocalRotation")), 1);
    EXPECT_EQ(set.Insert(Key("Arm", 4, "m_LocalPosition")), 0);
    // The class and the script tell keys of one path and attribute apart.
    EXPECT_EQ(set.Insert(Key("Arm", 114, "m_LocalPosition")), 2);
    EXPECT_EQ(set.Insert(Key("Arm", 114, "m_LocalPosition", 7)), 3);
    EXPECT_EQ(set.Insert(Key("Arm", 114, "m_LocalPosition", 7)), 3);
    EXPECT_EQ(set.GetCount(), 4);
    EXPECT_EQ(set.Find(Key("Leg", 4, "m_LocalPosition")), nullptr);

    // Many keys: the set doubles before it is half full and every key keeps its number.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(set.Insert(Key("Bone" + std::to_string(i), 4, "m_LocalScale")), 4 + i);
    EXPECT_EQ(set.GetCount(), 304);
    EXPECT_GT(set.GetBucketCount(), 2 * set.GetCount());
    for (int i = 0; i < 300; ++i)
    {
        const LegacyBindingKey* found = set.Find(Key("Bone" + std::to_string(i), 4, "m_LocalScale"));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->index, 4 + i);
    }
    // Sized up front for a rebind's 1024 keys.
    EXPECT_EQ(LegacyBindingKeySet(1024).GetBucketCount(), 4096);
}
} // namespace
