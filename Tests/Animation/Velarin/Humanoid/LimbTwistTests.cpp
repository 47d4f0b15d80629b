// Limb twist distribution on the synthetic humanoid: shares of a twist by factor, the lower bone's global
// rotation kept, bends passed through, and the order of the eight segments.

#include "Runtime/Animation/Velarin/LimbTwist.h"
#include "Tests/Animation/Velarin/Humanoid/HumanoidPoses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using velarin_test::HumanoidPoses;
using velarin_test::SameRotation;
using velarin_test::Turn;
using velarin_test::TwistDegrees;

TEST(LimbTwist, SplitsAnUpperBoneTwistByTheFactorAndKeepsTheLowerBoneInPlace)
{
    struct Case
    {
        int upper, lower;
        float factor, upperDegrees, lowerDegrees;
    };
    const Case cases[] = {
        {kLeftLowerArm, kLeftHand, 0.5f, 20.0f, 20.0f},      {kLeftLowerArm, kLeftHand, 0.25f, 10.0f, 30.0f},
        {kRightLowerArm, kRightHand, 0.75f, 30.0f, 10.0f},   {kLeftUpperLeg, kLeftLowerLeg, 0.0f, 0.0f, 40.0f},
        {kRightUpperArm, kRightLowerArm, 1.0f, 40.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        HumanoidPoses h;
        const float4 axis = h.BoneAxis(c.upper);
        h.Local(c.upper).q = Turn(axis, 40.0f);
        h.UpdateGlobals();
        const float4 lowerGlobal = h.Global(c.lower).q;

        DistributeTwist(h.human, h.local, h.scratch, c.upper, c.lower, c.factor);
        EXPECT_NEAR(TwistDegrees(h.Local(c.upper).q, axis), c.upperDegrees, 1e-3f) << c.factor;
        EXPECT_NEAR(TwistDegrees(h.Local(c.lower).q, h.BoneAxis(c.lower)), c.lowerDegrees, 1e-3f) << c.factor;
        h.UpdateGlobals();
        EXPECT_TRUE(SameRotation(h.Global(c.lower).q, lowerGlobal)) << c.factor;
    }
}

TEST(LimbTwist, BendsStayWhileTheLowerBoneReceivesOnlyTheTwist)
{
    HumanoidPoses h;
    // A forearm bent and twisted, a hand bent without twist.
    NodeDoFToRotation(h.skeleton, h.local, Float4(0.6f, 0.0f, 0.5f, 0.0f), h.Node(kLeftLowerArm));
    NodeDoFToRotation(h.skeleton, h.local, Float4(0.0f, 0.4f, -0.3f, 0.0f), h.Node(kLeftHand));
    h.UpdateGlobals();
    const float4 forearmDoF = NodeRotationToDoF(h.skeleton, h.local, h.Node(kLeftLowerArm));
    const float4 handBefore = h.Local(kLeftHand).q;
    const float4 forearmBefore = h.Local(kLeftLowerArm).q;
    const float4 handGlobal = h.Global(kLeftHand).q;

    DistributeTwist(h.human, h.local, h.scratch, kLeftLowerArm, kLeftHand, 0.5f);
    const float4 forearmDoFAfter = NodeRotationToDoF(h.skeleton, h.local, h.Node(kLeftLowerArm));
    EXPECT_NEAR(forearmDoFAfter.z, forearmDoF.z, 1e-4f);
    EXPECT_NEAR(forearmDoFAfter.y, forearmDoF.y, 1e-4f);
    // The forearm lost a twist about its own bone axis, and the hand gained exactly that turn in front of its
    // own unchanged rotation.
    const float4 lost = math::QuatMul(math::QuatConj(h.Local(kLeftLowerArm).q), forearmBefore);
    const float4 lostAxis = math::Normalize3(Float4(lost.x, lost.y, lost.z, 0.0f));
    EXPECT_NEAR(TwistDegrees(lost, h.BoneAxis(kLeftLowerArm)), 0.15f / 0.017453292f, 1e-3f);
    EXPECT_NEAR(std::fabs(math::Dot3(lostAxis, h.BoneAxis(kLeftLowerArm))), 1.0f, 1e-5f);
    EXPECT_TRUE(SameRotation(h.Local(kLeftHand).q, math::Normalize(math::QuatMul(lost, handBefore))));
    h.UpdateGlobals();
    EXPECT_TRUE(SameRotation(h.Global(kLeftHand).q, handGlobal));

    // Without any twist on the upper bone nothing moves.
    HumanoidPoses b;
    NodeDoFToRotation(b.skeleton, b.local, Float4(0.0f, 0.0f, 0.5f, 0.0f), b.Node(kRightLowerLeg));
    NodeDoFToRotation(b.skeleton, b.local, Float4(0.0f, 0.3f, 0.2f, 0.0f), b.Node(kRightFoot));
    const float4 leg = b.Local(kRightLowerLeg).q;
    const float4 foot = b.Local(kRightFoot).q;
    DistributeTwist(b.human, b.local, b.scratch, kRightLowerLeg, kRightFoot, 0.5f);
    EXPECT_TRUE(SameRotation(b.Local(kRightLowerLeg).q, leg));
    EXPECT_TRUE(SameRotation(b.Local(kRightFoot).q, foot));
}

TEST(LimbTwist, LowerSegmentsHandOnTheirTwistBeforeReceivingTheUpperOnes)
{
    HumanoidPoses h;
    // Only the upper bones twisted: each lower bone first hands on nothing, then takes half.
    const int uppers[] = {kLeftUpperArm, kRightUpperArm, kLeftUpperLeg, kRightUpperLeg};
    const int middles[] = {kLeftLowerArm, kRightLowerArm, kLeftLowerLeg, kRightLowerLeg};
    const int ends[] = {kLeftHand, kRightHand, kLeftFoot, kRightFoot};
    for (const int bone : uppers)
        h.Local(bone).q = Turn(h.BoneAxis(bone), 40.0f);
    h.UpdateGlobals();
    float4 endGlobals[4];
    for (int i = 0; i < 4; ++i)
        endGlobals[i] = h.Global(ends[i]).q;

    DistributeLimbTwists(h.human, h.local, h.scratch);
    h.UpdateGlobals();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(TwistDegrees(h.Local(uppers[i]).q, h.BoneAxis(uppers[i])), 20.0f, 1e-3f) << i;
        EXPECT_NEAR(TwistDegrees(h.Local(middles[i]).q, h.BoneAxis(middles[i])), 20.0f, 1e-3f) << i;
        EXPECT_TRUE(SameRotation(h.Local(ends[i]).q, Float4(0.0f, 0.0f, 0.0f, 1.0f))) << i;
        EXPECT_TRUE(SameRotation(h.Global(ends[i]).q, endGlobals[i])) << i;
    }

    // The human's own factors are used: a forearm factor of 0 sends the forearm's whole twist to the hand.
    HumanoidPoses f;
    f.human.m_ForeArmTwist = 0.0f;
    f.human.m_ArmTwist = 1.0f;
    f.Local(kLeftLowerArm).q = Turn(f.BoneAxis(kLeftLowerArm), 30.0f);
    DistributeLimbTwists(f.human, f.local, f.scratch);
    EXPECT_NEAR(TwistDegrees(f.Local(kLeftLowerArm).q, f.BoneAxis(kLeftLowerArm)), 0.0f, 1e-3f);
    EXPECT_NEAR(TwistDegrees(f.Local(kLeftHand).q, f.BoneAxis(kLeftHand)), 30.0f, 1e-3f);
}
} // namespace
