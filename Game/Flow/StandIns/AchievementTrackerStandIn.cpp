/*
 * Keeps one current goal tracker, records the calls made on it in the shared call log, and passes
 * completed goals on to the banners. Awake sets the static Instance and OnDestroy clears it; the
 * static queries go through it and give 0, false or null when no live tracker exists. SkipGoal
 * adds a goal to completedGoals and then calls CompleteGoal, which does the announcing but leaves
 * that list alone.
 */
#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"

#include "Game/Flow/BannerLink.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cstdio>

scripthost::ManagedString* AchievementStandIn::GetText()
{
    // A goal whose text was never set yields an empty managed string, so callers need no null
    // test.
    return text != nullptr ? text : scripthost::NewEmptyString();
}

void AchievementStandIn::DeclareScriptMembers(scripthost::ClassBuilder<AchievementStandIn>& c)
{
    c.Field<&AchievementStandIn::text>("text").Method<&AchievementStandIn::GetText>("GetText");
}

AchievementTrackerStandIn* AchievementTrackerStandIn::Instance = nullptr;

int32_t AchievementTrackerStandIn::get_CollectedCount()
{
    // The engine's own equality is asked as well, because a pointer that is not null may belong to
    // an object the engine already counts as null.
    if (Instance == nullptr || ZorvaEngine::Object::op_Equality(Instance, nullptr))
        return 0;
    return Instance->collectedCount;
}

AchievementTrackerStandIn* AchievementTrackerStandIn::Live()
{
    return Instance != nullptr && !ZorvaEngine::Object::op_Equality(Instance, nullptr) ? Instance : nullptr;
}

void AchievementTrackerStandIn::Refresh()
{
    StandInCallLog::Record("AchievementTracker.Refresh");
}

void AchievementTrackerStandIn::RebuildGoals()
{
    StandInCallLog::Record("AchievementTracker.RebuildGoals");
    // Being static, this raises the event even when no tracker is live.
    if (GoalsRebuilt.HasHandlers())
        GoalsRebuilt.Raise();
}

void AchievementTrackerStandIn::RunReset()
{
    StandInCallLog::Record("AchievementTracker.RunReset");
}

void AchievementTrackerStandIn::PresentGoals(float delay)
{
    char line[64];
    // %g drops trailing zeros, so a delay of 2.0 is logged as "2" and 0.5 as "0.5"; expected log
    // lines must use that form.
    std::snprintf(line, sizeof(line), "AchievementTracker.PresentGoals %g", delay);
    StandInCallLog::Record(line);
}

// Without a banner link only the log line remains. With one, the goal is always added to the goal
// banner first, and the tests that follow decide only about the sound and the queueing.
void AchievementTrackerStandIn::CompleteGoal(AchievementStandIn* goal)
{
    StandInCallLog::Record("AchievementTracker.CompleteGoal " +
                           (flowtext::IsLive(goal) ? flowtext::Utf8(goal->get_name()) : std::string("null")));
    BannerLink* link = Banners::Link();
    if (link == nullptr)
        return;
    link->AddGoal(goalBanner, goal);
    // Liveness is tested before get_gameObject is called on the banner. If a second goal completes
    // while the goal banner is still queued, its text is added but no second sound or queue entry
    // follows.
    if (!flowtext::IsLive(notificationBanner) || !notificationBanner->get_gameObject()->get_activeInHierarchy() ||
        link->IsQueued(notificationBanner, goalBanner))
        return;
    // A scene without a sound manager still gets the banner, just silently.
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(completeSounds);
    link->Show(notificationBanner, goalBanner);
}

AchievementStandIn* AchievementTrackerStandIn::GoalAt(int32_t index)
{
    AchievementTrackerStandIn* tracker = Live();
    // With two active goals, indices 0 and 1 are valid, while -1 and 2 give null.
    if (tracker == nullptr || index < 0 || index >= static_cast<int32_t>(tracker->activeGoals.size()))
        return nullptr;
    AchievementStandIn* goal = tracker->activeGoals[static_cast<size_t>(index)];
    // A goal that is no longer live keeps its slot and reads as null, so the indices of the goals
    // after it do not shift.
    return flowtext::IsLive(goal) ? goal : nullptr;
}

bool AchievementTrackerStandIn::IsGoalComplete(AchievementStandIn* goal)
{
    AchievementTrackerStandIn* tracker = Live();
    // Goals are compared by pointer, so a different object with the same name does not count.
    return tracker != nullptr && std::find(tracker->completedGoals.begin(), tracker->completedGoals.end(), goal) !=
                                     tracker->completedGoals.end();
}

void AchievementTrackerStandIn::SkipGoal(AchievementStandIn* goal)
{
    AchievementTrackerStandIn* tracker = Live();
    // A goal that is already complete is left alone, so skipping it twice neither lists nor
    // announces it twice.
    if (tracker == nullptr || !flowtext::IsLive(goal) || IsGoalComplete(goal))
        return;
    // Listed before it is announced, so code that runs during the announcement already sees the
    // goal as complete.
    tracker->completedGoals.push_back(goal);
    tracker->CompleteGoal(goal);
}

void AchievementTrackerStandIn::ImportGoalPreferences(ZorvaEngine::MonoBehaviour* goal)
{
    StandInCallLog::Record("AchievementTracker.ImportGoalPreferences " +
                           (flowtext::IsLive(goal) ? flowtext::Utf8(goal->get_name()) : std::string("null")));
}

// The two goal lists are plain vectors and are not among the fields declared below, so their
// entries are marked here for the script heap's tracer.
void AchievementTrackerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (AchievementStandIn* goal : activeGoals)
        tracer.Mark(goal);
    for (AchievementStandIn* goal : completedGoals)
        tracer.Mark(goal);
}

void AchievementTrackerStandIn::Awake()
{
    // The tracker that wakes last becomes the current one.
    Instance = this;
}

void AchievementTrackerStandIn::OnDestroy()
{
    // Only the current tracker clears the pointer, so destroying an older one does not remove its
    // successor.
    if (Instance == this)
        Instance = nullptr;
}

void AchievementTrackerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<AchievementTrackerStandIn>& c)
{
    c.Field<&AchievementTrackerStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&AchievementTrackerStandIn::collectedCount>("collectedCount", scripthost::kFieldPrivate)
        .Field<&AchievementTrackerStandIn::points>("points")
        .Field<&AchievementTrackerStandIn::activeGoalCount>("activeGoalCount")
        .Field<&AchievementTrackerStandIn::anyGoalCompleted>("anyGoalCompleted")
        .Field<&AchievementTrackerStandIn::rankChanged>("rankChanged")
        .Field<&AchievementTrackerStandIn::goalBanner>("goalBanner")
        .Field<&AchievementTrackerStandIn::notificationBanner>("notificationBanner")
        .Field<&AchievementTrackerStandIn::completeSounds>("completeSounds")
        .Method<&AchievementTrackerStandIn::get_CollectedCount>("get_CollectedCount")
        .Method<&AchievementTrackerStandIn::CompleteGoal>("CompleteGoal")
        .Method<&AchievementTrackerStandIn::Awake>("Awake")
        .Method<&AchievementTrackerStandIn::OnDestroy>("OnDestroy");
}
