// The profile document: the plain image that WriteTo writes and ReadFrom reads, in this order:
//   1 header: the name's UTF-8 bytes (no prefix)        7 score boards: count, then name, count, entries
//   2 six int32 currency amounts (kinds 0-5)             8 merged devices: count, then names
//   3 ints: count, then key, int32                       9 int32 creation-date flag
//   4 floats: count, then key, float32                  10 int64 creation date (a Windows file time)
//   5 strings: count, then key, value, int64 time       11 counters: count, then key, int32
//   6 statistics: count, then name, summary Total, BestRun, Largest, entry count, then sub-key, Total,
//     BestRun, Largest
// and Scramble, which hides the stored image (it only obscures: nothing relies on it for protection).
//
// Documents come from other devices, so the reader trusts nothing: every read is bounds-checked by the stream,
// no count is used to reserve memory, and a negative count reads as an empty section.

#include "Game/Progress/Profile.h"
#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/TextEncoding.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <exception>
#include <string>

namespace Tumblecrest
{
namespace
{
namespace Texts = ProgressTexts;

// Where Scramble starts in the name and how far it moves after each byte. The walk goes back to 0 (not
// round by the remainder) when it passes the end, so after the first pass it visits only multiples of the
// stride: a stride of 1 keeps every character of the name in use, so names that differ anywhere scramble
// differently.
size_t ScrambleStart(size_t nameLength)
{
    return nameLength / 2;
}
constexpr size_t kScrambleStride = 1;

int32_t CountOf(size_t size)
{
    return static_cast<int32_t>(size);
}

// What a quiet read (CheckDocument) learns instead of logging.
struct ReadReport
{
    int32_t Failures = 0;
    bool ReachedCounters = false;
};

// Runs one guarded step: a failure is logged (section and message), or only counted in a quiet read, and
// answered false.
template <class Step> bool RunGuardedRead(const char* section, ReadReport* report, Step&& step)
{
    try
    {
        step();
        return true;
    }
    catch (const std::exception& failure)
    {
        if (report != nullptr)
            ++report->Failures;
        else
            LogProgressError(FillText(Texts::kDocumentReadSectionFailed, {section, failure.what()}));
    }
    return false;
}

std::unique_ptr<Profile> ReadSections(std::string_view profileName, BinaryStreamReader& stream, ReadReport* report);

template <class Step, class Describe> bool RunGuardedWrite(Step&& step, Describe&& describeFailure)
{
    try
    {
        step();
        return true;
    }
    catch (const std::exception& failure)
    {
        LogProgressError(describeFailure(failure.what()));
    }
    return false;
}

// A table: its count, then each entry's key and value (written and read by the given function). A value
// read is stored once it is whole, replacing an earlier one of the same key.
template <class T, class WriteValue>
void WriteKeyedTable(BinaryStreamWriter& stream, const ProfileTable<T>& table, WriteValue&& writeValue)
{
    stream.WriteInt32(CountOf(table.size()));
    for (const auto& [key, value] : table)
    {
        stream.WriteString(key);
        writeValue(value);
    }
}

template <class T, class ReadValue>
void ReadKeyedTable(BinaryStreamReader& stream, ProfileTable<T>& table, ReadValue&& readValue)
{
    const int32_t count = stream.ReadInt32();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string key = stream.ReadString();
        T value = readValue();
        table.insert_or_assign(std::move(key), std::move(value));
    }
}

void WriteStatRecord(BinaryStreamWriter& stream, const StatRecord& record)
{
    stream.WriteInt32(record.Total);
    stream.WriteInt32(record.BestRun);
    stream.WriteInt32(record.Largest);
}

StatRecord ReadStatRecord(BinaryStreamReader& stream)
{
    StatRecord record;
    record.Total = stream.ReadInt32();
    record.BestRun = stream.ReadInt32();
    record.Largest = stream.ReadInt32();
    return record;
}
} // namespace

void Profile::Scramble(std::string_view profileName, std::span<uint8_t> image)
{
    const std::u16string name = scripthost::Utf8ToUtf16(profileName);
    if (name.empty())
        return;
    size_t at = ScrambleStart(name.size());
    for (uint8_t& byte : image)
    {
        byte = static_cast<uint8_t>(byte ^ (name[at] & 0xFFu));
        at += kScrambleStride;
        if (at >= name.size())
            at = 0;
    }
}

int32_t Profile::WriteTo(BinaryStreamWriter& stream) const
{
    const size_t start = stream.GetLength();
    stream.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Name.data()), Name.size()));
    for (int32_t amount : Currency)
        stream.WriteInt32(amount);
    const auto writeInt = [&](int32_t value) { stream.WriteInt32(value); };
    WriteKeyedTable(stream, Ints, writeInt);
    WriteKeyedTable(stream, Floats, [&](float value) { stream.WriteFloat(value); });
    WriteKeyedTable(stream, Strings,
                    [&](const TimestampedString& value)
                    {
                        stream.WriteString(value.Value);
                        stream.WriteInt64(value.Time);
                    });

    const auto sectionFailure = [](const char* section) {
        return [section](const char* message) {
            return FillText(Texts::kDocumentWriteSectionFailed, {section, message});
        };
    };
    const auto written = [&] { return static_cast<int32_t>(stream.GetLength() - start); };

    const bool statsWritten = RunGuardedWrite(
        [&]
        {
            WriteKeyedTable(stream, Stats,
                            [&](const StatGroup& group)
                            {
                                WriteStatRecord(stream, group.Summary);
                                WriteKeyedTable(stream, group.Entries,
                                                [&](const StatRecord& record) { WriteStatRecord(stream, record); });
                            });
        },
        sectionFailure(Texts::kSectionStatistics));
    if (!statsWritten)
        return written();

    const bool boardsWritten = RunGuardedWrite(
        [&]
        {
            WriteKeyedTable(stream, ScoreBoards,
                            [&](const ScoreBoard& board)
                            {
                                stream.WriteInt32(CountOf(board.Entries.size()));
                                for (const ScoreEntryRef& entry : board.Entries)
                                {
                                    stream.WriteString(entry->Name);
                                    stream.WriteFloat(entry->Score);
                                    stream.WriteBool(entry->Reported);
                                }
                            });
        },
        sectionFailure(Texts::kSectionScoreBoards));
    if (!boardsWritten)
        return written();

    const bool devicesWritten = RunGuardedWrite(
        [&]
        {
            stream.WriteInt32(CountOf(MergedDevices.size()));
            for (const std::string& device : MergedDevices)
                stream.WriteString(device);
        },
        sectionFailure(Texts::kSectionMergedDevices));
    if (!devicesWritten)
        return written();

    const bool dateWritten = RunGuardedWrite(
        [&]
        {
            stream.WriteInt32(CreatedDateKnown);
            stream.WriteInt64(CreatedDate.ToFileTimeUtc());
        },
        [&](const char* message) {
            return FillText(Texts::kDocumentWriteCreatedDateFailed, {message, CreatedDate.ToText()});
        });
    if (!dateWritten)
        return written();

    RunGuardedWrite(
        [&] { WriteKeyedTable(stream, Counters, writeInt); },
        [&](const char* message) {
            return FillText(Texts::kDocumentWriteCountersFailed, {message, std::to_string(Counters.size())});
        });
    return written();
}

std::unique_ptr<Profile> Profile::FromBytes(std::string_view profileName, std::span<uint8_t> bytes, DateTime modified,
                                            bool fromCloud)
{
    Scramble(profileName, bytes);
    BinaryStreamReader stream(bytes);
    const std::span<const uint8_t> header = stream.ReadBytes(profileName.size());
    const std::string headerText =
        SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    if (headerText != profileName)
    {
        LogProgressError(FillText(Texts::kDocumentHeaderMismatch, {profileName, headerText}));
        return nullptr;
    }
    std::unique_ptr<Profile> profile = ReadFrom(profileName, stream);
    profile->Timestamp = modified;
    profile->NeedsWriteBack = fromCloud;
    return profile;
}

DocumentQuality Profile::CheckDocument(std::string_view profileName, std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    Scramble(profileName, image);
    try
    {
        BinaryStreamReader stream(image);
        const std::span<const uint8_t> header = stream.ReadBytes(profileName.size());
        if (SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(header.data()), header.size())) != profileName)
            return DocumentQuality::Unreadable;
        ReadReport report;
        ReadSections(profileName, stream, &report);
        if (report.Failures > 0 || stream.GetRemaining() != 0)
            return DocumentQuality::Damaged;
        return report.ReachedCounters ? DocumentQuality::Complete : DocumentQuality::Partial;
    }
    catch (const std::exception&)
    {
        return DocumentQuality::Unreadable;
    }
}

std::unique_ptr<Profile> Profile::ReadFrom(std::string_view profileName, BinaryStreamReader& stream)
{
    return ReadSections(profileName, stream, nullptr);
}

namespace
{
std::unique_ptr<Profile> ReadSections(std::string_view profileName, BinaryStreamReader& stream, ReadReport* report)
{
    auto profile = std::make_unique<Profile>(std::string(profileName));
    Profile& p = *profile;
    p.CreatedDateKnown = 0;
    p.CreatedDate = Profile::DefaultDocumentCreatedDate;

    for (int32_t& amount : p.Currency)
        amount = stream.ReadInt32();
    const auto readInt = [&] { return stream.ReadInt32(); };
    ReadKeyedTable(stream, p.Ints, readInt);
    ReadKeyedTable(stream, p.Floats, [&] { return stream.ReadFloat(); });
    ReadKeyedTable(stream, p.Strings,
                   [&]
                   {
                       Profile::TimestampedString value;
                       value.Value = stream.ReadString();
                       value.Time = stream.ReadInt64();
                       return value;
                   });

    if (stream.GetRemaining() < 4)
        return profile;
    // Each group is made new and stored under its name after its last entry.
    RunGuardedRead(Texts::kSectionStatistics, report,
                   [&]
                   {
                       ReadKeyedTable(stream, p.Stats,
                                      [&]
                                      {
                                          StatGroup group;
                                          group.Summary = ReadStatRecord(stream);
                                          ReadKeyedTable(stream, group.Entries, [&] { return ReadStatRecord(stream); });
                                          return group;
                                      });
                   });

    if (stream.GetRemaining() < 4)
        return profile;
    // Each board gets a new list, its entries in stored order (not re-sorted), and is stored after its last.
    RunGuardedRead(Texts::kSectionScoreBoards, report,
                   [&]
                   {
                       ReadKeyedTable(stream, p.ScoreBoards,
                                      [&]
                                      {
                                          ScoreBoard board;
                                          const int32_t entryCount = stream.ReadInt32();
                                          for (int32_t e = 0; e < entryCount; ++e)
                                          {
                                              std::string label = stream.ReadString();
                                              const float score = stream.ReadFloat();
                                              const bool reported = stream.ReadBool();
                                              board.Entries.push_back(
                                                  std::make_shared<ScoreEntry>(std::move(label), score, reported));
                                          }
                                          return board;
                                      });
                   });

    if (stream.GetRemaining() < 4)
        return profile;
    RunGuardedRead(Texts::kSectionMergedDevices, report,
                   [&]
                   {
                       const int32_t count = stream.ReadInt32();
                       for (int32_t i = 0; i < count; ++i)
                           p.MergedDevices.push_back(stream.ReadString());
                   });

    if (stream.GetRemaining() < 4)
        return profile;
    bool dateMissing = false;
    RunGuardedRead(Texts::kSectionCreatedDate, report,
                   [&]
                   {
                       p.CreatedDateKnown = stream.ReadInt32();
                       if (stream.GetRemaining() < 8)
                       {
                           dateMissing = true;
                           return;
                       }
                       p.CreatedDate = DateTime::FromFileTimeUtc(stream.ReadInt64());
                   });
    if (dateMissing)
        return profile;

    if (report != nullptr)
        report->ReachedCounters = true;
    RunGuardedRead(Texts::kSectionCounters, report, [&] { ReadKeyedTable(stream, p.Counters, readInt); });
    return profile;
}
} // namespace
} // namespace Tumblecrest
