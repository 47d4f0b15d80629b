#pragma once
// MeshRenderer (class 23, renderer kind 1): draws the mesh its game object's MeshFilter gives it, one submesh
// per material. It caches the resolved mesh and sits in the mesh's user list to hear of its changes. Under a
// non-uniform scale it draws a private copy whose vertices carry that scale (the renderer base draws such
// renderers without it), rebuilt only when the scale or the mesh changes. A run of instances sharing a pass
// is drawn by RenderMultiple as static batches, dynamic batches or single draws. Main thread only.
//
// Index:
//   MeshRenderer              following the mesh, the scaled copy, bounds, single draws
//   RenderMultiple            the renderer batch's draw of kind 1
//   CanDynamicBatchMesh / GetSubMeshClamped

#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Mesh/Mesh.h"

class GfxDevice;

class MeshRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23, false)

  public:
    explicit MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MeshRenderer() override;

    static void RegisterClass() { RegisterObjectClass<MeshRenderer>(); }
    // The message handlers and the renderer batch's draw of kind 1.
    static void InitializeClass();
    static void CleanupClass();

    // --- Renderer and BaseRenderer overrides ------------------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int index, int value) override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override;
    // The cached mesh's instance ID when statically batched (subset indices), else 0.
    int GetStaticBatchKey() const override;
    // The cached mesh's run-time ID, 0 without a mesh.
    uint32_t GetMeshKey() const override;

    // --- The mesh ---------------------------------------------------------------------------------------------
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_SharedMesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The scaled copy or the cached mesh (null without one); builds, keeps or frees the copy first.
    Mesh* GetMeshForRendering();
    Mesh* GetScaledMesh() const { return m_ScaledMeshData != nullptr ? m_ScaledMeshData->mesh.Resolve() : nullptr; }
    void FreeScaledMesh();

    // Message handlers.
    void OnTransformChanged(int changeMask);
    void OnMeshDeleted();
    void OnMeshModified();

    // The renderer batch's draw of kind 1: count instances of MeshRenderers sharing one pass.
    static void RenderMultiple(GfxDevice& device, const BatchInstance* instances, int count,
                               const VertexChannelMap& channels);

  private:
    struct ScaledMeshData
    {
        Matrix4x4f scaleMatrix;
        // Owned, made from code; held by ID, so a copy already destroyed with every other object (a scene
        // teardown) is not destroyed twice.
        PPtr<Mesh> mesh;
    };

    void UpdateCachedMesh();
    Mesh* ScaledOrCached() const;

    MeshUserNode m_MeshUser;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    ScaledMeshData* m_ScaledMeshData = nullptr;
    bool m_ScaledMeshCheckPending = true;
    bool m_MeshModified = false;
};

// The submesh at min(index, count - 1); null for a mesh without submeshes.
const SubMesh* GetSubMeshClamped(const Mesh& mesh, int index);
// Whether a submesh of vertexCount vertices of the mesh may be transformed on the processor for the channels.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t requiredChannels, uint32_t vertexCount);

// Whether dynamic batching is on (the build settings' "enableDynamicBatching", read at every batched draw);
// on until the player installs its reader.
using DynamicBatchingQuery = bool (*)();
void SetDynamicBatchingQuery(DynamicBatchingQuery query);
