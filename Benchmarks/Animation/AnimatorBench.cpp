// The Animator manager's frame pair (first pass, then second pass of the scaled list) over 200 generic
// Animators, each on a root with 30 child transforms and playing a controller of two layers: layer 0 a clip
// of the 30 positions, layer 1 (override, weight 1) a clip of the 30 rotations, streamed cubics. Against it,
// a plain loop calling the same per-Animator steps one Animator after the other (state machines, layers, the
// avatar transform read back, the write-back into the transforms and their notifications). The manager runs
// on the job scheduler with 0 workers (BM_ManagerFramePair/0) and with 3 (BM_ManagerFramePair/3). Times are
// wall-clock. The figures of interest are BM_ManagerFramePair/0 / BM_PlainLoop (goal at most 1.1) and
// BM_ManagerFramePair/3 / BM_ManagerFramePair/0 (goal at most 0.5). The counters "sleeps_per_frame" and
// "preemptions_per_frame" are the process's voluntary and forced context switches (every thread) per frame
// pair: the first counts the scheduler's sleeps (each one a wake-up to come), which unlike the times hardly
// depends on how loaded the machine is; the second is the machine taking processors away.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Animation/AnimationClassRegistrations.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorClassRegistrations.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
constexpr int kAnimators = 200;
constexpr int kBones = 30;
constexpr float kClipLength = 4.0f;

uint32_t Crc(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

std::string BoneName(int b)
{
    return "Bone " + std::to_string(b);
}

// A clip of the bones' positions (components 3) or rotations (4), one streamed cubic per curve from time 0.
AnimationClip* MakeClip(uint32_t attribute, int components)
{
    using namespace velarin_test;
    auto* clip =
        static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->Reset();
    velarin::ClipMuscleConstant* constant = clip->CreateCompiledClip(64 * 1024);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = kClipLength;
    constant->m_LoopTime = true;
    StreamFrame frame{0.0f, {}};
    uint32_t curve = 0;
    for (int b = 0; b < kBones; ++b)
    {
        for (int c = 0; c < components; ++c)
        {
            const float shift = 0.01f * static_cast<float>(b + c);
            const float constantTerm = components == 4 && c == 3 ? 1.0f : shift;
            frame.keys.push_back({curve++, 0.001f, -0.01f, 0.1f + shift, constantTerm});
        }
        GenericBinding binding;
        binding.path = Crc(BoneName(b));
        binding.attribute = attribute;
        binding.classID = kGenericBindingTransformClassID;
        clip->GetBindingConstant().genericBindings.push_back(binding);
    }
    ClipParts parts;
    parts.stream = StreamWords({frame, StreamFrame{1e30f, {}}});
    parts.streamedCurves = curve;
    constant->m_Clip = MakeClip(clip->GetClipAllocator(), parts);
    return clip;
}

// Two layers, each over a state machine of one state playing its clip (list positions 0 and 1).
velarin::ControllerConstant* BuildTwoLayers(velarin::memory::Allocator& a)
{
    using namespace velarin;
    ValueArrayConstant* parameters = MakeValueArrayConstant(0, kFloatType, a);
    ValueArray* defaults = MakeValueArray(*parameters, a);
    StateMachineConstant* machines[2];
    LayerConstant* layers[2];
    for (uint32_t l = 0; l < 2; ++l)
    {
        BlendTreeConstant* tree = CreateSingleClipBlendTree(100 + l, a);
        StateConstant* state =
            CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &tree, 1, 10 + l, 20 + l, 0, true, a);
        machines[l] = CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, a);
        layers[l] = CreateLayerConstant(l, 0, a);
    }
    return BuildControllerConstant(2, layers, 2, machines, parameters, defaults, a);
}

struct Scene
{
    ManualClock clock{10.0};
    ScopedClockSource clockScope{clock};
    std::vector<Animator*> animators;
    std::string error;

    Scene()
    {
        // The runtime records this thread as the main one: until then every thread counts as the main thread,
        // and the job workers would skip the allocators' locks and tear the allocators down when they end.
        StartRuntime();
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
        ProvideAnimationClassRegistrations();
        ProvideAnimatorClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        InvalidateComponentRules();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        CreateGenericAnimationBindingCache();
        MakeManager<TimeManager>(kTimeManagerSlot);
        // Two frames: the first advances no time, the second takes the start-up step; then a 60th of a second.
        for (int i = 0; i < 3; ++i)
        {
            clock.Advance(1.0 / 60.0);
            GetTimeManager().UpdateFrameTime();
        }
        if (!(GetTimeManager().GetDeltaTime() > 0.0f) || GetAnimatorManager() == nullptr)
        {
            error = "no frame time or no Animator manager";
            return;
        }

        AnimationClip* positions = MakeClip(kBindTransformPosition, 3);
        AnimationClip* rotations = MakeClip(kBindTransformRotation, 4);
        auto* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        controller->SetControllerConstant(BuildTwoLayers(controller->GetAllocator()), 4096);
        controller->SetAnimationClips({PPtr<AnimationClip>(positions), PPtr<AnimationClip>(rotations)});
        controller->AwakeAfterLoad(0);

        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject* root = MakeGameObjectWithTransform(("Rig " + std::to_string(i)).c_str());
            for (int b = 0; b < kBones; ++b)
                MakeGameObjectWithTransform(BoneName(b).c_str(), root->GetTransformPtr());
            auto* animator =
                static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            animator->Reset();
            root->AddComponentInternal(animator);
            animator->SetController(controller->GetInstanceID());
            animator->AwakeAfterLoad(0);
            if (!animator->IsBound())
            {
                error = "an Animator did not bind";
                return;
            }
            animators.push_back(animator);
        }
        if (GetAnimatorManager()->GetScaledList().size() != static_cast<size_t>(kAnimators))
            error = "the Animators are not all in the manager's list";
    }
};

// Context switches of every thread of the process so far: voluntary (sleeps) and forced.
struct ContextSwitches
{
    double voluntary = 0.0;
    double forced = 0.0;
};

ContextSwitches ProcessContextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_nvcsw), static_cast<double>(usage.ru_nivcsw)};
}

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_ManagerFramePair(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    CreateJobScheduler(static_cast<int>(state.range(0)));
    AnimatorManager& manager = *GetAnimatorManager();
    const ContextSwitches before = ProcessContextSwitches();
    for (auto _ : state)
    {
        manager.ScaledFirstPass();
        manager.ScaledSecondPass();
        benchmark::ClobberMemory();
    }
    const ContextSwitches after = ProcessContextSwitches();
    DestroyJobScheduler();
    state.SetItemsProcessed(state.iterations() * kAnimators);
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["sleeps_per_frame"] = (after.voluntary - before.voluntary) / frames;
    state.counters["preemptions_per_frame"] = (after.forced - before.forced) / frames;
}
BENCHMARK(BM_ManagerFramePair)->Arg(0)->Arg(3)->UseRealTime();

// The same steps per Animator, one after the other, without waves, lists or selection.
void BM_PlainLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const float deltaTime = GetTimeManager().GetDeltaTime();
    for (auto _ : state)
    {
        for (Animator* animator : scene.animators)
        {
            AnimatorEvaluationSet& set = animator->GetEvaluationSet();
            velarin::AvatarRuntimeState& runtime = *set.runtimeState;
            set.frameInput->m_DeltaTime = deltaTime;
            velarin::RunStateMachinePass(set.controllerConstant, *set.frameInput, runtime, *set.scratch,
                                         set.clipSet->animationSet);
            velarin::RunLayerPass(set.evalContext, *set.frameInput, *set.frameResult, runtime, *set.scratch,
                                  set.clipMemory);
            Transform& root = *animator->GetGameObject().GetTransformPtr();
            const Vector3f position = root.GetPosition();
            const Quaternionf rotation = root.GetRotation();
            runtime.m_AvatarX.t = velarin::math::Float4(position.x, position.y, position.z, 0.0f);
            runtime.m_AvatarX.q = velarin::math::Float4(rotation.x, rotation.y, rotation.z, rotation.w);
            WriteTransformValues(*set.controllerBindings, *set.frameResult->m_Values, &root);
            SendTransformChangedForBindings(root, set.controllerBindings, set.avatarBindings,
                                            kSendTransformChangedToChildren);
            ApplyFloatValues(*set.controllerBindings, *set.frameResult->m_Values);
            ApplyPPtrValues(*set.controllerBindings, *set.frameResult->m_Values);
            runtime.m_FirstEval = false;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_PlainLoop)->UseRealTime();
} // namespace
