#pragma once
// SkinnedMeshRenderer (class 137, renderer kind 2): draws a Mesh whose vertices are deformed every frame by
// bones (skinning) and by blend shapes. The renderer keeps fixed local bounds (m_AABB, computed once from the
// bone pose while m_DirtyAABB is set) or, with m_UpdateWhenOffscreen, bounds that follow the bones every
// frame. With an empty m_Bones list the bone matrices come from the nearest Animator (class 95) on the game
// object or an ancestor, through the animation module (IAnimation). Main thread only, except the skin jobs.
//
// Each frame the player loop calls UpdateAllSkinnedMeshes after the particle update: every visible, enabled
// and active skinned renderer is prepared into one SkinJobRecord, Animator bone matrices are computed by the
// animation module's jobs (one group, waited for), and each record then runs as a GPU skinning job where the
// device offers one, or as a CPU skin job on the job scheduler into the renderer's own vertex buffer. A draw
// before the pass has skinned a renderer (the frame it became visible) skins it on the spot, on the CPU.
//
// Index:
//   SkinFlags, GetSkinnedMeshList        the preparation flags and the list of renderers to skin
//   SkinnedMeshRenderer                  fields, script interface, life cycle, bounds, bones, Animator binding
//                                        (SkinnedMeshRenderer.cpp), skinning, drawing and baking
//                                        (SkinnedMeshSkinning.cpp)

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsDynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <type_traits>

class BinaryReadTransfer;
class GPUSkinningInfo;
class SkinnedMeshRenderer;
class VBO;
struct AnimatorSkinningJob;

// Bits of the flags passed through skin preparation.
enum SkinFlags : uint32_t
{
    kSkinBake = 1,              // no output vertex buffer is created or uploaded
    kSkinIntoCpuBuffer = 2,     // into the CPU output buffer (vertex count x stride) instead of the vertex buffer
    kSkinWorldOrientedRoot = 4, // root matrix: a translation by minus the root's world position (cloth)
    kSkinAllowGpu = 8,          // GPU skinning may be chosen
};

// A renderer's node in the process-wide list of skinned renderers to update: circular, with a sentinel,
// in insertion order; unlinked when next is null.
struct SkinnedMeshListNode
{
    SkinnedMeshListNode* prev = nullptr;
    SkinnedMeshListNode* next = nullptr;
    SkinnedMeshRenderer* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

// The sentinel of the visible, enabled and active skinned renderers.
SkinnedMeshListNode& GetSkinnedMeshList();

class SkinnedMeshRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint8_t kRendererKindSkinnedMesh = 2;
    // The bound kind a blend-shape curve answers, and the binding kind it registers under.
    static constexpr int kBlendShapeBindingKind = 20;

    using BoneArray = dynamic_array<PPtr<Transform>>;

    explicit SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SkinnedMeshRenderer() override;

    static void RegisterClass() { RegisterObjectClass<SkinnedMeshRenderer>(); }
    // The mesh message handlers, the two field renames and the blend-shape binding.
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // --- Object, Renderer and BaseRenderer overrides ----------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    // The render matrix and bounds from the root bone (or the renderer's Transform) and the bone pose.
    void UpdateTransformInfo() override;
    void UpdateSceneNode() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override;
    uint32_t GetMeshKey() const override;

    // --- Script interface ----------------------------------------------------------------------------------
    const BoneArray& GetBones() const { return m_Bones; }
    // A non-empty list drops the Animator binding.
    void SetBones(const PPtr<Transform>* bones, size_t count);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    // m_Mesh resolved (null without one).
    Mesh* GetMesh() const { return m_Mesh.Resolve(); }
    PPtr<Mesh> GetMeshReference() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    // The computed local bounds with m_UpdateWhenOffscreen, else m_AABB; the transform info is refreshed first
    // when it is dirty.
    AABB GetLocalAABB();
    // m_AABB := box and m_DirtyAABB := false; the bounds are not marked dirty (they change at the next refresh).
    void SetLocalAABB(const AABB& box);
    // The current pose into the target mesh (its vertices, indices and bounds), skinned on the calling thread.
    void BakeMesh(Mesh& target);
    // 0 unless the index is below both the channel count and the weights' length.
    float GetBlendShapeWeight(uint32_t index) const;
    // Grows the weights to the channel count when needed; an index not below the channel count is reported.
    void SetBlendShapeWeight(uint32_t index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // --- Bones ---------------------------------------------------------------------------------------------
    // The m_RootBone Transform, else the Transform the renderer draws with.
    Transform* GetRootTransform() const;
    // World matrices of the first count bones (identity for a bone that is gone): false when none could be
    // had. With an empty m_Bones list they come from the bound Animator.
    bool GetBoneMatrices(Matrix4x4f* out, int count);
    bool GetBoneMatricesRelativeTo(const Matrix4x4f& matrix, Matrix4x4f* out, int count);
    // out[i] := root x bone[i] x bindPose[i].
    bool CalculateSkinMatrices(const Matrix4x4f& rootMatrix, Matrix4x4f* out, int count);
    // The union of the mesh's per-bone boxes moved by the bone matrices; bones that influence no vertex are
    // left out. False without a mesh, or when the matrices do not cover every bone.
    bool CalculateBoundsFromBones(const Matrix4x4f* matrices, int count, MinMaxAABB& box);
    // The bone-pose bounds in the root's space (with its scale).
    bool CalculateRootLocalBounds(MinMaxAABB& box);
    void BindToAnimator();
    void ClearAnimatorBinding();
    Object* GetBoundAnimator() const { return m_Animator; }
    const core::vector<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }

    // --- Skinning (SkinnedMeshSkinning.cpp) ----------------------------------------------------------------
    // The frame's pass over the list: the main pass (mainPass true) skins renderers without a cloth link, the
    // cloth pass those with one, into their CPU buffers, and hands the result to the physics module; the
    // prepared renderers are appended to processedOut when it is given.
    static void UpdateAllSkinnedMeshes(bool mainPass, core::vector<SkinnedMeshRenderer*>* processedOut);
    // The player loop's step: the main pass.
    static void UpdateAllSkinnedMeshesMainPass() { UpdateAllSkinnedMeshes(true, nullptr); }
    // After the physics step: copies each renderer's CPU output buffer into its vertex buffer.
    static void UploadClothSkinnedVertices(const core::vector<SkinnedMeshRenderer*>& renderers);
    // Fills the record for one skin (and the Animator job when one is given and the renderer is bound).
    bool PrepareSkinInfo(uint32_t channelRequest, uint32_t flags, SkinJobRecord& info, AnimatorSkinningJob* job);
    // PrepareSkinInfo, then the GPU job's source data when this skin runs on the GPU.
    bool PrepareSkin(uint32_t channelRequest, uint32_t flags, SkinJobRecord& info, AnimatorSkinningJob* job);
    // Runs one prepared skin (between the device's BeginSkinning and EndSkinning).
    bool SkinPrepared(SkinJobRecord& info, bool last, uint32_t flags);
    // A skin on the spot, on the CPU, into the vertex buffer.
    bool SkinForRender(uint32_t channelRequest);

    // --- Run-time state ------------------------------------------------------------------------------------
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    int GetBlendShapeChannelCount() const { return m_ChannelCount; }
    VBO* GetOutputVertexBuffer() const { return m_VBO; }
    GPUSkinningInfo* GetGpuSkinningJob() const { return m_GpuSkinningJob; }
    const dynamic_array<uint8_t>& GetCpuOutputBuffer() const { return m_CpuOutputBuffer; }
    // Set and cleared by the 3D physics module.
    Object* GetCloth() const { return m_Cloth; }
    void SetCloth(Object* cloth) { m_Cloth = cloth; }
    bool IsSkinRequested() const { return m_SkinRequested; }
    bool IsInSkinnedMeshList() const { return m_ListNode.IsLinked(); }
    uint32_t GetChannelsUsed() const { return m_ChannelsUsed; }

    // Message handlers.
    void OnMeshDeleted();
    void OnMeshModified();

    // Serialized fields.
    int32_t m_Quality = 0; // bones per vertex: 0 the quality level's, 1, 2 or 4
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    BoneArray m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB::zero;
    bool m_DirtyAABB = true;

  private:
    void UpdateCachedMesh();
    void UpdateVisibleListMembership(bool active);
    // Bones per vertex: m_Quality, or the quality level's when it is 0.
    int GetBonesPerVertex() const;
    bool PrepareVertexBuffer(bool bones, bool blendActive, bool gpu, uint32_t flags);
    void DeleteVertexBuffer();
    // m_Bones from a resource image: a count and an offset, both checked against the image. True when the
    // reader offers an image (the list then points into it, or stays empty after a report).
    bool ReadBonesFromResourceImage(BinaryReadTransfer& transfer);
    static void OnAnimatorEvent(void* userData, Object* animator, int eventKind);

    Mesh* m_CachedMesh = nullptr;
    MeshUserNode m_MeshUser;
    int m_ChannelCount = 0;
    core::vector<uint16_t> m_SkeletonIndices;
    Object* m_Animator = nullptr;
    bool m_SkinVisible = false;
    bool m_MeshChanged = false;
    bool m_SkinRequested = false;
    uint32_t m_ChannelsUsed = 0;
    VBO* m_VBO = nullptr;
    GPUSkinningInfo* m_GpuSkinningJob = nullptr;
    dynamic_array<uint8_t> m_CpuOutputBuffer;
    Object* m_Cloth = nullptr;
    SkinnedMeshListNode m_ListNode;
};

// --- Transfer --------------------------------------------------------------------------------------------------

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Bones, "m_Bones", 1);
        transfer.Transfer(m_RootBone, "m_RootBone");
        return;
    }
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    bool fromImage = false;
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        fromImage = ReadBonesFromResourceImage(transfer);
    if (!fromImage)
        transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}
