#pragma once
// The synthetic humanoid with the three human skeleton poses the human solver works on (local, global,
// scratch), and the comparisons its tests share.

#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velarin_test
{
using velarin::math::float4;
using velarin::math::xform;

// Each test builds its own humanoid, so it may take bones away or change factors in place.
struct HumanoidPoses
{
    velarin::memory::ChainedAllocator block{64 * 1024};
    content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(block);
    velarin::Human& human = *humanoid.constant->m_Human;
    const velarin::Skeleton& skeleton = *human.m_Skeleton;
    velarin::SkeletonPose& local = *velarin::NewSkeletonPose(&skeleton, block);
    velarin::SkeletonPose& global = *velarin::NewSkeletonPose(&skeleton, block);
    velarin::SkeletonPose& scratch = *velarin::NewSkeletonPose(&skeleton, block);

    // Local := the default pose, global := its globals.
    HumanoidPoses() { Reset(); }
    void Reset()
    {
        velarin::CopyPoseTransforms(*human.m_SkeletonPose, local);
        UpdateGlobals();
    }
    void UpdateGlobals() { velarin::PoseLocalToGlobal(skeleton, local, global); }
    int32_t Node(int bone) const { return human.m_HumanBoneIndex[bone]; }
    xform& Local(int bone) { return local.m_X[Node(bone)]; }
    xform& Global(int bone) { return global.m_X[Node(bone)]; }
    // The unit direction of x of a node's axes in its parent's frame at identity rotation (along the bone).
    float4 BoneAxis(int bone) const
    {
        const velarin::Axes& axes = skeleton.m_AxesArray[skeleton.m_Node[Node(bone)].m_AxesId];
        return velarin::math::QuatRotate(axes.m_PostQ, velarin::math::Float4(1.0f, 0.0f, 0.0f, 0.0f));
    }
};

inline float4 Turn(const float4& axis, float degrees)
{
    return velarin::math::QuatAxisAngle(velarin::math::Normalize3(axis), degrees * 0.017453292f);
}

// Same orientation (q and -q alike).
inline ::testing::AssertionResult SameRotation(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    const float d = std::fabs(velarin::math::Dot4(a, b));
    if (std::fabs(d - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << "), |dot| " << d;
}

inline ::testing::AssertionResult SamePoint(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The angle in degrees of a rotation, signed by its axis against axis.
inline float TwistDegrees(const float4& q, const float4& axis)
{
    const float4 v = velarin::math::Float4(q.x, q.y, q.z, 0.0f);
    const float sine = velarin::math::Dot3(v, velarin::math::Normalize3(axis));
    return 2.0f * std::atan2(sine, q.w) / 0.017453292f;
}

inline bool Finite(const velarin::SkeletonPose& pose)
{
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        for (const float4* v : {&pose.m_X[i].t, &pose.m_X[i].q, &pose.m_X[i].s})
            if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w))
                return false;
    return true;
}
} // namespace velarin_test
