#pragma once
// SnowballRoller: rolls a growing ball down the slope on a character motor. Its size grows while it rolls on
// the ground (the motor's radius and a visual's scale follow), a child spins at an angular speed that follows
// the ground speed (and drifts back to a least spin in the air), the ball accelerates along the slope up to
// the motor's cap, jumps when the touch is pressed on the ground, and runs the surface effect of the ground it
// rolls on, switching effect when a contact's line collider names another surface kind. The snowball player
// form passes the touch to it and reads its spin.
//
// The rolling runs on the fixed step; the surface effect follows in the late update.

#include "Game/Player/Player.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <map>

class CircleCollider;

class SnowballRoller : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SnowballRoller, ZorvaEngine::MonoBehaviour, "", "SnowballRoller")
  public:
    // ---- Serialized, in order ----
    ZorvaEngine::Transform* rollingPart = nullptr; // the child that spins; takes the body's rotation at enable
    ZorvaEngine::Transform* visual = nullptr;      // the child scaled by the size
    scripthost::ArrayOf<SurfaceEffectRef*>* surfaceEffectPrefabs = nullptr;
    CircleCollider* motor = nullptr;
    std::map<int32_t, SurfaceEffectRef*> surfaceEffects; // the instantiated effects by SurfaceType
    LineCollider* currentCollider = nullptr;             // of the last contact; none for bare terrain
    SurfaceEffectRef* currentEffect = nullptr;
    float growthRate = 0.5f; // size per second of rolling on the ground
    float startSize = 1.0f;  // at enable
    float maxSize = 2.0f;
    float baseRadius = 0.0f;        // the motor's radius is baseRadius + size
    float rollMaxSpeed = 40.0f;     // the motor's maxSpeed at enable
    float jumpSpeedMin = 10.0f;     // m/s at zero speed ratio
    float jumpSpeedMax = 20.0f;     // at full speed ratio
    float rollAcceleration = 10.0f; // along the slope on the ground, m/s²
    float idleGroundStick = 0.0f;   // the motor's ground stick with no input and no jump due
    float spinFollowRate = 5.0f;    // blend rate of the spin towards the ground value
    float airSpinDamping = 0.25f;   // blend rate of the spin towards minSpin in the air
    float airSpinBrake = 0.0f;      // degrees per second² taken off the spin in the air while the input is held
    float minSpin = 90.0f;          // degrees per second
    float maxSpin = 10000.0f;
    SurfaceType defaultSurface = SurfaceTypeDefault;  // for contacts without a line collider
    float effectAirTime = 0.15f;                      // seconds in the air after which the surface effect stops
    ZorvaEngine::Vector3 baseScale{1.0f, 1.0f, 1.0f}; // the visual's local scale at size 1 (read at start)
    // ---- State ----
    float size = 0.0f;
    float input = 0.0f;
    float jumpRequest = 0.0f; // positive when a jump is due at the next fixed step
    float spin = 0.0f;        // degrees per second
    float airTime = 0.0f;     // seconds since the last ground contact

    CircleCollider* GetMotor() { return motor; }
    float GetInput() { return input; }
    float GetSpin() { return spin; }
    float GetSize() { return size; }
    // A press (from 0 to a positive value) on the ground queues a jump.
    void SetInput(float value);
    // Size up to maxSize; the motor, the visual and (on the ground) the body follow.
    void Grow(float amount);
    void OnContact(ContactInfo contact);
    void SetSurface(SurfaceType kind);

    void Awake();
    void OnEnable();
    void FixedUpdate();
    void LateUpdate();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SnowballRoller>& c);

  private:
    void AirStep(float dt);
    void GroundStep(float dt);
};
