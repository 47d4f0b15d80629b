// A human clip's evaluation: the pose from its curves expressed relative to its motion, the motion from its
// own curves or from its root, the delta across a loop's wrap, the clip settings that shape a root-derived
// motion, loop blending, match targets and mirroring. The clips stand the synthetic humanoid's body on the
// clip's root and feet.

#include "Runtime/Animation/Velarin/HumanClipMotion.h"
#include "Tests/Animation/Velarin/Humanoid/HumanoidPoses.h"
#include "Tests/Animation/Velarin/MuscleClipBuilder.h"
#include "Tests/Animation/Velarin/RootMotionChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace
{
using namespace velarin;
using namespace velarin_test;
using math::Float4;
using math::float4;
using math::xform;

xform Heading(const xform& x)
{
    // Keeps position and scale and drops the lean. It needs y and w not both zero, so the test of
    // rotations without a heading does not build expectations from it.
    xform r;
    r.t = x.t;
    r.q = math::Normalize(Float4(0.0f, x.q.y, 0.0f, x.q.w));
    r.s = x.s;
    return r;
}
xform Mirrored(const xform& x)
{
    // A reflection in the plane x = 0: the x position changes sign, and so do the turns about Y
    // and Z, while a turn about X stays. Yaw(0.5) becomes Yaw(-0.5).
    xform r = x;
    r.t.x = -x.t.x;
    r.q = Float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
    return r;
}

bool FiniteOutputs(const MotionFrame& frame, const HumanPose& pose)
{
    // Covers the outputs that pass through a normalization or a product, where a zero rotation
    // would turn into NaN.
    for (const xform* x : {&frame.m_DX, &frame.m_MotionX, &frame.m_PrevRootX, &frame.m_PrevLeftFootX,
                           &frame.m_PrevRightFootX, &frame.m_TargetX, &pose.m_RootX})
        if (!Finite(*x))
            return false;
    for (const HumanGoal& goal : pose.m_GoalArray)
        if (!Finite(goal.m_X))
            return false;
    return true;
}

// A clip of one second, dense at 20 frames a second. The root follows the synthetic humanoid's hips,
// walking along +z while it turns and sways; the feet goals stay under it (relative to the root). With
// motion curves the motion runs its own path.
struct HumanClip
{
    HumanoidPoses poses;
    // Read from poses, which must therefore be declared first.
    xform hips = poses.Global(kHips);
    // The curves are kept as functions so that tests can work out expected values from the same
    // formulas the clip was sampled from.
    std::function<xform(float)> root;
    std::function<xform(float)> motion;
    std::function<xform(float)> leftFoot;
    std::function<xform(float)> rightFoot;
    std::unique_ptr<BuiltMuscleClip> clip;
    // Points into what clip owns, so it is valid only as long as clip is not replaced.
    ClipMuscleConstant* c = nullptr;

    // tilt (radians about X, growing by tiltRate a second) is the body's lean that its heading leaves out.
    explicit HumanClip(bool withMotionCurves, float tilt = 0.2f, float tiltRate = 0.0f)
    {
        // The curve functions take copies of the hips and feet, so they do not depend on this
        // object's address.
        const xform base = hips;
        root = [base, tilt, tiltRate](float tau)
        {
            xform x = base;
            // The sway, bob and walk are offsets from the hips. At time 0 the bob already adds
            // 0.05, so root(0) is not the hips' resting place.
            x.t = base.t + Float4(0.1f * std::sin(3.0f * tau), 0.05f * std::cos(6.0f * tau), 1.2f * tau, 0.0f);
            // The lean is applied on the right of the yaw, so Heading gives back exactly 0.3 + 0.8
            // * tau, for example 0.7 at half a second.
            x.q = math::Normalize(
                math::QuatMul(Yaw(0.3f + 0.8f * tau), math::QuatAxisAngle(Float4(1, 0, 0, 0), tilt + tiltRate * tau)));
            return x;
        };
        const xform leftGlobal = poses.Global(kLeftFoot);
        const xform rightGlobal = poses.Global(kRightFoot);
        leftFoot = [base, leftGlobal](float tau)
        {
            // Feet goals are stored relative to the root: a fixed offset from the hips plus a
            // swing along z, opposite on the two sides. They follow the root without any motion of
            // their own.
            xform x = SeenFrom(base, leftGlobal);
            x.t.z += 0.2f * std::sin(6.0f * tau);
            return x;
        };
        rightFoot = [base, rightGlobal](float tau)
        {
            xform x = SeenFrom(base, rightGlobal);
            x.t.z -= 0.2f * std::sin(6.0f * tau);
            return x;
        };
        motion = [](float tau)
        {
            // This path differs from the root's in speed (1.5 against 1.2 along z) and heading
            // (0.5 * tau against 0.3 + 0.8 * tau), so using the wrong source for the motion shows.
            xform x;
            x.t = Float4(0.3f * tau, 0.0f, 1.5f * tau, 0.0f);
            x.q = Yaw(0.5f * tau);
            return x;
        };
        MuscleClipBuilder builder(0.0f, 1.0f, 20.0f);
        // Each goal takes kClipTransformSlotCount slots in a row, so goal g begins at
        // kClipGoalSlot + g times that count. The feet are goals 0 and 1; the hands, 2 and 3, stay
        // constant relative to the root.
        builder.DenseTransform(kClipRootSlot, root)
            .DenseTransform(kClipGoalSlot, leftFoot)
            .DenseTransform(kClipGoalSlot + kClipTransformSlotCount, rightFoot)
            .ConstantTransform(kClipGoalSlot + 2 * kClipTransformSlotCount,
                               xform{Float4(-0.4f, 0.1f, 0.2f, 0), Yaw(0.7f), Float4(1, 1, 1, 1)})
            .ConstantTransform(kClipGoalSlot + 3 * kClipTransformSlotCount,
                               xform{Float4(0.4f, 0.15f, 0.1f, 0), Yaw(-0.4f), Float4(1, 1, 1, 1)})
            .Dense(kClipBodyMuscleSlot + 19, [](float tau) { return 0.5f * tau; })
            .Constant(kClipLeftFingerSlot + 1, 0.25f);
        // Without these curves the motion has to be derived from the root, which is the case the
        // clip settings act on.
        if (withMotionCurves)
            builder.DenseTransform(kClipMotionSlot, motion);
        clip = std::make_unique<BuiltMuscleClip>(builder);
        c = clip->constant;
        c->m_KeepOriginalPositionY = false; // each test sets the settings it is about
        // The stored starts have to equal the curves at time 0, because height from the feet and
        // loop blending combine them with sampled values.
        c->m_StartX = root(0.0f);
        c->m_LeftFootStartX = leftFoot(0.0f);
        c->m_RightFootStartX = rightFoot(0.0f);
        // The delta pose: the root's and the feet's change over the clip, so stopRoot = root(1).
        c->m_DeltaPose.m_RootX = math::Relative(root(1.0f), root(0.0f));
        // The delta leads from the stop back to the start: leftFoot(1) followed by it is
        // leftFoot(0). Applying a share that grows to 1 over the cycle therefore makes the end
        // meet the beginning.
        c->m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X = SeenFrom(leftFoot(1.0f), leftFoot(0.0f));
        c->m_DeltaPose.m_GoalArray[kRightFootGoal].m_X = SeenFrom(rightFoot(1.0f), rightFoot(0.0f));
        // With no motion curves both ends are the identity; the motion's ends then come from the
        // root.
        c->m_MotionStartX = withMotionCurves ? motion(0.0f) : xform();
        c->m_MotionStopX = withMotionCurves ? motion(1.0f) : xform();
    }

    // Samples the previous frame and the current values as the layer pass does, then evaluates.
    void Evaluate(const ClipMotionInput& input, MotionFrame& frame, HumanPose& pose)
    {
        // The same frame goes through both calls. The previous frame is sampled into it first,
        // since the evaluation needs it for the delta and the previous feet.
        SampleHumanPreviousFrame(*c, input, frame, *clip->cache);
        float n = 0.0f, whole = 0.0f;
        // Turns the running time into the clip's own time, with the clip's and the input's cycle
        // offsets added. The last two arguments receive results that are not used here.
        const float t =
            ClipLocalTime(input.m_CurrentTime, c->m_StartTime, c->m_StopTime, c->m_CycleOffset + input.m_CycleOffset,
                          c->m_LoopTime, input.m_Reverse != 0, n, whole);
        EvaluateHumanClipMotion(*c, input, clip->SampleAt(t), frame, pose, *clip->cache);
    }
    MotionFrame Run(float previous, float current, HumanPose* poseOut = nullptr)
    {
        ClipMotionInput input;
        input.m_PreviousTime = previous;
        input.m_CurrentTime = current;
        MotionFrame frame;
        HumanPose pose;
        Evaluate(input, frame, pose);
        // The pose is handed out only when asked for; tests about the motion alone pass nothing.
        if (poseOut != nullptr)
            *poseOut = pose;
        return frame;
    }
};

xform Unit(xform x)
{
    // The evaluation gives out transforms of scale 1, so a scale that took part in an expected
    // product is dropped before comparing.
    x.s = Float4(1, 1, 1, 1);
    return x;
}

TEST(HumanClipMotion, ALoopingClipWrapsItsDeltaOverTheEndsWithTheFullProduct)
{
    const struct
    {
        const char* name;
        float previous, current;
        int path; // 0 plain, 1 forward over the stop, 2 backward over the start
    } cases[] = {{"over the stop", 0.8f, 0.1f, 1},
                 {"over the start backwards", 0.1f, 0.8f, 2},
                 {"exactly half", 0.75f, 0.25f, 0}};
    for (const auto& k : cases)
    {
        HumanClip h(true);
        h.c->m_LoopTime = true;
        // The stop's scale multiplies the second half's translation when passing the stop.
        h.c->m_MotionStopX.s = Float4(2.0f, 2.0f, 2.0f, 1.0f);
        // The two ends have different scales, so taking the wrong end in a wrap gives a wrong
        // translation.
        h.c->m_MotionStartX.s = Float4(0.5f, 0.5f, 0.5f, 1.0f);
        const MotionFrame frame = h.Run(k.previous, k.current);
        const xform P = h.motion(k.previous), C = h.motion(k.current);
        const xform& S = h.c->m_MotionStartX;
        const xform& E = h.c->m_MotionStopX;
        // From 0.8 to 0.1 the delta is 0.2 seconds to the stop and 0.1 from the start on.
        // Backwards it is 0.1 to the start and 0.2 back from the stop. Exactly half a cycle is
        // still a plain delta.
        const xform expected = k.path == 1   ? math::Compose(SeenFrom(P, E), SeenFrom(S, C))
                               : k.path == 2 ? math::Compose(SeenFrom(P, S), SeenFrom(E, C))
                                             : SeenFrom(P, C);
        EXPECT_TRUE(Near(frame.m_DX, Unit(expected), 2e-4f, true)) << k.name;
        // The delta is given with the sign of the shorter turn, so w may not be negative.
        EXPECT_GE(frame.m_DX.q.w, 0.0f) << k.name;
        EXPECT_TRUE(Near(frame.m_MotionX, C)) << k.name;
    }
}

TEST(HumanClipMotion, EqualTimesLeaveTheDeltaTheIdentityAndAClampedPairStillComputesIt)
{
    HumanClip h(true);
    const MotionFrame same = h.Run(0.4f, 0.4f);
    // Equal times must give exactly the identity, with no tolerance.
    EXPECT_TRUE(Near(same.m_DX, xform(), 0.0f, true));
    // The two times differ, but both are held at the stop. The delta is computed between two equal
    // samples, so it may carry rounding and gets a small tolerance.
    const MotionFrame clamped = h.Run(1.2f, 1.5f);
    EXPECT_TRUE(Near(clamped.m_DX, xform(), 1e-5f, true));
    const MotionFrame plain = h.Run(0.3f, 0.6f);
    EXPECT_TRUE(Near(plain.m_DX, Unit(SeenFrom(h.motion(0.3f), h.motion(0.6f)))));
}

TEST(HumanClipMotion, TheDefaultTargetIsTheStopMotionSeenFromTheCurrentOne)
{
    HumanClip h(true);
    const MotionFrame frame = h.Run(0.2f, 0.35f);
    // With no target asked for, the target is the clip's end, seen from where the motion is now.
    EXPECT_TRUE(Near(frame.m_TargetX, Unit(SeenFrom(h.motion(0.35f), h.c->m_MotionStopX)), 2e-4f, true));

    // The root and a hand at a sampled target time.
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_CurrentTime = 0.35f;
    input.m_TargetTime = 0.6f;
    for (int index : {1, 4})
    {
        input.m_TargetIndex = index;
        MotionFrame f;
        HumanPose pose;
        h.Evaluate(input, f, pose);
        // The target is taken at 0.6, but always seen from the current motion at 0.35.
        xform expected = SeenFrom(h.motion(0.35f), h.root(0.6f));
        // Hand goals are relative to the root, so the hand's target is the root's target followed
        // by the goal. The goal is constant, so its value at 0.6 is the one given to the builder.
        if (index == 4)
            expected = FollowedBy(expected, xform{Float4(-0.4f, 0.1f, 0.2f, 0), Yaw(0.7f), Float4(1, 1, 1, 1)});
        EXPECT_TRUE(Near(f.m_TargetX, Unit(expected), 2e-3f, true)) << index;
    }
}

TEST(HumanClipMotion, ThePoseIsExpressedRelativeToTheMotion)
{
    HumanClip h(false);
    HumanPose pose;
    const MotionFrame frame = h.Run(0.2f, 0.5f, &pose);
    const xform root = h.root(0.5f);
    // This clip has no motion curves, so its motion is the root with the lean taken out, and the
    // pose's root keeps just that lean.
    const xform C = Heading(root);
    EXPECT_TRUE(Near(frame.m_MotionX, C));
    EXPECT_TRUE(Near(pose.m_RootX, SeenFrom(C, root), 2e-4f));
    // The pose's goals are relative to the motion, not to the root as in the curves: first the
    // root seen from the motion, then the foot seen from the root.
    EXPECT_TRUE(Near(pose.m_GoalArray[kLeftFootGoal].m_X, FollowedBy(SeenFrom(C, root), h.leftFoot(0.5f)), 2e-3f));
    // The curve gives 0.5 * 0.5 = 0.25. Muscle 20 has no curve and must read exactly 0, not a
    // leftover value.
    EXPECT_NEAR(pose.m_DoFArray[19], 0.25f, 1e-5f);
    EXPECT_EQ(pose.m_DoFArray[20], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[1], 0.25f);
    // The previous feet relative to the previous motion.
    const xform P = Heading(h.root(0.2f));
    EXPECT_TRUE(Near(frame.m_PrevLeftFootX, FollowedBy(SeenFrom(P, h.root(0.2f)), h.leftFoot(0.2f)), 2e-3f));
    // A root-derived delta turns only about Y.
    EXPECT_EQ(frame.m_DX.q.x, 0.0f);
    EXPECT_EQ(frame.m_DX.q.z, 0.0f);
    EXPECT_GE(frame.m_DX.q.w, 0.0f);
    EXPECT_TRUE(Near(frame.m_DX, Unit(SeenFrom(Heading(h.root(0.2f)), C)), 2e-3f));
}

TEST(HumanClipMotion, SettingsShapeOnlyARootDerivedMotion)
{
    // The same settings go to both kinds of clip: with motion curves they must change nothing,
    // with a root-derived motion they must have an effect.
    auto shape = [](ClipMuscleConstant& c)
    {
        c.m_Level = 0.4f;
        c.m_OrientationOffsetY = 45.0f;
        c.m_HeightFromFeet = true;
        c.m_LoopBlendPositionXZ = true;
        c.m_KeepOriginalOrientation = true;
    };
    HumanClip plain(true), shaped(true);
    shape(*shaped.c);
    const MotionFrame a = plain.Run(0.2f, 0.5f), b = shaped.Run(0.2f, 0.5f);
    EXPECT_TRUE(Near(a.m_MotionX, b.m_MotionX, 1e-6f, true));
    EXPECT_TRUE(Near(a.m_DX, b.m_DX, 1e-6f, true));

    HumanClip root(false), rootShaped(false);
    shape(*rootShaped.c);
    // Shows only that the settings take effect; how each one shapes the motion is checked in the
    // tests that follow.
    EXPECT_FALSE(Near(root.Run(0.2f, 0.5f).m_MotionX, rootShaped.Run(0.2f, 0.5f).m_MotionX));
}

TEST(HumanClipMotion, HeightFromFeetFollowsTheLowestFootAndKeepStartSubtractsTheStartsLowest)
{
    HumanClip h(false);
    h.c->m_HeightFromFeet = true;
    const MotionFrame frame = h.Run(0.2f, 0.5f);
    auto lowest = [](const xform& root, const xform& left, const xform& right) {
        // The height is the lowest of the root and the two feet, with each foot first carried into
        // the clip's space by the root.
        return std::min({root.t.y, math::Compose(root, left).t.y, math::Compose(root, right).t.y});
    };
    const float current = lowest(h.root(0.5f), h.leftFoot(0.5f), h.rightFoot(0.5f));
    EXPECT_NEAR(frame.m_MotionX.t.y, current, 2e-3f);
    // A bound that does not rest on the helper above: if the height still followed the hips, it
    // would fail.
    EXPECT_LT(frame.m_MotionX.t.y, 0.3f) << "the feet are below the hips";
    EXPECT_NEAR(frame.m_MotionX.t.z, h.root(0.5f).t.z, 2e-3f) << "x and z still follow the root";

    HumanClip kept(false);
    kept.c->m_HeightFromFeet = true;
    kept.c->m_KeepOriginalPositionY = true;
    const MotionFrame k = kept.Run(0.2f, 0.5f);
    const float start = lowest(kept.root(0.0f), kept.leftFoot(0.0f), kept.rightFoot(0.0f));
    // Keeping the start subtracts the lowest point at the start, not the root's height there, so
    // both heights are measured the same way.
    EXPECT_NEAR(k.m_MotionX.t.y, current - start, 2e-3f);
}

TEST(HumanClipMotion, BakedOrientationAndPositionKeepTheStartAndTheirPartsOfTheDelta)
{
    HumanClip h(false);
    h.c->m_LoopBlendOrientation = true;
    h.c->m_LoopBlendPositionY = true;
    const MotionFrame frame = h.Run(0.2f, 0.5f);
    // The heading stays at its start value 0.3 although the root has turned to 0.7 by half a
    // second.
    EXPECT_TRUE(SameRotation(frame.m_MotionX.q, Heading(h.root(0.0f)).q));
    EXPECT_NEAR(frame.m_MotionX.t.y, h.root(0.0f).t.y, 1e-5f);
    // The baked turn and height must leave the delta entirely, so both are compared without a
    // tolerance.
    EXPECT_TRUE(SameRotation(frame.m_DX.q, Float4(0, 0, 0, 1), 0.0f));
    EXPECT_EQ(frame.m_DX.t.y, 0.0f);
}

TEST(HumanClipMotion, AHeadingOffsetBeyondHalfATurnIsHeldBelowAQuarterHalfAngle)
{
    HumanClip h(false);
    // 200 degrees has a half angle of 100, beyond the quarter turn where the tangent jumps to
    // negative values. Holding the half angle just below a quarter turn keeps the tangent large
    // and positive.
    h.c->m_OrientationOffsetY = 200.0f;
    const MotionFrame frame = h.Run(0.2f, 0.5f);
    // A turn about Y can be written as (0, tan(half angle), 0, 1) and normalized. The held half
    // angle makes y outweigh w by far, which is almost a half turn.
    const float4 offset = math::Normalize(Float4(0.0f, std::tan(1.57079542f), 0.0f, 1.0f));
    const float4 expected = math::Normalize(math::QuatMul(Heading(h.root(0.5f)).q, offset));
    EXPECT_TRUE(SameRotation(frame.m_MotionX.q, expected, 1e-6f));
    // (Almost) a half turn from the unshifted heading, not 200 degrees.
    const float4 turn = math::QuatMul(math::QuatConj(Heading(h.root(0.5f)).q), frame.m_MotionX.q);
    // Absolute values are taken because the sign of the whole quaternion carries no meaning; the
    // angle then lies between 0 and pi.
    EXPECT_NEAR(2.0f * std::atan2(std::fabs(turn.y), std::fabs(turn.w)), 3.1415927f, 1e-4f);
}

TEST(HumanClipMotion, LoopBlendingCarriesAFarTargetWholeCyclesAhead)
{
    const struct
    {
        bool loopBlend;
        int cyclesAhead;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& k : cases)
    {
        HumanClip h(true);
        h.c->m_LoopTime = true;
        h.c->m_LoopBlend = k.loopBlend;
        ClipMotionInput input;
        input.m_PreviousTime = 0.3f;
        input.m_CurrentTime = 0.4f;
        // Two whole cycles and 0.3 seconds. Without loop blending the target is the motion at 0.3,
        // which lies behind the current 0.4; with it, two cycles of travel are added.
        input.m_TargetTime = 2.3f;
        MotionFrame frame;
        HumanPose pose;
        h.Evaluate(input, frame, pose);
        xform target = h.motion(0.3f);
        // One cycle's travel is the stop seen from the start: 1.5 forward and a turn of 0.5.
        const xform cycle = SeenFrom(h.c->m_MotionStartX, h.c->m_MotionStopX);
        for (int i = 0; i < k.cyclesAhead; ++i)
            target = FollowedBy(target, cycle);
        EXPECT_TRUE(Near(frame.m_TargetX, Unit(SeenFrom(h.motion(0.4f), target)), 2e-3f, true)) << k.loopBlend;
        EXPECT_TRUE(FiniteOutputs(frame, pose));
    }
}

// x^w: the translation scaled, the rotation's vector part scaled, scale sign(s) |s|^w.
xform Powered(const xform& x, float w)
{
    xform r;
    r.t = x.t * w;
    // Only the vector part is scaled before normalizing. A share of 0 gives no rotation and 1
    // gives x.q itself; between them the angle is close to w times the full one, but not equal to
    // it.
    r.q = math::Normalize(Float4(x.q.x * w, x.q.y * w, x.q.z * w, x.q.w));
    r.s = Float4(std::pow(x.s.x, w), std::pow(x.s.y, w), std::pow(x.s.z, w), 1.0f);
    return r;
}

TEST(HumanClipMotion, LoopBlendingSpreadsTheStartStopDifferenceOverTheCycle)
{
    // The lean grows from 0.2 to 0.8 over the clip, which leaves a correction of about -0.6 to
    // spread.
    HumanClip h(false, 0.2f, 0.6f); // the lean at the stop differs from the one at the start
    h.c->m_LoopTime = true;
    h.c->m_LoopBlend = true;
    HumanPose pose;
    const MotionFrame frame = h.Run(0.2f, 0.5f, &pose);

    xform stopRoot;
    // Undoes the stored delta: the start times the delta's inverse is the root at the stop.
    XformMulInverse(stopRoot, h.c->m_StartX, h.c->m_DeltaPose.m_RootX);
    const xform S = Heading(h.c->m_StartX), E = Heading(stopRoot);
    // Compares the body relative to its own heading at both ends, so travel and turning drop out
    // and just the change in lean remains.
    const xform D = SeenFrom(SeenFrom(E, stopRoot), SeenFrom(S, h.c->m_StartX));
    // Without a real correction the checks below would pass with no blending at all.
    ASSERT_FALSE(Near(D, xform(), 0.1f)) << "a correction to spread";
    const xform C = Heading(h.root(0.5f));
    // Halfway through, half the correction applies: the lean of 0.5 loses about 0.31 and ends near
    // the start's 0.2. At the stop the full share would take 0.8 back to 0.2.
    const xform root = FollowedBy(h.root(0.5f), Powered(D, 0.5f));
    EXPECT_TRUE(Near(pose.m_RootX, SeenFrom(C, root), 2e-3f));
    const xform& deltaLeft = h.c->m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X;
    // The foot has a correction of its own, applied in the root's space before the corrected root
    // carries it.
    const xform leftGoal = math::Compose(h.leftFoot(0.5f), Powered(deltaLeft, 0.5f));
    EXPECT_TRUE(Near(pose.m_GoalArray[kLeftFootGoal].m_X, FollowedBy(SeenFrom(C, root), leftGoal), 2e-3f));
    EXPECT_NEAR(pose.m_DoFArray[19], 0.25f, 1e-4f) << "the delta pose's muscles are 0";

    const xform P = Heading(h.root(0.2f));
    // The previous foot takes the shares for its own time, 0.2, not those of the current frame.
    const xform previousFoot =
        FollowedBy(FollowedBy(FollowedBy(SeenFrom(P, h.root(0.2f)), Powered(D, 0.2f)), h.leftFoot(0.2f)),
                   Powered(deltaLeft, 0.2f));
    EXPECT_TRUE(Near(frame.m_PrevLeftFootX, previousFoot, 2e-3f));
    // The motion itself is not blended.
    EXPECT_TRUE(Near(frame.m_MotionX, C, 2e-4f));
}

TEST(HumanClipMotion, MirroringSwapsGoalsAndFeetButNotTheMotion)
{
    HumanClip h(true);
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_CurrentTime = 0.5f;
    input.m_TargetTime = 0.7f;

    input.m_TargetIndex = 3;
    MotionFrame plain;
    HumanPose plainPose;
    h.Evaluate(input, plain, plainPose);

    const struct
    {
        const char* name;
        bool clipMirror;
        uint8_t inputMirror;
        // The two mirror flags cancel each other, so mirroring happens when exactly one is set.
        bool mirrored;
    } cases[] = {{"input", false, 1, true}, {"clip", true, 0, true}, {"both", true, 1, false}};
    for (const auto& k : cases)
    {
        h.c->m_Mirror = k.clipMirror;
        input.m_Mirror = k.inputMirror;
        // A mirrored request for the left foot, 2, must give what the right foot, 3, gave
        // unmirrored. When the flags cancel, the index stays 3.
        input.m_TargetIndex = k.mirrored ? 2 : 3;
        MotionFrame frame;
        HumanPose pose;
        h.Evaluate(input, frame, pose);
        // The motion in the clip's own space is not mirrored, even though the delta taken from it
        // is.
        EXPECT_TRUE(Near(frame.m_MotionX, plain.m_MotionX, 0.0f, true)) << k.name;
        if (!k.mirrored)
        {
            EXPECT_TRUE(Near(frame.m_TargetX, plain.m_TargetX, 0.0f, true)) << k.name;
            continue;
        }
        // A reflected foot also needs a half turn about Y to end up in the other foot's
        // orientation; the previous feet get the same turn.
        const float4 halfTurnY = Float4(0.0f, 1.0f, 0.0f, 0.0f);
        xform target = Mirrored(plain.m_TargetX);
        target.q = math::QuatMul(target.q, halfTurnY);
        EXPECT_TRUE(Near(frame.m_TargetX, target, 1e-5f)) << k.name << ": the right foot's target, mirrored";
        xform left = Mirrored(plain.m_PrevRightFootX);
        left.q = math::QuatMul(left.q, halfTurnY);
        EXPECT_TRUE(Near(frame.m_PrevLeftFootX, left, 1e-5f)) << k.name;
        xform dx = Mirrored(plain.m_DX);
        EXPECT_TRUE(Near(frame.m_DX, dx, 1e-6f)) << k.name;
        // Equality is exact because the muscle is exchanged, not recomputed: 0.5 * 0.5 = 0.25
        // moves from 19 to 27.
        EXPECT_EQ(pose.m_DoFArray[27], plainPose.m_DoFArray[19]) << k.name << ": legs exchanged";
    }

    // A hand target: the left hand asked for mirrored is the right hand's, turned half about Z.
    h.c->m_Mirror = false;
    // The last case left both mirror flags set. Both have to be cleared for the unmirrored
    // reference.
    input.m_Mirror = 0;
    input.m_TargetIndex = 5;
    MotionFrame rightHand;
    HumanPose rightHandPose;
    h.Evaluate(input, rightHand, rightHandPose);
    input.m_Mirror = 1;
    input.m_TargetIndex = 4;
    MotionFrame mirroredLeftHand;
    // The pose argument is just a place to write to here; only the target is compared.
    h.Evaluate(input, mirroredLeftHand, rightHandPose);
    xform target = Mirrored(rightHand.m_TargetX);
    target.q = math::QuatMul(target.q, Float4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Near(mirroredLeftHand.m_TargetX, target, 1e-5f));
}

TEST(HumanClipMotion, RotationsWithoutHeadingAndZeroRotationsNeverGiveNaN)
{
    HumanClip h(false, 3.1415927f); // the root tilted half a turn about X: y = w = 0 at heading 0
    h.c->m_StartX.q = Float4(0.0f, 0.0f, 1.0f, 0.0f);
    // An all-zero rotation cannot be normalized or inverted by plain division, and loop blending
    // works out the stop root from this very delta.
    h.c->m_DeltaPose.m_RootX.q = Float4(0.0f, 0.0f, 0.0f, 0.0f);
    h.c->m_KeepOriginalOrientation = true;
    h.c->m_LoopTime = true;
    h.c->m_LoopBlend = true;
    h.c->m_HeightFromFeet = true;
    // One pair for each route: a plain delta, a wrap over the stop, and equal times. Only finite
    // results are asked for, since such rotations have no meaningful heading.
    for (const auto& [previous, current] : {std::pair{0.2f, 0.5f}, std::pair{0.9f, 0.1f}, std::pair{0.3f, 0.3f}})
    {
        HumanPose pose;
        const MotionFrame frame = h.Run(previous, current, &pose);
        EXPECT_TRUE(FiniteOutputs(frame, pose)) << previous << " -> " << current;
    }
}

TEST(HumanClipMotion, PoseBuildersAndTheTransformProduct)
{
    HumanClip h(true);
    EXPECT_TRUE(ClipHasMotionCurves(*h.c));
    HumanClip root(false);
    EXPECT_FALSE(ClipHasMotionCurves(*root.c));
    // Any one motion curve is enough: here the first slot is still empty and a later one alone
    // makes the clip count as having motion curves.
    root.c->m_IndexArray[kClipMotionSlot + 6] = 0;
    EXPECT_TRUE(ClipHasMotionCurves(*root.c));

    // From the stored first values: the root's and the muscles' values at the start.
    HumanPose pose;
    // The first values stored with the clip are read, without sampling it: muscle 19 starts at 0.5
    // * 0 = 0, the constant finger has its 0.25, and the right hand has no curves and reads 0.
    HumanPoseFromClipDeltaStarts(*h.c, h.c->m_ValueArrayDelta.Get(), pose);
    EXPECT_TRUE(Near(pose.m_RootX, h.root(0.0f), 1e-5f));
    EXPECT_EQ(pose.m_RootX.s.x, 1.0f);
    EXPECT_EQ(pose.m_DoFArray[19], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[1], 0.25f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[1], 0.0f);
    HumanPose forwarded;
    SampleClipStartHumanPose(*h.c, h.c->m_ValueArrayDelta.Get(), forwarded);
    // Both functions must give the same result to the last bit.
    EXPECT_TRUE(Near(forwarded.m_RootX, pose.m_RootX, 0.0f, true));

    // With uniform scales a · inv(b) · b is a again.
    xform a{Float4(1.0f, 2.0f, 3.0f, 0.0f), Yaw(0.4f), Float4(2.0f, 2.0f, 2.0f, 1.0f)};
    xform b{Float4(-1.0f, 0.5f, 2.0f, 0.0f), math::Normalize(Float4(0.2f, 0.1f, 0.3f, 0.9f)),
            Float4(0.5f, 0.5f, 0.5f, 1.0f)};
    xform ab;
    XformMulInverse(ab, a, b);
    // Multiplying by b's inverse and then by b must lead back to a, scale included.
    EXPECT_TRUE(Near(math::Compose(ab, b), a, 1e-5f, true));
    // Per axis the scale ratio applies to b's translation seen from b.
    b.s = Float4(0.5f, 2.0f, 4.0f, 1.0f);
    XformMulInverse(ab, a, b);
    // The factors are a's scale over b's for each axis: 2 / 0.5 = 4, 2 / 2 = 1 and 2 / 4 = 0.5.
    // They apply after b's translation has been turned into b's own axes; scaling before that turn
    // would give another point.
    const float4 seen = math::QuatRotate(math::QuatConj(b.q), b.t) * Float4(4.0f, 1.0f, 0.5f, 0.0f);
    // The scaled translation is turned by a and taken from a's position, so b's origin is undone
    // within a's frame.
    EXPECT_TRUE(SamePoint(ab.t, a.t - math::QuatRotate(a.q, seen), 1e-5f));
    EXPECT_TRUE(SamePoint(ab.s, Float4(4.0f, 1.0f, 0.5f, 1.0f), 1e-6f));
    EXPECT_TRUE(SameRotation(ab.q, math::QuatMul(a.q, math::QuatConj(b.q)), 1e-6f));
}
} // namespace
