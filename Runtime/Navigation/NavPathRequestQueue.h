#pragma once
// dtPathRequestQueue, the crowd's asynchronous path searches: 8 slots sharing one query, a fixed budget of
// search iterations per update spent over the slots in round-robin order, results waiting in their slot
// until taken or dropped a few updates after the search finished. Handles start at 1 and are never 0.

#include "Runtime/Navigation/NavMeshQuery.h"

#include <cstdint>

class dtPathRequestQueue
{
  public:
    static constexpr int kSlotCount = 8;
    static constexpr int kKeepAliveUpdates = 2;

    dtPathRequestQueue() = default;
    ~dtPathRequestQueue() { release(); }
    dtPathRequestQueue(const dtPathRequestQueue&) = delete;
    dtPathRequestQueue& operator=(const dtPathRequestQueue&) = delete;

    bool init(int pathCapacity, int nodeCount, const dtNavMesh* navMesh);
    void clear();
    void release();

    // 0 when no slot is free.
    uint32_t request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                     const dtQueryFilter& filter);
    void update(int iterationBudget);
    dtStatusWord status(uint32_t handle) const;
    dtStatusWord takeResult(uint32_t handle, dtPolyRef* outPath, int* outCount, uint32_t* outVersion, int maxCount);
    void markStale(uint32_t handle);

    dtNavMeshQuery* query() { return m_query; }

  private:
    struct Slot
    {
        uint32_t handle = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        dtPolyRef* path = nullptr;
        int32_t pathCount = 0;
        dtStatusWord status = 0;
        int32_t keepAlive = 0;
        uint32_t version = 0;
        dtQueryFilter filter;
    };

    Slot* slotOf(uint32_t handle);
    const Slot* slotOf(uint32_t handle) const;

    Slot m_slots[kSlotCount];
    uint32_t m_nextHandle = 1;
    int32_t m_pathCapacity = 0;
    uint32_t m_cursor = 0;
    dtNavMeshQuery* m_query = nullptr;
};
