/*
 * Builds level 0's measured goals from the fixed tables below. Build finds the achievement
 * tracker, appends the texts in three languages, has one prefab made per row of kGoals with
 * Configure filling in each goal's numbers, and writes the longer goal list back to the tracker.
 * Only then does MakeStatsTracker add the scene object that holds the watched statistics. The
 * functions at the end report the tables' names, classes and counts without building anything.
 * AssetClasses follows the order of Build's steps, so the two have to change together.
 */
#include "Tools/ContentBuilder/MeasuredGoalContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/StringTable.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Achievements/MeasuredGoals.h"
#include "Game/Progress/Achievements/RunStateGoals.h"
#include "Game/Progress/Achievements/StatsTracker.h"
#include "Game/Progress/Item.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tools/ContentBuilder/AchievementContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/ItemContent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Texts = StringTableTexts;

using achievementcontent::GoalSpec;
using flowtext::Str;

// Each row gives the prefab name, the goal class, the key of its description and the item that
// owns the goal, with nullptr for the tracker's own. The five tracker rows stand first and
// kOwnGoalCount relies on that. DistanceGoal occurs twice, so a class does not identify a row;
// Configure tells those two apart by prefab name, and renaming "Goal Distance" here alone would
// give it the jump's settings.
const GoalSpec kGoals[] = {
    {"Goal Distance", "DistanceGoal", "GOAL_DISTANCE", nullptr},
    {"Goal Height", "HeightGoal", "GOAL_HEIGHT", nullptr},
    {"Goal Upside Down", "UpsideDownTimeGoal", "GOAL_UPSIDE_DOWN", nullptr},
    {"Goal Flip Combo", "FlipComboGoal", "GOAL_FLIP_COMBO", nullptr},
    {"Goal Log Landing", "ObjectLandingGoal", "GOAL_LOG_LANDING", nullptr},
    {"Goal Skier Slide", "BellyslideTimeGoal", "GOAL_SKIER_SLIDE", itemcontent::kClassicSkier},
    {"Goal Skier Air", "DistanceGoal", "GOAL_SKIER_AIR", itemcontent::kClassicSkier},
};
constexpr int kGoalCount = static_cast<int>(sizeof(kGoals) / sizeof(kGoals[0]));
// Counted by hand: the rows of kGoals whose last field is nullptr. Adding or removing such a row
// means changing this number too, while kGoalCount follows by itself.
constexpr int kOwnGoalCount = 5;

// The watched statistics: name, sub-key, label, best-run flag.
struct WatchSpec
{
    const char* statName;
    const char* subKey;
    const char* label;
    bool bestRun;
};

const WatchSpec kWatches[] = {
    {StatKey::FormDistance, PlayerConstants::kSkierFormKey, "Distance on skis in one run", true},
    {StatKey::AirDistance, PlayerConstants::kSkierFormKey, "Longest jump", false},
    {StatKey::FlipCombo, PlayerConstants::kSkierFormKey, "Biggest flip combo", false},
    {StatKey::HazardHit, "rock", "Rocks in one run", true},
    {StatKey::DoorPassed, "", "Doors in one run", true},
};
constexpr int kWatchCount = static_cast<int>(sizeof(kWatches) / sizeof(kWatches[0]));

constexpr int kMS = MonoScript::kClassID;

std::vector<int> AssetClasses()
{
    // Each goal's script (the first of its class) and prefab, then the statistics tracker's script.
    std::vector<int> classes;
    achievementcontent::AppendGoalAssetClasses(classes, kGoals);
    // Last because Build makes the goal prefabs before MakeStatsTracker asks for its script.
    classes.push_back(kMS);
    return classes;
}

// The descriptions repeat the targets set in Configure as plain text, so a new target has to be
// written into the three tables as well. In the time formats {2} directly follows the word for
// second and takes its ending, apart from the number in {1}.
const Texts kEnglish = {
    {goaltext::kDistanceRemainingFormatKey, "{0} ({1} m to go)"},
    {goaltext::kDistanceBestFormatKey, "{0} (best: {1} m)"},
    {goaltext::kHeightRemainingFormatKey, "{0} ({1} m higher)"},
    {goaltext::kHeightBestFormatKey, "{0} (best: {1} m)"},
    {goaltext::kTimeRemainingFormatKey, "{0} ({1} second{2} to go)"},
    {goaltext::kTimeBestFormatKey, "{0} (best: {1} second{2})"},
    {"GOAL_DISTANCE", "Ski 1000 m in all"},
    {"GOAL_HEIGHT", "Jump 8 m high"},
    {"GOAL_UPSIDE_DOWN", "Stay upside down for 3 seconds in one run"},
    {"GOAL_FLIP_COMBO", "Score 2 double flip combos"},
    {"GOAL_LOG_LANDING", "Land on a log 3 times in one run"},
    {"GOAL_SKIER_SLIDE", "Belly slide for 5 seconds in one run"},
    {"GOAL_SKIER_AIR", "Fly 25 m in one jump"},
};
// Holds the same thirteen keys as the English table.
const Texts kFrench = {
    {goaltext::kDistanceRemainingFormatKey, "{0} (encore {1} m)"},
    {goaltext::kDistanceBestFormatKey, "{0} (record : {1} m)"},
    {goaltext::kHeightRemainingFormatKey, "{0} (encore {1} m)"},
    {goaltext::kHeightBestFormatKey, "{0} (record : {1} m)"},
    {goaltext::kTimeRemainingFormatKey, "{0} (encore {1} seconde{2})"},
    {goaltext::kTimeBestFormatKey, "{0} (record : {1} seconde{2})"},
    {"GOAL_DISTANCE", "Skie 1000 m en tout"},
    {"GOAL_HEIGHT", "Saute à 8 m de haut"},
    {"GOAL_UPSIDE_DOWN", "Reste 3 secondes la tête en bas en une descente"},
    {"GOAL_FLIP_COMBO", "Réussis 2 combos de deux saltos"},
    {"GOAL_LOG_LANDING", "Atterris 3 fois sur un tronc en une descente"},
    {"GOAL_SKIER_SLIDE", "Glisse 5 secondes sur le ventre en une descente"},
    {"GOAL_SKIER_AIR", "Vole 25 m en un saut"},
};
// The flip combo's two counts are written as words here, not digits, so a search for the number 2
// does not find them.
const Texts kArabic = {
    {goaltext::kDistanceRemainingFormatKey, "{0} (بقي {1} م)"},
    {goaltext::kDistanceBestFormatKey, "{0} (الأفضل: {1} م)"},
    {goaltext::kHeightRemainingFormatKey, "{0} (أعلى بـ {1} م)"},
    {goaltext::kHeightBestFormatKey, "{0} (الأفضل: {1} م)"},
    {goaltext::kTimeRemainingFormatKey, "{0} (بقي {1} ثانية{2})"},
    {goaltext::kTimeBestFormatKey, "{0} (الأفضل: {1} ثانية{2})"},
    {"GOAL_DISTANCE", "تزلج 1000 م في المجموع"},
    {"GOAL_HEIGHT", "اقفز بارتفاع 8 م"},
    {"GOAL_UPSIDE_DOWN", "ابقَ مقلوبًا 3 ثوانٍ في جولة واحدة"},
    {"GOAL_FLIP_COMBO", "سجل سلسلتين من شقلبتين"},
    {"GOAL_LOG_LANDING", "اهبط على جذع 3 مرات في جولة واحدة"},
    {"GOAL_SKIER_SLIDE", "انزلق على بطنك 5 ثوانٍ في جولة واحدة"},
    {"GOAL_SKIER_AIR", "طر 25 م في قفزة واحدة"},
};

class MeasuredGoalBuilder
{
  public:
    MeasuredGoalBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    // A failure stops at once and Build undoes nothing: if the goal prefabs fail, the texts have
    // already been appended.
    bool Build()
    {
        auto* tracker = FindBehaviourNamed<AchievementTracker>(m_Level, achievementcontent::kTrackerName);
        if (tracker == nullptr || !AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic))
            return false;
        // The array is replaced as a whole further down, so goals the tracker already has must be
        // copied first or they would be lost. A tracker without an array counts as having none.
        std::vector<Achievement*> own;
        for (int32_t i = 0; tracker->ownGoals != nullptr && i < tracker->ownGoals->GetLength(); ++i)
            own.push_back((*tracker->ownGoals)[i]);
        if (!achievementcontent::MakeGoalPrefabs(
                m_Session, m_Scripts, m_Assembly, m_Level, m_Shared, kGoals,
                [](const GoalSpec& spec, Achievement* goal) { Configure(spec.name, goal); }, own))
            return false;
        tracker->ownGoals = ArrayOf<Achievement>(own);
        return MakeStatsTracker();
    }

  private:
    // Sets the numbers by the goal's actual class, since a failed dynamic_cast gives null and the
    // chain moves on. A goal of a class not listed here keeps its defaults.
    static void Configure(const std::string& name, Achievement* goal)
    {
        if (auto* g = dynamic_cast<DistanceGoal*>(goal))
        {
            if (name == "Goal Distance")
            {
                g->target = 1000.0f;
                g->segmentMode = static_cast<int32_t>(DistanceGoal::SegmentMode::AcrossRuns);
            }
            else
            {
                // Reached by any distance goal not called "Goal Distance"; in kGoals that is "Goal
                // Skier Air", with 25 m in one jump.
                g->target = 25.0f;
                g->motion = static_cast<int32_t>(DistanceGoal::Motion::Airborne);
            }
        }
        else if (auto* g = dynamic_cast<HeightGoal*>(goal))
            g->target = 8.0f;
        else if (auto* g = dynamic_cast<UpsideDownTimeGoal*>(goal))
            g->target = 3.0f;
        else if (auto* g = dynamic_cast<BellyslideTimeGoal*>(goal))
            g->target = 5.0f;
        else if (auto* g = dynamic_cast<FlipComboGoal*>(goal))
        {
            g->divisor = 2;
            g->target = 2;
            g->cumulative = true;
        }
        else if (auto* g = dynamic_cast<ObjectLandingGoal*>(goal))
        {
            g->objectName = Str("log");
            g->target = 3;
        }
    }

    bool MakeStatsTracker()
    {
        // Each step runs only if the one before gave a result, so the single null test on the
        // tracker covers the script, the object and the component.
        MonoScript* script = SharedScript(m_Session, m_Scripts, m_Shared, "StatsTracker");
        GameObject* object = script != nullptr ? m_Assembly.NewObject(measuredgoalcontent::kStatsTrackerName) : nullptr;
        auto* tracker = object != nullptr ? m_Assembly.AddBehaviour<StatsTracker>(*object, *script) : nullptr;
        if (tracker == nullptr)
            return false;
        std::vector<StatWatch*> watches;
        for (const WatchSpec& spec : kWatches)
            watches.push_back(StatWatch::Create(spec.statName, spec.subKey, spec.label, spec.bestRun));
        tracker->watches = ArrayOf<StatWatch>(watches);
        // The object goes into the level, while its script came from the shared assets.
        m_Assembly.Finish(*object, m_Level);
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
};
} // namespace

int GetMeasuredGoalPrefabCount()
{
    return kGoalCount;
}

const char* GetMeasuredGoalPrefabName(int index)
{
    // An index outside the table gives nullptr: with seven rows, 6 is the last valid index, and 7
    // or -1 yields nullptr.
    return index >= 0 && index < kGoalCount ? kGoals[index].name : nullptr;
}

const char* GetMeasuredGoalPrefabClass(int index)
{
    return index >= 0 && index < kGoalCount ? kGoals[index].className : nullptr;
}

int GetMeasuredOwnGoalCount()
{
    return kOwnGoalCount;
}

int GetStatWatchCount()
{
    return kWatchCount;
}

int GetMeasuredGoalAssetCount()
{
    return static_cast<int>(AssetClasses().size());
}

const int* GetMeasuredGoalAssetClasses()
{
    // Built on the first call and kept for the rest of the program, so the returned pointer stays
    // valid. The array has no end mark; its length comes from GetMeasuredGoalAssetCount.
    static const std::vector<int> classes = AssetClasses();
    return classes.data();
}

bool AddMeasuredGoalContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return MeasuredGoalBuilder(session, scripts, level0, shared0).Build();
}
