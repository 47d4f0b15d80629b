#include "Runtime/Animation/Animator/AnimatorEvaluation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Legacy/LegacyAnimationEvents.h"
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"
#include "Runtime/Animation/Velarin/HumanPass.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Runtime/Animation/Velarin/XformMath.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
using namespace velarin;

constexpr uint32_t kAnswersAnimatorMove = 0x40;
constexpr uint32_t kAnswersAnimatorIK = 0x80;
constexpr int32_t kMessageKindInt = 100000;
constexpr int32_t kMessageKindMoveRecord = 100006;

std::atomic<int> g_GroupCount{0};

// Stores value unless the target already holds exactly it (bit for bit). Per-Animator records are handed
// between the main thread and the jobs' threads every frame; a store of the same value still takes the
// cache line away from the other processor.
template <class T> void StoreIfChanged(T& target, const T& value)
{
    if (std::memcmp(&target, &value, sizeof(T)) != 0)
        target = value;
}

bool HasHuman(const AnimatorEvaluationSet& set)
{
    return set.avatarConstant != nullptr && AvatarIsHuman(*set.avatarConstant);
}

// A wave hands its Animators to the scheduler in runs of neighbours, a few runs per thread, rather than one
// job each: one Animator's job takes well under a microsecond, less than a job's claim, completion count and
// the cache lines they move between processors. The runs are cut the same way in every wave, and the
// scheduler gives each thread the same share of a group's jobs each time, so an Animator's jobs of one frame
// (and of the next) mostly run on one thread and find its data in that processor's cache. Several runs per
// thread let a thread that finishes early take over part of a late one's share.
constexpr size_t kRunsPerThread = 8;
constexpr size_t kMaxRuns = 64;

struct WaveRun
{
    Animator* const* animators = nullptr;
    size_t begin = 0;
    size_t end = 0;
    JobFunction job = nullptr;
};

int RunWaveJobs(void* data)
{
    const WaveRun& run = *static_cast<const WaveRun*>(data);
    for (size_t i = run.begin; i < run.end; ++i)
        if (!run.animators[i]->m_WritesBackSerially)
            run.job(run.animators[i]);
    return 0;
}

// One wave: a group for the list's runs, each job doing its run's Animators in order; the Animators that
// write back serially are left out of the jobs and run after the wait, in list order.
void Wave(Animator* const* animators, size_t count, JobFunction job)
{
    g_GroupCount.fetch_add(1, std::memory_order_relaxed);
    JobScheduler* scheduler = GetJobSchedulerPointer();
    if (scheduler == nullptr)
    {
        for (size_t i = 0; i < count; ++i)
            job(animators[i]);
        return;
    }
    const size_t threads = static_cast<size_t>(scheduler->GetWorkerCount()) + 1;
    const size_t runCount = std::min({count, kMaxRuns, threads * kRunsPerThread});
    const int group = scheduler->BeginJobGroup(static_cast<int>(runCount));
    if (group < 0)
    {
        for (size_t i = 0; i < count; ++i)
            job(animators[i]);
        return;
    }
    if (runCount == 0)
    {
        // Nothing to hand over (an empty list still begins and waits for its group): the run tables below
        // are not even set up.
        scheduler->WaitForJobGroup(group);
        return;
    }
    WaveRun runs[kMaxRuns];
    Job jobs[kMaxRuns];
    for (size_t r = 0; r < runCount; ++r)
    {
        runs[r] = WaveRun{animators, count * r / runCount, count * (r + 1) / runCount, job};
        jobs[r] = Job{&RunWaveJobs, &runs[r], nullptr};
    }
    scheduler->SubmitJobs(group, jobs, static_cast<int>(runCount));
    scheduler->WaitForJobGroup(group);
    for (size_t i = 0; i < count; ++i)
        if (animators[i]->m_WritesBackSerially)
            job(animators[i]);
}

int FirstPassJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    AnimatorEvaluationSet& set = animator.GetEvaluationSet();
    AvatarRuntimeState& state = *set.runtimeState;
    // The Animator's fields share cache lines with what the main thread reads of it all frame: an Animator
    // without root motion leaves them untouched rather than writing the same zero again.
    StoreIfChanged(animator.RootMotionDeltaPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    RunStateMachinePass(set.controllerConstant, *set.frameInput, state, *set.scratch, set.clipSet->animationSet);
    RunLayerPass(set.evalContext, *set.frameInput, *set.frameResult, state, *set.scratch, set.clipMemory);
    const AvatarConstant& avatar = *set.avatarConstant;
    MotionFrame* motion = set.frameResult->m_MotionFrame;
    if (motion == nullptr || !AvatarHasMotion(&avatar))
        return 0;
    float scale = 1.0f;
    if (AvatarIsHuman(avatar))
    {
        scale = avatar.m_Human->m_Scale;
        motion->m_TargetX.t = motion->m_TargetX.t * scale;
        animator.TargetMatchStep();
        animator.GetMatchTarget().interrupted = false;
    }
    const math::float4 q = math::Normalize(state.m_AvatarX.q);
    const math::float4 d = math::QuatRotate(q, motion->m_DX.t * state.m_AvatarX.s * scale);
    animator.RootMotionDeltaPosition() = Vector3f(d.x, d.y, d.z);
    AdvanceAvatarTransform(avatar, *set.frameInput, *set.frameResult, state);
    return 0;
}

int RetargetJob(void* data)
{
    AnimatorEvaluationSet& set = static_cast<Animator*>(data)->GetEvaluationSet();
    RunHumanRetarget(*set.avatarConstant, *set.frameInput, *set.frameResult, *set.runtimeState, *set.scratch,
                     set.controllerConstant);
    return 0;
}

int IKJob(void* data)
{
    AnimatorEvaluationSet& set = static_cast<Animator*>(data)->GetEvaluationSet();
    ControllerScratch* scratch = set.scratch->m_ControllerScratch;
    if (scratch == nullptr || !scratch->m_IKPending)
        return 0;
    RunHumanIK(*set.avatarConstant, *set.frameInput, *set.frameResult, *set.runtimeState, *set.scratch,
               set.controllerConstant);
    BuildOutputSkeletonPose(*set.avatarConstant, *set.frameInput, *set.frameResult, *set.runtimeState, *set.scratch);
    return 0;
}

int WriteBackJob(void* data)
{
    Animator& animator = *static_cast<Animator*>(data);
    AnimatorEvaluationSet& set = animator.GetEvaluationSet();
    ControllerScratch* scratch = set.scratch->m_ControllerScratch;
    if (scratch == nullptr || !scratch->m_WriteBackPending)
        return 0;
    const AvatarConstant& avatar = *set.avatarConstant;
    // Only a humanoid's write-back can come before the pass's last wave (after its IK passes), which must
    // then not write again; a generic Animator's flag stays set, so the main thread's setting it each frame
    // finds it set and leaves the cache line where this job's thread has it.
    if (AvatarIsHuman(avatar))
        scratch->m_WriteBackPending = false;
    AvatarFrameResult& result = *set.frameResult;
    if (animator.GetHasTransformHierarchy())
    {
        if (AvatarIsHuman(avatar) && set.avatarBindings != nullptr && result.m_SkeletonPose != nullptr)
            WriteSkeletonPoseToTransforms(*set.avatarBindings, *result.m_SkeletonPose);
        if (set.controllerBindings != nullptr && result.m_Values != nullptr)
            WriteTransformValues(*set.controllerBindings, *result.m_Values, animator.GetBindingRoot());
        return 0;
    }
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* defaultPose = avatar.m_AvatarSkeletonPose.Get();
    if (skeleton == nullptr || defaultPose == nullptr || result.m_SkeletonPose == nullptr || result.m_Values == nullptr)
        return 0;
    const bool human = AvatarIsHuman(avatar);
    const int32_t* skip = human ? avatar.m_HumanSkeletonReverseIndexArray.Get() : nullptr;
    PoseFromValueSlots(*skeleton, *defaultPose, *result.m_Values, set.evalContext.m_NodeSlotMap, *result.m_SkeletonPose,
                       skip, 0);
    if (!human && result.m_SkeletonPose->m_Count > 0)
        result.m_SkeletonPose->m_X[0] = set.runtimeState->m_AvatarX;
    PoseLocalToGlobal(*skeleton, *result.m_SkeletonPose, *result.m_SkeletonPose);
    set.runtimeState->m_SkeletonPoseOutputReady = true;
    return 0;
}

// Set by a write-back job that could not set all the change flags it was to set (a child reference not
// resolved yet): the main thread then sends the notifications itself.
std::atomic<bool> g_ChangeMarksIncomplete{false};

// The last write-back wave's job when the change notifications after it would only set flags: each job sets
// them right after writing its transforms, where they are in its processor's cache, instead of the main
// thread going over every transform after the wave.
int WriteBackAndMarkJob(void* data)
{
    WriteBackJob(data);
    Animator& animator = *static_cast<Animator*>(data);
    const AnimatorEvaluationSet& set = animator.GetEvaluationSet();
    if (set.marksChangesInWriteBack &&
        !MarkTransformChangedForBindings(*animator.GetBindingRoot(), set.controllerBindings, set.avatarBindings))
        g_ChangeMarksIncomplete.store(true, std::memory_order_relaxed);
    return 0;
}

// Whether what the second pass does after its last write-back wave for this Animator runs nothing but flag
// stores: no float or object values applied, no exposed transform placed, no change receiver told.
bool AfterWriteBackOnlyMarks(Animator& animator, uint64_t epoch)
{
    AnimatorEvaluationSet& set = animator.GetEvaluationSet();
    if (set.controllerBindings != nullptr &&
        (set.controllerBindings->floatCount != 0 || set.controllerBindings->pptrCount != 0))
        return false;
    if (!animator.GetHasTransformHierarchy())
        return set.avatarBindings == nullptr || set.avatarBindings->exposedCount == 0;
    Transform* root = animator.GetBindingRoot();
    if (root == nullptr)
        return true;
    if (set.notifyCheckedEpoch != epoch)
    {
        set.notifyOnlyMarks = TransformChangedForBindingsOnlyMarks(*root, set.controllerBindings, set.avatarBindings);
        set.notifyCheckedEpoch = epoch;
    }
    return set.notifyOnlyMarks;
}

// Right before the last write-back wave (the IK passes' scripts have run): whether the write-back jobs can
// set the transforms' change flags themselves. When every selected Animator's steps after the wave would
// only store flags, nothing runs between the wave and the end of the pass that could tell when they were
// stored, and every receiver is told what it was told before, in the same order (that is, nothing). Marks
// which Animators' jobs set them: the ones the main thread would notify.
bool PrepareChangeMarksInJobs(Animator* const* animators, size_t count)
{
    const uint64_t epoch = Transform::GetHierarchyEpoch();
    bool onlyMarks = true;
    for (size_t i = 0; i < count && onlyMarks; ++i)
    {
        Animator& animator = *animators[i];
        GameObject* owner = animator.GetGameObjectPtr();
        const bool notified = owner != nullptr && owner->IsActiveInHierarchy() && animator.IsBoundNoRebind();
        AnimatorEvaluationSet& set = animator.GetEvaluationSet();
        if (notified)
            onlyMarks = AfterWriteBackOnlyMarks(animator, epoch);
        StoreIfChanged(set.marksChangesInWriteBack,
                       notified && animator.GetHasTransformHierarchy() && animator.GetBindingRoot() != nullptr);
    }
    g_ChangeMarksIncomplete.store(false, std::memory_order_relaxed);
    return onlyMarks;
}

void FireEvents(Animator& animator)
{
    if (!animator.GetEvaluationSet().clipsHaveEvents)
        return;
    RuntimeAnimatorController* controller = animator.GetController();
    if (controller == nullptr)
        return;
    const RuntimeAnimatorController::ClipList clips = controller->CopyClipList();
    for (uint32_t i = 0;; ++i)
    {
        if (!animator.IsBoundNoRebind())
            break;
        const ControllerScratch* scratch = animator.GetEvaluationSet().scratch->m_ControllerScratch;
        if (scratch == nullptr || i >= scratch->m_EvaluatedClipCount)
            break;
        const EvaluatedClip record = scratch->m_EvaluatedClips[i];
        if (record.m_ClipID < 0 || static_cast<size_t>(record.m_ClipID) >= clips.size())
            continue;
        Object* object = ResolveInstanceID(clips[static_cast<size_t>(record.m_ClipID)].GetInstanceID());
        if (object == nullptr || !object->IsDerivedFrom<AnimationClip>())
            continue;
        auto& clip = static_cast<AnimationClip&>(*object);
        if (!clip.HasEvents())
            continue;
        if ((record.m_Flags & 1) != 0)
            FireAnimationEvents(clip, record.m_CurrentTime, record.m_PreviousTime, animator);
        else
            FireAnimationEvents(clip, record.m_PreviousTime, record.m_CurrentTime, animator);
    }
}

void ApplyRootMotion(Animator& animator)
{
    GameObject& owner = animator.GetGameObject();
    Transform* transform = owner.GetTransformPtr();
    AnimatorEvaluationSet& set = animator.GetEvaluationSet();
    if (transform == nullptr || !animator.IsBoundNoRebind())
        return;
    AvatarRuntimeState& state = *set.runtimeState;
    const bool applied = animator.GetApplyRootMotion() && AvatarHasMotion(set.avatarConstant);
    if (animator.IsPlayingBackRecording())
    {
        // The recorded m_AvatarX places the object; it is not read back, so the next frame starts from it.
        if (applied)
        {
            const math::float4 q = math::Normalize(state.m_AvatarX.q);
            transform->SetPositionAndRotation(Vector3f(state.m_AvatarX.t.x, state.m_AvatarX.t.y, state.m_AvatarX.t.z),
                                              Quaternionf(q.x, q.y, q.z, q.w));
        }
        else if (set.controllerBindings != nullptr && set.frameResult->m_Values != nullptr &&
                 HasRootTransformBinding(*set.controllerBindings))
            WriteRootTransformValues(*set.controllerBindings, *set.frameResult->m_Values, *transform);
        return;
    }
    if ((owner.GetSupportedMessages() & kAnswersAnimatorMove) != 0)
    {
        MessageData none;
        owner.SendMessage(kAnimatorMove, none);
    }
    else if (applied)
    {
        const math::float4 q = math::Normalize(state.m_AvatarX.q);
        RootMotionData record;
        record.deltaPosition = animator.GetRootMotionDeltaPosition();
        record.targetRotation = Quaternionf(q.x, q.y, q.z, q.w);
        const MotionFrame* motion = set.frameResult->m_MotionFrame;
        record.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
        record.didApply = 0;
        MessageData data(kMessageKindMoveRecord, reinterpret_cast<intptr_t>(&record));
        owner.SendMessage(kAnimatorMoveBuiltin, data);
        if (record.didApply == 0)
            transform->SetPositionAndRotation(Vector3f(state.m_AvatarX.t.x, state.m_AvatarX.t.y, state.m_AvatarX.t.z),
                                              record.targetRotation);
    }
    else if (set.controllerBindings != nullptr && set.frameResult->m_Values != nullptr &&
             HasRootTransformBinding(*set.controllerBindings))
    {
        WriteRootTransformValues(*set.controllerBindings, *set.frameResult->m_Values, *transform);
    }
    if (!animator.IsBoundNoRebind())
        return;
    // Written only when it moved: the runtime state is the first-pass job's data, and an object that stands
    // still (most of them) then leaves its cache line where the job's thread has it.
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    const math::float4 t = math::Float4(position.x, position.y, position.z, 0.0f);
    const math::float4 q = math::Float4(rotation.x, rotation.y, rotation.z, rotation.w);
    StoreIfChanged(set.runtimeState->m_AvatarX.t, t);
    StoreIfChanged(set.runtimeState->m_AvatarX.q, q);
}

void FirstPass(Animator* const* animators, size_t count, float deltaTime, float unscaledDeltaTime)
{
    core::vector<Animator*> selected;
    selected.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (animators[i]->IsBound())
            selected.push_back(animators[i]);
    for (Animator* animator : selected)
        animator->SetFrameDeltaTime(animator->GetUpdateMode() == Animator::kUpdateUnscaledTime ? unscaledDeltaTime
                                                                                               : deltaTime);
    // A seek that could not place its recorded state left the Animator unbound: it sits this pass out.
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [](Animator* animator) { return !animator->IsBoundNoRebind(); }),
                   selected.end());
    Wave(selected.data(), selected.size(), &FirstPassJob);
    for (Animator* animator : selected)
        FireEvents(*animator);
    for (Animator* animator : selected)
        ApplyRootMotion(*animator);
}

void SecondPass(Animator* const* animators, size_t count, float deltaTime, float unscaledDeltaTime)
{
    core::vector<Animator*> selected;
    core::vector<Animator*> humans;
    selected.reserve(count);
    humans.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (animators[i]->IsBound() && animators[i]->IsVisible())
            selected.push_back(animators[i]);
    uint32_t layers = 0;
    for (Animator* animator : selected)
    {
        AnimatorEvaluationSet& set = animator->GetEvaluationSet();
        layers = std::max(layers, set.controllerConstant->m_LayerCount);
        StoreIfChanged(set.scratch->m_ControllerScratch->m_WriteBackPending, true);
        Avatar* avatar = animator->GetAvatar();
        if (avatar != nullptr && avatar->IsHuman() && HasHuman(set))
        {
            humans.push_back(animator);
            set.scratch->m_ControllerScratch->m_IKPending = true;
        }
    }
    Wave(humans.data(), humans.size(), &RetargetJob);
    Wave(humans.data(), humans.size(), &IKJob);
    Wave(humans.data(), humans.size(), &WriteBackJob);
    for (uint32_t layer = 0; layer < layers; ++layer)
    {
        for (Animator* animator : humans)
        {
            if (!animator->IsBoundNoRebind())
                continue;
            AnimatorEvaluationSet& set = animator->GetEvaluationSet();
            ControllerScratch& scratch = *set.scratch->m_ControllerScratch;
            const ControllerConstant& controller = *set.controllerConstant;
            const bool ik = layer < controller.m_LayerCount && controller.m_LayerArray[layer]->m_IKPass;
            scratch.m_IKPending = ik;
            scratch.m_WriteBackPending = ik;
            GameObject& owner = animator->GetGameObject();
            if (ik && (owner.GetSupportedMessages() & kAnswersAnimatorIK) != 0)
            {
                MessageData data(kMessageKindInt, static_cast<intptr_t>(layer));
                owner.SendMessage(kAnimatorIK, data);
            }
        }
        Wave(humans.data(), humans.size(), &IKJob);
        Wave(humans.data(), humans.size(), &WriteBackJob);
    }
    const bool marksInJobs = PrepareChangeMarksInJobs(selected.data(), selected.size());
    Wave(selected.data(), selected.size(), marksInJobs ? &WriteBackAndMarkJob : &WriteBackJob);
    const bool marked = marksInJobs && !g_ChangeMarksIncomplete.load(std::memory_order_relaxed);
    for (Animator* animator : selected)
    {
        GameObject* owner = animator->GetGameObjectPtr();
        if (owner == nullptr || !owner->IsActiveInHierarchy() || !animator->IsBoundNoRebind())
            continue;
        AnimatorEvaluationSet& set = animator->GetEvaluationSet();
        Transform* root = animator->GetBindingRoot();
        if (animator->GetHasTransformHierarchy())
        {
            // The write-back leaves the Animator's own Transform alone, so only the transforms below it hear
            // of the change: told that it moved, a rigid body on the Animator's object would put itself back
            // where its Transform still is and lose the root motion it took in the first pass.
            if (root != nullptr && !marked)
                SendTransformChangedForBindings(*root, set.controllerBindings, set.avatarBindings,
                                                kSendTransformChangedToChildren);
        }
        else if (set.runtimeState->m_SkeletonPoseOutputReady && set.frameResult->m_SkeletonPose != nullptr &&
                 set.avatarBindings != nullptr)
        {
            WriteGlobalPoseToExposedTransforms(*set.avatarBindings, *set.frameResult->m_SkeletonPose);
        }
        if (set.controllerBindings != nullptr && set.frameResult->m_Values != nullptr)
        {
            ApplyFloatValues(*set.controllerBindings, *set.frameResult->m_Values);
            ApplyPPtrValues(*set.controllerBindings, *set.frameResult->m_Values);
        }
        animator->RecordAfterFrame(animator->GetUpdateMode() == Animator::kUpdateUnscaledTime ? unscaledDeltaTime
                                                                                              : deltaTime);
        if (deltaTime != 0.0f && set.runtimeState->m_FirstEval)
            set.runtimeState->m_FirstEval = false;
    }
}
} // namespace

void EvaluateAnimators(Animator* const* animators, size_t count, float deltaTime, bool firstPass, bool secondPass,
                       float unscaledDeltaTime)
{
    // The lists are copied by the passes: Animators that scripts add or remove during a pass change only
    // the following passes.
    core::vector<Animator*> batch(animators, animators + count);
    if (firstPass)
        FirstPass(batch.data(), batch.size(), deltaTime, unscaledDeltaTime);
    if (secondPass)
        SecondPass(batch.data(), batch.size(), deltaTime, unscaledDeltaTime);
}

void EvaluateAnimatorImmediately(Animator& animator)
{
    if (!animator.IsBound())
        return;
    AvatarRuntimeState& state = *animator.GetEvaluationSet().runtimeState;
    const bool firstEval = state.m_FirstEval;
    state.m_FirstEval = true;
    state.m_SkeletonPoseOutputReady = false;
    TimeManager* time = GetTimeManagerIfExists();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    Animator* one = &animator;
    EvaluateAnimators(&one, 1, deltaTime, firstEval, true, 0.0f);
}

int GetAnimatorJobGroupCount()
{
    return g_GroupCount.load(std::memory_order_relaxed);
}

void ResetAnimatorJobGroupCount()
{
    g_GroupCount.store(0, std::memory_order_relaxed);
}
