/*
 * Keeps an agent's polygon path in step with its position and target, without planning the whole
 * path again after each move. Moves slide a point along the surface and splice the visited
 * polygons into one end of the path, while shortcuts and short re-plans splice a better beginning
 * into it. The splices rely on path[0] being the polygon under the position and the last entry the
 * one under the target. Staleness is separate state: it compares a stored mesh version with the
 * mesh's change counter, and a version of 0 means stale.
 */
#include "Runtime/Navigation/NavAgentCorridor.h"

#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <algorithm>
#include <cstring>

namespace
{
// The furthest path index that occurs in the visited list, scanning the path from its end (or from its start
// when fromStart), and the smallest visited index holding it; false when they share nothing.
bool FindCommon(const dtPolyRef* path, int count, const dtPolyRef* visited, int visitedCount, bool fromStart,
                int* outPathIndex, int* outVisitedIndex)
{
    for (int n = 0; n < count; ++n)
    {
        const int i = fromStart ? n : count - 1 - n;
        for (int j = 0; j < visitedCount; ++j)
            if (path[i] == visited[j])
            {
                *outPathIndex = i;
                *outVisitedIndex = j;
                return true;
            }
    }
    return false;
}

} // namespace

// The visited list runs from the old start to the polygon now stood on, so it goes in reversed,
// back to the shared polygon. Example: path A B C D with visited A B E shares B (i = 1, j = 1),
// which gives E B C D. With nothing shared the path stays as it is.
int mergeStartMoved(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount)
{
    int i, j;
    if (!FindCommon(path, count, visited, visitedCount, false, &i, &j))
        return count;
    const int required = std::min(visitedCount - j, capacity);
    const int from = std::min(i + 1, count);
    // When the capacity is short, the far end of the path is dropped. The upper bound cannot go
    // negative because required is already limited to the capacity.
    const int kept = std::clamp(count - from, 0, capacity - required);
    // The tail has to move before the front is written, or the new front could overwrite entries
    // still to be kept.
    if (kept > 0)
        std::memmove(path + required, path + from, sizeof(dtPolyRef) * static_cast<size_t>(kept));
    for (int k = 0; k < required; ++k)
        path[k] = visited[visitedCount - 1 - k];
    return required + kept;
}

// Here the visited list leads away from the old end, so it is appended in its own order. Example:
// path A B C with visited C B D first meets B from the start (i = 1, j = 1), keeps A B and adds D,
// which gives A B D.
int mergeEndMoved(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount)
{
    int i, j;
    if (!FindCommon(path, count, visited, visitedCount, true, &i, &j))
        return count;
    const int keep = i + 1;
    const int added = std::max(0, std::min(visitedCount - (j + 1), capacity - keep));
    if (added > 0)
        std::memcpy(path + keep, visited + j + 1, sizeof(dtPolyRef) * static_cast<size_t>(added));
    return keep + added;
}

// The visited list already runs forward from the path's start, so its part before the shared
// polygon replaces the path's part before it. Example: path A B C D with visited A E C shares C (i
// = 2, j = 2), which gives A E C D. A match at j = 0 has nothing in front of it to insert.
int mergeStartShortcut(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount)
{
    int i, j;
    if (!FindCommon(path, count, visited, visitedCount, false, &i, &j) || j == 0)
        return count;
    const int required = std::min(j, capacity);
    const int kept = std::clamp(count - i, 0, capacity - required);
    if (kept > 0)
        std::memmove(path + required, path + i, sizeof(dtPolyRef) * static_cast<size_t>(kept));
    for (int k = 0; k < required; ++k)
        path[k] = visited[k];
    return required + kept;
}

bool dtAgentCorridor::init(const dtNavMesh* navMesh, int capacity)
{
    release();
    // At least one slot is requested even for a capacity of 0, so a null result means that the
    // allocation failed.
    m_path = static_cast<dtPolyRef*>(dtNavAlloc(sizeof(dtPolyRef) * static_cast<size_t>(std::max(capacity, 1))));
    if (m_path == nullptr)
        return false;
    m_navMesh = navMesh;
    m_capacity = capacity;
    m_pathCount = 0;
    m_flags = kCorridorValid;
    m_meshVersion = navMesh != nullptr ? navMesh->changeCounter() : 0;
    return true;
}

dtAgentCorridor& dtAgentCorridor::operator=(dtAgentCorridor&& other) noexcept
{
    // Without this check a self-assignment would free the path it is about to take over.
    if (this == &other)
        return *this;
    release();
    navquery::Copy(m_position, other.m_position);
    navquery::Copy(m_target, other.m_target);
    m_navMesh = other.m_navMesh;
    m_path = other.m_path;
    m_pathCount = other.m_pathCount;
    m_capacity = other.m_capacity;
    m_flags = other.m_flags;
    m_meshVersion = other.m_meshVersion;
    // The source gives up the array, so its destructor does not free it a second time.
    other.m_path = nullptr;
    other.m_pathCount = 0;
    other.m_capacity = 0;
    return *this;
}

void dtAgentCorridor::release()
{
    dtNavFree(m_path);
    m_path = nullptr;
    m_pathCount = 0;
    m_capacity = 0;
}

void dtAgentCorridor::reset(dtPolyRef ref, const float* point)
{
    navquery::Copy(m_position, point);
    navquery::Copy(m_target, point);
    if (m_capacity > 0)
    {
        m_path[0] = ref;
        m_pathCount = 1;
    }
    // Plain assignment also clears the partial flag left from an earlier path.
    m_flags = kCorridorValid;
    m_meshVersion = m_navMesh != nullptr ? m_navMesh->changeCounter() : 0;
}

void dtAgentCorridor::setPosition(const float* point)
{
    navquery::Copy(m_position, point);
}

void dtAgentCorridor::collapseToTarget()
{
    navquery::Copy(m_position, m_target);
    if (m_pathCount > 0)
    {
        m_path[0] = m_path[m_pathCount - 1];
        m_pathCount = 1;
    }
}

// The stored mesh version is left alone, so isStale answers the same before and after this call.
void dtAgentCorridor::setPath(const float* target, const dtNavMeshQuery& query, const dtPolyRef* path, int count,
                              bool partial)
{
    navquery::Copy(m_target, target);
    // A path longer than the capacity keeps its first polygons.
    m_pathCount = std::clamp(count, 0, m_capacity);
    // The caller may pass the corridor's own array, in which case there is nothing to copy.
    if (m_pathCount > 0 && path != m_path)
        std::memmove(m_path, path, sizeof(dtPolyRef) * static_cast<size_t>(m_pathCount));
    m_flags = static_cast<uint8_t>((m_pathCount > 0 ? kCorridorValid : 0) | (partial ? kCorridorPartial : 0));
    if (m_pathCount > 0)
    {
        // The target takes its height from the last polygon, and keeps the y it was given when the
        // lookup fails.
        float height = m_target[1];
        if (dtStatusSucceeded(query.polygonHeight(m_path[m_pathCount - 1], m_target, &height)))
            m_target[1] = height;
    }
}

bool dtAgentCorridor::isStale() const
{
    return m_meshVersion == 0 || m_navMesh == nullptr || m_meshVersion != m_navMesh->changeCounter();
}

void dtAgentCorridor::markStale(bool stale)
{
    // Clearing the mark records the present change counter; without a mesh the path remains stale
    // either way.
    m_meshVersion = stale || m_navMesh == nullptr ? 0 : m_navMesh->changeCounter();
}

dtStatusWord dtAgentCorridor::findCorners(float* outPoints, uint8_t* outFlags, dtPolyRef* outRefs, int* outCount,
                                          int maxCount, const dtNavMeshQuery& query) const
{
    *outCount = 0;
    if (m_pathCount == 0)
        return kStatusSuccess;
    int count = 0;
    const dtStatusWord cornerStatus =
        query.cornerPath(m_position, m_target, m_path, m_pathCount, outPoints, outFlags, outRefs, &count, maxCount);
    // Leading corners the agent already stands on.
    int first = 0;
    // A connection start is kept even when the agent stands on it, since that corner announces the
    // traversal. Only x and z are compared: offsets of 0.006 and 0.006 give 0.000072, below
    // 0.0001, so such a corner is dropped.
    while (first < count && (outFlags[first] & kCornerOffMesh) == 0)
    {
        const float dx = outPoints[first * 3] - m_position[0], dz = outPoints[first * 3 + 2] - m_position[2];
        if (dx * dx + dz * dz >= 0.0001f)
            break;
        ++first;
    }
    if (first > 0)
    {
        // The three arrays shift by the same amount so that one index still describes one corner
        // in all of them.
        count -= first;
        std::memmove(outPoints, outPoints + first * 3, sizeof(float) * 3 * static_cast<size_t>(count));
        std::memmove(outFlags, outFlags + first, static_cast<size_t>(count));
        std::memmove(outRefs, outRefs + first, sizeof(dtPolyRef) * static_cast<size_t>(count));
    }
    for (int i = 0; i < count; ++i)
        if ((outFlags[i] & kCornerOffMesh) != 0)
        {
            count = i + 1;
            break;
        }
    *outCount = count;
    return kStatusSuccess | (cornerStatus & kStatusPartialResult);
}

void dtAgentCorridor::shortcutVisible(const float* target, const dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_pathCount == 0)
        return;
    dtPolyRef visited[kMaxShortcut];
    int visitedCount = 0;
    float t = 0.0f, hitPos[3], normal[3];
    query.castRay(m_path[0], m_position, target, filter, &t, hitPos, normal, visited, &visitedCount, kMaxShortcut);
    // The ray must get practically all the way to the target; one stopped by a wall gives no
    // usable shortcut. A single visited polygon is the current start and would change nothing.
    if (visitedCount > 1 && t > 0.99f)
        m_pathCount = mergeStartShortcut(m_path, m_pathCount, m_capacity, visited, visitedCount);
}

bool dtAgentCorridor::replanStart(dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_pathCount < 3)
        return false;
    // The three search calls work on state held in the query, so they must run in this order with
    // no other search on it in between. The iteration limit bounds the cost, and the current path
    // is passed to the last call because the search may stop before reaching the end.
    query.beginPathSearch(m_path[0], m_path[m_pathCount - 1], m_position, m_target, &filter);
    int iterations = 0;
    query.continuePathSearch(kReplanIterations, &iterations);
    dtPolyRef result[kMaxReplan];
    int resultCount = 0;
    const dtStatusWord status = query.finishPathSearchPartial(m_path, m_pathCount, result, &resultCount, kMaxReplan);
    if (!dtStatusSucceeded(status) || resultCount == 0)
        return false;
    m_pathCount = mergeStartShortcut(m_path, m_pathCount, m_capacity, result, resultCount);
    return true;
}

bool dtAgentCorridor::enterConnection(dtPolyRef connection, float* outStart, float* outEnd, const dtNavMeshQuery& query)
{
    int at = -1;
    for (int i = 0; i < m_pathCount; ++i)
        if (m_path[i] == connection)
        {
            at = i;
            break;
        }
    if (at < 0)
        return false;
    // The polygon before the connection is read before the shift overwrites it. It is 0 when the
    // connection already comes first.
    const dtPolyRef previous = at > 0 ? m_path[at - 1] : 0;
    // The path now begins at the connection, which leaveConnection later checks for. This trimming
    // stays even if the end points cannot be found.
    m_pathCount -= at;
    if (at > 0)
        std::memmove(m_path, m_path + at, sizeof(dtPolyRef) * static_cast<size_t>(m_pathCount));
    if (dtStatusFailed(query.navMesh()->offMeshEndPoints(previous, connection, outStart, outEnd)))
        return false;
    // The stored position jumps to the far end at once, so the caller needs outStart and outEnd to
    // move the agent across.
    navquery::Copy(m_position, outEnd);
    return true;
}

void dtAgentCorridor::leaveConnection(dtPolyRef connection)
{
    // The last remaining polygon is never removed, so the path does not become empty here.
    if (m_pathCount < 2 || m_path[0] != connection)
        return;
    --m_pathCount;
    std::memmove(m_path, m_path + 1, sizeof(dtPolyRef) * static_cast<size_t>(m_pathCount));
}

void dtAgentCorridor::movePosition(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    // Height is ignored, so a purely vertical move does nothing.
    if (m_pathCount == 0 || (point[0] == m_position[0] && point[2] == m_position[2]))
        return;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    const dtStatusWord status =
        query.slideAlongSurface(m_path[0], m_position, point, filter, result, visited, &visitedCount, kMaxVisited);
    if (!dtStatusSucceeded(status))
    {
        // A failed slide leaves the position and path untouched and only clears the valid flag.
        setValid(false);
        return;
    }
    // The merge comes before the height lookup because it puts the polygon under the new position
    // at path[0].
    m_pathCount = mergeStartMoved(m_path, m_pathCount, m_capacity, visited, visitedCount);
    float height = m_position[1];
    query.polygonHeight(m_path[0], result, &height);
    result[1] = height;
    navquery::Copy(m_position, result);
}

void dtAgentCorridor::moveTarget(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_pathCount == 0 || (point[0] == m_target[0] && point[2] == m_target[2]))
        return;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    // Works like movePosition at the other end: the slide starts on the last polygon, and the
    // merge must update the path's end before the height is read from it.
    const dtStatusWord status = query.slideAlongSurface(m_path[m_pathCount - 1], m_target, point, filter, result,
                                                        visited, &visitedCount, kMaxVisited);
    if (!dtStatusSucceeded(status))
    {
        setValid(false);
        return;
    }
    m_pathCount = mergeEndMoved(m_path, m_pathCount, m_capacity, visited, visitedCount);
    float height = m_target[1];
    query.polygonHeight(m_path[m_pathCount - 1], result, &height);
    result[1] = height;
    navquery::Copy(m_target, result);
}
