/*
 * Builds and frees the state a controller keeps between frames, in a fixed order: the record
 * itself, the state machines' run states, the layer snapshots and weights, then the parameter
 * values. The machine and snapshot arrays are attached to the record, together with their counts,
 * before their slots are filled. A failure at a later step can therefore hand the half-built state
 * to DestroyControllerRuntimeState, which walks the stored counts and frees contents before the
 * arrays that point to them. The avatar decides which motion and pose buffers exist, and the
 * animated values give the layout of the snapshot's values.
 */
#include "Runtime/Animation/Velarin/ControllerMemory.h"

namespace velarin
{
namespace
{
// False means an allocation failed; whatever was made by then stays in the snapshot and is freed
// by the caller's DestroyControllerRuntimeState. Given animated values, a human gets all four
// buffers, a generic avatar with a root-motion bone gets values, mask and motion frame, and no
// avatar means values and mask alone.
bool CreateSnapshot(LayerTransitionSnapshot& snapshot, const ValueArrayConstant* animatedValues, bool humanoid,
                    bool hasMotion, memory::Allocator& allocator)
{
    if (animatedValues != nullptr)
    {
        snapshot.m_DynamicValuesBlending = MakeValueArray(*animatedValues, allocator);
        snapshot.m_DynamicValuesBlendingMask = MakeValueMask(*animatedValues, allocator);
        if (snapshot.m_DynamicValuesBlending.IsNull() || snapshot.m_DynamicValuesBlendingMask.IsNull())
            return false;
    }
    if (humanoid || hasMotion)
    {
        snapshot.m_MotionBlending = memory::New<MotionFrame>(allocator);
        if (snapshot.m_MotionBlending.IsNull())
            return false;
    }
    if (humanoid)
    {
        snapshot.m_HumanPoseBlending = memory::New<HumanPose>(allocator);
        if (snapshot.m_HumanPoseBlending.IsNull())
            return false;
    }
    snapshot.m_BlendFactor = 0.0f;
    return true;
}

void DestroySnapshot(LayerTransitionSnapshot& snapshot, memory::Allocator& allocator)
{
    FreeValueArray(snapshot.m_DynamicValuesBlending.Get(), allocator);
    FreeValueMask(snapshot.m_DynamicValuesBlendingMask.Get(), allocator);
    memory::Delete(allocator, snapshot.m_MotionBlending.Get());
    memory::Delete(allocator, snapshot.m_HumanPoseBlending.Get());
}
} // namespace

ControllerRuntimeState* CreateControllerRuntimeState(const ControllerConstant& controller, const AvatarConstant* avatar,
                                                     const AnimationSet& animationSet,
                                                     const ValueArrayConstant* animatedValues,
                                                     memory::Allocator& allocator)
{
    (void)animationSet; // the snapshots follow the animated-value layout the set was built with
    ControllerRuntimeState* state = memory::New<ControllerRuntimeState>(allocator);
    if (state == nullptr)
        return nullptr;
    const bool humanoid = avatar != nullptr && AvatarIsHuman(*avatar);
    const bool hasMotion = avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;

    const uint32_t machineCount = controller.m_StateMachineCount;
    if (machineCount > 0)
    {
        OffsetPtr<StateMachineRunState>* machines =
            memory::NewArray<OffsetPtr<StateMachineRunState>>(allocator, machineCount);
        if (machines == nullptr)
        {
            DestroyControllerRuntimeState(state, allocator);
            return nullptr;
        }
        // Array and count go in before the slots are filled: if machine 2 of 5 fails, the destroy
        // call still reaches machines 0 and 1.
        state->m_StateMachineMemory = machines;
        state->m_StateMachineCount = machineCount;
        for (uint32_t m = 0; m < machineCount; ++m)
        {
            const StateMachineConstant* machine = controller.m_StateMachineArray[m].Get();
            // A null machine gets a default run state, so index m names the same machine here and
            // in the controller, and a null slot below is treated as a failed allocation.
            machines[m] = machine == nullptr ? memory::New<StateMachineRunState>(allocator)
                                             : CreateStateMachineRunState(*machine, allocator);
            if (machines[m].IsNull())
            {
                DestroyControllerRuntimeState(state, allocator);
                return nullptr;
            }
        }
    }

    const uint32_t layerCount = controller.m_LayerCount;
    if (layerCount > 0)
    {
        LayerTransitionSnapshot* snapshots = memory::NewArray<LayerTransitionSnapshot>(allocator, layerCount);
        float* weights = memory::NewArray<float>(allocator, layerCount);
        state->m_InteruptedTransitionsBlendingStateArray = snapshots;
        state->m_LayerWeights = weights;
        if (snapshots == nullptr || weights == nullptr)
        {
            DestroyControllerRuntimeState(state, allocator);
            return nullptr;
        }
        // Set only when both arrays exist. If just the weights failed, the count is still 0 and
        // the destroy call frees the snapshot array without visiting a snapshot.
        state->m_LayerCount = layerCount;
        for (uint32_t l = 0; l < layerCount; ++l)
        {
            if (!CreateSnapshot(snapshots[l], animatedValues, humanoid, hasMotion, allocator))
            {
                DestroyControllerRuntimeState(state, allocator);
                return nullptr;
            }
            const LayerConstant* layer = controller.m_LayerArray[l].Get();
            // A null layer keeps its slot at weight 0, so layer indices still match the
            // controller's.
            weights[l] = layer == nullptr ? 0.0f : layer->m_DefaultWeight;
        }
    }

    const ValueArrayConstant* parameters = controller.m_Values.Get();
    if (parameters != nullptr)
    {
        ValueArray* values = MakeValueArray(*parameters, allocator);
        if (values == nullptr)
        {
            DestroyControllerRuntimeState(state, allocator);
            return nullptr;
        }
        if (const ValueArray* defaults = controller.m_DefaultValues.Get())
            CopyValueArray(*defaults, *values);
        state->m_Values = values;
    }
    return state;
}

void DestroyControllerRuntimeState(ControllerRuntimeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    OffsetPtr<StateMachineRunState>* machines = state->m_StateMachineMemory.Get();
    for (uint32_t m = 0; machines != nullptr && m < state->m_StateMachineCount; ++m)
        DestroyStateMachineRunState(machines[m].Get(), allocator);
    // Must follow the loop, because the array holds the pointers to the run states.
    memory::Delete(allocator, machines);
    LayerTransitionSnapshot* snapshots = state->m_InteruptedTransitionsBlendingStateArray.Get();
    for (uint32_t l = 0; snapshots != nullptr && l < state->m_LayerCount; ++l)
        DestroySnapshot(snapshots[l], allocator);
    memory::Delete(allocator, snapshots);
    memory::Delete(allocator, state->m_LayerWeights.Get());
    FreeValueArray(state->m_Values.Get(), allocator);
    memory::Delete(allocator, state);
}
} // namespace velarin
