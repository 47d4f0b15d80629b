#pragma once
// The human body model: 24 bones, 52 body muscles, four IK goals and two hands, the 59-bit mask over the
// parts of a pose, the defaults of a new human, and the human pose with the operations that layer blending,
// clip evaluation and mirroring use. Every operation works on caller-owned records and allocates nothing.

#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Hand.h"

namespace velarin
{
constexpr int kHumanGoalCount = 4;

enum HumanBone
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw
};

enum HumanGoalIndex
{
    kLeftFootGoal = 0,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal
};

// Bits of the human pose mask.
constexpr int kMaskRootBit = 0;
constexpr int kMaskFirstMuscleBit = 1;
constexpr int kMaskFirstGoalBit = 53;
constexpr int kMaskLeftHandBit = 57;
constexpr int kMaskRightHandBit = 58;
constexpr uint32_t kFullMaskWord0 = 0xFFFFFFFF;
constexpr uint32_t kFullMaskWord1 = 0x07FFFFFF;

// Per bone the muscles that drive it, by axis in the order z, y, x; -1 for none.
extern const int8_t kHumanBoneMuscles[kHumanBoneCount][3];
// Per goal: goal bone, limb top, middle and end bone.
extern const int8_t kHumanGoalBones[kHumanGoalCount][4];

struct alignas(16) HumanGoal
{
    static constexpr const char* kTypeName = "HumanGoal";
    math::xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
};

struct alignas(16) HumanPose
{
    static constexpr const char* kTypeName = "HumanPose";
    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kHumanMuscleCount] = {};
};

const char* HumanBoneNameAt(int bone);
const char* BodyMuscleNameAt(int muscle);
// The muscle vector (x twist, y, z; w 0) of a bone from a pose's muscles, 0 where the bone has no muscle.
math::float4 HumanBoneMuscleVector(const HumanPose& pose, int bone);

void FullHumanPoseMask(HumanPoseMask& mask);
bool HumanPoseMaskBit(const HumanPoseMask& mask, int bit);
void SetHumanPoseMaskBit(HumanPoseMask& mask, int bit, bool set);
// All sixteen leg-muscle bits (19 to 34) set.
bool MaskHasBothLegs(const HumanPoseMask& mask);

void InitHuman(Human& human);
void InitHumanPose(HumanPose& pose);
math::float4 GoalOrientationOffset(int goal);

// Root and goal transforms identity, body and finger muscles 0.
void ResetHumanPose(HumanPose& pose);
// Unless musclesOnly: root and goal transforms (not the goal weights); always body and finger muscles.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// Each part whose bit is set is copied, each other part cleared (identity, 0); the full mask copies as
// CopyHumanPose does.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// a followed by b (transforms composed, values added).
void ComposeHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// a relative to b (scale not divided out, values subtracted).
void HumanPoseDifference(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// The pose scaled toward the rest pose by w.
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float w);
// Left and right exchanged in place; the look-at target stays.
void MirrorHumanPose(HumanPose& pose);
// Weighted blend of count poses; the missing weight goes to the identity rotation. destination must not be
// one of the sources.
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights, int count);
void OverrideHumanPoseLayer(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask);
void AddHumanPoseLayer(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask);
} // namespace velarin
