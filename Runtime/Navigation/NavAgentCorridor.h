#pragma once
// dtAgentCorridor, the polygons a crowd agent follows from the one it stands on to the one holding its
// target, with its position and target point. Moving the position trims or extends the start, moving the
// target adjusts the end, a visible shortcut or a short re-plan replaces the start, and the tile store's
// change counter at planning time tells a stale path.

#include "Runtime/Navigation/NavStatus.h"
#include "Runtime/Navigation/NavTileFormat.h"

#include <cstdint>

class dtNavMesh;
class dtNavMeshQuery;
struct dtQueryFilter;

constexpr uint8_t kCorridorValid = 1;
constexpr uint8_t kCorridorPartial = 2;

class dtAgentCorridor
{
  public:
    static constexpr int kMaxVisited = 16;
    static constexpr int kMaxShortcut = 32;
    static constexpr int kReplanIterations = 8;
    static constexpr int kMaxReplan = 8;

    dtAgentCorridor() = default;
    ~dtAgentCorridor() { release(); }
    dtAgentCorridor(const dtAgentCorridor&) = delete;
    dtAgentCorridor& operator=(const dtAgentCorridor&) = delete;
    // The crowd moves agent records when it grows its slots; the path array changes hands.
    dtAgentCorridor& operator=(dtAgentCorridor&& other) noexcept;

    bool init(const dtNavMesh* navMesh, int capacity);
    void release();
    void reset(dtPolyRef ref, const float* point);
    void collapseToTarget();
    void setPath(const float* target, const dtNavMeshQuery& query, const dtPolyRef* path, int count, bool partial);
    void setValid(bool valid) { m_flags = valid ? (m_flags | kCorridorValid) : (m_flags & ~kCorridorValid); }
    void setPartial(bool partial) { m_flags = partial ? (m_flags | kCorridorPartial) : (m_flags & ~kCorridorPartial); }
    bool isValid() const { return (m_flags & kCorridorValid) != 0; }
    bool isPartial() const { return (m_flags & kCorridorPartial) != 0; }
    bool isStale() const;
    void markStale(bool stale);

    // Corners of the corner path, leading ones within 0.01 of the position dropped unless they start a
    // connection, the list cut after the first connection start. Success, plus partial from the corner path.
    dtStatusWord findCorners(float* outPoints, uint8_t* outFlags, dtPolyRef* outRefs, int* outCount, int maxCount,
                             const dtNavMeshQuery& query) const;
    void shortcutVisible(const float* target, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    // Only for paths of at least 3 polygons; true when a result replaced the start.
    bool replanStart(dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool enterConnection(dtPolyRef connection, float* outStart, float* outEnd, const dtNavMeshQuery& query);
    // At the end of a traversal: a path that still starts at the connection starts at its landing polygon,
    // or the agent could never slide off the connection's polygon.
    void leaveConnection(dtPolyRef connection);
    void movePosition(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter);
    void moveTarget(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter);

    const float* position() const { return m_position; }
    const float* target() const { return m_target; }
    const dtPolyRef* path() const { return m_path; }
    int pathCount() const { return m_pathCount; }
    int capacity() const { return m_capacity; }
    dtPolyRef firstPoly() const { return m_pathCount > 0 ? m_path[0] : 0; }
    dtPolyRef lastPoly() const { return m_pathCount > 0 ? m_path[m_pathCount - 1] : 0; }
    uint8_t flags() const { return m_flags; }
    uint32_t meshVersion() const { return m_meshVersion; }
    void setMeshVersion(uint32_t version) { m_meshVersion = version; }
    const dtNavMesh* navMesh() const { return m_navMesh; }
    // Another store replaces the one the path was planned on; the path is stale until it is planned again.
    void setNavMesh(const dtNavMesh* navMesh)
    {
        m_navMesh = navMesh;
        m_meshVersion = 0;
    }
    // The position alone, for owners that place the agent themselves.
    void setPosition(const float* point);

  private:
    float m_position[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    const dtNavMesh* m_navMesh = nullptr;
    dtPolyRef* m_path = nullptr;
    int32_t m_pathCount = 0;
    int32_t m_capacity = 0;
    uint8_t m_flags = 0;
    uint32_t m_meshVersion = 0;
};

// The path merges of the corridor and the crowd (path of count n and capacity m, visited list of count k);
// each answers the new count.
int mergeStartMoved(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount);
int mergeEndMoved(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount);
int mergeStartShortcut(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount);
