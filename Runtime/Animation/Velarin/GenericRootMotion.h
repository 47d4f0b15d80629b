#pragma once
// The root motion a clip gives an object whose avatar is not human but names a root-motion node: the clip's
// motion curves reduced to a heading about Y and a position, shaped by the clip's settings (bake into pose:
// keep the heading, height or horizontal position in the pose; keep start: take them relative to the clip's
// start), and the delta between two evaluations, across a loop's wrap when there is one.

#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/MotionFrame.h"

namespace velarin
{
// Writes m_DX, m_MotionX, m_MotionStartX and m_MotionStopX of motionFrame (scales 1) for the input's previous
// and current time. A clip without a "MotionT.x" curve gives the identity delta and motion and leaves the
// start and stop as they were.
void ComputeGenericRootMotion(const ClipMuscleConstant& clipConstant, const ClipMotionInput& input,
                              MotionFrame& motionFrame, ClipSampleCache& clipMemory);
} // namespace velarin
