#pragma once
// TerrainPatchTree: the level-of-detail renderer of one terrain's heightmap for one camera. It keeps a quad
// tree of patches over the heightmap, chooses every cull which patches to draw from the screen-space error of
// each patch, splits coarser neighbours so that drawn patches never differ by more than one level (across the
// borders of neighbouring terrains too), stitches the side of a patch that meets a coarser one, and submits
// each drawn patch as one-frame node renderers (QuadTreeNodeRenderer) of the camera, one per material.
//
// Patch layout: level 0 is the finest; level L (the heightmap's level count) is one patch over the whole grid.
// At level l the patches form a square grid of side 2^(L - l); they are stored level by level, finest first,
// so the root is the last element. Every patch draws 17 x 17 vertices; vertex k is sample (k / 17, k % 17) of
// the patch, the first coordinate along x.
//
// Directions of the edge masks and strips: 0 = -x, 1 = +x, 2 = +z, 3 = -z. The neighbour array is ordered
// +z, +x, -z, -x (the heightmap's TerrainNeighbourLinks sides). Patch vertex buffers come from a pool per tree
// and are reused last-in first-out; index strips (one per edge mask) are shared by every tree. Main thread.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Terrain/Heightmap.h"

#include <cstdint>

class Camera;
class Material;
class SplatMaterialSet;
class TerrainData;
class VBO;

// Where a patch's geometry lies in its vertex buffer.
struct TerrainPatchDrawRange
{
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
    int32_t topology = 1; // triangle strip
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

struct TerrainPatch
{
    enum State : int32_t
    {
        kHidden = 0,
        kSplit = 1,
        kDrawn = 2,
    };
    enum Flags : uint8_t
    {
        kNear = 1,          // drawn with the splat materials
        kVerticesStale = 2, // the vertex buffer needs filling
        kIndicesStale = 4,  // the index strip needs uploading
    };

    VBO* buffer = nullptr;
    TerrainPatchDrawRange draw;
    AABB localBounds;
    int32_t edgeMask = -1;
    float error = 1.0f;
    int32_t state = kHidden;
    int32_t previousState = kHidden;
    int32_t x = 0;
    int32_t z = 0;
    int32_t level = 0;
    AABB worldBounds;
    uint8_t flags = 0;
};

// Directions of edge masks, strips and same-level neighbour lookups.
enum TerrainPatchDirection : int
{
    kPatchMinusX = 0,
    kPatchPlusX = 1,
    kPatchPlusZ = 2,
    kPatchMinusZ = 3,
};

// The shared index strip of an edge mask (its low four bits): the count and the 16-bit indices, built on
// first use and kept until the process ends. A cleared bit stitches that side to a coarser neighbour.
const uint16_t* GetPatchIndexStrip(int edgeMask, int& outCount);

class TerrainPatchTree : public TerrainNeighbourLinks
{
  public:
    TerrainPatchTree(TerrainData* terrainData, const Vector3f& terrainPosition, int lightmapIndex);
    ~TerrainPatchTree() override;
    TerrainPatchTree(const TerrainPatchTree&) = delete;
    TerrainPatchTree& operator=(const TerrainPatchTree&) = delete;

    // Chooses the drawn patches for the camera. maximumLevel: the coarsest level at which refinement stops
    // (negative = 0, clamped to the level count).
    void SelectLevels(Camera& camera, int maximumLevel, float pixelError, float baseMapDistance);
    // Splits hidden coarser neighbours of drawn patches (in this tree and the neighbouring trees) until no
    // two drawn neighbours differ by more than one level.
    void ForceSplitForNeighbours();
    // Updates buffers and edge masks and submits every drawn patch to the camera's one-frame renderers.
    void Render(Camera& camera, int layer, bool castShadows, Material* templateMaterial);
    // The heights changed: rebuilds the patches and the splat materials.
    void ReloadHeights();
    // The stored patch errors changed.
    void RefreshPatchErrors();
    // Gives every buffer back to the device (a lost device); they are rebuilt on the next draw.
    void ReleaseBuffers();
    VBO* TakeBuffer();
    void ReleasePatchBuffer(TerrainPatch& patch);

    // Neighbour trees for the same camera: +z, +x, -z, -x (null for none).
    void SetNeighbours(TerrainPatchTree* plusZ, TerrainPatchTree* plusX, TerrainPatchTree* minusZ,
                       TerrainPatchTree* minusX);
    const TerrainNeighbourLinks* GetNeighbour(Side side) const override { return m_Neighbours[side]; }
    TerrainData* GetLinkedTerrainData() const override;

    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    int GetLevels() const { return m_Levels; }
    int GetMaximumLevel() const { return m_MaximumLevel; }
    float GetDistanceScale() const { return m_DistanceScale; }
    const Vector3f& GetTerrainPosition() const { return m_TerrainPosition; }
    // The patch (x, z) of the level, null outside the level's grid.
    TerrainPatch* GetPatch(int x, int z, int level)
    {
        if (level < 0 || level > m_Levels || m_Patches.empty())
            return nullptr;
        const int side = 1 << (m_Levels - level);
        if (x < 0 || z < 0 || x >= side || z >= side)
            return nullptr;
        return &m_Patches[static_cast<size_t>(m_LevelOffsets[level] + x + z * side)];
    }
    TerrainPatch& GetRoot() { return m_Patches.back(); }
    core::vector<TerrainPatch>& GetPatches() { return m_Patches; }
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    SplatMaterialSet* GetSplatMaterials() const { return m_SplatMaterials; }
    bool HasPatches() const { return !m_Patches.empty(); }

    // Index of patch (x, z, level) in a tree of that many levels.
    static int PatchIndex(int x, int z, int level, int levels);
    // The same-level neighbour in a direction, possibly in a neighbouring tree; null for none. outTree is
    // the tree it belongs to.
    TerrainPatch* FindNeighbour(const TerrainPatch& patch, int direction, TerrainPatchTree*& outTree);
    // The edge mask of a drawn patch: bit i set when the neighbour in direction i is missing, split or drawn.
    int ComputeEdgeMask(const TerrainPatch& patch);

  private:
    void BuildPatches();
    void MarkPatch(TerrainPatch& patch);
    void HideDescendants(const TerrainPatch& patch);
    void ForceSplit(TerrainPatch& patch);
    void CheckNeighbours(TerrainPatch& patch);
    void SplitPatch(TerrainPatch& patch);
    void UpdatePatch(TerrainPatch& patch);
    void ReleaseDescendants(const TerrainPatch& patch);
    void SubmitPatch(TerrainPatch& patch);
    void DeleteFreeBuffers();
    TerrainPatch* Child(const TerrainPatch& patch, int index);
    bool IsNear(const TerrainPatch& patch) const;

    TerrainPatchTree* m_Neighbours[4] = {};
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    core::vector<TerrainPatch> m_Patches;
    int32_t m_LevelOffsets[kHeightmapMaxLevels + 2] = {}; // index of each level's first patch
    int32_t m_Levels = 0;
    SplatMaterialSet* m_SplatMaterials = nullptr;
    Vector3f m_TerrainPosition;
    bool m_CastShadows = false;
    Vector3f m_CameraPosition;
    int32_t m_MaximumLevel = 0;
    float m_DistanceScale = 1.0f;
    float m_BaseMapDistanceSqr = 0.0f;
    int32_t m_Layer = 0;
    Camera* m_Camera = nullptr;
    Material* m_BaseMapMaterial = nullptr;
    int32_t m_SplatMaterialCount = 0;
    Material* const* m_SplatMaterialList = nullptr;
    PPtr<TerrainData> m_TerrainData;
    int32_t m_LightmapIndex = -1;
    core::vector<VBO*> m_FreeBuffers;
};
