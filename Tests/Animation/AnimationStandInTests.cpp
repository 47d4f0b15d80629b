// The clip and legacy-animation stand-ins: their stored fields survive a write and a read, a stored clip
// reference to an object of another class gives no state, and clip ranges follow curves and events.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationStandInsSupport.h"

#include <gtest/gtest.h>

namespace
{
class AnimationStandInTest : public ::testing::Test
{
  protected:
    // SetUp runs before every test, but the registration sits behind a function-local static, so
    // repeated calls do nothing.
    void SetUp() override { RegisterAnimationStandInClassesOnce(); }
};

TEST_F(AnimationStandInTest, AClipKeepsItsStoredFieldsThroughAWriteAndARead)
{
    auto* clip = ProduceStandIn<AnimationClipStandIn>();
    clip->SetName("wave");
    clip->SetSampleRate(24.0f);
    clip->SetWrapMode(2);
    clip->SetLegacy(false);
    // Six different numbers, so a swapped component, or centre and extent exchanged, would show in
    // the checks below.
    clip->SetBounds(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*clip, bytes, 0));
    auto* read = ProduceStandIn<AnimationClipStandIn>();
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_STREQ(read->GetName(), "wave");
    EXPECT_EQ(read->GetSampleRate(), 24.0f);
    EXPECT_EQ(read->GetWrapMode(), 2);
    EXPECT_FALSE(read->IsLegacy());
    EXPECT_EQ(read->GetBoundsCenter().y, 2.0f);
    EXPECT_EQ(read->GetBoundsExtent().z, 6.0f);
    DestroyObjectImmediate(clip);
    DestroyObjectImmediate(read);
}

TEST_F(AnimationStandInTest, TheComponentRebuildsItsStatesFromReadClipsAndSkipsReferencesOfOtherClasses)
{
    auto* walk = ProduceStandIn<AnimationClipStandIn>();
    walk->SetName("walk");
    GameObject* holder = MakeGameObjectFromCode("holder");
    auto* animation = ProduceStandIn<LegacyAnimationStandIn>();
    animation->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
    animation->SetClip(walk);
    animation->SetCullingType(2);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*animation, bytes, 0));

    auto* read = ProduceStandIn<LegacyAnimationStandIn>();
    ReadObjectFromVector(*read, bytes, 0);
    // Set as 2 above, the culling type is expected as 1 after the round trip; the number is not
    // kept as it stands.
    EXPECT_EQ(read->GetCullingType(), 1);
    // The stored reference leads back to the very same clip object, which is why walk must still
    // be alive here.
    EXPECT_EQ(read->GetClip(), walk);
    ASSERT_EQ(read->GetStateCount(), 1);
    EXPECT_EQ(read->GetStateAtIndex(0)->name, "walk");
    // One past the last state gives null, not an error.
    EXPECT_EQ(read->GetStateAtIndex(1), nullptr);

    // A default clip reference naming a game object is no clip.
    read->SetClip(nullptr);
    animation->RemoveClip(walk);
    PPtr<AnimationClipStandIn> wrong;
    // The reference is typed as a clip but is given a bare instance ID, so it can name an object
    // of any class; resolving it has to check the class and yields null here.
    wrong.SetInstanceID(holder->GetInstanceID());
    EXPECT_EQ(ResolveAnimationClip(wrong), nullptr);
    EXPECT_FALSE(read->PlayDefaultAnimation(0));

    // The tests destroy what they made by hand; here the components go before the clip they refer
    // to.
    DestroyObjectImmediate(animation);
    DestroyObjectImmediate(read);
    DestroyObjectImmediate(holder);
    DestroyObjectImmediate(walk);
}

TEST_F(AnimationStandInTest, ARangeFollowsCurvesAndEventsAndFrameRangesShiftTheKeys)
{
    auto* clip = ProduceStandIn<AnimationClipStandIn>();
    // With neither curves nor events the range is 0 to 1, not empty.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    AnimationCurve curve;
    for (float t : {0.5f, 1.0f, 2.0f})
        curve.AddKey(Keyframe(t, t * 10.0f, 0.0f, 0.0f));
    clip->SetCurve("", 4, 0, "m_LocalPosition.x", &curve);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 2.0f));
    AnimationEventStandIn event;
    event.time = 3.0f;
    clip->AddEvent(event);
    // The event moves only the end; the start stays at the first curve key.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 3.0f));
    // The length is the range's end, 3, not the 2.5 between start and end.
    EXPECT_EQ(clip->GetLength(), 3.0f);

    clip->SetSampleRate(2.0f);
    clip->KeepFrameRange(2, 4, true); // 1 s to 2 s, plus a loop key half a second after the end
    const AnimationCurve& kept = clip->GetFloatCurves()[0].curve;
    ASSERT_EQ(kept.GetKeyCount(), 3);
    // The key of 0.5 s lies before frame 2 and is dropped; those of 1 s and 2 s move back by 1 s.
    EXPECT_EQ(kept.GetKey(0).time, 0.0f);
    EXPECT_EQ(kept.GetKey(1).time, 1.0f);
    EXPECT_EQ(kept.GetKey(2).time, 1.5f);
    // Values were set to ten times the key's time, so 10 shows that the loop key repeats the kept
    // key of 1 s.
    EXPECT_EQ(kept.GetKey(2).value, 10.0f);

    // A null curve removes the one stored under the same path and property.
    clip->SetCurve("", 4, 0, "m_LocalPosition.x", nullptr);
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    DestroyObjectImmediate(clip);
}
} // namespace
