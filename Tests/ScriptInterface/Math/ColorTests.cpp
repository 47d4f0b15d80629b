/*
 * Checks the script colour types: named colours, conversion between float and byte channels,
 * arithmetic, equality, hashing and text. Floats are compared exactly, so expected values are
 * worked out with a stated precision and rounded to float once. The conversions are implicit and
 * are exercised by plain initialisation from the other type.
 */
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Tests/ScriptInterface/Math/MathTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZorvaEngine::Color;
using ZorvaEngine::Color32;

namespace
{

// Exact comparison, channel by channel. NaN is unequal to itself, so a NaN channel can't be
// checked with this helper; Equals is used for that.
void ExpectColor(const Color& expected, const Color& actual)
{
    EXPECT_EQ(expected.r, actual.r);
    EXPECT_EQ(expected.g, actual.g);
    EXPECT_EQ(expected.b, actual.b);
    EXPECT_EQ(expected.a, actual.a);
}

TEST(ScriptColor, NamedColours)
{
    struct Case
    {
        const char* name;
        Color colour;
        Color expected;
    };
    const Case cases[] = {
        {"red", Color::get_red(), Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {"green", Color::get_green(), Color(0.0f, 1.0f, 0.0f, 1.0f)},
        {"blue", Color::get_blue(), Color(0.0f, 0.0f, 1.0f, 1.0f)},
        {"white", Color::get_white(), Color(1.0f, 1.0f, 1.0f, 1.0f)},
        {"black", Color::get_black(), Color(0.0f, 0.0f, 0.0f, 1.0f)},
        // Not (1, 1, 0, 1): 235/255 green and 4/255 blue.
        {"yellow", Color::get_yellow(),
         Color(1.0f, static_cast<float>(235.0 / 255.0), static_cast<float>(4.0 / 255.0), 1.0f)},
        {"cyan", Color::get_cyan(), Color(0.0f, 1.0f, 1.0f, 1.0f)},
        {"magenta", Color::get_magenta(), Color(1.0f, 0.0f, 1.0f, 1.0f)},
        {"gray", Color::get_gray(), Color(0.5f, 0.5f, 0.5f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectColor(c.expected, c.colour);
    }
    // The same two yellow channels as literals, so the check does not depend on the divisions in
    // the table.
    EXPECT_EQ(0.921568632f, Color::get_yellow().g);
    EXPECT_EQ(0.0156862754f, Color::get_yellow().b);
    // The constructor with three arguments gives an alpha of 1.
    EXPECT_EQ(1.0f, Color(0.1f, 0.2f, 0.3f).a);
}

TEST(ScriptColor, Color32ConversionBothWays)
{
    struct Case
    {
        Color colour;
        Color32 bytes;
    };
    // Channels are limited to 0..1, multiplied by 255 and cut off, not rounded: 0.5 gives 127.5
    // and so 127, 0.999 gives 254.745 and so 254. -3 ends at 0 and 2 at 255.
    const Case cases[] = {
        {Color(1.0f, 0.5f, 0.0f, -3.0f), Color32(255, 127, 0, 0)},
        {Color(0.999f, 2.0f, 0.0039f, 1.0f), Color32(254, 255, 0, 255)},
        {Color(0.2f, 0.4f, 0.6f, 0.8f), Color32(51, 102, 153, 204)},
        // A NaN channel converts to 0.
        {Color(kNaN, 1.0f, 1.0f, 1.0f), Color32(0, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colour.ToString().c_str());
        const Color32 converted = c.colour;
        EXPECT_EQ(c.bytes.r, converted.r);
        EXPECT_EQ(c.bytes.g, converted.g);
        EXPECT_EQ(c.bytes.b, converted.b);
        EXPECT_EQ(c.bytes.a, converted.a);
    }

    // The way back divides by 255, so 0.5 does not survive the round trip: 127 / 255 is
    // 0.498039216.
    const Color back = Color32(255, 127, 0, 0);
    ExpectColor(Color(1.0f, 0.498039216f, 0.0f, 0.0f), back);
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(i);
        const Color fromByte = Color32(byte, byte, byte, byte);
        // The division is done in double and rounded to float once.
        EXPECT_EQ(static_cast<float>(i / 255.0), fromByte.r);
    }
    EXPECT_EQ("RGBA(255, 127, 0, 0)", Color32(255, 127, 0, 0).ToString());
}

TEST(ScriptColor, ArithmeticAndComparison)
{
    const Color a(0.0f, 0.2f, 0.4f, 0.0f);
    const Color b(1.0f, 0.6f, 0.0f, 1.0f);
    // Lerp limits its factor to 0..1, so 2 gives exactly b and -1 exactly a.
    ExpectColor(b, Color::Lerp(a, b, 2.0f));
    ExpectColor(a, Color::Lerp(a, b, -1.0f));
    // Alpha takes part in the arithmetic like the other channels: 1 - 1 leaves 0.
    ExpectColor(Color(0.0f, 0.0f, 0.0f, 0.0f), Color::get_white() - Color::get_white());
    ExpectColor(Color(0.5f, 0.5f, 0.5f, 0.5f), Color::get_white() * 0.5f);
    // The weights are widened to double, summed and rounded once. Alpha has no part in the sum.
    EXPECT_EQ(static_cast<float>(static_cast<double>(0.299f) * 1.0 + static_cast<double>(0.587f) * 0.5 +
                                 static_cast<double>(0.114f) * 0.25),
              Color(1.0f, 0.5f, 0.25f, 0.0f).get_grayscale());

    // Equals treats NaN as equal to NaN, unlike the == operator on floats.
    EXPECT_TRUE(Color(1.0f, 0.0f, 0.0f, kNaN).Equals(Color(1.0f, 0.0f, 0.0f, kNaN)));
    // Equals also requires the same type. A Vector4 with the same four numbers is not equal,
    // although the colour converts to one and shares its hash.
    EXPECT_FALSE(Color(1.0f, 2.0f, 3.0f, 4.0f).Equals(ZorvaEngine::Vector4(1.0f, 2.0f, 3.0f, 4.0f)));
    const ZorvaEngine::Vector4 v = Color(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(v.Equals(ZorvaEngine::Vector4(1.0f, 2.0f, 3.0f, 4.0f)));
    EXPECT_EQ(v.GetHashCode(), Color(1.0f, 2.0f, 3.0f, 4.0f).GetHashCode());
    EXPECT_EQ("RGBA(1.000, 0.500, 0.000, 1.000)", Color(1.0f, 0.5f, 0.0f).ToString());
}
} // namespace
