#pragma once
// A human clip's contribution to its state: the human pose from the clip's sampled curves, expressed
// relative to the clip's motion, and the clip's motion frame (the delta since the previous evaluation, the
// current motion, the previous feet relative to the previous motion, the match target). The motion comes from
// the clip's own motion curves or, without them, from its root reduced to a heading and shaped by the clip's
// level, heading offset, bake-into-pose and keep-start settings. Also the small operations on a clip
// constant that other passes share.

#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/MotionFrame.h"

namespace velarin
{
// values: the clip's curves sampled at the input's current time (indexed by its curve indices). Reads the
// previous root and feet that SampleHumanPreviousFrame left in motionFrame; writes m_DX, m_MotionX,
// m_PrevLeftFootX, m_PrevRightFootX and m_TargetX of it and the whole of pose. input.m_TargetIndex must lie
// in 0 to 5 (the caller clamps it).
void EvaluateHumanClipMotion(const ClipMuscleConstant& clipConstant, const ClipMotionInput& input, const float* values,
                             MotionFrame& motionFrame, HumanPose& pose, ClipSampleCache& clipMemory);

// Whether any of the motion slots 0 to 6 has a curve.
bool ClipHasMotionCurves(const ClipMuscleConstant& clipConstant);

// out = a · inverse(b), scales included.
void XformMulInverse(math::xform& out, const math::xform& a, const math::xform& b);

// The root, the four goal transforms (not their scales or weights), the 52 body muscles and both hands' finger
// values from values through the clip's slots; a slot without curve gives 0, a quaternion's w 1.
void HumanPoseFromClipValues(const ClipMuscleConstant& clipConstant, const float* values, HumanPose& pose);
// The same from each slot's m_Start in deltas (the clip's m_ValueArrayDelta, one record per curve): the pose
// of its first values.
void HumanPoseFromClipDeltaStarts(const ClipMuscleConstant& clipConstant, const ValueDelta* deltas, HumanPose& pose);
} // namespace velarin
