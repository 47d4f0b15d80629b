/*
 * Gives the player a flame in up to four levels, each raising top speed and tuning for a limited
 * time. RequestLevel chooses the level and ApplyLevel puts it into force; FixedUpdate starts the
 * countdown at the first landing, fades the effects with the time left and finally restores the
 * base values. SetMotor and SetConfig record those base values, so they belong before any level is
 * lit. SetCharge drives the charging effects and previews the next level, while Update turns the
 * shared anchor along the direction of travel.
 */
#include "Game/World/FlamePowerup.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Progress/SerializableClass.h"
#include "Game/World/EffectSupport.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/TrailLine.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using flowtext::IsLive;
using worldfx::ShowTrail;
using worldfx::SoundIsOn;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
// The smallest normal float: the push treats speeds at or below it as standing still.
constexpr float kSmallestNormal = 1.1754944e-38f;

// Also removes particles already in the air, where only ending the emission would let them live
// out their time.
void StopAndClear(ZorvaEngine::ParticleEmitter* emitter)
{
    if (!IsLive(emitter))
        return;
    emitter->set_emit(false);
    emitter->ClearParticles();
}

void StopAndClear(ZorvaEngine::ParticleSystem* system)
{
    if (!IsLive(system))
        return;
    system->set_enableEmission(false);
    system->Clear();
}

// Answers null for a missing prefab, so every use of a copy has to test it.
template <class T> T* ComponentCopy(T* prefab, ZorvaEngine::Transform* anchor, int32_t mode)
{
    return IsLive(prefab) ? HierarchyUtils::InstantiateAttached<T>(prefab, anchor, true, false, mode) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// FlamePowerup/Level

void FlamePowerupLevel::Setup(FlamePowerup* owner, ZorvaEngine::Transform* anchor)
{
    // A disabled record gets no copies, and GetLevelRecord treats it as absent.
    if (!enabled)
        return;
    emitter = ComponentCopy(emitterPrefab, anchor, owner->levelAttachMode);
    trail = ComponentCopy(trailPrefab, anchor, IsLive(trailPrefab) ? trailPrefab->attachMode : 0);
    // The sound source sits on the trail's object, so a level without a trail has no sound either.
    if (!IsLive(trail))
        return;
    ZorvaEngine::Transform* t = trail->get_transform();
    // Added to the local position the attachment gave the trail, not put in its place.
    t->set_localPosition(t->get_localPosition() + owner->trailOffset);
    audio = dynamic_cast<ZorvaEngine::AudioSource*>(trail->get_audio());
}

void FlamePowerupLevel::SetIntensity(float x)
{
    // Only a value of 1 or more lights a level; smaller ones just adjust a level already lit. A
    // charge of 0.6 therefore shows nothing on an unlit next level, but after reaching 1 it
    // follows the value down, and 0 puts it out.
    if (x >= 1.0f)
        Activate();
    else if (active)
        Apply(x);
}

void FlamePowerupLevel::Activate()
{
    if (IsLive(emitter))
        emitter->set_emit(true);
    ShowTrail(trail, true);
    if (SoundIsOn() && IsLive(audio) && IsLive(activationSound) && IsLive(activationSound->clip))
    {
        // The loop flag is off only while the one-shot is started, then set again for the source's
        // own clip.
        audio->set_loop(false);
        audio->PlayOneShot(activationSound->clip);
        audio->set_loop(true);
    }
    Apply(1.0f);
    active = true;
}

void FlamePowerupLevel::Apply(float x)
{
    if (x > 0.0f)
    {
        // The width eases out while volume and opacity change evenly: at 0.5 the trail has 0.75 of
        // its full width, opacity 0.65 and volume 0.5. The full width is minSpeedShare, which
        // ApplyLevel also uses for the least speed.
        const float u = 1.0f - x;
        if (IsLive(trail))
        {
            trail->SetWidth(minSpeedShare * (1.0f - u * u));
            trail->SetStartColor(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, Mathf::Lerp(0.3f, 1.0f, x)));
        }
        if (IsLive(audio))
            audio->set_volume(x);
        return;
    }
    // Particles already emitted may finish here; Deactivate removes them at once.
    if (IsLive(emitter))
        emitter->set_emit(false);
    ShowTrail(trail, false);
    if (IsLive(audio))
        audio->Stop();
    active = false;
}

// The hard reset used when the power-up is enabled, with no fading.
void FlamePowerupLevel::Deactivate()
{
    if (!enabled)
        return;
    active = false;
    StopAndClear(emitter);
    ShowTrail(trail, false);
}

void FlamePowerupLevel::DeclareScriptMembers(scripthost::ClassBuilder<FlamePowerupLevel>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&FlamePowerupLevel::emitterPrefab>("emitterPrefab")
        .Field<&FlamePowerupLevel::trailPrefab>("trailPrefab")
        .Field<&FlamePowerupLevel::activationSound>("activationSound")
        .Field<&FlamePowerupLevel::emitter>("emitter", scripthost::kFieldPrivate)
        .Field<&FlamePowerupLevel::trail>("trail", scripthost::kFieldPrivate)
        .Field<&FlamePowerupLevel::audio>("audio", scripthost::kFieldPrivate)
        .Field<&FlamePowerupLevel::enabled>("enabled")
        .Field<&FlamePowerupLevel::duration>("duration")
        .Field<&FlamePowerupLevel::speedBonus>("speedBonus")
        .Field<&FlamePowerupLevel::minSpeedShare>("minSpeedShare")
        .Field<&FlamePowerupLevel::tuningBonus>("tuningBonus")
        .Field<&FlamePowerupLevel::active>("active", scripthost::kFieldPrivate);
}

// ---------------------------------------------------------------------------------------------------------
// FlamePowerup

void FlamePowerup::SetMotor(CircleCollider* value)
{
    motor = value;
    // Taken from the motor as it is now. If a level is lit on that motor, its bonus would become
    // part of the base and remain after the level ends.
    if (IsLive(motor))
        baseMaxSpeed = motor->maxSpeed;
}

void FlamePowerup::SetConfig(ZorvaEngine::MonoBehaviour* value)
{
    tuning = value;
    const float* a = terraintext::FloatField(tuning, kTuningFieldA);
    const float* b = terraintext::FloatField(tuning, kTuningFieldB);
    // A field the tuning object lacks counts as 0 here and is skipped when SetTuning writes.
    baseTuningA = a != nullptr ? *a : 0.0f;
    baseTuningB = b != nullptr ? *b : 0.0f;
}

void FlamePowerup::SetTuning(float a, float b)
{
    if (!IsLive(tuning))
        return;
    if (float* field = terraintext::FloatField(tuning, kTuningFieldA))
        *field = a;
    if (float* field = terraintext::FloatField(tuning, kTuningFieldB))
        *field = b;
}

FlamePowerupLevel* FlamePowerup::GetLevelRecord(int32_t l)
{
    FlamePowerupLevel* const records[] = {level1, level2, level3, level4};
    // Levels count from 1, so level 1 is records[0]. The range has to be checked before indexing,
    // and the array needs an entry for every level up to kMaxLevel.
    if (l < 1 || l > kMaxLevel)
        return nullptr;
    FlamePowerupLevel* record = records[l - 1];
    return record != nullptr && record->enabled ? record : nullptr;
}

bool FlamePowerup::CanReachLevel(int32_t l)
{
    // An enabled record is enough. The first half also lets the running level pass if its record
    // has been disabled since.
    return (l == level && countdownStarted) || GetLevelRecord(l) != nullptr;
}

bool FlamePowerup::IsCharging()
{
    // Read from the effects themselves, not from charge: ApplyLevel sets charge to 1 but stops
    // both effects, so a freshly lit level does not count as charging.
    return (IsLive(chargeEmitter) && chargeEmitter->get_emit()) ||
           (IsLive(chargeSystem) && chargeSystem->get_enableEmission());
}

void FlamePowerup::RestoreBase()
{
    if (IsLive(motor))
        motor->maxSpeed = baseMaxSpeed;
    SetTuning(baseTuningA, baseTuningB);
}

void FlamePowerup::StopChargeEffects()
{
    StopAndClear(chargeEmitter);
    StopAndClear(chargeSystem);
}

// Answers false only when the wanted level has no enabled record and no level is lit. In every
// other case a level is lit or the running one starts its time anew.
bool FlamePowerup::RequestLevel(int32_t requested)
{
    if (level == kMaxLevel)
    {
        ApplyLevel();
        return true;
    }
    // Requests at or below the current level climb one step (never past 3); a higher one jumps to it.
    int32_t target = requested;
    // From level 2 a request for 1 climbs to 3; from level 3 a request for 2 stays at 3 and renews
    // it; from level 1 a request for 4 goes straight to 4.
    if (level >= requested)
        target = level < kHighestClimbedLevel ? level + 1 : level;
    if (target == level)
    {
        ApplyLevel();
        return true;
    }
    FlamePowerupLevel* record = GetLevelRecord(target);
    if (record == nullptr)
    {
        // With a level already lit, an unavailable target still renews the current one.
        if (current == nullptr)
            return false;
        ApplyLevel();
        return true;
    }
    // The old level must go out while current still points to it. ApplyLevel then reads the new
    // record, so current is set before that call.
    if (current != nullptr)
        current->SetIntensity(0.0f);
    level = target;
    current = record;
    ApplyLevel();
    // Levels 3 and 4 have no next level, so charging previews nothing there.
    next = target < kHighestClimbedLevel ? GetLevelRecord(target + 1) : nullptr;
    return true;
}

void FlamePowerup::ApplyLevel()
{
    if (current == nullptr)
        return;
    StopChargeEffects();
    // SetCharge reacts to crossings from the stored value, so from 1 the charge has to fall to a
    // threshold below 1 before that effect can start again.
    charge = 1.0f;
    current->SetIntensity(1.0f);
    // Time is reset to the full duration, not added, and the countdown waits for a landing again.
    timeLeft = current->duration;
    countdownStarted = false;
    SetTuning(baseTuningA + current->tuningBonus, baseTuningB + current->tuningBonus);
    if (!IsLive(motor))
        return;
    // Worked out from the base each time, so renewing a level does not stack bonuses: base 20 with
    // bonus 5 stays 25.
    motor->maxSpeed = baseMaxSpeed + current->speedBonus;
    // With a maximum of 25, a motor speedBonus of 3 and a share of 0.5, the least speed is 14.
    const float minSpeed = (motor->maxSpeed + motor->speedBonus) * current->minSpeedShare;
    // A reference, so the assignments below change the motor's own velocity.
    Vector3& velocity = motor->velocity;
    if (motor->IsGrounded())
    {
        const Vector3 n = motor->GetGroundContact().normal;
        // The normal turned a quarter clockwise, which points right along the slope: (0.6, 0.8)
        // gives (0.8, -0.6). A player too slow along it, or sliding back, gets exactly the least
        // speed that way and loses any motion off the surface.
        const Vector3 tangent(n.y, -n.x, 0.0f);
        if (Vector3::Dot(velocity, tangent) < minSpeed)
            velocity = tangent * minSpeed;
    }
    else if (Vector3::Dot(velocity, Vector3(1.0f, 0.0f, 0.0f)) >= -kSmallestNormal)
    {
        // In the air and not moving left, the direction is kept and only the speed raised: (3, 4)
        // with a least speed of 10 becomes (6, 8).
        const float speed = velocity.get_magnitude();
        // Standing still has no direction to scale along: the push goes forward, as when moving left.
        if (speed <= kSmallestNormal)
            velocity = Vector3(minSpeed, 0.0f, 0.0f);
        else if (speed < minSpeed)
            velocity = velocity * (minSpeed / speed);
    }
    else
    {
        // In the air and moving left, the push follows the body's right side if that does not
        // point left. Only the shortfall is added: at -4 along it with a least speed of 10, 14 is
        // added.
        const Vector3 right = motor->get_transform()->get_right();
        if (Vector3::Dot(right, Vector3(1.0f, 0.0f, 0.0f)) >= -kSmallestNormal)
        {
            const float along = Vector3::Dot(velocity, right);
            if (along < minSpeed)
                velocity = velocity + right * (minSpeed - along);
        }
        else
            velocity = Vector3(minSpeed, 0.0f, 0.0f);
    }
}

void FlamePowerup::SetCharge(float x)
{
    // A full charge lights the next level's effects as a preview; its speed and duration come only
    // with RequestLevel.
    if (next != nullptr)
        next->SetIntensity(x);
    // Each effect changes only when the charge crosses its threshold. With a threshold of 0.5,
    // going from 0.4 to 0.6 starts the emitter, 0.7 leaves it running and falling to exactly 0.5
    // stops it.
    if (x > chargeThreshold1 && charge <= chargeThreshold1 && IsLive(chargeEmitter))
    {
        chargeEmitter->set_emit(true);
        chargeEmitter->ClearParticles();
    }
    else if (x <= chargeThreshold1 && charge > chargeThreshold1)
        StopAndClear(chargeEmitter);
    if (x > chargeThreshold2 && charge <= chargeThreshold2 && IsLive(chargeSystem))
    {
        chargeSystem->set_enableEmission(true);
        chargeSystem->Clear();
    }
    else if (x <= chargeThreshold2 && charge > chargeThreshold2)
        StopAndClear(chargeSystem);
    // Stored last, because the tests above need the previous value.
    charge = x;
}

void FlamePowerup::Awake()
{
    ZorvaEngine::GameObject* anchorObject = ZorvaEngine::GameObject::Create(flowtext::Str(kAnchorName));
    anchor = anchorObject->get_transform();
    // Parented before the local pose is set, since that pose is relative to the parent. The copies
    // below hang on this anchor, so it has to exist first.
    anchor->set_parent(get_transform());
    anchor->set_localPosition(anchorOffset);
    anchor->set_localRotation(Quaternion::get_identity());
    chargeEmitter = ComponentCopy(chargeEmitterPrefab, anchor, 0);
    chargeSystem = ComponentCopy(chargeSystemPrefab, anchor, 1);
    for (FlamePowerupLevel* record : {level1, level2, level3, level4})
        if (record != nullptr)
            record->Setup(this, anchor);
}

void FlamePowerup::OnEnable()
{
    level = 0;
    current = nullptr;
    next = level1;
    timeLeft = 0.0f;
    smoothing = false;
    countdownStarted = false;
    direction = Vector3(1.0f, 0.0f, 0.0f);
    charge = 0.0f;
    StopChargeEffects();
    for (FlamePowerupLevel* record : {level1, level2, level3, level4})
        if (record != nullptr)
            record->Deactivate();
    // The tuning is set by SetConfig, which also records its base values; before that there is
    // nothing to restore.
    if (IsLive(tuning))
        RestoreBase();
}

void FlamePowerup::FixedUpdate()
{
    if (timeLeft <= 0.0f)
        return;
    if (!countdownStarted)
    {
        // A level lit in the air keeps its full time until the first landing.
        if (!IsLive(motor) || !motor->IsGrounded())
            return;
        // Landing ends the charge, so the next level's preview goes out as the countdown begins.
        if (next != nullptr)
            next->SetIntensity(0.0f);
        countdownStarted = true;
    }
    timeLeft -= ZorvaEngine::Time::get_fixedDeltaTime();
    if (timeLeft <= 0.0f)
    {
        timeLeft = 0.0f;
        // Only the speed limit and the tuning are put back here; the velocity itself is not
        // touched.
        RestoreBase();
        if (next != nullptr)
            next->SetIntensity(0.0f);
        // Has to run before current is cleared, or the level's emitter, trail and sound would stay
        // on.
        if (current != nullptr)
            current->SetIntensity(0.0f);
        level = 0;
        current = nullptr;
        next = level1;
        return;
    }
    // With a duration of 4 and 1 second left the intensity is 0.25. A step has already been taken
    // off, so the value stays below 1 and does not play the activation sound again.
    if (current != nullptr)
        current->SetIntensity(timeLeft / current->duration);
}

void FlamePowerup::Update()
{
    const Vector3 velocity = IsLive(motor) ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 heading = velocity.get_normalized();
    if (IsLive(motor) && !motor->IsGrounded() && IsCharging())
    {
        // The first charging frame in the air takes the heading as it is; later ones move a share
        // of the way. A turnRate of 5 and a frame of 0.02 seconds cover a tenth of the gap.
        direction =
            smoothing ? Vector3::Lerp(direction, heading, turnRate * ZorvaEngine::Time::get_deltaTime()) : heading;
        smoothing = true;
    }
    else
    {
        direction = heading;
        smoothing = false;
    }
    if (!IsLive(anchor))
        return;
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    // Crossing the view axis with the direction gives an up vector square to it, so the anchor's
    // right side points along the travel: direction (1, 0, 0) gives up (0, 1, 0).
    anchor->set_rotation(Quaternion::LookRotation(forward, Vector3::Cross(forward, direction).get_normalized()));
}

void FlamePowerup::DeclareScriptMembers(scripthost::ClassBuilder<FlamePowerup>& c)
{
    // The fields marked private are filled while running, by Awake, the setters and the level
    // logic.
    c.Field<&FlamePowerup::level1>("level1")
        .Field<&FlamePowerup::level2>("level2")
        .Field<&FlamePowerup::level3>("level3")
        .Field<&FlamePowerup::level4>("level4")
        .Field<&FlamePowerup::chargeEmitterPrefab>("chargeEmitterPrefab")
        .Field<&FlamePowerup::chargeSystemPrefab>("chargeSystemPrefab")
        .Field<&FlamePowerup::tuning>("tuning", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::motor>("motor", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::anchor>("anchor", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::chargeEmitter>("chargeEmitter", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::chargeSystem>("chargeSystem", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::current>("current", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::next>("next", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::levelAttachMode>("levelAttachMode")
        .Field<&FlamePowerup::anchorOffset>("anchorOffset")
        .Field<&FlamePowerup::trailOffset>("trailOffset")
        .Field<&FlamePowerup::chargeThreshold1>("chargeThreshold1")
        .Field<&FlamePowerup::chargeThreshold2>("chargeThreshold2")
        .Field<&FlamePowerup::turnRate>("turnRate")
        .Field<&FlamePowerup::baseMaxSpeed>("baseMaxSpeed", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::baseTuningA>("baseTuningA", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::baseTuningB>("baseTuningB", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::level>("level", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::timeLeft>("timeLeft", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::smoothing>("smoothing", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::countdownStarted>("countdownStarted", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::direction>("direction", scripthost::kFieldPrivate)
        .Field<&FlamePowerup::charge>("charge", scripthost::kFieldPrivate)
        .Method<&FlamePowerup::SetMotor>("SetMotor")
        .Method<&FlamePowerup::GetMotor>("GetMotor")
        .Method<&FlamePowerup::SetConfig>("SetConfig")
        .Method<&FlamePowerup::GetConfig>("GetConfig")
        .Method<&FlamePowerup::RequestLevel>("RequestLevel")
        .Method<&FlamePowerup::SetCharge>("SetCharge")
        .Method<&FlamePowerup::GetLevel>("GetLevel")
        .Method<&FlamePowerup::IsActive>("IsActive")
        .Method<&FlamePowerup::IsCharging>("IsCharging")
        .Method<&FlamePowerup::HasCountdownStarted>("HasCountdownStarted")
        .Method<&FlamePowerup::MarkCountdownStarted>("MarkCountdownStarted")
        .Method<&FlamePowerup::CanReachLevel>("CanReachLevel")
        .Method<&FlamePowerup::GetLevelRecord>("GetLevelRecord")
        .Method<&FlamePowerup::RestoreBase>("RestoreBase")
        .Method<&FlamePowerup::Awake>("Awake")
        .Method<&FlamePowerup::OnEnable>("OnEnable")
        .Method<&FlamePowerup::FixedUpdate>("FixedUpdate")
        .Method<&FlamePowerup::Update>("Update");
}

void DeclareFlamePowerupScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<FlamePowerupLevel>();
    m.Class<FlamePowerup>();
}
