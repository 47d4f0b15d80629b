/*
 * Checks the two, three and four component script vectors: normalising, angles, both kinds of
 * equality, interpolation, conversions, hashes and text. Most checks are exact, because rounding
 * and the treatment of NaN, signed zero and the small-length limit are part of the expected
 * behaviour. Tolerances appear where a result passes through angles or a spherical blend.
 */
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Tests/ScriptInterface/Math/MathTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

namespace
{

// The default tolerance of 0 demands equal values, though 0 and -0 still match. NaN never passes,
// so NaN results are tested with Equals or isnan instead.
void ExpectVector(const Vector3& expected, const Vector3& actual, float tolerance = 0.0f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(ScriptVector, NormalizeGivesZeroAtOrBelowTheEpsilon)
{
    struct Case
    {
        Vector3 input;
        Vector3 expected;
    };
    // The length must be strictly above 1e-5. A NaN length fails that comparison as well, so it
    // gives the zero vector rather than NaN. In the last row the length is 5, giving 3/5 and 4/5.
    const Case cases[] = {
        {Vector3(1e-6f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
        {Vector3(0.0f, 0.0f, 2.0f), Vector3(0.0f, 0.0f, 1.0f)},
        // Exactly 1e-5 as a float: not above the epsilon.
        {Vector3(1e-5f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
        {Vector3(kNaN, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)},
        {Vector3(3.0f, 0.0f, 4.0f), Vector3(0.6f, 0.0f, 0.8f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input.ToString().c_str());
        ExpectVector(c.expected, Vector3::Normalize(c.input));
        ExpectVector(c.expected, c.input.get_normalized());
        // The member Normalize overwrites its vector, so it works on a copy; the static form and
        // the property leave the input alone. The three ways must agree exactly.
        Vector3 inPlace = c.input;
        inPlace.Normalize();
        ExpectVector(c.expected, inPlace);
    }

    Vector2 v2(0.0f, 4.0f);
    const Vector2 n2 = v2.get_normalized();
    EXPECT_EQ(4.0f, v2.y) << "get_normalized leaves the vector alone";
    EXPECT_EQ(1.0f, n2.y);
    v2 = Vector2(1e-6f, 0.0f);
    v2.Normalize();
    EXPECT_EQ(0.0f, v2.x);
}

TEST(ScriptVector, AngleOfAZeroVectorIsNinety)
{
    struct Case
    {
        Vector3 from;
        Vector3 to;
        float degrees;
    };
    // A zero vector normalises to zero, its dot product with any finite vector is 0, and the
    // arccosine of 0 is 90 degrees. Lengths do not matter, as the rows with 3 and 2 show.
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), 90.0f},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 3.0f, 0.0f), 90.0f},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(2.0f, 0.0f, 0.0f), 0.0f},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f), 180.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to.ToString().c_str());
        EXPECT_NEAR(c.degrees, Vector3::Angle(c.from, c.to), 1e-4f);
    }
    EXPECT_EQ(90.0f, Vector3::Angle(Vector3(), Vector3(1.0f, 0.0f, 0.0f)));
}

TEST(ScriptVector, EqualityBySquaredMagnitudeOfTheDifference)
{
    struct Case
    {
        Vector2 a;
        Vector2 b;
        bool equal;
        // Kept apart from equal because != is not the negation of ==: with NaN both are false.
        bool unequal;
    };
    // For the second row the squared length is 0.000009 * 0.000009 = 8.1e-11, below the threshold,
    // so the vectors count as equal.
    const Case cases[] = {
        // The squared length rounds to exactly the threshold 9.99999944e-11, which is not below it.
        {Vector2(0.0f, 0.0f), Vector2(0.00001f, 0.0f), false, true},
        {Vector2(0.0f, 0.0f), Vector2(0.000009f, 0.0f), true, false},
        {Vector2(1.0f, 2.0f), Vector2(1.0f, 2.0f), true, false},
        {Vector2(kNaN, 0.0f), Vector2(kNaN, 0.0f), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.b.ToString().c_str());
        EXPECT_EQ(c.equal, c.a == c.b);
        EXPECT_EQ(c.unequal, c.a != c.b);
    }
    EXPECT_EQ(9.99999944e-11f, Vector2::SqrMagnitude(Vector2(0.0f, 0.0f) - Vector2(0.00001f, 0.0f)));

    const Vector3 nanA(kNaN, 1.0f, 2.0f);
    const Vector3 nanB(kNaN, 1.0f, 2.0f);
    EXPECT_FALSE(nanA != nanB);
    // Equals goes component by component and matches NaN with NaN at the same position, so it can
    // disagree with the operators. The next line moves the NaN to another component and no longer
    // matches.
    EXPECT_TRUE(nanA.Equals(nanB));
    EXPECT_FALSE(nanA.Equals(Vector3(1.0f, kNaN, 2.0f)));
    EXPECT_TRUE(Vector3(0.0f, 0.0f, 0.0f).Equals(Vector3(-0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Vector3(0.0f, 0.0f, 0.0f) != Vector3(0.0f, 0.0f, 0.00001f));
    EXPECT_FALSE(Vector4(1.0f, 2.0f, 3.0f, 4.0f) != Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(Vector4(1.0f, 2.0f, 3.0f, 4.0f) != Vector4(1.0f, 2.0f, 3.0f, 4.1f));

    // A boxed value of another type is never equal.
    EXPECT_FALSE(Vector2(1.0f, 2.0f).Equals(Vector3(1.0f, 2.0f, 0.0f)));
    // The shared components agree and the extra one is 0, so the type alone makes these unequal.
    EXPECT_FALSE(Vector4(1.0f, 2.0f, 3.0f, 0.0f).Equals(Vector3(1.0f, 2.0f, 3.0f)));
    // A null argument gives false instead of raising.
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f).Equals(nullptr));
}

TEST(ScriptVector, LerpClampsTAndDivisionFollowsIEEE)
{
    const Vector2 a(1.0f, 2.0f);
    const Vector2 b(5.0f, -6.0f);
    // With t clamped to 1 the result is exactly b: 1 + (5 - 1) = 5 and 2 + (-6 - 2) = -6.
    EXPECT_TRUE(Vector2::Lerp(a, b, 2.0f).Equals(b));
    EXPECT_TRUE(Vector2::Lerp(a, b, -1.0f).Equals(a));
    const Vector3 a3(1.0f, 2.0f, 3.0f);
    const Vector3 b3(-4.0f, 8.0f, 0.5f);
    EXPECT_TRUE(Vector3::Lerp(a3, b3, 2.0f).Equals(b3));
    EXPECT_TRUE(Vector3::Lerp(a3, b3, -1.0f).Equals(a3));
    // One rounding of a + (b - a)·t in double: 0.1 + (0.7 - 0.1)·0.3 differs from the float evaluation.
    const float t = 0.3f;
    const float expected =
        static_cast<float>(static_cast<double>(0.1f) + (static_cast<double>(0.7f) - 0.1f) * static_cast<double>(t));
    EXPECT_EQ(expected, Vector3::Lerp(Vector3(0.1f, 0.0f, 0.0f), Vector3(0.7f, 0.0f, 0.0f), t).x);

    // Division by zero is not guarded: 1 / 0 and -1 / 0 give infinities of either sign, and 0 / 0
    // gives NaN.
    const Vector3 q = Vector3(1.0f, -1.0f, 0.0f) / 0.0f;
    EXPECT_EQ(std::numeric_limits<float>::infinity(), q.x);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), q.y);
    EXPECT_TRUE(std::isnan(q.z));
}

TEST(ScriptVector, ProductsDistanceAndConversions)
{
    const Vector3 a(1.0f, 2.0f, 3.0f);
    const Vector3 b(4.0f, 5.0f, 6.0f);
    // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
    EXPECT_TRUE(Vector3::Cross(a, b).Equals(Vector3(-3.0f, 6.0f, -3.0f)));
    EXPECT_EQ(32.0f, Vector3::Dot(a, b));
    EXPECT_EQ(5.0f, Vector3::Distance(Vector3(3.0f, 0.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f)));
    EXPECT_TRUE(Vector3::Scale(a, b).Equals(Vector3(4.0f, 10.0f, 18.0f)));
    // The member Scale changes its own vector, unlike the static form above, so a copy keeps a
    // intact.
    Vector3 s = a;
    s.Scale(b);
    EXPECT_TRUE(s.Equals(Vector3(4.0f, 10.0f, 18.0f)));
    // Comparing 3 with NaN yields the second operand, NaN. Equals can confirm this because it
    // treats two NaNs as equal.
    EXPECT_TRUE(Vector3::Min(a, Vector3(0.0f, 9.0f, kNaN)).Equals(Vector3(0.0f, 2.0f, kNaN)));
    EXPECT_TRUE(Vector3::Max(a, b).Equals(b));
    EXPECT_EQ(30.0f, Vector4::SqrMagnitude(Vector4(1.0f, 2.0f, 3.0f, 4.0f)));

    const Vector2 dropped = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(dropped.Equals(Vector2(1.0f, 2.0f)));
    const Vector3 widened = Vector2(1.0f, 2.0f);
    EXPECT_TRUE(widened.Equals(Vector3(1.0f, 2.0f, 0.0f)));
    const Vector4 four = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(four.Equals(Vector4(1.0f, 2.0f, 3.0f, 0.0f)));
    // Conversions drop surplus components and fill absent ones with 0. Here w is simply left out;
    // x, y and z are not divided by it.
    const Vector3 three = Vector4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(three.Equals(Vector3(1.0f, 2.0f, 3.0f)));
    const Vector4 fromTwo = Vector2(1.0f, 2.0f);
    EXPECT_TRUE(fromTwo.Equals(Vector4(1.0f, 2.0f, 0.0f, 0.0f)));
}

TEST(ScriptVector, HashesUseArithmeticRightShifts)
{
    // bits(-1) = 0xBF800000: its right shift keeps the sign bit.
    const int32_t bitsOne = 0x3F800000;
    const int32_t bitsMinusOne = static_cast<int32_t>(0xBF800000u);
    // y is shifted left by 2 in unsigned arithmetic, where the bits pushed out are simply lost:
    // 0x3F800000 becomes 0xFE000000, and the hash is 0xC1800000.
    EXPECT_EQ(bitsOne ^ static_cast<int32_t>(static_cast<uint32_t>(bitsOne) << 2), Vector2(1.0f, 1.0f).GetHashCode());
    EXPECT_EQ(0 ^ 0 ^ (bitsMinusOne >> 2), Vector3(0.0f, 0.0f, -1.0f).GetHashCode());
    // A logical shift by 2 would give 0x2FE00000; copying the sign bit in from the left gives
    // 0xEFE00000.
    EXPECT_EQ(static_cast<int32_t>(0xEFE00000u), Vector3(0.0f, 0.0f, -1.0f).GetHashCode());
    EXPECT_EQ(bitsMinusOne >> 1, Vector4(0.0f, 0.0f, 0.0f, -1.0f).GetHashCode());
}

TEST(ScriptVector, SlerpThroughTheEngine)
{
    const Vector3 half = Vector3::Slerp(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f), 0.5f);
    // Length and direction are blended separately: lengths 2 and 4 meet at 3, and the direction
    // lies midway between x and y.
    EXPECT_NEAR(3.0f, half.get_magnitude(), 1e-5f);
    EXPECT_NEAR(half.x, half.y, 1e-5f);
    EXPECT_EQ(0.0f, half.z);
    EXPECT_TRUE(Vector3::Slerp(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f), 1.5f)
                    .Equals(Vector3::Slerp(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f), 1.0f)));
    // Opposite directions leave the plane of the turn open; from x to -x the path is expected to
    // pass through -z.
    ExpectVector(Vector3(0.0f, 0.0f, -1.0f),
                 Vector3::Slerp(Vector3(1.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f), 0.5f), 1e-6f);
    // A zero vector has no direction to turn from, so the result is a straight blend: a quarter of
    // 2 is 0.5.
    EXPECT_TRUE(Vector3::Slerp(Vector3(), Vector3(2.0f, 0.0f, 0.0f), 0.25f).Equals(Vector3(0.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(std::isnan(Vector3::Slerp(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), kNaN).x));
}

TEST(ScriptVector, ToStringFormatsOneDecimal)
{
    EXPECT_EQ("(1.0, -2.5)", Vector2(1.0f, -2.5f).ToString());
    EXPECT_EQ("(0.1, 2.0, 3.0)", Vector3(0.1f, 2.0f, 3.0f).ToString());
    EXPECT_EQ("(1.0, 2.0, 3.0, 4.0)", Vector4(1.0f, 2.0f, 3.0f, 4.0f).ToString());
}
} // namespace
