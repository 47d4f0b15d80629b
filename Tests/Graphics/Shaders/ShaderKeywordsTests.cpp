/*
 * Checks the registry that numbers shader keywords and the 64-bit set that holds one bit per
 * number. Built-in keywords take 0 to 18 and user keywords follow in the order they are first
 * asked for, up to 63; 64 is the answer when the registry is full. The registry is shared state,
 * so the fixture empties it around each test and the expected numbers can be exact.
 */
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>

// Inside the engine's namespace: the device headers declare names of their own stand-ins globally.
namespace Lumaquill
{

namespace
{
class ShaderKeywords : public ::testing::Test
{
  protected:
    void SetUp() override { KeywordRegistry::Cleanup(); }
    void TearDown() override { KeywordRegistry::Cleanup(); }
};
} // namespace

TEST_F(ShaderKeywords, BuiltinsComeFirstInTableOrder)
{
    // The position in this array is the expected number, so the order matters.
    const char* const builtins[] = {"SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
                                    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
                                    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
                                    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
                                    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};
    // The first user keyword, asked before any built-in, still comes after all of them.
    EXPECT_EQ(KeywordRegistry::GetKeyword("MY_FIRST_KEYWORD"), 19);
    for (int i = 0; i < kBuiltinKeywordCount; ++i)
        EXPECT_EQ(KeywordRegistry::GetKeyword(builtins[i]), i) << builtins[i];
    EXPECT_EQ(KeywordRegistry::GetKeyword("MY_FIRST_KEYWORD"), 19);
    // Names are case-sensitive: "spot" is not the built-in "SPOT" but a second user keyword.
    EXPECT_EQ(KeywordRegistry::GetKeyword("spot"), 20);
}

TEST_F(ShaderKeywords, FullRegistryAnswers64AndRegistersNothing)
{
    for (int i = kBuiltinKeywordCount; i < kMaxShaderKeywords; ++i)
        EXPECT_EQ(KeywordRegistry::GetKeyword(("KW_" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(KeywordRegistry::GetCount(), 64);
    // Asked twice to show that a refused name is not remembered and does not move the count.
    EXPECT_EQ(KeywordRegistry::GetKeyword("ONE_TOO_MANY"), 64);
    EXPECT_EQ(KeywordRegistry::GetKeyword("ONE_TOO_MANY"), 64);
    EXPECT_EQ(KeywordRegistry::GetCount(), 64);
    EXPECT_EQ(KeywordRegistry::GetKeyword("KW_63"), 63);

    KeywordBitSet set;
    // The full registry's answer can be passed straight on: 64 is outside the set and changes no
    // bit.
    set.Enable(64);
    EXPECT_EQ(set.Bits(), 0u);
    EXPECT_FALSE(set.IsEnabled(64));
    const char* const texts[] = {"KW_63", "ONE_TOO_MANY"};
    EXPECT_EQ(KeywordBitSet::FromTexts(texts, 2).Bits(), uint64_t(1) << 63);
}

TEST_F(ShaderKeywords, SetOperations)
{
    KeywordBitSet set;
    set.Enable(40);
    // Keyword 40 is bit 40 - 32 = 8 of the high word.
    EXPECT_EQ(set.HighWord(), 1u << 8);
    EXPECT_EQ(set.LowWord(), 0u);
    set.Enable(3);
    EXPECT_TRUE(set.IsEnabled(3));
    set.Disable(40);
    EXPECT_FALSE(set.IsEnabled(40));
    EXPECT_EQ(set.Bits(), 1u << 3);
    set.Disable(-1);
    set.Enable(-1);
    EXPECT_EQ(set.Bits(), 1u << 3);

    KeywordBitSet other;
    other.Enable(63);
    set.Union(other);
    EXPECT_EQ(set.Bits(), (uint64_t(1) << 63) | (1u << 3));

    // A material listing the same keyword twice has its bit once.
    const char* const texts[] = {"LIGHTMAP_ON", "MY_MATERIAL_KEYWORD", "LIGHTMAP_ON"};
    const KeywordBitSet material = KeywordBitSet::FromTexts(texts, 3);
    // LIGHTMAP_ON is built-in number 13, and the material's own keyword is the first user one, 19.
    EXPECT_EQ(material.Bits(), (uint64_t(1) << 13) | (uint64_t(1) << 19));

    GetGlobalKeywordSet().Reset();
    GetGlobalKeywordSet().Union(material);
    EXPECT_TRUE(GetGlobalKeywordSet().IsEnabled(13));
    GetGlobalKeywordSet().Reset();
}
} // namespace Lumaquill
