// The sub-range copy of a clip: pieces of every curve kind shifted to 0, loop frames one source frame after
// the end, the order of the two times, curves too short or of one key left out, the destination's own PPtr
// curves and events untouched, and the copies clamping at both ends.

#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Animation/AnimationCurveOperations.h"
#include "Tests/Animation/AnimationClassesSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds a source clip with known keys, copies part of it into a second clip and compares the
// resulting keys one by one. The fixture makes both clips before a test and destroys them
// afterwards, so a test starts from an empty destination. The copy writes curve lists but leaves
// the cached range alone, so a test that wants the new range has to wake the destination itself.
// Most expected values can be worked out by hand from the x curve set up below.
constexpr int kTransformClass = 4;

// The braces of a key give time, value, in slope and out slope, so {0.5f, 3, 0, 0} is the value 3
// at half a second with flat slopes.
AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

class AnimationClipRangeCopyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        m_Source = NewAnimationClip("source");
        m_Destination = NewAnimationClip("destination");
        // At 30 frames a second one source frame is 1/30 s, which fixes where the loop key is
        // expected.
        m_Source->SetSampleRate(30.0f);
        // The x and w curves have different key counts between 0 and 1, three against two, so the
        // first test can tell the curves apart by their lengths.
        const AnimationCurve x = Curve({{0, 1, 0, 0}, {0.5f, 3, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}});
        const AnimationCurve w = Curve({{0, 1, 0, 0}, {1, 0.5f, 0, 0}, {2, 1, 0, 0}});
        m_Source->SetCurve("", kTransformClass, PPtr<MonoScript>(), "m_LocalRotation.w", &w);
        m_Source->SetCurve("", kTransformClass, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
        m_Source->SetCurve("Arm", kTransformClass, PPtr<MonoScript>(), "m_LocalScale.z", &x);
        // The script reference carries the source clip's own instance ID, a value other than zero,
        // so the first test can see that the reference is copied along with path, attribute and
        // class.
        m_Source->SetCurve("Arm", 114, PPtr<MonoScript>(m_Source->GetInstanceID()), "speed", &x);
        const AnimationCurve single = Curve({{0.5f, 7, 0, 0}});
        m_Source->SetCurve("Leg", kTransformClass, PPtr<MonoScript>(), "m_LocalPosition.y", &single);
    }
    void TearDown() override
    {
        DestroyObjectImmediate(m_Source);
        DestroyObjectImmediate(m_Destination);
    }

    // Made in SetUp and destroyed in TearDown. A further clip that a test creates is destroyed by
    // that test.
    AnimationClip* m_Source = nullptr;
    AnimationClip* m_Destination = nullptr;
};

TEST_F(AnimationClipRangeCopyTest, ALoopFrameRepeatsEachCurvesFirstKeyOneFrameAfterTheEnd)
{
    CopyClipRange(*m_Source, *m_Destination, 0.0f, 1.0f, true);
    ASSERT_EQ(m_Destination->GetRotationCurves().size(), 1u);
    ASSERT_EQ(m_Destination->GetPositionCurves().size(), 1u); // the one-key "Leg" curve is left out
    ASSERT_EQ(m_Destination->GetScaleCurves().size(), 1u);
    ASSERT_EQ(m_Destination->GetFloatCurves().size(), 1u);
    // Compared for exact equality, so the sum has to be formed and rounded as in the copy. A
    // rounded literal such as 1.0333 would not match.
    const float loopTime = 1.0f + 1.0f / 30.0f;

    const AnimationCurveQuaternion& rotation = m_Destination->GetRotationCurves()[0].curve;
    // The w curve has keys at 0 and 1 inside the range, and the loop key makes three.
    ASSERT_EQ(rotation.GetKeyCount(), 3);
    EXPECT_EQ(rotation.GetKey(2).time, loopTime);
    EXPECT_EQ(rotation.GetKey(2).value.w, rotation.GetKey(0).value.w);

    for (const Vector3Curve* record : {&m_Destination->GetPositionCurves()[0], &m_Destination->GetScaleCurves()[0]})
    {
        // The x curve brings its keys at 0, 0.5 and 1, and the loop key is the fourth. The source
        // key at 2 lies outside the range.
        ASSERT_EQ(record->curve.GetKeyCount(), 4);
        EXPECT_EQ(record->curve.GetKey(3).time, loopTime);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(record->curve.GetKey(3).value[c], record->curve.GetKey(0).value[c]) << c;
    }
    EXPECT_EQ(m_Destination->GetScaleCurves()[0].path, "Arm");

    const FloatCurve& speed = m_Destination->GetFloatCurves()[0];
    EXPECT_EQ(speed.path, "Arm");
    EXPECT_EQ(speed.attribute, "speed");
    EXPECT_EQ(speed.classID, 114);
    EXPECT_EQ(speed.script.GetInstanceID(), m_Source->GetInstanceID());
    ASSERT_EQ(speed.curve.GetKeyCount(), 4);
    EXPECT_EQ(speed.curve.GetKey(3).time, loopTime);
    EXPECT_EQ(speed.curve.GetKey(3).value, 1.0f);
    // The ends got looping slopes: key 0 from the key before the loop key ((1 - 2) / (0 - 1)) and key 1.
    EXPECT_EQ(speed.curve.GetKey(0).outSlope, 0.5f * 1.0f + 0.5f * ((3.0f - 1.0f) / 0.5f));
}

TEST_F(AnimationClipRangeCopyTest, TheTimesInEitherOrderGiveTheSamePiecesThatClampAtBothEnds)
{
    AnimationClip* reversed = NewAnimationClip("reversed");
    CopyClipRange(*m_Source, *m_Destination, 0.25f, 1.5f, false);
    CopyClipRange(*m_Source, *reversed, 1.5f, 0.25f, false);
    const FloatCurve& a = m_Destination->GetFloatCurves()[0];
    const FloatCurve& b = reversed->GetFloatCurves()[0];
    ASSERT_EQ(a.curve.GetKeyCount(), b.curve.GetKeyCount());
    for (int i = 0; i < a.curve.GetKeyCount(); ++i)
    {
        EXPECT_EQ(a.curve.GetKey(i).time, b.curve.GetKey(i).time) << i;
        EXPECT_EQ(a.curve.GetKey(i).value, b.curve.GetKey(i).value) << i;
    }
    EXPECT_EQ(a.curve.GetKey(0).time, 0.0f);
    // The end is 1.5 - 0.25 = 1.25 after the shift. The source has no key at 0.25 or at 1.5, so
    // keys at exactly 0 and 1.25 must have been made by the copy at the cuts.
    EXPECT_EQ(a.curve.GetKey(a.curve.GetKeyCount() - 1).time, 1.25f);
    for (const AnimationClip* clip : {m_Destination, reversed})
    {
        EXPECT_EQ(clip->GetFloatCurves()[0].curve.GetPreWrapMode(), WrapClampHold);
        EXPECT_EQ(clip->GetFloatCurves()[0].curve.GetPostInfinity(), AnimationCurve::kWrapClamp);
        EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetPreInfinity(), AnimationCurve::kWrapClamp);
    }
    DestroyObjectImmediate(reversed);
}

TEST_F(AnimationClipRangeCopyTest, ARangeBeforeTheFirstKeyKeepsTheRequestedShiftAndShortRangesCopyNothing)
{
    CopyClipRange(*m_Source, *m_Destination, -0.5f, 1.0f, false);
    const AnimationCurve& speed = m_Destination->GetFloatCurves()[0].curve;
    // The shift follows the requested start and not the first key: the source key at 0 lands at 0
    // - (-0.5) = 0.5 and keeps its value of 1.
    EXPECT_EQ(speed.GetKey(0).time, 0.5f);
    EXPECT_EQ(speed.GetKey(0).value, 1.0f);

    AnimationClip* empty = NewAnimationClip("empty");
    CopyClipRange(*m_Source, *empty, 2.0f, 3.0f, true); // clamps to 2 .. 2
    EXPECT_TRUE(empty->GetRotationCurves().empty());
    EXPECT_TRUE(empty->GetPositionCurves().empty());
    EXPECT_TRUE(empty->GetFloatCurves().empty());
    DestroyObjectImmediate(empty);
}

TEST_F(AnimationClipRangeCopyTest, TheDestinationsPPtrCurvesAndEventsStayAndNoChangeStepRuns)
{
    PPtrCurve own;
    own.curve.push_back({3.0f, PPtr<Object>()});
    m_Destination->GetPPtrCurves().push_back(own);
    AnimationEvent event;
    event.time = 5.0f;
    event.functionName = "OnLand";
    m_Destination->AddEvent(event);
    // The source gets the same reference curve and event, so the counts of 1 checked after the
    // copy would become 2 if the copy appended the source's own.
    m_Source->GetPPtrCurves().push_back(own);
    m_Source->AddEvent(event);
    // Besides checking the value, this call makes the clip compute and cache its range, from the
    // reference key at 3 to the event at 5. The check after the copy depends on that cached value.
    EXPECT_EQ(m_Destination->GetRange(), std::make_pair(3.0f, 5.0f));

    CopyClipRange(*m_Source, *m_Destination, 0.0f, 1.0f, false);
    ASSERT_EQ(m_Destination->GetPPtrCurves().size(), 1u);
    ASSERT_EQ(m_Destination->GetEvents().size(), 1u);
    EXPECT_EQ(m_Destination->GetEvents()[0].time, 5.0f);
    // The range is still the one cached before the copy: the caller wakes the clip.
    EXPECT_EQ(m_Destination->GetRange(), std::make_pair(3.0f, 5.0f));
    // Waking the clip drops the cached range. The copied curves begin at 0, so the start moves
    // from 3 to 0.
    m_Destination->AwakeAfterLoad(0);
    EXPECT_EQ(m_Destination->GetRange().first, 0.0f);
}
} // namespace
