#pragma once
// The measured goals: they move a float towards a target instead of counting events. DistanceGoal adds up the
// distance the player travels while its conditions hold (per segment, over a run or over all runs), HeightGoal
// keeps the best height above the ground reached in the air, TimedGoal adds up seconds that its subclasses
// measure (a belly slide, a stay upside down). Their progress is a float under the goal's name; they work in
// the per-frame update that only enabled, active entries get, and they never play the tracker's progress
// effect. A completed goal's object is switched off, so it no longer updates.

#include "Game/Progress/Achievements/EventGoals.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace goaltext
{
// String-table keys of the measured goals' description formats: {0} is the description, {1} the number and,
// for the timed goals, {2} the plural suffix.
inline constexpr const char* kDistanceRemainingFormatKey = "GOAL_FORMAT_DISTANCE_REMAINING";
inline constexpr const char* kDistanceBestFormatKey = "GOAL_FORMAT_DISTANCE_BEST";
inline constexpr const char* kHeightRemainingFormatKey = "GOAL_FORMAT_HEIGHT_REMAINING";
inline constexpr const char* kHeightBestFormatKey = "GOAL_FORMAT_HEIGHT_BEST";
inline constexpr const char* kTimeRemainingFormatKey = "GOAL_FORMAT_TIME_REMAINING";
inline constexpr const char* kTimeBestFormatKey = "GOAL_FORMAT_TIME_BEST";
// Follows a number of seconds other than 1.
inline constexpr const char* kPluralSuffix = "s";
} // namespace goaltext

class DistanceGoal : public Achievement
{
    ZORVA_SCRIPT_CLASS(DistanceGoal, Achievement, "", "DistanceGoal")
  public:
    // DistanceGoal/SegmentMode: 0 per-run segments, 2 continue from the stored value, any other value: the
    // segments of one run add up.
    enum class SegmentMode : int32_t
    {
        PerSegment = 0,
        AcrossRuns = 2,
    };
    // DistanceGoal/Motion; any other value counts as Any.
    enum class Motion : int32_t
    {
        Any = 0,
        Grounded = 1,
        Airborne = 2,
        BelowSecondSurface = 3,
        AboveSurface = 4,
    };

    // ---- Serialized, in order ----
    scripthost::ManagedString* kind = nullptr;
    scripthost::ManagedString* attachment = nullptr;
    int32_t segmentMode = 0;
    float target = 1.0f;
    int32_t motion = 0;
    bool frozenOnly = false;
    int32_t minimumPower = 0;
    float current = 0.0f;
    float best = 0.0f;
    ZorvaEngine::Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    bool hasLastPosition = false;

    scripthost::ManagedString* GetDescription() override;
    void OnEnable() override;
    void OnDisable() override { m_Listen.RemoveAll(); }
    void StoreProgress() override;
    void LoadProgress() override;
    void FillProgress() override;
    void MigrateLegacyValue(Tumblecrest::Profile& profile) override;
    bool IsDone() override;
    virtual void UpdateDistance();

    void Update() { UpdateDistance(); }
    void Accumulate();
    void ResetSegment();
    bool MotionHolds(Player* player);

    static void DeclareScriptMembers(scripthost::ClassBuilder<DistanceGoal>& c);

  protected:
    GoalListeners m_Listen;
};

// A distance without collecting any of the named collectables.
class CollectFreeDistanceGoal : public DistanceGoal
{
    ZORVA_SCRIPT_CLASS(CollectFreeDistanceGoal, DistanceGoal, "", "CollectFreeDistanceGoal")
  public:
    scripthost::ArrayOf<scripthost::ManagedString*>* collectableNames = nullptr;

    void OnEnable() override;
    void OnCollected(Player* player, Collectable* collectable);
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectFreeDistanceGoal>& c);
};

// A distance without the manager blocking the player's input (a press on the screen).
class UnblockedDistanceGoal : public DistanceGoal
{
    ZORVA_SCRIPT_CLASS(UnblockedDistanceGoal, DistanceGoal, "", "UnblockedDistanceGoal")
  public:
    void OnEnable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UnblockedDistanceGoal>& c);
};

class HeightGoal : public Achievement
{
    ZORVA_SCRIPT_CLASS(HeightGoal, Achievement, "", "HeightGoal")
  public:
    // ---- Serialized, in order ----
    scripthost::ManagedString* kind = nullptr;
    float target = 1.0f;
    float best = 0.0f;
    // The height of this frame.
    float current = 0.0f;

    scripthost::ManagedString* GetDescription() override;
    void StoreProgress() override;
    void LoadProgress() override;
    void FillProgress() override;
    void MigrateLegacyValue(Tumblecrest::Profile& profile) override;
    bool IsDone() override;
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<HeightGoal>& c);
};

class TimedGoal : public Achievement
{
    ZORVA_SCRIPT_CLASS(TimedGoal, Achievement, "", "TimedGoal")
  public:
    // ---- Serialized, in order ----
    bool cumulative = false;
    // Seconds.
    float target = 10.0f;
    float current = 0.0f;
    float best = 0.0f;

    scripthost::ManagedString* GetDescription() override;
    void StoreProgress() override;
    void LoadProgress() override;
    void FillProgress() override;
    void MigrateLegacyValue(Tumblecrest::Profile& profile) override;
    bool IsDone() override;

    // The only way the goal advances; its subclasses measure the seconds.
    void AddTime(float seconds);
    void ResetTime() { current = 0.0f; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<TimedGoal>& c);
};

// Seconds of a belly slide that still has time left.
class BellyslideTimeGoal : public TimedGoal
{
    ZORVA_SCRIPT_CLASS(BellyslideTimeGoal, TimedGoal, "", "BellyslideTimeGoal")
  public:
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BellyslideTimeGoal>& c);
};

// Seconds with the player rolled between 135 and 225 degrees (both included).
class UpsideDownTimeGoal : public TimedGoal
{
    ZORVA_SCRIPT_CLASS(UpsideDownTimeGoal, TimedGoal, "", "UpsideDownTimeGoal")
  public:
    scripthost::ManagedString* kind = nullptr;

    void Update();
    static bool IsUpsideDown(float roll) { return roll >= 135.0f && roll <= 225.0f; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpsideDownTimeGoal>& c);
};

void DeclareMeasuredGoalClasses(scripthost::ModuleBuilder& m);
