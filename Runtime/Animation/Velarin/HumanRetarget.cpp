#include "Runtime/Animation/Velarin/HumanRetarget.h"

#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <cmath>

namespace velarin
{
using namespace math;

namespace
{
bool HasBone(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone] != -1;
}

const Axes* NodeAxes(const Human& human, int32_t node)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t id = skeleton.m_Node[node].m_AxesId;
    return id < 0 ? nullptr : &skeleton.m_AxesArray[id];
}

// P(bone): the bone's position in the global pose.
const float4& BonePosition(const Human& human, const SkeletonPose& global, int bone)
{
    return global.m_X[human.m_HumanBoneIndex[bone]].t;
}

// The rotation whose matrix has the columns x, y and z (orthonormal), converted through its largest
// diagonal term so that no division comes near 0.
float4 QuatFromColumns(const float4& x, const float4& y, const float4& z)
{
    const float trace = x.x + y.y + z.z;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return Normalize(Float4((y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s));
    }
    if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        return Normalize(Float4(0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s));
    }
    if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        return Normalize(Float4((y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s));
    }
    const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
    return Normalize(Float4((z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s));
}

// x placed in avatar space after its translation is multiplied by the human's scale.
xform ToAvatarSpace(const xform& avatarX, const xform& x, float scale)
{
    xform scaled = x;
    scaled.t = Translation3(x.t * scale);
    return Compose(avatarX, scaled);
}
} // namespace

float4 ToAxesFrame(const Human& human, int32_t node, const float4& rotation)
{
    const Axes* axes = NodeAxes(human, node);
    return axes == nullptr ? Normalize(rotation) : Normalize(QuatMul(rotation, axes->m_PostQ));
}

float4 FromAxesFrame(const Human& human, int32_t node, const float4& rotation)
{
    const Axes* axes = NodeAxes(human, node);
    return axes == nullptr ? Normalize(rotation) : Normalize(QuatMul(rotation, QuatConj(axes->m_PostQ)));
}

void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    if (!HasBone(human, kNeck))
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            m[9 + axis] += m[6 + axis];
            m[6 + axis] = 0.0f;
        }
    }
    if (!HasBone(human, kChest))
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            m[0 + axis] += m[3 + axis];
            m[3 + axis] = 0.0f;
        }
    }
    // A missing shoulder's lift and swing are carried by the upper arm, at the shares a shoulder would have
    // taken of the arm's whole range.
    const struct
    {
        int bone, shoulderDownUp, armDownUp;
    } shoulders[2] = {{kLeftShoulder, 34, 36}, {kRightShoulder, 43, 45}};
    for (const auto& shoulder : shoulders)
    {
        if (HasBone(human, shoulder.bone))
            continue;
        m[shoulder.armDownUp] += 0.15f * m[shoulder.shoulderDownUp];
        m[shoulder.armDownUp + 1] += 0.28125f * m[shoulder.shoulderDownUp + 1];
        m[shoulder.shoulderDownUp] = 0.0f;
        m[shoulder.shoulderDownUp + 1] = 0.0f;
    }
}

void SetHumanBoneRotation(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    NodeDoFToRotation(*human.m_Skeleton, local, HumanBoneMuscleVector(pose, bone), node);
}

void MusclesToSkeletonPose(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        SetHumanBoneRotation(human, pose, local, bone);
    if (human.m_HasLeftHand)
        HandPoseToSkeletonPose(*human.m_LeftHand, *human.m_Skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand)
        HandPoseToSkeletonPose(*human.m_RightHand, *human.m_Skeleton, pose.m_RightHandPose, local);
}

float4 BodyPartCenter(const Human& human, const SkeletonPose& global, int bone)
{
    if (!HasBone(human, bone))
        return Float4(0.0f, 0.0f, 0.0f, 0.0f);
    const auto p = [&](int b) -> const float4& { return BonePosition(human, global, b); };
    float4 centre;
    switch (bone)
    {
    case kHips:
        centre = (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * 0.33333334f;
        break;
    case kLeftUpperLeg:
    case kRightUpperLeg:
    case kLeftLowerLeg:
    case kRightLowerLeg:
        // Upper leg with lower leg, lower leg with foot: the next bone of the same side is two further on.
        centre = (p(bone) + p(bone + 2)) * 0.5f;
        break;
    case kSpine:
        centre = HasBone(human, kChest) ? (p(kSpine) + p(kChest)) * 0.5f
                                        : p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
        break;
    case kChest:
        centre = HasBone(human, kNeck) && HasBone(human, kLeftShoulder) && HasBone(human, kRightShoulder)
                     ? (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f
                     : (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * 0.33333334f;
        break;
    case kNeck:
        centre = (p(kNeck) + p(kHead)) * 0.5f;
        break;
    case kLeftShoulder:
    case kRightShoulder:
    case kLeftUpperArm:
    case kRightUpperArm:
    case kLeftLowerArm:
    case kRightLowerArm:
        // Shoulder with upper arm, upper arm with lower arm, lower arm with hand.
        centre = (p(bone) + p(bone + 2)) * 0.5f;
        break;
    default:
        centre = p(bone);
        break;
    }
    return Translation3(centre);
}

float4 HumanCenterOfMass(const Human& human, const SkeletonPose& global)
{
    float4 sum = Float4(0.0f, 0.0f, 0.0f, 0.0f);
    float massSum = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!HasBone(human, bone))
            continue;
        const float mass = human.m_HumanBoneMass[bone];
        sum = sum + BodyPartCenter(human, global, bone) * mass;
        massSum += mass;
    }
    // The clamped reciprocal turns a zero mass sum into a zero centre instead of a division by zero.
    return Translation3(sum * Reciprocal(massSum));
}

float4 HumanBodyOrientation(const Human& human, const SkeletonPose& global)
{
    const auto p = [&](int b) -> const float4& { return BonePosition(human, global, b); };
    const float4 hipsMid = (p(kLeftUpperLeg) + p(kRightUpperLeg)) * 0.5f;
    const float4 shoulderMid = (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.5f;
    const float4 up = Normalize3(shoulderMid - hipsMid);
    const float4 side = Normalize3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    // The frame keeps up exactly and makes side perpendicular to it.
    const float4 z = Normalize3(Cross3(side, up));
    float4 q = Float4(0.0f, 0.0f, 0.0f, 1.0f);
    if (Dot3(up, up) > 0.0f && Dot3(z, z) > 0.0f)
        q = QuatFromColumns(Cross3(up, z), up, z);
    return Normalize(QuatMul(q, QuatConj(human.m_RootX.q)));
}

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* muscles, const xform& avatarX,
                             HumanPose& out, SkeletonPose& local, SkeletonPose& global)
{
    // The muscle pose is read after out is written: keep its own values when the two are one record.
    HumanPose muscleCopy;
    if (muscles == &out)
    {
        CopyHumanPose(muscleCopy, *muscles, true);
        muscles = &muscleCopy;
    }

    const float scale = human.m_Scale;
    CopyHumanPose(out, pose, false);
    out.m_RootX = ToAvatarSpace(avatarX, pose.m_RootX, scale);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        xform goal = ToAvatarSpace(avatarX, pose.m_GoalArray[g].m_X, scale);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // The goal names the ankle's target from the sole: back along the goal's own x by the foot's
            // length, in the goal's own scale (the human scale is already in the translation).
            const Axes* foot = NodeAxes(human, human.m_HumanBoneIndex[kHumanGoalBones[g][0]]);
            const float length = foot == nullptr ? 0.0f : foot->m_Length;
            goal.t = Translation3(goal.t + QuatRotate(goal.q, goal.s * Float4(-length, 0.0f, 0.0f, 0.0f)));
        }
        out.m_GoalArray[g].m_X = goal;
    }

    const Skeleton& skeleton = *human.m_Skeleton;
    CopyPoseTransforms(*human.m_SkeletonPose, local);
    FoldMissingBoneMuscles(human, out);
    MusclesToSkeletonPose(human, out, local);

    // The body frame measured on the muscle-driven pose; the hips are placed under it so that the root
    // transform names the centre of mass and the body orientation.
    PoseLocalToGlobal(skeleton, local, global);
    xform body;
    body.t = HumanCenterOfMass(human, global);
    body.q = HumanBodyOrientation(human, global);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    local.m_X[hips] = Relative(body, global.m_X[hips]);

    if (muscles != nullptr)
    {
        CopyHumanPose(out, *muscles, true);
        FoldMissingBoneMuscles(human, out);
        MusclesToSkeletonPose(human, out, local);
    }
    local.m_X[0] = out.m_RootX;
}
} // namespace velarin
