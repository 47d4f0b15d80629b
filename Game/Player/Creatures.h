#pragma once
// The creatures that run, glide and fly along the slope beside the player. Each moves on a character motor,
// directly or through a GliderFlight; its behaviour sets the speed cap, the glider's input and throttle and
// the sprite's clip, and decides when it leaves: once the run is under way (game state above 2) the pursuing
// hazard swallows a creature inside it (despawned through the pool) unless it ignores the hazard.
//
// - GlidingCreature: holds its glider above the ground (pulls up when low with its nose into the slope).
// - ChasingCreature: caps its speed by its distance to the player, times a speed ramp that all chasers share.
// - LaunchedCreature: flies until it lands or its flight time has passed, then becomes its landing prefab.
// - CatchUpCreature: gains speed linearly while it is behind the player, up to a factor of its cap.
// - TrailingCreature: leads a line of followers (carried layers) along its own trail.
// - FlyingChaser: caps its speed and chooses its flying height by its distance to the player.

#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class CarriedLayer;
class CircleCollider;
class GliderFlight;

class CreatureBehaviour : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CreatureBehaviour, ZorvaEngine::MonoBehaviour, "", "CreatureBehaviour")
  public:
    bool ignoreHazard = false;

    // Each frame: despawns the creature when the running game's pursuing hazard contains it.
    virtual void UpdateCreature();
    void Update() { UpdateCreature(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<CreatureBehaviour>& c);

  protected:
    // Whether the run is under way and the pursuing hazard contains the creature.
    bool SwallowedByHazard();
    // The airborne clip when airborne, else the other one; only started when it is not already running.
    static void PlayClipRule(SpriteRef* sprite, bool airborne, const char* otherClip);
    // The glider's input from the ground below: 1 when low over the ground with the nose turned more than the
    // angle away from the ground normal, 0 otherwise; unchanged without a world or ground.
    void ProbeGround(GliderFlight* glider, int32_t worldIndex, float safeHeight, float maxAngle);
};

class GlidingCreature : public CreatureBehaviour
{
    ZORVA_SCRIPT_CLASS(GlidingCreature, CreatureBehaviour, "", "GlidingCreature")
  public:
    SpriteRef* sprite = nullptr;
    GliderFlight* glider = nullptr; // found at wake
    int32_t worldIndex = 0;
    float safeHeight = 10.0f;
    float maxAngle = 90.0f;
    float arrivalDistance = 5.0f;
    ZorvaEngine::Vector3 lastTarget{0.0f, 0.0f, 0.0f};

    // Turns the glider towards the target, with a throttle that falls off within the arrival distance.
    void SteerTowards(ZorvaEngine::Vector3 target);

    void Awake();
    void UpdateCreature() override;
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GlidingCreature>& c);
};

class ChasingCreature : public CreatureBehaviour
{
    ZORVA_SCRIPT_CLASS(ChasingCreature, CreatureBehaviour, "", "ChasingCreature")
  public:
    // The speed ramp all chasers share: speedScale rises from 0 to rampTarget over rampTime after rampStart.
    static inline float speedScale = 1.0f;
    static inline float rampTarget = 1.0f;
    static inline float rampTime = 10.0f;
    static inline float rampStart = -8.0f;

    SpriteRef* sprite = nullptr;
    // The cap's factor by the creature's x minus the player's.
    ZorvaEngine::AnimationCurve* speedByDistance = nullptr;
    CircleCollider* motor = nullptr;
    float baseMaxSpeed = 0.0f; // the motor's cap at wake

    void Awake();
    void UpdateCreature() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ChasingCreature>& c);
};

class LaunchedCreature : public CreatureBehaviour
{
    ZORVA_SCRIPT_CLASS(LaunchedCreature, CreatureBehaviour, "", "LaunchedCreature")
  public:
    ZorvaEngine::GameObject* landingPrefab = nullptr;
    SoundRef* landingSound = nullptr;
    CircleCollider* motor = nullptr;
    float flightTime = 4.0f;
    float flightTimer = 0.0f;

    void Awake();
    void OnEnable() { flightTimer = 0.0f; }
    void UpdateCreature() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<LaunchedCreature>& c);
};

class CatchUpCreature : public CreatureBehaviour
{
    ZORVA_SCRIPT_CLASS(CatchUpCreature, CreatureBehaviour, "", "CatchUpCreature")
  public:
    SpriteRef* sprite = nullptr;
    CircleCollider* motor = nullptr;
    float catchUpFactor = 1.0f;
    float catchUpOffset = 0.0f;
    float catchUpRange = 0.0f; // 0: the cap never changes
    float baseMaxSpeed = 0.0f;

    void Awake();
    void UpdateCreature() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CatchUpCreature>& c);
};

// Sits on a trailing creature's object and holds the transform of its last follower.
class CreatureLink : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CreatureLink, ZorvaEngine::MonoBehaviour, "", "CreatureLink")
  public:
    ZorvaEngine::Transform* target = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CreatureLink>& c);
};

class TrailingCreature : public CreatureBehaviour
{
    ZORVA_SCRIPT_CLASS(TrailingCreature, CreatureBehaviour, "", "TrailingCreature")
  public:
    SpriteRef* sprite = nullptr;
    scripthost::ArrayOf<CarriedLayer*>* followerPrefabs = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* trail = nullptr;
    CircleCollider* motor = nullptr;
    std::vector<CarriedLayer*> followers;
    bool connectLastFollower = false;
    float trailSpacing = 0.5f;
    float trailLength = 0.0f;
    int32_t trailHead = 0;
    int32_t trailCount = 0;
    float trailSpacingSquared = 0.0f;

    void Awake();
    void OnEnable();
    void OnDisable();
    void UpdateCreature() override;
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TrailingCreature>& c);
};

class FlyingChaser : public CreatureBehaviour
{
    ZORVA_SCRIPT_CLASS(FlyingChaser, CreatureBehaviour, "", "FlyingChaser")
  public:
    SpriteRef* sprite = nullptr;
    ZorvaEngine::AnimationCurve* speedByDistance = nullptr;
    ZorvaEngine::AnimationCurve* heightByDistance = nullptr;
    CircleCollider* motor = nullptr;
    GliderFlight* glider = nullptr;
    int32_t worldIndex = 0;
    float maxAngle = 90.0f;
    float baseMaxSpeed = 0.0f;
    float distanceToPlayer = 0.0f;

    void Awake();
    void UpdateCreature() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<FlyingChaser>& c);
};

void DeclareCreatureScriptClasses(scripthost::ModuleBuilder& m);
void ResetCreatureStaticsForTests();
