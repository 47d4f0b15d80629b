#pragma once
// dtAgentCrowd moves the navigation agents of a scene over one tile store. Each agent owns a slot addressed by
// its handle (the slot index, reused through a free list); agents ask for a destination by a move request,
// paths are planned asynchronously by the path request queue, and every update steers the agents along their
// corridors with separation, velocity-obstacle avoidance and collision resolution, and traverses off-mesh
// connections. The per-frame steering runs in six phases; the parallel ones are split into contiguous ranges
// of the active agent list and run on the job scheduler's workers while the main thread waits on the group.
//
// Files: NavCrowd.cpp (set-up, agents, obstacles, move requests, the update's preparation), NavCrowdSteering.cpp
// (the steering phases and their jobs).

#include "Runtime/Navigation/NavAgentCorridor.h"
#include "Runtime/Navigation/NavAvoidance.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavNeighbourGrid.h"
#include "Runtime/Navigation/NavPathRequestQueue.h"
#include "Runtime/Navigation/NavWallBoundary.h"

#include <cstdint>

// Update flags of an agent.
constexpr uint8_t kAgentAvoidance = 1;       // neighbours and obstacle avoidance
constexpr uint8_t kAgentTraverseOffMesh = 2; // the crowd animates off-mesh connections itself
constexpr uint8_t kAgentArrivalBraking = 4;

// Agent states.
constexpr uint8_t kAgentIdle = 0;
constexpr uint8_t kAgentWalking = 1;
constexpr uint8_t kAgentTraversing = 2;
constexpr uint8_t kAgentWaiting = 3; // at the start of a connection another agent is traversing

// What the agent component gives the crowd for one agent.
struct dtAgentParams
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f; // units per second squared
    float maxSpeed = 3.5f;        // units per second
    int32_t avoidanceWeight = 50; // higher is more important: a lighter neighbour gives way entirely
    uint8_t updateFlags = kAgentAvoidance | kAgentTraverseOffMesh | kAgentArrivalBraking;
    uint8_t avoidanceQuality = 0; // index of an avoidance parameter set, 0..4
    uint32_t walkableMask = 0xFFFFFFFFu;
};

struct dtAgentNeighbour
{
    int32_t index; // active agent position, or the active agent count plus the obstacle position
    float key;     // contact time, smaller is nearer
};

struct dtAgentRecord
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    dtAgentCorridor corridor;
    dtWallBoundary boundary;
    float radius = 0.0f;
    float height = 0.0f;
    float maxAcceleration = 0.0f;
    float maxSpeed = 0.0f;
    int32_t avoidanceWeight = 0;
    uint8_t updateFlags = 0;
    uint8_t avoidanceQuality = 0;
    dtAgentNeighbour neighbours[kMaxNeighbours] = {};
    int32_t neighbourCount = 0; // while the slot is free, the next free slot (-1 ends the list)
    dtPolyRef cornerRefs[kMaxCorners] = {};
    float cornerPoints[kMaxCorners * 3] = {};
    uint8_t cornerFlags[kMaxCorners] = {};
    int32_t cornerCount = 0;
    float position[3] = {0, 0, 0};
    float displacement[3] = {0, 0, 0};
    float desiredVelocity[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float newVelocity[3] = {0, 0, 0};
    float previousPosition[3] = {0, 0, 0}; // the frame's measured velocity after the update
    float remainingDistance = -1.0f;       // -1 not computed yet, +infinity unknown
    float topologyTimer = 0.0f;            // seconds
    float desiredSpeed = 0.0f;
    uint8_t state = kAgentIdle;
    uint8_t active = 0;
    uint8_t stopped = 0;
    uint8_t braking = 0;
    uint8_t movePending = 0;
};

struct dtLinkTraversal
{
    float startPoint[3] = {0, 0, 0};
    float connectionStart[3] = {0, 0, 0};
    float connectionEnd[3] = {0, 0, 0};
    dtPolyRef connection = 0;
    float t = 0.0f;
    float tmax = 0.0f;
};

struct dtMoveRequest
{
    static constexpr int kMaxPrePath = 32;
    uint8_t state = 0; // 0 finished, 1 installed, 2 new, 3 waiting for the path queue, 4 adjustment only
    int32_t agent = -1;
    dtPolyRef targetRef = 0;
    float targetPoint[3] = {0, 0, 0};
    uint32_t pathRequest = 0;
    dtPolyRef adjustRef = 0;
    float adjustPoint[3] = {0, 0, 0};
    dtPolyRef prePath[kMaxPrePath] = {};
    int32_t prePathCount = 0;
};

struct dtCrowdObstacle
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float radius = 0.0f;
    float height = 0.0f;
};

class dtAgentCrowd
{
  public:
    static constexpr int kAvoidanceParamSets = 5;
    static constexpr int kMaxPath = 256;
    static constexpr int kMaxJobs = 16;
    static constexpr int kAgentsPerJob = 50;
    static constexpr int kPathQueueNodes = 4096;
    static constexpr int kCrowdQueryNodes = 512;

    dtAgentCrowd();
    ~dtAgentCrowd();
    dtAgentCrowd(const dtAgentCrowd&) = delete;
    dtAgentCrowd& operator=(const dtAgentCrowd&) = delete;

    // Set-up.
    bool init(int agentCapacity, int pathIterationBudget);
    bool setNavMesh(const dtNavMesh* navMesh, float agentRadius);
    void setHeightQuery(const dtHeightQuery* heightQuery);
    void setAvoidanceParams(int index, const dtAvoidanceParams& params);
    const dtAvoidanceParams& getAvoidanceParams(int index) const;
    void purge();

    // Agents; handles are slot indices, -1 when absent.
    bool addAgent(int* outHandle, const float* point, const dtAgentParams& params);
    void removeAgent(int* inOutHandle);
    void updateAgentParams(int handle, const dtAgentParams& params);
    void setAreaCosts(int handle, const float* costs, int count);
    void moveAgent(int handle, const float* point);
    bool replaceAgent(int handle);
    void resetMove(int handle);
    bool requestMoveTarget(int handle, dtPolyRef ref, const float* point);
    bool adjustMoveTarget(int handle, dtPolyRef ref, const float* point);
    void setStopped(int handle) { m_agents[handle].stopped = 1; }
    void clearStopped(int handle) { m_agents[handle].stopped = 0; }
    const dtAgentRecord& getAgent(int handle) const { return m_agents[handle]; }
    dtAgentRecord& getAgent(int handle) { return m_agents[handle]; }
    const dtQueryFilter& getAgentFilter(int handle) const { return m_filters[handle]; }
    const dtLinkTraversal& getTraversal(int handle) const { return m_traversals[handle]; }
    void setTraversalRef(int handle, dtPolyRef ref) { m_traversals[handle].connection = ref; }
    float remainingDistance(int handle);
    void releaseTraversal(int slot);
    bool isConnectionInUse(dtPolyRef ref) const;
    void markConnectionInUse(dtPolyRef ref);

    // Obstacles; indices -1 when absent.
    bool addObstacle(int* outIndex);
    void removeObstacle(int* inOutIndex);
    void setObstaclePosition(int index, const float* position);
    void setObstacleVelocity(int index, const float* velocity);
    void setObstacleShape(int index, float radius, float height);
    const dtCrowdObstacle& getObstacle(int index) const { return m_obstacles[index]; }

    // One frame of dt seconds; the active agent count.
    int update(float dt);

    int agentCapacity() const { return m_agentCapacity; }
    int obstacleCapacity() const { return m_obstacleCapacity; }
    int moveRequestCount() const { return m_moveRequestCount; }
    const dtMoveRequest& moveRequest(int i) const { return m_moveRequests[i]; }
    const dtNeighbourGrid* grid() const { return m_grid; }
    dtPathRequestQueue& pathQueue() { return m_pathQueue; }
    dtNavMeshQuery* query() { return m_query; }
    const float* placementExtents() const { return m_placementExtents; }
    int activeAgentCount() const { return m_activeAgentCount; }
    const int32_t* activeAgents() const { return m_activeAgents; }

    // The job split: 1 job for workerCount 0 or fewer than 50 agents, else min(A / 50, 4w + 4, 16).
    static int jobCount(int activeAgents, int workerCount);
    // Job k takes the next floor(R / (n - k)) agents, R those not yet assigned; outBegin has n + 1 entries.
    static void splitRanges(int activeAgents, int jobs, int* outBegin);

    // The steering helpers shared with the remaining distance.
    static float pathLength(const dtAgentRecord& agent);
    static float distanceToGoal(const dtAgentRecord& agent, float range);

  private:
    struct JobRange
    {
        dtAgentCrowd* crowd = nullptr;
        int begin = 0;
        int end = 0;
        int phase = 0;
        float dt = 0.0f;
    };

    bool growAgents(int capacity);
    bool growObstacles(int capacity);
    void rebuildGrid();
    void markPathsStale(int handle);
    bool findOrAddRequest(int handle, dtMoveRequest** outRequest);

    void prepareUpdate(float dt);
    void processMoveRequests();
    void optimizeTopology(float dt);
    void fillGrid();

    // Steering (NavCrowdSteering.cpp).
    void runSteeringJobs(float dt);
    void runPhase(int phase, int jobs, float dt);
    static int RunJob(void* range);
    void runRange(int phase, int job, int begin, int end, float dt);
    void updateNeighboursAndWalls(int slot, dtNavMeshQuery& query);
    void findNeighbours(int slot);
    void updateCorners(int slot, dtNavMeshQuery& query);
    void checkPathValidity(int slot, const dtNavMeshQuery& query);
    void triggerConnections();
    void steer(int slot, int activeIndex, float dt);
    void avoid(int slot, dtAvoidanceSampler& sampler);
    void integrate(int slot, float dt);
    void resolveCollisions();
    void animateTraversals(float dt);
    void finishMoves(int slot, float dt, dtNavMeshQuery& query);
    int findCornersOf(dtAgentRecord& agent, int maxCorners, const dtNavMeshQuery& query);

    int32_t m_agentCapacity = 0;
    int32_t m_firstFree = -1;
    int32_t m_pathIterationBudget = 0;
    dtAgentRecord* m_agents = nullptr;
    dtLinkTraversal* m_traversals = nullptr;
    dtQueryFilter* m_filters = nullptr;
    dtPathRequestQueue m_pathQueue;
    dtAvoidanceParams m_avoidanceParams[kAvoidanceParamSets];
    dtNeighbourGrid* m_grid = nullptr;
    dtPolyRef* m_pathBuffer = nullptr;
    dtPolyRef* m_connectionsInUse = nullptr;
    int32_t m_connectionCapacity = 0;
    int32_t m_connectionCount = 0;
    int32_t* m_activeAgents = nullptr;
    int32_t m_activeAgentCount = 0;
    int32_t* m_activeObstacles = nullptr;
    int32_t m_activeObstacleCount = 0;
    int32_t m_obstacleCapacity = 0;
    int32_t m_obstacleCount = 0;
    uint8_t* m_obstacleUsed = nullptr;
    dtCrowdObstacle* m_obstacles = nullptr;
    float m_placementExtents[3] = {0, 0, 0};
    dtMoveRequest* m_moveRequests = nullptr;
    int32_t m_moveRequestCount = 0;
    dtNavMeshQuery* m_query = nullptr;
    const dtNavMesh* m_navMesh = nullptr;

    // Per job range: its own query (small pool only) and avoidance sampler. Separation reads the other agents'
    // positions from a copy taken before the steering phase, since arriving agents move within it.
    dtNavMeshQuery* m_jobQueries[kMaxJobs] = {};
    dtAvoidanceSampler m_samplers[kMaxJobs];
    JobRange m_jobRanges[kMaxJobs];
    float* m_steerPositions = nullptr; // 3 floats per active agent
};
