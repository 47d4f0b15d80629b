/*
 * Drives navigation for the scene: one process-wide manager keeps the crowd, the carving registry
 * and the registries of agents, obstacles and off-mesh links in step. Loading a mesh builds the
 * crowd and then places the registered components; unloading takes them out before the crowd is
 * deleted. The frame step runs carving and link updates first, and since carving can drop
 * connections that agents are crossing, those crossings are recorded before and restored after.
 * The crowd then moves and the agents take up its results. While m_Crowd is null the frame step
 * does nothing.
 */
#include "Runtime/Navigation/NavMeshManager.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavTileStore.h"
#include "Runtime/Navigation/OffMeshLink.h"

namespace
{
NavMeshManager* g_NavMeshManager = nullptr;

// The size before the push is the slot the entry gets. Duplicates are not looked for, so a caller
// must not register an entry that already holds an index.
template <class T> void RegisterIn(dynamic_array<T*>& registry, T& entry, int& outIndex)
{
    outIndex = static_cast<int>(registry.size());
    registry.push_back(&entry);
}

// Moves the last entry into the freed place and tells it its new index.
template <class T> void UnregisterFrom(dynamic_array<T*>& registry, int& inOutIndex)
{
    // Copied before the reset, because inOutIndex can be the entry's own field, as it is for
    // obstacles. A repeated call then arrives with -1 and leaves the registry alone.
    const int index = inOutIndex;
    inOutIndex = -1;
    if (index < 0 || index >= static_cast<int>(registry.size()))
        return;
    const int last = static_cast<int>(registry.size()) - 1;
    // With A, B and C registered, removing index 0 puts C in slot 0, sets its index to 0 and
    // shrinks the registry to two. Removing C itself must skip the move, which would write 2 back
    // over the -1 just set.
    if (index != last)
    {
        registry[index] = registry[last];
        registry[index]->RegistryIndex() = index;
    }
    registry.resize(static_cast<size_t>(last));
}
} // namespace

NavMeshManager::NavMeshManager() = default;

NavMeshManager::~NavMeshManager()
{
    // The component registries hold borrowed pointers; what the manager owns and deletes is the
    // crowd and the carving registry.
    if (m_Crowd != nullptr)
    {
        m_Crowd->purge();
        delete m_Crowd;
        m_Crowd = nullptr;
    }
    delete m_Carving;
    m_Carving = nullptr;
}

const dtNavMesh* NavMeshManager::GetNavMesh() const
{
    // The crowd's query is the source of the answer, so without a crowd there is no current mesh,
    // whatever was loaded before.
    const dtNavMeshQuery* query = GetNavMeshQuery();
    return query != nullptr ? query->navMesh() : nullptr;
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& outIndex)
{
    RegisterIn(m_Agents, agent, outIndex);
}

void NavMeshManager::UnregisterAgent(int& inOutIndex)
{
    UnregisterFrom(m_Agents, inOutIndex);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& outIndex)
{
    RegisterIn(m_Obstacles, obstacle, outIndex);
}

void NavMeshManager::UnregisterObstacle(int& inOutIndex)
{
    UnregisterFrom(m_Obstacles, inOutIndex);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& outIndex)
{
    RegisterIn(m_OffMeshLinks, link, outIndex);
}

void NavMeshManager::UnregisterOffMeshLink(int& inOutIndex)
{
    UnregisterFrom(m_OffMeshLinks, inOutIndex);
}

void NavMeshManager::EnsureCarving()
{
    if (m_Carving == nullptr)
        m_Carving = new NavMeshCarving();
}

void NavMeshManager::LoadNavMesh(const dtNavMesh* navMesh, const dtHeightQuery* heightQuery)
{
    // Has to come before AddAllToCrowd: an obstacle's UpdateCarveRegistration returns early while
    // there is no carving registry. Once made, the registry outlives unloads and is reused by
    // later loads.
    EnsureCarving();
    const dtMeshTile* first = navMesh != nullptr ? navMesh->tileByIndex(0) : nullptr;
    if (navMesh == nullptr || navMesh->tileCount() == 0 || first == nullptr || first->header == nullptr)
    {
        UnloadNavMesh();
        return;
    }
    // A failed start can leave a crowd object behind, so the unload clears it and the "crowd
    // exists only with a mesh" rule holds.
    if (!InitializeCrowd(*navMesh, heightQuery))
    {
        UnloadNavMesh();
        return;
    }
    SetupAvoidanceQualities();
    AddAllToCrowd();
}

bool NavMeshManager::InitializeCrowd(const dtNavMesh& navMesh, const dtHeightQuery* heightQuery)
{
    // A crowd left from an earlier load is kept and merely pointed at the new mesh, so its agents
    // keep their handles and get OnNavMeshChanged in AddAllToCrowd.
    if (m_Crowd == nullptr)
    {
        m_Crowd = new dtAgentCrowd();
        if (!m_Crowd->init(kCrowdAgentCapacity, kPathIterationsPerUpdate))
            return false;
    }
    // Tile 0 and its header were checked by LoadNavMesh, and its radius stands for the whole mesh.
    // A tile radius of 0.5 gives a placement reach of 5.
    const dtTileHeader& header = *navMesh.tileByIndex(0)->header;
    if (!m_Crowd->setNavMesh(&navMesh, kPlacementRadii * header.radius))
        return false;
    m_Crowd->setHeightQuery(heightQuery);
    return true;
}

void NavMeshManager::SetupAvoidanceQualities()
{
    // Set 0 is read once and left as it is. The table has no entry for it, hence set - 1: set 1
    // takes {5, 2, 1} and set 4 takes {7, 3, 3}.
    const dtAvoidanceParams base = m_Crowd->getAvoidanceParams(0);
    for (int set = 1; set < dtAgentCrowd::kAvoidanceParamSets; ++set)
    {
        dtAvoidanceParams params = base;
        params.divisions = kAvoidanceQualities[set - 1].divisions;
        params.rings = kAvoidanceQualities[set - 1].rings;
        params.depth = kAvoidanceQualities[set - 1].depth;
        m_Crowd->setAvoidanceParams(set, params);
    }
}

void NavMeshManager::AddAllToCrowd()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        NavMeshAgent* agent = m_Agents[i];
        // A handle of -1 means the agent is not in the crowd, either because it was registered
        // without a mesh or because an unload took it out.
        if (agent->GetCrowdHandle() == -1)
            agent->AddToCrowd();
        else
            agent->OnNavMeshChanged();
    }
    // A carving obstacle goes into the carving registry instead of the crowd, which exists now even when the
    // obstacle woke before the first load; either way it is checked for a re-cut.
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshLoaded();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->ResetLink();
}

// The registries keep their entries, which is how the next load finds the components again.
void NavMeshManager::RemoveAllFromCrowd()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->RemoveFromCrowd();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->Clear();
}

void NavMeshManager::UnloadNavMesh()
{
    // Must run while the crowd still exists, since an obstacle hands its handle back to the crowd
    // it gets from the manager.
    RemoveAllFromCrowd();
    if (m_Crowd != nullptr)
    {
        m_Crowd->purge();
        delete m_Crowd;
        m_Crowd = nullptr;
    }
}

void NavMeshManager::OnNavMeshDestroyed(const dtNavMesh* navMesh)
{
    // GetNavMesh is null without a crowd, so the null test keeps a null argument from matching it.
    if (navMesh != nullptr && GetNavMesh() == navMesh)
        UnloadNavMesh();
}

void NavMeshManager::UpdateCarving()
{
    // Without a change reported by the carving registry, links and agents are left untouched.
    if (m_Carving == nullptr || !m_Carving->Update())
        return;
    // Run-time connections are cleared before the links are reset, and agents follow last so that
    // they meet the finished mesh.
    if (NavMeshSettings* settings = GetNavMeshSettings())
        if (dtNavMesh* tiles = settings->GetNavMeshTiles())
            tiles->clearRuntimeLinks();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->ResetLink();
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        NavMeshAgent* agent = m_Agents[i];
        if (agent->GetCrowdHandle() == -1)
            agent->AddToCrowd();
        else
            agent->OnNavMeshChanged();
    }
}

void NavMeshManager::UpdateOffMeshLinks()
{
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->Update();
}

void NavMeshManager::CollectAgentOffMeshLinks(dynamic_array<AgentTraversal>& out) const
{
    const dtNavMesh* mesh = GetNavMesh();
    if (mesh == nullptr)
        return;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const int handle = m_Agents[i]->GetCrowdHandle();
        if (handle == -1)
            continue;
        // A connection of 0 means the agent is not crossing any link.
        const dtPolyRef ref = m_Crowd->getTraversal(handle).connection;
        if (ref == 0)
            continue;
        // A connection stored in the tile is remembered by slot and index, with userId left at 0.
        // A run-time one has k = -1 and is remembered by its user id instead; with neither, it
        // could not be found again and is skipped.
        const int k = mesh->offMeshLinkIndex(ref);
        uint32_t userId = 0;
        if (k == -1 && dtStatusFailed(mesh->offMeshUserId(ref, &userId)))
            userId = 0;
        if (k == -1 && userId == 0)
            continue;
        out.push_back(AgentTraversal{static_cast<int>(i), static_cast<int>(mesh->decodeSlot(ref)), k, userId});
    }
}

void NavMeshManager::RestoreAgentOffMeshLinks(const dynamic_array<AgentTraversal>& traversals)
{
    const dtNavMesh* mesh = GetNavMesh();
    if (mesh == nullptr)
        return;
    for (const AgentTraversal& traversal : traversals)
    {
        dtPolyRef ref = 0;
        // The id is looked up afresh and its class checked, because the link may have been
        // destroyed since the crossing was recorded.
        Object* named = traversal.userId != 0 ? Object::FindLiveObject(static_cast<int>(traversal.userId)) : nullptr;
        if (named != nullptr && named->IsDerivedFrom(OffMeshLink::kClassID))
            ref = static_cast<OffMeshLink*>(named)->GetRuntimeRef();
        else
            ref = mesh->offMeshLinkRef(traversal.slot, traversal.linkIndex);
        // The recorded agent number is a position in m_Agents, so agents must not be registered or
        // unregistered between collecting and restoring. A ref of 0 leaves the agent's current one
        // unchanged.
        if (ref != 0)
            m_Agents[traversal.agent]->SetCurrentOffMeshLinkRef(ref);
    }
}

void NavMeshManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->query() == nullptr)
        return;
    dynamic_array<AgentTraversal> traversals;
    // Taken before UpdateCarving, which may clear the run-time connections these agents are on.
    CollectAgentOffMeshLinks(traversals);
    UpdateCarving();
    UpdateOffMeshLinks();
    RestoreAgentOffMeshLinks(traversals);

    // Carving and links have already run at this point, so they stay current while the game is
    // paused.
    auto* time = static_cast<TimeManager*>(GetTimeManagerPtr());
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (deltaTime == 0.0f) // a paused game moves nothing
        return;
    m_Crowd->update(deltaTime);
    // Two passes: every agent has finished its post-crowd step before the first transform is
    // written.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateAfterCrowd();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateTransform(deltaTime);
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return g_NavMeshManager;
}

// Dereferences without a test, so it may be called only between CreateNavMeshManager and
// DestroyNavMeshManager.
NavMeshManager& GetNavMeshManager()
{
    return *g_NavMeshManager;
}

void CreateNavMeshManager()
{
    // A second call keeps the existing manager and its registrations.
    if (g_NavMeshManager == nullptr)
        g_NavMeshManager = new NavMeshManager();
}

void DestroyNavMeshManager()
{
    delete g_NavMeshManager;
    g_NavMeshManager = nullptr;
}

void NavMeshManagerFrameStep()
{
    if (g_NavMeshManager != nullptr)
        g_NavMeshManager->Update();
}
