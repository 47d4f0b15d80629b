#pragma once
// StuntLink: what the game flow and the slope world call of the stunt tracker and its detectors, which sit above
// them (the detectors listen to the world's objects). The stunt area fills the link when its classes join the
// game's module (production start-up and every test that registers the module alike). Unfilled, or without a
// live tracker, a run start activates nothing, the multiplier reads 1 and a step change is dropped; the
// detectors' events are heard only once the link is filled.

#include "Game/Player/Player.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>

struct StuntLink
{
    // The call that removes a handler added through one of the Listen entries.
    using Remover = std::function<void()>;

    // StuntTracker.Activate on StuntTracker.Instance.
    std::function<void()> activate;
    // StuntTracker.Multiplier of the live tracker.
    std::function<int32_t()> multiplier;
    // StuntTracker.AddMultiplierStep on the live tracker.
    std::function<void(int32_t amount)> addMultiplierStep;

    // The detectors' class-level events the voice commentator follows. Each adds the handler and answers the
    // call that removes it again (an empty answer when the link is not filled).
    // Stunt_Transform.Scored.
    std::function<Remover(std::function<void()>)> listenTransformScored;
    // Stunt_NearMiss.Escaped (player).
    std::function<Remover(std::function<void(Player*)>)> listenNearMissEscaped;
    // Stunt_ChargePower.LevelReached (player, level).
    std::function<Remover(std::function<void(Player*, int32_t)>)> listenChargeLevelReached;
    // Stunt_FlipCombo.Scored (player, flips landed), which the flip-landing hint follows.
    std::function<Remover(std::function<void(Player*, int32_t)>)> listenFlipComboScored;
    // Stunt_CollectChain.Completed (player, the chain's last collectable, passed as the behaviour it is).
    std::function<Remover(std::function<void(Player*, ZorvaEngine::MonoBehaviour*)>)> listenCollectChainCompleted;
    // Stunt_ObjectLeap.Left (player, the leapt line collider).
    std::function<Remover(std::function<void(Player*, LineCollider*)>)> listenObjectLeapLeft;

    static StuntLink& Get()
    {
        static StuntLink link;
        return link;
    }

    static void Activate()
    {
        if (Get().activate)
            Get().activate();
    }
    static int32_t Multiplier() { return Get().multiplier ? Get().multiplier() : 1; }
    static void AddMultiplierStep(int32_t amount)
    {
        if (Get().addMultiplierStep)
            Get().addMultiplierStep(amount);
    }
};
