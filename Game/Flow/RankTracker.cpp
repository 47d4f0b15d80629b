/*
 * Turns the number of collected goals into a 1-based rank by spending it on the serialized
 * thresholds one after another, then stores the rank and announces it. Level and PointsInLevel are
 * only as fresh as the last Recompute, so it has to run again after the collected goals change and
 * before CurrentStep is asked. Awake publishes the tracker through Instance and OnDestroy
 * withdraws it.
 */
#include "Game/Flow/RankTracker.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GoalLink.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Progress/GameStateStore.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

RankTracker* RankTracker::Instance = nullptr;
GameEvent<> RankTracker::RankChanged;

RankStep* RankStep::Create(int32_t pointsNeeded)
{
    auto* step = scripthost::Heap::New<RankStep>(&scripthost::ClassOf<RankStep>());
    step->pointsNeeded = pointsNeeded;
    return step;
}

void RankStep::DeclareScriptMembers(scripthost::ClassBuilder<RankStep>& c)
{
    c.Flags(kSerializableClassFlag).Field<&RankStep::pointsNeeded>("pointsNeeded").Field<&RankStep::nameKey>("nameKey");
}

void RankRewardRecord::DeclareScriptMembers(scripthost::ClassBuilder<RankRewardRecord>& c)
{
    c.Flags(kSerializableClassFlag).Field<&RankRewardRecord::rank>("rank").Field<&RankRewardRecord::amount>("amount");
}

void RankTracker::Recompute()
{
    // Both values restart here, so repeated calls do not add up. With thresholds 3, 4, 5 and 8
    // goals: 8 - 3 leaves 5, 5 - 4 leaves 1, and level 3 equals the count, so the walk ends with 1
    // point over.
    Level = 1;
    PointsInLevel = GoalLink::CollectedCount();
    const int32_t count = GetStepCount();
    while (Level < count)
    {
        RankStep* step = (*steps)[Level - 1];
        // A null entry costs 0 points and is passed at once.
        const int32_t needed = step != nullptr ? step->pointsNeeded : 0;
        if (PointsInLevel < needed)
            break;
        PointsInLevel -= needed;
        ++Level;
    }
    // Stored before the event, so a handler that reads the store finds the new rank.
    GameStateStore::SetInt(GameConstants::kRankKey, Level);
    RankChanged.Raise();
}

RankStep* RankTracker::CurrentStep()
{
    if (Level < 1 || Level > GetStepCount())
        return nullptr;
    return (*steps)[Level - 1];
}

void RankTracker::Awake()
{
    Instance = this;
}

void RankTracker::OnDestroy()
{
    // A tracker that has since replaced this one stays published.
    if (Instance == this)
        Instance = nullptr;
}

void RankTracker::DeclareScriptMembers(scripthost::ClassBuilder<RankTracker>& c)
{
    c.Field<&RankTracker::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&RankTracker::steps>("steps")
        .Field<&RankTracker::rankRewards>("rankRewards")
        .Field<&RankTracker::Level>("Level", scripthost::kFieldPrivate)
        .Field<&RankTracker::PointsInLevel>("PointsInLevel", scripthost::kFieldPrivate)
        .Method<&RankTracker::Recompute>("Recompute")
        .Method<&RankTracker::get_RankUpPending>("get_RankUpPending")
        .Method<&RankTracker::set_RankUpPending>("set_RankUpPending")
        .Method<&RankTracker::Awake>("Awake")
        .Method<&RankTracker::OnDestroy>("OnDestroy");
}

void DeclareRankScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<RankStep>();
    m.Class<RankRewardRecord>();
    m.Class<RankTracker>();
}
