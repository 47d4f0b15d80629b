/*
 * Builds the goals, their texts and the tracker that runs them, driven by the kGoals table.
 * AddAchievementContent runs an AchievementBuilder once: it makes the sound, appends the texts,
 * has MakeGoalPrefabs create and configure a prefab per row, and then wires the tracker from the
 * results and from objects earlier steps left in the two files. AssetClasses predicts the shared
 * assets from the same table, so a change to what Build writes, or to its order, must be made
 * there too. The two functions in achievementcontent take their goal list as a parameter and so
 * also work for other lists.
 */
#include "Tools/ContentBuilder/AchievementContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/StringTable.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Achievements/EventGoals.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/ItemContent.h"
#include "Tools/ContentBuilder/SoundContent.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Texts = StringTableTexts;

constexpr int kSoundRate = 22050;
constexpr const char* kCompletionSoundName = "Goal Complete";
// This name and the banner's below are looked up in content that already exists, so they must
// match it exactly; Build fails when either is not found.
constexpr const char* kProgressEffectObject = "Snow Burst";
constexpr const char* kGoalBannerName = "Goal Banner";

using achievementcontent::GoalSpec;
using flowtext::Str;

// Row order is visible outside: it sets the order of the tracker's goals, the written assets and
// the indices of GetGoalPrefabName and GetGoalPrefabClass. Rows with an item stay last, so that
// the first kOwnGoalCount rows are the tracker's.
const GoalSpec kGoals[] = {
    {"Goal Coins", "CollectableGoal", "GOAL_COINS", nullptr},
    {"Goal Rocks", "HazardHitGoal", "GOAL_ROCKS", nullptr},
    {"Goal Snow Gates", "EffectTriggerGoal", "GOAL_SNOW_GATES", nullptr},
    {"Goal Bounce Pad", "ObjectLeapGoal", "GOAL_BOUNCE_PAD", nullptr},
    {"Goal Near Misses", "NearMissGoal", "GOAL_NEAR_MISSES", nullptr},
    {"Goal Doors", "DoorGoal", "GOAL_DOORS", nullptr},
    {"Goal Skier Logs", "HurdleGoal", "GOAL_SKIER_LOGS", itemcontent::kClassicSkier},
    {"Goal Alpine Snowball", "SnowballReleaseGoal", "GOAL_ALPINE_SNOWBALL", itemcontent::kAlpineTheme},
};
constexpr int kGoalCount = static_cast<int>(sizeof(kGoals) / sizeof(kGoals[0]));
// Counted by hand: the rows of kGoals whose item is null. Change it together with the table.
constexpr int kOwnGoalCount = 6;

constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kClip = AudioClip::kClassID;

// For the present table this gives 2 classes for the sound, 8 x 4 for the goals, as no two share a
// class, and 1 for the tracker's script: 35. The tracker object itself is absent because it is
// written to the level.
std::vector<int> AssetClasses()
{
    // The completion sound (its Sound script is the sound content's), each goal's script (the first of its
    // class) and prefab, then the tracker's script.
    std::vector<int> classes = {kClip, kMB};
    achievementcontent::AppendGoalAssetClasses(classes, kGoals);
    classes.push_back(kMS);
    return classes;
}

// The numbers in these sentences are plain text and repeat the targets set in Configure, such as
// 20 coins and 5 rocks. A changed target needs a new sentence in all three languages.
const Texts kEnglish = {
    {goaltext::kRemainingFormatKey, "{0} ({1} to go)"},
    {goaltext::kBestFormatKey, "{0} (best: {1})"},
    {"GOAL_COINS", "Collect 20 coins in one run"},
    {"GOAL_ROCKS", "Smash 5 rocks"},
    {"GOAL_SNOW_GATES", "Ride through 3 snow gates"},
    {"GOAL_BOUNCE_PAD", "Leap off a bounce pad"},
    {"GOAL_NEAR_MISSES", "Escape 3 close calls"},
    {"GOAL_DOORS", "Pass a door as a snowball"},
    {"GOAL_SKIER_LOGS", "Jump 5 logs"},
    {"GOAL_ALPINE_SNOWBALL", "Break out of a snowball"},
};
// Holds the same ten keys as the English table; a new goal needs its key in each of the three.
const Texts kFrench = {
    {goaltext::kRemainingFormatKey, "{0} (encore {1})"},
    {goaltext::kBestFormatKey, "{0} (record : {1})"},
    {"GOAL_COINS", "Ramasse 20 pièces en une descente"},
    {"GOAL_ROCKS", "Brise 5 rochers"},
    {"GOAL_SNOW_GATES", "Passe 3 portes de neige"},
    {"GOAL_BOUNCE_PAD", "Saute d'un tremplin"},
    {"GOAL_NEAR_MISSES", "Échappe 3 fois de justesse"},
    {"GOAL_DOORS", "Passe une porte en boule de neige"},
    {"GOAL_SKIER_LOGS", "Saute 5 troncs"},
    {"GOAL_ALPINE_SNOWBALL", "Sors d'une boule de neige"},
};
const Texts kArabic = {
    {goaltext::kRemainingFormatKey, "{0} (بقي {1})"}, {goaltext::kBestFormatKey, "{0} (الأفضل: {1})"},
    {"GOAL_COINS", "اجمع 20 عملة في جولة واحدة"},     {"GOAL_ROCKS", "حطم 5 صخور"},
    {"GOAL_SNOW_GATES", "اعبر 3 بوابات ثلج"},         {"GOAL_BOUNCE_PAD", "اقفز من منصة القفز"},
    {"GOAL_NEAR_MISSES", "انجُ 3 مرات بأعجوبة"},       {"GOAL_DOORS", "اعبر بابًا ككرة ثلج"},
    {"GOAL_SKIER_LOGS", "اقفز فوق 5 جذوع"},           {"GOAL_ALPINE_SNOWBALL", "اخرج من كرة الثلج"},
};

// Keeps references to the session, scripts and files, so these must outlive it. Build stops at the
// first step that fails and leaves what was made before it in place.
class AchievementBuilder
{
  public:
    AchievementBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    bool Build()
    {
        // The sound comes first because AssetClasses opens with its clip and behaviour.
        Sound* sound = MakeCompletionSound();
        if (sound == nullptr || !AddTexts())
            return false;
        std::vector<Achievement*> own;
        // The lambda ignores the spec, as Configure tells the goals apart by their type.
        // Afterwards own holds the goals without an item, in table order.
        if (!achievementcontent::MakeGoalPrefabs(
                m_Session, m_Scripts, m_Assembly, m_Level, m_Shared, kGoals,
                [](const GoalSpec&, Achievement* goal) { Configure(goal); }, own))
            return false;
        // Requested after the prefabs, since AssetClasses lists this script last.
        MonoScript* script = SharedScript(m_Session, m_Scripts, m_Shared, "AchievementTracker");
        GameObject* object = script != nullptr ? m_Assembly.NewObject(achievementcontent::kTrackerName) : nullptr;
        auto* tracker = object != nullptr ? m_Assembly.AddBehaviour<AchievementTracker>(*object, *script) : nullptr;
        if (tracker == nullptr)
            return false;
        tracker->ownGoals = ArrayOf<Achievement>(own);
        tracker->completionSounds = ArrayOf<Sound>({sound});
        tracker->completionNotice = FindBehaviourNamed<AchievementBanner>(m_Level, kGoalBannerName);
        // Null stands in for the name, leaving the type alone to choose the banner.
        tracker->banner = FindBehaviourNamed<NotificationBanner>(m_Level, nullptr);
        if (tracker->completionNotice == nullptr || tracker->banner == nullptr)
            return false;
        // The engine's component, written with a leading :: to tell it from the script-side class
        // of the same name, is turned into its script object before it is stored. A missing
        // object, component or cast leaves the field unset, and the check below turns that into a
        // failure.
        if (GameObject* burst = FindObjectNamed(m_Shared, kProgressEffectObject))
            if (Component* system = burst->FindComponentOfExactClass(::ParticleSystem::kClassID))
                tracker->progressEffectPrefab =
                    dynamic_cast<ZorvaEngine::ParticleSystem*>(GetOrCreateScriptingObject(system));
        if (tracker->progressEffectPrefab == nullptr)
            return false;
        // Comes after all fields are set, because finishing the object hands it over to be
        // written.
        m_Assembly.Finish(*object, m_Level);
        return true;
    }

  private:
    Sound* MakeCompletionSound()
    {
        MonoScript* soundScript = SharedScript(m_Session, m_Scripts, m_Shared, "Sound");
        // 22050 / 3 is 7350 samples, a third of a second at this rate.
        const SynthesisedSoundDescription description = {kCompletionSoundName, 880.0f, 0.5f, kSoundRate / 3,
                                                         kSoundRate,           1,      false};
        return soundScript != nullptr ? AddSynthesisedSound(m_Session, m_Scripts, m_Shared, *soundScript, description)
                                      : nullptr;
    }

    bool AddTexts() { return AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic); }

    // The level's objects: its coins, rocks, snow gates, bounce pads, doors and logs.
    static void Configure(Achievement* goal)
    {
        // Null for a goal that does not count. Only the branches that set a target use it, so a
        // class given such a branch must derive from CountingGoal.
        auto* counting = dynamic_cast<CountingGoal*>(goal);
        if (auto* g = dynamic_cast<CollectableGoal*>(goal))
        {
            g->collectableName = Str("coin");
            // The only target set without cumulative, in keeping with "in one run" in its text;
            // the rock, snow gate, near miss and log goals set both.
            counting->target = 20;
        }
        else if (auto* g = dynamic_cast<HazardHitGoal*>(goal))
        {
            g->hazardName = Str("rock");
            counting->target = 5;
            counting->cumulative = true;
        }
        else if (auto* g = dynamic_cast<EffectTriggerGoal*>(goal))
        {
            g->triggerName = Str("snow gate");
            counting->target = 3;
            counting->cumulative = true;
        }
        else if (auto* g = dynamic_cast<ObjectLeapGoal*>(goal))
            g->objectName = Str("bounce pad");
        else if (dynamic_cast<NearMissGoal*>(goal) != nullptr)
        {
            counting->target = 3;
            counting->cumulative = true;
        }
        else if (auto* g = dynamic_cast<DoorGoal*>(goal))
        {
            g->doorName = Str("door");
            // The field is a plain integer, hence the cast from the enum.
            g->formRequirement = static_cast<int32_t>(PlayerFormRequirement::Snowball);
            goal->requiredRank = 2;
        }
        else if (auto* g = dynamic_cast<HurdleGoal*>(goal))
        {
            g->hurdleName = Str("log");
            counting->target = 5;
            counting->cumulative = true;
        }
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
};
} // namespace

// Two goals of one class give script, object, transform, behaviour, object, transform, behaviour:
// seven entries, not eight. The list of seen classes starts empty on each call, so a script
// already listed by an earlier call is listed again.
void achievementcontent::AppendGoalAssetClasses(std::vector<int>& classes, std::span<const GoalSpec> goals)
{
    std::vector<std::string> seen;
    for (const GoalSpec& goal : goals)
    {
        if (std::find(seen.begin(), seen.end(), goal.className) == seen.end())
        {
            seen.push_back(goal.className);
            classes.push_back(kMS);
        }
        classes.insert(classes.end(), {kGO, kT, kMB});
    }
}

// Adds to own without clearing it. On failure, goals handled earlier stay in own and in their
// items' News.
bool achievementcontent::MakeGoalPrefabs(ContentSession& session, ContentScripts& scripts, ContentAssembly& assembly,
                                         ContentFile& level0, ContentFile& shared0, std::span<const GoalSpec> goals,
                                         const std::function<void(const GoalSpec&, Achievement*)>& configure,
                                         std::vector<Achievement*>& own)
{
    for (const GoalSpec& spec : goals)
    {
        // The script is fetched before the object is made, which puts it ahead of its class's
        // first prefab, as AppendGoalAssetClasses lists it. Each later step runs only if the one
        // before gave a result.
        MonoScript* script = SharedScript(session, scripts, shared0, spec.className);
        GameObject* object = script != nullptr ? assembly.NewObject(spec.name) : nullptr;
        auto* goal = object != nullptr ? assembly.AddBehaviour<Achievement>(*object, *script) : nullptr;
        if (goal == nullptr)
            return false;
        goal->descriptionKey = Str(spec.descriptionKey);
        // Runs after the description key is set, so a callback may replace the key, and before
        // Finish, so its changes are part of the written prefab.
        configure(spec, goal);
        assembly.Finish(*object, shared0);
        if (spec.item == nullptr)
        {
            own.push_back(goal);
            continue;
        }
        // The goal joins its item's News.
        auto* item = FindBehaviourNamed<Item>(level0, spec.item);
        if (item == nullptr)
            return false;
        // The array has a fixed length, so it is copied, extended and replaced. A null News counts
        // as empty: null becomes one entry, and two entries become three with the new goal last.
        std::vector<ZorvaEngine::MonoBehaviour*> news;
        for (int32_t i = 0; item->News != nullptr && i < item->News->GetLength(); ++i)
            news.push_back((*item->News)[i]);
        news.push_back(goal);
        item->News = ArrayOf<ZorvaEngine::MonoBehaviour>(news);
    }
    return true;
}

int GetGoalPrefabCount()
{
    return kGoalCount;
}

const char* GetGoalPrefabName(int index)
{
    // Valid indices are 0 to 7 for the present table; -1 or 8 gives null instead of reading
    // outside it.
    return index >= 0 && index < kGoalCount ? kGoals[index].name : nullptr;
}

const char* GetGoalPrefabClass(int index)
{
    return index >= 0 && index < kGoalCount ? kGoals[index].className : nullptr;
}

int GetOwnGoalCount()
{
    return kOwnGoalCount;
}

int GetAchievementAssetCount()
{
    return static_cast<int>(AssetClasses().size());
}

const int* GetAchievementAssetClasses()
{
    // Static, so the returned pointer stays valid after the call; GetAchievementAssetCount gives
    // its length.
    static const std::vector<int> classes = AssetClasses();
    return classes.data();
}

bool AddAchievementContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return AchievementBuilder(session, scripts, level0, shared0).Build();
}
