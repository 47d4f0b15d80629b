#pragma once
// The rank progress of the goal view.
//
// GoalSlotBar is the bar prefab's component: it only holds the anchors its slots sit on, in slot order.
// PlaceholderBehaviour carries two configured values and does nothing.
//
// GoalProgressSequencer turns completed goals into filled slots of the rank bar one at a time. The bar has one
// slot per goal the current rank needs (RankTracker: the current step's pointsNeeded), the slots already
// earned in the rank (PointsInLevel) filled. Begin builds the bar and waits `startDelay`; then the first
// completed row's marker flies into the first empty slot (`flyTime`), the goal is collected, its row removed,
// the slot filled with its effect, and after `fillPause` the goal counts towards the rank. A full bar asks
// the goal tracker for a new rank: on one the rank-up pop-up presents the rank's rewards, the bar is rebuilt
// for the new rank and the remaining completed goals go on into it; without one the sequence settles. When
// nothing is left to move the tracker rebuilds its goals; while that adds rows the sequence rechecks every
// second, then it finishes: it shows the group that leads on (after a run, in the title state, or otherwise),
// runs `onFinished` and, when the tracker has no goals any more, shows the goals-complete pop-up.
// Each phase change resets `phaseTime` and hides the three finishing groups. Begin, End, BuildSlots and
// GetPhase are for the screens that host the goal view (the goal screen, the shop's goal panel).
//
// Soundness: a bar without an empty slot counts as full (the goal goes to FinishBar, nothing waits for a
// slot that cannot come); a goal count without a bar prefab, or a bar with fewer anchors than slots, builds
// only the slots that have a place and logs a warning; a missing rank-up pop-up counts as finished. References
// are tested before use. Main thread only.
//
// GoalsCompletePopup is shown when the player has no goals left: it scales its body in with a punch, shows
// its extra group and starts its music; closing it scales the body out, hides it and, after a run, pushes
// the results screen.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <vector>

class AchievementTracker;
class GoalListPanel;
class GoalRow;
class GoalsCompletePopup;
class MusicTrack;
class RankUpPopup;
class Sound;
class StateToggle;
class TransitionGroup;

namespace ZorvaEngine
{
class Animation;
}

class GoalSlotBar : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoalSlotBar, ZorvaEngine::MonoBehaviour, "", "GoalSlotBar")
  public:
    static constexpr float kAnchorMarkRadius = 0.05f;

    // ---- Serialized ----
    scripthost::ArrayOf<ZorvaEngine::Transform*>* anchors = nullptr;

    int32_t AnchorCount() const { return anchors != nullptr ? anchors->GetLength() : 0; }
    // The editor's gizmo callback: a wire sphere at each anchor.
    void DrawAnchors();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalSlotBar>& c);
};

class PlaceholderBehaviour : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlaceholderBehaviour, ZorvaEngine::MonoBehaviour, "", "PlaceholderBehaviour")
  public:
    int32_t firstValue = 0;
    int32_t secondValue = 0;
    void Start() {}
    void Update() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlaceholderBehaviour>& c);
};

class GoalProgressSequencer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoalProgressSequencer, ZorvaEngine::MonoBehaviour, "", "GoalProgressSequencer")
  public:
    enum class Phase : int32_t
    {
        Idle = 0,
        Waiting = 1,
        Flying = 2,
        Filled = 3,
        RankingUp = 4,
        Settling = 5,
        Rechecking = 6,
        Finished = 7,
    };
    static const char* PhaseName(Phase phase);

    // The intro's delayed step (invoked by name) and the clip it plays.
    static constexpr const char* kPlayIntroEffectMethod = "PlayIntroEffect";
    static constexpr const char* kIntroClipName = "GoalIntro";
    static constexpr float kRecheckTime = 1.0f;

    // ---- Serialized, in order ----
    GoalListPanel* goalList = nullptr;
    GoalsCompletePopup* completePopup = nullptr;
    // One slot of the bar (a state toggle: filled is on).
    StateToggle* slotPrefab = nullptr;
    ZorvaEngine::Transform* barParent = nullptr;
    TransitionGroup* barGroup = nullptr;
    TransitionGroup* finishGroupAfterRun = nullptr;
    TransitionGroup* finishGroupTitle = nullptr;
    TransitionGroup* finishGroupOther = nullptr;
    RankUpPopup* rankUpPopup = nullptr;
    // Indexed by the number of slots minus 1.
    scripthost::ArrayOf<GoalSlotBar*>* barPrefabs = nullptr;
    ZorvaEngine::Animation* introAnimation = nullptr;
    Sound* introSound = nullptr;
    float introEffectDelay = 1.0f;
    float flyTime = 0.5f;
    float startDelay = 2.0f;
    float fillPause = 0.5f;
    float settleTime = 0.5f;

    // ---- State ----
    AchievementTracker* tracker = nullptr;
    std::vector<StateToggle*> slots;
    GoalRow* flyingRow = nullptr;
    StateToggle* targetSlot = nullptr;
    GoalSlotBar* bar = nullptr;
    Phase phase = Phase::Idle;
    float phaseTime = 0.0f;
    // Run when phase Finished is entered (may be empty).
    std::function<void()> onFinished;

    // ---- For the screens that host the goal view ----
    void Begin();
    void End();
    void BuildSlots();
    Phase GetPhase() const { return phase; }
    float GetPhaseTime() const { return phaseTime; }
    const std::vector<StateToggle*>& GetSlots() const { return slots; }

    // ---- Steps ----
    void SetPhase(Phase p);
    void FlyToSlot(GoalRow* row);
    void FinishBar();
    void Refill();
    void AfterRankUp();
    void PlayIntroEffect();

    void Start();
    void Update();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalProgressSequencer>& c);

  private:
    AchievementTracker* Tracker();
    // The current rank step's pointsNeeded (0 without a rank tracker or step).
    static int32_t GoalCount();
    GoalRow* CompletedRow();
};

class GoalsCompletePopup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoalsCompletePopup, ZorvaEngine::MonoBehaviour, "", "GoalsCompletePopup")
  public:
    static constexpr float kScaleTime = 0.1f;
    static constexpr float kPunchTime = 0.5f;

    // ---- Serialized, in order ----
    TransitionGroup* group = nullptr;
    ZorvaEngine::Transform* body = nullptr;
    TransitionGroup* extraGroup = nullptr;
    MusicTrack* music = nullptr;

    void Show();
    // The close button: scales the body out, then OnClosed.
    void Close();
    void OnClosed();
    void Start();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalsCompletePopup>& c);
};

void DeclareGoalProgressScriptClasses(scripthost::ModuleBuilder& m);
