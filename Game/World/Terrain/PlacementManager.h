#pragma once
// PlacementManager: populates the generated slope of one world layer. An integer cursor walks along x a little
// ahead of the camera's right edge; at each position the queued requests that have been reached are tried
// first, then the free sets in list order. Placed objects come from the object pool, hang under a holder
// object and go back to the pool once they fall out of their set's range. Other behaviours spawn a set's
// object at a point of their own with SpawnFromSet (same per-set rules) and close stretches of x to free
// placement with AddBlockedSpan. Layer 0's main manager is PlacementManager::Instance. Main thread only.
//
// SpawnSet: one family of placed prefabs with its placement rules; SpawnSetState: the manager's record of a
// set; PlacementRequest: a queued placement; SpawnSetSwap: a set exchange a player form applies and reverts.

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Bits of a placement's flags: which rules it skips.
enum PlacementFlags : int32_t
{
    PlacementIgnoreStart = 1,
    PlacementIgnoreSlope = 2,
    PlacementIgnoreLimit = 4,
    PlacementIgnoreGap = 8,
};

class SpawnSet : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SpawnSet, ZorvaEngine::MonoBehaviour, "", "SpawnSet")
  public:
    // Serialized, in order.
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* excludedSegmentKinds = nullptr;
    bool checkPlayerExclusions = false;
    int32_t maxActive = 10;
    int32_t startDistance = 0;
    int32_t startJitter = 0;
    int32_t segmentCheckDistance = 0;
    int32_t clearanceBefore = 1;
    int32_t length = 1;
    float minGap = 20.0f;
    float maxGap = 40.0f;
    bool canRepeat = false;
    float repeatChance = 0.5f;
    float minSlopeAngle = 30.0f;
    float maxSlopeAngle = 90.0f;
    bool alignToGround = true;
    float heightOffset = 0.0f;
    float heightJitter = 0.0f;
    bool avoidOverhangs = false;
    int32_t despawnBehind = 50;
    int32_t despawnAhead = 400;
    // Settings placement does not read: how far behind the view's left edge the game-state manager's menu
    // spawns put the set's object, and the feature bits other areas read.
    float leadDistance = 0.0f;
    int32_t featureBits = -1;

    // The prefabs placed; a subclass may answer another array.
    virtual scripthost::ArrayOf<ZorvaEngine::GameObject*>* GetPrefabs() { return prefabs; }
    // The excluded kinds as texts.
    std::vector<std::string> ExcludedKinds() const;
    bool HasExcludedKinds() const { return excludedSegmentKinds != nullptr && excludedSegmentKinds->GetLength() > 0; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<SpawnSet>& c);
};

class PlacementRequest : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PlacementRequest, scripthost::ManagedObject, "", "PlacementRequest")
  public:
    SpawnSet* set = nullptr;
    int32_t flags = 0;
    int32_t x = 0;
    static PlacementRequest* Create(SpawnSet* set, int32_t flags, int32_t x);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlacementRequest>& c);
};

struct SpawnSetState
{
    SpawnSet* set = nullptr;
    PooledRef lastSpawned;
    std::vector<PrefabPool*> pools;
    std::vector<PrefabPool*> extraPools;
    int32_t gap = 0;
    int32_t firstX = 0;
    int32_t openX = 0;
    int32_t lastX = -32768;
    bool repeating = false;
};

struct BlockedSpan
{
    ZorvaEngine::Vector3 from;
    ZorvaEngine::Vector3 to;
};

class PlacementManager;

class SpawnSetSwap : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SpawnSetSwap, scripthost::ManagedObject, "", "SpawnSetSwap")
  public:
    SpawnSet* from = nullptr;
    SpawnSet* to = nullptr;
    bool applied = false;
    void Apply(PlacementManager* manager);
    void Revert(PlacementManager* manager);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SpawnSetSwap>& c);
};

class PlacementManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlacementManager, ZorvaEngine::MonoBehaviour, "", "PlacementManager")
  public:
    static constexpr int32_t kNotStarted = -32768;
    static constexpr int32_t kNoLimit = 2147483647;
    static constexpr const char* kHolderSuffix = " Objects";

    static PlacementManager* Instance;
    static std::array<PlacementManager*, kWorldLayerCount> byLayer;
    static PlacementManager* ForLayer(int32_t layer);

    // Serialized, in order.
    scripthost::ArrayOf<SpawnSet*>* sets = nullptr;
    scripthost::ArrayOf<PlacementRequest*>* initialRequests = nullptr;
    WorldLayer layer = WorldLayer0;
    bool isMain = false;
    int32_t lookBehind = 100;
    int32_t debugReach = 200;
    int32_t lookAhead = 100;
    int32_t emptyStep = 1;
    int32_t startOffset = 5;

    // State.
    ZorvaEngine::Transform* holder = nullptr;
    std::vector<SpawnSet*> freeSets;
    std::unordered_map<SpawnSet*, SpawnSetState*> states;
    std::vector<std::unique_ptr<SpawnSetState>> stateList;
    std::vector<PlacementRequest*> requests;
    std::vector<BlockedSpan> blockedSpans;
    int32_t lastEnd = 0;
    int32_t cursor = kNotStarted;

    void AddRequest(SpawnSet* set, int32_t flags, int32_t x);
    ZorvaEngine::GameObject* SpawnFromSet(SpawnSet* set, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation, int32_t flags);
    void AddSet(SpawnSet* set);
    void AddBlockedSpan(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to);
    void Restart();
    SpawnSetState* GetSetState(SpawnSet* set);
    void RemoveSetState(SpawnSet* set);
    bool ReplaceSet(SpawnSet* oldSet, SpawnSet* newSet);
    int32_t CountActive(const SpawnSetState& state) const;

    void DespawnOutside(int32_t left, int32_t right);
    void Advance(TerrainWorld* terrain, int32_t left, int32_t right);
    ZorvaEngine::GameObject* TryPlace(SpawnSet* set, TerrainWorld* terrain, float groundY, ZorvaEngine::Vector3 normal,
                                      float angle, int32_t limit, int32_t flags,
                                      const std::optional<TerrainWorld::SegmentRef>& segment);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDestroy();
    void OnDrawGizmos();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlacementManager>& c);
    static void ResetForTests();

  private:
    // Step 2 of the placement rules: false when a prefab duplicates what the current player is or wears.
    static bool PassesPlayerExclusions(scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs, bool freePlacement);
    ZorvaEngine::GameObject* SpawnUnderHolder(scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs,
                                              ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation);
    // Sets already reported missing or without prefabs in free placement (logged once each).
    std::vector<SpawnSet*> m_Reported;
};

void DeclarePlacementScriptClasses(scripthost::ModuleBuilder& m);
