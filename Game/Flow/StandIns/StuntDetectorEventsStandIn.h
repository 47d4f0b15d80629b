#pragma once
// StuntDetectorEventsStandIn: the six static events of the stunt detectors and the pickups that the voice
// commentator listens to, until the detectors and the world objects land, with the world-object kinds the
// events carry: the three collectable kinds (CollectableStandIn's subclasses); a leap carries the terrain's line
// collider, whose label names what was leapt.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class CollectableStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CollectableStandIn, ZorvaEngine::MonoBehaviour, "", "CollectableStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectableStandIn>& c) {}
};
class CoinCollectableStandIn : public CollectableStandIn
{
    ZORVA_SCRIPT_CLASS(CoinCollectableStandIn, CollectableStandIn, "", "CoinCollectableStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<CoinCollectableStandIn>& c) {}
};
class ChecklistCollectableStandIn : public CollectableStandIn
{
    ZORVA_SCRIPT_CLASS(ChecklistCollectableStandIn, CollectableStandIn, "", "ChecklistCollectableStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<ChecklistCollectableStandIn>& c) {}
};
class ReceiverCollectableStandIn : public CollectableStandIn
{
    ZORVA_SCRIPT_CLASS(ReceiverCollectableStandIn, CollectableStandIn, "", "ReceiverCollectableStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<ReceiverCollectableStandIn>& c) {}
};

class StuntDetectorEventsStandIn
{
  public:
    // Stunt_Transform.Scored and Stunt_NearMiss.Escaped (their arguments unused here).
    static inline GameEvent<> transformScored;
    static inline GameEvent<> nearMissEscaped;
    // Stunt_ChargePower.LevelReached (level).
    static inline GameEvent<int32_t> chargePowerLevelReached;
    // Stunt_CollectChain.Completed (player, the chain's last collectable).
    static inline GameEvent<Player*, CollectableStandIn*> collectChainCompleted;
    // Stunt_ObjectLeap.Left (player, the leapt line collider).
    static inline GameEvent<Player*, LineCollider*> objectLeapLeft;
    // Pickup.Collected (player, action 0 or 1).
    static inline GameEvent<Player*, int32_t> pickupCollected;

    static void ResetForTests()
    {
        transformScored.Clear();
        nearMissEscaped.Clear();
        chargePowerLevelReached.Clear();
        collectChainCompleted.Clear();
        objectLeapLeft.Clear();
        pickupCollected.Clear();
    }
};
