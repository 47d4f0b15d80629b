#pragma once
// PlayerSkierFrozen: the skiing form frozen in a block of ice. The ice melts by itself over freezeDuration
// seconds, every counted tap cracks it and takes time off, and a hit or a power-up breaks it at once. When it
// breaks the next form replaces this one, launched forward and upward with the touch counted as held and
// (by default) a power level, a break effect is left behind and BrokenFree announces the freed player.

#include "Game/Player/PlayerSkier.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class PlayerSkierFrozen : public PlayerSkier
{
    ZORVA_SCRIPT_CLASS(PlayerSkierFrozen, PlayerSkier, "", "PlayerSkierFrozen")
  public:
    // The freed form.
    static inline GameEvent<Player*> BrokenFree;

    // ---- Settings (serialized, in order after the PlayerSkier's) ----
    // The key stunt and statistics listeners read; the fixed literal when the data leaves it empty.
    scripthost::ManagedString* formKey = nullptr;
    ZorvaEngine::GameObject* nextFormPrefab = nullptr;
    // Instantiated (not pooled) where the ice broke.
    ZorvaEngine::GameObject* breakEffectPrefab = nullptr;
    // Its material's melt property shows the remaining ice (1 whole, 0 gone).
    ZorvaEngine::Renderer* iceRenderer = nullptr;
    scripthost::ArrayOf<SoundRef*>* crackSounds = nullptr;
    ZorvaEngine::ParticleEmitter* crackParticles = nullptr;
    float freezeDuration = 10.0f; // seconds
    float tapShortening = 0.1f;
    float tapCooldown = 0.2f;
    float exitForwardSpeed = 20.0f;
    float exitUpSpeed = 10.0f;
    int32_t exitPowerLevel = 1; // 0 or less: none
    // ---- State ----
    float freezeLeft = 0.0f;
    float tapCooldownLeft = 0.0f;
    bool touchHeld = false;

    void FixedStep() override;
    void OnEnabled() override;
    scripthost::ManagedString* GetFormKey() override;
    void SetInput(float value) override;
    bool RaisePowerUp(int32_t level) override;
    // Any hit that would slow a skier breaks the ice instead.
    void SlowDown(float speedLoss) override { BreakIce(); }
    bool PlayAnimation(scripthost::ManagedString* clip, bool restart) override { return true; }
    bool CanInteract(InteractionTriggerRef* trigger, bool force) override { return false; }

    void BreakIce();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierFrozen>& c);

  private:
    void ShowMelt(float remaining);
};
