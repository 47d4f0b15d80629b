#pragma once
// TerrainManager: the one object through which the engine reaches terrains (ITerrainManager). It keeps the
// terrains their owners added (TerrainEntry records), answers the height and size questions of the terrain
// collider and the navigation height query, and, for every camera cull, prepares what each terrain draws for
// that camera: the patches chosen by its patch tree, its trees and its details, all submitted as one-frame
// renderers of the camera. Per terrain and camera it keeps one record (patch tree, tree renderer, detail
// renderer), keyed by the camera's instance ID and dropped after 100 frames without use.
//
// The manager is made when TerrainData's class initialisation runs (every start-up) and published with
// SetITerrainManager; it is deleted at the class clean-up. Nothing in the engine fills a TerrainEntry: an
// owner (a sample behaviour, a test) fills one and calls AddTerrain.
//
// While navigation steering jobs read terrain heights (AreTerrainsReadByJobs), the manager refuses to change
// or destroy terrain render data: pending changes wait for the next cull and removals are refused (an
// assertion in debug builds). Main thread only.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class Camera;
class DetailRenderer;
class GameObject;
class Material;
class TerrainData;
class TerrainPatchTree;
class TreeRenderer;

struct TerrainCameraRenderers
{
    int32_t cameraInstanceID = 0;
    TerrainPatchTree* patchTree = nullptr;
    TreeRenderer* treeRenderer = nullptr;
    DetailRenderer* detailRenderer = nullptr;
    int32_t lastUsedFrame = 0;
};

enum TerrainRenderFlags : int32_t
{
    kTerrainDrawHeightmap = 1,
    kTerrainDrawTrees = 2,
    kTerrainDrawDetails = 4,
    kTerrainDrawAll = 7,
};

enum TerrainPendingChanges : int32_t
{
    kTerrainHeightsChanged = 1,
    kTerrainTreesChanged = 2,
    kTerrainPatchErrorsChanged = 4,
};

struct TerrainEntry
{
    PPtr<TerrainData> terrainData;
    Vector3f cachedPosition;
    GameObject* gameObject = nullptr;
    float pixelError = 5.0f;
    int32_t maximumLevel = 0;
    float baseMapDistance = 1000.0f;
    int32_t lightmapIndex = -1;
    float treeDistance = 5000.0f;
    float treeBillboardDistance = 50.0f;
    float treeCrossFadeLength = 5.0f;
    float detailDistance = 80.0f;
    float detailDensity = 1.0f;
    bool castShadows = true;
    bool drawTreesAndDetails = true;
    bool discardIdleDetailPatches = false;
    PPtr<Material> materialTemplate;
    TerrainEntry* left = nullptr;
    TerrainEntry* right = nullptr;
    TerrainEntry* bottom = nullptr;
    TerrainEntry* top = nullptr;
    int32_t renderFlags = kTerrainDrawAll;
    int32_t pendingChanges = 0;
    dynamic_array<TerrainCameraRenderers> cameraRenderers;
};

class TerrainManager : public ITerrainManager
{
  public:
    // A record unused for more than this many frames is destroyed.
    static constexpr int kRecordExpiryFrames = 100;

    TerrainManager() = default;
    ~TerrainManager() override;
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    uint32_t GetHeightmapHeightField(Heightmap& heightmap) override;
    int GetHeightmapPhysicMaterial(Heightmap& heightmap) override;
    Vector3f GetTerrainSize(Heightmap& heightmap) override;
    bool SampleTerrainHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& point,
                             float& outHeight) override;
    void CullTerrains(uint32_t cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int lightmapIndex) override;
    void AddTerrain(TerrainEntry* entry) override;
    void RemoveTerrain(TerrainEntry* entry) override;
    TerrainEntry* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::vector<TerrainEntry*>& GetActiveTerrainList() const { return m_Terrains; }
    void ReleaseTerrainRenderData() override;
    void RestoreTerrainRenderData() override {}
    void CollectTreeRenderers(std::vector<RendererSlot>& nodes, std::vector<AABB>& bounds) override;

    // The record of the camera in the entry, null for none.
    static TerrainCameraRenderers* FindRecord(TerrainEntry& entry, const Camera& camera);
    // Destroys every camera record of the entry (an owner removing its terrain calls it too).
    static void DestroyRecords(TerrainEntry& entry);
    const std::vector<TerrainEntry*>& GetFrameList() const { return m_FrameList; }

  private:
    TerrainCameraRenderers* GetOrCreateRecord(TerrainEntry& entry, Camera& camera);
    void ExpireRecords(TerrainEntry& entry, int frame);
    void ApplyPendingChanges(TerrainEntry& entry);
    static void DestroyRecord(TerrainCameraRenderers& record);
    static TerrainPatchTree* CurrentTree(TerrainEntry* entry, const Camera& camera);

    std::vector<TerrainEntry*> m_FrameList;
    std::vector<TerrainEntry*> m_Terrains;
    TerrainEntry* m_ActiveTerrain = nullptr;
};

// The class initialisation and clean-up of TerrainData: make the manager (with the node-renderer pool) and
// publish it, and take both down again.
void InitializeTerrainManager();
void CleanupTerrainManager();
TerrainManager* GetTerrainManager();
