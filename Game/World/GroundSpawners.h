#pragma once
// Behaviours that put objects on or above the generated ground by sampling their terrain world themselves:
// - CollectableTrailSpawner: a trail of collectables floating above the ground ahead of the player (plain
//   copies, destroyed when left far behind).
// - SlopeObjectSpawner: pooled objects on stretches whose slope lies in an angle window, ahead of the player.
// - GroundChain: samples the ground from its position, lifts the samples, cuts the line into links of equal
//   length and hangs one pooled piece on each link.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class Collectable;

class CollectableTrailSpawner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CollectableTrailSpawner, ZorvaEngine::MonoBehaviour, "", "CollectableTrailSpawner")
  public:
    Collectable* prefab = nullptr;
    int32_t capacity = 20;
    float keepBehind = 50.0f;
    float leadStart = 20.0f;
    float leadAhead = 50.0f;
    float shortStepChance = 0.5f;
    float shortStep = 3.0f;
    float minStep = 5.0f;
    float maxStep = 15.0f;
    float minRise = -10.0f;
    float maxRise = 10.0f;
    int32_t worldLayer = 0;
    float heightAboveGround = 3.0f;

    std::vector<Collectable*> items;
    int32_t count = 0;
    float nextX = 0.0f;
    float nextY = 0.0f;

    void Awake();
    void Update();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectableTrailSpawner>& c);
};

class SlopeObjectSpawner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SlopeObjectSpawner, ZorvaEngine::MonoBehaviour, "", "SlopeObjectSpawner")
  public:
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs = nullptr;
    int32_t worldLayer = 0;
    int32_t capacity = 20;
    float despawnBehind = 100.0f;
    float leadMin = 20.0f;
    float leadMax = 100.0f;
    float minStep = 20.0f;
    float maxStep = 40.0f;
    float minSlopeAngle = 30.0f;
    float maxSlopeAngle = 90.0f;
    bool alignToGround = true;
    float heightOffset = 0.0f;

    std::vector<ZorvaEngine::GameObject*> spawned;
    int32_t count = 0;
    float nextX = 0.0f;

    void Awake();
    void Update();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SlopeObjectSpawner>& c);
};

class GroundChain : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GroundChain, ZorvaEngine::MonoBehaviour, "", "GroundChain")
  public:
    static constexpr float kLinkLength = 4.0f;

    // GroundChain/Link.
    struct Link
    {
        ZorvaEngine::GameObject* piece = nullptr;
        ZorvaEngine::Vector3 position;
        ZorvaEngine::Vector3 direction;
    };

    scripthost::ArrayOf<ZorvaEngine::GameObject*>* prefabs = nullptr;
    int32_t worldLayer = 0;
    float step = 1.0f;
    int32_t maxPoints = 100;
    float lift = 10.0f;
    float maxSlopeAngle = 45.0f;

    std::vector<ZorvaEngine::Vector3> points;
    int32_t pointCount = 0;
    int32_t pointLimit = 0;
    ZorvaEngine::Vector3 cursor;
    bool built = false;
    ZorvaEngine::Vector2 boundsMin;
    ZorvaEngine::Vector2 boundsMax;
    std::vector<Link> links;

    int32_t PointCount() const { return pointCount; }
    const std::vector<ZorvaEngine::Vector3>& Points() const { return points; }
    ZorvaEngine::Vector2 BoundsMin() const { return boundsMin; }
    ZorvaEngine::Vector2 BoundsMax() const { return boundsMax; }

    void BuildChain();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDrawGizmos();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GroundChain>& c);

  private:
    bool m_ReportedNoPrefabs = false;
};

void DeclareGroundSpawnerScriptClasses(scripthost::ModuleBuilder& m);
