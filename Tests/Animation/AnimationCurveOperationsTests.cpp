// The run-time curve edits: automatic slopes, quaternion continuity and loop closing, adding and moving keys,
// cutting keys, nearest keys, range copies, loop keys, component merges and the wrap-mode table. Expected
// values are worked out here from the rules (Hermite basis, difference quotients), not read back from the
// code.

#include "Runtime/Animation/AnimationCurveOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

AnimationCurve FloatCurveOf(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    curve.AssignKeys(keys.data(), keys.size());
    return curve;
}

std::vector<float> TimesOf(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const Keyframe& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

// The Hermite value and slope at fraction s of the segment (a, b), as the cut rule states it.
void Hermite(const Keyframe& a, const Keyframe& b, float t, float& value, float& slope)
{
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float m0 = a.outSlope * dt;
    const float m1 = b.inSlope * dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    value = (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * m0 + (3.0f * s2 - 2.0f * s3) * b.value +
            (s3 - s2) * m1;
    const float derivative = (6.0f * s2 - 6.0f * s) * a.value + (3.0f * s2 - 4.0f * s + 1.0f) * m0 +
                             (6.0f * s - 6.0f * s2) * b.value + (3.0f * s2 - 2.0f * s) * m1;
    slope = derivative / dt;
}

TEST(ComputeAutoSlope, TheBiasChoosesBetweenTheIncomingAndTheOutgoingSlope)
{
    const struct
    {
        float bias;
        float slope;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        AnimationCurve curve = FloatCurveOf({{0, 0, 7, 7}, {1, 1, 7, 7}, {2, 0, 7, 7}});
        ComputeAutoSlope(curve, 1, c.bias);
        EXPECT_EQ(curve.GetKey(1).inSlope, c.slope) << c.bias;
        EXPECT_EQ(curve.GetKey(1).outSlope, c.slope) << c.bias;
        EXPECT_EQ(curve.GetKey(0).outSlope, 7.0f); // the neighbours keep theirs
    }

    // End keys take their one segment's slope, whatever the bias; an inner key with a neighbour at the same
    // time counts that side as flat.
    AnimationCurve ends = FloatCurveOf({{0, 1, 0, 0}, {2, 5, 0, 0}, {2.000001f, 9, 0, 0}});
    ComputeAutoSlope(ends, 0, 1.0f);
    EXPECT_EQ(ends.GetKey(0).outSlope, 2.0f);
    ComputeAutoSlope(ends, 1, 0.0f);
    EXPECT_EQ(ends.GetKey(1).inSlope, 0.5f * 2.0f + 0.5f * 0.0f);
}

TEST(ComputeAutoSlope, AOneKeyCurveIsLeftWithItsCaches)
{
    AnimationCurve curve = FloatCurveOf({{1, 3, 2, 2}});
    EXPECT_EQ(curve.EvaluateClamp(0.5f), 3.0f); // fills the clamp cache
    const float cachedStart = curve.GetClampCache().time;
    ASSERT_NE(cachedStart, kInf);
    ComputeAutoSlope(curve, 0, 0.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, 2.0f);
    EXPECT_EQ(curve.GetClampCache().time, cachedStart);

    AnimationCurve two = FloatCurveOf({{0, 0, 0, 0}, {1, 1, 0, 0}});
    two.EvaluateClamp(0.5f);
    ASSERT_NE(two.GetClampCache().time, kInf);
    ComputeAutoSlope(two, 0, 0.0f);
    EXPECT_EQ(two.GetClampCache().time, kInf);
}

TEST(ComputeAutoSlopeLoop, TheEndsTakeTheirNeighboursAcrossTheSeam)
{
    // Keys 0 .. 3 at times 0, 1, 2, 3 with values 0, 2, 1, 0 (the last repeats the first).
    AnimationCurve curve = FloatCurveOf({{0, 0, 0, 0}, {1, 2, 0, 0}, {2, 1, 0, 0}, {3, 0, 0, 0}});
    ComputeAutoSlopeLoop(curve, 0, 0.0f);
    // Previous of key 0 is key 2 (time difference 0 - 2 = -2): (0 - 1) / -2; next is key 1: (2 - 0) / 1.
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.5f * 0.5f + 0.5f * 2.0f);
    ComputeAutoSlopeLoop(curve, 3, 0.0f);
    // Previous of key 3 is key 2: (0 - 1) / 1; next is key 1 (time difference 1 - 3 = -2): (2 - 0) / -2.
    EXPECT_EQ(curve.GetKey(3).inSlope, 0.5f * -1.0f + 0.5f * -1.0f);
    ComputeAutoSlopeLoop(curve, 1, 1.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
}

TEST(MakeQuaternionKeysContinuous, KeyZeroIsMatchedToTheStoredLastKey)
{
    AnimationCurveQuaternion curve;
    const Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
    const Quaternionf minusQ(-0.0f, -0.6f, -0.0f, -0.8f);
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, q));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, minusQ));
    MakeQuaternionKeysContinuous(curve);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).value.y, -0.6f) << i;
        EXPECT_EQ(curve.GetKey(i).value.w, -0.8f) << i;
        EXPECT_EQ(curve.GetKey(i).outSlope.w, 0.0f) << i; // equal values: flat slopes
    }

    // A flip in the middle is repaired and the slopes follow the repaired values.
    AnimationCurveQuaternion flipped;
    flipped.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    flipped.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, -0.6f, -0.8f)));
    flipped.AddKey(KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, 0, 0.6f, 0.8f)));
    MakeQuaternionKeysContinuous(flipped);
    EXPECT_EQ(flipped.GetKey(1).value.w, 0.8f);
    EXPECT_EQ(flipped.GetKey(2).value.w, 0.8f);
    EXPECT_EQ(flipped.GetKey(0).outSlope.z, 0.6f);
    EXPECT_EQ(flipped.GetKey(1).inSlope.z, 0.5f * 0.6f + 0.5f * 0.0f);
}

TEST(CloseQuaternionLoop, TheLastKeyFollowsTheSignOfTheOneBeforeIt)
{
    AnimationCurveQuaternion curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0.6f, 0.8f)));
    curve.AddKey(KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, 0, 0, -1)));
    CloseQuaternionLoop(curve);
    EXPECT_EQ(curve.GetKey(2).value.w, 1.0f);
    // Looping slope of the last key: previous key 1 ((1 - 0.8) / 1) and next key 1 ((0.8 - 1) / (1 - 2)).
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope.w, 0.5f * (1.0f - 0.8f) + 0.5f * ((0.8f - 1.0f) / -1.0f));
}

TEST(AddKeyWithAutoSlopes, TheFirstKeyIsFlatAndTheSecondGivesBothTheLineSlope)
{
    AnimationCurve curve;
    EXPECT_EQ(AddKeyWithAutoSlopes(curve, 0.0f, 1.0f), 0);
    EXPECT_EQ(curve.GetKey(0).inSlope, 0.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(AddKeyWithAutoSlopes(curve, 1.0f, 4.0f), 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).inSlope, 3.0f) << i;
        EXPECT_EQ(curve.GetKey(i).outSlope, 3.0f) << i;
    }
    // A third key in the middle smooths itself and both neighbours.
    EXPECT_EQ(AddKeyWithAutoSlopes(curve, 0.5f, 0.0f), 1);
    EXPECT_EQ(curve.GetKey(0).outSlope, -2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 0.5f * -2.0f + 0.5f * 8.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, 8.0f);

    const std::vector<Keyframe> before(curve.GetKeys().begin(), curve.GetKeys().end());
    EXPECT_EQ(AddKeyWithAutoSlopes(curve, 0.5f, 9.0f), -1);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).value, before[static_cast<size_t>(i)].value) << i;
        EXPECT_EQ(curve.GetKey(i).outSlope, before[static_cast<size_t>(i)].outSlope) << i;
    }
}

TEST(MoveKey, ANewTimeNearAKeyKeepsTheOldTimeAndARefusedTimePutsTheKeyBack)
{
    const struct
    {
        int index;
        float time;
        int result;
        std::vector<float> times;
    } cases[] = {
        {1, 1.5f, 1, {0, 1.5f, 2}},   {1, 0.000005f, 1, {0, 1, 2}}, // within 0.00001 of key 0
        {1, 1.999995f, 1, {0, 1, 2}},                               // within 0.00001 of the last key
        {0, -1.0f, 0, {-1, 1, 2}},                                  // before every key: no proximity test
        {2, 5.0f, 2, {0, 1, 5}},                                    // after every key
        {1, 2.0f, -1, {0, 1, 2}}, // exactly the last key's time: refused, the key goes back
        {0, 2.0f, -1, {0, 1, 2}},     {3, 0.5f, -1, {0, 1, 2}}, // no such key
    };
    for (const auto& c : cases)
    {
        AnimationCurve curve = FloatCurveOf({{0, 10, 1, 1}, {1, 11, 2, 2}, {2, 12, 3, 3}});
        EXPECT_EQ(MoveKey(curve, c.index, Keyframe(c.time, 42.0f, 0.0f, 0.0f)), c.result) << c.index << " " << c.time;
        EXPECT_EQ(TimesOf(curve), c.times) << c.index << " " << c.time;
        if (c.result < 0)
        {
            EXPECT_EQ(curve.GetKey(1).value, 11.0f);
            EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
        }
        else
        {
            EXPECT_EQ(curve.GetKey(c.result).value, 42.0f);
        }
    }
}

TEST(CutKeyAt, TheHermiteValueAndSlopeInsideAndTheEndValuesOutside)
{
    Keyframe flat0(0, 0, 0, 0);
    Keyframe flat1(1, 1, 0, 0);
    Keyframe cut = CutKeyAt(flat0, flat1, 0.5f);
    EXPECT_EQ(cut.time, 0.5f);
    EXPECT_EQ(cut.value, 0.5f);
    EXPECT_EQ(cut.inSlope, 1.5f);
    EXPECT_EQ(cut.outSlope, 1.5f);

    const Keyframe a(1.0f, 2.0f, -1.0f, 0.5f);
    const Keyframe b(3.0f, -1.0f, 2.0f, 4.0f);
    for (float t : {1.0f, 1.3f, 2.0f, 2.9f, 3.0f})
    {
        float value = 0.0f;
        float slope = 0.0f;
        Hermite(a, b, t, value, slope);
        const Keyframe got = CutKeyAt(a, b, t);
        EXPECT_EQ(got.value, value) << t;
        EXPECT_EQ(got.inSlope, slope) << t;
    }

    const Keyframe before = CutKeyAt(a, b, 0.9f);
    EXPECT_EQ(before.value, 2.0f);
    EXPECT_EQ(before.outSlope, 0.0f);
    const Keyframe after = CutKeyAt(a, b, 3.5f);
    EXPECT_EQ(after.value, -1.0f);
    EXPECT_EQ(after.inSlope, 0.0f);

    // A stepped side holds the earlier value with an infinite slope; a very short segment a vertical one.
    const Keyframe stepped = CutKeyAt(Keyframe(0, 5, 0, kInf), Keyframe(1, 9, 0, 0), 0.5f);
    EXPECT_EQ(stepped.value, 5.0f);
    EXPECT_EQ(stepped.outSlope, kInf);
    EXPECT_EQ(CutKeyAt(Keyframe(0, 0, 0, 0), Keyframe(1e-7f, 1, 0, 0), 5e-8f).inSlope, 5729578.0f);

    // Vector keys cut per component, a stepped component on its own.
    const KeyframeTpl<Vector3f> va(0, Vector3f(0, 0, 4), Vector3f(0, 0, 0), Vector3f(0, kInf, 0));
    const KeyframeTpl<Vector3f> vb(1, Vector3f(1, 8, 4), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const KeyframeTpl<Vector3f> vcut = CutKeyAt(va, vb, 0.5f);
    EXPECT_EQ(vcut.value.x, 0.5f);
    EXPECT_EQ(vcut.value.y, 0.0f);
    EXPECT_EQ(vcut.outSlope.y, kInf);
    EXPECT_EQ(vcut.value.z, 4.0f);
}

TEST(FindNearestKey, ATieGoesToTheEarlierKey)
{
    const AnimationCurve curve = FloatCurveOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}});
    const struct
    {
        float t;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {0.4f, 0}, {0.5f, 0}, {0.6f, 1}, {2.0f, 1}, {2.5f, 2}, {9, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(FindNearestKey(curve, c.t), c.index) << c.t;
    EXPECT_EQ(FindNearestKey(AnimationCurve(), 1.0f), -1);
}

TEST(CopyCurveRange, KeysInsideAreCopiedEndsAreCutAndTimesShiftByTheRequestedStart)
{
    const AnimationCurve source = FloatCurveOf({{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 4, 0, 0}, {3, 9, 2, 2}});

    AnimationCurve exact;
    ASSERT_TRUE(CopyCurveRange(source, exact, 1.0f, 3.0f));
    EXPECT_EQ(TimesOf(exact), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(exact.GetKey(2).value, 9.0f);

    AnimationCurve cut;
    ASSERT_TRUE(CopyCurveRange(source, cut, 0.5f, 2.5f));
    EXPECT_EQ(TimesOf(cut), (std::vector<float>{0, 0.5f, 1.5f, 2}));
    float value = 0.0f;
    float slope = 0.0f;
    Hermite(source.GetKey(0), source.GetKey(1), 0.5f, value, slope);
    EXPECT_EQ(cut.GetKey(0).value, value);
    EXPECT_EQ(cut.GetKey(0).outSlope, slope);
    Hermite(source.GetKey(2), source.GetKey(3), 2.5f, value, slope);
    EXPECT_EQ(cut.GetKey(3).value, value);

    // A start before the first key starts at that key, its time still shifted by the requested start.
    AnimationCurve early;
    ASSERT_TRUE(CopyCurveRange(source, early, -1.0f, 1.0f));
    EXPECT_EQ(TimesOf(early), (std::vector<float>{1, 2}));

    // Too short once clamped, or too few keys: nothing is copied.
    AnimationCurve untouched = FloatCurveOf({{5, 5, 0, 0}});
    EXPECT_FALSE(CopyCurveRange(source, untouched, 3.0f, 4.0f));
    EXPECT_FALSE(CopyCurveRange(source, untouched, 1.0f, 1.0005f));
    EXPECT_FALSE(CopyCurveRange(FloatCurveOf({{0, 1, 0, 0}}), untouched, 0.0f, 1.0f));
    EXPECT_EQ(TimesOf(untouched), (std::vector<float>{5}));
}

TEST(AppendLoopKey, TheLoopKeyRepeatsTheFirstKeyAndBothEndsGetLoopingSlopes)
{
    AnimationCurve curve = FloatCurveOf({{0, 1, 3, 3}, {1, 2, 0, 0}});
    AppendLoopKey(curve, 1.5f);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(2).time, 1.5f);
    EXPECT_EQ(curve.GetKey(2).value, 1.0f);
    // Key 0: previous key 1 ((1 - 2) / (0 - 1)), next key 1 ((2 - 1) / 1).
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.5f * 1.0f + 0.5f * 1.0f);
    // Last key: previous key 1 ((1 - 2) / 0.5), next key 1 ((2 - 1) / (1 - 1.5)).
    EXPECT_EQ(curve.GetKey(2).inSlope, 0.5f * -2.0f + 0.5f * -2.0f);

    AnimationCurve one = FloatCurveOf({{0, 1, 0, 0}});
    AppendLoopKey(one, 1.0f);
    EXPECT_EQ(one.GetKeyCount(), 1);
}

TEST(MergeComponentCurve, AnEmptyTargetTakesTheKeysInOneComponent)
{
    AnimationCurve y = FloatCurveOf({{0, 1, 2, 3}, {1, 4, 5, 6}});
    y.SetPostWrapMode(WrapLoop);
    AnimationCurveVec3 target;
    MergeComponentCurve(y, 1, target);
    ASSERT_EQ(target.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const KeyframeTpl<Vector3f>& key = target.GetKey(i);
        EXPECT_EQ(key.value.x, 0.0f);
        EXPECT_EQ(key.value.z, 0.0f);
        EXPECT_EQ(key.inSlope.x, 0.0f);
        EXPECT_EQ(key.outSlope.z, 0.0f);
        EXPECT_EQ(key.value.y, y.GetKey(i).value);
        EXPECT_EQ(key.inSlope.y, y.GetKey(i).inSlope);
        EXPECT_EQ(key.outSlope.y, y.GetKey(i).outSlope);
    }
    // Only component 0 hands over the wrap modes.
    EXPECT_EQ(target.GetPostInfinity(), AnimationCurve::kWrapClamp);
    AnimationCurveVec3 fromX;
    MergeComponentCurve(y, 0, fromX);
    EXPECT_EQ(fromX.GetPostInfinity(), AnimationCurve::kWrapRepeat);
}

TEST(MergeComponentCurve, KeysAtOtherTimesAreCutIntoTheOtherComponents)
{
    AnimationCurveQuaternion rotation;
    MergeComponentCurve(FloatCurveOf({{0, 1, 0, 0}, {2, 3, 0, 0}}), 3, rotation);
    // x has a key between w's keys and one beyond them.
    const AnimationCurve x = FloatCurveOf({{0, 0.5f, 0, 0}, {1, 0.25f, 0, 0}, {4, 0, 0, 0}});
    MergeComponentCurve(x, 0, rotation);
    ASSERT_EQ(rotation.GetKeyCount(), 4);
    EXPECT_EQ(rotation.GetKey(1).time, 1.0f);
    EXPECT_EQ(rotation.GetKey(3).time, 4.0f);
    float value = 0.0f;
    float slope = 0.0f;
    Hermite(Keyframe(0, 1, 0, 0), Keyframe(2, 3, 0, 0), 1.0f, value, slope);
    EXPECT_EQ(rotation.GetKey(1).value.w, value);
    EXPECT_EQ(rotation.GetKey(3).value.w, 3.0f); // beyond the keys: the end key's value, flat
    EXPECT_EQ(rotation.GetKey(3).inSlope.w, 0.0f);
    EXPECT_EQ(rotation.GetKey(1).value.x, 0.25f);
    // x at w's key time 2 comes from x's segment (1, 4).
    Hermite(x.GetKey(1), x.GetKey(2), 2.0f, value, slope);
    EXPECT_EQ(rotation.GetKey(2).value.x, value);
    EXPECT_EQ(rotation.GetKey(2).outSlope.x, slope);
    EXPECT_EQ(rotation.GetKey(0).value.y, 0.0f);
}

TEST(WrapModeTable, EachScriptValueSetsItsInfinityModeAndReadsBack)
{
    const struct
    {
        int32_t mode;
        int32_t infinity;
        int32_t readBack;
    } cases[] = {
        {WrapDefault, AnimationCurve::kWrapClamp, WrapClampHold},
        {WrapClampOnce, AnimationCurve::kWrapClamp, WrapClampHold},
        {WrapLoop, AnimationCurve::kWrapRepeat, WrapLoop},
        {WrapPingPong, AnimationCurve::kWrapPingPong, WrapPingPong},
        {WrapClampHold, AnimationCurve::kWrapClamp, WrapClampHold},
        {3, AnimationCurve::kWrapClamp, WrapClampHold},
    };
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreWrapMode(c.mode);
        curve.SetPostWrapMode(c.mode);
        EXPECT_EQ(curve.GetPreInfinity(), c.infinity) << c.mode;
        EXPECT_EQ(curve.GetPostInfinity(), c.infinity) << c.mode;
        EXPECT_EQ(curve.GetPreWrapMode(), c.readBack) << c.mode;
        EXPECT_EQ(curve.GetPostWrapMode(), c.readBack) << c.mode;
        AnimationCurveQuaternion rotation;
        rotation.SetPostWrapMode(c.mode);
        EXPECT_EQ(rotation.GetPostInfinity(), c.infinity) << c.mode;
    }
}
} // namespace
