/*
 * Turns game events into achievement progress for the social manager. The set at the end
 * instantiates its configured prefabs as children and calls Subscribe on each copy. A reporter
 * then listens to an event, hands the matching removal to Keep, and answers the event with Report,
 * Unlock or CountOne from the shared base. Counts that must outlast a run live in GameStateStore
 * under keys made from the achievement id, while per-run counts stay in memory. Objects that only
 * native members refer to are marked for the script heap in TraceExtraReferences.
 */
#include "Game/Progress/Reporters/SocialProgressReporters.h"

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/StuntLink.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/Player.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/ArgumentlessEventSource.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <algorithm>

using flowtext::IsLive;
using flowtext::Utf8;

namespace
{
// The separator between the achievement id and an entry's name in a stored remaining count.
constexpr const char* kFormCountKeySeparator = ".";
constexpr const char* kCoinlessDistanceText = "Social: a coinless run reached the distance";
// Follows the reporter's object name in the log line, hence the leading space.
constexpr const char* kFormCountsDoneText = " has seen every form";
} // namespace

// ---- SocialReporterBase ----

void SocialReporterBase::Unsubscribe()
{
    // The list is taken out before any removal runs, so a nested or later call finds it empty and
    // each removal runs once.
    const std::vector<std::function<void()>> remove = std::move(m_Remove);
    m_Remove.clear();
    for (const auto& call : remove)
        call();
}

// The count is a total, not an increment. Without a live manager it is dropped, and nothing here
// sends it again.
void SocialReporterBase::Report(int32_t count)
{
    if (SocialManager* social = SocialManager::Live())
        social->ReportAchievementProgress(this, count);
}

// With no manager to tell, the reporter only stops listening; the unlock is not stored here.
void SocialReporterBase::Unlock()
{
    if (SocialManager* social = SocialManager::Live())
        social->UnlockAchievement(this);
    else
        Unsubscribe();
}

// The counter is stored before it is reported, so a report that found no manager is made good by
// the next one. If the count goes from 4 to 5 unreported, the next event reports 6.
void SocialReporterBase::CountOne()
{
    const std::string id = AchievementId();
    GameStateStore::AddToCounter(id, 1);
    Report(GameStateStore::GetCounter(id));
}

// The manager must be live when Subscribe runs; otherwise nothing is registered and no later
// attempt is made.
void SocialReporterBase::ListenToStates(std::function<void(SlopeGameManager::State)> handler)
{
    if (SlopeGameManager* manager = SlopeGameManager::Live())
    {
        const auto token = manager->StateChanged.Add(std::move(handler));
        m_GameManager = manager;
        Keep(
            [this, token]
            {
                // The manager can be destroyed before this reporter, and then there is no event
                // left to remove the handler from.
                if (IsLive(m_GameManager))
                    m_GameManager->StateChanged.Remove(token);
            });
    }
}

void SocialReporterBase::ListenToPlayerLost(std::function<void()> handler)
{
    if (SlopeGameManager* manager = SlopeGameManager::Live())
    {
        // The handler takes no argument, so the lost player is dropped here. Registration and
        // removal otherwise follow ListenToStates.
        const auto token = manager->PlayerLost.Add([handler](Player*) { handler(); });
        m_GameManager = manager;
        Keep(
            [this, token]
            {
                if (IsLive(m_GameManager))
                    m_GameManager->PlayerLost.Remove(token);
            });
    }
}

void SocialReporterBase::ListenToPlayerSpawned(std::function<void()> handler)
{
    if (SlopeGameManager* manager = SlopeGameManager::Live())
    {
        const auto token = manager->PlayerSpawned.Add([handler](Player*) { handler(); });
        m_GameManager = manager;
        Keep(
            [this, token]
            {
                if (IsLive(m_GameManager))
                    m_GameManager->PlayerSpawned.Remove(token);
            });
    }
}

// The source is configured as a plain behaviour, so it has to prove at run time that it offers an
// argumentless event. A missing, destroyed or unsuitable source leaves the reporter silent.
void SocialReporterBase::ListenToSource(ZorvaEngine::MonoBehaviour* source, std::function<void()> handler)
{
    auto* offering = dynamic_cast<ArgumentlessEventSource*>(source);
    if (!IsLive(source) || offering == nullptr)
        return;
    GameEvent<>& event = offering->ArgumentlessEvent();
    const auto token = event.Add(std::move(handler));
    // The source stays referenced while its event holds the handler, so the removal always reaches it.
    m_Source = source;
    Keep(
        [this, &event, token]
        {
            // The event is captured by reference and belongs to the source, so it must be used
            // before the reference that keeps the source alive is given up.
            event.Remove(token);
            m_Source = nullptr;
        });
}

// Neither pointer is declared as a script field, so the collector learns of them only here. An
// override in a derived reporter has to call this one first, as the two form counters do, or both
// would go unmarked.
void SocialReporterBase::TraceExtraReferences(scripthost::Tracer& tracer)
{
    SocialProgressReporter::TraceExtraReferences(tracer);
    tracer.Mark(m_GameManager);
    tracer.Mark(m_Source);
}

void SocialReporterBase::DeclareScriptMembers(scripthost::ClassBuilder<SocialReporterBase>& c)
{
    c.Method<&SocialReporterBase::OnDestroy>("OnDestroy");
}

// ---- The kinds ----

void CollectedGoalsReporter::Subscribe()
{
    ListenToPlayerLost(
        [this]
        {
            // The total is read when the player is lost, not when a goal is collected; without a
            // tracker the report is 0.
            AchievementTracker* tracker = AchievementTracker::Live();
            Report(tracker != nullptr ? tracker->CollectedCount : 0);
        });
}

void RankReporter::Subscribe()
{
    Listen(RankTracker::RankChanged, [this] { Check(); });
    // The rank may have been reached before this reporter began to listen. With a targetRank of 10
    // and a Level of 12 it unlocks at once instead of waiting for the next change.
    Check();
}

void RankReporter::Check()
{
    if (IsLive(RankTracker::Instance) && RankTracker::Instance->Level >= targetRank)
        Unlock();
}

void RankReporter::DeclareScriptMembers(scripthost::ClassBuilder<RankReporter>& c)
{
    c.Field<&RankReporter::targetRank>("targetRank");
}

void FriendBeatenReporter::Subscribe()
{
    if (SlopeGameManager* manager = SlopeGameManager::Live())
    {
        // The event already carries the total to report, so no counter of this reporter's own is
        // kept.
        const auto token = manager->FriendBeaten.Add([this](int32_t count) { Report(count); });
        m_GameManager = manager;
        Keep(
            [this, token]
            {
                if (IsLive(m_GameManager))
                    m_GameManager->FriendBeaten.Remove(token);
            });
    }
}

void PausedEventCountReporter::Subscribe()
{
    ListenToSource(source,
                   [this]
                   {
                       // The pause screen is looked up at the moment of the event; events that
                       // arrive while it is not showing are not counted at all.
                       SlopeGameManager* manager = SlopeGameManager::Live();
                       if (manager != nullptr && manager->IsPauseScreenShowing())
                           CountOne();
                   });
}

void PausedEventCountReporter::DeclareScriptMembers(scripthost::ClassBuilder<PausedEventCountReporter>& c)
{
    c.Field<&PausedEventCountReporter::source>("source");
}

void CollectableCountReporter::Subscribe()
{
    Listen(Collectable::Collected,
           [this](Player*, Collectable* collected)
           {
               // The match is by label text and not by object, so every pickup with the
               // reference's label counts, whichever instance was collected.
               if (IsLive(referenceCollectable) && collected != nullptr &&
                   Utf8(collected->label) == Utf8(referenceCollectable->label))
                   CountOne();
           });
}

void CollectableCountReporter::DeclareScriptMembers(scripthost::ClassBuilder<CollectableCountReporter>& c)
{
    c.Field<&CollectableCountReporter::referenceCollectable>("referenceCollectable");
}

void ItemGoalsReporter::Subscribe()
{
    Listen(AchievementTracker::GoalsRebuilt, [this](const std::vector<Achievement*>&) { OnGoalsRebuilt(); });
}

// A goal that is no Achievement, or is no longer live, counts as not collected, so a single one of
// these keeps OnGoalsRebuilt from unlocking.
bool ItemGoalsReporter::IsCollected(ZorvaEngine::MonoBehaviour* goal)
{
    auto* achievement = dynamic_cast<Achievement*>(goal);
    return IsLive(achievement) && achievement->IsCollected();
}

// Whether the item's goals are collected is asked of short-lived copies of the goal prefabs, made
// as children of this reporter. All of them are made first, then questioned, then destroyed.
void ItemGoalsReporter::OnGoalsRebuilt()
{
    if (!IsLive(item))
        return;
    std::vector<ZorvaEngine::MonoBehaviour*> copies;
    if (item->News != nullptr)
        for (int32_t i = 0; i < item->News->GetLength(); ++i)
            if (ZorvaEngine::MonoBehaviour* goal = (*item->News)[i]; IsLive(goal))
                if (auto* copy = HierarchyUtils::InstantiateChild<ZorvaEngine::MonoBehaviour>(goal, get_transform()))
                {
                    // A copy only answers questions: switched off at once, it never counts game events. It
                    // bears its prefab's name, under which the goal keeps its state.
                    copy->set_enabled(false);
                    copy->set_name(goal->get_name());
                    copies.push_back(copy);
                }
    bool all = true;
    for (ZorvaEngine::MonoBehaviour* copy : copies)
        if (!IsCollected(copy))
        {
            all = false;
            break;
        }
    // A loop of its own, because the one above stops at the first uncollected goal and the
    // remaining copies must go too. The whole game object is destroyed, not just the behaviour.
    for (ZorvaEngine::MonoBehaviour* copy : copies)
        ZorvaEngine::Object::Destroy(copy->get_gameObject());
    if (all)
        Unlock();
}

void ItemGoalsReporter::DeclareScriptMembers(scripthost::ClassBuilder<ItemGoalsReporter>& c)
{
    c.Field<&ItemGoalsReporter::item>("item");
}

void EventCountReporter::Subscribe()
{
    ListenToSource(source, [this] { CountOne(); });
}

void EventCountReporter::DeclareScriptMembers(scripthost::ClassBuilder<EventCountReporter>& c)
{
    c.Field<&EventCountReporter::source>("source");
}

void RewardClaimCountReporter::Subscribe()
{
    Listen(DailyReward::Claimed, [this] { CountOne(); });
}

void CoinlessDistanceReporter::Subscribe()
{
    ListenToStates(
        [this](SlopeGameManager::State state)
        {
            // Arming happens on the Leaving state, so the distance is judged at most once after
            // each Leaving.
            if (state == SlopeGameManager::State::Leaving)
                armed = true;
        });
}

void CoinlessDistanceReporter::Update()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // Written as a negated comparison, so a distance that is NaN also returns here.
    if (!armed || manager == nullptr || !(manager->distance >= distance))
        return;
    // Disarmed before the coins are looked at, so the verdict falls once, at the first update past
    // the distance. With a distance of 500, reaching 501 with 3 coins ends the attempt, even if
    // the coin count were to drop to 0 later.
    armed = false;
    if (manager->coinsThisRun == 0)
    {
        ZorvaEngine::Debug::Log(kCoinlessDistanceText);
        Unlock();
    }
}

void CoinlessDistanceReporter::DeclareScriptMembers(scripthost::ClassBuilder<CoinlessDistanceReporter>& c)
{
    c.Field<&CoinlessDistanceReporter::distance>("distance")
        .Field<&CoinlessDistanceReporter::armed>("armed")
        .Method<&CoinlessDistanceReporter::Update>("Update");
}

void ObjectLeapCountReporter::Subscribe()
{
    // The hook is optional: when StuntLink has none set, no leaps are heard. The call returns its
    // own removal, which goes straight to Keep.
    if (StuntLink::Get().listenObjectLeapLeft)
        Keep(StuntLink::Get().listenObjectLeapLeft([this](Player* player, LineCollider* line)
                                                   { OnLeft(player, line); }));
    ListenToStates(
        [this](SlopeGameManager::State state)
        {
            // The count starts afresh at each Leaving, so leaps do not add up across runs.
            if (state == SlopeGameManager::State::Leaving)
                remaining = count;
        });
}

void ObjectLeapCountReporter::OnLeft(Player* player, LineCollider* line)
{
    // The form's name, not the variant name: a mounted form is named after its mount.
    if (!IsLive(player) || !IsLive(line) || Utf8(player->GetFormKey()) != Utf8(formName) ||
        Utf8(line->label) != Utf8(objectName))
        return;
    --remaining;
    // The test is for exactly 0, so one run unlocks once. A count of 3 goes 2, 1, 0 and unlocks; a
    // fourth leap gives -1 and does nothing.
    if (remaining == 0)
        Unlock();
}

void ObjectLeapCountReporter::DeclareScriptMembers(scripthost::ClassBuilder<ObjectLeapCountReporter>& c)
{
    c.Field<&ObjectLeapCountReporter::formName>("formName")
        .Field<&ObjectLeapCountReporter::objectName>("objectName")
        .Field<&ObjectLeapCountReporter::count>("count")
        .Method<&ObjectLeapCountReporter::Start>("Start");
}

// ---- Form counts ----

FormCountEntry* FormCountEntry::Create(const std::string& name, int32_t count)
{
    // The entry lives on the script heap, so whoever keeps it in a native container has to mark it
    // while tracing.
    auto* entry = scripthost::Heap::New<FormCountEntry>(&scripthost::ClassOf<FormCountEntry>());
    entry->name = flowtext::Str(name);
    entry->count = count;
    return entry;
}

void FormCountEntry::DeclareScriptMembers(scripthost::ClassBuilder<FormCountEntry>& c)
{
    c.Flags(kSerializableClassFlag).Field<&FormCountEntry::name>("name").Field<&FormCountEntry::count>("count");
}

namespace
{
// Step 2 of both form kinds: the entries of the new form's name go down; at exactly 0 the check runs.
void CountReplacement(std::vector<FormCountEntry*>& working, Player* current,
                      const std::function<void(FormCountEntry*)>& store, const std::function<void()>& complete)
{
    // Without a live new form there is no name to count, so the replacement is ignored.
    if (!IsLive(current))
        return;
    const std::string name = Utf8(current->identifier);
    for (FormCountEntry* entry : working)
    {
        if (entry == nullptr || Utf8(entry->name) != name)
            continue;
        --entry->count;
        // Negative values stay in memory only, so a stored remaining count never falls below 0.
        if (entry->count >= 0 && store)
            store(entry);
        // Completion needs this entry to reach exactly 0 and no entry to be left above 0. With A
        // at 1 and B at 1, form A brings A to 0 but B still blocks; form B then completes. Another
        // A gives -1 and cannot complete a second time. An entry restored at 0 blocks nothing.
        if (entry->count == 0 && std::none_of(working.begin(), working.end(),
                                              [](FormCountEntry* e) { return e != nullptr && e->count > 0; }))
        {
            complete();
            return;
        }
    }
}
} // namespace

// The achievement id in the key keeps the remaining counts of two achievements apart even when
// both wait for the same form.
std::string ThemeFormCountReporter::EntryKey(const std::string& name) const
{
    return AchievementId() + kFormCountKeySeparator + name;
}

void ThemeFormCountReporter::Subscribe()
{
    // The replacement of the player object by a new form; a change within one form object is no replacement.
    Listen(Player::Transformed, [this](Player* replaced, Player* current) { OnFormReplaced(replaced, current); });
    // The working list holds copies, so counting down never alters the configured entries.
    // Clearing first keeps a repeated Subscribe from doubling them.
    working.clear();
    if (entries != nullptr)
        for (int32_t i = 0; i < entries->GetLength(); ++i)
            if (FormCountEntry* configured = (*entries)[i])
            {
                const std::string name = Utf8(configured->name);
                // A remaining count from an earlier session wins over the configured one. With 5
                // configured and 2 stored, counting goes on from 2.
                const int32_t count = GameStateStore::GetIntOrDefault(EntryKey(name), configured->count);
                // Writing the count back fixes the starting value in the store at the first
                // subscription, so a configured count changed later has no effect on a player who
                // already has one.
                GameStateStore::SetInt(EntryKey(name), count);
                working.push_back(FormCountEntry::Create(name, count));
            }
}

void ThemeFormCountReporter::OnFormReplaced(Player*, Player* current)
{
    // The theme is checked at each replacement, so forms taken under another theme, or with no
    // live theme, leave the counts alone.
    ThemeItem* theme = ThemeItem::Live();
    if (theme == nullptr || theme->themeKind != themeKind)
        return;
    CountReplacement(
        working, current,
        [this](FormCountEntry* entry) { GameStateStore::SetInt(EntryKey(Utf8(entry->name)), entry->count); },
        [this]
        {
            ZorvaEngine::Debug::Log(Utf8(get_name()) + kFormCountsDoneText);
            Unlock();
        });
}

// The working entries are held only by a native vector, which the collector does not see.
// Unmarked, they could be freed between two events while the list still points to them.
void ThemeFormCountReporter::TraceExtraReferences(scripthost::Tracer& tracer)
{
    SocialReporterBase::TraceExtraReferences(tracer);
    for (FormCountEntry* entry : working)
        tracer.Mark(entry);
}

void ThemeFormCountReporter::DeclareScriptMembers(scripthost::ClassBuilder<ThemeFormCountReporter>& c)
{
    c.Field<&ThemeFormCountReporter::entries>("entries").Field<&ThemeFormCountReporter::themeKind>("themeKind");
}

void RunFormCountReporter::Subscribe()
{
    // The replacement of the player object by a new form; a change within one form object is no replacement.
    Listen(Player::Transformed, [this](Player* replaced, Player* current) { OnFormReplaced(replaced, current); });
    ListenToStates(
        [this](SlopeGameManager::State state)
        {
            // The list is empty until the first Playing state, so replacements before it count for
            // nothing.
            if (state == SlopeGameManager::State::Playing)
                Rebuild();
        });
}

// Makes new copies from the configured entries, so each Playing state begins with full counts and
// whatever the last run left over is discarded.
void RunFormCountReporter::Rebuild()
{
    working.clear();
    if (entries != nullptr)
        for (int32_t i = 0; i < entries->GetLength(); ++i)
            if (FormCountEntry* configured = (*entries)[i])
                working.push_back(FormCountEntry::Create(Utf8(configured->name), configured->count));
}

void RunFormCountReporter::OnFormReplaced(Player*, Player* current)
{
    // No store function is given, since these counts last only until the next rebuild.
    CountReplacement(working, current, nullptr,
                     [this]
                     {
                         ZorvaEngine::Debug::Log(Utf8(get_name()) + kFormCountsDoneText);
                         Unlock();
                     });
}

// As in the theme counter, the vector alone holds these entries and they must be marked by hand.
void RunFormCountReporter::TraceExtraReferences(scripthost::Tracer& tracer)
{
    SocialReporterBase::TraceExtraReferences(tracer);
    for (FormCountEntry* entry : working)
        tracer.Mark(entry);
}

void RunFormCountReporter::DeclareScriptMembers(scripthost::ClassBuilder<RunFormCountReporter>& c)
{
    c.Field<&RunFormCountReporter::entries>("entries");
}

// ---- Run results and progress ----

void StuntScoreReporter::Subscribe()
{
    ListenToPlayerLost(
        [this]
        {
            SlopeGameManager* manager = SlopeGameManager::Live();
            // Judged when the player is lost, by the score at that moment. The threshold is an
            // integer and inclusive, so with 1000 a score of 1000.0 unlocks and 999.9 does not.
            if (manager != nullptr && manager->score >= static_cast<float>(threshold))
                Unlock();
        });
}

void StuntScoreReporter::DeclareScriptMembers(scripthost::ClassBuilder<StuntScoreReporter>& c)
{
    c.Field<&StuntScoreReporter::threshold>("threshold");
}

void CounterThresholdReporter::Subscribe()
{
    ListenToStates(
        [this](SlopeGameManager::State state)
        {
            if (state != SlopeGameManager::State::Leaving)
                return;
            const int32_t counter = GameStateStore::GetCounter(Utf8(counterName));
            // The two modes exclude each other. With reportProgress set, the raw counter is
            // reported and the threshold plays no part here; without it, nothing is sent until the
            // counter reaches the threshold.
            if (reportProgress)
                Report(counter);
            else if (counter >= threshold)
                Unlock();
        });
}

void CounterThresholdReporter::DeclareScriptMembers(scripthost::ClassBuilder<CounterThresholdReporter>& c)
{
    c.Field<&CounterThresholdReporter::counterName>("counterName")
        .Field<&CounterThresholdReporter::threshold>("threshold")
        .Field<&CounterThresholdReporter::reportProgress>("reportProgress");
}

void OwnedGroupsReporter::Subscribe()
{
    Listen(Item::AnyPurchased, [this](Item*) { Check(); });
    // Everything may be owned already from an earlier session, in which case no further purchase
    // would come to trigger the check.
    Check();
}

// Looks for one counter-example: the first live, non-excluded item that is not owned ends the
// check, and Unlock is reached only when there is none. Without a store or configured group ids
// nothing is decided.
void OwnedGroupsReporter::Check()
{
    ItemStore* store = ItemStore::Live();
    if (store == nullptr || groupIds == nullptr)
        return;
    std::vector<std::string> excluded;
    if (excludedNames != nullptr)
        for (int32_t i = 0; i < excludedNames->GetLength(); ++i)
            excluded.push_back(Utf8((*excludedNames)[i]));
    for (int32_t g = 0; g < groupIds->GetLength(); ++g)
    {
        ItemGroup* group = store->FindGroup((*groupIds)[g]);
        // A group the store does not know, or one without an item list, is passed over and does
        // not hold back the unlock.
        if (group == nullptr || group->Items == nullptr)
            continue;
        for (int32_t i = 0; i < group->Items->GetLength(); ++i)
        {
            Item* entry = (*group->Items)[i];
            if (!IsLive(entry))
                continue;
            // Exclusion goes by the item's object name, compared as exact text, so renaming an
            // item asset also means changing excludedNames.
            if (std::find(excluded.begin(), excluded.end(), Utf8(entry->get_name())) != excluded.end())
                continue;
            if (!entry->IsOwned())
                return;
        }
    }
    Unlock();
}

void OwnedGroupsReporter::DeclareScriptMembers(scripthost::ClassBuilder<OwnedGroupsReporter>& c)
{
    c.Field<&OwnedGroupsReporter::groupIds>("groupIds").Field<&OwnedGroupsReporter::excludedNames>("excludedNames");
}

void AcknowledgedItemsReporter::Subscribe()
{
    ListenToPlayerSpawned([this] { ReportCount(); });
    // Reports at once, so items acknowledged before this point are not held back until the next
    // spawn.
    ReportCount();
}

// Counts the whole group anew each time instead of keeping a running number, so repeated reports
// cannot count an item twice. A missing store or group reports 0.
void AcknowledgedItemsReporter::ReportCount()
{
    ItemStore* store = ItemStore::Live();
    ItemGroup* group = store != nullptr ? store->FindGroup(groupId) : nullptr;
    int32_t acknowledged = 0;
    if (group != nullptr && group->Items != nullptr)
        for (int32_t i = 0; i < group->Items->GetLength(); ++i)
            if (Item* entry = (*group->Items)[i]; IsLive(entry) && entry->IsAcknowledged())
                ++acknowledged;
    Report(acknowledged);
}

void AcknowledgedItemsReporter::DeclareScriptMembers(scripthost::ClassBuilder<AcknowledgedItemsReporter>& c)
{
    c.Field<&AcknowledgedItemsReporter::groupId>("groupId");
}

// ---- The set ----

void SocialProgressReporterSet::Start()
{
    if (Reporters == nullptr)
        return;
    // The prefabs themselves never subscribe; only their copies do. Being children of the set, the
    // copies share its lifetime, and empty or destroyed slots are skipped.
    for (int32_t i = 0; i < Reporters->GetLength(); ++i)
        if (SocialProgressReporter* prefab = (*Reporters)[i]; IsLive(prefab))
            if (auto* reporter = HierarchyUtils::InstantiateChild<SocialProgressReporter>(prefab, get_transform()))
                reporter->Subscribe();
}

void SocialProgressReporterSet::DeclareScriptMembers(scripthost::ClassBuilder<SocialProgressReporterSet>& c)
{
    c.Field<&SocialProgressReporterSet::Reporters>("Reporters").Method<&SocialProgressReporterSet::Start>("Start");
}

void DeclareSocialProgressReporterScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SocialReporterBase>();
    m.Class<CollectedGoalsReporter>();
    m.Class<RankReporter>();
    m.Class<FriendBeatenReporter>();
    m.Class<PausedEventCountReporter>();
    m.Class<CollectableCountReporter>();
    m.Class<ItemGoalsReporter>();
    m.Class<EventCountReporter>();
    m.Class<RewardClaimCountReporter>();
    m.Class<CoinlessDistanceReporter>();
    m.Class<ObjectLeapCountReporter>();
    // Not a reporter, but it needs its script class as well, because Create allocates entries
    // through it and the form counters have them as configured fields.
    m.Class<FormCountEntry>();
    m.Class<ThemeFormCountReporter>();
    m.Class<RunFormCountReporter>();
    m.Class<StuntScoreReporter>();
    m.Class<CounterThresholdReporter>();
    m.Class<OwnedGroupsReporter>();
    m.Class<AcknowledgedItemsReporter>();
    m.Class<SocialProgressReporterSet>();
}
