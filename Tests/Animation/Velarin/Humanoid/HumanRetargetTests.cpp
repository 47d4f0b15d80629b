// Retargeting human poses onto the synthetic humanoid: the body part centres and the centre of mass, the body
// orientation, the folding of missing bones' muscles, the root and goals in avatar space with the foot-length
// offset, and the hips placed so that the retargeted body's centre of mass and orientation are the pose's root.

#include "Runtime/Animation/Velarin/HumanRetarget.h"
#include "Tests/Animation/Velarin/Humanoid/HumanoidPoses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using math::xform;
using velarin_test::HumanoidPoses;
using velarin_test::SamePoint;
using velarin_test::SameRotation;
using velarin_test::Turn;

// A pose that bends every limb and the spine a little, and curls the fingers.
HumanPose BentPose()
{
    HumanPose pose;
    InitHumanPose(pose);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.3f * std::sin(1.7f * static_cast<float>(m) + 0.4f);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.2f;
        pose.m_RightHandPose.m_DoFArray[i] = -0.1f;
    }
    return pose;
}

TEST(HumanBodyModel, BodyPartCentresFollowTheTableOnTheRestPose)
{
    // The rest figure's positions: hips at 1, legs at x -+0.1, spine 1.1, chest 1.3, neck 1.52, head 1.62,
    // shoulders at 1.48 with the upper arms at x -+0.16, the lower arms at -+0.43 and the hands at -+0.67.
    struct Case
    {
        int bone;
        bool withoutChest, withoutNeck;
        float4 centre;
    };
    const Case cases[] = {
        {kHips, false, false, Float4(0.0f, 1.0f, 0.0f, 0.0f)},
        {kLeftUpperLeg, false, false, Float4(-0.1f, 0.74f, 0.0f, 0.0f)},
        {kRightLowerLeg, false, false, Float4(0.1f, 0.305f, 0.0f, 0.0f)},
        {kSpine, false, false, Float4(0.0f, 1.2f, 0.0f, 0.0f)},
        {kSpine, true, false, Float4(0.0f, 0.11f + 0.45f * 2.96f, 0.0f, 0.0f)},
        {kChest, false, false, Float4(0.0f, (1.3f + 1.52f + 1.48f + 1.48f) * 0.25f, 0.0f, 0.0f)},
        {kChest, false, true, Float4(0.0f, (1.3f + 1.48f + 1.48f) / 3.0f, 0.0f, 0.0f)},
        {kNeck, false, false, Float4(0.0f, 1.57f, 0.0f, 0.0f)},
        {kLeftShoulder, false, false, Float4(-0.1f, 1.48f, 0.0f, 0.0f)},
        {kRightUpperArm, false, false, Float4(0.295f, 1.48f, 0.0f, 0.0f)},
        {kLeftLowerArm, false, false, Float4(-0.55f, 1.48f, 0.0f, 0.0f)},
        {kLeftFoot, false, false, Float4(-0.1f, 0.08f, 0.0f, 0.0f)},
        {kHead, false, false, Float4(0.0f, 1.62f, 0.0f, 0.0f)},
        {kRightHand, false, false, Float4(0.67f, 1.48f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        HumanoidPoses h;
        if (c.withoutChest)
            h.human.m_HumanBoneIndex[kChest] = -1;
        if (c.withoutNeck)
            h.human.m_HumanBoneIndex[kNeck] = -1;
        EXPECT_TRUE(SamePoint(BodyPartCenter(h.human, h.global, c.bone), c.centre)) << HumanBoneNameAt(c.bone);

        // A human whose only mass is that part has its centre of mass there.
        for (float& mass : h.human.m_HumanBoneMass)
            mass = 0.0f;
        h.human.m_HumanBoneMass[c.bone] = 2.0f;
        EXPECT_TRUE(SamePoint(HumanCenterOfMass(h.human, h.global), c.centre)) << HumanBoneNameAt(c.bone);
    }
}

TEST(HumanBodyModel, CentreOfMassWeighsPresentBonesOnlyAndIsZeroWithoutMass)
{
    HumanoidPoses h;
    for (float& mass : h.human.m_HumanBoneMass)
        mass = 0.0f;
    h.human.m_HumanBoneMass[kHead] = 1.0f;
    h.human.m_HumanBoneMass[kLeftFoot] = 3.0f;
    // A missing bone's mass does not count.
    h.human.m_HumanBoneMass[kChest] = 5.0f;
    h.human.m_HumanBoneIndex[kChest] = -1;
    EXPECT_TRUE(
        SamePoint(HumanCenterOfMass(h.human, h.global), Float4(-0.075f, (1.62f + 3.0f * 0.08f) / 4.0f, 0.0f, 0.0f)));

    h.human.m_HumanBoneMass[kHead] = 0.0f;
    h.human.m_HumanBoneMass[kLeftFoot] = 0.0f;
    EXPECT_TRUE(SamePoint(HumanCenterOfMass(h.human, h.global), Float4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f));

    // Eyes and jaw weigh nothing by default, the toes once their mass is 0: moving them leaves the centre
    // where it was.
    HumanoidPoses d;
    d.human.m_HumanBoneMass[kLeftToes] = 0.0f;
    d.human.m_HumanBoneMass[kRightToes] = 0.0f;
    const float4 before = HumanCenterOfMass(d.human, d.global);
    for (const int bone : {kLeftEye, kRightEye, kJaw, kLeftToes, kRightToes})
        d.Global(bone).t = Float4(5.0f, 5.0f, 5.0f, 0.0f);
    EXPECT_TRUE(SamePoint(HumanCenterOfMass(d.human, d.global), before, 0.0f));
}

TEST(HumanBodyModel, BodyOrientationIsTheFigureTurnRelativeToTheReferenceOrientation)
{
    HumanoidPoses h;
    // Level hips and shoulders facing +z: the conjugate of the reference orientation.
    EXPECT_TRUE(SameRotation(HumanBodyOrientation(h.human, h.global), Float4(0.0f, 0.0f, 0.0f, 1.0f)));
    const float4 reference = Turn(Float4(0.3f, 1.0f, 0.2f, 0.0f), 35.0f);
    h.human.m_RootX.q = reference;
    EXPECT_TRUE(SameRotation(HumanBodyOrientation(h.human, h.global), math::QuatConj(reference)));

    // The whole figure turned and leaning: the orientation turns with it, whichever diagonal term leads.
    for (const float4 figureTurn : {Turn(Float4(0, 1, 0, 0), 90.0f), Turn(Float4(1, 0, 0, 0), 170.0f),
                                    Turn(Float4(0, 0, 1, 0), -120.0f), Turn(Float4(1, 1, 1, 0), 200.0f)})
    {
        HumanoidPoses t;
        t.human.m_RootX.q = reference;
        t.local.m_X[0].q = figureTurn;
        t.UpdateGlobals();
        EXPECT_TRUE(SameRotation(HumanBodyOrientation(t.human, t.global),
                                 math::Normalize(math::QuatMul(figureTurn, math::QuatConj(reference)))));
    }

    // Shoulders straight above the hips define up; a side leaning on it is made perpendicular.
    h.human.m_RootX.q = Float4(0.0f, 0.0f, 0.0f, 1.0f);
    h.Global(kRightUpperArm).t.y += 0.1f;
    h.Global(kLeftUpperArm).t.y -= 0.1f;
    const float4 q = HumanBodyOrientation(h.human, h.global);
    EXPECT_TRUE(SamePoint(math::QuatRotate(q, Float4(0.0f, 1.0f, 0.0f, 0.0f)), Float4(0.0f, 1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(math::QuatRotate(q, Float4(1.0f, 0.0f, 0.0f, 0.0f)).z, 0.0f, 1e-6f);

    // A figure folded onto one point gives no frame; no NaN comes out.
    for (uint32_t i = 0; i < h.global.m_Count; ++i)
        h.global.m_X[i].t = Float4(1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_TRUE(SameRotation(HumanBodyOrientation(h.human, h.global), Float4(0.0f, 0.0f, 0.0f, 1.0f)));
}

TEST(HumanBodyModel, MissingBonesFoldTheirMusclesIntoTheirNeighbours)
{
    HumanPose pose;
    InitHumanPose(pose);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.1f + 0.01f * static_cast<float>(m);
    const HumanPose original = pose;

    HumanoidPoses h;
    FoldMissingBoneMuscles(h.human, pose);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        EXPECT_EQ(pose.m_DoFArray[m], original.m_DoFArray[m]) << "all bones present: " << m;

    for (const int bone : {kNeck, kChest, kLeftShoulder, kRightShoulder})
        h.human.m_HumanBoneIndex[bone] = -1;
    FoldMissingBoneMuscles(h.human, pose);
    const float* o = original.m_DoFArray;
    const float* m = pose.m_DoFArray;
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(m[9 + axis], o[9 + axis] + o[6 + axis]);
        EXPECT_FLOAT_EQ(m[0 + axis], o[0 + axis] + o[3 + axis]);
        EXPECT_EQ(m[6 + axis], 0.0f);
        EXPECT_EQ(m[3 + axis], 0.0f);
    }
    EXPECT_FLOAT_EQ(m[36], o[36] + 0.15f * o[34]);
    EXPECT_FLOAT_EQ(m[37], o[37] + 0.28125f * o[35]);
    EXPECT_FLOAT_EQ(m[45], o[45] + 0.15f * o[43]);
    EXPECT_FLOAT_EQ(m[46], o[46] + 0.28125f * o[44]);
    for (const int cleared : {34, 35, 43, 44})
        EXPECT_EQ(m[cleared], 0.0f);
    EXPECT_EQ(m[38], o[38]);
    EXPECT_EQ(m[47], o[47]);
}

TEST(HumanRetarget, MusclesBecomeNodeRotationsThroughTheAxes)
{
    HumanoidPoses h;
    const HumanPose pose = BentPose();
    MusclesToSkeletonPose(h.human, pose, h.local);
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
    {
        const float4 dof = NodeRotationToDoF(h.skeleton, h.local, h.Node(bone));
        const float4 expected = HumanBoneMuscleVector(pose, bone);
        EXPECT_NEAR(dof.x, expected.x, 1e-4f) << HumanBoneNameAt(bone);
        EXPECT_NEAR(dof.y, expected.y, 1e-4f) << HumanBoneNameAt(bone);
        EXPECT_NEAR(dof.z, expected.z, 1e-4f) << HumanBoneNameAt(bone);
        EXPECT_TRUE(SamePoint(h.Local(bone).t, h.human.m_SkeletonPose->m_X[h.Node(bone)].t, 0.0f));
    }
    // The hips carry no muscles; the fingers follow their hand poses.
    EXPECT_TRUE(SameRotation(h.Local(kHips).q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    const int32_t thumb = h.human.m_LeftHand->m_HandBoneIndex[0];
    EXPECT_LT(std::fabs(h.local.m_X[thumb].q.w), 0.9999f);

    // A missing bone is not touched.
    HumanoidPoses m;
    m.human.m_HumanBoneIndex[kJaw] = -1;
    MusclesToSkeletonPose(m.human, pose, m.local);
    EXPECT_TRUE(SameRotation(m.local.m_X[h.Node(kJaw)].q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
}

TEST(HumanRetarget, RestPoseKeepsTheRootAndPlacesTheHipsUnderTheCentreOfMass)
{
    HumanoidPoses h;
    const float4 restCentre = HumanCenterOfMass(h.human, h.global);
    const float4 restHips = h.Global(kHips).t;

    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = Float4(0.2f, 0.9f, -0.4f, 0.0f);
    pose.m_RootX.q = Turn(Float4(0.0f, 1.0f, 0.1f, 0.0f), 40.0f);
    HumanPose out;
    InitHumanPose(out);
    HumanPoseToSkeletonPose(h.human, pose, nullptr, xform(), out, h.local, h.global);

    EXPECT_TRUE(SamePoint(h.local.m_X[0].t, pose.m_RootX.t, 0.0f));
    EXPECT_TRUE(SameRotation(h.local.m_X[0].q, pose.m_RootX.q, 1e-6f));
    EXPECT_TRUE(SamePoint(out.m_RootX.t, pose.m_RootX.t, 0.0f));
    // Level and facing +z at rest: the body orientation is the identity, so the hips sit at their default
    // position less the centre of mass.
    EXPECT_TRUE(SamePoint(h.Local(kHips).t, restHips - restCentre));
    EXPECT_TRUE(SameRotation(h.Local(kHips).q, Float4(0.0f, 0.0f, 0.0f, 1.0f)));

    // With the reference orientation turned, the offset turns by the inverse body orientation.
    HumanoidPoses r;
    const float4 reference = Turn(Float4(0.0f, 1.0f, 0.0f, 0.0f), 30.0f);
    r.human.m_RootX.q = reference;
    HumanPoseToSkeletonPose(r.human, pose, nullptr, xform(), out, r.local, r.global);
    EXPECT_TRUE(SamePoint(r.Local(kHips).t, math::QuatRotate(reference, restHips - restCentre)));
    EXPECT_TRUE(SameRotation(r.Local(kHips).q, reference));
}

TEST(HumanRetarget, RetargetedBodyHasItsCentreOfMassAndOrientationAtTheRoot)
{
    for (const bool bent : {false, true})
    {
        HumanoidPoses h;
        HumanPose pose = bent ? BentPose() : HumanPose();
        if (!bent)
            InitHumanPose(pose);
        pose.m_RootX.t = Float4(-0.3f, 0.85f, 1.2f, 0.0f);
        pose.m_RootX.q = Turn(Float4(0.4f, 1.0f, -0.3f, 0.0f), 70.0f);
        HumanPose out;
        InitHumanPose(out);
        HumanPoseToSkeletonPose(h.human, pose, nullptr, xform(), out, h.local, h.global);
        h.UpdateGlobals();
        EXPECT_TRUE(SamePoint(HumanCenterOfMass(h.human, h.global), pose.m_RootX.t, 1e-5f)) << bent;
        EXPECT_TRUE(SameRotation(HumanBodyOrientation(h.human, h.global), pose.m_RootX.q, 1e-5f)) << bent;
    }
}

TEST(HumanRetarget, ScaleAndAvatarTransformTakeRootAndGoalsIntoAvatarSpace)
{
    HumanoidPoses h;
    const auto footLength = [&](int bone)
    { return h.skeleton.m_AxesArray[h.skeleton.m_Node[h.Node(bone)].m_AxesId].m_Length; };
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = Float4(0.1f, 0.9f, 0.2f, 0.0f);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        pose.m_GoalArray[g].m_X.t = Float4(0.1f * g - 0.1f, 0.05f + 0.5f * g, 0.1f, 0.0f);
        pose.m_GoalArray[g].m_X.q = Turn(Float4(0.2f, 1.0f, 0.0f, 0.0f), 20.0f * g);
        pose.m_GoalArray[g].m_WeightT = 0.25f;
        pose.m_GoalArray[g].m_WeightR = 0.75f;
    }
    pose.m_GoalArray[kRightFootGoal].m_X.s = Float4(1.5f, 1.0f, 1.0f, 1.0f);

    h.human.m_Scale = 2.0f;
    HumanPose out;
    InitHumanPose(out);
    HumanPoseToSkeletonPose(h.human, pose, nullptr, xform(), out, h.local, h.global);
    EXPECT_TRUE(SamePoint(out.m_RootX.t, pose.m_RootX.t * 2.0f));
    EXPECT_TRUE(SamePoint(h.local.m_X[0].t, pose.m_RootX.t * 2.0f));
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const xform& in = pose.m_GoalArray[g].m_X;
        float4 expected = in.t * 2.0f;
        // The foot goals move back along their own x by the foot's length, in the goal's own scale and not
        // the human's; the hand goals keep their place.
        if (g == kLeftFootGoal)
            expected = expected - math::QuatRotate(in.q, Float4(footLength(kLeftFoot), 0.0f, 0.0f, 0.0f));
        if (g == kRightFootGoal)
            expected = expected - math::QuatRotate(in.q, Float4(1.5f * footLength(kRightFoot), 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(SamePoint(out.m_GoalArray[g].m_X.t, expected)) << g;
        EXPECT_TRUE(SameRotation(out.m_GoalArray[g].m_X.q, in.q)) << g;
        // Goal weights are not the retargeting's to write.
        EXPECT_EQ(out.m_GoalArray[g].m_WeightT, 0.0f);
        EXPECT_EQ(out.m_GoalArray[g].m_WeightR, 0.0f);
    }

    // An avatar transform composes in front of the scaled root and goals.
    xform avatar;
    avatar.t = Float4(3.0f, 0.0f, -1.0f, 0.0f);
    avatar.q = Turn(Float4(0.0f, 1.0f, 0.0f, 0.0f), 90.0f);
    HumanPoseToSkeletonPose(h.human, pose, nullptr, avatar, out, h.local, h.global);
    xform scaledRoot = pose.m_RootX;
    scaledRoot.t = pose.m_RootX.t * 2.0f;
    const xform root = math::Compose(avatar, scaledRoot);
    EXPECT_TRUE(SamePoint(out.m_RootX.t, root.t));
    EXPECT_TRUE(SameRotation(out.m_RootX.q, root.q));
    EXPECT_TRUE(SamePoint(h.local.m_X[0].t, root.t));
    xform scaledHand = pose.m_GoalArray[kLeftHandGoal].m_X;
    scaledHand.t = scaledHand.t * 2.0f;
    EXPECT_TRUE(SamePoint(out.m_GoalArray[kLeftHandGoal].m_X.t, math::Compose(avatar, scaledHand).t));
}

TEST(HumanRetarget, MusclePosePlacesTheLimbsWhileThePoseItselfPlacesTheBody)
{
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = Float4(0.0f, 0.95f, 0.0f, 0.0f);
    const HumanPose muscles = BentPose();

    HumanoidPoses placed;
    HumanPose out;
    InitHumanPose(out);
    HumanPoseToSkeletonPose(placed.human, pose, nullptr, xform(), out, placed.local, placed.global);

    HumanoidPoses bent;
    HumanPose bentPose = muscles;
    bentPose.m_RootX = pose.m_RootX;
    HumanPoseToSkeletonPose(bent.human, bentPose, nullptr, xform(), out, bent.local, bent.global);

    HumanoidPoses both;
    HumanPoseToSkeletonPose(both.human, pose, &muscles, xform(), out, both.local, both.global);
    EXPECT_TRUE(SamePoint(both.Local(kHips).t, placed.Local(kHips).t, 0.0f));
    EXPECT_TRUE(SameRotation(both.Local(kHips).q, placed.Local(kHips).q, 1e-6f));
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        EXPECT_TRUE(SameRotation(both.Local(bone).q, bent.Local(bone).q, 1e-6f)) << HumanBoneNameAt(bone);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        EXPECT_EQ(out.m_DoFArray[m], muscles.m_DoFArray[m]) << m;
    EXPECT_TRUE(SamePoint(out.m_RootX.t, pose.m_RootX.t, 0.0f));

    // The output may be the muscle pose itself.
    HumanoidPoses same;
    HumanPose shared = muscles;
    HumanPoseToSkeletonPose(same.human, pose, &shared, xform(), shared, same.local, same.global);
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        EXPECT_TRUE(SameRotation(same.Local(bone).q, bent.Local(bone).q, 1e-6f)) << HumanBoneNameAt(bone);
    EXPECT_TRUE(SamePoint(same.Local(kHips).t, placed.Local(kHips).t, 0.0f));
}

TEST(HumanRetarget, MissingOptionalBonesAreFoldedAndLeftAtTheirDefaults)
{
    HumanoidPoses h;
    for (const int bone : {kChest, kNeck, kLeftShoulder, kRightShoulder, kLeftEye, kRightEye, kJaw, kLeftToes})
        h.human.m_HumanBoneIndex[bone] = -1;
    HumanPose pose = BentPose();
    pose.m_RootX.t = Float4(0.0f, 1.0f, 0.0f, 0.0f);
    HumanPose out;
    InitHumanPose(out);
    HumanPoseToSkeletonPose(h.human, pose, nullptr, xform(), out, h.local, h.global);
    EXPECT_TRUE(velarin_test::Finite(h.local));
    HumanoidPoses d;
    for (const int bone : {kChest, kNeck, kLeftShoulder, kJaw})
        EXPECT_TRUE(SameRotation(h.local.m_X[d.Node(bone)].q, Float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f))
            << HumanBoneNameAt(bone);
    // The spine took the chest's muscles.
    const float4 spine = NodeRotationToDoF(h.skeleton, h.local, h.Node(kSpine));
    EXPECT_NEAR(spine.x, pose.m_DoFArray[2] + pose.m_DoFArray[5], 1e-4f);
    EXPECT_NEAR(out.m_DoFArray[5], 0.0f, 0.0f);
    h.UpdateGlobals();
    EXPECT_TRUE(SamePoint(HumanCenterOfMass(h.human, h.global), pose.m_RootX.t, 1e-5f));
}
} // namespace
