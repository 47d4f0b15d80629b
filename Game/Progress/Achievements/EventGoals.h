#pragma once
// The event goals: each class is a configurable rule that counts one kind of game event (a stunt action, a hit
// object, a collected pickup, a spawned outfit, a freeze, a belly slide's end, a timed form, a hazard, a hurdle,
// a power level, a jelly cube, an interrupted charge, a leap, a power trigger, a door, a piledrive, a near miss,
// the manager's player signal, a snowball's release, an effect trigger, an interaction trigger). A goal prefab
// picks a class and fills its fields; empty filter texts match everything and names compare ordinally. Each
// goal adds its handlers when enabled and removes the same ones when disabled, so prefabs, disabled entries and
// completed entries do not count. A goal completed inside a handler removes its handlers while the event goes
// on over the handler list as it was when the raise began. Where a player, motor or object is absent, the test
// fails quietly.

#include "Game/Player/GameEvent.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/World/Terrain/GeometryUtils.h"

#include <functional>
#include <utility>
#include <vector>

class Collectable;
class DoorTrigger;
class EffectTrigger;
class Hurdle;
class LineCollider;
class PlayerInteractionTrigger;
class PlayerSkierBellyslide;
class PlayerSnowball;
class SlopeGameManager;
class Skier;

// The handlers one goal has added, removed together.
class GoalListeners
{
  public:
    template <class... Args, class Handler> void Add(GameEvent<Args...>& event, Handler handler)
    {
        const auto token = event.Add(std::move(handler));
        m_Removers.push_back([&event, token] { event.Remove(token); });
    }
    void AddRemover(std::function<void()> remover) { m_Removers.push_back(std::move(remover)); }
    void RemoveAll()
    {
        std::vector<std::function<void()>> removers;
        removers.swap(m_Removers);
        for (const auto& remove : removers)
            remove();
    }

  private:
    std::vector<std::function<void()>> m_Removers;
};

#define ZORVA_EVENT_GOAL(ClassName)                                                                                    \
    ZORVA_SCRIPT_CLASS(ClassName, CountingGoal, "", #ClassName)                                                        \
  public:                                                                                                              \
    void OnEnable() override;                                                                                          \
    void OnDisable() override                                                                                          \
    {                                                                                                                  \
        m_Listen.RemoveAll();                                                                                          \
    }                                                                                                                  \
    static void DeclareScriptMembers(scripthost::ClassBuilder<ClassName>& c);                                          \
                                                                                                                       \
  private:                                                                                                             \
    GoalListeners m_Listen;                                                                                            \
                                                                                                                       \
  public:

class StuntActionGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(StuntActionGoal)
    scripthost::ManagedString* name = nullptr;
    int32_t actionType = 0;
    void OnPerformed(Player* player, int32_t action);
};

class ObjectHitGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(ObjectHitGoal)
    scripthost::ManagedString* objectName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    bool resetOnContact = false;
    int32_t minimumPower = 0;
    void OnObjectHit(Player* player, ContactInfo contact);
};

class CollectableGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(CollectableGoal)
    scripthost::ManagedString* collectableName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    scripthost::ManagedString* attachment = nullptr;
    bool anyOf = true;
    int32_t minimumPower = 0;
    void OnCollected(Player* player, Collectable* collectable);
};

class SpawnOutfitGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(SpawnOutfitGoal)
    scripthost::ManagedString* kind = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* attachmentNames = nullptr;
    void OnFormSpawned(Player* player);
};

class FrozenGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(FrozenGoal)
    scripthost::ManagedString* kind = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* attachmentNames = nullptr;
    bool anyOf = false;
    void OnFrozen(Player* player, Player* frozen);
};

class BellyslideEndGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(BellyslideEndGoal)
    bool airborneOnly = false;
    void OnEnded(PlayerSkierBellyslide* slide, Player* next);
};

class TransformValueGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(TransformValueGoal)
    float threshold = 0.0f;
    void OnTransformValue(Player* player, float value);
};

class HazardHitGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(HazardHitGoal)
    scripthost::ManagedString* hazardName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    int32_t minimumPower = 0;
    void OnHazardHit(Player* player, Player* after, ZorvaEngine::MonoBehaviour* hazard);
};

class HurdleGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(HurdleGoal)
    scripthost::ManagedString* hurdleName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    scripthost::ManagedString* attachment = nullptr;
    // Only a pass under an overhang counts.
    bool flagRequired = false;
    void OnJumped(Player* player, Hurdle* hurdle, bool flag);
};

class PowerLevelGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(PowerLevelGoal)
    scripthost::ManagedString* kind = nullptr;
    int32_t minimumLevel = 0;
    void OnPowerLevelChanged(Player* player, int32_t level);
};

class JellyCubeGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(JellyCubeGoal)
    void OnBecameJellyCube(Player* player, Player* cube);
};

class ChargeInterruptGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(ChargeInterruptGoal)
    scripthost::ManagedString* kind = nullptr;
    void OnChargeInterrupted(Skier* skier);
};

class ObjectLeapGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(ObjectLeapGoal)
    scripthost::ManagedString* kind = nullptr;
    scripthost::ManagedString* objectName = nullptr;
    void OnLeft(Player* player, LineCollider* collider);
};

class PowerTriggerGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(PowerTriggerGoal)
    scripthost::ManagedString* kind = nullptr;
    void OnTriggered(Player* player);
};

class DoorGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(DoorGoal)
    // A kind or attachment name.
    scripthost::ManagedString* name = nullptr;
    scripthost::ManagedString* doorName = nullptr;
    int32_t formRequirement = 0;
    bool alsoAttachment = false;
    void OnPassed(Player* player, DoorTrigger* door);
};

class PiledriveGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(PiledriveGoal)
    enum class Region : int32_t
    {
        Anywhere = 0,
        BelowSecondSurface = 1,
        AboveSurface = 2,
    };
    int32_t region = 0;
    void OnSkierFormReplaced(Player* oldPlayer, Player* newPlayer);
    bool RegionPasses(ZorvaEngine::Vector3 position);
};

class NearMissGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(NearMissGoal)
    scripthost::ManagedString* kind = nullptr;
    void OnEscaped(Player* player);
};

class PlayerSignalGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(PlayerSignalGoal)
    float limit = -1.0f;
    void OnPlayerSignal(Player* player);
    bool IsAvailable() override;
};

class SnowballReleaseGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(SnowballReleaseGoal)
    scripthost::ManagedString* kind = nullptr;
    void OnReleased(PlayerSnowball* snowball, Player* player);
};

class EffectTriggerGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(EffectTriggerGoal)
    scripthost::ManagedString* triggerName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    scripthost::ManagedString* attachment = nullptr;
    bool anyOf = true;
    void OnTriggered(Player* player, EffectTrigger* trigger);
};

class InteractionTriggerGoal : public CountingGoal
{
    ZORVA_EVENT_GOAL(InteractionTriggerGoal)
    scripthost::ManagedString* triggerName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    void OnInteracted(PlayerInteractionTrigger* trigger, Player* player);
};

#undef ZORVA_EVENT_GOAL

void DeclareEventGoalClasses(scripthost::ModuleBuilder& m);
