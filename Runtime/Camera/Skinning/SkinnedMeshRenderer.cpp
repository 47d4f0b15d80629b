// The skinned mesh renderer's component side: fields and life cycle, the list of renderers to skin, bounds
// and render matrix, bone queries and the Animator binding. The skinning pass, drawing and baking are in
// SkinnedMeshSkinning.cpp.

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ResourceImageArray.h"
#include "Runtime/Camera/Skinning/BlendshapePropertyBinding.h"
#include "Runtime/Camera/Skinning/BoneMatrixBuffer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/VectorKernels.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

ZORVA_DEFINE_OBJECT_TRANSFERS(SkinnedMeshRenderer)

namespace
{
constexpr int kAnimatorClassID = 95;
// Used both as an absolute tolerance around length 1 and as a relative one between the longest and
// shortest axis.
constexpr float kScaleEpsilon = 1e-5f;

// Created by InitializeClass and owned here until CleanupClass deletes it; the registration only
// borrows the pointer.
BlendshapePropertyBinding* g_BlendShapeBinding = nullptr;

// The cast relies on the handler being registered for this class's ID.
void OnSkinnedMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
}

void OnSkinnedMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshModified();
}

// True only when all three components are the infinity of the given sign; an empty box has its
// minimum at plus and its maximum at minus infinity.
bool IsInfinite(const Vector3f& v, float sign)
{
    const float inf = sign * std::numeric_limits<float>::infinity();
    return v.x == inf && v.y == inf && v.z == inf;
}

// The transform kind of a matrix from its three axis lengths: 0 all within 1 +- epsilon, 1 uniform (the scale
// the smallest length), else 2.
int ScaleKindOf(const Matrix4x4f& m, float& scale)
{
    // The axes are the first three elements of each column, so the translation in elements 12 to
    // 14 does not take part.
    const float lengths[3] = {
        std::sqrt(m.m_Data[0] * m.m_Data[0] + m.m_Data[1] * m.m_Data[1] + m.m_Data[2] * m.m_Data[2]),
        std::sqrt(m.m_Data[4] * m.m_Data[4] + m.m_Data[5] * m.m_Data[5] + m.m_Data[6] * m.m_Data[6]),
        std::sqrt(m.m_Data[8] * m.m_Data[8] + m.m_Data[9] * m.m_Data[9] + m.m_Data[10] * m.m_Data[10])};
    const float smallest = std::min({lengths[0], lengths[1], lengths[2]});
    const float largest = std::max({lengths[0], lengths[1], lengths[2]});
    scale = smallest;
    bool unit = true;
    for (float length : lengths)
        unit = unit && std::fabs(length - 1.0f) <= kScaleEpsilon;
    if (unit)
        return 0;
    // Lengths 2, 2, 2 give kind 1 with scale 2; lengths 1, 2, 2 give kind 2 with scale 1. The test
    // for a positive smallest length comes first so that a collapsed axis never divides by zero
    // and ends up as kind 2.
    if (smallest > 0.0f && largest / smallest < 1.0f + kScaleEpsilon)
        return 1;
    return 2;
}
} // namespace

// --- The list of renderers to skin ---------------------------------------------------------------------------

SkinnedMeshListNode& GetSkinnedMeshList()
{
    static SkinnedMeshListNode head;
    // The sentinel is linked to itself on first use. An empty list is thus head.next == &head, and
    // inserting or removing a node needs no null checks.
    if (head.next == nullptr)
        head.prev = head.next = &head;
    return head;
}

// Brings the list in line with the current state and does nothing when it already agrees, so
// callers may call it after any change. Passing false always unlinks, whatever the visibility and
// enabled flags say.
void SkinnedMeshRenderer::UpdateVisibleListMembership(bool active)
{
    const bool wanted = IsVisibleInScene() && m_Enabled != 0 && active;
    if (wanted == m_ListNode.IsLinked())
        return;
    if (wanted)
    {
        // Inserted before the sentinel, that is at the tail, which keeps insertion order.
        SkinnedMeshListNode& head = GetSkinnedMeshList();
        m_ListNode.prev = head.prev;
        m_ListNode.next = &head;
        head.prev->next = &m_ListNode;
        head.prev = &m_ListNode;
        return;
    }
    m_ListNode.prev->next = m_ListNode.next;
    m_ListNode.next->prev = m_ListNode.prev;
    // A null next is what IsLinked reads as unlinked; leaving the old pointers would make a later
    // call remove the node twice.
    m_ListNode.prev = m_ListNode.next = nullptr;
}

// --- Life cycle ----------------------------------------------------------------------------------------------

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(label, kRendererKindSkinnedMesh, mode), m_Bones(label), m_BlendShapeWeights(label), m_MeshUser(this),
      m_CpuOutputBuffer(label)
{
    m_ListNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The Animator's event callback holds a raw pointer to this renderer, so it must be removed
    // before the object goes away.
    ClearAnimatorBinding();
    // The device objects can only be handed back while a device exists; without one the pointers
    // are simply dropped.
    if (IsGfxDeviceCreated())
    {
        if (m_GpuSkinningJob != nullptr)
            GetGfxDevice().DeleteGpuSkinningJob(m_GpuSkinningJob);
        if (m_VBO != nullptr)
            GetGfxDevice().DeleteVBO(m_VBO);
    }
    m_GpuSkinningJob = nullptr;
    m_VBO = nullptr;
    // The list node is a member of this object, so it has to leave the process-wide list before
    // its memory is released.
    UpdateVisibleListMembership(false);
    m_MeshUser.Unlink();
    m_CpuOutputBuffer.clear_dealloc();
    m_BlendShapeWeights.clear_dealloc();
    m_Bones.clear_dealloc();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::AwakeAfterLoad(int awakeMode)
{
    // The job is created once and kept across repeated awakes; without a device it stays null and
    // a later awake tries again.
    if (m_GpuSkinningJob == nullptr && IsGfxDeviceCreated())
        m_GpuSkinningJob = GetGfxDevice().CreateGpuSkinningJob();
    Renderer::AwakeAfterLoad(awakeMode);
    // Must come before the weights are resized below, because it sets the channel count they are
    // sized to.
    UpdateCachedMesh();
    const GameObject* owner = GetGameObjectPtr();
    UpdateVisibleListMembership(owner != nullptr && owner->IsActiveInHierarchy());
    SetTransformDirty();
    // Loaded weights are cut or padded with 0 to the mesh's channels: 2 stored weights and 5
    // channels give three added zeros.
    m_BlendShapeWeights.resize(static_cast<size_t>(m_ChannelCount), 0.0f);
}

void SkinnedMeshRenderer::Deactivate(int operation)
{
    Renderer::Deactivate(operation);
    UpdateVisibleListMembership(false);
    // Drops the callback and the skeleton indices; a later bone query binds again, possibly to
    // another Animator if the hierarchy has changed.
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::UpdateSceneNode()
{
    const GameObject* owner = GetGameObjectPtr();
    const bool active = owner != nullptr && owner->IsActiveInHierarchy();
    // Bounds that follow the bones (or a root bone that moves on its own) are recomputed at every pass over
    // the pending list, so the renderer queues itself again.
    if (m_Enabled != 0 && active && (m_UpdateWhenOffscreen || !m_RootBone.IsNull()))
    {
        SetPendingSceneUpdate(true);
        SetTransformDirty();
    }
    UpdateVisibleListMembership(active);
    Renderer::UpdateSceneNode();
}

void SkinnedMeshRenderer::BecameVisible()
{
    // The base class runs first, as the membership test below asks IsVisibleInScene.
    Renderer::BecameVisible();
    // Bounds that depend on bones may be stale by the time the renderer comes into view, so the
    // next refresh has to compute them again.
    if (m_UpdateWhenOffscreen || !m_RootBone.IsNull())
        m_TransformDirty = 1;
    const GameObject* owner = GetGameObjectPtr();
    UpdateVisibleListMembership(owner != nullptr && owner->IsActiveInHierarchy());
    m_SkinRequested = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    const GameObject* owner = GetGameObjectPtr();
    UpdateVisibleListMembership(owner != nullptr && owner->IsActiveInHierarchy());
}

uint32_t SkinnedMeshRenderer::GetMeshKey() const
{
    // Renderers without a cached mesh share the key 0.
    return m_CachedMesh != nullptr ? static_cast<uint32_t>(m_CachedMesh->GetMeshID()) : 0u;
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnSkinnedMeshDeleted);
    RegisterMessageHandler(kClassID, kDidModifyMesh, &OnSkinnedMeshModified);
    RegisterRenamedSerializedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedSerializedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    // A repeated initialisation reuses the existing binding instead of leaking it.
    if (g_BlendShapeBinding == nullptr)
        g_BlendShapeBinding = new BlendshapePropertyBinding();
    RegisterGenericAnimationBinding(kClassID, kBlendShapeBindingKind, g_BlendShapeBinding);
}

void SkinnedMeshRenderer::CleanupClass()
{
    // Unregistered before the delete, so that the registry never holds a dangling pointer.
    UnregisterGenericAnimationBinding(kBlendShapeBindingKind, g_BlendShapeBinding);
    delete g_BlendShapeBinding;
    g_BlendShapeBinding = nullptr;
}

// --- Messages and the mesh ----------------------------------------------------------------------------------

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // The raw pointer must go before the mesh does. With a channel count of 0 every weight index
    // is out of range from here on, though the stored weights themselves are kept.
    m_CachedMesh = nullptr;
    m_ChannelCount = 0;
}

void SkinnedMeshRenderer::OnMeshModified()
{
    // Only raises the flag; the cached pointer and the user link remain valid because it is still
    // the same mesh.
    m_MeshChanged = true;
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Brings everything derived from m_Mesh up to date: the raw pointer, the mesh's user link, the
// channel count and the Animator binding. Code that changes m_Mesh has to call this, since bounds
// and bone queries read m_CachedMesh and not the reference.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        SetTransformDirty();
        // The node can belong to one mesh at a time, so it leaves the old one before joining the
        // new.
        m_MeshUser.Unlink();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshUser);
    }
    // Outside the test above, so the count is refreshed even when the mesh is the same object.
    m_ChannelCount = mesh != nullptr ? mesh->GetBlendShapeChannelCount() : 0;
    // The skeleton indices were looked up from the bone name hashes of the mesh bound before and
    // may not fit this one.
    ClearAnimatorBinding();
}

// --- Script interface ----------------------------------------------------------------------------------------

void SkinnedMeshRenderer::SetBones(const PPtr<Transform>* bones, size_t count)
{
    // A null array counts as an empty list, whatever count says.
    if (bones == nullptr)
        count = 0;
    m_Bones.resize_exact(count);
    for (size_t i = 0; i < count; ++i)
        m_Bones[i] = bones[i];
    // An empty list keeps the binding, because that is the case in which the Animator supplies the
    // matrices.
    if (count != 0)
        ClearAnimatorBinding();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    const GameObject* owner = GetGameObjectPtr();
    // Queues an active renderer for the scene update, where UpdateSceneNode keeps it queued for as
    // long as its bounds follow the bones.
    SetPendingSceneUpdate(owner != nullptr && owner->IsActiveInHierarchy());
    SetBoundsDirty();
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // Needed for the fixed bounds as well: while m_DirtyAABB is set, the refresh is what computes
    // m_AABB.
    RefreshTransformInfoIfDirty();
    return m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    // Without this the next refresh could replace the given box with one computed from the mesh or
    // the bones.
    m_DirtyAABB = false;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    // Both limits matter: the array can be shorter than the channel count after SetMesh, which
    // does not resize it, or longer after the mesh is deleted. A negative index converted to
    // unsigned fails here as well.
    if (index < static_cast<uint32_t>(m_ChannelCount) && index < m_BlendShapeWeights.size())
        return m_BlendShapeWeights[index];
    return 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float weight)
{
    if (index >= static_cast<uint32_t>(m_ChannelCount))
    {
        ErrorString(FormatString("Array index (%d) is out of bounds (size=%d)", static_cast<int>(index),
                                 static_cast<int>(m_BlendShapeWeights.size()))
                        .c_str());
        return;
    }
    // With 3 weights and a new mesh of 5 channels, writing index 4 grows the array to 5 and leaves
    // index 3 at 0.
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(static_cast<size_t>(m_ChannelCount), 0.0f);
    m_BlendShapeWeights[index] = weight;
}

// --- Bounds and render matrix --------------------------------------------------------------------------------

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    return m_Quality != 0 ? m_Quality : GetCameraRenderingSettings().blendWeights;
}

// Fills m_TransformInfo in two stages: first the render matrix, transform type and scale factor
// from the root transform, then the local and world bounds. The bounds come from the current bones
// when they follow them, otherwise from the stored m_AABB, which is in the root's own space
// including its scale.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    RendererTransformInfo& info = m_TransformInfo;
    Transform* root = GetRootTransform();
    if (root == nullptr)
    {
        // A renderer without a game object is placed at the origin.
        info.worldMatrix = Matrix4x4f::identity;
        info.transformType = 0;
        info.worldScaleFactor = 1.0f;
        info.localAABB = info.worldAABB = m_AABB;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    root->GetPositionAndRotation(position, rotation);
    Matrix4x4f rootToWorld;
    // type describes how the root is scaled and steers the bounds below; kind collects the bits
    // that are published in the transform info. They are kept apart because kind gains a bit that
    // says nothing about the root's scale.
    int type = root->GetLocalToWorldMatrix(rootToWorld);
    // A missing mesh counts as skinned, so wherever skinned is false the mesh pointer is known to
    // be non-null.
    const bool skinned = m_CachedMesh == nullptr || !m_CachedMesh->GetBoneWeights().empty();

    int kind = 0;
    if (skinned || type == 0)
    {
        // The root's scale is left out of the render matrix here, as the bones' world matrices
        // carry their own; only the mirror bit is passed on.
        info.worldMatrix.SetTR(position, rotation);
        kind = type & Transform::kOddNegativeScaleBit;
        info.worldScaleFactor = 1.0f;
    }
    else
    {
        // Blend shapes only, under a scaled root: drawn with the root's full matrix.
        info.worldMatrix = rootToWorld;
        float scale = 1.0f;
        kind = ScaleKindOf(rootToWorld, scale);
        // A uniform scale of 2 gives the factor 0.5; unit and non-uniform scales leave it at 1.
        info.worldScaleFactor = kind == 1 && scale > 0.0f ? 1.0f / scale : 1.0f;
        type = kind;
    }
    // Set for every blend count other than one bone per vertex, whatever the actual scale; type is
    // not touched, so the bounds code is unaffected.
    if (GetBonesPerVertex() != 1)
        kind |= Transform::kNonUniformScaleBit;
    info.transformType = static_cast<uint32_t>(kind);

    // The bones give a box in world space, which is then brought back into the space of position
    // and rotation. If the matrices or the per-bone boxes cannot be had, control falls through to
    // the stored bounds.
    if (m_UpdateWhenOffscreen && skinned && m_CachedMesh != nullptr)
    {
        const int count = static_cast<int>(m_CachedMesh->GetBindposes().size());
        BoneMatrixBuffer bones(count);
        MinMaxAABB box;
        if (GetBoneMatrices(bones.Get(), count) && CalculateBoundsFromBones(bones.Get(), count, box))
        {
            info.worldAABB = AABB(box.GetCenter(), box.GetExtent());
            InverseTransformAABBByPositionRotation(info.worldAABB, position, rotation, info.localAABB);
            return;
        }
    }

    // Computed once and kept: the flag is cleared only on success.
    if (m_DirtyAABB)
    {
        if (!skinned)
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
        else
        {
            MinMaxAABB box;
            if (CalculateRootLocalBounds(box))
            {
                m_AABB = AABB(box.GetCenter(), box.GetExtent());
                m_DirtyAABB = false;
            }
            else
            {
                // No bone pose is available yet. The flag stays set, so the next refresh tries
                // again instead of keeping the zero box.
                m_AABB = AABB::zero;
            }
        }
    }

    // Without scale, root space and renderer space are the same, so the stored box serves as the
    // local one directly.
    if (type == 0)
    {
        info.localAABB = m_AABB;
        TransformAABBByPositionRotation(m_AABB, position, rotation, info.worldAABB);
        return;
    }
    TransformAABBByMatrix(m_AABB, rootToWorld, info.worldAABB);
    Matrix4x4f worldToRenderer;
    // The stored box includes the root's scale but the local one is measured in a space of
    // position and rotation only. Going to world and back cancels the placement and leaves the
    // scale: under a root at x = 5 with scale 2, a centred box of extent 1 becomes a local box of
    // extent 2.
    worldToRenderer.SetTRInverse(position, rotation);
    Matrix4x4f rootToRenderer;
    MultiplyMatrices4x4Kernel(worldToRenderer, rootToWorld, rootToRenderer);
    TransformAABBByMatrix(m_AABB, rootToRenderer, info.localAABB);
}

// --- Bones ---------------------------------------------------------------------------------------------------

Transform* SkinnedMeshRenderer::GetRootTransform() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    return GetTransformForRendering();
}

bool SkinnedMeshRenderer::GetBoneMatrices(Matrix4x4f* out, int count)
{
    // An empty bone list on a mesh with bind poses means that the transforms are not exposed, so
    // the Animator is asked. A mesh without bind poses goes on to the list code, which returns
    // false.
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindposes().empty())
    {
        // Binding is lazy: whatever cleared the indices, the next query restores them here.
        if (m_SkeletonIndices.empty())
            BindToAnimator();
        IAnimation* animation = GetIAnimation();
        // BindToAnimator reports no result, so its success is judged by the state it leaves.
        // Asking for fewer matrices than there are indices is allowed, more is not.
        if (m_SkeletonIndices.empty() || m_Animator == nullptr || animation == nullptr || count <= 0 ||
            static_cast<size_t>(count) > m_SkeletonIndices.size())
            return false;
        return animation->CalculateAnimatorBoneMatrices(*m_Animator, m_SkeletonIndices.data(), out, count);
    }
    if (count <= 0 || m_Bones.size() < static_cast<size_t>(count))
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[static_cast<size_t>(i)].Resolve();
        if (bone == nullptr)
        {
            // The slot must still be filled: the buffer may be uninitialised, and the matrices of
            // later bones have to stay at their own index.
            out[i] = Matrix4x4f::identity;
            continue;
        }
        bone->GetLocalToWorldMatrix(out[i]);
        any = true;
    }
    // If every bone is gone the identities are no usable pose, so the caller is told that there is
    // none.
    return any;
}

bool SkinnedMeshRenderer::GetBoneMatricesRelativeTo(const Matrix4x4f& matrix, Matrix4x4f* out, int count)
{
    if (!GetBoneMatrices(out, count))
        return false;
    for (int i = 0; i < count; ++i)
        MatrixProduct4x4Wide(matrix, out[i], out[i]);
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& rootMatrix, Matrix4x4f* out, int count)
{
    // Checked before the bones are queried, because the multiplication reads one bind pose per
    // matrix. A negative count converts to a huge size and fails here.
    if (m_CachedMesh == nullptr || m_CachedMesh->GetBindposes().size() < static_cast<size_t>(count) ||
        !GetBoneMatrices(out, count))
        return false;
    // out is input and output at once: the bone matrices just fetched are replaced by the skin
    // matrices.
    BuildSkinMatricesWide(rootMatrix, out, m_CachedMesh->GetBindposes().data(), out, count);
    return true;
}

bool SkinnedMeshRenderer::CalculateBoundsFromBones(const Matrix4x4f* matrices, int count, MinMaxAABB& box)
{
    // With a highest bone index of 7 at least 8 matrices are needed; with fewer, some vertices
    // would be missing from the bounds.
    if (m_CachedMesh == nullptr || count <= 0 || m_CachedMesh->GetMaxBoneIndex() >= count)
        return false;
    const core::vector<MinMaxAABB>& boneBounds = m_CachedMesh->GetCachedBonesBounds();
    if (boneBounds.size() < static_cast<size_t>(count))
        return false;
    // The caller's box is emptied first, so earlier contents never widen the result.
    box = MinMaxAABB();
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& bone = boneBounds[static_cast<size_t>(i)];
        // A bone that influences no vertex keeps the empty box and widens nothing.
        if (IsInfinite(bone.m_Min, 1.0f) || IsInfinite(bone.m_Max, -1.0f))
            continue;
        AABB moved;
        TransformAABBByMatrix(AABB(bone.GetCenter(), bone.GetExtent()), matrices[i], moved);
        box.Encapsulate(moved.GetMin());
        box.Encapsulate(moved.GetMax());
        any = true;
    }
    // Without any influenced vertex the box stays empty: bounds made of infinities would be no bounds at all.
    return any;
}

bool SkinnedMeshRenderer::CalculateRootLocalBounds(MinMaxAABB& box)
{
    // Multiplying the bones by the root's world-to-local matrix cancels the root's own placement.
    // The result stays valid when the root moves, which is why it can be stored in m_AABB.
    Transform* root = GetRootTransform();
    if (m_CachedMesh == nullptr || root == nullptr)
        return false;
    const int count = static_cast<int>(m_CachedMesh->GetBindposes().size());
    BoneMatrixBuffer bones(count);
    // The order counts: the buffer starts uninitialised and is filled by the first call, and the
    // second runs only if that succeeded.
    return GetBoneMatricesRelativeTo(root->GetWorldToLocalMatrix(), bones.Get(), count) &&
           CalculateBoundsFromBones(bones.Get(), count, box);
}

// --- Animator binding ----------------------------------------------------------------------------------------

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object* animator, int eventKind)
{
    // The Animator's release of its data, or its destruction: the binding must not outlive either.
    if (eventKind == kObjectEventAnimatorCleared || eventKind == kObjectEventWillDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearAnimatorBinding();
}

// Finds the nearest Animator, starting at the renderer's own game object, and has the animation
// module turn the mesh's bone name hashes into skeleton indices. On failure m_SkeletonIndices is
// left empty, which is what GetBoneMatrices checks.
void SkinnedMeshRenderer::BindToAnimator()
{
    // Removes an earlier callback first, so that binding again never registers a second one.
    ClearAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const core::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // One hash is needed per bind pose, since matrices are requested by bind-pose count and read
    // by the same index.
    if (mesh->GetBindposes().size() != hashes.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    Object* animator = nullptr;
    const GameObject* owner = GetGameObjectPtr();
    // Walks towards the root and stops at the first match, so an Animator on the object itself
    // wins over one on an ancestor.
    for (Transform* t = owner != nullptr ? owner->GetTransformPtr() : nullptr; t != nullptr && animator == nullptr;
         t = t->GetParent())
        if (const GameObject* holder = t->GetGameObjectPtr())
            animator = holder->FindComponentDerivedFrom(kAnimatorClassID);
    IAnimation* animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return;
    m_SkeletonIndices.assign(hashes.size(), 0);
    if (!animation->BindBonesToAvatarSkeleton(*animator, hashes.data(), static_cast<int>(hashes.size()),
                                              m_SkeletonIndices.data()))
        m_SkeletonIndices.clear(); // tried again at the next use
    // Kept and watched even when the lookup failed; the next attempt begins by clearing it, which
    // also removes the callback.
    m_Animator = animator;
    Object::AddEventCallback(animator, &OnAnimatorEvent, this);
}

void SkinnedMeshRenderer::ClearAnimatorBinding()
{
    // The callback can only be removed while the pointer is still known, so this precedes the
    // reset. Calling the method without a binding is harmless.
    if (m_Animator != nullptr)
        Object::RemoveEventCallback(m_Animator, &OnAnimatorEvent, this);
    m_Animator = nullptr;
    // Swapping with an empty vector releases the storage as well, which clear() would keep; the
    // empty list makes the next bone query bind again.
    core::vector<uint16_t>().swap(m_SkeletonIndices);
}

// --- Reading ---------------------------------------------------------------------------------------------------

// The image holds the stored references as they are laid out in m_Bones: one 32-bit ID each.
static_assert(sizeof(PPtr<Transform>) == 4, "a bone reference is its 32-bit instance ID");

bool SkinnedMeshRenderer::ReadBonesFromResourceImage(BinaryReadTransfer& transfer)
{
    // A file with a resource image ("resG") keeps the bone list there.
    CachedStreamReader& reader = transfer.GetCachedReader();
    // Image 0 is chosen only if the reader has no active image yet, so an earlier choice is
    // respected.
    if (reader.GetActiveResourceImage() == nullptr && reader.GetResourceImage(0) != nullptr)
        reader.SetActiveResourceImage(0);
    // The result tells Transfer whether the list has been dealt with; only on false does it read
    // m_Bones as an ordinary array.
    return ReadArrayFromResourceImage(transfer, m_Bones);
}
