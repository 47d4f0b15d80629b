// The evaluation records: what each create makes for avatars with and without a human or a root-motion
// node, the consumed bytes of bool and trigger parameters, destroys that take null, the builders of
// controller and avatar constants, and a failed create leaving nothing behind.

#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Tests/Animation/Velarin/CountingAllocator.h"
#include "Tests/Animation/Velarin/OneAnimatorRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace velarin;

using velarin_test::CountingAllocator;

// Builds a single chain with no branches: each node's parent is the one before it, and ids count
// up from firstId. With count 3 and firstId 10 the parents are -1, 0, 1 and the ids 10, 11, 12.
// The skeleton and both arrays come from the allocator passed in, and no matching free is offered,
// so the tests hand it a chained block that outlives the skeleton.
Skeleton* ChainSkeleton(memory::Allocator& a, uint32_t count, uint32_t firstId)
{
    Skeleton* skeleton = memory::New<Skeleton>(a);
    velarin::Node* nodes = memory::NewArray<velarin::Node>(a, count);
    uint32_t* ids = memory::NewArray<uint32_t>(a, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The index is made signed before the subtraction, so node 0 gets -1, the mark of a root.
        nodes[i].m_ParentId = static_cast<int32_t>(i) - 1;
        ids[i] = firstId + i;
    }
    skeleton->m_Count = count;
    skeleton->m_Node = nodes;
    skeleton->m_ID = ids;
    return skeleton;
}

// The avatar has neither a human nor a root-motion skeleton, so every record made from it must
// leave its motion and human-pose pointers null. The same avatar goes through the avatar records
// and then through the controller records.
TEST(EvaluationRecords, AvatarWithoutHumanOrRootMotionGetsNoMotionOrPoses)
{
    velarin_test::OneAnimatorRig rig;
    memory::ChainedAllocator block(4096);
    Skeleton* skeleton = ChainSkeleton(block, 3, 10);
    AvatarConstant* avatar = BuildAvatarConstant(skeleton, NewSkeletonPose(skeleton, block), nullptr, nullptr, nullptr,
                                                 -1, math::xform(), block);
    // The avatar constant lives in the block and the records in this heap, so the live count at
    // the end speaks for the records alone.
    CountingAllocator heap;
    AvatarScratch* scratch = CreateAvatarScratch(*avatar, heap);
    for (SkeletonPose* pose : scratch->m_HumanPoses)
        EXPECT_EQ(pose, nullptr);
    for (SkeletonPose* pose : scratch->m_RootMotionPoses)
        EXPECT_EQ(pose, nullptr);
    EXPECT_EQ(scratch->m_HumanPose, nullptr);

    // The flag tells the create whether a transform hierarchy is bound. Without one the result
    // needs a skeleton pose to write into, even for this avatar.
    AvatarFrameResult* withoutHierarchy = CreateAvatarFrameResult(*avatar, false, heap);
    EXPECT_NE(withoutHierarchy->m_SkeletonPose, nullptr);
    EXPECT_EQ(withoutHierarchy->m_MotionFrame, nullptr);
    EXPECT_EQ(withoutHierarchy->m_HumanPose, nullptr);
    EXPECT_EQ(withoutHierarchy->m_BaseHumanPose, nullptr);
    // Bound to a transform hierarchy, a generic avatar writes its transforms directly: no pose either.
    AvatarFrameResult* withHierarchy = CreateAvatarFrameResult(*avatar, true, heap);
    EXPECT_EQ(withHierarchy->m_SkeletonPose, nullptr);

    ControllerRuntimeState* state =
        CreateControllerRuntimeState(rig.Controller(), avatar, rig.Set(), rig.Context().m_AnimatedValueConstant, heap);
    ControllerScratch* controllerScratch =
        CreateControllerScratch(rig.Controller(), avatar, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap);
    // The blending state of interrupted transitions is held per layer, so each layer is checked
    // for both kinds of memory.
    for (uint32_t l = 0; l < state->m_LayerCount; ++l)
    {
        EXPECT_TRUE(state->m_InteruptedTransitionsBlendingStateArray[l].m_MotionBlending.IsNull());
        EXPECT_TRUE(state->m_InteruptedTransitionsBlendingStateArray[l].m_HumanPoseBlending.IsNull());
    }
    EXPECT_EQ(controllerScratch->m_Sources->m_Motions, nullptr);
    EXPECT_EQ(controllerScratch->m_Sources->m_HumanPoses, nullptr);
    EXPECT_EQ(controllerScratch->m_LayerMotion, nullptr);
    EXPECT_EQ(controllerScratch->m_LayerHumanPose, nullptr);
    // Room for every source of the set on every layer at once, so the capacity is the product of
    // the two counts.
    EXPECT_EQ(controllerScratch->m_EvaluatedClipCapacity, rig.Controller().m_LayerCount * rig.Set().m_SourceCount);

    // All four records have to be destroyed before the live count is read, or it would not be
    // zero.
    DestroyControllerScratch(controllerScratch, heap);
    DestroyControllerRuntimeState(state, heap);
    DestroyAvatarFrameResult(withHierarchy, heap);
    DestroyAvatarFrameResult(withoutHierarchy, heap);
    DestroyAvatarScratch(scratch, heap);
    EXPECT_EQ(heap.Live(), 0);
}

// A root-motion skeleton without a human must bring motion frames and root-motion poses, while the
// human side stays empty. This separates the two conditions that the previous test leaves both
// unmet.
TEST(EvaluationRecords, RootMotionAvatarGetsMotionFramesAndRootMotionPoses)
{
    velarin_test::OneAnimatorRig rig;
    memory::ChainedAllocator block(4096);
    Skeleton* skeleton = ChainSkeleton(block, 4, 10);
    // Ids 11 and 12 sit at positions 1 and 2 of the avatar's chain 10, 11, 12, 13, which is where
    // the index values checked below come from. The bone index 2 passed to the builder is the node
    // with id 12.
    Skeleton* rootMotion = ChainSkeleton(block, 2, 11);
    AvatarConstant* avatar = BuildAvatarConstant(skeleton, NewSkeletonPose(skeleton, block), nullptr, nullptr,
                                                 rootMotion, 2, math::xform(), block);
    // Asserted rather than expected, since the next lines index two entries.
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexCount, 2u);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[0], 1);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[1], 2);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexCount, 0u);

    CountingAllocator heap;
    AvatarScratch* scratch = CreateAvatarScratch(*avatar, heap);
    ASSERT_NE(scratch->m_RootMotionPoses[0], nullptr);
    // The pose is sized by the root-motion skeleton's 2 nodes, not by the avatar's 4.
    EXPECT_EQ(scratch->m_RootMotionPoses[1]->m_Count, 2u);
    EXPECT_EQ(scratch->m_HumanPoses[0], nullptr);
    AvatarFrameResult* result = CreateAvatarFrameResult(*avatar, false, heap);
    EXPECT_NE(result->m_MotionFrame, nullptr);
    EXPECT_EQ(result->m_HumanPose, nullptr);
    ControllerScratch* controllerScratch =
        CreateControllerScratch(rig.Controller(), avatar, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap);
    EXPECT_NE(controllerScratch->m_Sources->m_Motions, nullptr);
    EXPECT_EQ(controllerScratch->m_Sources->m_HumanPoses, nullptr);
    EXPECT_NE(controllerScratch->m_LayerMotion, nullptr);

    DestroyControllerScratch(controllerScratch, heap);
    DestroyAvatarFrameResult(result, heap);
    DestroyAvatarScratch(scratch, heap);
    // Freed through the block that built it, not through the counting heap, whose count this call
    // leaves alone.
    FreeAvatarConstant(avatar, block);
    EXPECT_EQ(heap.Live(), 0);
}

TEST(EvaluationRecords, ConsumedBytesOnlyForBoolAndTriggerParameters)
{
    velarin_test::OneAnimatorRig rig; // "Speed" and the trigger "Jump"
    memory::VelarinAllocator heap(kMemAnimation);
    ControllerScratch* scratch =
        CreateControllerScratch(rig.Controller(), nullptr, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap);
    ASSERT_NE(scratch->m_ConsumedBools, nullptr);
    EXPECT_EQ(scratch->m_ConsumedBoolCount, 1u);
    DestroyControllerScratch(scratch, heap);

    // Without the trigger: floats only.
    ValueArrayConstant& parameters = *rig.Controller().m_Values;
    // Shortening the count to 1 hides the second parameter, the trigger, while its entry stays in
    // the array. The scratch has to be created anew, as its consumed bytes are laid out at
    // creation.
    parameters.m_Count = 1;
    scratch =
        CreateControllerScratch(rig.Controller(), nullptr, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap);
    EXPECT_EQ(scratch->m_ConsumedBools, nullptr);
    EXPECT_EQ(scratch->m_ConsumedBoolCount, 0u);
    DestroyControllerScratch(scratch, heap);
    // Puts the rig's own constant back to its two parameters, since the change above was made in
    // place.
    parameters.m_Count = 2;
}

// Tests that create and destroy in one expression rely on this, because a failed create may hand
// null to the destroy. Freeing any real block here would take the live count to -1.
TEST(EvaluationRecords, DestroyingNullDoesNothing)
{
    CountingAllocator heap;
    DestroyAvatarFrameInput(nullptr, heap);
    DestroyAvatarRuntimeState(nullptr, heap);
    DestroyAvatarScratch(nullptr, heap);
    DestroyAvatarFrameResult(nullptr, heap);
    DestroyControllerRuntimeState(nullptr, heap);
    DestroyControllerScratch(nullptr, heap);
    DestroyMotionSetSources(nullptr, heap);
    FreeAvatarConstant(nullptr, heap);
    FreeControllerConstant(nullptr, heap);
    EXPECT_EQ(heap.Live(), 0);
}

TEST(EvaluationRecords, DefaultsOfInputAndRuntimeState)
{
    memory::VelarinAllocator heap(kMemAnimation);
    AvatarFrameInput* input = CreateAvatarFrameInput(heap);
    EXPECT_EQ(input->m_GotoRequests, nullptr);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_TargetNormalizedTime, 1.0f);
    EXPECT_EQ(input->m_FeetPivotActivation, 1.0f);
    AvatarRuntimeState* state = CreateAvatarRuntimeState(heap);
    EXPECT_TRUE(state->m_ControllerMemory.IsNull());
    EXPECT_EQ(state->m_PivotWeight, 0.5f);
    EXPECT_TRUE(state->m_FirstEval);
    EXPECT_FALSE(state->m_SkeletonPoseOutputReady);
    // A w of 1 is that of the identity rotation; a zeroed quaternion would have 0.
    EXPECT_EQ(state->m_AvatarX.q.w, 1.0f);
    DestroyAvatarRuntimeState(state, heap);
    DestroyAvatarFrameInput(input, heap);
}

TEST(EvaluationRecords, CreateWithoutMemoryLeavesNothingBehind)
{
    velarin_test::OneAnimatorRig rig;
    CountingAllocator heap;
    // Count the allocations of a full create, then refuse each one in turn.
    ControllerScratch* scratch =
        CreateControllerScratch(rig.Controller(), nullptr, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap);
    DestroyControllerScratch(scratch, heap);
    // The allocator counts calls only once a limit of zero or more is set, so the create above
    // went uncounted. This limit is far beyond any call reached here: it turns counting on,
    // starting from 0, without refusing anything.
    heap.FailAt(1 << 30);
    scratch =
        CreateControllerScratch(rig.Controller(), nullptr, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap);
    const int calls = heap.Calls();
    DestroyControllerScratch(scratch, heap);
    // With a count of zero the loop below would not run and the test would pass without checking
    // anything.
    ASSERT_GT(calls, 10);
    for (int fail = 0; fail < calls; ++fail)
    {
        // Call numbers start at 0, so fail 0 refuses the first allocation and calls - 1 the last.
        // Setting the limit also restarts the count for each round. Just that one call is refused;
        // later ones succeed, so a create that carries on after the refusal is covered too.
        heap.FailAt(fail);
        // A create either fails whole or (where a blend-tree record makes do without the memory) gives a
        // record whose destroy frees it all.
        DestroyControllerScratch(
            CreateControllerScratch(rig.Controller(), nullptr, rig.Set(), *rig.Context().m_AnimatedValueConstant, heap),
            heap);
        EXPECT_EQ(heap.Live(), 0) << fail;
    }
}

// Offsets are a running sum of leaf counts, taken layer by layer and, within a layer, state by
// state. Idle and walk have one leaf each in set 0, giving 0 and 1; idle has one in set 1, giving
// 2, and walk starts at 3.
TEST(EvaluationRecords, ControllerBuilderGivesEveryLayerStatePairItsOwnLeafRange)
{
    // Two layers over the same state machine (the second synced to motion set 1): each (layer, state) pair
    // takes the next entries of the clip list.
    velarin_test::RigOptions options;
    options.synced = true;
    velarin_test::OneAnimatorRig rig(options);
    const StateMachineConstant& machine = *rig.Controller().m_StateMachineArray[0];
    const StateConstant& idle = *machine.m_StateConstantArray[0];
    const StateConstant& walk = *machine.m_StateConstantArray[1];
    EXPECT_EQ(idle.m_LeafInfoArray[0].m_IndexOffset, 0u);
    EXPECT_EQ(walk.m_LeafInfoArray[0].m_IndexOffset, 1u);
    EXPECT_EQ(idle.m_LeafInfoArray[1].m_IndexOffset, 2u);
    EXPECT_EQ(walk.m_LeafInfoArray[1].m_IndexOffset, 3u); // no leaves: the sum does not move
    EXPECT_EQ(rig.Controller().m_LayerCount, 2u);
    EXPECT_EQ(rig.Controller().m_StateMachineCount, 1u);

    // A layer without state machine takes no range.
    memory::ChainedAllocator block(4096);
    // The layer without a state machine comes first, so if it took a range, idle would no longer
    // start at 0.
    LayerConstant* layers[] = {CreateLayerConstant(kNoStateMachine, 0, block), CreateLayerConstant(0, 0, block)};
    // The machine is still the rig's own, shared with the rebuilt controller, so idle and walk
    // below refer to the states that went through the second build.
    StateMachineConstant* machines[] = {const_cast<StateMachineConstant*>(&machine)};
    ControllerConstant* rebuilt = BuildControllerConstant(2, layers, 1, machines, nullptr, nullptr, block);
    EXPECT_EQ(idle.m_LeafInfoArray[0].m_IndexOffset, 0u);
    EXPECT_EQ(walk.m_LeafInfoArray[0].m_IndexOffset, 1u);
    EXPECT_TRUE(rebuilt->m_Values.IsNull());
    EXPECT_EQ(layers[0]->m_DefaultWeight, 1.0f);
    EXPECT_TRUE(layers[0]->m_IKPass);
    EXPECT_FALSE(layers[0]->m_SyncedLayerAffectsTiming);
    EXPECT_EQ(layers[0]->m_LayerBlendingMode, 0);
}

TEST(EvaluationRecords, AvatarBuilderMapsHumanNodesIntoTheAvatarSkeleton)
{
    memory::ChainedAllocator block(8192);
    Skeleton* skeleton = ChainSkeleton(block, 5, 100);
    // The human skeleton has nodes 101, 102, 103 and one (999) the avatar lacks.
    Skeleton* humanSkeleton = ChainSkeleton(block, 4, 101);
    // The chain gave this node id 104, which the avatar has at position 4; the new id makes it the
    // one without a match.
    humanSkeleton->m_ID[3] = 999;
    Human* human = memory::New<Human>(block);
    human->m_Skeleton = humanSkeleton;
    AvatarConstant* avatar = BuildAvatarConstant(skeleton, NewSkeletonPose(skeleton, block), nullptr, human, nullptr,
                                                 -1, math::xform(), block);
    // An unmatched human node keeps its entry, holding -1, so the map has one entry per human node
    // and can be indexed by it.
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, 4u);
    const int32_t expected[] = {1, 2, 3, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[i], expected[i]);
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 5u);
    // The opposite map has one entry per avatar node. Nodes 100 and 104 have no human counterpart
    // and hold -1, while 101, 102 and 103 lead back to human nodes 0, 1 and 2.
    const int32_t reverse[] = {-1, 0, 1, 2, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[i], reverse[i]);
    EXPECT_TRUE(avatar->m_RootMotionSkeletonIndexArray.IsNull());
    EXPECT_TRUE(avatar->m_RootMotionSkeletonPose.IsNull());
    EXPECT_EQ(avatar->m_SkeletonNameIDCount, 0u);

    // Every part may be null: the build still returns a constant, with a null skeleton and no
    // motion.
    AvatarConstant* empty = BuildAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), block);
    EXPECT_TRUE(empty->m_AvatarSkeleton.IsNull());
    EXPECT_EQ(empty->m_RootMotionBoneIndex, -1);
    EXPECT_FALSE(AvatarHasMotion(empty));
}
} // namespace
