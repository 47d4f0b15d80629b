#pragma once
// Plays every layer's state machine of a controller constant for a few frames, as the evaluation layer
// does: parameters from the defaults, a clip list long enough for every leaf, triggers reset after each
// frame. Used over hand-built constants by the tests and over read ones by the fuzz target.

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/StateMachine.h"

#include <algorithm>
#include <vector>

namespace velarin_test
{
// Per frame and state machine the current state index (the trace), or empty when the set could not be made.
inline std::vector<uint32_t> PlayController(const velarin::ControllerConstant& controller, int frames, float deltaTime,
                                            float clipLength)
{
    using namespace velarin;
    memory::VelarinAllocator heap(kMemAnimation);
    memory::ChainedAllocator clipBlock(4096);
    std::vector<uint32_t> trace;
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    if (parameters == nullptr)
        return trace;
    ValueArray* values = MakeValueArray(*parameters, heap);
    if (const ValueArray* defaults = controller.m_DefaultValues.Get())
        CopyValueArray(*defaults, *values);

    // One clip entry past the largest leaf offset of any state.
    uint32_t clipCount = 0;
    for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[m];
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            for (uint32_t i = 0; !state.m_LeafInfoArray.IsNull() && i < state.m_MotionSetCount; ++i)
            {
                const LeafInfoConstant& leaves = state.m_LeafInfoArray[i];
                clipCount =
                    std::max<uint32_t>(clipCount, std::min<uint32_t>(leaves.m_IndexOffset + leaves.m_Count, 4096));
            }
        }
    }
    AnimationSet* set = CreateAnimationSet(controller, clipCount, heap);
    ClipMuscleConstant* clip = memory::New<ClipMuscleConstant>(clipBlock);
    clip->m_StopTime = clipLength;
    for (uint32_t c = 0; c < clipCount; ++c)
        set->m_ClipArray[c].m_Clip = clip;

    struct Machine
    {
        const StateMachineConstant* constant;
        StateMachineRunState* run;
        StateMachineScratch* scratch;
        StateMachineResult* result;
        LayerGotoRequest request;
    };
    std::vector<Machine> machines;
    std::vector<uint8_t> consumed(values->m_BoolCount + 1, 0);
    for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine = controller.m_StateMachineArray[m].Get();
        Machine entry{machine,
                      CreateStateMachineRunState(*machine, heap),
                      CreateStateMachineScratch(*machine, set->m_SourceCount, heap),
                      CreateStateMachineResult(*machine, set->m_SourceCount, heap),
                      {}};
        entry.scratch->m_Parameters = parameters;
        entry.scratch->m_ConsumedTriggers = consumed.data();
        entry.scratch->m_ConsumedTriggerCount = values->m_BoolCount;
        machines.push_back(entry);
    }
    std::vector<float> weights(64, 1.0f);
    for (int frame = 0; frame < frames; ++frame)
    {
        if (frame == frames / 2)
        {
            // Half way every bool and trigger goes on, so their transitions get their turn.
            for (uint32_t b = 0; b < values->m_BoolCount; ++b)
                values->m_BoolValues[b] = true;
        }
        for (Machine& machine : machines)
        {
            StateMachineFrameInput input;
            input.m_DeltaTime = deltaTime;
            input.m_Values = values;
            input.m_MotionSetWeights = machine.constant->m_MotionSetCount <= weights.size() ? weights.data() : nullptr;
            input.m_GotoRequest = &machine.request;
            StateMachineEvaluate(*machine.constant, input, *machine.result, *machine.run, *machine.scratch,
                                 {set->m_ClipArray, set->m_ClipCount});
            trace.push_back(machine.run->m_CurrentStateIndex);
        }
        for (uint32_t b = 0; b < values->m_BoolCount; ++b)
        {
            if (consumed[b] != 0)
                values->m_BoolValues[b] = false;
            consumed[b] = 0;
        }
    }
    for (Machine& machine : machines)
    {
        DestroyStateMachineRunState(machine.run, heap);
        DestroyStateMachineScratch(machine.scratch, heap);
        DestroyStateMachineResult(machine.result, heap);
    }
    for (uint32_t c = 0; c < clipCount; ++c)
        set->m_ClipArray[c].m_Clip = nullptr;
    FreeAnimationSet(set, heap);
    FreeValueArray(values, heap);
    return trace;
}
} // namespace velarin_test
