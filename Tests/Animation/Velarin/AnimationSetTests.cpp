// The animation set of a controller (its source count from the blend trees) and the clip memory set of one
// Animator (a sampling cache per clip with a constant and one buffer sized by the largest).

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Tests/Animation/Velarin/BlendTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace velarin;
using namespace velarin_test;

// A controller of the given layers: each plays a state machine of one state per tree (or none, -1).
struct Controller
{
    memory::ChainedAllocator block{8192};
    ControllerConstant* constant = nullptr;

    // Builds the whole constant inside the member block, so it lives exactly as long as this
    // object. An entry of layerMachines is an index into machines, and two layers may name the
    // same one; a negative entry gives a layer without a machine.
    Controller(const std::vector<std::vector<BlendTreeConstant*>>& machines, const std::vector<int>& layerMachines,
               uint32_t parameterCount = 0)
    {
        constant = memory::New<ControllerConstant>(block);
        std::vector<StateMachineConstant*> built;
        for (const std::vector<BlendTreeConstant*>& trees : machines)
        {
            std::vector<StateConstant*> states;
            // Each state gets a one-entry tree list, passed as the address of the loop variable
            // with a count of 1. The name hashes are all 0, so states can be told apart by index
            // only.
            for (BlendTreeConstant* tree : trees)
                states.push_back(
                    CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, &tree, 1, 0, 0, 0, true, block));
            built.push_back(CreateStateMachineConstant(states.data(), static_cast<uint32_t>(states.size()), 0, nullptr,
                                                       0, 1, block));
        }
        PointerArray(block, constant->m_StateMachineCount, constant->m_StateMachineArray,
                     static_cast<uint32_t>(built.size()));
        for (size_t i = 0; i < built.size(); ++i)
            constant->m_StateMachineArray[i] = built[i];
        PointerArray(block, constant->m_LayerCount, constant->m_LayerArray,
                     static_cast<uint32_t>(layerMachines.size()));
        // The layer records are filled in place, unlike the state machine pointers above, which
        // are replaced by the ones already built.
        for (size_t l = 0; l < layerMachines.size(); ++l)
        {
            constant->m_LayerArray[l]->m_StateMachineIndex =
                layerMachines[l] < 0 ? kNoStateMachine : static_cast<uint32_t>(layerMachines[l]);
            // Weights differ by layer, 0.5 for layer 0 and 1.0 for layer 1, so a test reading them
            // back notices swapped layers.
            constant->m_LayerArray[l]->m_DefaultWeight = 0.5f * static_cast<float>(l + 1);
        }
        constant->m_Values = MakeValueArrayConstant(parameterCount, kFloatType, block);
        constant->m_DefaultValues = MakeValueArray(*constant->m_Values, block);
        // Defaults count up from 1: parameter 0 holds 1.0 and parameter 1 holds 2.0. None is 0, so
        // a value that was never copied shows.
        for (uint32_t p = 0; p < parameterCount; ++p)
            constant->m_DefaultValues->m_FloatValues[p] = 1.0f + p;
    }
};

// The count comes from the machine with the most active leaves, not from a sum over layers. With a
// single clip (1 leaf) beside the 1D tree (2 neighbouring leaves) it is 2 * 2 = 4, where a sum
// would give 6. The freeform 2D tree can have its 3 leaves active together, which gives 6.
TEST(AnimationSet, SourceCountIsTwiceTheMostActiveLeavesAndAtLeastTwo)
{
    memory::ChainedAllocator a(4096);
    const uint32_t p = Hash("P");
    BlendTreeConstant* single = CreateSingleClipBlendTree(Hash("Walk"), a);
    BlendTreeConstant* oneD =
        MakeTree(a, {Blend1d(p, {1, 2, 3}, {0, 1, 2}), Leaf("Walk"), Leaf("Run"), Leaf("Sprint")});
    BlendTreeConstant* twoD =
        MakeTree(a, {Blend2d(kFreeformCartesian2D, p, p, {1, 2, 3}, {}), Leaf("Walk"), Leaf("Run"), Leaf("Sprint")});
    struct Case
    {
        std::vector<std::vector<BlendTreeConstant*>> machines;
        std::vector<int> layers;
        uint32_t sources;
    };
    // The second case has no machine at all, so its 2 comes from the lower bound alone. The first
    // has two single-clip states in one machine and also stays at 2, because states do not add up.
    const Case cases[] = {
        {{{single, single}}, {0}, 2},     {{}, {-1}, 2},
        {{{single}, {oneD}}, {0, 1}, 4},  {{{single}, {twoD}}, {0, 1}, 6},
        {{{single}, {twoD}}, {0, -1}, 2}, // a state machine no layer plays is not counted
    };
    memory::VelarinAllocator heap(kMemAnimation);
    for (const Case& c : cases)
    {
        Controller controller(c.machines, c.layers, 3);
        AnimationSet* set = CreateAnimationSet(*controller.constant, 4, heap);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_SourceCount, c.sources);
        EXPECT_EQ(set->m_LayerCount, c.layers.size());
        EXPECT_EQ(set->m_ClipCount, 4u);
        ASSERT_EQ(set->m_ParameterCount, 3u);
        // A new set is unbound: indices start at -1, since 0 would name a real entry, and pointers
        // start null until something fills the clip records.
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(set->m_ParameterMap[i], -1);
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(set->m_ClipArray[i].m_Clip, nullptr);
            EXPECT_EQ(set->m_ClipArray[i].m_ClipIndex, -1);
            EXPECT_EQ(set->m_ClipArray[i].m_IntegerTable, nullptr);
        }
        EXPECT_EQ(set->m_LayerMaskArray[0], nullptr);
        EXPECT_EQ(set->m_AnimatedValueConstant, nullptr);
        EXPECT_EQ(set->m_GravityWeightIndex, -1);
        EXPECT_EQ(set->m_IntegerStride, -1);
        FreeAnimationSet(set, heap);
    }
    // Freeing null must do nothing; there is no value to check, so the test only has to get past
    // the call.
    FreeAnimationSet(nullptr, heap);
}

// Follows two clips of known curve counts through cache creation, once sized by all their curves
// and once by the bound ones, then samples into the shared buffer.
TEST(AnimationSet, ClipMemorySetsCacheClipsWithConstantsOnly)
{
    memory::ChainedAllocator block(4096);
    memory::VelarinAllocator heap(kMemAnimation);
    // The controller only has to be valid here, so it has no machines and one layer that plays
    // none. The clip records come from the count of 3 passed next.
    Controller controller({}, {-1});
    AnimationSet* set = CreateAnimationSet(*controller.constant, 3, heap);
    ClipParts small;
    // The small clip has 1 streamed, 2 dense and 2 constant curves, 5 in all. Its samples hold one
    // frame of the 2 dense curves.
    small.streamedCurves = 1;
    small.denseCurves = 2;
    small.denseFrames = 1;
    small.samples = {1, 2};
    small.constants = {3, 4};
    ClipParts large = small;
    // Only the constants change, so the large clip has the same 3 curves ahead of them and 3 + 5 =
    // 8 in all.
    large.constants = {3, 4, 5, 6, 7};
    // Clip 0 has no constant; clips 1 and 2 have 5 and 8 curves of which their bindings use 2 and 6.
    set->m_ClipArray[1].m_Clip = MakeClipConstant(block, 1.0f, MakeClip(block, small));
    // A bound count of 2 is below even the 3 streamed and dense curves, so this cache must be cut
    // short before the constants begin.
    set->m_ClipArray[1].m_BoundCurveCount = 2;
    set->m_ClipArray[2].m_Clip = MakeClipConstant(block, 1.0f, MakeClip(block, large));
    set->m_ClipArray[2].m_BoundCurveCount = 6;
    // Free must release the value tables a clip-set builder gives the records.
    set->m_ClipArray[2].m_ValueTables[kClipFloatTable] = memory::NewArray<int16_t>(heap, 4);

    struct Case
    {
        bool useBoundCounts;
        uint32_t curves1;
        uint32_t curves2;
        uint32_t buffer;
    };
    // The buffer is as large as the largest cache, not the sum: max(5, 8) = 8 with full counts and
    // max(2, 6) = 6 with bound counts.
    for (const Case& c : {Case{false, 5, 8, 8}, Case{true, 2, 6, 6}})
    {
        ClipMemorySet* memorySet = CreateClipMemorySet(*set, c.useBoundCounts, heap);
        ASSERT_NE(memorySet, nullptr);
        ASSERT_EQ(memorySet->m_ClipCount, 3u);
        // A clip without a constant keeps its slot with a null cache, so a cache has the same
        // index as its clip record. Code walking the caches has to check for null.
        EXPECT_EQ(memorySet->m_Caches[0], nullptr);
        ASSERT_NE(memorySet->m_Caches[1], nullptr);
        EXPECT_EQ(memorySet->m_Caches[1]->m_CurveCount, c.curves1);
        EXPECT_EQ(memorySet->m_Caches[2]->m_CurveCount, c.curves2);
        // Streamed and dense curves come first, so a bound count takes its cut from the constants:
        // 8 - 3 = 5 of them in full, 6 - 3 = 3 when bound.
        EXPECT_EQ(memorySet->m_Caches[2]->m_ConstantCurveCount, c.curves2 - 3);
        EXPECT_EQ(memorySet->m_Buffer->m_Count, c.buffer);
        // The shared buffer takes any clip's values.
        SampleClip(*set->m_ClipArray[2].m_Clip->m_Clip, *memorySet->m_Caches[2], 0.0f, memorySet->m_Buffer->m_Values);
        // Index 3 is the first constant, after 1 streamed and 2 dense values, and its value is 3.
        // It lies within both buffer sizes, so the check holds in both cases.
        EXPECT_EQ(memorySet->m_Buffer->m_Values[3], 3.0f);
        FreeClipMemorySet(memorySet, heap);
    }
    FreeClipMemorySet(nullptr, heap);

    // With no clips the memory set still exists and owns a buffer, one of zero values, so callers
    // may read its count.
    AnimationSet* none = CreateAnimationSet(*controller.constant, 0, heap);
    ClipMemorySet* empty = CreateClipMemorySet(*none, false, heap);
    EXPECT_EQ(empty->m_Buffer->m_Count, 0u);
    FreeClipMemorySet(empty, heap);
    FreeAnimationSet(none, heap);
    FreeAnimationSet(set, heap);
}

// Creates the runtime state for four kinds of avatar and checks which optional buffers each one
// gets, then once more without animated values.
TEST(ControllerMemory, RuntimeStateHoldsRunStatesSnapshotsWeightsAndParameters)
{
    memory::ChainedAllocator block(4096);
    memory::VelarinAllocator heap(kMemAnimation);
    BlendTreeConstant* single = CreateSingleClipBlendTree(Hash("Walk"), block);
    // Both layers play machine 0, so the state must hold one run state but two weights and two
    // snapshots.
    Controller controller({{single, single}}, {0, 0}, 2);
    // Starting in state 1 rather than 0 proves that the default state is read and not just left at
    // zero.
    controller.constant->m_StateMachineArray[0]->m_DefaultState = 1;
    AnimationSet* set = CreateAnimationSet(*controller.constant, 1, heap);
    const uint32_t kinds[] = {kFloatType, kPositionType};
    ValueArrayConstant* animated = MakeValueArrayConstantForKinds(kinds, 2, block);

    // A human needs a skeleton of at least one node to count as one.
    Skeleton humanSkeleton;
    humanSkeleton.m_Count = 1;
    Human human;
    human.m_Skeleton = &humanSkeleton;
    AvatarConstant generic;
    AvatarConstant rootMotion;
    // Index 0 is a valid bone. It must count as root motion, so the test for it cannot be "not
    // zero".
    rootMotion.m_RootMotionBoneIndex = 0;
    AvatarConstant humanoid;
    // No root motion bone is set here, yet the case below expects motion buffers: being human is
    // enough to need them.
    humanoid.m_Human = &human;
    const struct
    {
        const char* name;
        const AvatarConstant* avatar;
        bool motion;
        bool humanPose;
    } cases[] = {
        {"no avatar", nullptr, false, false},
        {"generic", &generic, false, false},
        {"root motion", &rootMotion, true, false},
        {"humanoid", &humanoid, true, true},
    };
    for (const auto& c : cases)
    {
        ControllerRuntimeState* state =
            CreateControllerRuntimeState(*controller.constant, c.avatar, *set, animated, heap);
        ASSERT_NE(state, nullptr) << c.name;
        ASSERT_EQ(state->m_StateMachineCount, 1u);
        const StateMachineRunState* run = state->m_StateMachineMemory[0].Get();
        EXPECT_EQ(run->m_CurrentStateIndex, 1u);
        EXPECT_EQ(run->m_MotionSetCount, 1u);
        ASSERT_EQ(state->m_LayerCount, 2u);
        EXPECT_EQ(state->m_LayerWeights[0], 0.5f);
        EXPECT_EQ(state->m_LayerWeights[1], 1.0f);
        for (uint32_t layer = 0; layer < 2; ++layer)
        {
            const LayerTransitionSnapshot& snapshot = state->m_InteruptedTransitionsBlendingStateArray[layer];
            ASSERT_FALSE(snapshot.m_DynamicValuesBlending.IsNull()) << c.name;
            EXPECT_EQ(snapshot.m_DynamicValuesBlending->m_PositionCount, 1u);
            EXPECT_EQ(snapshot.m_DynamicValuesBlendingMask->m_FloatCount, 1u);
            EXPECT_EQ(!snapshot.m_MotionBlending.IsNull(), c.motion) << c.name;
            if (c.motion)
            {
                // The motion starts at the identity rotation, whose w is 1; zero-filled memory
                // would not be a valid rotation.
                EXPECT_EQ(snapshot.m_MotionBlending->m_DX.q.w, 1.0f);
            }
            EXPECT_EQ(!snapshot.m_HumanPoseBlending.IsNull(), c.humanPose) << c.name;
            EXPECT_EQ(snapshot.m_BlendFactor, 0.0f);
        }
        ASSERT_FALSE(state->m_Values.IsNull());
        EXPECT_EQ(state->m_Values->m_FloatValues[1], 2.0f);
        DestroyControllerRuntimeState(state, heap);
    }
    // Without a constant describing the animated values there is nothing to size the value
    // snapshots by, so they stay null while the state itself is still created.
    ControllerRuntimeState* bare = CreateControllerRuntimeState(*controller.constant, nullptr, *set, nullptr, heap);
    EXPECT_TRUE(bare->m_InteruptedTransitionsBlendingStateArray[0].m_DynamicValuesBlending.IsNull());
    DestroyControllerRuntimeState(bare, heap);
    DestroyControllerRuntimeState(nullptr, heap);
    FreeAnimationSet(set, heap);
}
} // namespace
