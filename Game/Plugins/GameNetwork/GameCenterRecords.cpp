/*
 * Decodes the game network plugin's JSON payloads into plain records and writes those records as
 * text. FromJson parses a payload, checks its outer shape and builds one record per entry; except
 * for leaderboards, the record's constructor then picks its fields out of the JSON object through
 * RecordFieldReader. An absent member keeps the field's default, while a malformed number or a
 * wrong shape throws GameCenterDecodeError, so a list comes back whole or not at all. Records copy
 * what they read and do not depend on the parsed JSON afterwards. The player's photo methods stand
 * apart: they look for a file on disk when asked.
 */
#include "Game/Plugins/GameNetwork/GameCenterRecords.h"

#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/GameNetwork/GameCenterPlugin.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

using Kind = GameCenterDecodeError::Kind;

namespace
{
// The kind picks the script exception the manager raises: kFormat for text that is no number,
// kOverflow for a value outside its range, kInvalidCast for the wrong JSON type. Being noreturn,
// it lets callers carry on below as if the check had passed.
[[noreturn]] void FailDecoding(Kind kind, const std::string& message)
{
    throw GameCenterDecodeError(kind, message);
}

// Blank text comes back empty, which both number parsers then reject as a format error.
std::string TrimmedNumber(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // Cannot fail once a first character was found. For " 42\n" first is 1 and last is 2, so two
    // characters are kept: "42".
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// An integer of the field's range from its text: an optional sign and decimal digits.
template <class T> T ParseRecordInteger(const std::string& original, const char* key)
{
    const std::string text = TrimmedNumber(original);
    size_t i = 0;
    bool negative = false;
    // Takes at most one sign. A second one is met by the digit loop and fails there, and a sign
    // with nothing behind it fails in the next check.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        FailDecoding(Kind::kFormat, std::string("\"") + key + "\" is not a number: " + original);
    // Magnitudes up to 2^64 - 1 fit; the sign is checked against the field's range afterwards.
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        // There is no allowance for fractions or exponents: "12.0" stops at the point and "1e3" at
        // the e, both as format errors.
        if (c < '0' || c > '9')
            FailDecoding(Kind::kFormat, std::string("\"") + key + "\" is not a whole number: " + original);
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With magnitude
        // 1844674407370955161, a next digit of 5 gives exactly 2^64 - 1 and passes, while 6 lowers
        // the bound to 1844674407370955160 and fails.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            FailDecoding(Kind::kOverflow, std::string("\"") + key + "\" is out of range: " + original);
        magnitude = magnitude * 10 + digit;
    }
    if constexpr (std::is_signed_v<T>)
    {
        // The negative side reaches one further than the positive: for a 32-bit field the limit is
        // 2147483647, or 2147483648 after a minus sign.
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
        if (magnitude > limit)
            FailDecoding(Kind::kOverflow, std::string("\"") + key + "\" is out of range: " + original);
        // The smallest value is returned directly because its magnitude has no positive
        // counterpart in the type; for a 64-bit field, negating it would overflow.
        if (negative)
            return magnitude == limit ? std::numeric_limits<T>::min()
                                      : static_cast<T>(-static_cast<int64_t>(magnitude));
        return static_cast<T>(magnitude);
    }
    else
    {
        // "-0" is accepted as 0, but "-1" counts as out of range, not as malformed.
        if ((negative && magnitude != 0) || magnitude > std::numeric_limits<T>::max())
            FailDecoding(Kind::kOverflow, std::string("\"") + key + "\" is out of range: " + original);
        return static_cast<T>(magnitude);
    }
}

double ParseRecordReal(const std::string& original, const char* key)
{
    const std::string text = TrimmedNumber(original);
    // The three named values are matched exactly, case included, before the character filter
    // below, which would refuse their letters.
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    // strtod by itself also takes hexadecimal, "inf" and "nan" spellings; the filter leaves only
    // characters of decimal notation.
    const bool plain = !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string::npos;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    const double value = plain ? std::strtod(text.c_str(), &end) : 0.0;
    // The filter checks characters, not their order, so the whole text must also be consumed:
    // "1.5.2" passes the filter, but strtod stops at the second point.
    if (!plain || end != text.c_str() + text.size())
        FailDecoding(Kind::kFormat, std::string("\"") + key + "\" is not a number: " + original);
    // ERANGE can also mean a result too small to represent. Only the infinite case fails: "1e999"
    // is an overflow, while "1e-999" is accepted as practically zero.
    if (errno == ERANGE && std::isinf(value))
        FailDecoding(Kind::kOverflow, std::string("\"") + key + "\" is out of range: " + original);
    return value;
}

// The fields' readers. Each leaves the field alone when the member is absent.
class RecordFieldReader
{
  public:
    explicit RecordFieldReader(const JsonDictionary& table) : m_Table(table) {}

    // More lenient than the other readers: a member that is present but not a string empties the
    // field instead of failing, even if the field held a default.
    void Text(const char* key, GameCenterText& field) const
    {
        if (const JsonValue* value = m_Table.Find(std::string_view(key)))
        {
            const std::u16string* text = value->GetString();
            field = text != nullptr ? GameCenterText(scripthost::Utf16ToUtf8(*text)) : std::nullopt;
        }
    }
    // Does no conversion, so a member that is present must really hold a boolean; anything else
    // fails the whole record.
    void Boolean(const char* key, bool& field) const
    {
        if (const JsonValue* value = m_Table.Find(std::string_view(key)))
        {
            const bool* flag = value->Get<bool>();
            if (flag == nullptr)
                FailDecoding(Kind::kInvalidCast, std::string("\"") + key + "\" is not true or false");
            field = *flag;
        }
    }
    // T is deduced from the field, so the field's declared type sets the accepted range, and
    // changing that type changes which payloads decode. Going through the text keeps every digit
    // of a 64-bit value, which a double could not.
    template <class T> void Integer(const char* key, T& field) const
    {
        if (const JsonValue* value = m_Table.Find(std::string_view(key)))
            field = ParseRecordInteger<T>(value->ToPlainText(), key);
    }
    void Single(const char* key, float& field) const
    {
        if (const JsonValue* value = m_Table.Find(std::string_view(key)))
        {
            const double read = ParseRecordReal(value->ToPlainText(), key);
            // Narrowing a finite double beyond float's range is undefined, so it is refused first:
            // 1e39 fits a double but exceeds the largest float, about 3.4e38. Infinities and NaN
            // skip the test and are stored as they are.
            if (std::isfinite(read) && std::fabs(read) > static_cast<double>(std::numeric_limits<float>::max()))
                FailDecoding(Kind::kOverflow, std::string("\"") + key + "\" is out of range");
            field = static_cast<float>(read);
        }
    }
    // The member counts seconds from the Unix epoch and may have a fraction. "NaN" and "Infinity"
    // get through the number parser but are then refused by DateFromSeconds.
    void Date(const char* key, Tumblecrest::DateTime& field) const
    {
        if (const JsonValue* value = m_Table.Find(std::string_view(key)))
            field = gamecenterrecords::DateFromSeconds(ParseRecordReal(value->ToPlainText(), key));
    }
    // Has three outcomes: null with present false for an absent member, the nested object with
    // present true, or an exception for any other type. The pointer belongs to the parsed JSON and
    // must not be kept beyond it.
    const JsonDictionary* Table(const char* key, bool& present) const
    {
        const JsonValue* value = m_Table.Find(std::string_view(key));
        present = value != nullptr;
        if (value == nullptr)
            return nullptr;
        JsonDictionary* table = value->GetDictionary();
        if (table == nullptr)
            FailDecoding(Kind::kInvalidCast, std::string("\"") + key + "\" is not an object");
        return table;
    }

  private:
    // Borrowed: the table must outlive the reader, which holds within a record's constructor.
    const JsonDictionary& m_Table;
};

// An absent text prints as null, so in the output it looks the same as a text that reads "null".
std::string ShowField(const GameCenterText& text)
{
    return text ? *text : std::string("null");
}

// Beware of passing a string literal: the pointer converts to bool more readily than to
// GameCenterText, so it would print True.
std::string ShowField(bool value)
{
    return value ? "True" : "False";
}

// Keeps its own name for a reason: a float passed to ShowField would convert to bool and print
// True or False.
std::string ShowFieldSingle(float value)
{
    return JsonValue(value).ToPlainText();
}

// Each element of the payload's array as a record.
template <class Record> std::vector<Record> RecordListFromJson(std::u16string_view json, const char* what)
{
    std::vector<Record> records;
    // Holding the shared pointer keeps the element tables valid while the records are built from
    // them.
    const std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(json);
    if (list == nullptr)
        FailDecoding(Kind::kInvalidCast, std::string("the ") + what + " payload is not a JSON array");
    // An exception at any element discards the records already built. An empty array simply gives
    // an empty vector.
    for (const JsonValue& element : *list)
    {
        JsonDictionary* table = element.GetDictionary();
        if (table == nullptr)
            FailDecoding(Kind::kInvalidCast, std::string("an element of the ") + what + " payload is not an object");
        records.emplace_back(*table);
    }
    return records;
}
} // namespace

namespace gamecenterrecords
{
// Negative seconds give dates before 1970. As an example, 1.5 becomes 1500 milliseconds and then
// 15,000,000 ticks after the epoch, a tick being 100 nanoseconds.
Tumblecrest::DateTime DateFromSeconds(double seconds)
{
    // Whole milliseconds, rounded half away from zero, as the platform's date arithmetic keeps them.
    const double milliseconds = std::round(seconds * 1000.0);
    constexpr double kMaxMilliseconds = 315'537'897'600'000.0; // 0001-01-01 to 10000-01-01
    // The epoch as milliseconds since year 1, so that the range check below can compare on the
    // same scale as kMaxMilliseconds.
    const double from = static_cast<double>(Tumblecrest::DateTime::kUnixEpochTicks / 10'000);
    // Checked while still a double, because converting a NaN, an infinity or a huge value to
    // int64_t is undefined. The upper bound is exclusive, so the last accepted instant lies in
    // year 9999.
    if (!std::isfinite(milliseconds) || from + milliseconds < 0.0 || from + milliseconds >= kMaxMilliseconds)
        FailDecoding(Kind::kOverflow, "a date is out of range");
    Tumblecrest::DateTime date;
    date.ticks = Tumblecrest::DateTime::kUnixEpochTicks + static_cast<int64_t>(milliseconds) * 10'000;
    date.kind = Tumblecrest::DateTimeKind::Utc;
    return date;
}

std::string FormatDate(const Tumblecrest::DateTime& date)
{
    return date.ToText();
}

std::optional<std::string> PhotoFileName(const std::string& playerId)
{
    // The native side's rule, so both name one file.
    return gamecenter::PhotoFileName(playerId);
}
} // namespace gamecenterrecords

// ---- GameCenterPlayer -------------------------------------------------------------------------------------------

GameCenterPlayer::GameCenterPlayer(const JsonDictionary& table)
{
    const RecordFieldReader read(table);
    read.Text("playerId", playerId);
    read.Text("alias", alias);
    read.Text("displayName", displayName);
    read.Boolean("isFriend", isFriend);
}

// The path is worked out once and then reused, so a playerId changed after the first call has no
// effect on it. An absent playerId is looked up as empty text. The result says where the photo
// belongs, not that it is there.
const GameCenterText& GameCenterPlayer::profilePhotoFilePath()
{
    if (!m_PathComputed)
    {
        // Records the attempt, not its success: when no file name can be made, later calls do not
        // try again.
        m_PathComputed = true;
        if (const std::optional<std::string> name = gamecenterrecords::PhotoFileName(playerId.value_or("")))
            cachedPhotoPath =
                scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath()) + "/" + *name;
    }
    return cachedPhotoPath;
}

// Asks the disk on every call, so a photo saved after the path was cached is still noticed. With
// the error_code overload, a path that cannot be examined counts as no photo instead of throwing.
bool GameCenterPlayer::profilePhotoExists()
{
    const GameCenterText& path = profilePhotoFilePath();
    std::error_code ignored;
    return path && std::filesystem::is_regular_file(*path, ignored);
}

// Reads the file and creates a new texture on each call, so a caller that shows the photo
// repeatedly should keep the result. Null means there is no file or LoadImage did not accept its
// bytes.
ZorvaEngine::Texture2D* GameCenterPlayer::profilePhotoTexture()
{
    if (!profilePhotoExists())
        return nullptr;
    // The path can be dereferenced here because profilePhotoExists returns true only when it is
    // set.
    std::ifstream in(*cachedPhotoPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* data = scripthost::NewArrayOf<uint8_t>(&scripthost::ClassOf<uint8_t>(), static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*data)[static_cast<int32_t>(i)] = static_cast<uint8_t>(bytes[i]);
    ZorvaEngine::Texture2D* texture = ZorvaEngine::Texture2D::Create(0, 0);
    return texture->LoadImage(data) ? texture : nullptr;
}

std::string GameCenterPlayer::ToString() const
{
    return "[GameCenterPlayer] playerId: " + ShowField(playerId) + ", alias: " + ShowField(alias) +
           ", displayName: " + ShowField(displayName) + ", isFriend: " + ShowField(isFriend);
}

std::vector<GameCenterPlayer> GameCenterPlayer::FromJson(std::u16string_view json)
{
    return RecordListFromJson<GameCenterPlayer>(json, "player");
}

// ---- GameCenterLeaderboard ----------------------------------------------------------------------------------------

std::string GameCenterLeaderboard::ToString() const
{
    return "[GameCenterLeaderboard] leaderboardId: " + ShowField(leaderboardId) + ", title: " + ShowField(title);
}

// This payload is an object, not an array, with titles as keys and ids as values: {"Best Times":
// "times.all"} gives one record with leaderboardId "times.all" and title "Best Times".
std::vector<GameCenterLeaderboard> GameCenterLeaderboard::FromJson(std::u16string_view json)
{
    std::vector<GameCenterLeaderboard> leaderboards;
    const std::shared_ptr<JsonDictionary> table = JsonStringExtensions::ToJsonDictionary(json);
    if (table == nullptr)
        FailDecoding(Kind::kInvalidCast, "the leaderboard payload is not a JSON object");
    for (const auto& [title, value] : *table)
    {
        // An id that is not a string leaves leaderboardId absent; the entry is kept and the
        // decoding goes on.
        const std::u16string* id = value.GetString();
        leaderboards.emplace_back(id != nullptr ? GameCenterText(scripthost::Utf16ToUtf8(*id)) : std::nullopt,
                                  scripthost::Utf16ToUtf8(title));
    }
    return leaderboards;
}

// ---- GameCenterScore ----------------------------------------------------------------------------------------------

GameCenterScore::GameCenterScore(const JsonDictionary& table)
{
    const RecordFieldReader read(table);
    read.Text("category", category);
    read.Text("formattedValue", formattedValue);
    read.Integer("value", value);
    read.Integer("context", context);
    read.Text("playerId", playerId);
    read.Integer("rank", rank);
    read.Boolean("isFriend", isFriend);
    // Must come before the read, so that a payload without an alias keeps the placeholder. An
    // alias that is present but not a string still clears it.
    alias = std::string(kUnknownAlias);
    read.Text("alias", alias);
    read.Integer("maxRange", maxRange);
    read.Date("date", date);
}

std::string GameCenterScore::ToString() const
{
    // playerId and isFriend are left out of this text, so two scores that differ only there print
    // alike.
    return "[GameCenterScore] category: " + ShowField(category) + ", formattedValue: " + ShowField(formattedValue) +
           ", date: " + gamecenterrecords::FormatDate(date) + ", rank: " + std::to_string(rank) +
           ", alias: " + ShowField(alias) + ", maxRange: " + std::to_string(maxRange) +
           ", value: " + std::to_string(value) + ", context: " + std::to_string(context);
}

std::vector<GameCenterScore> GameCenterScore::FromJson(std::u16string_view json)
{
    return RecordListFromJson<GameCenterScore>(json, "score");
}

// ---- GameCenterAchievement ----------------------------------------------------------------------------------------

GameCenterAchievement::GameCenterAchievement(const JsonDictionary& table)
{
    const RecordFieldReader read(table);
    read.Text("identifier", identifier);
    read.Boolean("hidden", hidden);
    read.Boolean("completed", completed);
    // Stored as sent; nothing here limits it to 0 to 100.
    read.Single("percentComplete", percentComplete);
    read.Date("lastReportedDate", lastReportedDate);
}

std::string GameCenterAchievement::ToString() const
{
    return "[GameCenterAchievement] identifier: " + ShowField(identifier) + ", hidden: " + ShowField(hidden) +
           ", completed: " + ShowField(completed) + ", percentComplete: " + ShowFieldSingle(percentComplete) +
           ", lastReportedDate: " + gamecenterrecords::FormatDate(lastReportedDate);
}

std::vector<GameCenterAchievement> GameCenterAchievement::FromJson(std::u16string_view json)
{
    return RecordListFromJson<GameCenterAchievement>(json, "achievement");
}

// ---- GameCenterAchievementMetadata --------------------------------------------------------------------------------

GameCenterAchievementMetadata::GameCenterAchievementMetadata(const JsonDictionary& table)
{
    const RecordFieldReader read(table);
    read.Text("identifier", identifier);
    read.Text("achievedDescription", achievedDescription);
    read.Text("unachievedDescription", unachievedDescription);
    read.Boolean("hidden", hidden);
    read.Integer("maximumPoints", maximumPoints);
    read.Text("title", title);
}

std::string GameCenterAchievementMetadata::ToString() const
{
    return "[GameCenterAchievementMetadata] identifier: " + ShowField(identifier) + ", hidden: " + ShowField(hidden) +
           ", maximumPoints: " + std::to_string(maximumPoints) + ", title: " + ShowField(title) +
           ", achievedDescription: " + ShowField(achievedDescription) +
           ", unachievedDescription: " + ShowField(unachievedDescription);
}

std::vector<GameCenterAchievementMetadata> GameCenterAchievementMetadata::FromJson(std::u16string_view json)
{
    // The last argument only words the error messages, as in "the achievement description payload
    // is not a JSON array".
    return RecordListFromJson<GameCenterAchievementMetadata>(json, "achievement description");
}

// ---- GameCenterChallenge ------------------------------------------------------------------------------------------

GameCenterChallenge::GameCenterChallenge(const JsonDictionary& table)
{
    const RecordFieldReader read(table);
    read.Text("issuingPlayerID", issuingPlayerID);
    read.Text("receivingPlayerID", receivingPlayerID);
    // Integer works on integer types, so the enum is read through an int32_t. Starting from the
    // current state means an absent member changes nothing.
    int32_t status = static_cast<int32_t>(state);
    read.Integer("state", status);
    // The number is not checked against the enumerators, so code that switches on state needs a
    // branch for unknown values. ToString prints the bare number.
    state = static_cast<GameCenterChallengeStatus>(status);
    read.Date("issueDate", issueDate);
    read.Date("completionDate", completionDate);
    read.Text("message", message);
    bool present = false;
    // Only the pointer is tested, since Table throws for a wrong type; present is there to satisfy
    // its signature. An absent score stays null, so users must check it. Copies of a challenge
    // share one score object, and the same goes for the achievement below.
    if (const JsonDictionary* nested = read.Table("score", present))
        score = std::make_shared<GameCenterScore>(*nested);
    if (const JsonDictionary* nested = read.Table("achievement", present))
        achievement = std::make_shared<GameCenterAchievement>(*nested);
    read.Integer("hash", hash);
}

std::string GameCenterChallenge::ToString() const
{
    // issueDate and completionDate do not appear in this text, while a nested score or achievement
    // is written out in full by its own ToString.
    return "[GameCenterChallenge] issuingPlayerID: " + ShowField(issuingPlayerID) +
           ", receivingPlayerID: " + ShowField(receivingPlayerID) + ", message: " + ShowField(message) +
           ", state: " + std::to_string(static_cast<int32_t>(state)) +
           ", score: " + (score ? score->ToString() : std::string("null")) +
           ", achievement: " + (achievement ? achievement->ToString() : std::string("null")) +
           ", hash: " + std::to_string(hash);
}

std::vector<GameCenterChallenge> GameCenterChallenge::FromJson(std::u16string_view json)
{
    // Nested records decode along with their challenge, so one bad date inside a single score
    // fails the whole list.
    return RecordListFromJson<GameCenterChallenge>(json, "challenge");
}
