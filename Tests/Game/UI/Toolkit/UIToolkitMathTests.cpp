// The toolkit's maths helpers in 32-bit floats with ties to even: tables of values for the scalar, text,
// colour, rectangle and offset helpers, the spring and decay steps, the half-pixel rule per platform and the
// point-to-quad distances.

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using Toolkit::UIToolkitMath;
using M = UIToolkitMath;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

// Adds nothing to the base fixture but is needed for a suite of its own. The tests rely on the
// base for the platform switch, and they create strings and arrays of the script host.
class UIToolkitMathTest : public ToolkitTestFixture
{
};

TEST_F(UIToolkitMathTest, ScalarAndIndexHelpers)
{
    struct IndexCase
    {
        int value, count, limit, cycle;
    };
    // LimitIndex stops at the ends and CycleIndex wraps around. For 9 of 4 the limit is 3 and the
    // cycle 9 - 8 = 1; for -9 of 4 they are 0 and -9 + 12 = 3. With a count of 0 the results are
    // -1 and 0, neither of which is a valid index, so callers have to check for an empty list
    // first.
    const IndexCase indexCases[] = {
        {5, 3, 2, 2}, {-1, 3, 0, 2}, {0, 0, -1, 0}, {-1, 4, 0, 3},
        {9, 4, 3, 1}, {7, 0, -1, 0}, {-9, 4, 0, 3}, {2, 3, 2, 2},
    };
    for (const IndexCase& c : indexCases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.count));
        EXPECT_EQ(M::LimitIndex(c.value, c.count), c.limit);
        EXPECT_EQ(M::CycleIndex(c.value, c.count), c.cycle);
    }
    struct AngleCase
    {
        float in, out;
    };
    // Whole turns are removed until the angle lies in -180..180: 540 - 360 = 180, and 181 becomes
    // -179. Both ends belong to the range, so 180 and -180 stay as they are.
    for (const AngleCase& c : {AngleCase{540, 180}, {-190, 170}, {180, 180}, {-180, -180}, {181, -179}, {725, 5}})
        EXPECT_EQ(M::NormalizeDegrees(c.in), c.out) << c.in;
    // The shorter way from 350 to 10 is +20. A limit of 5 gives 355, and a limit of 45 covers the
    // whole 20 and gives 370. The result is not wrapped back to 10.
    EXPECT_EQ(M::TurnTowards(350, 10, 5), 355.0f);
    EXPECT_EQ(M::TurnTowards(350, 10, 45), 370.0f);
    EXPECT_EQ(M::TurnTowards(10, 10, 5), 10.0f);
    EXPECT_EQ(M::TurnTowards(0, 180, 5), 5.0f); // Sign(180) = 1
    // Blend does not clamp its factor: 2 × -0.5 + 4 × 1.5 = 5. The next line compares exactly, so
    // the order of the arithmetic matters down to the last bit.
    EXPECT_EQ(M::Blend(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(M::Blend(0.1f, 0.7f, 0.3f), 0.1f * (1.0f - 0.3f) + 0.7f * 0.3f);
    EXPECT_EQ(M::FractionOf(2.75f), 0.75f);
    // The fraction is measured from the next lower whole number, so -0.25 gives -0.25 + 1 = 0.75
    // and never a negative value.
    EXPECT_EQ(M::FractionOf(-0.25f), 0.75f);
}

TEST_F(UIToolkitMathTest, HexadecimalBinaryAndPackedColours)
{
    EXPECT_EQ(M::HexDigitValue(u'7'), 7);
    EXPECT_EQ(M::HexDigitValue(u'c'), 12);
    EXPECT_EQ(M::HexDigitValue(u'F'), 15);
    // Characters beyond the hexadecimal digits read as 15, and HexDigitChar likewise answers F for
    // values that are too large. Neither reports an error.
    EXPECT_EQ(M::HexDigitValue(u'g'), 15);
    EXPECT_EQ(M::HexDigitChar(12), u'C');
    EXPECT_EQ(M::HexDigitChar(20), u'F');
    EXPECT_EQ(M::HexDigitChar(3), u'3');
    // Only the low 24 bits are written, so the leading 12 is dropped, and short values are padded
    // to six digits.
    EXPECT_EQ(scripthost::StringToUtf8(M::Hex24Text(0x12ABCDEF)), "ABCDEF");
    EXPECT_EQ(scripthost::StringToUtf8(M::Hex24Text(10)), "00000A");

    EXPECT_EQ(scripthost::StringToUtf8(M::BinaryText(5, 4)), "0101");
    // A space goes before every full group of eight digits counted from the right. Eight digits
    // therefore begin with a space, while ten give two digits, a space and eight more.
    EXPECT_EQ(scripthost::StringToUtf8(M::BinaryText(255, 8)), " 11111111");
    EXPECT_EQ(scripthost::StringToUtf8(M::BinaryText(0x1FF, 10)), "01 11111111");
    EXPECT_EQ(scripthost::StringToUtf8(M::BinaryText(1, 0)), "");
    EXPECT_EQ(scripthost::StringToUtf8(M::BinaryText(-1, 24)), " 11111111 11111111 11111111");

    EXPECT_EQ(M::PackColor(ZorvaEngine::Color(1, 1, 1, 1)), -1);
    // Red is the highest byte and alpha the lowest: red 1 gives FF, green 0 gives 00, blue 0.5
    // gives 80 and alpha 0 gives 00.
    EXPECT_EQ(M::PackColor(ZorvaEngine::Color(1, 0, 0.5f, 0)), static_cast<int32_t>(0xFF008000u)); // 127.5 -> 128
    // Each channel is clamped to 0..255 first, so one channel never spills into its neighbour.
    EXPECT_EQ(M::PackColor(ZorvaEngine::Color(0, 2.0f, -1.0f, 1)), static_cast<int32_t>(0x00FF00FFu));
    // NaN survives ordinary comparisons, so it is checked separately that it ends up as 0.
    EXPECT_EQ(M::PackColor(ZorvaEngine::Color(0, NAN, 0, 0)), 0);
    const ZorvaEngine::Color white = M::UnpackColor(-1);
    EXPECT_NEAR(white.r, 1.0f, 1e-6f);
    EXPECT_NEAR(white.a, 1.0f, 1e-6f);
    const ZorvaEngine::Color fromBits = M::UnpackColor(0x80FF0000u);
    // Compared exactly against a multiplication by the rounded constant. Dividing by 255 could
    // differ in the last bit.
    EXPECT_EQ(fromBits.r, 128.0f * 0.003921569f);
    EXPECT_EQ(fromBits.g, 255.0f * 0.003921569f);
    EXPECT_EQ(fromBits.a, 0.0f);
}

TEST_F(UIToolkitMathTest, TextureRectanglesPivotsAndContainment)
{
    // On x the edges are 16 / 64 = 0.25 and 48 / 64 = 0.75. The texture size is the divisor, so
    // the case with a width of 0 further down has to return the rectangle untouched.
    const Rect uv = M::PixelRectToUV(Rect(16, 8, 32, 16), 64, 32);
    EXPECT_EQ(uv.get_xMin(), 0.25f);
    EXPECT_EQ(uv.get_xMax(), 0.75f);
    EXPECT_EQ(uv.get_yMin(), 0.25f);
    EXPECT_EQ(uv.get_yMax(), 0.75f);
    const Rect unchanged = M::PixelRectToUV(Rect(1, 2, 3, 4), 0, 32);
    EXPECT_EQ(unchanged.get_width(), 3.0f);
    EXPECT_EQ(unchanged.get_x(), 1.0f);
    const Rect pixels = M::UVRectToPixels(Rect(0.25f, 0.25f, 0.5f, 0.5f), 64, 32, false);
    EXPECT_EQ(pixels.get_xMin(), 16.0f);
    EXPECT_EQ(pixels.get_yMin(), 8.0f);
    // Ties to even: 2.5 -> 2, 3.5 -> 4.
    const Rect rounded = M::RoundRectEdges(Rect::MinMaxRect(2.5f, 3.5f, 4.5f, 5.5f));
    EXPECT_EQ(rounded.get_xMin(), 2.0f);
    EXPECT_EQ(rounded.get_yMin(), 4.0f);
    EXPECT_EQ(rounded.get_xMax(), 4.0f);
    EXPECT_EQ(rounded.get_yMax(), 6.0f);
    // The edges are snapped, not the position and size: 0.01 × 10 = 0.1 goes to pixel 0, and 0.51
    // × 10 = 5.1 goes to pixel 5, which is 0.5 again.
    const Rect snapped = M::SnapUVRectToPixels(Rect(0.01f, 0.0f, 0.5f, 1.0f), 10, 10);
    EXPECT_EQ(snapped.get_xMin(), 0.0f);
    EXPECT_EQ(snapped.get_xMax(), 0.5f);

    struct PivotCase
    {
        Toolkit::PivotPoint pivot;
        float x, y;
    };
    using P = Toolkit::PivotPoint;
    // Fractions are measured from the lower left corner, so the upper pivots have y = 1.
    for (const PivotCase& c : {PivotCase{P::UpperLeft, 0, 1},
                               {P::UpperCentre, 0.5f, 1},
                               {P::UpperRight, 1, 1},
                               {P::MiddleLeft, 0, 0.5f},
                               {P::Middle, 0.5f, 0.5f},
                               {P::MiddleRight, 1, 0.5f},
                               {P::LowerLeft, 0, 0},
                               {P::LowerCentre, 0.5f, 0},
                               {P::LowerRight, 1, 0}})
    {
        const Vector2 f = M::PivotFraction(c.pivot);
        EXPECT_EQ(f.x, c.x) << static_cast<int>(c.pivot);
        EXPECT_EQ(f.y, c.y) << static_cast<int>(c.pivot);
    }

    const Vector2 inside = M::ContainOffset(Vector2(1, 1), Vector2(2, 2), Vector2(0, 0), Vector2(10, 10));
    EXPECT_EQ(inside.x, 0.0f);
    EXPECT_EQ(inside.y, 0.0f);
    // Each axis moves by the least that brings it inside: x starts at -3 and needs +3, y ends at
    // 12 and needs -2.
    const Vector2 pushed = M::ContainOffset(Vector2(-3, 8), Vector2(-1, 12), Vector2(0, 0), Vector2(10, 10));
    EXPECT_EQ(pushed.x, 3.0f);
    EXPECT_EQ(pushed.y, -2.0f);
    // 14 wide in an area of 10: the area widens by 4 on each side, so -5 .. 9 moves only to -4 .. 10.
    const Vector2 wide = M::ContainOffset(Vector2(-5, 0), Vector2(9, 1), Vector2(0, 0), Vector2(10, 10));
    EXPECT_EQ(wide.x, 1.0f);
}

TEST_F(UIToolkitMathTest, HalfPixelShiftAppliesOnItsPlatformsOnly)
{
    const Vector3 p(10.0f, 20.0f, 1.0f);
    // Platforms 0 and 8 are included to show that the point stays where it is there. On the other
    // four it moves by -0.5 on x and +0.5 on y.
    for (int platform : {0, 8, 2, 5, 7, 10})
    {
        SetPlatform(platform);
        const bool shifts = platform == 2 || platform == 5 || platform == 7 || platform == 10;
        const Vector3 moved = M::HalfPixelShift(p);
        EXPECT_EQ(moved.x, shifts ? 9.5f : 10.0f) << platform;
        EXPECT_EQ(moved.y, shifts ? 20.5f : 20.0f) << platform;
        // Odd sizes keep their axis: 3 wide never shifts x.
        const Vector3 sized = M::HalfPixelShift(p, Vector3(3.0f, 4.0f, 0.0f));
        EXPECT_EQ(sized.x, 10.0f) << platform;
        EXPECT_EQ(sized.y, shifts ? 20.5f : 20.0f) << platform;
    }
}

TEST_F(UIToolkitMathTest, SpringsAndDecayStepOnceAMillisecondCappedAtOneSecond)
{
    EXPECT_EQ(M::SpringFactor(8.0f, 0.0f), 0.0f);
    // A strength of 1000 over one millisecond gives an interpolation factor of 1, so a single step
    // already reaches the target.
    EXPECT_EQ(M::SpringFactor(1000.0f, 0.001f), 1.0f);
    EXPECT_EQ(M::SpringFactor(1000.0f, 3.0f), 1.0f);
    // The factor equals the loop of 32-bit interpolations it is defined by.
    float f = 0.0f;
    for (int i = 0; i < 17; ++i)
        f = ZorvaEngine::Mathf::Lerp(f, 1.0f, 8.0f * 0.001f);
    EXPECT_EQ(M::SpringFactor(8.0f, 0.0166f), f);                             // RoundToInt(16.6) = 17 steps
    EXPECT_EQ(M::SpringFactor(8.0f, 0.0165f), M::SpringFactor(8.0f, 0.016f)); // 16.5 -> 16, ties to even
    EXPECT_NEAR(M::SpringStep(0.0f, 10.0f, 8.0f, 0.0166f), 10.0f * f, 1e-5f);
    EXPECT_EQ(M::SpringStep(Vector3(0, 0, 0), Vector3(10, 0, 0), 8.0f, 0.0166f).x,
              ZorvaEngine::Vector3::Lerp(Vector3(0, 0, 0), Vector3(10, 0, 0), f).x);

    Vector3 atOne(100.0f, -50.0f, 0.0f);
    Vector3 atFive = atOne;
    // DecayVelocity returns the distance travelled and changes the velocity through the pointer.
    // Five seconds must give the same results as one because of the cap.
    const Vector3 travelOne = M::DecayVelocity(&atOne, 9.0f, 1.0f);
    const Vector3 travelFive = M::DecayVelocity(&atFive, 9.0f, 5.0f);
    EXPECT_EQ(travelOne.x, travelFive.x);
    EXPECT_EQ(atOne.x, atFive.x);
    // Each millisecond keeps 0.991 of the velocity. After 1000 steps about 0.00012 is left, so 100
    // falls to about 0.012, and the travel comes to about 664. The closed form divides by the
    // logarithm of the kept share, which is why the valid strengths are limited below.
    const float d = 1.0f - 9.0f * 0.001f;
    const float total = ZorvaEngine::Mathf::Pow(d, 1000.0f);
    EXPECT_EQ(atOne.x, 100.0f * total);
    EXPECT_EQ(travelOne.x, 100.0f * ((total - 1.0f) / ZorvaEngine::Mathf::Log(d)) * 0.06f);
    EXPECT_GT(travelOne.x, 0.0f);

    // Outside 0 < strength < 1000: no travel (never NaN), the velocity kept.
    for (float strength : {0.0f, -5.0f, 1000.0f, 2000.0f, NAN})
    {
        // A strength of 0 would keep a share of 1, whose logarithm is 0, and 1000 would keep a
        // share of 0. Above that the share is negative and has no real logarithm.
        Vector2 velocity(3.0f, 4.0f);
        const Vector2 travelled = M::DecayVelocity(&velocity, strength, 0.5f);
        EXPECT_EQ(travelled.x, 0.0f) << strength;
        EXPECT_EQ(travelled.y, 0.0f) << strength;
        EXPECT_EQ(velocity.x, 3.0f) << strength;
    }
}

TEST_F(UIToolkitMathTest, PointToSegmentAndQuadDistances)
{
    EXPECT_EQ(M::PointSegmentDistance(Vector2(0, 3), Vector2(-1, 0), Vector2(1, 0)), 3.0f);
    // Beyond the end of the segment the distance runs to the nearest end point: from (4, 4) to (1,
    // 0) is 3 across and 4 up, so 5. The case after it has both ends in one place and is measured
    // as a point.
    EXPECT_EQ(M::PointSegmentDistance(Vector2(4, 4), Vector2(-1, 0), Vector2(1, 0)), 5.0f);
    EXPECT_EQ(M::PointSegmentDistance(Vector2(3, 4), Vector2(0, 0), Vector2(0, 0)), 5.0f);
    const Vector2 quad[4] = {Vector2(0, 0), Vector2(0, 10), Vector2(10, 10), Vector2(10, 0)};
    EXPECT_EQ(M::ScreenQuadDistance(quad, 4, Vector2(5, 5)), 0.0f);
    EXPECT_EQ(M::ScreenQuadDistance(quad, 4, Vector2(5, 13)), 3.0f);
    EXPECT_EQ(M::ScreenQuadDistance(quad, 4, Vector2(13, 14)), 5.0f); // the nearer end of an edge
    // Anything but four corners, or a null array, gives -1. This is smaller than every real
    // distance, so a search for the nearest quad has to rule it out before comparing.
    EXPECT_EQ(M::ScreenQuadDistance(quad, 3, Vector2(5, 5)), -1.0f);
    auto* three = scripthost::NewArrayOf<Vector2>(&scripthost::ClassOf<Vector2>(), 3);
    EXPECT_EQ(M::ScreenQuadDistance(three, Vector2()), -1.0f);
    EXPECT_EQ(M::ScreenQuadDistance(static_cast<scripthost::ArrayOf<Vector2>*>(nullptr), Vector2()), -1.0f);
}
} // namespace
