/*
 * Keeps the short list of live goals the player works on, made of copies of prefabs that belong to
 * items or to the tracker itself. RebuildGoals drops unfinished copies, recomputes the feature
 * mask and refills the list in passes, from the goals that fit the current selection down to ones
 * listed but switched off. A completed copy stays listed until CollectGoal or SyncWithStore
 * removes it. Count and rank must be up to date before a rebuild, since the list limit and
 * IsAvailable depend on them.
 */
#include "Game/Progress/Achievements/AchievementTracker.h"

#include "Game/Flow/BannerLink.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/GoalPanelView.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <algorithm>
#include <string>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;

AchievementTracker* AchievementTracker::Instance = nullptr;

namespace
{
int32_t TrackerRank()
{
    return IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
}

void RecomputeRank()
{
    if (IsLive(RankTracker::Instance))
        RankTracker::Instance->Recompute();
}

// Visits the non-null groups of the live store and does nothing when there is no store, which
// spares the callers both tests.
template <class F> void ForEachGroup(F&& f)
{
    ItemStore* store = ItemStore::Live();
    if (store == nullptr || store->Groups == nullptr)
        return;
    for (int32_t g = 0; g < store->Groups->GetLength(); ++g)
        if (ItemGroup* group = (*store->Groups)[g]; group != nullptr)
            f(*group);
}

Item* SelectedOf(ItemGroup& group)
{
    return IsLive(group.Selected) ? group.Selected : nullptr;
}
} // namespace

AchievementTracker* AchievementTracker::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

// An item's News can hold other things than goals; the cast filters those out, along with dead
// entries.
std::vector<Achievement*> AchievementTracker::GoalsOf(Item* item)
{
    std::vector<Achievement*> goals;
    if (!IsLive(item) || item->News == nullptr)
        return goals;
    for (int32_t i = 0; i < item->News->GetLength(); ++i)
        if (auto* goal = dynamic_cast<Achievement*>((*item->News)[i]); IsLive(goal))
            goals.push_back(goal);
    return goals;
}

std::vector<Achievement*> AchievementTracker::OwnGoals()
{
    std::vector<Achievement*> goals;
    for (int32_t i = 0; ownGoals != nullptr && i < ownGoals->GetLength(); ++i)
        if (Achievement* goal = (*ownGoals)[i]; IsLive(goal))
            goals.push_back(goal);
    return goals;
}

// Item goals come first, then the tracker's own. Duplicates are not removed, so a prefab listed in
// two places appears twice.
std::vector<Achievement*> AchievementTracker::AllPrefabs()
{
    std::vector<Achievement*> all;
    ForEachGroup(
        [&](ItemGroup& group)
        {
            for (int32_t i = 0; i < group.Count(); ++i)
                for (Achievement* goal : GoalsOf(group.At(i)))
                    all.push_back(goal);
        });
    for (Achievement* goal : OwnGoals())
        all.push_back(goal);
    return all;
}

// The tracker that wakes last becomes the instance. The effect is optional; its copy is parented
// to the tracker and reused by PlayProgressEffect.
void AchievementTracker::Awake()
{
    Instance = this;
    if (!IsLive(progressEffectPrefab))
        return;
    auto* clone = dynamic_cast<ZorvaEngine::ParticleSystem*>(ZorvaEngine::Object::Instantiate(progressEffectPrefab));
    if (!IsLive(clone))
        return;
    progressEffect = clone;
    clone->get_transform()->set_parent(get_transform());
}

void AchievementTracker::OnDestroy()
{
    // Only the current instance clears the pointer, so the late destruction of an old tracker does
    // not unhook its successor.
    if (Instance == this)
        Instance = nullptr;
}

// The index must be valid. Later entries move down by one, so loops that call this stay at the
// same index.
void AchievementTracker::DestroyEntryAt(size_t index)
{
    Achievement* entry = ActiveGoals[index];
    ActiveGoals.erase(ActiveGoals.begin() + static_cast<std::ptrdiff_t>(index));
    if (IsLive(entry))
        ZorvaEngine::Object::Destroy(entry->get_gameObject());
}

// Finished entries are kept because they still wait to be collected; unfinished and dead ones go.
void AchievementTracker::RemoveUnfinished()
{
    for (size_t i = 0; i < ActiveGoals.size();)
    {
        Achievement* entry = ActiveGoals[i];
        if (IsLive(entry) && entry->IsDone())
            ++i;
        else
            DestroyEntryAt(i);
    }
}

// Rebuilt from zero as the union of the placement sets, the terrain's object sets and the selected
// items. Sources with bits 1 and 4 give 5, which satisfies a goal that needs 4. Without a live
// game manager the mask stays 0 and goals with feature requirements are unavailable.
void AchievementTracker::UpdateAvailabilityMask()
{
    AvailabilityMask = 0;
    if (SlopeGameManager::Live() == nullptr)
        return;
    if (PlacementManager* placement = PlacementManager::Instance; IsLive(placement) && placement->sets != nullptr)
        for (int32_t i = 0; i < placement->sets->GetLength(); ++i)
            if (SpawnSet* set = (*placement->sets)[i]; IsLive(set))
                AvailabilityMask |= set->featureBits;
    if (TerrainWorld* world = TerrainWorld::Get(0); IsLive(world))
        if (scripthost::ArrayOf<SpawnSet*>* sets = world->ObjectSets())
            for (int32_t i = 0; i < sets->GetLength(); ++i)
                if (SpawnSet* set = (*sets)[i]; IsLive(set))
                    AvailabilityMask |= set->featureBits;
    ForEachGroup(
        [&](ItemGroup& group)
        {
            if (Item* selected = SelectedOf(group))
                AvailabilityMask |= selected->FeatureFlags;
        });
}

// Compares names, not pointers: the list holds copies, so the prefab itself is not found in it.
bool AchievementTracker::IsGoalActive(Achievement* goal)
{
    if (!IsLive(goal))
        return false;
    const std::string name = Utf8(goal->get_name());
    return std::any_of(ActiveGoals.begin(), ActiveGoals.end(),
                       [&](Achievement* entry) { return IsLive(entry) && Utf8(entry->get_name()) == name; });
}

// Walks the prefabs in order until takeLimit goals are used or the list holds listLimit entries.
// With force set, goals that are not available are listed as well, but disabled.
void AchievementTracker::AddGoals(const std::vector<Achievement*>& goals, Item*, int32_t takeLimit, int32_t listLimit,
                                  bool force)
{
    if (goals.empty() || static_cast<int32_t>(ActiveGoals.size()) >= listLimit)
        return;
    int32_t remaining = takeLimit;
    for (Achievement* prefab : goals)
    {
        if (!IsLive(prefab) || prefab->IsDone())
            continue;
        const bool available = prefab->IsAvailable();
        if (!force && !available)
            continue;
        if (!IsGoalActive(prefab))
        {
            Achievement* copy = HierarchyUtils::InstantiateChild<Achievement>(prefab, get_transform());
            if (IsLive(copy))
            {
                // The name must be set before Reload, since the store keys are built from it;
                // under another name the copy would load and save different data.
                copy->set_name(prefab->get_name());
                copy->set_Tracker(this);
                copy->Reload();
                if (!available)
                    copy->set_enabled(false);
                ActiveGoals.push_back(copy);
                if (static_cast<int32_t>(ActiveGoals.size()) >= listLimit)
                    return;
            }
        }
        // A goal that is already listed uses up its share too. With takeLimit 1, a rebuild that
        // finds the item's first open goal in the list stops there instead of adding the second
        // one. The test follows the decrement, so a takeLimit of 0 still lets one goal through.
        if (--remaining <= 0)
            return;
    }
}

// Takes the items of the group that are not selected; force is set, so their goals are listed even
// when they cannot be pursued now.
void AchievementTracker::AddGoalsOfGroup(ItemGroup* group, int32_t listLimit)
{
    if (group == nullptr)
        return;
    Item* selected = SelectedOf(*group);
    for (int32_t i = 0; i < group->Count(); ++i)
        if (Item* item = group->At(i); IsLive(item) && item != selected)
            AddGoals(GoalsOf(item), item, maxActive, listLimit, true);
}

// Unfinished entries are destroyed and copied anew. Stored progress survives this, but the running
// count of a per-run goal restarts at 0. The mask must be computed before the first AddGoals,
// because IsAvailable reads it.
void AchievementTracker::RebuildGoals()
{
    RemoveUnfinished();
    UpdateAvailabilityMask();
    int32_t listLimit = maxActive;
    // With totalLimit 20, CollectedCount 18 and maxActive 3 the list may hold 2 entries; past the
    // limit it is 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    if (IsLimited)
        listLimit = std::clamp(totalLimit - CollectedCount, 0, std::max(maxActive, 0));
    ForEachGroup(
        [&](ItemGroup& group)
        {
            if (Item* selected = SelectedOf(group))
                AddGoals(GoalsOf(selected), selected, maxItemGoals, listLimit, false);
        });
    // Upgrades that were ever bought offer their goals whether or not they are selected.
    if (ItemStore* store = ItemStore::Live())
        if (ItemGroup* upgrades = store->FindGroup(std::string(PlayerConstants::kUpgradeCategoryId)))
            for (int32_t i = 0; i < upgrades->Count(); ++i)
                if (auto* upgrade = dynamic_cast<UpgradeItem*>(upgrades->At(i));
                    IsLive(upgrade) && upgrade->WasEverBought())
                    AddGoals(GoalsOf(upgrade), upgrade, maxItemGoals, listLimit, false);
    const std::vector<Achievement*> own = OwnGoals();
    // Own goals that are available go first, then the forced pass fills free places with the
    // others.
    AddGoals(own, nullptr, maxActive, listLimit, false);
    AddGoals(own, nullptr, maxActive, listLimit, true);
    // Last resort while the list is short: the remaining goals of selected items, then those of
    // items not selected.
    if (static_cast<int32_t>(ActiveGoals.size()) < maxActive)
    {
        ForEachGroup(
            [&](ItemGroup& group)
            {
                if (Item* selected = SelectedOf(group))
                    AddGoals(GoalsOf(selected), selected, maxActive, listLimit, true);
            });
        ForEachGroup([&](ItemGroup& group) { AddGoalsOfGroup(&group, listLimit); });
    }
    if (GoalsRebuilt.HasHandlers())
        GoalsRebuilt.Raise(ActiveGoals);
}

// Fetches the stored values again for entries already listed, without changing which goals are
// listed.
void AchievementTracker::ReloadGoals()
{
    for (Achievement* entry : ActiveGoals)
        if (IsLive(entry))
            entry->Reload();
}

// Called by Achievement::Complete after the progress is stored. The entry stays in ActiveGoals and
// CollectedCount is not raised here; both change in CollectGoal.
void AchievementTracker::OnGoalCompleted(Achievement* goal)
{
    HidePanel();
    BannerLink* link = Banners::Link();
    if (link != nullptr)
        link->AddGoal(completionNotice, goal);
    // The notice gets the goal in any case, but sound and display need an active banner on which
    // the notice is not yet queued, so goals completed close together do not queue it twice.
    if (link != nullptr && IsLive(banner) && banner->get_gameObject()->get_activeSelf() &&
        !link->IsQueued(banner, completionNotice))
    {
        if (SoundManager* sound = SoundManager::Live())
            sound->PlayRandom(completionSounds);
        link->Show(banner, completionNotice);
    }
    const std::string name =
        std::string(goaltext::kCompletedEventPrefix) + (IsLive(goal) ? Utf8(goal->get_name()) : "");
    AnalyticsService::Get()->LogEvent(name.c_str(), CollectedCount, static_cast<char16_t>(TrackerRank()),
                                      goaltext::kAnalyticsCategory);
}

// The state is written before the object is destroyed, because its key comes from the object's
// name. The freed place is not refilled until the next rebuild.
void AchievementTracker::CollectGoal(Achievement* goal)
{
    if (!IsLive(goal))
        return;
    goal->SetCollected(true);
    if (auto it = std::find(ActiveGoals.begin(), ActiveGoals.end(), goal); it != ActiveGoals.end())
        ActiveGoals.erase(it);
    ZorvaEngine::Object::Destroy(goal->get_gameObject());
    ++CollectedCount;
}

// Brings the list in line with a store whose contents have changed: entries that are dead or
// already collected there are removed first, then count, rank and list are renewed in that order.
void AchievementTracker::SyncWithStore()
{
    if (SlopeGameManager::Live() == nullptr)
        return;
    int32_t doneListed = 0;
    for (size_t i = 0; i < ActiveGoals.size();)
    {
        Achievement* entry = ActiveGoals[i];
        if (!IsLive(entry) || entry->IsCollected())
        {
            DestroyEntryAt(i);
            continue;
        }
        if (entry->IsDone())
            ++doneListed;
        ++i;
    }
    RecountCollected();
    // RecountCollected counts done goals, including those still listed and waiting. They are taken
    // off because CollectGoal adds one for each: 7 done with 2 listed gives 5, and collecting both
    // returns to 7.
    CollectedCount -= doneListed;
    RecomputeRank();
    RebuildGoals();
}

// Asks the prefabs, so goals without a live copy are counted too. What counts is being done, not
// the collected state.
void AchievementTracker::RecountCollected()
{
    int32_t count = 0;
    for (Achievement* goal : AllPrefabs())
        if (goal->IsDone())
            ++count;
    CollectedCount = count;
}

void AchievementTracker::RecountAndRebuild()
{
    RecountCollected();
    RecomputeRank();
    RebuildGoals();
    // The restart comes last, so the new run begins with the rebuilt list.
    if (SlopeGameManager* manager = SlopeGameManager::Live())
        manager->Restart();
}

// Compares the level before and after recomputing; any difference counts, and RankChanged keeps
// the answer until the next call. Without a rank tracker both levels are 0 and nothing is
// reported.
bool AchievementTracker::CheckRankChange()
{
    const int32_t before = TrackerRank();
    RecomputeRank();
    const int32_t after = TrackerRank();
    if (after == before)
    {
        RankChanged = false;
        return false;
    }
    AnalyticsService::Get()->LogEvent(std::to_string(after).c_str(), CollectedCount, static_cast<char16_t>(after),
                                      goaltext::kAnalyticsCategory, goaltext::kRankEventText);
    RankChanged = true;
    return true;
}

int32_t AchievementTracker::CountDoneEntries()
{
    return static_cast<int32_t>(std::count_if(ActiveGoals.begin(), ActiveGoals.end(),
                                              [](Achievement* entry) { return IsLive(entry) && entry->IsDone(); }));
}

void AchievementTracker::PlayProgressEffect()
{
    if (!IsLive(Player::current) || !IsLive(progressEffect))
        return;
    // Clears particles left from the previous use before moving the effect, so they do not show up
    // at the new position.
    progressEffect->Clear(true);
    progressEffect->get_transform()->set_position(Player::current->get_transform()->get_position());
    progressEffect->Play(true);
}

void AchievementTracker::StopProgressEffect()
{
    if (IsLive(progressEffect))
        progressEffect->Stop(true);
}

void AchievementTracker::ShowPanel()
{
    if (auto* view = dynamic_cast<GoalPanelView*>(goalPanel); view != nullptr && IsLive(goalPanel))
        view->Show();
}

void AchievementTracker::HidePanel()
{
    if (auto* view = dynamic_cast<GoalPanelView*>(goalPanel); view != nullptr && IsLive(goalPanel))
        view->Hide();
}

// The hiding is scheduled by method name, so renaming the registered method means changing
// kHidePanelMethod as well.
void AchievementTracker::ShowPanelFor(float seconds)
{
    ShowPanel();
    Invoke(Str(kHidePanelMethod), seconds);
}

// Completes the prefabs themselves, which write to the same keys as their copies. CollectedCount
// ends up holding only the goals finished by this call, so a caller that needs the full number
// must recount.
void AchievementTracker::CompleteEverything()
{
    CollectedCount = 0;
    for (Achievement* goal : AllPrefabs())
        if (!goal->IsDone())
        {
            goal->Complete();
            goal->SetCollected(true);
            ++CollectedCount;
        }
}

void AchievementTracker::DebugCompleteAll()
{
    // Live copies go first: one left over still holds its old best value and could later store it
    // over the filled progress.
    RemoveUnfinished();
    CompleteEverything();
    RecountAndRebuild();
}

// Completes listed goals one at a time until the points missing for the next level are made up: a
// step of 5 with 3 points gained needs 2. Without a rank tracker or a current step nothing is
// missing, and only the final recount, rebuild and restart happen.
void AchievementTracker::DebugAdvanceRank()
{
    int32_t needed = 0;
    if (RankTracker* rank = RankTracker::Instance; IsLive(rank))
        if (RankStep* step = rank->CurrentStep())
            needed = step->pointsNeeded - rank->PointsInLevel;
    RebuildGoals();
    // The step limit and the empty-list test end the loop even when the goals run out before the
    // points do.
    for (int32_t steps = 0; steps < kDebugAdvanceSteps && needed > 0 && !ActiveGoals.empty(); ++steps)
    {
        Achievement* first = ActiveGoals.front();
        if (IsLive(first) && !first->IsDone())
            first->Complete();
        // The removed entry is destroyed: left alive it would stay a child of the tracker that nothing lists.
        DestroyEntryAt(0);
        // The goal just completed does not come back, since its prefab reads the same stored
        // progress and is skipped as done.
        RebuildGoals();
        ++CollectedCount;
        --needed;
    }
    // Replaces the count kept during the loop with one taken from the store.
    RecountAndRebuild();
}

// ActiveGoals is a plain vector that is not declared as a script field, so its entries have to be
// marked for the collector here.
void AchievementTracker::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (Achievement* entry : ActiveGoals)
        tracer.Mark(entry);
}

void AchievementTracker::DeclareScriptMembers(scripthost::ClassBuilder<AchievementTracker>& c)
{
    using T = AchievementTracker;
    // The fields flagged kFieldPrivate are those this class writes itself while running; it only
    // reads the others.
    c.Field<&T::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&T::goalPanel>("goalPanel")
        .Field<&T::completionNotice>("completionNotice")
        .Field<&T::banner>("banner")
        .Field<&T::ownGoals>("ownGoals")
        .Field<&T::progressEffectPrefab>("progressEffectPrefab")
        .Field<&T::completionSounds>("completionSounds")
        .Field<&T::progressEffect>("progressEffect", scripthost::kFieldPrivate)
        .Field<&T::maxActive>("maxActive")
        .Field<&T::maxItemGoals>("maxItemGoals")
        .Field<&T::totalLimit>("totalLimit")
        .Field<&T::CollectedCount>("CollectedCount", scripthost::kFieldPrivate)
        .Field<&T::AvailabilityMask>("AvailabilityMask", scripthost::kFieldPrivate)
        .Field<&T::IsLimited>("IsLimited")
        .Field<&T::RankChanged>("RankChanged", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnDestroy>("OnDestroy")
        .Method<&T::RebuildGoals>("RebuildGoals")
        .Method<&T::ReloadGoals>("ReloadGoals")
        .Method<&T::OnGoalCompleted>("OnGoalCompleted")
        .Method<&T::CollectGoal>("CollectGoal")
        .Method<&T::SyncWithStore>("SyncWithStore")
        .Method<&T::RecountCollected>("RecountCollected")
        .Method<&T::RecountAndRebuild>("RecountAndRebuild")
        .Method<&T::CheckRankChange>("CheckRankChange")
        .Method<&T::IsGoalActive>("IsGoalActive")
        .Method<&T::CountDoneEntries>("CountDoneEntries")
        .Method<&T::PlayProgressEffect>("PlayProgressEffect")
        .Method<&T::StopProgressEffect>("StopProgressEffect")
        .Method<&T::ShowPanel>("ShowPanel")
        .Method<&T::HidePanel>("HidePanel")
        .Method<&T::ShowPanelFor>("ShowPanelFor")
        .Method<&T::CompleteEverything>("CompleteEverything")
        .Method<&T::DebugCompleteAll>("DebugCompleteAll")
        .Method<&T::DebugAdvanceRank>("DebugAdvanceRank")
        .Method<&T::RemoveUnfinished>("RemoveUnfinished")
        .Method<&T::get_CollectedCount>("get_CollectedCount")
        .Method<&T::get_AvailabilityMask>("get_AvailabilityMask")
        .Method<&T::get_IsLimited>("get_IsLimited")
        .Method<&T::get_RankChanged>("get_RankChanged");
}
