/*
 * Checks the mapping between shader property names and integer indices. Make turns a text into an
 * index, TextOf goes back to the text, and FindByHash finds a registered text from a 28-bit hash.
 * Built-in names carry a kind in the top two bits and a table position below, while other names
 * are numbered upward from the low range. The registry is shared by the whole process, so the
 * tests compare ordinary indices with each other and not with fixed numbers.
 */
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>

using Lumaquill::FastPropertyName;

namespace
{
struct BuiltinCase
{
    const char* text;
    // Kind bits combined with the table position, so "_Time" at position 63 of kind 0x40000000 is
    // 0x4000003F.
    uint32_t index;
    const char* name; // the text of the index (the primary name for aliases)
};

// Some texts share an index: "zorva_World2Shadow0" and "zorva_World2Shadow" both give position 5,
// and TextOf answers "_World2Shadow" for either. An alias therefore does not come back as the text
// that was passed in.
const BuiltinCase kBuiltinCases[] = {
    {"_Time", 0x40000000u | 63, "_Time"},
    {"zorva_LightColor0", 0x40000000u | 0, "zorva_LightColor0"},
    {"glstate_light1_position", 0x40000000u | 9, "zorva_LightPosition1"},
    {"glstate_light3_spotDirection", 0x40000000u | 19, "zorva_SpotDirection3"},
    {"glstate_light2_attenuation", 0x40000000u | 26, "zorva_LightAtten2"},
    {"zorva_CameraWorldClipPlanes5", 0x40000000u | 84, "zorva_CameraWorldClipPlanes5"},
    {"bump_TexelSize", 0x40000000u | 92, "bump_TexelSize"},
    {"_glesFogParams", 0x40000000u | 117, "_glesFogParams"},
    {"zorva_MatrixV", 0x80000000u | 0, "zorva_MatrixV"},
    {"zorva_World2Shadow0", 0x80000000u | 5, "_World2Shadow"},
    {"zorva_World2Shadow", 0x80000000u | 5, "_World2Shadow"},
    {"zorva_World2Shadow3", 0x80000000u | 8, "_World2Shadow3"},
    {"_LightMatrix0", 0x80000000u | 14, "_LightMatrix0"},
    {"white", 0xC0000000u | 0, "white"},
    {"bump", 0xC0000000u | 7, "bump"},
    {"zorva_RandomRotation16", 0xC0000000u | 13, "zorva_RandomRotation16"},
};
} // namespace

TEST(FastPropertyName, BuiltinNamesCarryTheirKindBitsAndTableIndex)
{
    for (const BuiltinCase& c : kBuiltinCases)
    {
        SCOPED_TRACE(c.text);
        const FastPropertyName name = FastPropertyName::Make(c.text);
        // The index is signed, so kinds 0x80000000 and 0xC0000000 are negative numbers. A test for
        // a negative index cannot tell an unset name from a built-in one.
        EXPECT_EQ(static_cast<uint32_t>(name.index), c.index);
        EXPECT_TRUE(name.IsBuiltin());
        EXPECT_STREQ(FastPropertyName::TextOf(name.index), c.name);
    }
}

TEST(FastPropertyName, OrdinaryNamesAreNumberedConsecutivelyRegardlessOfBuiltins)
{
    const FastPropertyName first = FastPropertyName::Make("_OrdinaryA");
    // The three built-ins registered in between, one of each kind, must not use up ordinary
    // numbers.
    FastPropertyName::Make("_Time");
    FastPropertyName::Make("bump");
    FastPropertyName::Make("zorva_MatrixVP");
    const FastPropertyName second = FastPropertyName::Make("_OrdinaryB");
    EXPECT_GE(first.index, 0);
    // Ordinary numbers have to stay below 0x40000000, or they would run into the kind bits.
    EXPECT_LT(first.index, 0x40000000);
    EXPECT_EQ(second.index, first.index + 1);
    EXPECT_FALSE(first.IsBuiltin());

    // Asking again registers nothing new.
    EXPECT_EQ(FastPropertyName::Make("_OrdinaryA").index, first.index);
    EXPECT_EQ(FastPropertyName::Make("_OrdinaryC").index, second.index + 1);

    // Built-in lookups are case-sensitive.
    const FastPropertyName lower = FastPropertyName::Make("_time");
    EXPECT_FALSE(lower.IsBuiltin());
    // "_OrdinaryC" took the number after second, so this one is two further on.
    EXPECT_EQ(lower.index, second.index + 2);
    EXPECT_STREQ(FastPropertyName::TextOf(lower.index), "_time");
}

TEST(FastPropertyName, TextOfUnsetOrUnknownIndexIsNoninit)
{
    // As bits, -1 has both kind bits set like a built-in of the last kind, so it has to be told
    // apart before any table is consulted.
    EXPECT_STREQ(FastPropertyName::TextOf(-1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::TextOf(0x3FFFFFF0), "<noninit>");
    // A temporary text is copied by the registry.
    char buffer[32];
    std::strcpy(buffer, "_Transient");
    const FastPropertyName name = FastPropertyName::Make(buffer);
    // Had the registry kept the caller's pointer, the lookup below would now give the new text.
    std::strcpy(buffer, "_Overwritten");
    EXPECT_STREQ(FastPropertyName::TextOf(name.index), "_Transient");
}

// The top four bits of the checksum are masked off: 0xCBF43926, the standard check value for
// "123456789", becomes 0x0BF43926.
TEST(FastPropertyName, HashNameIsLow28BitsOfCRC32)
{
    EXPECT_EQ(FastPropertyName::HashName(""), 0u);
    EXPECT_EQ(FastPropertyName::HashName("abc"), 0x052441C2u);
    EXPECT_EQ(FastPropertyName::HashName("123456789"), 0xCBF43926u & 0x0FFFFFFFu);
}

TEST(FastPropertyName, FindByHashFindsOnlyRegisteredTexts)
{
    FastPropertyName found;
    FastPropertyName::FindByHash(found, FastPropertyName::HashName("_NeverRegisteredName"));
    EXPECT_EQ(found.index, -1);

    // A built-in name is found only once it went through Init.
    FastPropertyName::FindByHash(found, FastPropertyName::HashName("_CosTime"));
    // This holds only while nothing earlier in the process has registered "_CosTime", so other
    // tests here should not use that name.
    EXPECT_EQ(found.index, -1);
    const FastPropertyName cosTime = FastPropertyName::Make("_CosTime");
    FastPropertyName::FindByHash(found, FastPropertyName::HashName("_CosTime"));
    EXPECT_EQ(found.index, cosTime.index);

    const FastPropertyName color = FastPropertyName::Make("_HashedColor");
    FastPropertyName::FindByHash(found, FastPropertyName::HashName("_HashedColor"));
    EXPECT_EQ(found.index, color.index);
}

TEST(FastPropertyName, CleanupForgetsTextsButNeverReusesOrdinaryIndices)
{
    const FastPropertyName before = FastPropertyName::Make("_BeforeCleanup");
    FastPropertyName::CleanupRegistry();
    EXPECT_STREQ(FastPropertyName::TextOf(before.index), "<noninit>");
    const FastPropertyName after = FastPropertyName::Make("_AfterCleanup");
    // Numbering continues after a cleanup, so an old index that someone still holds cannot come to
    // mean a different text.
    EXPECT_GT(after.index, before.index);
    // Built-in indices come from fixed tables and are the same after a cleanup.
    EXPECT_EQ(FastPropertyName::Make("_Time").index, static_cast<int32_t>(0x40000000u | 63));
    // Leaves the shared registry without this test's names for whatever runs next.
    FastPropertyName::CleanupRegistry();
}
