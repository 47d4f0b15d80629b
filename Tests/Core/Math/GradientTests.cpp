// Gradient: defaults, key quantisation and sorting, the repair of short key lists, evaluation and the
// optimised table of merged key times.

#include "Runtime/Core/Math/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

Gradient MakeGradient(const std::vector<GradientColorKey>& colorKeys, const std::vector<GradientAlphaKey>& alphaKeys)
{
    Gradient g;
    g.SetKeys(colorKeys.data(), int(colorKeys.size()), alphaKeys.data(), int(alphaKeys.size()));
    return g;
}

GradientColorKey ColorKey(float r, float g, float b, float time)
{
    return GradientColorKey{ColorRGBAf(r, g, b, 0.25f), time};
}
} // namespace

TEST(GradientTest, DefaultIsTwoOpaqueWhiteKeys)
{
    const Gradient g;
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(0), kOpaqueWhite);
    EXPECT_EQ(g.GetKey(1), kOpaqueWhite);
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetAlphaTime(0), 0);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);
    for (int i = 2; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(g.GetKey(i).GetUInt32(), 0u) << i;
        EXPECT_EQ(g.GetColorTime(i), 0) << i;
        EXPECT_EQ(g.GetAlphaTime(i), 0) << i;
    }
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(g.Evaluate(t), kOpaqueWhite) << t;
}

TEST(GradientTest, ChannelAndTimeQuantisation)
{
    struct Case
    {
        float channel;
        uint8_t byte;
    };
    const Case channels[] = {{1.2f, 255}, {-0.5f, 0},  {0.5f, 128},   {1.0f, 255},
                             {0.0f, 0},   {0.25f, 64}, {0.998f, 254}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : channels)
    {
        Gradient g;
        const GradientColorKey colorKeys[] = {ColorKey(c.channel, 0.0f, 1.0f, 0.0f), ColorKey(0, 0, 0, 1.0f)};
        const GradientAlphaKey alphaKeys[] = {{c.channel, 0.0f}, {0.0f, 1.0f}};
        g.SetKeys(colorKeys, 2, alphaKeys, 2);
        EXPECT_EQ(g.GetKey(0).r, c.byte) << c.channel;
        EXPECT_EQ(g.GetKey(0).a, c.byte) << c.channel;
        EXPECT_EQ(g.GetKey(0).b, 255);
    }

    struct TimeCase
    {
        float time;
        uint16_t fixed;
    };
    const TimeCase times[] = {{1.0f, 65535},
                              {0.5f, 32768},
                              {0.0f, 0},
                              {-3.0f, 0},
                              {2.0f, 65535},
                              {0.25f, 16384},
                              {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const TimeCase& c : times)
    {
        Gradient g;
        const GradientColorKey colorKeys[] = {ColorKey(0, 0, 0, c.time), ColorKey(1, 1, 1, c.time)};
        const GradientAlphaKey alphaKeys[] = {{0.0f, c.time}, {1.0f, c.time}};
        g.SetKeys(colorKeys, 2, alphaKeys, 2);
        EXPECT_EQ(g.GetColorTime(0), c.fixed) << c.time;
        EXPECT_EQ(g.GetAlphaTime(0), c.fixed) << c.time;
    }
}

TEST(GradientTest, KeyCountsAreLimitedAndShortListsRepaired)
{
    // Nine keys: the first eight are kept.
    std::vector<GradientColorKey> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(ColorKey(float(i) / 8.0f, 0, 0, float(i) / 8.0f));
    Gradient g;
    g.SetColorKeys(nine.data(), 9);
    EXPECT_EQ(g.GetNumColorKeys(), 8);
    EXPECT_EQ(g.GetColorTime(7), 57343); // 7/8 of 65535 = 57343.125
    EXPECT_EQ(g.GetKey(7).r, 223);

    // One key (red at 0.3): two red keys at both ends; the alpha bytes are not touched.
    Gradient one;
    const GradientColorKey red = ColorKey(1, 0, 0, 0.3f);
    one.SetColorKeys(&red, 1);
    EXPECT_EQ(one.GetNumColorKeys(), 2);
    EXPECT_EQ(one.GetKey(0), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(one.GetKey(1), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(one.GetColorTime(0), 0);
    EXPECT_EQ(one.GetColorTime(1), 65535);

    // Zero keys: two keys with entry 0's previous colour.
    one.SetColorKeys(nullptr, 0);
    EXPECT_EQ(one.GetNumColorKeys(), 2);
    EXPECT_EQ(one.GetKey(1), ColorRGBA32(255, 0, 0, 255));

    // The same for alpha, leaving r, g, b alone. A negative count is no keys.
    Gradient alpha;
    const GradientAlphaKey half{0.5f, 0.7f};
    alpha.SetAlphaKeys(&half, 1);
    EXPECT_EQ(alpha.GetNumAlphaKeys(), 2);
    EXPECT_EQ(alpha.GetKey(0), ColorRGBA32(255, 255, 255, 128));
    EXPECT_EQ(alpha.GetKey(1), ColorRGBA32(255, 255, 255, 128));
    EXPECT_EQ(alpha.GetAlphaTime(0), 0);
    EXPECT_EQ(alpha.GetAlphaTime(1), 65535);
    alpha.SetAlphaKeys(&half, -4);
    EXPECT_EQ(alpha.GetNumAlphaKeys(), 2);
    EXPECT_EQ(alpha.GetKey(1).a, 128);
}

TEST(GradientTest, KeysAreSortedByTimeWithTheirValues)
{
    Gradient g = MakeGradient({ColorKey(1, 0, 0, 0.8f), ColorKey(0, 0, 1, 0.2f)}, {{1.0f, 0.9f}, {0.0f, 0.1f}});
    EXPECT_EQ(g.GetColorTime(0), 13107);
    EXPECT_EQ(g.GetColorTime(1), 52428);
    EXPECT_EQ(g.GetKey(0).b, 255);
    EXPECT_EQ(g.GetKey(0).r, 0);
    EXPECT_EQ(g.GetKey(1).r, 255);
    EXPECT_EQ(g.GetKey(1).b, 0);
    // The alpha list is sorted on its own: the a bytes move independently of the colours.
    EXPECT_EQ(g.GetAlphaTime(0), 6554);
    EXPECT_EQ(g.GetAlphaTime(1), 58982);
    EXPECT_EQ(g.GetKey(0).a, 0);
    EXPECT_EQ(g.GetKey(1).a, 255);

    // Equal times keep their order; a longer reversed list comes out ascending.
    Gradient ties;
    const GradientColorKey tieKeys[] = {ColorKey(1, 0, 0, 0.5f), ColorKey(0, 1, 0, 0.5f), ColorKey(0, 0, 1, 0.1f)};
    ties.SetColorKeys(tieKeys, 3);
    EXPECT_EQ(ties.GetKey(0).b, 255);
    EXPECT_EQ(ties.GetKey(1).r, 255);
    EXPECT_EQ(ties.GetKey(2).g, 255);

    std::vector<GradientColorKey> reversed;
    for (int i = 7; i >= 0; --i)
        reversed.push_back(ColorKey(float(i) / 7.0f, 0, 0, float(i) / 7.0f));
    Gradient sorted;
    sorted.SetColorKeys(reversed.data(), 8);
    for (int i = 1; i < 8; ++i)
    {
        EXPECT_LT(sorted.GetColorTime(i - 1), sorted.GetColorTime(i)) << i;
        EXPECT_LT(sorted.GetKey(i - 1).r, sorted.GetKey(i).r) << i;
    }
}

TEST(GradientTest, EvaluateBlendsWithAnEightBitFraction)
{
    // Black to white in colour, alpha 0 to 255 over the first half only.
    const Gradient g = MakeGradient({ColorKey(0, 0, 0, 0.0f), ColorKey(1, 1, 1, 1.0f)}, {{0.0f, 0.0f}, {1.0f, 0.5f}});
    struct Case
    {
        float t;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {0.0f, ColorRGBA32(0, 0, 0, 0)},
        {1.0f, ColorRGBA32(255, 255, 255, 255)},
        // t16 32768: colour fraction 128 (255·128/256 = 127.5, floored); alpha at its last key.
        {0.5f, ColorRGBA32(127, 127, 127, 255)},
        // t16 16384: colour fraction 64; alpha fraction 128.
        {0.25f, ColorRGBA32(63, 63, 63, 127)},
        // t16 49151: fraction 191, 255·191/256 = 190.25.
        {0.75f, ColorRGBA32(190, 190, 190, 255)},
        // Outside [0, 1], and NaN, count as the ends.
        {-2.0f, ColorRGBA32(0, 0, 0, 0)},
        {7.0f, ColorRGBA32(255, 255, 255, 255)},
        {std::numeric_limits<float>::quiet_NaN(), ColorRGBA32(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.Evaluate(c.t).GetUInt32(), c.expected.GetUInt32()) << c.t;

    // Falling channels are floored too: white to black at the middle gives 127, not 128.
    const Gradient down =
        MakeGradient({ColorKey(1, 0.5f, 0, 0.0f), ColorKey(0, 0.5f, 1, 1.0f)}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(down.Evaluate(0.5f), ColorRGBA32(127, 128, 127, 255));

    // Keys inside (0, 1): times before the first key and after the last clamp to them.
    const Gradient inner =
        MakeGradient({ColorKey(1, 0, 0, 0.25f), ColorKey(0, 0, 1, 0.75f)}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(inner.Evaluate(0.1f), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(inner.Evaluate(0.9f), ColorRGBA32(0, 0, 255, 255));
}

TEST(GradientTest, EvaluateCoincidentKeysAndManySegments)
{
    // Two keys at one time make a step: the earlier segment reaches the first of them, the next segment
    // starts from the second.
    const Gradient step = MakeGradient(
        {ColorKey(1, 0, 0, 0.0f), ColorKey(1, 0, 0, 0.5f), ColorKey(0, 1, 0, 0.5f), ColorKey(0, 1, 0, 1.0f)},
        {{1.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(step.Evaluate(0.5f), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(step.Evaluate(0.51f), ColorRGBA32(0, 255, 0, 255));

    // Only coincident keys: the zero-length span divides by 1, and t is held at that time (the first key).
    const Gradient flat =
        MakeGradient({ColorKey(1, 0, 0, 0.5f), ColorKey(0, 1, 0, 0.5f)}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(flat.Evaluate(t), ColorRGBA32(255, 0, 0, 255)) << t;

    // Three segments: each t finds its own.
    const Gradient three = MakeGradient({ColorKey(0, 0, 0, 0.0f), ColorKey(1, 0, 0, 1.0f / 3.0f),
                                         ColorKey(1, 1, 0, 2.0f / 3.0f), ColorKey(1, 1, 1, 1.0f)},
                                        {{1.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(three.Evaluate(1.0f / 3.0f), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(three.Evaluate(0.5f).g, 127); // fraction 128 of the second segment
    EXPECT_EQ(three.Evaluate(0.5f).r, 255);
    EXPECT_EQ(three.Evaluate(0.5f).b, 0);
    EXPECT_EQ(three.Evaluate(2.0f / 3.0f), ColorRGBA32(255, 255, 0, 255));
}

TEST(OptimizedGradientTest, DefaultGradient)
{
    OptimizedGradient table;
    table.FromGradient(Gradient());
    ASSERT_EQ(table.count, 2u);
    EXPECT_EQ(table.times[0], 0u);
    EXPECT_EQ(table.times[1], 65535u);
    EXPECT_EQ(table.reciprocals[1], 257u);
    EXPECT_EQ(table.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(table.colors[1], 0xFFFFFFFFu);
}

TEST(OptimizedGradientTest, MergesDeduplicatesAndSortsKeyTimes)
{
    // Colour times 0, 32768, 65535 and alpha times 0, 16384, 65535 merge to four distinct times.
    const Gradient g = MakeGradient({ColorKey(0, 0, 0, 0.0f), ColorKey(1, 0, 0, 0.5f), ColorKey(1, 1, 1, 1.0f)},
                                    {{0.0f, 0.0f}, {1.0f, 0.25f}, {0.5f, 1.0f}});
    OptimizedGradient table;
    table.FromGradient(g);
    ASSERT_EQ(table.count, 4u);
    const uint32_t expectedTimes[] = {0, 16384, 32768, 65535};
    const uint32_t expectedReciprocals[] = {0, (1u << 24) / 16384 + 1, (1u << 24) / 16384 + 1, (1u << 24) / 32767 + 1};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(table.times[k], expectedTimes[k]) << k;
        EXPECT_EQ(table.colors[k], g.Evaluate(float(expectedTimes[k]) / 65535.0f).GetUInt32()) << k;
        if (k > 0)
        {
            EXPECT_EQ(table.reciprocals[k], expectedReciprocals[k]) << k;
        }
    }
    EXPECT_EQ(table.reciprocals[3], 513u);
    EXPECT_EQ(ColorRGBA32(table.colors[1]), ColorRGBA32(127, 0, 0, 255));

    // Eight and eight keys at the same times: no duplicates survive.
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    for (int i = 0; i < 8; ++i)
    {
        colorKeys.push_back(ColorKey(1, 1, 1, float(7 - i) / 7.0f));
        alphaKeys.push_back({1.0f, float(i) / 7.0f});
    }
    OptimizedGradient full;
    full.FromGradient(MakeGradient(colorKeys, alphaKeys));
    ASSERT_EQ(full.count, 8u);
    for (uint32_t k = 1; k < full.count; ++k)
        EXPECT_LT(full.times[k - 1], full.times[k]) << k;
}
