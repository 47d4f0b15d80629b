#pragma once
// Achievement: the base of the achievement goals, small behaviours that listen to game events and move a
// progress value towards a target. Everything a goal remembers lives in the game-state store under keys built
// from its object name (the progress key is the name, the state key the name and a fixed suffix), so a prefab
// and its live copy under the tracker share their data. The state is absent for a new goal, 1 once seen and 2
// once collected. A goal listens only while its entry is enabled and its object active: OnEnable adds its
// handlers, OnDisable removes the same ones.
//
// CountingGoal: the integer-counting base of the event goals. Per run (cumulative false) the counter restarts
// at every run start; cumulative goals continue from their best value. A goal that reaches its target
// completes: its progress is filled and stored, its object is switched off (so it stops listening) and its
// tracker announces it.
//
// Missing objects (items, tracker, player, manager) skip the step that needs them. Main thread only.

#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class AchievementTracker;
class Item;

namespace Tumblecrest
{
class Profile;
}

// The player forms a goal may ask for.
enum class PlayerFormRequirement : int32_t
{
    Any = 0,
    Snowball = 1,
};

// The goals' fixed texts.
namespace goaltext
{
inline constexpr const char* kStateSuffix = "_GoalState";
// String-table keys of the two description formats: {0} is the description, {1} the number.
inline constexpr const char* kRemainingFormatKey = "GOAL_FORMAT_REMAINING";
inline constexpr const char* kBestFormatKey = "GOAL_FORMAT_BEST";
inline constexpr const char* kCompletedEventPrefix = "GoalCompleted_";
inline constexpr const char* kAnalyticsCategory = "Goals";
inline constexpr const char* kRankEventText = "RankUp";
inline constexpr const char* kFormErrorText = "Unknown player form requirement: ";
// The format with {0} and {1} replaced by the two arguments; any other brace (a malformed placeholder, one
// beyond the two arguments) stays as it is.
std::string ApplyFormat(const std::string& format, const std::string& arg0, const std::string& arg1);
// The same with any number of arguments: {n} becomes argument n when there is one, else it stays as it is.
std::string ApplyFormat(const std::string& format, std::initializer_list<std::string> args);
} // namespace goaltext

// The stored goal states.
namespace GoalState
{
inline constexpr int32_t kSeen = 1;
inline constexpr int32_t kCollected = 2;
} // namespace GoalState

class Achievement : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Achievement, ZorvaEngine::MonoBehaviour, "", "Achievement")
  public:
    // ---- Serialized, in order ----
    // String-table key of the goal's text.
    scripthost::ManagedString* descriptionKey = nullptr;
    // Two alternative item requirements, and items every one of which must be selected.
    Item* requiredItemA = nullptr;
    Item* requiredItemB = nullptr;
    scripthost::ArrayOf<Item*>* requiredItems = nullptr;
    // Set by the tracker on its live entries.
    AchievementTracker* tracker = nullptr;
    // Every bit must be in the tracker's availability mask.
    int32_t requiredFeatures = 0;
    int32_t requiredRank = 0;
    int32_t levelA = 0;
    int32_t levelB = 0;

    // ---- Virtual operations, in slot order ----
    virtual scripthost::ManagedString* GetDescription();
    virtual void OnDisable() {}
    virtual void OnEnable() {}
    virtual void StoreProgress() = 0;
    virtual void LoadProgress() = 0;
    virtual void FillProgress() = 0;
    virtual void MigrateLegacyValue(Tumblecrest::Profile& profile) = 0;
    virtual void Complete();
    virtual bool IsDone() = 0;
    virtual bool IsAvailable();

    AchievementTracker* get_Tracker() { return tracker; }
    void set_Tracker(AchievementTracker* value) { tracker = value; }

    std::string GetProgressKey();
    std::string GetStateKey();
    bool IsNew();
    void MarkSeen(bool forget);
    bool IsCollected();
    void SetCollected(bool collected);
    void ClearProgress();
    void Reload() { LoadProgress(); }
    void SaveProgress();
    bool DependsOnItem(Item* item);
    // Moves the goal's old preferences (its state, then its own value) into the profile.
    void ImportPreferences(Tumblecrest::Profile& profile);

    static bool MeetsItemRequirement(Item* item, int32_t level);
    static bool PlayerKindMatches(Player* player, scripthost::ManagedString* name);
    static bool PlayerHasAttachment(Player* player, scripthost::ManagedString* name);
    static bool PlayerFormMatches(Player* player, int32_t form);
    // The shared power test: the player's power level is at least the minimum.
    static bool PowerPasses(Player* player, int32_t minimum);
    // The text is empty or equals the object's name exactly.
    static bool NameMatches(scripthost::ManagedString* text, scripthost::ManagedString* objectName);
    // Kind or attachment (any-of) / kind and attachment.
    static bool KindOrAttachment(Player* player, scripthost::ManagedString* kind, scripthost::ManagedString* attachment,
                                 bool anyOf);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Achievement>& c);
};

class CountingGoal : public Achievement
{
    ZORVA_SCRIPT_CLASS(CountingGoal, Achievement, "", "CountingGoal")
  public:
    // ---- Serialized, in order ----
    bool cumulative = false;
    int32_t target = 1;
    int32_t current = 0;
    int32_t best = 0;

    scripthost::ManagedString* GetDescription() override;
    void StoreProgress() override;
    void LoadProgress() override;
    void FillProgress() override;
    void MigrateLegacyValue(Tumblecrest::Profile& profile) override;
    bool IsDone() override;

    void AddProgress(int32_t amount);
    void ResetCount() { current = 0; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<CountingGoal>& c);
};
