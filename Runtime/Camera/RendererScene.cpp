/*
 * Keeps renderers, their bounds and their visibility bytes in three arrays that change together,
 * so one handle indexes all of them through insertion, removal and reordering. A camera calls
 * PrepareForCamera, which rebuilds the static part if it was flagged, then marks what the cull
 * saw, and FinishCamera carries out the removals queued while the scene was locked.
 * ReportNoLongerSeen ages the visibility bytes between frames. Code that moves a node must tell
 * its renderer the new handle, since the renderer finds its node by nothing else.
 */
#include "Runtime/Camera/RendererScene.h"

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"

#include <algorithm>

namespace
{
RendererScene* g_RendererScene = nullptr;
} // namespace

RendererScene::RendererScene() : m_IntermediateRenderers(new IntermediateRendererList) {}

RendererScene::~RendererScene()
{
    DropOcclusionState();
    delete m_IntermediateRenderers;
}

void RendererScene::ClearIntermediateRenderers()
{
    m_IntermediateRenderers->Resize(0);
}

// The handle is returned but not stored in the renderer, so the caller has to record it. The zero
// visibility byte makes the first cull that sees the node send BecameVisible.
int RendererScene::InsertRenderer(Renderer& renderer)
{
    if (IsLocked())
        return -1;
    RendererSlot slot;
    slot.renderer = &renderer;
    slot.layer = static_cast<uint32_t>(renderer.GetLayer());
    m_Nodes.push_back(slot);
    m_Bounds.push_back(renderer.GetWorldAABB());
    m_Visibility.push_back(0);
    return static_cast<int>(m_Nodes.size()) - 1;
}

// Fills the hole with the last node, so the order of the nodes is not kept. With five nodes,
// removing handle 1 moves node 4 to place 1 and tells its renderer so; removing the last node
// moves nothing. The handle must be in range, which callers check.
void RendererScene::RemoveNodeAt(int handle)
{
    const int last = static_cast<int>(m_Nodes.size()) - 1;
    if (handle != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last];
        // The dirty list still holds the node's old handle, which is now past the end and would be
        // skipped, so the new handle is queued as well.
        if (m_Nodes[handle].boundsDirty != 0)
            m_DirtyList.push_back(handle);
        ComponentOf(m_Nodes[handle])->SetSceneHandle(handle);
    }
    else if (handle != last)
    {
        // The last node is a placeholder; it moves without a renderer to tell.
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last];
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

Renderer* RendererScene::EraseRenderer(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(m_Nodes.size()))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    RendererSlot& node = m_Nodes[handle];
    Renderer* renderer = ComponentOf(node);
    if (IsLocked())
    {
        // The flag keeps a second request for the same node from queuing its handle twice, as the
        // second pass would remove whichever node had moved into that place.
        if (node.pendingRemoval == 0)
            m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        return renderer;
    }
    if (handle < m_StaticCount)
    {
        // The slot's position is fixed by the occlusion data: it stays as a placeholder.
        node.renderer = nullptr;
        node.pendingRemoval = 0;
        m_Visibility[handle] = 0;
        return renderer;
    }
    RemoveNodeAt(handle);
    return renderer;
}

void RendererScene::MarkBoundsDirty(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(m_Nodes.size()) || m_Nodes[handle].boundsDirty != 0)
        return;
    m_Nodes[handle].boundsDirty = 1;
    m_DirtyList.push_back(handle);
}

void RendererScene::RefreshStaleBounds()
{
    for (int handle : m_DirtyList)
    {
        // A handle can outlive its node when the array has shrunk since it was queued, and a
        // cleared mark means StoreFreshBounds or an earlier entry has already done the work.
        if (handle >= static_cast<int>(m_Nodes.size()) || m_Nodes[handle].boundsDirty == 0)
            continue;
        if (m_Nodes[handle].renderer != nullptr)
            m_Bounds[handle] = m_Nodes[handle].renderer->GetWorldAABB();
        m_Nodes[handle].boundsDirty = 0;
    }
    m_DirtyList.clear();
}

void RendererScene::MarkSeenThisFrame(const std::vector<int>& visibleStatic, const std::vector<int>& visibleDynamic)
{
    const int count = static_cast<int>(m_Nodes.size());
    for (int index : visibleStatic)
        if (index >= 0 && index < m_StaticCount)
            m_Visibility[index] |= kSeenThisFrame;
    for (int index : visibleDynamic)
        if (index >= 0 && m_StaticCount + index < count)
            m_Visibility[m_StaticCount + index] |= kSeenThisFrame;

    // OnBecameVisible runs scripts: additions fail and removals wait while it does.
    AdjustLock(1);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Equality with the single bit means seen now, not seen last frame and not yet told. After
        // the call the byte is 5, so another camera that sees the node in the same frame leaves it
        // at 5 and sends nothing.
        if (m_Visibility[i] != kSeenThisFrame || m_Nodes[i].renderer == nullptr)
            continue;
        m_Nodes[i].renderer->BecameVisible();
        m_Visibility[i] |= kBecameVisibleSent;
    }
    AdjustLock(-1);
}

void RendererScene::ReportNoLongerSeen()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Visibility[i] == kSeenLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->BecameInvisible();
        // The shift turns this frame's bit into last frame's and drops the rest: 5 becomes 2. If
        // the node is seen again, 2 grows to 3 and returns to 2 without a message; if not, it is
        // still 2 at the next call, BecameInvisible is sent and the byte falls to 0.
        m_Visibility[i] = static_cast<uint8_t>((m_Visibility[i] << 1) & kSeenLastFrame);
    }
}

void RendererScene::FlagOcclusionRebuild()
{
    // The old state goes at once, while the rebuild waits for PrepareForCamera, so several calls
    // before the next camera cost one rebuild.
    DropOcclusionState();
    m_OcclusionDataChanged = true;
}

void RendererScene::PrepareForCamera()
{
    if (!m_OcclusionDataChanged)
        return;
    m_OcclusionDataChanged = false;
    RebuildStaticPart();
}

void RendererScene::FinishCamera()
{
    if (m_PendingRemovals.empty())
        return;
    std::vector<int> pending;
    // The list is taken out before the loop because EraseRenderer appends to m_PendingRemovals if
    // the scene is still locked. The flag cleared below lets such a node be queued again for the
    // next call.
    pending.swap(m_PendingRemovals);
    // Highest first, so a swap-removal never moves a node that is still to be removed.
    std::sort(pending.begin(), pending.end());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        if (*it < static_cast<int>(m_Nodes.size()))
            m_Nodes[*it].pendingRemoval = 0;
        EraseRenderer(*it);
    }
}

void RendererScene::DropOcclusionState()
{
    OcclusionKit& kit = GetOcclusionKit();
    // The query was handed a pointer to the storage of m_PortalState, so it is destroyed before
    // that vector is cleared.
    if (m_OcclusionQuery != nullptr)
        kit.DestroyQuery(m_OcclusionQuery);
    m_OcclusionQuery = nullptr;
    m_PortalState.clear();
    m_OcclusionData = nullptr;
    m_OcclusionOwner = nullptr;
    m_StaticCount = 0;
    for (RendererSlot& node : m_Nodes)
        node.reorderIndex = -1;
    // Placeholders exist only for the static part; without it they go.
    for (int i = 0; i < static_cast<int>(m_Nodes.size());)
    {
        if (m_Nodes[i].renderer == nullptr)
            RemoveNodeAt(i); // re-check the node moved into this place
        else
            ++i;
    }
}

void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    if (m_Nodes[a].renderer != nullptr)
        ComponentOf(m_Nodes[a])->SetSceneHandle(a);
    if (m_Nodes[b].renderer != nullptr)
        ComponentOf(m_Nodes[b])->SetSceneHandle(b);
}

void RendererScene::RebuildStaticPart()
{
    // Stale bounds are settled first because the dirty list holds handles and SwapNodes does not
    // rewrite them; a node moved while dirty would lose its refresh.
    RefreshStaleBounds();
    DropOcclusionState();

    SceneSettings* settings = GetSceneSettingsPtr();
    const OcclusionData* data = settings != nullptr ? settings->GetOcclusionData() : nullptr;
    if (data == nullptr)
        return;
    OcclusionKit& kit = GetOcclusionKit();
    const int objectCount = kit.GetObjectCount(*data);
    const int objectEntries = static_cast<int>(settings->m_PVSObjectsArray.size());
    for (int i = 0; i < objectCount; ++i)
    {
        // An index outside the renderer list selects nothing; its object keeps a placeholder so that the
        // query's object indices stay scene handles.
        const int user = kit.GetObjectUserIndex(*data, i);
        Object* object = user >= 0 && user < objectEntries
                             ? ResolveInstanceID(settings->m_PVSObjectsArray[user].m_InstanceID)
                             : nullptr;
        Renderer* renderer = dynamic_cast<Renderer*>(object);
        int handle = -1;
        // The handle is trusted only if the node there points back to this renderer. A reorder
        // index other than -1 means an earlier object has already claimed the node, so a renderer
        // listed twice gets a placeholder for its second object.
        if (renderer != nullptr && renderer->IsInScene() && renderer->GetSceneHandle() < GetNodeCount() &&
            m_Nodes[renderer->GetSceneHandle()].renderer == static_cast<BaseRenderer*>(renderer) &&
            m_Nodes[renderer->GetSceneHandle()].reorderIndex == -1)
        {
            handle = renderer->GetSceneHandle();
        }
        else
        {
            m_Nodes.push_back(RendererSlot{});
            m_Bounds.push_back(AABB::zero);
            m_Visibility.push_back(0);
            handle = GetNodeCount() - 1;
        }
        m_Nodes[handle].reorderIndex = i;
    }

    // Permute by cycles so that the node with reorder index i ends at position i.
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        // Each swap brings one node to its final place, so the loop ends. With indices 2, -1, 0, 1
        // for A, B, C, D, the first swap gives C, B, A, D; place 1 is passed over because B has no
        // index, and D later swaps itself there, giving C, D, A, B. The indices are distinct and
        // below the node count, since every object received its own node.
        while (m_Nodes[i].reorderIndex != -1 && m_Nodes[i].reorderIndex != i)
            SwapNodes(i, m_Nodes[i].reorderIndex);
    }
    for (RendererSlot& node : m_Nodes)
        node.reorderIndex = -1;
    m_StaticCount = objectCount;
    m_OcclusionData = data;
    m_OcclusionOwner = settings;
    m_OcclusionQuery = kit.CreateQuery(*data);

    const int portalCount = kit.GetPortalCount(*data);
    if (portalCount > 0 && !settings->m_PVSPortalsArray.empty() && m_OcclusionQuery != nullptr)
    {
        // The vector must not be resized while the query lives, because the kit receives its
        // address and size here.
        m_PortalState.assign(static_cast<size_t>(portalCount), 0);
        kit.BindPortalState(*m_OcclusionQuery, m_PortalState.data(), m_PortalState.size());
        // Portal components are not part of this build: no entry names a live portal, so every gate stays
        // closed. An index outside the portal list is skipped either way.
    }
}

Renderer* RendererScene::ComponentOf(const RendererSlot& node)
{
    return static_cast<Renderer*>(node.renderer);
}

// May be called only between MakeRendererScene and DisposeRendererScene; code that can run outside
// that span uses GetRendererScenePtr and tests for null.
RendererScene& GetRendererScene()
{
    return *g_RendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return g_RendererScene;
}

void MakeRendererScene()
{
    // The one-frame renderers' pools live as long as the scene that lists them.
    CreateIntermediateRendererPools();
    if (g_RendererScene == nullptr)
        g_RendererScene = new RendererScene;
}

void DisposeRendererScene()
{
    // The scene goes before the pools that its one-frame renderers come from, and the null pointer
    // tells later callers, such as the destructor of SceneSettings, that no scene is left.
    delete g_RendererScene;
    g_RendererScene = nullptr;
    DestroyIntermediateRendererPools();
}
