#pragma once
// FlamePowerup: a player form's temporary speed boost in up to four levels, each with flame particles, a
// flame trail and sounds. A level raises the motor's speed cap, pushes the rider to a share of it at once,
// waits for the first ground contact and then burns down over its duration, fading its trail and sound;
// at the end the cap and the tuning values return to their base. Ordinary requests climb one level at a
// time up to 3; only an explicit request reaches 4. A charge value from 0 to 1 lights two charge effects as
// it passes two thresholds and, at 1, the next level's effects. All effects hang on a child anchor that
// turns with the direction of flight while charging in the air.

#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class CircleCollider;
class FlamePowerup;
class Sound;
class TrailLine;

// One level of the power-up (plain serialized record).
class FlamePowerupLevel : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(FlamePowerupLevel, scripthost::ManagedObject, "", "FlamePowerup/Level")
  public:
    // Serialized, in order.
    ZorvaEngine::ParticleEmitter* emitterPrefab = nullptr;
    TrailLine* trailPrefab = nullptr; // its audio source carries the level's looping sound
    Sound* activationSound = nullptr;
    ZorvaEngine::ParticleEmitter* emitter = nullptr; // made by Setup
    TrailLine* trail = nullptr;                      // made by Setup
    ZorvaEngine::AudioSource* audio = nullptr;       // the trail object's source
    bool enabled = true;                             // a disabled level cannot be reached
    float duration = 3.0f;                           // seconds once it has touched the ground
    float speedBonus = 5.0f;                         // added to the motor's maxSpeed
    float minSpeedShare = 0.65f; // share of the cap pushed at the start; also the trail's full width
    float tuningBonus = 0.0f;    // added to both tuning values
    bool active = false;         // the level's effects are lit

    void Setup(FlamePowerup* owner, ZorvaEngine::Transform* anchor);
    // 1 or more lights the level; below that, only a lit level fades (0 or less puts it out).
    void SetIntensity(float x);
    void Activate();
    void Apply(float x);
    void Deactivate();

    static void DeclareScriptMembers(scripthost::ClassBuilder<FlamePowerupLevel>& c);
};

class FlamePowerup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FlamePowerup, ZorvaEngine::MonoBehaviour, "", "FlamePowerup")
  public:
    static constexpr int32_t kMaxLevel = 4;
    // Ordinary requests climb no further than this.
    static constexpr int32_t kHighestClimbedLevel = 3;
    static constexpr const char* kAnchorName = "Flame Anchor";
    // The tuning object's two settings that a level raises (the rider's jump speeds), found by name.
    static constexpr const char* kTuningFieldA = "jumpSpeedMin";
    static constexpr const char* kTuningFieldB = "jumpSpeedMax";

    // Serialized, in order.
    FlamePowerupLevel* level1 = nullptr;
    FlamePowerupLevel* level2 = nullptr;
    FlamePowerupLevel* level3 = nullptr;
    FlamePowerupLevel* level4 = nullptr;
    ZorvaEngine::ParticleEmitter* chargeEmitterPrefab = nullptr;
    ZorvaEngine::ParticleSystem* chargeSystemPrefab = nullptr;
    ZorvaEngine::MonoBehaviour* tuning = nullptr; // optional
    CircleCollider* motor = nullptr;
    ZorvaEngine::Transform* anchor = nullptr;
    ZorvaEngine::ParticleEmitter* chargeEmitter = nullptr;
    ZorvaEngine::ParticleSystem* chargeSystem = nullptr;
    FlamePowerupLevel* current = nullptr;
    FlamePowerupLevel* next = nullptr;
    int32_t levelAttachMode = 0; // 1: level emitters at their prefab's local offset, else at the anchor
    ZorvaEngine::Vector3 anchorOffset{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 trailOffset{0.0f, 0.0f, 0.0f};
    float chargeThreshold1 = 0.33f;
    float chargeThreshold2 = 0.66f;
    float turnRate = 4.0f; // how fast the anchor follows the flight direction
    float baseMaxSpeed = 0.0f;
    float baseTuningA = 0.0f;
    float baseTuningB = 0.0f;
    int32_t level = 0;
    float timeLeft = 0.0f;
    bool smoothing = false;
    bool countdownStarted = false;
    ZorvaEngine::Vector3 direction{1.0f, 0.0f, 0.0f};
    float charge = 0.0f;

    void SetMotor(CircleCollider* value);
    CircleCollider* GetMotor() { return motor; }
    void SetConfig(ZorvaEngine::MonoBehaviour* value);
    ZorvaEngine::MonoBehaviour* GetConfig() { return tuning; }
    bool RequestLevel(int32_t requested);
    void SetCharge(float x);
    int32_t GetLevel() { return level; }
    bool IsActive() { return timeLeft > 0.0f; }
    bool IsCharging();
    bool HasCountdownStarted() { return countdownStarted; }
    void MarkCountdownStarted() { countdownStarted = true; }
    bool CanReachLevel(int32_t l);
    FlamePowerupLevel* GetLevelRecord(int32_t l);
    void RestoreBase();

    void Awake();
    void OnEnable();
    void FixedUpdate();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<FlamePowerup>& c);

  private:
    void ApplyLevel();
    void SetTuning(float a, float b);
    void StopChargeEffects();
};

void DeclareFlamePowerupScriptClasses(scripthost::ModuleBuilder& m);
