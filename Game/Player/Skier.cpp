/*
 * Steers a character motor from the fixed step: FixedUpdate samples the ground height, sets the
 * motor's gravity, stick and drag, then passes control to AirStep or GroundStep, which edit the
 * motor's velocity and the body's rotation and may call Jump. SetJumpInput latches a press between
 * steps, and the next step consumes or drops it. Contacts reported by the motor choose the surface
 * effect, which the late update places and fades by airTime. airTime, groundTime and charge carry
 * the history from one step to the next, so the order in which a step reads and resets them
 * matters.
 */
#include "Game/Player/Skier.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>
#include <string>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

// OnEnable adds and OnDisable removes; DespawnAll may drop an entry earlier.
std::vector<Skier*> Skier::all;

using playersupport::kForward;
using playersupport::kRadiansToDegrees;
using playersupport::kSmallestNormal;
using playersupport::kWorldDown;
using playersupport::kWorldRight;
using playersupport::kWorldUp;
using playersupport::LengthOf;

namespace
{
// Below this height above the sampled surface the body is at or under it (as under an overhang).
constexpr float kUnderSurfaceHeight = 0.1f;

// The rotation about the view axis whose up is at right angles to the direction (which need not be unit).
Quaternion FacingAlong(Vector3 direction)
{
    // For a direction of (1, 0, 0) the up axis becomes (0, 1, 0), so the body's right axis ends up
    // pointing along the direction.
    return Quaternion::LookRotation(kForward, Vector3::Cross(kForward, direction.get_normalized()).get_normalized());
}

// The live terrain world of the slope layer, or none.
TerrainWorld* SlopeWorld()
{
    TerrainWorld* world = TerrainWorld::Get(0);
    return IsLive(world) ? world : nullptr;
}
} // namespace

// ---- Statics ----

void Skier::DespawnAll()
{
    // Despawning normally disables the skier, and OnDisable then erases it from this list.
    // Iterators would not survive that, so each round takes the front anew.
    while (!all.empty())
    {
        Skier* first = all.front();
        ObjectPool::Despawn(IsLive(first) ? first->get_gameObject() : nullptr);
        // A skier the pool cannot take (no pool, a destroyed object) stays enabled: drop it from the list,
        // or this loop would never end.
        if (!all.empty() && all.front() == first)
            all.erase(all.begin());
    }
}

// ---- Engine callbacks ----

void Skier::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    // Read once, before a start boost can overwrite the motor's value; the end of a boost and a
    // later enable both restore this speed.
    savedMaxSpeed = motor != nullptr ? motor->maxSpeed : 0.0f;
    PlayerLinks& links = GetPlayerLinks();
    soundEmitter = links.findSoundEmitter ? links.findSoundEmitter(get_gameObject()) : nullptr;
    for (int32_t i = 0; i < LengthOf(surfaceEffectPrefabs); ++i)
    {
        SurfaceEffectRef* prefab = (*surfaceEffectPrefabs)[i];
        // Reading the kind, creating the object and finding the effect on it each need their link;
        // without one of them the prefab is skipped.
        if (!IsLive(prefab) || !links.surfaceEffectData || !links.instantiateAttached || !links.findSurfaceEffect)
            continue;
        const SurfaceEffectData data = links.surfaceEffectData(prefab);
        // Checked before instantiating, so a duplicate leaves no stray object under the skier.
        if (surfaceEffects.count(data.surfaceType) != 0)
        {
            // The first effect of a kind stays; the data should not name two.
            ZorvaEngine::Debug::LogError(std::string(PlayerConstants::kDuplicateSurfaceEffect) +
                                         terraintext::Utf8(get_gameObject()->get_name()));
            continue;
        }
        ZorvaEngine::GameObject* made =
            links.instantiateAttached(prefab->get_gameObject(), get_transform(), true, false, data.attachMode);
        if (SurfaceEffectRef* effect = made != nullptr ? links.findSurfaceEffect(made) : nullptr)
            surfaceEffects[data.surfaceType] = effect;
    }
    // Flat by default: -50 at both ends, so gravity does not vary with height until the data
    // supplies a curve.
    if (gravityByHeight == nullptr)
        gravityByHeight = ZorvaEngine::AnimationCurve::Linear(0.0f, -50.0f, 100.0f, -50.0f);
    // Fades out with height: 1 on the ground, 0.6 at 4 m, 0 at 10 m.
    if (spinByHeight == nullptr)
        spinByHeight = ZorvaEngine::AnimationCurve::Linear(0.0f, 1.0f, 10.0f, 0.0f);
    if (groundPullByHeight == nullptr)
        groundPullByHeight = ZorvaEngine::AnimationCurve::Linear(0.0f, 1.0f, 10.0f, 0.0f);
    // Runs from +25 at the ground to -10 at 25 m, so high up the bonus lowers the speed cap
    // instead of raising it.
    if (speedBonusByHeight == nullptr)
        speedBonusByHeight = ZorvaEngine::AnimationCurve::EaseInOut(0.0f, 25.0f, 25.0f, -10.0f);
}

// Runs at each enable, also when a pooled object returns, so the state of the previous run is
// cleared here and not in Awake.
void Skier::OnEnable()
{
    isFast = false;
    jumpInput = 0.0f;
    jumpPressed = 0.0f;
    groundTime = 0.0f;
    airTime = 0.0f;
    airJumpTimer = 0.0f;
    charge = 0.0f;
    if (motor != nullptr)
    {
        // The start boost needs a live current player as well as a duration.
        if (boostDuration > 0.0f && IsLive(Player::current))
        {
            boostTimeLeft = boostDuration;
            motor->maxSpeed = boostMaxSpeed;
        }
        else
        {
            // The skier may have been disabled in the middle of a boost, so the normal speed is
            // put back explicitly.
            boostTimeLeft = 0.0f;
            motor->maxSpeed = savedMaxSpeed;
        }
    }
    // With no collider remembered, the first contact with one selects its surface; until then the
    // default surface's effect applies.
    currentCollider = nullptr;
    // Its emission is left as it is.
    currentEffect = EffectFor(defaultSurface);
    all.push_back(this);
}

void Skier::OnDisable()
{
    // The entry can already be gone, because DespawnAll drops skiers that the pool did not take.
    auto found = std::find(all.begin(), all.end(), this);
    if (found != all.end())
        all.erase(found);
}

// Start runs once in the object's life, unlike OnEnable, so enabling the skier again does not add
// a second handler.
void Skier::Start()
{
    // Never removed: the motor lives and dies with this object.
    if (motor != nullptr)
        motor->contactHandler.Add([this](ContactInfo contact) { OnContact(contact); });
}

// ---- Input, surfaces ----

void Skier::SetJumpInput(float value)
{
    // Only the change from exactly 0 to a positive value is a press: 0, 0.4, 1 gives one press,
    // and the input must return to 0 before the next.
    if (value > 0.0f && jumpInput == 0.0f)
        jumpPressed = 1.0f;
    jumpInput = value;
}

void Skier::OnContact(ContactInfo contact)
{
    // Repeated contacts with the same collider leave the surface alone; a new collider that is
    // null or destroyed selects the default surface.
    if (contact.collider != currentCollider)
    {
        currentCollider = contact.collider;
        SetSurface(IsLive(currentCollider) ? currentCollider->surfaceType : defaultSurface);
    }
    // Snaps to the direction of travel in one go, where the air and ground steps blend their
    // rotation.
    if (alignOnContact && motor != nullptr)
        get_transform()->set_rotation(FacingAlong(motor->velocity));
}

// Null stands both for a kind without an effect and for an effect that has been destroyed; callers
// treat the two alike.
SurfaceEffectRef* Skier::EffectFor(int32_t kind) const
{
    auto found = surfaceEffects.find(kind);
    return found != surfaceEffects.end() && IsLive(found->second) ? found->second : nullptr;
}

// Hands the emission state from the old effect to the new one, so the old one stops when the
// surface changes. Two kinds without an effect both give null and count as no change.
void Skier::SetSurface(SurfaceType kind)
{
    SurfaceEffectRef* effect = EffectFor(kind);
    if (effect == currentEffect)
        return;
    PlayerLinks& links = GetPlayerLinks();
    // Must be asked before the old effect is switched off below, or the new effect would always
    // start silent.
    const bool wasEmitting = IsLive(currentEffect) && links.effectIsEmitting && links.effectIsEmitting(currentEffect);
    if (IsLive(currentEffect) && links.effectSetEmitting)
        links.effectSetEmitting(currentEffect, false);
    currentEffect = effect;
    if (currentEffect != nullptr && links.effectSetEmitting)
        links.effectSetEmitting(currentEffect, wasEmitting);
}

void Skier::UpdateSurfaceEffect()
{
    PlayerLinks& links = GetPlayerLinks();
    if (!IsLive(currentEffect) || motor == nullptr || !links.effectSetEmitting)
        return;
    // Also guards the division below: with effectAirTime at 0, an airTime of 0 already returns
    // here.
    if (airTime >= effectAirTime)
    {
        links.effectSetEmitting(currentEffect, false);
        return;
    }
    // The point where the circle touches the surface: the centre moved one radius against the
    // contact normal.
    const Vector3 under = get_transform()->get_position() - motor->GetLatestContact().normal * motor->radius;
    if (links.effectSetPosition)
        links.effectSetPosition(currentEffect, under);
    // Switched on only after the move, so that emission does not resume at the old place.
    links.effectSetEmitting(currentEffect, true);
    // Fades linearly while airborne: 0.05 s in the air with an effectAirTime of 0.15 gives about
    // 0.67.
    if (links.effectSetIntensity)
        links.effectSetIntensity(currentEffect, 1.0f - airTime / effectAirTime);
}

// ---- The step ----

void Skier::FixedUpdate()
{
    // Looks the motor up again if it was missing or has been destroyed.
    if (!IsLive(motor))
        motor = get_gameObject()->GetComponent<CircleCollider>();
    if (motor == nullptr)
    {
        // The press is dropped here too, so it cannot fire a late jump once a motor is found.
        jumpPressed = 0.0f;
        return;
    }
    const float dt = ZorvaEngine::Time::get_deltaTime();
    // Compared with the charge at the end of the step to detect a charge that was lost.
    const float chargeBefore = charge;
    m_Jumped = false;
    ZorvaEngine::Transform* body = get_transform();

    // Height above the ground for the curves. Without the slope's world the sample is skipped (height 0).
    float height = 0.0f;
    Vector3 groundNormal(0.0f, 0.0f, 0.0f);
    // The spin and speed bonus curves read the same height, which stays 0 unless one of these two
    // switches is on.
    if (useGravityCurve || useGroundPullCurve)
        if (TerrainWorld* world = SlopeWorld())
        {
            const Vector3 p = body->get_position();
            float groundY = 0.0f;
            Vector3 normal;
            if (world->SampleGroundContact(p.x, groundY, normal, false))
            {
                float underY = 0.0f;
                Vector3 underNormal;
                // Samples again with the last argument true when the body is at or under the first
                // surface. With the body at y 5 and a first surface at 12, a second one at 4 gives
                // a height of 1 instead of -7. If the second sample fails, the first stands and
                // the height may be negative.
                if (p.y - groundY < kUnderSurfaceHeight && world->SampleGroundContact(p.x, underY, underNormal, true))
                {
                    groundY = underY;
                    normal = underNormal;
                }
                height = p.y - groundY;
                groundNormal = normal.get_normalized();
                // Written only after a successful sample; otherwise the motor keeps its last
                // gravity.
                if (useGravityCurve)
                    motor->gravity = gravityByHeight->Evaluate(height);
            }
        }

    const bool grounded = motor->IsGrounded();
    // A held input changes only stick and drag here; the choice between AirStep and GroundStep
    // below depends on grounded alone.
    if (!grounded || (jumpSpeedMax > 0.0f && jumpInput > 0.0f))
    {
        motor->groundStick = 0.0f;
        motor->drag = airDrag;
    }
    else
    {
        // AirStep zeroes groundTime and GroundStep adds to it last, so the first grounded step
        // gets a blend of 0. At 0.1 s on the ground the blend is 0.4.
        const float blend = Mathf::Min(1.0f, groundTime / kLandingFadeTime);
        const float scale = useFormMultipliers ? PlayerSkier::skiFrictionScale : 1.0f;
        // The form multiplier scales the stick but not the drag.
        motor->groundStick = Mathf::Lerp(0.0f, landedGroundStick, blend) * scale;
        motor->drag = Mathf::Lerp(0.0f, landedDrag, blend);
    }

    // Signed: moving against the right axis gives a negative value, which the clamp below turns
    // into a ratio of 0. A speed of 15 under a cap of 25 + 5 gives 0.5.
    const float speedAlong = Vector3::Dot(motor->velocity, body->get_right());
    const float cap = motor->maxSpeed + motor->speedBonus;
    // A cap of 0 would divide by zero: the ratio is then 0.
    const float speedRatio = cap != 0.0f ? Mathf::Clamp(speedAlong / cap, 0.0f, 1.0f) : 0.0f;

    if (!grounded)
        AirStep(dt, speedRatio, speedAlong, height, groundNormal);
    else
        GroundStep(dt, speedRatio);

    // A press the step did not use is dropped, so one made in the air does not carry over to the
    // landing.
    jumpPressed = 0.0f;
    // Counted down after the step, so the step in which the boost runs out still used the boosted
    // speed.
    if (boostTimeLeft > 0.0f)
    {
        boostTimeLeft -= dt;
        if (boostTimeLeft <= 0.0f)
            motor->maxSpeed = savedMaxSpeed;
    }
    // GroundStep clears the charge even when it jumps, so m_Jumped separates a charge spent on a
    // jump from one that was lost.
    if (chargeBefore > 0.0f && charge == 0.0f && !m_Jumped && ChargeInterrupted.HasHandlers())
        ChargeInterrupted.Raise(this);
}

// Rotates the body first, then adjusts the velocity against the new axes. An air jump comes last
// because it starts from the velocity written back to the motor.
void Skier::AirStep(float dt, float speedRatio, float speedAlong, float height, Vector3 groundNormal)
{
    ZorvaEngine::Transform* body = get_transform();
    // The product is the share of the remaining turn made in this step: a rate of 20 at 0.02 s
    // covers 0.4 of it. No charge builds up in this mode.
    if (alignToVelocityInAir)
        body->set_rotation(Quaternion::Lerp(body->get_rotation(), FacingAlong(motor->velocity), airAlignRate * dt));
    else
    {
        float spin = 0.0f;
        // Sign of the shorter turn that brings the right axis towards world down: a right axis of
        // (1, 0, 0) gives -1, a negative angle about the view axis.
        const float s = -Mathf::Sign(Vector3::Dot(body->get_right(), kWorldRight));
        if (jumpInput > kSmallestNormal)
        {
            charge = Mathf::Min(chargeTime, charge + dt);
            const Vector3 v = motor->velocity;
            float limit = spinAngleLimit;
            // Falling lowers the limit and climbing cannot raise it. With spinAngleLimit 60 and
            // velocity (10, -10) the angle is -45 degrees, so the limit is 15.
            if (limitSpinByVelocity)
                limit = Mathf::Min(spinAngleLimit, Mathf::Atan2(v.y, v.x) * kRadiansToDegrees + spinAngleLimit);
            const float roll = body->get_eulerAngles().z;
            // A roll of 180 or more counts as leaning the other way and may always spin. Below
            // that, a roll past the limit stops the charge spin, or turns the body back at full
            // rate when the velocity limit is on. Half a charge with rates 90 and 180 gives 135
            // degrees per second.
            if (roll >= 180.0f || roll < limit)
                spin = Mathf::Lerp(spinRateMin, spinRateMax, charge / chargeTime);
            else if (limitSpinByVelocity)
                spin = -spinRateMax;
            if (tiltHeightFull > 0.0f)
                if (TerrainWorld* world = SlopeWorld())
                {
                    const Vector3 p = body->get_position();
                    float groundY = 0.0f;
                    Vector3 normal;
                    if (world->SampleGroundBelow(p, groundY, normal))
                    {
                        const float h = p.y - groundY;
                        if (h > tiltHeightStart)
                        {
                            // Grows from 0 at tiltHeightStart to 1 at tiltHeightFull: with 10 and
                            // 30, a height of 20 gives 0.5.
                            const float k =
                                Mathf::Min(1.0f, (h - tiltHeightStart) / (tiltHeightFull - tiltHeightStart));
                            // Outweighs the charge spin when the body faces world right: at full
                            // charge with spinRateMax 180 and k at 1, 180 - 270 leaves -90 degrees
                            // per second.
                            spin += spinRateMax * 1.5f * s * k;
                        }
                    }
                }
        }
        // The normal is the zero vector when no ground was sampled, so the velocity is then
        // unchanged.
        if (useGroundPullCurve)
            motor->velocity = motor->velocity + groundNormal * (groundPullByHeight->Evaluate(height) * dt);
        // With alwaysLevel this runs even while the input is held and clears the charge in each
        // step, so none builds up.
        if (alwaysLevel || jumpInput <= kSmallestNormal)
        {
            charge = 0.0f;
            const float a = Vector3::Angle(body->get_right(), kWorldDown);
            // Dividing the remaining angle by dt keeps the turn from swinging past its target:
            // with 1 degree left and a step of 0.02 s the rate is at most 50, which is exactly
            // that degree.
            spin += Mathf::Min(Mathf::Lerp(levelRateSlow, levelRateFast, speedRatio), a / dt) * s;
        }
        if (useSpinCurve)
            spin += spinByHeight->Evaluate(height);
        body->set_rotation(body->get_rotation() * Quaternion::AngleAxis(spin * dt, kForward));
    }

    // Copied only now because the ground pull above writes to the motor directly.
    Vector3 v = motor->velocity;
    if (v.get_magnitude() < lowSpeed)
        v = v + v.get_normalized() * (lowSpeedAcceleration * dt);
    if (useSpeedBonusCurve)
        motor->speedBonus = speedBonusByHeight->Evaluate(height);

    // Righting: a velocity into the body's underside turns towards its up axis, faster at speed.
    const Vector3 up = body->get_up();
    float vUp = Vector3::Dot(up, v);
    float rate = Mathf::Lerp(rightingRateMin, rightingRateMax, speedRatio);
    if (useFormMultipliers)
        rate *= PlayerSkier::skiTuningScale;
    if (vUp <= 0.0f)
    {
        // Scaled by how far the body faces world right, so a body facing the other way gets no
        // righting. The scaled value also serves the isFast test below.
        vUp = vUp * Mathf::Max(0.0f, Vector3::Dot(body->get_right(), kWorldRight));
        // Never adds more than the downward part: with vUp -4 and rate * dt 1 the velocity gains 1
        // along up, with vUp -0.5 it gains 0.5.
        v = v + up * Mathf::Min(-vUp, rate * dt);
    }
    const float speed = v.get_magnitude();
    // Scales the length and keeps the direction; a velocity of zero has no direction and would
    // divide by zero.
    if (speed > 0.0f && speed < minAirSpeed)
        v = v * (minAirSpeed / speed);
    motor->velocity = v;

    isFast = speedAlong > fastSpeed && Mathf::Abs(vUp) <= fastMaxVerticalSpeed;
    // Touching an obstacle restarts the air time, which keeps the surface effect on. A landing
    // straight after such a step plays no landing sound, as that needs an air time above 0.
    airTime = motor->IsTouchingObstacle() ? 0.0f : airTime + dt;
    groundTime = 0.0f;
    if (airJumpInterval > 0.0f)
    {
        airJumpTimer += dt;
        // The timer counts from the last ground step or air jump. With an interval of 0.5, a press
        // at 0.3 s is lost, not kept until the interval has passed.
        if (jumpPressed > 0.0f && airJumpTimer > airJumpInterval)
        {
            Jump(speedRatio);
            airJumpTimer = 0.0f;
        }
    }
}

// Sets velocity and rotation before a possible jump, because Jump launches from both.
void Skier::GroundStep(float dt, float speedRatio)
{
    ZorvaEngine::Transform* body = get_transform();
    const ContactInfo c = motor->groundContact;
    // On flat ground, normal (0, 1, 0), this is (1, 0, 0), so positive speeds run towards world
    // right.
    const Vector3 tangent = Vector3::Cross(c.normal, kForward).get_normalized();
    Vector3 v = motor->velocity;
    float along = Vector3::Dot(tangent, v);
    // Adds just the missing part along the slope: at a minimum of 8, a speed of 3 gains 5 and one
    // of -2 gains 10. Motion along the normal is untouched.
    if (minGroundSpeed > 0.0f && along < minGroundSpeed)
    {
        v = v + tangent * (minGroundSpeed - along);
        along = minGroundSpeed;
    }
    if (along < groundAccelerationLimit)
        v = v + tangent * (groundAcceleration * dt);
    motor->velocity = v;
    // On a surface whose normal points downwards the body keeps its rotation, or it would be
    // turned upside down.
    if (Vector3::Dot(c.normal, kWorldUp) >= 0.0f)
    {
        const Quaternion target =
            Quaternion::LookRotation(kForward, c.normal) * Quaternion::AngleAxis(groundTiltAngle, kForward);
        body->set_rotation(Quaternion::Lerp(body->get_rotation(), target, groundAlignRate * dt));
    }
    // Must come before airTime is reset, since a positive value marks this as the first step after
    // flight. The sign is flipped because PlayLandingSounds expects the speed into the surface as
    // positive.
    if (airTime > 0.0f && !c.offscreenProbe)
        PlayLandingSounds(-c.impactSpeed);
    isFast = false;
    airTime = 0.0f;
    airJumpTimer = 0.0f;
    charge = 0.0f;
    if (jumpPressed > 0.0f)
        Jump(speedRatio);
    groundTime += dt;
}

void Skier::PlayLandingSounds(float impactSpeed)
{
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(currentEffect) && links.effectPlayImpact)
        links.effectPlayImpact(currentEffect, impactSpeed);
    if (!IsLive(soundEmitter) || !links.emitterPlay)
        return;
    // Exactly hardLandSpeed is an ordinary landing.
    const bool hard = LengthOf(hardLandSounds) > 0 && impactSpeed > hardLandSpeed;
    // Without hard landing sounds a hard landing falls back to landSounds; a null array plays
    // nothing.
    if (scripthost::ManagedArray* sounds = hard ? hardLandSounds : landSounds)
        links.emitterPlay(soundEmitter, sounds, false);
}

// Turns the body first and launches afterwards, so that a launch in the local frame follows the
// new axes. The handlers run last and see the motor already launched.
void Skier::Jump(float strength)
{
    if (motor == nullptr)
        return;
    m_Jumped = true;
    ZorvaEngine::Transform* body = get_transform();
    const float roll = body->get_eulerAngles().z;
    Quaternion extra = Quaternion::get_identity();
    // A roll from spinAngleLimit up to 180 gets no extra tilt; with the default limit of 360 the
    // tilt always applies.
    if (jumpTiltAngle > 0.0f && (roll > 180.0f || roll < spinAngleLimit))
        extra = Quaternion::AngleAxis(jumpTiltAngle, kForward);
    const float speed = motor->velocity.get_magnitude();
    if (alignJumpToVelocity && speed > kSmallestNormal)
    {
        body->set_rotation(FacingAlong(motor->velocity / speed) * extra);
        // The tilt turns the velocity too and keeps its length: at 20 m/s with a tilt of 10
        // degrees the body still moves at 20, 10 degrees further round.
        motor->velocity = body->get_right() * speed;
    }
    else
        body->set_rotation(body->get_rotation() * extra);

    PlayerLinks& links = GetPlayerLinks();
    if (!motor->GetLatestContact().offscreenProbe)
    {
        // Unforced, the take-off sound waits for a sound that still plays.
        if (IsLive(soundEmitter) && links.emitterPlay && jumpSounds != nullptr)
            links.emitterPlay(soundEmitter, jumpSounds, forceJumpSound);
        // Skipped for a jump in the air, where no ground is under the effect.
        if (IsLive(currentEffect) && motor->IsGrounded() && links.effectPlayLanding)
            links.effectPlayLanding(currentEffect);
    }
    // Bursts only if the current player is the mounted form on this same object, not when another
    // skier jumps.
    if (auto* mounted = dynamic_cast<PlayerSkierMounted*>(Player::current);
        IsLive(mounted) && mounted->get_gameObject() == get_gameObject() && IsLive(mounted->speedEffect) &&
        links.speedEffectBurst)
        links.speedEffectBurst(mounted->speedEffect);

    // Strength is the speed ratio when a step calls this: with 10 and 20, a ratio of 0.5 gives 15
    // m/s.
    const float jumpSpeed = Mathf::Lerp(jumpSpeedMin, jumpSpeedMax, strength);
    const Vector3 up = jumpInLocalFrame ? body->get_up() : kWorldUp;
    const Vector3 right = jumpInLocalFrame ? body->get_right() : kWorldRight;
    motor->Launch(up * jumpSpeed + right * jumpForwardSpeed);
    if (onJumpAny.HasHandlers())
        onJumpAny.Raise(this);
    if (onJump.HasHandlers())
        onJump.Raise();
}

// ---- Registration ----

void Skier::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // The map is not among the declared fields below, so its effects must be marked here for the
    // collector to know they are in use.
    for (const auto& [kind, effect] : surfaceEffects)
        tracer.Mark(effect);
}

void Skier::DeclareScriptMembers(scripthost::ClassBuilder<Skier>& c)
{
    using S = Skier;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // The fields follow the header's order, which its settings note ties to the serialized data,
    // so a new field belongs at the same place in both. kPrivate marks the state the skier fills
    // in itself.
    c.Field<&S::surfaceEffectPrefabs>("surfaceEffectPrefabs")
        .Field<&S::jumpSounds>("jumpSounds")
        .Field<&S::landSounds>("landSounds")
        .Field<&S::hardLandSounds>("hardLandSounds")
        .Field<&S::gravityByHeight>("gravityByHeight")
        .Field<&S::spinByHeight>("spinByHeight")
        .Field<&S::groundPullByHeight>("groundPullByHeight")
        .Field<&S::speedBonusByHeight>("speedBonusByHeight")
        .Field<&S::motor>("motor", kPrivate)
        .Field<&S::soundEmitter>("soundEmitter", kPrivate)
        .Field<&S::currentCollider>("currentCollider", kPrivate)
        .Field<&S::currentEffect>("currentEffect", kPrivate)
        .Field<&S::useFormMultipliers>("useFormMultipliers")
        .Field<&S::rightingRateMin>("rightingRateMin")
        .Field<&S::rightingRateMax>("rightingRateMax")
        .Field<&S::jumpSpeedMin>("jumpSpeedMin")
        .Field<&S::jumpSpeedMax>("jumpSpeedMax")
        .Field<&S::jumpForwardSpeed>("jumpForwardSpeed")
        .Field<&S::airJumpInterval>("airJumpInterval")
        .Field<&S::alignToVelocityInAir>("alignToVelocityInAir")
        .Field<&S::alignJumpToVelocity>("alignJumpToVelocity")
        .Field<&S::alignOnContact>("alignOnContact")
        .Field<&S::jumpInLocalFrame>("jumpInLocalFrame")
        .Field<&S::airAlignRate>("airAlignRate")
        .Field<&S::alwaysLevel>("alwaysLevel")
        .Field<&S::levelRateFast>("levelRateFast")
        .Field<&S::levelRateSlow>("levelRateSlow")
        .Field<&S::spinRateMin>("spinRateMin")
        .Field<&S::spinRateMax>("spinRateMax")
        .Field<&S::spinAngleLimit>("spinAngleLimit")
        .Field<&S::limitSpinByVelocity>("limitSpinByVelocity")
        .Field<&S::chargeTime>("chargeTime")
        .Field<&S::tiltHeightFull>("tiltHeightFull")
        .Field<&S::tiltHeightStart>("tiltHeightStart")
        .Field<&S::jumpTiltAngle>("jumpTiltAngle")
        .Field<&S::boostMaxSpeed>("boostMaxSpeed")
        .Field<&S::boostDuration>("boostDuration")
        .Field<&S::airDrag>("airDrag")
        .Field<&S::minAirSpeed>("minAirSpeed")
        .Field<&S::lowSpeed>("lowSpeed")
        .Field<&S::lowSpeedAcceleration>("lowSpeedAcceleration")
        .Field<&S::groundAlignRate>("groundAlignRate")
        .Field<&S::groundTiltAngle>("groundTiltAngle")
        .Field<&S::groundAcceleration>("groundAcceleration")
        .Field<&S::minGroundSpeed>("minGroundSpeed")
        .Field<&S::groundAccelerationLimit>("groundAccelerationLimit")
        .Field<&S::landedGroundStick>("landedGroundStick")
        .Field<&S::landedDrag>("landedDrag")
        .Field<&S::fastSpeed>("fastSpeed")
        .Field<&S::fastMaxVerticalSpeed>("fastMaxVerticalSpeed")
        .Field<&S::defaultSurface>("defaultSurface")
        .Field<&S::effectAirTime>("effectAirTime")
        .Field<&S::forceJumpSound>("forceJumpSound")
        .Field<&S::hardLandSpeed>("hardLandSpeed")
        .Field<&S::useGravityCurve>("useGravityCurve")
        .Field<&S::useSpinCurve>("useSpinCurve")
        .Field<&S::useGroundPullCurve>("useGroundPullCurve")
        .Field<&S::useSpeedBonusCurve>("useSpeedBonusCurve")
        .Field<&S::savedMaxSpeed>("savedMaxSpeed", kPrivate)
        .Field<&S::isFast>("isFast", kPrivate)
        .Field<&S::jumpInput>("jumpInput", kPrivate)
        .Field<&S::jumpPressed>("jumpPressed", kPrivate)
        .Field<&S::groundTime>("groundTime", kPrivate)
        .Field<&S::airTime>("airTime", kPrivate)
        .Field<&S::charge>("charge", kPrivate)
        .Field<&S::airJumpTimer>("airJumpTimer", kPrivate)
        .Field<&S::boostTimeLeft>("boostTimeLeft", kPrivate)
        .Method<&S::Awake>("Awake")
        .Method<&S::OnEnable>("OnEnable")
        .Method<&S::OnDisable>("OnDisable")
        .Method<&S::Start>("Start")
        .Method<&S::FixedUpdate>("FixedUpdate")
        .Method<&S::LateUpdate>("LateUpdate")
        .Method<&S::GetMotor>("GetMotor")
        .Method<&S::GetJumpInput>("GetJumpInput")
        .Method<&S::SetJumpInput>("SetJumpInput")
        .Method<&S::IsFast>("IsFast")
        .Method<&S::IsFullyCharged>("IsFullyCharged")
        .Method<&S::GetChargeRatio>("GetChargeRatio")
        .Method<&S::Jump>("Jump")
        .Method<&S::UpdateSurfaceEffect>("UpdateSurfaceEffect")
        .Method<&S::DespawnAll>("DespawnAll");
}
