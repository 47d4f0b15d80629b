// The lane forms of the rotation steps give the scalar forms' bits: ordinary rotations, unnormalised and
// tiny ones, zeros, infinities and a NaN of either sign in any one component.

#include "Runtime/Animation/Velarin/QuatLanes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using velarin::math::float4;
using velarin::math::Float4;
namespace math = velarin::math;

uint32_t Bits(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

void ExpectSameBits(const float4& actual, const float4& expected, const char* what, size_t i)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << what << " case " << i << " x";
    EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << what << " case " << i << " y";
    EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << what << " case " << i << " z";
    EXPECT_EQ(Bits(actual.w), Bits(expected.w)) << what << " case " << i << " w";
}

struct Case
{
    float4 a;
    float4 b;
    float weight;
};

std::vector<Case> Cases()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float4 turn = Float4(0.1f, -0.7f, 0.3f, 0.64f);
    std::vector<Case> cases = {
        {Float4(0, 0, 0, 1), Float4(0, 0, 0, 1), 0.5f},
        {Float4(0, 0, 0, 0), Float4(0, 0, 0, 0), 0.5f},                 // zero length: the clamped reciprocal
        {Float4(-0.0f, 0, -0.0f, 0), Float4(0, -0.0f, 0, -0.0f), 0.0f}, // signed zeros
        {Float4(1e-30f, 2e-30f, -1e-30f, 1e-30f), turn, 1.0f},          // squares below the smallest normal
        {Float4(3e19f, -1e19f, 2e19f, 1e19f), turn, 0.25f},             // squares past the largest float
        {Float4(inf, 0, 0, 1), turn, 0.5f},
        {turn, Float4(0, -inf, 0, 1), 0.5f},
        {Float4(0.5f, 0.5f, -0.5f, 0.5f), Float4(1, 2, 3, 4), 2.0f}, // unnormalised, weight past 1
        {Float4(0.2f, 0.1f, 0.9f, -0.3f), turn, -0.75f},
    };
    // A NaN of either sign in one component of either side.
    for (int k = 0; k < 8; ++k)
        for (float sign : {1.0f, -1.0f})
        {
            float4 a = turn;
            float4 b = Float4(-0.3f, 0.2f, 0.8f, 0.4f);
            float* component = k < 4 ? &a.x : &b.x;
            component[k % 4] = std::copysign(nan, sign);
            cases.push_back({a, b, 0.5f});
        }
    std::mt19937 random(167);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (int i = 0; i < 200; ++i)
        cases.push_back({Float4(value(random), value(random), value(random), value(random)),
                         Float4(value(random), value(random), value(random), value(random)), value(random)});
    return cases;
}

float4 ScalarRelative(const Case& c)
{
    return math::Normalize(math::QuatMul(math::QuatConj(c.a), c.b));
}

float4 ScalarWeighted(const Case& c, float weight)
{
    return math::QuatMul(c.a, math::QuatWeight(c.b, weight));
}

TEST(QuatLanes, RelativeAndWeightedAdditionGiveTheScalarFormsBits)
{
    const std::vector<Case> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        ExpectSameBits(math::lanes::QuatRelative(c.a, c.b), ScalarRelative(c), "relative", i);
        ExpectSameBits(math::lanes::QuatAddWeighted{c.weight}(c.a, c.b), ScalarWeighted(c, c.weight), "weighted", i);
    }
}

// Four slots at a time (one component of all four per register) and slot by slot where fewer than four
// selected slots follow each other; unselected slots keep their value.
TEST(QuatLanes, FourSlotFormsGiveTheScalarFormsBits)
{
    const std::vector<Case> cases = Cases();
    const uint32_t count = static_cast<uint32_t>(cases.size());
    std::vector<float4> start(count), values(count), bases(count), rotations(count);
    std::vector<uint8_t> selected(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        start[i] = bases[i] = cases[i].a;
        values[i] = rotations[i] = cases[i].b;
        // Runs of selected slots of every length, and a byte other than 0 and 1.
        selected[i] = (i % 11 == 4 || i % 13 == 7) ? 0 : (i % 17 == 9 ? 2 : 1);
    }
    math::lanes::RelativeSelected(start.data(), values.data(), selected.data(), count);
    for (uint32_t i = 0; i < count; ++i)
        ExpectSameBits(values[i], selected[i] == 1 ? ScalarRelative(cases[i]) : cases[i].b, "relative", i);

    const float weight = 0.35f;
    const math::lanes::QuatAddWeighted blend{weight};
    std::vector<float4> blended(count);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        blend.Four(bases.data() + i, rotations.data() + i, blended.data() + i);
    for (; i < count; ++i)
        blended[i] = blend(bases[i], rotations[i]);
    for (i = 0; i < count; ++i)
        ExpectSameBits(blended[i], ScalarWeighted(cases[i], weight), "weighted four", i);
    // In place, as the layer blend runs it.
    for (i = 0; i + 4 <= count; i += 4)
        blend.Four(bases.data() + i, rotations.data() + i, bases.data() + i);
    for (i = 0; i < count / 4 * 4; ++i)
        ExpectSameBits(bases[i], ScalarWeighted(cases[i], weight), "weighted in place", i);
}
} // namespace
