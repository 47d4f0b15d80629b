#pragma once
// The social progress reporters: each stands for one platform achievement id, hears one or two game events
// and on them reports a progress count for its id or unlocks it, always through the live social manager (no
// manager: nothing is sent). Unlocking also unsubscribes the reporter, so an unlock goes out at most once per
// program start. SocialProgressReporterSet, placed with the services, makes the configured reporters as its
// children and subscribes them.
//
// Counting kinds count one by adding 1 to the game-state counter named by the achievement id (summed over
// the player's devices) and reporting the counter. A destroyed reporter lets go of its handlers.
//
// The collected count, the goal rebuild event and a goal's collected state come from the goal tracker and its
// goals.

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/Social/SocialManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Collectable;
class Item;
class LineCollider;
class Player;

// The working base of the reporter kinds: the report and unlock verbs and the handlers to remove.
class SocialReporterBase : public SocialProgressReporter
{
    ZORVA_SCRIPT_CLASS(SocialReporterBase, SocialProgressReporter, "", "SocialReporterBase")
  public:
    void Unsubscribe() override;
    void OnDestroy() { Unsubscribe(); }
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialReporterBase>& c);

  protected:
    void Report(int32_t count);
    void Unlock();
    void CountOne();
    // Keeps the call that removes a handler just added.
    void Keep(std::function<void()> remove) { m_Remove.push_back(std::move(remove)); }
    template <class Event, class Handler> void Listen(Event& event, Handler handler)
    {
        const auto token = event.Add(std::move(handler));
        Keep([&event, token] { event.Remove(token); });
    }
    // Events of the live game manager (nothing without one).
    void ListenToStates(std::function<void(SlopeGameManager::State)> handler);
    void ListenToPlayerLost(std::function<void()> handler);
    void ListenToPlayerSpawned(std::function<void()> handler);
    // The argumentless event of the source component (nothing when it offers none).
    void ListenToSource(ZorvaEngine::MonoBehaviour* source, std::function<void()> handler);

    // The game manager whose events the reporter hears (kept for removing the handlers).
    SlopeGameManager* m_GameManager = nullptr;

  private:
    std::vector<std::function<void()>> m_Remove;
    // The source whose event holds a handler (kept alive until the handler is removed).
    ZorvaEngine::MonoBehaviour* m_Source = nullptr;
};

// Reports the goal tracker's collected count whenever a run's player is removed.
class CollectedGoalsReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(CollectedGoalsReporter, SocialReporterBase, "", "CollectedGoalsReporter")
  public:
    void Subscribe() override;
};

// Unlocks once the player's rank is at or above the target (checked at subscribe and at every rank change).
class RankReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(RankReporter, SocialReporterBase, "", "RankReporter")
  public:
    int32_t targetRank = 0;
    void Subscribe() override;
    void Check();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RankReporter>& c);
};

// Reports the count of runs that beat a friend's entry.
class FriendBeatenReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(FriendBeatenReporter, SocialReporterBase, "", "FriendBeatenReporter")
  public:
    void Subscribe() override;
};

// Counts one per raise of the source's argumentless event while the game's pause screen shows.
class PausedEventCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(PausedEventCountReporter, SocialReporterBase, "", "PausedEventCountReporter")
  public:
    // A component offering an argumentless event (ArgumentlessEventSource).
    ZorvaEngine::MonoBehaviour* source = nullptr;
    void Subscribe() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PausedEventCountReporter>& c);
};

// Counts one per collection of a collectable with the reference's label.
class CollectableCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(CollectableCountReporter, SocialReporterBase, "", "CollectableCountReporter")
  public:
    Collectable* referenceCollectable = nullptr;
    void Subscribe() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectableCountReporter>& c);
};

// Unlocks at a goal rebuild once every goal of the item's news is collected.
class ItemGoalsReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(ItemGoalsReporter, SocialReporterBase, "", "ItemGoalsReporter")
  public:
    Item* item = nullptr;
    void Subscribe() override;
    void OnGoalsRebuilt();
    // The goal's stored state says collected.
    static bool IsCollected(ZorvaEngine::MonoBehaviour* goal);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemGoalsReporter>& c);
};

// Counts one per raise of the source's argumentless event.
class EventCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(EventCountReporter, SocialReporterBase, "", "EventCountReporter")
  public:
    // A component offering an argumentless event (ArgumentlessEventSource).
    ZorvaEngine::MonoBehaviour* source = nullptr;
    void Subscribe() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<EventCountReporter>& c);
};

// Counts one per claimed timed reward.
class RewardClaimCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(RewardClaimCountReporter, SocialReporterBase, "", "RewardClaimCountReporter")
  public:
    void Subscribe() override;
};

// Unlocks when a run reaches the distance without a coin; checks at most once per run.
class CoinlessDistanceReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(CoinlessDistanceReporter, SocialReporterBase, "", "CoinlessDistanceReporter")
  public:
    float distance = 2000.0f;
    bool armed = true;
    void Subscribe() override;
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CoinlessDistanceReporter>& c);
};

// Unlocks after `count` leaps of the named object in the named form within one run.
class ObjectLeapCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(ObjectLeapCountReporter, SocialReporterBase, "", "ObjectLeapCountReporter")
  public:
    scripthost::ManagedString* formName = nullptr;
    scripthost::ManagedString* objectName = nullptr;
    int32_t count = 0;
    int32_t remaining = 0;
    void Start() { remaining = count; }
    void Subscribe() override;
    void OnLeft(Player* player, LineCollider* line);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ObjectLeapCountReporter>& c);
};

// A form and how many replacements by it remain.
class FormCountEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(FormCountEntry, scripthost::ManagedObject, "", "FormCountEntry")
  public:
    scripthost::ManagedString* name = nullptr;
    int32_t count = 1;
    static FormCountEntry* Create(const std::string& name, int32_t count);
    static void DeclareScriptMembers(scripthost::ClassBuilder<FormCountEntry>& c);
};

// Unlocks once the player has become each listed form its number of times (under the configured theme kind);
// the remaining counts are kept in the game-state store, so they survive restarts.
class ThemeFormCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(ThemeFormCountReporter, SocialReporterBase, "", "ThemeFormCountReporter")
  public:
    scripthost::ArrayOf<FormCountEntry*>* entries = nullptr;
    int32_t themeKind = 0;
    void Subscribe() override;
    void OnFormReplaced(Player* replaced, Player* current);
    std::string EntryKey(const std::string& name) const;
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeFormCountReporter>& c);

    std::vector<FormCountEntry*> working;
};

// As ThemeFormCountReporter within one run, without theme and storage: the list is rebuilt at every state 3.
class RunFormCountReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(RunFormCountReporter, SocialReporterBase, "", "RunFormCountReporter")
  public:
    scripthost::ArrayOf<FormCountEntry*>* entries = nullptr;
    void Subscribe() override;
    void Rebuild();
    void OnFormReplaced(Player* replaced, Player* current);
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RunFormCountReporter>& c);

    std::vector<FormCountEntry*> working;
};

// Unlocks when a run's score is at or above the threshold when its player is removed.
class StuntScoreReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(StuntScoreReporter, SocialReporterBase, "", "StuntScoreReporter")
  public:
    int32_t threshold = 0;
    void Subscribe() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntScoreReporter>& c);
};

// At each run exit: reports the named counter (with the flag) or unlocks once it reaches the threshold.
class CounterThresholdReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(CounterThresholdReporter, SocialReporterBase, "", "CounterThresholdReporter")
  public:
    scripthost::ManagedString* counterName = nullptr;
    int32_t threshold = 200000;
    bool reportProgress = false;
    void Subscribe() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CounterThresholdReporter>& c);
};

// Unlocks once every item of the groups is owned (items named in the excluded names aside).
class OwnedGroupsReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(OwnedGroupsReporter, SocialReporterBase, "", "OwnedGroupsReporter")
  public:
    scripthost::ArrayOf<scripthost::ManagedString*>* groupIds = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* excludedNames = nullptr;
    void Subscribe() override;
    void Check();
    static void DeclareScriptMembers(scripthost::ClassBuilder<OwnedGroupsReporter>& c);
};

// Reports how many items of the group the player has looked at, at subscribe and at every player spawn.
class AcknowledgedItemsReporter : public SocialReporterBase
{
    ZORVA_SCRIPT_CLASS(AcknowledgedItemsReporter, SocialReporterBase, "", "AcknowledgedItemsReporter")
  public:
    scripthost::ManagedString* groupId = nullptr;
    void Subscribe() override;
    void ReportCount();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AcknowledgedItemsReporter>& c);
};

class SocialProgressReporterSet : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SocialProgressReporterSet, ZorvaEngine::MonoBehaviour, "", "SocialProgressReporterSet")
  public:
    // Serialized: reporter prefabs; entries may be empty.
    scripthost::ArrayOf<SocialProgressReporter*>* Reporters = nullptr;
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialProgressReporterSet>& c);
};

void DeclareSocialProgressReporterScriptClasses(scripthost::ModuleBuilder& m);
