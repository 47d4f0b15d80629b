// Plain value types: layout, operators and colour conversions.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Vector3, Operators)
{
    const Vector3f a(1.0f, 2.0f, 3.0f);
    const Vector3f b(-2.0f, 0.5f, 4.0f);
    EXPECT_EQ(Vector3f(-1.0f, 2.5f, 7.0f), a + b);
    EXPECT_EQ(Vector3f(3.0f, 1.5f, -1.0f), a - b);
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 6.0f), a * 2.0f);
    EXPECT_EQ(Vector3f(0.5f, 1.0f, 1.5f), a / 2.0f);
    EXPECT_EQ(11.0f, Dot(a, b));
    // x = 2·4 - 3·0.5 = 6.5, y = 3·(-2) - 1·4 = -10, z = 1·0.5 - 2·(-2) = 4.5. Swapping the
    // arguments would flip all the signs.
    EXPECT_EQ(Vector3f(6.5f, -10.0f, 4.5f), Cross(a, b));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), Cross(Vector3f::xAxis, Vector3f::yAxis));
    EXPECT_EQ(5.0f, Magnitude(Vector3f(0.0f, 3.0f, 4.0f)));
    EXPECT_EQ(Vector3f(-2.0f, 0.5f, 3.0f), Min(a, b));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 4.0f), Max(a, b));
    // The blend is exact at both ends.
    EXPECT_EQ(a, Lerp(a, b, 0.0f));
    EXPECT_EQ(b, Lerp(a, b, 1.0f));
    Vector3f c = a;
    c += b;
    c *= 2.0f;
    EXPECT_EQ(Vector3f(-2.0f, 5.0f, 14.0f), c);
    EXPECT_EQ(3.0f, a[2]);
}

TEST(Vector2And4, Operators)
{
    EXPECT_EQ(Vector2f(4.0f, 6.0f), Vector2f(1.0f, 2.0f) + Vector2f(3.0f, 4.0f));
    EXPECT_EQ(11.0f, Dot(Vector2f(1.0f, 2.0f), Vector2f(3.0f, 4.0f)));
    const Vector4f v(Vector3f(1.0f, 2.0f, 3.0f), 4.0f);
    // w takes part in the dot product: 1 + 4 + 9 + 16.
    EXPECT_EQ(30.0f, Dot(v, v));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), v.xyz());
}

TEST(Rect, Edges)
{
    const Rectf r(1.0f, 2.0f, 3.0f, 4.0f);
    // The last two constructor arguments are a size and not a corner: the right edge is 1 + 3 and
    // the centre x is 1 + 3 / 2.
    EXPECT_EQ(4.0f, r.GetXMax());
    EXPECT_EQ(6.0f, r.GetYMax());
    EXPECT_EQ(Vector2f(2.5f, 4.0f), r.GetCenter());
}

TEST(Color, ByteConversionRoundsAndClamps)
{
    struct Case
    {
        float value;
        uint8_t byte;
    };
    // 0.5 becomes 127.5 and rounds up to 128. Clamping has to come before the narrowing: 1.2 is
    // 306, which would wrap to 50 in a byte.
    const Case cases[] = {{1.2f, 255}, {-0.5f, 0}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {0.2f, 51}};
    for (const Case& c : cases)
        EXPECT_EQ(c.byte, NormalizedToByte(c.value)) << c.value;

    const ColorRGBA32 c(ColorRGBAf(1.0f, 0.5f, 0.0f, 0.2f));
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 51), c);
    // Packed form: r in the lowest byte, the same as the bytes in memory on a little-endian machine.
    EXPECT_EQ(0x330080FFu, c.GetUInt32());
    EXPECT_EQ(c, ColorRGBA32(0x330080FFu));
    uint8_t bytes[4];
    // Reads the object's own bytes, so this checks the member order in memory independently of
    // GetUInt32.
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(255, bytes[0]);
    EXPECT_EQ(51, bytes[3]);

    // The way back divides by 255, so 51 gives 0.2.
    const ColorRGBAf back(ColorRGBA32(255, 0, 51, 255));
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.2f, 1.0f), back);
}

TEST(Color, FloatOperators)
{
    const ColorRGBAf a(0.5f, 0.25f, 1.0f, 1.0f);
    EXPECT_EQ(ColorRGBAf(0.25f, 0.0625f, 1.0f, 1.0f), a * a);
    // Alpha is scaled like the other channels, and results above 1 are kept without clamping.
    EXPECT_EQ(ColorRGBAf(1.0f, 0.5f, 2.0f, 2.0f), a * 2.0f);
    EXPECT_EQ(a, Lerp(a, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 0.0f));
}
