// The ease curves against a table computed apart from the code (with the same precision rules), their end
// values, the in-out midpoints, Punch, a zero duration and the mapping from GoEase values.

#include "Game/Tween/GoEasing.h"
#include "Game/Tween/GoTween.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
// One ease value with its expected results at five points of the curve.
struct EaseRow
{
    // The raw number given to GoEaseEquationFor, and the label printed when a row fails.
    int32_t ease;
    float values[5]; // at t = 0, d/4, d/2, 3d/4, d with b = 2, c = 3, d = 2
};

// Rows 0 to 30 run from b = 2 to b + c = 5. Row 31 is 0 at both ends whatever b and c are, so
// loops that check b and b + c must leave it out. As an example, row 4 follows c * (t / d)^2 + b:
// at t = 0.5 that is 3 * 0.0625 + 2 = 2.1875.
const EaseRow kEaseTable[] = {
    {0, {2.0f, 2.75f, 3.5f, 4.25f, 5.0f}},
    {1, {2.0f, 2.22836161f, 2.87867975f, 3.85194969f, 5.0f}},
    {2, {2.0f, 3.14805031f, 4.12132025f, 4.77163839f, 5.0f}},
    {3, {2.0f, 2.43933988f, 3.5f, 4.56066036f, 5.0f}},
    {4, {2.0f, 2.1875f, 2.75f, 3.6875f, 5.0f}},
    {5, {2.0f, 3.3125f, 4.25f, 4.8125f, 5.0f}},
    {6, {2.0f, 2.375f, 3.5f, 4.625f, 5.0f}},
    {7, {2.0f, 2.046875f, 2.375f, 3.265625f, 5.0f}},
    {8, {2.0f, 3.734375f, 4.625f, 4.953125f, 5.0f}},
    {9, {2.0f, 2.1875f, 3.5f, 4.8125f, 5.0f}},
    {10, {2.0f, 2.01171875f, 2.1875f, 2.94921875f, 5.0f}},
    {11, {2.0f, 4.05078125f, 4.8125f, 4.98828125f, 5.0f}},
    {12, {2.0f, 2.09375f, 3.5f, 4.90625f, 5.0f}},
    {13, {2.0f, 2.00292969f, 2.09375f, 2.71191406f, 5.0f}},
    {14, {2.0f, 4.28808594f, 4.90625f, 4.99707031f, 5.0f}},
    {15, {2.0f, 2.046875f, 3.5f, 4.953125f, 5.0f}},
    {16, {2.0f, 2.01657271f, 2.09375f, 2.53033018f, 5.0f}},
    {17, {2.0f, 4.46966982f, 4.90625f, 4.98342705f, 5.0f}},
    {18, {2.0f, 2.046875f, 3.5f, 4.953125f, 5.0f}},
    {19, {2.0f, 2.09526253f, 2.40192389f, 3.01568651f, 5.0f}},
    {20, {2.0f, 3.98431349f, 4.59807634f, 4.90473747f, 5.0f}},
    {21, {2.0f, 2.20096183f, 3.5f, 4.79903793f, 5.0f}},
    {22, {2.0f, 1.98342717f, 1.953125f, 2.26516509f, 5.0f}},
    {23, {2.0f, 4.73483515f, 5.046875f, 5.01657295f, 5.0f}},
    {24, {2.0f, 2.03590822f, 3.5f, 4.96409178f, 5.0f}},
    {25, {2.0f, 1.80759037f, 1.73690748f, 2.54777098f, 5.0f}},
    {26, {2.0f, 4.45222902f, 5.26309252f, 5.19240952f, 5.0f}},
    {27, {2.0f, 1.70095444f, 3.5f, 5.29904556f, 5.0f}},
    {28, {2.0f, 2.08203125f, 2.703125f, 3.58203125f, 5.0f}},
    {29, {2.0f, 3.41796875f, 4.296875f, 4.91796875f, 5.0f}},
    {30, {2.0f, 2.3515625f, 3.5f, 4.6484375f, 5.0f}},
    {31, {0.0f, -0.459279329f, -0.0811898708f, 4.60959315e-09f, 0.0f}},
};

// Within a few single-precision steps of the expected value.
void ExpectNearFloat(float expected, float actual, int32_t ease, float t)
{
    // The relative part alone would shrink to almost nothing near 0, where row 31 has its ends, so
    // 1e-6 is added. An expected 5.0 allows about 3.5e-6, an expected 0 allows 1e-6.
    EXPECT_NEAR(expected, actual, std::fabs(expected) * 5e-7f + 1e-6f) << "ease " << ease << " at t = " << t;
}

// True for the multiples of 3 from 3 to 30. Their table rows hold 3.5 at d/2, which is b + c/2.
// Row 0 passes through that point too but is not counted here.
bool IsInOut(int32_t ease)
{
    return ease == 3 || ease == 6 || ease == 9 || ease == 12 || ease == 15 || ease == 18 || ease == 21 || ease == 24 ||
           ease == 27 || ease == 30;
}
} // namespace

TEST(GoEasingTest, EveryCurveMatchesTheTableAtFivePoints)
{
    for (const EaseRow& row : kEaseTable)
    {
        const GoEaseEquation equation = GoEaseEquationFor(row.ease);
        for (int i = 0; i < 5; ++i)
        {
            // Gives 0, 0.5, 1, 1.5 and 2, the quarter points of d = 2. All are exact in binary, so
            // the input adds no rounding of its own.
            const float t = 0.5f * static_cast<float>(i);
            ExpectNearFloat(row.values[i], equation(t, 2.0f, 3.0f, 2.0f), row.ease, t);
        }
    }
}

// Checks the ends and middles with other starts, changes and durations than the table uses, so a
// curve that only fits b = 2, c = 3, d = 2 would fail here.
TEST(GoEasingTest, EndValuesAndInOutMidpoints)
{
    struct Case
    {
        float b, c, d;
    };
    // A plain unit case, a negative start with a duration that has no exact float value, and a
    // falling change from a large start.
    const Case cases[] = {{0.0f, 1.0f, 1.0f}, {-4.0f, 10.0f, 0.35f}, {100.0f, -7.5f, 3.0f}};
    for (const Case& k : cases)
    {
        // Stops at 30 because value 31 does not travel from b to b + c.
        for (int32_t ease = 0; ease < 31; ++ease)
        {
            const GoEaseEquation equation = GoEaseEquationFor(ease);
            // Rounding grows with the size of the operands, so the tolerance does too: for b = 100
            // and c = -7.5 it is about 1.1e-4.
            const float tolerance = 1e-6f * (1.0f + std::fabs(k.b) + std::fabs(k.c));
            EXPECT_NEAR(k.b, equation(0.0f, k.b, k.c, k.d), tolerance) << "ease " << ease;
            EXPECT_NEAR(k.b + k.c, equation(k.d, k.b, k.c, k.d), tolerance) << "ease " << ease;
            if (IsInOut(ease))
            {
                // Halfway through, an in-out curve has made half its change: b = -4 and c = 10
                // expect 1. The tolerance is looser than at the ends.
                EXPECT_NEAR(k.b + k.c / 2.0f, equation(k.d / 2.0f, k.b, k.c, k.d), 1e-4f * (1.0f + std::fabs(k.b)))
                    << "ease " << ease;
            }
        }
    }
}

TEST(GoEasingTest, PunchRestsAtZeroWhateverTheStart)
{
    for (float b : {0.0f, 100.0f, -3.0f})
    {
        // Exact comparison on purpose: both ends must be 0 itself, not a small remainder of the
        // wave.
        EXPECT_EQ(0.0f, GoEaseElastic::Punch(0.0f, b, 1.0f, 2.0f));
        EXPECT_EQ(0.0f, GoEaseElastic::Punch(2.0f, b, 1.0f, 2.0f));
        // With c = 1 the swing stays below 1 in size. A start of 100 that leaked into the result
        // would break this.
        EXPECT_LT(std::fabs(GoEaseElastic::Punch(0.3f, b, 1.0f, 2.0f)), 1.0f);
    }
}

TEST(GoEasingTest, AZeroDurationGivesTheEndValue)
{
    for (int32_t ease = 0; ease < 31; ++ease)
    {
        const GoEaseEquation equation = GoEaseEquationFor(ease);
        // With d = 0 a plain t / d would be 0/0 at t = 0 and infinite at t = 1. The exact 5 = 2 +
        // 3 shows that neither reaches the result, since a NaN compares unequal to everything.
        for (float t : {0.0f, 1.0f})
        {
            const float value = equation(t, 2.0f, 3.0f, 0.0f);
            EXPECT_EQ(5.0f, value) << "ease " << ease << " at t = " << t;
        }
    }
    // Punch has no end value to jump to, so a zero duration gives its resting 0 and not b + c.
    EXPECT_EQ(0.0f, GoEaseElastic::Punch(0.0f, 2.0f, 3.0f, 0.0f));
}

TEST(GoEasingTest, EaseFunctionForMapsOutOfRangeValuesToLinearAndMakesNewObjects)
{
    // 32 is the first number past the table; -1 covers the negative side.
    for (int32_t value : {32, -1, 1000})
    {
        EXPECT_EQ(&GoEaseLinear::EaseNone, GoEaseEquationFor(value)) << value;
        GoEaseFunction* function = GoTweenHelpers::EaseFunctionFor(static_cast<GoEase>(value));
        // Linear at half the duration: 2 + 3 * 1 / 2 = 3.5.
        EXPECT_FLOAT_EQ(3.5f, function->Invoke(1.0f, 2.0f, 3.0f, 2.0f));
    }
    // Two requests for the same ease must give separate objects that compute the same values, so
    // callers cannot count on comparing function pointers to recognise an ease.
    GoEaseFunction* first = GoTweenHelpers::EaseFunctionFor(GoEase::BackOut);
    GoEaseFunction* second = GoTweenHelpers::EaseFunctionFor(GoEase::BackOut);
    EXPECT_NE(first, second);
    for (float t : {0.0f, 0.3f, 1.1f, 2.0f})
        EXPECT_EQ(first->Invoke(t, 1.0f, 2.0f, 2.0f), second->Invoke(t, 1.0f, 2.0f, 2.0f));
}
