/*
 * Poses a hierarchy from one clip at one time, by one of two routes. The Animator route is tried
 * first: it builds a one-state controller around the clip, samples the clip into a buffer, spreads
 * the buffer into a value array and writes that array to the bound targets. When it returns false,
 * the curve route evaluates the clip's curves at a wrapped time and writes them directly, on top
 * of whatever the first route already wrote. The Animator's sampling data sits in members of its
 * own and stays there until the next sampling or a release.
 */
#include "Runtime/Animation/Animator/AnimatorSampling.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/HumanPass.h"
#include "Runtime/Animation/Velarin/HumanRetarget.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace velarin;

// Bits 0 to 30 are set, so the mask stays a positive int while naming every change bit below the
// sign.
constexpr int kAllTransformChanges = 0x7FFFFFFF;

uint32_t HashOf(const core::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

// An empty path means the root itself. Both callers take a null result as a curve to skip.
Transform* FindCurveTransform(Transform& root, const core::string& path)
{
    return path.empty() ? &root : root.FindRelative(path.c_str());
}

// A rotation of length below 1e-5 is the identity.
Quaternionf NormalizedRotation(const Quaternionf& q)
{
    // Interpolated rotations need not have length 1. For example (0, 0, 3, 4) has length 5 and
    // becomes (0, 0, 0.6, 0.8). The length test comes before the division, so a zero quaternion
    // never divides by zero.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-5f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// The float curve's binding as the compiled clips name it: hashed path and attribute, and the custom kind
// of the first registered binding of the class that takes the attribute.
GenericBinding BindingOfCurve(const GenericAnimationBindingCache& cache, const FloatCurve& curve)
{
    GenericBinding binding;
    binding.path = curve.path.empty() ? 0 : HashOf(curve.path);
    binding.attribute = HashOf(curve.attribute);
    binding.script = PPtr<Object>(curve.script.GetInstanceID());
    // The narrowing loses nothing because SampleFloatCurves lets only class IDs from 0 to 65535
    // get here.
    binding.classID = static_cast<uint16_t>(curve.classID);
    for (const GenericAnimationBindingCache::Registration& registration : cache.GetRegistrations())
    {
        if (registration.classID != curve.classID)
            continue;
        IAnimationBinding* custom = cache.GetCustomBinding(registration.kind);
        // Each attempt works on a fresh copy, so a custom binding that refuses the attribute
        // cannot leave half-changed fields in the plain binding returned at the end.
        GenericBinding generated = binding;
        if (custom != nullptr && custom->GenerateBinding(curve.attribute, false, generated))
        {
            // Set after GenerateBinding has succeeded, so the registered kind stands whatever the
            // custom binding put in this field.
            generated.customType = static_cast<uint8_t>(registration.kind);
            return generated;
        }
    }
    return binding;
}

// Each curve of two keys or more whose path names a transform: its value stored there, then the transform's
// after-load refresh (mode 0), which notifies.
template <class Curves, class Store>
void SampleCurvesOnto(Transform& root, const Curves& curves, float time, Store store)
{
    for (const auto& curve : curves)
    {
        // The key count is tested before the path lookup, so a curve with one key or none costs no
        // search and leaves its transform untouched.
        Transform* transform = curve.curve.GetKeyCount() >= 2 ? FindCurveTransform(root, curve.path) : nullptr;
        if (transform == nullptr)
            continue;
        // The stores passed in do not notify, so the refresh has to follow the store: listeners
        // then read the new value.
        store(*transform, curve.curve.Evaluate(time));
        transform->AwakeAfterLoad(0);
    }
}

// Each kind of curve is a full pass of its own. A transform with rotation, position and scale
// curves is therefore refreshed three times, and after the first two it still holds its older
// position or scale.
void SampleTransformCurves(Transform& root, const AnimationClip& clip, float time)
{
    SampleCurvesOnto(root, clip.GetRotationCurves(), time,
                     [](Transform& transform, const Quaternionf& q)
                     { transform.SetLocalRotationWithoutNotification(NormalizedRotation(q)); });
    SampleCurvesOnto(root, clip.GetPositionCurves(), time,
                     [](Transform& transform, const Vector3f& position)
                     { transform.SetLocalPositionWithoutNotification(position); });
    SampleCurvesOnto(root, clip.GetScaleCurves(), time,
                     [](Transform& transform, const Vector3f& scale)
                     { transform.SetLocalScaleWithoutNotification(scale); });
}

void SampleFloatCurves(Transform& root, const AnimationClip& clip, float time)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return;
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        // A class ID the 16-bit binding cannot name binds nothing (it would wrap to another class).
        const bool named = curve.classID >= 0 && curve.classID <= 0xFFFF;
        // The range test runs first. Without it a class ID of 65540 would be cut to 4 in the
        // binding.
        Transform* transform = named && curve.curve.GetKeyCount() >= 2 ? FindCurveTransform(root, curve.path) : nullptr;
        if (transform == nullptr)
            continue;
        const GenericBinding binding = BindingOfCurve(*cache, curve);
        BoundCurve bound;
        // Both the result and the bind type are checked, and either one can mark the curve as
        // unbound.
        if (cache->BindGeneric(binding, *transform, bound) == kBindResultUnbound || bound.bindType == kUnbound)
            continue;
        SetBoundCurveFloatValue(bound, curve.curve.EvaluateClamp(time));
        // A target bound in place is awakened after its value is written, so that it reacts to the
        // new value. Other bind types get the store alone.
        if (IsBoundCurveInPlace(bound) && bound.targetObject != nullptr)
            AwakeBoundTarget(*bound.targetObject);
    }
}

// Runs once the whole pose is written, so a listener on one node does not see its neighbours half
// posed. Nodes without a Transform have null entries and are skipped.
void SendToBoundNodes(const AvatarTransformBindings& bindings)
{
    for (uint32_t i = 0; i < bindings.nodeCount; ++i)
        if (Transform* transform = bindings.nodeTransforms[i])
            transform->SendTransformChanged(kAllTransformChanges);
}
} // namespace

void SampleAnimation(GameObject& target, AnimationClip& clip, float time)
{
    // Only the curve route uses the wrapped time. The Animator gets the raw time, since its clip
    // sampler does its own clamping or looping.
    const float wrapped = WrapAnimationTime(time, clip.GetRange(), clip.GetWrapMode());
    if (Component* animator = target.FindComponentDerivedFrom(Animator::kClassID))
        if (static_cast<Animator*>(animator)->SampleClip(clip, time))
            return;
    Transform* root = target.GetTransformPtr();
    if (root == nullptr)
        return;
    SampleTransformCurves(*root, clip, wrapped);
    SampleFloatCurves(*root, clip, wrapped);
}

void Animator::ReleaseSamplingSet()
{
    // The evaluation set was built from the clip set, and both hold memory of the sampling
    // allocator. They are therefore taken down in that order, with the allocator released last.
    ReleaseSet(m_SamplingSet, m_SamplingAllocator);
    DestroyAnimationSetBindings(m_SamplingClipSet, m_SamplingAllocator);
    m_SamplingClipSet = nullptr;
    m_SamplingAllocator.Release();
}

// Returns true only when the pose was written in full. False sends SampleAnimation on to the curve
// route, whether the clip type is not handled here, a part could not be built or the clip has no
// compiled constant.
bool Animator::SampleClip(AnimationClip& clip, float time)
{
    const int32_t type = clip.GetAnimationType();
    if (type != 2 && type != 3)
        return false;
    // The previous call's data is released here and not at the end of that call. The early returns
    // below can thus leave a partly built set behind, which the next release takes down.
    ReleaseSamplingSet();
    memory::ChainedAllocator& allocator = m_SamplingAllocator;
    AnimatorEvaluationSet& set = m_SamplingSet;
    Avatar* avatar = GetAvatar();
    Transform* root = nullptr;
    // Without an Avatar a null constant is passed on. The set's parts are dereferenced just below,
    // so nothing may be read from it before this test has passed.
    if (!CreateAvatarSide(set, avatar != nullptr ? avatar->GetAvatarConstant() : nullptr, allocator, root) ||
        root == nullptr)
        return false;
    const AvatarConstant& avatarConstant = *set.avatarConstant;
    const bool human = AvatarIsHuman(avatarConstant);
    AvatarFrameResult& result = *set.frameResult;
    AvatarScratch& scratch = *set.scratch;

    const ClipMuscleConstant* clipConstant = clip.GetCompiledClip();
    if (clipConstant == nullptr)
    {
        // The default human pose; the caller's curve steps then run on top of it.
        if (human && result.m_HumanPose != nullptr && scratch.m_HumanPoses[0] != nullptr &&
            scratch.m_HumanPoses[1] != nullptr)
        {
            HumanPose pose;
            InitHumanPose(pose);
            HumanPoseToSkeletonPose(*avatarConstant.m_Human, pose, nullptr, math::xform(), *result.m_HumanPose,
                                    *scratch.m_HumanPoses[0], *scratch.m_HumanPoses[1]);
            // The human pose has to be turned into a skeleton pose first, because the output pose
            // is built from that result.
            BuildOutputSkeletonPose(avatarConstant, *set.frameInput, result, *set.runtimeState, scratch);
            if (set.avatarBindings != nullptr && result.m_SkeletonPose != nullptr)
            {
                WriteSkeletonPoseToTransforms(*set.avatarBindings, *result.m_SkeletonPose);
                SendToBoundNodes(*set.avatarBindings);
            }
        }
        // False although a pose may have been written: the clip's own curves still have to be
        // sampled over it.
        return false;
    }

    // A controller of one layer, one state machine and one state playing the clip.
    const PPtr<AnimationClip> clips[1] = {PPtr<AnimationClip>(clip.GetInstanceID())};
    const char* name = clip.GetName();
    const uint32_t hash = ComputeCRC32(name, std::strlen(name));
    // Tree, state and machine are created in a chain where a failed step makes the next one null.
    // The single test of the machine below therefore covers all three. The clip name's hash serves
    // as the ID of both tree and state.
    BlendTreeConstant* tree = CreateSingleClipBlendTree(hash, allocator);
    StateConstant* state = tree != nullptr ? CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, &tree, 1, hash,
                                                                 hash, 0, true, allocator)
                                           : nullptr;
    StateMachineConstant* machine =
        state != nullptr ? CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator) : nullptr;
    LayerConstant* layer = CreateLayerConstant(0, 0, allocator);
    ValueArrayConstant* parameters = MakeValueArrayConstantForKinds(nullptr, 0, allocator);
    ValueArray* parameterValues = parameters != nullptr ? MakeValueArray(*parameters, allocator) : nullptr;
    if (machine == nullptr || layer == nullptr || parameterValues == nullptr)
        return false;
    FullHumanPoseMask(layer->m_BodyMask);
    const ControllerConstant* controller =
        BuildControllerConstant(1, &layer, 1, &machine, parameters, parameterValues, allocator);
    // Kept in a member, because the evaluation set goes on using it after this function returns
    // and ReleaseSamplingSet needs it for the clean-up.
    m_SamplingClipSet = CreateAnimationSetBindings(controller, clips, 1, allocator);
    CreateControllerSide(set, controller, m_SamplingClipSet, root, allocator);
    ControllerRuntimeState* memory = set.runtimeState->m_ControllerMemory.Get();
    // These checks guard the direct accesses below: cache 0 exists only if the clip count is not
    // 0, and the value array and the controller scratch are dereferenced without another test.
    if (memory == nullptr || set.clipMemory == nullptr || set.clipMemory->m_ClipCount == 0 ||
        result.m_Values == nullptr || scratch.m_ControllerScratch == nullptr)
        return false;

    // The clip at the time itself: the clip sampler clamps or loops it.
    const AnimationSet& animationSet = *m_SamplingClipSet->animationSet;
    const AnimationSetClip& record = animationSet.m_ClipArray[0];
    ClipSampleCache* cache = set.clipMemory->m_Caches[0];
    ClipSampleBuffer* buffer = set.clipMemory->m_Buffer;
    ControllerScratch& controllerScratch = *scratch.m_ControllerScratch;
    uint32_t sampled = 0;
    if (cache != nullptr && buffer != nullptr && !clipConstant->m_Clip.IsNull())
    {
        velarin::SampleClip(*clipConstant->m_Clip, *cache, time, buffer->m_Values);
        // The smaller count bounds the read on both sides: with room for 10 values and 8 curves in
        // the cache, 8 are used. Without a cache or buffer it stays 0.
        sampled = std::min(buffer->m_Count, cache->m_CurveCount);
    }
    // The mask is cleared before the clip's values are written, so marks found in it afterwards
    // come from this clip alone.
    SetValueMask(*controllerScratch.m_SourceMask, 0);
    WriteClipValues(*set.evalContext.m_DefaultValues, buffer != nullptr ? buffer->m_Values : nullptr, sampled, record,
                    animationSet.m_IntegerStride, *result.m_Values, *controllerScratch.m_SourceMask);
    if (human && result.m_BaseHumanPose != nullptr && result.m_HumanPose != nullptr && buffer != nullptr)
    {
        // The order matters: the clip fills the base pose, the copy makes it the working pose,
        // retargeting adjusts that, and the skeleton pose is built from the outcome.
        SampleClipHumanPose(*clipConstant, buffer->m_Values, *result.m_BaseHumanPose);
        CopyHumanPose(*result.m_HumanPose, *result.m_BaseHumanPose, false);
        RunHumanRetarget(avatarConstant, *set.frameInput, result, *set.runtimeState, scratch, controller);
        BuildOutputSkeletonPose(avatarConstant, *set.frameInput, result, *set.runtimeState, scratch);
    }
    // The map is read by the controller's value index, so it is used only if it has at least as
    // many entries as the controller has values.
    if (animationSet.m_ParameterMap != nullptr && memory->m_Values.Get() != nullptr &&
        animationSet.m_ParameterCount >= controller->m_Values->m_Count)
        PullValuesThroughMap(*set.evalContext.m_AnimatedValueConstant, *result.m_Values, *controller->m_Values,
                             *memory->m_Values, animationSet.m_ParameterMap);

    // The skeleton pose goes out before the controller's transform values, so a transform bound by
    // both ends up with the controller's value. Notifications follow once both writes are done.
    if (human && set.avatarBindings != nullptr && result.m_SkeletonPose != nullptr)
        WriteSkeletonPoseToTransforms(*set.avatarBindings, *result.m_SkeletonPose);
    if (set.controllerBindings != nullptr)
        WriteTransformValues(*set.controllerBindings, *result.m_Values, nullptr);
    SendTransformChangedForBindings(*root, set.controllerBindings, set.avatarBindings, 0);
    if (set.controllerBindings != nullptr)
    {
        // Float and reference values are applied after the transform notifications, so whatever
        // reacts to them finds the hierarchy already in its new pose.
        ApplyFloatValues(*set.controllerBindings, *result.m_Values);
        ApplyPPtrValues(*set.controllerBindings, *result.m_Values);
    }
    return true;
}
