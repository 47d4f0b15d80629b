#pragma once
// AchievementTracker: the scene behaviour that keeps the short list of active goal entries (three by default),
// each a live copy of a goal prefab parented under the tracker. The prefabs come from every item's News list
// and from the tracker's own list, in priority order. A rebuild drops the unfinished entries and refills the
// list: the items' goals, the bought upgrades' goals, the own goals (available ones, then any), and when the
// list is still short, any goal of the selected items and of the other items. A done entry keeps its place
// until it is collected. Collected goals are counted, and the count drives the player's rank (RankTracker).
// A completed entry hides the goal panel, joins the goal banner's list and, when the notification banner's
// object is active and does not queue the goal banner yet, a completion sound plays and the goal banner is
// queued. The banner and its message sit above the goals and are reached through BannerLink.
//
// Missing objects (items, the store, the player, the game-state manager, the particle system, the panel) are
// tested before use; a missing one skips that step. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>
#include <vector>

class Achievement;
class Item;
class ItemGroup;
class Sound;

class AchievementTracker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AchievementTracker, ZorvaEngine::MonoBehaviour, "", "AchievementTracker")
  public:
    static constexpr const char* kHidePanelMethod = "HidePanel";
    static constexpr int32_t kDebugAdvanceSteps = 999;

    // The tracker that woke last.
    static AchievementTracker* Instance;
    // The live instance, or null.
    static AchievementTracker* Live();
    // Raised after every rebuild with the active list, when it has handlers.
    static inline GameEvent<const std::vector<Achievement*>&> GoalsRebuilt;

    // ---- Serialized, in order ----
    // The goal list panel (a behaviour offering GoalPanelView).
    ZorvaEngine::MonoBehaviour* goalPanel = nullptr;
    // The goal banner message (AchievementBanner) and the notification banner that presents it.
    ZorvaEngine::MonoBehaviour* completionNotice = nullptr;
    ZorvaEngine::MonoBehaviour* banner = nullptr;
    scripthost::ArrayOf<Achievement*>* ownGoals = nullptr;
    ZorvaEngine::ParticleSystem* progressEffectPrefab = nullptr;
    scripthost::ArrayOf<Sound*>* completionSounds = nullptr;
    int32_t maxActive = 3;
    int32_t maxItemGoals = 1;
    int32_t totalLimit = 12;
    bool IsLimited = false;

    // ---- State ----
    std::vector<Achievement*> ActiveGoals;
    ZorvaEngine::ParticleSystem* progressEffect = nullptr;
    int32_t CollectedCount = 0;
    int32_t AvailabilityMask = 0;
    bool RankChanged = false;

    void Awake();
    void OnDestroy();

    void RebuildGoals();
    void ReloadGoals();
    void OnGoalCompleted(Achievement* goal);
    void CollectGoal(Achievement* goal);
    void SyncWithStore();
    void RecountCollected();
    void RecountAndRebuild();
    bool CheckRankChange();
    bool IsGoalActive(Achievement* goal);
    int32_t CountDoneEntries();
    void PlayProgressEffect();
    void StopProgressEffect();
    void ShowPanel();
    void HidePanel();
    void ShowPanelFor(float seconds);
    void RemoveUnfinished();
    void UpdateAvailabilityMask();
    // The goals' prefabs, given as a list, go into the active list (see RebuildGoals); the owner is not used.
    void AddGoals(const std::vector<Achievement*>& goals, Item* owner, int32_t takeLimit, int32_t listLimit,
                  bool force);
    void AddGoalsOfGroup(ItemGroup* group, int32_t listLimit);

    // ---- Debug ----
    void CompleteEverything();
    void DebugCompleteAll();
    // Completes and removes (and destroys) active entries until the next rank is reached.
    void DebugAdvanceRank();

    int32_t get_CollectedCount() const { return CollectedCount; }
    int32_t get_AvailabilityMask() const { return AvailabilityMask; }
    bool get_IsLimited() const { return IsLimited; }
    bool get_RankChanged() const { return RankChanged; }

    // The goals of an item's News list, and of the own list (entries that are not goals left out).
    static std::vector<Achievement*> GoalsOf(Item* item);
    std::vector<Achievement*> OwnGoals();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementTracker>& c);

  private:
    void DestroyEntryAt(size_t index);
    // Every goal prefab of every item of every group, then the own goals.
    std::vector<Achievement*> AllPrefabs();
};
