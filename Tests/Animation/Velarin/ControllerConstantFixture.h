/*
 * Builds a complete controller graph in memory whose numbers are known in advance, so that tests
 * can compare them after storing. BuildController works top down: parameters with their defaults,
 * then layers, then the state machine with its states, transitions and trees, taking all memory
 * from the allocator the caller passes. Small helpers allocate the arrays and link them through
 * OffsetPtr fields. The records refer to each other by index or by name hash, so changing the size
 * or order of one array means changing the numbers that point into it.
 */
#pragma once
// A controller constant built by hand: two layers over one state machine with two motion sets, two states
// with state and any-state transitions and conditions, and a blend tree with a node of every blend type.

#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Core/Utilities/CRC32.h"

#include <cstring>
#include <initializer_list>

namespace velarin_test
{
using namespace velarin;

// The CRC runs over the characters without the terminating zero. Tests compute expected ids
// through this same function, so a name has to be spelled the same in both places.
inline uint32_t Hash(const char* name)
{
    return ComputeCRC32(name, std::strlen(name));
}

// Count and array both come from one list, so they cannot disagree. T is deduced from the pointer
// and from the list together, so literals need the exact element type: 1u for an unsigned array,
// plain 0 and -1 for a signed one.
template <class T> void Fill(memory::Allocator& a, uint32_t& count, OffsetPtr<T>& data, std::initializer_list<T> values)
{
    T* elements = memory::NewArray<T>(a, values.size());
    size_t i = 0;
    for (const T& value : values)
        elements[i++] = value;
    count = static_cast<uint32_t>(values.size());
    data = elements;
}

// Gives each of the n slots a record of its own, so none of the pointers is left null and callers
// can fill the records in place.
template <class T> void PointerArray(memory::Allocator& a, uint32_t& count, OffsetPtr<OffsetPtr<T>>& data, uint32_t n)
{
    OffsetPtr<T>* elements = memory::NewArray<OffsetPtr<T>>(a, n);
    for (uint32_t i = 0; i < n; ++i)
        elements[i] = memory::New<T>(a);
    count = n;
    data = elements;
}

// Data for exactly two children, placed at (spread, 0) and (0, spread), so each magnitude equals
// spread. A parent node using this record must have two children as well, or validation refuses
// it.
inline Blend2dDataConstant* Make2dData(memory::Allocator& a, float spread)
{
    Blend2dDataConstant* data = memory::New<Blend2dDataConstant>(a);
    Fill(a, data->m_ChildCount, data->m_ChildPositionArray, {Vector2f(spread, 0.0f), Vector2f(0.0f, spread)});
    Fill(a, data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, {spread, spread});
    // The pair arrays hold children times children entries, here 2 * 2 = 4. Entries 0 and 3 pair a
    // child with itself and are zero.
    Fill(a, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray,
         {Vector2f(0, 0), Vector2f(1.5f, 0.25f), Vector2f(-1.5f, 0.5f), Vector2f(0, 0)});
    Fill(a, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, {0.0f, 0.75f, 0.75f, 0.0f});
    // One list per child, and each names the other one: child 0 has neighbour 1 and child 1 has
    // neighbour 0. Neighbours are child positions below 2, not node indices of the tree.
    MotionNeighborList* lists = memory::NewArray<MotionNeighborList>(a, 2);
    Fill(a, lists[0].m_Count, lists[0].m_NeighborArray, {1u});
    Fill(a, lists[1].m_Count, lists[1].m_NeighborArray, {0u});
    data->m_ChildNeighborListCount = 2;
    data->m_ChildNeighborListArray = lists;
    return data;
}

// A leaf gets a clip but no children. Its two blend-data records are set although they stay empty,
// so the writer finds no null pointer to replace here. A negative duration also turns mirroring
// on.
inline BlendTreeNodeConstant* MakeLeaf(memory::Allocator& a, const char* clip, float duration)
{
    BlendTreeNodeConstant* leaf = memory::New<BlendTreeNodeConstant>(a);
    leaf->m_ClipID = Hash(clip);
    leaf->m_ClipIndex = 0;
    leaf->m_Duration = duration;
    leaf->m_CycleOffset = 0.125f;
    leaf->m_Mirror = duration < 0.0f;
    leaf->m_Blend1dData = memory::New<Blend1dDataConstant>(a);
    leaf->m_Blend2dData = memory::New<Blend2dDataConstant>(a);
    return leaf;
}

// Root 1D node over one node of each 2D type, each over two leaves.
inline BlendTreeConstant* MakeEveryTypeTree(memory::Allocator& a)
{
    BlendTreeConstant* tree = memory::New<BlendTreeConstant>(a);
    // Ten nodes: the root at 0, the 2D nodes at 1 to 3 and the leaves at 4 to 9. Validation
    // requires a child to come after its parent, and this order keeps that rule.
    OffsetPtr<BlendTreeNodeConstant>* nodes = memory::NewArray<OffsetPtr<BlendTreeNodeConstant>>(a, 10);
    tree->m_NodeCount = 10;
    tree->m_NodeArray = nodes;
    BlendTreeNodeConstant* root = memory::New<BlendTreeNodeConstant>(a);
    root->m_BlendType = kSimple1D;
    root->m_BlendEventID = Hash("Speed");
    Fill(a, root->m_ChildCount, root->m_ChildIndices, {1u, 2u, 3u});
    root->m_Blend1dData = memory::New<Blend1dDataConstant>(a);
    // One threshold for each of the three children; a different number is refused.
    Fill(a, root->m_Blend1dData->m_ChildCount, root->m_Blend1dData->m_ChildThresholdArray, {0.0f, 1.0f, 2.0f});
    root->m_Blend2dData = memory::New<Blend2dDataConstant>(a);
    nodes[0] = root;
    // The loop number is at once the blend type, the position in the node array and the spread of
    // the 2D data, so the three 2D records differ in content.
    for (uint32_t type = 1; type <= 3; ++type)
    {
        BlendTreeNodeConstant* node = memory::New<BlendTreeNodeConstant>(a);
        node->m_BlendType = type;
        node->m_BlendEventID = Hash("Direction");
        node->m_BlendEventYID = Hash("Y");
        // Each 2D node takes the next two leaves: type 1 gets 4 and 5, type 2 gets 6 and 7, type 3
        // gets 8 and 9.
        const uint32_t first = 4 + (type - 1) * 2;
        Fill(a, node->m_ChildCount, node->m_ChildIndices, {first, first + 1});
        node->m_Blend1dData = memory::New<Blend1dDataConstant>(a);
        node->m_Blend2dData = Make2dData(a, static_cast<float>(type));
        nodes[type] = node;
    }
    const char* clips[] = {"WalkLeft", "WalkRight", "RunLeft", "RunRight", "StrafeLeft", "StrafeRight"};
    // Durations run 1.0, 1.5, 2.0, 2.5, 3.0 and then -1.0, so only node 9, StrafeRight, has a
    // negative duration and is mirrored.
    for (uint32_t i = 0; i < 6; ++i)
        nodes[4 + i] = MakeLeaf(a, clips[i], i == 5 ? -1.0f : 1.0f + 0.5f * i);
    return tree;
}

// The parameter is kept only as a hash, and nothing here checks that a parameter of that name
// exists.
inline ConditionConstant* MakeCondition(memory::Allocator& a, uint32_t mode, const char* parameter, float threshold)
{
    ConditionConstant* condition = memory::New<ConditionConstant>(a);
    condition->m_ConditionMode = mode;
    condition->m_EventID = Hash(parameter);
    condition->m_EventThreshold = threshold;
    condition->m_ExitTime = 0.75f;
    return condition;
}

// The conditions are linked, not copied, so they must live as long as the transition. The two
// flags follow the destination: state 0 gives atomic without self-transition, another state the
// reverse, so both values of each flag occur in the built controller.
inline TransitionConstant* MakeTransition(memory::Allocator& a, uint32_t destination, const char* name,
                                          std::initializer_list<ConditionConstant*> conditions)
{
    TransitionConstant* transition = memory::New<TransitionConstant>(a);
    OffsetPtr<ConditionConstant>* list = memory::NewArray<OffsetPtr<ConditionConstant>>(a, conditions.size());
    uint32_t i = 0;
    for (ConditionConstant* condition : conditions)
        list[i++] = condition;
    transition->m_ConditionConstantCount = i;
    transition->m_ConditionConstantArray = list;
    transition->m_DestinationState = destination;
    transition->m_ID = Hash(name);
    transition->m_UserID = Hash("user");
    transition->m_TransitionDuration = 0.25f;
    transition->m_TransitionOffset = 0.1f;
    transition->m_Atomic = destination == 0;
    transition->m_CanTransitionToSelf = destination != 0;
    return transition;
}

// The result lives in the allocator's memory and is valid only as long as that is.
inline ControllerConstant* BuildController(memory::Allocator& a)
{
    ControllerConstant* controller = memory::New<ControllerConstant>(a);

    // Parameters: three floats, an int, a trigger and a bool (trigger and bool share the bool slots).
    const uint32_t kinds[] = {kFloatType, kFloatType, kFloatType, kIntType, kTriggerType, kBoolType};
    const char* names[] = {"Speed", "Direction", "Y", "Mode", "Jump", "Grounded"};
    ValueArrayConstant* values = MakeValueArrayConstantForKinds(kinds, 6, a);
    for (uint32_t i = 0; i < 6; ++i)
    {
        values->m_ValueArray[i].m_ID = Hash(names[i]);
        values->m_ValueArray[i].m_TypeID = 100 + i;
    }
    controller->m_Values = values;
    // The default values are sized from the parameter table, which therefore has to exist first.
    // The trigger and the bool together make two bool slots, so index 1 below is the last one.
    ValueArray* defaults = MakeValueArray(*values, a);
    defaults->m_FloatValues[0] = 0.5f;
    defaults->m_IntValues[0] = 7;
    defaults->m_BoolValues[1] = true;
    controller->m_DefaultValues = defaults;

    PointerArray(a, controller->m_LayerCount, controller->m_LayerArray, 2);
    // Both layers play state machine 0 but different motion sets, 0 and 1. Most other fields also
    // depend on l, so mixed-up layers show; word0, for example, is 0xFFFF0000 for layer 0 and
    // 0x7FFF8000 for layer 1.
    for (uint32_t l = 0; l < 2; ++l)
    {
        LayerConstant& layer = *controller->m_LayerArray[l];
        layer.m_StateMachineIndex = 0;
        layer.m_StateMachineMotionSetIndex = l;
        layer.m_BodyMask.word0 = 0xFFFF0000u >> l;
        layer.m_BodyMask.word1 = 3;
        layer.m_SkeletonMask = memory::New<SkeletonMask>(a);
        // Layer 0 keeps an empty mask, so an empty and a filled element array are both stored.
        if (l == 1)
            Fill(a, layer.m_SkeletonMask->m_Count, layer.m_SkeletonMask->m_Data,
                 {SkeletonMaskElement{Hash("Hips"), 1.0f}, SkeletonMaskElement{Hash("Hips/Spine"), 0.5f}});
        layer.m_Binding = l;
        layer.m_LayerBlendingMode = static_cast<int32_t>(l);
        layer.m_DefaultWeight = l == 0 ? 1.0f : 0.5f;
        layer.m_IKPass = l == 0;
        layer.m_SyncedLayerAffectsTiming = l == 1;
    }

    PointerArray(a, controller->m_StateMachineCount, controller->m_StateMachineArray, 1);
    StateMachineConstant& machine = *controller->m_StateMachineArray[0];
    machine.m_DefaultState = 1;
    // One motion set for each of the two layers. Both states below use the same count for their
    // per-set arrays.
    machine.m_MotionSetCount = 2;
    PointerArray(a, machine.m_StateConstantCount, machine.m_StateConstantArray, 2);
    machine.m_AnyStateTransitionConstantCount = 1;
    machine.m_AnyStateTransitionConstantArray = memory::NewArray<OffsetPtr<TransitionConstant>>(a, 1);
    machine.m_AnyStateTransitionConstantArray[0] = MakeTransition(a, 1, "AnyToIdle", {MakeCondition(a, 1, "Jump", 0)});

    StateConstant& locomotion = *machine.m_StateConstantArray[0];
    locomotion.m_TransitionConstantCount = 1;
    locomotion.m_TransitionConstantArray = memory::NewArray<OffsetPtr<TransitionConstant>>(a, 1);
    locomotion.m_TransitionConstantArray[0] =
        MakeTransition(a, 1, "ToIdle", {MakeCondition(a, 4, "Speed", 0.1f), MakeCondition(a, 6, "Mode", 2)});
    // Motion set 0 plays tree 0; motion set 1 holds -1, which validation accepts as having no
    // tree.
    Fill(a, locomotion.m_MotionSetCount, locomotion.m_BlendTreeConstantIndexArray, {0, -1});
    // The leaf infos have no count field of their own: they share m_MotionSetCount with the index
    // array above, so there must be two.
    locomotion.m_LeafInfoArray = memory::NewArray<LeafInfoConstant>(a, 2);
    Fill(a, locomotion.m_LeafInfoArray[0].m_Count, locomotion.m_LeafInfoArray[0].m_IDArray,
         {Hash("WalkLeft"), Hash("WalkRight"), Hash("RunLeft"), Hash("RunRight"), Hash("StrafeLeft"),
          Hash("StrafeRight")});
    // Offsets run on across sets and states: the six ids of set 0 take 0 to 5, and this empty set
    // starts at 6.
    locomotion.m_LeafInfoArray[1].m_IndexOffset = 6;
    locomotion.m_BlendTreeCount = 1;
    locomotion.m_BlendTreeConstantArray = memory::NewArray<OffsetPtr<BlendTreeConstant>>(a, 1);
    locomotion.m_BlendTreeConstantArray[0] = MakeEveryTypeTree(a);
    locomotion.m_NameID = Hash("Locomotion");
    locomotion.m_PathID = Hash("Base.Locomotion");
    locomotion.m_TagID = Hash("Moving");
    locomotion.m_Speed = 1.5f;
    locomotion.m_CycleOffset = 0.2f;
    locomotion.m_Loop = true;

    StateConstant& idle = *machine.m_StateConstantArray[1];
    idle.m_TransitionConstantCount = 1;
    idle.m_TransitionConstantArray = memory::NewArray<OffsetPtr<TransitionConstant>>(a, 1);
    idle.m_TransitionConstantArray[0] = MakeTransition(a, 0, "ToLocomotion", {MakeCondition(a, 3, "Speed", 0.1f)});
    // Both motion sets name the same tree, so one tree is enough for two sets.
    Fill(a, idle.m_MotionSetCount, idle.m_BlendTreeConstantIndexArray, {0, 0});
    idle.m_LeafInfoArray = memory::NewArray<LeafInfoConstant>(a, 2);
    for (uint32_t m = 0; m < 2; ++m)
    {
        Fill(a, idle.m_LeafInfoArray[m].m_Count, idle.m_LeafInfoArray[m].m_IDArray, {Hash("Idle")});
        // Continues after the six locomotion ids: offset 6 for set 0 and 7 for set 1, with one id
        // each.
        idle.m_LeafInfoArray[m].m_IndexOffset = 6 + m;
    }
    idle.m_BlendTreeCount = 1;
    idle.m_BlendTreeConstantArray = memory::NewArray<OffsetPtr<BlendTreeConstant>>(a, 1);
    BlendTreeConstant* single = memory::New<BlendTreeConstant>(a);
    single->m_NodeCount = 1;
    single->m_NodeArray = memory::NewArray<OffsetPtr<BlendTreeNodeConstant>>(a, 1);
    single->m_NodeArray[0] = MakeLeaf(a, "Idle", 1.0f);
    idle.m_BlendTreeConstantArray[0] = single;
    idle.m_NameID = Hash("Idle");
    idle.m_PathID = Hash("Base.Idle");
    idle.m_IKOnFeet = false;
    idle.m_Mirror = true;
    return controller;
}
} // namespace velarin_test
