// The particle store and the animated parameters against values worked out by hand: the random generator's
// seeding, killing and switching on optional arrays, the optimized and plain curve evaluation, the integrals
// of the piecewise curves, the cubic solver and the colour blend.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/ParticleSystem/PolyCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The keys are taken as a braced list, so a test can write a whole curve inline. They go through a
// vector because AssignKeys is given a pointer and a count.
AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    std::vector<Keyframe> list(keys);
    curve.AssignKeys(list.data(), list.size());
    return curve;
}

// A Hermite segment with zero slopes: v0 + (v1 - v0)(3s² - 2s³).
float Smooth(float v0, float v1, float s)
{
    return v0 + (v1 - v0) * (3.0f * s * s - 2.0f * s * s * s);
}

// Each particle carries its original index twice, as position.x = i and lifetime = 10 + i. A
// particle that moved to another slot can thus be recognised from two separate arrays: the one
// made at index 3 has x = 3 and lifetime 13 wherever it ends up.
ParticleSystemParticles StoreOf(int count)
{
    ParticleSystemParticles store;
    store.SetCount(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        store.position[static_cast<size_t>(i)] = Vector3f(static_cast<float>(i), 0.0f, 0.0f);
        store.lifetime[static_cast<size_t>(i)] = static_cast<float>(10 + i);
    }
    return store;
}
} // namespace

TEST(ParticleRandomTest, SeedingAndDrawsFollowTheXorshiftRule)
{
    // The four state words follow from the seed, each being the previous one times 0x6C078965 plus
    // 1, modulo 2^32. From seed 0 that gives 0, then 1, then 0x6C078966, then 0x714ACB3F. A change
    // to this rule would change every effect that has a fixed seed.
    ParticleRandom zero(0);
    EXPECT_EQ(0u, zero.x);
    EXPECT_EQ(1u, zero.y);
    EXPECT_EQ(0x6C078966u, zero.z);
    EXPECT_EQ(0x714ACB3Fu, zero.w);
    // t = 0; the new w = w ^ (w >> 19).
    EXPECT_EQ(0x714ACB3Fu ^ (0x714ACB3Fu >> 19), zero.Get());
    EXPECT_EQ(0.0f, ParticleRandom::ToFloat(0u));
    // The range is closed at the top: 2^23 - 1 maps to exactly 1, so code that turns a draw into
    // an index or a blend factor has to cope with 1 itself.
    EXPECT_EQ(1.0f, ParticleRandom::ToFloat(0x7FFFFFu));
}

TEST(ParticleStoreTest, KillingTheLastKeepsTheOrderAndAnyOtherMovesTheLastIntoItsSlot)
{
    ParticleSystemParticles last = StoreOf(4);
    // Index 3 is the last of four, so nothing has to be moved and the survivors stay at 0, 1, 2.
    last.KillParticle(3);
    ASSERT_EQ(3u, last.GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<float>(i), last.position[static_cast<size_t>(i)].x);

    ParticleSystemParticles middle = StoreOf(4);
    // The hole at index 1 is filled from the end, giving x = 0, 3, 2. Lifetime 13 in slot 1 shows
    // that the other arrays move along with the position. A loop that kills while walking upwards
    // must therefore look at the same index again.
    middle.KillParticle(1);
    ASSERT_EQ(3u, middle.GetCount());
    EXPECT_EQ(0.0f, middle.position[0].x);
    EXPECT_EQ(3.0f, middle.position[1].x);
    EXPECT_EQ(13.0f, middle.lifetime[1]);
    EXPECT_EQ(2.0f, middle.position[2].x);
}

TEST(ParticleStoreTest, OptionalArraysAreFilledWhenSwitchedOnAndAppendedWithTheirStores)
{
    ParticleSystemParticles store = StoreOf(3);
    // Three particles are already alive when the arrays are switched on, so the new arrays must be
    // brought to length 3 and filled at once: axes with (0, 1, 0), angular velocities with 0.
    store.SetUsesRotationAxis(true);
    store.SetUsesAngularVelocity(true);
    ASSERT_EQ(3u, store.rotationAxis.size());
    for (const Vector3f& axis : store.rotationAxis)
    {
        EXPECT_EQ(0.0f, axis.x);
        EXPECT_EQ(1.0f, axis.y);
        EXPECT_EQ(0.0f, axis.z);
    }
    EXPECT_EQ(std::vector<float>(3, 0.0f),
              std::vector<float>(store.angularVelocity.begin(), store.angularVelocity.end()));
    // The argument is a number of accumulator arrays, not of particles. Each one is as long as the
    // store, hence 3 entries in the second array.
    store.EnsureEmitAccumulators(2);
    EXPECT_EQ(2, store.numEmitAccumulators);
    EXPECT_EQ(3u, store.emitAccumulator[1].size());

    // The staging store has no rotation axes, while the store it is appended to has them. Its
    // particle 1 lands at index 3 + 1 = 4, and the optional arrays must grow to 5 as well, or
    // indexing them by particle would run past their end.
    ParticleSystemParticles staging = StoreOf(2);
    store.AppendStore(staging);
    ASSERT_EQ(5u, store.GetCount());
    EXPECT_EQ(5u, store.rotationAxis.size());
    EXPECT_EQ(1.0f, store.position[4].x);
    EXPECT_EQ(1.0f, store.rotationAxis[4].z); // particles from a store without axes get (0, 0, 1)
    EXPECT_EQ(5u, store.emitAccumulator[1].size());
    // Setting the count resizes the optional arrays too, so they stay parallel to the positions
    // down to an empty store.
    store.SetCount(0);
    EXPECT_EQ(0u, store.rotationAxis.size());
}

TEST(ParticleStoreTest, CollisionEventsSortByKeyAndFlipBetweenBuffers)
{
    ParticleSystemParticles store;
    store.SetUsesCollisionEvents(true);
    // The keys are added out of order, so the ascending result can come only from the sort.
    for (int key : {7, 3, 5})
    {
        ParticleCollisionEvent event;
        event.sortKey = key;
        store.AddCollisionEvent(event);
    }
    store.SortCollisionEvents();
    std::vector<int> keys;
    for (const ParticleCollisionEvent& event : store.GetCurrentCollisionEvents())
        keys.push_back(event.sortKey);
    EXPECT_EQ((std::vector<int>{3, 5, 7}), keys);
    // A flip turns the events gathered so far into the previous set and leaves an empty current
    // set to gather into. Readers of the previous set are then not disturbed by new events.
    store.FlipCollisionEvents();
    EXPECT_TRUE(store.GetCurrentCollisionEvents().empty());
    EXPECT_EQ(3u, store.GetPreviousCollisionEvents().size());
    // Switching the events off drops the buffered ones as well, even those already flipped to the
    // previous set.
    store.SetUsesCollisionEvents(false);
    EXPECT_TRUE(store.GetPreviousCollisionEvents().empty());
}

TEST(MinMaxCurveTest, ThreeKeysFromZeroToOneAreOptimizedWithTheMiddleKeyAsSplit)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    // The scalar multiplies the curve's value on the optimized path as well, so a curve peaking at
    // 1 is expected to peak at 2.
    curve.scalar = 2.0f;
    curve.maxCurve = Curve({Keyframe(0.0f, 0.0f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 0.0f)});
    ASSERT_TRUE(curve.BuildOptimized());
    // BuildOptimized reports whether the curve fits the two-segment form, and the flag is set here
    // by the caller after that check.
    curve.isOptimized = true;
    EXPECT_EQ(0.5f, curve.polyMax.split);
    struct Case
    {
        float t;
        float expected;
    };
    // Each half is a zero-slope segment of length 0.5. For t = 0.1 the local position is 0.1 / 0.5
    // = 0.2, the smooth value 3 · 0.04 - 2 · 0.008 = 0.104, and the result 0.208. The split
    // itself, 0.5, must give the full peak of 2 from whichever segment it falls into.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.1f, 2.0f * Smooth(0.0f, 1.0f, 0.2f)}, Case{0.25f, 1.0f},
                          Case{0.5f, 2.0f}, Case{0.75f, 1.0f}, Case{1.0f, 0.0f}})
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t, 0.3f), 1e-5f) << c.t;
}

TEST(MinMaxCurveTest, CurvesThatDoNotQualifyEvaluateThroughTheirKeysWithTheSameValues)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
    };
    // One case for each reason to refuse: a first key that is not at time 0, and more keys than
    // two segments can hold.
    const std::vector<Case> cases = {
        {"starts at 0.1", Curve({Keyframe(0.1f, 2.0f), Keyframe(1.0f, 4.0f)})},
        {"four keys", Curve({Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 3.0f), Keyframe(1.0f, 2.0f)})},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.minMaxState = kMMCCurve;
        curve.maxCurve = c.curve;
        EXPECT_FALSE(curve.BuildOptimized()) << c.name;
        curve.isOptimized = false;
        // The time 0.05 lies before the first case's first key, and the others fall into different
        // segments of the four-key curve. The reference is the key curve's own evaluation, so this
        // loop shows agreement between the two and the hand-worked values below show correctness.
        for (float t : {0.05f, 0.2f, 0.45f, 0.55f, 0.8f, 1.0f})
            EXPECT_NEAR(c.curve.Evaluate(t), curve.Evaluate(t, 0.5f), 1e-5f) << c.name << " " << t;
    }
    // Independently: halfway between keys (0.1, 2) and (1, 4) with zero slopes is 3; before the first key 2.
    MinMaxCurve late;
    late.minMaxState = kMMCCurve;
    late.maxCurve = cases[0].curve;
    // (0.55 - 0.1) / 0.9 = 0.5, so the time is the exact middle of the segment.
    EXPECT_NEAR(3.0f, late.Evaluate(0.55f, 1.0f), 1e-5f);
    EXPECT_NEAR(2.0f, late.Evaluate(0.05f, 1.0f), 1e-5f);
}

TEST(MinMaxCurveTest, AnOptimizedTwoKeyCurveAtOneUsesSegmentZero)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    // With all slopes 1 the curve is the line v = t. Having only two keys, it puts the split at
    // the end, which makes t = 1 the one time in range where the choice of segment matters.
    curve.maxCurve = Curve({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)});
    curve.isOptimized = curve.BuildOptimized();
    ASSERT_TRUE(curve.isOptimized);
    EXPECT_EQ(1.0f, curve.polyMax.split);
    // Segment 1 repeats segment 0 from u = t - 1, which gives 0 at t = 1.
    EXPECT_NEAR(1.0f, curve.Evaluate(1.0f, 1.0f), 1e-6f);
}

TEST(MinMaxCurveTest, ModesBlendAsStated)
{
    MinMaxCurve constants;
    constants.minMaxState = kMMCTwoConstants;
    constants.minCurve = Curve({Keyframe(0.0f, 2.0f)});
    constants.maxCurve = Curve({Keyframe(0.0f, 6.0f)});
    constants.scalar = 0.5f;
    // The blend comes before the scale: (2 + 0.25 · (6 - 2)) · 0.5 = 1.5. With one key in each
    // curve, the time 0.7 has no influence.
    EXPECT_FLOAT_EQ(1.5f, constants.Evaluate(0.7f, 0.25f));

    // A new curve starts in the plain scalar mode, where neither the time nor the random factor
    // counts, so its range is the single value 4.
    MinMaxCurve scalar;
    scalar.scalar = 4.0f;
    EXPECT_EQ(4.0f, scalar.Evaluate(0.3f, 0.9f));
    float lo = 0.0f, hi = 0.0f;
    scalar.GetScalarRange(lo, hi);
    EXPECT_EQ(4.0f, lo);
    EXPECT_EQ(4.0f, hi);

    // Two curves (0 -> 0 and 1 -> 1 constant): r blends between them, optimized or not.
    MinMaxCurve two;
    two.minMaxState = kMMCTwoCurves;
    two.scalar = 3.0f;
    for (bool optimized : {false, true})
    {
        // The && skips BuildOptimized in the first pass, so that pass runs on the keys alone. Both
        // passes must give 0 + 0.75 · (1 - 0) times 3, or 2.25.
        two.isOptimized = optimized && two.BuildOptimized();
        EXPECT_NEAR(0.75f * 3.0f, two.Evaluate(0.4f, 0.75f), 1e-6f) << optimized;
    }
}

TEST(MinMaxCurveTest, ScalarRangeIncludesTheExtremeInsideASegment)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    // Slopes +4 and -4 between two zero keys: the cubic 4u - 4u² peaks at 1 for u = 0.5.
    curve.maxCurve = Curve({Keyframe(0.0f, 0.0f, 4.0f, 4.0f), Keyframe(1.0f, 0.0f, -4.0f, -4.0f)});
    curve.scalar = 2.0f;
    float lo = 0.0f, hi = 0.0f;
    // Both keys are 0, so a range taken from the keys alone would be 0 to 0. The peak of 1 inside
    // the segment has to be found from the cubic and is then scaled by 2.
    curve.GetScalarRange(lo, hi);
    EXPECT_NEAR(0.0f, lo, 1e-6f);
    EXPECT_NEAR(2.0f, hi, 1e-5f);
}

TEST(PolyCurveTest, PolyCurve8IntegralsStayInTheLastSegmentUpTo101)
{
    PolyCurve8 curve;
    curve.BuildFrom(Curve({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)}), 1.0f);
    ASSERT_EQ(1, curve.segmentCount);
    // The last segment ends slightly past 1, so a normalized time that rounding has pushed just
    // over 1 still finds its segment.
    EXPECT_EQ(1.01f, curve.endTime[0]);
    // Integrate and DoubleIntegrate change the curve they are called on, so each works on its own
    // copy of the built curve.
    PolyCurve8 integral = curve;
    integral.Integrate();
    EXPECT_NEAR(2.01f, integral.EvaluateIntegral(1.005f), 1e-5f);
    // Past 1.01 no segment matches and the result is a fixed 1, not a continuation of the
    // integral, which would give 2.04. Callers must keep the time within the last segment.
    EXPECT_EQ(1.0f, integral.EvaluateIntegral(1.02f));
    PolyCurve8 twice = curve;
    twice.DoubleIntegrate();
    EXPECT_NEAR(1.0f, twice.EvaluateDoubleIntegral(1.0f), 1e-5f); // t² for a constant 2
}

TEST(PolyCurveTest, PolyCurve8AddsFlatEndsAndIntegratesAcrossSegments)
{
    // Flat 1 until 0.5, then linear to 3 at 1 (slope 4): integral at 1 is 0.5 + 0.5·(1 + 3)/2 = 1.5.
    PolyCurve8 curve;
    // There is no key at 0, so a flat segment holding the first key's value is put in front. That
    // makes two segments from two keys, the first ending at 0.5.
    curve.BuildFrom(Curve({Keyframe(0.5f, 1.0f, 4.0f, 4.0f), Keyframe(1.0f, 3.0f, 4.0f, 4.0f)}), 1.0f);
    ASSERT_EQ(2, curve.segmentCount);
    EXPECT_EQ(0.5f, curve.endTime[0]);
    EXPECT_NEAR(2.0f, curve.Evaluate(0.75f), 1e-5f);
    PolyCurve8 integral = curve;
    integral.Integrate();
    EXPECT_NEAR(0.25f, integral.EvaluateIntegral(0.25f), 1e-6f);
    EXPECT_NEAR(1.5f, integral.EvaluateIntegral(1.0f), 1e-5f);
    EXPECT_TRUE(CurveSupportsPolyCurve8(Curve({Keyframe(0.5f, 1.0f), Keyframe(1.0f, 3.0f)})));
}

TEST(PolyCurveTest, PolyCurve2IntegralsMatchTheAreaUnderTheCurve)
{
    // Linear 0 -> 1 then 1 -> 1 (keys at 0, 0.5, 1, slopes 2, 0 after the middle).
    PolyCurve2 curve;
    // The middle key arrives with slope 2 and leaves with slope 0. The two segments must each take
    // their own side of the key, or the corner would be rounded and the areas below would be off.
    ASSERT_TRUE(curve.BuildFrom(
        Curve({Keyframe(0.0f, 0.0f, 2.0f, 2.0f), Keyframe(0.5f, 1.0f, 2.0f, 0.0f), Keyframe(1.0f, 1.0f, 0.0f, 0.0f)}),
        1.0f));
    PolyCurve2 integral = curve;
    integral.Integrate();
    // The area of the first segment, 0.5 · 1 / 2 = 0.25, is kept at the split so that the second
    // segment can start from it: 0.25 + 0.5 · 1 = 0.75 at time 1.
    EXPECT_NEAR(0.25f, integral.integralAtSplit, 1e-6f);
    EXPECT_NEAR(0.75f, integral.EvaluateIntegral(1.0f), 1e-5f);
    PolyCurve2 twice = curve;
    twice.DoubleIntegrate();
    // ∫0..0.5 t² = 1/24; then 0.25·0.5 + 0.5²/2 over the flat part.
    EXPECT_NEAR(1.0f / 24.0f + 0.125f + 0.125f, twice.EvaluateDoubleIntegral(1.0f), 1e-5f);

    MinMaxCurve ranged;
    ranged.minMaxState = kMMCCurve;
    ranged.maxCurve = Curve({Keyframe(0.0f, -1.0f, 2.0f, 2.0f), Keyframe(1.0f, 1.0f, 2.0f, 2.0f)});
    ranged.isOptimized = ranged.BuildOptimized();
    float lo = 0.0f, hi = 0.0f;
    // The integral is 0 at both ends, so its minimum shows up only where the curve itself crosses
    // zero, here at t = 0.5.
    ranged.IntegralRange(lo, hi);
    // ∫(2t - 1) = t² - t: minimum -0.25 at t = 0.5, maximum 0 at t = 1.
    EXPECT_NEAR(-0.25f, lo, 1e-5f);
    EXPECT_NEAR(0.0f, hi, 1e-5f);
}

TEST(PolyCurveTest, CubicSolverFindsEveryRealRoot)
{
    float roots[3];
    // (x - 1)(x - 2)(x - 3) = x³ - 6x² + 11x - 6.
    ASSERT_EQ(3, SolveCubic(1.0f, -6.0f, 11.0f, -6.0f, roots));
    // The solver's order of roots is not relied on, so they are sorted before comparing.
    std::sort(roots, roots + 3);
    EXPECT_NEAR(1.0f, roots[0], 1e-4f);
    EXPECT_NEAR(2.0f, roots[1], 1e-4f);
    EXPECT_NEAR(3.0f, roots[2], 1e-4f);
    // A zero leading coefficient must lower the degree instead of being divided by: 2x - 1 has the
    // one root 0.5, and x² + 1 below has no real root. The return value says how many entries of
    // the array may be read.
    EXPECT_EQ(1, SolveCubic(0.0f, 0.0f, 2.0f, -1.0f, roots));
    EXPECT_NEAR(0.5f, roots[0], 1e-6f);
    EXPECT_EQ(0, SolveCubic(0.0f, 1.0f, 0.0f, 1.0f, roots));
}

TEST(MinMaxGradientTest, TwoColoursBlendByAnEightBitFactorThatStopsOneStepShort)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGTwoColors;
    gradient.minColor = ColorRGBA32(0, 10, 200, 0);
    gradient.maxColor = ColorRGBA32(255, 10, 100, 255);
    EXPECT_EQ(gradient.minColor, gradient.Evaluate(0.5f, 0));
    // The factor counts in 256ths, so 255 does not quite reach the maximum: 255 · 255 / 256 is 254
    // after truncation, and 200 - 100 · 255 / 256 = 100.4 gives 100. For 128 the blend is half
    // way, 127.5 cut to 127 and exactly 150.
    EXPECT_EQ(ColorRGBA32(254, 10, 100, 254), gradient.Evaluate(0.5f, 255));
    EXPECT_EQ(ColorRGBA32(127, 10, 150, 127), gradient.Evaluate(0.5f, 128));
    gradient.minMaxState = kMMGColor;
    // In the single-colour mode the maximum colour is the one used, and the factor has no effect.
    EXPECT_EQ(gradient.maxColor, gradient.Evaluate(0.5f, 7));
}

TEST(ParticleSpaceTest, ConversionsApplyOnlyWhenExactlyOneSpaceFlagIsSet)
{
    Matrix4x4f move;
    move.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    struct Case
    {
        bool a, b, converted;
        float x; // of the converted origin
    };
    for (const Case& c : {Case{true, false, true, 1.0f}, Case{false, true, true, -1.0f}, Case{true, true, false, 0.0f},
                          Case{false, false, false, 0.0f}})
    {
        // The matrix is used below even when the function returns false, so it must be filled in
        // that case too, with one that leaves the origin in place.
        Matrix4x4f m;
        EXPECT_EQ(c.converted, GetSpaceConversion(c.a, c.b, move, m));
        EXPECT_EQ(c.x, m.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x);
        Matrix4x4f forward, backward;
        // The pair holds both directions at once, so the origin's x must come out with opposite
        // signs.
        EXPECT_EQ(c.converted, GetSpaceConversions(c.a, c.b, move, forward, backward));
        EXPECT_EQ(c.x, forward.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x);
        EXPECT_EQ(-c.x, backward.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x + 0.0f);
    }
    float scale = 0.0f, offset = 0.0f;
    // The scale is 1 / (6 - 2) and the offset -2 · 0.25, so that x · scale + offset maps 2 to 0
    // and 6 to 1.
    ScaleOffsetForRange(2.0f, 6.0f, scale, offset);
    EXPECT_EQ(0.25f, scale);
    EXPECT_EQ(-0.5f, offset);
}
