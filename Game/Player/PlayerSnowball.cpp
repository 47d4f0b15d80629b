/*
 * Runs the snowball form from waking to its end. Waking records the trail width and volume that
 * the fixed step later scales, and enabling restarts the clocks. Each step updates the clocks and
 * the cosmetics, then tests for an ending in a set order: lifetime, protection, speed, spin. Both
 * endings share one path: EndInto swaps the ball for the next form, HandOver passes the
 * attachments on, and the event is raised last with the player that goes on.
 */
#include "Game/Player/PlayerSnowball.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/Player/SnowballRoller.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <sstream>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
// The upgrade stat this form answers (the fourth of Player's stat keys).
constexpr int kSnowballTimeStat = 3;

// The rotation the ball shows: its rolling part's (the body itself stays unrotated while it rolls).
Quaternion BodyRotation(PlayerSnowball& ball)
{
    SnowballRoller* roller = ball.GetRoller();
    if (IsLive(roller) && IsLive(roller->rollingPart))
        return roller->rollingPart->get_rotation();
    return ball.get_transform()->get_rotation();
}
} // namespace

// ---- Hooks ----

void PlayerSnowball::Initialise()
{
    Player::Initialise();
    roller = get_gameObject()->GetComponent<SnowballRoller>();
    PlayerLinks& links = GetPlayerLinks();
    // The step multiplies these two recorded values and not the current ones, so the scaling never
    // compounds from step to step. A missing trail, link or audio source records 0.
    baseTrailWidth = IsLive(trailLine) && links.trailWidth ? links.trailWidth(trailLine) : 0.0f;
    baseSpeedValue = IsLive(speedDriven) ? speedDriven->get_volume() : 0.0f;
}

void PlayerSnowball::OnEnabled()
{
    Player::OnEnabled();
    // Clearing the clocks here and not in Initialise gives every enable a full lifetime, also when
    // the same object is enabled again.
    airTime = 0.0f;
    groundTime = 0.0f;
    age = 0.0f;
}

void PlayerSnowball::SetInput(float value)
{
    if (IsLive(roller))
        roller->SetInput(value);
}

float PlayerSnowball::GetInput()
{
    return IsLive(roller) ? roller->GetInput() : 0.0f;
}

scripthost::ManagedString* PlayerSnowball::GetFormKey()
{
    return formKey != nullptr && formKey->GetLength() > 0 ? formKey
                                                          : terraintext::Str(PlayerConstants::kSnowballFormKey);
}

float PlayerSnowball::GetTimeLeft()
{
    // An unsigned distance: age 3 of lifetime 10 gives 7, and an age of 10.5 gives 0.5, not a
    // negative value.
    return Mathf::Abs(age - lifetime);
}

// ---- The fixed step ----

void PlayerSnowball::FixedStep()
{
    Player::FixedStep();
    if (suspended)
        return;
    const float dt = ZorvaEngine::Time::get_fixedDeltaTime();
    // Contact is read from the roller's motor, while speed and radius below come from the form's
    // own motor.
    CircleCollider* rolling = IsLive(roller) ? roller->GetMotor() : nullptr;
    if (rolling != nullptr && !rolling->IsGrounded())
    {
        airTime += dt;
        groundTime = 0.0f;
    }
    else
    {
        // A ball without a live roller or without a rolling motor lands here too and counts as
        // grounded.
        groundTime += dt;
        airTime = 0.0f;
    }
    // Without a motor the speed is 0, which the minSpeed test below treats as a stopped ball.
    const float speed = motor != nullptr ? motor->velocity.get_magnitude() : 0.0f;
    if (motor != nullptr)
    {
        PlayerLinks& links = GetPlayerLinks();
        // With a recorded width of 0.5 and a radius of 2, the trail is 1.0 wide.
        if (IsLive(trailLine) && links.trailSetWidth)
            links.trailSetWidth(trailLine, baseTrailWidth * motor->radius);
        const float cap = motor->GetMaxSpeed();
        // The cap is a divisor, so 0 leaves the volume untouched. Speed 15 at cap 30 with a
        // recorded volume of 0.8 gives 0.4.
        if (IsLive(speedDriven) && cap != 0.0f)
            speedDriven->set_volume(speed / cap * baseSpeedValue);
    }
    age += ZorvaEngine::Time::get_deltaTime();
    // Tested ahead of the protection timer, so protection does not prolong the lifetime.
    if (age >= lifetime)
    {
        Break();
        // Break may already have despawned this ball, so the step must not go on to start a second
        // ending.
        return;
    }
    if (protectionTimer > 0.0f)
        return;
    if (speed <= minSpeed)
    {
        Break();
        return;
    }
    // Reached only when the ball is faster than minSpeed, so a ball that is both slow and barely
    // spinning breaks and does not spin out.
    if (IsLive(followUpForm) && IsLive(roller) && roller->GetSpin() <= followUpSpin)
        SpinOut();
}

// ---- Endings ----

Player* PlayerSnowball::EndInto(ZorvaEngine::GameObject* form, Quaternion rotation,
                                std::vector<AttachmentRef*>& removed)
{
    // Position, velocity, power level and attachments are all taken from the ball before it is
    // despawned; the successor is spawned only afterwards.
    const Vector3 p = get_transform()->get_position();
    // The form's own motor stands in only when the roller is not live; a live roller without a
    // motor yields zero velocity.
    CircleCollider* rolling = IsLive(roller) ? roller->GetMotor() : motor;
    const Vector3 v = rolling != nullptr ? rolling->velocity : Vector3::get_zero();
    const int32_t level = GetPowerLevel();
    removed = CollectAttachments();
    ObjectPool::Despawn(get_gameObject());
    Player* next = playersupport::SpawnReplacement(this, form, p, rotation);
    if (next == nullptr)
        return nullptr;
    if (CircleCollider* nextMotor = next->GetMotor(); nextMotor != nullptr)
        nextMotor->velocity = v;
    if (level > 0)
        next->RaisePowerUp(level);
    return next;
}

Player* PlayerSnowball::HandOver(Player* next, std::vector<AttachmentRef*>& removed)
{
    // Needs a non-null next, which both callers check first. The interaction may yield a different
    // player, so callers must go on with the returned one and not with next.
    Player* cont = next->InteractWithFirst(removed, false);
    if (!IsLive(cont))
        cont = next;
    cont->ReceiveAttachments(removed);
    return cont;
}

void PlayerSnowball::Break()
{
    // Without a restore form (or with this very object as one) the ball keeps rolling rather than vanish.
    if (!playersupport::IsLiveForm(*this) || !playersupport::CanReplaceWith(*this, restoreForm))
        return;
    PlayerLinks& links = GetPlayerLinks();
    // Placed on the ball but not parented: the ball leaves play at once and would hide it.
    if (IsLive(burstPrefab) && links.instantiateAttached)
        links.instantiateAttached(burstPrefab, get_transform(), false, true, 1);
    // Read before EndInto because the break effect is spawned after the ball is gone. The effect
    // takes the rotation the ball showed, while the restored form starts unrotated.
    const Vector3 p = get_transform()->get_position();
    const Quaternion shown = BodyRotation(*this);
    std::vector<AttachmentRef*> removed;
    Player* next = EndInto(restoreForm, Quaternion::get_identity(), removed);
    if (next == nullptr)
        return;
    Player* cont = HandOver(next, removed);
    if (IsLive(breakEffectPrefab))
        ObjectPool::Spawn(breakEffectPrefab, p, shown);
    // Raised after the hand-over, so handlers find the successor already holding its velocity,
    // power level and attachments.
    if (Broke.HasHandlers())
        Broke.Raise(this, cont);
}

void PlayerSnowball::SpinOut()
{
    if (!playersupport::IsLiveForm(*this) || !playersupport::CanReplaceWith(*this, followUpForm))
        return;
    // Unlike Break, this passes the shown rotation on, so the follow-up form starts at the angle
    // the ball had rolled to.
    const Quaternion r = BodyRotation(*this);
    std::vector<AttachmentRef*> removed;
    Player* next = EndInto(followUpForm, r, removed);
    if (next == nullptr)
        return;
    std::ostringstream line;
    // Logs the requested z angle beside the one the spawned form actually has.
    line << PlayerConstants::kSpinOutLogStart << r.get_eulerAngles().z << PlayerConstants::kSpinOutLogNext
         << next->get_transform()->get_eulerAngles().z;
    ZorvaEngine::Debug::Log(line.str());
    Player* cont = HandOver(next, removed);
    PlayerLinks& links = GetPlayerLinks();
    // The sound goes through the emitter of the player that goes on, which may not be the form
    // just spawned.
    if (SoundEmitterRef* emitter = cont->GetSoundEmitter();
        IsLive(emitter) && followUpSound != nullptr && links.emitterPlayOneShot)
        links.emitterPlayOneShot(emitter, followUpSound, true);
    if (SpunOut.HasHandlers())
        SpunOut.Raise(this, cont);
}

// ---- Registration ----

void PlayerSnowball::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSnowball>& c)
{
    using S = PlayerSnowball;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // These calls follow the header's field order, in which the settings are serialized, so a new
    // field belongs at the same place in both.
    c.Field<&S::formKey>("formKey")
        .Field<&S::restoreForm>("restoreForm")
        .Field<&S::breakEffectPrefab>("breakEffectPrefab")
        .Field<&S::followUpForm>("followUpForm")
        .Field<&S::followUpSound>("followUpSound")
        .Field<&S::burstPrefab>("burstPrefab")
        .Field<&S::trailLine>("trailLine")
        .Field<&S::speedDriven>("speedDriven")
        .Field<&S::roller>("roller", kPrivate)
        .Field<&S::minSpeed>("minSpeed")
        .Field<&S::followUpSpin>("followUpSpin")
        .Field<&S::lifetime>("lifetime")
        .Field<&S::baseTrailWidth>("baseTrailWidth", kPrivate)
        .Field<&S::baseSpeedValue>("baseSpeedValue", kPrivate)
        .Field<&S::airTime>("airTime", kPrivate)
        .Field<&S::groundTime>("groundTime", kPrivate)
        .Field<&S::age>("age", kPrivate)
        .Method<&S::GetTimeLeft>("GetTimeLeft")
        .Method<&S::GetRoller>("GetRoller")
        .Method<&S::Break>("Break")
        .Method<&S::SpinOut>("SpinOut");
}

void DeclareSnowballScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SnowballRoller>();
    m.Class<PlayerSnowball>();
    // The live value the upgrade stat "PlayerSnowball.timeLeft" reads of the current form.
    Player::upgradeStatReaders[kSnowballTimeStat] = [](Player* player)
    {
        // The cast yields null when the current player is another form, and the stat then reads 0.
        auto* ball = dynamic_cast<PlayerSnowball*>(player);
        return IsLive(ball) ? ball->GetTimeLeft() : 0.0f;
    };
}
