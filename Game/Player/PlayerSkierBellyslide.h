#pragma once
// PlayerSkierBellyslide: the skiing form sliding on its belly. It gets a push along the slope at its first
// ground contact (when that comes soon enough after it was enabled), slides for a set ground time or until it
// slows down, and a tap takes time off the slide. Then it plays its end clip and, after endDelay, stands up:
// the next form replaces it, launched forward and upward, and SlideEnded announces the change. A power-up ends
// the slide at once. Hits never slow it, and it plays its own clips directly.

#include "Game/Player/PlayerSkier.h"
#include "Game/World/Terrain/GameEvent.h"

class PlayerSkierBellyslide : public PlayerSkier
{
    ZORVA_SCRIPT_CLASS(PlayerSkierBellyslide, PlayerSkier, "", "PlayerSkierBellyslide")
  public:
    // This form and the one that replaced it.
    static inline GameEvent<PlayerSkierBellyslide*, Player*> SlideEnded;

    // ---- Settings (serialized, in order after the PlayerSkier's) ----
    ZorvaEngine::GameObject* nextFormPrefab = nullptr;
    float landingPush = 20.0f;       // m/s along the slope at the first ground contact
    float landingPushWindow = 0.25f; // airborne seconds after enable within which the push is still given
    float startPhaseTime = 1.0f;     // ground seconds
    float startPhaseMinSpeed = 10.0f;
    float slideDuration = -1.0f; // ground seconds; 0 or less: no time limit
    float stopSpeed = -1.0f;     // without a time limit, the slide ends at or below it; negative: never
    float exitForwardSpeed = 20.0f;
    float exitUpSpeed = 10.0f;
    float tapShortening = 0.1f; // seconds per counted tap
    float tapCooldown = 0.2f;
    float endDelay = 1.0f;
    // ---- State ----
    bool pushed = false;
    float pushWindowLeft = 0.0f;
    float startPhaseLeft = 0.0f;
    float slideLeft = 0.0f;
    float tapCooldownLeft = 0.0f;
    bool touchHeld = false;
    float endLeft = 0.0f; // positive while ending

    bool IsInStartPhase() { return startPhaseLeft > 0.0f; }
    // The slide's remaining ground time, in seconds.
    float RemainingTime() { return slideLeft; }

    void FixedStep() override;
    void OnEnabled() override;
    scripthost::ManagedString* GetFormKey() override;
    void SetInput(float value) override;
    bool RaisePowerUp(int32_t level) override;
    bool PlayAnimation(scripthost::ManagedString* clip, bool restart) override { return true; }
    void SlowDown(float speedLoss) override {}
    bool CanInteract(InteractionTriggerRef* trigger, bool force) override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierBellyslide>& c);

  private:
    void BeginEnd();
    void StandUp();
};
