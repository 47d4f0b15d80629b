/*
 * Turns the input, throttle and wind that others set into changes of the motor's velocity and the
 * body's rotation, once per frame. Update picks the ground or the air step by whether the motor is
 * grounded, and both steps rewrite the same velocity. Input and throttle hold until they are set
 * again, while wind lasts for a single update. An updraft therefore has to be added anew before
 * each update that should feel it.
 */
#include "Game/Player/GliderFlight.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSupport.h"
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
using playersupport::kWorldRight;

CircleCollider* GliderFlight::GetMotor()
{
    // The cached motor is looked up again once it is no longer live, so the result is null only
    // when the object has no such component.
    if (!IsLive(motor))
        motor = get_gameObject()->GetComponent<CircleCollider>();
    return motor;
}

void GliderFlight::AddUpdraft(float strength)
{
    // Overlapping updrafts do not add up: strengths 3 and 5 give 5, whichever comes first.
    wind.y = Mathf::Max(wind.y, strength);
}

void GliderFlight::ResetFlight()
{
    input = 0.0f;
    throttle = 1.0f;
    wind = Vector3::get_zero();
}

void GliderFlight::Start()
{
    // Never removed: the motor lives and dies with this object.
    if (CircleCollider* found = GetMotor())
        found->contactHandler.Add([this](ContactInfo contact) { OnContact(contact); });
}

void GliderFlight::Update()
{
    // GetMotor also refreshes the motor field, which is why the steps below may use it without a
    // check of their own.
    if (GetMotor() == nullptr)
        return;
    const float dt = ZorvaEngine::Time::get_deltaTime();
    motor->groundStick = input <= 0.0f ? idleGroundStick : 0.0f;
    if (motor->IsGrounded())
        GroundStep(dt);
    else
        FlyStep(dt);
    wind = Vector3::get_zero();
}

void GliderFlight::FlyStep(float dt)
{
    ZorvaEngine::Transform* body = get_transform();
    // Movement relative to the air: velocity (10, 0) in an updraft of 4 gives (10, -4), so a level
    // body has airspeed 10 and a normal flow of -4, which the lift below turns into a climb.
    const Vector3 w = motor->velocity - wind;
    const float airspeed = Vector3::Dot(body->get_right(), w);
    const float cap = motor->GetMaxSpeed();
    // A cap of 0 would divide by zero: the ratio is then 0.
    const float r = cap != 0.0f ? Mathf::Clamp01(airspeed / cap) : 0.0f;
    const float normalFlow = Vector3::Dot(body->get_up(), w);
    motor->drag = 0.0f;

    // The dot product is 1 with the nose along +x, 0 with it straight up or down and -1 along -x,
    // so the sign flips with the heading and the nose sinks either way.
    const float noseDrop =
        Mathf::Lerp(noseDropRateSlow, noseDropRateFast, r) * -Vector3::Dot(body->get_right(), kWorldRight);
    float windTurn = 0.0f;
    if (const float windSpeed = wind.get_magnitude(); windSpeed > 0.0f)
    {
        // A strongWind of 0 counts any wind as strong and avoids the division. With the defaults,
        // wind of 25 gives k = 0.5 and a rate of 270.
        const float k = strongWind > 0.0f ? Mathf::Min(1.0f, windSpeed / strongWind) : 1.0f;
        // n is perpendicular to the velocity, so the turn is 0 when the nose points along the
        // travel and otherwise swings it back: flying level with the nose 30 degrees up gives
        // -0.5, a nose-down turn.
        const Vector3 n = Vector3::Cross(motor->velocity, kForward).get_normalized();
        windTurn = Mathf::Lerp(windTurnRateCalm, windTurnRateStrong, k) * Vector3::Dot(body->get_right(), n);
    }
    const float pitch = Mathf::Lerp(pitchRateSlow, pitchRateFast, r) * input;
    body->set_rotation(body->get_rotation() * Quaternion::AngleAxis((noseDrop + pitch + windTurn) * dt, kForward));

    // The body has already turned here: thrust and lift act along the new axes, while airspeed and
    // normalFlow still come from the old ones.
    Vector3 u = motor->velocity;
    if (airspeed < thrustSpeedLimit)
        u = u + body->get_right() * (thrust * throttle * dt);
    // The airflow across the wings is taken out at up to the lift rate: that is the lift (or the drop).
    const float lift = Mathf::Lerp(liftAtRest, liftAtSpeed, r * r);
    const Vector3 up = body->get_up();
    // Min stops the lift at zero flow, so it never pushes the body past it. At half airspeed the
    // default lift is 5 + 45 * 0.25 = 16.25, or 0.325 in a frame of 0.02 s.
    if (normalFlow <= 0.0f)
        u = u + up * Mathf::Min(-normalFlow, lift * dt);
    else
        u = u - up * Mathf::Min(normalFlow, lift * dt);
    motor->velocity = u;
}

void GliderFlight::GroundStep(float dt)
{
    ZorvaEngine::Transform* body = get_transform();
    motor->drag = groundDrag;
    const Vector3 n = motor->GetGroundContact().normal;
    // (n.y, -n.x, 0): along the ground towards larger x.
    const Vector3 tangent = Vector3::Cross(n, kForward).get_normalized();
    motor->velocity = motor->velocity + tangent * (groundAcceleration * throttle * dt);
    // The first rotation puts the body's up axis on the ground normal; the tilt is multiplied on
    // the right, so it turns within that frame.
    const Quaternion target = Quaternion::LookRotation(kForward, n) * Quaternion::AngleAxis(groundTiltAngle, kForward);
    // With the default rate and a frame of 0.02 s the blend covers a tenth of the remaining turn,
    // so the body eases onto the slope instead of snapping.
    body->set_rotation(Quaternion::Lerp(body->get_rotation(), target, groundAlignRate * dt));
}

void GliderFlight::DeclareScriptMembers(scripthost::ClassBuilder<GliderFlight>& c)
{
    using G = GliderFlight;
    // Marks the cached motor and the flight state, as opposed to the tuning values.
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&G::motor>("motor", kPrivate)
        .Field<&G::thrustSpeedLimit>("thrustSpeedLimit")
        .Field<&G::thrust>("thrust")
        .Field<&G::liftAtRest>("liftAtRest")
        .Field<&G::liftAtSpeed>("liftAtSpeed")
        .Field<&G::noseDropRateFast>("noseDropRateFast")
        .Field<&G::noseDropRateSlow>("noseDropRateSlow")
        .Field<&G::pitchRateSlow>("pitchRateSlow")
        .Field<&G::pitchRateFast>("pitchRateFast")
        .Field<&G::windTurnRateCalm>("windTurnRateCalm")
        .Field<&G::windTurnRateStrong>("windTurnRateStrong")
        .Field<&G::strongWind>("strongWind")
        .Field<&G::groundAlignRate>("groundAlignRate")
        .Field<&G::groundTiltAngle>("groundTiltAngle")
        .Field<&G::groundAcceleration>("groundAcceleration")
        .Field<&G::idleGroundStick>("idleGroundStick")
        .Field<&G::groundDrag>("groundDrag")
        .Field<&G::input>("input", kPrivate)
        .Field<&G::throttle>("throttle", kPrivate)
        .Field<&G::wind>("wind", kPrivate)
        .Method<&G::Awake>("Awake")
        .Method<&G::Start>("Start")
        .Method<&G::Update>("Update")
        .Method<&G::GetMotor>("GetMotor")
        .Method<&G::GetInput>("get_input")
        .Method<&G::SetInput>("set_input")
        .Method<&G::GetThrottle>("get_throttle")
        .Method<&G::SetThrottle>("set_throttle")
        .Method<&G::AddUpdraft>("AddUpdraft");
}
