/*
 * Feeds waiting path requests to a single dtNavMeshQuery, spreading the searches over updates
 * under an iteration budget. request() fills a free slot and returns its handle; update() moves
 * slots from waiting through in progress to finished; the owner polls status() and collects with
 * takeResult(), which frees the slot. A handle of 0 marks a free slot, and a status of 0 in a
 * taken slot means its search has not begun.
 */
#include "Runtime/Navigation/NavPathRequestQueue.h"

#include "Runtime/Navigation/NavMemory.h"

#include <algorithm>
#include <cstring>

bool dtPathRequestQueue::init(int pathCapacity, int nodeCount, const dtNavMesh* navMesh)
{
    // Leaves every slot path null, so the release() after a failed allocation below finds only
    // paths allocated in this call.
    release();
    m_query = createNavMeshQuery(navMesh, nodeCount);
    if (m_query == nullptr)
        return false;
    m_pathCapacity = pathCapacity;
    for (Slot& slot : m_slots)
    {
        slot.handle = 0;
        slot.status = 0;
        slot.path =
            static_cast<dtPolyRef*>(dtNavAlloc(sizeof(dtPolyRef) * static_cast<size_t>(std::max(pathCapacity, 1))));
        if (slot.path == nullptr)
        {
            release();
            return false;
        }
    }
    m_cursor = 0;
    return true;
}

void dtPathRequestQueue::clear()
{
    for (Slot& slot : m_slots)
    {
        slot.handle = 0;
        slot.status = 0;
    }
    m_nextHandle = 1;
}

void dtPathRequestQueue::release()
{
    for (Slot& slot : m_slots)
    {
        dtNavFree(slot.path);
        slot.path = nullptr;
        slot.handle = 0;
        slot.status = 0;
    }
    destroyNavMeshQuery(m_query);
    m_query = nullptr;
}

dtPathRequestQueue::Slot* dtPathRequestQueue::slotOf(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    for (Slot& slot : m_slots)
        if (slot.handle == handle)
            return &slot;
    return nullptr;
}

const dtPathRequestQueue::Slot* dtPathRequestQueue::slotOf(uint32_t handle) const
{
    return const_cast<dtPathRequestQueue*>(this)->slotOf(handle);
}

uint32_t dtPathRequestQueue::request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                     const dtQueryFilter& filter)
{
    if (m_query == nullptr)
        return 0;
    for (Slot& slot : m_slots)
    {
        if (slot.handle != 0)
            continue;
        slot.handle = m_nextHandle;
        // Wraps from 0xFFFFFFFF to 1, because a handle of 0 would mark the slot as free.
        m_nextHandle = m_nextHandle == 0xFFFFFFFFu ? 1 : m_nextHandle + 1;
        std::memcpy(slot.startPos, startPos, sizeof(slot.startPos));
        std::memcpy(slot.endPos, endPos, sizeof(slot.endPos));
        slot.startRef = startRef;
        slot.endRef = endRef;
        slot.status = 0;
        slot.pathCount = 0;
        slot.keepAlive = 0;
        // A copy, because update() gives the query this member's address and the search can run
        // over several updates, long after the caller's filter may have gone.
        slot.filter = filter;
        return slot.handle;
    }
    return 0;
}

void dtPathRequestQueue::update(int iterationBudget)
{
    if (m_query == nullptr)
        return;
    int budget = iterationBudget;
    for (int visit = 0; visit < kSlotCount; ++visit)
    {
        Slot& slot = m_slots[m_cursor & (kSlotCount - 1)];
        if (slot.handle != 0 && slot.status < kStatusSuccess)
        {
            if (slot.status == 0)
            {
                slot.status =
                    m_query->beginPathSearch(slot.startRef, slot.endRef, slot.startPos, slot.endPos, &slot.filter);
                // Read when the search begins, so a path that takes several updates is reported
                // with the counter from before its first slice.
                slot.version = m_query->navMesh()->changeCounter();
            }
            if ((slot.status & kStatusInProgress) != 0)
            {
                int iterations = 0;
                slot.status = m_query->continuePathSearch(budget, &iterations);
                budget -= iterations;
            }
            if (dtStatusSucceeded(slot.status))
                slot.status = m_query->finishPathSearch(slot.path, &slot.pathCount, m_pathCapacity);
            // Returns with the cursor still on this slot, so the next update resumes here. The
            // query holds one search at a time, and moving on from an unfinished one would let
            // another slot's beginPathSearch() replace it.
            if (budget <= 0)
                return;
        }
        else if (slot.handle != 0)
        {
            // Finished (success or failure): kept for the owner a few updates.
            if (++slot.keepAlive > kKeepAliveUpdates)
            {
                slot.handle = 0;
                slot.status = 0;
            }
        }
        ++m_cursor;
    }
}

dtStatusWord dtPathRequestQueue::status(uint32_t handle) const
{
    const Slot* slot = slotOf(handle);
    return slot != nullptr ? slot->status : kStatusFailure;
}

dtStatusWord dtPathRequestQueue::takeResult(uint32_t handle, dtPolyRef* outPath, int* outCount, uint32_t* outVersion,
                                            int maxCount)
{
    Slot* slot = slotOf(handle);
    if (slot == nullptr)
        return kStatusFailure;
    slot->handle = 0;
    slot->status = 0;
    // A path longer than the caller's room loses its end: 40 polygons with maxCount 32 give the
    // first 32. The buffer stays with the slot, so it can still be read after the handle is
    // cleared.
    const int count = std::clamp(slot->pathCount, 0, maxCount);
    std::memcpy(outPath, slot->path, sizeof(dtPolyRef) * static_cast<size_t>(count));
    *outCount = count;
    *outVersion = slot->version;
    return kStatusSuccess;
}

void dtPathRequestQueue::markStale(uint32_t handle)
{
    Slot* slot = slotOf(handle);
    if (slot != nullptr && (slot->status == 0 || (slot->status & kStatusInProgress) != 0))
        slot->version = 0;
}
