/*
 * Adds a further batch of goals and progress reporters to level 0 and its shared assets, driven by
 * two tables, one for goals and one for reporters. The build appends the texts in three languages,
 * makes a configured prefab for each goal row and extends the tracker's own goals, then makes the
 * reporters and extends the reporter set and the achievement records. The tracker, the shared
 * reporter set and the social manager must already be in the files, as the build looks them up and
 * gives up without them. The query functions read the same tables, so the class lists they return
 * have to follow the order in which the build makes things.
 */
#include "Tools/ContentBuilder/GoalListContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/StringTable.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Achievements/EventGoals.h"
#include "Game/Progress/Achievements/MeasuredGoals.h"
#include "Game/Progress/Achievements/RunStateGoals.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Game/World/Consumables.h"
#include "Game/World/Pickups.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/ContentBuilder/AchievementContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/ItemContent.h"
#include "Tools/ContentBuilder/MeasuredGoalContent.h"
#include "Tools/ContentBuilder/MountContent.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using achievementcontent::GoalSpec;
using flowtext::Str;

// In the order they join the tracker's own goals: the event goals, the measured ones, those with run state,
// then more goals of the classes the earlier steps use.
const GoalSpec kGoals[] = {
    {"Goal Bonus Pickups", "StuntActionGoal", "GOAL_BONUS_PICKUPS", nullptr},
    {"Goal Rail Touch", "ObjectHitGoal", "GOAL_RAIL_TOUCH", nullptr},
    {"Goal Plain Start", "SpawnOutfitGoal", "GOAL_PLAIN_START", nullptr},
    {"Goal Frozen", "FrozenGoal", "GOAL_FROZEN", nullptr},
    {"Goal Slide Off", "BellyslideEndGoal", "GOAL_SLIDE_OFF", nullptr},
    {"Goal Long Form", "TransformValueGoal", "GOAL_LONG_FORM", nullptr},
    {"Goal Power Level", "PowerLevelGoal", "GOAL_POWER_LEVEL", nullptr},
    {"Goal Jelly Cube", "JellyCubeGoal", "GOAL_JELLY_CUBE", nullptr},
    {"Goal Cut Spin", "ChargeInterruptGoal", "GOAL_CUT_SPIN", nullptr},
    {"Goal Power Rings", "PowerTriggerGoal", "GOAL_POWER_RINGS", nullptr},
    {"Goal Piledrive", "PiledriveGoal", "GOAL_PILEDRIVE", nullptr},
    {"Goal Mount Stand", "InteractionTriggerGoal", "GOAL_MOUNT_STAND", nullptr},
    {"Goal Coinless Stretch", "CollectFreeDistanceGoal", "GOAL_COINLESS_STRETCH", nullptr},
    {"Goal Unstopped", "UnblockedDistanceGoal", "GOAL_UNSTOPPED", nullptr},
    {"Goal Snowball Thrice", "FormChangeGoal", "GOAL_SNOWBALL_THRICE", nullptr},
    {"Goal Ball And Back", "FormSequenceGoal", "GOAL_BALL_AND_BACK", nullptr},
    {"Goal Sled Crate", "AttachmentSetGoal", "GOAL_SLED_CRATE", nullptr},
    {"Goal Gate Combo", "TriggerComboGoal", "GOAL_GATE_COMBO", nullptr},
    {"Goal Overhang Top", "AboveSurfaceGoal", "GOAL_OVERHANG_TOP", nullptr},
    {"Goal Under Overhang", "BelowSecondSurfaceGoal", "GOAL_UNDER_OVERHANG", nullptr},
    {"Goal Bells", "CollectableGoal", "GOAL_BELLS", nullptr},
    {"Goal Fences", "HazardHitGoal", "GOAL_FENCES", nullptr},
    {"Goal Sled Distance", "DistanceGoal", "GOAL_SLED_DISTANCE", nullptr},
    {"Goal Glider Height", "HeightGoal", "GOAL_GLIDER_HEIGHT", nullptr},
    {"Goal Glider Time", "UpsideDownTimeGoal", "GOAL_GLIDER_LOOP", nullptr},
};
// Taken from the table, so a new row is counted by itself; with the present rows it is 25, and the
// valid indices run from 0 to 24.
constexpr int kGoalCount = static_cast<int>(sizeof(kGoals) / sizeof(kGoals[0]));

// ---- Goal texts (one block per table) ----

const StringTableTexts kEnglish = {
    {"GOAL_BONUS_PICKUPS", "Grab 3 bonus pickups"},
    {"GOAL_RAIL_TOUCH", "Hit 3 coin rails"},
    {"GOAL_PLAIN_START", "Start a run with nothing on"},
    {"GOAL_FROZEN", "Get frozen solid"},
    {"GOAL_SLIDE_OFF", "End a belly slide in the air"},
    {"GOAL_LONG_FORM", "Take on a form for more than 5 seconds"},
    {"GOAL_POWER_LEVEL", "Reach power level 2"},
    {"GOAL_JELLY_CUBE", "Turn into a jelly cube"},
    {"GOAL_CUT_SPIN", "Have a charged spin cut short"},
    {"GOAL_POWER_RINGS", "Ride through 3 power-up rings"},
    {"GOAL_PILEDRIVE", "Piledrive into the snow"},
    {"GOAL_MOUNT_STAND", "Climb on a mount at its stand"},
    {"GOAL_COINLESS_STRETCH", "Ski 300 m without a coin"},
    {"GOAL_UNSTOPPED", "Ski 500 m without being stopped"},
    {"GOAL_SNOWBALL_THRICE", "Become a snowball 3 times in one run"},
    {"GOAL_BALL_AND_BACK", "Roll up as a snowball and ski on again"},
    {"GOAL_SLED_CRATE", "Carry a crate on a sled"},
    {"GOAL_GATE_COMBO", "Score a flip combo after a snow gate"},
    {"GOAL_OVERHANG_TOP", "Ride over the top of an overhang"},
    {"GOAL_UNDER_OVERHANG", "Ride under an overhang"},
    {"GOAL_BELLS", "Ring 5 bells"},
    {"GOAL_FENCES", "Break 3 fences"},
    {"GOAL_SLED_DISTANCE", "Sled 300 m in one run"},
    {"GOAL_GLIDER_HEIGHT", "Glide 20 m high"},
    {"GOAL_GLIDER_LOOP", "Glide upside down for 2 seconds"},
};
// Holds the same keys as the English table, which are the text keys in the third column of kGoals.
// A new goal needs a row in all three tables, and a changed target in Configure needs its number
// changed here as well: the fences goal counts to 3 and each text says 3.
const StringTableTexts kFrench = {
    {"GOAL_BONUS_PICKUPS", "Attrape 3 bonus"},
    {"GOAL_RAIL_TOUCH", "Touche 3 rampes à pièces"},
    {"GOAL_PLAIN_START", "Commence une descente sans rien sur toi"},
    {"GOAL_FROZEN", "Fais-toi congeler"},
    {"GOAL_SLIDE_OFF", "Termine une glissade sur le ventre en l'air"},
    {"GOAL_LONG_FORM", "Garde une forme plus de 5 secondes"},
    {"GOAL_POWER_LEVEL", "Atteins le niveau de puissance 2"},
    {"GOAL_JELLY_CUBE", "Transforme-toi en cube de gelée"},
    {"GOAL_CUT_SPIN", "Fais-toi couper une vrille chargée"},
    {"GOAL_POWER_RINGS", "Passe 3 anneaux de puissance"},
    {"GOAL_PILEDRIVE", "Plonge tête la première dans la neige"},
    {"GOAL_MOUNT_STAND", "Monte sur une monture à son relais"},
    {"GOAL_COINLESS_STRETCH", "Skie 300 m sans pièce"},
    {"GOAL_UNSTOPPED", "Skie 500 m sans être arrêté"},
    {"GOAL_SNOWBALL_THRICE", "Deviens 3 fois une boule de neige en une descente"},
    {"GOAL_BALL_AND_BACK", "Roule en boule de neige puis repars à ski"},
    {"GOAL_SLED_CRATE", "Transporte une caisse en luge"},
    {"GOAL_GATE_COMBO", "Réussis un combo de saltos après une porte de neige"},
    {"GOAL_OVERHANG_TOP", "Passe par-dessus un surplomb"},
    {"GOAL_UNDER_OVERHANG", "Passe sous un surplomb"},
    {"GOAL_BELLS", "Fais sonner 5 cloches"},
    {"GOAL_FENCES", "Casse 3 clôtures"},
    {"GOAL_SLED_DISTANCE", "Fais 300 m de luge en une descente"},
    {"GOAL_GLIDER_HEIGHT", "Plane à 20 m de haut"},
    {"GOAL_GLIDER_LOOP", "Plane la tête en bas pendant 2 secondes"},
};
// The numbers follow Configure here too, but the last row writes "two seconds" as a single dual
// noun with no digit, so a search for the number 2 does not find it.
const StringTableTexts kArabic = {
    {"GOAL_BONUS_PICKUPS", "التقط 3 مكافآت"},
    {"GOAL_RAIL_TOUCH", "المس 3 قضبان عملات"},
    {"GOAL_PLAIN_START", "ابدأ جولة دون أي إضافات"},
    {"GOAL_FROZEN", "تجمّد في الجليد"},
    {"GOAL_SLIDE_OFF", "أنهِ انزلاقًا على البطن في الهواء"},
    {"GOAL_LONG_FORM", "احتفظ بهيئة أكثر من 5 ثوانٍ"},
    {"GOAL_POWER_LEVEL", "بلغ مستوى القوة 2"},
    {"GOAL_JELLY_CUBE", "تحوّل إلى مكعب هلام"},
    {"GOAL_CUT_SPIN", "دع دورانًا مشحونًا ينقطع"},
    {"GOAL_POWER_RINGS", "اعبر 3 حلقات قوة"},
    {"GOAL_PILEDRIVE", "اغطس برأسك في الثلج"},
    {"GOAL_MOUNT_STAND", "اركب مطية من محطتها"},
    {"GOAL_COINLESS_STRETCH", "تزلج 300 م دون عملة"},
    {"GOAL_UNSTOPPED", "تزلج 500 م دون أن تتوقف"},
    {"GOAL_SNOWBALL_THRICE", "تحوّل إلى كرة ثلج 3 مرات في جولة واحدة"},
    {"GOAL_BALL_AND_BACK", "تدحرج ككرة ثلج ثم عد إلى التزلج"},
    {"GOAL_SLED_CRATE", "احمل صندوقًا على زلاجة"},
    {"GOAL_GATE_COMBO", "سجل سلسلة شقلبات بعد بوابة ثلج"},
    {"GOAL_OVERHANG_TOP", "تزلج فوق حافة بارزة"},
    {"GOAL_UNDER_OVERHANG", "تزلج تحت حافة بارزة"},
    {"GOAL_BELLS", "اقرع 5 أجراس"},
    {"GOAL_FENCES", "حطم 3 أسوار"},
    {"GOAL_SLED_DISTANCE", "انزلق 300 م بالزلاجة في جولة واحدة"},
    {"GOAL_GLIDER_HEIGHT", "حلّق بارتفاع 20 م"},
    {"GOAL_GLIDER_LOOP", "حلّق مقلوبًا لثانيتين"},
};

// ---- Reporters ----

// The reporter kinds the progress step does not configure: achievement id, class, the target count of its
// record (0: unlock only), and whether it lives in the level's scene (its references are scene objects).
struct ReporterSpec
{
    // Serves three purposes: the reporter's own id, the name of its object, and the id of its
    // record when it has a target count. The ids therefore have to differ from row to row.
    const char* achievementId;
    // Used to fetch the script, and must name a class derived from SocialProgressReporter, because
    // the behaviour made from it is handled through that type.
    const char* className;
    // Above zero, the build adds a record with this count to the social manager; with 10 and 25 in
    // the table, two records are added and the other four rows add none.
    int32_t targetCount;
    // Decides three things together: whether the object is a child of the scene holder or stands
    // alone, which file it is finished into, and which set lists it.
    bool inScene;
};
// The row order is also the order of the scripts, of the objects and of the class lists, so moving
// a row moves its entries in all of them.
const ReporterSpec kReporters[] = {
    {"achievement.badges.collected", "CollectableCountReporter", 10, false},
    {"achievement.magnets.used", "EventCountReporter", 25, false},
    {"achievement.pad.leaps", "ObjectLeapCountReporter", 0, false},
    {"achievement.alpine.forms", "ThemeFormCountReporter", 0, false},
    {"achievement.run.forms", "RunFormCountReporter", 0, false},
    {"achievement.skier.goals", "ItemGoalsReporter", 0, true},
};
constexpr int kReporterCount = static_cast<int>(sizeof(kReporters) / sizeof(kReporters[0]));
// Name of the set that must already be in the shared file; its list is extended, not replaced by a
// fresh one.
constexpr const char* kReporterSetName = "SocialProgressReporters";
// Name of the second set, which this step makes itself in the level.
constexpr const char* kSceneReporterSetName = "Level Social Reporters";
constexpr const char* kSceneReporterHolderName = "Reporter Templates";
// Name of the collectable in the shared file that the collectable count reporter refers to; if
// none is found there, the whole build returns false.
constexpr const char* kFormCountBadge = "Badge";

constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID;

// Whether an earlier goal step has made the class's script.
bool MadeEarlier(const std::string& className)
{
    // The comparison is between a std::string and a C string, so it is by content and not by
    // pointer.
    for (int i = 0; i < GetGoalPrefabCount(); ++i)
        if (className == GetGoalPrefabClass(i))
            return true;
    for (int i = 0; i < GetMeasuredGoalPrefabCount(); ++i)
        if (className == GetMeasuredGoalPrefabClass(i))
            return true;
    return false;
}

// Works out from the tables alone which classes the build adds to the shared file. For the
// reporters it mirrors MakeReporters, which fetches all six scripts before it makes the first
// object; a change to that order needs the same change here. There is no entry for the script of
// SocialProgressReporterSet, since the build goes on only when a set of that class is already in
// the shared file.
std::vector<int> AssetClasses()
{
    // The goals' scripts (each new class once) and prefabs, then the reporters' scripts and the prefabs of
    // those in the shared set.
    std::vector<int> classes;
    std::vector<std::string> seen;
    for (const GoalSpec& goal : kGoals)
    {
        // A script is listed when no earlier step made it and no earlier row here named it. At
        // present each row has a class of its own, so the second test starts to matter once a
        // class is used for two goals.
        if (!MadeEarlier(goal.className) && std::find(seen.begin(), seen.end(), goal.className) == seen.end())
        {
            seen.push_back(goal.className);
            classes.push_back(kMS);
        }
        classes.insert(classes.end(), {kGO, kT, kMB});
    }
    // One script per row with no test for repeats, so the list is right only while each reporter
    // class is new and appears in one row.
    for (int i = 0; i < kReporterCount; ++i)
        classes.push_back(kMS);
    // Five of the six rows are in the shared set, so the reporters add 6 scripts and 5 times 3
    // prefab entries, 21 in all.
    for (const ReporterSpec& reporter : kReporters)
        if (!reporter.inScene)
            classes.insert(classes.end(), {kGO, kT, kMB});
    return classes;
}

// Makes a managed array of managed strings in the order given. An empty list asks for an array of
// length 0, which is not the same as leaving the field null.
scripthost::ArrayOf<scripthost::ManagedString*>* Texts(std::initializer_list<const char*> texts)
{
    auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                                     static_cast<int32_t>(texts.size()));
    int32_t i = 0;
    for (const char* text : texts)
        (*array)[i++] = Str(text);
    return array;
}

// Each pair becomes one entry of form name and count; the entries are gathered first because the
// array is made from the finished vector.
scripthost::ArrayOf<FormCountEntry*>* FormCounts(std::initializer_list<std::pair<const char*, int32_t>> entries)
{
    std::vector<FormCountEntry*> made;
    for (const auto& [name, count] : entries)
        made.push_back(FormCountEntry::Create(name, count));
    return ArrayOf<FormCountEntry>(made);
}

// Every goal's object names are the level's: its coin rails, bonus pickups, snow gates, bells and fences, the
// sled's crate, the forms' keys.
void Configure(Achievement* goal)
{
    // The first cast that succeeds ends the chain, so a class derived from another one tested here
    // has to come before its base. Goals whose class is not in the chain, such as FrozenGoal or
    // PiledriveGoal, keep the values they were made with.
    if (auto* g = dynamic_cast<StuntActionGoal*>(goal))
    {
        g->actionType = 1; // the bonus pickup's action
        g->target = 3;
        g->cumulative = true;
    }
    else if (auto* g = dynamic_cast<ObjectHitGoal*>(goal))
    {
        g->objectName = Str("coin rail");
        g->target = 3;
        g->cumulative = true;
    }
    else if (auto* g = dynamic_cast<SpawnOutfitGoal*>(goal))
    {
        // The skier form with an empty list of attachments stands for the text's "nothing on".
        g->kind = Str(PlayerConstants::kSkierFormKey);
        g->attachmentNames = Texts({});
    }
    else if (auto* g = dynamic_cast<BellyslideEndGoal*>(goal))
        g->airborneOnly = true;
    else if (auto* g = dynamic_cast<TransformValueGoal*>(goal))
        g->threshold = 5.0f;
    else if (auto* g = dynamic_cast<PowerLevelGoal*>(goal))
        g->minimumLevel = 2;
    else if (auto* g = dynamic_cast<PowerTriggerGoal*>(goal))
    {
        g->target = 3;
        g->cumulative = true;
    }
    else if (auto* g = dynamic_cast<InteractionTriggerGoal*>(goal))
        g->triggerName = Str("ride");
    else if (auto* g = dynamic_cast<CollectFreeDistanceGoal*>(goal))
    {
        // The distance is a float in the metres of the goal's text, 300 m here, and "coin" is the
        // one collectable name listed.
        g->collectableNames = Texts({"coin"});
        g->target = 300.0f;
    }
    else if (auto* g = dynamic_cast<UnblockedDistanceGoal*>(goal))
        g->target = 500.0f;
    else if (auto* g = dynamic_cast<DistanceGoal*>(goal))
    {
        g->kind = Str(kSledFormKey);
        g->target = 300.0f;
    }
    else if (auto* g = dynamic_cast<FormChangeGoal*>(goal))
    {
        // Unlike the pickup, rail, ring, bell and fence goals, this one does not set cumulative,
        // and its text says "in one run" where theirs do not.
        g->name = Str(PlayerConstants::kSnowballFormKey);
        g->target = 3;
    }
    else if (auto* g = dynamic_cast<FormSequenceGoal*>(goal))
    {
        // The order carries the meaning: snowball first, then skier, as in "roll up and ski on
        // again". The target of 2 equals the number of names, so a longer sequence needs a higher
        // target.
        g->formNames = Texts({PlayerConstants::kSnowballFormKey, PlayerConstants::kSkierFormKey});
        g->target = 2;
    }
    else if (auto* g = dynamic_cast<AttachmentSetGoal*>(goal))
    {
        g->kind = Str(kSledFormKey);
        g->attachmentNames = Texts({kSledCrateName});
    }
    else if (auto* g = dynamic_cast<TriggerComboGoal*>(goal))
        g->triggerName = Str("snow gate");
    else if (auto* g = dynamic_cast<CollectableGoal*>(goal))
    {
        g->collectableName = Str("bell");
        g->target = 5;
        g->cumulative = true;
    }
    else if (auto* g = dynamic_cast<HazardHitGoal*>(goal))
    {
        g->hazardName = Str("fence");
        g->target = 3;
        g->cumulative = true;
    }
    else if (auto* g = dynamic_cast<HeightGoal*>(goal))
    {
        g->kind = Str(PlayerConstants::kGliderFormKey);
        g->target = 20.0f;
    }
    else if (auto* g = dynamic_cast<UpsideDownTimeGoal*>(goal))
    {
        g->kind = Str(PlayerConstants::kGliderFormKey);
        g->target = 2.0f;
    }
}

// Holds what one run of the step needs. The session, the scripts and both files are references, so
// they must outlive the builder; the assembly is its own.
class GoalListBuilder
{
  public:
    GoalListBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    // The goals come first and the reporters second, the same order as in the shared class list. A
    // false return does not undo what was added before it: if the reporters fail, the texts and
    // the tracker's longer goal list are already in place.
    bool Build()
    {
        // The tracker is looked up before any text is appended, so a level without one is left
        // with its string tables untouched.
        auto* tracker = FindBehaviourNamed<AchievementTracker>(m_Level, achievementcontent::kTrackerName);
        if (tracker == nullptr || !AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic))
            return false;
        // Starts with the goals the tracker already has, so they keep their places ahead of the
        // new ones; a null list counts as empty. Nothing here looks for duplicates, so a second
        // run over the same files would not notice the goals of the first.
        std::vector<Achievement*> own;
        for (int32_t i = 0; tracker->ownGoals != nullptr && i < tracker->ownGoals->GetLength(); ++i)
            own.push_back((*tracker->ownGoals)[i]);
        if (!achievementcontent::MakeGoalPrefabs(
                m_Session, m_Scripts, m_Assembly, m_Level, m_Shared, kGoals,
                [](const GoalSpec&, Achievement* goal) { Configure(goal); }, own))
            return false;
        tracker->ownGoals = ArrayOf<Achievement>(own);
        return MakeReporters();
    }

  private:
    // The three lists are written back at the very end, after every reporter has been made and
    // configured. An early false therefore leaves the lists as they were, though scripts and
    // objects made up to then remain.
    bool MakeReporters()
    {
        auto* set = FindBehaviourNamed<SocialProgressReporterSet>(m_Shared, kReporterSetName);
        auto* social = FindBehaviourNamed<GameNetworkSocialManager>(m_Shared, nullptr);
        if (set == nullptr || social == nullptr)
            return false;
        std::vector<SocialProgressReporter*> shared;
        for (int32_t i = 0; set->Reporters != nullptr && i < set->Reporters->GetLength(); ++i)
            shared.push_back((*set->Reporters)[i]);
        std::vector<SocialAchievementWithId*> records;
        for (int32_t i = 0; social->achievements != nullptr && i < social->achievements->GetLength(); ++i)
            records.push_back((*social->achievements)[i]);

        // Filled in table order, so that scripts[i] belongs to kReporters[i] in the loop that
        // makes the objects.
        std::vector<MonoScript*> scripts;
        for (const ReporterSpec& spec : kReporters)
        {
            MonoScript* script = SharedScript(m_Session, m_Scripts, m_Shared, spec.className);
            if (script == nullptr)
                return false;
            scripts.push_back(script);
        }
        // The scene's set holds the reporters whose references are scene objects. They wait under a switched-off
        // holder and are active themselves, so that the copies the set makes under itself wake (and, destroyed
        // with the level, drop their handlers).
        MonoScript* setScript = SharedScript(m_Session, m_Scripts, m_Shared, "SocialProgressReporterSet");
        // Each step is skipped when the one before it gave null, so the single test below covers a
        // missing script, object or behaviour.
        GameObject* sceneSetObject = setScript != nullptr ? m_Assembly.NewObject(kSceneReporterSetName) : nullptr;
        auto* sceneSet = sceneSetObject != nullptr
                             ? m_Assembly.AddBehaviour<SocialProgressReporterSet>(*sceneSetObject, *setScript)
                             : nullptr;
        if (sceneSet == nullptr)
            return false;
        // The set's object is finished before the holder is made, and the holder before its
        // reporters; GetGoalListObjectClasses lists them in that order.
        m_Assembly.Finish(*sceneSetObject, m_Level);
        GameObject* holder = m_Assembly.NewChild(kSceneReporterHolderName, *sceneSetObject);
        if (holder == nullptr)
            return false;
        m_Assembly.Finish(*holder, m_Level);
        holder->Deactivate();
        std::vector<SocialProgressReporter*> inScene;
        for (int i = 0; i < kReporterCount; ++i)
        {
            // For example, achievement.badges.collected becomes an object of its own in the shared
            // file, joins the shared list and adds a record of 10; achievement.skier.goals becomes
            // a child of the holder in the level, joins the scene list and adds no record.
            const ReporterSpec& spec = kReporters[i];
            GameObject* object = spec.inScene ? m_Assembly.NewChild(spec.achievementId, *holder)
                                              : m_Assembly.NewObject(spec.achievementId);
            auto* reporter =
                object != nullptr ? m_Assembly.AddBehaviour<SocialProgressReporter>(*object, *scripts[i]) : nullptr;
            // The null test has to come first, since ConfigureReporter takes a reference.
            if (reporter == nullptr || !ConfigureReporter(*reporter))
                return false;
            reporter->achievementId = Str(spec.achievementId);
            // Comes after the references and the id are set, and picks the file that matches where
            // the object was made.
            m_Assembly.Finish(*object, spec.inScene ? m_Level : m_Shared);
            if (spec.inScene)
                inScene.push_back(reporter);
            else
                shared.push_back(reporter);
            if (spec.targetCount > 0)
                records.push_back(SocialAchievementWithId::Create(spec.achievementId, spec.targetCount));
        }
        // With the present table the scene's set gets one reporter, and the shared set gets five
        // after those it already had.
        sceneSet->Reporters = ArrayOf<SocialProgressReporter>(inScene);
        set->Reporters = ArrayOf<SocialProgressReporter>(shared);
        social->achievements = ArrayOf<SocialAchievementWithId>(records);
        return true;
    }

    // Fills the fields that depend on the class. The first three kinds need an object from the
    // files and give false when it is not found; the other three take plain values and cannot
    // fail. A class with no branch here also gives true, with its fields left as they are.
    bool ConfigureReporter(SocialProgressReporter& reporter)
    {
        // The assignment inside the return stores the reference and tests it in one go; the two
        // branches below do the same.
        if (auto* r = dynamic_cast<CollectableCountReporter*>(&reporter))
            return (r->referenceCollectable = FindBehaviourNamed<Collectable>(m_Shared, kFormCountBadge)) != nullptr;
        if (auto* r = dynamic_cast<EventCountReporter*>(&reporter))
            return (r->source = FindBehaviourNamed<MagnetConsumable>(m_Shared, nullptr)) != nullptr;
        // This lookup goes to the level, while the two above go to the shared file. That is why
        // this reporter's row is the one marked inScene: it has to be in the same scene as the
        // item it refers to.
        if (auto* r = dynamic_cast<ItemGoalsReporter*>(&reporter))
            return (r->item = FindBehaviourNamed<Item>(m_Level, itemcontent::kClassicSkier)) != nullptr;
        if (auto* r = dynamic_cast<ObjectLeapCountReporter*>(&reporter))
        {
            r->formName = Str(PlayerConstants::kSkierFormKey);
            r->objectName = Str("bounce pad");
            r->count = 3;
        }
        else if (auto* r = dynamic_cast<ThemeFormCountReporter*>(&reporter))
        {
            r->themeKind = 0; // the alpine theme's
            // Three entries with a count of 1 each, one per form.
            r->entries = FormCounts({{"Snowball", 1}, {"Glider", 1}, {"Jelly Cube", 1}});
        }
        else if (auto* r = dynamic_cast<RunFormCountReporter*>(&reporter))
            r->entries = FormCounts({{"Snowball", 2}, {kSledMountName, 1}});
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
};
} // namespace

int GetGoalListPrefabCount()
{
    return kGoalCount;
}

// An index outside the table gives null: 24 is the last goal at present, and 25 or -1 has no name.
const char* GetGoalListPrefabName(int index)
{
    return index >= 0 && index < kGoalCount ? kGoals[index].name : nullptr;
}

const char* GetGoalListPrefabClass(int index)
{
    return index >= 0 && index < kGoalCount ? kGoals[index].className : nullptr;
}

int GetGoalListReporterCount()
{
    return kReporterCount;
}

// The same range rule over the reporter table, whose last index is now 5. The id is also the name
// of the reporter's object.
const char* GetGoalListReporterId(int index)
{
    return index >= 0 && index < kReporterCount ? kReporters[index].achievementId : nullptr;
}

const char* GetGoalListReporterClass(int index)
{
    return index >= 0 && index < kReporterCount ? kReporters[index].className : nullptr;
}

// The list is built on the first call and kept, so the returned reference stays valid and later
// calls cost nothing.
const std::vector<int>& GetGoalListAssetClasses()
{
    static const std::vector<int> classes = AssetClasses();
    return classes;
}

const std::vector<int>& GetGoalListObjectClasses()
{
    // The scene's reporter set, the switched-off holder, then the reporters it holds.
    static const std::vector<int> classes = []
    {
        // Three entries for the set's object and two for the holder, which has no behaviour; the
        // one reporter in the scene adds three more, which makes 8.
        std::vector<int> made = {kGO, kT, kMB, kGO, kT};
        for (const ReporterSpec& reporter : kReporters)
            if (reporter.inScene)
                made.insert(made.end(), {kGO, kT, kMB});
        return made;
    }();
    return classes;
}

// The builder lives for this one call. On false, the caller has to treat both files as partly
// changed.
bool AddGoalListContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return GoalListBuilder(session, scripts, level0, shared0).Build();
}
