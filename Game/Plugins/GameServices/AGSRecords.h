#pragma once
// The first game-services plugin's records: what its service's answers decode into (achievements,
// leaderboards with their scores, the player's profile and two records nothing builds yet), each from one
// table of JsonCodec, with a text form for logs.
//
// A member is read as the text form of its value (a number's general text, "True"/"False", a string
// itself). An optional member that is absent reads as null; a required one that is absent, any member present
// with the value null and a null table fail the conversion with AGSReadError and no record comes out
// (AGSProfile::FromTable alone answers a null table with no profile). AGSAchievement's value fields are
// forgiving: a missing or unparsable one keeps its default and writes one log line; out-of-range values fail
// it. Every value member of a leaderboard score must parse and fit.
//
// The member names of the service's answers are this plugin's own (agsmembers below); the rules fix only
// which of them are shared.

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/UtcDateTime.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A text of the plugin: null (nullopt) or UTF-8.
using AGSText = std::optional<std::string>;

// Why a payload, a record or a member text could not be read. The kind names the script exception the
// callback receiver raises for it, so the message dispatch reports it as any failing message.
class AGSReadError : public std::runtime_error
{
  public:
    enum class Kind
    {
        kNullReference,      // a null table, an absent required member, a member holding null
        kArgumentNull,       // a parse given no text (a missing member)
        kFormat,             // a text that is not a number or a boolean
        kOverflow,           // a number that does not fit its field
        kInvalidCast,        // an element of a list that is no table
        kArgumentOutOfRange, // a date outside the calendar's range
    };
    AGSReadError(Kind kind, const std::string& message) : std::runtime_error(message), m_Kind(kind) {}
    Kind GetKind() const { return m_Kind; }
    // "NullReferenceException", "ArgumentNullException", ... in the System namespace.
    const char* ExceptionClassName() const;

  private:
    Kind m_Kind;
};

namespace agsmembers
{
// The answers' own members.
inline constexpr const char* kError = "error";
inline constexpr const char* kAchievementId = "achievementId";
inline constexpr const char* kLeaderboardId = "leaderboardId";
// Shared by the local-score answer and AGSLeaderboardScore.
inline constexpr const char* kRank = "rank";
inline constexpr const char* kScore = "score";
// The records'. kId is both AGSAchievement's and AGSLeaderboard's.
inline constexpr const char* kId = "id";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kPoints = "points";
inline constexpr const char* kHidden = "hidden";
inline constexpr const char* kUnlocked = "unlocked";
inline constexpr const char* kProgress = "progress";
inline constexpr const char* kOrdinal = "ordinal";
// Milliseconds since 1970-01-01 00:00 UTC.
inline constexpr const char* kDate = "date";
inline constexpr const char* kName = "name";
inline constexpr const char* kDetailText1 = "detailText1";
inline constexpr const char* kDetailText2 = "detailText2";
inline constexpr const char* kScores = "scores";
inline constexpr const char* kPlayerId = "playerId";
inline constexpr const char* kFormattedScore = "formattedScore";
inline constexpr const char* kUserName = "userName";
// AGSExtraRecordA's own (its description and title are kDescription and kTitle).
inline constexpr const char* kText2 = "text2";
inline constexpr const char* kText3 = "text3";
inline constexpr const char* kText4 = "text4";
inline constexpr const char* kText5 = "text5";
// AGSExtraRecordB's own (its text1 is kText2 and its text3 kText4).
inline constexpr const char* kRecordBText2 = "textB2";
inline constexpr const char* kRecordBText4 = "textB4";
inline constexpr const char* kRecordBText5 = "textB5";
} // namespace agsmembers

// Reading members and parsing their texts, as the records and the callback receiver's handlers do.
namespace agsread
{
// The value's text form; AGSReadError (null reference) for null, naming the member.
std::string TextOf(const JsonValue& value, std::string_view member);
// Null when the table has no such member.
AGSText OptionalText(const JsonDictionary& table, std::string_view member);
// Null when the table is null or has no such member (the handlers' reading of a payload).
AGSText MemberText(const JsonDictionary* table, std::string_view member);
std::string RequiredText(const JsonDictionary& table, std::string_view member);
// The table itself; AGSReadError (null reference) for none.
const JsonDictionary& RequireTable(const JsonDictionary* table, std::string_view what);

// The host's integer parse: white space around, an optional sign, digits. A null text fails as
// kArgumentNull, a text of another shape as kFormat, a value beyond the width as kOverflow. `member` names
// the member in the messages.
int32_t ParseInt32(const AGSText& text, std::string_view member);
int64_t ParseInt64(const AGSText& text, std::string_view member);
// A decimal number (sign, point, exponent, group commas in the whole part; "NaN" and "Infinity" too) that
// must fit a float.
float ParseSingle(const AGSText& text, std::string_view member);
// "True" or "False" in any case, with white space around.
bool ParseBoolean(const AGSText& text, std::string_view member);

// One record per element, in order; an element that is no table fails the whole list (invalid cast).
template <class Record, class Make> std::vector<Record> RecordsOf(const JsonList& list, Make&& make)
{
    std::vector<Record> records;
    records.reserve(list.size());
    for (const JsonValue& element : list)
    {
        const JsonDictionary* table = element.GetDictionary();
        if (table == nullptr)
            throw AGSReadError(AGSReadError::Kind::kInvalidCast, "a list element is not a table");
        records.push_back(make(table));
    }
    return records;
}
} // namespace agsread

// Milliseconds since 1970-01-01 00:00 UTC rounded to whole seconds (half to even), as the device's local
// time. AGSReadError (argument out of range) when the date leaves years 1 to 9999.
Tumblecrest::DateTime EpochMillisecondsToDate(double milliseconds);

struct AGSAchievement
{
    // The log prefixes of a value member that keeps its default.
    static constexpr const char* kMissingPrefix = "AGSAchievement: a value member is missing: ";
    static constexpr const char* kUnparsablePrefix = "AGSAchievement: a value member does not parse: ";

    AGSText title;
    AGSText id;
    AGSText description;
    int32_t points = 0;
    bool hidden = false;
    bool unlocked = false;
    // Percent.
    float progress = 0.0f;
    int32_t ordinal = 0;
    // Local time; 0001-01-01 00:00 until read.
    Tumblecrest::DateTime date;

    static AGSAchievement FromTable(const JsonDictionary* table);
    // Every field but the description.
    std::string ToString() const;
};

struct AGSLeaderboardScore
{
    AGSText playerId;
    AGSText formattedScore;
    int32_t rank = 0;
    int64_t scoreValue = 0;

    static AGSLeaderboardScore FromTable(const JsonDictionary* table);
    // One score per element; an element that is no table fails the whole list.
    static std::vector<AGSLeaderboardScore> ListFromList(const JsonList& list);
    // The player, the rank and the formatted score (not the value).
    std::string ToString() const;
};

struct AGSLeaderboard
{
    AGSText name;
    AGSText id;
    AGSText detailText1;
    AGSText detailText2;
    // Never null: empty unless the table's scores member is a list.
    std::vector<AGSLeaderboardScore> scores;

    static AGSLeaderboard FromTable(const JsonDictionary* table);
    std::string ToString() const;
};

struct AGSProfile
{
    static constexpr const char* kDefaultConstructedMessage = "AGSProfile: made without a user name or player id";

    AGSText userName;
    AGSText playerId;

    // Both null, with an error line: a profile should come from the service.
    AGSProfile();
    AGSProfile(AGSText name, AGSText id) : userName(std::move(name)), playerId(std::move(id)) {}
    // Null for a null table; otherwise each member only when present.
    static std::optional<AGSProfile> FromTable(const JsonDictionary* table);
    std::string ToString() const;
};

struct AGSExtraRecordA
{
    AGSText description;
    AGSText text2;
    AGSText text3;
    AGSText text4;
    AGSText text5;
    AGSText title;

    // All six required.
    explicit AGSExtraRecordA(const JsonDictionary* table);
    static std::vector<AGSExtraRecordA> ListFromList(const JsonList& list);
    // text2, text4, text3, title and description (not text5).
    std::string ToString() const;
};

struct AGSExtraRecordB
{
    AGSText text1;
    AGSText text2;
    AGSText text3;
    AGSText text4;
    AGSText text5;

    // text1 to text3 required; text4 and text5 only when present.
    explicit AGSExtraRecordB(const JsonDictionary* table);
    static std::vector<AGSExtraRecordB> ListFromList(const JsonList& list);
    std::string ToString() const;
};
