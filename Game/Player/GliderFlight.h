#pragma once
// GliderFlight: flies a body with a character motor like a glider in the slope's x-y plane. In the air the body
// turns about the view axis (a steady nose-down tendency that weakens with airspeed, a pitch from the input and
// weather-vaning into the air flow when there is wind), gains thrust below a low airspeed and turns the airflow
// across its wings into lift that grows with airspeed; on the ground it accelerates down the slope, sets the
// motor's drag and settles onto the ground at a small nose-up tilt. Wind comes from outside (updraft zones call
// AddUpdraft while the body is inside them) and is cleared after every update. The glider player form hands its
// touch to the input; gliding creatures set the input and the throttle themselves.
//
// The work runs each frame (Δt is the frame time) on the velocity the motor moves on its fixed step.

#include "Game/World/Terrain/GeometryUtils.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class CircleCollider;

class GliderFlight : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GliderFlight, ZorvaEngine::MonoBehaviour, "", "GliderFlight")
  public:
    // ---- Serialized, in order ----
    CircleCollider* motor = nullptr;   // found at start, again when missing
    float thrustSpeedLimit = 5.0f;     // thrust only below this airspeed
    float thrust = 0.0f;               // acceleration along the body's right axis, per second
    float liftAtRest = 5.0f;           // lift rate (speed per second) at zero airspeed
    float liftAtSpeed = 50.0f;         // at full airspeed
    float noseDropRateFast = 30.0f;    // degrees per second at full airspeed
    float noseDropRateSlow = 90.0f;    // at zero airspeed
    float pitchRateSlow = 90.0f;       // input turn rate, degrees per second at zero airspeed
    float pitchRateFast = 180.0f;      // at full airspeed
    float windTurnRateCalm = 180.0f;   // weather-vane rate for light wind, degrees per second
    float windTurnRateStrong = 360.0f; // for strong wind
    float strongWind = 50.0f;          // wind speed counted as strong
    float groundAlignRate = 5.0f;      // blend rate towards the ground's rotation
    float groundTiltAngle = 5.0f;      // degrees nose-up against the ground normal
    float groundAcceleration = 0.0f;   // down the slope on the ground
    float idleGroundStick = 0.0f;      // the motor's ground stick while the input is not positive
    float groundDrag = 0.0f;           // the motor's drag on the ground (none in the air)
    // ---- State ----
    float input = 0.0f;                          // positive pitches the nose up and releases the ground stick
    float throttle = 1.0f;                       // scales thrust and ground acceleration
    ZorvaEngine::Vector3 wind{0.0f, 0.0f, 0.0f}; // the air's movement this frame

    CircleCollider* GetMotor();
    float GetInput() { return input; }
    void SetInput(float value) { input = value; }
    float GetThrottle() { return throttle; }
    void SetThrottle(float value) { throttle = value; }
    // The wind's y becomes the larger of itself and the strength.
    void AddUpdraft(float strength);
    // Does nothing here; creatures that fly with this component react in their own.
    virtual void OnContact(ContactInfo contact) {}

    // Input 0, throttle 1, no wind.
    void ResetFlight();
    void Awake() { ResetFlight(); }
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GliderFlight>& c);

  private:
    void FlyStep(float dt);
    void GroundStep(float dt);
};
