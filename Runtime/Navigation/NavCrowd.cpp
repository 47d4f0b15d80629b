/*
 * Keeps the agents and obstacles of a crowd in slot-indexed arrays and prepares each simulation
 * step for them. An agent's record, traversal and filter share one index, which is also its
 * handle. Move orders wait in a request list until prepareUpdate hands them to the path queue and
 * joins finished paths to the corridors. The step then refreshes at most one corridor and fills
 * the neighbour grid before the steering jobs run. init must come before setNavMesh, because it
 * drops the queries, and agents can be added only once setNavMesh has made new ones.
 */
#include "Runtime/Navigation/NavCrowd.h"

#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
// Room for at least one element is requested, so a count of zero still asks for a real block and
// null is left to mean a failed allocation.
template <class T> T* NewArray(int count)
{
    T* array = static_cast<T*>(dtNavAlloc(sizeof(T) * static_cast<size_t>(std::max(count, 1))));
    if (array != nullptr)
        for (int i = 0; i < count; ++i)
            new (&array[i]) T();
    return array;
}

// The count must be the one the array was built with, since each element's destructor is run by
// hand before the raw block is freed.
template <class T> void DeleteArray(T* array, int count)
{
    if (array == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        array[i].~T();
    dtNavFree(array);
}

// A bigger array holding the old entries first (moved) and fresh ones after; null when the allocation fails.
template <class T> T* GrownArray(T* old, int oldCount, int count)
{
    T* array = NewArray<T>(count);
    if (array != nullptr)
        for (int i = 0; i < oldCount; ++i)
            array[i] = std::move(old[i]);
    return array;
}

void ZeroVector(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
}
} // namespace

dtAgentCrowd::dtAgentCrowd() = default;

dtAgentCrowd::~dtAgentCrowd()
{
    purge();
}

// Elements are destroyed by capacity, so the capacities are zeroed only after the arrays are gone.
// The pointers are cleared as well, because init calls this before building anew and the
// destructor calls it again later.
void dtAgentCrowd::purge()
{
    DeleteArray(m_agents, m_agentCapacity);
    DeleteArray(m_traversals, m_agentCapacity);
    DeleteArray(m_filters, m_agentCapacity);
    DeleteArray(m_moveRequests, m_agentCapacity);
    dtNavFree(m_activeAgents);
    dtNavFree(m_steerPositions);
    dtNavFree(m_activeObstacles);
    dtNavFree(m_obstacleUsed);
    DeleteArray(m_obstacles, m_obstacleCapacity);
    dtNavFree(m_pathBuffer);
    dtNavFree(m_connectionsInUse);
    destroyNeighbourGrid(m_grid);
    destroyNavMeshQuery(m_query);
    for (dtNavMeshQuery*& query : m_jobQueries)
    {
        destroyNavMeshQuery(query);
        query = nullptr;
    }
    m_pathQueue.release();
    m_agents = nullptr;
    m_traversals = nullptr;
    m_filters = nullptr;
    m_moveRequests = nullptr;
    m_activeAgents = nullptr;
    m_steerPositions = nullptr;
    m_activeObstacles = nullptr;
    m_obstacleUsed = nullptr;
    m_obstacles = nullptr;
    m_pathBuffer = nullptr;
    m_connectionsInUse = nullptr;
    m_grid = nullptr;
    m_query = nullptr;
    m_navMesh = nullptr;
    m_agentCapacity = m_obstacleCapacity = m_obstacleCount = 0;
    m_activeAgentCount = m_activeObstacleCount = m_moveRequestCount = 0;
    m_connectionCapacity = m_connectionCount = 0;
    m_firstFree = -1;
}

bool dtAgentCrowd::init(int agentCapacity, int pathIterationBudget)
{
    purge();
    m_pathIterationBudget = pathIterationBudget;
    for (dtAvoidanceParams& params : m_avoidanceParams)
        params = dtAvoidanceParams();
    if (!growAgents(agentCapacity) || !growObstacles(agentCapacity))
        return false;
    m_pathBuffer = static_cast<dtPolyRef*>(dtNavAlloc(sizeof(dtPolyRef) * kMaxPath));
    return m_pathBuffer != nullptr && m_grid != nullptr;
}

// The path queue and the queries work on one mesh store, so they are set up again for the new one.
// A height query given earlier went to the old query objects, so setHeightQuery has to be called
// again after this.
bool dtAgentCrowd::setNavMesh(const dtNavMesh* navMesh, float agentRadius)
{
    m_navMesh = navMesh;
    // Agents already in the crowd move over to the new store; their owners re-place them on it.
    for (int h = 0; h < m_agentCapacity; ++h)
        if (m_agents[h].active != 0)
            m_agents[h].corridor.setNavMesh(navMesh);
    if (!m_pathQueue.init(kMaxPath, kPathQueueNodes, navMesh))
        return false;
    destroyNavMeshQuery(m_query);
    m_query = createNavMeshQuery(navMesh, kCrowdQueryNodes);
    bool ready = m_query != nullptr;
    // The loop goes on after a failure, so each entry ends up as a fresh query or null and never
    // as a destroyed one.
    for (dtNavMeshQuery*& query : m_jobQueries)
    {
        destroyNavMeshQuery(query);
        query = createNavMeshQuery(navMesh, 0);
        ready = ready && query != nullptr;
    }
    m_placementExtents[0] = 2.0f * agentRadius;
    m_placementExtents[1] = 1.5f * agentRadius;
    m_placementExtents[2] = 2.0f * agentRadius;
    return ready;
}

void dtAgentCrowd::setHeightQuery(const dtHeightQuery* heightQuery)
{
    if (m_query != nullptr)
        m_query->setHeightQuery(heightQuery);
    for (dtNavMeshQuery* query : m_jobQueries)
        if (query != nullptr)
            query->setHeightQuery(heightQuery);
    if (m_pathQueue.query() != nullptr)
        m_pathQueue.query()->setHeightQuery(heightQuery);
}

void dtAgentCrowd::setAvoidanceParams(int index, const dtAvoidanceParams& params)
{
    if (index >= 0 && index < kAvoidanceParamSets)
        m_avoidanceParams[index] = params;
}

// The getter clamps while the setter ignores a bad index: -1 reads the first set and a too large
// index reads the last.
const dtAvoidanceParams& dtAgentCrowd::getAvoidanceParams(int index) const
{
    return m_avoidanceParams[std::clamp(index, 0, kAvoidanceParamSets - 1)];
}

// Allocates all six arrays before releasing the old ones, then installs the new set together.
// References and pointers into the agent arrays do not survive a successful call.
bool dtAgentCrowd::growAgents(int capacity)
{
    capacity = std::max(capacity, 1);
    const int old = m_agentCapacity;
    dtAgentRecord* agents = GrownArray(m_agents, old, capacity);
    dtLinkTraversal* traversals = GrownArray(m_traversals, old, capacity);
    dtQueryFilter* filters = GrownArray(m_filters, old, capacity);
    dtMoveRequest* requests = GrownArray(m_moveRequests, old, capacity);
    auto* active = static_cast<int32_t*>(dtNavAlloc(sizeof(int32_t) * static_cast<size_t>(capacity)));
    auto* positions = static_cast<float*>(dtNavAlloc(sizeof(float) * 3 * static_cast<size_t>(capacity)));
    if (agents == nullptr || traversals == nullptr || filters == nullptr || requests == nullptr || active == nullptr ||
        positions == nullptr)
    {
        DeleteArray(agents, capacity);
        DeleteArray(traversals, capacity);
        DeleteArray(filters, capacity);
        DeleteArray(requests, capacity);
        dtNavFree(active);
        dtNavFree(positions);
        return false;
    }
    if (m_activeAgents != nullptr)
        std::memcpy(active, m_activeAgents, sizeof(int32_t) * static_cast<size_t>(old));
    DeleteArray(m_agents, old);
    DeleteArray(m_traversals, old);
    DeleteArray(m_filters, old);
    DeleteArray(m_moveRequests, old);
    dtNavFree(m_activeAgents);
    dtNavFree(m_steerPositions);
    m_agents = agents;
    m_traversals = traversals;
    m_filters = filters;
    m_moveRequests = requests;
    m_activeAgents = active;
    m_steerPositions = positions;
    // New slots join the free list in slot order, in front of what was free before (nothing: growing happens
    // only when the list is empty).
    for (int i = old; i < capacity; ++i)
    {
        m_agents[i].boundary.init();
        // In a free slot neighbourCount holds the index of the next free slot, with -1 at the end.
        // Growing from 4 to 8 links 4, 5, 6, 7 and makes 4 the head.
        m_agents[i].neighbourCount = i + 1 < capacity ? i + 1 : -1;
    }
    m_firstFree = old;
    m_agentCapacity = capacity;
    rebuildGrid();
    return true;
}

bool dtAgentCrowd::growObstacles(int capacity)
{
    capacity = std::max(capacity, 1);
    const int old = m_obstacleCapacity;
    auto* used = static_cast<uint8_t*>(dtNavAlloc(static_cast<size_t>(capacity)));
    dtCrowdObstacle* obstacles = GrownArray(m_obstacles, old, capacity);
    auto* active = static_cast<int32_t*>(dtNavAlloc(sizeof(int32_t) * static_cast<size_t>(capacity)));
    if (used == nullptr || obstacles == nullptr || active == nullptr)
    {
        dtNavFree(used);
        DeleteArray(obstacles, capacity);
        dtNavFree(active);
        return false;
    }
    // New slots must read as free, so the whole array is cleared before the old marks are copied
    // over its start.
    std::memset(used, 0, static_cast<size_t>(capacity));
    if (m_obstacleUsed != nullptr)
        std::memcpy(used, m_obstacleUsed, static_cast<size_t>(old));
    dtNavFree(m_obstacleUsed);
    DeleteArray(m_obstacles, old);
    dtNavFree(m_activeObstacles);
    m_obstacleUsed = used;
    m_obstacles = obstacles;
    m_activeObstacles = active;
    m_obstacleCapacity = capacity;
    rebuildGrid();
    return true;
}

// Both growth methods call this, as the grid is sized from the two capacities: 100 agents and 100
// obstacles ask for 800. If the new grid can't be made, the old one stays in use.
void dtAgentCrowd::rebuildGrid()
{
    dtNeighbourGrid* grid = createNeighbourGrid();
    if (grid == nullptr || !grid->init((m_agentCapacity + m_obstacleCapacity) * 4))
    {
        destroyNeighbourGrid(grid);
        return;
    }
    destroyNeighbourGrid(m_grid);
    m_grid = grid;
}

// Places the agent on the nearest polygon its mask allows and fails when the search within the
// placement extents finds none. The handle stays -1 on each failure.
bool dtAgentCrowd::addAgent(int* outHandle, const float* point, const dtAgentParams& params)
{
    *outHandle = -1;
    if (m_query == nullptr)
        return false;
    if (m_firstFree < 0 && !growAgents(std::max(1, m_agentCapacity * 2)))
        return false;
    dtQueryFilter filter;
    filter.includeMask = params.walkableMask;
    dtPolyRef ref = 0;
    float nearest[3];
    m_query->findNearestPoly(point, m_placementExtents, filter, &ref, nearest);
    if (ref == 0)
        return false;
    const int slot = m_firstFree;
    dtAgentRecord& agent = m_agents[slot];
    // The slot leaves the free list only once its corridor is ready, so a failure here keeps it
    // free.
    if (!agent.corridor.init(m_navMesh, kMaxPath))
        return false;
    // The next free slot must be read before neighbourCount goes back to being an ordinary count
    // below.
    m_firstFree = agent.neighbourCount;
    agent.corridor.reset(ref, nearest);
    agent.boundary.reset();
    updateAgentParams(slot, params);
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    ZeroVector(agent.displacement);
    ZeroVector(agent.desiredVelocity);
    ZeroVector(agent.velocity);
    ZeroVector(agent.newVelocity);
    ZeroVector(agent.previousPosition);
    navquery::Copy(agent.position, nearest);
    agent.remainingDistance = -1.0f;
    agent.topologyTimer = 0.0f;
    agent.desiredSpeed = 0.0f;
    agent.state = kAgentIdle;
    agent.active = 1;
    agent.stopped = 0;
    agent.braking = 0;
    agent.movePending = 0;
    *outHandle = slot;
    return true;
}

// Out of range or already removed handles are ignored. The slot goes to the head of the free list,
// so the next agent added gets the same handle.
void dtAgentCrowd::removeAgent(int* inOutHandle)
{
    const int slot = *inOutHandle;
    if (slot < 0 || slot >= m_agentCapacity || m_agents[slot].active == 0)
        return;
    // Ending a traversal needs the corridor, so it comes before the corridor is released.
    releaseTraversal(slot);
    dtAgentRecord& agent = m_agents[slot];
    agent.active = 0;
    agent.corridor.release();
    agent.neighbourCount = m_firstFree;
    m_firstFree = slot;
    *inOutHandle = -1;
}

void dtAgentCrowd::updateAgentParams(int handle, const dtAgentParams& params)
{
    dtAgentRecord& agent = m_agents[handle];
    agent.radius = params.radius;
    agent.height = params.height;
    agent.maxAcceleration = params.maxAcceleration;
    agent.maxSpeed = params.maxSpeed;
    agent.avoidanceWeight = params.avoidanceWeight;
    agent.updateFlags = params.updateFlags;
    agent.avoidanceQuality = params.avoidanceQuality;
    // Of these settings only the mask decides which polygons may be walked, so the others leave
    // existing paths alone.
    if (m_filters[handle].includeMask != params.walkableMask)
    {
        m_filters[handle].includeMask = params.walkableMask;
        markPathsStale(handle);
    }
}

// An agent with one polygon, no corners and a complete corridor has no path that could go stale. A
// search already in the queue is marked too, as it was requested under the old filter; an unsent
// request has pathRequest 0 and will go out with the new one.
void dtAgentCrowd::markPathsStale(int handle)
{
    dtAgentRecord& agent = m_agents[handle];
    if (agent.cornerCount > 0 || agent.corridor.pathCount() > 1 || agent.corridor.isPartial())
        agent.corridor.markStale(true);
    if (agent.movePending == 0)
        return;
    for (int i = 0; i < m_moveRequestCount; ++i)
        if (m_moveRequests[i].agent == handle && m_moveRequests[i].pathRequest != 0)
            m_pathQueue.markStale(m_moveRequests[i].pathRequest);
}

void dtAgentCrowd::setAreaCosts(int handle, const float* costs, int count)
{
    const int n = std::min(count, kNavAreaCount);
    for (int i = 0; i < n; ++i)
        m_filters[handle].areaCost[i] = costs[i];
}

// A walking or traversing agent only has its position replaced here. An idle one has no route to
// protect, so its corridor is moved along and cut to its first polygon, and the agent takes the
// corridor's position, which can differ from the requested point.
void dtAgentCrowd::moveAgent(int handle, const float* point)
{
    dtAgentRecord& agent = m_agents[handle];
    navquery::Copy(agent.position, point);
    // A negative distance means unknown and makes remainingDistance compute it again.
    agent.remainingDistance = -1.0f;
    if (agent.state != kAgentIdle)
        return;
    agent.corridor.movePosition(point, *m_query, m_filters[handle]);
    agent.corridor.reset(agent.corridor.firstPoly(), agent.corridor.position());
    navquery::Copy(agent.position, agent.corridor.position());
    agent.cornerCount = 0;
}

// Finds the agent's polygon anew and leaves a corridor marked stale and partial. An agent that had
// corners keeps heading for the first of them, as far as a straight ray over the mesh gets; its
// other corners are dropped.
bool dtAgentCrowd::replaceAgent(int handle)
{
    dtAgentRecord& agent = m_agents[handle];
    const dtQueryFilter& filter = m_filters[handle];
    dtPolyRef ref = 0;
    float nearest[3];
    m_query->findNearestPoly(agent.corridor.position(), m_placementExtents, filter, &ref, nearest);
    if (ref == 0)
    {
        resetMove(handle);
        agent.corridor.setValid(false);
        agent.cornerCount = 0;
        return false;
    }
    navquery::Copy(agent.position, nearest);
    agent.corridor.reset(ref, nearest);
    agent.corridor.markStale(true);
    agent.corridor.setPartial(true);
    if (agent.cornerCount > 0)
    {
        float corner[3];
        navquery::Copy(corner, agent.cornerPoints);
        dtPolyRef visited[dtAgentCorridor::kMaxShortcut];
        int visitedCount = 0;
        float t = 0.0f, hit[3], normal[3];
        m_query->castRay(ref, nearest, corner, filter, &t, hit, normal, visited, &visitedCount,
                         dtAgentCorridor::kMaxShortcut);
        if (visitedCount == 0)
        {
            navquery::Copy(agent.cornerPoints, nearest);
            agent.cornerRefs[0] = ref;
        }
        else
        {
            // The corner is pulled back to where the ray stopped, and t is capped so it can't pass
            // the old corner. With nearest x 0, corner x 10 and t 0.4 it lands at 4; with t above
            // 1 it stays at 10.
            const float s = std::min(t, 1.0f);
            for (int i = 0; i < 3; ++i)
                agent.cornerPoints[i] = nearest[i] + (corner[i] - nearest[i]) * s;
            agent.corridor.setPath(agent.cornerPoints, *m_query, visited, visitedCount, true);
            agent.cornerRefs[0] = visited[visitedCount - 1];
        }
        agent.cornerFlags[0] = kCornerEnd;
        agent.cornerCount = 1;
    }
    return true;
}

// The traversal is released first because that sets the walking state and moves the agent to the
// connection's end; the lines after it turn the state to idle and reset the corridor at that
// position. A waiting request is dropped by the next processMoveRequests, which sees movePending
// at 0.
void dtAgentCrowd::resetMove(int handle)
{
    releaseTraversal(handle);
    dtAgentRecord& agent = m_agents[handle];
    agent.cornerCount = 0;
    agent.movePending = 0;
    agent.corridor.reset(agent.corridor.firstPoly(), agent.position);
    agent.state = kAgentIdle;
    agent.remainingDistance = -1.0f;
    ZeroVector(agent.desiredVelocity);
}

// Keeps at most one request per agent, so a newer order reuses the entry of an older one. The
// pointer holds only until the list grows or is compacted.
bool dtAgentCrowd::findOrAddRequest(int handle, dtMoveRequest** outRequest)
{
    for (int i = 0; i < m_moveRequestCount; ++i)
        if (m_moveRequests[i].agent == handle)
        {
            *outRequest = &m_moveRequests[i];
            return true;
        }
    if (m_moveRequestCount >= m_agentCapacity)
        return false;
    dtMoveRequest& request = m_moveRequests[m_moveRequestCount++];
    request = dtMoveRequest();
    request.agent = handle;
    *outRequest = &request;
    return true;
}

bool dtAgentCrowd::requestMoveTarget(int handle, dtPolyRef ref, const float* point)
{
    dtMoveRequest* request;
    if (!findOrAddRequest(handle, &request))
        return false;
    request->targetRef = ref;
    navquery::Copy(request->targetPoint, point);
    // Forgetting the old path request keeps its result from being taken for the new target.
    request->pathRequest = 0;
    request->state = 2;
    // prePath collects the polygons the target slides through while the search runs, beginning
    // with the target's own.
    request->prePath[0] = ref;
    request->prePathCount = 1;
    dtAgentRecord& agent = m_agents[handle];
    if (agent.state != kAgentTraversing)
        agent.state = kAgentWalking;
    agent.movePending = 1;
    return true;
}

// Shifts a target without asking for a new search. With no request under way, the new entry gets
// state 4 and the corridor's end is moved directly; otherwise the state is kept and the waiting
// request's target is shifted.
bool dtAgentCrowd::adjustMoveTarget(int handle, dtPolyRef ref, const float* point)
{
    const int before = m_moveRequestCount;
    dtMoveRequest* request;
    if (!findOrAddRequest(handle, &request))
        return false;
    if (m_moveRequestCount > before)
        request->state = 4;
    request->adjustRef = ref;
    navquery::Copy(request->adjustPoint, point);
    dtAgentRecord& agent = m_agents[handle];
    if (agent.state != kAgentTraversing)
        agent.state = kAgentWalking;
    agent.movePending = 1;
    return true;
}

// A known distance is returned as it is, and a traversing agent gets infinity. Otherwise the
// corners are found anew, which overwrites the ones stored in the agent.
float dtAgentCrowd::remainingDistance(int handle)
{
    dtAgentRecord& agent = m_agents[handle];
    if (agent.remainingDistance >= 0.0f)
        return agent.remainingDistance;
    if (agent.state == kAgentTraversing)
        return std::numeric_limits<float>::infinity();
    findCornersOf(agent, dtAgentRecord::kMaxCorners, *m_query);
    return pathLength(agent);
}

int dtAgentCrowd::findCornersOf(dtAgentRecord& agent, int maxCorners, const dtNavMeshQuery& query)
{
    // Starting at zero leaves the agent without corners when findCorners writes no count.
    int count = 0;
    const dtStatusWord status =
        agent.corridor.findCorners(agent.cornerPoints, agent.cornerFlags, agent.cornerRefs, &count, maxCorners, query);
    agent.cornerCount = count;
    return static_cast<int>(status);
}

// Ends the use of a connection and puts the agent at its end point, walking. Without a connection
// nothing changes, so callers need not check first.
void dtAgentCrowd::releaseTraversal(int slot)
{
    dtLinkTraversal& traversal = m_traversals[slot];
    if (traversal.connection == 0)
        return;
    for (int i = 0; i < m_connectionCount; ++i)
        if (m_connectionsInUse[i] == traversal.connection)
        {
            // The last entry fills the gap, as the order carries no meaning: removing A from A, B,
            // C leaves C, B.
            m_connectionsInUse[i] = m_connectionsInUse[--m_connectionCount];
            break;
        }
    dtAgentRecord& agent = m_agents[slot];
    agent.corridor.leaveConnection(traversal.connection);
    traversal.connection = 0;
    agent.state = kAgentWalking;
    navquery::Copy(agent.position, traversal.connectionEnd);
}

bool dtAgentCrowd::isConnectionInUse(dtPolyRef ref) const
{
    return std::find(m_connectionsInUse, m_connectionsInUse + m_connectionCount, ref) !=
           m_connectionsInUse + m_connectionCount;
}

void dtAgentCrowd::markConnectionInUse(dtPolyRef ref)
{
    if (!isConnectionInUse(ref) && m_connectionCount < m_connectionCapacity)
        m_connectionsInUse[m_connectionCount++] = ref;
}

bool dtAgentCrowd::addObstacle(int* outIndex)
{
    *outIndex = -1;
    int slot = -1;
    for (int i = 0; i < m_obstacleCapacity; ++i)
        if (m_obstacleUsed[i] == 0)
        {
            slot = i;
            break;
        }
    if (slot < 0)
    {
        // Growth adds slots after the old ones, so the old capacity is the index of the first new
        // slot.
        slot = m_obstacleCapacity;
        if (!growObstacles(std::max(1, m_obstacleCapacity * 2)))
            return false;
    }
    m_obstacleUsed[slot] = 1;
    // removeObstacle only clears the mark, so a reused slot still holds its former obstacle's
    // values.
    m_obstacles[slot] = dtCrowdObstacle();
    ++m_obstacleCount;
    *outIndex = slot;
    return true;
}

void dtAgentCrowd::removeObstacle(int* inOutIndex)
{
    const int index = *inOutIndex;
    if (index < 0 || index >= m_obstacleCapacity || m_obstacleUsed[index] == 0)
        return;
    m_obstacleUsed[index] = 0;
    --m_obstacleCount;
    *inOutIndex = -1;
}

void dtAgentCrowd::setObstaclePosition(int index, const float* position)
{
    navquery::Copy(m_obstacles[index].position, position);
}

void dtAgentCrowd::setObstacleVelocity(int index, const float* velocity)
{
    navquery::Copy(m_obstacles[index].velocity, velocity);
}

void dtAgentCrowd::setObstacleShape(int index, float radius, float height)
{
    m_obstacles[index].radius = radius;
    m_obstacles[index].height = height;
}

int dtAgentCrowd::update(float dt)
{
    if (m_query == nullptr || m_agents == nullptr)
        return 0;
    prepareUpdate(dt);
    if (m_activeAgentCount == 0)
        return 0;
    runSteeringJobs(dt);
    return m_activeAgentCount;
}

void dtAgentCrowd::prepareUpdate(float dt)
{
    m_activeAgentCount = 0;
    for (int i = 0; i < m_agentCapacity; ++i)
        if (m_agents[i].active != 0)
            m_activeAgents[m_activeAgentCount++] = i;
    if (m_activeAgentCount == 0)
        return;
    m_activeObstacleCount = 0;
    for (int i = 0; i < m_obstacleCapacity; ++i)
        if (m_obstacleUsed[i] != 0)
            m_activeObstacles[m_activeObstacleCount++] = i;

    if (m_connectionCapacity < m_activeAgentCount)
    {
        // With one connection per agent, the active count is the most the list can need. Old
        // entries are not copied since the list is rebuilt right below; if the allocation fails,
        // the smaller list stays.
        auto* list = static_cast<dtPolyRef*>(dtNavAlloc(sizeof(dtPolyRef) * static_cast<size_t>(m_activeAgentCount)));
        if (list != nullptr)
        {
            dtNavFree(m_connectionsInUse);
            m_connectionsInUse = list;
            m_connectionCapacity = m_activeAgentCount;
        }
    }
    m_connectionCount = 0;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const dtPolyRef connection = m_traversals[m_activeAgents[i]].connection;
        if (connection != 0)
            markConnectionInUse(connection);
    }

    processMoveRequests();
    optimizeTopology(dt);
    fillGrid();
}

// Drives each request through its states: 2 waits to be sent, 3 waits for the queue, 4 moves the
// corridor's end directly, and 1 or 0 mean done or dropped. The queue is advanced between the two
// loops, so a request sent now can finish in the same update.
void dtAgentCrowd::processMoveRequests()
{
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        dtMoveRequest& request = m_moveRequests[i];
        dtAgentRecord& agent = m_agents[request.agent];
        const dtQueryFilter& filter = m_filters[request.agent];
        if (agent.active == 0 || agent.movePending == 0)
        {
            request.state = 0;
            continue;
        }
        if (request.adjustRef != 0)
        {
            if (request.state == 4)
            {
                agent.corridor.moveTarget(request.adjustPoint, *m_query, filter);
                request.state = 1;
            }
            else
            {
                float result[3];
                dtPolyRef visited[dtAgentCorridor::kMaxVisited];
                int visitedCount = 0;
                // The target slides from its old place towards the new one, and the polygons
                // crossed are added to prePath for the later join. A failed slide leaves the old
                // target.
                const dtStatusWord status = m_query->slideAlongSurface(
                    request.prePath[request.prePathCount - 1], request.targetPoint, request.adjustPoint, filter, result,
                    visited, &visitedCount, dtAgentCorridor::kMaxVisited);
                if (dtStatusSucceeded(status))
                {
                    request.prePathCount = mergeEndMoved(request.prePath, request.prePathCount,
                                                         dtMoveRequest::kMaxPrePath, visited, visitedCount);
                    navquery::Copy(request.targetPoint, result);
                }
            }
            // Zero marks the adjustment as used, or the next update would apply it again to a
            // request still waiting.
            request.adjustRef = 0;
        }
        if (request.state == 2)
        {
            const uint32_t handle = m_pathQueue.request(agent.corridor.firstPoly(), request.targetRef,
                                                        agent.corridor.position(), request.targetPoint, filter);
            // On a zero handle the request keeps state 2 and is sent again in the next update.
            if (handle != 0)
            {
                const dtPolyRef first = agent.corridor.firstPoly();
                // The corridor shrinks to the polygon the search starts from, so that its last
                // polygon can later be matched with the first one of the result.
                agent.corridor.setPath(agent.corridor.position(), *m_query, &first, 1, false);
                request.pathRequest = handle;
                request.state = 3;
            }
        }
    }

    m_pathQueue.update(m_pathIterationBudget);

    int kept = 0;
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        dtMoveRequest& request = m_moveRequests[i];
        dtAgentRecord& agent = m_agents[request.agent];
        if (request.state == 3)
        {
            const dtStatusWord status = m_pathQueue.status(request.pathRequest);
            if (dtStatusFailed(status))
            {
                request.pathRequest = 0;
                request.state = 0;
                agent.corridor.setValid(false);
            }
            else if (dtStatusSucceeded(status))
            {
                int count = 0;
                uint32_t version = 0;
                m_pathQueue.takeResult(request.pathRequest, m_pathBuffer, &count, &version, kMaxPath);
                agent.corridor.setMeshVersion(version);
                if (request.prePathCount > 1)
                    count = mergeEndMoved(m_pathBuffer, count, kMaxPath, request.prePath, request.prePathCount);
                request.state = 0;
                const int corridorCount = agent.corridor.pathCount();
                // The result fits only if it starts where the corridor ends. A corridor of 7, 8, 9
                // and a result of 9, 10, 11 have a front of 2 and give 7, 8, 9, 10, 11. Otherwise
                // the request ends with state 0 and the corridor keeps its polygons.
                if (count > 0 && corridorCount > 0 && m_pathBuffer[0] == agent.corridor.lastPoly())
                {
                    // The agent walked on while the search ran: its corridor's other polygons go in front.
                    const int front = corridorCount - 1;
                    const int resultKept = std::min(count, kMaxPath - front);
                    if (front > 0)
                    {
                        // The ranges can overlap, hence memmove, and the result must be shifted
                        // before the front polygons are copied into its old place.
                        std::memmove(m_pathBuffer + front, m_pathBuffer,
                                     sizeof(dtPolyRef) * static_cast<size_t>(resultKept));
                        std::memcpy(m_pathBuffer, agent.corridor.path(),
                                    sizeof(dtPolyRef) * static_cast<size_t>(front));
                    }
                    count = front + resultKept;
                    float target[3];
                    navquery::Copy(target, request.targetPoint);
                    bool placed = true;
                    // A partial, cut or adjusted path can end in another polygon, so the target is
                    // then moved to the closest point on the corridor's last one.
                    if (m_pathBuffer[count - 1] != request.targetRef)
                        placed = dtStatusSucceeded(
                            m_query->closestPointOnPolygon(m_pathBuffer[count - 1], request.targetPoint, target));
                    if (placed)
                    {
                        agent.corridor.setPath(target, *m_query, m_pathBuffer, count,
                                               dtStatusDetail(status, kStatusPartialResult));
                        request.state = 1;
                    }
                }
            }
        }
        if (request.state == 0 || request.state == 1)
        {
            agent.movePending = 0;
            continue;
        }
        if (kept != i)
            m_moveRequests[kept] = m_moveRequests[i];
        ++kept;
    }
    m_moveRequestCount = kept;
}

// Refreshes the corridor of one agent per update, the one whose timer is highest above 0.5, which
// limits the work per step. With timers of 0.6 and 0.9 the second agent is handled and reset,
// while the first keeps its time for a later turn.
void dtAgentCrowd::optimizeTopology(float dt)
{
    int best = -1;
    float bestTimer = 0.5f;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        dtAgentRecord& agent = m_agents[m_activeAgents[i]];
        if (agent.state != kAgentWalking || agent.corridor.pathCount() <= 2)
            continue;
        agent.topologyTimer += dt;
        if (agent.topologyTimer > bestTimer)
        {
            bestTimer = agent.topologyTimer;
            best = m_activeAgents[i];
        }
    }
    if (best < 0)
        return;
    m_agents[best].corridor.replanStart(*m_query, m_filters[best]);
    m_agents[best].topologyTimer = 0.0f;
}

void dtAgentCrowd::fillGrid()
{
    if (m_grid == nullptr)
        return;
    // Grid ids are 16 bits wide, so agents and obstacles together stop at 65535 entries, and
    // agents take their places first.
    const int agents = std::min(m_activeAgentCount, 65535);
    const int obstacles = std::min(m_activeObstacleCount, 65535 - agents);
    float cellWidth = 0.0f, cellDepth = 0.0f;
    // The cell size asked for equals the largest box added below, so no item is wider than that
    // along either axis.
    const auto widen = [&](const float* velocity, float radius)
    {
        cellWidth = std::max(cellWidth, 2.0f * radius + 2.0f * std::fabs(velocity[0]));
        cellDepth = std::max(cellDepth, 2.0f * radius + 2.0f * std::fabs(velocity[2]));
    };
    for (int i = 0; i < agents; ++i)
        widen(m_agents[m_activeAgents[i]].velocity, m_agents[m_activeAgents[i]].radius);
    for (int k = 0; k < obstacles; ++k)
        widen(m_obstacles[m_activeObstacles[k]].velocity, m_obstacles[m_activeObstacles[k]].radius);
    m_grid->clear(cellWidth, cellDepth);
    const auto add = [&](int id, const float* p, const float* v, float r)
    {
        // The box covers the item from its place now to two time units ahead at its velocity, plus
        // the radius. With x at 10, velocity 3 and radius 0.5 it spans 9.5 to 16.5.
        m_grid->addItem(static_cast<uint16_t>(id), std::min(p[0], p[0] + 2.0f * v[0]) - r,
                        std::min(p[2], p[2] + 2.0f * v[2]) - r, std::max(p[0], p[0] + 2.0f * v[0]) + r,
                        std::max(p[2], p[2] + 2.0f * v[2]) + r);
    };
    for (int i = 0; i < agents; ++i)
    {
        const dtAgentRecord& agent = m_agents[m_activeAgents[i]];
        add(i, agent.position, agent.velocity, agent.radius);
    }
    for (int k = 0; k < obstacles; ++k)
    {
        const dtCrowdObstacle& obstacle = m_obstacles[m_activeObstacles[k]];
        // Ids below the agent count index m_activeAgents; for the rest, the id minus that count
        // indexes m_activeObstacles. Both lists must therefore stay unchanged while the grid's ids
        // are in use.
        add(agents + k, obstacle.position, obstacle.velocity, obstacle.radius);
    }
}
