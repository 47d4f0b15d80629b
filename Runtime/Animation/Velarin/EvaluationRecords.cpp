/*
 * Allocates and frees the records the animation passes work on, and assembles the avatar and
 * controller constants. Create functions that make several buffers store each one in the record as
 * they go, chain the steps through an ok flag and, when a step fails, give the record to its
 * destroy function and return null. CreateControllerFrameRecords instead fills two existing
 * records and can run again on the same pair; its counterpart empties them but leaves them alive.
 * The two Build functions keep the pointers they are given, so the matching Free functions release
 * only the record and the arrays made here.
 */
#include "Runtime/Animation/Velarin/EvaluationRecords.h"

#include "Runtime/Animation/Velarin/Skeleton.h"

#include <algorithm>
#include <cstring>

namespace velarin
{
namespace
{
// The largest motion-set count of the controller's state machines.
uint32_t LargestMotionSetCount(const ControllerConstant& controller)
{
    // Machines with 1, 3 and 2 motion sets give 3, which sizes the scratch's single weight buffer;
    // a null machine counts for nothing.
    uint32_t most = 0;
    for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
        if (const StateMachineConstant* machine = controller.m_StateMachineArray[m].Get())
            most = std::max(most, machine->m_MotionSetCount);
    return most;
}

// One consumed byte per bool slot that a bool or trigger parameter uses; 0 when none does.
uint32_t ConsumedBoolCount(const ControllerConstant& controller)
{
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    uint32_t count = 0;
    for (uint32_t i = 0; parameters != nullptr && i < parameters->m_Count; ++i)
    {
        const ValueConstant& value = parameters->m_ValueArray[i];
        // The highest slot decides, not the number of parameters: a bool at index 0 and a trigger
        // at index 4 give 5. Gaps get a byte too, so a slot index can address the bytes directly.
        if (value.m_Type == kBoolType || value.m_Type == kTriggerType)
            count = std::max(count, value.m_Index + 1);
    }
    return count;
}

// Writes straight into the record's own field, so the destroy function finds the array even if a
// later step fails. With a count of 0 a null array is still a success; with a higher count it
// means the allocation failed.
template <class T> bool NewRecords(T*& out, uint32_t count, memory::Allocator& allocator)
{
    out = memory::NewArray<T>(allocator, count);
    return count == 0 || out != nullptr;
}
} // namespace

AvatarFrameInput* CreateAvatarFrameInput(memory::Allocator& allocator)
{
    return memory::New<AvatarFrameInput>(allocator);
}

void DestroyAvatarFrameInput(AvatarFrameInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // The requests are attached by CreateControllerFrameRecords and may still be there when the
    // input goes, so they are freed while the input can still be read.
    memory::Delete(allocator, input->m_GotoRequests);
    memory::Delete(allocator, input);
}

AvatarRuntimeState* CreateAvatarRuntimeState(memory::Allocator& allocator)
{
    return memory::New<AvatarRuntimeState>(allocator);
}

void DestroyAvatarRuntimeState(AvatarRuntimeState* state, memory::Allocator& allocator)
{
    memory::Delete(allocator, state);
}

// A human gets poses laid out by the human skeleton plus one HumanPose, but only if the avatar
// skeleton exists too. Any other avatar gets root-motion poses, and only with both a root-motion
// bone and its skeleton. When neither case applies, the scratch comes back without buffers, which
// is a success: null is kept for failed allocations.
AvatarScratch* CreateAvatarScratch(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarScratch* scratch = memory::New<AvatarScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    bool ok = true;
    if (AvatarIsHuman(avatar))
    {
        if (!avatar.m_AvatarSkeleton.IsNull())
        {
            const Skeleton* skeleton = avatar.m_Human->m_Skeleton.Get();
            // Once ok is false, the && skips the remaining allocations, while the poses already
            // made stay in the scratch for the destroy call.
            for (SkeletonPose*& pose : scratch->m_HumanPoses)
                ok = ok && (pose = NewSkeletonPose(skeleton, allocator)) != nullptr;
            ok = ok && (scratch->m_HumanPose = memory::New<HumanPose>(allocator)) != nullptr;
        }
    }
    else if (avatar.m_RootMotionBoneIndex != -1 && !avatar.m_RootMotionSkeleton.IsNull())
    {
        for (SkeletonPose*& pose : scratch->m_RootMotionPoses)
            ok = ok && (pose = NewSkeletonPose(avatar.m_RootMotionSkeleton.Get(), allocator)) != nullptr;
    }
    if (!ok)
    {
        DestroyAvatarScratch(scratch, allocator);
        return nullptr;
    }
    return scratch;
}

void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (SkeletonPose* pose : scratch->m_HumanPoses)
        FreeSkeletonPose(pose, allocator);
    for (SkeletonPose* pose : scratch->m_RootMotionPoses)
        FreeSkeletonPose(pose, allocator);
    memory::Delete(allocator, scratch->m_HumanPose);
    memory::Delete(allocator, scratch);
}

// The animated values are not made here, since their layout comes from a controller;
// CreateControllerFrameRecords adds them, and an avatar without a controller can still have a
// result.
AvatarFrameResult* CreateAvatarFrameResult(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                           memory::Allocator& allocator)
{
    AvatarFrameResult* result = memory::New<AvatarFrameResult>(allocator);
    if (result == nullptr)
        return nullptr;
    bool ok = true;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const bool hasHuman = !avatar.m_Human.IsNull();
    // Without a human, a transform hierarchy makes the skeleton pose unnecessary and it is left
    // out. A human gets the pose with or without a hierarchy, provided the avatar skeleton has
    // nodes.
    if (skeleton != nullptr && skeleton->m_Count > 0 && !(hasTransformHierarchy && !hasHuman))
        ok = (result->m_SkeletonPose = NewSkeletonPose(skeleton, allocator)) != nullptr;
    // A human gets a motion frame even when the root-motion bone index is -1.
    if (ok && (avatar.m_RootMotionBoneIndex != -1 || hasHuman))
        ok = (result->m_MotionFrame = memory::New<MotionFrame>(allocator)) != nullptr;
    if (ok && hasHuman)
        ok = (result->m_BaseHumanPose = memory::New<HumanPose>(allocator)) != nullptr &&
             (result->m_HumanPose = memory::New<HumanPose>(allocator)) != nullptr;
    if (!ok)
    {
        DestroyAvatarFrameResult(result, allocator);
        return nullptr;
    }
    return result;
}

void DestroyAvatarFrameResult(AvatarFrameResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    FreeValueArray(result->m_Values, allocator);
    FreeSkeletonPose(result->m_SkeletonPose, allocator);
    memory::Delete(allocator, result->m_MotionFrame);
    memory::Delete(allocator, result->m_BaseHumanPose);
    memory::Delete(allocator, result->m_HumanPose);
    memory::Delete(allocator, result);
}

bool CreateControllerFrameRecords(AvatarFrameInput& input, AvatarFrameResult& result,
                                  const ControllerConstant& controller, const ValueArrayConstant& animatedValues,
                                  memory::Allocator& allocator)
{
    // Frees what an earlier call attached, so repeated binding does not leak. The old buffers are
    // gone even if this call then fails, and both records are left empty.
    DestroyControllerFrameRecords(input, result, allocator);
    input.m_GotoRequests = memory::NewArray<LayerGotoRequest>(allocator, controller.m_LayerCount);
    result.m_Values = MakeValueArray(animatedValues, allocator);
    if ((controller.m_LayerCount > 0 && input.m_GotoRequests == nullptr) || result.m_Values == nullptr)
    {
        DestroyControllerFrameRecords(input, result, allocator);
        return false;
    }
    // Stored last, so the count is above 0 only while the request array exists.
    input.m_GotoRequestCount = controller.m_LayerCount;
    return true;
}

void DestroyControllerFrameRecords(AvatarFrameInput& input, AvatarFrameResult& result, memory::Allocator& allocator)
{
    memory::Delete(allocator, input.m_GotoRequests);
    // The records live on after this call, and their own destroy functions free the same pointers.
    // Without the null here and below, the request array and the values would be freed twice.
    input.m_GotoRequests = nullptr;
    input.m_GotoRequestCount = 0;
    FreeValueArray(result.m_Values, allocator);
    result.m_Values = nullptr;
}

// Every source gets values, a weight and a blend input; motion frames are added for root motion or
// a human, human poses for a human alone. With a source count of 0 the loop makes nothing and the
// call still succeeds.
MotionSetSources* CreateMotionSetSources(uint32_t sourceCount, const ValueArrayConstant& animatedValues,
                                         bool hasRootMotion, bool humanoid, memory::Allocator& allocator)
{
    MotionSetSources* sources = memory::New<MotionSetSources>(allocator);
    if (sources == nullptr)
        return nullptr;
    const bool motion = hasRootMotion || humanoid;
    bool ok = NewRecords(sources->m_Values, sourceCount, allocator) &&
              NewRecords(sources->m_Weights, sourceCount, allocator) &&
              NewRecords(sources->m_BlendInputs, sourceCount, allocator) &&
              (!motion || NewRecords(sources->m_Motions, sourceCount, allocator)) &&
              (!humanoid || NewRecords(sources->m_HumanPoses, sourceCount, allocator));
    // The count covers the slot arrays made so far, so a failed create frees what it holds.
    for (uint32_t i = 0; ok && i < sourceCount; ++i)
    {
        // Slot i is counted before it is filled: if slot 2 of 4 gets its values but not its motion
        // frame, the count is 3 and the destroy loop still frees those values.
        sources->m_Count = i + 1;
        ok = (sources->m_Values[i] = MakeValueArray(animatedValues, allocator)) != nullptr;
        if (ok && motion)
            ok = (sources->m_Motions[i] = memory::New<MotionFrame>(allocator)) != nullptr;
        if (ok && humanoid)
            ok = (sources->m_HumanPoses[i] = memory::New<HumanPose>(allocator)) != nullptr;
    }
    if (!ok)
    {
        DestroyMotionSetSources(sources, allocator);
        return nullptr;
    }
    sources->m_Count = sourceCount;
    return sources;
}

void DestroyMotionSetSources(MotionSetSources* sources, memory::Allocator& allocator)
{
    if (sources == nullptr)
        return;
    for (uint32_t i = 0; i < sources->m_Count; ++i)
    {
        // The tests are needed because the arrays vary with the avatar: without root motion or a
        // human there is no motion array, and without a human no pose array. The weights and blend
        // inputs hold no pointers to follow and are freed as whole arrays below.
        if (sources->m_Values != nullptr)
            FreeValueArray(sources->m_Values[i], allocator);
        if (sources->m_Motions != nullptr)
            memory::Delete(allocator, sources->m_Motions[i]);
        if (sources->m_HumanPoses != nullptr)
            memory::Delete(allocator, sources->m_HumanPoses[i]);
    }
    memory::Delete(allocator, sources->m_Values);
    memory::Delete(allocator, sources->m_Motions);
    memory::Delete(allocator, sources->m_HumanPoses);
    memory::Delete(allocator, sources->m_Weights);
    memory::Delete(allocator, sources->m_BlendInputs);
    memory::Delete(allocator, sources);
}

ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant* avatar,
                                           const AnimationSet& animationSet, const ValueArrayConstant& animatedValues,
                                           memory::Allocator& allocator)
{
    ControllerScratch* scratch = memory::New<ControllerScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    const bool humanoid = avatar != nullptr && AvatarIsHuman(*avatar);
    const bool rootMotion = AvatarHasRootMotionBone(avatar);
    const uint32_t machines = controller.m_StateMachineCount;
    const uint32_t sourceCount = animationSet.m_SourceCount;

    bool ok = NewRecords(scratch->m_StateMachineScratch, machines, allocator) &&
              NewRecords(scratch->m_StateMachineResults, machines, allocator);
    // One count serves both arrays, so it is set only when both exist, and before the loop so that
    // a failure there lets the destroy call visit the slots already filled.
    if (ok)
        scratch->m_StateMachineCount = machines;
    for (uint32_t m = 0; ok && m < machines; ++m)
    {
        const StateMachineConstant* machine = controller.m_StateMachineArray[m].Get();
        // A default-built constant takes the place of a null machine, so its scratch and result
        // are still created and index m stays in step with the controller.
        StateMachineConstant empty;
        const StateMachineConstant& constant = machine != nullptr ? *machine : empty;
        ok = (scratch->m_StateMachineScratch[m] = CreateStateMachineScratch(constant, sourceCount, allocator)) &&
             (scratch->m_StateMachineResults[m] = CreateStateMachineResult(constant, sourceCount, allocator));
    }
    const uint32_t motionSets = LargestMotionSetCount(controller);
    ok = ok && NewRecords(scratch->m_MotionSetWeights, motionSets, allocator);
    if (ok)
        scratch->m_MotionSetWeightCount = motionSets;
    ok = ok && (scratch->m_Sources =
                    CreateMotionSetSources(sourceCount, animatedValues, rootMotion, humanoid, allocator)) != nullptr;
    ok = ok && (scratch->m_LayerValues = MakeValueArray(animatedValues, allocator)) != nullptr;
    // The layer buffers follow the same conditions as the sources: a motion frame for root motion
    // or a human, a human pose only for a human. Code that uses them must allow for null in the
    // other cases.
    if (ok && (humanoid || rootMotion))
        ok = (scratch->m_LayerMotion = memory::New<MotionFrame>(allocator)) != nullptr;
    if (ok && humanoid)
        ok = (scratch->m_LayerHumanPose = memory::New<HumanPose>(allocator)) != nullptr;
    ok = ok && (scratch->m_StartValues = MakeValueArray(animatedValues, allocator)) != nullptr &&
         (scratch->m_StopValues = MakeValueArray(animatedValues, allocator)) != nullptr;
    // Room for one record per source in each layer: 3 layers and 4 sources give 12. With no layers
    // or no sources the product is 0, which NewRecords accepts.
    const uint32_t clipRecords = controller.m_LayerCount * sourceCount;
    ok = ok && NewRecords(scratch->m_EvaluatedClips, clipRecords, allocator);
    if (ok)
        scratch->m_EvaluatedClipCapacity = clipRecords;
    ok = ok && (scratch->m_SourceMask = MakeValueMask(animatedValues, allocator)) != nullptr &&
         (scratch->m_LayerMask = MakeValueMask(animatedValues, allocator)) != nullptr &&
         (scratch->m_UnwrittenMask = MakeValueMask(animatedValues, allocator)) != nullptr;
    const uint32_t consumed = ConsumedBoolCount(controller);
    if (ok && consumed > 0)
    {
        // These bytes come straight from the allocator, so they are cleared by hand below and
        // released with Deallocate instead of memory::Delete. When no bool or trigger parameter
        // exists, this step is skipped and the scratch is still complete.
        scratch->m_ConsumedBools = static_cast<uint8_t*>(allocator.Allocate(consumed, 1));
        ok = scratch->m_ConsumedBools != nullptr;
        if (ok)
        {
            std::memset(scratch->m_ConsumedBools, 0, consumed);
            scratch->m_ConsumedBoolCount = consumed;
        }
    }
    if (!ok)
    {
        DestroyControllerScratch(scratch, allocator);
        return nullptr;
    }
    return scratch;
}

void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    // Has to run before the two arrays are deleted, as they hold the pointers to each machine's
    // scratch and result.
    for (uint32_t m = 0; m < scratch->m_StateMachineCount; ++m)
    {
        DestroyStateMachineScratch(scratch->m_StateMachineScratch[m], allocator);
        DestroyStateMachineResult(scratch->m_StateMachineResults[m], allocator);
    }
    memory::Delete(allocator, scratch->m_StateMachineScratch);
    memory::Delete(allocator, scratch->m_StateMachineResults);
    memory::Delete(allocator, scratch->m_MotionSetWeights);
    DestroyMotionSetSources(scratch->m_Sources, allocator);
    FreeValueArray(scratch->m_LayerValues, allocator);
    memory::Delete(allocator, scratch->m_LayerMotion);
    memory::Delete(allocator, scratch->m_LayerHumanPose);
    memory::Delete(allocator, scratch->m_EvaluatedClips);
    FreeValueArray(scratch->m_StartValues, allocator);
    FreeValueArray(scratch->m_StopValues, allocator);
    FreeValueMask(scratch->m_SourceMask, allocator);
    FreeValueMask(scratch->m_LayerMask, allocator);
    FreeValueMask(scratch->m_UnwrittenMask, allocator);
    allocator.Deallocate(scratch->m_ConsumedBools);
    memory::Delete(allocator, scratch);
}

// Gives the masks, blending mode, IK pass and synced timing their starting values. State machine,
// motion set, binding and default weight are not set here; CreateLayerConstant shows a caller
// filling them in.
LayerConstant* NewLayerConstant(memory::Allocator& allocator)
{
    LayerConstant* layer = memory::New<LayerConstant>(allocator);
    if (layer == nullptr)
        return nullptr;
    layer->m_BodyMask = HumanPoseMask{};
    layer->m_SkeletonMask = nullptr;
    layer->m_LayerBlendingMode = 0;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    return layer;
}

LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator)
{
    LayerConstant* layer = NewLayerConstant(allocator);
    if (layer == nullptr)
        return nullptr;
    // Both indices are stored unchecked. BuildControllerConstant later gives no clip offsets to a
    // layer whose machine index is out of range, nor to states that lack the motion set.
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    // The one-layer controller around a single state machine plays its layer at full weight.
    layer->m_Binding = 0;
    layer->m_DefaultWeight = 1.0f;
    return layer;
}

// Keeps the given skeletons, poses and human by pointer, so they must live as long as the avatar
// constant is used. On success and on failure alike they remain the caller's to free; a failure
// releases only the constant and the index arrays made here.
AvatarConstant* BuildAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                    Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                    const math::xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* avatar = memory::New<AvatarConstant>(allocator);
    if (avatar == nullptr)
        return nullptr;
    avatar->m_AvatarSkeleton = skeleton;
    avatar->m_AvatarSkeletonPose = skeletonPose;
    avatar->m_DefaultPose = defaultPose;
    avatar->m_Human = human;
    avatar->m_RootMotionSkeleton = rootMotionSkeleton;
    avatar->m_RootMotionBoneIndex = rootMotionBoneIndex;
    avatar->m_RootMotionBoneX = rootMotionBoneX;

    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    bool ok = true;
    if (humanSkeleton != nullptr && skeleton != nullptr)
    {
        // The two maps differ in length: a human skeleton of 20 nodes inside an avatar skeleton of
        // 60 gives 20 entries here and 60 in the reverse map.
        int32_t* map = memory::NewArray<int32_t>(allocator, humanSkeleton->m_Count);
        int32_t* reverse = memory::NewArray<int32_t>(allocator, skeleton->m_Count);
        // Both arrays are attached before they are checked, so if only one allocation worked,
        // FreeAvatarConstant still releases it.
        avatar->m_HumanSkeletonIndexArray = map;
        avatar->m_HumanSkeletonReverseIndexArray = reverse;
        ok = (humanSkeleton->m_Count == 0 || map != nullptr) && (skeleton->m_Count == 0 || reverse != nullptr);
        if (ok)
        {
            avatar->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
            avatar->m_HumanSkeletonReverseIndexCount = skeleton->m_Count;
            if (map != nullptr)
                MapNodesByID(map, *humanSkeleton, *skeleton);
            // Takes the forward map as input, so it has to run after MapNodesByID has filled it.
            if (reverse != nullptr)
                InvertNodeMap(reverse, map, *humanSkeleton, *skeleton);
        }
    }
    else if (human == nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        // Reached only without a human; an avatar with one never gets this map here, even if the
        // human has no skeleton. It has one entry per root-motion skeleton node, matched by ID
        // against the avatar skeleton.
        int32_t* map = memory::NewArray<int32_t>(allocator, rootMotionSkeleton->m_Count);
        avatar->m_RootMotionSkeletonIndexArray = map;
        ok = rootMotionSkeleton->m_Count == 0 || map != nullptr;
        if (ok && map != nullptr)
        {
            avatar->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
            MapNodesByID(map, *rootMotionSkeleton, *skeleton);
        }
    }
    if (!ok)
    {
        FreeAvatarConstant(avatar, allocator);
        return nullptr;
    }
    return avatar;
}

void FreeAvatarConstant(AvatarConstant* avatar, memory::Allocator& allocator)
{
    if (avatar == nullptr)
        return;
    memory::Delete(allocator, avatar->m_HumanSkeletonIndexArray.Get());
    memory::Delete(allocator, avatar->m_HumanSkeletonReverseIndexArray.Get());
    memory::Delete(allocator, avatar->m_RootMotionSkeletonIndexArray.Get());
    memory::Delete(allocator, avatar);
}

// Copies the layer and machine pointers into arrays of its own, but not what they point to. It
// also writes to the caller's data: the leaf infos of the given state machines receive their
// m_IndexOffset here.
ControllerConstant* BuildControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
                                            uint32_t stateMachineCount, StateMachineConstant* const* stateMachines,
                                            ValueArrayConstant* values, ValueArray* defaultValues,
                                            memory::Allocator& allocator)
{
    ControllerConstant* controller = memory::New<ControllerConstant>(allocator);
    if (controller == nullptr)
        return nullptr;
    OffsetPtr<LayerConstant>* layerArray = memory::NewArray<OffsetPtr<LayerConstant>>(allocator, layerCount);
    OffsetPtr<StateMachineConstant>* machineArray =
        memory::NewArray<OffsetPtr<StateMachineConstant>>(allocator, stateMachineCount);
    controller->m_LayerArray = layerArray;
    controller->m_StateMachineArray = machineArray;
    if ((layerCount > 0 && layerArray == nullptr) || (stateMachineCount > 0 && machineArray == nullptr))
    {
        FreeControllerConstant(controller, allocator);
        return nullptr;
    }
    // The counts are set only after both arrays are known to exist, so a count above 0 always has
    // an array behind it.
    controller->m_LayerCount = layerCount;
    controller->m_StateMachineCount = stateMachineCount;
    for (uint32_t l = 0; l < layerCount; ++l)
        layerArray[l] = layers[l];
    for (uint32_t m = 0; m < stateMachineCount; ++m)
        machineArray[m] = stateMachines[m];
    controller->m_Values = values;
    controller->m_DefaultValues = defaultValues;

    // One running sum over every (layer, state) pair, so each gets its own range of clip-list entries.
    uint32_t offset = 0;
    for (uint32_t l = 0; l < layerCount; ++l)
    {
        const LayerConstant* layer = layers[l];
        // The range test must come before stateMachines is indexed. A layer skipped here takes no
        // clip-list entries, so the next layer continues at the same offset.
        if (layer == nullptr || layer->m_StateMachineIndex == kNoStateMachine ||
            layer->m_StateMachineIndex >= stateMachineCount || stateMachines[layer->m_StateMachineIndex] == nullptr)
            continue;
        const StateMachineConstant& machine = *stateMachines[layer->m_StateMachineIndex];
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            StateConstant* state = machine.m_StateConstantArray[s].Get();
            // The motion set index is checked against this state's own count before it selects a
            // leaf info. A state that fails a test is passed over and leaves the offset unchanged.
            if (state == nullptr || state->m_LeafInfoArray.IsNull() ||
                layer->m_StateMachineMotionSetIndex >= state->m_MotionSetCount)
                continue;
            LeafInfoConstant& leaves = state->m_LeafInfoArray[layer->m_StateMachineMotionSetIndex];
            // Take one machine with two states, where layer 0 plays motion set 0 with 2 and 3
            // leaves and layer 1 plays motion set 1 with 1 and 4. The offsets become 0, 2, 5 and
            // 6, and the sum ends at 10. A leaf info without leaves gets an offset but does not
            // advance the sum.
            leaves.m_IndexOffset = offset;
            offset += leaves.m_Count;
        }
    }
    return controller;
}

void FreeControllerConstant(ControllerConstant* controller, memory::Allocator& allocator)
{
    if (controller == nullptr)
        return;
    // Only the pointer arrays go. The layers, state machines, parameter values and defaults were
    // handed in by the caller and are left untouched.
    memory::Delete(allocator, controller->m_LayerArray.Get());
    memory::Delete(allocator, controller->m_StateMachineArray.Get());
    memory::Delete(allocator, controller);
}
} // namespace velarin
