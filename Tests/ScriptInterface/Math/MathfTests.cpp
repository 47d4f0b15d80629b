/*
 * Checks the script Mathf functions on ordinary values and at their edges: ties, NaN, signed zero,
 * and results that don't fit an int. Most checks are tables of inputs and exact results, with a
 * trace naming the failing input. NaN results need std::isnan or ExpectSameFloat, because NaN
 * never compares equal. Script errors arrive as a C++ exception that holds the script exception
 * object.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/ScriptExceptionMessages.h"
#include "Tests/ScriptInterface/Math/MathTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using ZorvaEngine::Mathf;

namespace
{

// Compares floats bit for bit where the sign of zero and NaN matter.
void ExpectSameFloat(float expected, float actual)
{
    // NaN has to be handled first, since EXPECT_EQ fails even for two NaNs. Any NaN is accepted,
    // whatever its bits.
    if (std::isnan(expected))
    {
        EXPECT_TRUE(std::isnan(actual)) << actual;
        return;
    }
    EXPECT_EQ(expected, actual);
    // 0.0f == -0.0f is true, so the line above can't tell them apart; the sign bit can.
    EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << expected << " vs " << actual;
}

// One input with its result from six functions: three that return a float, then the same three
// returning an int.
struct RoundCase
{
    float value;
    float round;
    float floor;
    float ceil;
    int roundToInt;
    int floorToInt;
    int ceilToInt;
};

TEST(Mathf, RoundsTiesToEvenAndFloorsAndCeils)
{
    // A tie goes to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 3.5 gives 4.
    // EXPECT_EQ takes -0 and 0 as equal, so the row for -0.5 says nothing about the sign of its
    // zeros.
    const RoundCase cases[] = {
        {0.5f, 0.0f, 0.0f, 1.0f, 0, 0, 1},        {1.5f, 2.0f, 1.0f, 2.0f, 2, 1, 2},
        {2.5f, 2.0f, 2.0f, 3.0f, 2, 2, 3},        {3.5f, 4.0f, 3.0f, 4.0f, 4, 3, 4},
        {-0.5f, 0.0f, -1.0f, 0.0f, 0, -1, 0},     {-1.5f, -2.0f, -2.0f, -1.0f, -2, -2, -1},
        {-2.5f, -2.0f, -3.0f, -2.0f, -2, -3, -2}, {2.4f, 2.0f, 2.0f, 3.0f, 2, 2, 3},
        {2.6f, 3.0f, 2.0f, 3.0f, 3, 2, 3},        {-2.6f, -3.0f, -3.0f, -2.0f, -3, -3, -2},
        {7.0f, 7.0f, 7.0f, 7.0f, 7, 7, 7},
    };
    for (const RoundCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.round, Mathf::Round(c.value));
        EXPECT_EQ(c.floor, Mathf::Floor(c.value));
        EXPECT_EQ(c.ceil, Mathf::Ceil(c.value));
        EXPECT_EQ(c.roundToInt, Mathf::RoundToInt(c.value));
        EXPECT_EQ(c.floorToInt, Mathf::FloorToInt(c.value));
        EXPECT_EQ(c.ceilToInt, Mathf::CeilToInt(c.value));
    }
    EXPECT_TRUE(std::isnan(Mathf::Ceil(kNaN)));
    EXPECT_TRUE(std::isnan(Mathf::Round(kNaN)));
    // Outside the int range and NaN: the processor's "integer indefinite".
    EXPECT_EQ(INT32_MIN, Mathf::RoundToInt(kNaN));
    EXPECT_EQ(INT32_MIN, Mathf::FloorToInt(3e9f));
    EXPECT_EQ(INT32_MIN, Mathf::CeilToInt(-3e9f));
    // -2147483648 is a valid int, so here INT32_MIN is the true floor and not the out-of-range
    // result.
    EXPECT_EQ(INT32_MIN, Mathf::FloorToInt(-2147483648.0f));
}

TEST(Mathf, ApproximatelyNearTheSmallestNormal)
{
    struct Case
    {
        float a;
        float b;
        bool expected;
    };
    // The tolerance grows with the operands: near 1 a difference of 1e-7 passes and 1e-5 does not,
    // while near 100 a difference of 1e-4 passes. Against zero a small fixed limit remains,
    // between 9e-38 and 1e-37. NaN is near nothing, itself included.
    const Case cases[] = {
        {1.0f, 1.0000001f, true},  {0.0f, 9e-38f, true},    {0.0f, 1e-37f, false},
        {100.0f, 100.0001f, true}, {1.0f, 1.00001f, false}, {0.0f, 0.0f, true},
        {kNaN, kNaN, false},       {0.0f, kNaN, false},     {-1.0f, -1.0000001f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " ~ " << c.b);
        EXPECT_EQ(c.expected, Mathf::Approximately(c.a, c.b));
    }
}

TEST(Mathf, DeltaAngleAndRepeat)
{
    struct Case
    {
        float current;
        float target;
        float delta;
    };
    // The result lies above -180 and goes up to 180 inclusive. 350 - 10 = 340 is more than half a
    // turn and becomes -20; a difference of -180 wraps to 180.
    const Case deltas[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f},  {0.0f, 180.0f, 180.0f},
        {0.0f, 540.0f, 180.0f},  {0.0f, -180.0f, 180.0f}, {90.0f, 90.0f, 0.0f},
    };
    for (const Case& c : deltas)
    {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_EQ(c.delta, Mathf::DeltaAngle(c.current, c.target));
    }

    // Repeat takes away whole lengths rounded down, so negative input lands in the range too: -1 +
    // 360 = 359, and 725 - 2 * 360 = 5.
    EXPECT_EQ(359.0f, Mathf::Repeat(-1.0f, 360.0f));
    EXPECT_EQ(5.0f, Mathf::Repeat(725.0f, 360.0f));
    EXPECT_EQ(0.5f, Mathf::Repeat(2.5f, 1.0f));
    // A length of zero gives NaN and raises nothing.
    EXPECT_TRUE(std::isnan(Mathf::Repeat(3.0f, 0.0f)));
}

TEST(Mathf, MinAndMaxTakeTheSecondOperandOnNaN)
{
    // A comparison with NaN is false, and the second operand is what a false comparison selects.
    // Swapping the arguments therefore changes the result.
    ExpectSameFloat(1.0f, Mathf::Min(kNaN, 1.0f));
    ExpectSameFloat(kNaN, Mathf::Min(1.0f, kNaN));
    ExpectSameFloat(1.0f, Mathf::Max(kNaN, 1.0f));
    ExpectSameFloat(kNaN, Mathf::Max(1.0f, kNaN));
    EXPECT_EQ(-3, Mathf::Min(-3, 2));
    EXPECT_EQ(2, Mathf::Max(-3, 2));
}

TEST(Mathf, MinAndMaxOverArrays)
{
    struct Case
    {
        std::vector<float> values;
        float min;
        float max;
    };
    // An empty array gives 0. The search starts from the first element, so a later NaN loses its
    // comparison and is skipped, while a NaN in first place is never replaced.
    const Case cases[] = {
        {{}, 0.0f, 0.0f},     {{3.0f, kNaN, 1.0f}, 1.0f, 3.0f},          {{kNaN, 1.0f}, kNaN, kNaN},
        {{2.0f}, 2.0f, 2.0f}, {{-1.0f, 4.0f, -7.0f, 4.0f}, -7.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.values.size());
        ExpectSameFloat(c.min, Mathf::Min(std::span<const float>(c.values)));
        ExpectSameFloat(c.max, Mathf::Max(std::span<const float>(c.values)));
    }
    ExpectSameFloat(1.0f, Mathf::Min({3.0f, kNaN, 1.0f}));
}

TEST(Mathf, ClampSignAbsAndInterpolation)
{
    // The lower limit is tested first: 5 is below 10, so the result is 10 although the upper limit
    // is 0.
    EXPECT_EQ(10.0f, Mathf::Clamp(5.0f, 10.0f, 0.0f));
    // NaN is neither below the minimum nor above the maximum, so it passes through.
    EXPECT_TRUE(std::isnan(Mathf::Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    EXPECT_EQ(0.0f, Mathf::Clamp01(-2.0f));
    EXPECT_EQ(1.0f, Mathf::Clamp01(2.0f));
    EXPECT_EQ(3, Mathf::Clamp(5, 0, 3));

    // Zero of either sign counts as positive. NaN fails the "at least zero" test and ends up as
    // -1.
    EXPECT_EQ(1.0f, Mathf::Sign(0.0f));
    EXPECT_EQ(1.0f, Mathf::Sign(-0.0f));
    EXPECT_EQ(-1.0f, Mathf::Sign(kNaN));
    EXPECT_EQ(-1.0f, Mathf::Sign(-3.0f));

    ExpectSameFloat(-0.0f, Mathf::Abs(-0.0f));
    ExpectSameFloat(2.0f, Mathf::Abs(-2.0f));
    EXPECT_EQ(5, Mathf::Abs(-5));
    EXPECT_EQ(INT32_MAX, Mathf::Abs(-INT32_MAX));
    try
    {
        // The positive counterpart, 2147483648, does not fit an int, so this one value raises
        // where -INT32_MAX above is fine.
        Mathf::Abs(INT32_MIN);
        ADD_FAILURE() << "Abs(int.MinValue) must raise";
    }
    catch (const scripthost::ScriptExceptionThrow& e)
    {
        EXPECT_STREQ("System.OverflowException", e.exception->GetClass()->GetFullName().c_str());
        EXPECT_STREQ(ZorvaEngine::kAbsOverflowMessage, scripthost::StringToUtf8(e.exception->m_Message).c_str());
    }

    // Lerp limits its factor to 0..1, so 1.5 stops at 10.
    EXPECT_EQ(10.0f, Mathf::Lerp(0.0f, 10.0f, 1.5f));
    EXPECT_EQ(0.0f, Mathf::Lerp(0.0f, 10.0f, -1.0f));
    EXPECT_EQ(5.0f, Mathf::SmoothStep(0.0f, 10.0f, 0.5f));
    // The factor t becomes t * t * (3 - 2 * t): 0.0625 * 2.5 = 0.15625, which is 1.5625 on the way
    // from 0 to 10.
    EXPECT_EQ(1.5625f, Mathf::SmoothStep(0.0f, 10.0f, 0.25f));
}

TEST(Mathf, TranscendentalsRoundTheDoubleResult)
{
    // Each is the double function of the widened float, rounded once.
    const float inputs[] = {0.1f, 0.5f, 1.0f, 2.0f, 3.0f};
    for (float f : inputs)
    {
        SCOPED_TRACE(f);
        EXPECT_EQ(static_cast<float>(std::sin(static_cast<double>(f))), Mathf::Sin(f));
        EXPECT_EQ(static_cast<float>(std::sqrt(static_cast<double>(f))), Mathf::Sqrt(f));
        EXPECT_EQ(static_cast<float>(std::log10(static_cast<double>(f))), Mathf::Log10(f));
    }
    // Input outside a function's domain comes back as NaN, not as a script exception.
    EXPECT_TRUE(std::isnan(Mathf::Sqrt(-1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Acos(1.5f)));
    EXPECT_TRUE(std::isnan(Mathf::Log(-1.0f)));
    EXPECT_EQ(static_cast<float>(std::atan2(1.0, -1.0)), Mathf::Atan2(1.0f, -1.0f));
    EXPECT_EQ(8.0f, Mathf::Pow(2.0f, 3.0f));
}
} // namespace
