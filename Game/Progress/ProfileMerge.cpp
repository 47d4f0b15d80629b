// Profile.Merge: folds another device's profile (or a newer copy of this device's own) into this one. Larger
// ints and floats win, later strings win, statistics keep the larger bests, boards keep the best ten of both,
// the earliest creation date and the lowest creation-date flag win. Name, currencies, counters, the
// write-back flag and the time stamp belong to each device and are not touched. Merging the same profile
// again changes nothing further.

#include "Game/Progress/Profile.h"

#include <algorithm>

namespace Tumblecrest
{
namespace
{
// The other record's bests where they are greater; Total and Run stay this device's own.
void MergeStatRecord(StatRecord& into, const StatRecord& from, int32_t& changes)
{
    if (from.BestRun > into.BestRun)
    {
        into.BestRun = from.BestRun;
        ++changes;
    }
    if (from.Largest > into.Largest)
    {
        into.Largest = from.Largest;
        ++changes;
    }
}

// A key this table lacks is taken; a key both hold takes the other's value only when it is greater (a NaN on
// either side makes that comparison false, so a NaN neither replaces nor is replaced).
template <class T> void MergeLargerValues(ProfileTable<T>& into, const ProfileTable<T>& from, int32_t& changes)
{
    for (const auto& [key, value] : from)
    {
        const auto found = into.find(key);
        if (found == into.end())
        {
            into.emplace(key, value);
            ++changes;
        }
        else if (value > found->second)
        {
            found->second = value;
            ++changes;
        }
    }
}
} // namespace

void Profile::Merge(const Profile& other)
{
    if (&other == this)
        return;
    MergeLargerValues(Ints, other.Ints, PendingChanges);
    MergeLargerValues(Floats, other.Floats, PendingChanges);

    for (const auto& [key, value] : other.Strings)
    {
        const auto found = Strings.find(key);
        if (found == Strings.end())
        {
            Strings.emplace(key, value);
            ++PendingChanges;
        }
        else if (value.Time > found->second.Time)
        {
            found->second = value;
            ++PendingChanges;
        }
    }

    for (const auto& [name, otherGroup] : other.Stats)
    {
        StatGroup& group = Stats[name];
        MergeStatRecord(group.Summary, otherGroup.Summary, PendingChanges);
        for (const auto& [subKey, otherRecord] : otherGroup.Entries)
            MergeStatRecord(group.Entries[subKey], otherRecord, PendingChanges);
    }

    for (const auto& [name, otherBoard] : other.ScoreBoards)
    {
        ScoreBoard& board = ScoreBoards[name];
        board.Entries.insert(board.Entries.end(), otherBoard.Entries.begin(), otherBoard.Entries.end());
        board.SortAndTrim();
    }

    for (const std::string& device : other.MergedDevices)
    {
        if (device == Name || HasMergedDevice(device))
            continue;
        MergedDevices.push_back(device);
        ++PendingChanges;
    }

    if (other.CreatedDate < CreatedDate)
    {
        CreatedDate = other.CreatedDate;
        ++PendingChanges;
    }
    if (other.CreatedDateKnown < CreatedDateKnown)
    {
        CreatedDateKnown = other.CreatedDateKnown;
        ++PendingChanges;
    }
}
} // namespace Tumblecrest
