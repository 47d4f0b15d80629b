#pragma once
// StuntDetectorEventsStandIn: the static events of the stunt detectors that the voice commentator and the
// hint counters listen to, until the detectors land. A collect chain carries its last collectable (a slope world
// Collectable, passed as the behaviour it is); a leap carries the terrain's line collider, whose label names
// what was leapt.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class StuntDetectorEventsStandIn
{
  public:
    // Stunt_Transform.Scored and Stunt_NearMiss.Escaped (their arguments unused here).
    static inline GameEvent<> transformScored;
    static inline GameEvent<> nearMissEscaped;
    // Stunt_FlipCombo.Scored (player, flips landed in the combo).
    static inline GameEvent<Player*, int32_t> flipComboScored;
    // Stunt_ChargePower.LevelReached (level).
    static inline GameEvent<int32_t> chargePowerLevelReached;
    // Stunt_CollectChain.Completed (player, the chain's last collectable).
    static inline GameEvent<Player*, ZorvaEngine::MonoBehaviour*> collectChainCompleted;
    // Stunt_ObjectLeap.Left (player, the leapt line collider).
    static inline GameEvent<Player*, LineCollider*> objectLeapLeft;

    static void ResetForTests()
    {
        transformScored.Clear();
        nearMissEscaped.Clear();
        flipComboScored.Clear();
        chargePowerLevelReached.Clear();
        collectChainCompleted.Clear();
        objectLeapLeft.Clear();
    }
};
