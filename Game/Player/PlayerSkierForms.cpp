// The skiing form's changes into other forms. Each computes the new form's place first, gathers or drops
// the attachments, despawns this object, spawns the prefab through the player manager (which moves the
// player's registration to the new form), sets the new motor's velocity and hands the attachments over.
// A missing prefab makes a change refuse.

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

using playersupport::kForward;
using playersupport::RadiusOf;

namespace
{
// The debris thrown where a jelly hazard hit a skier without a jelly-cube form: an impulse torque.
constexpr float kDebrisTorque = -30.0f;
constexpr int32_t kImpulse = 1;
} // namespace

// ---- Shared steps ----

Player* PlayerSkier::ReplaceWith(ZorvaEngine::GameObject* prefab, Vector3 position, Quaternion rotation,
                                 Vector3 velocity, const std::vector<AttachmentRef*>* attachments)
{
    // A null answer can mean two things: the prefab was refused and this form still runs, or the
    // spawn gave nothing and this form is already despawned. Callers that ran CanChangeInto first
    // can only meet the second.
    PlayerLinks& links = GetPlayerLinks();
    // Tested before the despawn, so a refused change leaves the player as it was.
    if (!CanChangeInto(prefab))
        return nullptr;
    // The old form goes before the new one comes, so place, speed and attachments must be read
    // before this call. Velocity() passed as an argument meets that, since arguments are evaluated
    // first. Callers still read this object's members and pass it to events afterwards, so
    // despawning must leave it readable.
    ObjectPool::Despawn(get_gameObject());
    Player* next = links.spawnReplacement ? links.spawnReplacement(this, prefab, position, rotation) : nullptr;
    if (!IsLive(next))
        return nullptr;
    // Written after the spawn, so it replaces whatever speed the new motor started with. A form
    // without a motor just skips it.
    if (CircleCollider* nextMotor = next->GetMotor(); nextMotor != nullptr)
        nextMotor->velocity = velocity;
    // Null means no hand-over at all, while an empty list is still passed on to the new form.
    if (attachments != nullptr)
        next->ReceiveAttachments(*attachments);
    return next;
}

Quaternion PlayerSkier::ContactRotation()
{
    // The contact record is used whether or not the motor is grounded.
    const Vector3 normal = motor != nullptr ? motor->GetGroundContact().normal : Vector3(0.0f, 1.0f, 0.0f);
    // Forward stays fixed and the up axis leans to the contact normal, so the new form stands
    // square to the slope. Without a motor the normal is straight up and the form stands level.
    return Quaternion::LookRotation(kForward, normal);
}

Quaternion PlayerSkier::RotationForDirection(Vector3 direction)
{
    // The up axis is the direction turned a quarter turn counter-clockwise: (1, 0) gives up (0,
    // 1), and (0.6, 0.8) gives up (-0.8, 0.6). Z is dropped, so the direction has to lie in the
    // play plane.
    return Quaternion::LookRotation(kForward, Vector3(-direction.y, direction.x, 0.0f));
}

Vector3 PlayerSkier::Velocity()
{
    return motor != nullptr ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
}

bool PlayerSkier::CanChangeInto(ZorvaEngine::GameObject* prefab)
{
    // A copy's reference to its own prefab names the copy itself: despawned, it would only copy itself
    // switched off. Such a change refuses like a missing prefab.
    return IsLive(prefab) && prefab != get_gameObject();
}

bool PlayerSkier::IsLiveForm()
{
    // False once this object is disabled or switched off, which lets a late call notice that the
    // form has already been replaced.
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// ---- Reactions ----

bool PlayerSkier::Freeze()
{
    // Protection and an unusable prefab are answered alike, with FreezeResisted raised for this
    // form, which stays in play. A spawn that fails further down returns false without that event.
    if (IsProtected() || !CanChangeInto(frozenFormPrefab))
    {
        Announce(this, FreezeResisted, static_cast<Player*>(this));
        return false;
    }
    // Raised by the radius difference, so the new body keeps this one's contact point.
    const Vector3 up =
        motor != nullptr && motor->IsGrounded() ? motor->GetGroundContact().normal : Vector3(0.0f, 1.0f, 0.0f);
    // With an old radius of 1.0 and a frozen radius of 1.5 the centre moves 0.5 along the normal.
    // A smaller new body gives a negative difference and moves toward the ground. Without a motor
    // the radius counts as 0 and the whole new radius is added.
    const float radius = motor != nullptr ? motor->radius : 0.0f;
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position() + up * (RadiusOf(frozenFormPrefab) - radius);
    // Stays empty when the attachments are dropped, so the hand-over then passes nothing on.
    std::vector<AttachmentRef*> attachments;
    if (dropAttachmentsWhenFrozen)
        DropAllAttachments();
    else
        attachments = CollectAttachments();
    Player* frozen = ReplaceWith(frozenFormPrefab, position, body->get_rotation(), Velocity(), &attachments);
    if (frozen == nullptr)
        return false;
    // Listeners hear of the general change before the particular one, and both events name the new
    // form because this one is already despawned.
    Announce(frozen, FormChanged, static_cast<Player*>(this), frozen);
    Announce(frozen, Frozen, static_cast<Player*>(this), frozen);
    return true;
}

bool PlayerSkier::BecomeJellyCube(HazardRef* hazard)
{
    // True is answered only when a cube has taken the skier's place. Without a usable cube prefab
    // the hazard is swapped for debris and the skier carries on, and without either prefab the
    // hazard stays where it is.
    if (!IsLive(hazard))
        return false;
    // Copied now because both branches despawn the hazard before they use its place.
    ZorvaEngine::Transform* at = hazard->get_transform();
    const Vector3 hazardPosition = at->get_position();
    const Quaternion hazardRotation = at->get_rotation();
    if (CanChangeInto(jellyCubePrefab))
    {
        ObjectPool::Despawn(hazard->get_gameObject());
        const Vector3 up =
            motor != nullptr && motor->IsGrounded() ? motor->GetGroundContact().normal : Vector3(0.0f, 1.0f, 0.0f);
        // The cube appears at the hazard, not at the skier, so its whole radius is added instead
        // of a difference: a radius of 0.8 puts the centre 0.8 above the hazard's position.
        const Vector3 position = hazardPosition + up * RadiusOf(jellyCubePrefab);
        DropAllAttachments();
        // Spawned directly because ReplaceWith would write a velocity into the new motor.
        PlayerLinks& links = GetPlayerLinks();
        ObjectPool::Despawn(get_gameObject());
        // The cube starts with its own motor's velocity.
        Player* cube =
            links.spawnReplacement ? links.spawnReplacement(this, jellyCubePrefab, position, hazardRotation) : nullptr;
        if (!IsLive(cube))
            return false;
        // FormChanged is not raised for this change, so listeners that care about cubes need this
        // event.
        Announce(cube, BecameJellyCube, static_cast<Player*>(this), cube);
        return true;
    }
    if (IsLive(jellyDebrisPrefab))
    {
        ObjectPool::Despawn(hazard->get_gameObject());
        ZorvaEngine::GameObject* debris = ObjectPool::Spawn(jellyDebrisPrefab, hazardPosition, hazardRotation);
        // Debris without a rigid body is still spawned, only without the spin.
        if (auto* body = IsLive(debris) ? debris->GetComponent<ZorvaEngine::Rigidbody2D>() : nullptr; IsLive(body))
            body->AddTorque(kDebrisTorque, kImpulse);
    }
    return false;
}

bool PlayerSkier::BecomeSnowball(HazardRef* hazard)
{
    // A protected skier is refused silently here, with no event such as Freeze raises.
    if (IsProtected() || !CanChangeInto(snowballFormPrefab))
        return false;
    const Vector3 up =
        motor != nullptr && motor->IsGrounded() ? motor->GetGroundContact().normal : Vector3(0.0f, 1.0f, 0.0f);
    const float radius = motor != nullptr ? motor->radius : 0.0f;
    ZorvaEngine::Transform* body = get_transform();
    // Same radius correction as in Freeze: the centre shifts by the difference, so the contact
    // point stays put.
    const Vector3 position = body->get_position() + up * (RadiusOf(snowballFormPrefab) - radius);
    // Dropped while this form is still active, and null is then passed below because there is
    // nothing left to hand over.
    DropAllAttachments();
    Player* snowball = ReplaceWith(snowballFormPrefab, position, body->get_rotation(), Velocity(), nullptr);
    if (snowball == nullptr)
        return false;
    // The hazard is told of the snowball, not of the skier it struck, since the skier is despawned
    // by now. This comes before the two events.
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(hazard) && links.hazardHit)
        links.hazardHit(hazard, snowball);
    Announce(snowball, FormChanged, static_cast<Player*>(this), snowball);
    Announce(snowball, BecameSnowball, static_cast<Player*>(this), snowball);
    return true;
}

bool PlayerSkier::BecomeKnockedForm(float speedLoss, int32_t flags)
{
    // With knockOnlyWhenAbsorbable set, a hit lacking the kHitAbsorbable bit is refused and the
    // caller gets false.
    if (!CanChangeInto(knockedFormPrefab) || (knockOnlyWhenAbsorbable && (flags & kHitAbsorbable) == 0))
        return false;
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 velocity = Velocity();
    const float v = velocity.get_magnitude() + knockSpeedBonus;
    // At rest there is no direction to divide out, so the way the body faces is used and a
    // division by zero is avoided.
    Vector3 d = v > 0.0f ? velocity / v : body->get_right();
    // Taken before the deflection, so the knocked form faces along the old path while it moves
    // along the turned one.
    const Quaternion rotation = RotationForDirection(d);
    d = Quaternion::AngleAxis(knockDeflectionAngle, kForward) * d;
    const Vector3 position = body->get_position();
    // Gathered before ReplaceWith despawns this form, which hands them to the knocked one.
    const std::vector<AttachmentRef*> attachments = CollectAttachments();
    // The floor of 0 matters when the loss exceeds the speed: a loss of 12 from 10 leaves the form
    // at rest instead of sending it backward.
    Player* knocked =
        ReplaceWith(knockedFormPrefab, position, rotation, d * Mathf::Max(0.0f, v - speedLoss), &attachments);
    PlayerLinks& links = GetPlayerLinks();
    // The new form's emitter plays the hit, since this form's object has been despawned.
    if (knocked != nullptr && links.emitterPlay && hitSounds != nullptr)
        if (SoundEmitterRef* emitter = knocked->GetSoundEmitter(); IsLive(emitter))
            links.emitterPlay(emitter, hitSounds, true);
    if (IsLive(knockEffectPrefab))
        ObjectPool::Spawn(knockEffectPrefab, position, rotation);
    // FormChanged is optional here: with announceKnockedForm off the change goes unannounced.
    if (announceKnockedForm && knocked != nullptr)
        Announce(knocked, FormChanged, static_cast<Player*>(this), knocked);
    return true;
}

bool PlayerSkier::BecomeWipeoutForm()
{
    if (!CanChangeInto(wipeoutFormPrefab))
        return false;
    // Read with the position before the change, while the motor's contact record still belongs to
    // the active form.
    const Quaternion rotation = ContactRotation();
    const Vector3 position = get_transform()->get_position();
    DropAllAttachments();
    Player* wipeout = ReplaceWith(wipeoutFormPrefab, position, rotation, Velocity(), nullptr);
    // CanChangeInto has passed, so a null here means this form is already despawned. The change
    // counts as made, but no sound or event follows.
    if (wipeout == nullptr)
        return true;
    PlayerLinks& links = GetPlayerLinks();
    // A missing array counts as 0, which keeps the random pick below from indexing nothing.
    const int32_t count = wipeoutSounds != nullptr ? wipeoutSounds->GetLength() : 0;
    if (count > 0 && links.isSoundOn && links.isSoundOn() && links.clipOf)
        if (auto* source = wipeout->get_gameObject()->GetComponent<ZorvaEngine::AudioSource>(); IsLive(source))
        {
            ZorvaEngine::AudioClip* clip = links.clipOf((*wipeoutSounds)[ZorvaEngine::Random::Range(0, count)]);
            source->set_loop(false);
            if (IsLive(clip))
                source->PlayOneShot(clip);
        }
    Announce(wipeout, FormChanged, static_cast<Player*>(this), wipeout);
    return true;
}

void PlayerSkier::BecomeFlipForm()
{
    if (!CanChangeInto(flipFormPrefab))
        return;
    // No hand-over and no event: the reward form simply takes the skier's place and speed.
    ReplaceWith(flipFormPrefab, get_transform()->get_position(), ContactRotation(), Velocity(), nullptr);
}

void PlayerSkier::OnTimedFormElapsed()
{
    // On refusal the skier just goes on in this form.
    if (!CanChangeInto(timedFormPrefab))
        return;
    Player* next =
        ReplaceWith(timedFormPrefab, get_transform()->get_position(), ContactRotation(), Velocity(), nullptr);
    // The event carries the delay setting instead of the new form, and FormChanged is not raised.
    if (next != nullptr)
        Announce(next, TimedFormStarted, static_cast<Player*>(this), timedFormDelay);
}
