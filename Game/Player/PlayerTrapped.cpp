#include "Game/Player/PlayerTrapped.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

using playersupport::kForward;
using playersupport::LengthOf;
using playersupport::SpawnReplacement;

namespace
{
constexpr int32_t kForceMode = 0;
constexpr int32_t kImpulseMode = 1;
// The cube's tumble: pushed up and forward at a point behind and above its centre, so it also turns. The
// impulse sets it going when it is trapped, the force keeps it rolling.
const Vector2 kTumbleOffset(-1.0f, 1.0f);
const Vector2 kTumbleImpulse(5.0f, 5.0f);
const Vector2 kTumbleForce(1.0f, 1.0f);
// A shake: a torque impulse, then the spin held between -300 and 0 degrees per second.
constexpr float kShakeTorque = -3.0f;
constexpr float kShakeSpinLimit = -300.0f;
// The debris is thrown back and up from the release point.
const Vector2 kDebrisImpulse(-10.0f, 10.0f);
// The released character starts a little above the trap.
const Vector3 kReleaseLift(0.0f, 0.1f, 0.0f);

// The escape rule both forms share. Only the exact value 1.0 is a press; a held press counts once, and a press
// counts only when tapInterval of trap time has passed since the last counted one. Answers whether it counted.
template <class Form> bool CountsAsTap(Form& form, float value)
{
    if (value != 1.0f)
    {
        form.inputHeld = false;
        return false;
    }
    if (form.inputHeld)
        return false;
    form.inputHeld = true;
    return form.lastTapRemaining - form.remaining >= form.tapInterval;
}

// A counted tap takes its bonus off the trap time; at 0 or below the form releases the character.
template <class Form> void SpendTap(Form& form)
{
    form.remaining -= form.tapTimeBonus;
    form.lastTapRemaining = form.remaining;
    if (form.remaining <= 0.0f)
        form.Release();
}

template <class Form> void ArmTrap(Form& form)
{
    form.remaining = form.trapTime;
    form.lastTapRemaining = form.trapTime;
    form.inputHeld = false;
}

// The fixed step's countdown (frame time, which inside the fixed step is the fixed step).
template <class Form> void CountDown(Form& form)
{
    if (form.suspended || form.remaining <= 0.0f)
        return;
    form.remaining -= ZorvaEngine::Time::get_deltaTime();
    if (form.remaining <= 0.0f)
        form.Release();
}

void PlayRandom(scripthost::ArrayOf<SoundRef*>* sounds)
{
    PlayerLinks& links = GetPlayerLinks();
    if (LengthOf(sounds) > 0 && links.playRandomSound)
        links.playRandomSound(sounds);
}

Vector2 Planar(Vector3 v)
{
    return Vector2(v.x, v.y);
}

ZorvaEngine::Rigidbody2D* BodyOf(ZorvaEngine::GameObject* object)
{
    auto* body = IsLive(object) ? object->GetComponent<ZorvaEngine::Rigidbody2D>() : nullptr;
    return IsLive(body) ? body : nullptr;
}
} // namespace

// ---- PlayerJellyCube ----

void PlayerJellyCube::OnEnabled()
{
    Player::OnEnabled();
    ArmTrap(*this);
    if (ZorvaEngine::Rigidbody2D* body = BodyOf(get_gameObject()))
        body->AddForceAtPosition(kTumbleImpulse, Planar(get_transform()->get_position()) + kTumbleOffset, kImpulseMode);
    PlayRandom(shakeSounds);
}

void PlayerJellyCube::FixedStep()
{
    Player::FixedStep();
    if (ZorvaEngine::Rigidbody2D* body = BodyOf(get_gameObject()))
        body->AddForceAtPosition(kTumbleForce, Planar(get_transform()->get_position()) + kTumbleOffset, kForceMode);
    CountDown(*this);
}

void PlayerJellyCube::SetInput(float value)
{
    if (!CountsAsTap(*this, value))
        return;
    Shake();
    SpendTap(*this);
}

scripthost::ManagedString* PlayerJellyCube::GetFormKey()
{
    return terraintext::Str(PlayerConstants::kTrappedFormKey);
}

void PlayerJellyCube::Shake()
{
    if (ZorvaEngine::Rigidbody2D* body = BodyOf(get_gameObject()))
    {
        body->AddTorque(kShakeTorque, kImpulseMode);
        body->set_angularVelocity(Mathf::Clamp(body->get_angularVelocity(), kShakeSpinLimit, 0.0f));
    }
    PlayRandom(shakeSounds);
}

void PlayerJellyCube::Release()
{
    // Without a restore form the cube stays: releasing would leave no player at all.
    if (!playersupport::IsLiveForm(*this) || !playersupport::CanReplaceWith(*this, restoreForm))
        return;
    ZorvaEngine::Transform* cube = get_transform();
    const Vector3 position = cube->get_position();
    const Quaternion rotation = cube->get_rotation();
    if (IsLive(breakEffectPrefab))
        ObjectPool::Spawn(breakEffectPrefab, position, rotation);
    const Vector3 v(releaseSpeedX, releaseSpeedY, 0.0f);
    const Vector3 p = position + kReleaseLift;
    // The data must set the debris; without it the release throws none rather than spawn nothing.
    if (IsLive(debrisPrefab))
        if (ZorvaEngine::GameObject* debris = ObjectPool::SpawnAtOrigin(debrisPrefab))
        {
            debris->get_transform()->set_position(position);
            debris->get_transform()->set_rotation(rotation);
            if (ZorvaEngine::Rigidbody2D* body = BodyOf(debris))
                body->AddForce(kDebrisImpulse, kImpulseMode);
        }
    if (IsLive(releaseEffectPrefab))
        ObjectPool::Spawn(releaseEffectPrefab, position, rotation);
    ObjectPool::Despawn(get_gameObject());
    Player* next = SpawnReplacement(this, restoreForm, p, Quaternion::get_identity());
    if (next == nullptr)
        return;
    if (CircleCollider* nextMotor = next->GetMotor(); nextMotor != nullptr)
        nextMotor->velocity = v;
    PlayRandom(shakeSounds);
    PlayRandom(releaseSounds);
    if (BrokeFree.HasHandlers() && IsActivePlayerLinked(next))
        BrokeFree.Raise(this, next);
}

void PlayerJellyCube::DeclareScriptMembers(scripthost::ClassBuilder<PlayerJellyCube>& c)
{
    using J = PlayerJellyCube;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&J::restoreForm>("restoreForm")
        .Field<&J::breakEffectPrefab>("breakEffectPrefab")
        .Field<&J::shakeSounds>("shakeSounds")
        .Field<&J::releaseSounds>("releaseSounds")
        .Field<&J::debrisPrefab>("debrisPrefab")
        .Field<&J::releaseEffectPrefab>("releaseEffectPrefab")
        .Field<&J::trapTime>("trapTime")
        .Field<&J::releaseSpeedX>("releaseSpeedX")
        .Field<&J::releaseSpeedY>("releaseSpeedY")
        .Field<&J::tapTimeBonus>("tapTimeBonus")
        .Field<&J::tapInterval>("tapInterval")
        .Field<&J::remaining>("remaining", kPrivate)
        .Field<&J::lastTapRemaining>("lastTapRemaining", kPrivate)
        .Field<&J::inputHeld>("inputHeld", kPrivate)
        .Method<&J::Shake>("Shake")
        .Method<&J::Release>("Release");
}

// ---- PlayerPiledrive ----

void PlayerPiledrive::OnEnabled()
{
    Player::OnEnabled();
    ArmTrap(*this);
}

void PlayerPiledrive::FixedStep()
{
    Player::FixedStep();
    CountDown(*this);
}

void PlayerPiledrive::SetInput(float value)
{
    if (CountsAsTap(*this, value))
        SpendTap(*this);
}

scripthost::ManagedString* PlayerPiledrive::GetFormKey()
{
    return terraintext::Str(PlayerConstants::kTrappedFormKey);
}

void PlayerPiledrive::Release()
{
    if (!playersupport::IsLiveForm(*this) || !playersupport::CanReplaceWith(*this, restoreForm))
        return;
    ZorvaEngine::Transform* body = get_transform();
    if (IsLive(breakEffectPrefab))
        ObjectPool::Spawn(breakEffectPrefab, body->get_position(), body->get_rotation());
    const Vector3 v = body->get_right() * releaseSpeedX + body->get_up() * releaseSpeedY;
    const Vector3 n = v.get_normalized();
    // The released character faces along its launch.
    const Quaternion rotation = Quaternion::LookRotation(kForward, Vector3(-n.y, n.x, 0.0f));
    const Vector3 p = body->get_position() + kReleaseLift;
    ObjectPool::Despawn(get_gameObject());
    Player* next = SpawnReplacement(this, restoreForm, p, rotation);
    if (next == nullptr)
        return;
    if (CircleCollider* nextMotor = next->GetMotor(); nextMotor != nullptr)
        nextMotor->velocity = v;
    // It comes out as if the touch were held.
    next->SetInput(1.0f);
    PlayerLinks& links = GetPlayerLinks();
    if (releaseSound != nullptr && links.isSoundOn && links.isSoundOn() && links.clipOf)
        if (auto* source = next->get_gameObject()->GetComponent<ZorvaEngine::AudioSource>(); IsLive(source))
        {
            source->set_loop(false);
            if (ZorvaEngine::AudioClip* clip = links.clipOf(releaseSound); IsLive(clip))
                source->PlayOneShot(clip);
        }
    if (BrokeFree.HasHandlers() && IsActivePlayerLinked(next))
        BrokeFree.Raise(this, next);
}

void PlayerPiledrive::DeclareScriptMembers(scripthost::ClassBuilder<PlayerPiledrive>& c)
{
    using D = PlayerPiledrive;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&D::restoreForm>("restoreForm")
        .Field<&D::breakEffectPrefab>("breakEffectPrefab")
        .Field<&D::releaseSound>("releaseSound")
        .Field<&D::trapTime>("trapTime")
        .Field<&D::releaseSpeedX>("releaseSpeedX")
        .Field<&D::releaseSpeedY>("releaseSpeedY")
        .Field<&D::tapTimeBonus>("tapTimeBonus")
        .Field<&D::tapInterval>("tapInterval")
        .Field<&D::remaining>("remaining", kPrivate)
        .Field<&D::lastTapRemaining>("lastTapRemaining", kPrivate)
        .Field<&D::inputHeld>("inputHeld", kPrivate)
        .Method<&D::Release>("Release");
}

void DeclareTrappedScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlayerJellyCube>();
    m.Class<PlayerPiledrive>();
}
