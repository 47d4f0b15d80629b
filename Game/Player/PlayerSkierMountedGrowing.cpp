/*
 * Makes a mount longer and faster with each attachment it carries. Attachment and form events all
 * lead to Refresh, which counts the live attachments anew, so a repeated event does no harm.
 * Refresh picks a length from one table, tweens the body to it, and sums the speed bonus from
 * another. OnEnabled subscribes to the events, and OnDisabled stops the tween, restores the first
 * length and unsubscribes.
 */
#include "Game/Player/PlayerSkierMountedGrowing.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/Creatures.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

using playersupport::LengthOf;
using terraintext::IsLive;
using terraintext::Str;
using terraintext::Utf8;

void PlayerSkierMountedGrowing::Initialise()
{
    PlayerSkierMounted::Initialise();
    idleClip = Str(PlayerConstants::kIdleClip);
}

void PlayerSkierMountedGrowing::OnEnabled()
{
    PlayerSkierMounted::OnEnabled();
    // Set back to the plain clip first, so a themed clip from an earlier enabling does not stay
    // when the theme has changed.
    idleClip = Str(PlayerConstants::kIdleClip);
    AddRefreshHandlers();
    PlayerLinks& links = GetPlayerLinks();
    if (links.currentThemeName && links.currentThemeName() == PlayerConstants::kGrowingMountTheme)
    {
        idleClip = Str(PlayerConstants::kGrowingMountThemeIdleClip);
        if (IsLive(bodySprite) && links.spriteSetDefault)
            links.spriteSetDefault(bodySprite, idleClip);
        // Asking for the plain idle clip is enough: PlayAnimation swaps in the themed one set just
        // above.
        PlayAnimation(Str(PlayerConstants::kIdleClip), true);
    }
    Refresh();
}

void PlayerSkierMountedGrowing::OnDisabled()
{
    // Back to the first length at once: a running tween would undo the snap, so it is stopped first.
    StopLengthTween();
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(body) && links.bodySetLength && LengthOf(bodyLengths) > 0)
        links.bodySetLength(body, (*bodyLengths)[0]);
    PlayerSkierMounted::OnDisabled();
    RemoveRefreshHandlers();
}

void PlayerSkierMountedGrowing::OnDespawned()
{
    // PlayerSkier's version is called directly, not PlayerSkierMounted's.
    PlayerSkier::OnDespawned();
    // The chasers' shared speed ramp starts again from nearly nothing.
    ChasingCreature::speedScale = 0.1f;
    ChasingCreature::rampStart = ZorvaEngine::Time::get_time();
}

void PlayerSkierMountedGrowing::AddRefreshHandlers()
{
    // Enabling twice would otherwise overwrite the tokens and leave the first handlers with no way
    // to remove them.
    RemoveRefreshHandlers();
    // These handlers ignore their arguments and capture this object, so they must be removed
    // before it goes away.
    m_TransformedToken = Transformed.Add([this](Player*, Player*) { Refresh(); });
    m_FormChangedToken = FormChanged.Add([this](Player*, Player*) { Refresh(); });
    m_AttachmentAddedToken = AttachmentAdded.Add([this](Player*, AttachmentRef*) { Refresh(); });
    m_AttachmentLostToken = AttachmentLost.Add([this](Player*) { Refresh(); });
}

void PlayerSkierMountedGrowing::RemoveRefreshHandlers()
{
    if (m_TransformedToken != 0)
        Transformed.Remove(m_TransformedToken);
    if (m_FormChangedToken != 0)
        FormChanged.Remove(m_FormChangedToken);
    if (m_AttachmentAddedToken != 0)
        AttachmentAdded.Remove(m_AttachmentAddedToken);
    if (m_AttachmentLostToken != 0)
        AttachmentLost.Remove(m_AttachmentLostToken);
    // Zero means not subscribed, which makes a second removal harmless.
    m_TransformedToken = m_FormChangedToken = m_AttachmentAddedToken = m_AttachmentLostToken = 0;
}

AttachmentRef* PlayerSkierMountedGrowing::TryAttach(AttachmentRef* prefab, bool fromPickup)
{
    // Null tells the caller that the mount is full. ResolveReplacement then tries the same cargo
    // as a mount.
    if (CountLiveAttachments() >= maxAttachments)
        return nullptr;
    return PlayerSkierMounted::TryAttach(prefab, fromPickup);
}

bool PlayerSkierMountedGrowing::PlayAnimation(scripthost::ManagedString* clip, bool restart)
{
    // Compared by text, not by pointer, so any string that spells the idle clip is swapped. Other
    // clips pass through unchanged.
    if (idleClip != nullptr && Utf8(clip) == PlayerConstants::kIdleClip)
        clip = idleClip;
    return PlayerSkierMounted::PlayAnimation(clip, restart);
}

void PlayerSkierMountedGrowing::GroundedStep()
{
    PlayerSkierMounted::GroundedStep();
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(body) && links.bodyGroundedUpdate)
        links.bodyGroundedUpdate(body);
}

void PlayerSkierMountedGrowing::AirborneStep()
{
    PlayerSkierMounted::AirborneStep();
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(body) && links.bodyAirborneUpdate)
        links.bodyAirborneUpdate(body);
}

void PlayerSkierMountedGrowing::FixedStep()
{
    PlayerSkierMounted::FixedStep();
}

float PlayerSkierMountedGrowing::BonusOfSteps(int32_t count)
{
    // The table has five steps; a count past its end sums the whole table.
    const int32_t n = std::min(count, LengthOf(speedBonusSteps));
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        sum += (*speedBonusSteps)[i];
    return sum;
}

void PlayerSkierMountedGrowing::StopLengthTween()
{
    if (lengthTween == nullptr)
        return;
    // The field is cleared before the tween is completed, so anything that completing sets off
    // finds no tween to stop a second time.
    AbstractGoTween* running = lengthTween;
    lengthTween = nullptr;
    running->Complete();
    running->Destroy();
}

void PlayerSkierMountedGrowing::Refresh()
{
    // Events still arrive while the form is suspended, and they are ignored then.
    if (!get_enabled() || suspended)
        return;
    const int32_t n = CountLiveAttachments();
    // There is no length for this count, so the body stays as it is and only the speed follows.
    // With a limit of 4, a fifth attachment sums 5 steps, the same as the 4 + 1 used below.
    if (n > maxAttachments || n >= LengthOf(bodyLengths))
    {
        if (motor != nullptr)
            motor->speedBonus = BonusOfSteps(n);
        return;
    }
    // Two tweens would otherwise pull the same length toward different ends.
    StopLengthTween();
    if (IsLive(body))
    {
        TweenConfig* config =
            TweenConfig::Create()->AddFloatProperty(PlayerConstants::kBodyLengthProperty, (*bodyLengths)[n], false);
        lengthTween = TweenRunner::StartTween(body, kLengthTweenTime, config);
    }
    // One step more than the attachments, so a bare mount already has the first step's bonus.
    if (motor != nullptr)
        motor->speedBonus = BonusOfSteps(n + 1);
}

void PlayerSkierMountedGrowing::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMountedGrowing>& c)
{
    using G = PlayerSkierMountedGrowing;
    c.Field<&G::body>("body")
        .Field<&G::speedBonusSteps>("speedBonusSteps")
        .Field<&G::bodyLengths>("bodyLengths")
        .Field<&G::idleClip>("idleClip")
        .Field<&G::lengthTween>("lengthTween", scripthost::kFieldPrivate)
        .Field<&G::maxAttachments>("maxAttachments")
        .Method<&G::Refresh>("Refresh");
}
