/*
 * Runs a mount that ends by time, by spent jumps or by force, and puts the rider back in its
 * place. mountTimeLeft is the central clock: FixedStep counts it down, and the last allowed jump
 * resets it to the length of the warning clip. Moving backward too fast, being overtaken by the
 * pursuing hazard or taking a slowing hit calls Dismount at once. Dismount answers this form when
 * it refuses, null when the spawn fails and otherwise the form now in play, and callers must tell
 * these apart. Being replaced by other means can leave the mount's remains behind.
 */
#include "Game/Player/PlayerSkierMounted.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSkierMountedGrowing.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <string>

using playersupport::LengthOf;
using terraintext::IsLive;
using terraintext::Str;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
// The upgrade stats this form answers (the first three of Player's stat keys).
constexpr int kMountTimeStat = 0;
constexpr int kHitsLeftStat = 1;
constexpr int kJumpsLeftStat = 2;

float ClipLength(SoundRef* sound)
{
    // Zero stands for a missing sound, link or clip alike, so callers test for more than 0 to
    // learn whether there is anything to play.
    PlayerLinks& links = GetPlayerLinks();
    ZorvaEngine::AudioClip* clip = IsLive(sound) && links.clipOf ? links.clipOf(sound) : nullptr;
    return IsLive(clip) ? clip->get_length() : 0.0f;
}
} // namespace

// ---- Hooks ----

void PlayerSkierMounted::ResetFormState()
{
    PlayerSkier::ResetFormState();
    // Clock, jumps and warning flag are reset together: a flag left over from an earlier ride
    // would silence the next warning.
    mountTimeLeft = mountDuration;
    jumpsLeft = maxJumps;
    warningPlayed = false;
}

void PlayerSkierMounted::OnEnabled()
{
    PlayerSkier::OnEnabled();
    ResetFormState();
}

scripthost::ManagedString* PlayerSkierMounted::GetFormKey()
{
    // Only a null key falls back here. An empty one is returned as it is, unlike in the frozen
    // form.
    return formKey != nullptr ? formKey : Str(PlayerConstants::kMountedFormKey);
}

// ---- The fixed step ----

void PlayerSkierMounted::FixedStep()
{
    PlayerSkier::FixedStep();
    if (suspended)
        return;
    // A negative limit switches this check off, and 0 ends the ride on any backward motion. With a
    // limit of 5, a velocity of -6 dismounts.
    if (maxBackwardSpeed >= 0.0f && motor != nullptr && motor->velocity.x < -maxBackwardSpeed)
    {
        // Forced ends pass false twice: the attachments are not tried as a next mount and the
        // rider gets only the set power level. The return matters because this form may have been
        // despawned.
        Dismount(false, false);
        return;
    }
    // A distance of 0 or less switches the check off. With 30, a mount at x 100 and a hazard at x
    // 131 the difference is -31, so the ride ends. A hazard still behind the mount does not
    // trigger it.
    if (hazardDismountDistance > 0.0f)
    {
        PursuingHazard* hazard = PursuingHazard::instance;
        if (IsLive(hazard) &&
            get_transform()->get_position().x - hazard->get_transform()->get_position().x < -hazardDismountDistance)
        {
            Dismount(false, false);
            return;
        }
    }
    // A mount that starts with 0 or less has no time limit, as the clock does not run at all. The
    // same test keeps a refused time-out from being tried again at every step.
    if (mountTimeLeft > 0.0f)
    {
        mountTimeLeft -= ZorvaEngine::Time::get_deltaTime();
        // Running out passes true twice, so the attachments may supply a next mount and the rider
        // keeps the better power level.
        if (mountTimeLeft > 0.0f)
        {
            // The warning starts when the time left fits its clip, so a 3 second clip begins with
            // 3 seconds to go and ends with the ride.
            if (!warningPlayed && IsLive(soundEmitter) && mountTimeLeft <= ClipLength(expiryWarningSound) &&
                ClipLength(expiryWarningSound) > 0.0f)
                PlayWarning();
        }
        else
            Dismount(true, true);
    }
}

void PlayerSkierMounted::PlayWarning()
{
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(soundEmitter) && IsLive(expiryWarningSound) && links.emitterPlayClip)
        links.emitterPlayClip(soundEmitter, expiryWarningSound, true);
    // Set even when nothing could be played, so FixedStep does not try again at each step.
    warningPlayed = true;
}

// ---- Jumps, hits and clips ----

void PlayerSkierMounted::OnJump()
{
    PlayerSkier::OnJump();
    CountJump();
}

void PlayerSkierMounted::CountJump()
{
    // Covers both a mount whose jumps are not limited (maxJumps of 0 or less) and one whose last
    // jump is already spent.
    if (jumpsLeft < 1)
        return;
    --jumpsLeft;
    if (jumpsLeft == 0)
    {
        // The mount ends through the time-out as the warning finishes. Without a warning clip it ends at the next
        // step (a length of 0 would leave a spent mount running for good).
        const float length = ClipLength(expiryWarningSound);
        // Replaces whatever time was left, also on a mount that had no time limit. The tiny
        // positive value is needed because FixedStep only counts down from above 0.
        mountTimeLeft = length > 0.0f ? length : playersupport::kSmallestNormal;
        // This also sets warningPlayed, so the clock running down through the clip's length does
        // not start it a second time.
        PlayWarning();
        if (MountSpent.HasHandlers())
            MountSpent.Raise(this);
        return;
    }
    const int32_t count = LengthOf(jumpSounds);
    if (count == 0 || maxJumps < 1)
        return;
    // The sounds are spread over the allowed jumps. With 4 jumps and 3 sounds the first three
    // jumps use 0.25, 0.5 and 0.75, which times 3 gives 0.75, 1.5 and 2.25, so indexes 0, 1 and 2.
    // The last jump has returned above and plays the warning instead.
    const float used = 1.0f - static_cast<float>(jumpsLeft) / static_cast<float>(maxJumps);
    const int32_t index =
        ZorvaEngine::Mathf::Clamp(ZorvaEngine::Mathf::FloorToInt(used * static_cast<float>(count)), 0, count - 1);
    PlayerLinks& links = GetPlayerLinks();
    if (SoundRef* sound = (*jumpSounds)[index]; IsLive(soundEmitter) && IsLive(sound) && links.emitterPlayOneShot)
        links.emitterPlayOneShot(soundEmitter, sound, true);
}

void PlayerSkierMounted::SlowDown(float speedLoss)
{
    // A hit costs the mount, not speed: speedLoss matters only if the dismount is refused.
    Player* rider = Dismount(false, false);
    if (rider == this)
    {
        // No rider to knock off: the mount stays on, only slower.
        PlayerSkier::SlowDown(speedLoss);
        return;
    }
    // The spawn gave no rider, so there is nobody to play the sound or be announced.
    if (rider == nullptr)
        return;
    PlayerLinks& links = GetPlayerLinks();
    if (SoundEmitterRef* emitter = rider->GetSoundEmitter(); IsLive(emitter) && links.emitterPlay && hitSounds)
        links.emitterPlay(emitter, hitSounds, true);
    // Dismount itself raises only Dismounted, so FormChanged is added here for hits.
    Announce(rider, FormChanged, static_cast<Player*>(this), rider);
}

void PlayerSkierMounted::OnHardLanding()
{
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(mountSprite) && links.spritePlay)
        links.spritePlay(mountSprite, Str(PlayerConstants::kLandingClip), true);
}

bool PlayerSkierMounted::PlayAnimation(scripthost::ManagedString* clip, bool restart)
{
    bool any = PlayerSkier::PlayAnimation(clip, restart);
    PlayerLinks& links = GetPlayerLinks();
    // The mount's sprite is asked first and the rider's result joined after it. The other way
    // round, a rider that played the clip would short-circuit the test and leave the mount
    // unanimated.
    if (IsLive(mountSprite) && links.spritePlay)
        any = links.spritePlay(mountSprite, clip, restart) || any;
    return any;
}

// ---- Changes of form ----

void PlayerSkierMounted::SpawnRemains(Vector3 position, Quaternion rotation, Vector3 velocity)
{
    if (!IsLive(mountRemainsPrefab))
        return;
    ZorvaEngine::GameObject* remains = ObjectPool::Spawn(mountRemainsPrefab, position, rotation);
    // Remains without a motor of their own stay where they were spawned.
    if (CircleCollider* remainsMotor = IsLive(remains) ? remains->GetComponent<CircleCollider>() : nullptr;
        IsLive(remainsMotor))
        remainsMotor->velocity = velocity;
}

bool PlayerSkierMounted::BecomeJellyCube(HazardRef* hazard)
{
    // Read before the base call, which despawns this form when it succeeds.
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position();
    const Quaternion rotation = body->get_rotation();
    const Vector3 velocity = Velocity();
    const bool changed = PlayerSkier::BecomeJellyCube(hazard);
    // False also covers the case where only debris was thrown. The skier is still mounted then, so
    // no remains are left.
    if (changed)
        SpawnRemains(position, rotation, velocity);
    return changed;
}

Player* PlayerSkierMounted::ResolveReplacement(Player* replacement)
{
    // Offers the mount's cargo to the form replacing it. Each entry is first tried as an
    // attachment and, if that is refused, as a mount.
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position();
    const Quaternion rotation = body->get_rotation();
    if (!IsLive(replacement))
        return replacement;
    bool attached = false;
    for (int32_t i = 0; i < LengthOf(cargo); ++i)
    {
        AttachmentRef* descriptor = (*cargo)[i];
        if (!IsLive(descriptor))
            continue;
        // Null means the replacement would not take it, for example a growing mount that is
        // already full.
        if (replacement->TryAttach(descriptor, false) != nullptr)
        {
            attached = true;
            continue;
        }
        // A successful mount becomes the answer at once, and the rest of the cargo is not offered.
        if (Player* mounted = replacement->TryMount(descriptor, replacement->get_transform()); IsLive(mounted))
            return mounted;
    }
    // Remains appear only when no cargo was taken. Otherwise the attached cargo stands in for
    // them.
    if (!attached)
        SpawnRemains(position, rotation, Velocity());
    return replacement;
}

void PlayerSkierMounted::OnRestoredFromLayer()
{
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position();
    if (IsLive(dismountEffectPrefab))
        ObjectPool::Spawn(dismountEffectPrefab, position, Quaternion::get_identity());
    if (IsLive(mountRemainsPrefab))
        ObjectPool::Spawn(mountRemainsPrefab, position, body->get_rotation());
    PlayerLinks& links = GetPlayerLinks();
    Player* current = Player::current;
    // The current player's emitter is used instead of this form's own.
    if (SoundEmitterRef* emitter = IsLive(current) ? current->GetSoundEmitter() : nullptr;
        IsLive(emitter) && links.emitterPlay && hitSounds != nullptr)
        links.emitterPlay(emitter, hitSounds, true);
}

// ---- The dismount ----

Player* PlayerSkierMounted::Dismount(bool keepAttachmentsAsMount, bool keepBetterLevel)
{
    // Answering this form lets SlowDown see the refusal and fall back to plain slowing.
    if (!CanChangeInto(riderPrefab))
    {
        // Nothing could take the attachments and the events: the rider stays on.
        if (!missingRiderLogged)
            ZorvaEngine::Debug::LogError(std::string(PlayerConstants::kMissingRiderPrefab) +
                                         terraintext::Utf8(get_gameObject()->get_name()));
        // The checks in FixedStep can ask for a dismount at every step, so without this flag the
        // same error would fill the log.
        missingRiderLogged = true;
        return this;
    }
    // Everything below is read before the despawn. The rider gets the mount's velocity plus a push
    // along its facing: 15 level with a push of 5 leaves at 20.
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position();
    const Quaternion rotation = body->get_rotation();
    const Vector3 velocity = Velocity() + body->get_right() * dismountForwardSpeed;
    int32_t level = riderPowerLevel;
    // With a set level of 1 and a mount at level 3 the rider gets 3 on a time-out, but 1 on a
    // forced end.
    if (keepBetterLevel)
        level = std::max(level, GetPowerLevel());
    // Collected before the despawn and held until the end, because the form that finally receives
    // them may not be the rider.
    std::vector<AttachmentRef*> attachments = CollectAttachments();
    DropCarriedLayers();
    if (IsLive(dismountEffectPrefab))
        ObjectPool::Spawn(dismountEffectPrefab, position, Quaternion::get_identity());
    ObjectPool::Despawn(get_gameObject());
    // The rider is spawned upright, while the remains below keep the mount's tilt.
    Player* rider = playersupport::SpawnReplacement(this, riderPrefab, position, Quaternion::get_identity());
    if (rider != nullptr)
    {
        if (CircleCollider* riderMotor = rider->GetMotor(); riderMotor != nullptr)
            riderMotor->velocity = velocity;
        // A level of 0 or less leaves the rider without a power-up.
        if (level > 0)
            rider->RaisePowerUp(level);
    }
    PlayerLinks& links = GetPlayerLinks();
    // One or the other: with the flag set the sound plays and no remains are spawned, even if the
    // sound is missing.
    if (!dismountSoundInsteadOfRemains)
    {
        if (IsLive(mountRemainsPrefab))
            ObjectPool::Spawn(mountRemainsPrefab, position, rotation);
    }
    else if (ClipLength(dismountSound) > 0.0f && links.playSound)
        links.playSound(dismountSound);
    if (rider == nullptr)
        return nullptr;
    // Raised before a next mount is tried, so listeners are given the rider and not the form that
    // may follow it.
    Announce(rider, Dismounted, static_cast<Player*>(this), rider);
    // If one of the attachments leads to another live form, that form receives the attachments and
    // is the answer.
    if (keepAttachmentsAsMount)
        if (Player* next = rider->InteractWithFirst(attachments, true); IsLive(next))
            rider = next;
    rider->ReceiveAttachments(attachments);
    return rider;
}

// ---- Registration ----

void PlayerSkierMounted::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMounted>& c)
{
    using M = PlayerSkierMounted;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&M::formKey>("formKey")
        .Field<&M::riderPrefab>("riderPrefab")
        .Field<&M::mountRemainsPrefab>("mountRemainsPrefab")
        .Field<&M::mountSprite>("mountSprite")
        .Field<&M::expiryWarningSound>("expiryWarningSound")
        .Field<&M::dismountSound>("dismountSound")
        .Field<&M::jumpSounds>("jumpSounds")
        .Field<&M::dismountEffectPrefab>("dismountEffectPrefab")
        .Field<&M::cargo>("cargo")
        .Field<&M::riderPowerLevel>("riderPowerLevel")
        .Field<&M::mountDuration>("mountDuration")
        .Field<&M::maxJumps>("maxJumps")
        .Field<&M::maxBackwardSpeed>("maxBackwardSpeed")
        .Field<&M::dismountSoundInsteadOfRemains>("dismountSoundInsteadOfRemains")
        .Field<&M::dismountForwardSpeed>("dismountForwardSpeed")
        .Field<&M::hazardDismountDistance>("hazardDismountDistance")
        .Field<&M::mountTimeLeft>("mountTimeLeft", kPrivate)
        .Field<&M::jumpsLeft>("jumpsLeft", kPrivate)
        .Field<&M::warningPlayed>("warningPlayed", kPrivate)
        .Method<&M::Dismount>("Dismount")
        .Method<&M::GetMountTimeLeft>("GetMountTimeLeft")
        .Method<&M::GetHitsLeft>("GetHitsLeft")
        .Method<&M::GetJumpsLeft>("GetJumpsLeft");
}

void DeclareMountedScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlayerSkierMounted>();
    m.Class<PlayerSkierMountedGrowing>();
    // Wraps a getter of the mounted form as a reader for any player. The cast gives null for other
    // forms, so they read 0 instead of failing.
    auto reader = [](float (PlayerSkierMounted::*get)())
    {
        return [get](Player* player)
        {
            auto* mounted = dynamic_cast<PlayerSkierMounted*>(player);
            return IsLive(mounted) ? (mounted->*get)() : 0.0f;
        };
    };
    // The growing mount is answered as well, since it derives from the mounted form and passes the
    // cast.
    Player::upgradeStatReaders[kMountTimeStat] = reader(&PlayerSkierMounted::GetMountTimeLeft);
    Player::upgradeStatReaders[kHitsLeftStat] = reader(&PlayerSkierMounted::GetHitsLeft);
    Player::upgradeStatReaders[kJumpsLeftStat] = reader(&PlayerSkierMounted::GetJumpsLeft);
}
