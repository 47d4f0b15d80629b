#pragma once
// The goal list and the goal screen.
//
// GoalRow is the root behaviour of the row prefab: it shows one active goal (its text, a completion marker,
// a badge while the goal is new, a highlighted look) and is matched to its goal by the goal's object name.
//
// GoalListPanel lists the goal tracker's active goals, one row each, stacked from `rowOrigin` downwards by
// `rowSpacing`. A rebuild makes every row anew at once; the goal progress sequencer removes completed rows
// one by one (the rows below slide up into the gap) and adds the rows of new goals one at a time (each slides
// in from `entryOffset` below its place). A goal is new only until its first row has been built. The text of
// a complete goal takes `completeColour` when `tintComplete` is set, the text of a goal that is neither
// complete nor available takes `lockedColour`; other texts keep their colour. While enabled the panel
// rebuilds whenever the tracker does. It is the goal panel the tracker shows and hides (GoalPanelView).
//
// GoalScreen is the menu screen that hosts the sequencer: showing it begins the sequence, hiding it ends it,
// and the back key is held back after a run and until the sequence has finished.
//
// Missing parts (the tracker, the group, the banner, the markers, a row's label) are tested before use and
// skipped. The slides are tweens of the tween library's update; a configuration is made for every tween.
// Main thread only.

#include "Game/Player/GameEvent.h"
#include "Game/Progress/Achievements/GoalPanelView.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class Achievement;
class GoalProgressSequencer;
class Sound;
class StateToggle;
class TransitionGroup;

namespace Toolkit
{
class UITextWidget;
}

class GoalRow : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoalRow, ZorvaEngine::MonoBehaviour, "", "GoalRow")
  public:
    // ---- Serialized, in order ----
    Toolkit::UITextWidget* label = nullptr;
    // Its object is active while the goal is complete; the sequencer flies its transform into the rank bar.
    ZorvaEngine::Component* completeMarker = nullptr;
    // Its object is active while the goal has not been seen.
    ZorvaEngine::Component* newBadge = nullptr;
    // A behaviour of the row that Setup switches off.
    ZorvaEngine::Behaviour* rowBehaviour = nullptr;
    // The highlighted look (on or off).
    StateToggle* highlight = nullptr;
    Achievement* goal = nullptr;
    scripthost::ManagedString* goalName = nullptr;

    void Setup(Achievement* shown);
    // The label shows the goal's text.
    void Refresh();
    void SetHighlighted(bool on);
    Achievement* GetGoal() const { return goal; }
    scripthost::ManagedString* GetGoalName() const { return goalName; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalRow>& c);
};

class GoalListPanel : public ZorvaEngine::MonoBehaviour, public GoalPanelView
{
    ZORVA_SCRIPT_CLASS(GoalListPanel, ZorvaEngine::MonoBehaviour, "", "GoalListPanel")
  public:
    // ---- Serialized, in order ----
    GoalRow* rowPrefab = nullptr;
    ZorvaEngine::Transform* rowOrigin = nullptr;
    TransitionGroup* group = nullptr;
    ZorvaEngine::GameObject* emptyMessage = nullptr;
    // Switched off after a run and while paused (optional).
    ZorvaEngine::GameObject* frontEndOnly = nullptr;
    Sound* addSound = nullptr;
    std::vector<GoalRow*> rows;
    bool refreshEnabled = true;
    float rowSpacing = 60.0f;
    float entryTime = 1.0f;
    ZorvaEngine::Vector3 entryOffset{0.0f, -10.0f, 0.0f};
    ZorvaEngine::Color lockedColour{0.5f, 0.5f, 0.5f, 1.0f};
    ZorvaEngine::Color completeColour{0.3f, 0.9f, 0.3f, 1.0f};
    bool tintComplete = false;

    // Clears and hides the tracker's goal banner, shows the group and switches the rows on.
    void Show() override;
    void Hide() override;
    void ActivateRows();
    void DeactivateRows();
    // The close button: hides the panel during a run (running or paused), else goes back a screen.
    void Close();
    void Rebuild();
    // Adds the row of the first active goal that has none, sliding in; false when every goal has its row.
    bool Populate();
    // Removes the row (destroying its object); the rows below it slide up into the gap.
    void RemoveRow(GoalRow* row);
    // The first row, in display order, whose goal is complete; null when none is.
    GoalRow* FindCompletedRow();
    void RefreshRows();
    void RefreshRow(GoalRow* row);
    void Highlight(int32_t index);
    bool HasRow(Achievement* goal);
    GoalRow* AddRow(Achievement* goal, ZorvaEngine::Vector3 offset);
    void OnGoalsRebuilt();

    void OnEnable();
    void OnDisable();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalListPanel>& c);

  private:
    void ClearRows();
    ZorvaEngine::Vector3 OriginPosition() const;
    GameEvent<const std::vector<Achievement*>&>::Token m_RebuiltToken = 0;
    bool m_Listening = false;
};

class GoalScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(GoalScreen, MenuScreen, "", "GoalScreen")
  public:
    // ---- Serialized, in order (after the screen's) ----
    GoalProgressSequencer* sequencer = nullptr;

    void OnShow() override;
    void OnHide() override;
    // Swallowed after a run and while the sequence runs; once it has finished, the screen goes back.
    bool OnBackKey() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalScreen>& c);
};

void DeclareGoalListScriptClasses(scripthost::ModuleBuilder& m);
