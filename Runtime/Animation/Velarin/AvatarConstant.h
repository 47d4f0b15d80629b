#pragma once
// The avatar constant: an avatar's skeleton, its poses, the human description with its hands, handles and
// colliders, and the root-motion chain, as one block of records linked by offset pointers (the same rules as
// the controller constant). Field names are the stored names; defaults are those a fresh record gets.

#include "Runtime/Animation/Velarin/Memory.h"

#include <cstdint>

namespace velarin
{
constexpr int kHumanBoneCount = 24;
constexpr int kHumanMuscleCount = 52;
constexpr int kFingerCount = 5;
constexpr int kPhalangeCount = 3;
constexpr int kHandBoneCount = kFingerCount * kPhalangeCount;

// Relative weights of the body parts; a new human stores them divided by their sum (82.5) so that they add
// up to 1.
constexpr float kHumanBoneDefaultMass[kHumanBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f,
                                                          24.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f,
                                                          1.5f,  0.5f,  0.5f,  0.2f, 0.2f, 0.0f, 0.0f, 0.0f};
constexpr float kHumanBoneDefaultMassSum = 82.5f;

struct Node
{
    static constexpr const char* kTypeName = "Node";
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

struct alignas(16) Limit
{
    static constexpr const char* kTypeName = "Limit";
    math::float4 m_Min;
    math::float4 m_Max;
};

struct alignas(16) Axes
{
    static constexpr const char* kTypeName = "Axes";
    math::float4 m_PreQ = math::Float4(0.0f, 0.0f, 0.0f, 1.0f);
    math::float4 m_PostQ = math::Float4(0.0f, 0.0f, 0.0f, 1.0f);
    math::float4 m_Sgn = math::Float4(1.0f, 1.0f, 1.0f, 1.0f);
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3; // 1 swing after twist, 2 twist after swing, 3 Euler angles, other: plain tangents
};

// m_Node and m_ID share m_Count (the node count); every parent precedes its children and node 0 is the root.
struct Skeleton
{
    static constexpr const char* kTypeName = "Skeleton";
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
};

struct alignas(16) SkeletonPose
{
    static constexpr const char* kTypeName = "SkeletonPose";
    uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_X;
};

// Per finger (thumb, index, middle, ring, little) and phalange (proximal, intermediate, distal): the
// phalange's node in the human skeleton, -1 when the hand lacks it.
struct Hand
{
    static constexpr const char* kTypeName = "Hand";
    int32_t m_HandBoneIndex[kHandBoneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct alignas(16) Handle
{
    static constexpr const char* kTypeName = "Handle";
    math::xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFF;
    uint32_t m_ID = 0xFFFFFFFF;
};

struct alignas(16) Collider
{
    static constexpr const char* kTypeName = "Collider";
    math::xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;
};

// A fresh record holds the defaults of a new human (InitHuman).
struct alignas(16) Human
{
    static constexpr const char* kTypeName = "Human";
    math::xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kHumanBoneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float m_HumanBoneMass[kHumanBoneCount] = {
#define VELARIN_MASS(i) kHumanBoneDefaultMass[i] / kHumanBoneDefaultMassSum
        VELARIN_MASS(0),  VELARIN_MASS(1),  VELARIN_MASS(2),  VELARIN_MASS(3),  VELARIN_MASS(4),
        VELARIN_MASS(5),  VELARIN_MASS(6),  VELARIN_MASS(7),  VELARIN_MASS(8),  VELARIN_MASS(9),
        VELARIN_MASS(10), VELARIN_MASS(11), VELARIN_MASS(12), VELARIN_MASS(13), VELARIN_MASS(14),
        VELARIN_MASS(15), VELARIN_MASS(16), VELARIN_MASS(17), VELARIN_MASS(18), VELARIN_MASS(19),
        VELARIN_MASS(20), VELARIN_MASS(21), VELARIN_MASS(22), VELARIN_MASS(23)
#undef VELARIN_MASS
    };
    int32_t m_ColliderIndex[kHumanBoneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
};

struct alignas(16) AvatarConstant
{
    static constexpr const char* kTypeName = "AvatarConstant";
    static constexpr int kVersion = 3;
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

// The avatar drives a human body: it has a human whose skeleton has nodes. A read avatar whose human failed
// its checks has none.
inline bool AvatarIsHuman(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count != 0;
}
} // namespace velarin
