#pragma once
// GoalLink: what the game flow calls of the achievement goal tracker and its goals, which sit above it (the goals
// listen to the player and the slope world). The achievement area fills the link when its classes join the
// game's module (production start-up and every test that registers the module alike). Unfilled, or without a
// live tracker, the collected count reads 0, there are no active goals, and the tracker's steps are left out.
// Goals pass as the behaviours they are.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>

struct GoalLink
{
    using Goal = ZorvaEngine::MonoBehaviour;

    // AchievementTracker.CollectedCount of the live tracker.
    std::function<int32_t()> collectedCount;
    // The number of active entries, and the active entry at the index (null past the end).
    std::function<int32_t()> activeCount;
    std::function<Goal*(int32_t index)> activeGoal;
    // The tracker's CountDoneEntries is above 0.
    std::function<bool()> anyDone;
    // The last rank check saw a new rank.
    std::function<bool()> rankChanged;
    // RecountCollected, ReloadGoals, RebuildGoals and ShowPanelFor on the live tracker.
    std::function<void()> recountCollected;
    std::function<void()> reloadGoals;
    std::function<void()> rebuildGoals;
    std::function<void(float seconds)> showPanelFor;
    // A goal's description, whether it is done, and its completion.
    std::function<std::string(Goal*)> description;
    std::function<bool(Goal*)> isDone;
    std::function<void(Goal*)> complete;

    static GoalLink& Get()
    {
        static GoalLink link;
        return link;
    }

    static int32_t CollectedCount() { return Get().collectedCount ? Get().collectedCount() : 0; }
    static int32_t ActiveCount() { return Get().activeCount ? Get().activeCount() : 0; }
    static Goal* ActiveGoal(int32_t index) { return Get().activeGoal ? Get().activeGoal(index) : nullptr; }
    static bool AnyDone() { return Get().anyDone && Get().anyDone(); }
    static bool RankChanged() { return Get().rankChanged && Get().rankChanged(); }
    static void RecountCollected() { Call(Get().recountCollected); }
    static void ReloadGoals() { Call(Get().reloadGoals); }
    static void RebuildGoals() { Call(Get().rebuildGoals); }
    static void ShowPanelFor(float seconds)
    {
        if (Get().showPanelFor)
            Get().showPanelFor(seconds);
    }
    static std::string Description(Goal* goal) { return Get().description ? Get().description(goal) : std::string(); }
    static bool IsDone(Goal* goal) { return Get().isDone && Get().isDone(goal); }
    static void Complete(Goal* goal)
    {
        if (Get().complete)
            Get().complete(goal);
    }

  private:
    static void Call(const std::function<void()>& f)
    {
        if (f)
            f();
    }
};
