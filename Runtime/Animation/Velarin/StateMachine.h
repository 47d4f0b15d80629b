#pragma once
// State machine evaluation: once per frame one state machine advances its current state's normalized time,
// decides whether a transition fires (any-state transitions first, then the current state's own), runs
// transitions and play requests as cross-fades, and lists the weighted clips of every motion set for the
// current and the next state. Also the builders of the constants and the records one evaluation uses.

#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// Running-transition ids: below 20000 an index into the current state's transitions, 20000 + the index of
// an any-state transition, 30000 a cross-fade started by a play request (no transition record).
constexpr uint32_t kAnyStateTransitionIdBase = 20000;
constexpr uint32_t kPlayRequestTransitionId = 30000;

enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7
};

struct StateMachineRunState
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

// A layer's pending play or cross-fade; state id 0 is a request a firing transition made for its own
// destination.
struct LayerGotoRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TimeOffset = 0.0f; // seconds
};

struct StateMachineFrameInput
{
    float m_DeltaTime = 0.0f; // seconds
    const ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr; // per motion set
    LayerGotoRequest* m_GotoRequest = nullptr;
};

struct MotionSetLeaves
{
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    uint32_t* m_ClipIndices = nullptr; // positions in the controller's clip list
    float* m_Weights = nullptr;
    bool* m_Reverse = nullptr;
    bool* m_Mirror = nullptr;
    float* m_CycleOffsets = nullptr;
};

struct StateResult
{
    uint32_t m_MotionSetCount = 0;
    MotionSetLeaves* m_MotionSets = nullptr;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    bool m_IKOnFeet = false;
};

struct StateMachineResult
{
    float m_BlendWeight = 0.0f; // of the next state
    StateResult m_CurrentState;
    StateResult m_NextState;
};

struct StateMachineScratch
{
    uint32_t m_MotionSetCount = 0;
    BlendTreeParams** m_Params = nullptr;
    BlendTreeLeafList** m_LeafLists = nullptr;
    BlendTreeNodeScratch** m_NodeScratch = nullptr;
    const ValueArrayConstant* m_Parameters = nullptr; // the controller's parameter table
    // One byte per bool value slot, set for a trigger a completed transition consumed; the caller resets
    // the flagged triggers after every state machine ran.
    uint8_t* m_ConsumedTriggers = nullptr;
    uint32_t m_ConsumedTriggerCount = 0;
};

int32_t StateMachineFindState(const StateMachineConstant& stateMachine, uint32_t id);
const TransitionConstant* StateMachineGetTransition(const StateMachineConstant& stateMachine,
                                                    const StateConstant& state, uint32_t transitionId);
const BlendTreeConstant* StateGetBlendTree(const StateConstant& state, uint32_t motionSet);

StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
                                   bool ikOnFeet, bool mirror, float cycleOffset, BlendTreeConstant* const* blendTrees,
                                   uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t tagID, bool loop,
                                   memory::Allocator& allocator);
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount,
                                                 uint32_t defaultState, TransitionConstant* const* anyStateTransitions,
                                                 uint32_t anyStateCount, uint32_t motionSetCount,
                                                 memory::Allocator& allocator);

StateMachineRunState* CreateStateMachineRunState(const StateMachineConstant& stateMachine,
                                                 memory::Allocator& allocator);
void DestroyStateMachineRunState(StateMachineRunState* runState, memory::Allocator& allocator);
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& stateMachine, uint32_t leafCapacity,
                                               memory::Allocator& allocator);
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator);
StateMachineResult* CreateStateMachineResult(const StateMachineConstant& stateMachine, uint32_t leafCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineResult(StateMachineResult* result, memory::Allocator& allocator);

void StateMachineEvaluate(const StateMachineConstant& stateMachine, const StateMachineFrameInput& input,
                          StateMachineResult& result, StateMachineRunState& runState, StateMachineScratch& scratch,
                          const BlendTreeClipList& clipList);
} // namespace velarin
