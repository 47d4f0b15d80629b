#pragma once
// AchievementTrackerStandIn: the goal tracker's count of collected goals and what the game-state manager asks
// of it (points, active goals, completion, refresh, rebuild, run reset and the delayed goal presentation),
// and what the items ask of goals (a goal of the active list by index, whether it is complete, its completion
// by a goal-skip item, the import of its old preferences), until the achievements land; the calls go to the
// stand-ins' call log. AchievementStandIn is a goal record: its object name and its text (description and
// progress). A completed goal is announced as the tracker does: appended to the goal banner and, while the
// notification banner's object is active and does not queue the goal banner yet, one of the completion
// sounds plays and the goal banner is queued. A test sets the active goals.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>
#include <vector>

class Sound;

class AchievementStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AchievementStandIn, ZorvaEngine::MonoBehaviour, "", "AchievementStandIn")
  public:
    scripthost::ManagedString* text = nullptr;

    // The goal's localised description with its progress.
    scripthost::ManagedString* GetText();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementStandIn>& c);
};

class AchievementTrackerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AchievementTrackerStandIn, ZorvaEngine::MonoBehaviour, "", "AchievementTrackerStandIn")
  public:
    static AchievementTrackerStandIn* Instance;
    // Raised after every goal rebuild.
    static inline GameEvent<> GoalsRebuilt;
    // Goals collected; the rank is computed from it.
    int32_t collectedCount = 0;

    // Set by a test.
    int32_t points = 0;
    int32_t activeGoalCount = 0;
    bool anyGoalCompleted = false;
    // The tracker's last rank check saw a new rank.
    bool rankChanged = false;
    // The front end's goal banner message and the notification banner that presents it.
    ZorvaEngine::MonoBehaviour* goalBanner = nullptr;
    ZorvaEngine::MonoBehaviour* notificationBanner = nullptr;
    scripthost::ArrayOf<Sound*>* completeSounds = nullptr;

    // The live tracker's count, 0 without one.
    static int32_t get_CollectedCount();
    // The live tracker, or null.
    static AchievementTrackerStandIn* Live();
    void Refresh();
    static void RebuildGoals();
    void RunReset();
    // After `delay` seconds it shows the goals.
    void PresentGoals(float delay);
    // The goal has been completed: announced on the goal banner.
    void CompleteGoal(AchievementStandIn* goal);

    // ---- Goals, as the items read them ----
    // Set by a test: the active goals in order, and those complete.
    std::vector<AchievementStandIn*> activeGoals;
    std::vector<AchievementStandIn*> completedGoals;
    // The live tracker's active goal at the index, or null.
    static AchievementStandIn* GoalAt(int32_t index);
    static bool IsGoalComplete(AchievementStandIn* goal);
    // A goal-skip item completes the goal: it counts as complete and is announced.
    static void SkipGoal(AchievementStandIn* goal);
    static void ImportGoalPreferences(ZorvaEngine::MonoBehaviour* goal);
    void TraceExtraReferences(scripthost::Tracer& tracer) override;

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementTrackerStandIn>& c);
};
