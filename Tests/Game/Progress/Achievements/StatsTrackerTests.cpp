// Level 0's statistics tracker as the content builder writes it, on the game's real events: the legs of each
// form, the frozen stretches, the watches' snapshots at a run's start and the report at its end; and a scripted
// ride down level 0 through the real player loop (the level's skier with its real motor and forms) that drives
// the level's measured goals and the statistics tracker, printing what they stored.

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Progress/Achievements/MeasuredGoals.h"
#include "Game/Progress/Achievements/RunStateGoals.h"
#include "Game/Progress/Achievements/StatsTracker.h"
#include "Game/Progress/Profile.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/MeasuredGoalContent.h"
#include "Tools/ContentBuilder/PlayerContent.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using flowtext::Str;
using flowtext::Utf8;
using ZorvaEngine::Vector3;

// Fixture for tests that raise the game's events by hand, let the level's tracker turn them into
// statistics, then read the results back from GameStateStore. Distances come out of x positions,
// so a test sets up a leg simply by choosing where its players stand.
class StatsRunTest : public FreshWorldRunTest
{
  protected:
    void SetUp() override
    {
        // The base builds the world the tracker lives in, so it runs first. A fatal assertion in
        // it only returns from that function, hence the check before the tracker is looked up.
        FreshWorldRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Stats = StatsTracker::Live();
        ASSERT_NE(m_Stats, nullptr) << "level 0 has no statistics tracker";
    }
    // Makes a player of the wanted form at the given x. The height is the same for all of them
    // because the expected distances are differences in x. The name belongs to the object; mounted
    // forms get their form key separately.
    template <class T = PlayerSkier> static T* At(const char* name, float x)
    {
        T* player = NewBehaviour<T>(name);
        player->get_transform()->set_position(Vector3(x, 3.0f, 0.0f));
        return player;
    }
    // Sum of what was recorded under the sub-key, as opposed to Largest, which gives the biggest
    // single record: after 15 and 10 the total is 25 and the largest 15.
    static int32_t Total(const char* stat, const std::string& subKey)
    {
        return GameStateStore::GetStatTotal(stat, subKey);
    }
    static int32_t Largest(const char* stat, const std::string& subKey)
    {
        return GameStateStore::GetStatLargest(stat, subKey);
    }

    StatsTracker* m_Stats = nullptr;
};
} // namespace

TEST_F(StatsRunTest, TheLevelsTrackerWatchesItsStatisticsAndAWatchReadsWithoutChangingItsSnapshot)
{
    ASSERT_NE(m_Stats->watches, nullptr);
    EXPECT_EQ(GetStatWatchCount(), m_Stats->watches->GetLength());
    for (int32_t i = 0; i < m_Stats->watches->GetLength(); ++i)
        EXPECT_FALSE(Utf8((*m_Stats->watches)[i]->label).empty());

    // The last argument picks what the watch reads: false gives the largest single record, true
    // the best sum within one run.
    StatWatch* largest = StatWatch::Create("Test Stat", "a", "largest", false);
    StatWatch* bestRun = StatWatch::Create("Test Stat", "a", "best run", true);
    StatWatch* missing = StatWatch::Create("No Such Stat", "", "missing", true);
    // A planted value no reading would produce, so a GetValue that wrote to the snapshot would
    // show up as 0 on the check below.
    missing->snapshot = 9;
    EXPECT_EQ(0, missing->GetValue()) << "a statistic the store lacks reads 0";
    EXPECT_EQ(9, missing->snapshot);
    missing->TakeSnapshot();
    EXPECT_EQ(0, missing->snapshot);
    // No run starts between the two records, so they share one run sum: the best run is 4 + 3 = 7
    // while the largest stays 4.
    GameStateStore::RecordStat("Test Stat", "a", 4);
    GameStateStore::RecordStat("Test Stat", "a", 3);
    EXPECT_EQ(4, largest->GetValue());
    EXPECT_EQ(7, bestRun->GetValue());
    EXPECT_EQ(0, largest->snapshot) << "reading never changes the snapshot";
    EXPECT_EQ(0, bestRun->snapshot);
}

TEST_F(StatsRunTest, ARunsStartEndsTheRunSumsBeforeTheSnapshotsAndItsEndReportsTheWatchesThatRose)
{
    StatWatch* runDoors = StatWatch::Create("Test Doors", "", "Doors in a run", true);
    StatWatch* still = StatWatch::Create("Test Still", "", "Never changes", false);
    auto* watches = scripthost::NewArrayOf<StatWatch*>(&scripthost::ClassOf<StatWatch>(), 2);
    (*watches)[0] = runDoors;
    (*watches)[1] = still;
    // The watches are swapped before StartRun, since that is when the tracker takes their
    // snapshots.
    m_Stats->watches = watches;
    // An earlier run: 5 in one run.
    GameStateStore::RecordStat("Test Doors", "", 5);
    GameStateStore::RecordStat("Test Still", "", 2);
    // Starting the run closes the earlier sum of 5, which stays as the best run, and only then are
    // the snapshots taken.
    StartRun();
    EXPECT_EQ(5, runDoors->snapshot);
    EXPECT_EQ(2, still->snapshot);
    // This run's sum starts at 0: 3 does not beat the best run of 5, 3 more do.
    GameStateStore::RecordStat("Test Doors", "", 3);
    // Had the old sum been left open, this would read 5 + 3 = 8.
    EXPECT_EQ(5, runDoors->GetValue());
    GameStateStore::RecordStat("Test Doors", "", 3);
    EXPECT_EQ(6, runDoors->GetValue());
    m_Manager->EndRun(Player::current);
    m_Manager->LeaveRun(0);
    EXPECT_EQ(1u, ConsoleCount("Run statistics:"));
    // The report compares the value now with the snapshot from the run's start: 6 against 5. The
    // other watch still equals its snapshot of 2 and is left out.
    EXPECT_TRUE(ConsoleHas("Doors in a run: 6 (was 5)")) << ConsoleText();
    EXPECT_FALSE(ConsoleHas("Never changes"));
}

TEST_F(StatsRunTest, LegsEndAtAChangeToAnotherFormAndFrozenStretchesAreRecordedOnceOnLeaving)
{
    StartRun();
    m_Manager->startPosition = Vector3(5.0f, 2.0f, 0.0f);
    // Drops whatever the run's own start recorded, so the exact totals below come from the events
    // raised here.
    GameStateStore::LocalProfile()->ClearStats();
    PlayerSkier* skier = At("Leg Skier", 10.0f);
    // Opens the first leg, for the skier at x 10.
    m_Manager->PlayerSpawned.Raise(skier);
    auto* sled = At<PlayerSkierMounted>("Leg Sled", 25.0f);
    sled->formKey = Str("sled");
    // Closes the skier's leg at the new player's position, 25 - 10 = 15, and opens the sled's leg
    // at 25.
    Player::Transformed.Raise(skier, sled);
    EXPECT_EQ(15, Total(StatKey::FormDistance, "skier"));
    EXPECT_EQ(1, Total(StatKey::FormUsed, "sled"));
    // A replacement by a form of the same name keeps the leg running from 25.
    auto* sled2 = At<PlayerSkierMounted>("Leg Sled 2", 40.0f);
    sled2->formKey = Str("sled");
    Player::Transformed.Raise(sled, sled2);
    // The distance so far, 40 - 25 = 15, is already recorded here although the leg stays open; the
    // next change measures from 25 again, not from 40.
    EXPECT_EQ(15, Largest(StatKey::FormDistance, "sled"));
    PlayerSkier* skier2 = At("Leg Skier 2", 50.0f);
    Player::Transformed.Raise(sled2, skier2);
    EXPECT_EQ(25, Largest(StatKey::FormDistance, "sled")) << "the leg from 25 to 50";
    // A chain's sub-key joins the old and new form keys in order, so the same two forms the other
    // way round would count separately.
    EXPECT_EQ(1, Total(StatKey::FormChain, "sled > sled"));
    EXPECT_EQ(1, Total(StatKey::FormChain, "sled > skier"));

    // Frozen from 60 to 72.5: recorded once, when leaving.
    auto* frozen = At<PlayerSkierFrozen>("Leg Frozen", 60.0f);
    Player::FormChanged.Raise(skier2, frozen);
    EXPECT_EQ(15 + 10, Total(StatKey::FormDistance, "skier")) << "the second skier's leg from 50 to 60";
    // A change from frozen to frozen must leave the stretch open, which is why nothing is recorded
    // yet.
    Player::FormChanged.Raise(frozen, frozen);
    EXPECT_EQ(0, Total(StatKey::FrozenDistance, "frozen"));
    PlayerSkier* freed = At("Leg Freed", 72.5f);
    PlayerSkierFrozen::BrokenFree.Raise(freed);
    // 72.5 - 60 = 12.5, stored as the whole number 12.
    EXPECT_EQ(12, Total(StatKey::FrozenDistance, "frozen"));
    PlayerSkier* later = At("Leg Later", 80.0f);
    // The first break ended the stretch, so this one finds none open. A start left at 60 would add
    // another 20 here.
    PlayerSkierFrozen::BrokenFree.Raise(later);
    EXPECT_EQ(12, Total(StatKey::FrozenDistance, "frozen")) << "not again";

    // Removed while frozen from 90: the run distance (from the start at x 5) gives x 100.
    auto* frozenAgain = At<PlayerSkierFrozen>("Leg Frozen Again", 90.0f);
    Player::FormChanged.Raise(later, frozenAgain);
    m_Manager->distance = 95.0f;
    // The lost player still stands at 90, so its own position would give a length of 0. The end is
    // taken from the run instead: 5 + 95 = 100, and 100 - 90 = 10.
    m_Manager->PlayerLost.Raise(frozenAgain);
    EXPECT_EQ(12 + 10, Total(StatKey::FrozenDistance, "frozen"));
    // The 12 shows that breaking free also ended the first frozen leg at 72.5; left open until the
    // change at 90 it would have been 30.
    EXPECT_EQ(12 + 10, Total(StatKey::FormDistance, "frozen"));
    // The run's end does not record the removed player's leg again.
    const int32_t before = Total(StatKey::FormDistance, "frozen");
    // Leaving closes a leg that is still open, so the loss above must already have closed this one
    // or its distance would count twice.
    m_Manager->SetState(SlopeGameManager::State::Leaving);
    EXPECT_EQ(before, Total(StatKey::FormDistance, "frozen"));
}

TEST_F(StatsRunTest, ADoorCountsFromRunDistanceTenAndTheAirIsMeasuredFromTakeOffToTheLastAirborneFrame)
{
    StartRun();
    GameStateStore::LocalProfile()->ClearStats();
    Player* skier = Player::current;
    // One distance just below the limit and one exactly on it: 9.5 is ignored and 10 counts, so
    // the limit itself is included.
    for (float distance : {9.5f, 10.0f})
    {
        m_Manager->distance = distance;
        DoorTrigger::Entered.Raise(skier, nullptr);
    }
    EXPECT_EQ(1, Total(StatKey::DoorPassed, "skier"));

    // The air: the stats tracker's own frame step on a motor in the air and back on the ground.
    auto* rider = At("Air Skier", 100.2f);
    // The tracker judges the air by the current player's motor, so this bare player needs one and
    // must become Player::current before the first step.
    rider->motor = rider->get_gameObject()->AddComponent<CircleCollider>();
    Player::current = rider;
    // One frame of the tracker without the game loop. A last ground time of now means grounded;
    // one far in the past means airborne.
    const auto step = [&](float x, bool grounded)
    {
        rider->get_transform()->set_position(Vector3(x, 3.0f, 0.0f));
        rider->motor->lastGroundTime = grounded ? ZorvaEngine::Time::get_time() : -1000.0f;
        m_Stats->Update();
    };
    step(99.0f, true);
    step(100.2f, false);
    step(102.0f, false);
    step(103.9f, false);
    step(105.0f, true);
    // From the first airborne frame to the last, 103.9 - 100.2 = 3.7, stored as 3. Measuring from
    // the ground frame at 99 or to the landing at 105 would give 4.
    EXPECT_EQ(3, Total(StatKey::AirDistance, "skier"));
    step(110.0f, false);
    step(110.8f, false);
    step(112.0f, true);
    // 110.8 - 110 is less than one whole unit. Measured to the landing at 112 it would have added
    // 2.
    EXPECT_EQ(3, Total(StatKey::AirDistance, "skier")) << "0.8 units of air record nothing";
}

// The ride: the level's skier carried along the slope with the real player loop, launched into the air now
// and then, with the level's measured goals as the tracker's entries. It prints the goals' stored floats and
// descriptions and every statistic with its sub-keys.
TEST_F(StatsRunTest, AScriptedRideDrivesTheLevelsMeasuredGoalsAndTheStatisticsTracker)
{
    // Set before StartRun, so the run spawns the level's real skier.
    m_Character->asset =
        dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(flowtext::Str(kSkierResourcePath)));
    ASSERT_TRUE(IsLive(m_Character->asset)) << "level 0's skier prefab";
    AchievementTracker* tracker = AchievementTracker::Live();
    ASSERT_NE(tracker, nullptr);
    // The tracker's entries become the level's measured goals.
    std::vector<Achievement*> measured;
    std::vector<std::string> names;
    for (int i = 0; i < GetMeasuredOwnGoalCount(); ++i)
        names.push_back(GetMeasuredGoalPrefabName(i));
    for (int32_t i = 0; tracker->ownGoals != nullptr && i < tracker->ownGoals->GetLength(); ++i)
        if (Achievement* goal = (*tracker->ownGoals)[i];
            std::find(names.begin(), names.end(), NameOf(goal)) != names.end())
            measured.push_back(goal);
    // Equal sizes show that no expected goal was missing from the tracker's list; otherwise the
    // ride would quietly measure fewer.
    ASSERT_EQ(names.size(), measured.size()) << "the measured goals are among the tracker's own";
    tracker->ownGoals = scripthost::NewArrayOf<Achievement*>(&scripthost::ClassOf<Achievement>(),
                                                             static_cast<int32_t>(measured.size()));
    for (size_t i = 0; i < measured.size(); ++i)
        (*tracker->ownGoals)[static_cast<int32_t>(i)] = measured[i];
    m_Theme->News = nullptr;
    // Room for all the measured goals at once, so none waits for another to finish. The list and
    // this limit must be in place before RebuildGoals picks the active ones.
    tracker->maxActive = static_cast<int32_t>(measured.size());
    tracker->RebuildGoals();
    ASSERT_EQ(measured.size(), tracker->ActiveGoals.size());

    // A fixed seed, set before the run starts, keeps the ride repeatable.
    ZorvaEngine::SeedRandomGenerator(20261217);
    StartRun();
    // With the pursuer gone it cannot catch the rider and cut the ride short.
    if (PursuingHazard* pursuit = PursuingHazard::Live())
        ZorvaEngine::Object::Destroy(pursuit->get_gameObject());
    constexpr float kRideSpeed = 22.5f;
    constexpr double kRideFrame = 1.0 / 30.0;
    std::set<std::string> forms;
    float x = Player::current->get_transform()->get_position().x;
    int airFrames = 0;
    // At most 1500 frames of 1/30 s, which is 50 s; at 22.5 units per second that is about 1125
    // units, well above the 500 asked for below. The ride also stops if the run leaves the Playing
    // state.
    for (int frame = 0; frame < 1500 && m_Manager->state == State::Playing; ++frame)
    {
        // Read afresh every frame, because a change of form can put another player in this place.
        Player* rider = Player::current;
        ASSERT_TRUE(IsLive(rider)) << "frame " << frame;
        forms.insert(Utf8(rider->GetFormKey()));
        CircleCollider* motor = rider->GetMotor();
        // Launches fall on frames 60, 210, 360 and so on up to 1410, ten in a full ride.
        if (frame % 150 == 60 && IsLive(motor))
        {
            // A launch: the real motor carries the rider through the air until it lands.
            motor->Teleport(rider->get_transform()->get_position() + Vector3(0.0f, 2.0f, 0.0f));
            motor->velocity = Vector3(kRideSpeed, 16.0f, 0.0f);
            // For 45 frames, 1.5 s, the motor alone moves the rider, so the scripted ride does not
            // overwrite the flight.
            airFrames = 45;
        }
        if (airFrames > 0)
        {
            --airFrames;
            Frame(kRideFrame);
            // Follows the flight, so the scripted ride picks up at the rider's real position
            // instead of where it took off.
            x = rider->get_transform()->get_position().x;
            continue;
        }
        RideFrame(rider, x, frame, kRideSpeed, kRideFrame);
    }
    // Kept before the run is ended and left, for the checks at the end.
    const float reached = m_Manager->distance;
    // The run may have ended by itself during the ride, in which case it must not be ended a
    // second time.
    if (m_Manager->state == State::Playing)
        m_Manager->EndRun(Player::current);
    m_Manager->LeaveRun(0);

    std::cout << "distance " << reached << "\n";
    for (Achievement* goal : measured)
    {
        const std::string name = NameOf(goal);
        std::cout << name << " stored " << GameStateStore::GetFloat(name) << " \"" << Utf8(goal->GetDescription())
                  << "\"\n";
    }
    const Tumblecrest::Profile* profile = GameStateStore::LocalProfile();
    ASSERT_NE(profile, nullptr);
    // Each statistic holds a summary over everything plus one record per sub-key, and both are
    // printed.
    for (const auto& [stat, group] : profile->Stats)
    {
        std::cout << "stat " << stat << " total " << group.Summary.Total << " best run " << group.Summary.BestRun
                  << " largest " << group.Summary.Largest << "\n";
        for (const auto& [subKey, record] : group.Entries)
            std::cout << "  [" << subKey << "] total " << record.Total << " best run " << record.BestRun << " largest "
                      << record.Largest << "\n";
    }

    EXPECT_GT(reached, 500.0f) << "the ride goes down the slope";
    EXPECT_GT(GameStateStore::GetFloat("Goal Distance"), 500.0f) << "the distance goal measured the ride";
    EXPECT_GT(GameStateStore::GetFloat("Goal Height"), 1.0f) << "the launches went up in the air";
    EXPECT_GT(GameStateStore::GetStatTotal(StatKey::FormDistance, PlayerConstants::kSkierFormKey), 100);
    EXPECT_GT(GameStateStore::GetStatTotal(StatKey::AirDistance, ""), 0) << "the launches were measured";
    EXPECT_TRUE(ConsoleHas("Run statistics:"));
    for (Achievement* goal : measured)
        EXPECT_EQ(std::string::npos, Utf8(goal->GetDescription()).find('[')) << "described by the string table";
}

TEST_F(StatsRunTest, AChainOfReplacementsByOneFormCountsItsStreakAndAChangeOfNameStartsAgain)
{
    StartRun();
    GameStateStore::LocalProfile()->ClearStats();
    PlayerSkier* skier = At("Chain Skier", 10.0f);
    m_Manager->PlayerSpawned.Raise(skier);
    // The key serves as both the object's name and its form key, and the form key is what chains
    // are compared by.
    const auto form = [&](const char* key, float x)
    {
        auto* mounted = At<PlayerSkierMounted>(key, x);
        mounted->formKey = Str(key);
        return mounted;
    };
    PlayerSkierMounted* a = form("glow", 11.0f);
    Player::Transformed.Raise(skier, a);
    EXPECT_TRUE(GameStateStore::LocalProfile()->Stats.count(StatKey::FormChain) == 0) << "out of the plain skier";
    PlayerSkierMounted* b = form("glow", 12.0f);
    Player::Transformed.Raise(a, b);
    PlayerSkierMounted* c = form("glow", 13.0f);
    Player::Transformed.Raise(b, c);
    // The first glow-to-glow replacement records a streak of 1 and the second a streak of 2, so
    // the total is 3 and the largest 2.
    EXPECT_EQ(1 + 2, Total(StatKey::FormChain, "glow > glow"));
    EXPECT_EQ(2, Largest(StatKey::FormChain, "glow > glow"));
    PlayerSkierMounted* d = form("spark", 14.0f);
    Player::Transformed.Raise(c, d);
    // The new name starts the streak over, so 1 is recorded here instead of 3.
    EXPECT_EQ(1, Total(StatKey::FormChain, "glow > spark"));
    // Every entry into the form counts, replacements by the same form included: a, b and c.
    EXPECT_EQ(3, Total(StatKey::FormUsed, "glow"));
    // A dismount ends the streak.
    Player::Dismounted.Raise(d, skier);
    EXPECT_EQ(0, m_Stats->chainStreak);
}
