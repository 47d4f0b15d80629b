#pragma once
// ParticleSystemRenderer (class 199, renderer kind 8): draws the particles of the ParticleSystem on its game
// object, together with those of descendant systems whose game objects carry no renderer of their own (they
// are merged into one temporary store). Before drawing it can sort by depth or age; quads go to the device's
// dynamic buffer in chunks of at most 5333 particles, meshes in 16-bit batches (ParticleSystemGeometry.h).
// Several small systems sharing a pass are drawn through one chunk (RenderMultiple, the batched draw of kind
// 8). It also computes the bounds its system stores on it after each step. Main thread only.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

class Camera;
class ParticleSystem;

enum ParticleSortMode : int
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

class ParticleSystemRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint8_t kRendererKind = 8;

    explicit ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleSystemRenderer() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateLocalAABB() override;
    void UpdateSceneNode() override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override { Render(subsetIndex, channels); }
    int GetParticleRenderMode() const override { return m_Settings.renderMode; }
    float GetSortingDistanceBias() const override { return m_SortingFudge; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<ParticleSystemRenderer>(); }
    static void InitializeClass();

    // Draws the particles in the current pass; the subset index is not used.
    void Render(int subsetIndex, const VertexChannelMap& channels);
    // The batched draw of renderer kind 8 (installed as the batch's drawing of that kind).
    static void RenderMultiple(GfxDevice& device, const BatchInstance* instances, int count,
                               const VertexChannelMap& channels);

    void SetLocalAABB(const AABB& box);
    void GetLocalAABB(AABB& out) const { out = m_LocalAABB; }
    // The local bounds moved by the world position and rotation of the rendering transform (no scale).
    void GetWorldAABB(AABB& out) const;
    using BaseRenderer::GetWorldAABB;
    float GetSortingFudge() const { return m_SortingFudge; }

    // The visiting rule: a system and every descendant system reached through game objects that carry a
    // ParticleSystem but no ParticleSystemRenderer.
    void CombineBoundsRecursive(ParticleSystem& system, MinMaxAABB& box, bool isRoot) const;
    static void EnableRotationAxisRecursive(ParticleSystem& system, bool isRoot);
    static void CountParticlesRecursive(size_t& count, ParticleSystem& system, bool isRoot);

    // --- Settings ---------------------------------------------------------------------------------------------
    const ParticleRendererSettings& GetSettings() const { return m_Settings; }
    void SetRenderMode(int mode) { m_Settings.renderMode = mode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetMaxParticleSize(float size);
    void SetNormalDirection(float direction);
    void SetVelocityScale(float scale) { m_Settings.velocityScale = scale; }
    void SetLengthScale(float scale) { m_Settings.lengthScale = scale; }
    void SetCameraVelocityScale(float scale) { m_Settings.cameraVelocityScale = scale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    // Mesh references 0 to 3 (m_Mesh, m_Mesh1, m_Mesh2, m_Mesh3); the cache is rebuilt at awake after load.
    void SetMeshReference(int index, PPtr<Mesh> mesh) { m_MeshRefs[index] = mesh; }
    PPtr<Mesh> GetMeshReference(int index) const { return m_MeshRefs[index]; }
    const ParticleMeshSlot& GetCachedMesh(int slot) const { return m_Meshes[slot]; }
    void RebuildMeshCache();

  private:
    ParticleSystem* GetSystem() const;
    // Draws the system (with merged children when count exceeds its own particles) into shared vertex memory
    // when given, else in chunks of its own.
    void RenderParticleSystem(ParticleSystem& system, const VertexChannelMap& channels, ParticleVertex* shared,
                              size_t count, Camera& camera);
    static void GatherParticlesRecursive(size_t& offset, ParticleSystemParticles& into, ParticleRenderData& renderData,
                                         ParticleSystem& system, bool isRoot, bool withAxis);
    static void OnMeshDeleted(Object* receiver, int messageID, MessageData& data);

    ParticleRendererSettings m_Settings;
    float m_SortingFudge = 0.0f;
    int m_SortMode = kParticleSortNone;
    PPtr<Mesh> m_MeshRefs[kMaxParticleMeshes];
    ParticleMeshSlot m_Meshes[kMaxParticleMeshes];
    MeshUserNode m_MeshNodes[kMaxParticleMeshes];
    AABB m_LocalAABB = AABB::zero;
};

// Sorts the store (and, when given, the render data with it) by mode 1 (depth along M's view axis, farthest
// first), 2 (youngest first) or 3 (oldest first); other modes leave the order as it is.
void SortParticles(const Matrix4x4f& M, ParticleSystemParticles& ps, int sortMode, ParticleRenderData* renderData);

// What the quad setup needs of a camera: its velocity, view width at the near plane, near distance, projection.
ParticleCameraInfo GetParticleCameraInfo(Camera& camera);

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_MeshRefs[0], "m_Mesh");
        transfer.Transfer(m_MeshRefs[1], "m_Mesh1");
        transfer.Transfer(m_MeshRefs[2], "m_Mesh2");
        transfer.Transfer(m_MeshRefs[3], "m_Mesh3");
        return;
    }
    transfer.Transfer(m_Settings.renderMode, "m_RenderMode");
    transfer.Transfer(m_Settings.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Settings.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Settings.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Settings.lengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Settings.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MeshRefs[0], "m_Mesh");
    transfer.Transfer(m_MeshRefs[1], "m_Mesh1");
    transfer.Transfer(m_MeshRefs[2], "m_Mesh2");
    transfer.Transfer(m_MeshRefs[3], "m_Mesh3");
}
