/*
 * Runs the belly slide as a set of countdowns that OnEnabled loads and FixedStep lowers. FixedStep
 * and SetInput both lead to BeginEnd, which starts the end countdown; when that runs out, StandUp
 * swaps in the next form. A positive endLeft marks the ending phase, in which slide time and taps
 * no longer count. A power-up skips that phase and calls StandUp directly.
 */
#include "Game/Player/PlayerSkierBellyslide.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using ZorvaEngine::Vector3;

void PlayerSkierBellyslide::OnEnabled()
{
    // Every countdown is reloaded here because a despawned object goes back to the pool and can be
    // enabled again with old state.
    PlayerSkier::OnEnabled();
    pushed = false;
    pushWindowLeft = landingPushWindow;
    startPhaseLeft = startPhaseTime;
    slideLeft = slideDuration;
    tapCooldownLeft = 0.0f;
    touchHeld = false;
    endLeft = 0.0f;
}

scripthost::ManagedString* PlayerSkierBellyslide::GetFormKey()
{
    return terraintext::Str(PlayerConstants::kBellyslideFormKey);
}

void PlayerSkierBellyslide::FixedStep()
{
    PlayerSkier::FixedStep();
    // While suspended, all the countdowns below stand still, the tap cooldown and end delay
    // included.
    if (suspended || motor == nullptr)
        return;
    const float dt = ZorvaEngine::Time::get_deltaTime();
    const bool grounded = motor->IsGrounded();
    if (!pushed && pushWindowLeft > 0.0f)
    {
        // Only airborne time uses up the window, so a form enabled on the ground gets its push in
        // its first step.
        if (!grounded)
            pushWindowLeft -= dt;
        else
        {
            // Turning the normal a quarter turn clockwise gives the slope direction towards +x:
            // normal (0.6, 0.8) gives (0.8, -0.6), so a push of 20 adds (16, -12).
            const Vector3 n = motor->GetGroundContact().normal;
            motor->velocity = motor->velocity + Vector3(n.y, -n.x, 0.0f) * landingPush;
            pushed = true;
        }
    }
    if (tapCooldownLeft > 0.0f)
        tapCooldownLeft -= dt;
    if (endLeft > 0.0f)
    {
        endLeft -= dt;
        if (endLeft <= 0.0f)
            StandUp();
        // The end delay also runs in the air, unlike the slide and start phase below.
        return;
    }
    if (!grounded)
        return;
    if (startPhaseLeft > 0.0f)
    {
        startPhaseLeft -= dt;
        // The start phase ends when its time is up or the speed drops below the minimum, whichever
        // comes first.
        if (!(startPhaseLeft > 0.0f && motor->velocity.get_magnitude() >= startPhaseMinSpeed))
        {
            startPhaseLeft = 0.0f;
            QueueBodyClip(PlayerConstants::kBellyslideFormKey);
        }
    }
    if (slideLeft > 0.0f)
    {
        slideLeft -= dt;
        if (slideLeft <= 0.0f)
            BeginEnd();
    }
    else if (stopSpeed >= 0.0f && motor->velocity.get_magnitude() <= stopSpeed)
        BeginEnd();
}

void PlayerSkierBellyslide::SetInput(float value)
{
    PlayerSkier::SetInput(value);
    if (endLeft > 0.0f)
        return;
    if (value != 1.0f)
    {
        touchHeld = false;
        return;
    }
    if (touchHeld)
        return;
    // Set before the cooldown check, so a touch begun during the cooldown is spent and holding it
    // on never counts later.
    touchHeld = true;
    if (tapCooldownLeft > 0.0f)
        return;
    // Without a time limit slideLeft is already 0 or less, so the first counted tap begins the
    // end.
    slideLeft -= tapShortening;
    tapCooldownLeft = tapCooldown;
    if (slideLeft > 0.0f && startPhaseLeft <= 0.0f)
    {
        // The slide resumes when the tap clip ends.
        PlayBodyClip(PlayerConstants::kBellyslideTapClip, true);
        QueueBodyClip(PlayerConstants::kBellyslideFormKey);
    }
    if (slideLeft <= 0.0f)
        BeginEnd();
}

bool PlayerSkierBellyslide::RaisePowerUp(int32_t level)
{
    Player::RaisePowerUp(level);
    StandUp();
    return true;
}

bool PlayerSkierBellyslide::CanInteract(InteractionTriggerRef* trigger, bool force)
{
    PlayerLinks& links = GetPlayerLinks();
    return links.triggerAvailableWhileProtected && links.triggerAvailableWhileProtected(trigger);
}

void PlayerSkierBellyslide::BeginEnd()
{
    PlayBodyClip(PlayerConstants::kBellyslideEndClip, false);
    endLeft = endDelay;
    // Without a delay the countdown would never run: stand up at once.
    if (endLeft <= 0.0f)
        StandUp();
}

void PlayerSkierBellyslide::StandUp()
{
    if (!IsLiveForm() || !CanChangeInto(nextFormPrefab))
        return;
    // Anchor, position and power level are read before ReplaceWith, which despawns this object.
    const Vector3 anchor0 = GetAnchorPosition();
    ZorvaEngine::Transform* body = get_transform();
    // With the default speeds an unrotated body gets (20, 10), added to its current velocity; the
    // rotation follows the exit direction alone.
    const Vector3 exit = body->get_right() * exitForwardSpeed + body->get_up() * exitUpSpeed;
    const Vector3 position = body->get_position() + Vector3(0.0f, 0.1f, 0.0f);
    const int32_t level = GetPowerLevel();
    Player* next =
        ReplaceWith(nextFormPrefab, position, RotationForDirection(exit.get_normalized()), exit + Velocity(), nullptr);
    if (next == nullptr)
        return;
    if (level > 0)
        next->RaisePowerUp(level);
    if (SlideEnded.HasHandlers() && IsActivePlayerLinked(next))
        SlideEnded.Raise(this, next);
    PlayerLinks& links = GetPlayerLinks();
    if (links.shiftCamera)
        links.shiftCamera(next->GetAnchorPosition() - anchor0);
}

void PlayerSkierBellyslide::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierBellyslide>& c)
{
    using B = PlayerSkierBellyslide;
    // Marks the running state, as opposed to the settings, which are declared in the header's
    // order.
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&B::nextFormPrefab>("nextFormPrefab")
        .Field<&B::landingPush>("landingPush")
        .Field<&B::landingPushWindow>("landingPushWindow")
        .Field<&B::startPhaseTime>("startPhaseTime")
        .Field<&B::startPhaseMinSpeed>("startPhaseMinSpeed")
        .Field<&B::slideDuration>("slideDuration")
        .Field<&B::stopSpeed>("stopSpeed")
        .Field<&B::exitForwardSpeed>("exitForwardSpeed")
        .Field<&B::exitUpSpeed>("exitUpSpeed")
        .Field<&B::tapShortening>("tapShortening")
        .Field<&B::tapCooldown>("tapCooldown")
        .Field<&B::endDelay>("endDelay")
        .Field<&B::pushed>("pushed", kPrivate)
        .Field<&B::pushWindowLeft>("pushWindowLeft", kPrivate)
        .Field<&B::startPhaseLeft>("startPhaseLeft", kPrivate)
        .Field<&B::slideLeft>("slideLeft", kPrivate)
        .Field<&B::tapCooldownLeft>("tapCooldownLeft", kPrivate)
        .Field<&B::touchHeld>("touchHeld", kPrivate)
        .Field<&B::endLeft>("endLeft", kPrivate)
        .Method<&B::IsInStartPhase>("IsInStartPhase")
        .Method<&B::RemainingTime>("RemainingTime");
}
