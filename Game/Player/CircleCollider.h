#pragma once
// CircleCollider: the character motor that moves every player form down the slope. It owns a velocity,
// integrates gravity, optional ground stick and drag on the fixed step, and moves its transform by sweeping a
// circle of fixed radius through the terrain world of its index instead of the engine's physics. Contacts are
// resolved with a restitution and an impact-to-slide factor, classified as ground (normal y above 0) or
// obstacle, remembered with their time and reported to the owner's filter and handler lists and to the line
// collider that was hit. Grounded and touching states come from the contact times and a grace interval, never
// from stored flags. Every frame the transform is placed between the last two physics positions. Every hook
// is virtual, so a chain motor can extend it.

#include "Game/World/Terrain/GameEvent.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class CircleCollider : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CircleCollider, ZorvaEngine::MonoBehaviour, "", "CircleCollider")
  public:
    static ContactInfo EmptyContact()
    {
        ContactInfo contact;
        contact.Reset();
        return contact;
    }

    // Asked before a contact is resolved (false passes through it); called after it is resolved.
    GameFilter<ContactInfo> contactFilter;
    GameEvent<ContactInfo> contactHandler;
    ContactInfo workingContact;
    ContactInfo groundContact = EmptyContact();
    ContactInfo obstacleContact = EmptyContact();

    // Settings.
    int32_t worldIndex = 0;
    float radius = 0.5f;
    ZorvaEngine::Vector3 velocity{0.0f, 0.0f, 0.0f};
    float gravity = -10.0f;
    float maxSpeed = 300.0f;
    float maxAirSpeed = -1.0f;
    float speedBonus = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
    float groundStick = 0.0f;
    float drag = 0.0f;
    float groundGraceTime = 0.1f;
    int32_t maxSweeps = 2;

    ZorvaEngine::Vector3 initialVelocity{0.0f, 0.0f, 0.0f};
    float radiusSquared = 0.0f;
    float lastGroundTime = 0.0f;
    float lastObstacleTime = 0.0f;
    ZorvaEngine::Vector3 physicsPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 previousPhysicsPosition{0.0f, 0.0f, 0.0f};
    float lastStepTime = 0.0f;

    // The virtual operations, in slot order.
    virtual void DrawGizmo();
    virtual void Interpolate();
    virtual void Step();
    virtual void ResetMotion();
    virtual void Initialise();
    virtual void Move();
    virtual void ApplyForces();
    virtual void Teleport(ZorvaEngine::Vector3 position);
    virtual void Launch(ZorvaEngine::Vector3 dv);

    bool IsGrounded();
    bool IsTouchingObstacle();
    ContactInfo GetGroundContact() { return groundContact; }
    ContactInfo GetLatestContact();
    float GetMaxSpeed() { return maxSpeed + speedBonus; }
    float GetMaxAirSpeed() { return maxAirSpeed + speedBonus; }
    float GetRadiusSquared() { return radiusSquared; }

    // The engine callbacks that carry the hooks: creation, enable, fixed step, frame, gizmos.
    void Awake() { Initialise(); }
    void OnEnable() { ResetMotion(); }
    void FixedUpdate() { Step(); }
    void Update() { Interpolate(); }
    void OnDrawGizmos() { DrawGizmo(); }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CircleCollider>& c);
};
