/*
 * Gives the creatures on the slope their behaviour on top of a circle motor, a glider or both.
 * Awake looks up those components and, where speed is steered, remembers the motor's configured
 * top speed; UpdateCreature then chooses the clip, adjusts the top speed or the glider input, and
 * sends the creature back to the pool when the hazard covers it. Creatures do not move themselves
 * here: they only set limits and inputs that the motor or glider acts on. Top speeds are worked
 * out afresh from the remembered value, so factors do not pile up from one update to the next.
 */
#include "Game/Player/Creatures.h"

#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/Player/TrailFollow.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cmath>

using playersupport::kRadiansToDegrees;
using playersupport::kSmallestNormal;
using playersupport::LengthOf;
using terraintext::IsLive;
using terraintext::Str;
using terraintext::Utf8;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

namespace
{
float Evaluate(ZorvaEngine::AnimationCurve* curve, float at)
{
    // A missing curve reads as 0, which stops a creature whose top speed is multiplied by it and
    // makes any height above the ground count as high enough.
    return curve != nullptr ? curve->Evaluate(at) : 0.0f;
}

bool Grounded(CircleCollider* motor)
{
    // A missing motor counts as airborne, so the air clip plays and a launched creature can only
    // land by its timer.
    return motor != nullptr && motor->IsGrounded();
}

Player* CurrentPlayer()
{
    return IsLive(Player::current) ? Player::current : nullptr;
}
} // namespace

// ---- The base ----

bool CreatureBehaviour::SwallowedByHazard()
{
    // The hazard is ignored entirely while the game state is 2 or lower.
    if (SlopeGameLink::GameState() <= 2)
        return false;
    PursuingHazard* hazard = PursuingHazard::instance;
    return IsLive(hazard) && hazard->Contains(get_transform()->get_position());
}

void CreatureBehaviour::UpdateCreature()
{
    // The caller is not told about the despawn, so derived updates carry on with the rest of their
    // work after it.
    if (!ignoreHazard && SwallowedByHazard())
        ObjectPool::Despawn(get_gameObject());
}

void CreatureBehaviour::PlayClipRule(SpriteRef* sprite, bool airborne, const char* otherClip)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!IsLive(sprite) || !links.spritePlay)
        return;
    const char* clip = airborne ? PlayerConstants::kCreatureAirClip : otherClip;
    // Leaves a clip that is already playing alone, as asking for it on each update would start it
    // again. Without the spriteClip link the check is skipped and the clip is requested every
    // time.
    if (links.spriteClip && Utf8(links.spriteClip(sprite)) == clip)
        return;
    links.spritePlay(sprite, Str(clip), false);
}

// Sets the glider's input from the ground below: 0 when high enough, otherwise 1 if the nose
// points too steeply at the slope. If the glider, the world or the ground is missing, the previous
// input stays as it was.
void CreatureBehaviour::ProbeGround(GliderFlight* glider, int32_t worldIndex, float safeHeight, float maxAngle)
{
    if (!IsLive(glider) || worldIndex < 0 || worldIndex >= static_cast<int32_t>(TerrainWorld::instances.size()))
        return;
    TerrainWorld* world = TerrainWorld::instances[static_cast<size_t>(worldIndex)];
    if (!IsLive(world))
        return;
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position();
    float groundY = 0.0f;
    Vector3 normal;
    if (!world->SampleGroundBelow(position, groundY, normal))
        return;
    if (position.y - groundY >= safeHeight)
    {
        glider->SetInput(0.0f);
        return;
    }
    // Measured between the body's right vector and the ground normal, so level flight over flat
    // ground gives 90 degrees and a nose 30 degrees down gives 120. With maxAngle at 100 the
    // second case sets the input to 1.
    const float angle = Mathf::Acos(Vector3::Dot(body->get_right(), normal)) * kRadiansToDegrees;
    glider->SetInput(angle > maxAngle ? 1.0f : 0.0f);
}

// ---- GlidingCreature ----

void GlidingCreature::Awake()
{
    glider = get_gameObject()->GetComponent<GliderFlight>();
}

void GlidingCreature::SteerTowards(Vector3 target)
{
    if (!IsLive(glider))
        return;
    ZorvaEngine::Transform* body = get_transform();
    Vector3 d = target - body->get_position();
    const float distance = d.get_magnitude();
    lastTarget = target;
    // Practically at the target there is no direction to normalise, so only the throttle is cut
    // and the input stays.
    if (distance <= kSmallestNormal)
    {
        glider->SetThrottle(0.0f);
        return;
    }
    d = d.get_normalized();
    const float dotUp = Vector3::Dot(body->get_up(), d);
    const float sign = dotUp >= 0.0f ? 1.0f : -1.0f;
    const float angle = Mathf::Acos(Vector3::Dot(body->get_forward(), d)) * kRadiansToDegrees * sign;
    // Only the sign of the angle matters, and Acos is never negative, so the side of the target
    // decides: above the body's up axis or level with it gives 1, below gives 0. An angle of
    // exactly 0 also gives 0.
    glider->SetInput(angle > 0.0f ? 1.0f : 0.0f);
    // Full throttle from arrivalDistance outwards and less inside it: 5 units away with an
    // arrivalDistance of 20 gives 0.25.
    glider->SetThrottle(Mathf::Min(1.0f, distance / arrivalDistance));
}

void GlidingCreature::UpdateCreature()
{
    CreatureBehaviour::UpdateCreature();
    // Where ground is found, this overrides the input left by SteerTowards. It has to come before
    // the clip choice, which reads the resulting input.
    ProbeGround(glider, worldIndex, safeHeight, maxAngle);
    PlayClipRule(sprite, !IsLive(glider) || glider->GetInput() <= 0.0f, PlayerConstants::kCreaturePushClip);
}

void GlidingCreature::OnDrawGizmos()
{
    // A zero target stands for no target, so one lying exactly at the origin is not drawn either.
    if (!(lastTarget != Vector3(0.0f, 0.0f, 0.0f)))
        return;
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 0.92f, 0.016f, 1.0f));
    ZorvaEngine::Gizmos::DrawLine(get_transform()->get_position(), lastTarget);
}

// ---- ChasingCreature ----

void ChasingCreature::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    // Must be read before the first UpdateCreature, which overwrites the motor's maxSpeed.
    baseMaxSpeed = motor != nullptr ? motor->maxSpeed : 0.0f;
}

void ChasingCreature::UpdateCreature()
{
    PlayClipRule(sprite, !Grounded(motor), PlayerConstants::kCreatureIdleClip);
    if (Player* player = CurrentPlayer(); player != nullptr && motor != nullptr)
    {
        // The scale is static and therefore shared by all chasers. It eases from 0 at rampStart to
        // rampTarget once rampTime seconds have passed, whichever chaser happens to update it.
        speedScale = Mathf::SmoothStep(0.0f, rampTarget, (ZorvaEngine::Time::get_time() - rampStart) / rampTime);
        // Positive when the creature has the larger x, negative when the player does.
        const float dx = get_transform()->get_position().x - player->get_transform()->get_position().x;
        // A base of 40, a curve value of 1.5 and a scale of 0.5 give a top speed of 30. Without a
        // player the motor keeps the last value set.
        motor->maxSpeed = baseMaxSpeed * Evaluate(speedByDistance, dx) * speedScale;
    }
    // The chasers always meet the hazard, whatever ignoreHazard says.
    if (SwallowedByHazard())
        ObjectPool::Despawn(get_gameObject());
}

// ---- LaunchedCreature ----

void LaunchedCreature::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
}

void LaunchedCreature::UpdateCreature()
{
    flightTimer += ZorvaEngine::Time::get_deltaTime();
    // Flight goes on only while time is left and the motor is off the ground. The hazard check
    // belongs to this branch, so the update that lands does not make it.
    if (flightTimer <= flightTime && !Grounded(motor))
    {
        CreatureBehaviour::UpdateCreature();
        return;
    }
    ZorvaEngine::Transform* body = get_transform();
    if (IsLive(landingPrefab))
    {
        ZorvaEngine::GameObject* landed = ObjectPool::Spawn(landingPrefab, body->get_position(), body->get_rotation());
        if (IsLive(landed))
        {
            // Hands over the flight's velocity so that the landed body carries on with the same
            // motion instead of starting with its own.
            if (auto* landedMotor = landed->GetComponent<CircleCollider>(); IsLive(landedMotor) && motor != nullptr)
                landedMotor->velocity = motor->velocity;
            PlayerLinks& links = GetPlayerLinks();
            // The sound comes from the landed object because this one returns to the pool a few
            // lines further down.
            SoundEmitterRef* emitter =
                IsLive(landingSound) && links.findSoundEmitter ? links.findSoundEmitter(landed) : nullptr;
            if (IsLive(emitter) && links.emitterPlayOneShot)
                links.emitterPlayOneShot(emitter, landingSound, true);
        }
    }
    // Reached even when there is no landing prefab or the spawn failed; the flight ends in any
    // case.
    ObjectPool::Despawn(get_gameObject());
}

// ---- CatchUpCreature ----

void CatchUpCreature::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    // The unboosted speed, which the catch-up factor multiplies later.
    baseMaxSpeed = motor != nullptr ? motor->maxSpeed : 0.0f;
}

void CatchUpCreature::UpdateCreature()
{
    PlayClipRule(sprite, !Grounded(motor), PlayerConstants::kCreatureIdleClip);
    if (motor != nullptr)
    {
        // Restored first, so the boost ends as soon as the player is gone or has been caught up
        // with.
        motor->maxSpeed = baseMaxSpeed;
        Player* player = CurrentPlayer();
        if (catchUpRange > 0.0f && player != nullptr)
        {
            // How far the player is ahead in x, shifted by catchUpOffset; a positive offset starts
            // the boost before the creature has fallen behind.
            const float d =
                player->get_transform()->get_position().x - get_transform()->get_position().x + catchUpOffset;
            // Rises evenly from the base speed to catchUpFactor times that speed. With a range of
            // 50 and a factor of 2, a gap of 25 gives 1.5 times the base, and a gap of 50 or more
            // gives twice. The range was tested above, so the division is never by 0.
            if (d > 0.0f)
                motor->maxSpeed = baseMaxSpeed * (Mathf::Min(1.0f, d / catchUpRange) * (catchUpFactor - 1.0f) + 1.0f);
        }
    }
    CreatureBehaviour::UpdateCreature();
}

// ---- TrailingCreature ----

void TrailingCreature::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    // Rounded up so that the slots cover the whole length: 10 units at a spacing of 4 need 3
    // slots. A spacing of 0 or less gives an empty trail instead of a division by 0.
    const int32_t slots = trailSpacing > 0.0f ? std::max(0, Mathf::CeilToInt(trailLength / trailSpacing)) : 0;
    trail = terraintext::NewArray<Vector3>(slots);
    trailSpacingSquared = trailSpacing * trailSpacing;
    ZorvaEngine::Transform* body = get_transform();
    float back = 0.0f;
    for (int32_t i = 0; i < LengthOf(followerPrefabs); ++i)
    {
        CarriedLayer* prefab = (*followerPrefabs)[i];
        if (!IsLive(prefab))
            continue;
        // The offsets add up, so spacings of 2 and 3 put followers 2 and 5 units behind the body
        // along its own x axis. A prefab that is not live leaves no gap, but one that fails to
        // spawn does, because its spacing is already counted.
        back += prefab->spacing;
        CarriedLayer* follower =
            ObjectPool::SpawnComponent(prefab, body->TransformPoint(-back, 0.0f, 0.0f), body->get_rotation());
        if (follower != nullptr)
            followers.push_back(follower);
    }
    // The link ties to the last follower that was really spawned; the empty test matters because
    // back() on an empty vector is undefined.
    if (connectLastFollower && !followers.empty())
        if (auto* link = get_gameObject()->GetComponent<CreatureLink>(); IsLive(link))
            link->target = followers.back()->get_transform();
}

// The followers are objects of their own, so they have to be shown and hidden together with the
// leader. Awake has filled the list by the time this runs.
void TrailingCreature::OnEnable()
{
    for (CarriedLayer* follower : followers)
        if (IsLive(follower))
            follower->get_gameObject()->SetActive(true);
}

// Followers are only switched off and stay in the list, so enabling the leader again brings back
// the same ones.
void TrailingCreature::OnDisable()
{
    for (CarriedLayer* follower : followers)
        if (IsLive(follower))
            follower->get_gameObject()->SetActive(false);
}

void TrailingCreature::UpdateCreature()
{
    PlayClipRule(sprite, !Grounded(motor), PlayerConstants::kCreatureIdleClip);
    CreatureBehaviour::UpdateCreature();
    const trailfollow::Trail own{trail, trailHead, trailCount, trailSpacingSquared};
    const Vector3 position = get_transform()->get_position();
    // Recording comes before laying out, so that the followers are placed along a trail that has
    // already been given this update's position.
    trailfollow::Record(own, position, followers);
    trailfollow::LayOut(own, position, followers);
}

// The follower list is not among the script fields declared below, so its references have to be
// marked by hand here.
void TrailingCreature::TraceExtraReferences(scripthost::Tracer& tracer)
{
    CreatureBehaviour::TraceExtraReferences(tracer);
    for (CarriedLayer* follower : followers)
        tracer.Mark(follower);
}

// ---- FlyingChaser ----

void FlyingChaser::Awake()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    glider = get_gameObject()->GetComponent<GliderFlight>();
    baseMaxSpeed = motor != nullptr ? motor->maxSpeed : 0.0f;
}

void FlyingChaser::UpdateCreature()
{
    CreatureBehaviour::UpdateCreature();
    if (Player* player = CurrentPlayer())
    {
        // Kept in a field because the height probe below also uses it when there is no player; it
        // then works with the last known distance.
        distanceToPlayer = get_transform()->get_position().x - player->get_transform()->get_position().x;
        if (motor != nullptr)
            motor->maxSpeed = baseMaxSpeed * Evaluate(speedByDistance, distanceToPlayer);
    }
    // The height that counts as safe varies with the distance to the player, so the chaser can fly
    // lower or higher as the gap changes.
    ProbeGround(glider, worldIndex, Evaluate(heightByDistance, distanceToPlayer), maxAngle);
    PlayClipRule(sprite, !IsLive(glider) || glider->GetInput() <= 0.0f, PlayerConstants::kCreaturePushClip);
}

// ---- Registration ----

void CreatureBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<CreatureBehaviour>& c)
{
    // UpdateCreature is registered on the base alone; the derived classes register their Update
    // and the other callbacks they have.
    c.Field<&CreatureBehaviour::ignoreHazard>("ignoreHazard")
        .Method<&CreatureBehaviour::UpdateCreature>("UpdateCreature");
}

void GlidingCreature::DeclareScriptMembers(scripthost::ClassBuilder<GlidingCreature>& c)
{
    using G = GlidingCreature;
    c.Field<&G::sprite>("sprite")
        .Field<&G::glider>("glider")
        .Field<&G::worldIndex>("worldIndex")
        .Field<&G::safeHeight>("safeHeight")
        .Field<&G::maxAngle>("maxAngle")
        .Field<&G::arrivalDistance>("arrivalDistance")
        .Field<&G::lastTarget>("lastTarget")
        .Method<&G::SteerTowards>("SteerTowards")
        .Method<&G::Awake>("Awake")
        .Method<&G::Update>("Update")
        .Method<&G::OnDrawGizmos>("OnDrawGizmos");
}

// The ramp values are static and are left out here, so only the fields of the single creature are
// declared.
void ChasingCreature::DeclareScriptMembers(scripthost::ClassBuilder<ChasingCreature>& c)
{
    using C = ChasingCreature;
    c.Field<&C::sprite>("sprite")
        .Field<&C::speedByDistance>("speedByDistance")
        .Field<&C::motor>("motor")
        .Field<&C::baseMaxSpeed>("baseMaxSpeed")
        .Method<&C::Awake>("Awake")
        .Method<&C::Update>("Update");
}

void LaunchedCreature::DeclareScriptMembers(scripthost::ClassBuilder<LaunchedCreature>& c)
{
    using L = LaunchedCreature;
    c.Field<&L::landingPrefab>("landingPrefab")
        .Field<&L::landingSound>("landingSound")
        .Field<&L::motor>("motor")
        .Field<&L::flightTime>("flightTime")
        .Field<&L::flightTimer>("flightTimer")
        .Method<&L::Awake>("Awake")
        .Method<&L::Update>("Update")
        .Method<&L::OnEnable>("OnEnable");
}

void CatchUpCreature::DeclareScriptMembers(scripthost::ClassBuilder<CatchUpCreature>& c)
{
    using C = CatchUpCreature;
    c.Field<&C::sprite>("sprite")
        .Field<&C::motor>("motor")
        .Field<&C::catchUpFactor>("catchUpFactor")
        .Field<&C::catchUpOffset>("catchUpOffset")
        .Field<&C::catchUpRange>("catchUpRange")
        .Field<&C::baseMaxSpeed>("baseMaxSpeed")
        .Method<&C::Awake>("Awake")
        .Method<&C::Update>("Update");
}

void CreatureLink::DeclareScriptMembers(scripthost::ClassBuilder<CreatureLink>& c)
{
    c.Field<&CreatureLink::target>("target");
}

void TrailingCreature::DeclareScriptMembers(scripthost::ClassBuilder<TrailingCreature>& c)
{
    using T = TrailingCreature;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // The trail buffer, its head, its count and the squared spacing carry the private flag, as
    // they are working state rather than settings.
    c.Field<&T::sprite>("sprite")
        .Field<&T::followerPrefabs>("followerPrefabs")
        .Field<&T::trail>("trail", kPrivate)
        .Field<&T::motor>("motor")
        .Field<&T::connectLastFollower>("connectLastFollower")
        .Field<&T::trailSpacing>("trailSpacing")
        .Field<&T::trailLength>("trailLength")
        .Field<&T::trailHead>("trailHead", kPrivate)
        .Field<&T::trailCount>("trailCount", kPrivate)
        .Field<&T::trailSpacingSquared>("trailSpacingSquared", kPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::Update>("Update")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable");
}

void FlyingChaser::DeclareScriptMembers(scripthost::ClassBuilder<FlyingChaser>& c)
{
    using F = FlyingChaser;
    c.Field<&F::sprite>("sprite")
        .Field<&F::speedByDistance>("speedByDistance")
        .Field<&F::heightByDistance>("heightByDistance")
        .Field<&F::motor>("motor")
        .Field<&F::glider>("glider")
        .Field<&F::worldIndex>("worldIndex")
        .Field<&F::maxAngle>("maxAngle")
        .Field<&F::baseMaxSpeed>("baseMaxSpeed")
        .Field<&F::distanceToPlayer>("distanceToPlayer")
        .Method<&F::Awake>("Awake")
        .Method<&F::Update>("Update");
}

// A new creature class needs its own DeclareScriptMembers and a line here.
void DeclareCreatureScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<CreatureBehaviour>();
    m.Class<GlidingCreature>();
    m.Class<ChasingCreature>();
    m.Class<LaunchedCreature>();
    m.Class<CatchUpCreature>();
    m.Class<CreatureLink>();
    m.Class<TrailingCreature>();
    m.Class<FlyingChaser>();
}

// Statics outlive a single test, so the ramp is put back to fixed values. With these, a chaser at
// time 0 is 0.8 of the way through the ramp, which the smooth step turns into a scale of about
// 0.9, and full speed comes at time 2. The speedScale of 1 holds only until a chaser with a motor
// updates while there is a player.
void ResetCreatureStaticsForTests()
{
    ChasingCreature::speedScale = 1.0f;
    ChasingCreature::rampTarget = 1.0f;
    ChasingCreature::rampTime = 10.0f;
    ChasingCreature::rampStart = -8.0f;
}
