// The Animator sample in the shipped program's process: started from its bundle as
// `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it (the headless shell on Mesa's OpenGL ES 2.0, a manual clock of
// one sixtieth of a second per frame), it runs through the player loop. Every Animator binds; the generic
// walker strides round its circle by root motion while "Speed" is 1 and stands swaying once its driver sets
// it to 0; the rigid body and the character controller take the walkers' root motion, the controller's sweep
// stopping at the wall, and a kinematic 2D rigid body takes a shuffle's root motion in its plane; the humanoid's arm
// follows its muscle curves; the skinned column draws from the evaluated pose of an Animator without transform
// hierarchy; the sampled pose's arm swings as its behaviour samples its clip each frame. With the values the
// program leaves them (speed 1, recorder off, no match target) the Animators record nothing, warn of nothing
// and evaluate every frame with the frame's own delta time. A frame is held against References/animator.png
// (EngineSampleTests.cpp says how to rewrite the references).

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace enginesamples
{
// Shared with the other samples' cases (EngineSampleTests.cpp).
ShellTestBundle StartSample(const char* name);
std::string RunSample(const char* name, long long frames, const std::function<void(long long)>& probe);
GameObject* FindSceneObject(const char* name);
} // namespace enginesamples

namespace
{
using namespace enginesamples;

constexpr long long kShotTick = 90;
// The driver sets "Speed" to 0 three seconds in; after the blend (a third of a second) the walker stands.
constexpr long long kStandingFrom = 215;
constexpr long long kLastTick = 260;
// The wall's face right of the controller walker's start, and the controller's radius.
constexpr float kWallFace = 0.75f;
constexpr float kControllerRadius = 0.3f;

Animator* AnimatorOf(const char* name)
{
    GameObject* object = FindSceneObject(name);
    Component* found = object != nullptr ? object->FindComponentDerivedFrom(Animator::kClassID) : nullptr;
    return static_cast<Animator*>(found);
}

Vector3f PositionOf(const char* name)
{
    GameObject* object = FindSceneObject(name);
    return object != nullptr ? object->GetTransformPtr()->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// The distance between the Animator's tracked avatar transform and its object's place.
float AvatarOffset(Animator* animator)
{
    if (animator == nullptr || !animator->IsBoundNoRebind())
        return 1e9f;
    const velarin::math::float4& t = animator->GetEvaluationSet().runtimeState->m_AvatarX.t;
    return Magnitude(Vector3f(t.x, t.y, t.z) - animator->GetGameObject().GetTransformPtr()->GetPosition());
}

struct Track
{
    Vector3f start{0.0f, 0.0f, 0.0f};
    float farthestX = -1e9f; // the largest move right of the start
    float farthest = 0.0f;   // the largest distance from the start
    void Follow(const Vector3f& p)
    {
        farthestX = std::max(farthestX, p.x - start.x);
        farthest = std::max(farthest, Magnitude(p - start));
    }
};

TEST(AnimatorSampleTest, TheAnimatorsBindAndAnimateThroughThePlayerLoop)
{
    const ShellTestBundle sample = StartSample("Animator");
    ASSERT_FALSE(sample.bundle.empty());
    const char* const names[] = {"Generic Walker",    "Humanoid Figure", "Rigid Body Walker",
                                 "Controller Walker", "Skinned Column",  "Rigid Body 2D Walker"};
    int bound = 0;
    Track generic, rigid, controller, shuffler;
    float shufflerLeft = 0.0f; // the farthest the 2D walker went left of its start
    float worstAvatarOffset = 0.0f;
    float bodyDrift = 0.0f; // the generic walker's body off its place above the walker while striding
    Quaternionf arm[2];
    Vector3f standing[2];
    int boundBones = 0;
    bool poseDrawn = false;
    int recordedFrames = 0;
    int otherDeltas = 0; // evaluations whose delta time was not the frame's
    float swing[2] = {0.0f, 0.0f};
    float swingOffAxis = 0.0f;
    bool rigidBodyDynamic = false;
    const std::string console = RunSample(
        "Animator", kLastTick + 4,
        [&](long long tick)
        {
            if (tick == 1)
            {
                generic.start = PositionOf("Generic Walker");
                rigid.start = PositionOf("Rigid Body Walker");
                controller.start = PositionOf("Controller Walker");
                shuffler.start = PositionOf("Rigid Body 2D Walker");
                for (const char* name : names)
                    bound += AnimatorOf(name) != nullptr && AnimatorOf(name)->IsBoundNoRebind() ? 1 : 0;
            }
            if (tick < 2)
                return;
            generic.Follow(PositionOf("Generic Walker"));
            rigid.Follow(PositionOf("Rigid Body Walker"));
            controller.Follow(PositionOf("Controller Walker"));
            shuffler.Follow(PositionOf("Rigid Body 2D Walker"));
            shufflerLeft = std::max(shufflerLeft, shuffler.start.x - PositionOf("Rigid Body 2D Walker").x);
            for (const char* name :
                 {"Generic Walker", "Rigid Body Walker", "Controller Walker", "Rigid Body 2D Walker"})
                worstAvatarOffset = std::max(worstAvatarOffset, AvatarOffset(AnimatorOf(name)));
            for (const char* name : names)
                if (Animator* animator = AnimatorOf(name))
                {
                    recordedFrames += static_cast<int>(animator->GetRecorder().GetFrames().size());
                    const velarin::AvatarFrameInput* input = animator->GetEvaluationSet().frameInput;
                    if (animator->GetSpeed() != 1.0f || animator->GetRecorderMode() != Animator::kRecorderOff ||
                        animator->GetMatchTarget().startTime != -1.0f ||
                        (input != nullptr && input->m_DeltaTime != GetTimeManager().GetDeltaTime()))
                        ++otherDeltas;
                }
            if (GameObject* sampledArm = FindSceneObject("Sampled Post"))
                if (Transform* arm = sampledArm->GetTransformPtr()->FindRelative("Arm"))
                {
                    const Quaternionf q = arm->GetLocalRotation();
                    swingOffAxis = std::max(swingOffAxis, std::fabs(q.x) + std::fabs(q.y));
                    if (tick == kShotTick || tick == kShotTick + 30)
                        swing[tick == kShotTick ? 0 : 1] = 2.0f * std::asin(q.z) * 180.0f / 3.14159265f;
                }
            if (tick > 30 && tick < 170)
                if (GameObject* walker = FindSceneObject("Generic Walker"))
                    for (const CachedObjectRef<Transform>& child : walker->GetTransformPtr()->GetChildrenInternal())
                    {
                        const Vector3f local = child.Get()->GetLocalPosition();
                        bodyDrift = std::max(bodyDrift, Magnitude(Vector3f(local.x, 0.0f, local.z)));
                    }
            if (tick == kShotTick)
            {
                RequestScreenshot("animator.png", 0);
                if (GameObject* hand = FindSceneObject("LeftUpperArm"))
                    arm[0] = hand->GetTransformPtr()->GetLocalRotation();
                GameObject* body = FindSceneObject("Column Body");
                auto* renderer = body != nullptr ? static_cast<SkinnedMeshRenderer*>(
                                                       body->FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID))
                                                 : nullptr;
                Animator* column = AnimatorOf("Skinned Column");
                if (renderer != nullptr && column != nullptr && renderer->GetBoundAnimator() == column)
                    boundBones = static_cast<int>(renderer->GetSkeletonIndices().size());
                poseDrawn = column != nullptr && GetIAnimation() != nullptr &&
                            GetIAnimation()->GetAnimatorAvatarBinding(*column) != nullptr;
                GameObject* rigidWalker = FindSceneObject("Rigid Body Walker");
                auto* rigidBody =
                    rigidWalker != nullptr
                        ? static_cast<Rigidbody*>(rigidWalker->FindComponentDerivedFrom(Rigidbody::kClassID))
                        : nullptr;
                rigidBodyDynamic = rigidBody != nullptr && !rigidBody->GetIsKinematic();
            }
            if (tick == kShotTick + 30)
                if (GameObject* hand = FindSceneObject("LeftUpperArm"))
                    arm[1] = hand->GetTransformPtr()->GetLocalRotation();
            if (tick == kStandingFrom)
                standing[0] = PositionOf("Generic Walker");
            if (tick == kLastTick)
                standing[1] = PositionOf("Generic Walker");
        });
    EXPECT_EQ(6, bound);
    // Root motion moves the walkers round their circles (2 x 0.5 m across); the Animator's avatar transform
    // follows each object wherever its receiver put it.
    EXPECT_GT(generic.farthestX, 0.85f);
    EXPECT_GT(rigid.farthestX, 0.85f);
    EXPECT_LT(worstAvatarOffset, 1e-3f);
    // The motion is taken out of the body's own curves: the body stays above its walker.
    EXPECT_LT(bodyDrift, 1e-3f);
    // The character controller moves by its own sweep: it strides on but stops at the wall.
    EXPECT_GT(controller.farthest, 0.4f);
    EXPECT_LT(controller.farthestX, kWallFace - kControllerRadius + 0.01f);
    EXPECT_TRUE(rigidBodyDynamic);
    // The 2D body shuffles 0.4 m each way along x and nowhere else.
    EXPECT_NEAR(shuffler.farthestX, 0.4f, 0.03f);
    EXPECT_NEAR(shufflerLeft, 0.4f, 0.03f);
    EXPECT_NEAR(shuffler.farthest, 0.4f, 0.03f);
    // "Speed" at 0: the walker stands (and sways) in place.
    EXPECT_LT(Magnitude(standing[1] - standing[0]), 1e-4f);
    // The arm follows the muscle curves.
    EXPECT_GT(std::fabs(arm[0].w), 0.0f);
    EXPECT_GT(std::fabs(arm[0].x - arm[1].x) + std::fabs(arm[0].y - arm[1].y) + std::fabs(arm[0].z - arm[1].z), 1e-3f);
    EXPECT_LT(std::fabs(arm[0].w), 0.9999f);
    // The skinned column's bones are the avatar's nodes, its matrices the evaluated pose.
    EXPECT_EQ(2, boundBones);
    EXPECT_TRUE(poseDrawn);
    // The recorder and the match target stay off: nothing recorded, every delta the frame's.
    EXPECT_EQ(0, recordedFrames);
    EXPECT_EQ(0, otherDeltas);
    EXPECT_EQ(std::string::npos, console.find("Could not record Animator"));
    // GameObject.SampleAnimation swings the arm about z only, within the clip's 50 degrees each way.
    EXPECT_LT(swingOffAxis, 1e-5f);
    EXPECT_GT(std::fabs(swing[0] - swing[1]), 5.0f);
    EXPECT_LE(std::max(std::fabs(swing[0]), std::fabs(swing[1])), 50.5f);
    EXPECT_EQ("", CompareWithReferenceImage(sample.home + "/Documents/animator.png", ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "animator"));
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
}
} // namespace
