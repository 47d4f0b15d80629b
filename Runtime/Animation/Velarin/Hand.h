#pragma once
// The hand: five fingers of three phalanges, four muscle values per finger, their names, the hand pose
// record and the step that turns a hand pose into phalange rotations of a skeleton pose.

#include "Runtime/Animation/Velarin/AvatarConstant.h"

namespace velarin
{
constexpr int kFingerDoFCount = 4;
constexpr int kHandDoFCount = kFingerCount * kFingerDoFCount;

enum FingerDoF
{
    kFingerProximalStretch = 0, // "1 Stretched"
    kFingerSpread = 1,          // "Spread"
    kFingerIntermediateStretch = 2,
    kFingerDistalStretch = 3
};

struct alignas(16) HandPose
{
    static constexpr const char* kTypeName = "HandPose";
    math::xform m_GrabX;
    float m_DoFArray[kHandDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

// Names by index; the caller passes an index in range.
const char* FingerName(int finger);
const char* PhalangeName(int phalange);
const char* FingerDoFName(int dof);

void InitHand(Hand& hand);
void InitHandPose(HandPose& pose);
// The 20 finger muscle values and nothing else.
void CopyHandDoFs(const HandPose& from, HandPose& to);
// Sets the rotation of every phalange the hand has from its finger's muscles, through the node's axes; the
// spread moves only the proximal phalange.
void HandPoseToSkeletonPose(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose,
                            SkeletonPose& skeletonPose);
} // namespace velarin
