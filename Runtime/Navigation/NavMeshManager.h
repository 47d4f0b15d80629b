#pragma once
// NavMeshManager: the one navigation manager of the process. It loads the scene's mesh into the crowd, keeps
// registries of the live agents, obstacles and off-mesh links (each component stores its index in its registry; removal
// moves the last entry into the freed place), owns the carving registry and runs the navigation step of every frame,
// which the player loop calls after the mouse-event messages and before the behaviours' Update.
//
// The crowd exists exactly while a mesh with at least one tile is loaded. Components stay registered while it
// is gone, with their crowd handles cleared, and are placed again by the next load.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshCarving.h"

#include <cstdint>

class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class dtHeightQuery;

class NavMeshManager
{
  public:
    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The frame's step: carving, link updates, then (with a delta time other than 0) the crowd update, the
    // agents' post-crowd steps and their transform write-backs.
    void Update();

    // Makes the crowd work on the store (null, or a store without tiles, unloads).
    void LoadNavMesh(const dtNavMesh* navMesh, const dtHeightQuery* heightQuery);
    // Takes every component out of the crowd and destroys the crowd.
    void UnloadNavMesh();
    // Unloads when the crowd works on this store.
    void OnNavMeshDestroyed(const dtNavMesh* navMesh);

    dtNavMeshQuery* GetNavMeshQuery() const { return m_Crowd != nullptr ? m_Crowd->query() : nullptr; }
    const dtNavMesh* GetNavMesh() const;
    dtAgentCrowd* GetCrowd() const { return m_Crowd; }
    NavMeshCarving* GetCarving() const { return m_Carving; }

    void RegisterAgent(NavMeshAgent& agent, int& outIndex);
    void UnregisterAgent(int& inOutIndex);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& outIndex);
    void UnregisterObstacle(int& inOutIndex);
    void RegisterOffMeshLink(OffMeshLink& link, int& outIndex);
    void UnregisterOffMeshLink(int& inOutIndex);

    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const dynamic_array<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    const dynamic_array<OffMeshLink*>& GetOffMeshLinks() const { return m_OffMeshLinks; }

    // Avoidance quality sets 1..4: copies of set 0 with these velocity-sampling divisions, rings and depth.
    struct AvoidanceQuality
    {
        uint8_t divisions;
        uint8_t rings;
        uint8_t depth;
    };
    static constexpr AvoidanceQuality kAvoidanceQualities[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    static constexpr int kCrowdAgentCapacity = 4; // grows as agents are added
    static constexpr int kPathIterationsPerUpdate = 100;
    // The crowd's placement search reaches this many tile radii around an agent.
    static constexpr float kPlacementRadii = 10.0f;

  private:
    struct AgentTraversal
    {
        int agent;
        int slot;
        int linkIndex; // stored connection index in its tile, -1 for a run-time connection
        uint32_t userId;
    };

    void EnsureCarving();
    bool InitializeCrowd(const dtNavMesh& navMesh, const dtHeightQuery* heightQuery);
    void SetupAvoidanceQualities();
    void AddAllToCrowd();
    void RemoveAllFromCrowd();
    void UpdateCarving();
    void UpdateOffMeshLinks();
    void CollectAgentOffMeshLinks(dynamic_array<AgentTraversal>& out) const;
    void RestoreAgentOffMeshLinks(const dynamic_array<AgentTraversal>& traversals);

    dynamic_array<NavMeshAgent*> m_Agents;
    dynamic_array<NavMeshObstacle*> m_Obstacles;
    dynamic_array<OffMeshLink*> m_OffMeshLinks;
    NavMeshCarving* m_Carving = nullptr;
    dtAgentCrowd* m_Crowd = nullptr;
};

// The process-wide manager; null outside the navigation settings class's initialisation and clean-up.
NavMeshManager* GetNavMeshManagerPtr();
NavMeshManager& GetNavMeshManager();
// Create and destroy the process-wide manager (the navigation settings class's initialisation and clean-up).
void CreateNavMeshManager();
void DestroyNavMeshManager();
// The player loop's navigation step: the manager's Update when there is a manager.
void NavMeshManagerFrameStep();
