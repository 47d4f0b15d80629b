#pragma once
// RendererScene: the one registry of drawable renderers that culling walks. A packed array of RendererSlot
// records with parallel arrays of world bounds and visibility bytes; a renderer's handle is its index. With
// occlusion data loaded, the first nodes are the static renderers in the order of the data's objects (so a
// query's object indices are scene handles); the rest are dynamic and removed by swapping with the last node.
//
// While culling callbacks run the scene is locked: adding fails with -1 and removals wait for FinishCamera.

#include "Runtime/Core/Geometry/AABB.h"

#include <cstdint>
#include <vector>

class BaseRenderer;
class IntermediateRendererList;
class Renderer;
struct OcclusionData;
struct OcclusionQuery;
class SceneSettings;

struct RendererSlot
{
    // The renderer scene lists Renderer components only; the one-frame lists their own renderers. Null for the
    // placeholder of a missing static object.
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t reorderIndex = -1;
    uint32_t lodGroupIndex = 0; // 0 = not in a LOD group
    uint32_t lodIndexMask = 0;  // bit i: the renderer belongs to LOD i; 0 = always eligible
    uint8_t needsCullCallback = 0;
    uint8_t boundsDirty = 0;
    uint8_t pendingRemoval = 0;
};

// Visibility byte bits.
enum : uint8_t
{
    kSeenThisFrame = 1,
    kSeenLastFrame = 2,
    kBecameVisibleSent = 4,
};

class RendererScene
{
  public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new handle, or -1 while the scene is locked.
    int InsertRenderer(Renderer& renderer);
    // The renderer that was there (null for a bad handle, reported as "Invalid SceneHandle").
    Renderer* EraseRenderer(int handle);
    void MarkBoundsDirty(int handle);
    void RefreshStaleBounds();

    // The visible static and dynamic indices of one cull (dynamic ones counted from the first dynamic node).
    void MarkSeenThisFrame(const std::vector<int>& visibleStatic, const std::vector<int>& visibleDynamic);
    void ReportNoLongerSeen();
    // The one-frame renderers every camera sees; emptied once per frame after all cameras have rendered.
    IntermediateRendererList& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    void ClearIntermediateRenderers();

    void FlagOcclusionRebuild();
    void PrepareForCamera();
    void FinishCamera();
    void AdjustLock(int delta) { m_LockCount = static_cast<uint32_t>(static_cast<int>(m_LockCount) + delta); }
    bool IsLocked() const { return m_LockCount != 0; }

    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    int GetStaticCount() const { return m_StaticCount; }
    RendererSlot& GetNode(int handle) { return m_Nodes[handle]; }
    const AABB& GetBounds(int handle) const { return m_Bounds[handle]; }
    // The renderer refreshed its node: its bounds entry, and the dirty mark cleared.
    void StoreFreshBounds(int handle, const AABB& bounds)
    {
        m_Bounds[handle] = bounds;
        m_Nodes[handle].boundsDirty = 0;
    }
    uint8_t GetVisibility(int handle) const { return m_Visibility[handle]; }
    const OcclusionData* GetOcclusionData() const { return m_OcclusionData; }
    OcclusionQuery* GetOcclusionQuery() const { return m_OcclusionQuery; }
    const std::vector<uint8_t>& GetPortalState() const { return m_PortalState; }
    // Whether the scene's static part follows this scene settings' data (its destruction drops the state).
    bool UsesOcclusionDataOf(const SceneSettings& settings) const { return m_OcclusionOwner == &settings; }
    void DropOcclusionState();
    // The component of a scene node (every renderer of the scene is one); null for a placeholder.
    static Renderer* ComponentOf(const RendererSlot& node);

  private:
    void RebuildStaticPart();
    void SwapNodes(int a, int b);
    void RemoveNodeAt(int handle);

    std::vector<RendererSlot> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_Visibility;
    std::vector<int> m_DirtyList;
    std::vector<int> m_PendingRemovals;
    const OcclusionData* m_OcclusionData = nullptr;
    const SceneSettings* m_OcclusionOwner = nullptr;
    OcclusionQuery* m_OcclusionQuery = nullptr;
    std::vector<uint8_t> m_PortalState;
    int m_StaticCount = 0;
    uint32_t m_LockCount = 0;
    IntermediateRendererList* m_IntermediateRenderers = nullptr; // owned
    bool m_OcclusionDataChanged = false;
};

RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
void MakeRendererScene();
void DisposeRendererScene();
