/*
 * Decides when a goal may be offered and turns counted events into stored progress. Questions such
 * as IsDone and IsCollected are answered from GameStateStore, while current and best are working
 * values of one object that reach the store through SaveProgress. AddProgress raises them and ends
 * in SaveProgress or, at the target, in Complete, which fills, stores, switches the object off and
 * then calls the tracker. IsAvailable combines the rank, the tracker's feature mask and the item
 * store. The static player tests treat an empty text as no condition.
 */
#include "Game/Progress/Achievements/Achievement.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Profile.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <algorithm>
#include <cctype>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;

namespace goaltext
{
// Works in one pass over the format, so braces inside an inserted argument are not expanded again.
// Only a single digit is recognised: "{1} left: {0}" with "Jump" and "3" gives "3 left: Jump",
// while "{7}" or "{10}" is copied through.
std::string ApplyFormat(const std::string& format, std::initializer_list<std::string> args)
{
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '9' && static_cast<size_t>(format[i + 1] - '0') < args.size())
        {
            out += *(args.begin() + (format[i + 1] - '0'));
            // Together with the loop's own increment this steps over all three characters of the
            // placeholder.
            i += 2;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::string ApplyFormat(const std::string& format, const std::string& arg0, const std::string& arg1)
{
    return ApplyFormat(format, {arg0, arg1});
}
} // namespace goaltext

namespace
{
// Without a live rank tracker the rank counts as 0, so a goal with a positive requiredRank stays
// unavailable.
int32_t GoalRank()
{
    return IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
}

bool IsBlank(scripthost::ManagedString* text)
{
    return text == nullptr || text->text.empty();
}
} // namespace

// ---- Achievement ----

scripthost::ManagedString* Achievement::GetDescription()
{
    return get_name();
}

std::string Achievement::GetProgressKey()
{
    return Utf8(get_name());
}

std::string Achievement::GetStateKey()
{
    return GetProgressKey() + goaltext::kStateSuffix;
}

// Tests whether the key exists, not its value, so MarkSeen(true) makes a goal new again.
bool Achievement::IsNew()
{
    return !GameStateStore::HasKey(GetStateKey());
}

// Forgetting deletes the whole state, a collected mark included, but leaves the progress. Marking
// writes only when no state exists; otherwise each SaveProgress would turn a collected goal (2)
// back into a seen one (1).
void Achievement::MarkSeen(bool forget)
{
    const std::string key = GetStateKey();
    if (forget)
        GameStateStore::DeleteKey(key);
    else if (!GameStateStore::HasKey(key))
        GameStateStore::SetInt(key, GoalState::kSeen);
}

bool Achievement::IsCollected()
{
    return GameStateStore::GetIntOrDefault(GetStateKey(), 0) > GoalState::kSeen;
}

// Uncollecting lowers only a collected goal to seen. A goal without a state is left alone, so it
// still counts as new.
void Achievement::SetCollected(bool collected)
{
    if (collected)
        GameStateStore::SetInt(GetStateKey(), GoalState::kCollected);
    else if (IsCollected())
        GameStateStore::SetInt(GetStateKey(), GoalState::kSeen);
}

// Removes the stored value only: the state key stays, and a live goal keeps its counters in memory
// until Reload.
void Achievement::ClearProgress()
{
    GameStateStore::DeleteKey(GetProgressKey());
}

void Achievement::SaveProgress()
{
    MarkSeen(false);
    StoreProgress();
}

// Fills before saving because IsDone of a counting goal reads the store. On an inactive object the
// progress is still stored, but the method stops there, so nothing is announced and a second call
// does not announce the goal twice.
void Achievement::Complete()
{
    FillProgress();
    SaveProgress();
    ZorvaEngine::GameObject* object = get_gameObject();
    if (!IsLive(object) || !object->get_activeInHierarchy())
        return;
    object->SetActive(false);
    if (IsLive(tracker))
        tracker->OnGoalCompleted(this);
}

bool Achievement::IsAvailable()
{
    if (GoalRank() < requiredRank)
        return false;
    if (requiredFeatures != 0)
    {
        AchievementTracker* live = AchievementTracker::Live();
        const int32_t mask = live != nullptr ? live->AvailabilityMask : 0;
        // Comparing with requiredFeatures demands every bit: 6 against a mask of 2 leaves 2, which
        // is not 6, so the goal is refused.
        if ((requiredFeatures & mask) != requiredFeatures)
            return false;
    }
    const bool a = MeetsItemRequirement(requiredItemA, levelA);
    const bool b = MeetsItemRequirement(requiredItemB, levelB);
    // An unset item A passes by itself, so B matters only when A is set and fails.
    // MeetsItemRequirement also returns true for an unset B, hence the separate IsLive test:
    // without it an empty B would excuse a failed A.
    if (!a && (!IsLive(requiredItemB) || !b))
        return false;
    // A missing or empty list asks for nothing; a list with entries fails when there is no live
    // item store.
    if (requiredItems != nullptr)
    {
        ItemStore* store = ItemStore::Live();
        for (int32_t i = 0; i < requiredItems->GetLength(); ++i)
            if (store == nullptr || !store->IsActiveAnywhere((*requiredItems)[i]))
                return false;
    }
    return true;
}

bool Achievement::DependsOnItem(Item* item)
{
    // Unset requirements are null too, so without this test a null item would match them.
    if (item == nullptr)
        return false;
    if (item == requiredItemA || item == requiredItemB)
        return true;
    for (int32_t i = 0; requiredItems != nullptr && i < requiredItems->GetLength(); ++i)
        if ((*requiredItems)[i] == item)
            return true;
    return false;
}

void Achievement::ImportPreferences(Tumblecrest::Profile& profile)
{
    profile.ImportAchievementPref(GetStateKey(), [this](Tumblecrest::Profile& p) { MigrateLegacyValue(p); });
}

// A missing item is no requirement. A level of 0 or less asks that the item be active; a positive
// level skips that test and looks at the upgrade level alone, so level 3 refuses an upgrade at
// level 2. An item that is not an UpgradeItem has no level to compare and passes at this point.
bool Achievement::MeetsItemRequirement(Item* item, int32_t level)
{
    if (!IsLive(item))
        return true;
    if (level <= 0)
    {
        ItemStore* store = ItemStore::Live();
        if (store == nullptr || !store->IsActiveAnywhere(item))
            return false;
    }
    auto* upgrade = dynamic_cast<UpgradeItem*>(item);
    if (upgrade == nullptr)
        return true;
    return upgrade->GetLevel() >= level;
}

bool Achievement::PlayerKindMatches(Player* player, scripthost::ManagedString* name)
{
    if (IsBlank(name))
        return true;
    if (!IsLive(player))
        return false;
    scripthost::ManagedString* form = player->GetFormKey();
    return form != nullptr && form->text == name->text;
}

bool Achievement::PlayerHasAttachment(Player* player, scripthost::ManagedString* name)
{
    if (IsBlank(name))
        return true;
    return IsLive(player) && player->HasAttachmentNamed(name);
}

// A value outside the enum, for instance from serialized data, is logged and refused rather than
// treated as Any.
bool Achievement::PlayerFormMatches(Player* player, int32_t form)
{
    switch (static_cast<PlayerFormRequirement>(form))
    {
    case PlayerFormRequirement::Any:
        return true;
    case PlayerFormRequirement::Snowball:
        return IsLive(player) && dynamic_cast<PlayerSnowball*>(player) != nullptr;
    }
    ZorvaEngine::Debug::LogError(Str(std::string(goaltext::kFormErrorText) + std::to_string(form)));
    return false;
}

bool Achievement::PowerPasses(Player* player, int32_t minimum)
{
    return IsLive(player) && player->GetPowerLevel() >= minimum;
}

bool Achievement::NameMatches(scripthost::ManagedString* text, scripthost::ManagedString* objectName)
{
    if (IsBlank(text))
        return true;
    return objectName != nullptr && objectName->text == text->text;
}

// A blank text passes its own test, so with anyOf a blank kind or a blank attachment makes the
// whole result true.
bool Achievement::KindOrAttachment(Player* player, scripthost::ManagedString* kind,
                                   scripthost::ManagedString* attachment, bool anyOf)
{
    const bool k = PlayerKindMatches(player, kind);
    const bool a = PlayerHasAttachment(player, attachment);
    return anyOf ? k || a : k && a;
}

void Achievement::DeclareScriptMembers(scripthost::ClassBuilder<Achievement>& c)
{
    using A = Achievement;
    c.Field<&A::descriptionKey>("descriptionKey")
        .Field<&A::requiredItemA>("requiredItemA")
        .Field<&A::requiredItemB>("requiredItemB")
        .Field<&A::requiredItems>("requiredItems")
        .Field<&A::tracker>("tracker")
        .Field<&A::requiredFeatures>("requiredFeatures")
        .Field<&A::requiredRank>("requiredRank")
        .Field<&A::levelA>("levelA")
        .Field<&A::levelB>("levelB")
        .Method<&A::GetDescription>("ToString")
        .Method<&A::OnDisable>("OnDisable")
        .Method<&A::OnEnable>("OnEnable")
        .Method<&A::Complete>("Complete")
        .Method<&A::IsDone>("IsDone")
        .Method<&A::IsAvailable>("IsAvailable")
        .Method<&A::IsNew>("IsNew")
        .Method<&A::MarkSeen>("MarkSeen")
        .Method<&A::IsCollected>("IsCollected")
        .Method<&A::SetCollected>("SetCollected")
        .Method<&A::ClearProgress>("ClearProgress")
        .Method<&A::Reload>("Reload")
        .Method<&A::SaveProgress>("SaveProgress")
        .Method<&A::DependsOnItem>("DependsOnItem")
        .Method<&A::get_Tracker>("get_Tracker")
        .Method<&A::set_Tracker>("set_Tracker");
}

// ---- CountingGoal ----

scripthost::ManagedString* CountingGoal::GetDescription()
{
    const std::string d = LanguageManager::Text(Utf8(descriptionKey));
    // A finished goal or one with a target of 1 has no useful number to show. Otherwise a
    // cumulative goal with target 10 and current 4 shows 6 remaining; a per-run goal shows that
    // only during a run that has already counted something, and elsewhere its best value if above
    // 1.
    if (IsDone() || target <= 1)
        return Str(d);
    const auto format = [&](const char* key, int32_t number)
    { return Str(goaltext::ApplyFormat(LanguageManager::Text(key), d, std::to_string(number))); };
    if (cumulative)
        return format(goaltext::kRemainingFormatKey, target - current);
    SlopeGameManager* manager = SlopeGameManager::Live();
    const bool running = manager != nullptr && (manager->state == SlopeGameManager::State::Playing ||
                                                manager->state == SlopeGameManager::State::Paused);
    if (current > 0 && running)
        return format(goaltext::kRemainingFormatKey, target - current);
    if (best > 1)
        return format(goaltext::kBestFormatKey, best);
    return Str(d);
}

// Only best is stored. The count of a per-run goal is deliberately left out, and LoadProgress
// starts it at 0.
void CountingGoal::StoreProgress()
{
    GameStateStore::SetInt(GetProgressKey(), best);
}

void CountingGoal::LoadProgress()
{
    best = GameStateStore::GetIntOrDefault(GetProgressKey(), 0);
    current = cumulative ? best : 0;
}

// Changes memory only; the goal is not done until StoreProgress has written best.
void CountingGoal::FillProgress()
{
    current = best = target;
}

void CountingGoal::MigrateLegacyValue(Tumblecrest::Profile& profile)
{
    profile.ImportIntPref(GetProgressKey());
}

// Reads the store instead of the fields, so a prefab whose own counters were not touched gives the
// same answer as its live copy.
bool CountingGoal::IsDone()
{
    return GameStateStore::GetIntOrDefault(GetProgressKey(), 0) >= target;
}

// With target 5 and current 4, an amount of 3 gives 7; Complete then cuts current and best back to
// 5. Below the target each step is saved at once, and best keeps an earlier higher run: after a
// best of 3, a new run's first point still stores 3.
void CountingGoal::AddProgress(int32_t amount)
{
    // Once the target is reached further events are ignored, so the goal does not complete again
    // from here.
    if (current >= target)
        return;
    current += amount;
    best = std::max(best, current);
    if (AchievementTracker* live = AchievementTracker::Live())
        live->PlayProgressEffect();
    if (current >= target)
        Complete();
    else
        SaveProgress();
}

void CountingGoal::DeclareScriptMembers(scripthost::ClassBuilder<CountingGoal>& c)
{
    using G = CountingGoal;
    c.Field<&G::cumulative>("cumulative")
        .Field<&G::target>("target")
        .Field<&G::current>("current")
        .Field<&G::best>("best")
        .Method<&G::AddProgress>("AddProgress")
        .Method<&G::ResetCount>("ResetCount");
}
