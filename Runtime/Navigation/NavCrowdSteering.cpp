// The per-frame steering of the crowd, in six phases. The parallel phases split the active agent list into
// contiguous ranges, one job each with its own query and sampler; each job writes only the agents of its
// range and reads the others' state as the previous phase left it. Two places keep that promise by their
// order: avoidance of all agents finishes before any agent integrates (integration moves the positions and
// velocities avoidance reads), and separation reads positions copied before the steering phase (an arriving
// agent snaps onto its target within it). So a crowd steps the same on any number of workers.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Only the phases that are split into ranges have a value here. triggerConnections,
// resolveCollisions and animateTraversals run between them on the calling thread, because each
// handles the whole active list at once.
enum Phase
{
    kPhaseNeighboursAndCorners,
    kPhaseSteer,
    kPhaseAvoid,
    kPhaseIntegrate,
    kPhaseFinish,
};

// Length in the ground plane: x and z count, the height in y is left out.
float SteerLength2D(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}

float SteerLength3D(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Moves velocity towards target by at most maxDelta (3D length of the change).
void Accelerate(float* velocity, const float* target, float maxDelta)
{
    float change[3] = {target[0] - velocity[0], target[1] - velocity[1], target[2] - velocity[2]};
    const float length = SteerLength3D(change);
    // A change longer than maxDelta is scaled down to exactly that length, keeping its direction.
    // From rest towards 3.5 units per second with 8 units per second squared and dt 0.02, maxDelta
    // is 0.16, so one call reaches a speed of 0.16.
    if (length > maxDelta && length > 0.0f)
    {
        const float scale = maxDelta / length;
        for (float& c : change)
            c *= scale;
        for (int i = 0; i < 3; ++i)
            velocity[i] += change[i];
        return;
    }
    // Within reach the target is copied rather than added to, so the velocity lands on it exactly
    // and does not hover around it through rounding.
    navquery::Copy(velocity, target);
}

// The share of avoidance an agent of weight own takes on against one of weight other: equal halves, all of
// it towards a heavier one, none towards a lighter one.
float Responsibility(int32_t own, int32_t other, float equal, float smaller)
{
    if (own == other)
        return equal;
    return own < other ? smaller : 0.0f;
}
} // namespace

int dtAgentCrowd::jobCount(int activeAgents, int workerCount)
{
    // Also the path without a scheduler, since runSteeringJobs passes 0 workers then.
    if (workerCount <= 0 || activeAgents < kAgentsPerJob)
        return 1;
    // The smallest of three limits wins. 230 agents on 4 workers give min(4, 20, 16) = 4 jobs;
    // 1000 agents on 1 worker give min(20, 8, 16) = 8. The last limit keeps the job index inside
    // m_jobQueries, m_samplers and m_jobRanges.
    return std::max(1, std::min({activeAgents / kAgentsPerJob, 4 * workerCount + 4, kMaxJobs}));
}

void dtAgentCrowd::splitRanges(int activeAgents, int jobs, int* outBegin)
{
    int assigned = 0;
    for (int k = 0; k < jobs; ++k)
    {
        outBegin[k] = assigned;
        // Dividing what is left by the jobs that are left spreads the remainder over the later
        // ranges. 10 agents in 4 jobs take 2, 2, 3 and 3, so outBegin becomes 0, 2, 4, 7, 10.
        assigned += (activeAgents - assigned) / (jobs - k);
    }
    outBegin[jobs] = activeAgents;
}

// Straight-line ground distance to the end of the path, or range when the end is not among the
// corners found. Callers compare the result with the range they passed using a strict "less than",
// so an unknown goal counts as out of reach.
float dtAgentCrowd::distanceToGoal(const dtAgentRecord& agent, float range)
{
    if (agent.cornerCount == 0)
        return std::sqrt(navquery::DistanceSq2D(agent.position, agent.corridor.target()));
    if ((agent.cornerFlags[agent.cornerCount - 1] & kCornerEnd) != 0)
        return std::sqrt(navquery::DistanceSq2D(agent.position, &agent.cornerPoints[(agent.cornerCount - 1) * 3]));
    return range;
}

// Length of the way still ahead, in 3D, known only while the corner list reaches the end of the
// path. Infinity means that the path goes on beyond the last corner held, or that there are no
// corners and the corridor does not consist of exactly one polygon.
float dtAgentCrowd::pathLength(const dtAgentRecord& agent)
{
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    if (agent.cornerCount > 0)
    {
        // The end flag can only sit on the last corner that matters here; without it the sum would
        // cover just the first stretch of the path and look like a short distance.
        if ((agent.cornerFlags[agent.cornerCount - 1] & kCornerEnd) == 0)
            return kUnknown;
        float length = 0.0f;
        const float* from = agent.position;
        for (int i = 0; i < agent.cornerCount; ++i)
        {
            const float* corner = &agent.cornerPoints[i * 3];
            const float d[3] = {corner[0] - from[0], corner[1] - from[1], corner[2] - from[2]};
            length += SteerLength3D(d);
            from = corner;
        }
        return length;
    }
    // Inside a single polygon no corner is needed, so the straight line to the target is the path.
    if (agent.corridor.pathCount() == 1)
    {
        const float* target = agent.corridor.target();
        const float d[3] = {target[0] - agent.position[0], target[1] - agent.position[1],
                            target[2] - agent.position[2]};
        return SteerLength3D(d);
    }
    return kUnknown;
}

// Runs the phases in the order their data needs: neighbours and corners feed the connection
// trigger and steering, steering yields the desired velocities that avoidance samples from, and
// integration uses what avoidance chose. Collisions are resolved on the integrated positions, and
// the finish phase then fits the result back onto the corridors.
void dtAgentCrowd::runSteeringJobs(float dt)
{
    const JobScheduler* scheduler = GetJobSchedulerPointer();
    const int jobs = jobCount(m_activeAgentCount, scheduler != nullptr ? scheduler->GetWorkerCount() : 0);
    int begins[kMaxJobs + 1];
    // The ranges are computed once and kept for the whole frame. The active list must therefore
    // stay unchanged until the last phase ends, also because neighbour indices are positions in
    // that list.
    splitRanges(m_activeAgentCount, jobs, begins);
    for (int k = 0; k < jobs; ++k)
    {
        m_jobRanges[k].crowd = this;
        m_jobRanges[k].begin = begins[k];
        m_jobRanges[k].end = begins[k + 1];
        m_jobRanges[k].dt = dt;
    }

    runPhase(kPhaseNeighboursAndCorners, jobs, dt);
    // Runs alone because it claims connections in a list shared by the crowd and uses the shared
    // m_query. Agents earlier in the active list get a free connection first, whatever the number
    // of workers.
    triggerConnections();
    for (int i = 0; i < m_activeAgentCount; ++i)
        navquery::Copy(&m_steerPositions[i * 3], m_agents[m_activeAgents[i]].position);
    runPhase(kPhaseSteer, jobs, dt);
    runPhase(kPhaseAvoid, jobs, dt);
    runPhase(kPhaseIntegrate, jobs, dt);
    resolveCollisions();
    // Comes after the collision rounds and before the finish phase, so that the measured velocity
    // computed there includes the movement along the connection.
    animateTraversals(dt);
    runPhase(kPhaseFinish, jobs, dt);
}

// Runs one phase over all ranges and returns only when every range is done. With a single job, no
// scheduler or no job group to be had, the same ranges run one after another on the calling
// thread, with the same query and sampler per range.
void dtAgentCrowd::runPhase(int phase, int jobs, float dt)
{
    JobScheduler* scheduler = jobs > 1 ? GetJobSchedulerPointer() : nullptr;
    const int group = scheduler != nullptr ? scheduler->BeginJobGroup(jobs) : -1;
    if (group < 0)
    {
        for (int k = 0; k < jobs; ++k)
            runRange(phase, k, m_jobRanges[k].begin, m_jobRanges[k].end, dt);
        return;
    }
    // The workers may read terrain heights through the height query until the group is waited for.
    SetTerrainsReadByJobs(true);
    for (int k = 0; k < jobs; ++k)
    {
        m_jobRanges[k].phase = phase;
        scheduler->SubmitJob(group, &dtAgentCrowd::RunJob, &m_jobRanges[k], nullptr);
    }
    // The next phase reads what this one wrote and reuses m_jobRanges, so nothing may go on before
    // the whole group has finished.
    scheduler->WaitForJobGroup(group);
    SetTerrainsReadByJobs(false);
}

int dtAgentCrowd::RunJob(void* data)
{
    JobRange& range = *static_cast<JobRange*>(data);
    // The job number is not stored: it is the position of the range within m_jobRanges. The
    // pointer handed to the scheduler must therefore point into that array, not to a copy.
    range.crowd->runRange(range.phase, static_cast<int>(&range - range.crowd->m_jobRanges), range.begin, range.end,
                          range.dt);
    return 0;
}

void dtAgentCrowd::runRange(int phase, int job, int begin, int end, float dt)
{
    // A query and a sampler carry working state, so they are picked by job number and not shared
    // between ranges running at the same time.
    dtNavMeshQuery& query = *m_jobQueries[job];
    switch (phase)
    {
    case kPhaseNeighboursAndCorners:
        for (int i = begin; i < end; ++i)
            updateNeighboursAndWalls(m_activeAgents[i], query);
        for (int i = begin; i < end; ++i)
            updateCorners(m_activeAgents[i], query);
        // Last of the three passes, since it takes its marker from the corners just found and
        // respects a corridor that updateCorners has marked invalid.
        for (int i = begin; i < end; ++i)
            checkPathValidity(m_activeAgents[i], query);
        break;
    case kPhaseSteer:
        for (int i = begin; i < end; ++i)
            steer(m_activeAgents[i], i, dt);
        break;
    case kPhaseAvoid:
        for (int i = begin; i < end; ++i)
            avoid(m_activeAgents[i], m_samplers[job]);
        break;
    case kPhaseIntegrate:
        for (int i = begin; i < end; ++i)
            integrate(m_activeAgents[i], dt);
        break;
    case kPhaseFinish:
        for (int i = begin; i < end; ++i)
            finishMoves(m_activeAgents[i], dt, query);
        break;
    default:
        break;
    }
}

// Refreshes what avoidance looks at: the neighbour list, and the wall segments around the agent.
// The corners tested here are those held from before, as updateCorners runs later in this phase.
void dtAgentCrowd::updateNeighboursAndWalls(int slot, dtNavMeshQuery& query)
{
    dtAgentRecord& agent = m_agents[slot];
    // A traversing agent already had its neighbour count cleared by triggerConnections and is
    // moved along the connection without regard to others.
    if (agent.state == kAgentTraversing)
        return;
    if ((agent.updateFlags & kAgentAvoidance) == 0)
    {
        agent.neighbourCount = 0;
        return;
    }
    findNeighbours(slot);
    const dtAgentCorridor& corridor = agent.corridor;
    // With no corridor, on the last polygon, or when the next corner is the goal or a connection,
    // the walls are dropped. avoid then samples without wall segments, so walls do not hold the
    // agent off the point it has to reach.
    if (corridor.pathCount() == 0 || corridor.firstPoly() == corridor.lastPoly() ||
        (agent.cornerCount > 0 && (agent.cornerFlags[0] & (kCornerEnd | kCornerOffMesh)) != 0))
    {
        agent.boundary.reset();
        return;
    }
    // The walls are gathered for about two seconds of movement and collected again only after the
    // agent has moved a quarter of that range from where they were gathered. At speed 3.5 and
    // radius 0.5 the range is 7.5 and the refresh comes after 1.875 units.
    const float range = 2.0f * SteerLength3D(agent.velocity) + agent.radius;
    const float threshold = range * 0.25f;
    if (navquery::DistanceSq2D(agent.boundary.centre(), agent.position) >= threshold * threshold)
        agent.boundary.update(corridor.firstPoly(), agent.position, range, query, m_filters[slot]);
}

// Fills the agent's list with up to eight agents and obstacles it touches or would meet within two
// seconds, soonest first. The indices stored are positions in this frame's active lists, agents
// first and obstacles after them; steer, avoid and resolveCollisions decode them in the same way.
void dtAgentCrowd::findNeighbours(int slot)
{
    dtAgentRecord& agent = m_agents[slot];
    agent.neighbourCount = 0;
    if (m_grid == nullptr)
        return;
    const float* p = agent.position;
    const float* v = agent.velocity;
    const float r = agent.radius;
    constexpr int kMaxCandidates = 64;
    uint16_t ids[kMaxCandidates];
    // The box covers the agent now and where its current velocity takes it in two seconds, widened
    // by its radius. The last argument passes the signs of the x and z velocity as two bits.
    const int found = m_grid->queryItems(std::min(p[0], p[0] + 2.0f * v[0]) - r, std::min(p[2], p[2] + 2.0f * v[2]) - r,
                                         std::max(p[0], p[0] + 2.0f * v[0]) + r, std::max(p[2], p[2] + 2.0f * v[2]) + r,
                                         ids, kMaxCandidates, (v[0] < 0.0f ? 1 : 0) | (v[2] < 0.0f ? 2 : 0));
    for (int n = 0; n < found; ++n)
    {
        const int id = ids[n];
        const float* op;
        const float* ov;
        float otherRadius, otherHeight;
        if (id < m_activeAgentCount)
        {
            const int otherSlot = m_activeAgents[id];
            const dtAgentRecord& other = m_agents[otherSlot];
            // Lighter agents are left out, so they have no effect on this one in separation,
            // avoidance or collisions. The lighter agent does list the heavier one and does all
            // the yielding.
            if (otherSlot == slot || other.avoidanceWeight < agent.avoidanceWeight)
                continue;
            op = other.position;
            ov = other.velocity;
            otherRadius = other.radius;
            otherHeight = other.height;
        }
        else
        {
            const dtCrowdObstacle& obstacle = m_obstacles[m_activeObstacles[id - m_activeAgentCount]];
            op = obstacle.position;
            ov = obstacle.velocity;
            otherRadius = obstacle.radius;
            otherHeight = obstacle.height;
        }
        // Height ranges that do not overlap cannot collide, as with agents on two floors: at
        // height 0 and 2 units tall, another one standing at 2.5 is skipped.
        if (op[1] > p[1] + agent.height || p[1] > op[1] + otherHeight)
            continue;
        const float d = std::sqrt(navquery::DistanceSq2D(p, op));
        const float gap = d - r - otherRadius;
        // Circles that already touch keep key 0 and sort first, even when they are moving apart.
        float key = 0.0f;
        if (gap > 0.00001f)
        {
            // The dot product of offset and relative velocity, that is the closing speed times d.
            // Multiplying the gap by d below cancels this out and leaves a time. With d 3, radii
            // of 0.5 and a closing speed of 2, gap is 2, closing is 6 and key is 3 * 2 / 6 = 1
            // second.
            const float closing = (op[2] - p[2]) * (v[2] - ov[2]) + (op[0] - p[0]) * (v[0] - ov[0]);
            if (closing == 0.0f)
                continue; // never meets: an infinite key
            key = d * gap / closing;
            // A negative key means the two are drawing apart, and above 2 they meet too late to
            // matter. Written as a negated range, the test also rejects a key that is not a
            // number.
            if (!(key >= 0.0f && key <= 2.0f))
                continue;
        }
        // Ascending keys, a tie after the ones held.
        int at = agent.neighbourCount;
        while (at > 0 && agent.neighbours[at - 1].key > key)
            --at;
        if (at >= dtAgentRecord::kMaxNeighbours)
            continue;
        // In a full list the shift starts at the last entry and overwrites it, so the neighbour
        // met latest falls out. In a list with room it starts one past the end.
        const int last = std::min(agent.neighbourCount, dtAgentRecord::kMaxNeighbours - 1);
        for (int i = last; i > at; --i)
            agent.neighbours[i] = agent.neighbours[i - 1];
        agent.neighbours[at].index = id;
        agent.neighbours[at].key = key;
        agent.neighbourCount = std::min(agent.neighbourCount + 1, dtAgentRecord::kMaxNeighbours);
    }
}

// Finds up to three corners ahead and tries to straighten the corridor towards the second one.
// Waiting and traversing agents keep what they hold, which lets triggerConnections test a waiting
// agent's connection corner again each frame.
void dtAgentCrowd::updateCorners(int slot, dtNavMeshQuery& query)
{
    dtAgentRecord& agent = m_agents[slot];
    if (agent.state != kAgentWalking)
        return;
    const dtQueryFilter& filter = m_filters[slot];
    const dtStatusWord status = static_cast<dtStatusWord>(findCornersOf(agent, 3, query));
    dtAgentCorridor& corridor = agent.corridor;
    if (agent.cornerCount == 0)
        return;
    if (agent.cornerCount == 1)
    {
        // A lone corner from a partial result marks the corridor invalid. Otherwise the corridor
        // is shortened towards it, unless the corner is within 0.01 units on the ground.
        if (dtStatusDetail(status, kStatusPartialResult))
            corridor.setValid(false);
        else if (navquery::DistanceSq2D(agent.cornerPoints, corridor.position()) >= 0.0001f)
            corridor.shortcutVisible(agent.cornerPoints, query, filter);
        return;
    }
    const float* corner0 = &agent.cornerPoints[0];
    const float* corner1 = &agent.cornerPoints[3];
    if (navquery::DistanceSq2D(corner1, corridor.position()) < 0.0001f)
        return;
    float t = 0.0f, normal[3], c01 = 0.0f;
    query.castRayWithCost(corridor.firstPoly(), corridor.position(), corner1, filter, &t, normal, nullptr, &c01,
                          nullptr);
    // Something stops the ray before the second corner, so the first corner is still needed.
    if (t != 1.0f)
        return;
    float t0 = 0.0f, t1 = 0.0f, c0 = 0.0f, c1 = 0.0f;
    query.castRayWithCost(corridor.firstPoly(), corridor.position(), corner0, filter, &t0, normal, nullptr, &c0,
                          nullptr);
    query.castRayWithCost(agent.cornerRefs[0], corner0, corner1, filter, &t1, normal, nullptr, &c1, nullptr);
    // A clear line is not enough, it must also be cheaper than going by the first corner. If the
    // two legs cost 3 and 4, a direct cost of 6 takes the shortcut, while 7 or more keeps the
    // corridor as it is.
    if (c01 < c0 + c1)
        corridor.shortcutVisible(corner1, query, filter);
}

// Checks the corridor only as far as the marker, the polygon of the next corner, so a change
// farther along the path is noticed when the agent gets nearer. A corridor already invalid stays
// so, as this method does not look at it again.
void dtAgentCrowd::checkPathValidity(int slot, const dtNavMeshQuery& query)
{
    dtAgentRecord& agent = m_agents[slot];
    dtAgentCorridor& corridor = agent.corridor;
    if (!corridor.isValid() || corridor.pathCount() == 0)
        return;
    const dtPolyRef* path = corridor.path();
    // Without corners the second polygon stands in for the next corner, or the first when there is
    // no other.
    const dtPolyRef marker =
        agent.cornerCount > 0 ? agent.cornerRefs[0] : (corridor.pathCount() > 1 ? path[1] : path[0]);
    if (marker == 0)
        return;
    const dtQueryFilter& filter = m_filters[slot];
    bool valid = true;
    int markerIndex = -1;
    for (int i = 0; i < corridor.pathCount(); ++i)
    {
        if (!query.passesFilter(path[i], filter))
        {
            valid = false;
            break;
        }
        if (path[i] == marker)
        {
            markerIndex = i;
            break;
        }
    }
    // Passing the filter does not prove that the step onto the marker still exists, so the link
    // from the polygon before it is tested too. At index 0 there is no such step.
    if (valid && markerIndex > 0)
        valid = m_navMesh->isRuntimeLinkReachable(path[markerIndex - 1], marker);
    corridor.setValid(valid);
}

// Lets an agent enter the off-mesh connection at its last corner, or keeps it waiting while
// another one uses it. An agent becomes waiting before the connection is tested, so each failure
// below leaves it standing and trying again next frame.
void dtAgentCrowd::triggerConnections()
{
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int slot = m_activeAgents[i];
        dtAgentRecord& agent = m_agents[slot];
        if (agent.state == kAgentTraversing)
            continue;
        const int last = agent.cornerCount - 1;
        // Scales with the agent: a radius of 0.5 triggers within 1.125 units on the ground.
        const float triggerDistance = 2.25f * agent.radius;
        const bool near =
            last >= 0 && (agent.cornerFlags[last] & kCornerOffMesh) != 0 &&
            navquery::DistanceSq2D(agent.position, &agent.cornerPoints[last * 3]) < triggerDistance * triggerDistance;
        if (!near)
        {
            // An agent pushed away from the connection, or given another path, must walk again,
            // since steer gives a waiting agent no speed.
            if (agent.state == kAgentWaiting)
                agent.state = kAgentWalking;
            continue;
        }
        agent.state = kAgentWaiting;
        const dtPolyRef connection = agent.cornerRefs[last];
        if (isConnectionInUse(connection))
            continue;
        dtLinkTraversal& traversal = m_traversals[slot];
        float start[3], end[3];
        if (!agent.corridor.enterConnection(connection, start, end, *m_query))
        {
            agent.corridor.setValid(false);
            continue;
        }
        // Marked only after the corridor has entered the connection, so a failed entry does not
        // block it for others. Agents later in this same loop already see it as taken.
        markConnectionInUse(connection);
        navquery::Copy(traversal.startPoint, agent.position);
        navquery::Copy(traversal.connectionStart, start);
        navquery::Copy(traversal.connectionEnd, end);
        traversal.connection = connection;
        traversal.t = 0.0f;
        // The ground distance between the two ends serves as the length of the animation; the
        // height difference does not count.
        traversal.tmax = std::sqrt(navquery::DistanceSq2D(start, end));
        agent.state = kAgentTraversing;
        // The corners and neighbours belong to the ground the agent is leaving. Clearing them
        // keeps the later phases of this frame from using them.
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
    }
}

// Sets the desired velocity in three steps: full speed towards the next corner, less of it near
// the goal, then a push away from close neighbours. Besides its own agent it reads only weights
// and the copied positions.
void dtAgentCrowd::steer(int slot, int activeIndex, float dt)
{
    dtAgentRecord& agent = m_agents[slot];
    agent.braking = 0;
    if (agent.state == kAgentIdle || agent.state == kAgentTraversing)
    {
        agent.desiredSpeed = 0.0f;
        agent.desiredVelocity[0] = agent.desiredVelocity[1] = agent.desiredVelocity[2] = 0.0f;
        return;
    }
    float direction[3] = {0.0f, 0.0f, 0.0f};
    if (agent.state == kAgentWalking)
    {
        const float* towards = agent.cornerCount > 0            ? agent.cornerPoints
                               : agent.corridor.pathCount() > 0 ? agent.corridor.target()
                                                                : nullptr;
        if (towards != nullptr)
        {
            direction[0] = towards[0] - agent.position[0];
            direction[2] = towards[2] - agent.position[2];
            const float length = SteerLength2D(direction);
            if (length > 0.0f)
            {
                direction[0] /= length;
                direction[2] /= length;
            }
        }
    }
    float speed = agent.stopped != 0 || agent.state == kAgentWaiting ? 0.0f : agent.maxSpeed;

    if ((agent.updateFlags & kAgentArrivalBraking) != 0)
    {
        const float reach = 2.0f * agent.radius;
        const float currentSpeed = SteerLength3D(agent.velocity);
        const float step = currentSpeed * dt;
        const float goal = distanceToGoal(agent, reach);
        // Arrival, when this frame's step would reach the goal. The second half covers steps
        // longer than the braking range: with reach 0.2, step 0.5 and the goal at 0.3, the first
        // half fails but the agent would still run past.
        if ((step + 0.0001f > goal && reach > goal) || (reach < step && distanceToGoal(agent, step) < step))
        {
            speed = 0.0f;
            agent.corridor.collapseToTarget();
            navquery::Copy(agent.position, agent.corridor.position());
            // The position now lies on the corridor's end, so leftover velocity would carry the
            // agent off it again in integrate.
            agent.velocity[0] = agent.velocity[1] = agent.velocity[2] = 0.0f;
            agent.boundary.reset();
            agent.braking = 1;
        }
        else if (goal < reach && goal * agent.maxSpeed < reach * currentSpeed)
        {
            // Constant deceleration that comes to rest at the goal: at speed 3.5, 0.5 units away
            // and dt 0.02, the new speed is 3.5 - 12.25 * 0.02 / 1 = 3.255. The arrival test above
            // has already caught goals nearer than one step, so goal is not zero here and at least
            // half the speed remains.
            speed = currentSpeed - currentSpeed * currentSpeed * dt / (2.0f * goal);
            agent.boundary.reset();
            agent.braking = 1;
        }
    }
    agent.desiredSpeed = speed;
    agent.desiredVelocity[0] = direction[0] * speed;
    agent.desiredVelocity[1] = 0.0f;
    agent.desiredVelocity[2] = direction[2] * speed;

    if (agent.neighbourCount == 0)
        return;
    const int ownIndex =
        static_cast<int>(std::find(m_activeAgents, m_activeAgents + m_activeAgentCount, slot) - m_activeAgents);
    const float* own = &m_steerPositions[ownIndex * 3];
    const float separation = 2.5f * agent.radius;
    float sum[2] = {0.0f, 0.0f};
    float count = 0.0f;
    for (int n = 0; n < agent.neighbourCount; ++n)
    {
        const int index = agent.neighbours[n].index;
        if (index >= m_activeAgentCount)
            continue;
        const float* other = &m_steerPositions[index * 3];
        const float diff[3] = {own[0] - other[0], 0.0f, own[2] - other[2]};
        const float distanceSq = diff[0] * diff[0] + diff[2] * diff[2];
        // Nearly coincident agents give no usable direction and would divide by almost zero;
        // resolveCollisions moves those apart.
        if (distanceSq < 0.00001f || distanceSq > separation * separation)
            continue;
        const float distance = std::sqrt(distanceSq);
        const float f =
            Responsibility(agent.avoidanceWeight, m_agents[m_activeAgents[index]].avoidanceWeight, 1.0f, 2.0f);
        const float ratio = distance / separation;
        // The push fades with the square of the distance. At half the separation range it is 0.75
        // * 0.7 = 0.525 against an equal weight and 1.05 against a heavier agent.
        const float weight = (1.0f - ratio * ratio) * 0.7f * f;
        sum[0] += diff[0] * weight / distance;
        sum[1] += diff[2] * weight / distance;
        count += 1.0f;
    }
    if (count <= 0.0001f)
        return;
    // The average rather than the sum, so a dense group does not push harder than a single
    // neighbour at the same distance.
    agent.desiredVelocity[0] += sum[0] / count;
    agent.desiredVelocity[2] += sum[1] / count;
    const float lengthSq = agent.desiredVelocity[0] * agent.desiredVelocity[0] +
                           agent.desiredVelocity[1] * agent.desiredVelocity[1] +
                           agent.desiredVelocity[2] * agent.desiredVelocity[2];
    if (lengthSq > speed * speed)
    {
        const float scale = speed * speed / lengthSq;
        for (float& c : agent.desiredVelocity)
            c *= scale;
    }
}

// Picks the new velocity by sampling against neighbours and walls. It writes only newVelocity,
// which no agent reads from another, so ranges can run side by side while they read positions and
// velocities.
void dtAgentCrowd::avoid(int slot, dtAvoidanceSampler& sampler)
{
    dtAgentRecord& agent = m_agents[slot];
    if (agent.state == kAgentTraversing)
        return;
    if ((agent.updateFlags & kAgentAvoidance) == 0)
    {
        navquery::Copy(agent.newVelocity, agent.desiredVelocity);
        return;
    }
    sampler.reset();
    for (int n = 0; n < agent.neighbourCount; ++n)
    {
        const int index = agent.neighbours[n].index;
        if (index >= m_activeAgentCount)
        {
            const dtCrowdObstacle& obstacle = m_obstacles[m_activeObstacles[index - m_activeAgentCount]];
            // An obstacle does not give way, so the agent takes the full share of avoiding it, and
            // its velocity also stands for the one it desires.
            sampler.addCircle(obstacle.position, obstacle.radius, 1.0f, obstacle.velocity, obstacle.velocity);
            continue;
        }
        const dtAgentRecord& other = m_agents[m_activeAgents[index]];
        sampler.addCircle(other.position, other.radius,
                          Responsibility(agent.avoidanceWeight, other.avoidanceWeight, 0.5f, 1.0f), other.velocity,
                          other.desiredVelocity);
    }
    const float* p = agent.position;
    for (int s = 0; s < agent.boundary.segmentCount(); ++s)
    {
        const dtWallBoundary::Segment& wall = agent.boundary.segment(s);
        // Keeps the walls that face the agent. For an agent at the origin, a wall from x -1 to x 1
        // at z 1 gives 1 + 1 = 2 and is added; with its ends swapped it gives -2 and is skipped.
        if ((wall.start[2] - p[2]) * (wall.end[0] - p[0]) - (wall.end[2] - p[2]) * (wall.start[0] - p[0]) >= 0.0f)
            sampler.addSegment(wall.start, wall.end);
    }
    sampler.sampleAdaptive(p, agent.radius, agent.desiredSpeed, agent.velocity, agent.desiredVelocity,
                           agent.newVelocity, m_avoidanceParams[std::min<int>(agent.avoidanceQuality, 4)]);
}

void dtAgentCrowd::integrate(int slot, float dt)
{
    dtAgentRecord& agent = m_agents[slot];
    // Taken after steer has snapped arriving agents, so the snap does not show up in the measured
    // velocity. Traversing agents need the copy as well, because animateTraversals moves them
    // later.
    navquery::Copy(agent.previousPosition, agent.position);
    if (agent.state == kAgentTraversing)
        return;
    for (int i = 0; i < 3; ++i)
        agent.position[i] += dt * agent.velocity[i];
    const float maxDelta = agent.maxAcceleration * dt;
    // A braking agent follows the desired velocity and ignores what avoidance sampled. Slowing
    // down is applied at once, without the acceleration limit, since a limited deceleration could
    // carry it past the goal.
    if (agent.braking != 0)
    {
        const float desiredSq = agent.desiredVelocity[0] * agent.desiredVelocity[0] +
                                agent.desiredVelocity[1] * agent.desiredVelocity[1] +
                                agent.desiredVelocity[2] * agent.desiredVelocity[2];
        const float currentSq = agent.velocity[0] * agent.velocity[0] + agent.velocity[1] * agent.velocity[1] +
                                agent.velocity[2] * agent.velocity[2];
        if (desiredSq > currentSq)
        {
            Accelerate(agent.velocity, agent.desiredVelocity, maxDelta);
            navquery::Copy(agent.desiredVelocity, agent.velocity);
            navquery::Copy(agent.newVelocity, agent.velocity);
        }
        else
        {
            navquery::Copy(agent.velocity, agent.desiredVelocity);
            navquery::Copy(agent.newVelocity, agent.desiredVelocity);
        }
        return;
    }
    Accelerate(agent.velocity, agent.newVelocity, maxDelta);
}

// Pushes overlapping circles apart in four rounds, using the neighbours found at the start of the
// frame. Each round first computes all displacements and then applies them, so the result does not
// depend on which agent comes first.
void dtAgentCrowd::resolveCollisions()
{
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
    {
        for (int i = 0; i < m_activeAgentCount; ++i)
        {
            const int slot = m_activeAgents[i];
            dtAgentRecord& agent = m_agents[slot];
            if (agent.state == kAgentTraversing)
                continue;
            agent.displacement[0] = agent.displacement[1] = agent.displacement[2] = 0.0f;
            float count = 0.0f;
            for (int n = 0; n < agent.neighbourCount; ++n)
            {
                const int index = agent.neighbours[n].index;
                const float* otherPosition;
                float otherRadius;
                int32_t otherWeight;
                int otherIndex;
                if (index < m_activeAgentCount)
                {
                    const dtAgentRecord& other = m_agents[m_activeAgents[index]];
                    otherPosition = other.position;
                    otherRadius = other.radius;
                    otherWeight = other.avoidanceWeight;
                    otherIndex = m_activeAgents[index];
                }
                else
                {
                    const dtCrowdObstacle& obstacle = m_obstacles[m_activeObstacles[index - m_activeAgentCount]];
                    otherPosition = obstacle.position;
                    otherRadius = obstacle.radius;
                    otherWeight = 255;
                    otherIndex = m_activeAgentCount;
                }
                float diff[3] = {agent.position[0] - otherPosition[0], 0.0f, agent.position[2] - otherPosition[2]};
                const float distanceSq = diff[0] * diff[0] + diff[2] * diff[2];
                const float reach = agent.radius + otherRadius;
                if (distanceSq > reach * reach)
                    continue;
                const float distance = std::sqrt(distanceSq);
                float penetration;
                // With both centres in one place there is no direction to push in, so the agent
                // moves sideways to its desired velocity. Between two agents the slot order picks
                // the side, which sends a pair heading the same way to opposite sides.
                if (distance < 0.0001f)
                {
                    const float* dv = agent.desiredVelocity;
                    if (otherIndex < slot)
                    {
                        diff[0] = -dv[2];
                        diff[2] = dv[0];
                    }
                    else
                    {
                        diff[0] = dv[2];
                        diff[2] = -dv[0];
                    }
                    penetration = 0.01f;
                }
                else
                {
                    const float f = Responsibility(agent.avoidanceWeight, otherWeight, 0.5f, 1.0f);
                    // Dividing by distance turns diff into a direction. Two equal agents of radius
                    // 0.5 at distance 0.8 overlap by 0.2 and each moves 0.2 * 0.5 * 0.7 = 0.07,
                    // leaving 0.06 for the next round.
                    penetration = (reach - distance) * f * 0.7f / distance;
                }
                for (int k = 0; k < 3; ++k)
                    agent.displacement[k] += diff[k] * penetration;
                count += 1.0f;
            }
            if (count > 0.0001f)
                for (float& c : agent.displacement)
                    c /= count;
        }
        for (int i = 0; i < m_activeAgentCount; ++i)
        {
            dtAgentRecord& agent = m_agents[m_activeAgents[i]];
            if (agent.state == kAgentTraversing)
                continue;
            for (int k = 0; k < 3; ++k)
                agent.position[k] += agent.displacement[k];
        }
    }
}

// Moves agents along their connections in two legs: from where they stood to the connection's
// start, then across to its end. A connection other than 0 is what marks a running traversal here;
// a stopped agent is held in place on its way.
void dtAgentCrowd::animateTraversals(float dt)
{
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int slot = m_activeAgents[i];
        dtAgentRecord& agent = m_agents[slot];
        dtLinkTraversal& traversal = m_traversals[slot];
        if (agent.stopped != 0 || traversal.connection == 0 || (agent.updateFlags & kAgentTraverseOffMesh) == 0)
            continue;
        traversal.t += dt * 2.0f * agent.maxSpeed;
        if (traversal.t > traversal.tmax)
        {
            releaseTraversal(slot);
            continue;
        }
        // The approach leg ends at ta. With radius 0.5 and tmax 4 it is min(1.125, 0.6) = 0.6, so
        // at t 2.3 the agent is (2.3 - 0.6) / 3.4 = half way across.
        const float ta = std::min(2.25f * agent.radius, 0.15f * traversal.tmax);
        const float* from;
        const float* to;
        float u;
        if (traversal.t < ta)
        {
            from = traversal.startPoint;
            to = traversal.connectionStart;
            u = traversal.t / ta;
        }
        else
        {
            from = traversal.connectionStart;
            to = traversal.connectionEnd;
            u = (traversal.t - ta) / (traversal.tmax - ta);
        }
        for (int k = 0; k < 3; ++k)
            agent.position[k] = from[k] + (to[k] - from[k]) * u;
        float direction[3] = {to[0] - from[0], 0.0f, to[2] - from[2]};
        const float length = SteerLength2D(direction);
        // The velocity follows the current leg at full speed, so other agents' avoidance sees
        // where this one is heading. A leg without ground length gives zero instead of a division
        // by zero.
        agent.velocity[0] = length > 0.0f ? direction[0] / length * agent.maxSpeed : 0.0f;
        agent.velocity[1] = 0.0f;
        agent.velocity[2] = length > 0.0f ? direction[2] / length * agent.maxSpeed : 0.0f;
    }
}

// Turns the saved position into the frame's velocity, collision pushes included, and then brings
// the agent back onto its corridor. dt is a divisor here and must be above zero.
void dtAgentCrowd::finishMoves(int slot, float dt, dtNavMeshQuery& query)
{
    dtAgentRecord& agent = m_agents[slot];
    for (int k = 0; k < 3; ++k)
        agent.previousPosition[k] = (agent.position[k] - agent.previousPosition[k]) / dt;
    if (agent.state == kAgentTraversing)
    {
        agent.remainingDistance = std::numeric_limits<float>::infinity();
        return;
    }
    agent.corridor.movePosition(agent.position, query, m_filters[slot]);
    // The corridor decides where the agent may stand, so its position replaces the one that
    // steering and collisions produced.
    navquery::Copy(agent.position, agent.corridor.position());
    // Looked up again from the final position, as pathLength adds up from there. The walls and,
    // for a waiting agent, the connection trigger use these corners in the next frame.
    findCornersOf(agent, dtAgentRecord::kMaxCorners, query);
    agent.remainingDistance = pathLength(agent);
}
