#pragma once
// Limb twist distribution: part of a limb bone's twist (about the x axis of its axes) is passed down to the
// next bone, so a forearm shares its twist with the hand and an upper arm with the forearm, at the human's
// twist factors (0.5 by default: half stays, half moves on). The lower bone's global rotation never changes.
//
// The eight limb bones are read through m_HumanBoneIndex without a test: the humans that passed
// CheckAvatarConstant have them all.

#include "Runtime/Animation/Velarin/Human.h"

namespace velarin
{
// Keeps factor's share of upper's twist on upper; lower takes the rest. local is changed, scratch
// overwritten (its entry for upper's parent becomes the identity).
void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int upperBone, int lowerBone,
                     float factor);
// Forearm to hand, upper arm to forearm on each arm, then lower leg to foot and upper leg to lower leg on each
// leg: a lower segment runs before the upper one, so a forearm first hands on part of its twist and then
// receives part of the upper arm's.
void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& scratch);

// The two steps both twist moves share, on nodes of the human skeleton. First, scratch's rotations from
// upper down to lower relative to upper's parent (whose scratch rotation is set to the identity). Then,
// after the caller has chosen upper's new local rotation, SetUpperKeepingLower stores it and gives lower
// the local rotation that keeps lower's rotation relative to upper's parent what scratch holds.
void ChainRotationsBelowParent(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& scratch,
                               int32_t upper, int32_t lower);
void SetUpperKeepingLower(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch, int32_t upper,
                          int32_t lower, const math::float4& rotation);
} // namespace velarin
