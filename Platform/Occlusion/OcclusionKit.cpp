/*
 * Keeps one global pointer to the installed back end and gives the null and scripted ones their
 * bodies. In the scripted one, LoadData snapshots the test's index lists into a heap
 * OcclusionData, the count and index getters read that snapshot, and CreateQuery makes a query
 * pointing back at it. Visibility answers come from the kit's own fields instead, so a test can
 * change them between two calls on the same query.
 */
#include "Platform/Occlusion/OcclusionKit.h"

struct OcclusionData
{
    std::vector<uint8_t> bytes;
    std::vector<int> objects;
    std::vector<int> portals;
};

struct OcclusionQuery
{
    // Borrowed: deleting a query leaves the data alone, so the data must outlive any use of this
    // pointer.
    const OcclusionData* data = nullptr;
};

namespace
{
// Not owned. Nothing here deletes the kit, so whoever installed it must install another or null
// before destroying it.
OcclusionKit* g_OcclusionKit = nullptr;
} // namespace

OcclusionKit& GetOcclusionKit()
{
    static NullOcclusionKit s_Null;
    return g_OcclusionKit != nullptr ? *g_OcclusionKit : s_Null;
}

void SetOcclusionKit(OcclusionKit* kit)
{
    g_OcclusionKit = kit;
}

OcclusionData* NullOcclusionKit::LoadData(const uint8_t*, size_t, OcclusionLoadResult& result)
{
    // The bytes are never looked at: no parser of baked data exists in this back end.
    result = kOcclusionNotLoaded;
    return nullptr;
}

OcclusionData* ScriptedOcclusionKit::LoadData(const uint8_t* bytes, size_t size, OcclusionLoadResult& result)
{
    ++loadCalls;
    if (bytes == nullptr || size == 0)
    {
        result = kOcclusionNotLoaded;
        return nullptr;
    }
    // The size check above makes this read valid. This exit comes before the allocation, so
    // loadCalls has risen but liveData has not.
    if (bytes[0] == 0xDE)
    {
        result = kOcclusionDeprecatedData;
        return nullptr;
    }
    OcclusionData* data = new OcclusionData;
    data->bytes.assign(bytes, bytes + size);
    // Copies, so later edits to the test's lists reach only data loaded afterwards.
    data->objects = objectUserIndices;
    data->portals = portalUserIndices;
    ++liveData;
    result = kOcclusionLoaded;
    return data;
}

void ScriptedOcclusionKit::DestroyData(OcclusionData* data)
{
    // Returning before the decrement lets a failed load's null be passed in without upsetting
    // liveData.
    if (data == nullptr)
        return;
    --liveData;
    delete data;
}

std::vector<uint8_t> ScriptedOcclusionKit::SaveData(const OcclusionData& data) const
{
    return data.bytes;
}

int ScriptedOcclusionKit::GetObjectCount(const OcclusionData& data) const
{
    return static_cast<int>(data.objects.size());
}

int ScriptedOcclusionKit::GetObjectUserIndex(const OcclusionData& data, int object) const
{
    // With objects {7, 3}, object 1 gives 3, while 2 and -1 both give -1.
    return object >= 0 && object < static_cast<int>(data.objects.size()) ? data.objects[object] : -1;
}

int ScriptedOcclusionKit::GetPortalCount(const OcclusionData& data) const
{
    return static_cast<int>(data.portals.size());
}

int ScriptedOcclusionKit::GetPortalUserIndex(const OcclusionData& data, int portal) const
{
    return portal >= 0 && portal < static_cast<int>(data.portals.size()) ? data.portals[portal] : -1;
}

OcclusionQuery* ScriptedOcclusionKit::CreateQuery(const OcclusionData& data)
{
    ++liveQueries;
    return new OcclusionQuery{&data};
}

void ScriptedOcclusionKit::DestroyQuery(OcclusionQuery* query)
{
    if (query == nullptr)
        return;
    --liveQueries;
    delete query;
}

void ScriptedOcclusionKit::BindPortalState(OcclusionQuery&, uint8_t* portalState, size_t size)
{
    // Keeps the caller's address, not its bytes. There is one slot per kit, so binding for a
    // second query replaces the first.
    boundPortalState = portalState;
    boundPortalStateSize = size;
}

bool ScriptedOcclusionKit::QueryVisibleObjects(OcclusionQuery&, const float*, const float*, const float*, int,
                                               std::vector<int>& outVisible)
{
    ++queryCalls;
    // Cleared before the failure exit, so a failed query never leaves the previous answer in the
    // caller's list.
    outVisible.clear();
    if (failQueries)
        return false;
    outVisible = visibleObjects;
    return true;
}

bool ScriptedOcclusionKit::IsBoxVisible(const OcclusionQuery&, const float*, const float*) const
{
    return !hideBoxes;
}
