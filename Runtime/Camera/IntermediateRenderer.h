#pragma once
// One-frame renderers: a mesh (or sprite) drawn with a material and a matrix, without a game object. They are
// made by code that asks to draw a mesh for this frame, listed in an intermediate-renderer list (the renderer
// scene's one, seen by every camera, or a camera's own), culled and drawn like any renderer, and destroyed
// when the list is emptied after rendering. Their blocks come from fixed-size pools because many are made
// and destroyed every frame; the lists keep their capacity between frames.
//
// A renderer links itself into its mesh's intermediate-user list, so a mesh released before the frame ends
// leaves the renderer without a mesh: it then draws nothing. Main thread only.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"

#include <cstdint>

class Camera;
class CustomPropertyBlock;
class Material;
class MemoryPool;

// The renderer kind of mesh intermediate renderers.
constexpr uint8_t kRendererKindMeshIntermediate = 9;

class IntermediateRenderer : public BaseRenderer
{
  public:
    explicit IntermediateRenderer(uint8_t kind) : BaseRenderer(kind) {}
    // The transform is fixed when the renderer is made.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    // The one material, whatever the index.
    PPtr<Object> GetMaterial(int) const override { return m_Material; }
    // 1 << layer; 0 for a layer of 32 or more.
    uint32_t GetLayerMask() const { return m_Layer < 32 ? 1u << m_Layer : 0u; }
    // Gives the block back to the pool it came from (after running the destructor).
    virtual void DestroyAndRelease() = 0;

  protected:
    PPtr<Object> m_Material;
    int m_Layer = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer, public MeshIntermediateUser
{
  public:
    MeshIntermediateRenderer() : IntermediateRenderer(kRendererKindMeshIntermediate) {}
    ~MeshIntermediateRenderer() override = default;

    // A subset outside the mesh's subsets becomes 0, a layer of 32 or more becomes 0; the world bounds are
    // the local bounds through the matrix. Afterwards the renderer counts as visible and clean.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, Material* material, int layer,
                    bool castShadows, bool receiveShadows, int subsetIndex);

    // Draws the stored subset (the argument is ignored: the renderer has one material); nothing without a mesh.
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override;
    void OnMeshReleased() override { m_Mesh = nullptr; }
    void DestroyAndRelease() override;

    Mesh* GetMesh() const { return m_Mesh; }
    int GetStoredSubsetIndex() const { return m_SubsetIndex; }
    // Per-draw values handed to the device before the draw (a batched canvas's texture); the block belongs to
    // the caller and must outlive the frame. Its floats make the renderer's property hash.
    void SetPropertyBlock(const CustomPropertyBlock* block);
    const CustomPropertyBlock* GetPropertyBlock() const { return m_PropertyBlock; }

  private:
    Mesh* m_Mesh = nullptr;
    int m_SubsetIndex = 0;
    const CustomPropertyBlock* m_PropertyBlock = nullptr;
};

// A list of one-frame renderers with their culling slots and world bounds (two arrays of equal length).
class IntermediateRendererList
{
  public:
    IntermediateRendererList() = default;
    ~IntermediateRendererList() { Resize(0); }
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    void Add(IntermediateRenderer& renderer, int layer);
    // Destroys the renderers at n and beyond (their blocks go back to their pools); the capacity stays.
    void Resize(int count);

    int GetCount() const { return static_cast<int>(m_Slots.size()); }
    const RendererSlot* GetSlots() const { return m_Slots.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    size_t GetCapacity() const { return m_Slots.capacity(); }

  private:
    dynamic_array<RendererSlot> m_Slots{kMemDynamicArray};
    dynamic_array<AABB> m_Bounds{kMemDynamicArray};
};

// The list a one-frame renderer for the camera goes into: the camera's own, else (camera null) the renderer
// scene's; null when there is none.
IntermediateRendererList* FindIntermediateRendererList(Camera* camera);

// Makes, initialises and lists a mesh intermediate renderer: in the camera's own list when a camera is given,
// else in the renderer scene's list (null when neither exists or the pool refuses a block). The mesh may be
// null (zero-size bounds at the origin).
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, Material* material,
                                                      int layer, bool castShadows, bool receiveShadows, int subsetIndex,
                                                      Camera* camera);

// The pools "MeshIntermediateRenderer" and "SpriteIntermediateRenderer": made at engine start, destroyed at
// shutdown (every list must be empty by then).
void CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();
MemoryPool* GetMeshIntermediateRendererPool();
// Blocks handed out and not yet returned, per pool (for tests and memory reports).
int GetLiveMeshIntermediateRendererCount();
