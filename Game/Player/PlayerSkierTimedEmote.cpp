/*
 * Runs a countdown inside the fixed step after each enable and fires a clip and a sound when it
 * reaches zero. Enabling resets both the timer and the played flag, and the step does the rest on
 * top of the base form's own step.
 */
#include "Game/Player/PlayerSkierTimedEmote.h"

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

void PlayerSkierTimedEmote::OnEnabled()
{
    PlayerSkier::OnEnabled();
    emoteTimeLeft = emoteDelay;
    emotePlayed = false;
}

scripthost::ManagedString* PlayerSkierTimedEmote::GetFormKey()
{
    return terraintext::Str(PlayerConstants::kTimedEmoteFormKey);
}

void PlayerSkierTimedEmote::FixedStep()
{
    PlayerSkier::FixedStep();
    // While suspended the countdown is frozen, not lost; once it has run out, this test also ends
    // later steps early.
    if (suspended || emoteTimeLeft <= 0.0f)
        return;
    emoteTimeLeft -= ZorvaEngine::Time::get_deltaTime();
    if (emoteTimeLeft > 0.0f || emotePlayed)
        return;
    // Set before the cues, so the emote counts as played even when the sprite or sound is missing.
    emotePlayed = true;
    PlayerLinks& links = GetPlayerLinks();
    if (terraintext::IsLive(emoteSprite) && links.spritePlay)
        links.spritePlay(emoteSprite, terraintext::Str(PlayerConstants::kEmoteClip), false);
    if (emoteSound != nullptr && links.playSound)
        links.playSound(emoteSound);
}

void PlayerSkierTimedEmote::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierTimedEmote>& c)
{
    using T = PlayerSkierTimedEmote;
    c.Field<&T::emoteSprite>("emoteSprite")
        .Field<&T::emoteSound>("emoteSound")
        .Field<&T::emoteDelay>("emoteDelay")
        .Field<&T::emoteTimeLeft>("emoteTimeLeft", scripthost::kFieldPrivate)
        .Field<&T::emotePlayed>("emotePlayed", scripthost::kFieldPrivate);
}
