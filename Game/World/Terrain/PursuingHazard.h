#pragma once
// PursuingHazard: the wall that chases the player down the slope. Its body slides along the terrain world's
// ground, faster when it falls behind the player and slower while the player is above an overhang; behind its
// head it leaves a band (a mesh rebuilt every frame from a ring of recorded trail points, rounded over its
// first points into a tip), throws debris now and then, fades its sound and particles when far from the view
// and grows stronger in stages over the run. Contains tells whether a position lies inside the band: the
// player is caught there. The hazard of world layer 0 is the class-wide instance.
//
// It lives with the slope's core (below the player and the game flow, which both call it); what it reads of
// them (the run distance, the game state, the current player) comes through SlopeGameLink.

#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>
#include <vector>

// PursuingHazard/Stage: one strengthening step, lasting `duration` units of run distance.
class PursuingHazardStage : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PursuingHazardStage, scripthost::ManagedObject, "", "PursuingHazard/Stage")
  public:
    float duration = 5000.0f;
    float maxSpeedGain = 5.0f;
    float minSpeedGain = 5.0f;
    float reachGain = 1.0f;
    float animationTimeGain = 1.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazardStage>& c);
};

// PursuingHazard/TrailPoint: a recorded place of the body.
class PursuingHazardTrailPoint : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PursuingHazardTrailPoint, scripthost::ManagedObject, "", "PursuingHazard/TrailPoint")
  public:
    ZorvaEngine::Vector3 position{0.0f, 0.0f, 0.0f};
    // The body's up axis when recorded.
    ZorvaEngine::Vector3 up{0.0f, 0.0f, 0.0f};
    // 0 to 1: the head's rounding factor.
    float width = 0.0f;
    float heightAboveGround = 0.0f;
    float sink = 0.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazardTrailPoint>& c);
};

// The debris the hazard throws: it flies along its right axis at its speed.
class HazardDebris : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HazardDebris, ZorvaEngine::MonoBehaviour, "", "HazardDebris")
  public:
    float speed = 0.0f;
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<HazardDebris>& c);
};

class PursuingHazard : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PursuingHazard, ZorvaEngine::MonoBehaviour, "", "PursuingHazard")
  public:
    static PursuingHazard* instance;
    // The live instance, or null.
    static PursuingHazard* Live();

    // ---- Settings (serialized, in order) ----
    scripthost::ArrayOf<PursuingHazardStage*>* stages = nullptr;
    ZorvaEngine::Material* trailMaterial = nullptr;
    ZorvaEngine::Animation* animation = nullptr;
    ZorvaEngine::Transform* visual = nullptr;
    HazardDebris* debrisPrefab = nullptr;
    int32_t worldIndex = 0;
    float minSpeed = 20.0f;
    float maxSpeed = 40.0f;
    float catchUpDistance = 100.0f;
    float overhangSpeedFactor = 0.75f;
    float fallAcceleration = -40.0f;
    float turnRate = 5.0f;
    float reach = 10.0f;
    float depth = 2.0f;
    int32_t capPoints = 20;
    int32_t pointCount = 100;
    float pointSpacing = 0.5f;
    float sinkRate = 5.0f;
    float visualTurnRate = 5.0f;
    float debrisIntervalMin = 1.0f;
    float debrisIntervalMax = 5.0f;
    float debrisSpeedOffset = -5.0f;
    float debrisAngle = -30.0f;
    float debrisForwardOffset = -5.0f;

    // ---- Runtime state ----
    ZorvaEngine::AnimationState* animationState = nullptr;
    std::vector<ZorvaEngine::ParticleEmitter*> emitters;
    ZorvaEngine::GameObject* meshObject = nullptr;
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* vertices = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uv = nullptr;
    scripthost::ArrayOf<PursuingHazardTrailPoint*>* trail = nullptr;
    float speed = 0.0f;
    int32_t stageIndex = 0;
    float stageStart = 0.0f;
    float baseMinSpeed = 0.0f;
    float baseMaxSpeed = 0.0f;
    float baseReach = 0.0f;
    float baseAnimationTime = 0.0f;
    // The animation time the stages scrubbed to (also applied to the state when there is one).
    float animationTime = 0.0f;
    ZorvaEngine::Quaternion smoothedRotation = ZorvaEngine::Quaternion::get_identity();
    ZorvaEngine::Vector3 lastTrailPosition{0.0f, 0.0f, 0.0f};
    float groundHeight = 0.0f;
    float debrisTimer = 0.0f;
    bool dormant = false;
    float speedMultiplier = 1.0f;

    bool Contains(ZorvaEngine::Vector3 p);
    void BuildMesh();
    void UpdateStages();
    void Follow();
    void SetDormant(bool value);
    void UpdateTrail();
    void SpawnDebris();
    void UpdateVolume();

    void Awake();
    void Start();
    void Update();
    void LateUpdate();
    void OnDestroy();
    void OnDrawGizmos();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazard>& c);

  private:
    void SampleAnimation();
    void Move(float dt);
};

void DeclarePursuingHazardScriptClasses(scripthost::ModuleBuilder& m);
