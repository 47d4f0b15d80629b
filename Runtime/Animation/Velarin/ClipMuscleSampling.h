#pragma once
// A compiled clip's muscle-curve slots and the sampling of the transforms the root-motion and human passes
// read from it.
//
// The clip's m_IndexArray has one entry per slot, the index of the clip curve that drives the slot's value
// (-1: none). The slot order is the contract between stored clips and the evaluation:
//     0-6     motion transform   "MotionT.x" .. "MotionQ.w"
//     7-13    root (body)        "RootT.x" .. "RootQ.w"
//     14-41   four goals of seven slots, goal g at 14 + 7g: "LeftFootT.x" .. "RightHandQ.w"
//     42-93   the 52 body muscles, "Spine Front-Back" .. "Right Hand In-Out"
//     94-113  left-hand fingers, "LeftHand.Thumb.1 Stretched" .. "LeftHand.Little.3 Stretched"
//     114-133 right-hand fingers, "RightHand.Thumb.1 Stretched" .. "RightHand.Little.3 Stretched"
// A transform's seven slots are T.x, T.y, T.z, Q.x, Q.y, Q.z, Q.w.

#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/MotionFrame.h"

#include <cstdint>

namespace velarin
{
constexpr int kClipCurveSlotCount = kClipIndexArrayCount;
constexpr int kClipMotionSlot = 0;
constexpr int kClipRootSlot = 7;
constexpr int kClipGoalSlot = 14; // goal g at kClipGoalSlot + kClipTransformSlotCount * g
constexpr int kClipBodyMuscleSlot = 42;
constexpr int kClipLeftFingerSlot = 94;
constexpr int kClipRightFingerSlot = 114;
constexpr int kClipTransformSlotCount = 7;
// Slot names are at most this long, the terminating zero included.
constexpr int kClipCurveSlotNameSize = 128;

// The input a clip's root-motion samplers get from the state evaluation.
struct ClipMotionInput
{
    float m_CurrentTime = 0.0f;  // normalised state time
    float m_PreviousTime = 0.0f; // normalised state time at the previous evaluation
    int32_t m_TargetIndex = 0;   // 0 motion, 1 root, 2-5 goals; 0 when no target (humanoid only)
    float m_TargetTime = 1.0f;   // normalised; 1 when no target (humanoid only)
    uint8_t m_Reverse = 0;       // nonzero plays the clip backwards
    uint8_t m_Mirror = 0;        // humanoid only
    float m_CycleOffset = 0.0f;  // added to the clip's own
};

// Fills the process-wide slot-name and slot-hash tables; the animation module's start calls it once, and
// the lookups below build them on first use when it has not.
void BuildClipCurveSlotTable();
// Name of a slot (0 to 133), or null.
const char* ClipCurveSlotName(int slot);
// The slot whose name has this CRC-32, or -1.
int FindClipCurveSlot(uint32_t nameHash);

// Every m_IndexArray entry that names no curve of the clip (below -1, or not below ClipCurveCount) becomes
// -1, so the samplers and the pose builders never index past the clip's curves or its sampled values. Runs
// once when the clip's constant is read, before any evaluation shares it; answers how many entries it
// cleared.
int CheckClipCurveSlots(ClipMuscleConstant& clipConstant);

// The clip time in seconds for a normalised state time. Looping takes the fraction of time + cycleOffset
// (signed, as modf gives it; its integral part goes to wholeCycles), else time clamped to 0..1; reversing
// then plays 1 - n. normalised receives n.
float ClipLocalTime(float time, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                    float& normalised, float& wholeCycles);

// One transform from its seven slots at clipTime (seconds): a missing slot gives 0, a missing Q.w 1; the
// rotation is normalised (length 0 gives the identity), the scale is 1. clipMemory is the clip's cache.
void SampleClipMotionTransform(math::xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                               float clipTime);
void SampleClipRootTransform(math::xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                             float clipTime);
// goalIndex 0 to 3: left foot, right foot, left hand, right hand.
void SampleClipGoalTransform(math::xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                             float clipTime, int goalIndex);

// A human clip's root and foot goals at the input's previous time into m_PrevRootX, m_PrevLeftFootX and
// m_PrevRightFootX; nothing else of the frame changes.
void SampleHumanPreviousFrame(const ClipMuscleConstant& clipConstant, const ClipMotionInput& input,
                              MotionFrame& motionFrame, ClipSampleCache& clipMemory);

// The whole human pose from curve values already sampled (indexed by the clip's curve indices).
void SampleClipHumanPose(const ClipMuscleConstant& clipConstant, const float* values, HumanPose& pose);
// The human pose of the clip's first values: each slot's m_Start in deltas (the clip's m_ValueArrayDelta).
void SampleClipStartHumanPose(const ClipMuscleConstant& clipConstant, const ValueDelta* deltas, HumanPose& pose);
} // namespace velarin
