#pragma once
// Skier: makes a body with a character motor ride the slope like a skier. On the ground it pushes along the
// slope, keeps a least speed and fades ground stick and drag in over the first quarter second after a landing;
// in the air it spins while the jump input is held (a charge that grows to chargeTime), levels out when it is
// released and rights its velocity; it jumps on a press (on the ground, and again in the air after an
// interval), plays take-off and landing sounds, and keeps one surface effect per surface kind under the body.
// The skiing player forms own one and feed it the touch as jump input.
//
// The per-step work runs on the fixed step (Δt is the fixed step, the motor moves in the same step), the
// surface effect follows in the late update. Every enabled skier is listed in `all`; every jump is announced
// through onJumpAny.

#include "Game/Player/Player.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <map>
#include <vector>

class CircleCollider;

class Skier : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Skier, ZorvaEngine::MonoBehaviour, "", "Skier")
  public:
    // Ground time (seconds) over which ground stick and drag fade in after a landing.
    static constexpr float kLandingFadeTime = 0.25f;

    // Every enabled skier, in the order they were enabled.
    static std::vector<Skier*> all;
    // Raised with the skier after each jump.
    static inline GameEvent<Skier*> onJumpAny;
    // Raised with the skier when a charge built up in the air ends without a jump (the input released or the
    // skier landed while holding it).
    static inline GameEvent<Skier*> ChargeInterrupted;

    // ---- Settings (serialized, in order; the prefab data supplies the references) ----
    scripthost::ArrayOf<SurfaceEffectRef*>* surfaceEffectPrefabs = nullptr;
    scripthost::ArrayOf<SoundRef*>* jumpSounds = nullptr;
    scripthost::ArrayOf<SoundRef*>* landSounds = nullptr;
    scripthost::ArrayOf<SoundRef*>* hardLandSounds = nullptr;
    // By height above the ground (metres); made with their defaults when the skier wakes without them.
    ZorvaEngine::AnimationCurve* gravityByHeight = nullptr;    // motor gravity, m/s²
    ZorvaEngine::AnimationCurve* spinByHeight = nullptr;       // extra air spin, degrees per second
    ZorvaEngine::AnimationCurve* groundPullByHeight = nullptr; // acceleration along the ground normal
    ZorvaEngine::AnimationCurve* speedBonusByHeight = nullptr; // motor speed bonus
    // Called at the end of each jump (the skiing form's jump clip).
    GameEvent<> onJump;
    CircleCollider* motor = nullptr;
    SoundEmitterRef* soundEmitter = nullptr;
    // The instantiated effects by SurfaceType.
    std::map<int32_t, SurfaceEffectRef*> surfaceEffects;
    LineCollider* currentCollider = nullptr;
    SurfaceEffectRef* currentEffect = nullptr;
    bool useFormMultipliers = false;
    float rightingRateMin = 5.0f;  // speed per second at zero speed ratio
    float rightingRateMax = 50.0f; // at full speed ratio
    float jumpSpeedMin = 10.0f;    // m/s at strength 0
    float jumpSpeedMax = 20.0f;    // at strength 1; above 0, a held input counts as airborne for stick and drag
    float jumpForwardSpeed = 0.0f;
    float airJumpInterval = -1.0f; // seconds; 0 or less: no air jumps
    bool alignToVelocityInAir = false;
    bool alignJumpToVelocity = false;
    bool alignOnContact = false;
    bool jumpInLocalFrame = false;
    float airAlignRate = 20.0f;
    bool alwaysLevel = false;
    float levelRateFast = 30.0f; // degrees per second at full speed ratio
    float levelRateSlow = 90.0f; // at zero speed ratio
    float spinRateMin = 90.0f;   // degrees per second at the start of a charge
    float spinRateMax = 180.0f;  // at full charge
    float spinAngleLimit = 360.0f;
    bool limitSpinByVelocity = false;
    float chargeTime = 0.5f;      // seconds
    float tiltHeightFull = -1.0f; // metres; 0 or less: no high-air tilt
    float tiltHeightStart = -1.0f;
    float jumpTiltAngle = 0.0f; // degrees
    float boostMaxSpeed = 0.0f;
    float boostDuration = 0.0f; // seconds; 0: no start boost
    float airDrag = 0.0f;
    float minAirSpeed = 0.0f;
    float lowSpeed = 0.0f;
    float lowSpeedAcceleration = 0.0f;
    float groundAlignRate = 5.0f;
    float groundTiltAngle = 5.0f; // degrees
    float groundAcceleration = 0.0f;
    float minGroundSpeed = 0.0f; // 0: none
    float groundAccelerationLimit = 100.0f;
    float landedGroundStick = 0.0f;
    float landedDrag = 0.0f;
    float fastSpeed = 20.0f;
    float fastMaxVerticalSpeed = 5.0f;
    SurfaceType defaultSurface = SurfaceTypeDefault;
    float effectAirTime = 0.15f; // seconds
    bool forceJumpSound = false;
    float hardLandSpeed = 20.0f; // m/s into the surface
    bool useGravityCurve = false;
    bool useSpinCurve = false;
    bool useGroundPullCurve = false;
    bool useSpeedBonusCurve = false;

    // ---- Runtime state ----
    float savedMaxSpeed = 0.0f;
    bool isFast = false;
    float jumpInput = 0.0f;
    // 1 from a press until the end of the next step, else 0.
    float jumpPressed = 0.0f;
    float groundTime = 0.0f;
    float airTime = 0.0f;
    float charge = 0.0f; // seconds held in the air, at most chargeTime
    float airJumpTimer = 0.0f;
    float boostTimeLeft = 0.0f;

    static std::vector<Skier*>& GetAll() { return all; }
    // Hands every enabled skier back to the object pool.
    static void DespawnAll();

    CircleCollider* GetMotor() { return motor; }
    float GetJumpInput() { return jumpInput; }
    void SetJumpInput(float value);
    bool IsFast() { return isFast; }
    bool IsFullyCharged() { return chargeTime <= charge; }
    float GetChargeRatio() { return charge / chargeTime; }
    bool IsCharging() { return charge > 0.0f; }
    virtual void OnContact(ContactInfo contact);
    // Strength 0 to 1.
    void Jump(float strength);
    void SetSurface(SurfaceType kind);
    void UpdateSurfaceEffect();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void FixedUpdate();
    void LateUpdate() { UpdateSurfaceEffect(); }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Skier>& c);

  private:
    void AirStep(float dt, float speedRatio, float speedAlong, float height, ZorvaEngine::Vector3 groundNormal);
    void GroundStep(float dt, float speedRatio);
    void PlayLandingSounds(float impactSpeed);
    SurfaceEffectRef* EffectFor(int32_t kind) const;
    // A jump happened during the current step (a charge cleared by it is no interruption).
    bool m_Jumped = false;
};
