/*
 * Registers the goal classes and connects the rest of the game to the tracker through function
 * links. The callbacks hold no tracker: each one asks for the live tracker, or checks the goal it
 * is handed, at the moment of the call. They can therefore be filled before a tracker exists and
 * keep working after it is replaced. The link callbacks are assigned, so registering again
 * overwrites them, while the store refresh is appended to a list and needs a guard.
 */
#include "Game/Progress/Achievements/AchievementClasses.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GoalLink.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Achievements/EventGoals.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemLinks.h"
#include "Game/Progress/Profile.h"

using flowtext::IsLive;
using flowtext::Utf8;

namespace
{
// Gives null both for a behaviour that is not an Achievement and for one that is no longer live,
// so callers need a single test.
Achievement* AsGoal(ZorvaEngine::MonoBehaviour* goal)
{
    auto* achievement = dynamic_cast<Achievement*>(goal);
    return IsLive(achievement) ? achievement : nullptr;
}

// Without a live tracker the queries answer 0, false or null and the commands do nothing.
void FillGoalLink()
{
    GoalLink& link = GoalLink::Get();
    link.collectedCount = []
    {
        AchievementTracker* tracker = AchievementTracker::Live();
        return tracker != nullptr ? tracker->CollectedCount : 0;
    };
    link.activeCount = []
    {
        AchievementTracker* tracker = AchievementTracker::Live();
        return tracker != nullptr ? static_cast<int32_t>(tracker->ActiveGoals.size()) : 0;
    };
    link.activeGoal = [](int32_t index) -> ZorvaEngine::MonoBehaviour*
    {
        AchievementTracker* tracker = AchievementTracker::Live();
        // The index is checked on each call because the list can shrink between reading
        // activeCount and asking for an entry.
        if (tracker == nullptr || index < 0 || index >= static_cast<int32_t>(tracker->ActiveGoals.size()))
            return nullptr;
        return AsGoal(tracker->ActiveGoals[static_cast<size_t>(index)]);
    };
    link.anyDone = []
    {
        AchievementTracker* tracker = AchievementTracker::Live();
        return tracker != nullptr && tracker->CountDoneEntries() > 0;
    };
    link.rankChanged = []
    {
        AchievementTracker* tracker = AchievementTracker::Live();
        return tracker != nullptr && tracker->RankChanged;
    };
    link.recountCollected = []
    {
        if (AchievementTracker* tracker = AchievementTracker::Live())
            tracker->RecountCollected();
    };
    link.reloadGoals = []
    {
        if (AchievementTracker* tracker = AchievementTracker::Live())
            tracker->ReloadGoals();
    };
    link.rebuildGoals = []
    {
        if (AchievementTracker* tracker = AchievementTracker::Live())
            tracker->RebuildGoals();
    };
    link.showPanelFor = [](float seconds)
    {
        if (AchievementTracker* tracker = AchievementTracker::Live())
            tracker->ShowPanelFor(seconds);
    };
    link.description = [](ZorvaEngine::MonoBehaviour* goal)
    {
        Achievement* achievement = AsGoal(goal);
        // A goal that is gone gives an empty text.
        return achievement != nullptr ? Utf8(achievement->GetDescription()) : std::string();
    };
    link.isDone = [](ZorvaEngine::MonoBehaviour* goal)
    {
        Achievement* achievement = AsGoal(goal);
        return achievement != nullptr && achievement->IsDone();
    };
    link.complete = [](ZorvaEngine::MonoBehaviour* goal)
    {
        if (Achievement* achievement = AsGoal(goal))
            achievement->Complete();
    };
}

void FillItemGoalLinks()
{
    ItemLinks& links = GetItemLinks();
    // Goes through GoalLink rather than straight to the tracker, so an item's request takes the
    // same path as one from the game flow.
    links.rebuildGoals = [] { GoalLink::RebuildGoals(); };
    links.importGoalPreferences = [](GoalRef* goal, Tumblecrest::Profile& profile)
    {
        if (Achievement* achievement = AsGoal(goal))
            achievement->ImportPreferences(profile);
    };
}

// The flag lets the hook be added once per process; a second push_back would make each refresh run
// SyncWithStore twice.
void InstallStoreRefresh()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    GameStateStore::RefreshHooks.push_back(
        []
        {
            if (AchievementTracker* tracker = AchievementTracker::Live())
                tracker->SyncWithStore();
        });
}
} // namespace

void RegisterAchievementClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Achievement>();
    m.Class<CountingGoal>();
    m.Class<AchievementTracker>();
    DeclareEventGoalClasses(m);
    FillGoalLink();
    FillItemGoalLinks();
    InstallStoreRefresh();
}

// The installed flag and the hook stay as they are: the hook looks the tracker up when it runs, so
// it does nothing while Instance is null.
void ResetAchievementStaticsForTests()
{
    AchievementTracker::Instance = nullptr;
    AchievementTracker::GoalsRebuilt.Clear();
}
