// Human IK and look-at on the synthetic humanoid: the weights that switch steps off, the share of the turn
// each of spine, chest, neck, head and eyes takes, the clamp of the look-at target, missing optional bones,
// limb goals with their stretch, goal rotations with the twist moved into the forearm, and targets that give
// no direction.

#include "Runtime/Animation/Velarin/HumanIK.h"
#include "Runtime/Animation/Velarin/HumanRetarget.h"
#include "Tests/Animation/Velarin/Humanoid/HumanoidPoses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using velarin_test::HumanoidPoses;
using velarin_test::SamePoint;
using velarin_test::SameRotation;
using velarin_test::Turn;
using velarin_test::TwistDegrees;

// These vectors point opposite to the gaze: the head looks along -y of its axes frame and an eye
// along +x, as EyeGaze measures it. LookAtBoneDelta takes the head's vector in this sign, so with
// an identity frame the gaze point lies below the head.
const float4 kHeadGaze = Float4(0.0f, 1.0f, 0.0f, 0.0f);
const float4 kEyeGaze = Float4(-1.0f, 0.0f, 0.0f, 0.0f);

// Elbows and knees bent a little, so that every limb has a plane to bend in.
void BendLimbs(HumanoidPoses& h)
{
    HumanPose pose;
    InitHumanPose(pose);
    for (const int muscle : {21, 29, 39, 48})
        pose.m_DoFArray[muscle] = 0.3f;
    // These two muscles belong to the arms as well: a missing shoulder's muscles 34 and 43 fold
    // into 36 and 45.
    pose.m_DoFArray[36] = -0.2f;
    pose.m_DoFArray[45] = -0.2f;
    MusclesToSkeletonPose(h.human, pose, h.local);
    // The muscles were written to the local pose only. The solver and the goals built from
    // h.Global need globals that match it, so the refresh has to come last.
    h.UpdateGlobals();
}

HumanPose NoWeights()
{
    HumanPose pose;
    InitHumanPose(pose);
    // The targets are deliberately away from the origin although their weights are 0: a step that
    // ignored its weight would then visibly move the pose.
    pose.m_LookAtPosition = Float4(1.0f, 1.6f, 2.0f, 0.0f);
    // Each goal gets its own place, for example (0.1, 0.8, 0.3) for g = 2, so no two goals share a
    // target.
    for (int g = 0; g < kHumanGoalCount; ++g)
        pose.m_GoalArray[g].m_X.t = Float4(0.3f * g - 0.5f, 0.4f * g, 0.3f, 0.0f);
    return pose;
}

float4 HeadFrame(const HumanoidPoses& h)
{
    // Reads the global pose, so the frame is only as current as the last UpdateGlobals.
    return ToAxesFrame(h.human, h.Node(kHead), h.global.m_X[h.Node(kHead)].q);
}
float4 EyesMiddle(const HumanoidPoses& h)
{
    // The middle comes from the eyes' default local positions carried by the head's global
    // transform, so turning an eye does not move it but turning the head does. Both eyes must be
    // present, because a missing one has node -1, which cannot index the default pose.
    const math::xform& head = h.global.m_X[h.Node(kHead)];
    const math::xform* d = h.human.m_SkeletonPose->m_X.Get();
    return math::Translation3(
        head.t + math::QuatRotate(head.q, head.s * ((d[h.Node(kLeftEye)].t + d[h.Node(kRightEye)].t) * 0.5f)));
}
// The turn a bone takes toward target with weight, applied the way the pass states it, globals refreshed.
void ExpectedTurn(HumanoidPoses& h, int bone, const float4& headPosition, const float4& target, float weight)
{
    // headPosition may refer into h.global, as when a caller passes Global(kHead).t, so it has to
    // be read here, before UpdateGlobals moves the head.
    const float4 delta = LookAtBoneDelta(h.Global(bone).t, headPosition, HeadFrame(h), kHeadGaze, target, weight);
    // The delta is a turn in global space, so it goes in front of the bone's global rotation.
    const float4 turned = math::Normalize(math::QuatMul(delta, h.Global(bone).q));
    const int32_t parent = h.skeleton.m_Node[h.Node(bone)].m_ParentId;
    // Taking the parent's global rotation off the front turns the result back into a local one.
    // The parent's global must be the one the bone was turned under, hence the refresh only
    // afterwards, ready for the next bone in the chain.
    h.Local(bone).q = math::Normalize(math::QuatMul(math::QuatConj(h.global.m_X[parent].q), turned));
    h.UpdateGlobals();
}

void ExpectSameLocals(HumanoidPoses& a, HumanoidPoses& b, float tolerance)
{
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        // Only a is asked for missing bones, so both figures must lack the same ones. Translations
        // are not compared.
        if (a.Node(bone) == -1)
            continue;
        EXPECT_TRUE(SameRotation(a.Local(bone).q, b.Local(bone).q, tolerance)) << HumanBoneNameAt(bone);
    }
}

TEST(HumanIK, LookAtBoneDeltaTurnsTheGazePointOntoTheTargetScaledByWeight)
{
    const float4 bone = Float4(0.0f, 1.0f, 0.0f, 0.0f);
    const float4 head = Float4(0.0f, 1.5f, 0.0f, 0.0f);
    // Head rotation identity: the gaze is -y, a target in front at distance 1 from the head.
    const float4 identity = Float4(0.0f, 0.0f, 0.0f, 1.0f);
    const float4 target = Float4(1.0f, 1.5f, 0.0f, 0.0f);
    const float4 full = LookAtBoneDelta(bone, head, identity, kHeadGaze, target, 1.0f);
    // The gaze point (0, 0.5, 0) seen from the bone turns onto the target's direction.
    EXPECT_TRUE(SamePoint(math::Normalize3(math::QuatRotate(full, Float4(0.0f, -0.5f, 0.0f, 0.0f))),
                          math::Normalize3(target - bone)));
    // The weight scales the vector part of the quaternion, not the angle. Here the full turn is
    // about 116.6 degrees, and half weight gives about 78 degrees rather than 58.3.
    const float4 half = LookAtBoneDelta(bone, head, identity, kHeadGaze, target, 0.5f);
    EXPECT_TRUE(SameRotation(half, math::Normalize(Float4(full.x * 0.5f, full.y * 0.5f, full.z * 0.5f, full.w))));
    // A target on the bone gives no direction: no turn.
    EXPECT_TRUE(SameRotation(LookAtBoneDelta(bone, head, identity, kHeadGaze, bone, 1.0f), identity, 0.0f));
    // With head, bone and target all on one point, the gaze point falls on the bone too, so both
    // directions have length 0. The tolerance of 0 demands the exact identity.
    EXPECT_TRUE(SameRotation(LookAtBoneDelta(bone, bone, identity, kEyeGaze, bone, 1.0f), identity, 0.0f));
}

TEST(HumanIK, ZeroWeightsChangeNothingAndGoalsLeaveTheLookAtBonesAlone)
{
    HumanoidPoses h;
    BendLimbs(h);
    const uint32_t bytes = h.local.m_Count * sizeof(math::xform);
    // Copies of both poses are compared byte by byte, so a step with weight 0 must skip its
    // writes: even multiplying by the identity and normalising again could change the last bits.
    std::vector<math::xform> local(h.local.m_X.Get(), h.local.m_X.Get() + h.local.m_Count);
    std::vector<math::xform> global(h.global.m_X.Get(), h.global.m_X.Get() + h.global.m_Count);
    SolveHumanIK(h.human, NoWeights(), h.local, h.global, h.scratch);
    EXPECT_EQ(std::memcmp(local.data(), h.local.m_X.Get(), bytes), 0);
    EXPECT_EQ(std::memcmp(global.data(), h.global.m_X.Get(), bytes), 0);

    // Negative weights clamp to 0 as well.
    HumanPose negative = NoWeights();
    negative.m_LookAtWeight = Float4(-1.0f, -1.0f, -1.0f, -1.0f);
    SolveHumanIK(h.human, negative, h.local, h.global, h.scratch);
    EXPECT_EQ(std::memcmp(local.data(), h.local.m_X.Get(), bytes), 0);

    HumanPose goal = NoWeights();
    // The goal is set 0.15 from where the hand already is, so the arm has to move to meet it.
    goal.m_GoalArray[kLeftHandGoal].m_X.t = h.Global(kLeftHand).t + Float4(0.05f, -0.1f, 0.1f, 0.0f);
    goal.m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
    goal.m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
    goal.m_GoalArray[kLeftHandGoal].m_X.q = Turn(Float4(1.0f, 0.0f, 0.0f, 0.0f), 30.0f);
    SolveHumanIK(h.human, goal, h.local, h.global, h.scratch);
    for (const int bone : {kSpine, kChest, kNeck, kHead, kLeftEye, kRightEye})
        EXPECT_EQ(std::memcmp(&local[h.Node(bone)], &h.Local(bone), sizeof(math::xform)), 0) << HumanBoneNameAt(bone);
    // Shows that the goal did act; without this, a solver that did nothing would pass the loop
    // above.
    EXPECT_FALSE(SameRotation(local[h.Node(kLeftLowerArm)].q, h.Local(kLeftLowerArm).q, 1e-4f));
}

TEST(HumanIK, BodyWeightTurnsSpineAndChestByTheirShares)
{
    for (const bool withChest : {true, false})
    {
        HumanoidPoses h;
        HumanoidPoses expected;
        if (!withChest)
        {
            // Only the human's mapping is cleared; the skeleton keeps the node. Both figures lose
            // the bone, so ExpectSameLocals skips it in both.
            h.human.m_HumanBoneIndex[kChest] = -1;
            expected.human.m_HumanBoneIndex[kChest] = -1;
        }
        HumanPose pose = NoWeights();
        // The components are, in order, the clamp, the body, the head and the eyes.
        pose.m_LookAtWeight = Float4(0.0f, 1.0f, 0.0f, 0.0f);
        SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);

        const float4 target = pose.m_LookAtPosition;
        // The body steps aim from the head bone's position, not from between the eyes. With a
        // chest the spine takes half the weight and the chest then the full weight, seen from the
        // pose the spine left; without one the spine takes it all.
        ExpectedTurn(expected, kSpine, expected.Global(kHead).t, target, withChest ? 0.5f : 1.0f);
        if (withChest)
            ExpectedTurn(expected, kChest, expected.Global(kHead).t, target, 1.0f);
        ExpectSameLocals(h, expected, 1e-5f);
        EXPECT_FALSE(SameRotation(h.Local(kSpine).q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 1e-3f));
        // A chest left out of the human is a node like any other: nothing turns it.
        const int32_t chest = HumanoidPoses().Node(kChest);
        if (!withChest)
        {
            EXPECT_TRUE(SameRotation(h.local.m_X[chest].q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
        }
    }
}

TEST(HumanIK, HeadWeightTurnsTheNeckOnceAndTheHeadThreeTimes)
{
    for (const bool withNeck : {true, false})
    {
        HumanoidPoses h;
        HumanoidPoses expected;
        if (!withNeck)
        {
            h.human.m_HumanBoneIndex[kNeck] = -1;
            expected.human.m_HumanBoneIndex[kNeck] = -1;
        }
        HumanPose pose = NoWeights();
        // Each single turn gets half the head weight, so 0.5 here becomes 0.25 below.
        pose.m_LookAtWeight = Float4(0.0f, 0.0f, 0.5f, 0.0f);
        SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);

        const float4 target = pose.m_LookAtPosition;
        // A missing neck's turn is dropped, not handed on: the head still takes three turns of
        // 0.25, unlike the spine, which takes over for a missing chest.
        if (withNeck)
            ExpectedTurn(expected, kNeck, EyesMiddle(expected), target, 0.25f);
        // The eyes' middle and the head's frame move with every turn, so each step measures them
        // again from the refreshed globals. One turn with the summed weight would end elsewhere.
        for (int step = 0; step < 3; ++step)
            ExpectedTurn(expected, kHead, EyesMiddle(expected), target, 0.25f);
        ExpectSameLocals(h, expected, 1e-5f);
        EXPECT_FALSE(SameRotation(h.Local(kHead).q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 1e-3f));
        for (const int bone : {kSpine, kChest, kLeftEye, kRightEye})
            EXPECT_TRUE(SameRotation(h.Local(bone).q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f)) << HumanBoneNameAt(bone);
    }
}

// The +x axis of an eye's axes frame in the global pose.
float4 EyeGaze(HumanoidPoses& h, int eye)
{
    return math::QuatRotate(ToAxesFrame(h.human, h.Node(eye), h.Global(eye).q), Float4(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(HumanIK, EyesLookStraightAtTheTargetAndAMissingEyeSkipsOnlyItself)
{
    const float4 target = Float4(0.4f, 1.9f, 1.5f, 0.0f);
    for (const bool withLeft : {true, false})
    {
        HumanoidPoses h;
        if (!withLeft)
            h.human.m_HumanBoneIndex[kLeftEye] = -1;
        HumanPose pose = NoWeights();
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = Float4(0.0f, 0.0f, 0.0f, 1.0f);
        // Looked up on an untouched figure, because h.Node gives -1 once the eye is taken out of
        // the human.
        const int32_t leftNode = HumanoidPoses().Node(kLeftEye);
        const math::xform leftBefore = h.local.m_X[leftNode];
        SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
        // Globals are rebuilt from the locals so that the checks judge the local pose the solver
        // wrote.
        h.UpdateGlobals();
        // Each eye is measured from its own position, so the two gazes converge on the target
        // instead of running parallel.
        EXPECT_TRUE(SamePoint(EyeGaze(h, kRightEye), math::Normalize3(target - h.Global(kRightEye).t)));
        if (withLeft)
            EXPECT_TRUE(SamePoint(EyeGaze(h, kLeftEye), math::Normalize3(target - h.Global(kLeftEye).t)));
        else
            EXPECT_EQ(std::memcmp(&leftBefore, &h.local.m_X[leftNode], sizeof(math::xform)), 0);
        EXPECT_TRUE(SameRotation(h.Local(kHead).q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    }
}

TEST(HumanIK, ClampPullsTargetsOffTheGazeLineTowardIt)
{
    // An untouched figure supplies the eyes' middle and the gaze. They hold for every case, since
    // the head and body weights stay 0 and the head never turns.
    HumanoidPoses rest;
    const float4 eyes = EyesMiddle(rest);
    const float4 gaze = math::QuatRotate(HeadFrame(rest), Float4(0.0f, -1.0f, 0.0f, 0.0f));
    const float4 across = math::Normalize3(math::Cross3(gaze, Float4(0.0f, 0.0f, 1.0f, 0.0f)));
    const float4 axis = math::Cross3(gaze, across);
    struct Case
    {
        float clamp, degrees;
        bool pulled;
        float depth, offset; // where a pulled target ends, along the gaze and across it from the eyes
    };
    // Clamp 1 allows no angle: 30 and 150 degrees off the gaze both end at depth 2 and offset 1 from the eyes.
    // Clamp 0.5 allows 90 degrees: 60 stays, 120 is pulled (by the unnormalised turn, so not to distance 2).
    const Case cases[] = {{1.0f, 30.0f, true, 2.0f, 1.0f},
                          {1.0f, 150.0f, true, 2.0f, 1.0f},
                          {0.0f, 30.0f, false, 0.0f, 0.0f},
                          {0.5f, 60.0f, false, 0.0f, 0.0f},
                          {0.5f, 120.0f, true, 0.5147186f, 1.942184f}};
    for (const Case& c : cases)
    {
        HumanoidPoses h;
        const float4 target = eyes + math::QuatRotate(Turn(axis, c.degrees), gaze * 2.0f);
        // Removing the part along the gaze leaves the direction across it, which the pull keeps:
        // at 30 and at 150 degrees the target is 2 * 0.5 = 1 off the line.
        const float4 side = math::Normalize3(target - eyes - gaze * math::Dot3(target - eyes, gaze));
        // A pulled target need not land on the gaze line. Depth 2 and offset 1 is still about 26.6
        // degrees off it; the 120 degree case ends about 75 degrees off, 2.009 from the eyes.
        const float4 aimed = c.pulled ? eyes + gaze * c.depth + side * c.offset : target;
        HumanPose pose = NoWeights();
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = Float4(c.clamp, 0.0f, 0.0f, 1.0f);
        SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
        h.UpdateGlobals();
        // The clamp is measured from between the eyes, but the eye turns to the pulled point from
        // its own position.
        EXPECT_TRUE(SamePoint(EyeGaze(h, kRightEye), math::Normalize3(aimed - h.Global(kRightEye).t)))
            << c.clamp << " " << c.degrees;
    }
}

TEST(HumanIK, LimbGoalsReachWithinTheirStretch)
{
    struct Case
    {
        int goal;
        // overReach is the goal's distance from the limb's root as a multiple of the limb's
        // length, so 0.9 lies within reach and 1.03 needs 3 percent of stretch.
        float armStretch, legStretch, overReach;
        bool reaches;
    };
    // The cases with one stretch at 0 show that hands use only the arm stretch and feet only the
    // leg stretch. A goal at 1.2 is beyond a stretch of 0.05.
    const Case cases[] = {
        {kLeftHandGoal, 0.05f, 0.05f, 0.9f, true},   {kRightFootGoal, 0.05f, 0.05f, 0.8f, true},
        {kLeftHandGoal, 0.05f, 0.0f, 1.03f, true},   {kLeftHandGoal, 0.0f, 0.05f, 1.03f, false},
        {kRightFootGoal, 0.0f, 0.05f, 1.03f, true},  {kRightFootGoal, 0.05f, 0.0f, 1.03f, false},
        {kRightHandGoal, 0.05f, 0.05f, 1.2f, false},
    };
    for (const Case& c : cases)
    {
        HumanoidPoses h;
        BendLimbs(h);
        h.human.m_ArmStretch = c.armStretch;
        h.human.m_LegStretch = c.legStretch;
        const int top = kHumanGoalBones[c.goal][1];
        const int middle = kHumanGoalBones[c.goal][2];
        const int end = kHumanGoalBones[c.goal][3];
        // The sum of the two segments does not depend on the bend. It is taken before the solve,
        // which may lengthen the limb.
        const float length =
            math::Length3(h.Global(middle).t - h.Global(top).t) + math::Length3(h.Global(end).t - h.Global(middle).t);
        // The tilt along z takes the goal off the limb's present line, so the upper bone has to
        // turn as well as the joint straighten.
        const float4 direction = math::Normalize3(h.Global(end).t - h.Global(top).t + Float4(0.0f, 0.0f, 0.2f, 0.0f));
        HumanPose pose = NoWeights();
        pose.m_GoalArray[c.goal].m_X.t = h.Global(top).t + direction * (c.overReach * length);
        pose.m_GoalArray[c.goal].m_WeightT = 1.0f;
        SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
        h.UpdateGlobals();
        // An arm measures 0.27 + 0.24 = 0.51, so a goal at 1.03 without stretch is missed by at
        // least 0.015, well above the 0.005 asked for below.
        const float miss = math::Length3(h.Global(end).t - pose.m_GoalArray[c.goal].m_X.t);
        if (c.reaches)
            EXPECT_LT(miss, 1e-4f) << c.goal << " " << c.overReach;
        else
            EXPECT_GT(miss, 0.005f) << c.goal << " " << c.overReach;
        EXPECT_TRUE(velarin_test::Finite(h.local));
    }
}

TEST(HumanIK, GoalRotationSetsTheHandAndMovesItsTwistIntoTheForearm)
{
    HumanoidPoses h;
    const float4 forearmBefore = h.Local(kLeftLowerArm).q;
    // The goal is built by multiplying a turn behind this frame, which makes it a turn about the
    // hand's own x and not a global axis.
    const float4 current = ToAxesFrame(h.human, h.Node(kLeftHand), h.Global(kLeftHand).q);
    HumanPose pose = NoWeights();
    // Sixty degrees about the hand's own axis (x of its axes frame).
    pose.m_GoalArray[kLeftHandGoal].m_X.q = math::QuatMul(current, Turn(Float4(1.0f, 0.0f, 0.0f, 0.0f), 60.0f));
    pose.m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
    SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
    h.UpdateGlobals();
    EXPECT_TRUE(SameRotation(ToAxesFrame(h.human, h.Node(kLeftHand), h.Global(kLeftHand).q),
                             pose.m_GoalArray[kLeftHandGoal].m_X.q));
    // The turn between the old and new local rotation, in the forearm's own frame, where BoneAxis
    // can measure its twist.
    const float4 forearmTurn = math::QuatMul(math::QuatConj(forearmBefore), h.Local(kLeftLowerArm).q);
    EXPECT_NEAR(TwistDegrees(forearmTurn, h.BoneAxis(kLeftLowerArm)), 60.0f, 1e-3f);
    // The forearm carries the whole twist, so the hand's local rotation stays at rest while its
    // global one meets the goal. This relies on the straight rest arm, where both axes lie on one
    // line; that is why BendLimbs is not called.
    EXPECT_TRUE(SameRotation(h.Local(kLeftHand).q, Float4(0.0f, 0.0f, 0.0f, 1.0f)));

    // Half the rotation weight goes half the way; a goal rotation of length 0 changes nothing.
    HumanoidPoses half;
    // The goal was built from h's rest frame, which a new figure shares, so it is again 60 degrees
    // away and half the weight should give 30.
    pose.m_GoalArray[kLeftHandGoal].m_WeightR = 0.5f;
    SolveHumanIK(half.human, pose, half.local, half.global, half.scratch);
    half.UpdateGlobals();
    const float4 halfFrame = ToAxesFrame(half.human, half.Node(kLeftHand), half.Global(kLeftHand).q);
    EXPECT_NEAR(TwistDegrees(math::QuatMul(math::QuatConj(current), halfFrame), Float4(1.0f, 0.0f, 0.0f, 0.0f)), 30.0f,
                1e-3f);
    HumanoidPoses zero;
    pose.m_GoalArray[kLeftHandGoal].m_X.q = Float4(0.0f, 0.0f, 0.0f, 0.0f);
    // Back to full weight, so that the unchanged hand is due to the goal's zero length and not to
    // a small weight.
    pose.m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
    SolveHumanIK(zero.human, pose, zero.local, zero.global, zero.scratch);
    EXPECT_TRUE(velarin_test::Finite(zero.local));
    EXPECT_TRUE(SameRotation(zero.Local(kLeftHand).q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
}

TEST(HumanIK, TargetsOnTheBonesTheyTurnLeaveThoseBonesAsTheyWere)
{
    // A look-at target on the spine turns neither spine nor chest toward it, and no NaN reaches the pose.
    HumanoidPoses h;
    HumanPose pose = NoWeights();
    pose.m_LookAtPosition = h.Global(kSpine).t;
    pose.m_LookAtWeight = Float4(0.0f, 1.0f, 0.0f, 0.0f);
    const float4 spine = h.Local(kSpine).q;
    SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
    EXPECT_TRUE(SameRotation(h.Local(kSpine).q, spine, 1e-6f));
    pose.m_LookAtPosition = h.Global(kRightEye).t;
    pose.m_LookAtWeight = Float4(1.0f, 1.0f, 1.0f, 1.0f);
    SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
    // With all weights on, the body and head turns may carry the eye off the target, so only
    // finite values are asked for.
    EXPECT_TRUE(velarin_test::Finite(h.local));
    h.UpdateGlobals();
    // The solve before may have moved the eye, so its position is read again after the refresh.
    // The head now stays still and the target remains on the eye; the clamp is 0 because a pulled
    // target would no longer lie there.
    pose.m_LookAtPosition = h.Global(kRightEye).t;
    pose.m_LookAtWeight = Float4(0.0f, 0.0f, 0.0f, 1.0f);
    const float4 eye = h.Local(kRightEye).q;
    SolveHumanIK(h.human, pose, h.local, h.global, h.scratch);
    EXPECT_TRUE(SameRotation(h.Local(kRightEye).q, eye, 1e-6f));

    // A goal on the limb's root does not aim the limb.
    HumanoidPoses g;
    BendLimbs(g);
    HumanPose goal = NoWeights();
    goal.m_GoalArray[kLeftFootGoal].m_X.t = g.Global(kLeftUpperLeg).t;
    goal.m_GoalArray[kLeftFootGoal].m_WeightT = 1.0f;
    goal.m_GoalArray[kLeftFootGoal].m_WeightR = 1.0f;
    const float4 top = g.Local(kLeftUpperLeg).q;
    SolveHumanIK(g.human, goal, g.local, g.global, g.scratch);
    EXPECT_TRUE(velarin_test::Finite(g.local));
    // Only the upper leg is compared: the knee and foot may still change, as the goal's position
    // and rotation weights are both 1.
    EXPECT_TRUE(SameRotation(g.Local(kLeftUpperLeg).q, top, 1e-6f));
}
} // namespace
