/*
 * Advances a state machine by one frame and builds the records it runs on. The per-frame path
 * evaluates the current state's blend trees and time first, because transition conditions test
 * that time; it then takes a play request or the first transition that fires, steps the blend,
 * evaluates the destination state and, once the blend is complete, makes the destination current.
 * What must survive to the next frame lives in the run state, the frame's leaves and times go to
 * the result, and the scratch holds working memory that both state evaluations reuse in turn. The
 * constants are read but not changed during evaluation.
 */
#include "Runtime/Animation/Velarin/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velarin
{
namespace
{
// Null stands for an index past the end, a missing array or an empty element alike, so callers
// test the result before use.
const StateConstant* StateAt(const StateMachineConstant& stateMachine, uint32_t index)
{
    if (index >= stateMachine.m_StateConstantCount || stateMachine.m_StateConstantArray.IsNull())
        return nullptr;
    return stateMachine.m_StateConstantArray[index].Get();
}

// The index is not checked against the condition count; callers loop below
// m_ConditionConstantCount.
const ConditionConstant* ConditionAt(const TransitionConstant& transition, uint32_t index)
{
    if (transition.m_ConditionConstantArray.IsNull())
        return nullptr;
    return transition.m_ConditionConstantArray[index].Get();
}

// The position found here only locates the parameter's description. Its value sits in the array of
// its type at m_Index, which is a different number: the third parameter may well be the first
// float.
const ValueConstant* FindParameter(const ValueArrayConstant* parameters, uint32_t id)
{
    const int32_t position = LookupValueIndex(parameters, id);
    return position < 0 ? nullptr : &parameters->m_ValueArray[position];
}

float FractionalPart(float x)
{
    return x - std::floor(x);
}

// What the conditions of one frame are tested against. The two times are not wrapped to the loop:
// 2.3 means 0.3 into the third pass, and ExitTimeHolds needs the whole part for exit times above
// 1.
struct ConditionContext
{
    const ValueArrayConstant* parameters = nullptr;
    const ValueArray* values = nullptr;
    float time = 0.0f;         // the current state's normalized time this frame
    float previousTime = 0.0f; // and before this frame
};

// False means that the value could not be read, not that it is false; value is then left
// untouched. Triggers are read through here too, as their m_Index points into the same bool array.
bool ReadBool(const ConditionContext& context, const ValueConstant& parameter, bool& value)
{
    const ValueArray* values = context.values;
    if (values == nullptr || parameter.m_Index >= values->m_BoolCount || values->m_BoolValues.IsNull())
        return false;
    value = values->m_BoolValues[parameter.m_Index];
    return true;
}

bool ReadInt(const ConditionContext& context, const ValueConstant& parameter, int32_t& value)
{
    const ValueArray* values = context.values;
    if (values == nullptr || parameter.m_Index >= values->m_IntCount || values->m_IntValues.IsNull())
        return false;
    value = values->m_IntValues[parameter.m_Index];
    return true;
}

// Lets Greater and Less work on int and float parameters alike by converting ints to float, which
// is exact up to 16777216. A parameter of another type cannot be read as a number.
bool ReadNumber(const ConditionContext& context, const ValueConstant& parameter, float& value)
{
    const ValueArray* values = context.values;
    if (values == nullptr)
        return false;
    if (parameter.m_Type == kIntType)
    {
        int32_t integer = 0;
        if (!ReadInt(context, parameter, integer))
            return false;
        value = static_cast<float>(integer);
        return true;
    }
    if (parameter.m_Type == kFloatType)
    {
        if (parameter.m_Index >= values->m_FloatCount || values->m_FloatValues.IsNull())
            return false;
        value = values->m_FloatValues[parameter.m_Index];
        return true;
    }
    return false;
}

// Tests whether the playhead passed exitTime during this frame, and reports how far it went
// beyond, in normalized time. The interval is open at the start and closed at the end, so a frame
// that ends exactly on the exit time fires and the next one, which starts there, does not.
bool ExitTimeHolds(float exitTime, const ConditionContext& context, float& overshoot)
{
    const float t = context.time;
    const float p = context.previousTime;
    // Above 1 the exit time counts whole passes and is met once: 2.5 fires halfway through the
    // third pass. Up to 1 it is compared with the fractional times below, so it can be met again
    // in later loops.
    if (exitTime > 1.0f)
    {
        if (p < exitTime && exitTime <= t)
        {
            overshoot = t - exitTime;
            return true;
        }
        return false;
    }
    float fp = FractionalPart(p);
    float ft = FractionalPart(t);
    float wrappedPrevious = fp;
    float wrappedTime = ft;
    // The frame ran over a loop boundary, so the interval is laid out twice, once ending in the
    // new loop and once starting in the old one. From 0.85 to 1.05 the fractions are 0.85 and
    // 0.05, which gives (-0.15, 0.05] and (0.85, 1.05].
    if (fp > ft)
    {
        wrappedPrevious = fp - 1.0f;
        wrappedTime = ft + 1.0f;
    }
    // Exit times early in the new loop are found here: with the interval (-0.15, 0.05], 0.02 is
    // met with an overshoot of 0.03.
    if (wrappedPrevious < exitTime && exitTime <= ft)
    {
        overshoot = ft - exitTime;
        return true;
    }
    // Exit times late in the old loop are found here: with (0.85, 1.05], 0.9 is met with an
    // overshoot of 0.15. An exit time of exactly 1 depends on this test after a wrap, because a
    // fractional time does not reach 1.
    if (fp < exitTime && exitTime <= wrappedTime)
    {
        overshoot = wrappedTime - exitTime;
        return true;
    }
    return false;
}

// Writes overshoot only for an exit time that is met; the other modes leave it as it was. A
// parameter that is not found or cannot be read makes the condition false, also for the negated
// modes IfNot and NotEqual.
bool ConditionHolds(const ConditionConstant& condition, const ConditionContext& context, float& overshoot)
{
    // Handled before the parameter lookup, since an exit time condition depends on the state's
    // time and needs no parameter.
    if (condition.m_ConditionMode == kConditionExitTime)
        return ExitTimeHolds(condition.m_ExitTime, context, overshoot);
    const ValueConstant* parameter = FindParameter(context.parameters, condition.m_EventID);
    if (parameter == nullptr)
        return false;
    switch (condition.m_ConditionMode)
    {
    case kConditionIf:
    case kConditionIfNot:
    {
        bool value = false;
        if (!ReadBool(context, *parameter, value))
            return false;
        return condition.m_ConditionMode == kConditionIf ? value : !value;
    }
    case kConditionGreater:
    case kConditionLess:
    {
        float value = 0.0f;
        if (!ReadNumber(context, *parameter, value))
            return false;
        return condition.m_ConditionMode == kConditionGreater ? value > condition.m_EventThreshold
                                                              : value < condition.m_EventThreshold;
    }
    case kConditionEquals:
    case kConditionNotEqual:
    {
        int32_t value = 0;
        if (!ReadInt(context, *parameter, value))
            return false;
        // The threshold is stored as a float, so the int is converted for the comparison: 3 equals
        // 3.0, while a threshold of 2.5 is equal to no int.
        const bool equal = static_cast<float>(value) == condition.m_EventThreshold;
        return condition.m_ConditionMode == kConditionEquals ? equal : !equal;
    }
    default:
        return false;
    }
}

// A transition without conditions never fires.
bool TransitionConditionsHold(const TransitionConstant& transition, const ConditionContext& context, float& overshoot)
{
    // Reset here because most condition modes do not write it. If several exit time conditions
    // hold, the last one's overshoot remains. After a false return the value means nothing, as an
    // exit time may have been met before a later condition failed.
    overshoot = 0.0f;
    if (transition.m_ConditionConstantCount == 0)
        return false;
    for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c)
    {
        const ConditionConstant* condition = ConditionAt(transition, c);
        if (condition == nullptr || !ConditionHolds(*condition, context, overshoot))
            return false;
    }
    return true;
}

// Resets the counts alone; the leaf buffers and their capacities stay, so a frame needs no
// allocation.
void ClearLeaves(StateResult& result)
{
    for (uint32_t i = 0; i < result.m_MotionSetCount; ++i)
        result.m_MotionSets[i].m_Count = 0;
}

// Without a weight array the first motion set counts fully and the others not at all. A given
// array must have an entry for each motion set that is evaluated, as the index is not checked.
float MotionSetWeight(const StateMachineFrameInput& input, uint32_t motionSet)
{
    if (input.m_MotionSetWeights == nullptr)
        return motionSet == 0 ? 1.0f : 0.0f;
    return input.m_MotionSetWeights[motionSet];
}

// Evaluates every motion set's tree into the state result and answers the motion's duration D.
float StateEvaluateMotions(const StateConstant& state, const StateMachineFrameInput& input,
                           StateMachineScratch& scratch, StateResult& out, const BlendTreeClipList& clipList)
{
    // The state, the scratch and the result each carry their own count, and the smallest keeps all
    // the indexing below in range.
    const uint32_t motionSets = std::min({state.m_MotionSetCount, scratch.m_MotionSetCount, out.m_MotionSetCount});
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const BlendTreeConstant* tree = StateGetBlendTree(state, i);
        if (tree == nullptr || state.m_LeafInfoArray.IsNull())
            continue;
        const LeafInfoConstant& leafInfo = state.m_LeafInfoArray[i];
        BlendTreeParams& params = *scratch.m_Params[i];
        // Parameter descriptions come from the scratch and values from this frame's input, so both
        // have to be set before evaluation for the tree to read its blend parameters.
        params.m_Constant = scratch.m_Parameters;
        params.m_Values = input.m_Values;
        BlendTreeLeafList& leafList = *scratch.m_LeafLists[i];
        EvaluateBlendTree(*tree, params, leafList, *scratch.m_NodeScratch[i], clipList, leafInfo.m_IndexOffset);

        MotionSetLeaves& leaves = out.m_MotionSets[i];
        const uint32_t* ids = leafInfo.m_IDArray.Get();
        // Leaves are matched to the motion's clip ids in order, each search starting after the
        // last match, so a clip used twice gets two positions: ids 7, 9, 7 with leaves 7, 7 give
        // positions 0 and 2. This relies on the leaf list keeping the order of the id array. A
        // leaf that is not found does not move the start.
        uint32_t searchFrom = 0;
        for (uint32_t e = 0; e < leafList.m_Capacity; ++e)
        {
            const BlendTreeLeaf& leaf = leafList.m_Leaves[e];
            // The list is filled from the front and kNoClip marks its end; m_Capacity is the size
            // of the buffer, not the number of leaves.
            if (leaf.m_ClipID == kNoClip)
                break;
            uint32_t position = searchFrom;
            while (ids != nullptr && position < leafInfo.m_Count && ids[position] != leaf.m_ClipID)
                ++position;
            if (ids == nullptr || position >= leafInfo.m_Count)
                continue; // not among the motion's leaves: dropped
            searchFrom = position + 1;
            // Also covers a result created with capacity 0, whose leaf arrays were never
            // allocated.
            if (leaves.m_Count >= leaves.m_Capacity)
                break;
            const uint32_t n = leaves.m_Count++;
            // The index refers to the whole clip table, not to this motion: with an offset of 10,
            // the leaf at position 2 becomes 12.
            leaves.m_ClipIndices[n] = leafInfo.m_IndexOffset + position;
            leaves.m_Weights[n] = leaf.m_Weight;
            // The two reversals cancel out: a reversed leaf in a state of negative speed plays
            // forward. The sign of the speed has its effect here, since StateEvaluate uses the
            // magnitude alone for the duration. Mirroring combines in the same way.
            leaves.m_Reverse[n] = leaf.m_Reverse != (state.m_Speed < 0.0f);
            leaves.m_Mirror[n] = state.m_Mirror != leaf.m_Mirror;
            leaves.m_CycleOffsets[n] = leaf.m_CycleOffset + state.m_CycleOffset;
        }
    }
    // Each motion set's tree duration counts by its weight and by what the later (synced) sets with a tree
    // leave of it, so the walk goes from the last set back.
    float duration = 0.0f;
    // With durations 2 and 1 and weights 1 and 0.25, the last set adds 1 * 0.25 = 0.25 and leaves
    // 0.75, then the first adds 2 * 1 * 0.75 = 1.5, for a total of 1.75.
    float leftOver = 1.0f;
    for (uint32_t i = motionSets; i-- > 0;)
    {
        // The same test as in the loop above. A set skipped there still has the leaf list of an
        // earlier evaluation in the scratch, and its duration must not be counted.
        if (StateGetBlendTree(state, i) == nullptr || state.m_LeafInfoArray.IsNull())
            continue;
        const float weight = MotionSetWeight(input, i);
        duration += scratch.m_LeafLists[i]->m_Duration * weight * leftOver;
        leftOver *= 1.0f - weight;
    }
    return duration;
}

// Selects which of the run state's two sets of time fields StateEvaluate reads and updates.
enum class Slot
{
    kCurrent,
    kNext
};

// Evaluates the trees before moving the time, because the step depends on the blended duration.
// Returns that duration after applying the speed, which may be 0 or infinite; callers that divide
// by it must handle 0.
float StateEvaluate(const StateConstant& state, const StateMachineFrameInput& input, StateMachineRunState& runState,
                    Slot slot, StateMachineScratch& scratch, StateResult& out, const BlendTreeClipList& clipList)
{
    ClearLeaves(out);
    out.m_IKOnFeet = state.m_IKOnFeet;
    const float motionDuration = StateEvaluateMotions(state, input, scratch, out, clipList);
    // A speed of 0 holds the state's time: its duration is infinite, also for a motion of no length
    // (0 / 0 would make every later time NaN).
    const float duration =
        state.m_Speed == 0.0f ? std::numeric_limits<float>::infinity() : motionDuration / std::fabs(state.m_Speed);
    // Time is normalized, so a frame of 0.1 in a state of duration 2 advances it by 0.05. For a
    // duration of 0 the step becomes 1, which avoids the division by zero and advances the time by
    // the plain frame time.
    const float step = duration == 0.0f ? 1.0f : duration;
    float& storedPrevious =
        slot == Slot::kCurrent ? runState.m_CurrentStatePreviousTime : runState.m_NextStatePreviousTime;
    float time;
    float previous;
    LayerGotoRequest* request = input.m_GotoRequest;
    // A pending request with state id 0 names no state and sets the start of the state being
    // evaluated. One that is already pending when the frame begins is taken by the current state;
    // one written by a transition that fires in this frame is taken by the next state.
    if (runState.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // m_TimeOffset is real time and is scaled by this state's own duration. With a start of
        // 0.25, an offset of 0.2 and a duration of 2, the time becomes 0.35. The previous time is
        // set one frame back, so it may fall below the start or below 0.
        time = request->m_NormalizedTime + request->m_TimeOffset / step;
        previous = time - input.m_DeltaTime / step;
        runState.m_ActiveGotoState = false;
        request->m_TimeOffset = 0.0f;
    }
    else
    {
        previous = storedPrevious;
        time = previous + input.m_DeltaTime / step;
    }
    out.m_Time = time;
    out.m_PreviousTime = previous;
    // Stored without wrapping; it is the previous time of the next frame. Losing the whole part
    // would keep exit times above 1 from being met.
    storedPrevious = time;
    (slot == Slot::kCurrent ? runState.m_CurrentStateDuration : runState.m_NextStateDuration) = duration;
    return duration;
}

bool HasEntries(const StateResult& result, uint32_t motionSet)
{
    return motionSet < result.m_MotionSetCount && result.m_MotionSets[motionSet].m_Count > 0;
}

// Marks the triggers that a transition used instead of resetting them, so the value array stays as
// it is here. Only an If condition on a trigger counts: plain bools keep their value, and IfNot
// does not use a trigger up.
void FlagConsumedTriggers(const TransitionConstant& transition, StateMachineScratch& scratch)
{
    for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c)
    {
        const ConditionConstant* condition = ConditionAt(transition, c);
        if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(scratch.m_Parameters, condition->m_EventID);
        if (parameter == nullptr || parameter->m_Type != kTriggerType)
            continue;
        if (scratch.m_ConsumedTriggers != nullptr && parameter->m_Index < scratch.m_ConsumedTriggerCount)
            scratch.m_ConsumedTriggers[parameter->m_Index] = 1;
    }
}

// The node scratch is shared by all states of a motion set, so it is sized for the largest tree of
// any state. A state machine without trees gives 0.
uint32_t LargestNodeCount(const StateMachineConstant& stateMachine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < stateMachine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = StateAt(stateMachine, s);
        if (state == nullptr)
            continue;
        for (uint32_t m = 0; m < state->m_MotionSetCount; ++m)
        {
            const BlendTreeConstant* tree = StateGetBlendTree(*state, m);
            if (tree != nullptr)
                largest = std::max(largest, tree->m_NodeCount);
        }
    }
    return largest;
}

// Each element is assigned in its final place, because an offset pointer depends on its own
// address. The records are linked, not copied, so they must live as long as the array. False means
// a failed allocation; a count of 0 succeeds and leaves array untouched.
template <class T>
bool NewPointerArray(memory::Allocator& allocator, uint32_t count, OffsetPtr<OffsetPtr<T>>& array, T* const* records)
{
    if (count == 0)
        return true;
    OffsetPtr<T>* elements = memory::NewArray<OffsetPtr<T>>(allocator, count);
    if (elements == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = records[i];
    array = elements;
    return true;
}

// The arrays run in parallel, one entry per leaf. On failure those already allocated stay in
// leaves for DestroyLeaves to release, and m_Capacity is set only when all of them exist, so a
// nonzero capacity means that every array can be written.
bool CreateLeaves(MotionSetLeaves& leaves, uint32_t capacity, memory::Allocator& allocator)
{
    if (capacity == 0)
        return true;
    leaves.m_ClipIndices = memory::NewArray<uint32_t>(allocator, capacity);
    leaves.m_Weights = memory::NewArray<float>(allocator, capacity);
    leaves.m_Reverse = memory::NewArray<bool>(allocator, capacity);
    leaves.m_Mirror = memory::NewArray<bool>(allocator, capacity);
    leaves.m_CycleOffsets = memory::NewArray<float>(allocator, capacity);
    if (leaves.m_ClipIndices == nullptr || leaves.m_Weights == nullptr || leaves.m_Reverse == nullptr ||
        leaves.m_Mirror == nullptr || leaves.m_CycleOffsets == nullptr)
        return false;
    leaves.m_Capacity = capacity;
    return true;
}

void DestroyLeaves(MotionSetLeaves& leaves, memory::Allocator& allocator)
{
    memory::Delete(allocator, leaves.m_ClipIndices);
    memory::Delete(allocator, leaves.m_Weights);
    memory::Delete(allocator, leaves.m_Reverse);
    memory::Delete(allocator, leaves.m_Mirror);
    memory::Delete(allocator, leaves.m_CycleOffsets);
}

bool CreateStateResult(StateResult& result, uint32_t motionSetCount, uint32_t capacity, memory::Allocator& allocator)
{
    if (motionSetCount == 0)
        return true;
    result.m_MotionSets = memory::NewArray<MotionSetLeaves>(allocator, motionSetCount);
    if (result.m_MotionSets == nullptr)
        return false;
    // Set before the sets get their buffers: when one of them fails, DestroyStateResult walks this
    // count to release what the earlier ones hold.
    result.m_MotionSetCount = motionSetCount;
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        if (!CreateLeaves(result.m_MotionSets[i], capacity, allocator))
            return false;
    }
    return true;
}

// Frees the arrays but not the result itself, which is a member of StateMachineResult. It also
// runs on a partly created result.
void DestroyStateResult(StateResult& result, memory::Allocator& allocator)
{
    for (uint32_t i = 0; result.m_MotionSets != nullptr && i < result.m_MotionSetCount; ++i)
        DestroyLeaves(result.m_MotionSets[i], allocator);
    memory::Delete(allocator, result.m_MotionSets);
}
} // namespace

// Accepts a path id or a name id. The first state that matches either one wins, so if two states
// share a name id, the name leads to the one with the lower index. Returns -1 if there is none.
int32_t StateMachineFindState(const StateMachineConstant& stateMachine, uint32_t id)
{
    for (uint32_t s = 0; s < stateMachine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = StateAt(stateMachine, s);
        if (state != nullptr && (state->m_PathID == id || state->m_NameID == id))
            return static_cast<int32_t>(s);
    }
    return -1;
}

// One id space covers both kinds of transition: ids below kAnyStateTransitionIdBase index the
// state's own array, and those from there up to kPlayRequestTransitionId index the any-state array
// after the base is subtracted. A play request has no transition record, so its id gives null,
// which callers must expect.
const TransitionConstant* StateMachineGetTransition(const StateMachineConstant& stateMachine,
                                                    const StateConstant& state, uint32_t transitionId)
{
    if (transitionId < kAnyStateTransitionIdBase)
    {
        if (transitionId >= state.m_TransitionConstantCount || state.m_TransitionConstantArray.IsNull())
            return nullptr;
        return state.m_TransitionConstantArray[transitionId].Get();
    }
    if (transitionId < kPlayRequestTransitionId)
    {
        const uint32_t index = transitionId - kAnyStateTransitionIdBase;
        if (index >= stateMachine.m_AnyStateTransitionConstantCount ||
            stateMachine.m_AnyStateTransitionConstantArray.IsNull())
            return nullptr;
        return stateMachine.m_AnyStateTransitionConstantArray[index].Get();
    }
    return nullptr;
}

// The motion set leads to its tree through an index array, since sets without a tree take no slot
// in the tree array. A negative index means that the set has no tree.
const BlendTreeConstant* StateGetBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_MotionSetCount || state.m_BlendTreeConstantIndexArray.IsNull())
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeCount || state.m_BlendTreeConstantArray.IsNull())
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}

// Null is returned only if the state record itself cannot be allocated. If a later array fails,
// its count is not set and the state is returned without that part. blendTrees may be null or have
// null entries, which become motion sets without a tree. Transitions and trees are linked, not
// copied.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
                                   bool ikOnFeet, bool mirror, float cycleOffset, BlendTreeConstant* const* blendTrees,
                                   uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t tagID, bool loop,
                                   memory::Allocator& allocator)
{
    StateConstant* state = memory::New<StateConstant>(allocator);
    if (state == nullptr)
        return nullptr;
    state->m_Speed = speed;
    state->m_IKOnFeet = ikOnFeet;
    state->m_Mirror = mirror;
    state->m_CycleOffset = cycleOffset;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_TagID = tagID;
    state->m_Loop = loop;
    if (NewPointerArray(allocator, transitionCount, state->m_TransitionConstantArray, transitions))
        state->m_TransitionConstantCount = transitionCount;
    if (motionSetCount == 0)
        return state;

    int32_t* indices = memory::NewArray<int32_t>(allocator, motionSetCount);
    LeafInfoConstant* leafInfos = memory::NewArray<LeafInfoConstant>(allocator, motionSetCount);
    uint32_t treeCount = 0;
    for (uint32_t m = 0; m < motionSetCount; ++m)
        treeCount += blendTrees != nullptr && blendTrees[m] != nullptr ? 1 : 0;
    OffsetPtr<BlendTreeConstant>* trees = memory::NewArray<OffsetPtr<BlendTreeConstant>>(allocator, treeCount);
    if (indices == nullptr || leafInfos == nullptr || (treeCount > 0 && trees == nullptr))
        return state;
    // Trees are packed in motion set order: for A, null, B the indices are 0, -1, 1 and the tree
    // array is A, B.
    uint32_t next = 0;
    for (uint32_t m = 0; m < motionSetCount; ++m)
    {
        BlendTreeConstant* tree = blendTrees != nullptr ? blendTrees[m] : nullptr;
        if (tree == nullptr)
        {
            indices[m] = -1;
            continue;
        }
        indices[m] = static_cast<int32_t>(next);
        trees[next++] = tree;
        const uint32_t leafCount = BlendTreeLeafCount(*tree);
        uint32_t* ids = memory::NewArray<uint32_t>(allocator, leafCount);
        if (ids != nullptr)
        {
            // StateEvaluateMotions searches these ids in this order, so they must follow the order
            // in which the tree's evaluation lists its leaves. m_IndexOffset is not set here.
            BlendTreeLeafClipIds(*tree, ids);
            leafInfos[m].m_Count = leafCount;
            leafInfos[m].m_IDArray = ids;
        }
    }
    // Counts and arrays are attached together, after the allocations they depend on have been
    // checked, so a motion set count does not appear without its index array.
    state->m_MotionSetCount = motionSetCount;
    state->m_BlendTreeConstantIndexArray = indices;
    state->m_LeafInfoArray = leafInfos;
    state->m_BlendTreeCount = treeCount;
    state->m_BlendTreeConstantArray = trees;
    return state;
}

// Counts are set only along with their arrays. The default state is not checked against the state
// count; with an index out of range StateMachineEvaluate finds no current state and produces no
// leaves.
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount,
                                                 uint32_t defaultState, TransitionConstant* const* anyStateTransitions,
                                                 uint32_t anyStateCount, uint32_t motionSetCount,
                                                 memory::Allocator& allocator)
{
    StateMachineConstant* stateMachine = memory::New<StateMachineConstant>(allocator);
    if (stateMachine == nullptr)
        return nullptr;
    if (NewPointerArray(allocator, stateCount, stateMachine->m_StateConstantArray, states))
        stateMachine->m_StateConstantCount = stateCount;
    if (NewPointerArray(allocator, anyStateCount, stateMachine->m_AnyStateTransitionConstantArray, anyStateTransitions))
        stateMachine->m_AnyStateTransitionConstantCount = anyStateCount;
    stateMachine->m_DefaultState = defaultState;
    stateMachine->m_MotionSetCount = motionSetCount;
    return stateMachine;
}

// Starts in the default state. The motion set count is set only if the weight array exists, so it
// can serve as the bound for writing weights.
StateMachineRunState* CreateStateMachineRunState(const StateMachineConstant& stateMachine, memory::Allocator& allocator)
{
    StateMachineRunState* runState = memory::New<StateMachineRunState>(allocator);
    if (runState == nullptr)
        return nullptr;
    runState->m_CurrentStateIndex = stateMachine.m_DefaultState;
    float* weights = memory::NewArray<float>(allocator, stateMachine.m_MotionSetCount);
    if (weights != nullptr)
        runState->m_MotionSetCount = stateMachine.m_MotionSetCount;
    runState->m_MotionSetAutoWeightArray = weights;
    return runState;
}

void DestroyStateMachineRunState(StateMachineRunState* runState, memory::Allocator& allocator)
{
    if (runState == nullptr)
        return;
    // Must go before the run state, which holds the pointer to it.
    memory::Delete(allocator, runState->m_MotionSetAutoWeightArray.Get());
    memory::Delete(allocator, runState);
}

// Allocates one set of tree parameters, leaf list and node scratch per motion set. It does not set
// m_Parameters or the consumed trigger array: the first is needed to resolve conditions, and
// without the second no trigger gets marked.
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& stateMachine, uint32_t leafCapacity,
                                               memory::Allocator& allocator)
{
    StateMachineScratch* scratch = memory::New<StateMachineScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    const uint32_t motionSets = stateMachine.m_MotionSetCount;
    if (motionSets == 0)
        return scratch;
    const uint32_t nodeCount = LargestNodeCount(stateMachine);
    scratch->m_Params = memory::NewArray<BlendTreeParams*>(allocator, motionSets);
    scratch->m_LeafLists = memory::NewArray<BlendTreeLeafList*>(allocator, motionSets);
    scratch->m_NodeScratch = memory::NewArray<BlendTreeNodeScratch*>(allocator, motionSets);
    if (scratch->m_Params == nullptr || scratch->m_LeafLists == nullptr || scratch->m_NodeScratch == nullptr)
    {
        DestroyStateMachineScratch(scratch, allocator);
        return nullptr;
    }
    // Set only once the three pointer arrays exist, because DestroyStateMachineScratch indexes
    // them up to this count.
    scratch->m_MotionSetCount = motionSets;
    for (uint32_t m = 0; m < motionSets; ++m)
    {
        scratch->m_Params[m] = CreateBlendTreeParams(allocator);
        scratch->m_LeafLists[m] = CreateBlendTreeLeafList(leafCapacity, allocator);
        scratch->m_NodeScratch[m] = CreateBlendTreeNodeScratch(nodeCount, allocator);
        if (scratch->m_Params[m] == nullptr || scratch->m_LeafLists[m] == nullptr ||
            scratch->m_NodeScratch[m] == nullptr)
        {
            DestroyStateMachineScratch(scratch, allocator);
            return nullptr;
        }
    }
    return scratch;
}

// Releases what CreateStateMachineScratch allocates; the parameter constants and the consumed
// trigger array are not freed here.
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (uint32_t m = 0; m < scratch->m_MotionSetCount; ++m)
    {
        DestroyBlendTreeParams(scratch->m_Params[m], allocator);
        DestroyBlendTreeLeafList(scratch->m_LeafLists[m], allocator);
        DestroyBlendTreeNodeScratch(scratch->m_NodeScratch[m], allocator);
    }
    memory::Delete(allocator, scratch->m_Params);
    memory::Delete(allocator, scratch->m_LeafLists);
    memory::Delete(allocator, scratch->m_NodeScratch);
    memory::Delete(allocator, scratch);
}

// Gives the current and the next state separate leaf buffers, as both are filled in the same frame
// during a transition. leafCapacity applies to each motion set of each state.
StateMachineResult* CreateStateMachineResult(const StateMachineConstant& stateMachine, uint32_t leafCapacity,
                                             memory::Allocator& allocator)
{
    StateMachineResult* result = memory::New<StateMachineResult>(allocator);
    if (result == nullptr)
        return nullptr;
    if (!CreateStateResult(result->m_CurrentState, stateMachine.m_MotionSetCount, leafCapacity, allocator) ||
        !CreateStateResult(result->m_NextState, stateMachine.m_MotionSetCount, leafCapacity, allocator))
    {
        DestroyStateMachineResult(result, allocator);
        return nullptr;
    }
    return result;
}

void DestroyStateMachineResult(StateMachineResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    DestroyStateResult(result->m_CurrentState, allocator);
    DestroyStateResult(result->m_NextState, allocator);
    memory::Delete(allocator, result);
}

// Runs one frame in a fixed order: current state, request or transition, blend step, next state,
// motion set weights, then the handover if the blend is complete. At most one transition is
// started per call, and a destination reached in this frame tests its own transitions from the
// next frame on.
void StateMachineEvaluate(const StateMachineConstant& stateMachine, const StateMachineFrameInput& input,
                          StateMachineResult& result, StateMachineRunState& runState, StateMachineScratch& scratch,
                          const BlendTreeClipList& clipList)
{
    result.m_BlendWeight = 0.0f;
    ClearLeaves(result.m_CurrentState);
    ClearLeaves(result.m_NextState);
    float* autoWeights = runState.m_MotionSetAutoWeightArray.Get();
    // With no weight array the count becomes 0, which turns every weight loop and the fill below
    // into a no-op.
    const uint32_t motionSets = autoWeights == nullptr ? 0 : runState.m_MotionSetCount;

    const StateConstant* current = StateAt(stateMachine, runState.m_CurrentStateIndex);
    if (current == nullptr)
    {
        std::fill(autoWeights, autoWeights + motionSets, 0.0f);
        return;
    }
    // Taken before a request or a transition sets m_InTransition, so that the new transition can
    // be marked as having interrupted another.
    const bool wasInTransition = runState.m_InTransition;
    const float currentDuration =
        StateEvaluate(*current, input, runState, Slot::kCurrent, scratch, result.m_CurrentState, clipList);
    // Full weight wherever the current state has leaves; the blend further down lowers it for sets
    // that the destination leaves empty.
    for (uint32_t i = 0; i < motionSets; ++i)
        autoWeights[i] = HasEntries(result.m_CurrentState, i) ? 1.0f : 0.0f;

    // Null for a running play request, which has no transition record.
    const TransitionConstant* running =
        runState.m_InTransition ? StateMachineGetTransition(stateMachine, *current, runState.m_TransitionId) : nullptr;
    float firedOvershoot = 0.0f;
    LayerGotoRequest* request = input.m_GotoRequest;

    bool requestTaken = false;
    // A request with state id 0 was already taken by the evaluation of the current state, so what
    // is still pending names a state. It replaces a running transition, even an atomic one. If the
    // id is not found, the request stays pending and the transitions are tested as usual.
    if (runState.m_ActiveGotoState && request != nullptr)
    {
        const int32_t found = StateMachineFindState(stateMachine, request->m_StateID);
        if (found >= 0)
        {
            runState.m_ActiveGotoState = false;
            runState.m_InTransition = true;
            runState.m_NextStateIndex = static_cast<uint32_t>(found);
            runState.m_TransitionId = kPlayRequestTransitionId;
            runState.m_TransitionDuration = request->m_TransitionDuration;
            runState.m_TransitionOffset = request->m_NormalizedTime;
            // The requested blend may start part way: this is the share already done, and this
            // frame's increment is added to it.
            runState.m_TransitionTime = request->m_TransitionTime;
            runState.m_NextStatePreviousTime = request->m_TransitionTime + request->m_NormalizedTime;
            runState.m_InInterruptedTransition = wasInTransition;
            requestTaken = true;
        }
    }

    // A transition started by a play request is not interrupted by conditions; only another
    // request can replace it.
    if (!requestTaken && !(runState.m_InTransition && runState.m_TransitionId == kPlayRequestTransitionId))
    {
        // Candidate ranges of the two passes: [0, anyEnd) of the any-state transitions, [0, stateEnd) of
        // the current state's.
        uint32_t anyEnd = 0;
        uint32_t stateEnd = 0;
        // Array order is priority, with any-state transitions first, and a running transition
        // gives way only to those before it. While the state's own transition 2 runs, all
        // any-state ones and its own 0 and 1 are tested; while any-state transition 3 runs, only
        // any-state 0 to 2 are. An atomic one leaves both ranges empty.
        if (!runState.m_InTransition)
        {
            anyEnd = stateMachine.m_AnyStateTransitionConstantCount;
            stateEnd = current->m_TransitionConstantCount;
        }
        else if (running != nullptr && !running->m_Atomic)
        {
            if (runState.m_TransitionId < kAnyStateTransitionIdBase)
            {
                anyEnd = stateMachine.m_AnyStateTransitionConstantCount;
                stateEnd = runState.m_TransitionId;
            }
            else
            {
                anyEnd = runState.m_TransitionId - kAnyStateTransitionIdBase;
            }
        }
        ConditionContext context;
        context.parameters = scratch.m_Parameters;
        context.values = input.m_Values;
        // Exit times refer to the current state also while a transition runs; the destination's
        // time has no part in it.
        context.time = result.m_CurrentState.m_Time;
        context.previousTime = result.m_CurrentState.m_PreviousTime;
        bool fired = false;
        for (int pass = 0; pass < 2 && !fired; ++pass)
        {
            const uint32_t end = pass == 0 ? anyEnd : stateEnd;
            for (uint32_t t = 0; t < end && !fired; ++t)
            {
                const uint32_t id = pass == 0 ? kAnyStateTransitionIdBase + t : t;
                const TransitionConstant* transition = StateMachineGetTransition(stateMachine, *current, id);
                float overshoot = 0.0f;
                if (transition == nullptr || !TransitionConditionsHold(*transition, context, overshoot))
                    continue;
                // A transition that leads back to the current state is passed over unless it
                // allows that, and the search goes on with the next candidate. During a transition
                // the current state is still the one being left.
                if (!transition->m_CanTransitionToSelf &&
                    transition->m_DestinationState == runState.m_CurrentStateIndex)
                    continue;
                fired = true;
                firedOvershoot = overshoot;
                runState.m_InTransition = true;
                runState.m_NextStateIndex = transition->m_DestinationState;
                runState.m_TransitionId = id;
                runState.m_TransitionDuration = transition->m_TransitionDuration;
                runState.m_TransitionOffset = transition->m_TransitionOffset;
                // An interrupting transition starts its blend from 0 again, out of the same
                // current state; the destination it replaces is dropped.
                runState.m_TransitionTime = 0.0f;
                runState.m_InInterruptedTransition = wasInTransition;
                // The start is handed over through the request record with state id 0, which the
                // next state's evaluation takes later in this call. An overshoot of 0.1 in a state
                // of duration 2 becomes a time of 0.2, so a destination of duration 4 starts 0.05
                // past its offset.
                if (request != nullptr)
                {
                    runState.m_ActiveGotoState = true;
                    request->m_StateID = 0;
                    request->m_NormalizedTime = runState.m_TransitionOffset;
                    // Without overshoot there is no offset, also from a state of infinite duration
                    // (speed 0), where the product would be NaN.
                    request->m_TimeOffset = overshoot == 0.0f ? 0.0f : overshoot * runState.m_CurrentStateDuration;
                }
                else
                {
                    // Without a layer request to carry the start, the destination starts at the offset.
                    runState.m_NextStatePreviousTime = runState.m_TransitionOffset;
                }
            }
        }
    }
    if (!runState.m_InTransition)
        return;

    // A transition's duration is a share of the current state's length, not a time. Without
    // overshoot, a frame of 0.1 in a state of duration 2 is a step of 0.05, which advances a
    // transition of 0.25 by 0.2. A transition duration of 0 completes the blend in this frame.
    const float durationForStep = currentDuration == 0.0f ? 1.0f : currentDuration;
    const float increment =
        runState.m_TransitionDuration == 0.0f
            ? 1.0f
            : (input.m_DeltaTime / durationForStep - firedOvershoot) / runState.m_TransitionDuration;
    runState.m_TransitionTime += increment;
    // Only the weight is clamped. m_TransitionTime itself may go past 1, which the completion test
    // below allows for.
    result.m_BlendWeight = std::clamp(runState.m_TransitionTime, 0.0f, 1.0f);

    const StateConstant* next = StateAt(stateMachine, runState.m_NextStateIndex);
    // Reuses the scratch that the current state was evaluated with; that state's leaves have
    // already been copied to the result, so nothing is lost.
    if (next != nullptr)
        StateEvaluate(*next, input, runState, Slot::kNext, scratch, result.m_NextState, clipList);
    // A set that both states fill keeps weight 1, since the blend happens inside it, and one that
    // neither fills keeps 0. At a blend weight of 0.3, a set with leaves only in the current state
    // gets 0.7 and one with leaves only in the next gets 0.3.
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const bool currentHas = HasEntries(result.m_CurrentState, i);
        const bool nextHas = HasEntries(result.m_NextState, i);
        if (currentHas && !nextHas)
            autoWeights[i] = 1.0f - result.m_BlendWeight;
        else if (!currentHas && nextHas)
            autoWeights[i] = result.m_BlendWeight;
    }

    if (runState.m_TransitionTime >= 1.0f)
    {
        // The id is resolved against the state being left, which current still points to. Triggers
        // are marked on completion, not when the transition fires, so an interrupted transition
        // marks none. A play request gives null and uses up no trigger.
        const TransitionConstant* finished = StateMachineGetTransition(stateMachine, *current, runState.m_TransitionId);
        if (finished != nullptr)
            FlagConsumedTriggers(*finished, scratch);
        runState.m_CurrentStateIndex = runState.m_NextStateIndex;
        // The destination's time was already advanced in this frame, so it moves over as it is and
        // the next frame continues from there without a jump.
        runState.m_CurrentStatePreviousTime = runState.m_NextStatePreviousTime;
        runState.m_CurrentStateDuration = runState.m_NextStateDuration;
        runState.m_InTransition = false;
        runState.m_InInterruptedTransition = false;
        runState.m_TransitionId = 0;
        runState.m_TransitionTime = 0.0f;
        runState.m_TransitionDuration = 0.0f;
        runState.m_TransitionOffset = 0.0f;
        // The destination's leaves are still in m_NextState for this frame, so they need the full
        // weight. From the next frame on it is evaluated as the current state, with a blend weight
        // of 0.
        result.m_BlendWeight = 1.0f;
    }
}
} // namespace velarin
