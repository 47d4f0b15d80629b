#pragma once
// TreeRenderer: the trees of one terrain for one camera. The terrain manager makes one per terrain and camera
// and calls Render once per cull; the camera's culling then collects the renderers of the near trees through
// CollectTreeRenderers. Every tree is drawn by its horizontal distance from the camera: nearer than the mesh
// distance through persistent mesh renderers of its own (one per submesh, their wind, bend, squash and tint
// refreshed every frame), up to the tree distance as a billboard (a whole leaf of the culling tree in its
// cached billboard mesh, single far trees in meshes rewritten every frame), beyond it not at all. Billboards
// show the prototypes' images from the imposter's atlas; without render-texture support there are none, and
// trees are meshes up to the billboard distance only.
//
// A renderer made for a database none of whose prototypes has a material copy stays empty: it draws nothing
// and ignores reloads. Main thread only.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Terrain/TreeShading.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class Light;
class Material;
class Mesh;
class TreeBinaryTree;
class TreeDatabase;
class TreeImposter;
struct TreeBillboardSource;

// One submesh of one mesh tree. Unlike one-frame renderers it lives as long as its tree renderer's trees; its
// memory belongs to the tree renderer's pages, so destroying it never frees it.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
  public:
    TreeMeshIntermediateRenderer() = default;
    ~TreeMeshIntermediateRenderer() override = default;
    // Runs the destructor only: the pages are released together.
    void DestroyAndRelease() override { this->~TreeMeshIntermediateRenderer(); }

    // This frame's state: layer, both shadow switches, lightmap index and a copy of the property block (the
    // property hash follows it).
    void Prepare(int layer, bool shadows, int lightmapIndex, const CustomPropertyBlock& properties);
    const CustomPropertyBlock& GetProperties() const { return m_Properties; }

  private:
    CustomPropertyBlock m_Properties;
};

// Memory handed out from 8192-byte pages, never freed piece by piece: Reset releases every page but the first,
// which is emptied for reuse.
class TreeRendererMemory
{
  public:
    static constexpr size_t kPageSize = 8192;
    void* Allocate(size_t size, size_t alignment);
    void Reset();
    size_t GetPageCount() const { return m_Pages.size(); }

  private:
    std::vector<std::unique_ptr<unsigned char[]>> m_Pages;
    size_t m_Used = 0;
};

class TreeRenderer
{
  public:
    static constexpr int kLeafLimit = 500;
    struct RendererRange
    {
        int32_t first = -1;
        int32_t count = 0;
    };

    TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // The lights are the directional lights that light the terrain's layer.
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int layer);
    // Appends the scene nodes and bounds of this frame's mesh trees' renderers to the camera's culling lists.
    void CollectTreeRenderers(std::vector<RendererSlot>& nodes, std::vector<AABB>& bounds) const;
    // Rebuilds the culling tree and every mesh-tree renderer from the database's trees.
    void ReloadTrees();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }

    bool IsEmpty() const { return m_Database == nullptr; }
    TreeDatabase* GetDatabase() const { return m_Database; }
    const Vector3f& GetPosition() const { return m_TerrainPosition; }
    const Vector3f& GetTerrainSize() const { return m_TerrainSize; }
    TreeImposter* GetImposter() const { return m_Imposter.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    TreeBinaryTree* GetCullingTree() const { return m_Root.get(); }
    const core::vector<int>& GetMeshTrees() const { return m_MeshTrees; }
    const core::vector<TreeBinaryTree*>& GetVisibleLeaves() const { return m_VisibleLeaves; }
    // This frame's single far billboards, farthest first, and the meshes they were written into.
    const core::vector<int>& GetFarBillboards() const { return m_FarBillboards; }
    const core::vector<Mesh*>& GetFarBillboardMeshes() const { return m_FarMeshes; }
    const CustomPropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }
    const std::vector<RendererSlot>& GetSceneNodes() const { return m_SceneNodes; }
    const std::vector<RendererRange>& GetRendererRanges() const { return m_RendererRanges; }
    TreeMeshIntermediateRenderer* GetMeshTreeRenderer(size_t node) const
    {
        return static_cast<TreeMeshIntermediateRenderer*>(m_SceneNodes[node].renderer);
    }
    float GetTreeDistanceSqr() const { return m_TreeDistanceSqr; }
    float GetMeshDistanceSqr() const { return m_MeshDistanceSqr; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    const TreeLightSlots& GetLightSlots() const { return m_LightSlots; }

  private:
    void CreateMeshTreeRenderers(size_t tree);
    void DestroyMeshTreeRenderers();
    void ReleaseBillboardMeshes();
    void BindAtlas();
    // What this renderer's billboards are built from (the atlas strips of its imposter).
    TreeBillboardSource BillboardSource() const;
    void SetTreeLights(const std::vector<Light*>& lights);
    void SetBillboardCameraProperties(Camera& camera);
    void DrawBillboardMesh(Mesh* mesh, int layer, Camera& camera);
    void DrawFarBillboards(int layer, Camera& camera);
    void PrepareMeshTrees(Camera& camera, int layer);

    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    int m_BillboardMaterialID = 0;
    CustomPropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TerrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
    std::unique_ptr<TreeBinaryTree> m_Root;
    float m_TreeDistanceSqr = 0.0f;
    float m_CrossFadeLength = 0.0f;
    float m_MeshDistanceSqr = 0.0f;
    float m_BillboardStart = 0.0f;
    int m_LightmapIndex = -1;
    // The single far billboards go into as many meshes as their 16-bit indices need.
    core::vector<Mesh*> m_FarMeshes;
    core::vector<int> m_FarMeshIDs;
    core::vector<int> m_MeshTrees;
    core::vector<int> m_FarBillboards;
    core::vector<TreeBinaryTree*> m_VisibleLeaves;
    std::unique_ptr<TreeImposter> m_Imposter;
    TreeRendererMemory m_RendererMemory;
    std::vector<RendererSlot> m_SceneNodes;
    std::vector<AABB> m_RendererBounds;
    std::vector<RendererRange> m_RendererRanges;
    TreeLightSlots m_LightSlots;
    CustomPropertyBlock m_MeshTreeProperties;
};
