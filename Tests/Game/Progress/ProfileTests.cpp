// The profile's model: keyed values and their change count, statistics, score boards, currency labels and
// the copy.

#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/Profile.h"
#include "Game/Progress/ProgressTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace progresstest
{
namespace
{
using namespace Tumblecrest;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

TEST(ProfileModel, NewProfilesStartWithTheirDefaults)
{
    const DateTime before = DateTime::UtcNow();
    const Profile profile("device-1");
    EXPECT_EQ("device-1", profile.Name);
    EXPECT_EQ("device-1", profile.ToString());
    EXPECT_EQ(1, profile.CreatedDateKnown);
    EXPECT_GE(profile.CreatedDate, before);
    EXPECT_GE(profile.CreatedDate, Profile::MinCreatedDate);
    EXPECT_EQ(0, profile.PendingChanges);
    EXPECT_FALSE(profile.HasPendingChanges());
    EXPECT_FALSE(profile.NeedsWriteBack);
    EXPECT_EQ(0, profile.Timestamp.ticks);
    EXPECT_EQ("2012-10-25 00:00:00", Profile::MinCreatedDate.ToText());

    const Profile unnamed;
    EXPECT_EQ(ProgressTexts::kDefaultProfileName, unnamed.Name);
    EXPECT_EQ(0, unnamed.CreatedDateKnown);
    EXPECT_EQ(0, unnamed.CreatedDate.ticks);
}

TEST(ProfileModel, KeyedValuesCountOnlyRealChanges)
{
    Profile p("p");
    struct Step
    {
        const char* what;
        void (*apply)(Profile&);
        int32_t changes;
    };
    const Step steps[] = {
        {"new int", [](Profile& q) { q.SetInt("k", 3); }, 1},
        {"same int", [](Profile& q) { q.SetInt("k", 3); }, 0},
        {"other int", [](Profile& q) { q.SetInt("k", 4); }, 1},
        {"new float", [](Profile& q) { q.SetFloat("f", 0.5f); }, 1},
        {"same float", [](Profile& q) { q.SetFloat("f", 0.5f); }, 0},
        {"NaN float", [](Profile& q) { q.SetFloat("f", std::nanf("")); }, 1},
        {"NaN again", [](Profile& q) { q.SetFloat("f", std::nanf("")); }, 1},
        {"new string", [](Profile& q) { q.SetString("s", "hello"); }, 1},
        {"same string", [](Profile& q) { q.SetString("s", "hello"); }, 0},
        {"empty string", [](Profile& q) { q.SetString("s", ""); }, 1},
        {"currency", [](Profile& q) { q.SetCurrency(CurrencyKind::Gem, 7); }, 1},
        {"same currency", [](Profile& q) { q.SetCurrency(CurrencyKind::Gem, 7); }, 1},
        {"unknown currency", [](Profile& q) { q.SetCurrency(static_cast<CurrencyKind>(6), 7); }, 0},
        {"negative currency kind", [](Profile& q) { q.SetCurrency(static_cast<CurrencyKind>(-1), 7); }, 0},
        {"mark", [](Profile& q) { q.MarkChanged(); }, 1},
        {"merged device", [](Profile& q) { q.AddMergedDevice("other"); }, 1},
        {"listed device", [](Profile& q) { q.AddMergedDevice("other"); }, 0},
        {"clear stats", [](Profile& q) { q.ClearStats(); }, 0},
        {"end runs", [](Profile& q) { q.EndStatRuns(); }, 0},
        {"counters",
         [](Profile& q) {
             q.SetCounters({{"c", 1}});
         },
         0},
    };
    for (const Step& step : steps)
    {
        const int32_t before = p.PendingChanges;
        step.apply(p);
        EXPECT_EQ(step.changes, p.PendingChanges - before) << step.what;
    }
    EXPECT_EQ(4, p.GetInt("k"));
    EXPECT_EQ(7, p.GetCurrency(CurrencyKind::Gem));
    EXPECT_EQ(0, p.GetCurrency(static_cast<CurrencyKind>(6)));
    EXPECT_EQ(std::vector<std::string>{"other"}, p.MergedDevices);
    EXPECT_TRUE(p.HasMergedDevice("other"));
    EXPECT_FALSE(p.HasMergedDevice("Other"));
}

TEST(ProfileModel, MissingKeysReadAsZeroOrEmpty)
{
    Profile p("p");
    p.SetInt("Key", 1);
    EXPECT_EQ(0, p.GetInt("key"));
    EXPECT_EQ(9, p.GetIntOrDefault("key", 9));
    EXPECT_EQ(1, p.GetIntOrDefault("Key", 9));
    EXPECT_EQ(0.0f, p.GetFloat("missing"));
    EXPECT_EQ("", p.GetString("missing"));

    const int64_t before = DateTime::UtcNow().ToFileTimeUtc();
    p.SetString("name", "Ann");
    const int64_t after = DateTime::UtcNow().ToFileTimeUtc();
    EXPECT_EQ("Ann", p.GetString("name"));
    EXPECT_GE(p.Strings.at("name").Time, before);
    EXPECT_LE(p.Strings.at("name").Time, after);
}

TEST(ProfileModel, DeleteKeyRemovesFromTheFourValueTablesOnly)
{
    Profile p("p");
    p.SetInt("k", 1);
    p.Counters["k"] = 2;
    p.RecordStat("k", "", 1);
    p.RecordScore("k", "label", 1.0f);
    EXPECT_TRUE(p.HasKey("k"));
    const int32_t before = p.PendingChanges;
    p.DeleteKey("k");
    EXPECT_EQ(2, p.PendingChanges - before);
    EXPECT_FALSE(p.HasKey("k"));
    EXPECT_TRUE(p.Stats.contains("k"));
    EXPECT_TRUE(p.ScoreBoards.contains("k"));
    p.DeleteKey("k");
    EXPECT_EQ(2, p.PendingChanges - before);

    p.SetFloat("f", 1.0f);
    p.SetString("s", "v");
    EXPECT_TRUE(p.HasKey("f"));
    EXPECT_TRUE(p.HasKey("s"));
    EXPECT_FALSE(p.HasKey("k"));
}

TEST(ProfileModel, ResetClearsValuesAndCurrenciesButKeepsBoardsCountersAndDevices)
{
    Profile p("p");
    p.SetInt("i", 1);
    p.SetFloat("f", 1.0f);
    p.SetString("s", "v");
    p.RecordStat("stat", "sub", 1);
    p.RecordScore("board", "a", 1.0f);
    p.AddMergedDevice("other");
    p.Counters["c"] = 5;
    p.SetCurrency(CurrencyKind::Coin, 10);
    const int32_t before = p.PendingChanges;
    p.Reset();
    EXPECT_EQ(6, p.PendingChanges - before);
    EXPECT_TRUE(p.Ints.empty());
    EXPECT_TRUE(p.Floats.empty());
    EXPECT_TRUE(p.Strings.empty());
    EXPECT_TRUE(p.Stats.empty());
    EXPECT_EQ(0, p.GetCurrency(CurrencyKind::Coin));
    EXPECT_EQ(1u, p.ScoreBoards.at("board").Entries.size());
    EXPECT_EQ(5, p.Counters.at("c"));
    EXPECT_TRUE(p.HasMergedDevice("other"));
}

TEST(ProfileStatistics, RecordingAccumulatesTotalsRunsAndBests)
{
    Profile p("p");
    p.RecordStat("jumps", "red", 5);
    EXPECT_EQ(1, p.PendingChanges);
    for (const StatRecord* record : {p.FindStat("jumps", ""), p.FindStat("jumps", "red")})
    {
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(5, record->Total);
        EXPECT_EQ(5, record->BestRun);
        EXPECT_EQ(5, record->Largest);
        EXPECT_EQ(5, record->Run);
    }
    p.RecordStat("jumps", "red", 3);
    EXPECT_EQ(8, p.GetStatTotal("jumps", ""));
    EXPECT_EQ(8, p.GetStatBestRun("jumps", "red"));
    EXPECT_EQ(5, p.GetStatLargest("jumps", "red"));

    p.EndStatRuns();
    EXPECT_EQ(0, p.FindStat("jumps", "")->Run);
    EXPECT_EQ(0, p.FindStat("jumps", "red")->Run);
    p.RecordStat("jumps", "red", 6);
    EXPECT_EQ(6, p.FindStat("jumps", "red")->Run);
    EXPECT_EQ(8, p.GetStatBestRun("jumps", "red"));
    p.RecordStat("jumps", "red", 4);
    EXPECT_EQ(10, p.GetStatBestRun("jumps", "red"));
    EXPECT_EQ(6, p.GetStatLargest("jumps", "red"));

    EXPECT_EQ(nullptr, p.FindStat("missing", ""));
    EXPECT_EQ(nullptr, p.FindStat("jumps", "blue"));
    EXPECT_EQ(0, p.GetStatTotal("jumps", "blue"));
    EXPECT_EQ(4, p.PendingChanges);
}

TEST(ProfileStatistics, AnEmptySubKeyIsStoredAsAnEntryButReadAsTheSummary)
{
    Profile p("p");
    p.RecordStat("s", "a", 2);
    p.RecordStat("s", "", 3);
    EXPECT_TRUE(p.Stats.at("s").Entries.contains(""));
    EXPECT_EQ(3, p.Stats.at("s").Entries.at("").Total);
    EXPECT_EQ(5, p.GetStatTotal("s", ""));
}

TEST(ProfileStatistics, TotalsSaturateAndRunsWrap)
{
    struct Case
    {
        int32_t total;
        int32_t run;
        int32_t value;
        int32_t expectedTotal;
        int32_t expectedRun;
    };
    const Case cases[] = {
        {kIntMax - 999, 0, 1000, kIntMax, 1000},
        {kIntMax - 1000, 0, 1000, kIntMax, 1000},
        {kIntMax - 1001, 0, 1000, kIntMax - 1, 1000},
        {kIntMax, kIntMax, 1, kIntMax, kIntMin},
        // A negative total leaves more than 32 bits of room: still an ordinary addition.
        {-5, 0, 10, 5, 10},
        {kIntMin, 0, kIntMax, -1, kIntMax},
        {kIntMin, 0, -1, kIntMax, -1},
        {0, 0, -3, -3, -3},
    };
    for (const Case& c : cases)
    {
        StatRecord record;
        record.Total = c.total;
        record.Run = c.run;
        Profile::AccumulateStat(record, c.value);
        EXPECT_EQ(c.expectedTotal, record.Total) << c.total << " + " << c.value;
        EXPECT_EQ(c.expectedRun, record.Run) << c.run << " + " << c.value;
    }
}

// A board of the given scores, labelled "e<i>".
Profile ProfileWithScores(const std::vector<float>& scores)
{
    Profile p("p");
    for (size_t i = 0; i < scores.size(); ++i)
        p.RecordScore("board", "e" + std::to_string(i), scores[i]);
    return p;
}

TEST(ProfileScoreBoards, TopScoresCompareWithTheBoardsEntries)
{
    const Profile full = ProfileWithScores({50, 60, 70, 80, 90, 100, 110, 120, 130, 140});
    ASSERT_EQ(10u, full.GetScores("board")->size());
    const Profile nine = ProfileWithScores({50, 60, 70, 80, 90, 100, 110, 120, 130});
    struct Case
    {
        const Profile* profile;
        const char* board;
        float score;
        bool top;
    };
    const Case cases[] = {
        {&full, "board", 50.0f, true},          {&full, "board", 49.9f, false},   {&full, "board", 200.0f, true},
        {&full, "board", std::nanf(""), false}, {&nine, "board", -1000.0f, true}, {&nine, "board", std::nanf(""), true},
        {&full, "missing", -1.0f, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.top, c.profile->IsTopScore(c.board, c.score)) << c.board << " " << c.score;
    }
    EXPECT_TRUE(full.IsTopScoreOf(11, "board", 0.0f));
    EXPECT_FALSE(full.IsTopScoreOf(3, "board", 119.0f));
    EXPECT_TRUE(full.IsTopScoreOf(3, "board", 120.0f));
    EXPECT_EQ(nullptr, full.GetScores("missing"));
}

TEST(ProfileScoreBoards, AnEleventhBestEntryPushesOutTheTenthAndRanksRenumber)
{
    Profile p = ProfileWithScores({50, 60, 70, 80, 90, 100, 110, 120, 130, 140});
    const ScoreEntryRef best = p.RecordScore("board", "best", 500.0f);
    const std::vector<ScoreEntryRef>& entries = *p.GetScores("board");
    ASSERT_EQ(10u, entries.size());
    EXPECT_EQ(best, entries.front());
    EXPECT_EQ(60.0f, entries.back()->Score);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(static_cast<int32_t>(i), entries[i]->Rank);
    }
    EXPECT_EQ(11, p.PendingChanges);

    // An entry below the ten is trimmed away at once but still counts a change.
    const ScoreEntryRef low = p.RecordScore("board", "low", 1.0f);
    EXPECT_EQ(10u, p.GetScores("board")->size());
    EXPECT_EQ(12, p.PendingChanges);
    EXPECT_EQ(p.GetScores("board")->end(), std::find(entries.begin(), entries.end(), low));
}

TEST(ProfileScoreBoards, EqualScoresRunByDescendingNameAndDuplicatesGo)
{
    Profile p("p");
    p.RecordScore("b", "A", 10.0f);
    p.RecordScore("b", "B", 10.0f);
    p.RecordScore("b", "a", 10.0f);
    p.RecordScore("b", "C", 20.0f);
    const std::vector<ScoreEntryRef>& entries = *p.GetScores("b");
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("C", entries[0]->Name);
    EXPECT_EQ("B", entries[1]->Name);
    EXPECT_EQ("A", entries[2]->Name);
    EXPECT_EQ("a", entries[3]->Name);

    p.RecordScore("b", "B", 10.0f);
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("B", entries[1]->Name);

    // Null is refused, not stored.
    const int32_t before = p.PendingChanges;
    p.AddScoreEntry("b", nullptr);
    EXPECT_EQ(4u, entries.size());
    EXPECT_EQ(before, p.PendingChanges);
}

TEST(ProfileScoreBoards, NaNScoresSortLastInATotalOrder)
{
    Profile p("p");
    const float nan = std::nanf("");
    const float scores[] = {nan, 3.0f, nan, 1.0f, nan, 2.0f, nan, 5.0f, nan, 4.0f, nan, 6.0f};
    for (size_t i = 0; i < std::size(scores); ++i)
        p.RecordScore("b", "n" + std::to_string(i), scores[i]);
    const std::vector<ScoreEntryRef>& entries = *p.GetScores("b");
    ASSERT_EQ(10u, entries.size());
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(static_cast<float>(6 - i), entries[i]->Score) << i;
    }
    for (size_t i = 6; i < 10; ++i)
    {
        EXPECT_TRUE(std::isnan(entries[i]->Score)) << i;
    }
    // NaN entries among themselves: names descending.
    EXPECT_GT(entries[6]->Name, entries[7]->Name);

    const ScoreEntry number("x", 1.0f);
    const ScoreEntry notANumber("x", nan);
    EXPECT_LT(number.CompareTo(&notANumber), 0);
    EXPECT_GT(notANumber.CompareTo(&number), 0);
    EXPECT_EQ(0, notANumber.CompareTo(&notANumber));
    EXPECT_GT(number.CompareTo(nullptr), 0);
}

TEST(ProfileCopy, CopiesProgressWithoutCurrenciesAndSharesEntries)
{
    Profile source("p");
    source.SetCurrency(CurrencyKind::Coin, 5);
    source.SetCurrency(CurrencyKind::Star, 6);
    source.SetInt("i", 1);
    source.RecordStat("s", "sub", 4);
    const ScoreEntryRef entry = source.RecordScore("b", "a", 1.0f);
    source.AddMergedDevice("other");
    source.Counters["c"] = 3;
    source.NeedsWriteBack = true;
    source.Timestamp = DateTime::FromParts(2020, 1, 1);
    source.CreatedDateKnown = 0;

    Profile copy(source);
    EXPECT_EQ("p", copy.Name);
    for (int32_t kind = 0; kind < kCurrencyKindCount; ++kind)
    {
        EXPECT_EQ(0, copy.GetCurrency(static_cast<CurrencyKind>(kind))) << kind;
    }
    EXPECT_EQ(0, copy.PendingChanges);
    EXPECT_FALSE(copy.NeedsWriteBack);
    EXPECT_EQ(0, copy.Timestamp.ticks);
    EXPECT_EQ(0, copy.CreatedDateKnown);
    EXPECT_EQ(source.CreatedDate, copy.CreatedDate);
    EXPECT_EQ(1, copy.GetInt("i"));
    EXPECT_EQ(3, copy.Counters.at("c"));
    EXPECT_TRUE(copy.HasMergedDevice("other"));

    // Entries are shared; statistics are not.
    EXPECT_EQ(entry, copy.GetScores("b")->front());
    copy.GetScores("b")->front()->Reported = true;
    EXPECT_TRUE(entry->Reported);
    copy.RecordStat("s", "sub", 1);
    EXPECT_EQ(4, source.GetStatTotal("s", "sub"));
    EXPECT_EQ(5, copy.GetStatTotal("s", "sub"));
    copy.RecordScore("b", "z", 9.0f);
    EXPECT_EQ(1u, source.GetScores("b")->size());
}

TEST(ProfileCurrencyLabels, KeysNameTheKindAndThePlural)
{
    struct Case
    {
        CurrencyKind kind;
        int32_t amount;
        const char* key;
    };
    const Case cases[] = {
        {CurrencyKind::Coin, 0, "CURRENCY_COIN"},
        {CurrencyKind::Coin, 1, "CURRENCY_COIN"},
        {CurrencyKind::Coin, 2, "CURRENCY_COIN_PLURAL"},
        {CurrencyKind::Gem, 100, "CURRENCY_GEM_PLURAL"},
        {CurrencyKind::Key, -5, "CURRENCY_KEY"},
        {CurrencyKind::Ticket, 1, "CURRENCY_TICKET"},
        {CurrencyKind::Token, 3, "CURRENCY_TOKEN_PLURAL"},
        {CurrencyKind::Star, 1, "CURRENCY_STAR"},
        {static_cast<CurrencyKind>(6), 2, "CURRENCY_6_PLURAL"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.key, CurrencyLabels::LabelKey(c.kind, c.amount)) << c.key;
    }
}

TEST(ProfileModel, DescribeNamesTheProfileItsCurrenciesAndItsDate)
{
    Profile p("dev");
    p.SetCurrency(CurrencyKind::Gem, 12);
    p.SetString(ProgressTexts::kDescribeStringKey, "Ann");
    p.CreatedDate = DateTime::FromParts(2013, 2, 3);
    const std::string line = p.Describe();
    EXPECT_EQ(0u, line.find("dev "));
    EXPECT_NE(std::string::npos, line.find(std::string(ProgressTexts::kDescribeCurrencyLabels[1]) + "12"));
    EXPECT_NE(std::string::npos, line.find("2013-02-03"));
    EXPECT_NE(std::string::npos, line.find("Ann"));
    EXPECT_EQ(std::string::npos, line.find("2020-05-06"));
    p.NeedsWriteBack = true;
    p.Timestamp = DateTime::FromParts(2020, 5, 6);
    EXPECT_NE(std::string::npos, p.Describe().find("dev 2020-05-06"));
}
} // namespace
} // namespace progresstest
