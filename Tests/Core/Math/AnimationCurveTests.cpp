// Keyframed curves: evaluation with the wrap modes, the evaluation and clamp caches, segment searches, steps,
// key management and the script wrap-mode mapping.

#include "Runtime/Core/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Has two roles here: as a slope it marks a stepped segment, and as a cache's start time it marks
// a record that has been reset.
constexpr float kInf = std::numeric_limits<float>::infinity();

// AddKey answers -1 for a time that already exists, so the check catches test data with a repeated
// key time. The modes are given as script values, not as the stored ones.
AnimationCurve MakeCurve(const std::vector<Keyframe>& keys, int preScriptMode = AnimationCurve::kScriptWrapClampForever,
                         int postScriptMode = AnimationCurve::kScriptWrapClampForever)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        EXPECT_GE(curve.AddKey(key), 0);
    curve.SetPreWrapMode(preScriptMode);
    curve.SetPostWrapMode(postScriptMode);
    return curve;
}

// Keys (0, 0) and (1, 1) with zero slopes: the smoothstep 3t² - 2t³ between them.
AnimationCurve UnitCurve(int pre, int post)
{
    return MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)}, pre, post);
}

// Keys at times 0, 1, ..., count - 1 with value = time and slope 1: the straight line value = t.
AnimationCurve RampCurve(int count)
{
    // With both slopes equal to the slope between the keys, the cubic of each segment becomes a
    // straight line, so a test can expect t itself.
    std::vector<Keyframe> keys;
    for (int i = 0; i < count; ++i)
        keys.emplace_back(float(i), float(i), 1.0f, 1.0f);
    return MakeCurve(keys);
}

// Gives 0.15625 at 0.25 and 0.84375 at 0.75. The two differ, so a test can tell a repeated segment
// from a mirrored one.
float Smoothstep(float x)
{
    return 3.0f * x * x - 2.0f * x * x * x;
}
} // namespace

TEST(AnimationCurveTest, CurvesWithFewerThanTwoKeys)
{
    AnimationCurve empty;
    // The empty range is reversed, from infinity to -infinity, so merging it with another range by
    // minimum and maximum leaves the other one unchanged.
    const std::pair<float, float> emptyRange = empty.GetRange();
    EXPECT_EQ(emptyRange.first, kInf);
    EXPECT_EQ(emptyRange.second, -kInf);

    // The slopes and the wrap modes are chosen to matter if they were used; with one key neither
    // does, and every time gives the key's value.
    AnimationCurve single = MakeCurve({Keyframe(2.0f, 7.5f, 3.0f, -1.0f)}, AnimationCurve::kScriptWrapLoop,
                                      AnimationCurve::kScriptWrapPingPong);
    for (float t : {-1000.0f, -1.0f, 0.0f, 2.0f, 2.5f, 1e6f})
    {
        EXPECT_EQ(empty.Evaluate(t), 0.0f) << t;
        EXPECT_EQ(empty.EvaluateClamp(t), 0.0f) << t;
        EXPECT_EQ(single.Evaluate(t), 7.5f) << t;
        EXPECT_EQ(single.EvaluateClamp(t), 7.5f) << t;
        EXPECT_EQ(single.EvaluateWithoutCache(t), 7.5f) << t;
    }
    EXPECT_EQ(single.GetRange(), std::make_pair(2.0f, 2.0f));
}

TEST(AnimationCurveTest, WrapModesAtAndBeyondTheKeys)
{
    constexpr int kClamp = AnimationCurve::kScriptWrapClampForever;
    constexpr int kLoop = AnimationCurve::kScriptWrapLoop;
    constexpr int kPingPong = AnimationCurve::kScriptWrapPingPong;
    struct Case
    {
        int pre;
        int post;
        float t;
        float expected; // evaluated on a fresh curve
    };
    // The period is 1. Repeat takes whole periods off, so 7.5 becomes 0.5, and adds them before
    // the first key, so -0.75 becomes 0.25. Ping-pong mirrors every second period: 1.25 becomes 2
    // - 1.25 = 0.75, 2.25 becomes 0.25, and -1.25 becomes 0.75.
    const Case cases[] = {
        {kClamp, kClamp, 0.5f, 0.5f},
        {kClamp, kClamp, 0.25f, Smoothstep(0.25f)},
        // At the last key's time the post mode applies; repeat starts the next period there.
        {kClamp, kClamp, 1.0f, 1.0f},
        {kClamp, kPingPong, 1.0f, 1.0f},
        {kClamp, kLoop, 1.0f, 0.0f},
        {kClamp, kClamp, 5.0f, 1.0f},
        {kClamp, kClamp, -5.0f, 0.0f},
        {kClamp, kLoop, 1.25f, Smoothstep(0.25f)},
        {kClamp, kLoop, 7.5f, 0.5f},
        {kClamp, kPingPong, 1.25f, Smoothstep(0.75f)},
        {kClamp, kPingPong, 2.25f, Smoothstep(0.25f)},
        {kLoop, kClamp, -0.75f, Smoothstep(0.25f)},
        {kPingPong, kClamp, -0.25f, Smoothstep(0.25f)},
        {kPingPong, kClamp, -1.25f, Smoothstep(0.75f)},
        // Each side follows its own mode.
        {kLoop, kClamp, 1.25f, 1.0f},
        {kClamp, kLoop, -0.75f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so no cache record left by an earlier time can answer for this
        // one.
        AnimationCurve curve = UnitCurve(c.pre, c.post);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << "pre " << c.pre << " post " << c.post << " t " << c.t;
    }

    // The documented identities hold exactly, not only approximately.
    EXPECT_EQ(UnitCurve(kClamp, kLoop).Evaluate(1.25f), UnitCurve(kClamp, kLoop).Evaluate(0.25f));
    // 1.25 and 0.75 are exact in binary floating point, so the mirroring adds no rounding and
    // plain equality can be demanded.
    EXPECT_EQ(UnitCurve(kClamp, kPingPong).Evaluate(1.25f), UnitCurve(kClamp, kPingPong).Evaluate(0.75f));
}

TEST(AnimationCurveTest, EvaluationCacheCoversTheSegmentAndItsRepeatedCopies)
{
    AnimationCurve curve = UnitCurve(AnimationCurve::kScriptWrapLoop, AnimationCurve::kScriptWrapLoop);
    // A reference to the curve's own record, so the checks below see every change that Evaluate
    // makes.
    const AnimationCurve::Cache& cache = curve.GetEvaluationCache();
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, kInf);

    curve.Evaluate(0.25f);
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 1.0f);
    // Coefficients run from the highest power down: -2t³ + 3t² + 0t + 0, with t counted from the
    // record's start.
    EXPECT_EQ(cache.coeff[0], -2.0f);
    EXPECT_EQ(cache.coeff[1], 3.0f);
    EXPECT_EQ(cache.coeff[2], 0.0f);
    EXPECT_EQ(cache.coeff[3], 0.0f);

    // Repeat shifts the record by whole periods, so the next evaluations in this period hit it.
    curve.Evaluate(3.25f);
    // 3.25 wraps to 0.25 in the segment from 0 to 1, and the record is stored three periods later,
    // as 3 to 4. For 3.75 the local time is then 3.75 - 3 = 0.75.
    EXPECT_EQ(cache.time, 3.0f);
    EXPECT_EQ(cache.timeEnd, 4.0f);
    EXPECT_EQ(curve.Evaluate(3.75f), Smoothstep(0.75f));
    curve.Evaluate(-1.5f);
    // Before the first key the shift rounds down: -1.5 lies in the copy from -2 to -1, at local
    // time 0.5.
    EXPECT_EQ(cache.time, -2.0f);
    EXPECT_EQ(cache.timeEnd, -1.0f);

    // Only the caches' start is reset; timeEnd keeps its value.
    curve.InvalidateCache();
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, kInf);
    EXPECT_EQ(cache.timeEnd, -1.0f);
    EXPECT_EQ(curve.GetClampCache().time, kInf);
}

TEST(AnimationCurveTest, ClampAndPingPongCacheRecords)
{
    AnimationCurve curve = UnitCurve(AnimationCurve::kScriptWrapClampForever, AnimationCurve::kScriptWrapClampForever);
    const AnimationCurve::Cache& cache = curve.GetEvaluationCache();

    EXPECT_EQ(curve.Evaluate(3.0f), 1.0f);
    // Past the last key the record is a constant: the cubic's coefficients are zero except the
    // last, which holds the end value, and it covers all later times.
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, kInf);
    EXPECT_EQ(cache.coeff[0], 0.0f);
    EXPECT_EQ(cache.coeff[3], 1.0f);

    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    // Before the first key the record starts 1000 before the time asked for, -5 - 1000 = -1005,
    // and ends at the first key. It does not reach back to -infinity.
    EXPECT_EQ(cache.time, -1005.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);

    // Ping-pong is evaluated without the cache and leaves it as it was.
    curve.SetPostWrapMode(AnimationCurve::kScriptWrapPingPong);
    curve.Evaluate(0.5f);
    // The evaluation at 0.5 lies between the keys and fills the record with 0 to 1 first;
    // otherwise there would be nothing to show that the mirrored time left it alone.
    EXPECT_EQ(curve.Evaluate(1.25f), Smoothstep(0.75f));
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 1.0f);

    // Infinite times answer the end values, and do not spoil the record for later finite times.
    curve.SetPostWrapMode(AnimationCurve::kScriptWrapClampForever);
    // Running the constant cubic on an infinite time would multiply 0 by infinity, which is NaN,
    // and these comparisons fail on NaN.
    EXPECT_EQ(curve.Evaluate(kInf), 1.0f);
    EXPECT_EQ(curve.Evaluate(-kInf), 0.0f);
    // Repeats a finite time right after -infinity, since a record starting at -infinity would give
    // an infinite local time for it.
    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(-kInf), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(-5.0f), 0.0f);
}

TEST(AnimationCurveTest, EvaluateClampUsesOnlyTheClampCache)
{
    // Clamped evaluation ignores the wrap modes.
    AnimationCurve curve = UnitCurve(AnimationCurve::kScriptWrapLoop, AnimationCurve::kScriptWrapLoop);
    EXPECT_EQ(curve.EvaluateClamp(0.25f), Smoothstep(0.25f));
    EXPECT_EQ(curve.GetClampCache().time, 0.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 1.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);

    // The last key's time is still inside the keys for the clamped form.
    EXPECT_EQ(curve.EvaluateClamp(1.0f), 1.0f);
    // Under the loop mode set above, 1.5 would wrap to 0.5 and give 0.5; the clamped form gives
    // the last key's value.
    EXPECT_EQ(curve.EvaluateClamp(1.5f), 1.0f);
    EXPECT_EQ(curve.GetClampCache().time, 1.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, kInf);
    EXPECT_EQ(curve.EvaluateClamp(-2.0f), 0.0f);
    // The same margin of 1000 as in the evaluation cache: -2 - 1000 = -1002.
    EXPECT_EQ(curve.GetClampCache().time, -1002.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 0.0f);
}

TEST(AnimationCurveTest, CacheCoefficientsMatchTheHermiteSegment)
{
    // dx = 2, dy = 4, m1 = 2, m2 = 3: c0 = (4 + 6 - 8)·0.25 / 2, c1 = (12 - 8 - 6)·0.25.
    AnimationCurve curve = MakeCurve({Keyframe(0.0f, 1.0f, 0.0f, 2.0f), Keyframe(2.0f, 5.0f, 3.0f, 0.0f)});
    AnimationCurve::Cache cache;
    // The last argument is the time at which the record is to start, not the left key's own time.
    // The end follows from the segment length, 10 + 2 = 12.
    curve.CalculateCacheData(cache, 0, 1, 10.0f);
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 10.0f);
    EXPECT_EQ(cache.timeEnd, 12.0f);
    EXPECT_EQ(cache.coeff[0], 0.25f);
    EXPECT_EQ(cache.coeff[1], -0.5f);
    // The linear term is the left key's out slope and the constant term is its value.
    EXPECT_EQ(cache.coeff[2], 2.0f);
    EXPECT_EQ(cache.coeff[3], 1.0f);

    // The cached cubic and the uncached Hermite form agree.
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 1.999f})
        EXPECT_FLOAT_EQ(curve.Evaluate(t), curve.EvaluateWithoutCache(t)) << t;
    // With the coefficients above, 0.25 - 0.5 + 2 + 1 = 2.75.
    EXPECT_EQ(curve.Evaluate(1.0f), 2.75f);
}

TEST(AnimationCurveTest, NearlyCoincidentKeysUseTheMinimumSegmentLength)
{
    AnimationCurve curve = MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.00001f, 1.0f)});
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, 0, 1, 0.0f);
    // The keys are 0.00001 apart, but the coefficients are computed with 0.0001, which keeps the
    // divisions bounded. The record's end still uses the real key time, as the last check shows.
    const float dx = 0.0001f;
    const float len = 1.0f / (dx * dx);
    // Compared exactly, so the order of the operations matters; a simplified expression could
    // round differently. The values are near -2e12 here and 3e8 for the next coefficient.
    EXPECT_EQ(cache.coeff[0], (0.0f + 0.0f - 1.0f - 1.0f) * len / dx);
    EXPECT_EQ(cache.coeff[1], (1.0f + 1.0f + 1.0f - 0.0f - 0.0f - 0.0f) * len);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 0.00001f);
}

TEST(AnimationCurveTest, SteppedSegmentsHoldTheLeftValue)
{
    struct Case
    {
        float leftOut;
        float rightIn;
        bool stepped;
    };
    // Only positive infinity on either side of the segment makes a step. Negative infinity and a
    // huge finite slope go through the cubic, and the check for those only asks that the result is
    // not the left value, which NaN also passes.
    const Case cases[] = {{kInf, 0.0f, true}, {0.0f, kInf, true}, {-kInf, 0.0f, false}, {1e30f, 0.0f, false}};
    for (const Case& c : cases)
    {
        // The third key adds a segment without a step from 6 down to 0, whose midpoint is 3. The
        // ping-pong post mode sends times past the last key through the evaluation that does not
        // use the cache.
        AnimationCurve curve = MakeCurve(
            {Keyframe(0.0f, 2.0f, 0.0f, c.leftOut), Keyframe(1.0f, 6.0f, c.rightIn, 0.0f), Keyframe(2.0f, 0.0f)},
            AnimationCurve::kScriptWrapClampForever, AnimationCurve::kScriptWrapPingPong);
        for (float t : {0.3f, 0.99f})
        {
            if (c.stepped)
            {
                EXPECT_EQ(curve.Evaluate(t), 2.0f) << c.leftOut << " " << c.rightIn << " t " << t;
                // The uncached (ping-pong) path: 4 - t mirrors back into the first segment.
                EXPECT_EQ(curve.Evaluate(4.0f - t), 2.0f) << t;
            }
            else
                EXPECT_NE(curve.Evaluate(t), 2.0f) << t;
        }
        // The next segment is not affected.
        EXPECT_EQ(curve.Evaluate(1.5f), 3.0f);
    }
}

TEST(AnimationCurveTest, VectorCurvesStepPerComponentAndQuaternionsAsAWhole)
{
    AnimationCurveVec3 vec;
    // y is stepped by this key's out slope and z by the next key's in slope, while x has finite
    // slopes on both sides. At 0.5 only x blends; y and z hold the left value.
    vec.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kInf, 0)));
    vec.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 1, 1), Vector3f(0, 0, kInf), Vector3f(0, 0, 0)));
    const Vector3f v = vec.Evaluate(0.5f);
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);

    AnimationCurveQuaternion rot;
    rot.AddKey(
        KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, kInf, 0)));
    rot.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(1, 1, 1, 0)));
    // A single infinite component is enough: all four stay at the left key, since stepping only z
    // would mix parts of two rotations.
    EXPECT_EQ(rot.Evaluate(0.5f), Quaternionf(0, 0, 0, 1));

    // Without a step the components blend independently and the result is not normalised.
    AnimationCurveQuaternion smooth;
    smooth.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    smooth.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(1, 0, 0, 0)));
    // The result has length of about 0.71, so a caller that needs a unit rotation has to normalise
    // it.
    EXPECT_EQ(smooth.Evaluate(0.5f), Quaternionf(0.5f, 0, 0, 0.5f));
}

TEST(AnimationCurveTest, VectorAndQuaternionCurvesAlwaysClamp)
{
    AnimationCurveVec3 vec;
    vec.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
    vec.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(4, 5, 6)));
    // The modes can be set but do not affect evaluation: 1.25 gives the last key, where repeat
    // would have wrapped to 0.25.
    vec.SetPreWrapMode(AnimationCurve::kScriptWrapLoop);
    vec.SetPostWrapMode(AnimationCurve::kScriptWrapPingPong);
    EXPECT_EQ(vec.Evaluate(1.25f), Vector3f(4, 5, 6));
    EXPECT_EQ(vec.Evaluate(-0.25f), Vector3f(1, 2, 3));
    EXPECT_EQ(vec.GetClampCache().timeEnd, 0.0f);
    // For these types Evaluate fills the clamp cache, and the evaluation cache stays as it was
    // reset.
    EXPECT_EQ(vec.GetEvaluationCache().time, kInf);

    AnimationCurveQuaternion empty;
    // An empty quaternion curve gives all zeros, which is not the identity rotation.
    EXPECT_EQ(empty.Evaluate(0.5f), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(empty.GetRange().first, kInf);
}

TEST(AnimationCurveTest, FindIndexProbesNeighboursThenSearches)
{
    const AnimationCurve curve = RampCurve(10); // keys at 0, 1, ..., 9
    struct Case
    {
        int cacheIndex;
        float t;
        int lhs;
        int rhs;
    };
    // A time exactly on a key selects the segment that starts there: 5.0 gives keys 5 and 6. At or
    // past the last key both indices name that key, and before the first key both are 0, so they
    // can always be used as key indices.
    const Case cases[] = {
        {2, 2.5f, 2, 3},  {2, 4.5f, 4, 5}, {2, 5.0f, 5, 6},  {2, 8.5f, 8, 9},  // forwards: 3 probes, then search
        {2, 2.0f, 2, 3},  {2, 1.5f, 1, 2}, {2, 0.0f, 0, 1},  {5, 1.5f, 1, 2},  // backwards: h, h-1, h-2, then search
        {-1, 6.5f, 6, 7}, {0, 9.0f, 9, 9}, {8, 20.0f, 9, 9}, {50, 3.5f, 3, 4}, // no hint, last key, hint out of range
        {3, -1.0f, 0, 0},                                                      // before the first key stays inside
    };
    for (const Case& c : cases)
    {
        AnimationCurve::Cache cache;
        cache.index = c.cacheIndex;
        // -2 is not a possible answer, so an index that FindIndex failed to write shows up in the
        // checks.
        int lhs = -2;
        int rhs = -2;
        curve.FindIndex(cache, c.t, lhs, rhs);
        EXPECT_EQ(lhs, c.lhs) << "hint " << c.cacheIndex << " t " << c.t;
        EXPECT_EQ(rhs, c.rhs) << "hint " << c.cacheIndex << " t " << c.t;
    }

    // Walking forward through a curve keeps the cache on the segment of t.
    AnimationCurve walk = RampCurve(10);
    // Times run from 0.25 to 8.75, two in each segment and none on a key, so int(t) is the index
    // of the segment's left key.
    for (int i = 0; i < 18; ++i)
    {
        const float t = 0.5f * float(i) + 0.25f;
        EXPECT_FLOAT_EQ(walk.Evaluate(t), t);
        EXPECT_EQ(walk.GetEvaluationCache().index, int(t));
    }
}

TEST(AnimationCurveTest, FindSegmentAndFindSegmentFromHint)
{
    const AnimationCurve curve = RampCurve(6); // keys at 0..5
    struct Case
    {
        float t;
        int segment;
    };
    // A segment includes its right key but not its left one, so 1.0 belongs to segment 0, the
    // opposite of FindIndex. Times at or before the first key and at or after the last give -1, so
    // a caller must test for that before indexing.
    const Case plain[] = {{-1.0f, -1}, {0.0f, -1}, {0.5f, 0}, {1.0f, 0}, {1.5f, 1}, {4.99f, 4}, {5.0f, -1}, {9.0f, -1}};
    for (const Case& c : plain)
        EXPECT_EQ(curve.FindSegment(c.t), c.segment) << c.t;
    EXPECT_EQ(AnimationCurve().FindSegment(0.0f), -1);

    struct HintCase
    {
        int hint;
        float t;
        int segment;
    };
    // Unlike the plain search, the hinted one gives a real segment for times outside the keys too:
    // 10 ends in the last segment, 4, and -3 in segment 0.
    const HintCase hinted[] = {
        {1, 2.5f, 2},  {1, 1.5f, 1},  {1, 4.5f, 4},                // forwards within three keys, then the binary search
        {4, 2.5f, 2},  {3, 2.5f, 2},  {4, 0.5f, 0},                // backwards
        {3, 3.0f, 2},                                              // a t on a key selects the segment that ends there
        {-1, 3.5f, 3}, {5, 10.0f, 4}, {0, -3.0f, 0}, {2, 4.5f, 4}, // no usable hint: clamped binary search
    };
    for (const HintCase& c : hinted)
        EXPECT_EQ(curve.FindSegmentFromHint(c.hint, c.t), c.segment) << "hint " << c.hint << " t " << c.t;
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndRefusesExistingTimes)
{
    AnimationCurve curve;
    // The answer is the index at which the key was inserted, and later keys move up: adding time 2
    // between 1 and 3 gives 1, and time 0 then goes to the front. Indices kept from earlier calls
    // may no longer fit.
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 10.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 30.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 20.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).time, float(i));

    // An existing time: nothing inserted, the key untouched, but both caches reset.
    curve.Evaluate(1.5f);
    // Together with the line above, this fills both caches, so that the refused key below has two
    // records to reset. The ends that remain, 2 and 3, show which segments they covered.
    curve.EvaluateClamp(2.5f);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 99.0f, 1.0f, 1.0f)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(2).value, 20.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, 0.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
    EXPECT_EQ(curve.GetEvaluationCache().index, 0);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 2.0f);
    EXPECT_EQ(curve.GetClampCache().time, kInf);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 3.0f);

    // A new key is seen by the next evaluation even where a cache record used to cover it.
    curve.Evaluate(1.5f);
    // The record just made covers 1 to 2. If it survived the insertion, 1.5 would still give the
    // old midpoint of 10 and 20, which is 15, and not the new key's 100.
    EXPECT_EQ(curve.AddKey(Keyframe(1.5f, 100.0f)), 2);
    EXPECT_EQ(curve.Evaluate(1.5f), 100.0f);

    AnimationCurveVec3 vec;
    EXPECT_EQ(vec.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 1, 1))), 0);
    EXPECT_EQ(vec.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(2, 2, 2))), -1);
    EXPECT_EQ(vec.GetRange(), std::make_pair(1.0f, 1.0f));
}

TEST(AnimationCurveTest, KeyConstructionRemovalAndTimeScaling)
{
    const Keyframe key(1.5f, 2.5f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
    const KeyframeTpl<Quaternionf> rotationKey(0.0f, Quaternionf::identity);
    // Default slopes are zero in all four components. The identity's w of 1 must not be used here,
    // as it would be a real slope.
    EXPECT_EQ(rotationKey.inSlope, Quaternionf(0, 0, 0, 0));

    AnimationCurve curve = MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f, 4.0f, -8.0f), Keyframe(3.0f, 2.0f)});
    curve.Evaluate(0.5f);
    // Slopes are value per time, so doubling the times halves them: 4 becomes 2 and -8 becomes -4.
    // This keeps the shape of the curve, only stretched.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, -4.0f);
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 6.0f));
    // The record made at 0.5 holds the old times and coefficients, so scaling has to drop it.
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);

    // The end index is exclusive: keys 0 and 1 go, and the key at time 6 moves to index 0.
    curve.RemoveKeys(0, 2);
    ASSERT_EQ(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetKey(0).time, 6.0f);
    curve.RemoveKeys(0, 10); // clamped to the keys
    EXPECT_EQ(curve.GetKeyCount(), 0);
}

TEST(AnimationCurveTest, ScriptWrapModeMapping)
{
    struct Case
    {
        int set;
        int32_t stored;
        int read;
    };
    // Script values 2, 4 and 8 are stored as 1, 0 and 2 and read back unchanged. Any other value
    // in the table is stored as clamp, so it does not survive the round trip: setting 1 reads back
    // as 8.
    const Case cases[] = {{2, 1, 2}, {4, 0, 4}, {8, 2, 8}, {1, 2, 8}, {0, 2, 8}, {-3, 2, 8}, {16, 2, 8}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreWrapMode(c.set);
        curve.SetPostWrapMode(c.set);
        EXPECT_EQ(curve.GetPreInfinity(), c.stored) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.stored) << c.set;
        EXPECT_EQ(curve.GetPreWrapMode(), c.read) << c.set;
        EXPECT_EQ(curve.GetPostWrapMode(), c.read) << c.set;
    }
    const AnimationCurve fresh;
    EXPECT_EQ(fresh.GetPreInfinity(), AnimationCurve::kWrapClamp);
    EXPECT_EQ(fresh.GetPostInfinity(), AnimationCurve::kWrapClamp);
}

TEST(AnimationCurveTest, WrapTime)
{
    constexpr int kClamp = AnimationCurve::kScriptWrapClampForever;
    constexpr int kLoop = AnimationCurve::kScriptWrapLoop;
    constexpr int kPingPong = AnimationCurve::kScriptWrapPingPong;
    struct Case
    {
        int mode; // used for both sides
        float t;
        float wrapped;
    };
    // Keys at 1 and 3: begin 1, period 2.
    const Case cases[] = {
        {kClamp, 2.0f, 2.0f},    {kClamp, 3.5f, 3.0f},    {kClamp, 0.5f, 1.0f},     {kLoop, 3.5f, 1.5f},
        {kLoop, 0.5f, 2.5f},     {kLoop, 3.0f, 3.0f},     {kLoop, 7.25f, 1.25f},    {kPingPong, 3.5f, 2.5f},
        {kPingPong, 5.5f, 1.5f}, {kPingPong, 0.5f, 1.5f}, {kPingPong, -1.5f, 2.5f}, {kPingPong, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const AnimationCurve curve = MakeCurve({Keyframe(1.0f, 0.0f), Keyframe(3.0f, 1.0f)}, c.mode, c.mode);
        EXPECT_FLOAT_EQ(curve.WrapTime(c.t), c.wrapped) << "mode " << c.mode << " t " << c.t;
    }

    // No period to wrap in: one key, or every key at the same time after scaling by zero.
    const AnimationCurve single = MakeCurve({Keyframe(2.0f, 5.0f)}, kLoop, kPingPong);
    EXPECT_EQ(single.WrapTime(7.0f), 2.0f);
    EXPECT_EQ(single.WrapTime(-7.0f), 2.0f);
    AnimationCurve collapsed = MakeCurve({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 4.0f)}, kLoop, kLoop);
    // AddKey refuses equal times, so scaling by zero is how this test gets two keys at one time.
    // The period is then 0, and wrapping by it would divide by zero; the first key's time is
    // expected instead.
    collapsed.ScaleTime(0.0f);
    EXPECT_EQ(collapsed.WrapTime(3.0f), 0.0f);
    EXPECT_FALSE(std::isnan(collapsed.Evaluate(3.0f)));
    EXPECT_FALSE(std::isnan(collapsed.Evaluate(-3.0f)));
}

TEST(AnimationCurveTest, SteppedHelpersForCallerEvaluatedSegments)
{
    const Keyframe flatL(0.0f, 1.0f);
    const Keyframe flatR(1.0f, 2.0f);
    const Keyframe stepL(0.0f, 1.0f, 0.0f, kInf);
    const Keyframe stepR(1.0f, 2.0f, kInf, 0.0f);
    struct Case
    {
        const Keyframe* lhs;
        const Keyframe* rhs;
        bool stepped;
    };
    const Case cases[] = {{&flatL, &flatR, false}, {&stepL, &flatR, true}, {&flatL, &stepR, true}};
    for (const Case& c : cases)
    {
        // The starting values differ from both keys, so it is visible that the helpers write only
        // for a stepped segment and otherwise leave the caller's result alone.
        float value = 1.5f;
        float tangent = 3.0f;
        // For a step the value becomes the left key's, 1, and the tangent becomes infinity,
        // whichever of the two keys carries the infinite slope.
        HandleSteppedCurve(*c.lhs, *c.rhs, value);
        HandleSteppedTangent(*c.lhs, *c.rhs, tangent);
        EXPECT_EQ(value, c.stepped ? 1.0f : 1.5f);
        EXPECT_EQ(tangent, c.stepped ? kInf : 3.0f);
    }

    const KeyframeTpl<Vector3f> vl(0.0f, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(kInf, 0, 0));
    const KeyframeTpl<Vector3f> vr(1.0f, Vector3f(2, 2, 2), Vector3f(0, 0, kInf), Vector3f(0, 0, 0));
    Vector3f value(5, 5, 5);
    Vector3f tangent(7, 7, 7);
    // Vectors are handled per component: x is stepped by the left key's out slope, z by the right
    // key's in slope, and y keeps the caller's 5 and 7.
    HandleSteppedCurve(vl, vr, value);
    HandleSteppedTangent(vl, vr, tangent);
    EXPECT_EQ(value, Vector3f(1, 5, 1));
    EXPECT_EQ(tangent, Vector3f(kInf, 7, kInf));

    const KeyframeTpl<Quaternionf> ql(0.0f, Quaternionf(1, 2, 3, 4), Quaternionf(0, 0, 0, 0),
                                      Quaternionf(0, kInf, 0, 0));
    const KeyframeTpl<Quaternionf> qr(1.0f, Quaternionf(0, 0, 0, 1));
    Quaternionf q(9, 9, 9, 9);
    Quaternionf qt(7, 7, 7, 7);
    // The two helpers differ for quaternions. One infinite component replaces the whole value with
    // the left key's, but in the tangent only that component, y, becomes infinite and the others
    // keep 7.
    HandleSteppedCurve(ql, qr, q);
    HandleSteppedTangent(ql, qr, qt);
    EXPECT_EQ(q, Quaternionf(1, 2, 3, 4));
    EXPECT_EQ(qt, Quaternionf(7, kInf, 7, 7));
}
