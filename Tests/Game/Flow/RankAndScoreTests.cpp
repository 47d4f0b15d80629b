// The rank walk over the collected goals and the local score files.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/ScoreTable.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <filesystem>
#include <fstream>

namespace
{
// Checks how a goal count turns into a rank and how score files turn into sorted entries. The rank
// tests set a tracker's collected count, call Recompute and read the level back from the tracker
// and the stored profile. The score tests write real files under the persistent data folder and
// load them by board name, so file contents and name checks are both covered.
class RankAndScoreTest : public FlowPlayerTest
{
  protected:
    std::string PersistentFolder() const { return flowtext::Utf8(ZorvaEngine::Application::get_persistentDataPath()); }
    // Binary mode keeps the line ends exactly as given, so a test can mix \n and \r\n. The board
    // name is joined in unchecked, which lets a test place a file outside the folder.
    void WriteScoreFile(const std::string& board, const std::string& text)
    {
        std::filesystem::create_directories(PersistentFolder());
        std::ofstream(PersistentFolder() + "/" + board + GameConstants::kScoreFileExtension, std::ios::binary) << text;
    }
};
} // namespace

TEST_F(RankAndScoreTest, RecomputeWalksTheStepsStoresTheLevelAndRaisesRankChanged)
{
    AchievementTracker* tracker = NewBehaviour<AchievementTracker>("Achievements");
    RankTracker* rank = NewBehaviour<RankTracker>("Rank");
    // Level 0 brings its own rank tracker; the new one has to take over Instance before its steps
    // are replaced.
    ASSERT_EQ(rank, RankTracker::Instance);
    rank->steps = scripthost::NewArrayOf<RankStep*>(&scripthost::ClassOf<RankStep>(), 3);
    // Each number is the size of one step, not a running total: level 2 starts at 10 and level 3
    // at 10 + 20 = 30.
    const int32_t needs[] = {10, 20, 30};
    for (int32_t i = 0; i < 3; ++i)
        (*rank->steps)[i] = RankStep::Create(needs[i]);
    int raised = 0;
    RankTracker::RankChanged.Add([&] { ++raised; });

    struct Case
    {
        int32_t collected;
        int32_t level;
        int32_t left;
    };
    // Collected, level, points left in the level. 35 gives 35 - 10 - 20 = 5 points in level 3. The
    // last step is never used up, so 60 leaves 30 and 1000 leaves 970, both still at level 3.
    const Case cases[] = {{0, 1, 0}, {9, 1, 9}, {10, 2, 0}, {35, 3, 5}, {60, 3, 30}, {1000, 3, 970}};
    int expectedRaises = 0;
    // Recompute writes the level into the local profile, so one is set before the loop reads it
    // back.
    GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("RankTest"));
    for (const Case& c : cases)
    {
        tracker->CollectedCount = c.collected;
        rank->Recompute();
        // The event is raised on every Recompute, even when the level is unchanged, as between 0
        // and 9 collected.
        ++expectedRaises;
        EXPECT_EQ(c.level, rank->Level) << c.collected;
        EXPECT_EQ(c.left, rank->PointsInLevel) << c.collected;
        EXPECT_EQ(c.level, GameStateStore::GetInt(GameConstants::kRankKey));
        EXPECT_EQ(expectedRaises, raised);
        // NextLevel simply adds one, so it gives 4 on the last of the three steps.
        EXPECT_EQ(c.level + 1, rank->NextLevel());
        ASSERT_NE(nullptr, rank->CurrentStep());
        // Levels count from one and steps from zero, hence the minus one.
        EXPECT_EQ(needs[c.level - 1], rank->CurrentStep()->pointsNeeded);
    }
    EXPECT_EQ(3, RankStep::Create(3)->pointsNeeded);
    auto* reward = scripthost::Heap::New<RankRewardRecord>(&scripthost::ClassOf<RankRewardRecord>());
    // Nothing was assigned to the record; these are the values it is created with.
    EXPECT_EQ(4, reward->rank);
    EXPECT_EQ(100, reward->amount);
}

TEST_F(RankAndScoreTest, LevelZerosRankTrackerCarriesItsStoredStepsAndRewards)
{
    // No tracker is made here: the one that came with level 0 is read, so these numbers change
    // whenever the level's stored data does.
    RankTracker* rank = RankTracker::Instance;
    ASSERT_TRUE(IsLive(rank)) << "level 0 has a rank tracker";
    ASSERT_EQ(5, rank->GetStepCount());
    EXPECT_EQ(3, (*rank->steps)[0]->pointsNeeded);
    EXPECT_EQ(16, (*rank->steps)[4]->pointsNeeded);
    EXPECT_EQ("RANK_2", flowtext::Utf8((*rank->steps)[1]->nameKey));
    ASSERT_NE(nullptr, rank->rankRewards);
    ASSERT_EQ(3, rank->rankRewards->GetLength());
    EXPECT_EQ(3, (*rank->rankRewards)[1]->rank);
    EXPECT_EQ(250, (*rank->rankRewards)[1]->amount);
    ASSERT_NE(nullptr, (*rank->rankRewards)[1]->display);
    // Pictures the build draws: the shop's coins and the rank's badge.
    EXPECT_EQ("Coin Pack", flowtext::Utf8((*rank->rankRewards)[1]->display->pictureName));
    ASSERT_NE(nullptr, rank->rankBadge);
    EXPECT_EQ("Rank Badge", flowtext::Utf8(rank->rankBadge->pictureName));
    rank->Recompute();
    EXPECT_EQ(1, rank->Level) << "no achievement tracker: no goals";
}

TEST_F(RankAndScoreTest, AScoreFileLoadsSortedBestFirstAndDamagedRowsAreSkipped)
{
    // Short lacks fields, Bad has no numeric score, Dan's score exceeds the float range and Eve's
    // value exceeds 2147483647, so these four go. Cat is kept despite the spaces, the quoted flag
    // and the \r\n, and Fay despite the missing final line end. Sorted by score, the rest are 300,
    // 250, 120.5 and 40.
    WriteScoreFile("downhill", "name,score,value,flag\n"
                               "Ann,120.5,3,1\n"
                               "Bob,300,1,0\n"
                               "Short,5\n"
                               "Bad,abc,1,0\n"
                               "Cat, 250 ,2,\"0\"\r\n"
                               "Dan,99999999999999999999999999999999999999999,1,0\n"
                               "Eve,10,99999999999,0\n"
                               "\n"
                               "Fay,40,4,7");
    ScoreTable table;
    table.Load("downhill");
    EXPECT_EQ(PersistentFolder() + "/downhill" + GameConstants::kScoreFileExtension, table.GetFilePath());
    ASSERT_EQ(4u, table.Entries().size()) << "short, malformed and out-of-range rows are skipped";
    EXPECT_EQ("Bob", table.Entries()[0].name);
    EXPECT_EQ("Cat", table.Entries()[1].name);
    EXPECT_EQ("Ann", table.Entries()[2].name);
    EXPECT_EQ("Fay", table.Entries()[3].name);
    EXPECT_FLOAT_EQ(300.0f, table.Best());
    // Ann was first in the file and is third after sorting; her value and flag must have moved
    // with her name.
    EXPECT_EQ(3, table.Entries()[2].value);
    EXPECT_TRUE(table.Entries()[2].flag);
    EXPECT_FALSE(table.Entries()[1].flag);
    EXPECT_TRUE(table.Entries()[3].flag) << "non-zero is true";
    EXPECT_EQ(5, table.GetCapacity());

    // Loading into a used table drops its old entries, so a missing file gives a best score of 0
    // and not the earlier 300.
    table.Load("nothing-here");
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(0.0f, table.Best());
}

TEST_F(RankAndScoreTest, ABoardNameBecomesAFileNameOnlyAsAPlainName)
{
    const std::string outside = PersistentFolder() + "/../escaped";
    WriteScoreFile("../escaped", "name,score,value,flag\nMal,1,1,1\n");
    // The file must really exist, otherwise the empty result for this name below would only show
    // that nothing was found.
    ASSERT_TRUE(std::filesystem::exists(outside + GameConstants::kScoreFileExtension));
    // Covers both kinds of slash, a leading slash and the two dot names. "x..y" is refused for its
    // double dot although it has no separator.
    for (const char* board : {"../escaped", "..", ".", "a/b", "a\\b", "/etc/passwd", "x..y"})
    {
        ScoreTable table;
        table.Load(board);
        EXPECT_TRUE(table.Entries().empty()) << board;
        EXPECT_TRUE(table.GetFilePath().empty()) << board;
        // A refused name is still kept as the board name; only the path and the entries stay
        // empty.
        EXPECT_EQ(board, table.GetBoardName());
    }
    EXPECT_TRUE(ConsoleHas("is not a plain file name"));
    ScoreTable empty;
    empty.Load("");
    EXPECT_TRUE(ConsoleHas("without a board name"));
    // Single dots, hyphens and digits are allowed inside a name.
    EXPECT_TRUE(ScoreTable::IsPlainBoardName("best.scores-2"));
    // The file lies beside the persistent folder, so it is removed here by its own path.
    std::filesystem::remove(outside + GameConstants::kScoreFileExtension);
}
