/*
 * Builds the rows of the goal list from the tracker's active goals, keeps them current, and ties
 * the goal screen to its sequencer. The vector `rows` is kept in display order, and both placing
 * and removing a row count on that order. Enabling the panel rebuilds the list and starts
 * listening to the tracker. A full rebuild and a single addition both go through AddRow, which
 * hands the new row to RefreshRow for its text and colour.
 */
#include "Game/UI/Screens/GoalList.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/World/MenuWidgets.h"

#include <algorithm>

using screens::Present;

namespace goallist
{
// Gives 0 when no game manager is live. The callers here test for 3, 4 and 5, so 0 counts as the
// front end.
int32_t GameStateNumber()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? static_cast<int32_t>(manager->get_gameState()) : 0;
}

void SetObjectActive(ZorvaEngine::Component* component, bool on)
{
    if (Present(component))
        component->get_gameObject()->SetActive(on);
}

// A from-tween of the transform's local position: it jumps to `from` and slides back to where it is now.
void SlideFrom(ZorvaEngine::Transform* transform, ZorvaEngine::Vector3 from, float duration)
{
    TweenConfig* config = TweenConfig::Create()->AddLocalPositionProperty(from, false);
    TweenRunner::StartFromTween(transform, duration, config);
}
} // namespace goallist

// ---- GoalRow

void GoalRow::Setup(Achievement* shown)
{
    goal = shown;
    // HasRow matches rows by this name and not by the goal pointer, so both are set together.
    goalName = Present(shown) ? shown->get_name() : nullptr;
    if (Present(rowBehaviour))
        rowBehaviour->set_enabled(false);
    Refresh();
}

void GoalRow::Refresh()
{
    if (Present(label) && Present(goal))
        label->SetText(goal->GetDescription());
}

void GoalRow::SetHighlighted(bool on)
{
    if (Present(highlight))
        highlight->SetState(on);
}

void GoalRow::DeclareScriptMembers(scripthost::ClassBuilder<GoalRow>& c)
{
    c.Field<&GoalRow::label>("label")
        .Field<&GoalRow::completeMarker>("completeMarker")
        .Field<&GoalRow::newBadge>("newBadge")
        .Field<&GoalRow::rowBehaviour>("rowBehaviour")
        .Field<&GoalRow::highlight>("highlight")
        .Field<&GoalRow::goal>("goal", scripthost::kFieldPrivate)
        .Field<&GoalRow::goalName>("goalName", scripthost::kFieldPrivate)
        .Method<&GoalRow::Setup>("Setup")
        .Method<&GoalRow::Refresh>("Refresh")
        .Method<&GoalRow::SetHighlighted>("SetHighlighted")
        .Method<&GoalRow::GetGoal>("GetGoal")
        .Method<&GoalRow::GetGoalName>("GetGoalName");
}

// ---- GoalListPanel

void GoalListPanel::OnEnable()
{
    if (Present(frontEndOnly))
    {
        const int32_t state = goallist::GameStateNumber();
        frontEndOnly->SetActive(state != 5 && state != 4);
    }
    // Tracker rebuilds that came while the panel was disabled were not heard, so the list is made
    // anew here.
    Rebuild();
    if (!m_Listening)
    {
        // The handler holds `this`, so OnDisable has to remove it. It ignores the list it is
        // handed, since Rebuild reads the tracker's own. m_Listening keeps a repeated enable from
        // adding a second handler, whose token would overwrite the first and leave that one
        // impossible to remove.
        m_RebuiltToken =
            AchievementTracker::GoalsRebuilt.Add([this](const std::vector<Achievement*>&) { OnGoalsRebuilt(); });
        m_Listening = true;
    }
}

void GoalListPanel::OnDisable()
{
    if (m_Listening)
        AchievementTracker::GoalsRebuilt.Remove(m_RebuiltToken);
    m_Listening = false;
}

void GoalListPanel::OnGoalsRebuilt()
{
    Rebuild();
}

void GoalListPanel::Show()
{
    if (AchievementTracker* tracker = AchievementTracker::Live())
        if (auto* banner = dynamic_cast<AchievementBanner*>(tracker->completionNotice); Present(banner))
            banner->ClearAndHide();
    if (Present(group))
        group->Show();
    // DeactivateRows may have switched the rows off, as the sequencer does for a rank-up popup
    // with rewards.
    ActivateRows();
}

void GoalListPanel::Hide()
{
    if (Present(group))
        group->Hide();
}

void GoalListPanel::ActivateRows()
{
    for (GoalRow* row : rows)
        if (Present(row))
            row->get_gameObject()->SetActive(true);
}

void GoalListPanel::DeactivateRows()
{
    for (GoalRow* row : rows)
        if (Present(row))
            row->get_gameObject()->SetActive(false);
}

void GoalListPanel::Close()
{
    const int32_t state = goallist::GameStateNumber();
    if (state == 3 || state == 4)
        Hide();
    else if (MenuManager* menu = MenuManager::Live())
        menu->Back();
}

ZorvaEngine::Vector3 GoalListPanel::OriginPosition() const
{
    return Present(rowOrigin) ? rowOrigin->get_localPosition() : ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f);
}

void GoalListPanel::ClearRows()
{
    for (GoalRow* row : rows)
        if (Present(row))
            ZorvaEngine::Object::Destroy(row->get_gameObject());
    rows.clear();
}

// Places the rows by a running offset: with the origin at y 0 and the default spacing of 60 it
// goes 0, -60, -120. Nothing slides here, unlike in Populate.
void GoalListPanel::Rebuild()
{
    ClearRows();
    AchievementTracker* tracker = AchievementTracker::Live();
    ZorvaEngine::Vector3 position = OriginPosition();
    if (tracker != nullptr)
    {
        // A copy: building rows marks goals seen, which leaves the list as it is, but a row's set-up may not.
        const std::vector<Achievement*> goals = tracker->ActiveGoals;
        for (Achievement* goal : goals)
        {
            AddRow(goal, position);
            position.y -= rowSpacing;
        }
    }
    if (Present(emptyMessage))
        emptyMessage->SetActive(tracker == nullptr || tracker->ActiveGoals.empty());
}

// Appends the row to `rows`, so callers have to add goals from top to bottom. Gives null and
// leaves the list unchanged when the prefab, the goal or the cloned GoalRow is missing.
GoalRow* GoalListPanel::AddRow(Achievement* goal, ZorvaEngine::Vector3 offset)
{
    if (!Present(rowPrefab) || !Present(goal))
        return nullptr;
    ZorvaEngine::Transform* own = get_transform();
    auto* row =
        dynamic_cast<GoalRow*>(ZorvaEngine::Object::Instantiate(rowPrefab, own->get_position(), own->get_rotation()));
    if (!Present(row))
        return nullptr;
    ZorvaEngine::Transform* transform = row->get_transform();
    transform->set_parent(own);
    transform->set_localPosition(transform->get_localPosition() + offset);
    transform->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
    row->Setup(goal);
    goallist::SetObjectActive(row->completeMarker, goal->IsDone());
    // IsNew has to be read before MarkSeen below, or the badge would not show on the goal's first
    // row.
    goallist::SetObjectActive(row->newBadge, goal->IsNew());
    goal->MarkSeen(false);
    RefreshRow(row);
    rows.push_back(row);
    return row;
}

void GoalListPanel::RefreshRow(GoalRow* row)
{
    if (!Present(row) || !Present(row->goal))
        return;
    Achievement* goal = row->goal;
    if (Present(row->label))
        row->label->SetText(goal->GetDescription());
    const bool complete = goal->IsDone();
    // This only switches the marker on and the badge off; the opposite states are set by AddRow
    // when the row is made.
    if (complete)
    {
        goallist::SetObjectActive(row->completeMarker, true);
        goallist::SetObjectActive(row->newBadge, false);
    }
    if (!Present(row->label))
        return;
    // A complete goal with tintComplete off takes neither branch, even if it is not available, and
    // so keeps the colour it has.
    if (tintComplete && complete)
        row->label->SetColor(completeColour);
    else if (!complete && !goal->IsAvailable())
        row->label->SetColor(lockedColour);
}

void GoalListPanel::RefreshRows()
{
    // The switch stops this pass alone; AddRow calls RefreshRow directly, so new rows are filled
    // regardless.
    if (!refreshEnabled)
        return;
    for (GoalRow* row : rows)
        RefreshRow(row);
}

bool GoalListPanel::HasRow(Achievement* goal)
{
    const std::string name = Present(goal) ? flowtext::Utf8(goal->get_name()) : std::string();
    return std::any_of(rows.begin(), rows.end(),
                       [&](GoalRow* row) { return Present(row) && flowtext::Utf8(row->goalName) == name; });
}

// Handles one goal per call, so each new row gets its own slide and sound. The sequencer calls
// again after a pause until this returns false.
bool GoalListPanel::Populate()
{
    AchievementTracker* tracker = AchievementTracker::Live();
    if (tracker == nullptr)
        return false;
    const std::vector<Achievement*> goals = tracker->ActiveGoals;
    for (Achievement* goal : goals)
    {
        if (!Present(goal) || HasRow(goal))
            continue;
        ZorvaEngine::Vector3 position = OriginPosition();
        // Counted from the rows already there, so it must be worked out before AddRow lengthens
        // the list: with two rows and a spacing of 60, the new one goes 120 below the origin.
        position.y -= rowSpacing * static_cast<float>(rows.size());
        GoalRow* row = AddRow(goal, position);
        if (SoundManager* sound = SoundManager::Live())
            sound->Play(addSound);
        if (row != nullptr)
            goallist::SlideFrom(row->get_transform(), position + entryOffset, entryTime);
        return true;
    }
    return false;
}

// Walks the list with `position` at each row's old place. With rows A, B and C at y 0, -60 and
// -120, removing A sets B to 0 and slides it from -60, and sets C to -60 and slides it from -120.
// A row that is not in the list moves nothing, but its object is still destroyed.
void GoalListPanel::RemoveRow(GoalRow* row)
{
    ZorvaEngine::Vector3 position = OriginPosition();
    bool found = false;
    for (GoalRow* each : rows)
    {
        if (each == row)
            found = true;
        else if (found && Present(each))
        {
            ZorvaEngine::Transform* transform = each->get_transform();
            ZorvaEngine::Vector3 raised = transform->get_localPosition();
            raised.y += rowSpacing;
            // The new place must be written before SlideFrom, because the slide ends where the
            // transform stands when it is started.
            transform->set_localPosition(raised);
            goallist::SlideFrom(transform, position, entryTime);
        }
        position.y -= rowSpacing;
    }
    // Erased after the loop, since the removed row still has to count as one step of `position`.
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    if (Present(row))
        ZorvaEngine::Object::Destroy(row->get_gameObject());
}

GoalRow* GoalListPanel::FindCompletedRow()
{
    for (GoalRow* row : rows)
        if (Present(row) && Present(row->goal) && row->goal->IsDone())
            return row;
    return nullptr;
}

// An index outside the list, such as -1, switches all highlights off.
void GoalListPanel::Highlight(int32_t index)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (Present(rows[i]))
            rows[i]->SetHighlighted(static_cast<int32_t>(i) == index);
}

// `rows` is a plain vector that DeclareScriptMembers does not declare, so its rows are marked here
// for the script host's collector.
void GoalListPanel::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (GoalRow* row : rows)
        tracer.Mark(row);
}

void GoalListPanel::DeclareScriptMembers(scripthost::ClassBuilder<GoalListPanel>& c)
{
    c.Field<&GoalListPanel::rowPrefab>("rowPrefab")
        .Field<&GoalListPanel::rowOrigin>("rowOrigin")
        .Field<&GoalListPanel::group>("group")
        .Field<&GoalListPanel::emptyMessage>("emptyMessage")
        .Field<&GoalListPanel::frontEndOnly>("frontEndOnly")
        .Field<&GoalListPanel::addSound>("addSound")
        .Field<&GoalListPanel::refreshEnabled>("refreshEnabled")
        .Field<&GoalListPanel::rowSpacing>("rowSpacing")
        .Field<&GoalListPanel::entryTime>("entryTime")
        .Field<&GoalListPanel::entryOffset>("entryOffset")
        .Field<&GoalListPanel::lockedColour>("lockedColour")
        .Field<&GoalListPanel::completeColour>("completeColour")
        .Field<&GoalListPanel::tintComplete>("tintComplete")
        .Method<&GoalListPanel::Show>("Show")
        .Method<&GoalListPanel::Hide>("Hide")
        .Method<&GoalListPanel::ActivateRows>("ActivateRows")
        .Method<&GoalListPanel::DeactivateRows>("DeactivateRows")
        .Method<&GoalListPanel::Close>("Close")
        .Method<&GoalListPanel::Rebuild>("Rebuild")
        .Method<&GoalListPanel::Populate>("Populate")
        .Method<&GoalListPanel::RemoveRow>("RemoveRow")
        .Method<&GoalListPanel::FindCompletedRow>("FindCompletedRow")
        .Method<&GoalListPanel::RefreshRows>("RefreshRows")
        .Method<&GoalListPanel::RefreshRow>("RefreshRow")
        .Method<&GoalListPanel::Highlight>("Highlight")
        .Method<&GoalListPanel::OnEnable>("OnEnable")
        .Method<&GoalListPanel::OnDisable>("OnDisable");
}

// ---- GoalScreen

void GoalScreen::OnShow()
{
    MenuScreen::OnShow();
    if (Present(sequencer))
        sequencer->Begin();
}

void GoalScreen::OnHide()
{
    MenuScreen::OnHide();
    if (Present(sequencer))
        sequencer->End();
}

bool GoalScreen::OnBackKey()
{
    // Tested first, so that after a run the key is swallowed even when the sequence has finished.
    // Without a sequencer it is swallowed too.
    if (goallist::GameStateNumber() == 5)
        return true;
    if (Present(sequencer) && sequencer->GetPhase() == GoalProgressSequencer::Phase::Finished)
        return MenuScreen::OnBackKey();
    return true;
}

void GoalScreen::DeclareScriptMembers(scripthost::ClassBuilder<GoalScreen>& c)
{
    c.Field<&GoalScreen::sequencer>("sequencer");
}

void DeclareGoalListScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GoalRow>();
    m.Class<GoalListPanel>();
    m.Class<GoalScreen>();
}
