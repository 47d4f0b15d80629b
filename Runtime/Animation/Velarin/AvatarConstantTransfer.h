#pragma once
// Stored form of the avatar constant (the visit functions of its records, in stored order) and its type-tree,
// write and read operations. The Avatar asset reads and writes its m_Avatar field through these.

#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ConstantTransfer.h"
#include "Runtime/Core/Containers/CoreContainers.h"

#include <algorithm>

namespace velarin
{
namespace math
{
template <class V> void Visit(xform& r, V& v)
{
    v.Inline(r.t, "t");
    v.Inline(r.q, "q");
    v.Inline(r.s, "s");
}
} // namespace math

template <class V> void Visit(Node& r, V& v)
{
    v.Value(r.m_ParentId, "m_ParentId");
    v.Value(r.m_AxesId, "m_AxesId");
}

template <class V> void Visit(Limit& r, V& v)
{
    v.Inline(r.m_Min, "m_Min");
    v.Inline(r.m_Max, "m_Max");
}

template <class V> void Visit(Axes& r, V& v)
{
    v.Inline(r.m_PreQ, "m_PreQ");
    v.Inline(r.m_PostQ, "m_PostQ");
    v.Inline(r.m_Sgn, "m_Sgn");
    v.Inline(r.m_Limit, "m_Limit");
    v.Value(r.m_Length, "m_Length");
    v.Value(r.m_Type, "m_Type");
}

namespace transfer
{
// Gives data count entries: the first min(old, count) kept, the rest defaults (used where two stored arrays
// share one count in memory and the stream gave them different counts).
template <class T> bool RefitArray(memory::Allocator& allocator, OffsetPtr<T>& data, uint32_t oldCount, uint32_t count)
{
    T* refitted = memory::NewArray<T>(allocator, count);
    if (refitted == nullptr && count != 0)
        return false;
    const T* old = data.Get();
    for (uint32_t i = 0; i < std::min(oldCount, count); ++i)
        refitted[i] = old[i];
    data = refitted;
    return true;
}
} // namespace transfer

template <class V> void Visit(Skeleton& r, V& v)
{
    // m_Node and m_ID share the node count in memory but are stored with a count each; the second count is
    // kept and both arrays are held at it.
    uint32_t nodeCount = r.m_Count;
    v.Array(nodeCount, r.m_Node, "m_Node");
    uint32_t idCount = r.m_Count;
    v.Array(idCount, r.m_ID, "m_ID");
    if (nodeCount != idCount)
    {
        if constexpr (requires { v.GetAllocator(); })
        {
            if (!transfer::RefitArray(v.GetAllocator(), r.m_Node, nodeCount, idCount))
            {
                v.SetOutOfMemory();
                idCount = std::min(nodeCount, idCount);
            }
        }
    }
    r.m_Count = idCount;
    v.Array(r.m_AxesCount, r.m_AxesArray, "m_AxesArray");
}

template <class V> void Visit(SkeletonPose& r, V& v)
{
    v.Array(r.m_Count, r.m_X, "m_X");
}

template <class V> void Visit(Hand& r, V& v)
{
    v.StaticArray(r.m_HandBoneIndex, "m_HandBoneIndex");
}

template <class V> void Visit(Handle& r, V& v)
{
    v.Inline(r.m_X, "m_X");
    v.Value(r.m_ParentHumanIndex, "m_ParentHumanIndex");
    v.Value(r.m_ID, "m_ID");
}

template <class V> void Visit(Collider& r, V& v)
{
    v.Inline(r.m_X, "m_X");
    v.Value(r.m_Type, "m_Type");
    v.Value(r.m_XMotionType, "m_XMotionType");
    v.Value(r.m_YMotionType, "m_YMotionType");
    v.Value(r.m_ZMotionType, "m_ZMotionType");
    v.Value(r.m_MinLimitX, "m_MinLimitX");
    v.Value(r.m_MaxLimitX, "m_MaxLimitX");
    v.Value(r.m_MaxLimitY, "m_MaxLimitY");
    v.Value(r.m_MaxLimitZ, "m_MaxLimitZ");
}

template <class V> void Visit(Human& r, V& v)
{
    v.Inline(r.m_RootX, "m_RootX");
    v.Pointer(r.m_Skeleton, "m_Skeleton");
    v.Pointer(r.m_SkeletonPose, "m_SkeletonPose");
    v.Pointer(r.m_LeftHand, "m_LeftHand");
    v.Pointer(r.m_RightHand, "m_RightHand");
    v.Array(r.m_HandlesCount, r.m_Handles, "m_Handles");
    v.Array(r.m_ColliderCount, r.m_ColliderArray, "m_ColliderArray");
    v.StaticArray(r.m_HumanBoneIndex, "m_HumanBoneIndex");
    v.StaticArray(r.m_HumanBoneMass, "m_HumanBoneMass");
    v.StaticArray(r.m_ColliderIndex, "m_ColliderIndex");
    v.Value(r.m_Scale, "m_Scale");
    v.Value(r.m_ArmTwist, "m_ArmTwist");
    v.Value(r.m_ForeArmTwist, "m_ForeArmTwist");
    v.Value(r.m_UpperLegTwist, "m_UpperLegTwist");
    v.Value(r.m_LegTwist, "m_LegTwist");
    v.Value(r.m_ArmStretch, "m_ArmStretch");
    v.Value(r.m_LegStretch, "m_LegStretch");
    v.Value(r.m_FeetSpacing, "m_FeetSpacing");
    v.Value(r.m_HasLeftHand, "m_HasLeftHand");
    v.Value(r.m_HasRightHand, "m_HasRightHand");
    v.Align();
}

template <class V> void Visit(AvatarConstant& r, V& v)
{
    v.Pointer(r.m_AvatarSkeleton, "m_AvatarSkeleton");
    v.Pointer(r.m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    v.Pointer(r.m_DefaultPose, "m_DefaultPose");
    v.Array(r.m_SkeletonNameIDCount, r.m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
    v.Pointer(r.m_Human, "m_Human");
    v.Array(r.m_HumanSkeletonIndexCount, r.m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
    v.Array(r.m_HumanSkeletonReverseIndexCount, r.m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
    v.Value(r.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    v.Inline(r.m_RootMotionBoneX, "m_RootMotionBoneX");
    v.Pointer(r.m_RootMotionSkeleton, "m_RootMotionSkeleton");
    v.Pointer(r.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    v.Array(r.m_RootMotionSkeletonIndexCount, r.m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
    v.Align();
}

// Emits the constant's nodes under one node of type "AvatarConstant" (version 3) named name (the Avatar
// asset passes "m_Avatar").
void TransferAvatarConstantTypeTree(TypeTreeBuilder& builder, const char* name);
// Writes the constant in stored order. A null offset pointer met on the way first gets a default record from
// the allocator (the constant's block), which stays there.
void WriteAvatarConstant(BinaryWriteTransfer& transfer, AvatarConstant& constant, memory::Allocator& allocator);

enum AvatarConstantReadResult
{
    kAvatarConstantRead,          // read and checked; parts that failed their checks are switched off
    kAvatarConstantStreamDamaged, // the stream ran short or was damaged (the stream reported it)
    kAvatarConstantOutOfMemory,   // the allocator had no memory left
    kAvatarConstantInvalid        // the avatar skeleton or its poses are malformed (one error reported)
};

// Reads a constant into the allocator: into *constant when it is given, else into a new zeroed record that
// is stored there. Then CheckAvatarConstant runs; only kAvatarConstantRead gives a constant to use.
AvatarConstantReadResult ReadAvatarConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                            AvatarConstant*& constant);

enum AvatarCheckResult
{
    kAvatarCheckPassed = 0,
    kAvatarSkeletonInvalid = 1,      // the avatar cannot be used at all
    kAvatarHumanSwitchedOff = 2,     // the human failed and was taken out (m_Human null, human index arrays empty)
    kAvatarRootMotionSwitchedOff = 4 // the root-motion chain failed and counts as none
};

// Checks every index that skeleton, human and root-motion code later use without a test: parents before
// children, axes and pose sizes, the human bone, hand, collider, human and reverse index arrays, the
// required bones and the foot axes, the root-motion node and chain. A failing human or root-motion chain is
// switched off in place with one error report each; the result is a combination of AvatarCheckResult bits.
int CheckAvatarConstant(AvatarConstant& constant);

// Checks the node records of one skeleton; false with the problem in words.
bool ValidateSkeleton(const Skeleton& skeleton, core::string& problem);
} // namespace velarin
