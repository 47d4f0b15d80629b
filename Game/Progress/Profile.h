#pragma once
// All saved progress of one player on one device: named ints, floats and strings, six currency amounts,
// statistics, score boards, named counters, the creation date and the names of the other devices' profiles
// merged into it. It counts its changes since it was made, loaded or last saved (PendingChanges), so that it
// is written only when something changed.
//
// Profile.cpp holds the model and its operations, ProfileDocument.cpp the document (WriteTo, FromBytes,
// Scramble), ProfileMerge.cpp the merge of another profile. Everything runs on the main thread.

#include "Game/Progress/BinaryStream.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/DocumentQuality.h"
#include "Game/Progress/ScoreBoard.h"
#include "Game/Progress/StatGroup.h"
#include "Platform/ScriptHost/UtcDateTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ItemStore;

namespace Tumblecrest
{
// Tables keyed by exact (ordinal, case-sensitive) strings; each key once.
template <class T> using ProfileTable = std::map<std::string, T, std::less<>>;

class Profile
{
  public:
    // A value with the time of its last change, as a Windows file time.
    struct TimestampedString
    {
        std::string Value;
        int64_t Time = 0;
    };

    // 2012-10-25 00:00: a new profile's creation date is never earlier.
    static constexpr DateTime MinCreatedDate = DateTime::FromParts(2012, 10, 25);
    // The creation date of a document without one: 2012-04-26 00:00.
    static constexpr DateTime DefaultDocumentCreatedDate = DateTime::FromParts(2012, 4, 26);

    // Empty tables and the fixed default name; the creation date unset and not known.
    Profile();
    // A new profile of that name, created now (or at MinCreatedDate when that is later).
    explicit Profile(std::string name);
    // The store's split of its merged view: name, tables, statistics (deeply), boards (sharing their entries),
    // merged devices and the creation date with its flag. Currencies are 0, no pending changes, the write-back
    // flag clear and the time stamp unset.
    Profile(const Profile& other);
    Profile& operator=(const Profile&) = delete;

    // --- Plain accessors (no change counted) ---
    const std::string& GetName() const { return Name; }
    void SetName(std::string name) { Name = std::move(name); }
    DateTime GetCreatedDate() const { return CreatedDate; }
    void SetCreatedDate(DateTime date) { CreatedDate = date; }
    bool GetNeedsWriteBack() const { return NeedsWriteBack; }
    void SetNeedsWriteBack(bool value) { NeedsWriteBack = value; }
    DateTime GetTimestamp() const { return Timestamp; }
    void SetTimestamp(DateTime time) { Timestamp = time; }
    ProfileTable<ScoreBoard>& GetScoreBoards() { return ScoreBoards; }
    const ProfileTable<int32_t>& GetCounters() const { return Counters; }
    void SetCounters(ProfileTable<int32_t> counters) { Counters = std::move(counters); }
    bool HasPendingChanges() const { return PendingChanges > 0; }
    void MarkChanged() { ++PendingChanges; }
    const std::string& ToString() const { return Name; }

    // --- Currency: kinds 0-5 (another kind reads 0 and is not stored). The setter always counts a change. ---
    int32_t GetCurrency(CurrencyKind kind) const;
    void SetCurrency(CurrencyKind kind, int32_t amount);

    // --- Keyed values ---
    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key) const;
    int32_t GetIntOrDefault(std::string_view key, int32_t defaultValue) const;
    // A NaN never equals the stored value, so it counts a change every time.
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key) const;
    // Stores the value with the current UTC time unless the stored value is the same.
    void SetString(std::string_view key, std::string_view value);
    // The stored value, "" when missing.
    std::string GetString(std::string_view key) const;
    // Ints, floats, strings or counters hold the key (statistics and boards are not looked at).
    bool HasKey(std::string_view key) const;
    // Removes the key from each of those four tables, one change per table that held it.
    void DeleteKey(std::string_view key);

    // --- Statistics ---
    // Adds a value to a record: Total saturating at 2147483647, Run wrapping, then BestRun and Largest.
    static void AccumulateStat(StatRecord& record, int32_t value);
    // Adds the value to the named statistic's summary and to its sub-key's record (an empty sub-key is an
    // ordinary entry here); one change.
    void RecordStat(std::string_view name, std::string_view subKey, int32_t value);
    // The summary for an empty sub-key, else the sub-key's record; null when missing.
    const StatRecord* FindStat(std::string_view name, std::string_view subKey) const;
    int32_t GetStatTotal(std::string_view name, std::string_view subKey) const;
    int32_t GetStatBestRun(std::string_view name, std::string_view subKey) const;
    int32_t GetStatLargest(std::string_view name, std::string_view subKey) const;
    void ClearStats() { Stats.clear(); }
    // Every summary's and entry's Run back to 0 (no change counted).
    void EndStatRuns();

    // --- Score boards ---
    // Appends the entry to the board (made when missing), sorts and trims it; one change. A null entry is
    // refused (nothing happens).
    void AddScoreEntry(std::string_view boardName, ScoreEntryRef entry);
    // A new entry {label, score, rank 0, not reported}, added as above (it may be trimmed away at once).
    ScoreEntryRef RecordScore(std::string_view boardName, std::string_view label, float score);
    // The board's entries, null when there is no such board.
    const std::vector<ScoreEntryRef>* GetScores(std::string_view boardName) const;
    // True when the board is missing or holds fewer than n entries, or the score reaches (>=) one of its first
    // n entries' scores.
    bool IsTopScoreOf(int32_t n, std::string_view boardName, float score) const;
    bool IsTopScore(std::string_view boardName, float score) const { return IsTopScoreOf(10, boardName, score); }

    // --- Other ---
    // Appends the name unless listed; one change when appended.
    void AddMergedDevice(std::string_view profileName);
    bool HasMergedDevice(std::string_view profileName) const;
    // Currencies to 0 through their setters (six changes); ints, floats, strings and statistics emptied.
    void Reset();
    // One diagnostics line: name (and time stamp when the write-back flag is set), currencies, creation date,
    // its flag and the string under a fixed key.
    std::string Describe() const;

    // --- Document (ProfileDocument.cpp) ---
    // Writes the plain image into the stream; answers the number of bytes written. Sections 6-11 are written
    // in guarded steps: a failing step is logged and ends the image there.
    int32_t WriteTo(BinaryStreamWriter& stream) const;
    // XORs every byte with the low 8 bits of one UTF-16 code unit of the name, walking the name from a start
    // position by a fixed stride. Its own inverse; the name is never empty (an empty name changes nothing).
    static void Scramble(std::string_view profileName, std::span<uint8_t> image);
    void ScrambleImage(std::span<uint8_t> image) const { Scramble(Name, image); }
    void UnscrambleImage(std::span<uint8_t> image) const { Scramble(Name, image); }
    // Unscrambles the bytes in place, checks the header against the expected name (a mismatch is logged and
    // gives null) and reads the profile. Throws StreamReadError when the image ends before its sixth section.
    static std::unique_ptr<Profile> FromBytes(std::string_view profileName, std::span<uint8_t> bytes, DateTime modified,
                                              bool fromCloud);
    // Reads everything after the header into a new profile of that name (documents ending early keep
    // defaults; guarded sections that fail are logged and keep what was read).
    static std::unique_ptr<Profile> ReadFrom(std::string_view profileName, BinaryStreamReader& stream);
    // How well a stored (scrambled) document of that profile reads, without logging: Unreadable when the
    // header differs or the first sections do not fit, Damaged when a section fails or bytes are left over,
    // Partial when it ends cleanly before the counters, Complete when it ends right after them.
    static DocumentQuality CheckDocument(std::string_view profileName, std::span<const uint8_t> bytes);

    // --- Storage and migration (ProfileStorage.cpp) ---
    // The document's file name: the profile name plus the document extension.
    static std::string DocumentName(std::string_view profileName);
    // Reads and parses the named document through the active storage service; null when there is none, it
    // does not parse or the service fails (logged).
    static std::unique_ptr<Profile> Load(std::string_view profileName, bool preferLocal);
    // Writes the document through the active storage service; on success the pending changes are cleared and
    // the write-back flag becomes useCloud. A failure is logged and keeps the pending changes.
    void SaveTo(bool useCloud);
    void Save() { SaveTo(true); }
    // One-time moves of player preferences into the profile: nothing when the preferences lack the key, else
    // the value is stored under the same key (a change only when it differs) and the preference deleted.
    void ImportIntPref(std::string_view key);
    void ImportFloatPref(std::string_view key);
    void ImportStringPref(std::string_view key);
    // An achievement goal's old preferences: a stored state preference becomes the collected state (2) under
    // the goal's state key and is deleted; in every case the goal then moves its own value (migrateValue, the
    // goal's MigrateLegacyValue with this profile). The goal lives above the profile, so it passes as these two.
    void ImportAchievementPref(std::string_view stateKey, const std::function<void(Profile&)>& migrateValue);
    // Copies the profile's string back into the preferences (the profile is unchanged).
    void ExportStringPref(std::string_view key);
    // An old unlock value of at least 1 (the profile's own int as the default) sets two derived flags; the
    // preference stays.
    void ImportUnlockPrefAs(std::string_view key, std::string_view baseName);
    void ImportUnlockPref(std::string_view key) { ImportUnlockPrefAs(key, key); }
    static constexpr const char* kUnlockedSuffix = "_Unlocked";
    static constexpr const char* kOwnedSuffix = "_Owned";
    // The first game generation's preferences: the two selected-variant indices become the chosen items of
    // the character and theme groups (an index past either end gives the nearest item; a group that is
    // missing or has no items is skipped), then its flags and unlock values come into the profile.
    void ImportFirstGenerationPrefs(ItemStore* store);

    // --- Merge (ProfileMerge.cpp) ---
    // Folds the other profile's progress into this one; the other is left as it was.
    void Merge(const Profile& other);

    // The data; operations above keep the change count, direct writes do not.
    std::string Name;
    ProfileTable<int32_t> Ints;
    ProfileTable<float> Floats;
    ProfileTable<TimestampedString> Strings;
    ProfileTable<StatGroup> Stats;
    ProfileTable<ScoreBoard> ScoreBoards;
    std::vector<std::string> MergedDevices;
    ProfileTable<int32_t> Counters;
    std::array<int32_t, kCurrencyKindCount> Currency{};
    int32_t CreatedDateKnown = 1;
    DateTime CreatedDate;
    int32_t PendingChanges = 0;
    bool NeedsWriteBack = false;
    DateTime Timestamp;
};
} // namespace Tumblecrest
