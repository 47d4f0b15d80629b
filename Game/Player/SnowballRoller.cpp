#include "Game/Player/SnowballRoller.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/Player/SurfaceEffectSet.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

using playersupport::kForward;
using playersupport::kRadiansToDegrees;
using playersupport::kWorldUp;

namespace
{
// Rolling-part roll (degrees) within which a braked spin may keep falling below the least spin: the ball is
// near upright, where a follow-up form can come out of it.
constexpr float kUprightRollBelow = 45.0f;
constexpr float kUprightRollAbove = 315.0f;

// Angular speed (degrees per second) of a ball of the radius moving at the speed; 0 for a ball without size.
float SpinFor(float speed, float radius)
{
    return radius > 0.0f ? speed / radius * kRadiansToDegrees : 0.0f;
}
} // namespace

// ---- Engine callbacks ----

// What the roller looks up once is done when it wakes, not when it starts: a pooled copy is enabled before it
// starts, and its first enable needs the motor, the visual's scale and the effects.
void SnowballRoller::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    if (IsLive(visual))
        baseScale = visual->get_localScale();
    surfaceeffects::MakeAll(surfaceEffectPrefabs, *this, surfaceEffects);
    // Never removed: the motor lives and dies with this object.
    if (motor != nullptr)
        motor->contactHandler.Add([this](ContactInfo contact) { OnContact(contact); });
}

void SnowballRoller::OnEnable()
{
    input = 0.0f;
    jumpRequest = 0.0f;
    airTime = 0.0f;
    size = startSize;
    if (IsLive(visual))
        visual->set_localScale(baseScale * startSize);
    // The ball rolls its inside; the body itself stays unrotated.
    ZorvaEngine::Transform* body = get_transform();
    const Quaternion rotation = body->get_rotation();
    body->set_rotation(Quaternion::get_identity());
    if (IsLive(rollingPart))
        rollingPart->set_rotation(rotation);
    if (motor != nullptr)
    {
        motor->radius = baseRadius + startSize;
        motor->maxSpeed = rollMaxSpeed;
        spin = Mathf::Clamp(SpinFor(motor->velocity.get_magnitude(), motor->radius), minSpin, maxSpin);
    }
    else
        spin = minSpin;
    currentCollider = nullptr;
    currentEffect = surfaceeffects::Find(surfaceEffects, defaultSurface);
}

// ---- Input, growth, surfaces ----

void SnowballRoller::SetInput(float value)
{
    if (value > 0.0f && input == 0.0f && motor != nullptr && motor->IsGrounded())
        jumpRequest = 1.0f;
    input = value;
}

void SnowballRoller::Grow(float amount)
{
    const float before = size;
    size = Mathf::Min(size + amount, maxSize);
    if (motor != nullptr)
        motor->radius = baseRadius + size;
    if (IsLive(visual))
        visual->set_localScale(baseScale * size);
    // Lifted by the growth it made, so the bigger ball still touches the ground; a ball at its largest size
    // stays where it is.
    if (motor != nullptr && motor->IsGrounded() && size > before)
        motor->Teleport(get_transform()->get_position() + motor->GetGroundContact().normal * (size - before));
}

void SnowballRoller::OnContact(ContactInfo contact)
{
    if (contact.collider == currentCollider)
        return;
    currentCollider = contact.collider;
    SetSurface(IsLive(currentCollider) ? currentCollider->surfaceType : defaultSurface);
}

void SnowballRoller::SetSurface(SurfaceType kind)
{
    surfaceeffects::Switch(surfaceEffects, currentEffect, kind);
}

// ---- The step ----

void SnowballRoller::FixedUpdate()
{
    if (motor == nullptr)
        return;
    const float dt = ZorvaEngine::Time::get_fixedDeltaTime();
    motor->groundStick = input > 0.0f || jumpRequest > 0.0f ? 0.0f : idleGroundStick;
    const float cap = motor->GetMaxSpeed();
    const float along = Vector3::Dot(get_transform()->get_right(), motor->velocity);
    const float q = cap != 0.0f ? Mathf::Clamp(along / cap, 0.0f, 1.0f) : 0.0f;
    PlayerLinks& links = GetPlayerLinks();
    if (jumpRequest > 0.0f)
    {
        motor->Launch(kWorldUp * Mathf::Lerp(jumpSpeedMin, jumpSpeedMax, q));
        jumpRequest = 0.0f;
        if (IsLive(currentEffect) && links.effectPlayLanding)
            links.effectPlayLanding(currentEffect);
    }
    if (motor->IsGrounded())
        GroundStep(dt);
    else
        AirStep(dt);
    if (IsLive(rollingPart))
        rollingPart->set_rotation(Quaternion::AngleAxis(-spin * dt, kForward) * rollingPart->get_rotation());
}

void SnowballRoller::AirStep(float dt)
{
    bool braking = input > 0.0f && airSpinBrake > 0.0f;
    if (braking && spin < minSpin)
    {
        // Below the least spin the brake only goes on while the ball is near upright.
        const float z = IsLive(rollingPart) ? rollingPart->get_eulerAngles().z : 0.0f;
        braking = z < kUprightRollBelow || z > kUprightRollAbove;
    }
    if (braking)
        spin -= airSpinBrake * dt;
    else
        spin = Mathf::Lerp(spin, minSpin, airSpinDamping * dt);
    airTime += ZorvaEngine::Time::get_deltaTime();
}

void SnowballRoller::GroundStep(float dt)
{
    const ContactInfo ground = motor->GetGroundContact();
    PlayerLinks& links = GetPlayerLinks();
    if (airTime > 0.0f && IsLive(currentEffect) && links.effectPlayImpact)
        links.effectPlayImpact(currentEffect, -ground.impactSpeed);
    const Vector3 tangent = Vector3::Cross(ground.normal, kForward).get_normalized();
    const float s = Vector3::Dot(tangent, motor->velocity);
    // No lower bound: a slowing ball spins below minSpin, one rolling back spins backwards.
    const float target = Mathf::Min(maxSpin, SpinFor(s, motor->radius));
    const float cap = motor->GetMaxSpeed();
    if (s < cap)
        motor->velocity = motor->velocity + tangent * Mathf::Min(cap - s, rollAcceleration * dt);
    spin = Mathf::Lerp(spin, target, spinFollowRate * dt);
    Grow(growthRate * dt);
    airTime = 0.0f;
}

void SnowballRoller::LateUpdate()
{
    if (motor != nullptr)
        surfaceeffects::Follow(currentEffect, *motor, get_transform()->get_position(), airTime, effectAirTime);
}

// ---- Registration ----

void SnowballRoller::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    surfaceeffects::Trace(surfaceEffects, tracer);
}

void SnowballRoller::DeclareScriptMembers(scripthost::ClassBuilder<SnowballRoller>& c)
{
    using R = SnowballRoller;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&R::rollingPart>("rollingPart")
        .Field<&R::visual>("visual")
        .Field<&R::surfaceEffectPrefabs>("surfaceEffectPrefabs")
        .Field<&R::motor>("motor", kPrivate)
        .Field<&R::currentCollider>("currentCollider", kPrivate)
        .Field<&R::currentEffect>("currentEffect", kPrivate)
        .Field<&R::growthRate>("growthRate")
        .Field<&R::startSize>("startSize")
        .Field<&R::maxSize>("maxSize")
        .Field<&R::baseRadius>("baseRadius")
        .Field<&R::rollMaxSpeed>("rollMaxSpeed")
        .Field<&R::jumpSpeedMin>("jumpSpeedMin")
        .Field<&R::jumpSpeedMax>("jumpSpeedMax")
        .Field<&R::rollAcceleration>("rollAcceleration")
        .Field<&R::idleGroundStick>("idleGroundStick")
        .Field<&R::spinFollowRate>("spinFollowRate")
        .Field<&R::airSpinDamping>("airSpinDamping")
        .Field<&R::airSpinBrake>("airSpinBrake")
        .Field<&R::minSpin>("minSpin")
        .Field<&R::maxSpin>("maxSpin")
        .Field<&R::defaultSurface>("defaultSurface")
        .Field<&R::effectAirTime>("effectAirTime")
        .Field<&R::baseScale>("baseScale")
        .Field<&R::size>("size", kPrivate)
        .Field<&R::input>("input", kPrivate)
        .Field<&R::jumpRequest>("jumpRequest", kPrivate)
        .Field<&R::spin>("spin", kPrivate)
        .Field<&R::airTime>("airTime", kPrivate)
        .Method<&R::Awake>("Awake")
        .Method<&R::OnEnable>("OnEnable")
        .Method<&R::FixedUpdate>("FixedUpdate")
        .Method<&R::LateUpdate>("LateUpdate")
        .Method<&R::GetMotor>("GetMotor")
        .Method<&R::GetInput>("get_input")
        .Method<&R::GetSpin>("get_spin")
        .Method<&R::SetInput>("SetInput")
        .Method<&R::Grow>("Grow");
}
