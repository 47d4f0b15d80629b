/*
 * Runs the skiing form. Each fixed step takes a grounded or an airborne branch, which handle
 * clips, pushes, flips and take-off or landing, and then updates the displays and the timed-form
 * countdown. Touchdowns arrive through OnGroundContact, which turns steep or hard ones into
 * TakeHit; that tries to absorb the hit, then the wipeout form, then the knocked form, and only
 * then slows the skier. The two branches share motionState, whose grounded flag lets landing and
 * take-off be announced once each. A branch may replace the form and despawn this object, so
 * suspended is checked again after it.
 */
#include "Game/Player/PlayerSkier.h"

#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Creatures.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSkierTimedEmote.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Player/Skier.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

using terraintext::IsLive;
using terraintext::Str;
using terraintext::Utf8;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

using playersupport::kForward;
using playersupport::kSmallestNormal;
using playersupport::kWorldUp;
using playersupport::LengthOf;

namespace
{
// The upgrade stat this form answers (the last of Player's stat keys).
constexpr int kTimedFormStat = 4;
} // namespace

// ---- MotionState ----

PlayerSkierMotionState* PlayerSkierMotionState::Create()
{
    // A new state begins with an empty entries array rather than a null one.
    auto* state = scripthost::Heap::New<PlayerSkierMotionState>(&scripthost::ClassOf<PlayerSkierMotionState>());
    state->entries = terraintext::NewArray<scripthost::ManagedObject*>(0);
    return state;
}

void PlayerSkierMotionState::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMotionState>& c)
{
    using M = PlayerSkierMotionState;
    c.Field<&M::entries>("entries")
        .Field<&M::airTime>("airTime")
        .Field<&M::groundTime>("groundTime")
        .Field<&M::speedBlend>("speedBlend")
        .Field<&M::grounded>("grounded")
        .Field<&M::flipArmed>("flipArmed");
}

// ---- Hooks ----

void PlayerSkier::Initialise()
{
    Player::Initialise();
    PlayerLinks& links = GetPlayerLinks();
    ZorvaEngine::GameObject* self = get_gameObject();
    skier = self->GetComponent<Skier>();
    soundEmitter = links.findSoundEmitter ? links.findSoundEmitter(self) : nullptr;
    // Instantiates an optional display as an unpooled child at the prefab's own local offset (mode
    // 1). An unset prefab or link gives null, and the display is then left out.
    auto attach = [&](ZorvaEngine::GameObject* prefab) -> ZorvaEngine::GameObject*
    {
        if (!IsLive(prefab) || !links.instantiateAttached)
            return nullptr;
        return links.instantiateAttached(prefab, get_transform(), true, false, 1);
    };
    if (ZorvaEngine::GameObject* made = attach(speedEffectPrefab))
        speedEffect = links.findSpeedEffect ? links.findSpeedEffect(made) : nullptr;
    // The scale the meter is made with is kept as its full size. UpdateDisplays scales from this
    // value, not from the current one, so the shrinking does not add up from step to step.
    if ((chargeMeter = attach(chargeMeterPrefab)) != nullptr)
        chargeMeterScale = chargeMeter->get_transform()->get_localScale();
    if (ZorvaEngine::GameObject* made = attach(graceSparklePrefab))
        graceSparkle = made->GetComponent<ZorvaEngine::ParticleEmitter>();
    // The sparkle starts switched off; UpdateDisplays decides in each step whether it emits.
    if (IsLive(graceSparkle))
        graceSparkle->set_emit(false);
    if (powerUp != nullptr && links.powerUpSetConfig)
        links.powerUpSetConfig(powerUp, skier);
}

// The jump handler is added here and not in OnEnabled, which runs again when a pooled form is
// reused and would add it a second time.
void PlayerSkier::OnStart()
{
    // Through the virtual call, so a form's own jump reaction runs.
    if (IsLive(skier))
        skier->onJump.Add([this] { OnJump(); });
    RefreshHitTint();
}

void PlayerSkier::OnEnabled()
{
    Player::OnEnabled();
    // A new state on each enabling keeps the air time and an armed flip of an earlier use out of
    // this one. AirborneStep may replace it afterwards when this form is spawned for an air trick.
    motionState = PlayerSkierMotionState::Create();
    PlacementManager* placement = PlacementManager::Instance;
    // Without a live placement manager the loop ends before its first swap.
    for (int32_t i = 0; i < LengthOf(spawnSetSwaps) && IsLive(placement); ++i)
        if (SpawnSetSwap* swap = (*spawnSetSwaps)[i])
            swap->Apply(placement);
    ResetFormState();
}

// The counterpart of OnEnabled: it reverts the swaps applied there. The two loops must cover the
// same entries, or a swap would outlast the form that brought it.
void PlayerSkier::OnDespawned()
{
    Player::OnDespawned();
    PlacementManager* placement = PlacementManager::Instance;
    for (int32_t i = 0; i < LengthOf(spawnSetSwaps) && IsLive(placement); ++i)
        if (SpawnSetSwap* swap = (*spawnSetSwaps)[i])
            swap->Revert(placement);
}

void PlayerSkier::ResetFormState()
{
    hitsTaken = 0;
    RefreshHitTint();
    ZorvaEngine::GameObject* self = get_gameObject();
    // A kinematic body is not moved by physics forces and a trigger collider reports overlaps
    // without pushing back, which leaves the movement to the motor.
    if (auto* body = self->GetComponent<ZorvaEngine::Rigidbody2D>(); IsLive(body))
        body->set_isKinematic(true);
    if (auto* collider = self->GetComponent<ZorvaEngine::Collider2D>(); IsLive(collider))
        collider->set_isTrigger(true);
    // With a delay of 0 or less no countdown runs, as FixedStep counts only while the remaining
    // time is positive.
    timedFormRemaining = timedFormDelay;
}

// ---- The fixed step ----

void PlayerSkier::FixedStep()
{
    Player::FixedStep();
    // The base step can already have suspended this form, in which case neither branch may run.
    if (suspended)
        return;
    // A form without a motor counts as airborne.
    if (motor != nullptr && motor->IsGrounded())
        GroundedStep();
    else
        AirborneStep();
    // A step that changed the form leaves this object despawned.
    if (suspended)
        return;
    UpdateDisplays();
    // Fires once: with 0.01 left, a step of 0.02 gives -0.01 and calls the handler, and the next
    // step no longer passes the test above 0.
    if (timedFormRemaining > 0.0f)
    {
        timedFormRemaining -= ZorvaEngine::Time::get_deltaTime();
        if (timedFormRemaining <= 0.0f)
            OnTimedFormElapsed();
    }
}

void PlayerSkier::UpdateDisplays()
{
    PlayerLinks& links = GetPlayerLinks();
    const float dt = ZorvaEngine::Time::get_fixedDeltaTime();
    if (motionState != nullptr)
    {
        // The blend is a time between 0 and the ramp time, and its share of the ramp is the
        // strength. With a ramp of 0.5 and steps of 0.02, ten fast steps give 0.2, a strength of
        // 0.4; slower steps take it down at the same rate.
        float& blend = motionState->speedBlend;
        blend = IsFast() ? Mathf::Min(speedEffectRampTime, blend + dt) : Mathf::Max(0.0f, blend - dt);
        if (IsLive(speedEffect) && links.speedEffectSetStrength)
            links.speedEffectSetStrength(speedEffect, blend / speedEffectRampTime);
    }
    if (IsLive(chargeMeter) && IsLive(skier))
    {
        // Only the width follows the charge: a full width of 2 at a ratio of 0.25 shows as 0.5.
        const float ratio = skier->GetChargeRatio();
        chargeMeter->get_transform()->set_localScale(
            Vector3(chargeMeterScale.x * ratio, chargeMeterScale.y, chargeMeterScale.z));
    }
    // The sparkle stops while sparkleGraceThreshold of protection is still left, and it does not
    // show at all with a power level above 0.
    if (IsLive(graceSparkle))
        graceSparkle->set_emit(protectionTimer > sparkleGraceThreshold && GetPowerLevel() == 0);
}

void PlayerSkier::GroundedStep()
{
    const float dt = ZorvaEngine::Time::get_fixedDeltaTime();
    ZorvaEngine::Transform* body = get_transform();
    // Leaves the airborne clips first, because the push below starts only from the idle clip. That
    // is also why the push test reads the current clip again.
    const std::string clip = CurrentClip();
    if (clip == PlayerConstants::kAirborneClip || clip == PlayerConstants::kAirTrickStartClip)
        PlayClip(PlayerConstants::kIdleClip, false);
    // The push adds speed along the body's right, unless the body is upside down. With a limit of
    // 4 and a push of 1.5, a speed of 3 becomes 4.5, and no further push comes until it falls
    // below 4. Once the push clip plays, the idle test also holds back the next push.
    if (groundPush > 0.0f && motor != nullptr && CurrentClip() == PlayerConstants::kIdleClip &&
        Vector3::Dot(motor->velocity, body->get_right()) < groundPushSpeedLimit &&
        Vector3::Dot(body->get_up(), kWorldUp) > 0.0f)
    {
        PlayClip(PlayerConstants::kPushClip, false);
        motor->velocity = motor->velocity + body->get_right() * groundPush;
    }
    PlayerSkierMotionState* state = motionState;
    if (state == nullptr)
        return;
    state->groundTime += dt;
    // The flag still says airborne, so this is the first grounded step after a flight; the landing
    // work runs only in this step.
    if (!state->grounded)
    {
        state->flipArmed = false;
        state->airTime = 0.0f;
        // The landing clip starts over on all sprites, and the body is told to go on to idle when
        // it ends.
        PlayClip(PlayerConstants::kLandingClip, true);
        QueueBodyClip(PlayerConstants::kIdleClip);
        Announce(this, Landed, static_cast<Player*>(this));
        if (flipCount > 0)
            BecomeFlipForm();
        // Cleared whether or not the flip form was taken, so these flips do not count towards the
        // next landing.
        flipCount = 0;
        state->grounded = true;
    }
    // So the speed-effect update of this step leaves the blend at 0: it only builds up in the air.
    state->speedBlend = -dt;
}

// Counts flips first, then chooses the clip or changes into the air-trick form, and last handles
// push, take-off and times. A change of form leaves early, so the rest is not done for the form
// that is gone.
void PlayerSkier::AirborneStep()
{
    const float dt = ZorvaEngine::Time::get_fixedDeltaTime();
    ZorvaEngine::Transform* body = get_transform();
    PlayerSkierMotionState* state = motionState;
    if (state == nullptr)
        return;
    // A flip needs two stages: an angle between 180 and 225 arms it, and one from 270 up to 360
    // completes it. Angles of 170, 200, 250 and 280 arm at 200 and count at 280. Rocking around
    // 280 afterwards counts nothing until the body has been through the arming range again.
    const float z = body->get_eulerAngles().z;
    if (z > 180.0f && z < 225.0f)
        state->flipArmed = true;
    else if (state->flipArmed && z >= 270.0f && z < 360.0f)
    {
        state->flipArmed = false;
        ++flipCount;
        Announce(this, FlipCompleted, static_cast<Player*>(this));
    }

    // While the trick clip runs, neither the air clip nor another trick may cut it off.
    if (CurrentClip() != PlayerConstants::kAirTrickClip)
    {
        const bool charged = IsLive(skier) && skier->IsFullyCharged();
        if (!charged)
        {
            // A jump input of 1 or more keeps the running clip; below that the air clip takes over
            // without starting again if it already plays.
            if (GetInput() < 1.0f)
                PlayClip(PlayerConstants::kAirborneClip, false);
        }
        else if (IsActive() && CanChangeInto(airTrickFormPrefab) && z > airTrickMinAngle)
        {
            // Read before the change, because this form is despawned afterwards. Handing it on
            // lets a held jump continue in the next form.
            const float input = GetInput();
            Player* next =
                ReplaceWith(airTrickFormPrefab, body->get_position(), body->get_rotation(), Velocity(), nullptr);
            // A skiing trick form takes over the same state object, so air time, an armed flip and
            // the grounded flag go on and no second take-off is announced. Another kind of player
            // gets only the input.
            if (auto* trick = dynamic_cast<PlayerSkier*>(next); IsLive(trick))
            {
                trick->motionState = state;
                trick->SetInput(input);
                trick->PlayClip(PlayerConstants::kAirTrickStartClip, true);
            }
            else if (next != nullptr)
                next->SetInput(input);
            return;
        }
    }

    // Unlike the push on the ground, this one measures the whole speed and not only the part along
    // the body.
    if (airPush > 0.0f && motor != nullptr && motor->velocity.get_magnitude() < airPushSpeedLimit &&
        CurrentClip() == PlayerConstants::kIdleClip)
    {
        PlayClip(PlayerConstants::kPushClip, false);
        motor->velocity = motor->velocity + body->get_right() * airPush;
    }
    // The first airborne step announces the take-off and clears the flag, which also prepares
    // GroundedStep to recognise the next landing.
    if (state->grounded)
    {
        Announce(this, TookOff, static_cast<Player*>(this));
        state->grounded = false;
    }
    state->airTime += dt;
    state->groundTime = 0.0f;
}

// ---- Landing rules ----

void PlayerSkier::OnGroundContact(ContactInfo contact)
{
    // A touchdown can still arrive for a form that is already suspended; it must not cause a
    // second reaction.
    if (suspended)
        return;
    const Vector3 n = contact.normal;
    // The impact speed is negative when moving into the ground, so the sign is turned: -12 becomes
    // 12 and can be compared with the positive limits.
    const float s = -contact.impactSpeed;
    // 0 degrees is upright on the surface, 180 is on the head.
    const float a = Vector3::Angle(n, get_transform()->get_up());
    // The crash rules need a surface facing at least partly upwards and no protection left. Other
    // contacts go straight on to the hard-landing and flip handling.
    if (protectionTimer <= 0.0f && Vector3::Dot(n, kWorldUp) > 0.0f)
    {
        const bool bareTerrain = contact.collider == nullptr;
        // Both limits must be exceeded, and only on terrain without a collider. With limits of 120
        // degrees and 8, a contact at 150 and 10 is head first, while 150 and 5 is left to the
        // crash rule below.
        if (bareTerrain && a > headFirstAngle && s > headFirstImpactSpeed)
        {
            SpawnCrashEffect(n);
            // The hit is not marked absorbable, so no layer or attachment can take it, but it may
            // lead to the wipeout form.
            TakeHit(crashSpeedLoss, kHitIgnoresProtection | kHitMayWipeOut);
            return;
        }
        // Power level 4 waives the speed limit but not the angle limit.
        if (a > crashAngle || (GetPowerLevel() != 4 && s > crashImpactSpeed))
        {
            // An exempt collider ends the handling here, so what would have been a crash does not
            // reach the hard-landing, flip or base handling either.
            if (IsLive(contact.collider) && Utf8(contact.collider->label) == PlayerConstants::kCrashExemptLabel)
                return;
            Announce(this, CrashLanded, static_cast<Player*>(this));
            SpawnCrashEffect(n);
            // Without the wipeout flag this hit goes on to the knocked form or, failing that, to a
            // loss of speed.
            TakeHit(crashSpeedLoss, kHitIgnoresProtection);
            return;
        }
    }
    if (s > hardLandingSpeed)
        OnHardLanding();
    if (motionState != nullptr && motionState->flipArmed)
    {
        // A flip under way when the body touched down counts.
        motionState->flipArmed = false;
        Announce(this, FlipCompleted, static_cast<Player*>(this));
    }
    // The base sees only the contacts that did not return above as a crash or an exempt landing.
    Player::OnGroundContact(contact);
}

// Keeps the effect's forward axis and turns its up axis to the surface normal, so it stands on the
// slope.
void PlayerSkier::SpawnCrashEffect(Vector3 normal)
{
    if (IsLive(crashEffectPrefab))
        ObjectPool::Spawn(crashEffectPrefab, get_transform()->get_position(),
                          Quaternion::LookRotation(kForward, normal));
}

// ---- Hits ----

void PlayerSkier::TakeHit(float speedLoss, int32_t flags)
{
    // Protection stops a hit unless its flags say otherwise, as the landing rules' flags do, since
    // they test the protection timer themselves. Below, each answer is tried only if the one
    // before it declined.
    if (suspended || (IsProtected() && (flags & kHitIgnoresProtection) == 0))
        return;
    if ((flags & kHitAbsorbable) != 0 && hitMode != HitMode::None && AbsorbHit())
        return;
    if ((flags & kHitMayWipeOut) != 0 && BecomeWipeoutForm())
        return;
    if (BecomeKnockedForm(speedLoss, flags))
        return;
    SlowDown(speedLoss);
}

// True means the hit is used up and TakeHit ends; false lets it go on to the wipeout and knocked
// forms.
bool PlayerSkier::AbsorbHit()
{
    switch (hitMode)
    {
    case HitMode::LoseLayer:
        // The preference only sets the order. The second choice is tried when the first had
        // nothing to lose, so one hit takes one thing.
        if (preferLosingAttachment)
            return LoseTopAttachment() || LoseCarriedLayer() != nullptr;
        return LoseCarriedLayer() != nullptr || LoseTopAttachment();
    case HitMode::LoseAllAttachments:
    {
        // Counted before the drop, because afterwards none would be left to show that the hit was
        // absorbed.
        const int32_t live = CountLiveAttachments();
        DropAllAttachments();
        return live > 0;
    }
    case HitMode::CountHits:
        // A draw above hitChance neither counts nor absorbs the hit: at 0.25 about one hit in four
        // is counted and the others run on through TakeHit.
        if (ZorvaEngine::Random::get_value() > hitChance)
            return false;
        ++hitsTaken;
        // With maxHits 3 the first and second counted hits are absorbed and raise the tint to 0.5
        // and 1; the third goes on below.
        if (hitsTaken < maxHits)
        {
            RefreshHitTint();
            return true;
        }
        // The last hit ends a mount by a dismount, which absorbs it. Any other form drops its
        // attachments and still suffers the hit.
        if (auto* mounted = dynamic_cast<PlayerSkierMounted*>(this))
        {
            mounted->Dismount(false, false);
            return true;
        }
        DropAllAttachments();
        return false;
    case HitMode::None:
        break;
    }
    return false;
}

void PlayerSkier::SlowDown(float speedLoss)
{
    if (motor != nullptr)
    {
        // Takes the loss off along the direction of travel, capped at the current speed so the
        // skier stops instead of turning round: 10 less 4 leaves 6, and 3 less 5 leaves 0. The
        // lower limit keeps the division away from a speed of zero.
        const float speed = motor->velocity.get_magnitude();
        if (speed > kSmallestNormal)
            motor->velocity = motor->velocity - motor->velocity / speed * Mathf::Min(speed, speedLoss);
    }
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(soundEmitter) && links.emitterPlay && hitSounds != nullptr)
        links.emitterPlay(soundEmitter, hitSounds, true);
    // The same form on both sides: the skier stayed, only slower.
    Announce(this, FormChanged, static_cast<Player*>(this), static_cast<Player*>(this));
}

void PlayerSkier::RefreshHitTint()
{
    // Forms that do not count hits keep their material colour and their running clip.
    if (hitMode != HitMode::CountHits)
        return;
    // One hit before the last counts fully; with maxHits 1 or less a single hit shows full (the plain ratio
    // would divide by zero or go negative).
    float alpha = 0.0f;
    if (maxHits > 1)
        alpha = static_cast<float>(hitsTaken) / static_cast<float>(maxHits - 1);
    else
        alpha = hitsTaken > 0 ? 1.0f : 0.0f;
    // Holds the alpha at 1 for counts above maxHits - 1, where the ratio would exceed it.
    alpha = Mathf::Clamp01(alpha);
    for (int32_t i = 0; i < LengthOf(tintRenderers); ++i)
    {
        ZorvaEngine::Component* holder = (*tintRenderers)[i];
        auto* renderer = IsLive(holder) ? dynamic_cast<ZorvaEngine::Renderer*>(holder->get_renderer()) : nullptr;
        ZorvaEngine::Material* material = IsLive(renderer) ? renderer->get_sharedMaterial() : nullptr;
        if (!IsLive(material))
            continue;
        scripthost::ManagedString* property = Str(PlayerConstants::kHitTintProperty);
        // The colour is read back first, so only its alpha changes.
        ZorvaEngine::Color colour = material->GetColor(property);
        colour.a = alpha;
        material->SetColor(property, colour);
    }
    PlayClip(PlayerConstants::kIdleClip, true);
}

// ---- Input and answers ----

void PlayerSkier::SetInput(float value)
{
    if (IsLive(skier))
        skier->SetJumpInput(value);
}

float PlayerSkier::GetInput()
{
    return IsLive(skier) ? skier->GetJumpInput() : 0.0f;
}

bool PlayerSkier::IsFast()
{
    return IsLive(skier) && skier->IsFast();
}

bool PlayerSkier::IsCharging()
{
    return IsLive(skier) && skier->IsCharging();
}

scripthost::ManagedString* PlayerSkier::GetFormKey()
{
    return Str(PlayerConstants::kSkierFormKey);
}

// ---- Clips ----

std::string PlayerSkier::CurrentClip()
{
    PlayerLinks& links = GetPlayerLinks();
    // Without a live sprite or the link the answer is empty and matches no clip name, so tests for
    // the idle clip fail.
    return IsLive(bodySprite) && links.spriteClip ? Utf8(links.spriteClip(bodySprite)) : std::string();
}

bool PlayerSkier::PlayClip(const char* clip, bool restart)
{
    return PlayAnimation(Str(clip), restart);
}

// Plays the clip on the body, the carried layers and the worn attachments, so that they move
// together. The answer is true when at least one of them has the clip.
bool PlayerSkier::PlayAnimation(scripthost::ManagedString* clip, bool restart)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!links.spritePlay)
        return false;
    bool any = false;
    auto play = [&](SpriteRef* sprite)
    {
        // The call stands before "|| any" on purpose: the other way round, the first success would
        // keep the remaining sprites from being played.
        if (IsLive(sprite))
            any = links.spritePlay(sprite, clip, restart) || any;
    };
    play(bodySprite);
    if (links.findSprite)
    {
        for (CarriedLayer* layer : carriedLayers)
            if (IsLive(layer))
                play(links.findSprite(layer->get_gameObject()));
        for (int32_t i = 0; i < LengthOf(attachNodes) && links.nodeAttached; ++i)
            if (AttachNodeRef* node = (*attachNodes)[i]; IsLive(node))
                if (AttachmentRef* attached = links.nodeAttached(node); IsLive(attached))
                    play(links.findSprite(attached->get_gameObject()));
    }
    return any;
}

// Leaves layers and attachments on their own clips, unlike PlayClip, and does not tell whether the
// clip exists.
void PlayerSkier::PlayBodyClip(const char* clip, bool restart)
{
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(bodySprite) && links.spritePlay)
        links.spritePlay(bodySprite, Str(clip), restart);
}

void PlayerSkier::QueueBodyClip(const char* clip)
{
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(bodySprite) && links.spriteQueue)
        links.spriteQueue(bodySprite, Str(clip));
}

void PlayerSkier::OnJump()
{
    // The air clip steps in only when no sprite has a jump clip; it does not start over if it is
    // already running.
    if (!PlayClip(PlayerConstants::kJumpClip, true))
        PlayClip(PlayerConstants::kAirborneClip, false);
}

// ---- Registration ----

void PlayerSkier::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkier>& c)
{
    using P = PlayerSkier;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // The fields marked private are the ones this class fills at run time, such as hitsTaken and
    // chargeMeterScale.
    c.Field<&P::bodySprite>("bodySprite")
        .Field<&P::tintRenderers>("tintRenderers")
        .Field<&P::speedEffectPrefab>("speedEffectPrefab")
        .Field<&P::chargeMeterPrefab>("chargeMeterPrefab")
        .Field<&P::graceSparklePrefab>("graceSparklePrefab")
        .Field<&P::knockedFormPrefab>("knockedFormPrefab")
        .Field<&P::knockEffectPrefab>("knockEffectPrefab")
        .Field<&P::hitSounds>("hitSounds")
        .Field<&P::crashEffectPrefab>("crashEffectPrefab")
        .Field<&P::wipeoutFormPrefab>("wipeoutFormPrefab")
        .Field<&P::wipeoutSounds>("wipeoutSounds")
        .Field<&P::flipFormPrefab>("flipFormPrefab")
        .Field<&P::timedFormPrefab>("timedFormPrefab")
        .Field<&P::frozenFormPrefab>("frozenFormPrefab")
        .Field<&P::jellyCubePrefab>("jellyCubePrefab")
        .Field<&P::jellyDebrisPrefab>("jellyDebrisPrefab")
        .Field<&P::airTrickFormPrefab>("airTrickFormPrefab")
        .Field<&P::snowballFormPrefab>("snowballFormPrefab")
        .Field<&P::spawnSetSwaps>("spawnSetSwaps")
        .Field<&P::skier>("skier", kPrivate)
        .Field<&P::soundEmitter>("soundEmitter", kPrivate)
        .Field<&P::speedEffect>("speedEffect", kPrivate)
        .Field<&P::chargeMeter>("chargeMeter", kPrivate)
        .Field<&P::graceSparkle>("graceSparkle", kPrivate)
        .Field<&P::motionState>("motionState", kPrivate)
        .Field<&P::hitMode>("hitMode")
        .Field<&P::preferLosingAttachment>("preferLosingAttachment")
        .Field<&P::maxHits>("maxHits")
        .Field<&P::hitChance>("hitChance")
        .Field<&P::hitsTaken>("hitsTaken", kPrivate)
        .Field<&P::speedEffectRampTime>("speedEffectRampTime")
        .Field<&P::sparkleGraceThreshold>("sparkleGraceThreshold")
        .Field<&P::groundPushSpeedLimit>("groundPushSpeedLimit")
        .Field<&P::groundPush>("groundPush")
        .Field<&P::airPushSpeedLimit>("airPushSpeedLimit")
        .Field<&P::airPush>("airPush")
        .Field<&P::announceKnockedForm>("announceKnockedForm")
        .Field<&P::knockSpeedBonus>("knockSpeedBonus")
        .Field<&P::knockDeflectionAngle>("knockDeflectionAngle")
        .Field<&P::crashAngle>("crashAngle")
        .Field<&P::crashImpactSpeed>("crashImpactSpeed")
        .Field<&P::crashSpeedLoss>("crashSpeedLoss")
        .Field<&P::knockOnlyWhenAbsorbable>("knockOnlyWhenAbsorbable")
        .Field<&P::headFirstAngle>("headFirstAngle")
        .Field<&P::headFirstImpactSpeed>("headFirstImpactSpeed")
        .Field<&P::airTrickMinAngle>("airTrickMinAngle")
        .Field<&P::timedFormDelay>("timedFormDelay")
        .Field<&P::dropAttachmentsWhenFrozen>("dropAttachmentsWhenFrozen")
        .Field<&P::hardLandingSpeed>("hardLandingSpeed")
        .Field<&P::flipCount>("flipCount", kPrivate)
        .Field<&P::timedFormRemaining>("timedFormRemaining", kPrivate)
        .Field<&P::chargeMeterScale>("chargeMeterScale", kPrivate)
        .Method<&P::ResetFormState>("ResetFormState")
        .Method<&P::OnTimedFormElapsed>("OnTimedFormElapsed")
        .Method<&P::BecomeFlipForm>("BecomeFlipForm")
        .Method<&P::BecomeWipeoutForm>("BecomeWipeoutForm")
        .Method<&P::BecomeKnockedForm>("BecomeKnockedForm")
        .Method<&P::SlowDown>("SlowDown")
        .Method<&P::OnJump>("OnJump")
        .Method<&P::Freeze>("Freeze")
        .Method<&P::TakeHit>("TakeHit")
        .Method<&P::GetSkier>("GetSkier")
        .Method<&P::GetSpeedEffect>("GetSpeedEffect")
        .Method<&P::GetTimedFormRemaining>("GetTimedFormRemaining");
}

// Besides the classes, this fills slot 4 of the stat readers, the place of
// "PlayerSkier.timedFormRemaining" in kUpgradeStatKeys. The slot and the order of those keys must
// be changed together.
void DeclareSkiingScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Skier>();
    m.Class<PlayerSkierMotionState>();
    m.Enum<PlayerSkier::HitMode>("", "PlayerSkier/HitMode", scripthost::GetEnumClass());
    m.Class<PlayerSkier>();
    m.Class<PlayerSkierBellyslide>();
    m.Class<PlayerSkierFrozen>();
    m.Class<PlayerSkierTimedEmote>();
    DeclareMountedScriptClasses(m);
    // The live value the upgrade stat "PlayerSkier.timedFormRemaining" reads of the current form.
    Player::upgradeStatReaders[kTimedFormStat] = [](Player* player)
    {
        // A current form that is not a skier answers 0, the same as a countdown that is not
        // running.
        auto* skiing = dynamic_cast<PlayerSkier*>(player);
        return IsLive(skiing) ? skiing->timedFormRemaining : 0.0f;
    };
}

// Static events, lists and scales outlast the objects of a single test, so listeners or tuning
// left by one would act in the next. A static added to these classes needs its reset here as well.
void ResetSkiingStaticsForTests()
{
    Skier::all.clear();
    Skier::onJumpAny.Clear();
    Skier::ChargeInterrupted.Clear();
    PlayerSkier::skiTuningScale = 1.0f;
    PlayerSkier::skiFrictionScale = 1.0f;
    PlayerSkierBellyslide::SlideEnded.Clear();
    PlayerSkierFrozen::BrokenFree.Clear();
    PlayerSkierMounted::MountSpent.Clear();
    ResetCreatureStaticsForTests();
    PlayerSnowball::SpunOut.Clear();
    PlayerSnowball::Broke.Clear();
    PlayerJellyCube::BrokeFree.Clear();
    PlayerPiledrive::BrokeFree.Clear();
}
