/*
 * Moves a controller constant between its stored form and memory, and refuses one whose indices
 * and counts do not agree. The type tree, write and read functions each run the same Visit over
 * the record with a different visitor, so all three follow one field order. Only reading
 * validates: once the stream has been consumed without failure, the checks descend from state
 * machines to states, transitions, blend trees and nodes, then go over layers and parameter slots.
 * The first problem found stops the descent, and its text travels back up through the shared
 * problem string.
 */
#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>

namespace velarin
{
// Each row gives a record type, a name that is not the field's present one, and the present name.
// The type is needed because a name can be current elsewhere: m_ID stands for m_PathID in
// StateConstant, yet TransitionConstant still has its own m_ID.
const RenamedConstantField kRenamedConstantFields[] = {
    {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
    {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    {"StateConstant", "m_ID", "m_PathID"},
    {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
    {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
};
const int kRenamedConstantFieldCount = sizeof(kRenamedConstantFields) / sizeof(kRenamedConstantFields[0]);

// A default constant is enough here, although its arrays are empty: the visitor makes a default
// element for each array and pointer, so the tree describes the full depth of the graph.
void TransferControllerConstantTypeTree(TypeTreeBuilder& builder, const char* name)
{
    transfer::TypeTreeVisitor visitor(builder);
    ControllerConstant constant;
    visitor.Inline(constant, name);
}

// The constant is not const because writing can change it: null offset pointers are given default
// records from the allocator, which therefore has to be the one that owns the constant's block.
void WriteControllerConstant(BinaryWriteTransfer& transfer, ControllerConstant& constant, memory::Allocator& allocator)
{
    transfer::WriteVisitor visitor(transfer, allocator);
    Visit(constant, visitor);
}

// Reads into the given constant, or into a new one from the allocator when it is null. The pointer
// stays set on failure too, and may then lead to a partly read graph, so callers must go by the
// result and not by the pointer. Only the invalid case is logged here.
ControllerConstantReadResult ReadControllerConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                                    ControllerConstant*& constant)
{
    if (constant == nullptr)
        constant = memory::New<ControllerConstant>(allocator);
    if (constant == nullptr)
        return kControllerConstantOutOfMemory;
    transfer::ReadVisitor visitor(transfer, allocator);
    Visit(*constant, visitor);
    // Failed() is also true when memory ran out, so this test has to come first for the two
    // results to stay distinct.
    if (visitor.OutOfMemory())
        return kControllerConstantOutOfMemory;
    if (visitor.Failed())
        return kControllerConstantStreamDamaged;
    core::string problem;
    // Must precede validation: the state's one count is that of the array read last, and
    // ValidateState would use it to index the blend tree indices, which may be fewer.
    if (visitor.HasCountMismatch())
        problem = "a state's blend tree indices and leaf infos differ in count";
    else
        ValidateControllerConstant(*constant, problem);
    // The text alone decides the result, as the validator's return value is not used. A new check
    // that returns false without setting problem would let the constant through.
    if (problem.empty())
        return kControllerConstantRead;
    core::string message = "The animator controller's state machine data is invalid (" + problem + ") and is not used";
    ErrorString(message.c_str());
    return kControllerConstantInvalid;
}

namespace
{
// Formats "<what> <index> <rest>" problems without pulling in a formatting library.
core::string Describe(const char* format, uint32_t a, uint32_t b = 0, uint32_t c = 0)
{
    // Longer text is cut to 255 characters. Formats may use up to three %u; arguments a format
    // does not use are ignored by snprintf.
    char text[256];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// Checks that the blend data is sized for the node's child count, looking only at the data its
// blend type uses. The index serves the message alone.
bool ValidateBlendNodeData(const BlendTreeNodeConstant& node, uint32_t index, core::string& problem)
{
    const uint32_t n = node.m_ChildCount;
    // A node without children blends nothing, so whatever blend data it carries is ignored.
    if (n == 0)
        return true;
    const Blend1dDataConstant* data1d = node.m_Blend1dData.Get();
    const Blend2dDataConstant* data2d = node.m_Blend2dData.Get();
    // Computed in 64 bits because 65536 children squared would wrap to 0 in 32 bits and match
    // empty pair arrays.
    const uint64_t pairs = static_cast<uint64_t>(n) * n;
    switch (node.m_BlendType)
    {
    case kSimple1D:
        if (data1d == nullptr || data1d->m_ChildCount != n)
        {
            problem = Describe("blend node %u has %u children but another number of thresholds", index, n);
            return false;
        }
        return true;
    case kSimpleDirectional2D:
        if (data2d == nullptr || data2d->m_ChildCount != n)
        {
            problem = Describe("blend node %u has %u children but another number of positions", index, n);
            return false;
        }
        return true;
    case kFreeformDirectional2D:
    case kFreeformCartesian2D:
        // The pair arrays need n * n entries and the neighbour lists n, so 3 children need 9 and
        // 3. Magnitudes are required for the directional type only. The list count must be
        // confirmed here before the loop below indexes by child.
        if (data2d == nullptr || data2d->m_ChildCount != n || data2d->m_ChildPairVectorCount != pairs ||
            data2d->m_ChildPairAvgMagInvCount != pairs || data2d->m_ChildNeighborListCount != n ||
            (node.m_BlendType == kFreeformDirectional2D && data2d->m_ChildMagnitudeCount != n))
        {
            problem = Describe("blend node %u has %u children but its 2D data is sized otherwise", index, n);
            return false;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const MotionNeighborList& list = data2d->m_ChildNeighborListArray[i];
            for (uint32_t k = 0; k < list.m_Count; ++k)
                if (list.m_NeighborArray[k] >= n)
                {
                    problem =
                        Describe("blend node %u names neighbour %u of %u children", index, list.m_NeighborArray[k], n);
                    return false;
                }
        }
        return true;
    default:
        return true; // other blend types compute no weights
    }
}

bool ValidateBlendTree(const BlendTreeConstant& tree, core::string& problem)
{
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (node == nullptr)
        {
            problem = Describe("blend node %u is missing", i);
            return false;
        }
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
        {
            const uint32_t child = node->m_ChildIndices[c];
            // Children must come after their parent, so any walk down the tree moves to higher
            // indices and ends. In a tree of 5 nodes, node 3 may name only node 4; naming itself
            // or node 2 would allow an endless loop.
            if (child <= i || child >= tree.m_NodeCount)
            {
                problem = Describe("blend node %u has child %u of %u nodes, not after it", i, child, tree.m_NodeCount);
                return false;
            }
        }
        if (!ValidateBlendNodeData(*node, i, problem))
            return false;
    }
    return true;
}

// Serves both a state's own transitions and the machine's any-state transitions, whose
// destinations are positions in the same state array. With a stateCount of 0 every transition is
// rejected.
bool ValidateTransitions(const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t count,
                         uint32_t stateCount, core::string& problem)
{
    for (uint32_t t = 0; t < count; ++t)
    {
        const TransitionConstant* transition = transitions[t].Get();
        if (transition == nullptr)
        {
            problem = Describe("transition %u is missing", t);
            return false;
        }
        if (transition->m_DestinationState >= stateCount)
        {
            problem = Describe("transition %u leads to state %u of %u", t, transition->m_DestinationState, stateCount);
            return false;
        }
        for (uint32_t c = 0; c < transition->m_ConditionConstantCount; ++c)
            if (transition->m_ConditionConstantArray[c].IsNull())
            {
                problem = Describe("condition %u of transition %u is missing", c, t);
                return false;
            }
    }
    return true;
}

bool ValidateState(const StateConstant& state, uint32_t index, core::string& problem)
{
    for (uint32_t m = 0; m < state.m_MotionSetCount; ++m)
    {
        const int32_t tree = state.m_BlendTreeConstantIndexArray[m];
        // Only -1 means no tree. Other negative values are rejected before the cast, and the
        // message shows them as large unsigned numbers: -2 appears as 4294967294.
        if (tree != -1 && (tree < 0 || static_cast<uint32_t>(tree) >= state.m_BlendTreeCount))
        {
            problem = Describe("state %u names blend tree %u of %u", index, static_cast<uint32_t>(tree),
                               state.m_BlendTreeCount);
            return false;
        }
    }
    for (uint32_t b = 0; b < state.m_BlendTreeCount; ++b)
    {
        const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[b].Get();
        if (tree == nullptr)
        {
            problem = Describe("blend tree %u of state %u is missing", b, index);
            return false;
        }
        if (!ValidateBlendTree(*tree, problem))
            return false;
    }
    return true;
}

bool ValidateStateMachine(const StateMachineConstant& machine, core::string& problem)
{
    const uint32_t states = machine.m_StateConstantCount;
    // A machine without states is accepted, since its default index 0 could not be below a count
    // of 0.
    if (states != 0 && machine.m_DefaultState >= states)
    {
        problem = Describe("the default state %u is not one of %u states", machine.m_DefaultState, states);
        return false;
    }
    for (uint32_t s = 0; s < states; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        if (state == nullptr)
        {
            problem = Describe("state %u is missing", s);
            return false;
        }
        // Layers are later checked against the machine's count only, so each state must cover at
        // least that many motion sets. Extra ones are allowed.
        if (state->m_MotionSetCount < machine.m_MotionSetCount)
        {
            problem =
                Describe("state %u has %u motion sets of %u", s, state->m_MotionSetCount, machine.m_MotionSetCount);
            return false;
        }
        if (!ValidateTransitions(state->m_TransitionConstantArray, state->m_TransitionConstantCount, states, problem) ||
            !ValidateState(*state, s, problem))
            return false;
    }
    return ValidateTransitions(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount,
                               states, problem);
}
} // namespace

// Returns at the first problem, and leaves problem untouched when there is none. Arrays are
// indexed by their counts without a null test, so a nonzero count must come with an array, as
// ReadVisitor leaves it. State machines are checked before layers because the layer checks
// dereference them.
bool ValidateControllerConstant(const ControllerConstant& constant, core::string& problem)
{
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[m].Get();
        if (machine == nullptr)
        {
            problem = Describe("state machine %u is missing", m);
            return false;
        }
        if (!ValidateStateMachine(*machine, problem))
            return false;
        // A motion set is the owning layer or a layer synced to it, so there are never more than layers;
        // the evaluation records are sized by this count.
        const uint32_t layers = constant.m_LayerCount > 0 ? constant.m_LayerCount : 1;
        // With 2 layers a machine may have 2 motion sets but not 3; without layers it may still
        // have 1.
        if (machine->m_MotionSetCount > layers)
        {
            problem = Describe("state machine %u has %u motion sets for %u layers", m, machine->m_MotionSetCount,
                               constant.m_LayerCount);
            return false;
        }
    }
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant* layer = constant.m_LayerArray[l].Get();
        if (layer == nullptr)
        {
            problem = Describe("layer %u is missing", l);
            return false;
        }
        if (layer->m_StateMachineIndex == kNoStateMachine)
            continue;
        if (layer->m_StateMachineIndex >= constant.m_StateMachineCount)
        {
            problem = Describe("layer %u names state machine %u of %u", l, layer->m_StateMachineIndex,
                               constant.m_StateMachineCount);
            return false;
        }
        // Not null here: the index was just checked, and the loop above has already refused a null
        // machine.
        const StateMachineConstant* machine = constant.m_StateMachineArray[layer->m_StateMachineIndex].Get();
        if (layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
        {
            problem = Describe("layer %u plays motion set %u of %u", l, layer->m_StateMachineMotionSetIndex,
                               machine->m_MotionSetCount);
            return false;
        }
    }
    const ValueArrayConstant* values = constant.m_Values.Get();
    const ValueArray* defaults = constant.m_DefaultValues.Get();
    // Slots can only be compared when both records exist; if either is null the parameters are
    // accepted unchecked.
    if (values != nullptr && defaults != nullptr)
    {
        for (uint32_t i = 0; i < values->m_Count; ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            // Stays at the maximum for a type the switch does not know, so such a value passes
            // with any smaller index.
            uint32_t slots = UINT32_MAX;
            switch (value.m_Type)
            {
            case kBoolType:
            // Triggers have no array of their own and take their slots from the bools.
            case kTriggerType:
                slots = defaults->m_BoolCount;
                break;
            case kIntType:
                slots = defaults->m_IntCount;
                break;
            case kFloatType:
                slots = defaults->m_FloatCount;
                break;
            case kPositionType:
                slots = defaults->m_PositionCount;
                break;
            case kQuaternionType:
                slots = defaults->m_QuaternionCount;
                break;
            case kScaleType:
                slots = defaults->m_ScaleCount;
                break;
            default:
                break;
            }
            // Slots count from 0, so with 4 floats a float parameter may use index 3 but not 4.
            if (value.m_Index >= slots)
            {
                problem = Describe("parameter %u has slot %u of %u", i, value.m_Index, slots);
                return false;
            }
        }
    }
    return true;
}
} // namespace velarin
