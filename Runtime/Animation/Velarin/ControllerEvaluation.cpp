/*
 * Plays an animation controller for one frame in two passes that share the controller scratch and
 * the avatar's controller memory. RunStateMachinePass advances the state machines and leaves their
 * results in the scratch; RunLayerPass reads those results, so it has to come second. For each
 * layer it lets SampleLayer sample the clips of the current and next state into source slots and
 * blend them, then lays the result over the frame's values, motion and human poses. The source
 * slots and the layer buffers are reused by the next layer, so a layer's result has to be applied
 * before another is sampled.
 */
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"

#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/GenericRootMotion.h"
#include "Runtime/Animation/Velarin/HumanClipMotion.h"
#include "Runtime/Animation/Velarin/HumanPass.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velarin
{
namespace
{
using math::float4;
using math::xform;

// What every step of one layer's evaluation reads.
struct LayerFrame
{
    const ControllerEvalContext& context;
    const AvatarFrameInput& input;
    AvatarRuntimeState& state;
    AvatarScratch& scratch;
    ControllerScratch& controllerScratch;
    ControllerRuntimeState& memory;
    ClipMemorySet& clipMemory;
    // When set, the layer's first clip is sampled straight into these values instead of a source
    // slot, which saves a copy.
    AvatarFrameResult* frameResult; // layer 0 only
    const LayerConstant& layer;
    uint32_t layerIndex;
    const StateMachineResult& machineResult;
    const StateMachineRunState& run;
    // Null when the layer index lies beyond the layers the controller memory holds; interrupted
    // transitions are then not blended in and nothing is saved for later.
    LayerTransitionSnapshot* snapshot;
    bool humanoid;
    bool generic;
    bool hasMotion;
    bool additive;
    // The first source went straight into the frame values (layer 0).
    bool firstInFrame = false;
};

// Decides both whether a state is sampled and how the transition weight is shared out, so a state
// without leaves in this motion set leaves the other one at full weight.
bool HasLeaves(const StateResult& state, uint32_t motionSet)
{
    return motionSet < state.m_MotionSetCount && state.m_MotionSets != nullptr &&
           state.m_MotionSets[motionSet].m_Count > 0;
}

const LayerConstant* LayerAt(const ControllerConstant& controller, uint32_t i)
{
    return i < controller.m_LayerCount ? controller.m_LayerArray[i].Get() : nullptr;
}

// The state machine a layer plays, when it has one that the records know.
bool LayerMachine(const LayerConstant* layer, const ControllerRuntimeState& memory, const ControllerScratch& scratch,
                  uint32_t& machine)
{
    if (layer == nullptr || layer->m_StateMachineIndex == kNoStateMachine)
        return false;
    // The index comes from the constant, while the memory and the scratch have counts of their
    // own, so it is checked against both before either array is read.
    machine = layer->m_StateMachineIndex;
    return machine < memory.m_StateMachineCount && machine < scratch.m_StateMachineCount &&
           !memory.m_StateMachineMemory[machine].IsNull() && scratch.m_StateMachineResults[machine] != nullptr;
}

// Takes the mask by value, so the layer's constant stays as it is while the bits of hands this
// skeleton lacks are cleared in the copy.
HumanPoseMask HandAdjustedMask(const Human& human, HumanPoseMask mask)
{
    if (!human.m_HasLeftHand)
        SetHumanPoseMaskBit(mask, kMaskLeftHandBit, false);
    if (!human.m_HasRightHand)
        SetHumanPoseMaskBit(mask, kMaskRightHandBit, false);
    return mask;
}

// One state's leaves of the layer's motion set, sampled into the next source slots.
void SampleStateMotion(LayerFrame& f, bool next, uint32_t& count, float stateWeight)
{
    // Appends to the slots already filled: count is the next free slot on entry and the number of
    // filled slots on return. The current and the next state therefore go through here one after
    // the other with the same counter.
    const StateResult& stateResult = next ? f.machineResult.m_NextState : f.machineResult.m_CurrentState;
    const uint32_t motionSet = f.layer.m_StateMachineMotionSetIndex;
    if (!HasLeaves(stateResult, motionSet))
        return;
    const MotionSetLeaves& leaves = stateResult.m_MotionSets[motionSet];
    const AnimationSet& set = *f.context.m_AnimationSet;
    ControllerScratch& cs = f.controllerScratch;
    MotionSetSources& sources = *cs.m_Sources;
    ClipSampleBuffer* buffer = f.clipMemory.m_Buffer;
    // Leaves beyond the last slot are dropped. Because count moves only once a leaf has been
    // sampled, skipped leaves leave no gap: of three leaves whose second has no clip, the first
    // and third land in slots 0 and 1.
    for (uint32_t h = 0; h < leaves.m_Count && count < sources.m_Count; ++h)
    {
        const uint32_t clipIndex = leaves.m_ClipIndices[h];
        if (clipIndex >= set.m_ClipCount || clipIndex >= f.clipMemory.m_ClipCount)
            continue;
        const AnimationSetClip& record = set.m_ClipArray[clipIndex];
        ClipSampleCache* cache = f.clipMemory.m_Caches[clipIndex];
        if (record.m_Clip == nullptr || record.m_Clip->m_Clip.IsNull() || cache == nullptr || buffer == nullptr)
            continue;
        const ClipMuscleConstant& clip = *record.m_Clip;
        const uint32_t slot = count;
        const bool reverse = leaves.m_Reverse[h];

        ClipMotionInput motionInput;
        motionInput.m_CurrentTime = stateResult.m_Time;
        motionInput.m_PreviousTime = stateResult.m_PreviousTime;
        motionInput.m_TargetIndex = std::clamp(f.input.m_TargetIndex, 0, 5);
        motionInput.m_TargetTime = f.input.m_TargetNormalizedTime;
        motionInput.m_Reverse = reverse ? 1 : 0;
        motionInput.m_Mirror = leaves.m_Mirror[h] ? 1 : 0;
        motionInput.m_CycleOffset = leaves.m_CycleOffsets[h];
        MotionFrame* motion = f.hasMotion ? sources.m_Motions[slot] : nullptr;
        if (motion != nullptr)
        {
            if (f.humanoid)
                SampleHumanPreviousFrame(clip, motionInput, *motion, *cache);
            else
                ComputeGenericRootMotion(clip, motionInput, *motion, *cache);
        }

        // Only the first source of layer 0 goes into the frame values. After an interrupted
        // transition slot 0 already holds the snapshot and count starts at 1, so each clip goes to
        // a slot then.
        const bool intoFrame = f.frameResult != nullptr && count == 0;
        ValueArray& destination = intoFrame ? *f.frameResult->m_Values : *sources.m_Values[slot];
        if (intoFrame)
            f.firstInFrame = true;
        // The clip's own offset and the leaf's add up, for example 0.25 and 0.5 to 0.75. The
        // motion input above carries the leaf's part alone, as the motion functions are handed the
        // clip as well.
        const float cycleOffset = clip.m_CycleOffset + leaves.m_CycleOffsets[h];
        float normalised = 0.0f;
        float cycles = 0.0f;
        // Both calls write to normalised and cycles. The call for the current time has to come
        // last, because the loop blend below scales by normalised and needs the current time's
        // value.
        const float previousTime = ClipLocalTime(stateResult.m_PreviousTime, clip.m_StartTime, clip.m_StopTime,
                                                 cycleOffset, clip.m_LoopTime, reverse, normalised, cycles);
        const float clipTime = ClipLocalTime(stateResult.m_Time, clip.m_StartTime, clip.m_StopTime, cycleOffset,
                                             clip.m_LoopTime, reverse, normalised, cycles);
        SampleClip(*clip.m_Clip, *cache, clipTime, buffer->m_Values);
        // Limits what is read from the shared sample buffer to the curves this clip has and the
        // buffer can hold: 150 curves with a buffer of 200 give 150. The next leaf samples into
        // the same buffer, so everything that needs these samples has to run within this
        // iteration.
        const uint32_t sampled = std::min(buffer->m_Count, cache->m_CurveCount);
        const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
        // An additive clip without loop blend or motion (whose gravity weight reads the values before they are
        // made relative) is written relative to its start in the same pass.
        const bool relativeWritten = f.additive && !loopBlend && motion == nullptr;
        if (relativeWritten)
            WriteClipRelativeValues(*f.context.m_DefaultValues, buffer->m_Values, sampled, clip, record,
                                    set.m_IntegerStride, *cs.m_StartValues, destination, *cs.m_SourceMask);
        else
            WriteClipValues(*f.context.m_DefaultValues, buffer->m_Values, sampled, record, set.m_IntegerStride,
                            destination, *cs.m_SourceMask);
        // The layer's first source copies its mask into the layer mask, later ones unite theirs with it.
        if (count == 0)
            CopyValueMask(*cs.m_LayerMask, *cs.m_SourceMask);
        else
            UniteValueMask(*cs.m_LayerMask, *cs.m_SourceMask);
        // Fills the start values that the relative step and the loop blend read further down, so
        // it has to precede both. Stop values are requested only for a loop blend. A clip already
        // written relative without a loop blend needs neither.
        if ((f.additive && !relativeWritten) || loopBlend)
            WriteClipRootValues(clip, record, *cs.m_SourceMask, *cs.m_StartValues,
                                loopBlend ? cs.m_StopValues : nullptr);

        // The human evaluation reads the sampled value of every curve the clip's slots name.
        if (f.humanoid && motion != nullptr && sources.m_HumanPoses != nullptr && sampled >= ClipCurveCount(clip))
        {
            HumanPose& pose = *sources.m_HumanPoses[slot];
            EvaluateHumanClipMotion(clip, motionInput, buffer->m_Values, *motion, pose, *cache);
            const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
            // On an additive layer the pose becomes a difference from the clip's own start pose.
            // The root motion is first composed into the pose's root so that the difference
            // includes it; then the goals are set to a default transform and the motion frame is
            // reset, so the movement is not counted a second time as motion.
            if (f.additive && f.scratch.m_HumanPose != nullptr && deltas != nullptr &&
                clip.m_ValueArrayDeltaCount >= ClipCurveCount(clip))
            {
                HumanPose& startPose = *f.scratch.m_HumanPose;
                SampleClipStartHumanPose(clip, deltas, startPose);
                if (clip.m_Mirror)
                    MirrorHumanPose(startPose);
                pose.m_RootX = math::Compose(motion->m_MotionX, pose.m_RootX);
                HumanPoseDifference(pose, pose, startPose);
                for (HumanGoal& goal : pose.m_GoalArray)
                    goal.m_X = xform();
                ResetMotionFrame(*motion);
            }
        }
        else if (f.generic && motion != nullptr)
        {
            // An additive generic clip contributes no root motion of its own.
            if (f.additive)
                ResetMotionFrame(*motion);
            else
                RebaseRootMotionChains(f.context, *motion, *cs.m_StartValues, *cs.m_StopValues, destination, f.scratch);
        }
        // Runs after the motion resets above, which would otherwise wipe the weight, and before
        // the values are made relative, which would turn a weight curve that stays at 1 into 0.
        // The curve counts only where the source mask says this clip wrote it; otherwise the
        // clip's m_LoopBlendPositionY setting gives 1 or 0.
        if (motion != nullptr)
        {
            const int32_t gravity = set.m_GravityWeightIndex;
            if (gravity >= 0 && static_cast<uint32_t>(gravity) < destination.m_FloatCount &&
                cs.m_SourceMask->m_FloatValues[gravity] == 1)
                motion->m_GravityWeight = destination.m_FloatValues[gravity];
            else
                motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
        }
        // Skipped when the values were written relative in the first place, or the start would be
        // subtracted twice: a sample of 5 with a start of 2 is already stored as 3 and would drop
        // to 1.
        if (f.additive && !relativeWritten)
            RelativeToValueArray(*cs.m_StartValues, destination, *cs.m_SourceMask);
        if (loopBlend)
            AddScaledValueDifference(*cs.m_StartValues, *cs.m_StopValues, destination, normalised, *cs.m_SourceMask);

        // The state's share times the leaf's share within its blend tree: a state at 0.75 with a
        // leaf at 0.4 gives 0.3. The layer's own weight is not part of it and is applied later by
        // RunLayerPass.
        sources.m_Weights[slot] = stateWeight * leaves.m_Weights[h];
        // A full list only stops the recording; the clip still takes part in the blend.
        if (cs.m_EvaluatedClipCount < cs.m_EvaluatedClipCapacity)
        {
            EvaluatedClip& evaluated = cs.m_EvaluatedClips[cs.m_EvaluatedClipCount++];
            evaluated.m_ClipID = static_cast<int32_t>(clipIndex);
            evaluated.m_LayerIndex = static_cast<int32_t>(f.layerIndex);
            evaluated.m_Weight = sources.m_Weights[slot];
            evaluated.m_PreviousTime = previousTime;
            evaluated.m_CurrentTime = clipTime;
            evaluated.m_Flags = reverse ? 1 : 0;
        }
        ++count;
    }
}

// Leaves room for rounding in multiplied weights: 0.9999995 passes as full, 0.9999 does not.
bool FullWeight(float weight)
{
    return std::fabs(weight - 1.0f) < 1e-6f;
}

// Returns true only when the layer's finished result already sits in the frame values. In the
// other cases m_LayerResult points at the values to lay over the frame, either the layer buffer or
// the single source's slot.
bool BlendLayerValues(LayerFrame& f, uint32_t count)
{
    ControllerScratch& cs = f.controllerScratch;
    MotionSetSources& sources = *cs.m_Sources;
    const ValueMask& layerMask = *cs.m_LayerMask;
    const ValueArray* first = f.firstInFrame ? f.frameResult->m_Values : (count > 0 ? sources.m_Values[0] : nullptr);
    bool direct = false;
    cs.m_LayerResult = cs.m_LayerValues;
    if (count == 1 && FullWeight(sources.m_Weights[0]))
    {
        // The only source at full weight is the layer's result as it stands: in the frame values for layer 0,
        // else in its slot, which the layer step reads under the layer mask as it would read a copy.
        if (f.firstInFrame)
            direct = true;
        else
            cs.m_LayerResult = first;
    }
    else if (count > 0)
    {
        // The inputs are gathered in a separate pointer array because the first source may live in
        // the frame values while the others are in their slots.
        sources.m_BlendInputs[0] = first;
        for (uint32_t i = 1; i < count; ++i)
            sources.m_BlendInputs[i] = sources.m_Values[i];
        // An additive layer passes no default values, since its sources hold differences from the
        // clips' starts and not absolute values.
        WeightedSumOfValueArrays(f.additive ? nullptr : f.context.m_DefaultValues, *cs.m_LayerValues,
                                 sources.m_BlendInputs, sources.m_Weights, count, layerMask);
    }
    else
    {
        CopyValuesUnderMask(*f.context.m_DefaultValues, *cs.m_LayerValues, layerMask);
    }
    // Saves the blended result on each frame of a transition, so that if the transition is
    // interrupted SampleLayer can use the last saved blend as its first source. By now SampleLayer
    // has copied an older snapshot into slot 0, so it may be overwritten here.
    if (f.run.m_InTransition && f.snapshot != nullptr && !f.snapshot->m_DynamicValuesBlending.IsNull() &&
        !f.snapshot->m_DynamicValuesBlendingMask.IsNull())
    {
        // A direct layer 0 left its result in the frame values; the layer buffer holds nothing of this frame.
        const ValueArray& result = direct ? *f.frameResult->m_Values : *cs.m_LayerResult;
        CopyValuesUnderMask(result, *f.snapshot->m_DynamicValuesBlending, layerMask);
        CopyValueMask(*f.snapshot->m_DynamicValuesBlendingMask, layerMask);
    }
    return direct;
}

// With no source the layer motion keeps what an earlier layer left there, which is why
// RunLayerPass applies it only when the source count is above zero. Unlike the values, a single
// full-weight source is copied, so the result is in the layer buffer either way.
void BlendLayerMotion(LayerFrame& f, uint32_t count)
{
    ControllerScratch& cs = f.controllerScratch;
    MotionSetSources& sources = *cs.m_Sources;
    if (cs.m_LayerMotion == nullptr || count == 0)
        return;
    if (count == 1 && FullWeight(sources.m_Weights[0]))
        CopyMotionFrame(*cs.m_LayerMotion, *sources.m_Motions[0], f.generic, f.humanoid, f.layer.m_BodyMask);
    else
        BlendMotionFrames(*cs.m_LayerMotion, sources.m_Motions, sources.m_Weights, static_cast<int>(count), f.generic,
                          f.humanoid, f.layer.m_BodyMask);
    if (f.run.m_InTransition && f.snapshot != nullptr && !f.snapshot->m_MotionBlending.IsNull())
        CopyMotionFrame(*f.snapshot->m_MotionBlending, *cs.m_LayerMotion, f.generic, f.humanoid, f.layer.m_BodyMask);
}

// Follows the same pattern as the motion: one full source is copied, several are blended, and the
// result is saved during a transition for a possible interruption.
void BlendLayerHumanPose(LayerFrame& f, uint32_t count)
{
    ControllerScratch& cs = f.controllerScratch;
    MotionSetSources& sources = *cs.m_Sources;
    if (cs.m_LayerHumanPose == nullptr || sources.m_HumanPoses == nullptr || count == 0)
        return;
    if (count == 1 && FullWeight(sources.m_Weights[0]))
        CopyHumanPose(*cs.m_LayerHumanPose, *sources.m_HumanPoses[0], false);
    else
        BlendHumanPoses(*cs.m_LayerHumanPose, sources.m_HumanPoses, sources.m_Weights, static_cast<int>(count));
    if (f.run.m_InTransition && f.snapshot != nullptr && !f.snapshot->m_HumanPoseBlending.IsNull())
        CopyHumanPose(*f.snapshot->m_HumanPoseBlending, *cs.m_LayerHumanPose, false);
}

// The speed of one foot goal of a slot against where the slot's previous frame had it.
float FootSpeed(const MotionFrame& motion, const HumanGoal& goal, const xform& previous, float deltaTime)
{
    // Carries the goal through this frame's motion delta into the space of the previous foot
    // transform, then measures the offset in that transform's own rotation and scale. An offset of
    // length 0.05 over 0.02 seconds gives a speed of 2.5. The caller has to rule out a zero
    // deltaTime.
    const float4 p = motion.m_DX.t + math::QuatRotate(motion.m_DX.q, motion.m_DX.s * goal.m_X.t);
    const float4 v = math::QuatRotate(math::QuatConj(previous.q), p - previous.t) * math::Reciprocal(previous.s);
    return math::Length3(v) / deltaTime;
}

// Keeps the highest speed of each foot over the sources of all layers, left in x and right in z;
// RunLayerPass zeroes them once per frame. Blend weights are not considered, so a faintly weighted
// clip with a fast foot counts in full. A zero time step returns early because FootSpeed divides
// by it.
void UpdateFootSpeeds(LayerFrame& f, uint32_t count)
{
    const MotionSetSources& sources = *f.controllerScratch.m_Sources;
    const float dt = f.input.m_DeltaTime;
    if (!f.humanoid || dt == 0.0f || sources.m_Motions == nullptr || sources.m_HumanPoses == nullptr)
        return;
    float4& speeds = f.scratch.m_FootSpeeds;
    for (uint32_t s = 0; s < count; ++s)
    {
        const MotionFrame& motion = *sources.m_Motions[s];
        const HumanPose& pose = *sources.m_HumanPoses[s];
        speeds.x = std::max(speeds.x, FootSpeed(motion, pose.m_GoalArray[kLeftFootGoal], motion.m_PrevLeftFootX, dt));
        speeds.z = std::max(speeds.z, FootSpeed(motion, pose.m_GoalArray[kRightFootGoal], motion.m_PrevRightFootX, dt));
    }
}

void PivotAndFrameTransform(const ControllerEvalContext& context, const AvatarFrameInput& input,
                            AvatarFrameResult& result, AvatarRuntimeState& state, AvatarScratch& scratch)
{
    if (result.m_MotionFrame == nullptr || result.m_HumanPose == nullptr)
        return;
    MotionFrame& motion = *result.m_MotionFrame;
    // Shifts the motion so that the pivot point stays where the last frame had it. m_Pivot and
    // m_PivotWeight still hold the last frame's values here, so this has to run before they are
    // updated below; on the first evaluation there is no earlier pivot to hold on to.
    if (!state.m_FirstEval)
    {
        const float4 p = math::Lerp(motion.m_PrevLeftFootX.t, motion.m_PrevRightFootX.t, state.m_PivotWeight);
        float4 d = state.m_Pivot - p;
        // Only the horizontal drift is corrected, so height changes in the motion are kept.
        // m_FeetPivotActivation then scales the correction: 0 leaves the motion alone, 1 applies
        // the whole shift.
        d.y = 0.0f;
        d.w = 0.0f;
        d = d * input.m_FeetPivotActivation;
        motion.m_DX.t = motion.m_DX.t + math::QuatRotate(motion.m_DX.q, motion.m_DX.s * d);
        motion.m_DX.t.w = 0.0f;
    }
    const float left = scratch.m_FootSpeeds.x;
    const float right = scratch.m_FootSpeeds.z;
    // Moves the pivot towards the slower foot, where 0 is the left and 1 the right. With left 0
    // and right 1 it is 0.25 / 1.5, about 0.17, close to the left foot; with both at rest it is
    // 0.25 / 0.5 = 0.5. The constants also keep the division defined when neither foot moves.
    state.m_PivotWeight = std::clamp((left + 0.25f) / (left + right + 0.5f), 0.0f, 1.0f);
    state.m_Pivot = math::Lerp(result.m_HumanPose->m_GoalArray[kLeftFootGoal].m_X.t,
                               result.m_HumanPose->m_GoalArray[kRightFootGoal].m_X.t, state.m_PivotWeight);
    // The human scale is applied to a copy, so the motion frame keeps its unscaled delta. The new
    // avatar transform goes to the scratch, and the one in the state stays at its old value here.
    xform delta = motion.m_DX;
    delta.t = delta.t * context.m_Avatar->m_Human->m_Scale;
    scratch.m_AvatarX = math::Compose(state.m_AvatarX, delta);
}
} // namespace

void RunStateMachinePass(const ControllerConstant* controller, AvatarFrameInput& input, AvatarRuntimeState& state,
                         AvatarScratch& scratch, const AnimationSet* animationSet)
{
    ControllerRuntimeState* memory = state.m_ControllerMemory.Get();
    ControllerScratch* cs = scratch.m_ControllerScratch;
    if (controller == nullptr || animationSet == nullptr || memory == nullptr || cs == nullptr)
        return;
    scratch.m_IKOnFeet = 0;
    // Cleared once per pass and not per machine, because all machines mark the triggers they use
    // up in this one array.
    if (cs->m_ConsumedBools != nullptr)
        std::memset(cs->m_ConsumedBools, 0, cs->m_ConsumedBoolCount);
    ValueArray* values = memory->m_Values.Get();
    // The constant, the memory and the scratch each have their own machine count; only indices
    // valid in all three are evaluated.
    const uint32_t machines =
        std::min({controller->m_StateMachineCount, memory->m_StateMachineCount, cs->m_StateMachineCount});
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant* machine = controller->m_StateMachineArray[i].Get();
        StateMachineRunState* run = memory->m_StateMachineMemory[i].Get();
        StateMachineScratch* machineScratch = cs->m_StateMachineScratch[i];
        StateMachineResult* machineResult = cs->m_StateMachineResults[i];
        if (machine == nullptr || run == nullptr || machineScratch == nullptr || machineResult == nullptr)
            continue;
        float* weights = cs->m_MotionSetWeights;
        const uint32_t weightCount = std::min(machine->m_MotionSetCount, cs->m_MotionSetWeightCount);
        // The weight array is shared by the machines, so the weights of the previous machine have
        // to be wiped before this one's layers fill it in.
        std::fill(weights, weights + weightCount, 0.0f);
        StateMachineFrameInput machineInput;
        for (uint32_t j = 0; j < controller->m_LayerCount; ++j)
        {
            const LayerConstant* layer = LayerAt(*controller, j);
            if (layer == nullptr || layer->m_StateMachineIndex != i ||
                layer->m_StateMachineMotionSetIndex >= weightCount)
                continue;
            const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
            // Motion set 0 belongs to the layer that drives the machine: it weighs 1 and is the
            // only one whose goto request is passed on. Other motion sets are synced layers, which
            // count towards timing only if they ask to: a layer weight of 0.4 gives 0.4 with
            // m_SyncedLayerAffectsTiming and 0 without.
            if (motionSet == 0)
            {
                weights[0] = 1.0f;
                if (input.m_GotoRequests != nullptr && j < input.m_GotoRequestCount)
                    machineInput.m_GotoRequest = &input.m_GotoRequests[j];
            }
            else
            {
                const bool timing = layer->m_SyncedLayerAffectsTiming && j < memory->m_LayerCount;
                weights[motionSet] = timing ? memory->m_LayerWeights[j] : 0.0f;
            }
        }
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = values;
        // Weights are handed over only when the scratch has room for all of the machine's motion
        // sets. With 4 sets and 3 slots the machine gets null and not a shortened array.
        machineInput.m_MotionSetWeights = weightCount == machine->m_MotionSetCount ? weights : nullptr;
        machineScratch->m_Parameters = controller->m_Values.Get();
        machineScratch->m_ConsumedTriggers = cs->m_ConsumedBools;
        machineScratch->m_ConsumedTriggerCount = cs->m_ConsumedBoolCount;
        StateMachineEvaluate(*machine, machineInput, *machineResult, *run, *machineScratch,
                             {animationSet->m_ClipArray, animationSet->m_ClipCount});
        if (machineResult->m_CurrentState.m_IKOnFeet || machineResult->m_NextState.m_IKOnFeet)
            scratch.m_IKOnFeet = 1;
    }
    // Triggers a transition used up this frame go off.
    const uint32_t bools = values == nullptr ? 0 : std::min(values->m_BoolCount, cs->m_ConsumedBoolCount);
    // Runs after the loop so that this pass switches a trigger off only once the last machine has
    // been evaluated, not between two machines that both read it.
    for (uint32_t b = 0; b < bools; ++b)
        if (cs->m_ConsumedBools[b] != 0)
            values->m_BoolValues[b] = false;
}

// Returns how many sources the layer blended and leaves the result in the scratch: values through
// m_LayerResult, the mask in m_LayerMask, motion and human pose in the layer buffers. When direct
// comes back true the values are in the frame result instead. The motion and pose buffers are
// current only if the returned count is above zero.
uint32_t SampleLayer(const ControllerEvalContext& context, const AvatarFrameInput& input, uint32_t layerIndex,
                     AvatarRuntimeState& state, AvatarScratch& scratch, AvatarFrameResult* frameResult,
                     ClipMemorySet& clipMemory, bool& direct)
{
    direct = false;
    ControllerRuntimeState* memory = state.m_ControllerMemory.Get();
    ControllerScratch* cs = scratch.m_ControllerScratch;
    if (cs == nullptr)
        return 0;
    // Whatever is missing below, the layer then sets nothing: an empty mask over the layer values. The mask
    // is cleared only where no source copies its own in.
    const auto nothing = [cs]()
    {
        SetValueMask(*cs->m_LayerMask, 0);
        return 0u;
    };
    cs->m_LayerResult = cs->m_LayerValues;
    if (context.m_Controller == nullptr || context.m_AnimationSet == nullptr || context.m_DefaultValues == nullptr ||
        memory == nullptr || cs->m_Sources == nullptr)
        return nothing();
    const LayerConstant* layer = LayerAt(*context.m_Controller, layerIndex);
    uint32_t machine = 0;
    if (!LayerMachine(layer, *memory, *cs, machine))
        return nothing();
    // Without frame values to write to, layer 0 samples into the slots like the other layers.
    if (frameResult != nullptr && frameResult->m_Values == nullptr)
        frameResult = nullptr;
    const AvatarConstant* avatar = context.m_Avatar;
    const bool humanoid = avatar != nullptr && AvatarIsHuman(*avatar);
    const bool generic = AvatarHasRootMotionBone(avatar);
    // The initialisers are matched to the fields by position, so a field added to LayerFrame needs
    // its value at the same place here. The run of bools at the end would swap without a compile
    // error.
    LayerFrame f{context,
                 input,
                 state,
                 scratch,
                 *cs,
                 *memory,
                 clipMemory,
                 frameResult,
                 *layer,
                 layerIndex,
                 *cs->m_StateMachineResults[machine],
                 *memory->m_StateMachineMemory[machine],
                 layerIndex < memory->m_LayerCount ? &memory->m_InteruptedTransitionsBlendingStateArray[layerIndex]
                                                   : nullptr,
                 humanoid,
                 generic,
                 humanoid || generic,
                 layer->m_LayerBlendingMode == 1};
    MotionSetSources& sources = *cs->m_Sources;
    const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
    // The share of the next state; the current state, or the snapshot of an interrupted
    // transition, gets the rest.
    const float b = f.machineResult.m_BlendWeight;
    uint32_t count = 0;

    LayerTransitionSnapshot* snapshot = f.snapshot;
    if (f.run.m_InInterruptedTransition && snapshot != nullptr && sources.m_Count > 0)
    {
        // What the interrupted transition had blended is the first source.
        if (!snapshot->m_DynamicValuesBlending.IsNull() && !snapshot->m_DynamicValuesBlendingMask.IsNull())
        {
            CopyValueArray(*snapshot->m_DynamicValuesBlending, *sources.m_Values[0]);
            CopyValueMask(*cs->m_SourceMask, *snapshot->m_DynamicValuesBlendingMask);
            CopyValueMask(*cs->m_LayerMask, *cs->m_SourceMask);
        }
        else
            SetValueMask(*cs->m_LayerMask, 0);
        if (f.hasMotion && sources.m_Motions != nullptr && !snapshot->m_MotionBlending.IsNull())
            CopyMotionFrame(*sources.m_Motions[0], *snapshot->m_MotionBlending, generic, humanoid, layer->m_BodyMask);
        if (humanoid && sources.m_HumanPoses != nullptr && !snapshot->m_HumanPoseBlending.IsNull())
            CopyHumanPose(*sources.m_HumanPoses[0], *snapshot->m_HumanPoseBlending, false);
        // The snapshot stands in for the current state, which is not sampled in this case. With a
        // blend weight of 0.3 it gets 0.7 and the next state's leaves share 0.3.
        sources.m_Weights[0] = 1.0f - b;
        count = 1;
    }
    else
    {
        // When only one of the two states has leaves in this motion set, it plays at full weight.
        // At a blend weight of 0.3 the current state gets 0.7 if the next one has leaves and 1 if
        // it has none; the next state's weight below mirrors this, with a snapshot counting as a
        // current state.
        const float weight = HasLeaves(f.machineResult.m_NextState, motionSet) ? 1.0f - b : 1.0f;
        SampleStateMotion(f, false, count, weight);
    }
    const float nextWeight =
        HasLeaves(f.machineResult.m_CurrentState, motionSet) || f.run.m_InInterruptedTransition ? b : 1.0f;
    SampleStateMotion(f, true, count, nextWeight);
    // No source copied its mask into the layer mask, which therefore still holds an earlier
    // layer's bits and has to be emptied.
    if (count == 0)
        nothing();

    direct = BlendLayerValues(f, count);
    if (f.hasMotion)
        BlendLayerMotion(f, count);
    if (humanoid)
        BlendLayerHumanPose(f, count);
    UpdateFootSpeeds(f, count);
    return count;
}

void ApplyLayerMotion(const MotionFrame& layerMotion, uint32_t layerIndex, float weight, bool additive,
                      MotionFrame& frameMotion, bool generic, bool humanoid, const HumanPoseMask& bodyMask)
{
    // Layer 0 replaces the whole frame motion, whatever its weight, blending mode or body mask;
    // the layers above are then blended onto it.
    if (layerIndex == 0)
        frameMotion = layerMotion;
    else if (weight > 0.0f && additive)
        AddMotionFrameLayer(frameMotion, layerMotion, weight, generic, humanoid, bodyMask);
    else if (weight > 0.0f)
        OverrideMotionFrameLayer(frameMotion, layerMotion, weight, generic, humanoid, bodyMask);
}

// Maintains two poses: the frame pose takes in every layer with weight, the base pose only layer 0
// and those layers whose mask includes the root. An arms-only layer thus changes the first and
// leaves the second alone.
void ApplyLayerHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, float weight, bool additive, HumanPose& framePose,
                         HumanPose& frameBasePose)
{
    if (layerIndex == 0)
    {
        CopyHumanPoseMasked(framePose, layerPose, bodyMask);
        CopyHumanPoseMasked(frameBasePose, layerPose, bodyMask);
        return;
    }
    // Written as a negation so that a weight that is not a number is turned away too.
    if (!(weight > 0.0f))
        return;
    const HumanPoseMask mask = HandAdjustedMask(human, bodyMask);
    const auto blend = [&](HumanPose& into)
    {
        if (additive)
            AddHumanPoseLayer(into, layerPose, weight, mask);
        else
            OverrideHumanPoseLayer(into, layerPose, weight, mask);
    };
    blend(framePose);
    if (HumanPoseMaskBit(mask, kMaskRootBit))
        blend(frameBasePose);
}

void RunLayerPass(const ControllerEvalContext& context, const AvatarFrameInput& input, AvatarFrameResult& result,
                  AvatarRuntimeState& state, AvatarScratch& scratch, ClipMemorySet* clipMemory)
{
    const AvatarConstant* avatar = context.m_Avatar;
    const bool humanoid = avatar != nullptr && AvatarIsHuman(*avatar);
    const bool generic = AvatarHasRootMotionBone(avatar);
    const bool hasMotion = humanoid || generic;
    ControllerScratch* cs = scratch.m_ControllerScratch;
    if (cs != nullptr)
    {
        // Starts with every value marked as unwritten. Whatever is still marked after the last
        // layer is filled with defaults at the end.
        SetValueMask(*cs->m_UnwrittenMask, 1);
        cs->m_EvaluatedClipCount = 0;
    }
    // This reset and the one of the foot speeds come before the check for a usable controller, so
    // an avatar without one still gets a fresh motion frame and the pivot step below does not read
    // the speeds of an earlier frame.
    if (hasMotion && result.m_MotionFrame != nullptr)
        ResetMotionFrame(*result.m_MotionFrame);
    if (humanoid)
        scratch.m_FootSpeeds = math::Float4(0.0f, 0.0f, 0.0f, 0.0f);

    ControllerRuntimeState* memory = state.m_ControllerMemory.Get();
    const ControllerConstant* controller = context.m_Controller;
    const AnimationSet* set = context.m_AnimationSet;
    const bool bound = controller != nullptr && set != nullptr && memory != nullptr && cs != nullptr &&
                       clipMemory != nullptr && result.m_Values != nullptr && context.m_DefaultValues != nullptr &&
                       context.m_AnimatedValueConstant != nullptr && memory->m_StateMachineCount > 0;
    if (bound)
    {
        const uint32_t layers = std::min(controller->m_LayerCount, memory->m_LayerCount);
        for (uint32_t i = 0; i < layers; ++i)
        {
            const LayerConstant* layer = LayerAt(*controller, i);
            uint32_t machine = 0;
            if (!LayerMachine(layer, *memory, *cs, machine))
                continue;
            float weight = 1.0f;
            // Layer 0 plays at full weight regardless of its stored weight. For the others the
            // stored weight is multiplied by the machine's automatic weight for the motion set, so
            // 0.5 and 0.8 give 0.4; a missing automatic weight counts as 0.
            if (i > 0)
            {
                const StateMachineRunState& run = *memory->m_StateMachineMemory[machine];
                const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
                const float autoWeight = motionSet < run.m_MotionSetCount && !run.m_MotionSetAutoWeightArray.IsNull()
                                             ? run.m_MotionSetAutoWeightArray[motionSet]
                                             : 0.0f;
                weight = memory->m_LayerWeights[i] * autoWeight;
            }
            bool direct = false;
            // Called even at weight 0, so such a layer still has its clips recorded and its feet
            // counted in the foot speeds.
            const uint32_t count =
                SampleLayer(context, input, i, state, scratch, i == 0 ? &result : nullptr, *clipMemory, direct);
            if (i < set->m_LayerCount && set->m_LayerMaskArray != nullptr && set->m_LayerMaskArray[i] != nullptr)
                IntersectValueMask(*cs->m_LayerMask, *set->m_LayerMaskArray[i]);
            const bool additive = layer->m_LayerBlendingMode == 1;
            if (direct)
            {
                // Direct happens only on layer 0, when no earlier layer has cleared any marks, so
                // the mask can be replaced outright. Values the clip wrote but the set's layer
                // mask excludes stay marked as unwritten, and the default copy after the loop
                // overwrites them.
                CopyInvertedValueMask(*cs->m_UnwrittenMask, *cs->m_LayerMask);
            }
            else
            {
                LayerValueArray(*context.m_DefaultValues, *cs->m_LayerResult, *cs->m_LayerMask, weight, additive,
                                *result.m_Values, *cs->m_UnwrittenMask);
            }
            // A layer without a source this frame leaves the motion and the pose as the layers below made
            // them (layer 0 resets them); the shared layer buffers hold an earlier layer's result then.
            if (hasMotion && result.m_MotionFrame != nullptr)
            {
                if (count > 0 && cs->m_LayerMotion != nullptr)
                    ApplyLayerMotion(*cs->m_LayerMotion, i, weight, additive, *result.m_MotionFrame,
                                     generic && context.m_LayerGenericRootMotion != nullptr &&
                                         context.m_LayerGenericRootMotion[i] != 0,
                                     humanoid, layer->m_BodyMask);
                else if (i == 0)
                    ResetMotionFrame(*result.m_MotionFrame);
            }
            if (humanoid && result.m_HumanPose != nullptr && result.m_BaseHumanPose != nullptr)
            {
                if (count > 0 && cs->m_LayerHumanPose != nullptr)
                    ApplyLayerHumanPose(*avatar->m_Human, *cs->m_LayerHumanPose, layer->m_BodyMask, i, weight, additive,
                                        *result.m_HumanPose, *result.m_BaseHumanPose);
                else if (i == 0)
                {
                    ResetHumanPose(*result.m_HumanPose);
                    ResetHumanPose(*result.m_BaseHumanPose);
                }
            }
        }
        CopyValuesUnderMask(*context.m_DefaultValues, *result.m_Values, *cs->m_UnwrittenMask);
        // Comes after the defaults are filled in, so the animated parameters are read from
        // complete frame values. The map has to cover every controller parameter, otherwise none
        // is pulled.
        if (set->m_ParameterMap != nullptr && memory->m_Values.Get() != nullptr &&
            controller->m_Values.Get() != nullptr && set->m_ParameterCount >= controller->m_Values->m_Count)
            PullValuesThroughMap(*context.m_AnimatedValueConstant, *result.m_Values, *controller->m_Values,
                                 *memory->m_Values, set->m_ParameterMap);
    }
    // Needs the frame motion and pose with all layers applied and the foot speeds of all sources,
    // so it comes last.
    if (humanoid)
        PivotAndFrameTransform(context, input, result, state, scratch);
}
} // namespace velarin
