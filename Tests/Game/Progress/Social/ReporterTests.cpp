// The social progress reporters against the level's (quiet) game manager, whose events the tests raise, and
// the game network's manager, whose achievement reports are the binding stand-in's calls.

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/Player.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Tests/Game/Progress/Social/SocialTestSupport.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using State = SlopeGameManager::State;

namespace
{
class ReporterTest : public SocialTest
{
  protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        if (HasFatalFailure())
            return;
        // The level's item store (the progress statics were reset with the services).
        scripthost::ManagedArray* stores = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ItemStore>());
        if (stores != nullptr && stores->GetLength() > 0)
            ItemStore::Instance = dynamic_cast<ItemStore*>(stores->At<ZorvaEngine::Object*>(0));
        m_Manager = SlopeGameManager::Live();
        ASSERT_NE(m_Manager, nullptr);
        m_Social = StartGameNetwork();
        TakeCalls();
    }

    template <class T> T* NewReporter(const char* id)
    {
        T* reporter = NewBehaviour<T>(id);
        reporter->achievementId = flowtext::Str(id);
        return reporter;
    }
    void Raise(State state) { m_Manager->StateChanged.Raise(state); }
    static std::vector<FormCountEntry*> Entries(std::initializer_list<std::pair<const char*, int32_t>> list)
    {
        std::vector<FormCountEntry*> made;
        for (const auto& [name, count] : list)
            made.push_back(FormCountEntry::Create(name, count));
        return made;
    }
    template <class T> static void SetEntries(T* reporter, const std::vector<FormCountEntry*>& entries)
    {
        reporter->entries = scripthost::NewArrayOf<FormCountEntry*>(&scripthost::ClassOf<FormCountEntry>(),
                                                                    static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            (*reporter->entries)[static_cast<int32_t>(i)] = entries[i];
    }
    // A player form named `name` replacing another.
    void Replace(const char* name)
    {
        Player* form = NewBehaviour<Player>(name);
        form->identifier = flowtext::Str(name);
        Player::FormChanged.Raise(nullptr, form);
    }

    SlopeGameManager* m_Manager = nullptr;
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
    EXPECT_TRUE(TakeCalls().empty());
    Raise(State::Leaving);
    GameStateStore::AddToCounter("metres", 100);
    Raise(State::Leaving);
    // 4 of 10 and 104 of 10 (the record's target is 10): a percentage, then a completed report.
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 40.0", "reportAchievement runs 100.0"));
    Raise(State::Leaving);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 100.0")) << "still subscribed";

    // Without the flag it unlocks once at the threshold.
    auto* unlocking = NewReporter<CounterThresholdReporter>("total");
    unlocking->counterName = flowtext::Str("metres");
    unlocking->threshold = 200;
    unlocking->Subscribe();
    reporter->reportProgress = false;
    reporter->threshold = 1000000;
    Raise(State::Leaving);
    EXPECT_TRUE(TakeCalls().empty());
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
    m_Manager->distance = 50.0f;
    m_Manager->coinsThisRun = 1;
    Frame();
    m_Manager->distance = 150.0f;
    Frame();
    EXPECT_FALSE(reporter->armed);
    m_Manager->coinsThisRun = 0;
    Frame();
    EXPECT_TRUE(TakeCalls().empty()) << "no second check before the run is left";

    Raise(State::Leaving);
    m_Manager->distance = 0.0f;
    Frame();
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
    int32_t acknowledged = 0;
    for (int32_t i = 0; i < group->Count(); ++i)
        acknowledged += (*group->Items)[i]->IsAcknowledged() ? 1 : 0;
    reporter->Subscribe();
    m_Manager->PlayerSpawned.Raise(nullptr);
    m_Manager->PlayerSpawned.Raise(nullptr);
    const std::string line = acknowledged >= 3 ? "reportAchievement coins 100.0"
                                               : "reportAchievement coins " + std::string(acknowledged == 0   ? "0.0"
                                                                                          : acknowledged == 1 ? "33.3"
                                                                                                              : "66.7");
    EXPECT_THAT(TakeCalls(), ElementsAre(line, line, line));
}

TEST_F(ReporterTest, AThemeFormReporterCountsUnderItsThemeKindKeepsItsCountsAndNeverStoresANegativeOne)
{
    auto* theme = NewBehaviour<ThemeItem>("Theme");
    theme->themeKind = 1;
    ThemeItem::Current = theme;
    auto* reporter = NewReporter<ThemeFormCountReporter>("forms");
    reporter->themeKind = 1;
    SetEntries(reporter, Entries({{"A", 2}, {"B", 1}}));
    reporter->Subscribe();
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
    reporter->Unsubscribe();
    again->Subscribe();
    theme->themeKind = 1;
    Replace("B");
    Replace("B");
    EXPECT_EQ(0, GameStateStore::GetInt("forms.B")) << "the negative count is not stored";
    EXPECT_TRUE(TakeCalls().empty());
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
    Player* snowball = NewBehaviour<Player>("Snowball");
    snowball->identifier = flowtext::Str("Snowball");
    auto* log = NewBehaviour<LineCollider>("Log");
    log->label = flowtext::Str("Log");
    auto* rock = NewBehaviour<LineCollider>("Rock");
    rock->label = flowtext::Str("Rock");
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    Stunt_ObjectLeap::Left.Raise(snowball, rock);
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    Raise(State::Leaving);
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    EXPECT_TRUE(TakeCalls().empty());
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    Stunt_ObjectLeap::Left.Raise(snowball, log);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement leaps 100.0"));
}

TEST_F(ReporterTest, RankAndScoreReportersUnlockOnceAndAnAbsentSocialManagerSendsNothing)
{
    ASSERT_TRUE(IsLive(RankTracker::Instance));
    auto* rank = NewReporter<RankReporter>("rank");
    rank->targetRank = RankTracker::Instance->Level;
    rank->Subscribe();
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement rank 100.0")) << "reached already: unlocked at subscribe";
    RankTracker::RankChanged.Raise();
    EXPECT_TRUE(TakeCalls().empty());

    auto* score = NewReporter<StuntScoreReporter>("score");
    score->threshold = 500;
    score->Subscribe();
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
    EXPECT_EQ(1, GameStateStore::GetCounter("runs"));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ReporterTest, TheReporterSetMakesItsReportersAsChildrenAndSubscribesThem)
{
    auto* prefab = NewReporter<FriendBeatenReporter>("runs");
    prefab->get_gameObject()->SetActive(false);
    auto* set = NewBehaviour<SocialProgressReporterSet>("Reporters");
    set->Reporters = scripthost::NewArrayOf<SocialProgressReporter*>(&scripthost::ClassOf<SocialProgressReporter>(), 2);
    (*set->Reporters)[1] = prefab;
    Frame();
    ASSERT_EQ(1, set->get_transform()->get_childCount());
    m_Manager->FriendBeaten.Raise(3);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 30.0"));
}
} // namespace
