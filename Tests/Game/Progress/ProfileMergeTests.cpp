// Profile.Merge: what each table takes from the other profile, what it counts, and what it never touches.

#include "Game/Progress/Profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace progresstest
{
namespace
{
using namespace Tumblecrest;

Profile Named(const char* name)
{
    Profile p(name);
    p.CreatedDate = DateTime::FromParts(2014, 6, 1);
    return p;
}

TEST(ProfileMerge, LargerIntsAndFloatsWin)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        bool thisHolds;
        float mine;
        float theirs;
        float expected; // NaN: a NaN stays
        int32_t changes;
    };
    const Case cases[] = {
        {"mine larger", true, 5, 3, 5, 0},
        {"theirs larger", true, 3, 5, 5, 1},
        {"equal", true, 4, 4, 4, 0},
        {"only theirs", false, 0, 3, 3, 1},
        {"NaN there", true, 2, nan, 2, 0},
        {"NaN here", true, nan, 7, nan, 0},
        {"NaN only there", false, 0, nan, nan, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Profile mine = Named("mine");
        Profile theirs = Named("theirs");
        if (c.thisHolds)
            mine.Floats["k"] = c.mine;
        theirs.Floats["k"] = c.theirs;
        mine.Merge(theirs);
        EXPECT_EQ(c.changes, mine.PendingChanges);
        if (std::isnan(c.expected))
        {
            EXPECT_TRUE(std::isnan(mine.Floats.at("k")));
        }
        else
        {
            EXPECT_EQ(c.expected, mine.Floats.at("k"));
        }
        if (std::isnan(c.mine) || std::isnan(c.theirs))
            continue;

        Profile intMine = Named("mine");
        Profile intTheirs = Named("theirs");
        if (c.thisHolds)
            intMine.Ints["k"] = static_cast<int32_t>(c.mine);
        intTheirs.Ints["k"] = static_cast<int32_t>(c.theirs);
        intMine.Merge(intTheirs);
        EXPECT_EQ(c.changes, intMine.PendingChanges);
        EXPECT_EQ(static_cast<int32_t>(c.expected), intMine.Ints.at("k"));
    }
}

TEST(ProfileMerge, LaterStringsWinAndEqualTimesKeepTheirOwn)
{
    struct Case
    {
        int64_t mine;
        int64_t theirs;
        const char* expected;
        int32_t changes;
    };
    const Case cases[] = {{100, 101, "theirs", 1}, {101, 100, "mine", 0}, {100, 100, "mine", 0}};
    for (const Case& c : cases)
    {
        Profile mine = Named("mine");
        Profile theirs = Named("theirs");
        mine.Strings["s"] = {"mine", c.mine};
        theirs.Strings["s"] = {"theirs", c.theirs};
        theirs.Strings["new"] = {"fresh", 1};
        mine.Merge(theirs);
        EXPECT_EQ(c.expected, mine.GetString("s")) << c.mine << " " << c.theirs;
        EXPECT_EQ("fresh", mine.GetString("new"));
        EXPECT_EQ(c.changes + 1, mine.PendingChanges);
    }
}

TEST(ProfileMerge, StatisticsTakeLargerBestsButNoTotals)
{
    Profile mine = Named("mine");
    Profile theirs = Named("theirs");
    theirs.RecordStat("only-there", "sub", 9);
    theirs.RecordStat("both", "x", 10);
    mine.RecordStat("both", "x", 4);
    mine.RecordStat("both", "x", 4);
    mine.PendingChanges = 0;

    mine.Merge(theirs);
    const StatRecord& arrived = mine.Stats.at("only-there").Entries.at("sub");
    EXPECT_EQ(0, arrived.Total);
    EXPECT_EQ(9, arrived.BestRun);
    EXPECT_EQ(9, arrived.Largest);
    EXPECT_EQ(0, mine.Stats.at("only-there").Summary.Total);
    EXPECT_EQ(9, mine.Stats.at("only-there").Summary.BestRun);
    // "both": BestRun 8 < 10 and Largest 4 < 10, for summary and entry.
    EXPECT_EQ(8, mine.GetStatTotal("both", "x"));
    EXPECT_EQ(10, mine.GetStatBestRun("both", "x"));
    EXPECT_EQ(10, mine.GetStatLargest("both", ""));
    EXPECT_EQ(8, mine.PendingChanges);

    mine.PendingChanges = 0;
    mine.Merge(theirs);
    EXPECT_EQ(0, mine.PendingChanges);
}

TEST(ProfileMerge, BoardsKeepTheBestTenOfBothWithoutCounting)
{
    Profile mine = Named("mine");
    Profile theirs = Named("theirs");
    for (int i = 0; i < 10; ++i)
    {
        mine.RecordScore("b", "e" + std::to_string(i), static_cast<float>(i));
        theirs.RecordScore("b", "e" + std::to_string(i), static_cast<float>(i));
    }
    theirs.RecordScore("only-there", "x", 1.0f);
    mine.PendingChanges = 0;
    mine.Merge(theirs);
    EXPECT_EQ(0, mine.PendingChanges);
    ASSERT_EQ(10u, mine.GetScores("b")->size());
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(static_cast<float>(9 - i), mine.GetScores("b")->at(i)->Score);
        EXPECT_EQ(static_cast<int32_t>(i), mine.GetScores("b")->at(i)->Rank);
    }
    // Boards only the other holds arrive with the same entry objects.
    ASSERT_NE(nullptr, mine.GetScores("only-there"));
    EXPECT_EQ(theirs.GetScores("only-there")->front(), mine.GetScores("only-there")->front());

    // A better entry there pushes out the lowest here.
    theirs.RecordScore("b", "top", 100.0f);
    mine.Merge(theirs);
    EXPECT_EQ("top", mine.GetScores("b")->front()->Name);
    EXPECT_EQ(1.0f, mine.GetScores("b")->back()->Score);
    EXPECT_EQ(10u, theirs.GetScores("b")->size());
}

TEST(ProfileMerge, MergedDevicesSkipThisProfileAndListedNames)
{
    Profile mine = Named("mine");
    Profile theirs = Named("theirs");
    mine.MergedDevices = {"a"};
    theirs.MergedDevices = {"mine", "a", "b", "c"};
    mine.Merge(theirs);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), mine.MergedDevices);
    EXPECT_EQ(2, mine.PendingChanges);
    EXPECT_FALSE(mine.HasMergedDevice("theirs"));
}

TEST(ProfileMerge, TheEarliestDateAndTheLowestFlagWin)
{
    struct Case
    {
        DateTime mine;
        DateTime theirs;
        int32_t mineKnown;
        int32_t theirsKnown;
        DateTime expected;
        int32_t expectedKnown;
        int32_t changes;
    };
    const DateTime early = DateTime::FromParts(2012, 4, 26);
    const DateTime late = DateTime::FromParts(2013, 1, 1);
    const Case cases[] = {
        {late, early, 1, 0, early, 0, 2},
        {early, late, 1, 0, early, 0, 1},
        {late, early, 0, 1, early, 0, 1},
        {early, early, 1, 1, early, 1, 0},
    };
    for (const Case& c : cases)
    {
        Profile mine = Named("mine");
        Profile theirs = Named("theirs");
        mine.CreatedDate = c.mine;
        mine.CreatedDateKnown = c.mineKnown;
        theirs.CreatedDate = c.theirs;
        theirs.CreatedDateKnown = c.theirsKnown;
        mine.Merge(theirs);
        EXPECT_EQ(c.expected, mine.CreatedDate);
        EXPECT_EQ(c.expectedKnown, mine.CreatedDateKnown);
        EXPECT_EQ(c.changes, mine.PendingChanges);
    }
}

TEST(ProfileMerge, NameCurrenciesCountersAndTheTimeStampAreUntouched)
{
    Profile mine = Named("mine");
    Profile theirs = Named("theirs");
    theirs.SetCurrency(CurrencyKind::Coin, 500);
    theirs.SetCurrency(CurrencyKind::Star, 5);
    theirs.Counters["runs"] = 40;
    theirs.NeedsWriteBack = true;
    theirs.Timestamp = DateTime::FromParts(2020, 1, 1);
    mine.Counters["runs"] = 2;
    mine.SetCurrency(CurrencyKind::Coin, 1);
    mine.PendingChanges = 0;

    mine.Merge(theirs);
    EXPECT_EQ("mine", mine.Name);
    EXPECT_EQ(1, mine.GetCurrency(CurrencyKind::Coin));
    EXPECT_EQ(0, mine.GetCurrency(CurrencyKind::Star));
    EXPECT_EQ(2, mine.Counters.at("runs"));
    EXPECT_FALSE(mine.NeedsWriteBack);
    EXPECT_EQ(0, mine.Timestamp.ticks);
    EXPECT_EQ(0, mine.PendingChanges);
    // The other profile is read only.
    EXPECT_EQ(500, theirs.GetCurrency(CurrencyKind::Coin));
    EXPECT_TRUE(mine.Ints.empty());
}

TEST(ProfileMerge, MergingTwiceOrWithItselfChangesNothingFurther)
{
    Profile mine = Named("mine");
    Profile theirs = Named("theirs");
    theirs.Ints["i"] = 3;
    theirs.Floats["f"] = 1.0f;
    theirs.Strings["s"] = {"v", 5};
    theirs.RecordStat("st", "x", 2);
    theirs.RecordScore("b", "e", 1.0f);
    theirs.MergedDevices = {"other"};
    theirs.CreatedDate = DateTime::FromParts(2013, 1, 1);
    mine.Merge(theirs);
    const int32_t afterFirst = mine.PendingChanges;
    mine.Merge(theirs);
    EXPECT_EQ(afterFirst, mine.PendingChanges);
    EXPECT_EQ(1u, mine.GetScores("b")->size());
    mine.Merge(mine);
    EXPECT_EQ(afterFirst, mine.PendingChanges);
    EXPECT_EQ(1u, mine.GetScores("b")->size());
}
} // namespace
} // namespace progresstest
