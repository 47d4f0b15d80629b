/*
 * Keeps a player's progress in ordered tables and counts each effective change, so saving can be
 * skipped when nothing happened. Setters look the key up first, leave an equal value alone, and
 * otherwise store it and raise PendingChanges; getters fall back to a default and never insert.
 * Statistics and score boards create their group or board on first use. Loading fills the tables
 * directly, which is why a freshly read profile starts without pending changes.
 */
#include "Game/Progress/Profile.h"

#include "Game/Progress/ProgressTexts.h"

#include <algorithm>
#include <limits>

namespace Tumblecrest
{
namespace
{
bool IsCurrencyKind(CurrencyKind kind)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is not
    // below the count.
    return static_cast<uint32_t>(kind) < static_cast<uint32_t>(kCurrencyKindCount);
}
} // namespace

// The flag is 0 here, whereas the constructor taking a name leaves it at its member default of 1.
Profile::Profile() : Name(ProgressTexts::kDefaultProfileName), CreatedDateKnown(0) {}

Profile::Profile(std::string name) : Name(std::move(name))
{
    const DateTime now = DateTime::UtcNow();
    // A device clock set to the year 2000 therefore yields 2012-10-25.
    CreatedDate = now < MinCreatedDate ? MinCreatedDate : now;
}

// Members absent from this list take their default initializers, which is how currencies and the
// change count start at 0. A field added to the class is copied only if it is also added here.
Profile::Profile(const Profile& other)
    : Name(other.Name), Ints(other.Ints), Floats(other.Floats), Strings(other.Strings), Stats(other.Stats),
      ScoreBoards(other.ScoreBoards), MergedDevices(other.MergedDevices), Counters(other.Counters),
      CreatedDateKnown(other.CreatedDateKnown), CreatedDate(other.CreatedDate)
{
}

int32_t Profile::GetCurrency(CurrencyKind kind) const
{
    return IsCurrencyKind(kind) ? Currency[static_cast<size_t>(kind)] : 0;
}

void Profile::SetCurrency(CurrencyKind kind, int32_t amount)
{
    if (!IsCurrencyKind(kind))
        return;
    Currency[static_cast<size_t>(kind)] = amount;
    ++PendingChanges;
}

void Profile::SetInt(std::string_view key, int32_t value)
{
    // The tables' transparent comparison finds a string_view without building a std::string; one
    // is built only on insertion.
    auto found = Ints.find(key);
    if (found != Ints.end())
    {
        if (found->second == value)
            return;
        found->second = value;
    }
    else
    {
        // Storing 0 under a new key is still a change, because HasKey then answers differently
        // although GetInt read 0 before.
        Ints.emplace(std::string(key), value);
    }
    ++PendingChanges;
}

int32_t Profile::GetInt(std::string_view key) const
{
    return GetIntOrDefault(key, 0);
}

int32_t Profile::GetIntOrDefault(std::string_view key, int32_t defaultValue) const
{
    const auto found = Ints.find(key);
    // A stored 0 is returned as 0; the default stands in only for an absent key.
    return found != Ints.end() ? found->second : defaultValue;
}

void Profile::SetFloat(std::string_view key, float value)
{
    auto found = Floats.find(key);
    if (found != Floats.end())
    {
        if (found->second == value)
            return;
        found->second = value;
    }
    else
    {
        Floats.emplace(std::string(key), value);
    }
    ++PendingChanges;
}

float Profile::GetFloat(std::string_view key) const
{
    const auto found = Floats.find(key);
    return found != Floats.end() ? found->second : 0.0f;
}

void Profile::SetString(std::string_view key, std::string_view value)
{
    auto found = Strings.find(key);
    // Returning here also keeps the old time, so Time marks when the text last became different,
    // not when it was last set.
    if (found != Strings.end() && found->second.Value == value)
        return;
    TimestampedString stored{std::string(value), DateTime::UtcNow().ToFileTimeUtc()};
    if (found != Strings.end())
        found->second = std::move(stored);
    else
        Strings.emplace(std::string(key), std::move(stored));
    ++PendingChanges;
}

std::string Profile::GetString(std::string_view key) const
{
    const auto found = Strings.find(key);
    return found != Strings.end() ? found->second.Value : std::string();
}

bool Profile::HasKey(std::string_view key) const
{
    return Ints.contains(key) || Floats.contains(key) || Strings.contains(key) || Counters.contains(key);
}

void Profile::DeleteKey(std::string_view key)
{
    // The return inside this lambda ends the work on one table only. A key held by both Ints and
    // Strings is removed from each and adds 2 to the change count.
    const auto removeFrom = [&](auto& table)
    {
        const auto found = table.find(key);
        if (found == table.end())
            return;
        table.erase(found);
        ++PendingChanges;
    };
    removeFrom(Ints);
    removeFrom(Floats);
    removeFrom(Strings);
    removeFrom(Counters);
}

void Profile::AccumulateStat(StatRecord& record, int32_t value)
{
    // The room left below the saturation point, in 64 bits: for a negative Total it exceeds 32 bits.
    if (int64_t{std::numeric_limits<int32_t>::max()} - record.Total > value)
        record.Total = static_cast<int32_t>(static_cast<uint32_t>(record.Total) + static_cast<uint32_t>(value));
    else
        record.Total = std::numeric_limits<int32_t>::max();
    // Run wraps around like the 32-bit arithmetic it was written for.
    record.Run = static_cast<int32_t>(static_cast<uint32_t>(record.Run) + static_cast<uint32_t>(value));
    // Run must already include the value: with Run 5, BestRun 8 and value 4, Run becomes 9 and
    // BestRun follows to 9.
    if (record.Run > record.BestRun)
        record.BestRun = record.Run;
    // Largest compares the single value, not a sum.
    if (value > record.Largest)
        record.Largest = value;
}

void Profile::RecordStat(std::string_view name, std::string_view subKey, int32_t value)
{
    auto group = Stats.find(name);
    if (group != Stats.end())
    {
        AccumulateStat(group->second.Summary, value);
    }
    else
    {
        StatGroup created;
        created.Summary = StatRecord(value);
        // Keeping the iterator from emplace lets new and existing groups share the sub-key step
        // below.
        group = Stats.emplace(std::string(name), std::move(created)).first;
    }
    auto& entries = group->second.Entries;
    const auto entry = entries.find(subKey);
    if (entry != entries.end())
        AccumulateStat(entry->second, value);
    else
        entries.emplace(std::string(subKey), StatRecord(value));
    ++PendingChanges;
}

const StatRecord* Profile::FindStat(std::string_view name, std::string_view subKey) const
{
    const auto group = Stats.find(name);
    if (group == Stats.end())
        return nullptr;
    // The pointers returned here lead into the tables, so they must not be kept across ClearStats
    // or Reset.
    if (subKey.empty())
        return &group->second.Summary;
    const auto entry = group->second.Entries.find(subKey);
    return entry != group->second.Entries.end() ? &entry->second : nullptr;
}

int32_t Profile::GetStatTotal(std::string_view name, std::string_view subKey) const
{
    const StatRecord* record = FindStat(name, subKey);
    return record != nullptr ? record->Total : 0;
}

int32_t Profile::GetStatBestRun(std::string_view name, std::string_view subKey) const
{
    const StatRecord* record = FindStat(name, subKey);
    return record != nullptr ? record->BestRun : 0;
}

int32_t Profile::GetStatLargest(std::string_view name, std::string_view subKey) const
{
    const StatRecord* record = FindStat(name, subKey);
    return record != nullptr ? record->Largest : 0;
}

void Profile::EndStatRuns()
{
    // Run is not part of the written document, so clearing it needs no save; BestRun keeps what
    // the runs achieved.
    for (auto& [name, group] : Stats)
    {
        group.Summary.Run = 0;
        for (auto& [subKey, record] : group.Entries)
            record.Run = 0;
    }
}

void Profile::AddScoreEntry(std::string_view boardName, ScoreEntryRef entry)
{
    if (entry == nullptr)
        return;
    auto board = ScoreBoards.find(boardName);
    if (board == ScoreBoards.end())
        board = ScoreBoards.emplace(std::string(boardName), ScoreBoard()).first;
    board->second.Entries.push_back(std::move(entry));
    // Sorting follows every append, so the new entry does not simply stay last.
    board->second.SortAndTrim();
    ++PendingChanges;
}

ScoreEntryRef Profile::RecordScore(std::string_view boardName, std::string_view label, float score)
{
    ScoreEntryRef entry = std::make_shared<ScoreEntry>(std::string(label), score);
    // Passing a copy of the reference keeps the entry alive for the caller even if the board drops
    // it.
    AddScoreEntry(boardName, entry);
    return entry;
}

const std::vector<ScoreEntryRef>* Profile::GetScores(std::string_view boardName) const
{
    const auto board = ScoreBoards.find(boardName);
    return board != ScoreBoards.end() ? &board->second.Entries : nullptr;
}

bool Profile::IsTopScoreOf(int32_t n, std::string_view boardName, float score) const
{
    const auto board = ScoreBoards.find(boardName);
    if (board == ScoreBoards.end())
        return true;
    const std::vector<ScoreEntryRef>& entries = board->second.Entries;
    // Checking n > 0 before the cast matters, since a negative n would turn into a huge size.
    if (n > 0 && entries.size() < static_cast<size_t>(n))
        return true;
    const size_t first = n > 0 ? static_cast<size_t>(n) : 0;
    for (size_t i = 0; i < first && i < entries.size(); ++i)
    {
        // With n = 3 and scores 90, 70 and 50, a score of 50 passes by equalling the third and 49
        // fails. For n of 0 or less the loop does not run, so an existing board answers false.
        if (score >= entries[i]->Score)
            return true;
    }
    return false;
}

void Profile::AddMergedDevice(std::string_view profileName)
{
    // Names are compared exactly, so two that differ only in case are both listed.
    if (HasMergedDevice(profileName))
        return;
    MergedDevices.emplace_back(profileName);
    ++PendingChanges;
}

bool Profile::HasMergedDevice(std::string_view profileName) const
{
    return std::find(MergedDevices.begin(), MergedDevices.end(), profileName) != MergedDevices.end();
}

void Profile::Reset()
{
    // These setter calls are what mark the profile as changed, since clearing the tables below
    // counts nothing. Score boards, counters, merged devices and the creation date stay as they
    // are.
    for (int32_t kind = 0; kind < kCurrencyKindCount; ++kind)
        SetCurrency(static_cast<CurrencyKind>(kind), 0);
    Ints.clear();
    Floats.clear();
    Strings.clear();
    Stats.clear();
}

std::string Profile::Describe() const
{
    std::string line = Name;
    if (NeedsWriteBack)
    {
        line += ' ';
        line += Timestamp.ToText();
    }
    for (int32_t kind = 0; kind < kCurrencyKindCount; ++kind)
    {
        line += " ";
        line += ProgressTexts::kDescribeCurrencyLabels[kind];
        line += std::to_string(Currency[static_cast<size_t>(kind)]);
    }
    line += " ";
    line += ProgressTexts::kDescribeCreatedLabel;
    line += CreatedDate.ToText();
    line += " ";
    line += ProgressTexts::kDescribeCreatedKnownLabel;
    line += std::to_string(CreatedDateKnown);
    line += " ";
    line += ProgressTexts::kDescribeStringLabel;
    // A missing string adds nothing after its label.
    line += GetString(ProgressTexts::kDescribeStringKey);
    return line;
}
} // namespace Tumblecrest
