// The muscle-curve slots of a compiled clip (names, hashes, the check of stored entries), the clip time of a
// normalised state time, and the transforms sampled from a clip's slots.

#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Tests/Animation/Velarin/AvatarConstantStreams.h"
#include "Tests/Animation/Velarin/MuscleClipBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace
{
using namespace velarin;
using namespace velarin_test;
using math::Float4;
using math::xform;

// Compares exactly, without a tolerance, so a result that is merely close to the identity fails.
void ExpectIdentity(const xform& x)
{
    EXPECT_EQ(x.t.x, 0.0f);
    EXPECT_EQ(x.t.y, 0.0f);
    EXPECT_EQ(x.t.z, 0.0f);
    EXPECT_EQ(x.t.w, 0.0f);
    EXPECT_EQ(x.q.x, 0.0f);
    EXPECT_EQ(x.q.y, 0.0f);
    EXPECT_EQ(x.q.z, 0.0f);
    EXPECT_EQ(x.q.w, 1.0f);
    EXPECT_EQ(x.s.x, 1.0f);
    EXPECT_EQ(x.s.w, 1.0f);
}

// The cases sit on the edges of the blocks. Each transform takes seven slots, three for
// translation and four for rotation: motion from 0, root from 7, then feet and hands from 14 to
// 41. Body muscles run from 42 to 93, followed by 20 finger slots per hand, 94 to 113 and 114 to
// 133.
TEST(ClipMuscleSlots, NamesComeFromTheHumanAndHandTablesInSlotOrder)
{
    BuildClipCurveSlotTable();
    const struct
    {
        int slot;
        const char* name;
    } cases[] = {{0, "MotionT.x"},
                 {6, "MotionQ.w"},
                 {7, "RootT.x"},
                 {13, "RootQ.w"},
                 {14, "LeftFootT.x"},
                 {21, "RightFootT.x"},
                 {28, "LeftHandT.x"},
                 {41, "RightHandQ.w"},
                 {42, "Spine Front-Back"},
                 {93, "Right Hand In-Out"},
                 {94, "LeftHand.Thumb.1 Stretched"},
                 {95, "LeftHand.Thumb.Spread"},
                 {113, "LeftHand.Little.3 Stretched"},
                 {114, "RightHand.Thumb.1 Stretched"},
                 {133, "RightHand.Little.3 Stretched"}};
    for (const auto& c : cases)
    {
        ASSERT_NE(ClipCurveSlotName(c.slot), nullptr) << c.slot;
        EXPECT_STREQ(ClipCurveSlotName(c.slot), c.name) << c.slot;
    }
    // One below the first slot and one past the last give null, not a neighbouring name.
    EXPECT_EQ(ClipCurveSlotName(-1), nullptr);
    EXPECT_EQ(ClipCurveSlotName(kClipCurveSlotCount), nullptr);
}

TEST(ClipMuscleSlots, EveryNameHashIsDistinctAndFindsItsSlot)
{
    std::set<uint32_t> hashes;
    for (int slot = 0; slot < kClipCurveSlotCount; ++slot)
    {
        const char* name = ClipCurveSlotName(slot);
        // Has to stop the test, since strlen below would read through a null name.
        ASSERT_NE(name, nullptr);
        const uint32_t hash = ComputeCRC32(name, std::strlen(name));
        hashes.insert(hash);
        EXPECT_EQ(FindClipCurveSlot(hash), slot) << name;
    }
    // The set drops duplicates, so its size matches the slot count only if no two names share a
    // hash.
    EXPECT_EQ(hashes.size(), static_cast<size_t>(kClipCurveSlotCount));
    // A translation has x, y and z but no w, so this looks like a slot name without being one.
    const char* unknown = "MotionT.w";
    EXPECT_EQ(FindClipCurveSlot(ComputeCRC32(unknown, std::strlen(unknown))), -1);
}

TEST(ClipMuscleSlots, EntriesThatNameNoCurveOfTheClipCountAsMissing)
{
    memory::ChainedAllocator block(16 * 1024);
    MuscleClipBuilder builder;
    // Two constants make two curves, so the valid curve indices are 0 and 1.
    builder.Constant(kClipRootSlot, 1.0f).Constant(kClipRootSlot + 1, 2.0f);
    ClipMuscleConstant& constant = *builder.Build(block);
    constant.m_IndexArray[50] = 2; // one past the two curves
    constant.m_IndexArray[60] = -7;
    // Slot kClipRootSlot + 1 already uses curve 1; two slots may share a curve, so this entry has
    // to survive the check.
    constant.m_IndexArray[70] = 1;
    // Counts just the entries it had to reset, here 2 and -7. Slots without a curve do not add to
    // the result.
    EXPECT_EQ(CheckClipCurveSlots(constant), 2);
    EXPECT_EQ(constant.m_IndexArray[50], -1);
    EXPECT_EQ(constant.m_IndexArray[60], -1);
    EXPECT_EQ(constant.m_IndexArray[70], 1);
    EXPECT_EQ(constant.m_IndexArray[kClipRootSlot], 0);

    // A stored clip is checked as it is read.
    constant.m_IndexArray[kClipRootSlot + 2] = 1000;
    // The bad index was set after the check above, so it falls to the read to turn it into -1.
    const auto bytes = WriteStream([&](BinaryWriteTransfer& t) { WriteClipMuscleConstant(t, constant, block); });
    memory::ChainedAllocator readBlock(16 * 1024);
    ClipMuscleConstant read;
    ASSERT_TRUE(ReadStream(bytes, [&](BinaryReadTransfer& t) { return ReadClipMuscleConstant(t, read, readBlock); }));
    EXPECT_EQ(read.m_IndexArray[kClipRootSlot + 2], -1);
    EXPECT_EQ(read.m_IndexArray[kClipRootSlot + 1], 1);
    EXPECT_EQ(read.m_IndexArray[70], 1);
}

TEST(ClipLocalTime, LoopsClampsAndReverses)
{
    const struct
    {
        const char* name;
        float time, start, stop, cycleOffset;
        bool loop, reverse;
        float normalised, wholeCycles, clipTime;
    } cases[] = {
        {"loop keeps the fraction and counts the cycle", 1.5f, 1.0f, 3.0f, 0.1f, true, false, 0.6f, 1.0f, 2.2f},
        {"without loop the time is clamped", 1.5f, 1.0f, 3.0f, 0.1f, false, false, 1.0f, 1.0f, 3.0f},
        {"a negative looped time keeps its sign", -0.2f, 1.0f, 3.0f, 0.0f, true, false, -0.2f, 0.0f, 0.6f},
        {"a negative time clamps to the start", -0.2f, 1.0f, 3.0f, 0.0f, false, false, 0.0f, 0.0f, 1.0f},
        {"reverse after looping", 1.25f, 0.0f, 2.0f, 0.0f, true, true, 0.75f, 1.0f, 1.5f},
        {"reverse after clamping", 0.25f, 0.0f, 2.0f, 0.0f, false, true, 0.75f, 0.0f, 1.5f},
        {"reverse of a clamped end", 3.0f, 0.0f, 2.0f, 0.0f, false, true, 0.0f, 3.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // No case expects -99, so an output that is never written shows up as a failure.
        float normalised = -99.0f;
        float whole = -99.0f;
        const float clipTime =
            ClipLocalTime(c.time, c.start, c.stop, c.cycleOffset, c.loop, c.reverse, normalised, whole);
        EXPECT_NEAR(normalised, c.normalised, 1e-6f) << c.name;
        EXPECT_EQ(whole, c.wholeCycles) << c.name;
        EXPECT_NEAR(clipTime, c.clipTime, 1e-6f) << c.name;
    }
}

TEST(ClipMuscleTransforms, AClipWithoutMotionCurvesSamplesTheIdentity)
{
    MuscleClipBuilder builder;
    builder.Constant(kClipRootSlot, 3.0f).Constant(kClipBodyMuscleSlot, 0.5f);
    BuiltMuscleClip clip(builder);
    xform motion;
    // Filled with 9 so that a call which leaves the transform alone cannot pass for one that
    // writes the identity.
    motion.t = Float4(9.0f, 9.0f, 9.0f, 9.0f);
    SampleClipMotionTransform(motion, *clip.constant, *clip.cache, 0.5f);
    ExpectIdentity(motion);

    // A constant without curve data at all.
    memory::ChainedAllocator block(4096);
    ClipMuscleConstant* bare = MakeClipConstant(block, 1.0f);
    // The slot now names curve 0 although the constant has no clip, so a valid index alone must
    // not lead to a curve read.
    bare->m_IndexArray[kClipMotionSlot] = 0;
    SampleClipMotionTransform(motion, *bare, *clip.cache, 0.5f);
    ExpectIdentity(motion);
}

// The second case has length 5, which gives 3 / 5 = 0.6 and 4 / 5 = 0.8. With all four at 0 the
// division would be 0 / 0, so the identity is expected instead.
TEST(ClipMuscleTransforms, RotationsAreNormalisedAndARotationOfLengthZeroIsTheIdentity)
{
    const struct
    {
        const char* name;
        float x, y, z, w;
        math::float4 expected;
    } cases[] = {
        {"(0, 0, 0, 2)", 0.0f, 0.0f, 0.0f, 2.0f, Float4(0.0f, 0.0f, 0.0f, 1.0f)},
        {"(0, 3, 0, 4)", 0.0f, 3.0f, 0.0f, 4.0f, Float4(0.0f, 0.6f, 0.0f, 0.8f)},
        {"all four at 0", 0.0f, 0.0f, 0.0f, 0.0f, Float4(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& c : cases)
    {
        MuscleClipBuilder builder;
        // The rotation follows the three translation slots, so x, y, z and w are at offsets 3 to
        // 6.
        builder.Constant(kClipMotionSlot + 3, c.x)
            .Constant(kClipMotionSlot + 4, c.y)
            .Constant(kClipMotionSlot + 5, c.z)
            .Constant(kClipMotionSlot + 6, c.w);
        BuiltMuscleClip clip(builder);
        xform motion;
        SampleClipMotionTransform(motion, *clip.constant, *clip.cache, 0.25f);
        EXPECT_NEAR(motion.q.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(motion.q.y, c.expected.y, 1e-6f) << c.name;
        EXPECT_NEAR(motion.q.z, c.expected.z, 1e-6f) << c.name;
        EXPECT_NEAR(motion.q.w, c.expected.w, 1e-6f) << c.name;
    }
}

TEST(ClipMuscleTransforms, EachTransformReadsItsOwnSevenSlotsFromEveryKindOfCurve)
{
    // Root translation streamed, its rotation dense, the right-hand goal constant; the motion's missing
    // components default.
    MuscleClipBuilder builder(0.0f, 2.0f, 10.0f);
    // The four numbers are cubic coefficients, highest power first. At 1.2 s root x is 1.2 + 0.5 =
    // 1.7 and root y is 1.2 * 1.2 = 1.44.
    builder.Streamed(kClipRootSlot, 0.0f, 0.0f, 1.0f, 0.5f)
        .Streamed(kClipRootSlot + 1, 0.0f, 1.0f, 0.0f, 0.0f)
        .Dense(kClipRootSlot + 4, [](float t) { return std::sin(0.25f * t); })
        .Dense(kClipRootSlot + 6, [](float t) { return std::cos(0.25f * t); })
        .ConstantTransform(kClipGoalSlot + kClipTransformSlotCount * kRightHandGoal,
                           xform{Float4(1.0f, 2.0f, 3.0f, 0.0f), Float4(0.0f, 0.0f, 0.6f, 0.8f), Float4(1, 1, 1, 1)})
        .Constant(kClipMotionSlot + 1, 4.0f);
    BuiltMuscleClip clip(builder);

    xform root;
    SampleClipRootTransform(root, *clip.constant, *clip.cache, 1.2f);
    EXPECT_NEAR(root.t.x, 1.7f, 1e-5f);
    EXPECT_NEAR(root.t.y, 1.44f, 1e-5f);
    EXPECT_EQ(root.t.z, 0.0f);
    // The dense curves hold sin and cos of 0.25 * t, which is 0.3 at 1.2 s. They already form a
    // unit quaternion, so normalising keeps the values.
    EXPECT_NEAR(root.q.y, std::sin(0.3f), 1e-4f);
    EXPECT_NEAR(root.q.w, std::cos(0.3f), 1e-4f);

    xform hand;
    SampleClipGoalTransform(hand, *clip.constant, *clip.cache, 1.2f, kRightHandGoal);
    EXPECT_EQ(hand.t.z, 3.0f);
    EXPECT_NEAR(hand.q.z, 0.6f, 1e-6f);
    xform leftFoot;
    // The left foot has no curves here, so it must stay at the identity even though another goal
    // in the same clip has a full transform.
    SampleClipGoalTransform(leftFoot, *clip.constant, *clip.cache, 1.2f, kLeftFootGoal);
    ExpectIdentity(leftFoot);

    xform motion;
    SampleClipMotionTransform(motion, *clip.constant, *clip.cache, 1.2f);
    EXPECT_EQ(motion.t.y, 4.0f);
    // Only translation y has a curve. The rotation has none, so its w must default to 1; four
    // zeros would be no rotation at all.
    EXPECT_EQ(motion.q.w, 1.0f);
}

TEST(ClipMuscleTransforms, ThePreviousFrameOfAHumanClipIsItsRootAndFeetAtThePreviousTime)
{
    // Root x and the feet's z follow clip time; the clip runs from 1 to 3 seconds.
    MuscleClipBuilder builder(1.0f, 3.0f);
    // The slopes 1, 2 and 3 differ so that root, left foot and right foot cannot be mixed up: at
    // 1.5 s they read 1.5, 3 and 4.5. The right foot's slots start one transform after the left
    // foot's.
    builder.Streamed(kClipRootSlot, 0.0f, 0.0f, 1.0f, 0.0f)
        .Streamed(kClipGoalSlot + 2, 0.0f, 0.0f, 2.0f, 0.0f)
        .Streamed(kClipGoalSlot + kClipTransformSlotCount + 2, 0.0f, 0.0f, 3.0f, 0.0f);
    BuiltMuscleClip clip(builder);
    // Without looping, 1.25 would clamp to 1 and sample the end of the clip at 3 s.
    clip.constant->m_LoopTime = true;
    clip.constant->m_CycleOffset = 0.1f;

    MotionFrame frame;
    // Set beforehand to show that sampling the previous frame leaves the other fields of the frame
    // as they were.
    frame.m_TargetX.t.x = 5.0f;
    frame.m_GravityWeight = 0.5f;
    ClipMotionInput input;
    input.m_PreviousTime = 1.15f; // + 0.1 offset + 0.0 input: fraction 0.25 -> 1.5 s
    // Differs from the previous time on purpose: sampling at this one would give 1.4 + 0.1 = 1.5,
    // fraction 0.5, and root x 2.0 instead of 1.5.
    input.m_CurrentTime = 1.4f;
    SampleHumanPreviousFrame(*clip.constant, input, frame, *clip.cache);
    EXPECT_NEAR(frame.m_PrevRootX.t.x, 1.5f, 1e-5f);
    EXPECT_NEAR(frame.m_PrevLeftFootX.t.z, 3.0f, 1e-5f);
    EXPECT_NEAR(frame.m_PrevRightFootX.t.z, 4.5f, 1e-5f);
    EXPECT_EQ(frame.m_TargetX.t.x, 5.0f);
    EXPECT_EQ(frame.m_GravityWeight, 0.5f);
    ExpectIdentity(frame.m_DX);

    input.m_Reverse = 1; // 1 - 0.25 -> 2.5 s
    SampleHumanPreviousFrame(*clip.constant, input, frame, *clip.cache);
    EXPECT_NEAR(frame.m_PrevRootX.t.x, 2.5f, 1e-5f);
}
} // namespace
