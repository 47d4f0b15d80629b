// One Animator on the synthetic humanoid, frame by frame as the frame pipeline runs it: state machines,
// layers, avatar transform, retargeting, IK and the skeleton pose; checked against the clip's muscle and
// motion curves. Then the human pass's edge cases: IK switched off by zero weights, the feet spacing, the
// pivot at delta time 0, and a layer whose only clip has no constant.

#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/HumanPass.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Tests/Animation/Velarin/Humanoid/HumanoidPoses.h"
#include "Tests/Animation/Velarin/MuscleClipBuilder.h"

#include <gtest/gtest.h>

namespace
{
using namespace velarin;
using velarin_test::SamePoint;
using velarin_test::SameRotation;

constexpr float kMuscle = 0.3f;
constexpr float kMotionSpeed = 0.5f; // MotionT.x per second
constexpr float kFrame = 0.1f;

int SpineMuscle()
{
    return kHumanBoneMuscles[kSpine][0];
}

// Layer 0 plays "Stand" (the spine bent by kMuscle, moving along x at kMotionSpeed); layer 1 is additive at
// weight 1 and plays a clip that has no constant, so it contributes nothing.
class HumanoidAnimator
{
  public:
    HumanoidAnimator()
    {
        humanoid = content::BuildSyntheticHumanoid(block);
        avatar = humanoid.constant;
        BuildController();
        BuildSet();
        input = CreateAvatarFrameInput(heap);
        state = CreateAvatarRuntimeState(heap);
        scratch = CreateAvatarScratch(*avatar, heap);
        result = CreateAvatarFrameResult(*avatar, false, heap);
        CreateControllerFrameRecords(*input, *result, *controller, *animated, heap);
        state->m_ControllerMemory = CreateControllerRuntimeState(*controller, avatar, *set, animated, heap);
        scratch->m_ControllerScratch = CreateControllerScratch(*controller, avatar, *set, *animated, heap);
        clipMemory = CreateClipMemorySet(*set, false, heap);
        context.m_AnimatedValueConstant = animated;
        context.m_DefaultValues = defaults;
        context.m_Avatar = avatar;
        context.m_Controller = controller;
        context.m_AnimationSet = set;
        // The pivot between the feet is checked on its own; here the root delta is the clip's alone.
        input->m_FeetPivotActivation = 0.0f;
    }
    ~HumanoidAnimator()
    {
        FreeClipMemorySet(clipMemory, heap);
        DestroyControllerScratch(scratch->m_ControllerScratch, heap);
        DestroyControllerRuntimeState(state->m_ControllerMemory.Get(), heap);
        DestroyControllerFrameRecords(*input, *result, heap);
        DestroyAvatarScratch(scratch, heap);
        DestroyAvatarFrameResult(result, heap);
        DestroyAvatarRuntimeState(state, heap);
        DestroyAvatarFrameInput(input, heap);
    }

    // The first pass (state machines, layers, root motion), then the second (retarget, IK, skeleton).
    void Frame(float deltaTime)
    {
        input->m_DeltaTime = deltaTime;
        RunStateMachinePass(controller, *input, *state, *scratch, set);
        RunLayerPass(context, *input, *result, *state, *scratch, clipMemory);
        AdvanceAvatarTransform(*avatar, *input, *result, *state);
        RunHumanRetarget(*avatar, *input, *result, *state, *scratch, controller);
        RunHumanIK(*avatar, *input, *result, *state, *scratch, controller);
        BuildOutputSkeletonPose(*avatar, *input, *result, *state, *scratch);
        state->m_FirstEval = false;
    }

    memory::ChainedAllocator block{256 * 1024};
    memory::VelarinAllocator heap{kMemAnimation};
    content::SyntheticHumanoid humanoid;
    AvatarConstant* avatar = nullptr;
    ControllerConstant* controller = nullptr;
    ValueArrayConstant* animated = nullptr;
    ValueArray* defaults = nullptr;
    AnimationSet* set = nullptr;
    ClipMuscleConstant* stand = nullptr;
    AvatarFrameInput* input = nullptr;
    AvatarRuntimeState* state = nullptr;
    AvatarScratch* scratch = nullptr;
    AvatarFrameResult* result = nullptr;
    ClipMemorySet* clipMemory = nullptr;
    ControllerEvalContext context;

  private:
    void BuildController()
    {
        ValueArrayConstant* parameters = MakeValueArrayConstant(1, kFloatType, block);
        ValueArray* parameterDefaults = MakeValueArray(*parameters, block);
        BlendTreeConstant* standTree = CreateSingleClipBlendTree(1, block);
        BlendTreeConstant* extraTree = CreateSingleClipBlendTree(2, block);
        StateConstant* standState =
            CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &standTree, 1, 10, 10, 0, true, block);
        StateConstant* extraState =
            CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &extraTree, 1, 20, 20, 0, true, block);
        StateMachineConstant* machines[] = {CreateStateMachineConstant(&standState, 1, 0, nullptr, 0, 1, block),
                                            CreateStateMachineConstant(&extraState, 1, 0, nullptr, 0, 1, block)};
        LayerConstant* layers[] = {CreateLayerConstant(0, 0, block), CreateLayerConstant(1, 0, block)};
        for (LayerConstant* layer : layers)
            FullHumanPoseMask(layer->m_BodyMask);
        layers[1]->m_LayerBlendingMode = 1;
        controller = BuildControllerConstant(2, layers, 2, machines, parameters, parameterDefaults, block);
    }

    void BuildSet()
    {
        velarin_test::MuscleClipBuilder builder(0.0f, 1.0f);
        builder.Constant(kClipBodyMuscleSlot + SpineMuscle(), kMuscle)
            .Streamed(kClipMotionSlot + 0, 0.0f, 0.0f, kMotionSpeed, 0.0f)
            .Constant(kClipMotionSlot + 6, 1.0f)
            .Constant(kClipRootSlot + 1, 1.0f)
            .Constant(kClipRootSlot + 6, 1.0f);
        stand = builder.Build(block);
        animated = MakeValueArrayConstant(1, kFloatType, block);
        defaults = MakeValueArray(*animated, block);
        set = CreateAnimationSet(*controller, 2, block);
        set->m_ClipArray[0].m_Clip = stand;
        set->m_ClipArray[0].m_ClipIndex = 0;
        set->m_ClipArray[1].m_ClipIndex = 1; // no constant
        for (uint32_t l = 0; l < 2; ++l)
        {
            set->m_LayerMaskArray[l] = MakeValueMask(*animated, block);
            SetValueMask(*set->m_LayerMaskArray[l], 1);
        }
    }
};

TEST(HumanoidAnimator, FramesFollowTheClipsMusclesAndMotion)
{
    HumanoidAnimator animator;
    const Human& human = *animator.avatar->m_Human;
    const Skeleton& avatarSkeleton = *animator.avatar->m_AvatarSkeleton;
    const SkeletonPose& avatarDefault = *animator.avatar->m_AvatarSkeletonPose;
    const int32_t* humanToAvatar = animator.avatar->m_HumanSkeletonIndexArray.Get();
    const int32_t* avatarToHuman = animator.avatar->m_HumanSkeletonReverseIndexArray.Get();
    const int32_t spineHuman = human.m_HumanBoneIndex[kSpine];
    const Axes& spineAxes = human.m_Skeleton->m_AxesArray[human.m_Skeleton->m_Node[spineHuman].m_AxesId];

    float travelled = 0.0f;
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE(frame);
        animator.Frame(kFrame);
        const StateResult& current = animator.scratch->m_ControllerScratch->m_StateMachineResults[0]->m_CurrentState;
        const float step = std::clamp(current.m_Time, 0.0f, 1.0f) - std::clamp(current.m_PreviousTime, 0.0f, 1.0f);
        travelled += kMotionSpeed * step;

        // The additive layer has no source: the pose and motion are layer 0's alone.
        const HumanPose& pose = *animator.result->m_HumanPose;
        EXPECT_FLOAT_EQ(pose.m_DoFArray[SpineMuscle()], kMuscle);
        for (int m = 0; m < kHumanMuscleCount; ++m)
            if (m != SpineMuscle())
            {
                EXPECT_EQ(pose.m_DoFArray[m], 0.0f) << m;
            }
        const MotionFrame& motion = *animator.result->m_MotionFrame;
        EXPECT_NEAR(motion.m_DX.t.x, kMotionSpeed * step, 1e-5f);
        EXPECT_NEAR(motion.m_DX.t.z, 0.0f, 1e-6f);
        EXPECT_TRUE(SameRotation(motion.m_DX.q, math::Float4(0.0f, 0.0f, 0.0f, 1.0f)));
        EXPECT_NEAR(animator.state->m_AvatarX.t.x, travelled * human.m_Scale, 1e-5f);

        // The skeleton pose: the avatar transform at the root, the spine bent by its muscle through its
        // axes, the nodes outside the human skeleton at the avatar's default pose.
        const SkeletonPose& skeleton = *animator.result->m_SkeletonPose;
        EXPECT_TRUE(SamePoint(skeleton.m_X[0].t, animator.state->m_AvatarX.t));
        const math::float4 muscles = HumanBoneMuscleVector(pose, kSpine);
        EXPECT_TRUE(SameRotation(skeleton.m_X[humanToAvatar[spineHuman]].q, AxesDoFToRotation(&spineAxes, muscles)));
        int outside = 0;
        for (uint32_t n = 1; n < avatarSkeleton.m_Count; ++n)
        {
            if (avatarToHuman[n] != -1)
                continue;
            ++outside;
            EXPECT_TRUE(SamePoint(skeleton.m_X[n].t, avatarDefault.m_X[n].t)) << n;
            EXPECT_TRUE(SameRotation(skeleton.m_X[n].q, avatarDefault.m_X[n].q)) << n;
        }
        EXPECT_EQ(outside, 2);
        EXPECT_TRUE(velarin_test::Finite(skeleton));
        // IK was not asked for: the weights stay 0 and the feet are remembered.
        EXPECT_EQ(pose.m_GoalArray[kLeftFootGoal].m_WeightT, 0.0f);
        EXPECT_TRUE(SamePoint(animator.state->m_LeftFootX.t, pose.m_GoalArray[kLeftFootGoal].m_X.t));
    }
    EXPECT_GT(travelled, 0.2f);
}

TEST(HumanoidAnimator, ZeroDeltaTimeLeavesFootSpeedsAtZeroAndCentresThePivot)
{
    HumanoidAnimator animator;
    animator.state->m_PivotWeight = 0.9f;
    animator.Frame(0.0f);
    EXPECT_EQ(animator.scratch->m_FootSpeeds.x, 0.0f);
    EXPECT_EQ(animator.scratch->m_FootSpeeds.z, 0.0f);
    EXPECT_EQ(animator.state->m_PivotWeight, 0.5f);
}

TEST(HumanoidAnimator, IKFeetSetTheFootGoalsToFullWeight)
{
    HumanoidAnimator animator;
    animator.input->m_DeltaTime = kFrame;
    RunStateMachinePass(animator.controller, *animator.input, *animator.state, *animator.scratch, animator.set);
    RunLayerPass(animator.context, *animator.input, *animator.result, *animator.state, *animator.scratch,
                 animator.clipMemory);
    animator.scratch->m_IKOnFeet = 1;
    RunHumanRetarget(*animator.avatar, *animator.input, *animator.result, *animator.state, *animator.scratch,
                     animator.controller);
    const HumanPose& pose = *animator.result->m_HumanPose;
    for (int goal : {kLeftFootGoal, kRightFootGoal})
    {
        EXPECT_EQ(pose.m_GoalArray[goal].m_WeightT, 1.0f);
        EXPECT_EQ(pose.m_GoalArray[goal].m_WeightR, 1.0f);
    }
    EXPECT_EQ(pose.m_GoalArray[kLeftHandGoal].m_WeightT, 0.0f);
}

TEST(HumanPass, WithZeroWeightsTheSolverDoesNotRunButTheFeetAreRememberedAndWeightsCleared)
{
    HumanoidAnimator animator;
    animator.Frame(kFrame);
    HumanPose& pose = *animator.result->m_HumanPose;
    SkeletonPose& local = *animator.scratch->m_HumanPoses[0];
    // Goals far away, but at weight 0: nothing may move.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X.t = math::Float4(5.0f, -3.0f, 2.0f, 0.0f);
    const std::vector<math::xform> before(local.m_X.Get(), local.m_X.Get() + local.m_Count);
    RunHumanIK(*animator.avatar, *animator.input, *animator.result, *animator.state, *animator.scratch,
               animator.controller);
    for (uint32_t n = 1; n < local.m_Count; ++n)
        EXPECT_TRUE(SameRotation(local.m_X[n].q, before[n].q, 0.0f)) << n;
    EXPECT_TRUE(SamePoint(animator.state->m_LeftFootX.t, math::Float4(5.0f, -3.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(SamePoint(animator.state->m_RightFootX.t, math::Float4(5.0f, -3.0f, 2.0f, 0.0f)));

    // With weight on one goal the solver runs and the limb moves; the weights are cleared after.
    pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
    pose.m_LookAtWeight = math::Float4(0.0f, 0.0f, 0.0f, 0.0f);
    RunHumanIK(*animator.avatar, *animator.input, *animator.result, *animator.state, *animator.scratch,
               animator.controller);
    bool moved = false;
    for (uint32_t n = 1; n < local.m_Count; ++n)
        moved = moved || !SameRotation(local.m_X[n].q, before[n].q, 1e-4f);
    EXPECT_TRUE(moved);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(goal.m_WeightT, 0.0f);
        EXPECT_EQ(goal.m_WeightR, 0.0f);
    }
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.0f);
}

TEST(HumanPass, FeetSpacingMovesTheFootGoalsSideways)
{
    HumanoidAnimator animator;
    Human& human = *animator.avatar->m_Human;
    HumanPose& pose = *animator.result->m_HumanPose;
    const math::float4 turned = velarin_test::Turn(math::Float4(0.0f, 1.0f, 0.0f, 0.0f), 90.0f);
    const struct
    {
        float spacing;
        math::float4 left, right; // expected goal positions
    } cases[] = {
        // Zero spacing leaves the goals where they were.
        {0.0f, math::Float4(1.0f, 0.5f, 2.0f, 0.0f), math::Float4(1.0f, 0.5f, 2.0f, 0.0f)},
        // Turned a quarter about y, the feet's z axis points along x: the left foot moves to -x.
        {0.25f, math::Float4(0.75f, 0.5f, 2.0f, 0.0f), math::Float4(1.25f, 0.5f, 2.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        human.m_FeetSpacing = c.spacing;
        for (int goal : {kLeftFootGoal, kRightFootGoal})
        {
            pose.m_GoalArray[goal].m_X.t = math::Float4(1.0f, 0.5f, 2.0f, 0.0f);
            pose.m_GoalArray[goal].m_X.q = turned;
        }
        PrepareFootGoal(true, *animator.avatar, *animator.input, *animator.state, *animator.scratch, *animator.result);
        PrepareFootGoal(false, *animator.avatar, *animator.input, *animator.state, *animator.scratch, *animator.result);
        EXPECT_TRUE(SamePoint(pose.m_GoalArray[kLeftFootGoal].m_X.t, c.left)) << c.spacing;
        EXPECT_TRUE(SamePoint(pose.m_GoalArray[kRightFootGoal].m_X.t, c.right)) << c.spacing;
        EXPECT_EQ(pose.m_GoalArray[kLeftFootGoal].m_WeightT, 1.0f);
    }
}

TEST(HumanPass, HumanNodesMissingFromTheAvatarAreSkippedInTheOutput)
{
    HumanoidAnimator animator;
    // A human node without a counterpart in the avatar skeleton: its map entry is -1.
    int32_t* map = animator.avatar->m_HumanSkeletonIndexArray.Get();
    const int32_t handNode = animator.avatar->m_Human->m_HumanBoneIndex[kLeftHand];
    const int32_t avatarHand = map[handNode];
    map[handNode] = -1;
    animator.Frame(kFrame);
    const SkeletonPose& skeleton = *animator.result->m_SkeletonPose;
    EXPECT_TRUE(velarin_test::Finite(skeleton));
    // The avatar's hand keeps its default pose.
    EXPECT_TRUE(SamePoint(skeleton.m_X[avatarHand].t, animator.avatar->m_AvatarSkeletonPose->m_X[avatarHand].t));
    map[handNode] = 1 << 20; // out of range: skipped as well
    animator.Frame(kFrame);
    EXPECT_TRUE(velarin_test::Finite(*animator.result->m_SkeletonPose));
    map[handNode] = avatarHand;
}
} // namespace
