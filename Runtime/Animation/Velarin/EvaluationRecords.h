#pragma once
// The records one Animator's evaluation works on: its frame input, the persistent avatar state, the scratch
// records of the avatar and the controller with the motion-set source slots, and the frame result; their
// create and destroy operations (every destroy takes null); and the builders that assemble an avatar
// constant and a controller constant at run time (test fixtures, the content builder and the one-layer
// controller of clip sampling use them).
//
// Every buffer the passes fill is made here, sized from the source count, the layer count and the largest
// motion-set count, so the passes allocate nothing. Records holding transforms are aligned to 16 bytes.

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/MotionFrame.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// The avatar drives a human, or names a generic root-motion node; either way its evaluation has motion.
inline bool AvatarHasRootMotionBone(const AvatarConstant* avatar)
{
    return avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;
}
inline bool AvatarHasMotion(const AvatarConstant* avatar)
{
    return avatar != nullptr && (AvatarIsHuman(*avatar) || avatar->m_RootMotionBoneIndex != -1);
}

struct AvatarFrameInput
{
    LayerGotoRequest* m_GotoRequests = nullptr; // one per layer while a controller is bound
    uint32_t m_GotoRequestCount = 0;
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;          // clamped to 0..5 for the humanoid clip evaluation
    float m_TargetNormalizedTime = 1.0f; // passed to it as well
    float m_FeetPivotActivation = 1.0f;  // scales the pivot correction
};

struct alignas(16) AvatarRuntimeState
{
    OffsetPtr<ControllerRuntimeState> m_ControllerMemory;
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f; // 0 the left foot, 1 the right
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct AvatarFrameResult
{
    ValueArray* m_Values = nullptr;         // animated values, while a controller is bound
    SkeletonPose* m_SkeletonPose = nullptr; // of the avatar skeleton
    MotionFrame* m_MotionFrame = nullptr;   // when the avatar has motion
    HumanPose* m_BaseHumanPose = nullptr;   // layer 0 and the layers whose mask holds the root
    HumanPose* m_HumanPose = nullptr;       // every layer
};

// Per source slot a value array, a motion frame (with motion) and a human pose (humanoid), and its weight.
struct MotionSetSources
{
    uint32_t m_Count = 0;
    ValueArray** m_Values = nullptr;
    MotionFrame** m_Motions = nullptr;
    HumanPose** m_HumanPoses = nullptr;
    float* m_Weights = nullptr;
    const ValueArray** m_BlendInputs = nullptr; // what a value blend reads, filled per layer
};

// A clip one layer sampled this frame.
struct EvaluatedClip
{
    int32_t m_ClipID = -1; // position in the controller's clip list
    int32_t m_LayerIndex = -1;
    float m_Weight = 0.0f;
    float m_PreviousTime = 0.0f; // clip seconds
    float m_CurrentTime = 0.0f;
    uint8_t m_Flags = 0; // 1: played backwards
};

struct ControllerScratch
{
    StateMachineScratch** m_StateMachineScratch = nullptr;
    StateMachineResult** m_StateMachineResults = nullptr;
    uint32_t m_StateMachineCount = 0;
    float* m_MotionSetWeights = nullptr;
    uint32_t m_MotionSetWeightCount = 0;
    MotionSetSources* m_Sources = nullptr;
    ValueArray* m_LayerValues = nullptr;
    // Where the layer just sampled left its values: the layer values, or its only source's slot when that
    // source plays at full weight (no copy is made then).
    const ValueArray* m_LayerResult = nullptr;
    MotionFrame* m_LayerMotion = nullptr;  // with motion
    HumanPose* m_LayerHumanPose = nullptr; // humanoid
    uint32_t m_EvaluatedClipCount = 0;
    uint32_t m_EvaluatedClipCapacity = 0; // layers x sources
    EvaluatedClip* m_EvaluatedClips = nullptr;
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueMask* m_SourceMask = nullptr;
    ValueMask* m_LayerMask = nullptr;
    ValueMask* m_UnwrittenMask = nullptr;
    uint8_t* m_ConsumedBools = nullptr; // per bool slot of the parameters; null without bools or triggers
    uint32_t m_ConsumedBoolCount = 0;
    bool m_IKPending = false;
    bool m_WriteBackPending = false;
};

struct alignas(16) AvatarScratch
{
    SkeletonPose* m_HumanPoses[3] = {};      // human skeleton: local, global, scratch
    SkeletonPose* m_RootMotionPoses[2] = {}; // root-motion skeleton: local, global
    HumanPose* m_HumanPose = nullptr;
    ControllerScratch* m_ControllerScratch = nullptr;
    math::xform m_AvatarX;     // this frame's avatar transform
    math::float4 m_FootSpeeds; // left in x, right in z
    uint8_t m_IKOnFeet = 0;
};

AvatarFrameInput* CreateAvatarFrameInput(memory::Allocator& allocator);
void DestroyAvatarFrameInput(AvatarFrameInput* input, memory::Allocator& allocator);
AvatarRuntimeState* CreateAvatarRuntimeState(memory::Allocator& allocator);
void DestroyAvatarRuntimeState(AvatarRuntimeState* state, memory::Allocator& allocator);
AvatarScratch* CreateAvatarScratch(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator);
AvatarFrameResult* CreateAvatarFrameResult(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                           memory::Allocator& allocator);
void DestroyAvatarFrameResult(AvatarFrameResult* result, memory::Allocator& allocator);

// The controller side of the frame input and result: one zeroed goto request per layer and the animated
// values. False without memory (nothing is left allocated then); the release takes what is there.
bool CreateControllerFrameRecords(AvatarFrameInput& input, AvatarFrameResult& result,
                                  const ControllerConstant& controller, const ValueArrayConstant& animatedValues,
                                  memory::Allocator& allocator);
void DestroyControllerFrameRecords(AvatarFrameInput& input, AvatarFrameResult& result, memory::Allocator& allocator);

ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant* avatar,
                                           const AnimationSet& animationSet, const ValueArrayConstant& animatedValues,
                                           memory::Allocator& allocator);
void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator);
MotionSetSources* CreateMotionSetSources(uint32_t sourceCount, const ValueArrayConstant& animatedValues,
                                         bool hasRootMotion, bool humanoid, memory::Allocator& allocator);
void DestroyMotionSetSources(MotionSetSources* sources, memory::Allocator& allocator);

// A layer with body mask 0, no skeleton mask, override blending, IK pass on and synced timing off; the
// caller sets the rest. CreateLayerConstant also sets the state machine and motion set, weight 1 and
// binding 0.
LayerConstant* NewLayerConstant(memory::Allocator& allocator);
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator);

// The five records (null stays null) become the constant's own pointers; with a human the human-to-avatar
// node map and its inverse are built, else with a root-motion bone the root-motion-to-avatar map. Empty
// constant (all null, index -1): pass nulls and -1.
AvatarConstant* BuildAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                    Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                    const math::xform& rootMotionBoneX, memory::Allocator& allocator);
// Frees the maps the builder made and the record; what it points to is the caller's.
void FreeAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator);

// The record with its layer and state machine arrays, and every (layer, state) pair's leaf range from one
// running sum over the layers in order.
ControllerConstant* BuildControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
                                            uint32_t stateMachineCount, StateMachineConstant* const* stateMachines,
                                            ValueArrayConstant* values, ValueArray* defaultValues,
                                            memory::Allocator& allocator);
// Frees the two arrays and the record; the layers, state machines and values are the caller's.
void FreeControllerConstant(ControllerConstant* controller, memory::Allocator& allocator);
} // namespace velarin
