// GameObject.SampleAnimation called by a behaviour in the player loop: legacy curves curve by curve (one-key
// curves skipped, times wrapped by the clip's wrap mode, float fields through the generic binding cache), and
// generic and humanoid clips on an object with an Animator through its sampling set (the clip's time taken
// unwrapped, the Animator's own Transform moved, the default human pose for a clip without constant), without
// touching the Animator's playback.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

namespace
{
using namespace scriptapitest;

// Hashes the characters without the terminator.
uint32_t Crc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// Bindings name their target by path hash. The empty path stands for the sampled object itself and
// is given as 0.
GenericBinding PositionOf(const char* path)
{
    GenericBinding binding;
    binding.path = path[0] == '\0' ? 0 : Crc(path);
    binding.attribute = 1;
    binding.classID = 4;
    return binding;
}

::AnimationClip* NewEngineClip(const char* name, int32_t type)
{
    auto* clip = static_cast<::AnimationClip*>(
        Object::Produce(::AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    // Reset comes before the setters, since it would put name and type back to their defaults.
    clip->Reset();
    clip->SetName(name);
    clip->SetAnimationType(type);
    return clip;
}

// A position curve moving x linearly from 0 at time 0 to 1 at time 1 (keys at the times given).
Vector3Curve LinearX(const char* path, std::initializer_list<float> times)
{
    Vector3Curve record;
    record.path = path;
    // The keys lie on x = t and both tangents have the slope 1, so the interpolated curve is a
    // straight line: time 0.25 gives exactly x = 0.25.
    const Vector3f slope(1, 0, 0);
    for (float t : times)
        record.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(t, 0, 0), slope, slope));
    return record;
}

// A compiled generic clip: "Arm"'s position (2t, 1, -t) streamed, or, with rootConstant, the root's own
// position held constant at (1, 2, 3).
void Compile(::AnimationClip& clip, bool rootConstant)
{
    using namespace velarin_test;
    // The returned constant is still to be filled in. The clip and the binding list set below have
    // to agree, as the bindings say what the clip's curves drive.
    velarin::ClipMuscleConstant* constant = clip.CreateCompiledClip(1024);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    ClipParts parts;
    if (rootConstant)
    {
        // Three constant values, matched by the one position binding below, which takes x, y and z
        // in that order.
        parts.constants = {1, 2, 3};
        clip.GetBindingConstant().genericBindings.push_back(PositionOf(""));
    }
    else
    {
        // The entries are a curve index followed by cubic coefficients, highest power first. Curve
        // 0 is 2t, curve 1 is 1 and curve 2 is -t, so time 1.25 gives (2.5, 1, -1.25).
        StreamFrame frame{0.0f, {{0, 0, 0, 2, 0}, {1, 0, 0, 0, 1}, {2, 0, 0, -1, 0}}};
        // The closing frame lies far beyond the stop time and has no keys. The first frame's
        // polynomials therefore stay in force past 1, which the unwrapped sampling at 1.25 needs.
        parts.stream = StreamWords({frame, StreamFrame{1e30f, {}}});
        parts.streamedCurves = 3;
        clip.GetBindingConstant().genericBindings.push_back(PositionOf("Arm"));
    }
    // Built in the clip's own allocator, so the data lives as long as the clip that points to it.
    constant->m_Clip = MakeClip(clip.GetClipAllocator(), parts);
}

// Fixture that creates objects through the script API but hands out their engine side, so tests
// can set up and inspect transforms directly and go through the script only for the sampling call.
class SampleAnimationTest : public ScriptAPIPlayerTest
{
  protected:
    ::GameObject& NewObject(const char* name, ::GameObject* parent = nullptr)
    {
        ZorvaEngine::GameObject* made = ZorvaEngine::GameObject::Create(S(name));
        auto& object = *static_cast<::GameObject*>(made->m_CachedPtr);
        // The parent decides the path a curve has to use: a child "Arm" directly under the sampled
        // object is found by the path "Arm".
        if (parent != nullptr)
            object.GetTransformPtr()->SetParent(parent->GetTransformPtr());
        return object;
    }

    // The script's call, as a behaviour makes it.
    void Sample(::GameObject& target, ::AnimationClip& clip, float time)
    {
        // Static, so the call site is set up on the first use and shared by later calls.
        static const scripthost::InternalCallSite<void(ScriptingObjectPtr, ScriptingObjectPtr, float)> call(
            "ZorvaEngine.GameObject::SampleAnimation");
        call(GetOrCreateScriptingObject(&target), GetOrCreateScriptingObject(&clip), time);
    }

    ::Animator& AddAnimator(::GameObject& owner, ::AnimationClip* played = nullptr)
    {
        auto* animator =
            static_cast<::Animator*>(Object::Produce(::Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        owner.AddComponentInternal(animator);
        // Without a clip to play the Animator gets no controller. That is enough for sampling,
        // which does not depend on playback.
        if (played != nullptr)
        {
            auto* controller = static_cast<AnimatorController*>(
                Object::Produce(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
            controller->SetControllerConstant(BuildOneStateConstant(controller->GetAllocator()), 2048);
            controller->SetAnimationClips({PPtr<::AnimationClip>(played)});
            // The controller has to be complete and awake before the Animator is pointed at it by
            // instance ID.
            controller->AwakeAfterLoad(0);
            animator->SetController(controller->GetInstanceID());
        }
        // Comes last, when the component is attached and the controller, if there is one, is set.
        animator->AwakeAfterLoad(0);
        return *animator;
    }
};

TEST_F(SampleAnimationTest, LegacyCurvesWrapTheTimeAndSkipCurvesOfOneKey)
{
    InUpdate(
        [&]
        {
            ::GameObject& root = NewObject("Skier");
            ::GameObject& arm = NewObject("Arm", &root);
            // A rotation other than the identity (0.36 + 0.64 = 1, so it is normalised). The
            // one-key curve below holds the identity, so applying it would show up as y = 0.
            arm.GetTransformPtr()->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
            ::AnimationClip* clip = NewEngineClip("swing", ::AnimationClip::kLegacyAnimationType);
            clip->GetPositionCurves().push_back(LinearX("Arm", {0.0f, 1.0f}));
            QuaternionCurve held;
            held.path = "Arm";
            held.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
            clip->GetRotationCurves().push_back(held);
            clip->SetWrapMode(2); // loop

            // 1.25 loops to 0.25.
            Sample(root, *clip, 1.25f);
            EXPECT_NEAR(arm.GetTransformPtr()->GetLocalPosition().x, 0.25f, 1e-5f);
            // The rotation curve of one key leaves the rotation.
            EXPECT_FLOAT_EQ(arm.GetTransformPtr()->GetLocalRotation().y, 0.6f);

            // Clamped: the end holds.
            clip->SetWrapMode(8);
            // The same time as before, but now held at the last key: 1.25 gives 1 instead of 0.25.
            Sample(root, *clip, 1.25f);
            EXPECT_NEAR(arm.GetTransformPtr()->GetLocalPosition().x, 1.0f, 1e-5f);
            // A path that names nothing is skipped.
            clip->GetPositionCurves().push_back(LinearX("Missing", {0.0f, 1.0f}));
            // The clip now has a curve with no target. Reaching 0.5 shows that the curve for "Arm"
            // is still applied.
            Sample(root, *clip, 0.5f);
            EXPECT_NEAR(arm.GetTransformPtr()->GetLocalPosition().x, 0.5f, 1e-5f);
        });
}

TEST_F(SampleAnimationTest, LegacyFloatCurvesSetTheirFieldsThroughTheBindingCache)
{
    InUpdate(
        [&]
        {
            ::GameObject& root = NewObject("Stage");
            ::GameObject& lamp = NewObject("Lamp", &root);
            auto* light =
                static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            light->Reset();
            lamp.AddComponentInternal(light);
            light->AwakeAfterLoad(0);
            ::AnimationClip* clip = NewEngineClip("dim", ::AnimationClip::kLegacyAnimationType);
            FloatCurve intensity;
            intensity.path = "Lamp";
            intensity.attribute = "m_Intensity";
            intensity.classID = Light::kClassID;
            // Falls from 2 to 0 over one second with matching tangents of -2, so it is a straight
            // line: at 0.25 the value is 2 - 0.5 = 1.5.
            intensity.curve.AddKey(KeyframeTpl<float>(0.0f, 2.0f, -2.0f, -2.0f));
            intensity.curve.AddKey(KeyframeTpl<float>(1.0f, 0.0f, -2.0f, -2.0f));
            clip->GetFloatCurves().push_back(intensity);
            // A copy that differs only in naming a field the light does not have. It must be
            // passed over without disturbing the valid curve.
            FloatCurve unknown = intensity;
            unknown.attribute = "m_NoSuchField";
            clip->GetFloatCurves().push_back(unknown);
            Sample(root, *clip, 0.25f);
            EXPECT_NEAR(light->GetIntensity(), 1.5f, 1e-5f);
            // Beyond the keys the curve holds its end (evaluated clamped after the clip's own wrapping).
            Sample(root, *clip, 3.0f);
            EXPECT_NEAR(light->GetIntensity(), 0.0f, 1e-5f);
        });
}

TEST_F(SampleAnimationTest, AGenericClipTakesTheUnwrappedTimeAndAConstantMovesTheAnimatorsOwnTransform)
{
    InUpdate(
        [&]
        {
            ::GameObject& root = NewObject("Character");
            ::GameObject& arm = NewObject("Arm", &root);
            ::Animator& animator = AddAnimator(root);
            ::AnimationClip* clip = NewEngineClip("reach", 2);
            Compile(*clip, false);
            // Looping is set so that a wrapped time would give a visibly different result from an
            // unwrapped one.
            clip->SetWrapMode(2);
            // Wrapped into [0, 1] it would be 0.25 (x 0.5); the clip sampler takes 1.25 itself.
            Sample(root, *clip, 1.25f);
            // x = 2 x 1.25 = 2.5, although the clip stops at 1.
            EXPECT_NEAR(arm.GetTransformPtr()->GetLocalPosition().x, 2.5f, 1e-5f);
            EXPECT_NEAR(arm.GetTransformPtr()->GetLocalPosition().y, 1.0f, 1e-6f);
            EXPECT_NEAR(arm.GetTransformPtr()->GetLocalPosition().z, -1.25f, 1e-5f);
            // Everything of the sampling lives in the sampling set until the next one.
            EXPECT_NE(animator.GetSamplingSet().runtimeState, nullptr);
            EXPECT_GT(animator.GetSamplingAllocator().GetBlockCount(), 0);

            ::AnimationClip* held = NewEngineClip("hold", 2);
            // This clip binds the empty path, so it moves the object that carries the Animator and
            // not one of its children.
            Compile(*held, true);
            Sample(root, *held, 0.5f);
            EXPECT_EQ(root.GetTransformPtr()->GetLocalPosition(), Vector3f(1, 2, 3));

            // The same clip without Animator goes the legacy way: it has no legacy curves, nothing moves.
            ::GameObject& other = NewObject("Other");
            Sample(other, *held, 0.5f);
            EXPECT_EQ(other.GetTransformPtr()->GetLocalPosition(), Vector3f(0, 0, 0));
        });
}

// Compares the playback state before and after a sampling made in the middle of it. The pointers
// are declared outside because the setup, the frames and the sampling are separate steps.
TEST_F(SampleAnimationTest, SamplingLeavesTheAnimatorsPlaybackAsItWas)
{
    ::GameObject* root = nullptr;
    ::Animator* animator = nullptr;
    ::AnimationClip* other = nullptr;
    InUpdate(
        [&]
        {
            root = &NewObject("Character");
            NewObject("Arm", root);
            ::AnimationClip* played = NewEngineClip("played", 2);
            Compile(*played, false);
            animator = &AddAnimator(*root, played);
            other = NewEngineClip("other", 2);
            Compile(*other, true);
        });
    ASSERT_TRUE(animator->IsBound());
    // Lets playback advance first, so there is a time above 0 that a reset would visibly lose.
    Frame();
    Frame();
    const velarin::AvatarRuntimeState* state = animator->GetEvaluationSet().runtimeState;
    // A reference into the live memory, so later reads show the current state. The time and the
    // index below are copies taken before the sampling.
    const velarin::StateMachineRunState& run = *state->m_ControllerMemory->m_StateMachineMemory[0];
    const float time = run.m_CurrentStatePreviousTime;
    const uint32_t current = run.m_CurrentStateIndex;
    ASSERT_GT(time, 0.0f);
    InUpdate([&] { Sample(*root, *other, 0.75f); });
    // The frame after the sampling advanced the state by its own delta only.
    EXPECT_EQ(animator->GetEvaluationSet().runtimeState, state);
    EXPECT_EQ(run.m_CurrentStateIndex, current);
    // Sampling took place at 0.75 in another clip. Had it leaked into playback, the time would not
    // be the old one plus a frame of 0.02.
    EXPECT_NEAR(run.m_CurrentStatePreviousTime, time + 0.02f, 1e-4f);
    // A rebuilt state would be waiting for its first evaluation again.
    EXPECT_FALSE(state->m_FirstEval);
}

TEST_F(SampleAnimationTest, AHumanoidClipWithoutConstantSetsTheDefaultHumanPoseThenItsLegacyCurves)
{
    InUpdate(
        [&]
        {
            auto* avatar =
                static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
            // Built in the avatar's allocator, so the avatar that receives the constant also holds
            // its memory.
            content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(avatar->GetAllocator());
            ASSERT_NE(humanoid.constant, nullptr);
            avatar->SetAvatarConstant(humanoid.constant, humanoid.size);
            ::GameObject& root = NewObject("Figure");
            // Starts with the empty path mapped to the root, so a top-level bone finds its parent
            // in the same way as a deeper one.
            std::map<std::string, ::GameObject*> byPath{{"", &root}};
            for (const auto& [id, path] : humanoid.names)
            {
                if (path.empty())
                    continue;
                // "Hips/Spine" splits into the parent "Hips" and the name "Spine". "Hips" has no
                // slash, so its parent is the empty path, the root.
                const size_t slash = path.rfind('/');
                const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
                const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
                // A parent has to be created before its children. Without this check, operator[]
                // below would insert a null parent and the bone would end up unattached.
                ASSERT_TRUE(byPath.count(parent)) << path;
                byPath[path] = &NewObject(name.c_str(), byPath[parent]);
            }
            ::Animator& animator = AddAnimator(root);
            animator.SetAvatar(avatar->GetInstanceID());
            // AddAnimator already woke the Animator once, but without an avatar. Waking it again
            // comes after the avatar is set and the bones exist.
            animator.AwakeAfterLoad(0);
            Transform& spine = *byPath.at("Hips/Spine")->GetTransformPtr();

            ::AnimationClip* clip = NewEngineClip("pose", 3);
            // An ordinary position curve on a humanoid clip with no compiled constant. It has to
            // be applied in addition to the pose.
            clip->GetPositionCurves().push_back(LinearX("Props", {0.0f, 1.0f}));
            // Whatever the spine was turned to, the default human pose puts it back to the same rotation.
            spine.SetLocalRotation(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
            Sample(root, *clip, 0.5f);
            const Quaternionf first = spine.GetLocalRotation();
            // A second starting rotation, different from the first. Equal results from both show
            // that the pose is set outright and not blended with what was there.
            spine.SetLocalRotation(Quaternionf(0, 0, 0.6f, 0.8f));
            Sample(root, *clip, 0.5f);
            const Quaternionf second = spine.GetLocalRotation();
            EXPECT_NEAR(first.x, second.x, 1e-5f);
            EXPECT_NEAR(first.y, second.y, 1e-5f);
            EXPECT_NEAR(first.z, second.z, 1e-5f);
            EXPECT_NEAR(first.w, second.w, 1e-5f);
            // Confirms that the second starting rotation really was replaced, as its z was 0.6.
            EXPECT_GT(std::fabs(second.z - 0.6f), 1e-3f);
            // Then the clip's own curves.
            EXPECT_NEAR(byPath.at("Props")->GetTransformPtr()->GetLocalPosition().x, 0.5f, 1e-5f);
        });
}
} // namespace
