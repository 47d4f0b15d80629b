// The curve-driven modules: colour, size and rotation over life and by speed (inputs, picks, the constant and
// gradient forms, the stored range fixes); velocity, force and limit-velocity (space conversions, per-frame
// picks, dampening, extents); the external forces of the registered sources; and the closed forms of the
// procedural placement against stepped simulation. Expected values are computed here from the curves and
// generators directly, and systems run frames through the player loop on worker threads.

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/ParticleSystem/ParticleModuleCurves.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/ParticleSystem/ParticleModuleTestFixture.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TypeTreeFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace
{
using SystemSetup = std::function<void(ParticleSystem&)>;

// The keys go into maxCurve and scalar multiplies their value. BuildOptimized has to run after the
// keys are assigned, because its result says which evaluation fits them; an old flag would select
// the wrong form.
void SetCurve(MinMaxCurve& curve, std::initializer_list<Keyframe> keys, float scalar = 1.0f)
{
    curve.minMaxState = kMMCCurve;
    curve.scalar = scalar;
    curve.maxCurve.AssignKeys(keys.begin(), keys.size());
    curve.isOptimized = curve.BuildOptimized();
}

// The constants are stored as two flat curves, and a pick p in 0 to 1 gives lo + (hi - lo) * p.
// With scalar at 1 the values are not scaled further.
void SetTwoConstants(MinMaxCurve& curve, float lo, float hi)
{
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = 1.0f;
    const Keyframe minKeys[2] = {Keyframe(0.0f, lo), Keyframe(1.0f, lo)};
    const Keyframe maxKeys[2] = {Keyframe(0.0f, hi), Keyframe(1.0f, hi)};
    curve.minCurve.AssignKeys(minKeys, 2);
    curve.maxCurve.AssignKeys(maxKeys, 2);
    curve.isOptimized = curve.BuildOptimized();
}

void SetScalar(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.SetScalar(value);
}

// The axis must have unit length. Dividing by 360 and not 180 gives the half angle a quaternion
// needs: 90 degrees become 0.785.
Quaternionf AxisAngle(const Vector3f& axis, float degrees)
{
    const float half = degrees * 3.1415927f / 360.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

// The state of a system simulating locally under a rotation (no translation).
void RotatedState(ParticleSystemState& state, const Quaternionf& rotation, const Vector3f& position = {})
{
    state.localToWorld.SetTR(position, rotation);
    // The inverse is taken from the matrix just set. The modules convert into the other space and
    // back, so the two must always belong together.
    InvertAffineMatrix4x4(state.localToWorld, state.worldToLocal);
}

// A system that emits on request only, with particles at rest for 10 s.
SystemSetup Quiet(std::function<void(ParticleSystem&)> more = {})
{
    // The extra setup is captured by value because the returned function is used after this call
    // has ended. It runs last, so a test can override the quiet settings.
    return [more](ParticleSystem& s)
    {
        QuietSystem(s);
        // A start rotation of zero lets the rotation tests read the turn of the module alone.
        s.GetInitialModule().startRotation.scalar = 0.0f;
        if (more)
            more(s);
    };
}
} // namespace

// --- Over lifetime and by speed ----------------------------------------------------------------------------------

TEST(ParticleOverLifetimeTest, ANewbornTakesTheCurveAtZeroAndOlderParticlesTheCurveAtTheirAge)
{
    // Three keys (optimized) and five keys (the general evaluation).
    for (bool optimized : {true, false})
    {
        SizeModule module;
        if (optimized)
            SetCurve(module.curve, {Keyframe(0.0f, 0.5f), Keyframe(0.5f, 1.5f), Keyframe(1.0f, 2.0f)});
        else
            SetCurve(module.curve, {Keyframe(0.0f, 0.5f), Keyframe(0.2f, 1.0f), Keyframe(0.5f, 1.5f),
                                    Keyframe(0.7f, 1.0f), Keyframe(1.0f, 2.0f)});
        // Without this check a change in what can be optimized could make both passes run the same
        // evaluation unnoticed.
        ASSERT_EQ(optimized, module.curve.isOptimized);
        ParticleSystemParticles ps;
        MakeNewParticles(ps, 4);
        // Lifetime counts down, so an age of 0.25 is set by leaving 75 percent of the start
        // lifetime.
        const float ages[4] = {0.0f, 0.25f, 0.5f, 0.9f};
        for (size_t i = 0; i < 4; ++i)
            ps.lifetime[i] = ps.startLifetime[i] * (1.0f - ages[i]);
        float sizes[4] = {2.0f, 2.0f, 2.0f, 2.0f};
        module.Update(ps, sizes, 0, 4);
        // The curve multiplies the size that is passed in: 2 * 0.5 = 1 at age 0.
        EXPECT_FLOAT_EQ(1.0f, sizes[0]);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_NEAR(2.0f * module.curve.maxCurve.Evaluate(ages[i]), sizes[i], 1e-5f) << i;
    }
}

TEST(ParticleOverLifetimeTest, SpeedMapsFromTheRangeOntoZeroToOne)
{
    SizeBySpeedModule module;
    // The curve starts at 0.25 and not at 0 or 1, so a fraction of 0 can be told apart from a
    // module that did nothing or wiped the size.
    SetCurve(module.curve, {Keyframe(0.0f, 0.25f), Keyframe(1.0f, 1.0f)});
    struct Case
    {
        Vector2f range;
        Vector3f velocity;
        Vector3f animated;
        float fraction;
    };
    // The fraction is (speed - range.x) / (range.y - range.x), held in 0 to 1. In the second case
    // the two velocities add up to a speed of 2, which gives (2 - 1) / (3 - 1) = 0.5; in the last,
    // 0.5 gives -0.25 and so 0.
    const Case cases[] = {
        {{1.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f}, // range.x maps to 0
        {{1.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.5f}, // the sum of both velocities counts
        {{1.0f, 3.0f}, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 1.0f},
        {{1.0f, 3.0f}, {0.0f, 0.0f, -9.0f}, {0.0f, 0.0f, 0.0f}, 1.0f}, // above range.y stays at 1
        {{0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},  // no speed with range.x >= 0
        {{1.0f, 3.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},  // below the range clamps to 0
    };
    for (const Case& c : cases)
    {
        module.range = c.range;
        ParticleSystemParticles ps;
        MakeNewParticles(ps, 1);
        ps.velocity[0] = c.velocity;
        ps.animatedVelocity[0] = c.animated;
        float size = 1.0f;
        module.Update(ps, &size, 0, 1);
        EXPECT_NEAR(module.curve.maxCurve.Evaluate(c.fraction), size, 1e-5f) << c.fraction;
    }
}

TEST(ParticleOverLifetimeTest, PicksFollowTheSeedAndDifferAcrossModules)
{
    SizeModule size;
    SetTwoConstants(size.curve, 0.0f, 1.0f);
    RotationModule rotation;
    SetTwoConstants(rotation.curve, 0.0f, 1.0f);
    ParticleSystemParticles ps;
    MakeNewParticles(ps, 3, 500);
    // The seeds count up from 500; the third particle gets the first one's seed and must therefore
    // get the same picks.
    ps.randomSeed[2] = ps.randomSeed[0];
    // The store keeps no angular velocities unless asked to, and without them the rotation module
    // has nowhere to write.
    ps.SetUsesAngularVelocity(true);
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    // Repeating the update shows that a pick is computed from the seed each time and not drawn
    // from a generator that moves on.
    for (int frame = 0; frame < 3; ++frame)
    {
        float sizes[3] = {1.0f, 1.0f, 1.0f};
        size.Update(ps, sizes, 0, 3);
        // Cleared in each round, so that what is read below is the contribution of a single
        // update.
        std::fill(ps.angularVelocity.begin(), ps.angularVelocity.end(), 0.0f);
        rotation.Update(settings, state, ps, 0, 3);
        // With constants 0 and 1 the result is the pick itself. Each module adds its own offset to
        // the seed, which is why one particle gets different picks for size and rotation.
        const float sizePick = ParticleRandomFloat(500u + SizeModule::kSeedOffset);
        const float rotationPick = ParticleRandomFloat(500u + RotationModule::kSeedOffset);
        EXPECT_FLOAT_EQ(sizePick, sizes[0]);
        EXPECT_FLOAT_EQ(sizePick, sizes[2]) << "the same seed, the same pick";
        EXPECT_NE(sizes[0], sizes[1]);
        EXPECT_FLOAT_EQ(rotationPick, ps.angularVelocity[0]);
        EXPECT_GT(std::fabs(sizePick - rotationPick), 1e-3f) << "modules pick independently";
    }
}

TEST(ParticleOverLifetimeTest, ColourFormsTintByTheirGradientValue)
{
    ParticleSystemParticles ps;
    MakeNewParticles(ps, 16, 40);
    // The ages run evenly from 0 for the first particle to 1 for the last, so both ends of a
    // gradient are covered.
    for (size_t i = 0; i < 16; ++i)
        ps.lifetime[i] = ps.startLifetime[i] * (1.0f - static_cast<float>(i) / 15.0f);
    auto tint = [](ColorRGBA32 c, ColorRGBA32 g)
    {
        // Adding 1 before the shift makes 255 an exact identity, v * 256 >> 8 = v, and lets 0 give
        // 0. A factor of 127 halves: 100 * 128 >> 8 = 50.
        auto ch = [](int v, int t) { return static_cast<uint8_t>((v * (t + 1)) >> 8); };
        return ColorRGBA32(ch(c.r, g.r), ch(c.g, g.g), ch(c.b, g.b), ch(c.a, g.a));
    };
    const ColorRGBA32 start(200, 100, 50, 255);

    // A single colour: every particle times the maximum colour; the minimum is not used.
    ColorModule single;
    // If the minimum colour were mixed in, it would darken the result and make it transparent, so
    // the exact comparison below would fail.
    single.gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    single.gradient.maxColor = ColorRGBA32(255, 127, 0, 255);
    std::vector<ColorRGBA32> colors(16, start);
    single.Update(ps, colors.data(), 0, 16);
    for (const ColorRGBA32& c : colors)
        EXPECT_EQ(ColorRGBA32(200, 50, 0, 255), c);

    // Two colours blend by the particle's byte.
    ColorModule two;
    two.gradient.minMaxState = kMMGTwoColors;
    two.gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    two.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    colors.assign(16, start);
    two.Update(ps, colors.data(), 0, 16);
    for (size_t i = 0; i < 16; ++i)
    {
        // The blend takes a byte from the particle's seed plus the module's offset, not the float
        // pick that the curves use.
        const uint32_t byte = ParticleRandomByte(ps.randomSeed[i] + ColorModule::kSeedOffset);
        EXPECT_EQ(tint(start, BlendColor32(two.gradient.minColor, two.gradient.maxColor, byte)), colors[i]) << i;
    }

    // A gradient over age: the packed form agrees with the gradient within one step per channel.
    ColorModule over;
    over.gradient.minMaxState = kMMGGradient;
    const GradientColorKey colorKeys[3] = {
        {ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.4f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    // The alpha keys lie at other times than the colour keys (0.7 against 0.4 and 1), so the
    // packed form has to carry both sets of times.
    const GradientAlphaKey alphaKeys[2] = {{1.0f, 0.0f}, {0.2f, 0.7f}};
    over.gradient.maxGradient.SetKeys(colorKeys, 3, alphaKeys, 2);
    colors.assign(16, ColorRGBA32(255, 255, 255, 255));
    over.Update(ps, colors.data(), 0, 16);
    for (size_t i = 0; i < 16; ++i)
    {
        // The expected colour comes from the gradient's own evaluation at the particle's age, not
        // from the packed form under test.
        const ColorRGBA32 expected =
            tint(ColorRGBA32(255, 255, 255, 255), over.gradient.maxGradient.Evaluate(static_cast<float>(i) / 15.0f));
        EXPECT_NEAR(expected.r, colors[i].r, 1) << i;
        EXPECT_NEAR(expected.g, colors[i].g, 1) << i;
        EXPECT_NEAR(expected.b, colors[i].b, 1) << i;
        EXPECT_NEAR(expected.a, colors[i].a, 1) << i;
    }
}

TEST(ParticleOverLifetimeTest, SizesNeverGoNegativeAndRotationNeedsAngularVelocities)
{
    SizeModule size;
    SetScalar(size.curve, -2.0f);
    ParticleSystemParticles ps;
    MakeNewParticles(ps, 2);
    float sizes[2] = {1.0f, 3.0f};
    size.Update(ps, sizes, 0, 2);
    // 1 * -2 and 3 * -2 would both be negative; the module stops at 0.
    EXPECT_EQ(0.0f, sizes[0]);
    EXPECT_EQ(0.0f, sizes[1]);

    // SetUsesAngularVelocity was not called on this store, so its array is empty and a write for
    // the two particles would run past its end.
    RotationModule rotation;
    SetScalar(rotation.curve, 5.0f);
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    rotation.Update(settings, state, ps, 0, 2); // no angular velocities kept: nothing to write
    EXPECT_TRUE(ps.angularVelocity.empty());
}

TEST(ParticleOverLifetimeTest, StoredRangesAndLimitsAreFixedAfterLoading)
{
    ColorBySpeedModule color;
    SizeBySpeedModule size;
    RotationBySpeedModule rotation;
    // One inverted range is repaired in two ways: colour and size lower x to 0.999, just under y =
    // 1, while rotation keeps x = 2 and lifts y to 2.001. Both leave a width of 0.001, so the
    // speed mapping does not divide by zero.
    color.range = size.range = rotation.range = Vector2f(2.0f, 1.0f);
    color.CheckConsistency();
    size.CheckConsistency();
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(0.999f, color.range.x);
    EXPECT_FLOAT_EQ(0.999f, size.range.x);
    EXPECT_EQ(1.0f, size.range.y);
    EXPECT_EQ(2.0f, rotation.range.x);
    EXPECT_FLOAT_EQ(2.001f, rotation.range.y);

    // One value above the range, one below it and one inside: they become 1, 0 and 0.3. Negative
    // speed limits are raised to 0, for the magnitude and for a single axis alike.
    for (float stored : {1.5f, -0.2f, 0.3f})
    {
        ClampVelocityModule clamp;
        clamp.dampen = stored;
        clamp.magnitude.scalar = -4.0f;
        clamp.y.scalar = -1.0f;
        clamp.Validate();
        EXPECT_EQ(std::clamp(stored, 0.0f, 1.0f), clamp.dampen);
        EXPECT_EQ(0.0f, clamp.magnitude.scalar);
        EXPECT_EQ(0.0f, clamp.y.scalar);
    }
}

// --- Velocity, force and limits ------------------------------------------------------------------------------------

TEST(ParticleVelocityModulesTest, LimitByMagnitudeDampensTheTotalAndKeepsItsDirection)
{
    ClampVelocityModule clamp;
    SetScalar(clamp.magnitude, 2.0f);
    clamp.dampen = 0.5f;
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    ParticleSystemParticles ps;
    MakeNewParticles(ps, 1);
    ps.velocity[0] = Vector3f(0.0f, 4.0f, 0.0f);
    ps.animatedVelocity[0] = Vector3f(0.0f, 2.0f, 0.0f);
    // The total speed is 4 + 2 = 6, which is 4 over the limit of 2. Dampen 0.5 takes away half of
    // the excess, leaving 4; the second update takes half of the remaining 2, leaving 3.
    clamp.Update(settings, state, ps, 0, 1);
    EXPECT_FLOAT_EQ(4.0f, ps.velocity[0].y + ps.animatedVelocity[0].y);
    clamp.Update(settings, state, ps, 0, 1);
    EXPECT_FLOAT_EQ(3.0f, ps.velocity[0].y + ps.animatedVelocity[0].y);
    // The module changes only the particle's own velocity, here from 4 to 2 to 1; the animated
    // part counts towards the total but is not written.
    EXPECT_EQ(2.0f, ps.animatedVelocity[0].y);
    EXPECT_EQ(0.0f, ps.velocity[0].x);
    // At or below the limit nothing is raised.
    ps.velocity[0] = Vector3f(0.0f, 0.0f, 1.0f);
    ps.animatedVelocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    clamp.Update(settings, state, ps, 0, 1);
    EXPECT_EQ(1.0f, ps.velocity[0].z);
}

TEST(ParticleVelocityModulesTest, PerAxisLimitsKeepSignsAndWorkInTheModulesSpace)
{
    ClampVelocityModule clamp;
    // Dampen keeps its default here, with which the whole excess goes in one update: -5 becomes -1
    // and 4 becomes 1, while -3 is within its limit of 10 and stays.
    clamp.separateAxis = true;
    SetScalar(clamp.x, 1.0f);
    SetScalar(clamp.y, 1.0f);
    SetScalar(clamp.z, 10.0f);
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    ParticleSystemParticles ps;
    MakeNewParticles(ps, 1);
    ps.velocity[0] = Vector3f(-5.0f, 4.0f, -3.0f);
    clamp.Update(settings, state, ps, 0, 1);
    EXPECT_EQ(Vector3f(-1.0f, 1.0f, -3.0f), ps.velocity[0]);

    // A locally simulating system turned 90 degrees about z: local x is world y. The world-space limit of 1 on
    // y cuts the local x speed; the local limits would not.
    SetScalar(clamp.x, 10.0f);
    RotatedState(state, AxisAngle(Vector3f(0.0f, 0.0f, 1.0f), 90.0f));
    for (bool world : {true, false})
    {
        // In world space the local (5, 0, 0) becomes (0, 5, 0), is cut to (0, 1, 0) and returns as
        // (1, 0, 0). In local space it meets the x limit of 10 and keeps its 5.
        clamp.inWorldSpace = world;
        // Set again in each pass, because the update before has changed it.
        ps.velocity[0] = Vector3f(5.0f, 0.0f, 0.0f);
        clamp.Update(settings, state, ps, 0, 1);
        EXPECT_NEAR(world ? 1.0f : 5.0f, ps.velocity[0].x, 1e-5f) << world;
        EXPECT_NEAR(0.0f, ps.velocity[0].y, 1e-5f);
    }
}

TEST(ParticleVelocityModulesTest, WorldSpaceExtentsDependOnTheRotationOnly)
{
    VelocityModule velocity;
    velocity.inWorldSpace = true;
    SetScalar(velocity.x, 2.0f);
    SetCurve(velocity.y, {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 3.0f)});
    SetTwoConstants(velocity.z, -1.0f, 4.0f);
    ForceModule force;
    force.inWorldSpace = true;
    // Force and velocity share the same three curves, covering a constant, a curve and a pair of
    // constants in one box each.
    force.x = velocity.x;
    force.y = velocity.y;
    force.z = velocity.z;
    const Quaternionf rotation = AxisAngle(Vector3f(0.0f, 1.0f, 0.0f), 30.0f);
    Matrix4x4f atOrigin, farAway;
    atOrigin.SetTR(Vector3f(0.0f, 0.0f, 0.0f), rotation);
    // The rotation is the same, only the position differs. Velocities and forces are directions,
    // so the offset must not reach the extents.
    farAway.SetTR(Vector3f(1000.0f, -500.0f, 7.0f), rotation);
    MinMaxAABB a, b, c, d;
    velocity.CalculateExtents(a, atOrigin, 2.0f);
    velocity.CalculateExtents(b, farAway, 2.0f);
    force.CalculateExtents(c, atOrigin, 2.0f);
    force.CalculateExtents(d, farAway, 2.0f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(a.m_Min[k], b.m_Min[k], 1e-4f);
        EXPECT_NEAR(a.m_Max[k], b.m_Max[k], 1e-4f);
        EXPECT_NEAR(c.m_Min[k], d.m_Min[k], 1e-3f);
        EXPECT_NEAR(c.m_Max[k], d.m_Max[k], 1e-3f);
    }
    // The local box of the y axis alone: 2 s of a curve from -1 to 3 reaches 2 * (integral up to 1) = 2.
    VelocityModule local;
    SetCurve(local.y, {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 3.0f)});
    SetScalar(local.x, 0.0f);
    SetScalar(local.z, 0.0f);
    MinMaxAABB e;
    // This module works in local space, so the matrix's offset of -500 on y does not show in the
    // result.
    local.CalculateExtents(e, farAway, 2.0f);
    EXPECT_NEAR(2.0f, e.m_Max.y, 1e-4f);
    // The particle first moves down: the integral of -1 + 4u is -u + 2u * u, which is lowest at u
    // = 0.25 with -0.125, or -0.25 over 2 s. A box built from the end point alone would miss this.
    EXPECT_LT(e.m_Min.y, 0.0f);
}

class ParticleCurveSystemTest : public ParticleModuleTest
{
};

TEST_F(ParticleCurveSystemTest, AConstantVelocityOfFiveOnYRisesUntilTheModuleIsDisabled)
{
    ParticleSystem& system = MakeSystem("rise", Quiet(
                                                    [](ParticleSystem& s)
                                                    {
                                                        // The start speed carries the particle along z,
                                                        // apart from the module's y, so the two movements
                                                        // can be checked separately.
                                                        s.GetInitialModule().startSpeed.scalar = 1.0f;
                                                        s.GetVelocityModule().SetEnabled(true);
                                                        SetScalar(s.GetVelocityModule().x, 0.0f);
                                                        SetScalar(s.GetVelocityModule().y, 5.0f);
                                                        SetScalar(s.GetVelocityModule().z, 0.0f);
                                                    }));
    system.Emit(1);
    // Ten frames of 0.05 s make 0.5 s: 5 * 0.5 = 2.5 on y and 1 * 0.5 = 0.5 on z.
    Frames(10, 0.05);
    const Vector3f p = system.GetParticles().position[0];
    EXPECT_NEAR(2.5f, p.y, 1e-4f);
    EXPECT_NEAR(0.5f, p.z, 1e-4f) << "the particle's own velocity goes on";
    EXPECT_EQ(0.0f, system.GetParticles().velocity[0].y) << "only the animated velocity carries it";
    system.GetVelocityModule().SetEnabled(false);
    Frames(10, 0.05);
    // The height stays at 2.5 because the module's speed was never added to the particle's own
    // velocity. The z movement goes on to 1.0.
    EXPECT_NEAR(2.5f, system.GetParticles().position[0].y, 1e-4f);
    EXPECT_NEAR(1.0f, system.GetParticles().position[0].z, 1e-4f);
}

TEST_F(ParticleCurveSystemTest, AForceAddsItsIntegralWhateverTheStepSizes)
{
    auto force = Quiet(
        [](ParticleSystem& s)
        {
            s.GetForceModule().SetEnabled(true);
            SetScalar(s.GetForceModule().x, 0.0f);
            SetScalar(s.GetForceModule().y, 10.0f);
            SetScalar(s.GetForceModule().z, 0.0f);
        });
    ParticleSystem& a = MakeSystem("one frame", force);
    a.Emit(1);
    // The force adds 10 * 0.1 = 1 in total, whether the time is split into four steps here or into
    // five frames of 0.02 below.
    Frame(0.1); // four steps of 0.025
    EXPECT_NEAR(1.0f, a.GetParticles().velocity[0].y, 1e-5f);
    // Disabled, what it did stays.
    a.GetForceModule().SetEnabled(false);
    ParticleSystem& b = MakeSystem("five frames", force);
    b.Emit(1);
    Frames(5, 0.02);
    EXPECT_NEAR(1.0f, b.GetParticles().velocity[0].y, 1e-5f);
    // The first system has run the same five frames with its force switched off. Unlike the
    // velocity module, a force changes the particle's own velocity, so the gain remains.
    EXPECT_NEAR(1.0f, a.GetParticles().velocity[0].y, 1e-5f);
    EXPECT_EQ(0.0f, b.GetParticles().velocity[0].x);
}

TEST_F(ParticleCurveSystemTest, PerFramePicksChangeEveryStepAndContinueAcrossPlay)
{
    auto randomForce = [](bool perFrame)
    {
        return Quiet(
            [perFrame](ParticleSystem& s)
            {
                s.GetForceModule().SetEnabled(true);
                s.GetForceModule().randomizePerFrame = perFrame;
                // A pick p gives a force of -10 + 20p, and a step of 0.02 turns it into a velocity
                // change of 0.02 times that.
                SetTwoConstants(s.GetForceModule().x, -10.0f, 10.0f);
                SetScalar(s.GetForceModule().y, 0.0f);
                SetScalar(s.GetForceModule().z, 0.0f);
            });
    };
    ParticleSystem& fixed = MakeSystem("fixed", randomForce(false));
    ParticleSystem& perFrame = MakeSystem("per frame", randomForce(true));
    fixed.Emit(1);
    perFrame.Emit(1);
    // Both systems step together: one step of 0.02 per frame.
    auto deltas = [&](int frames)
    {
        std::vector<std::pair<float, float>> out;
        for (int f = 0; f < frames; ++f)
        {
            const float fixedBefore = fixed.GetParticles().velocity[0].x;
            const float perFrameBefore = perFrame.GetParticles().velocity[0].x;
            Frame(0.02);
            out.emplace_back(fixed.GetParticles().velocity[0].x - fixedBefore,
                             perFrame.GetParticles().velocity[0].x - perFrameBefore);
        }
        return out;
    };
    // The module's own generator, seeded with 0: three draws per particle and update, x first. The zero-length
    // update of the particle at its emission drew the first three.
    ParticleRandom reference;
    // Returns the expected x change for the next update. The two values thrown away belong to y
    // and z: the module draws for them although their curves are constants here, and leaving them
    // out would put every later pick out of step.
    auto nextPick = [&reference]
    {
        const float x = reference.GetFloat();
        reference.GetFloat();
        reference.GetFloat();
        return 0.02f * (-10.0f + 20.0f * x);
    };
    nextPick();
    // The fixed system takes one pick from the particle's seed, so the same change is expected in
    // every frame.
    const float seededPick = ParticleRandomFloat(fixed.GetParticles().randomSeed[0] + ForceModule::kSeedOffset);
    const auto measured = deltas(4);
    for (const auto& [fixedDelta, perFrameDelta] : measured)
    {
        EXPECT_NEAR(0.02f * (-10.0f + 20.0f * seededPick), fixedDelta, 1e-5f) << "the seeded pick stays";
        EXPECT_NEAR(nextPick(), perFrameDelta, 1e-5f);
    }
    // Two frames in a row must differ, otherwise a pick that stays the same would go unnoticed.
    EXPECT_NE(measured[0].second, measured[1].second);
    // Playing again does not reseed: the next picks continue the sequence.
    const ParticleRandom atPlay = perFrame.GetForceModule().GetRandom();
    perFrame.Play();
    EXPECT_EQ(atPlay.w, perFrame.GetForceModule().GetRandom().w);
    // The two arguments advance different generators, so the order in which the compiler evaluates
    // them does not matter.
    EXPECT_NEAR(nextPick(), deltas(1)[0].second, 1e-5f);
}

TEST_F(ParticleCurveSystemTest, RotationCurvesTurnAtTheirRateAndANegativeOneTurnsBack)
{
    auto turning = [](float rate, bool bySpeed)
    {
        return Quiet(
            [rate, bySpeed](ParticleSystem& s)
            {
                if (bySpeed)
                {
                    s.GetRotationBySpeedModule().SetEnabled(true);
                    SetScalar(s.GetRotationBySpeedModule().curve, rate);
                }
                else
                {
                    s.GetRotationModule().SetEnabled(true);
                    SetScalar(s.GetRotationModule().curve, rate);
                }
            });
    };
    ParticleSystem& forward = MakeSystem("forward", turning(2.0f, false));
    ParticleSystem& back = MakeSystem("back", turning(-2.0f, false));
    ParticleSystem& bySpeed = MakeSystem("by speed", turning(-1.0f, true));
    Frame(0.02); // the stores keep angular velocities from the first frame on
    for (ParticleSystem* s : {&forward, &back, &bySpeed})
        s->Emit(1);
    // 25 frames of 0.02 make 0.5 s, so rates of 2, -2 and -1 give turns of 1, -1 and -0.5. The
    // by-speed curve is a constant, so the particle's speed has no influence on its rate.
    Frames(25, 0.02);
    EXPECT_NEAR(1.0f, forward.GetParticles().rotation[0], 1e-4f);
    EXPECT_NEAR(-1.0f, back.GetParticles().rotation[0], 1e-4f);
    EXPECT_NEAR(-0.5f, bySpeed.GetParticles().rotation[0], 1e-4f);
}

TEST_F(ParticleCurveSystemTest, ColourAndSizeActOnTheRenderDataOnly)
{
    ParticleSystem& system = MakeSystem("tinted", Quiet(
                                                      [](ParticleSystem& s)
                                                      {
                                                          s.GetColorModule().SetEnabled(true);
                                                          s.GetColorModule().gradient.maxColor =
                                                              ColorRGBA32(127, 255, 255, 255);
                                                          s.GetSizeModule().SetEnabled(true);
                                                          SetScalar(s.GetSizeModule().curve, 3.0f);
                                                      }));
    system.Emit(2);
    Frame(0.02);
    ParticleRenderData data;
    data.Resize(3, false);
    // The second argument is the first slot to write: the two particles go to slots 1 and 2, so
    // particle 1 is checked in slot 2 and one slot more than the count is needed.
    system.FillRenderData(data, 1);
    const ColorRGBA32 start = system.GetParticles().color[1];
    // The tint's red of 127 gives (r * 128) >> 8, about half, while a channel at 255 leaves the
    // start colour as it is.
    EXPECT_EQ(static_cast<uint8_t>((start.r * 128) >> 8), data.color[2].r);
    EXPECT_EQ(start.g, data.color[2].g);
    EXPECT_FLOAT_EQ(3.0f * system.GetParticles().size[1], data.size[2]);
    EXPECT_EQ(1.0f, system.GetParticles().size[1]) << "the stored size stays the start size";
    // The bounds margin grows with the size factor.
    const ParticleSystemState& state = system.GetState();
    // The margin is 0.71 * 3 = 2.13, so the bounds use the size after the curve even though the
    // stored size is still 1.
    EXPECT_NEAR(0.71f * 3.0f, state.boundsMax.x - system.GetParticles().position[0].x, 1e-4f);
}

TEST_F(ParticleCurveSystemTest, ProceduralClosedFormsAgreeWithSteppedSimulation)
{
    // Stepped: 100 frames of 0.01 s. Closed form: a fresh particle with the same seed and age. Semi-implicit
    // Euler over 1 s at 0.01 s steps stays within 0.02 of the integrals for these curves.
    constexpr float kTolerance = 0.02f;
    ParticleSystem& system = MakeSystem(
        "stepped", Quiet(
                       [](ParticleSystem& s)
                       {
                           // With a lifetime of 2 s the simulated second covers the first half of
                           // each curve.
                           s.GetInitialModule().startLifetime.scalar = 2.0f;
                           VelocityModule& v = s.GetVelocityModule();
                           v.SetEnabled(true);
                           SetCurve(v.y, {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)});
                           SetTwoConstants(v.x, -1.0f, 2.0f);
                           SetScalar(v.z, 0.5f);
                           ForceModule& f = s.GetForceModule();
                           f.SetEnabled(true);
                           SetCurve(f.z, {Keyframe(0.0f, 2.0f), Keyframe(0.5f, -1.0f), Keyframe(1.0f, 0.0f)});
                           SetTwoConstants(f.x, 0.0f, 3.0f);
                           SetScalar(f.y, 0.0f);
                           RotationModule& r = s.GetRotationModule();
                           r.SetEnabled(true);
                           SetCurve(r.curve, {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f)});
                       }));
    // This frame comes before the emission so that the store already keeps angular velocities when
    // the particle is made.
    Frame(0.01);
    system.Emit(1);
    Frames(100, 0.01);
    const ParticleSystemParticles& stepped = system.GetParticles();
    ASSERT_EQ(1u, stepped.GetCount());

    ParticleSystemParticles closed;
    MakeNewParticles(closed, 1);
    // The stepped particle starts at rest, so the comparison particle must not bring a velocity of
    // its own.
    closed.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    // The seed decides the picks between the two constants on x, for velocity and force alike. The
    // lifetimes decide the age up to which the closed forms integrate. With any of the three
    // different, the particles could not be compared.
    closed.randomSeed[0] = stepped.randomSeed[0];
    closed.startLifetime[0] = stepped.startLifetime[0];
    closed.lifetime[0] = stepped.lifetime[0];
    // The three calls work on the same particle: velocity and force both contribute to its
    // position, so the result compares with the stepped system only after both have run.
    system.GetVelocityModule().UpdateProcedural(system.GetReadOnlyState(), system.GetState(), closed);
    system.GetForceModule().UpdateProcedural(system.GetReadOnlyState(), system.GetState(), closed);
    system.GetRotationModule().UpdateProcedural(system.GetState(), closed);
    // Guards the comparison itself: the age must be 1 s give or take one step of 0.01.
    EXPECT_NEAR(1.0f, (stepped.startLifetime[0] - stepped.lifetime[0]), 0.011f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(closed.position[0][k], stepped.position[0][k], kTolerance) << "position axis " << k;
        EXPECT_NEAR(closed.velocity[0][k], stepped.velocity[0][k], kTolerance) << "velocity axis " << k;
        EXPECT_NEAR(closed.animatedVelocity[0][k], stepped.animatedVelocity[0][k], kTolerance) << k;
    }
    EXPECT_NEAR(closed.rotation[0], stepped.rotation[0], kTolerance);
    // On y the speed is 1 + t for this lifetime, so the particle has risen about 1.5 after 1 s.
    EXPECT_GT(std::fabs(closed.position[0].y), 1.0f) << "the comparison is not trivially of zeros";
}

// --- External forces -----------------------------------------------------------------------------------------------

TEST(ParticleExternalForcesTest, PulsedStrength)
{
    // With a pulse magnitude of 0 the strength is constant whatever the time.
    for (float T : {0.0f, 1.3f, 77.0f})
        EXPECT_EQ(2.0f, ForceSourcePulsedStrength(2.0f, 0.0f, 3.0f, T)) << T;
    // At time 0 all three cosines are 1 and sum to 3 * 0.333 = 0.999, so the result is 2 * 1.4995
    // = 2.999 and not quite 3.
    EXPECT_FLOAT_EQ(2.0f * (1.0f + 0.5f * 0.999f), ForceSourcePulsedStrength(2.0f, 0.5f, 3.0f, 0.0f));
    // The angle is time times pi times frequency, here a quarter turn, so the first cosine is
    // about 0 and the two slower ones must supply the pulse.
    const float A = 0.25f * 3.1415927f * 2.0f;
    EXPECT_FLOAT_EQ(1.0f + 0.4f * (std::cos(A) + std::cos(0.375f * A) + std::cos(0.05f * A)) * 0.333f,
                    ForceSourcePulsedStrength(1.0f, 0.4f, 2.0f, 0.25f));
}

class ParticleExternalForcesSystemTest : public ParticleModuleTest
{
  protected:
    void TearDown() override
    {
        // The registry outlives this fixture, so it is emptied first; otherwise it would still
        // list sources whose Transforms are destroyed in the loop below.
        GetDirectionalForceSources().Clear();
        for (GameObject* source : m_Sources)
            DestroyGameObjectHierarchy(*source);
        ParticleModuleTest::TearDown();
    }

    DirectionalForceSource& AddSource(int mode, const Vector3f& position, float radius, float strength)
    {
        GameObject* gameObject = MakeGameObjectFromCode("force source");
        m_Sources.push_back(gameObject);
        gameObject->GetTransformPtr()->SetPosition(position);
        // Each record is allocated on its own, so the returned reference stays valid when later
        // calls make the vector grow.
        auto& source = m_Records.emplace_back(std::make_unique<DirectionalForceSource>(gameObject->GetTransformPtr()));
        source->mode = mode;
        source->radius = radius;
        source->strength = strength;
        // Enabled last, once mode, radius and strength have their values.
        source->SetEnabled(true);
        return *source;
    }

    // The argument chooses the simulation space: true makes the particles move with the system's
    // transform, false leaves them in world space.
    static SystemSetup Pushed(bool local)
    {
        return Quiet(
            [local](ParticleSystem& s)
            {
                s.GetReadOnlyState().moveWithTransform = local;
                s.GetExternalForcesModule().SetEnabled(true);
            });
    }

    std::vector<GameObject*> m_Sources;
    // The fixture owns the records and must keep them alive while they are enabled, as the systems
    // use them during each frame.
    std::vector<std::unique_ptr<DirectionalForceSource>> m_Records;
};

TEST_F(ParticleExternalForcesSystemTest, AnEmptyRegistryDoesNothing)
{
    ParticleSystem& system = MakeSystem("calm", Pushed(false));
    system.Emit(3);
    Frames(5, 0.02);
    EXPECT_EQ(0, system.GetState().numForceSources);
    // The array is null when the count is 0, so it may be read only after the count has been
    // checked.
    EXPECT_EQ(nullptr, system.GetState().forceSources);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), system.GetParticles().velocity[i]);
}

TEST_F(ParticleExternalForcesSystemTest, ASphericalSourcePullsTowardsItsCentreButNotAtIt)
{
    AddSource(kForceSourceSpherical, Vector3f(0.0f, 0.0f, 0.0f), 5.0f, 1.0f);
    // Mode 7 is neither spherical nor directional. At strength 100 it would swamp the expected
    // value if it were not skipped.
    DirectionalForceSource& ignored = AddSource(7, Vector3f(0.0f, 0.0f, 0.0f), 5.0f, 100.0f);
    (void)ignored;
    ParticleSystem& system = MakeSystem("pulled", Pushed(false));
    system.GetExternalForcesModule().multiplier = 2.0f;
    system.Emit(1); // at the centre
    // The system simulates in world space, so the first particle stays at the centre while the
    // second is emitted at x = 2. The frame in between lets the system take up the new position.
    system.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    Frame(0.02);
    system.Emit(1); // 2 from the centre
    Frame(0.02);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(2u, ps.GetCount());
    // A particle exactly at the centre has no direction to be pulled in, so its velocity stays
    // exactly zero and does not become NaN from a division by the distance.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), ps.velocity[0]);
    // One step of 0.02: strength 1 times multiplier 2, falloff 1 - (2 / 5)^2.
    EXPECT_NEAR(-2.0f * (1.0f - 0.16f) * 0.02f, ps.velocity[1].x, 1e-5f);
    EXPECT_EQ(0.0f, ps.velocity[1].y);
}

TEST_F(ParticleExternalForcesSystemTest, ASphereMissingTheBoundsHasNoEffectEvenInsideIt)
{
    // The sphere reaches from x = 18 to x = 24. The bounds around the first particle lie at the
    // origin, far outside it.
    AddSource(kForceSourceSpherical, Vector3f(21.0f, 0.0f, 0.0f), 3.0f, 1.0f);
    ParticleSystem& system = MakeSystem("bounded", Pushed(false));
    system.Emit(1);
    Frame(0.02); // bounds around the origin
    system.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(20.0f, 0.0f, 0.0f));
    Frame(0.02);
    system.Emit(1); // inside the sphere, outside the bounds
    // Sources are matched with the bounds left by the frame before, which do not contain the new
    // particle yet. It therefore stays still for one step although it is inside the sphere.
    Frame(0.02);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), system.GetParticles().velocity[1]);
    Frame(0.02); // the bounds now reach the sphere
    // The centre at 21 lies to the right of the particle at 20, so the pull is towards positive x.
    EXPECT_GT(system.GetParticles().velocity[1].x, 0.0f);
}

TEST_F(ParticleExternalForcesSystemTest, ALocalSystemIsPushedAlongTheSourceAxisInItsLocalSpace)
{
    // The source is about 8.7 from the particles and its radius is 1, yet they are pushed in full:
    // for a directional source neither position nor radius counts.
    DirectionalForceSource& source = AddSource(kForceSourceDirectional, Vector3f(5.0f, 5.0f, 5.0f), 1.0f, 3.0f);
    // Without a pulse the strength is a steady 3, which makes the expected speed a plain product.
    source.pulseMagnitude = 0.0f;
    ParticleSystem& local = MakeSystem("local", Pushed(true));
    ParticleSystem& world = MakeSystem("world", Pushed(false));
    for (ParticleSystem* s : {&local, &world})
        s->GetGameObject().GetTransformPtr()->SetRotation(AxisAngle(Vector3f(0.0f, 1.0f, 0.0f), 90.0f));
    Frame(0.02);
    local.Emit(1);
    world.Emit(1);
    // Five steps of 0.02 make 0.1 s, and 3 * 0.1 = 0.3.
    Frames(5, 0.02);
    // The source's forward axis is world +z; under a 90 degree turn about y that is local -x.
    const Vector3f expectedLocal = Vector3f(-1.0f, 0.0f, 0.0f) * (3.0f * 0.1f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(expectedLocal[k], local.GetParticles().velocity[0][k], 1e-5f) << k;
        // The world-space system has the same rotation, but its velocities are not expressed in
        // it, so the push stays on z.
        EXPECT_NEAR(k == 2 ? 0.3f : 0.0f, world.GetParticles().velocity[0][k], 1e-5f) << k;
    }
}

// --- Stored form ---------------------------------------------------------------------------------------------------

TEST_F(ParticleCurveSystemTest, ModuleSettingsAreStoredInTheirOrderAndFixedOnLoad)
{
    ParticleSystem& system = MakeSystem("stored", Quiet());
    TypeTree tree;
    GenerateTypeTree(system, tree, 0);
    // The modules are found by their position in the stored order, so a field or module inserted
    // before them shifts the indices below and changes the stored layout.
    const TypeTree& shape = *tree.m_Children[10];
    EXPECT_EQ(2, shape.m_Version);
    EXPECT_EQ((std::vector<std::string>{"enabled:bool", "type:int", "radius:float", "angle:float", "length:float",
                                        "boxX:float", "boxY:float", "boxZ:float", "placementMode:int",
                                        "m_Mesh:PPtr<Mesh>", "randomDirection:bool"}),
              FieldsOf(shape));
    EXPECT_EQ((std::vector<std::string>{"enabled:bool", "x:MinMaxCurve", "y:MinMaxCurve", "z:MinMaxCurve",
                                        "inWorldSpace:bool", "randomizePerFrame:bool"}),
              FieldsOf(*tree.m_Children[17]));
    EXPECT_EQ((std::vector<std::string>{"enabled:bool", "multiplier:float"}), FieldsOf(*tree.m_Children[18]));
    EXPECT_EQ(
        (std::vector<std::string>{"enabled:bool", "x:MinMaxCurve", "y:MinMaxCurve", "z:MinMaxCurve",
                                  "magnitude:MinMaxCurve", "separateAxis:bool", "inWorldSpace:bool", "dampen:float"}),
        FieldsOf(*tree.m_Children[19]));
    const TypeTree& sizeBySpeed = *tree.m_Children[20];
    EXPECT_EQ((std::vector<std::string>{"enabled:bool", "curve:MinMaxCurve", "range:Vector2f"}), FieldsOf(sizeBySpeed));
    EXPECT_NE(0, sizeBySpeed.m_Children[2]->m_MetaFlag & 0x200000);
    EXPECT_EQ((std::vector<std::string>{"enabled:bool", "gradient:MinMaxGradient", "range:Vector2f"}),
              FieldsOf(*tree.m_Children[22]));

    // Four of these values are out of range and must come back repaired: the radius as 0.01,
    // dampen as 1, the magnitude as 0 and the upper end of the rotation range as 2.001. The others
    // are valid and must come back unchanged.
    system.GetShapeModule().radius = 0.0f;
    system.GetShapeModule().type = kShapeBox;
    system.GetShapeModule().boxY = 3.0f;
    system.GetClampVelocityModule().dampen = 1.5f;
    system.GetClampVelocityModule().magnitude.scalar = -2.0f;
    system.GetRotationBySpeedModule().range = Vector2f(2.0f, 1.0f);
    system.GetForceModule().randomizePerFrame = true;
    system.GetExternalForcesModule().multiplier = 4.0f;
    system.GetColorModule().gradient.maxColor = ColorRGBA32(9, 8, 7, 6);
    Object* object = ReadBackThroughSerializedFile(system);
    // The cast gives null if the object read back is of another class, which the next check
    // reports before anything is read from it.
    auto* back = dynamic_cast<ParticleSystem*>(object);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0.01f, back->GetShapeModule().radius);
    EXPECT_EQ(kShapeBox, back->GetShapeModule().type);
    EXPECT_EQ(3.0f, back->GetShapeModule().boxY);
    EXPECT_EQ(1.0f, back->GetClampVelocityModule().dampen);
    EXPECT_EQ(0.0f, back->GetClampVelocityModule().magnitude.scalar);
    EXPECT_FLOAT_EQ(2.001f, back->GetRotationBySpeedModule().range.y);
    EXPECT_TRUE(back->GetForceModule().randomizePerFrame);
    EXPECT_EQ(4.0f, back->GetExternalForcesModule().multiplier);
    EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), back->GetColorModule().gradient.maxColor);
    // The object read back is separate from the fixture's system, so the test destroys it itself.
    DestroySingleObject(back);
}
