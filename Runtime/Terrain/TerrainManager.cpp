/*
 * Prepares terrain drawing for the active camera in three passes over the terrains, and keeps the
 * terrain list the passes run on. The first pass of CullTerrains brings each entry's camera record
 * up to date and chooses patch levels, the second links neighbouring patch trees and splits
 * patches to suit, and the third submits patches, details and trees. The passes cannot be merged,
 * because each one reads what the one before left behind for every terrain. Entries are borrowed
 * pointers, while the renderers inside their camera records are created and deleted here. Owners
 * announce data edits through pendingChanges, which the first pass consumes.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
TerrainManager* g_TerrainManagerInstance = nullptr;

constexpr const char* kTerrainReadByJobsMessage =
    "Terrain data cannot change while navigation steering jobs read it; the change waits for the next cull.";

// False (with an assertion in debug builds and a report) while steering jobs read terrain data.
bool MayChangeTerrainData()
{
    if (!AreTerrainsReadByJobs())
        return true;
    ErrorString(kTerrainReadByJobsMessage);
    // A string literal is never null, so its negation is false and the assertion fires with the
    // text as its message. With NDEBUG defined the line vanishes and the caller just gets false.
    assert(!"terrain data changed while steering jobs read it");
    return false;
}

// Without a time manager every record is stamped 0 and compared with 0, so none of them ages.
int CurrentFrame()
{
    TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// An ID that now belongs to a live object of another type counts as a dead camera too, since the
// cast gives null.
bool CameraIsAlive(int instanceID)
{
    return instanceID != 0 && dynamic_cast<Camera*>(Object::FindLiveObject(instanceID)) != nullptr;
}

TerrainData* ResolveData(const TerrainEntry& entry)
{
    return ResolveAs(entry.terrainData);
}
} // namespace

// Frees the camera records but not the entries, which belong to whoever added them. Every entry
// still listed must therefore be alive at this point.
TerrainManager::~TerrainManager()
{
    for (TerrainEntry* entry : m_Terrains)
        DestroyRecords(*entry);
}

// --- Heightmap questions -------------------------------------------------------------------------------------

uint32_t TerrainManager::GetHeightmapHeightField(Heightmap& heightmap)
{
    return heightmap.PhysicsHeightField();
}

int TerrainManager::GetHeightmapPhysicMaterial(Heightmap& heightmap)
{
    return heightmap.PhysicsMaterialIndex();
}

Vector3f TerrainManager::GetTerrainSize(Heightmap& heightmap)
{
    return heightmap.TerrainSize();
}

// Only the terrain's position is taken into account, not a rotation or a scale of its object.
// outHeight is written only when the result is true.
bool TerrainManager::SampleTerrainHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& point,
                                         float& outHeight)
{
    TerrainData* terrain = dynamic_cast<TerrainData*>(object);
    if (terrain == nullptr)
        return false;
    const Heightmap& heightmap = terrain->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // Scale is the spacing of samples, and a row of n samples has n - 1 gaps. With a width of 513
    // and a scale.x of 2 the terrain spans 1024 units, so a point 256 units from its origin gives
    // u = 0.25.
    const float u = (point.x - terrainPosition.x) / (scale.x * static_cast<float>(heightmap.GetWidth() - 1));
    const float v = (point.z - terrainPosition.z) / (scale.z * static_cast<float>(heightmap.GetHeight() - 1));
    // A zero-sized terrain divides by zero: a non-finite u or v lies outside it.
    if (!std::isfinite(u) || !std::isfinite(v) || u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
        return false;
    outHeight = terrainPosition.y + heightmap.SampleHeightInterpolated(u, v);
    return true;
}

// --- Terrain list --------------------------------------------------------------------------------------------

void TerrainManager::AddTerrain(TerrainEntry* entry)
{
    // The pointer itself is stored, so the entry must stay at its address until it is removed.
    // Adding a listed entry again creates no duplicate but does make it the active terrain.
    if (entry == nullptr)
        return;
    if (std::find(m_Terrains.begin(), m_Terrains.end(), entry) == m_Terrains.end())
        m_Terrains.push_back(entry);
    m_ActiveTerrain = entry;
}

void TerrainManager::RemoveTerrain(TerrainEntry* entry)
{
    // After a refusal the entry is still listed and will be visited by later culls, so it must
    // stay alive until a removal succeeds.
    if (!MayChangeTerrainData())
        return;
    auto found = std::find(m_Terrains.begin(), m_Terrains.end(), entry);
    if (found != m_Terrains.end())
        m_Terrains.erase(found);
    // The frame list keeps the pointers of the latest cull until the next one, so the entry has to
    // leave it as well.
    m_FrameList.erase(std::remove(m_FrameList.begin(), m_FrameList.end(), entry), m_FrameList.end());
    // No other terrain moves up: the active terrain stays null until the next AddTerrain.
    if (m_ActiveTerrain == entry)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int lightmapIndex)
{
    for (TerrainEntry* entry : m_Terrains)
    {
        // Stored in the entry as well as in the live renderers, because records made later take
        // their index from the entry.
        entry->lightmapIndex = lightmapIndex;
        for (TerrainCameraRenderers& record : entry->cameraRenderers)
        {
            record.patchTree->SetLightmapIndex(lightmapIndex);
            record.treeRenderer->SetLightmapIndex(lightmapIndex);
            record.detailRenderer->SetLightmapIndex(lightmapIndex);
        }
    }
}

// Drops only the buffers of the patch trees. The records, with their tree and detail renderers,
// stay in place.
void TerrainManager::ReleaseTerrainRenderData()
{
    for (TerrainEntry* entry : m_Terrains)
        for (TerrainCameraRenderers& record : entry->cameraRenderers)
            record.patchTree->ReleaseBuffers();
}

// --- Camera records ------------------------------------------------------------------------------------------

void TerrainManager::DestroyRecord(TerrainCameraRenderers& record)
{
    delete record.treeRenderer;
    delete record.patchTree;
    delete record.detailRenderer;
    // Resetting the record clears its three pointers, so destroying it a second time deletes
    // nothing.
    record = TerrainCameraRenderers();
}

void TerrainManager::DestroyRecords(TerrainEntry& entry)
{
    for (TerrainCameraRenderers& record : entry.cameraRenderers)
        DestroyRecord(record);
    entry.cameraRenderers.clear();
}

TerrainCameraRenderers* TerrainManager::FindRecord(TerrainEntry& entry, const Camera& camera)
{
    const int id = camera.GetInstanceID();
    for (TerrainCameraRenderers& record : entry.cameraRenderers)
        if (record.cameraInstanceID == id)
            return &record;
    return nullptr;
}

// Compacts the array in place: survivors move down to index kept and the tail is cut off. This
// runs only when the terrain passes the layer test of a cull, so records of a terrain that is not
// culled stay.
void TerrainManager::ExpireRecords(TerrainEntry& entry, int frame)
{
    dynamic_array<TerrainCameraRenderers>& records = entry.cameraRenderers;
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        TerrainCameraRenderers& record = records[i];
        // Unsigned subtraction stays right when the frame counter wraps: last use at 2147483640
        // and a current frame of -2147483646 give an age of 10. A counter that has gone backwards
        // gives a huge age, which expires the record. An age of exactly 100 is still kept.
        const uint32_t age = static_cast<uint32_t>(frame) - static_cast<uint32_t>(record.lastUsedFrame);
        if (!CameraIsAlive(record.cameraInstanceID) || age > static_cast<uint32_t>(kRecordExpiryFrames))
        {
            DestroyRecord(record);
            continue;
        }
        // This copies raw pointers, so two slots may briefly name the same renderers. That does no
        // harm, because a record has no destructor and the resize below deletes nothing.
        records[kept++] = record;
    }
    records.resize(kept);
}

// Returns null when the terrain draws nothing for this camera. The pointer leads into the entry's
// array, so it holds only until a record is added or removed.
TerrainCameraRenderers* TerrainManager::GetOrCreateRecord(TerrainEntry& entry, Camera& camera)
{
    GameObject* owner = entry.gameObject;
    // The camera's own mask is tested here in addition to the mask handed to CullTerrains, as the
    // two may differ.
    if (owner == nullptr || (camera.GetCullingMask() & owner->GetLayerMask()) == 0)
        return nullptr;
    if (TerrainCameraRenderers* record = FindRecord(entry, camera))
    {
        if (record->patchTree->GetLinkedTerrainData() != nullptr)
        {
            record->lastUsedFrame = CurrentFrame();
            return record;
        }
        // The patch tree has lost its terrain data. The entry's other records go too, and a fresh
        // one is built below if the entry still resolves to valid data.
        DestroyRecords(entry);
    }
    TerrainData* terrain = ResolveData(entry);
    // A heightmap that failed its size check gets no renderers.
    if (terrain == nullptr || !terrain->GetHeightmap().IsValid())
        return nullptr;
    TerrainCameraRenderers record;
    record.cameraInstanceID = camera.GetInstanceID();
    // Position and lightmap index are passed in at construction. A moved terrain therefore has its
    // records destroyed, while a new lightmap index is pushed into the live ones.
    record.patchTree = new TerrainPatchTree(terrain, entry.cachedPosition, entry.lightmapIndex);
    record.treeRenderer = new TreeRenderer(terrain->GetTreeDatabase(), entry.cachedPosition, entry.lightmapIndex);
    record.detailRenderer = new DetailRenderer(terrain, entry.cachedPosition, entry.lightmapIndex);
    record.lastUsedFrame = CurrentFrame();
    entry.cameraRenderers.push_back(record);
    return &entry.cameraRenderers.back();
}

// Brings existing records up to date with edits flagged by the owner. For example, 1 (heights)
// reloads trees, clears detail patches and reloads heights, while 4 only refreshes patch errors.
void TerrainManager::ApplyPendingChanges(TerrainEntry& entry)
{
    const int changes = entry.pendingChanges;
    // Zero is tested first so that a cull with nothing pending raises no report while jobs are
    // reading. On a refusal the flags stay set for a later cull.
    if (changes == 0 || !MayChangeTerrainData())
        return;
    for (TerrainCameraRenderers& record : entry.cameraRenderers)
        if ((changes & kTerrainPatchErrorsChanged) != 0)
            record.patchTree->RefreshPatchErrors();
    for (TerrainCameraRenderers& record : entry.cameraRenderers)
        if ((changes & (kTerrainHeightsChanged | kTerrainTreesChanged)) != 0)
            record.treeRenderer->ReloadTrees();
    for (TerrainCameraRenderers& record : entry.cameraRenderers)
        if ((changes & kTerrainHeightsChanged) != 0)
            record.detailRenderer->ClearPatches();
    for (TerrainCameraRenderers& record : entry.cameraRenderers)
        if ((changes & kTerrainHeightsChanged) != 0)
            record.patchTree->ReloadHeights();
    // Clearing is right even with no records, since a record made afterwards is built from the
    // current data.
    entry.pendingChanges = 0;
}

// Gives null for a missing neighbour and for one without a record for this camera, so callers need
// not tell them apart. A non-null entry is dereferenced, so neighbour links must point to live
// entries.
TerrainPatchTree* TerrainManager::CurrentTree(TerrainEntry* entry, const Camera& camera)
{
    if (entry == nullptr)
        return nullptr;
    TerrainCameraRenderers* record = FindRecord(*entry, camera);
    return record != nullptr ? record->patchTree : nullptr;
}

// --- Culling -------------------------------------------------------------------------------------------------

void TerrainManager::CullTerrains(uint32_t cullingMask)
{
    // Cleared before the camera check, so a cull without a camera leaves an empty list rather than
    // the previous one.
    m_FrameList.clear();
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetActiveCamera() : nullptr;
    if (camera == nullptr)
        return;
    const int frame = CurrentFrame();

    for (TerrainEntry* entry : m_Terrains)
    {
        GameObject* owner = entry->gameObject;
        if (owner == nullptr || (cullingMask & owner->GetLayerMask()) == 0)
            continue;
        // Listed before it is known whether a record can be made, which is why the later passes
        // check for a record again.
        m_FrameList.push_back(entry);
        if (Transform* transform = owner->GetTransformPtr())
        {
            const Vector3f position = transform->GetPosition();
            if (position.x != entry->cachedPosition.x || position.y != entry->cachedPosition.y ||
                position.z != entry->cachedPosition.z)
            {
                entry->cachedPosition = position;
                // Any change of position, however small, discards the records of all cameras, not
                // just the active one, and they are rebuilt as each camera culls.
                DestroyRecords(*entry);
            }
        }
        ExpireRecords(*entry, frame);
        ApplyPendingChanges(*entry);
        TerrainCameraRenderers* record = GetOrCreateRecord(*entry, *camera);
        if (record == nullptr)
            continue;
        if (TerrainData* terrain = ResolveData(*entry))
            terrain->GetSplatDatabase().GenerateBaseMapIfDirty();
        if ((entry->renderFlags & kTerrainDrawHeightmap) != 0)
        {
            // With only the heightmap flag set (value 1) the base map distance becomes unlimited.
            // With the default flags (7) the entry's own distance applies, 1000 unless changed.
            const float baseMapDistance = entry->renderFlags == kTerrainDrawHeightmap
                                              ? std::numeric_limits<float>::max()
                                              : entry->baseMapDistance;
            record->patchTree->SelectLevels(*camera, entry->maximumLevel, entry->pixelError, baseMapDistance);
        }
    }

    // Levels must be chosen for every terrain before this point, since trees are now compared
    // across terrain borders. All links are set before the first forced split, so no tree splits
    // against a neighbour that is still unlinked.
    std::vector<TerrainPatchTree*> trees;
    for (TerrainEntry* entry : m_FrameList)
    {
        TerrainPatchTree* tree = CurrentTree(entry, *camera);
        if (tree == nullptr || (entry->renderFlags & kTerrainDrawHeightmap) == 0)
            continue;
        tree->SetNeighbours(CurrentTree(entry->top, *camera), CurrentTree(entry->right, *camera),
                            CurrentTree(entry->bottom, *camera), CurrentTree(entry->left, *camera));
        trees.push_back(tree);
    }
    for (TerrainPatchTree* tree : trees)
        tree->ForceSplitForNeighbours();

    for (TerrainEntry* entry : m_FrameList)
    {
        TerrainCameraRenderers* record = FindRecord(*entry, *camera);
        if (record == nullptr)
            continue;
        // gameObject needs no check here: an entry enters the frame list only with an owner.
        const int layer = static_cast<int>(entry->gameObject->GetLayer());
        // The directional lights that light the terrain's layer (the tree renderer is their only user).
        std::vector<Light*> lights;
        if (LightManager* lightManager = GetLightManagerPtr())
            lightManager->GetLightsOfType(lights, LightKind::Directional, layer);
        if ((entry->renderFlags & kTerrainDrawHeightmap) != 0)
            record->patchTree->Render(*camera, layer, entry->castShadows, ResolveAs(entry->materialTemplate));
        // Details and trees each need their render flag, the shared drawTreesAndDetails switch and
        // a distance above 0.001.
        if ((entry->renderFlags & kTerrainDrawDetails) != 0 && entry->drawTreesAndDetails &&
            entry->detailDistance > 0.001f)
            record->detailRenderer->Render(*camera, entry->detailDistance, layer, entry->detailDensity,
                                           entry->discardIdleDetailPatches);
        if ((entry->renderFlags & kTerrainDrawTrees) != 0 && entry->drawTreesAndDetails && entry->treeDistance > 0.001f)
            record->treeRenderer->Render(*camera, lights, entry->treeBillboardDistance, entry->treeDistance,
                                         entry->treeCrossFadeLength, layer);
    }
}

// Repeats the tree conditions of CullTerrains, so a change to one belongs in both. It creates no
// records: a terrain that has none for the active camera is skipped.
void TerrainManager::CollectTreeRenderers(std::vector<RendererSlot>& nodes, std::vector<AABB>& bounds)
{
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetActiveCamera() : nullptr;
    if (camera == nullptr)
        return;
    for (TerrainEntry* entry : m_Terrains)
    {
        if ((entry->renderFlags & kTerrainDrawTrees) == 0 || !entry->drawTreesAndDetails ||
            entry->treeDistance <= 0.001f)
            continue;
        if (TerrainCameraRenderers* record = FindRecord(*entry, *camera))
            record->treeRenderer->CollectTreeRenderers(nodes, bounds);
    }
}

// --- The module's manager ------------------------------------------------------------------------------------

void InitializeTerrainManager()
{
    if (g_TerrainManagerInstance != nullptr)
        return;
    // The pool is made before the manager and destroyed after it, so it is there for as long as
    // any camera record exists.
    CreateQuadTreeNodeRendererPool();
    g_TerrainManagerInstance = new TerrainManager();
    SetITerrainManager(g_TerrainManagerInstance);
    MarkSeamFilledByProduction("SetITerrainManager");
}

void CleanupTerrainManager()
{
    if (g_TerrainManagerInstance == nullptr)
        return;
    // Withdraws the published manager only if it is still this one, leaving a replacement set by
    // someone else in place.
    if (GetITerrainManager() == g_TerrainManagerInstance)
        SetITerrainManager(nullptr);
    // Deletes the remaining camera records through the destructor, which has to happen before the
    // pool goes.
    delete g_TerrainManagerInstance;
    g_TerrainManagerInstance = nullptr;
    DestroyQuadTreeNodeRendererPool();
}

TerrainManager* GetTerrainManager()
{
    return g_TerrainManagerInstance;
}
