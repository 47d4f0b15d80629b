#pragma once
// One Animator's controller evaluation: the state-machine pass advances every state machine of the
// controller; the layer pass samples the clips of each layer's current and next state, blends them into the
// layer's result and the layers from the bottom up into the frame result (animated values, the root-motion
// frame and, for a human, the human pose), writes curve-driven parameters back and, for a human, moves the
// pivot between the feet and computes the frame's avatar transform.
//
// Both passes touch only the Animator's own records (frame input and result, runtime state, scratch) and
// read the shared constants, the animation set and the clips without locks; they allocate nothing. What is
// missing switches steps off: no controller, no state machine, a layer without one, a leaf without clip.

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/SkeletonValueCopy.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// Per avatar skeleton node its position, rotation and scale value slots (-1: none).
using NodeSlotMap = SkeletonTQSMap;

// What the controller binding set hands the layer pass.
struct ControllerEvalContext
{
    const ValueArrayConstant* m_AnimatedValueConstant = nullptr; // everything the clips animate
    const ValueArray* m_DefaultValues = nullptr;                 // their values when nothing animates them
    const NodeSlotMap* m_NodeSlotMap = nullptr;                  // per avatar skeleton node; null when none
    const uint8_t* m_LayerGenericRootMotion = nullptr;           // per layer: its generic root motion joins the frame's
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
};

void RunStateMachinePass(const ControllerConstant* controller, AvatarFrameInput& input, AvatarRuntimeState& state,
                         AvatarScratch& scratch, const AnimationSet* animationSet);
void RunLayerPass(const ControllerEvalContext& context, const AvatarFrameInput& input, AvatarFrameResult& result,
                  AvatarRuntimeState& state, AvatarScratch& scratch, ClipMemorySet* clipMemory);

// One layer's sources blended into the layer buffers of the scratch (layer 0 passes the frame result, into
// whose values its first source is written); answers the source count, and direct when layer 0's only
// source at full weight is the frame's values already.
uint32_t SampleLayer(const ControllerEvalContext& context, const AvatarFrameInput& input, uint32_t layerIndex,
                     AvatarRuntimeState& state, AvatarScratch& scratch, AvatarFrameResult* frameResult,
                     ClipMemorySet& clipMemory, bool& direct);

// The layer's motion into the frame's: layer 0 copies, other layers with weight above 0 add or override.
void ApplyLayerMotion(const MotionFrame& layerMotion, uint32_t layerIndex, float weight, bool additive,
                      MotionFrame& frameMotion, bool generic, bool humanoid, const HumanPoseMask& bodyMask);
// The layer's pose into the frame's under the body mask (hand bits kept only for the hands the human has);
// the base pose follows layer 0 and the layers whose mask holds the root.
void ApplyLayerHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, float weight, bool additive, HumanPose& framePose,
                         HumanPose& frameBasePose);
} // namespace velarin
