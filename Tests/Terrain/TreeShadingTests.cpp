// Tree shading values: the light slots, the squash factor over the cross-fade, the tint bytes and the bend
// rotation from the wind.

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Terrain/TreeShading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Feeds fixed inputs to the tree shading functions and compares the results with literal numbers
// or, for the sway, with the formula written out again. The light slots are filled in place, so
// their test uses one array twice to show what a second fill replaces. The squash factor feeds the
// squash amount, and the bend is checked at zero, then with turbulence alone, then with force
// alone.
TEST(TreeShadingTest, LightSlotsTakeTheFirstFourAndEmptySlotsKeepTheirDirections)
{
    TreeLightSlots slots;
    for (int i = 0; i < kTreeLightSlots; ++i)
    {
        slots.directions[i] = Vector4f(1.0f, 2.0f, 3.0f, 0.0f);
        slots.colors[i] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    FillTreeLightSlots(slots, nullptr, 0, false);
    for (int i = 0; i < kTreeLightSlots; ++i)
    {
        EXPECT_EQ(slots.colors[i].r, 0.0f);
        EXPECT_EQ(slots.colors[i].a, 0.0f);
        EXPECT_EQ(slots.directions[i].y, 2.0f);
    }
    std::vector<TreeLightInput> lights(5);
    lights[0].forward = Vector3f(0.0f, -1.0f, 0.0f);
    // Each channel takes another branch of the gamma-to-linear curve: 0.5 gives ((0.5 + 0.055) /
    // 1.055)^2.4 = 0.214, 0.04 is on the straight part and gives 0.04 / 12.92 = 0.0031, and 2.0,
    // above 1, gives 2^2.4 = 5.278. Alpha passes through unconverted.
    lights[0].color = ColorRGBAf(0.5f, 0.04f, 2.0f, 0.5f);
    lights[4].color = ColorRGBAf(9.0f, 9.0f, 9.0f, 9.0f);
    FillTreeLightSlots(slots, lights.data(), lights.size(), true);
    EXPECT_FLOAT_EQ(slots.directions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(slots.directions[0].y, 1.0f);
    EXPECT_FLOAT_EQ(slots.directions[0].w, 0.0f);
    EXPECT_NEAR(slots.colors[0].r, 0.214f, 1e-3f);
    EXPECT_NEAR(slots.colors[0].g, 0.0031f, 1e-4f);
    EXPECT_NEAR(slots.colors[0].b, 5.278f, 1e-3f);
    EXPECT_FLOAT_EQ(slots.colors[0].a, 0.5f);
    for (int i = 1; i < kTreeLightSlots; ++i)
        EXPECT_FLOAT_EQ(slots.colors[i].r, 1.0f);
}

TEST(TreeShadingTest, TheSquashFactorFallsFromTheBillboardStartToTheMeshDistance)
{
    struct Case
    {
        float distance, s, amount;
    };
    // The fade runs from 40 + 10 = 50 down to 40. At 48, t = (50 - 48) / 10 = 0.2 and 3t^2 - 2t^3
    // = 0.104; the amount is then 0.04 + 0.96 x 0.104 = 0.140, so it never falls below 0.04 here.
    const Case cases[] = {{49.999f, 0.0f, 0.04f},
                          {48.0f, 0.104f, 0.140f},
                          {45.0f, 0.5f, 0.52f},
                          {40.0f, 1.0f, 1.0f},
                          {10.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        const float s = TreeSquashFactor(40.0f, 10.0f, c.distance * c.distance);
        EXPECT_NEAR(s, c.s, 1e-3f) << c.distance;
        EXPECT_NEAR(TreeSquashAmount(s), c.amount, 1e-3f) << c.distance;
    }
    // A fade width of zero must not divide by zero; the factor is 1 on both sides of the start
    // distance.
    for (float d : {0.0f, 35.0f, 1000.0f})
        EXPECT_EQ(TreeSquashFactor(40.0f, 0.0f, d * d), 1.0f);
}

TEST(TreeShadingTest, TintBytesMultiplyByTheLightmapColourPlusOne)
{
    // Each channel is c x (l + 1) / 256 rounded down: 200 x 256 / 256 stays 200, and 50 x 129 /
    // 256 = 25.2 becomes 25.
    const ColorRGBA32 tint = TreeTintBytes(ColorRGBA32(200, 100, 50, 255), ColorRGBA32(255, 255, 128, 255));
    EXPECT_EQ(tint.r, 200);
    EXPECT_EQ(tint.g, 100);
    EXPECT_EQ(tint.b, 25);
    EXPECT_EQ(tint.a, 255);
}

bool IsIdentity(const Quaternionf& q)
{
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f && std::fabs(q.w - 1.0f) < 1e-6f;
}

TEST(TreeShadingTest, NoBendFactorOrFullSquashGivesTheIdentityAndAWindWithoutDirectionOnlySways)
{
    const Vector4f wind(3.0f, 0.0f, -4.0f, 2.0f);
    const Vector3f position(12.3f, 4.0f, 45.6f);
    EXPECT_TRUE(IsIdentity(TreeBendRotation(1.0f, 0.0f, wind, position, 1.7f)));
    EXPECT_TRUE(IsIdentity(TreeBendRotation(0.0f, 1.0f, wind, position, 1.7f)));
    // Only turbulence: the rotation is the sway alone (no y part; its x and z parts follow the noise).
    const Quaternionf sway = TreeBendRotation(1.0f, 1.0f, Vector4f(0.0f, 5.0f, 0.0f, 2.0f), position, 1.7f);
    EXPECT_FALSE(IsIdentity(sway));
    const Quaternionf expected = EulerToQuaternion(
        Vector3f(0.7f * (GradientNoise2D(0.22f * position.x - 4.7f * 1.7f, 9.005f * position.x) + 0.69f) / 1.483f *
                     2.0f * 3.14159265f / 180.0f,
                 0.0f,
                 0.5f * (GradientNoise2D(0.22f * position.z - 4.3f * 1.7f, 9.005f * position.z) + 0.69f) / 1.483f *
                     2.0f * 3.14159265f / 180.0f));
    EXPECT_NEAR(sway.x, expected.x, 1e-6f);
    EXPECT_NEAR(sway.z, expected.z, 1e-6f);
    EXPECT_NEAR(sway.w, expected.w, 1e-6f);
    // Without turbulence a wind along +x bends about -z by 7 degrees per unit of force.
    const Quaternionf bend = TreeBendRotation(1.0f, 1.0f, Vector4f(2.0f, 0.0f, 0.0f, 0.0f), position, 1.7f);
    // A quaternion holds half the angle: force 2 bends by 14 degrees, so z is -sin(7 degrees) and
    // w is cos(7 degrees).
    const float half = 7.0f * 3.14159265f / 180.0f * 2.0f * 0.5f;
    EXPECT_NEAR(bend.z, -std::sin(half), 1e-6f);
    EXPECT_NEAR(bend.x, 0.0f, 1e-6f);
    EXPECT_NEAR(bend.w, std::cos(half), 1e-6f);
}
} // namespace
