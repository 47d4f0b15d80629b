/*
 * Gives skinned meshes their bone matrices from an Animator. Bones are first bound by name hash to
 * skeleton node indices, and those indices then pick nodes out of a pose, either directly on the
 * calling thread or inside a skinning job. Both ways read the same evaluated pose and build
 * matrices alike. Only the direct call can fall back to the avatar's default pose. One module
 * instance is shared and lives from registration to unregistration.
 */
#include "Runtime/Animation/Animator/VelarinAnimation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <cstdio>

namespace
{
// Owned by the register and unregister functions below; null while no module exists.
VelarinAnimation* g_Module = nullptr;

Animator* AsAnimator(Object& object)
{
    return object.IsDerivedFrom<Animator>() ? static_cast<Animator*>(&object) : nullptr;
}

Matrix4x4f BoneMatrix(const velarin::math::xform& x)
{
    // The rotation is normalized first, so that a quaternion of another length does not distort
    // the matrix. The fourth components of translation and scale are not used.
    const velarin::math::float4 q = velarin::math::Normalize(x.q);
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    return matrix;
}

// The pointer is borrowed from the Animator's evaluation set and must not outlive it. Null means
// that there is no finished pose to read yet.
const velarin::SkeletonPose* EvaluatedPose(Animator& animator)
{
    const AnimatorEvaluationSet& set = animator.GetEvaluationSet();
    if (set.avatarConstant == nullptr || set.runtimeState == nullptr || set.frameResult == nullptr ||
        !set.runtimeState->m_SkeletonPoseOutputReady)
        return nullptr;
    return set.frameResult->m_SkeletonPose;
}

int SkinningJob(void* data)
{
    auto& job = *static_cast<AnimatorSkinningJob*>(data);
    // The job carries its binding untyped, so it has to be a skeleton pose, which is what
    // GetAnimatorAvatarBinding hands out.
    const auto* pose = static_cast<const velarin::SkeletonPose*>(job.avatarBinding);
    if (pose != nullptr && job.skeletonIndices != nullptr && job.skinMatrices != nullptr)
        for (int32_t i = 0; i < job.boneCount; ++i)
        {
            const uint16_t node = job.skeletonIndices[i];
            // An index past the pose gives the identity: with 20 nodes, index 25 does not read
            // beyond the array.
            job.skinMatrices[i] = node < pose->m_Count ? BoneMatrix(pose->m_X[node]) : Matrix4x4f::identity;
        }
    // Runs even when the inputs were missing and no matrix was computed, so the job is finished in
    // either case.
    FinishAnimatorSkinningJob(job);
    return 0;
}
} // namespace

const void* VelarinAnimation::GetAnimatorAvatarBinding(Object& object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? EvaluatedPose(*animator) : nullptr;
}

bool VelarinAnimation::CalculateAnimatorBoneMatrices(Object& object, const uint16_t* indices, Matrix4x4f* matrices,
                                                     int count)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr)
        return false;
    if (const velarin::SkeletonPose* pose = EvaluatedPose(*animator))
    {
        for (int i = 0; i < count; ++i)
            matrices[i] = indices[i] < pose->m_Count ? BoneMatrix(pose->m_X[indices[i]]) : Matrix4x4f::identity;
        return true;
    }
    // The constant the Animator gives the module comes first; the Avatar's own is asked for only
    // when that is null.
    const velarin::AvatarConstant* constant = animator->GetAvatarConstantForModule();
    if (constant == nullptr)
        if (Avatar* avatar = animator->GetAvatar())
            constant = avatar->GetAvatarConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_DefaultPose.IsNull())
        return false;
    velarin::memory::VelarinAllocator allocator(kMemAnimation);
    velarin::SkeletonPose* pose = velarin::NewSkeletonPose(constant->m_AvatarSkeleton.Get(), allocator);
    if (pose == nullptr)
        return false;
    // The default pose belongs to the avatar constant, so the changes below are made on a private
    // copy.
    velarin::CopyPoseTransforms(*constant->m_DefaultPose, *pose);
    if (pose->m_Count > 0)
        if (Transform* transform = animator->GetGameObject().GetTransformPtr())
        {
            // Node 0 takes the Transform's world placement before the conversion to global space.
            // The conversion then carries that placement down to the other nodes, which would
            // otherwise be posed around the skeleton's own origin.
            const Vector3f p = transform->GetPosition();
            const Quaternionf q = transform->GetRotation();
            const Vector3f s = transform->GetWorldScaleLossy();
            pose->m_X[0].t = velarin::math::Float4(p.x, p.y, p.z, 0.0f);
            pose->m_X[0].q = velarin::math::Float4(q.x, q.y, q.z, q.w);
            pose->m_X[0].s = velarin::math::Float4(s.x, s.y, s.z, 1.0f);
        }
    // Source and target are the same pose, so the local values are gone afterwards.
    velarin::PoseLocalToGlobal(*constant->m_AvatarSkeleton, *pose, *pose);
    for (int i = 0; i < count; ++i)
        matrices[i] = indices[i] < pose->m_Count ? BoneMatrix(pose->m_X[indices[i]]) : Matrix4x4f::identity;
    // The matrices are already copies, so the temporary pose can go before returning.
    velarin::FreeSkeletonPose(pose, allocator);
    return true;
}

AnimatorSkinningJobFunction VelarinAnimation::GetSkinningJobFunction()
{
    // A plain function without module state: all it needs comes through the job data.
    return &SkinningJob;
}

bool VelarinAnimation::BindBonesToAvatarSkeleton(Object& object, const uint32_t* hashes, int count, uint16_t* out)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    const velarin::AvatarConstant* constant = animator->GetAvatarConstantForModule();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // No bones counts as success, but only after the Animator and its skeleton have passed the
    // checks above.
    if (count <= 0)
        return true;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = velarin::FindNodeByID(*constant->m_AvatarSkeleton, hashes[i]);
        // A missing node, -1, is stored as 65535 before the failure is reported. The loop stops
        // there, so later entries stay unwritten and the output is usable only when true is
        // returned.
        out[i] = static_cast<uint16_t>(node);
        if (node != -1)
            continue;
        Avatar* avatar = animator->GetAvatar();
        const char* name = avatar != nullptr ? avatar->GetName() : "";
        // The name is an argument, never the format.
        char message[512];
        // The length limit cuts an overlong avatar name instead of writing past the buffer.
        std::snprintf(message, sizeof(message),
                      "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                      "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                      name);
        ErrorStringObject(message, avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

void RegisterVelarinAnimationModule()
{
    // A repeated call reuses the instance and only registers it again.
    if (g_Module == nullptr)
        g_Module = new VelarinAnimation();
    SetIAnimation(g_Module);
    MarkSeamFilledByProduction("SetIAnimation");
}

void UnregisterVelarinAnimationModule()
{
    if (g_Module == nullptr)
        return;
    // The slot is cleared only if it still holds this module, so another one registered since then
    // stays. Clearing comes before the delete, so the slot never points to a deleted module.
    if (GetIAnimation() == g_Module)
        SetIAnimation(nullptr);
    delete g_Module;
    g_Module = nullptr;
}
