// The animation module on a flattened Animator (no transform hierarchy) with a three-node avatar skeleton:
// bones bound by name hash (a missing third bone: the first two found, the report names the Avatar and a
// "%" in its name stays text), bone matrices before the first evaluation from the default pose at the
// Animator's Transform, the evaluated pose after a frame, and no matrices without an avatar constant.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorEvaluation.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tests/Animation/Animator/AnimatorTestSupport.h"
#include "Tests/Animation/Binding/BindingTestSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace bindingtest;

// Drives the animation module through its IAnimation interface against one small scene that the
// fixture rebuilds for each test. SetUp places a GameObject at x = 10, gives it an Animator and
// connects a hand-built avatar and a one-state controller to it by instance ID. The tests then ask
// the module for bone indices or bone matrices, and the expected positions follow from the node
// offsets plus that x = 10. The fixture's pointers are shared by the tests, and evaluation has to
// be run explicitly, so the state before the first frame can be checked as well.
class VelarinAnimationTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        RegisterAnimatorClassesForTest();
        CreateJobScheduler(0);

        root = MakeGameObjectWithTransform("Flat");
        TransformOf(root).SetPosition(Vector3f(10, 0, 0));
        avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        // If the name were ever used as a printf format, %s would read an argument that was not
        // passed and %n would write through one. The binding test expects the name unchanged in
        // the report.
        avatar->SetName("Body%s%n");
        BuildAvatar(avatar->GetAllocator());
        controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        controller->SetControllerConstant(BuildOneStateConstant(controller->GetAllocator()), 2048);
        controller->AwakeAfterLoad(0);

        animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        root->AddComponentInternal(animator);
        // The hierarchy flag, avatar and controller are set before awake, because the tests expect
        // a bound Animator as soon as SetUp ends.
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(avatar->GetInstanceID());
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
        module = GetIAnimation();
    }
    void TearDown() override
    {
        // The GameObjects go first, while the job scheduler and the Animator class are still
        // there. The base fixture, set up first, is torn down last.
        DestroyRootGameObjects();
        DestroyJobScheduler();
        Animator::CleanupClass();
        BindingTest::TearDown();
    }

    // Nodes 0 (root), "Hips" at (0, 1, 0) and "Hips/Spine" 2 above it.
    void BuildAvatar(velarin::memory::Allocator& a)
    {
        using namespace velarin;
        Skeleton* skeleton = memory::New<Skeleton>(a);
        skeleton->m_Count = 3;
        Node* nodes = memory::NewArray<Node>(a, 3);
        // The root has parent -1, and each other node names a parent with a lower index than its
        // own.
        nodes[0].m_ParentId = -1;
        nodes[1].m_ParentId = 0;
        nodes[2].m_ParentId = 1;
        skeleton->m_Node = nodes;
        uint32_t* ids = memory::NewArray<uint32_t>(a, 3);
        // The root's ID is 0. The others hash the whole path from below the root, so the third is
        // "Hips/Spine" and not "Spine".
        ids[0] = 0;
        ids[1] = Crc("Hips");
        ids[2] = Crc("Hips/Spine");
        skeleton->m_ID = ids;
        SkeletonPose* pose = NewSkeletonPose(skeleton, a);
        // Offsets are relative to the parent: Spine ends up at y = 1 + 2 = 3, and with the
        // Animator at x = 10 its matrix position is (10, 3, 0).
        pose->m_X[1].t = math::Float4(0, 1, 0, 0);
        pose->m_X[2].t = math::Float4(0, 2, 0, 0);
        SkeletonPose* defaults = NewSkeletonPose(skeleton, a);
        CopyPoseTransforms(*pose, *defaults);
        AvatarConstant* constant =
            BuildAvatarConstant(skeleton, pose, defaults, nullptr, nullptr, -1, math::xform(), a);
        avatar->SetAvatarConstant(constant, 4096);
    }

    GameObject* root = nullptr;
    Avatar* avatar = nullptr;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
    IAnimation* module = nullptr;
};

TEST_F(VelarinAnimationTest, TheModuleIsRegisteredAndLeavesWithTheClass)
{
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->GetSkinningJobFunction(), nullptr);
}

TEST_F(VelarinAnimationTest, BonesBindByHashAndAMissingOneIsReportedWithTheAvatarsName)
{
    ASSERT_TRUE(animator->IsBound());
    const uint32_t hashes[] = {Crc("Hips"), Crc("Hips/Spine"), Crc("Tail")};
    // The 7s match no expected result, so a slot that was not written would show up.
    uint16_t indices[3] = {7, 7, 7};
    std::vector<std::string> lines;
    CaptureConsoleLines(&lines);
    // A false result still fills the array: found bones get their node index and the missing one
    // gets 0xFFFF.
    EXPECT_FALSE(module->BindBonesToAvatarSkeleton(*animator, hashes, 3, indices));
    // Capturing writes into a local vector, so it is switched off before that vector goes out of
    // scope.
    CaptureConsoleLines(nullptr);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 2);
    EXPECT_EQ(indices[2], 0xFFFF);
    std::string all;
    for (const std::string& line : lines)
        all += line;
    EXPECT_NE(all.find("The input bones do not match the skeleton of the Avatar(Body%s%n)."), std::string::npos) << all;
    EXPECT_TRUE(module->BindBonesToAvatarSkeleton(*animator, hashes, 2, indices));
    // Zero bones count as a full match, not as a failure.
    EXPECT_TRUE(module->BindBonesToAvatarSkeleton(*animator, hashes, 0, indices));
    // With a transform hierarchy the bones are read from transforms instead.
    animator->SetHasTransformHierarchy(true);
    EXPECT_FALSE(module->BindBonesToAvatarSkeleton(*animator, hashes, 2, indices));
}

TEST_F(VelarinAnimationTest, BoneMatricesBeforeTheFirstEvaluationComeFromTheDefaultPoseAtTheAnimator)
{
    EXPECT_EQ(module->GetAnimatorAvatarBinding(*animator), nullptr);
    // Asking for Spine before Hips shows that the output follows the index list and not the
    // skeleton order.
    const uint16_t indices[] = {2, 1};
    Matrix4x4f matrices[2];
    ASSERT_TRUE(module->CalculateAnimatorBoneMatrices(*animator, indices, matrices, 2));
    const Vector3f spine = matrices[0].GetPosition();
    EXPECT_FLOAT_EQ(spine.x, 10.0f);
    EXPECT_FLOAT_EQ(spine.y, 3.0f);
    EXPECT_FLOAT_EQ(matrices[1].GetPosition().y, 1.0f);
}

TEST_F(VelarinAnimationTest, AfterAFrameTheEvaluatedPoseIsHandedOut)
{
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    // The controller has no clips, so the position equals the default pose's. The non-null binding
    // is what tells this case from the one before evaluation.
    const void* pose = module->GetAnimatorAvatarBinding(*animator);
    ASSERT_NE(pose, nullptr);
    const uint16_t indices[] = {2};
    Matrix4x4f matrix;
    ASSERT_TRUE(module->CalculateAnimatorBoneMatrices(*animator, indices, &matrix, 1));
    EXPECT_FLOAT_EQ(matrix.GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(matrix.GetPosition().y, 3.0f);
}

TEST_F(VelarinAnimationTest, WithoutAnAvatarConstantTheMatricesAreLeftAlone)
{
    animator->SetAvatar(0);
    animator->Rebind();
    const uint16_t indices[] = {0};
    Matrix4x4f matrix;
    // No bone lies at (5, 5, 5), so finding x = 5 afterwards shows that the failed call did not
    // write the matrix.
    matrix.SetTRS(Vector3f(5, 5, 5), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(module->CalculateAnimatorBoneMatrices(*animator, indices, &matrix, 1));
    EXPECT_FLOAT_EQ(matrix.GetPosition().x, 5.0f);
}
} // namespace
