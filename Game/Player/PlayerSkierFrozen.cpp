/*
 * Counts down the ice around a frozen skier and swaps in the next form when it gives way.
 * freezeLeft is the shared clock: OnEnabled fills it, FixedStep wears it down with time and
 * SetInput with taps, and whichever brings it to zero calls BreakIce. Power-ups and slowing hits
 * call BreakIce directly, whatever time is left. BreakIce does its own checks, so these paths may
 * overlap or repeat.
 */
#include "Game/Player/PlayerSkierFrozen.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using terraintext::IsLive;
using ZorvaEngine::Vector3;

void PlayerSkierFrozen::OnEnabled()
{
    PlayerSkier::OnEnabled();
    // Filled at each enabling, so a copy reused from the pool starts with whole ice and no
    // leftover touch or cooldown.
    freezeLeft = freezeDuration;
    tapCooldownLeft = 0.0f;
    touchHeld = false;
    ShowMelt(1.0f);
}

scripthost::ManagedString* PlayerSkierFrozen::GetFormKey()
{
    // An empty key falls back to the literal just as a null one does.
    return formKey != nullptr && formKey->GetLength() > 0 ? formKey : terraintext::Str(PlayerConstants::kFrozenFormKey);
}

void PlayerSkierFrozen::ShowMelt(float remaining)
{
    ZorvaEngine::Material* material = IsLive(iceRenderer) ? iceRenderer->get_material() : nullptr;
    if (IsLive(material))
        material->SetFloat(terraintext::Str(PlayerConstants::kMeltProperty), remaining);
}

void PlayerSkierFrozen::FixedStep()
{
    PlayerSkier::FixedStep();
    // Tested after the base step, so a suspension set there counts at once. Neither the melting
    // nor the tap cooldown runs meanwhile.
    if (suspended)
        return;
    const float dt = ZorvaEngine::Time::get_deltaTime();
    if (tapCooldownLeft > 0.0f)
        tapCooldownLeft -= dt;
    // Before this step's melting; a zero duration shows no ice.
    ShowMelt(freezeDuration > 0.0f ? freezeLeft / freezeDuration : 0.0f);
    // Once the time is used up this block is skipped, so a break that was refused is not retried
    // every step. A duration of 0 never breaks by itself either and waits for a tap, a hit or a
    // power-up.
    if (freezeLeft > 0.0f)
    {
        freezeLeft -= dt;
        if (freezeLeft <= 0.0f)
            BreakIce();
    }
}

void PlayerSkierFrozen::SetInput(float value)
{
    PlayerSkier::SetInput(value);
    // Exactly 1 is a touch, and any other value counts as letting go.
    if (value != 1.0f)
    {
        touchHeld = false;
        return;
    }
    if (touchHeld)
        return;
    // Marked before the cooldown test, so a press that comes too early is used up. With a cooldown
    // of 0.2, a press 0.1 seconds after a counted tap does nothing, even if it is held past the
    // cooldown.
    touchHeld = true;
    if (tapCooldownLeft > 0.0f)
        return;
    // At 0.1 seconds a tap, 20 counted taps take 2 seconds off the freeze.
    freezeLeft -= tapShortening;
    tapCooldownLeft = tapCooldown;
    if (freezeLeft <= 0.0f)
    {
        BreakIce();
        return;
    }
    PlayBodyClip(PlayerConstants::kFrozenTapClip, false);
    QueueBodyClip(PlayerConstants::kFrozenIdleClip);
    PlayerLinks& links = GetPlayerLinks();
    if (links.playRandomSound && crackSounds != nullptr)
        links.playRandomSound(crackSounds);
    if (IsLive(crackParticles))
        crackParticles->Emit();
}

bool PlayerSkierFrozen::RaisePowerUp(int32_t level)
{
    // Player's version is called directly, not PlayerSkier's. The answer is true whether or not
    // the ice could break.
    Player::RaisePowerUp(level);
    BreakIce();
    return true;
}

void PlayerSkierFrozen::BreakIce()
{
    // The first test stops a second break when this form has already been replaced, for instance
    // during the base step.
    if (!IsLiveForm() || !CanChangeInto(nextFormPrefab))
        return;
    // Kept aside instead of going through ReplaceWith, so the freed form gets them after its touch
    // and power level are set.
    const std::vector<AttachmentRef*> attachments = CollectAttachments();
    ZorvaEngine::Transform* body = get_transform();
    // Measured along the body's own axes. On a level body, speeds of 20 and 10 give (20, 10), and
    // a carried velocity of (5, 0) makes it (25, 10). The rotation follows the exit alone, without
    // the carried part.
    const Vector3 exit = body->get_right() * exitForwardSpeed + body->get_up() * exitUpSpeed;
    const Vector3 position = body->get_position();
    const ZorvaEngine::Quaternion rotation = RotationForDirection(exit.get_normalized());
    Player* next = ReplaceWith(nextFormPrefab, position, rotation, exit + Velocity(), nullptr);
    if (next == nullptr)
        return;
    // The freed skier comes out as if the touch were held.
    next->SetInput(1.0f);
    if (exitPowerLevel > 0)
        next->RaisePowerUp(exitPowerLevel);
    next->ReceiveAttachments(attachments);
    if (IsLive(breakEffectPrefab))
        ZorvaEngine::Object::Instantiate(breakEffectPrefab, position, rotation);
    if (BrokenFree.HasHandlers() && IsActivePlayerLinked(next))
        BrokenFree.Raise(next);
}

void PlayerSkierFrozen::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierFrozen>& c)
{
    using F = PlayerSkierFrozen;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // Settings are listed in the order the header declares them, which is also their serialized
    // order.
    c.Field<&F::formKey>("formKey")
        .Field<&F::nextFormPrefab>("nextFormPrefab")
        .Field<&F::breakEffectPrefab>("breakEffectPrefab")
        .Field<&F::iceRenderer>("iceRenderer")
        .Field<&F::crackSounds>("crackSounds")
        .Field<&F::crackParticles>("crackParticles")
        .Field<&F::freezeDuration>("freezeDuration")
        .Field<&F::tapShortening>("tapShortening")
        .Field<&F::tapCooldown>("tapCooldown")
        .Field<&F::exitForwardSpeed>("exitForwardSpeed")
        .Field<&F::exitUpSpeed>("exitUpSpeed")
        .Field<&F::exitPowerLevel>("exitPowerLevel")
        .Field<&F::freezeLeft>("freezeLeft", kPrivate)
        .Field<&F::tapCooldownLeft>("tapCooldownLeft", kPrivate)
        .Field<&F::touchHeld>("touchHeld", kPrivate)
        .Method<&F::BreakIce>("BreakIce");
}
