/*
 * Gathers what the tests of the progress code share: a fixture that records console lines and a
 * comparison of two profiles. The fixture points the console capture at its own vector before a
 * test body runs and detaches it afterwards, so a test logs first and then counts matching lines.
 * The comparison walks the stored maps of the expected profile and looks up the same keys in the
 * actual one. It also requires the run-time values of the actual profile to be zero, which suits a
 * profile that has just been read back.
 */
#pragma once
// Shared by the progress tests: the error lines the progress code logs (through ZorvaEngine.Debug.LogError,
// whose internal call is registered once) are captured, and profiles are built and compared field by field.

#include "Game/Progress/Profile.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace progresstest
{
using namespace Tumblecrest;

class ProgressTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The lambda runs at the first test's set-up and not again, because a function-local
        // static is initialised once per process while SetUp runs for each test.
        static const bool registered = []
        {
            ZorvaEngine::RegisterDebugInternalCalls();
            return true;
        }();
        (void)registered;
        CaptureConsoleLines(&m_Lines);
    }
    // googletest destroys the fixture after TearDown, so the capture must let go of m_Lines here;
    // a line logged later would otherwise be written to a dead vector.
    void TearDown() override { CaptureConsoleLines(nullptr); }

    // The console lines that hold the text.
    size_t CountLinesWith(const std::string& text) const
    {
        // Counts lines, not occurrences: a line that holds the text twice adds one. An empty text
        // matches each line.
        size_t count = 0;
        for (const std::string& line : m_Lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<std::string> m_Lines;
};

// Floats compare by their bits, so NaN matches NaN.
inline bool SameFloat(float a, float b)
{
    // A comparison by bits also tells 0.0f from -0.0f, and two NaNs match just when their payloads
    // agree.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Every stored field of the document (not Run, Rank, the pending changes, write-back flag or time stamp).
inline void ExpectSameStoredFields(const Profile& expected, const Profile& actual)
{
    EXPECT_EQ(expected.Name, actual.Name);
    EXPECT_EQ(expected.Currency, actual.Currency);
    EXPECT_EQ(expected.Ints, actual.Ints);
    // Equal sizes plus the look-up of each expected key prove that both maps hold the same keys.
    // The size check is an ASSERT because the loop would not notice extra keys in the actual map.
    // A failed ASSERT leaves this function but not the calling test.
    ASSERT_EQ(expected.Floats.size(), actual.Floats.size());
    for (const auto& [key, value] : expected.Floats)
    {
        ASSERT_TRUE(actual.Floats.contains(key)) << key;
        EXPECT_TRUE(SameFloat(value, actual.Floats.at(key))) << key;
    }
    ASSERT_EQ(expected.Strings.size(), actual.Strings.size());
    for (const auto& [key, value] : expected.Strings)
    {
        ASSERT_TRUE(actual.Strings.contains(key)) << key;
        EXPECT_EQ(value.Value, actual.Strings.at(key).Value) << key;
        EXPECT_EQ(value.Time, actual.Strings.at(key).Time) << key;
    }
    ASSERT_EQ(expected.Stats.size(), actual.Stats.size());
    for (const auto& [name, group] : expected.Stats)
    {
        ASSERT_TRUE(actual.Stats.contains(name)) << name;
        const StatGroup& read = actual.Stats.at(name);
        const auto expectRecord = [&](const StatRecord& want, const StatRecord& got)
        {
            EXPECT_EQ(want.Total, got.Total) << name;
            EXPECT_EQ(want.BestRun, got.BestRun) << name;
            EXPECT_EQ(want.Largest, got.Largest) << name;
            // Run is compared with zero and not with the expected record, so the expected profile
            // may carry a run in progress.
            EXPECT_EQ(0, got.Run) << name;
        };
        expectRecord(group.Summary, read.Summary);
        ASSERT_EQ(group.Entries.size(), read.Entries.size()) << name;
        for (const auto& [subKey, record] : group.Entries)
        {
            ASSERT_TRUE(read.Entries.contains(subKey)) << name << "/" << subKey;
            expectRecord(record, read.Entries.at(subKey));
        }
    }
    ASSERT_EQ(expected.ScoreBoards.size(), actual.ScoreBoards.size());
    for (const auto& [name, board] : expected.ScoreBoards)
    {
        ASSERT_TRUE(actual.ScoreBoards.contains(name)) << name;
        const std::vector<ScoreEntryRef>& read = actual.ScoreBoards.at(name).Entries;
        ASSERT_EQ(board.Entries.size(), read.size()) << name;
        // Entries are matched by index, so a board with the same scores in another order fails.
        // The elements are references, hence the comparison of what they point to.
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(board.Entries[i]->Name, read[i]->Name) << name << " " << i;
            EXPECT_TRUE(SameFloat(board.Entries[i]->Score, read[i]->Score)) << name << " " << i;
            EXPECT_EQ(board.Entries[i]->Reported, read[i]->Reported) << name << " " << i;
            EXPECT_EQ(0, read[i]->Rank) << name << " " << i;
        }
    }
    EXPECT_EQ(expected.MergedDevices, actual.MergedDevices);
    EXPECT_EQ(expected.CreatedDateKnown, actual.CreatedDateKnown);
    EXPECT_EQ(expected.CreatedDate.ticks, actual.CreatedDate.ticks);
    EXPECT_EQ(expected.Counters, actual.Counters);
    EXPECT_EQ(0, actual.PendingChanges);
}
} // namespace progresstest
