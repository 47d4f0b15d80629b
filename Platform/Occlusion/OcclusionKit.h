#pragma once
// The occlusion-culling kit as the engine calls it. The renderer scene loads a scene's baked occlusion data
// from its bytes, maps the data's objects and portals to the scene's renderer and portal lists through their
// user indices, and makes one visibility query per data with a buffer of portal open states bound to it.
//
// Two back ends: NullOcclusionKit (the default; it reads no bytes and loads nothing, so occlusion culling
// stays off) and ScriptedOcclusionKit (tests: data whose object and portal user indices the test sets).
// The kit is reached only through GetOcclusionKit; SetOcclusionKit installs another one (null restores the
// default).

#include <cstddef>
#include <cstdint>
#include <vector>

// Loaded occlusion data and a query over it; both opaque, owned by the back end that made them.
struct OcclusionData;
struct OcclusionQuery;

enum OcclusionLoadResult : int
{
    kOcclusionLoaded = 0,
    kOcclusionNotLoaded = 1,     // no data (the bytes are not understood, or the back end loads none)
    kOcclusionDeprecatedData = 2 // an older format that is no longer read; nothing is kept
};

class OcclusionKit
{
  public:
    virtual ~OcclusionKit() = default;

    // Loads data from the bytes; null unless the result is kOcclusionLoaded.
    virtual OcclusionData* LoadData(const uint8_t* bytes, size_t size, OcclusionLoadResult& result) = 0;
    virtual void DestroyData(OcclusionData* data) = 0;
    // The serialized form of loaded data (written back as the scene's occlusion bytes).
    virtual std::vector<uint8_t> SaveData(const OcclusionData& data) const = 0;

    // Objects and portals of the data with the user index each was baked with.
    virtual int GetObjectCount(const OcclusionData& data) const = 0;
    virtual int GetObjectUserIndex(const OcclusionData& data, int object) const = 0;
    virtual int GetPortalCount(const OcclusionData& data) const = 0;
    virtual int GetPortalUserIndex(const OcclusionData& data, int portal) const = 0;

    // A visibility query over the data; the portal state is one byte per portal (1 open), owned by the caller.
    virtual OcclusionQuery* CreateQuery(const OcclusionData& data) = 0;
    virtual void DestroyQuery(OcclusionQuery* query) = 0;
    virtual void BindPortalState(OcclusionQuery& query, uint8_t* portalState, size_t size) = 0;

    // The data's objects visible through the frustum of the world-to-clip matrix (column-major) from the
    // position, clipped by the extra planes (a, b, c, d each); their indices go to outVisible and the query
    // keeps the depth it rendered for IsBoxVisible. False when the query fails (the default).
    virtual bool QueryVisibleObjects(OcclusionQuery& /*query*/, const float* /*worldToClip*/, const float* /*position*/,
                                     const float* /*extraPlanes*/, int /*extraPlaneCount*/,
                                     std::vector<int>& outVisible)
    {
        outVisible.clear();
        return false;
    }
    // Shadow casters of a directional light: of the data's static objects and of the boxes (count min-max
    // pairs, three floats each), those that may cast a shadow into the areas the query saw, looking along
    // towardsLight (the direction to the light). Static results are object indices, box results box indices.
    // False when the kit has no answer (the default: the caller culls against its caster planes).
    virtual bool QueryShadowCasters(OcclusionQuery& /*query*/, const float* /*towardsLight*/, const float* /*boxMins*/,
                                    const float* /*boxMaxs*/, int /*boxCount*/, std::vector<int>& outStatic,
                                    std::vector<int>& outBoxes)
    {
        outStatic.clear();
        outBoxes.clear();
        return false;
    }
    // Whether the box (min, max corners) is visible against the depth of the last query.
    virtual bool IsBoxVisible(const OcclusionQuery& /*query*/, const float* /*boxMin*/, const float* /*boxMax*/) const
    {
        return true;
    }
};

OcclusionKit& GetOcclusionKit();
void SetOcclusionKit(OcclusionKit* kit);

// The do-nothing back end: every camera sees everything the frustum lets through.
class NullOcclusionKit : public OcclusionKit
{
  public:
    OcclusionData* LoadData(const uint8_t* bytes, size_t size, OcclusionLoadResult& result) override;
    void DestroyData(OcclusionData* data) override {}
    std::vector<uint8_t> SaveData(const OcclusionData& data) const override { return {}; }
    int GetObjectCount(const OcclusionData& data) const override { return 0; }
    int GetObjectUserIndex(const OcclusionData& data, int object) const override { return -1; }
    int GetPortalCount(const OcclusionData& data) const override { return 0; }
    int GetPortalUserIndex(const OcclusionData& data, int portal) const override { return -1; }
    OcclusionQuery* CreateQuery(const OcclusionData& data) override { return nullptr; }
    void DestroyQuery(OcclusionQuery* query) override {}
    void BindPortalState(OcclusionQuery& query, uint8_t* portalState, size_t size) override {}
};

// The test double. Data "loads" from any non-empty bytes and answers the object and portal user indices the
// test set; the first byte 0xDE reports the deprecated format. Counts of calls let tests check the traffic.
class ScriptedOcclusionKit : public OcclusionKit
{
  public:
    std::vector<int> objectUserIndices;
    std::vector<int> portalUserIndices;
    int loadCalls = 0;
    int liveData = 0;
    int liveQueries = 0;
    const uint8_t* boundPortalState = nullptr;
    size_t boundPortalStateSize = 0;
    // The visibility query: fails when told to, else answers these objects; boxes are visible unless
    // hideBoxes is set.
    bool failQueries = false;
    bool hideBoxes = false;
    std::vector<int> visibleObjects;
    int queryCalls = 0;

    OcclusionData* LoadData(const uint8_t* bytes, size_t size, OcclusionLoadResult& result) override;
    void DestroyData(OcclusionData* data) override;
    std::vector<uint8_t> SaveData(const OcclusionData& data) const override;
    int GetObjectCount(const OcclusionData& data) const override;
    int GetObjectUserIndex(const OcclusionData& data, int object) const override;
    int GetPortalCount(const OcclusionData& data) const override;
    int GetPortalUserIndex(const OcclusionData& data, int portal) const override;
    OcclusionQuery* CreateQuery(const OcclusionData& data) override;
    void DestroyQuery(OcclusionQuery* query) override;
    void BindPortalState(OcclusionQuery& query, uint8_t* portalState, size_t size) override;
    bool QueryVisibleObjects(OcclusionQuery& query, const float* worldToClip, const float* position,
                             const float* extraPlanes, int extraPlaneCount, std::vector<int>& outVisible) override;
    bool IsBoxVisible(const OcclusionQuery& query, const float* boxMin, const float* boxMax) const override;
};
