// The social progress reporters against the level's (quiet) game manager, whose events the tests raise, and
// the game network's manager, whose achievement reports are the binding stand-in's calls.

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/ArgumentlessEventSource.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Tests/Game/Progress/Social/SocialTestSupport.h"

#include <gmock/gmock.h>

#include <iostream>
#include <sstream>

using ::testing::ElementsAre;
using State = SlopeGameManager::State;

namespace
{
// A component offering an argumentless event, the source of the event-counting reporters.
class EventSourceProbe : public ZorvaEngine::MonoBehaviour, public ArgumentlessEventSource
{
    // Makes the class known to the script host under its name; together with the module
    // registration below it lets NewBehaviour create one.
    ZORVA_SCRIPT_CLASS(EventSourceProbe, ZorvaEngine::MonoBehaviour, "", "EventSourceProbe")
  public:
    // Public so that a test can raise it and count its handlers directly.
    GameEvent<> Rang;
    // Returns the member itself by reference, so a handler added through the interface shows up in
    // Rang.HandlerCount().
    GameEvent<>& ArgumentlessEvent() override { return Rang; }
};

// A goal that counts a game event while it is enabled, as goals count the game's events.
class CountingGoalProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CountingGoalProbe, ZorvaEngine::MonoBehaviour, "", "CountingGoalProbe")
  public:
    // The event and its tally are shared by all probes. After one raise the tally has grown by the
    // number of probes enabled at that moment, which is what the goal test measures.
    static inline GameEvent<> Happened;
    static inline int heard = 0;
    void OnEnable()
    {
        // The token names this probe's own handler, so disabling one probe leaves the handlers of
        // the others in place.
        m_Flip = Happened.Add([] { ++heard; });
    }
    void OnDisable() { Happened.Remove(m_Flip); }
    // The engine calls these two by their registered names. Without the registration a probe would
    // not hear the event and the tally would stay at zero.
    static void DeclareScriptMembers(scripthost::ClassBuilder<CountingGoalProbe>& c)
    {
        c.Method<&CountingGoalProbe::OnEnable>("OnEnable").Method<&CountingGoalProbe::OnDisable>("OnDisable");
    }

  private:
    // Meaningful only between OnEnable and the OnDisable that follows it.
    GameEvent<>::Token m_Flip = 0;
};

// A probe class used with NewBehaviour or TypeOf has to be listed here, besides carrying its
// macro.
void DeclareReporterProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<EventSourceProbe>();
    m.Class<CountingGoalProbe>();
}

class ReporterTest : public SocialTest
{
  protected:
    void RegisterTestClasses() override
    {
        scripthost::RegisterModule("ReporterTestScripts.dll", &DeclareReporterProbeModule);
    }

    void SetUp() override
    {
        SocialTest::SetUp();
        if (HasFatalFailure())
            return;
        // The level's item store (the progress statics were reset with the services).
        scripthost::ManagedArray* stores = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ItemStore>());
        // The level's store object is still there, only the static that points to it was cleared.
        // If the level has none, the static stays as it is, and the tests that need a store assert
        // on ItemStore::Live() themselves.
        if (stores != nullptr && stores->GetLength() > 0)
            ItemStore::Instance = dynamic_cast<ItemStore*>(stores->At<ZorvaEngine::Object*>(0));
        m_Manager = SlopeGameManager::Live();
        ASSERT_NE(m_Manager, nullptr);
        m_Social = StartGameNetwork();
        // Throws away the calls made while the manager started, so a test sees only its own.
        TakeCalls();
    }

    // The id does double duty as object name and achievement id. Counting kinds also use it as
    // their counter's name and as the front part of stored keys such as "forms.A", so two
    // reporters with the same id share their counts. Subscribing is left to the caller, because
    // the fields have to be set first.
    template <class T> T* NewReporter(const char* id)
    {
        T* reporter = NewBehaviour<T>(id);
        reporter->achievementId = flowtext::Str(id);
        return reporter;
    }
    // Only raises the event; it does not move the manager into that state. What a reporter learns
    // of the run comes from the argument.
    void Raise(State state) { m_Manager->StateChanged.Raise(state); }
    // Makes new entry objects on each call, so two reporters built from equal lists do not share
    // any.
    static std::vector<FormCountEntry*> Entries(std::initializer_list<std::pair<const char*, int32_t>> list)
    {
        std::vector<FormCountEntry*> made;
        for (const auto& [name, count] : list)
            made.push_back(FormCountEntry::Create(name, count));
        return made;
    }
    template <class T> static void SetEntries(T* reporter, const std::vector<FormCountEntry*>& entries)
    {
        // The array holds the pointers, not copies, in the order given.
        reporter->entries = scripthost::NewArrayOf<FormCountEntry*>(&scripthost::ClassOf<FormCountEntry>(),
                                                                    static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            (*reporter->entries)[static_cast<int32_t>(i)] = entries[i];
    }
    // A player form named `name` replacing another (a new player object).
    void Replace(const char* name)
    {
        // A new player object each time, even for the same name: two calls with "A" are two
        // replacements.
        Player* form = NewBehaviour<Player>(name);
        form->identifier = flowtext::Str(name);
        Player::Transformed.Raise(nullptr, form);
    }
    // A change within one player object: the form counts do not hear it.
    void ChangeWithin(const char* name)
    {
        Player* form = NewBehaviour<Player>(name);
        form->identifier = flowtext::Str(name);
        // The same object stands on both sides of the change, and it is FormChanged that is
        // raised, not Transformed.
        Player::FormChanged.Raise(form, form);
    }

    // Belongs to the level, not to the fixture. The paused test also uses it to put the static
    // instance back.
    SlopeGameManager* m_Manager = nullptr;
    // One test destroys this manager's object to see what happens without it; the pointer must not
    // be used after that.
    GameNetworkSocialManager* m_Social = nullptr;
};

TEST_F(ReporterTest, ACounterReporterWithTheProgressFlagReportsAtEveryRunExitAndNeverUnlocks)
{
    auto* reporter = NewReporter<CounterThresholdReporter>("runs");
    reporter->counterName = flowtext::Str("metres");
    reporter->threshold = 5;
    reporter->reportProgress = true;
    reporter->Subscribe();
    GameStateStore::AddToCounter("metres", 4);
    Raise(State::Playing);
    // The start of a run reports nothing, although the counter has already moved.
    EXPECT_TRUE(TakeCalls().empty());
    Raise(State::Leaving);
    GameStateStore::AddToCounter("metres", 100);
    Raise(State::Leaving);
    // 4 of 10 and 104 of 10 (the record's target is 10): a percentage, then a completed report.
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 40.0", "reportAchievement runs 100.0"));
    // The value has not changed since the last exit and is reported all the same.
    Raise(State::Leaving);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 100.0")) << "still subscribed";

    // Without the flag it unlocks once at the threshold.
    auto* unlocking = NewReporter<CounterThresholdReporter>("total");
    unlocking->counterName = flowtext::Str("metres");
    unlocking->threshold = 200;
    unlocking->Subscribe();
    // The first reporter is still subscribed. Turning its flag off and raising its threshold out
    // of reach keeps it silent, so the calls below can only come from the second one.
    reporter->reportProgress = false;
    reporter->threshold = 1000000;
    Raise(State::Leaving);
    EXPECT_TRUE(TakeCalls().empty());
    // The counter stood at 104, short of 200, and now reaches 204. The second exit shows that the
    // unlock is not sent again.
    GameStateStore::AddToCounter("metres", 100);
    Raise(State::Leaving);
    Raise(State::Leaving);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement total 100.0"));
}

TEST_F(ReporterTest, ACoinlessDistanceReporterChecksOncePerRunAndAnEarlyCoinSpoilsTheRun)
{
    auto* reporter = NewReporter<CoinlessDistanceReporter>("coinless");
    reporter->distance = 100.0f;
    reporter->Subscribe();
    // At 50 of 100 metres the coin has no effect yet; what matters is the coin count in the frame
    // that finds the distance reached.
    m_Manager->distance = 50.0f;
    m_Manager->coinsThisRun = 1;
    Frame();
    // Reaching 150 metres with one coin uses up the check of this run. Clearing the coins
    // afterwards does not bring it back.
    m_Manager->distance = 150.0f;
    Frame();
    EXPECT_FALSE(reporter->armed);
    m_Manager->coinsThisRun = 0;
    Frame();
    EXPECT_TRUE(TakeCalls().empty()) << "no second check before the run is left";

    // Leaving arms the reporter again. The distance must drop in the same breath, or the next
    // frame would still see 150 metres with no coins and unlock at once.
    Raise(State::Leaving);
    m_Manager->distance = 0.0f;
    Frame();
    // Exactly the set distance is enough, so the comparison includes the limit.
    m_Manager->distance = 100.0f;
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement coinless 100.0"));
    EXPECT_TRUE(ConsoleHas("a coinless run reached the distance"));
}

TEST_F(ReporterTest, AnAcknowledgedItemsReporterReportsAtSubscribeAndAtEverySpawn)
{
    ItemStore* store = ItemStore::Live();
    ASSERT_NE(store, nullptr);
    ItemGroup* group = store->FindGroup("character");
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->Count(), 0);
    auto* reporter = NewReporter<AcknowledgedItemsReporter>("coins");
    reporter->groupId = flowtext::Str("character");
    // The number of acknowledged items comes from the level's content, so the expected line is
    // worked out from it instead of being fixed.
    int32_t acknowledged = 0;
    for (int32_t i = 0; i < group->Count(); ++i)
        acknowledged += (*group->Items)[i]->IsAcknowledged() ? 1 : 0;
    reporter->Subscribe();
    m_Manager->PlayerSpawned.Raise(nullptr);
    m_Manager->PlayerSpawned.Raise(nullptr);
    // The target is 3: none gives 0.0, one 33.3, two 66.7, three or more 100.0.
    const std::string line = acknowledged >= 3 ? "reportAchievement coins 100.0"
                                               : "reportAchievement coins " + std::string(acknowledged == 0   ? "0.0"
                                                                                          : acknowledged == 1 ? "33.3"
                                                                                                              : "66.7");
    // One report at subscribe and one for each of the two spawns. They are equal because no item
    // was acknowledged in between, and even a full report does not end the subscription.
    EXPECT_THAT(TakeCalls(), ElementsAre(line, line, line));
}

TEST_F(ReporterTest, AThemeFormReporterCountsUnderItsThemeKindKeepsItsCountsAndNeverStoresANegativeOne)
{
    auto* theme = NewBehaviour<ThemeItem>("Theme");
    theme->themeKind = 1;
    // The reporter compares its own kind with that of the current theme, so the theme has to be in
    // place before any form arrives.
    ThemeItem::Current = theme;
    auto* reporter = NewReporter<ThemeFormCountReporter>("forms");
    reporter->themeKind = 1;
    // An entry says how often its form is still to be seen. The store keeps what remains, so
    // forms.A goes from 2 to 1 with the first replacement.
    SetEntries(reporter, Entries({{"A", 2}, {"B", 1}}));
    reporter->Subscribe();
    ChangeWithin("A");
    EXPECT_EQ(2, GameStateStore::GetInt("forms.A")) << "a change within one player object is no replacement";
    Replace("A");
    EXPECT_EQ(1, GameStateStore::GetInt("forms.A"));
    // Another theme kind changes nothing.
    theme->themeKind = 2;
    Replace("A");
    EXPECT_EQ(1, GameStateStore::GetInt("forms.A"));

    // A restart: the stored count of A holds.
    auto* again = NewReporter<ThemeFormCountReporter>("forms");
    again->themeKind = 1;
    SetEntries(again, Entries({{"A", 2}, {"B", 1}}));
    // The old reporter goes first; with both subscribed, one replacement would be counted twice on
    // the same keys.
    reporter->Unsubscribe();
    again->Subscribe();
    theme->themeKind = 1;
    // The first B takes the count from 1 to 0 and the second to -1. The store stays at 0, and
    // nothing is reported while A still has 1 to go.
    Replace("B");
    Replace("B");
    EXPECT_EQ(0, GameStateStore::GetInt("forms.B")) << "the negative count is not stored";
    EXPECT_TRUE(TakeCalls().empty());
    // Brings A from 1 to 0. B, at or below zero, counts as done, so the achievement goes out with
    // this form.
    Replace("A");
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement forms 100.0"));
    EXPECT_TRUE(ConsoleHas("forms has seen every form"));
}

TEST_F(ReporterTest, AnObjectLeapReporterNeedsItsCountWithinOneRun)
{
    auto* reporter = NewReporter<ObjectLeapCountReporter>("leaps");
    reporter->formName = flowtext::Str("Snowball");
    reporter->objectName = flowtext::Str("Log");
    reporter->count = 3;
    reporter->Subscribe();
    Frame(); // Start: the remaining count
    // A mounted form is known by its form name (its mount's), not by the variant name of its rider.
    auto* snowball = NewBehaviour<PlayerSkierMounted>("Snowball Sled");
    // The identifier deliberately differs from the form name, so a match can only come from
    // formKey.
    snowball->identifier = flowtext::Str("Skier");
    snowball->formKey = flowtext::Str("Snowball");
    auto* named = NewBehaviour<Player>("Snowball Variant");
    // The reverse case: a plain player whose identifier is the wanted word but which is not that
    // mounted form.
    named->identifier = flowtext::Str("Snowball");
    auto* log = NewBehaviour<LineCollider>("Log");
    log->label = flowtext::Str("Log");
    auto* rock = NewBehaviour<LineCollider>("Rock");
    rock->label = flowtext::Str("Rock");
    // Of these four leaps only the first and the last count: the rock is the wrong object and the
    // plain player the wrong form. That makes 2 of 3 when the run ends.
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    Stunt_ObjectLeap::Left.Raise(snowball, rock);
    Stunt_ObjectLeap::Left.Raise(named, log);
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    Raise(State::Leaving);
    // Had the 2 been carried over, this leap would be the third and unlock. The empty list below
    // shows that leaving put the count back to 3.
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    EXPECT_TRUE(TakeCalls().empty());
    // The second and third leap of the new run complete the count.
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement leaps 100.0"));
}

TEST_F(ReporterTest, RankAndScoreReportersUnlockOnceAndAnAbsentSocialManagerSendsNothing)
{
    ASSERT_TRUE(IsLive(RankTracker::Instance));
    auto* rank = NewReporter<RankReporter>("rank");
    // Targeting the current level makes the condition true before any event has been raised.
    rank->targetRank = RankTracker::Instance->Level;
    rank->Subscribe();
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement rank 100.0")) << "reached already: unlocked at subscribe";
    RankTracker::RankChanged.Raise();
    EXPECT_TRUE(TakeCalls().empty());

    auto* score = NewReporter<StuntScoreReporter>("score");
    score->threshold = 500;
    score->Subscribe();
    // 499 falls short and 500 is enough, so the threshold itself counts. The third loss has the
    // same score and sends nothing more.
    m_Manager->score = 499.0f;
    m_Manager->PlayerLost.Raise(nullptr);
    m_Manager->score = 500.0f;
    m_Manager->PlayerLost.Raise(nullptr);
    m_Manager->PlayerLost.Raise(nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement score 100.0"));

    // Counting kinds still count without a manager; nothing is sent.
    ZorvaEngine::Object::DestroyImmediate(m_Social->get_gameObject());
    auto* rewards = NewReporter<RewardClaimCountReporter>("runs");
    rewards->Subscribe();
    DailyReward::Claimed.Raise();
    // The count is stored whether or not it can be sent, so progress made without a manager is not
    // lost.
    EXPECT_EQ(1, GameStateStore::GetCounter("runs"));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ReporterTest, TheReporterSetMakesItsReportersAsChildrenAndSubscribesThem)
{
    // The prefab is switched off and is not subscribed by the test; only the set's copy of it
    // should hear events.
    auto* prefab = NewReporter<FriendBeatenReporter>("runs");
    prefab->get_gameObject()->SetActive(false);
    auto* set = NewBehaviour<SocialProgressReporterSet>("Reporters");
    // Two slots with only the second filled: the empty first one must be passed over without
    // making a child.
    set->Reporters = scripthost::NewArrayOf<SocialProgressReporter*>(&scripthost::ClassOf<SocialProgressReporter>(), 2);
    (*set->Reporters)[1] = prefab;
    // The set makes its children when it starts, which takes a frame.
    Frame();
    ASSERT_EQ(1, set->get_transform()->get_childCount());
    // Three of the target 10 gives 30.0. A single line also shows that the prefab did not report
    // beside its copy.
    m_Manager->FriendBeaten.Raise(3);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 30.0"));
}

TEST_F(ReporterTest, AnEventCountReporterCountsEveryRaiseOfItsSourceAndThePausedKindOnlyWhileThePauseScreenShows)
{
    auto* source = NewBehaviour<EventSourceProbe>("Source");
    // The baseline for the checks below: each unsubscribe has to bring the number of handlers back
    // to this value.
    const size_t before = source->Rang.HandlerCount();
    auto* reporter = NewReporter<EventCountReporter>("coins");
    reporter->source = source;
    reporter->Subscribe();
    for (int i = 0; i < 3; ++i)
        source->Rang.Raise();
    EXPECT_EQ(3, GameStateStore::GetCounter("coins"));
    // Target 3: counts 1, 2 and 3 as percentages.
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement coins 33.3", "reportAchievement coins 66.7",
                                         "reportAchievement coins 100.0"));
    // Reaching the target did not unsubscribe it; that has to be asked for.
    reporter->Unsubscribe();
    EXPECT_EQ(before, source->Rang.HandlerCount()) << "exactly its own handler removed";
    source->Rang.Raise();
    EXPECT_EQ(3, GameStateStore::GetCounter("coins"));

    // A source that offers no such event, or none at all: nothing to hear, nothing broken.
    auto* deaf = NewReporter<EventCountReporter>("coins");
    deaf->source = NewBehaviour<Collectable>("Not a source");
    deaf->Subscribe();
    deaf->source = nullptr;
    deaf->Subscribe();
    deaf->Unsubscribe();

    // The paused kind: the game manager's pause screen must be the front end's current screen.
    MenuManager* menu = MenuManager::Live();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(m_Manager->pauseScreen, nullptr);
    auto* paused = NewReporter<PausedEventCountReporter>("runs");
    paused->source = source;
    paused->Subscribe();
    ASSERT_FALSE(m_Manager->IsPauseScreenShowing());
    source->Rang.Raise();
    EXPECT_EQ(0, GameStateStore::GetCounter("runs"));
    EXPECT_TRUE(TakeCalls().empty()) << "not paused: nothing counted";
    // The pushed screen is the current one at once (the quiet level's menu goes back to its main screen in a frame).
    ASSERT_TRUE(menu->Push(static_cast<MenuScreen*>(m_Manager->pauseScreen)));
    ASSERT_TRUE(m_Manager->IsPauseScreenShowing());
    source->Rang.Raise();
    EXPECT_EQ(1, GameStateStore::GetCounter("runs"));
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 10.0"));
    // Without a game manager nothing counts.
    SlopeGameManager::Instance = nullptr;
    source->Rang.Raise();
    EXPECT_EQ(1, GameStateStore::GetCounter("runs"));
    SlopeGameManager::Instance = m_Manager;
    paused->Unsubscribe();
    // Also shows that neither attempt of the deaf reporter left a handler on this source.
    EXPECT_EQ(before, source->Rang.HandlerCount());
}

TEST_F(ReporterTest, TheCollectedGoalsReporterReportsTheTrackersCountWheneverARunsPlayerIsRemoved)
{
    AchievementTracker* tracker = AchievementTracker::Live();
    ASSERT_NE(tracker, nullptr) << "level 0's goal tracker";
    auto* reporter = NewReporter<CollectedGoalsReporter>("runs");
    reporter->Subscribe();
    EXPECT_TRUE(TakeCalls().empty()) << "nothing at subscribe";
    struct Case
    {
        int32_t collected;
        const char* report;
    };
    // Each count is used twice to show that an unchanged value is reported again. 12 of 10 is
    // capped at 100.0, and the repeat after it shows that a full report does not end the
    // subscription.
    for (const Case& c : {Case{4, "reportAchievement runs 40.0"}, Case{4, "reportAchievement runs 40.0"},
                          Case{12, "reportAchievement runs 100.0"}, Case{12, "reportAchievement runs 100.0"}})
    {
        // Written straight into the tracker: the reporter reads the number when the player is lost
        // and does not keep a tally of its own.
        tracker->CollectedCount = c.collected;
        m_Manager->PlayerLost.Raise(nullptr);
        EXPECT_THAT(TakeCalls(), ElementsAre(c.report)) << c.collected << ": a report leaves it subscribed";
    }
    m_Manager->PlayerSpawned.Raise(nullptr);
    Raise(State::Leaving);
    EXPECT_TRUE(TakeCalls().empty()) << "only the removal of a player";
}

TEST_F(ReporterTest, ACollectableCountReporterCountsOnePerCollectionWithTheReferencesLabelSummedOverRuns)
{
    // Makes a new object for each collection, so a match can come only from the label and not from
    // being the same object.
    auto collectable = [&](const char* label)
    {
        auto* made = NewBehaviour<Collectable>(label);
        made->label = label != nullptr ? flowtext::Str(label) : nullptr;
        return made;
    };
    auto* reporter = NewReporter<CollectableCountReporter>("coins");
    reporter->referenceCollectable = collectable("gem");
    reporter->Subscribe();
    // Another device's collections are in the summed counter already.
    GameStateStore::AddToCounter("coins", 1);
    struct Case
    {
        const char* label;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"gem", {"reportAchievement coins 66.7"}},
        {"coin", {}},
        {"Gem", {}}, // ordinal: the letter case counts
        {"gem", {"reportAchievement coins 100.0"}},
        {"gem", {"reportAchievement coins 100.0"}}, // counting kinds never unlock by themselves
    };
    for (const Case& c : cases)
    {
        // Collecting a wrong label gives an empty list: no report, and no step in the counter
        // either.
        Collectable::Collected.Raise(Player::current, collectable(c.label));
        EXPECT_EQ(c.reports, TakeCalls()) << c.label;
    }
    // The one from before plus three gems; "coin" and "Gem" added nothing.
    EXPECT_EQ(4, GameStateStore::GetCounter("coins"));
    Raise(State::Leaving);
    Raise(State::Playing);
    // No player is named this time, and the collection still counts.
    Collectable::Collected.Raise(nullptr, collectable("gem"));
    EXPECT_EQ(5, GameStateStore::GetCounter("coins")) << "the count goes on across runs";
}

// Replays short scripts of states and forms, one fresh reporter per case. In "3 A B 6 3 A" the
// first run leaves A at 1 and B at 0, but the second state 3 sets them back to 2 and 1, so the
// last A only brings A to 1.
TEST_F(ReporterTest, ARunFormCountReporterNeedsEveryFormItsNumberOfTimesWithinOneRun)
{
    // Entries A (2) and B (1); "3" and "6" are the game's states, letters the forms that replace the player.
    struct Case
    {
        const char* script;
        bool unlocks;
    };
    const Case cases[] = {
        {"3 A A B", true},      {"3 B A A", true}, {"A A B", false}, // no run start: no working list
        {"3 A B 6 3 A", false},                                      // a new run starts the counts again
        {"3 A A A B", true},                                         // A below 0 is not checked again, B's 0 completes
        {"3 A A C C", false},                                        // an unlisted form counts for nothing
        {"3 A 3 A B", false},                                        // each state 3 rebuilds the list
        {"3 A 6 A B", true},                                         // leaving the run alone rebuilds nothing
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // An id of its own for each case, so a call or console line from an earlier case cannot
        // satisfy a later one.
        const std::string id = "forms" + std::to_string(n++);
        auto* reporter = NewReporter<RunFormCountReporter>(id.c_str());
        SetEntries(reporter, Entries({{"A", 2}, {"B", 1}}));
        reporter->Subscribe();
        std::string word;
        // Splits the script at blanks and plays it word by word; a word other than the two states
        // is taken as a form name.
        for (std::istringstream in(c.script); in >> word;)
        {
            if (word == "3")
                Raise(State::Playing);
            else if (word == "6")
                Raise(State::Leaving);
            else
                Replace(word.c_str());
        }
        const std::vector<std::string> calls = TakeCalls();
        if (c.unlocks)
        {
            EXPECT_THAT(calls, ElementsAre("reportAchievement " + id + " 100.0"));
            EXPECT_TRUE(ConsoleHas(id + " has seen every form"));
        }
        else
            EXPECT_TRUE(calls.empty());
        // A reporter that did not unlock would otherwise go on listening and mix its calls into
        // the next case.
        reporter->Unsubscribe();
        // Nothing is stored: the counts live only for the run.
        EXPECT_FALSE(GameStateStore::HasKey(id + ".A"));
    }
}

// Each case builds its own groups in the level's store, subscribes a reporter and checks whether
// it unlocks at once. Where it does not, the missing items are bought until it does.
TEST_F(ReporterTest, AnOwnedGroupsReporterUnlocksOnceEveryItemIsOwnedPassingOverTheExcludedNames)
{
    ItemStore* store = ItemStore::Live();
    ASSERT_NE(store, nullptr);
    struct Owned
    {
        const char* name;
        bool owned;
    };
    struct Case
    {
        const char* what;
        std::vector<std::vector<Owned>> groups;
        std::vector<const char*> excluded;
        // False means that the unlock has to come later, from the purchases at the end of the
        // loop.
        bool unlocksAtSubscribe;
    };
    const Case cases[] = {
        {"all owned", {{{"Sled", true}, {"Board", true}}}, {}, true},
        {"one unowned", {{{"Sled", true}, {"Board", false}}}, {}, false},
        {"the only unowned one excluded", {{{"Sled", true}, {"Board", false}}}, {"Board"}, true},
        {"an unowned one in the second group", {{{"Sled", true}}, {{"Yeti", false}}}, {}, false},
        {"an excluded name owned or not", {{{"Sled", true}}, {{"Yeti", false}, {"Snow", true}}}, {"Yeti"}, true},
        {"an empty group", {{}}, {}, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The groups stay in the store after their case, so this number keeps group ids and item
        // names apart, as in "owned group 3.1".
        const std::string tag = std::to_string(n++);
        auto* reporter = NewReporter<OwnedGroupsReporter>("owned");
        reporter->groupIds = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(c.groups.size()));
        // Holds what the case leaves unowned, to be bought later.
        std::vector<Item*> unowned;
        for (size_t g = 0; g < c.groups.size(); ++g)
        {
            const std::string id = "owned group " + tag + "." + std::to_string(g);
            ItemGroup* group = store->AddGroup(ItemGroup::Create(id));
            group->Items =
                scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), static_cast<int32_t>(c.groups[g].size()));
            for (size_t i = 0; i < c.groups[g].size(); ++i)
            {
                // The ownership is kept under the object's name: one name per case.
                const std::string name = std::string(c.groups[g][i].name) + " " + tag;
                auto* item = NewBehaviour<Item>(name.c_str());
                item->CurrentPrice = 100;
                // Set before the reporter subscribes, since it looks at ownership at that moment.
                item->SetOwned(c.groups[g][i].owned);
                if (!c.groups[g][i].owned)
                    unowned.push_back(item);
                (*group->Items)[static_cast<int32_t>(i)] = item;
            }
            (*reporter->groupIds)[static_cast<int32_t>(g)] = flowtext::Str(id);
        }
        // The excluded names carry the case's number like the items' names, or they would match
        // nothing. Without exclusions the reporter gets an empty array, not null.
        reporter->excludedNames = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(c.excluded.size()));
        for (size_t i = 0; i < c.excluded.size(); ++i)
            (*reporter->excludedNames)[static_cast<int32_t>(i)] = flowtext::Str(std::string(c.excluded[i]) + " " + tag);
        reporter->Subscribe();
        const std::vector<std::string> atSubscribe = TakeCalls();
        if (c.unlocksAtSubscribe)
        {
            EXPECT_THAT(atSubscribe, ElementsAre("reportAchievement owned 100.0"));
            // Already unlocked, so there is nothing left to buy in this case.
            continue;
        }
        EXPECT_TRUE(atSubscribe.empty());
        // Buying what is missing: each purchase checks again, the last one unlocks.
        for (size_t i = 0; i < unowned.size(); ++i)
        {
            // Ownership has to change before the event is raised, because the reporter checks the
            // items while handling it.
            unowned[i]->SetOwned(true);
            Item::AnyPurchased.Raise(unowned[i]);
        }
        EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement owned 100.0"));
        // The event without an item does no harm, and a reporter that has unlocked stays silent.
        Item::AnyPurchased.Raise(nullptr);
        EXPECT_TRUE(TakeCalls().empty()) << "unlocked once";
    }
}

TEST_F(ReporterTest, AnItemGoalsReporterReadsSwitchedOffGoalCopiesThatNeverCountAndAnItemWithoutGoalsUnlocks)
{
    // The item's goal prefabs: two probes that count an event while enabled, live objects themselves, so each
    // hears every event. They are no goals of the tracker, so they never read as collected.
    auto* first = NewBehaviour<CountingGoalProbe>("Goal One");
    auto* second = NewBehaviour<CountingGoalProbe>("Goal Two");
    auto* item = NewBehaviour<Item>("Goal Item");
    // The item lists its goals as GoalRef pointers, so the probes can stand in for real goals.
    item->News = scripthost::NewArrayOf<GoalRef*>(&scripthost::ClassOf<GoalRef>(), 2);
    (*item->News)[0] = first;
    (*item->News)[1] = second;
    auto* reporter = NewReporter<ItemGoalsReporter>("goals");
    reporter->item = item;
    reporter->Subscribe();
    // Raises the event once and returns how many probes heard it. The tally is zeroed first, so
    // calls do not add up.
    auto flip = [&]
    {
        CountingGoalProbe::heard = 0;
        CountingGoalProbe::Happened.Raise();
        return CountingGoalProbe::heard;
    };
    ASSERT_EQ(2, flip()) << "the prefabs themselves";

    const std::vector<Achievement*> none;
    AchievementTracker::GoalsRebuilt.Raise(none);
    EXPECT_TRUE(TakeCalls().empty()) << "no goal is collected";
    // Checked before a frame runs, while the copies still exist. A copy made active would have
    // enabled itself and raised the number above 2.
    EXPECT_EQ(2, flip()) << "the copies, there until the frame ends, never count";
    // Lets the frame end, which is when the destruction asked for earlier is carried out.
    Frame();
    EXPECT_EQ(0, reporter->get_transform()->get_childCount()) << "the copies are destroyed";

    // An item without goals unlocks at the first rebuild, once; a reporter without an item never does.
    auto* empty = NewReporter<ItemGoalsReporter>("empty");
    // No goal list is set at all, so there is no goal left to wait for.
    empty->item = NewBehaviour<Item>("No Goals");
    empty->Subscribe();
    auto* without = NewReporter<ItemGoalsReporter>("none");
    without->Subscribe();
    // The first reporter hears this as well and still sends nothing, since its two probes are not
    // collected.
    AchievementTracker::GoalsRebuilt.Raise(none);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement empty 100.0"));
    AchievementTracker::GoalsRebuilt.Raise(none);
    EXPECT_TRUE(TakeCalls().empty()) << "unlocked once";
    // It did not unlock, so it is still subscribed until this line.
    without->Unsubscribe();
}

TEST_F(ReporterTest, AScriptedSessionPrintsEveryReportersUnlocksAndCounts)
{
    // A set of reporters as the content builder places them, through two runs of the real player loop.
    auto* source = NewBehaviour<EventSourceProbe>("Source");
    // Switches the templates off, so that only the copies made by the set take part. Their fields
    // are all set before the frame in which the set starts and copies them.
    auto prefab = [&](auto* reporter)
    {
        reporter->get_gameObject()->SetActive(false);
        return reporter;
    };
    auto* counter = prefab(NewReporter<CounterThresholdReporter>("runs"));
    counter->counterName = flowtext::Str("metres");
    counter->reportProgress = true;
    auto* events = prefab(NewReporter<EventCountReporter>("coins"));
    events->source = source;
    auto* score = prefab(NewReporter<StuntScoreReporter>("score"));
    score->threshold = 300;
    // Needs form A twice within one run but gets it once in each, so it does not appear in the
    // expected lines.
    auto* forms = prefab(NewReporter<RunFormCountReporter>("forms"));
    SetEntries(forms, Entries({{"A", 2}}));
    auto* set = NewBehaviour<SocialProgressReporterSet>("Reporters");
    const std::vector<SocialProgressReporter*> prefabs = {counter, events, score, forms};
    set->Reporters = scripthost::NewArrayOf<SocialProgressReporter*>(&scripthost::ClassOf<SocialProgressReporter>(),
                                                                     static_cast<int32_t>(prefabs.size()));
    for (size_t i = 0; i < prefabs.size(); ++i)
        (*set->Reporters)[static_cast<int32_t>(i)] = prefabs[i];
    // The set starts in this frame and subscribes its copies; events raised earlier would not be
    // heard.
    Frame();

    std::vector<std::string> printed;
    // Takes the calls before running a frame, so each line carries the step that caused it. A step
    // without calls leaves no line.
    auto note = [&](const std::string& step)
    {
        for (const std::string& call : TakeCalls())
            printed.push_back(step + ": " + call);
        Frame();
    };
    // In run 1 the event gives 1 of 3, a score of 200 stays below 300 and 4 metres of 10 report
    // 40.0. In run 2 the event gives 2 of 3, a score of 400 unlocks and 8 metres report 80.0.
    for (int run = 1; run <= 2; ++run)
    {
        const std::string tag = "run " + std::to_string(run);
        // The form counts start afresh here, which takes A back to 2 in the second run.
        Raise(State::Playing);
        note(tag + " start");
        source->Rang.Raise();
        note(tag + " event");
        Replace("A");
        note(tag + " form A");
        // The score has to be set before the player is lost, because it is read in that handler.
        m_Manager->score = 200.0f * static_cast<float>(run);
        m_Manager->PlayerLost.Raise(nullptr);
        note(tag + " player lost");
        // Added before the run is left: the counter reporter reads the total at the exit, and
        // later metres would only show in the next run's report.
        GameStateStore::AddToCounter("metres", 4);
        Raise(State::Leaving);
        note(tag + " left");
    }
    for (const std::string& line : printed)
        std::cout << line << "\n";
    std::cout << "counter metres " << GameStateStore::GetCounter("metres") << ", coins "
              << GameStateStore::GetCounter("coins") << "\n";
    EXPECT_THAT(printed,
                ElementsAre("run 1 event: reportAchievement coins 33.3", "run 1 left: reportAchievement runs 40.0",
                            "run 2 event: reportAchievement coins 66.7",
                            "run 2 player lost: reportAchievement score 100.0",
                            "run 2 left: reportAchievement runs 80.0"));
}
} // namespace

TEST_F(ReporterTest, AnItemGoalsReporterUnlocksOnceEveryGoalOfItsItemIsCollected)
{
    // The level's first theme carries its goal; the reporter unlocks once every goal of the item is collected.
    ASSERT_NE(ItemStore::Live(), nullptr);
    ItemGroup* themes = ItemStore::Live()->FindGroup(GameConstants::kThemeGroupId);
    ASSERT_NE(themes, nullptr);
    Item* theme = themes->At(0);
    // Without a goal the item would unlock at the first rebuild and the check below would fail for
    // the wrong reason.
    ASSERT_TRUE(theme != nullptr && theme->NewsCount() > 0);
    auto* goals = NewReporter<ItemGoalsReporter>("gear");
    goals->item = theme;
    goals->Subscribe();
    // The rebuilt list is empty on purpose: whether a goal is collected is read from the item's
    // own goals, not from this argument.
    const std::vector<Achievement*> none;
    AchievementTracker::GoalsRebuilt.Raise(none);
    EXPECT_TRUE(TakeCalls().empty()) << "not collected yet";
    // Marks the item's goals through the list the reporter reads. The cast result is used
    // directly, so each goal of this item has to be an Achievement.
    for (int32_t i = 0; i < theme->NewsCount(); ++i)
        dynamic_cast<Achievement*>((*theme->News)[i])->SetCollected(true);
    // Collecting alone is not what the reporter listens to; it looks again when the tracker
    // announces a rebuild.
    AchievementTracker::GoalsRebuilt.Raise(none);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement gear 100.0"));
}
