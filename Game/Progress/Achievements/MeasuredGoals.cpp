/*
 * Advances goals whose progress is a float by sampling the current player frame by frame. An
 * update tests the player, changes the measured value, then calls Complete once the target is
 * reached or SaveProgress while it is not. StoreProgress and LoadProgress carry the value through
 * GameStateStore under the goal's progress key, and IsDone compares that stored number, not the
 * live one, with the target. Distance goals also listen to events that break a segment, so what
 * OnEnable subscribes has to be released again when the goal is disabled. Descriptions put the
 * live or best value, rounded, into a localized format.
 */
#include "Game/Progress/Achievements/MeasuredGoals.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Profile.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <string>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

namespace
{
std::string Description(scripthost::ManagedString* key)
{
    return LanguageManager::Text(Utf8(key));
}

scripthost::ManagedString* Formatted(const char* formatKey, const std::string& d, int32_t number)
{
    return Str(goaltext::ApplyFormat(LanguageManager::Text(formatKey), {d, std::to_string(number)}));
}

scripthost::ManagedString* FormattedTime(const char* formatKey, const std::string& d, int32_t number)
{
    // The suffix is empty for exactly 1 and the plural ending otherwise, so 0 and 5 both take it.
    // It is passed as a third argument even when empty, because the time formats refer to {2}.
    const std::string suffix = number == 1 ? "" : goaltext::kPluralSuffix;
    return Str(goaltext::ApplyFormat(LanguageManager::Text(formatKey), {d, std::to_string(number), suffix}));
}

// A paused run still counts as in progress, so TimedGoal keeps describing the remaining time while
// the game is paused.
bool RunInProgress()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr &&
           (manager->state == SlopeGameManager::State::Playing || manager->state == SlopeGameManager::State::Paused);
}

// Returns null for a missing player as well as for a missing motor, so callers need a single null
// check.
CircleCollider* MotorOfPlayer(Player* player)
{
    CircleCollider* motor = IsLive(player) ? player->GetMotor() : nullptr;
    return IsLive(motor) ? motor : nullptr;
}

// Dereferences the player without a check; callers must have tested it with IsLive first.
Vector3 WorldPositionOf(Player* player)
{
    return player->get_transform()->get_position();
}
} // namespace

// ---- DistanceGoal ----

scripthost::ManagedString* DistanceGoal::GetDescription()
{
    const std::string d = Description(descriptionKey);
    // A target of 1 or less has no useful number to show, so the plain description is enough even
    // before the goal is done.
    if (IsDone() || target <= 1.0f)
        return Str(d);
    // Segments that add up show what remains even at zero, while a per-segment goal does so once a
    // segment has begun. Rounding up keeps the number at 1 or more until the target is reached:
    // target 500 and current 120.4 leave 379.6, shown as 380.
    if (segmentMode != static_cast<int32_t>(SegmentMode::PerSegment) || current > 0.0f)
        return Formatted(goaltext::kDistanceRemainingFormatKey, d, Mathf::CeilToInt(target - current));
    // Reached between segments of a per-segment goal. The best is rounded down so that it does not
    // claim distance not yet travelled: 99.8 shows as 99.
    if (best > 0.0f)
        return Formatted(goaltext::kDistanceBestFormatKey, d, Mathf::FloorToInt(best));
    return Str(d);
}

void DistanceGoal::OnEnable()
{
    // A change of form replaces the player object, so the segment ends here and the last position
    // of the old player is not measured against the new one.
    m_Listen.Add(Player::Transformed, [this](Player*, Player*) { ResetSegment(); });
}

void DistanceGoal::StoreProgress()
{
    // Takes the larger value so that a short new segment does not overwrite a longer stored one:
    // current 30 with best 80 stores 80.
    GameStateStore::SetFloat(GetProgressKey(), std::max(current, best));
}

void DistanceGoal::LoadProgress()
{
    best = GameStateStore::GetFloat(GetProgressKey());
    // Continuing across runs starts from the stored total; the other modes start at zero and keep
    // the stored value as best. Dropping the last position stops the first step from spanning the
    // gap since the previous run.
    current = segmentMode == static_cast<int32_t>(SegmentMode::AcrossRuns) ? best : 0.0f;
    hasLastPosition = false;
}

void DistanceGoal::FillProgress()
{
    // StoreProgress writes the larger of current and best, so filling current is enough for the
    // stored value to reach the target.
    current = target;
}

void DistanceGoal::MigrateLegacyValue(Tumblecrest::Profile& profile)
{
    profile.ImportFloatPref(GetProgressKey());
}

bool DistanceGoal::IsDone()
{
    return GameStateStore::GetFloat(GetProgressKey()) >= target;
}

void DistanceGoal::UpdateDistance()
{
    Player* p = Player::current;
    // All conditions must hold in the same frame. IsLive comes first because the tests after it
    // work on the player, and a dead or missing player ends the segment through the else branch.
    const bool holds = IsLive(p) && PlayerKindMatches(p, kind) && PlayerHasAttachment(p, attachment) &&
                       (!frozenOnly || dynamic_cast<PlayerSkierFrozen*>(p) != nullptr) && MotionHolds(p) &&
                       PowerPasses(p, minimumPower);
    if (holds)
        Accumulate();
    else
        ResetSegment();
}

bool DistanceGoal::MotionHolds(Player* player)
{
    // Grounded and Airborne are not exact opposites: a player without a live motor fails both. The
    // two surface cases likewise fail without terrain, while an unlisted value places no condition
    // on motion.
    switch (static_cast<Motion>(motion))
    {
    case Motion::Grounded:
    {
        CircleCollider* motor = MotorOfPlayer(player);
        return motor != nullptr && motor->IsGrounded();
    }
    case Motion::Airborne:
    {
        CircleCollider* motor = MotorOfPlayer(player);
        return motor != nullptr && !motor->IsGrounded();
    }
    case Motion::BelowSecondSurface:
    {
        TerrainWorld* world = TerrainWorld::Get(0);
        return IsLive(world) && world->IsAtOrBelowSurface(WorldPositionOf(player));
    }
    case Motion::AboveSurface:
    {
        TerrainWorld* world = TerrainWorld::Get(0);
        return IsLive(world) && world->IsAboveSurface(WorldPositionOf(player));
    }
    default:
        return true;
    }
}

void DistanceGoal::Accumulate()
{
    Player* p = Player::current;
    if (!IsLive(p))
        return;
    const Vector3 pos = WorldPositionOf(p);
    // The first frame of a segment just records where it starts, since there is no earlier point
    // to measure from. From (0, 0, 0) to (3, 4, 0) the next frame then adds 5.
    if (!hasLastPosition)
    {
        lastPosition = pos;
        hasLastPosition = true;
        return;
    }
    current += Vector3::Distance(lastPosition, pos);
    lastPosition = pos;
    if (current >= target)
    {
        // Best is capped at the target, whereas current may overshoot it by part of the last step.
        best = target;
        Complete();
    }
    else
        SaveProgress();
}

void DistanceGoal::ResetSegment()
{
    // Forgetting the position in every mode keeps ground covered while the conditions failed out
    // of the total, even where current itself is kept.
    hasLastPosition = false;
    if (segmentMode == static_cast<int32_t>(SegmentMode::PerSegment))
    {
        // Best must take the segment's length before current is cleared, or the segment is lost.
        // With best 50 and current 80 this leaves best 80 and current 0.
        best = std::max(best, current);
        current = 0.0f;
    }
}

void DistanceGoal::DeclareScriptMembers(scripthost::ClassBuilder<DistanceGoal>& c)
{
    using G = DistanceGoal;
    // The names and their order match the serialized block in the header; keep both in step when a
    // field is added or moved.
    c.Field<&G::kind>("kind")
        .Field<&G::attachment>("attachment")
        .Field<&G::segmentMode>("segmentMode")
        .Field<&G::target>("target")
        .Field<&G::motion>("motion")
        .Field<&G::frozenOnly>("frozenOnly")
        .Field<&G::minimumPower>("minimumPower")
        .Field<&G::current>("current")
        .Field<&G::best>("best")
        .Field<&G::lastPosition>("lastPosition")
        .Field<&G::hasLastPosition>("hasLastPosition")
        .Method<&G::UpdateDistance>("UpdateDistance")
        .Method<&G::Update>("Update")
        .Method<&G::Accumulate>("Accumulate")
        .Method<&G::ResetSegment>("ResetSegment")
        .Method<&G::MotionHolds>("MotionHolds");
}

// ---- CollectFreeDistanceGoal ----

void CollectFreeDistanceGoal::OnEnable()
{
    // The base subscription has to stay, or a change of form would no longer end the segment.
    DistanceGoal::OnEnable();
    m_Listen.Add(Collectable::Collected,
                 [this](Player* player, Collectable* collectable) { OnCollected(player, collectable); });
}

void CollectFreeDistanceGoal::OnCollected(Player*, Collectable* collectable)
{
    // Without a label or a list there is nothing to compare, so the event leaves the segment
    // alone. Names are compared exactly, including case, and null entries in the list are skipped.
    if (!IsLive(collectable) || collectable->label == nullptr || collectableNames == nullptr)
        return;
    for (int32_t i = 0; i < collectableNames->GetLength(); ++i)
        if (scripthost::ManagedString* name = (*collectableNames)[i];
            name != nullptr && name->text == collectable->label->text)
        {
            ResetSegment();
            return;
        }
}

void CollectFreeDistanceGoal::DeclareScriptMembers(scripthost::ClassBuilder<CollectFreeDistanceGoal>& c)
{
    c.Field<&CollectFreeDistanceGoal::collectableNames>("collectableNames");
}

// ---- UnblockedDistanceGoal ----

void UnblockedDistanceGoal::OnEnable()
{
    DistanceGoal::OnEnable();
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager == nullptr)
        return;
    // The token identifies this one handler, which captures the goal, so it must be removed when
    // the goal stops listening. Without a live manager at enable time nothing is subscribed here.
    const auto token = manager->Pressed.Add([this](Player*) { ResetSegment(); });
    m_Listen.AddRemover(
        [manager, token]
        {
            // The manager can be destroyed before the goal is disabled, so it is tested again at
            // removal time instead of relying on the earlier check.
            if (IsLive(manager))
                manager->Pressed.Remove(token);
        });
}

void UnblockedDistanceGoal::DeclareScriptMembers(scripthost::ClassBuilder<UnblockedDistanceGoal>&) {}

// ---- HeightGoal ----

scripthost::ManagedString* HeightGoal::GetDescription()
{
    const std::string d = Description(descriptionKey);
    if (IsDone())
        return Str(d);
    // Heights below 1 are treated as nothing to show. In the air, target 20 and current 7.5 leave
    // 12.5, shown as 13; on the ground, a best of 12.9 shows as 12.
    if (current >= 1.0f)
        return Formatted(goaltext::kHeightRemainingFormatKey, d, Mathf::CeilToInt(target - current));
    if (best >= 1.0f)
        return Formatted(goaltext::kHeightBestFormatKey, d, Mathf::FloorToInt(best));
    return Str(d);
}

void HeightGoal::StoreProgress()
{
    GameStateStore::SetFloat(GetProgressKey(), best);
}

void HeightGoal::LoadProgress()
{
    // Current is not restored, because Update works it out afresh.
    best = GameStateStore::GetFloat(GetProgressKey());
}

void HeightGoal::FillProgress()
{
    best = target;
}

void HeightGoal::MigrateLegacyValue(Tumblecrest::Profile& profile)
{
    profile.ImportFloatPref(GetProgressKey());
}

bool HeightGoal::IsDone()
{
    return GameStateStore::GetFloat(GetProgressKey()) >= target;
}

void HeightGoal::Update()
{
    // Cleared before the early returns, so a grounded, missing or non-matching player leaves no
    // stale height for the description.
    current = 0.0f;
    Player* p = Player::current;
    if (!IsLive(p) || !PlayerKindMatches(p, kind))
        return;
    CircleCollider* motor = MotorOfPlayer(p);
    if (motor == nullptr || motor->IsGrounded())
        return;
    TerrainWorld* world = TerrainWorld::Get(0);
    const Vector3 pos = WorldPositionOf(p);
    float ground = 0.0f;
    if (!IsLive(world) || !world->SampleGround(pos.x, ground))
        return;
    // Height is measured from the ground directly under the player's x, not from the take-off
    // point. Progress is saved just when this beats the best, so the way down causes no writes: at
    // y 15 over ground at 4 the height is 11.
    current = pos.y - ground;
    if (current <= best)
        return;
    best = current;
    if (best >= target)
        Complete();
    else
        SaveProgress();
}

void HeightGoal::DeclareScriptMembers(scripthost::ClassBuilder<HeightGoal>& c)
{
    using G = HeightGoal;
    c.Field<&G::kind>("kind")
        .Field<&G::target>("target")
        .Field<&G::best>("best")
        .Field<&G::current>("current")
        .Method<&G::Update>("Update");
}

// ---- TimedGoal ----

scripthost::ManagedString* TimedGoal::GetDescription()
{
    const std::string d = Description(descriptionKey);
    if (IsDone())
        return Str(d);
    // Between runs a goal that is not cumulative has no running count, so it falls through to the
    // best time instead.
    if (cumulative || RunInProgress())
    {
        const int32_t k = Mathf::CeilToInt(target - current);
        // Hides the number until it drops below the target. With target 10, current 0.4 rounds up
        // to 10 and shows the plain text, while current 1.2 shows 9.
        if (static_cast<float>(k) >= target)
            return Str(d);
        return FormattedTime(goaltext::kTimeRemainingFormatKey, d, k);
    }
    if (best > 0.0f)
        return FormattedTime(goaltext::kTimeBestFormatKey, d, Mathf::FloorToInt(best));
    return Str(d);
}

void TimedGoal::StoreProgress()
{
    GameStateStore::SetFloat(GetProgressKey(), current);
}

void TimedGoal::LoadProgress()
{
    best = GameStateStore::GetFloat(GetProgressKey());
    // A cumulative goal resumes from the stored seconds; otherwise the count starts at zero and
    // the stored value serves as best.
    current = cumulative ? best : 0.0f;
}

void TimedGoal::FillProgress()
{
    current = target;
}

void TimedGoal::MigrateLegacyValue(Tumblecrest::Profile& profile)
{
    profile.ImportFloatPref(GetProgressKey());
}

bool TimedGoal::IsDone()
{
    return GameStateStore::GetFloat(GetProgressKey()) >= target;
}

void TimedGoal::AddTime(float seconds)
{
    // Time is added before the test, so the frame that crosses the target completes the goal: 9.99
    // plus 0.02 passes a target of 10, and best is set to exactly 10.
    current += seconds;
    if (current >= target)
    {
        best = target;
        Complete();
    }
    else
        SaveProgress();
}

void TimedGoal::DeclareScriptMembers(scripthost::ClassBuilder<TimedGoal>& c)
{
    using G = TimedGoal;
    c.Field<&G::cumulative>("cumulative")
        .Field<&G::target>("target")
        .Field<&G::current>("current")
        .Field<&G::best>("best")
        .Method<&G::AddTime>("AddTime")
        .Method<&G::ResetTime>("ResetTime");
}

// ---- BellyslideTimeGoal ----

void BellyslideTimeGoal::Update()
{
    // The cast gives null for a player in another form, so just the belly slide adds time, and it
    // stops adding once its remaining time reaches zero.
    auto* slide = dynamic_cast<PlayerSkierBellyslide*>(Player::current);
    if (IsLive(slide) && slide->RemainingTime() > 0.0f)
        AddTime(ZorvaEngine::Time::get_deltaTime());
}

void BellyslideTimeGoal::DeclareScriptMembers(scripthost::ClassBuilder<BellyslideTimeGoal>& c)
{
    c.Method<&BellyslideTimeGoal::Update>("Update");
}

// ---- UpsideDownTimeGoal ----

void UpsideDownTimeGoal::Update()
{
    Player* p = Player::current;
    if (!IsLive(p) || !PlayerKindMatches(p, kind))
        return;
    // The test takes the z angle in degrees: 180 counts, 90 does not. Frames outside the range add
    // nothing but keep the time gathered so far.
    if (IsUpsideDown(p->get_transform()->get_eulerAngles().z))
        AddTime(ZorvaEngine::Time::get_deltaTime());
}

void UpsideDownTimeGoal::DeclareScriptMembers(scripthost::ClassBuilder<UpsideDownTimeGoal>& c)
{
    c.Field<&UpsideDownTimeGoal::kind>("kind").Method<&UpsideDownTimeGoal::Update>("Update");
}

// A new measured goal class needs its own entry here to be declared to the script host; the bases
// are listed ahead of the classes derived from them.
void DeclareMeasuredGoalClasses(scripthost::ModuleBuilder& m)
{
    m.Class<DistanceGoal>();
    m.Class<CollectFreeDistanceGoal>();
    m.Class<UnblockedDistanceGoal>();
    m.Class<HeightGoal>();
    m.Class<TimedGoal>();
    m.Class<BellyslideTimeGoal>();
    m.Class<UpsideDownTimeGoal>();
}
