#pragma once
// Human IK and look-at over a retargeted human skeleton pose: spine, chest, neck, head and eyes turn toward
// the pose's look-at position, each limb reaches for its goal position (stretching a little when the goal is
// out of reach) and the hands and feet take the goal rotations, their twist moved into the forearm or the
// lower leg.
//
// Three poses of the human skeleton take part: the local pose (changed), the global pose (on entry the
// globals of the local pose; kept up to date only along the chains the pass reads) and a scratch pose
// (overwritten). Nothing is allocated. The required bones are read through m_HumanBoneIndex without a test
// (humans that passed CheckAvatarConstant); a missing chest, neck or eye skips its step.

#include "Runtime/Animation/Velarin/Human.h"

namespace velarin
{
// The turn of a bone at bonePosition that brings the gaze point toward target: the gaze point lies at the
// target's distance from head along -(headRotation gazeAxis); the shortest turn of its direction to the
// target's, seen from the bone, has its axis part scaled by weight. The identity when either direction has
// length 0 (a target on the bone).
math::float4 LookAtBoneDelta(const math::float4& bonePosition, const math::float4& head,
                             const math::float4& headRotation, const math::float4& gazeAxis, const math::float4& target,
                             float weight);

// The end bone's twist about the x axis of the middle bone's axes moved into the middle bone; the end bone's
// rotation relative to the middle bone's parent does not change. Bones are human bone numbers.
void MoveEndTwistToMiddle(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone);
// Goal g's end bone gets the global rotation (read against its parent's global in global), then its twist
// moves into the middle bone.
void ApplyGoalRotation(const Human& human, const math::float4& rotation, int goal, SkeletonPose& local,
                       const SkeletonPose& global, SkeletonPose& scratch);

// The whole pass in order: look-at clamp, body, head and eyes, then the goal positions and the goal
// rotations. Weights are used clamped to [0, 1]; a step whose weight is 0 does nothing.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch);
} // namespace velarin
