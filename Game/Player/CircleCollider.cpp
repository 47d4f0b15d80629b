/*
 * Moves a circle through a terrain world on the fixed step and smooths its display in between.
 * Each step puts the transform back on the last physics position, lets the forces change the
 * velocity, sweeps and resolves contacts, then records where the body ended. The frame update only
 * blends the last two recorded positions, so the transform is a display value between steps and
 * physicsPosition is the one that counts. Contacts leave a time and a copy behind, and the next
 * step's forces and speed cap depend on how old that time is.
 */
#include "Game/Player/CircleCollider.h"

#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cmath>

using ZorvaEngine::Mathf;
using ZorvaEngine::Time;
using ZorvaEngine::Vector3;

namespace
{
using playersupport::kRadiansToDegrees;
using playersupport::kSmallestNormal;
constexpr float kLowestFloat = -3.4028235e38f;

// The bound is inclusive: at time 12 a contact made at 11.75 still counts with a grace of 0.25. A
// time of kLowestFloat lies too far back for any ordinary grace.
bool WithinGrace(float since, float grace)
{
    return static_cast<double>(Time::get_time()) - static_cast<double>(since) <= static_cast<double>(grace);
}
} // namespace

// Keeps the configured velocity as the start velocity for each later reset, so it must run before
// ResetMotion. The squared radius is taken once here and does not follow later changes of radius.
void CircleCollider::Initialise()
{
    initialVelocity = velocity;
    radiusSquared = radius * radius;
}

void CircleCollider::ResetMotion()
{
    velocity = initialVelocity;
    lastGroundTime = kLowestFloat;
    groundContact.Reset();
    lastObstacleTime = kLowestFloat;
    obstacleContact.Reset();
    physicsPosition = get_transform()->get_position();
    // Both positions are made equal so that the next frames do not blend from where the body was
    // before the reset.
    previousPhysicsPosition = physicsPosition;
    lastStepTime = Time::get_time();
}

void CircleCollider::Step()
{
    // Interpolate has left the transform somewhere between two steps; sweeping from there would
    // lose part of the distance already covered.
    get_transform()->set_position(physicsPosition);
    ApplyForces();
    Move();
    // The old position has to be saved before the next line overwrites it, since Interpolate needs
    // both ends.
    previousPhysicsPosition = physicsPosition;
    physicsPosition = get_transform()->get_position();
    lastStepTime = Time::get_time();
}

void CircleCollider::ApplyForces()
{
    const float dt = Time::get_deltaTime();
    velocity.y += gravity * dt;
    // Pushes against the last ground normal, into the surface, so that the body keeps meeting the
    // ground over small dips. It relies on contacts from earlier steps, as this step's sweep has
    // not run yet.
    if (IsGrounded() && groundStick > 0.0f)
        velocity = velocity - groundContact.normal * (groundStick * dt);
    // Drag is the share of the velocity lost per second: 0.5 with a step of 0.02 s removes 1
    // percent.
    if (drag > 0.0f)
        velocity = velocity - velocity * (drag * dt);
}

void CircleCollider::Move()
{
    const float speed0 = velocity.get_magnitude();
    // Written as a negated comparison so that a NaN speed also returns here. A body at rest
    // therefore keeps its ground contact, because the clearing at the end of the method is not
    // reached.
    if (!(speed0 > kSmallestNormal))
        return;
    workingContact.Reset();
    float remaining = Time::get_deltaTime();
    ZorvaEngine::Transform* transform = get_transform();
    // An index outside the four layers names no world: the circle moves freely.
    if (TerrainWorld* world = TerrainWorld::Get(worldIndex))
    {
        const int32_t moverLayer = get_gameObject()->get_layer();
        for (int32_t sweep = 0; sweep < maxSweeps; ++sweep)
        {
            if (!world->SweepCircle(transform->get_position(), radius, velocity, remaining, moverLayer, workingContact))
                break;
            const float t = workingContact.distance / speed0;
            // The time used to reach the contact is no longer available to later sweeps or the
            // free move: at speed 50, a hit after 0.5 units uses 0.01 s of a 0.02 s step.
            remaining -= t;
            transform->set_position(workingContact.point);
            const Vector3 normal = workingContact.normal;
            const float d = Vector3::Dot(velocity / speed0, normal);
            // Negative when the body moves into the surface, as the normal points against the
            // motion; the corrections below depend on that sign.
            workingContact.impactSpeed = d * speed0;
            workingContact.impactAngle = Mathf::Acos(d) * kRadiansToDegrees;
            // A refused contact is neither resolved nor recorded. The unchanged velocity then
            // carries the body through the line in the free move after the loop.
            if (contactFilter.HasHandlers() && !contactFilter.Raise(workingContact))
                break;
            float e = restitution;
            float f = friction;
            LineCollider* line = workingContact.collider;
            const bool namesLine = line != nullptr && !ZorvaEngine::Object::op_Equality(line, nullptr);
            if (namesLine)
            {
                e += line->restitutionBonus;
                f += line->frictionBonus;
            }
            // Velocity (3, -4) on a normal of (0, 1) has an impact speed of -4: with e at 0 it
            // becomes (3, 0), with e at 0.5 it becomes (3, 2).
            velocity = velocity - normal * (workingContact.impactSpeed * (1.0f + e));
            if (f > 0.0f)
            {
                const Vector3 tangent = Vector3::Cross(normal, Vector3(0.0f, 0.0f, 1.0f)).get_normalized();
                const float s = Mathf::Sign(Vector3::Dot(tangent, velocity));
                // Because the impact speed is negative, a positive f adds speed along the slide
                // instead of braking it. In the example above, e at 0 and f at 0.25 turn (3, 0)
                // into (4, 0).
                velocity = velocity - tangent * (workingContact.impactSpeed * f * s);
            }
            const float now = Time::get_time();
            // A vertical wall, with a normal y of exactly 0, counts as an obstacle.
            if (Vector3::Dot(normal, Vector3(0.0f, 1.0f, 0.0f)) > 0.0f)
            {
                lastGroundTime = now;
                groundContact = workingContact;
            }
            else
            {
                lastObstacleTime = now;
                obstacleContact = workingContact;
            }
            if (contactHandler.HasHandlers())
                contactHandler.Raise(workingContact);
            if (namesLine)
                line->NotifyContact(workingContact, this);
            workingContact.Reset();
        }
    }
    // Without a contact this is the whole move of the step.
    transform->set_position(transform->get_position() + velocity * remaining);
    const float speed = velocity.get_magnitude();
    // The air cap needs a positive maxAirSpeed, so the default of -1 leaves maxSpeed in force off
    // the ground too. The cap is applied after the move and so limits the next step.
    const float cap = maxAirSpeed > 0.0f && !IsGrounded() ? maxAirSpeed + speedBonus : maxSpeed + speedBonus;
    if (speed > cap)
        velocity = velocity * (cap / speed);
    if (!IsGrounded())
        groundContact.Reset();
}

void CircleCollider::Interpolate()
{
    // With a step of 0.02 s, a frame 0.01 s after the step shows the midpoint, so the display
    // trails the physics.
    const float t = (Time::get_time() - lastStepTime) / Time::get_fixedDeltaTime();
    get_transform()->set_position(Vector3::Lerp(previousPhysicsPosition, physicsPosition, t));
}

void CircleCollider::Teleport(Vector3 position)
{
    // Step starts from physicsPosition, so moving the transform alone would be undone by the next
    // step.
    physicsPosition = position;
    get_transform()->set_position(position);
}

void CircleCollider::Launch(Vector3 dv)
{
    velocity = velocity + dv;
    // Dates the last ground contact back beyond the grace interval, so the body counts as airborne
    // at once and ground stick does not pull against the launch.
    lastGroundTime = Time::get_time() - 2.0f * groundGraceTime - kSmallestNormal;
}

void CircleCollider::DrawGizmo()
{
    // Editor drawing only: the player draws nothing (our gizmo API has no wire sphere to draw).
    if (get_enabled())
        ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color::get_green());
}

bool CircleCollider::IsGrounded()
{
    return WithinGrace(lastGroundTime, groundGraceTime);
}

bool CircleCollider::IsTouchingObstacle()
{
    return WithinGrace(lastObstacleTime, groundGraceTime);
}

ContactInfo CircleCollider::GetLatestContact()
{
    // Equal times, as after a reset, give the ground contact; a NaN time gives the obstacle
    // contact.
    if (lastGroundTime < lastObstacleTime || std::isnan(lastGroundTime) || std::isnan(lastObstacleTime))
        return obstacleContact;
    return groundContact;
}

void CircleCollider::TraceExtraReferences(scripthost::Tracer& tracer)
{
    workingContact.Trace(tracer);
    groundContact.Trace(tracer);
    obstacleContact.Trace(tracer);
}

void CircleCollider::DeclareScriptMembers(scripthost::ClassBuilder<CircleCollider>& c)
{
    using C = CircleCollider;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&C::workingContact>("workingContact", kPrivate)
        .Field<&C::groundContact>("groundContact", kPrivate)
        .Field<&C::obstacleContact>("obstacleContact", kPrivate)
        .Field<&C::worldIndex>("worldIndex")
        .Field<&C::radius>("radius")
        .Field<&C::velocity>("velocity")
        .Field<&C::gravity>("gravity")
        .Field<&C::maxSpeed>("maxSpeed")
        .Field<&C::maxAirSpeed>("maxAirSpeed")
        .Field<&C::speedBonus>("speedBonus")
        .Field<&C::restitution>("restitution")
        .Field<&C::friction>("friction")
        .Field<&C::groundStick>("groundStick")
        .Field<&C::drag>("drag")
        .Field<&C::groundGraceTime>("groundGraceTime")
        .Field<&C::maxSweeps>("maxSweeps")
        .Field<&C::initialVelocity>("initialVelocity", kPrivate)
        .Field<&C::radiusSquared>("radiusSquared", kPrivate)
        .Field<&C::lastGroundTime>("lastGroundTime", kPrivate)
        .Field<&C::lastObstacleTime>("lastObstacleTime", kPrivate)
        .Field<&C::physicsPosition>("physicsPosition", kPrivate)
        .Field<&C::previousPhysicsPosition>("previousPhysicsPosition", kPrivate)
        .Field<&C::lastStepTime>("lastStepTime", kPrivate)
        .Method<&C::Awake>("Awake")
        .Method<&C::OnEnable>("OnEnable")
        .Method<&C::FixedUpdate>("FixedUpdate")
        .Method<&C::Update>("Update")
        .Method<&C::OnDrawGizmos>("OnDrawGizmos")
        .Method<&C::IsGrounded>("IsGrounded")
        .Method<&C::IsTouchingObstacle>("IsTouchingObstacle")
        .Method<&C::GetGroundContact>("GetGroundContact")
        .Method<&C::GetLatestContact>("GetLatestContact")
        .Method<&C::GetMaxSpeed>("GetMaxSpeed")
        .Method<&C::GetMaxAirSpeed>("GetMaxAirSpeed")
        .Method<&C::GetRadiusSquared>("GetRadiusSquared")
        .Method<&C::Step>("Step")
        .Method<&C::Teleport>("Teleport")
        .Method<&C::Launch>("Launch");
}
