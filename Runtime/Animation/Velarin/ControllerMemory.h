#pragma once
// The persistent run-time state of one Animator's controller: per state machine its run state, per layer
// the snapshot of an interrupted transition's blend and the layer weight, and the parameter values. It
// lives from the binding of the controller side to its release and is what the recorder copies per frame.

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/MotionFrame.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// What a layer had blended when a transition was interrupted, so the new one fades from it.
struct LayerTransitionSnapshot
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionFrame> m_MotionBlending;  // null unless the avatar has motion
    OffsetPtr<HumanPose> m_HumanPoseBlending; // null unless humanoid
    float m_BlendFactor = 0.0f;
};

struct ControllerRuntimeState
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineRunState>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    // The stored name, spelling included: recorded states and tools address the field by it.
    OffsetPtr<LayerTransitionSnapshot> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
};

// avatar and animatedValues may be null (no avatar; a set that animates nothing). Null when the allocator
// runs out; nothing is left allocated then.
ControllerRuntimeState* CreateControllerRuntimeState(const ControllerConstant& controller, const AvatarConstant* avatar,
                                                     const AnimationSet& animationSet,
                                                     const ValueArrayConstant* animatedValues,
                                                     memory::Allocator& allocator);
void DestroyControllerRuntimeState(ControllerRuntimeState* state, memory::Allocator& allocator);
} // namespace velarin
