#include "Runtime/Animation/Velarin/LimbTwist.h"

#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"

namespace velarin
{
using namespace math;

void ChainRotationsBelowParent(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& scratch,
                               int32_t upper, int32_t lower)
{
    const int32_t parent = skeleton.m_Node[upper].m_ParentId;
    if (parent >= 0)
        scratch.m_X[parent].q = Float4(0.0f, 0.0f, 0.0f, 1.0f);
    ChainLocalToGlobalRotation(skeleton, local, scratch, lower, upper);
}

void SetUpperKeepingLower(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch, int32_t upper,
                          int32_t lower, const float4& rotation)
{
    local.m_X[upper].q = rotation;
    // Nodes between the two (twist bones of some rigs) keep their local rotations and follow upper; lower's
    // scratch entry still holds its old rotation relative to upper's parent.
    ChainLocalToGlobalRotation(skeleton, local, scratch, skeleton.m_Node[lower].m_ParentId, upper);
    ChainGlobalToLocalRotation(skeleton, scratch, local, lower, lower);
}

void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int upperBone, int lowerBone,
                     float factor)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t upper = human.m_HumanBoneIndex[upperBone];
    const int32_t lower = human.m_HumanBoneIndex[lowerBone];
    ChainRotationsBelowParent(skeleton, local, scratch, upper, lower);

    const float4 old = local.m_X[upper].q;
    float4 dof = NodeRotationToDoF(skeleton, local, upper);
    dof.x *= factor;
    // The rotation the scaled twist value gives; only its twist relative to the old rotation is kept, so the
    // bone's swing stays exactly as it was.
    const int32_t axes = skeleton.m_Node[upper].m_AxesId;
    float4 rotation = AxesDoFToRotation(axes < 0 ? nullptr : &skeleton.m_AxesArray[axes], dof);
    KeepNodeTwist(skeleton, old, rotation, upper);
    SetUpperKeepingLower(skeleton, local, scratch, upper, lower, rotation);
}

void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    const struct
    {
        int upper, lower;
        float factor;
    } segments[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const auto& segment : segments)
        DistributeTwist(human, local, scratch, segment.upper, segment.lower, segment.factor);
}
} // namespace velarin
