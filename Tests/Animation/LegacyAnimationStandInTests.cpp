// The legacy animation component's stand-in over the real clip: its stored fields survive a write and a
// read, a stored clip reference to an object of another class gives no state, and a sub-range of frames
// makes a new clip of that piece of the curves.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
class LegacyAnimationStandInTest : public ::testing::Test
{
  protected:
    void SetUp() override { RegisterAnimationClassesOnce(); }
};

TEST_F(LegacyAnimationStandInTest, TheComponentRebuildsItsStatesFromReadClipsAndSkipsReferencesOfOtherClasses)
{
    AnimationClip* walk = NewAnimationClip("walk");
    GameObject* holder = MakeGameObjectFromCode("holder");
    auto* animation = ProduceAnimationObject<LegacyAnimationStandIn>();
    animation->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
    animation->SetClip(walk);
    animation->SetCullingType(2);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*animation, bytes, 0));

    auto* read = ProduceAnimationObject<LegacyAnimationStandIn>();
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_EQ(read->GetCullingType(), 1);
    EXPECT_EQ(read->GetClip(), walk);
    ASSERT_EQ(read->GetStateCount(), 1);
    EXPECT_EQ(read->GetStateAtIndex(0)->GetName(), "walk");
    EXPECT_EQ(read->GetStateAtIndex(1), nullptr);

    // A default clip reference naming a game object is no clip.
    read->SetClip(nullptr);
    animation->RemoveClip(walk);
    PPtr<AnimationClip> wrong;
    wrong.SetInstanceID(holder->GetInstanceID());
    EXPECT_EQ(ResolveAnimationClip(wrong), nullptr);
    EXPECT_FALSE(read->PlayDefaultAnimation(0));

    DestroyObjectImmediate(animation);
    DestroyObjectImmediate(read);
    DestroyObjectImmediate(holder);
    DestroyObjectImmediate(walk);
}

TEST_F(LegacyAnimationStandInTest, AFrameRangeMakesANewClipOfThatPieceAndARenamedWholeClipKeepsItsCurves)
{
    AnimationClip* source = NewAnimationClip("jump");
    source->SetSampleRate(2.0f);
    AnimationCurve curve;
    for (float t : {0.5f, 1.0f, 2.0f, 3.0f})
        curve.AddKey(Keyframe(t, t * 10.0f, 0.0f, 0.0f));
    source->SetCurve("", 114, PPtr<MonoScript>(), "speed", &curve);
    AnimationEvent event;
    event.time = 0.25f;
    source->AddEvent(event);

    auto* animation = ProduceAnimationObject<LegacyAnimationStandIn>();
    animation->AddClip(source, "jump-middle", 2, 4, false); // 1 s to 2 s
    animation->AddClip(source, "jump-all", INT_MIN, INT_MAX, false);
    ASSERT_EQ(animation->GetStateCount(), 2);
    AnimationClip* middle = animation->GetStateAtIndex(0)->GetClip();
    AnimationClip* all = animation->GetStateAtIndex(1)->GetClip();
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_NE(middle, source);
    EXPECT_STREQ(middle->GetName(), "jump-middle");
    ASSERT_EQ(middle->GetFloatCurves().size(), 1u);
    const AnimationCurve& piece = middle->GetFloatCurves()[0].curve;
    ASSERT_EQ(piece.GetKeyCount(), 2);
    EXPECT_EQ(piece.GetKey(0).time, 0.0f);
    EXPECT_EQ(piece.GetKey(0).value, 10.0f);
    EXPECT_EQ(piece.GetKey(1).time, 1.0f);
    EXPECT_EQ(piece.GetKey(1).value, 20.0f);
    // The events are the copied clip's, untouched.
    ASSERT_EQ(middle->GetEvents().size(), 1u);
    EXPECT_EQ(middle->GetEvents()[0].time, 0.25f);

    ASSERT_EQ(all->GetFloatCurves().size(), 1u);
    EXPECT_EQ(all->GetFloatCurves()[0].curve.GetKeyCount(), 4);
    EXPECT_EQ(all->GetLength(), 3.0f);

    DestroyObjectImmediate(animation);
    DestroyObjectImmediate(middle);
    DestroyObjectImmediate(all);
    DestroyObjectImmediate(source);
}
} // namespace
