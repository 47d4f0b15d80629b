/*
 * Runs the timed sequence that flies completed goals into the rank bar one by one, ranks the
 * player up when the bar is full, and refills the goal list. Begin builds the bar and enters
 * Waiting; from then on Update compares phaseTime with the current phase's delay and moves on
 * through FlyToSlot, FinishBar and Refill until Finished, or until End returns it to Idle. Phase
 * changes go through SetPhase, which restarts the clock and applies what the new phase shows. The
 * popup for an empty goal list is a separate behaviour, opened on entering Finished.
 */
#include "Game/UI/Screens/GoalProgress.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/Tween/GoPath.h"
#include "Game/Tween/GoTweenCollections.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Screens/RankUpPopup.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/World/MenuWidgets.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

#include <memory>
#include <string>

using screens::Present;

namespace goalprogress
{
int32_t GameStateNumber()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? static_cast<int32_t>(manager->get_gameState()) : 0;
}

void ShowGroup(TransitionGroup* group)
{
    if (Present(group))
        group->Show();
}

void HideGroup(TransitionGroup* group)
{
    if (Present(group))
        group->Hide();
}

void Warn(const std::string& text)
{
    ZorvaEngine::Debug::LogWarning(flowtext::Str(text));
}

std::shared_ptr<GoPath> ScalePath(float from, float to)
{
    return std::make_shared<GoPath>(
        std::vector<ZorvaEngine::Vector3>{ZorvaEngine::Vector3(from, from, from), ZorvaEngine::Vector3(to, to, to)},
        true);
}
} // namespace goalprogress

// ---- GoalSlotBar and PlaceholderBehaviour

void GoalSlotBar::DrawAnchors()
{
    for (int32_t i = 0; i < AnchorCount(); ++i)
        if (ZorvaEngine::Transform* anchor = (*anchors)[i]; Present(anchor))
            ZorvaEngine::Gizmos::DrawWireSphere(anchor->get_position(), kAnchorMarkRadius);
}

void GoalSlotBar::DeclareScriptMembers(scripthost::ClassBuilder<GoalSlotBar>& c)
{
    c.Field<&GoalSlotBar::anchors>("anchors").Method<&GoalSlotBar::DrawAnchors>("OnDrawGizmos");
}

void PlaceholderBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<PlaceholderBehaviour>& c)
{
    c.Field<&PlaceholderBehaviour::firstValue>("firstValue")
        .Field<&PlaceholderBehaviour::secondValue>("secondValue")
        .Method<&PlaceholderBehaviour::Start>("Start")
        .Method<&PlaceholderBehaviour::Update>("Update");
}

// ---- GoalProgressSequencer

const char* GoalProgressSequencer::PhaseName(Phase p)
{
    // There is no default, so a compiler can warn when a phase is added without a name here. A
    // value that matches no case gives "?".
    switch (p)
    {
    case Phase::Idle:
        return "Idle";
    case Phase::Waiting:
        return "Waiting";
    case Phase::Flying:
        return "Flying";
    case Phase::Filled:
        return "Filled";
    case Phase::RankingUp:
        return "RankingUp";
    case Phase::Settling:
        return "Settling";
    case Phase::Rechecking:
        return "Rechecking";
    case Phase::Finished:
        return "Finished";
    }
    return "?";
}

// The cached tracker is looked up again once it is no longer live. The result can still be null,
// so callers test it before use.
AchievementTracker* GoalProgressSequencer::Tracker()
{
    if (!flowtext::IsLive(tracker))
        tracker = AchievementTracker::Live();
    return tracker;
}

// The number of slots the current rank step needs, or 0 without a live rank tracker or a step. It
// is read anew on each call because a rank-up can change the step.
int32_t GoalProgressSequencer::GoalCount()
{
    RankTracker* ranks = RankTracker::Instance;
    RankStep* step = flowtext::IsLive(ranks) ? ranks->CurrentStep() : nullptr;
    return step != nullptr ? step->pointsNeeded : 0;
}

GoalRow* GoalProgressSequencer::CompletedRow()
{
    GoalRow* row = Present(goalList) ? goalList->FindCompletedRow() : nullptr;
    return Present(row) ? row : nullptr;
}

void GoalProgressSequencer::Start()
{
    goalprogress::HideGroup(finishGroupAfterRun);
    tracker = AchievementTracker::Live();
}

// Starts over each time: the old bar is destroyed, and the old slots, which were parented to its
// anchors, are dropped from the list. With no slot made, whatever the reason, the bar's group is
// hidden.
void GoalProgressSequencer::BuildSlots()
{
    if (Present(bar))
        ZorvaEngine::Object::Destroy(bar->get_gameObject());
    bar = nullptr;
    slots.clear();
    RankTracker* ranks = RankTracker::Instance;
    const int32_t n = GoalCount();
    const int32_t filled = flowtext::IsLive(ranks) ? ranks->PointsInLevel : 0;

    const int32_t prefabs = barPrefabs != nullptr ? barPrefabs->GetLength() : 0;
    // Bars are stored by goal count, so the one for 3 goals sits at index 2. A count beyond the
    // array gives a warning below, while a count of 0 passes silently.
    GoalSlotBar* prefab = n >= 1 && n <= prefabs ? (*barPrefabs)[n - 1] : nullptr;
    if (Present(prefab))
    {
        bar = dynamic_cast<GoalSlotBar*>(ZorvaEngine::Object::Instantiate(prefab));
        if (Present(bar))
        {
            ZorvaEngine::Transform* transform = bar->get_transform();
            transform->set_parent(barParent);
            transform->set_localPosition(ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f));
            transform->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        }
        else
            bar = nullptr;
    }
    else if (n >= 1)
        goalprogress::Warn("GoalProgressSequencer: no bar prefab for " + std::to_string(n) + " goals");

    ZorvaEngine::Transform* own = get_transform();
    for (int32_t i = 0; i < GoalCount(); ++i)
    {
        if (bar == nullptr)
            break;
        ZorvaEngine::Transform* anchor = i < bar->AnchorCount() ? (*bar->anchors)[i] : nullptr;
        if (!Present(anchor))
        {
            goalprogress::Warn("GoalProgressSequencer: the bar for " + std::to_string(n) +
                               " goals has no anchor for slot " + std::to_string(i + 1));
            // Stopping instead of skipping keeps `slots` without gaps, so that slot i stands for
            // point i + 1 of the level.
            break;
        }
        if (!Present(slotPrefab))
            break;
        auto* slot = dynamic_cast<StateToggle*>(
            ZorvaEngine::Object::Instantiate(slotPrefab, own->get_position(), own->get_rotation()));
        if (!Present(slot))
            break;
        ZorvaEngine::Transform* transform = slot->get_transform();
        transform->set_parent(anchor);
        transform->set_localPosition(ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f));
        transform->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        // With 3 goals and 1 point in the level, slot 0 starts filled and slots 1 and 2 start
        // empty.
        slot->SetState(i < filled);
        slots.push_back(slot);
    }
    if (slots.empty())
        goalprogress::HideGroup(barGroup);
    else
        goalprogress::ShowGroup(barGroup);
}

void GoalProgressSequencer::Begin()
{
    Tracker();
    // The list shows for the whole sequence (the last End hid it).
    if (Present(goalList))
        goalList->Show();
    BuildSlots();
    SetPhase(Phase::Waiting);
    // Invoke finds the method by its name, so the constant must be the one it is registered under
    // in DeclareScriptMembers. The intro sound is played by that method too, so without an active
    // animation object neither is started.
    if (Present(introAnimation) && introAnimation->get_gameObject()->get_activeInHierarchy())
        Invoke(flowtext::Str(kPlayIntroEffectMethod), introEffectDelay);
}

// The profile is saved whatever phase the sequence was stopped in. Returning to Idle also hides
// the finish groups and lets the next Begin enter Waiting with a fresh clock.
void GoalProgressSequencer::End()
{
    if (Present(goalList))
        goalList->Hide();
    goalprogress::HideGroup(barGroup);
    GameStateStore::SaveProfile();
    SetPhase(Phase::Idle);
}

void GoalProgressSequencer::PlayIntroEffect()
{
    if (SoundManager* sound = SoundManager::Live())
        sound->Play(introSound);
    if (Present(introAnimation))
        introAnimation->Play(flowtext::Str(kIntroClipName));
}

// Entering the phase that is already current does nothing at all, not even restart the clock;
// Refill depends on knowing this. All three finish groups are hidden on each change, so at most
// the one chosen under Finished is visible.
void GoalProgressSequencer::SetPhase(Phase p)
{
    if (p == phase)
        return;
    phase = p;
    phaseTime = 0.0f;
    goalprogress::HideGroup(finishGroupAfterRun);
    goalprogress::HideGroup(finishGroupOther);
    goalprogress::HideGroup(finishGroupTitle);
    switch (p)
    {
    case Phase::Flying:
        // The rows may still be switched off from the rank-up popup, and the marker about to fly
        // belongs to one of them.
        if (Present(goalList))
            goalList->ActivateRows();
        break;
    case Phase::Settling:
    case Phase::Rechecking:
        if (Present(goalList))
            goalList->Show();
        break;
    case Phase::Finished:
    {
        if (Present(goalList))
            goalList->Show();
        const int32_t state = goalprogress::GameStateNumber();
        // State 5 is after a run and 1 picks the title group. Other states, including 0 when no
        // manager is live, take finishGroupOther.
        goalprogress::ShowGroup(state == 5 ? finishGroupAfterRun : state == 1 ? finishGroupTitle : finishGroupOther);
        if (onFinished)
            onFinished();
        AchievementTracker* goals = Tracker();
        if (goals != nullptr && goals->ActiveGoals.empty() && Present(completePopup))
            completePopup->Show();
        break;
    }
    default:
        break;
    }
}

// Takes the first slot that is not yet filled, so the bar fills in order. The row and the slot are
// remembered because the goal is collected only when the Flying phase ends in Update.
void GoalProgressSequencer::FlyToSlot(GoalRow* row)
{
    StateToggle* slot = nullptr;
    for (StateToggle* each : slots)
        if (Present(each) && !each->GetState())
        {
            slot = each;
            break;
        }
    if (slot == nullptr)
    {
        // No empty slot: the bar is as good as full.
        FinishBar();
        return;
    }
    flyingRow = row;
    targetSlot = slot;
    if (Present(row) && Present(row->completeMarker))
    {
        // A world position is used because the marker and the slot have different parents. The
        // tween lasts flyTime, the same time Update waits in Flying, so the marker arrives as the
        // row is removed. Without a marker the phase still takes that long.
        TweenConfig* config = TweenConfig::Create()->AddPositionProperty(slot->get_transform()->get_position(), false);
        config->SetIterations(1);
        TweenRunner::StartTween(row->completeMarker->get_transform(), flyTime, config);
    }
    slot->PlaySound();
    SetPhase(Phase::Flying);
}

// The tracker decides whether the rank changes. If it does, RankingUp waits for the popup; if not,
// the sequence settles and refills the list.
void GoalProgressSequencer::FinishBar()
{
    AchievementTracker* goals = Tracker();
    if (goals != nullptr && goals->CheckRankChange())
    {
        if (Present(rankUpPopup))
        {
            // When the popup has rewards to show, the rows stay off until the sequence next enters
            // Flying or shows the list again.
            if (rankUpPopup->BuildRewards() && Present(goalList))
                goalList->DeactivateRows();
            rankUpPopup->Show();
        }
        SetPhase(Phase::RankingUp);
        return;
    }
    SetPhase(Phase::Settling);
}

void GoalProgressSequencer::AfterRankUp()
{
    BuildSlots();
    StuntTracker::ActivateInstance();
}

void GoalProgressSequencer::Refill()
{
    if (AchievementTracker* goals = Tracker())
        goals->RebuildGoals();
    if (Present(goalList) && goalList->Populate())
    {
        SetPhase(Phase::Rechecking);
        // SetPhase ignores a change to the current phase, so from the second added row on it would
        // leave the clock running. Without this reset Refill would then run on every update
        // instead of once per kRecheckTime.
        phaseTime = 0.0f;
        return;
    }
    SetPhase(Phase::Finished);
}

void GoalProgressSequencer::Update()
{
    phaseTime += ZorvaEngine::Time::get_deltaTime();
    switch (phase)
    {
    case Phase::Waiting:
        if (phaseTime >= startDelay)
        {
            if (GoalRow* row = CompletedRow())
                FlyToSlot(row);
            else
                Refill();
        }
        break;
    case Phase::Flying:
        if (phaseTime >= flyTime)
        {
            AchievementTracker* goals = Tracker();
            // The goal is read from the row, so it must be collected before RemoveRow destroys the
            // row's object.
            if (goals != nullptr && Present(flyingRow))
                goals->CollectGoal(flyingRow->GetGoal());
            if (Present(goalList))
                goalList->RemoveRow(flyingRow);
            flyingRow = nullptr;
            if (Present(targetSlot))
            {
                // Marks the slot as taken, so the next FlyToSlot moves on to the one after it.
                targetSlot->SetState(true);
                targetSlot->SpawnChild();
            }
            SetPhase(Phase::Filled);
        }
        break;
    case Phase::Filled:
        if (phaseTime >= fillPause)
        {
            RankTracker* ranks = RankTracker::Instance;
            if (flowtext::IsLive(ranks))
                ranks->PointsInLevel += 1;
            GoalRow* row = nullptr;
            // The point is added first, so the test sees the new total. With 3 goals needed, going
            // from 1 to 2 lets the next completed row fly, while going from 2 to 3 ends in
            // FinishBar. Further completed rows then wait until the rank-up is over.
            if (flowtext::IsLive(ranks) && ranks->PointsInLevel < GoalCount())
                row = CompletedRow();
            if (row != nullptr)
                FlyToSlot(row);
            else
                FinishBar();
        }
        break;
    case Phase::RankingUp:
        if (!Present(rankUpPopup) || rankUpPopup->IsFinished())
        {
            // The slots must be rebuilt for the new rank step before another row flies, as
            // FlyToSlot looks for an empty one among them. A missing popup counts as finished.
            AfterRankUp();
            GoalRow* row = GoalCount() > 0 ? CompletedRow() : nullptr;
            if (row != nullptr)
                FlyToSlot(row);
            else
            {
                if (AchievementTracker* goals = Tracker())
                    goals->RebuildGoals();
                if (Present(goalList))
                    goalList->Show();
                SetPhase(Phase::Settling);
            }
        }
        break;
    case Phase::Settling:
        if (phaseTime > settleTime)
            Refill();
        break;
    case Phase::Rechecking:
        if (phaseTime >= kRecheckTime)
            Refill();
        break;
    case Phase::Idle:
    case Phase::Finished:
        break;
    }
}

void GoalProgressSequencer::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // The slots live in a plain vector that is not declared as a script field, so they are marked
    // here; the bar, the flying row and the target slot are declared fields.
    for (StateToggle* slot : slots)
        tracer.Mark(slot);
}

void GoalProgressSequencer::DeclareScriptMembers(scripthost::ClassBuilder<GoalProgressSequencer>& c)
{
    using S = GoalProgressSequencer;
    c.Field<&S::goalList>("goalList")
        .Field<&S::completePopup>("completePopup")
        .Field<&S::slotPrefab>("slotPrefab")
        .Field<&S::barParent>("barParent")
        .Field<&S::barGroup>("barGroup")
        .Field<&S::finishGroupAfterRun>("finishGroupAfterRun")
        .Field<&S::finishGroupTitle>("finishGroupTitle")
        .Field<&S::finishGroupOther>("finishGroupOther")
        .Field<&S::rankUpPopup>("rankUpPopup")
        .Field<&S::barPrefabs>("barPrefabs")
        .Field<&S::introAnimation>("introAnimation")
        .Field<&S::introSound>("introSound")
        .Field<&S::tracker>("tracker", scripthost::kFieldPrivate)
        .Field<&S::flyingRow>("flyingRow", scripthost::kFieldPrivate)
        .Field<&S::targetSlot>("targetSlot", scripthost::kFieldPrivate)
        .Field<&S::bar>("bar", scripthost::kFieldPrivate)
        .Field<&S::introEffectDelay>("introEffectDelay")
        .Field<&S::flyTime>("flyTime")
        .Field<&S::startDelay>("startDelay")
        .Field<&S::fillPause>("fillPause")
        .Field<&S::settleTime>("settleTime")
        .Field<&S::phase>("phase", scripthost::kFieldPrivate)
        .Field<&S::phaseTime>("phaseTime", scripthost::kFieldPrivate)
        .Method<&S::Begin>("Begin")
        .Method<&S::End>("End")
        .Method<&S::BuildSlots>("BuildSlots")
        .Method<&S::FinishBar>("FinishBar")
        .Method<&S::Refill>("Refill")
        .Method<&S::AfterRankUp>("AfterRankUp")
        .Method<&S::PlayIntroEffect>(kPlayIntroEffectMethod)
        .Method<&S::Start>("Start")
        .Method<&S::Update>("Update");
}

// ---- GoalsCompletePopup

void GoalsCompletePopup::Start()
{
    goalprogress::HideGroup(group);
    goalprogress::HideGroup(extraGroup);
}

// The body grows from scale 0 to 1, and the chain starts the punch only after that. The punch is
// relative, so its 0.2 is added to the scale reached by then.
void GoalsCompletePopup::Show()
{
    goalprogress::ShowGroup(group);
    if (Present(body))
    {
        TweenConfig* grow = TweenConfig::Create()->AddScalePathProperty(goalprogress::ScalePath(0.0f, 1.0f));
        grow->ease = GoEase::Linear;
        TweenConfig* kick = TweenConfig::Create()->AddScaleProperty(ZorvaEngine::Vector3(0.2f, 0.2f, 0.2f), true);
        kick->ease = GoEase::Punch;
        GoTweenChain* chain = GoTweenChain::Create();
        chain->Append(GoTween::Create(body, kScaleTime, grow));
        chain->Append(GoTween::Create(body, kPunchTime, kick));
        chain->Play();
    }
    goalprogress::ShowGroup(extraGroup);
    if (SoundManager* sound = SoundManager::Live())
        sound->SetMusic(music);
}

void GoalsCompletePopup::Close()
{
    // Without a body there is nothing to shrink and no tween to report its end, so the closing
    // step runs at once.
    if (!Present(body))
    {
        OnClosed();
        return;
    }
    TweenConfig* shrink = TweenConfig::Create()->AddScalePathProperty(goalprogress::ScalePath(1.0f, 0.0f));
    shrink->ease = GoEase::Linear;
    // The handler captures nothing and gets the popup as its target, which it tests again because
    // the popup may be gone by the time the tween ends.
    shrink->OnComplete(GoTweenHandler::Create(
        [](scripthost::ManagedObject* target, AbstractGoTween*)
        {
            if (auto* popup = dynamic_cast<GoalsCompletePopup*>(target); Present(popup))
                popup->OnClosed();
        },
        this));
    TweenRunner::StartTween(body, kScaleTime, shrink);
}

// After a run (state 5) closing leads on to the result screen. In other states, or without a
// manager or a result screen, only the group is hidden.
void GoalsCompletePopup::OnClosed()
{
    goalprogress::HideGroup(group);
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager == nullptr || goalprogress::GameStateNumber() != 5)
        return;
    auto* results = dynamic_cast<MenuScreen*>(manager->resultScreen);
    if (MenuManager* menu = MenuManager::Live(); menu != nullptr && Present(results))
        menu->Push(results);
}

void GoalsCompletePopup::DeclareScriptMembers(scripthost::ClassBuilder<GoalsCompletePopup>& c)
{
    c.Field<&GoalsCompletePopup::group>("group")
        .Field<&GoalsCompletePopup::body>("body")
        .Field<&GoalsCompletePopup::extraGroup>("extraGroup")
        .Field<&GoalsCompletePopup::music>("music")
        .Method<&GoalsCompletePopup::Show>("Show")
        .Method<&GoalsCompletePopup::Close>("Close")
        .Method<&GoalsCompletePopup::OnClosed>("OnClosed")
        .Method<&GoalsCompletePopup::Start>("Start");
}

void DeclareGoalProgressScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GoalSlotBar>();
    m.Class<PlaceholderBehaviour>();
    m.Class<GoalProgressSequencer>();
    m.Class<GoalsCompletePopup>();
}
