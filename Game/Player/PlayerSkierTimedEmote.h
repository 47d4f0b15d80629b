#pragma once
// PlayerSkierTimedEmote: a plain skiing form that plays a one-time emote (a clip on a sprite of its own and a
// sound) emoteDelay seconds after each enable; a form re-spawned from the pool plays it again.

#include "Game/Player/PlayerSkier.h"

class PlayerSkierTimedEmote : public PlayerSkier
{
    ZORVA_SCRIPT_CLASS(PlayerSkierTimedEmote, PlayerSkier, "", "PlayerSkierTimedEmote")
  public:
    // ---- Settings (serialized, in order after the PlayerSkier's) ----
    SpriteRef* emoteSprite = nullptr;
    SoundRef* emoteSound = nullptr;
    float emoteDelay = 2.0f; // seconds after enable; 0 or less: never
    // ---- State ----
    float emoteTimeLeft = 0.0f;
    bool emotePlayed = false;

    void OnEnabled() override;
    void FixedStep() override;
    scripthost::ManagedString* GetFormKey() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierTimedEmote>& c);
};
