#pragma once
// What runs on a frame result after the layer pass: moving the avatar transform by the frame's root delta,
// retargeting the human pose onto the human skeleton with the foot goals, the IK pass and the avatar
// skeleton pose of the frame; and the transfers the passes share between value arrays, clips and skeleton
// poses: a clip's sampled curves into a value array, a clip's start and stop values, poses through a node
// slot map, and rebasing the root-motion chain on a motion transform.
//
// Every human step does nothing unless the avatar is human and, where a controller constant is passed, one
// is bound. Index maps are read with their -1 and out-of-range entries skipped.

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// m_AvatarX := m_AvatarX followed by the frame's m_DX (its translation scaled by the human's scale).
void AdvanceAvatarTransform(const AvatarConstant& avatar, const AvatarFrameInput& input,
                            const AvatarFrameResult& result, AvatarRuntimeState& state);
void RunHumanRetarget(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarFrameResult& result,
                      AvatarRuntimeState& state, AvatarScratch& scratch, const ControllerConstant* controller);
// Goal 0 (left) or 1 (right) at full weight, moved sideways by the human's feet spacing.
void PrepareFootGoal(bool left, const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarRuntimeState& state,
                     AvatarScratch& scratch, AvatarFrameResult& result);
void RunHumanIK(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarFrameResult& result,
                AvatarRuntimeState& state, AvatarScratch& scratch, const ControllerConstant* controller);
void BuildOutputSkeletonPose(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarFrameResult& result,
                             AvatarRuntimeState& state, AvatarScratch& scratch);

// Local transforms of nodes firstNode.. from the value slots the map gives (the default pose where a slot is
// -1), skipping nodes whose skip entry is not -1.
void PoseFromValueSlots(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                        const NodeSlotMap* map, SkeletonPose& pose, const int32_t* skip, uint32_t firstNode);
// Every node's local transform into its slots; -1 slots are skipped.
void PoseToValueSlots(const Skeleton& skeleton, const SkeletonPose& pose, const NodeSlotMap* map, ValueArray& values);

// The clip's sampled curves (sampledCount of them) into destination: every slot the clip animates takes its
// curve values and mask byte 1, every other one the default and mask byte 0. An int slot takes the word of
// the clip's integer table at byte offset integerStride x (the curve value as an unsigned integer); an
// offset outside the table, or a negative or non-finite value, gives 0. Bools are not written.
void WriteClipValues(const ValueArray& defaults, const float* sampled, uint32_t sampledCount,
                     const AnimationSetClip& clip, int32_t integerStride, ValueArray& destination, ValueMask& mask);
// An additive clip's WriteClipValues, WriteClipRootValues without stop values and RelativeToValueArray in one
// pass over the slots: each slot the clip animates keeps its start value in start and stores its value
// relative to it, as the three steps one after the other would leave them.
void WriteClipRelativeValues(const ValueArray& defaults, const float* sampled, uint32_t sampledCount,
                             const ClipMuscleConstant& clipConstant, const AnimationSetClip& clip,
                             int32_t integerStride, ValueArray& start, ValueArray& destination, ValueMask& mask);
// The clip's first and last values of the masked slots into start and stop (stop may be null: only the
// loop blend of a clip reads it).
void WriteClipRootValues(const ClipMuscleConstant& clipConstant, const AnimationSetClip& clip, const ValueMask& mask,
                         ValueArray& start, ValueArray* stop);
// The root-motion chain rebased on the frame's motion start, stop and current transforms, in the start and
// stop values of the scratch and in current.
void RebaseRootMotionChains(const ControllerEvalContext& context, const MotionFrame& motion, ValueArray& start,
                            ValueArray& stop, ValueArray& current, AvatarScratch& scratch);
} // namespace velarin
