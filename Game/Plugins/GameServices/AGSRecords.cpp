/*
 * Builds the game-services records from decoded JSON tables and writes them out as readable text.
 * A member is read in two steps: TextOf makes a plain text of whatever kind of value the JSON
 * holds, then a Parse function reads that text as the field's type. Failures travel as
 * AGSReadError, and its kind matters: an achievement logs a missing or malformed value and keeps
 * the default, while a leaderboard or score gives up at the first one. Dates take one step more,
 * from milliseconds since 1970 to the device's local time.
 */
#include "Game/Plugins/GameServices/AGSRecords.h"

#include "Game/Plugins/GameServices/AGSServices.h"
#include "Game/Tween/Json/JsonNumberText.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

// Gives the class name without its namespace; the callback receiver supplies "System" when it
// raises the exception. A kind without a case here comes out as the general Exception.
const char* AGSReadError::ExceptionClassName() const
{
    switch (m_Kind)
    {
    case AGSReadError::Kind::kNullReference:
        return "NullReferenceException";
    case AGSReadError::Kind::kArgumentNull:
        return "ArgumentNullException";
    case AGSReadError::Kind::kFormat:
        return "FormatException";
    case AGSReadError::Kind::kOverflow:
        return "OverflowException";
    case AGSReadError::Kind::kInvalidCast:
        return "InvalidCastException";
    case AGSReadError::Kind::kArgumentOutOfRange:
        return "ArgumentOutOfRangeException";
    }
    return "Exception";
}

namespace agsrecordsdetail
{
using Kind = AGSReadError::Kind;

// The white space the host's number and boolean parsers skip around a text.
bool IsParseWhitespace(char c)
{
    // The range 0x09 to 0x0D covers tab, line feed, vertical tab, form feed and carriage return.
    // Testing the codes directly keeps the answer independent of the C locale.
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// The result is a view into the caller's characters and must not outlive them. Zero characters are
// dropped at the end only, in any mix with white space; a leading one stays and makes the number
// or boolean parse fail. A text of nothing but white space gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsParseWhitespace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsParseWhitespace(text.back()) || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text)
{
    // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
    // overlapping copy (-Wrestrict).
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string OfMember(std::string_view member)
{
    return " (" + std::string(member) + ")";
}

// Unwraps the text or throws kArgumentNull, the kind that stands for a missing member:
// ReadForgiving relies on it to tell "missing" from "malformed". The reference points into the
// caller's optional.
const std::string& NoText(const AGSText& text, const char* typeName, std::string_view member)
{
    if (!text)
        throw AGSReadError(Kind::kArgumentNull, std::string("no text to read as ") + typeName + OfMember(member));
    return *text;
}

// An optional sign, digits with an optional point (at least one digit), an optional exponent.
bool IsDecimalNumber(std::u16string_view text)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." or a
    // lone sign is refused.
    size_t digits = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at, ++digits;
    if (at < text.size() && text[at] == u'.')
        for (++at; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
            ++digits;
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E'))
    {
        ++at;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        // Once an exponent letter is read, digits must follow: "1e5" and "1e-5" pass, "1e" and
        // "1e+" do not.
        size_t exponentDigits = 0;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Characters left over, as in "12x", make the whole text no number.
    return at == text.size();
}

// Reads a signed decimal integer with white space around it allowed, but no point, exponent or
// group commas, so "12.0" is a format error. Errors quote the untrimmed text and name the member.
template <class T> T ParseInteger(const AGSText& text, std::string_view member, const char* typeName)
{
    const std::string_view body = Trimmed(NoText(text, typeName, member));
    size_t at = 0;
    bool negative = false;
    if (at < body.size() && (body[at] == '-' || body[at] == '+'))
        negative = body[at++] == '-';
    // Catches an empty text and a lone sign, which the digit loop below would let through as 0.
    if (at == body.size())
        throw AGSReadError(Kind::kFormat, Quoted(*text) + " is not " + typeName + OfMember(member));
    // All characters are checked before any value is built, so a long text with a stray letter
    // counts as malformed and not as too large. ReadForgiving forgives the first and not the
    // second.
    for (size_t i = at; i < body.size(); ++i)
        if (body[i] < '0' || body[i] > '9')
            throw AGSReadError(Kind::kFormat, Quoted(*text) + " is not " + typeName + OfMember(member));
    using Unsigned = std::make_unsigned_t<T>;
    // The negative side reaches one further than the positive: for 32 bits the limit is 2147483648
    // after a minus sign and 2147483647 otherwise.
    const uint64_t limit = negative ? uint64_t{static_cast<Unsigned>(std::numeric_limits<T>::max())} + 1
                                    : uint64_t{static_cast<Unsigned>(std::numeric_limits<T>::max())};
    uint64_t value = 0;
    for (size_t i = at; i < body.size(); ++i)
    {
        const uint64_t digit = static_cast<uint64_t>(body[i] - '0');
        // Tests value * 10 + digit against the limit without computing it, so nothing can wrap.
        // For "2147483648" the last step has value 214748364 and digit 8: (2147483647 - 8) / 10 is
        // 214748363, so it throws. With a minus sign the quotient is 214748364 and the digit is
        // accepted.
        if (value > (limit - digit) / 10)
            throw AGSReadError(Kind::kOverflow,
                               Quoted(*text) + " is outside the range of " + typeName + OfMember(member));
        value = value * 10 + digit;
    }
    // The smallest value is returned directly because its magnitude has no positive counterpart in
    // T; for 64 bits it could not be held in int64_t before negating.
    if (negative)
        return value == limit ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<int64_t>(value));
    return static_cast<T>(value);
}

std::string Shown(const AGSText& text)
{
    return text.value_or("null");
}

std::string Shown(bool value)
{
    return value ? "True" : "False";
}

// One value member of an achievement: a missing or unparsable text keeps the default with a log line.
template <class F> void ReadForgiving(F&& read)
{
    // The callable must assign its field only after parsing has succeeded; the throw then skips
    // the assignment and the default stays.
    try
    {
        read();
    }
    catch (const AGSReadError& error)
    {
        // Only a missing member and a malformed text are forgiven. A member holding null, a number
        // out of range or a date outside the calendar is thrown on and ends the whole record.
        if (error.GetKind() == Kind::kArgumentNull)
            AGSServiceClient::LogInfo(std::string(AGSAchievement::kMissingPrefix) + error.what());
        else if (error.GetKind() == Kind::kFormat)
            AGSServiceClient::LogInfo(std::string(AGSAchievement::kUnparsablePrefix) + error.what());
        else
            throw;
    }
}
} // namespace agsrecordsdetail

// ---- Members ----------------------------------------------------------------------------------------------------

std::string agsread::TextOf(const JsonValue& value, std::string_view member)
{
    // The kind is settled by the switch, so the accessors in the matching cases can be
    // dereferenced without a check.
    switch (value.GetKind())
    {
    // Null is an error here and not an absent text: a member that is present but null fails even
    // where leaving it out would be accepted.
    case JsonValueKind::Null:
        throw AGSReadError(AGSReadError::Kind::kNullReference, "the member " + std::string(member) + " holds null");
    case JsonValueKind::String:
        return scripthost::Utf16ToUtf8(*value.GetString());
    case JsonValueKind::Double:
        return JsonNumberText::General(*value.Get<double>());
    // These are words ParseBoolean accepts, so a JSON boolean and the text "true" both reach a
    // boolean field.
    case JsonValueKind::Boolean:
        return *value.Get<bool>() ? "True" : "False";
    // A nested object or list gives only a fixed type name. A text field takes that name as its
    // value, while a number, boolean or date field fails on it as malformed.
    case JsonValueKind::Dictionary:
        return "System.Collections.Hashtable";
    case JsonValueKind::List:
        return "System.Collections.ArrayList";
    default:
        return value.ToPlainText();
    }
}

// Absent gives no text; present but null throws, through TextOf.
AGSText agsread::OptionalText(const JsonDictionary& table, std::string_view member)
{
    const JsonValue* value = table.Find(member);
    if (value == nullptr)
        return std::nullopt;
    return TextOf(*value, member);
}

// A null table is treated like one without the member. Use RequireTable where a missing table has
// to be an error.
AGSText agsread::MemberText(const JsonDictionary* table, std::string_view member)
{
    return table != nullptr ? OptionalText(*table, member) : std::nullopt;
}

// A missing member and one holding null both fail with kNullReference here; only the message
// differs.
std::string agsread::RequiredText(const JsonDictionary& table, std::string_view member)
{
    AGSText text = OptionalText(table, member);
    if (!text)
        throw AGSReadError(AGSReadError::Kind::kNullReference, "the member " + std::string(member) + " is missing");
    return std::move(*text);
}

// The returned reference is the caller's own table, so it is valid only as long as that table is.
const JsonDictionary& agsread::RequireTable(const JsonDictionary* table, std::string_view what)
{
    if (table == nullptr)
        throw AGSReadError(AGSReadError::Kind::kNullReference, std::string(what) + " has no table");
    return *table;
}

int32_t agsread::ParseInt32(const AGSText& text, std::string_view member)
{
    return agsrecordsdetail::ParseInteger<int32_t>(text, member, "a 32-bit integer");
}

int64_t agsread::ParseInt64(const AGSText& text, std::string_view member)
{
    return agsrecordsdetail::ParseInteger<int64_t>(text, member, "a 64-bit integer");
}

// Reads a float by the invariant forms: the words NaN and Infinity in exactly this spelling, or a
// decimal number with optional group commas. Any other text is malformed, and a number too large
// for a float is an overflow.
float agsread::ParseSingle(const AGSText& text, std::string_view member)
{
    constexpr const char* kTypeName = "a 32-bit float";
    const std::string_view body = agsrecordsdetail::Trimmed(agsrecordsdetail::NoText(text, kTypeName, member));
    if (body == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    if (body == "Infinity" || body == "+Infinity")
        return std::numeric_limits<float>::infinity();
    if (body == "-Infinity")
        return -std::numeric_limits<float>::infinity();
    // Group commas may stand among the whole part's digits; the rest is the plain number grammar.
    std::u16string number;
    // Ends at the first point or exponent letter; commas after that are kept and fail the grammar
    // check.
    bool inWholePart = true;
    bool seenDigit = false;
    for (const char c : body)
    {
        if (c == '.' || c == 'e' || c == 'E')
            inWholePart = false;
        // Commas are dropped without checking the size of the groups: "1,234.5" and "12,34.5" both
        // become "1234.5". One before the first digit is kept, so ",5" is refused.
        if (c == ',' && inWholePart && seenDigit)
            continue;
        seenDigit = seenDigit || (c >= '0' && c <= '9');
        // Widening through unsigned char keeps bytes above 0x7F from turning negative. They match
        // nothing in the grammar, so such a text is refused.
        number += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    if (!agsrecordsdetail::IsDecimalNumber(number))
        throw AGSReadError(AGSReadError::Kind::kFormat, agsrecordsdetail::Quoted(*text) + " is not " + kTypeName +
                                                            agsrecordsdetail::OfMember(member));
    double value = 0.0;
    // ParseDouble refuses a well-formed number only when it exceeds a double.
    if (!JsonNumberText::ParseDouble(number, value, false))
        throw AGSReadError(AGSReadError::Kind::kOverflow, agsrecordsdetail::Quoted(*text) +
                                                              " is outside the range of " + kTypeName +
                                                              agsrecordsdetail::OfMember(member));
    // A number may fit a double and still be too large here: "1e39" becomes infinite as a float
    // and is reported as an overflow. The word Infinity has already returned above, so an infinity
    // at this point always comes from the narrowing.
    const float single = static_cast<float>(value);
    if (std::isinf(single))
        throw AGSReadError(AGSReadError::Kind::kOverflow, agsrecordsdetail::Quoted(*text) +
                                                              " is outside the range of " + kTypeName +
                                                              agsrecordsdetail::OfMember(member));
    return single;
}

// Accepts the two words in any letter case with white space around them. "1", "0" and an empty
// text are malformed.
bool agsread::ParseBoolean(const AGSText& text, std::string_view member)
{
    const std::string_view body = agsrecordsdetail::Trimmed(agsrecordsdetail::NoText(text, "a boolean", member));
    auto equalsIgnoringCase = [&](std::string_view word)
    {
        // Equal lengths are also what makes indexing body by the word's length valid below.
        if (body.size() != word.size())
            return false;
        // tolower is undefined for negative values, hence the casts: bytes of non-ASCII text may
        // be negative as plain char.
        for (size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(body[i])) != std::tolower(static_cast<unsigned char>(word[i])))
                return false;
        return true;
    };
    if (equalsIgnoringCase("True"))
        return true;
    if (equalsIgnoringCase("False"))
        return false;
    throw AGSReadError(AGSReadError::Kind::kFormat,
                       agsrecordsdetail::Quoted(*text) + " is not a boolean" + agsrecordsdetail::OfMember(member));
}

// ---- Dates ------------------------------------------------------------------------------------------------------

Tumblecrest::DateTime EpochMillisecondsToDate(double milliseconds)
{
    using Tumblecrest::DateTime;
    // The calendar's span in milliseconds, as far as an addition to a date may reach.
    constexpr double kMaxMilliseconds = 315'537'897'600'000.0;
    // Milliseconds are rounded to whole seconds, halves to the even second in the default rounding
    // mode: 1500 gives 2 and 2500 gives 2 as well.
    const double seconds = std::nearbyint(milliseconds / 1000.0);
    // Has to come before the cast, since converting NaN, an infinity or a value beyond int64_t to
    // an integer is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds * 1000.0) >= kMaxMilliseconds)
        throw AGSReadError(AGSReadError::Kind::kArgumentOutOfRange, "the date is outside the calendar");
    const int64_t wholeSeconds = static_cast<int64_t>(seconds);
    const int64_t ticks = DateTime::kUnixEpochTicks + wholeSeconds * DateTime::kTicksPerSecond;
    // The first bound limits the distance from 1970 and not the date itself. 300,000,000,000
    // seconds pass it, yet lie some 9,500 years after 1970 and are refused here.
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        throw AGSReadError(AGSReadError::Kind::kArgumentOutOfRange, "the date is outside the calendar");
    // The device's offset from UTC at that instant; a local date past either end of the calendar stops there.
    tm local{};
    const time_t instant = static_cast<time_t>(wholeSeconds);
    // Asked for the instant itself and not for today, so daylight saving in force on that date
    // counts. At two hours ahead of UTC the offset is 7200 seconds. If the system cannot convert
    // the instant, the UTC time is kept.
    const int64_t offset = localtime_r(&instant, &local) != nullptr ? static_cast<int64_t>(local.tm_gmtoff) : 0;
    int64_t localTicks = ticks + offset * DateTime::kTicksPerSecond;
    // The instant itself was valid, so an offset that pushes it over either end is clamped and not
    // treated as an error.
    if (localTicks < 0)
        localTicks = 0;
    if (localTicks > DateTime::kMaxTicks)
        localTicks = DateTime::kMaxTicks;
    return DateTime{localTicks, Tumblecrest::DateTimeKind::Local};
}

// ---- AGSAchievement ---------------------------------------------------------------------------------------------

AGSAchievement AGSAchievement::FromTable(const JsonDictionary* table)
{
    using namespace agsmembers;
    // Throws on a null table before anything is read, so no half-filled achievement is returned.
    const JsonDictionary& members = agsread::RequireTable(table, "AGSAchievement");
    AGSAchievement achievement;
    achievement.title = agsread::OptionalText(members, kTitle);
    achievement.id = agsread::OptionalText(members, kId);
    achievement.description = agsread::OptionalText(members, kDescription);
    // Each value gets its own forgiving read, so a bad points text does not keep ordinal, progress
    // or the flags from being filled. Grouping them in one call would lose the members after the
    // first failure.
    agsrecordsdetail::ReadForgiving(
        [&] { achievement.points = agsread::ParseInt32(agsread::OptionalText(members, kPoints), kPoints); });
    agsrecordsdetail::ReadForgiving(
        [&] { achievement.ordinal = agsread::ParseInt32(agsread::OptionalText(members, kOrdinal), kOrdinal); });
    agsrecordsdetail::ReadForgiving(
        [&] { achievement.progress = agsread::ParseSingle(agsread::OptionalText(members, kProgress), kProgress); });
    agsrecordsdetail::ReadForgiving(
        [&] { achievement.hidden = agsread::ParseBoolean(agsread::OptionalText(members, kHidden), kHidden); });
    agsrecordsdetail::ReadForgiving(
        [&] { achievement.unlocked = agsread::ParseBoolean(agsread::OptionalText(members, kUnlocked), kUnlocked); });
    agsrecordsdetail::ReadForgiving(
        [&]
        {
            // The conversion to double loses nothing for dates within the calendar: their
            // millisecond counts stay below 2^53, up to which a double holds integers exactly. A
            // date out of range is not forgiven and fails the achievement.
            const int64_t milliseconds = agsread::ParseInt64(agsread::OptionalText(members, kDate), kDate);
            achievement.date = EpochMillisecondsToDate(static_cast<double>(milliseconds));
        });
    return achievement;
}

std::string AGSAchievement::ToString() const
{
    // The description is left out of this text.
    return "AGSAchievement(title: " + agsrecordsdetail::Shown(title) + ", id: " + agsrecordsdetail::Shown(id) +
           ", points: " + std::to_string(points) + ", hidden: " + agsrecordsdetail::Shown(hidden) +
           ", unlocked: " + agsrecordsdetail::Shown(unlocked) + ", progress: " + JsonNumberText::Single(progress) +
           ", ordinal: " + std::to_string(ordinal) + ", date: " + date.ToText() + ")";
}

// ---- Leaderboards -----------------------------------------------------------------------------------------------

AGSLeaderboardScore AGSLeaderboardScore::FromTable(const JsonDictionary* table)
{
    using namespace agsmembers;
    // All four members are required and none is read forgivingly: a missing player, or a rank that
    // is no number, fails the score. RequiredText throws first for an absent member, so the
    // parsers always receive a text.
    const JsonDictionary& members = agsread::RequireTable(table, "AGSLeaderboardScore");
    AGSLeaderboardScore score;
    score.playerId = agsread::RequiredText(members, kPlayerId);
    score.rank = agsread::ParseInt32(agsread::RequiredText(members, kRank), kRank);
    score.formattedScore = agsread::RequiredText(members, kFormattedScore);
    score.scoreValue = agsread::ParseInt64(agsread::RequiredText(members, kScore), kScore);
    return score;
}

std::vector<AGSLeaderboardScore> AGSLeaderboardScore::ListFromList(const JsonList& list)
{
    // FromTable already has the form the list builder calls, so it is passed as it is.
    return agsread::RecordsOf<AGSLeaderboardScore>(list, &AGSLeaderboardScore::FromTable);
}

std::string AGSLeaderboardScore::ToString() const
{
    // Shows the formatted score only; scoreValue does not appear.
    return "AGSLeaderboardScore(player: " + agsrecordsdetail::Shown(playerId) + ", rank: " + std::to_string(rank) +
           ", score: " + agsrecordsdetail::Shown(formattedScore) + ")";
}

// The four texts are required, the scores are optional. A score that fails inside the list throws
// through here, so no leaderboard comes back with part of its scores.
AGSLeaderboard AGSLeaderboard::FromTable(const JsonDictionary* table)
{
    using namespace agsmembers;
    const JsonDictionary& members = agsread::RequireTable(table, "AGSLeaderboard");
    AGSLeaderboard leaderboard;
    leaderboard.name = agsread::RequiredText(members, kName);
    leaderboard.id = agsread::RequiredText(members, kId);
    leaderboard.detailText1 = agsread::RequiredText(members, kDetailText1);
    leaderboard.detailText2 = agsread::RequiredText(members, kDetailText2);
    // A missing member, or one that is no list, leaves the scores at their default without an
    // error.
    if (const JsonValue* scores = members.Find(kScores))
        if (const JsonList* list = scores->GetList())
            leaderboard.scores = AGSLeaderboardScore::ListFromList(*list);
    return leaderboard;
}

std::string AGSLeaderboard::ToString() const
{
    return "AGSLeaderboard(name: " + agsrecordsdetail::Shown(name) + ", id: " + agsrecordsdetail::Shown(id) +
           ", detail 1: " + agsrecordsdetail::Shown(detailText1) +
           ", detail 2: " + agsrecordsdetail::Shown(detailText2) + ")";
}

// ---- AGSProfile -------------------------------------------------------------------------------------------------

AGSProfile::AGSProfile()
{
    // Creating a profile without values is reported as an error but still succeeds. FromTable uses
    // the two-argument constructor and so does not write this line.
    AGSServiceClient::LogError(kDefaultConstructedMessage);
}

std::optional<AGSProfile> AGSProfile::FromTable(const JsonDictionary* table)
{
    // A null table means no profile, unlike the other records, which throw for it. A table without
    // the two members still gives a profile, with null texts.
    if (table == nullptr)
        return std::nullopt;
    return AGSProfile(agsread::OptionalText(*table, agsmembers::kUserName),
                      agsread::OptionalText(*table, agsmembers::kPlayerId));
}

std::string AGSProfile::ToString() const
{
    return "AGSProfile(user name: " + agsrecordsdetail::Shown(userName) +
           ", player id: " + agsrecordsdetail::Shown(playerId) + ")";
}

// ---- The records nothing builds yet -----------------------------------------------------------------------------

AGSExtraRecordA::AGSExtraRecordA(const JsonDictionary* table)
{
    using namespace agsmembers;
    // A constructor that throws leaves no object behind, so a record of this type exists only with
    // all six texts read from its table.
    const JsonDictionary& members = agsread::RequireTable(table, "AGSExtraRecordA");
    description = agsread::RequiredText(members, kDescription);
    text2 = agsread::RequiredText(members, kText2);
    text3 = agsread::RequiredText(members, kText3);
    text4 = agsread::RequiredText(members, kText4);
    text5 = agsread::RequiredText(members, kText5);
    title = agsread::RequiredText(members, kTitle);
}

std::vector<AGSExtraRecordA> AGSExtraRecordA::ListFromList(const JsonList& list)
{
    // A constructor's address cannot be taken, so a lambda wraps it for the list builder.
    return agsread::RecordsOf<AGSExtraRecordA>(list,
                                               [](const JsonDictionary* table) { return AGSExtraRecordA(table); });
}

std::string AGSExtraRecordA::ToString() const
{
    // The order here differs from the reading order, and text5 is not shown.
    return "AGSExtraRecordA(text 2: " + agsrecordsdetail::Shown(text2) + ", text 4: " + agsrecordsdetail::Shown(text4) +
           ", text 3: " + agsrecordsdetail::Shown(text3) + ", title: " + agsrecordsdetail::Shown(title) +
           ", description: " + agsrecordsdetail::Shown(description) + ")";
}

AGSExtraRecordB::AGSExtraRecordB(const JsonDictionary* table)
{
    using namespace agsmembers;
    const JsonDictionary& members = agsread::RequireTable(table, "AGSExtraRecordB");
    // The field numbers do not follow the key numbers: text1 is read from kText2 and text3 from
    // kText4, keys shared with AGSExtraRecordA, while text2, text4 and text5 have keys of their
    // own.
    text1 = agsread::RequiredText(members, kText2);
    text2 = agsread::RequiredText(members, kRecordBText2);
    text3 = agsread::RequiredText(members, kText4);
    // These two may be missing and are then null, but a member holding null still fails the
    // record.
    text4 = agsread::OptionalText(members, kRecordBText4);
    text5 = agsread::OptionalText(members, kRecordBText5);
}

std::vector<AGSExtraRecordB> AGSExtraRecordB::ListFromList(const JsonList& list)
{
    return agsread::RecordsOf<AGSExtraRecordB>(list,
                                               [](const JsonDictionary* table) { return AGSExtraRecordB(table); });
}

std::string AGSExtraRecordB::ToString() const
{
    // Covers the three required texts; the optional text4 and text5 are not shown.
    return "AGSExtraRecordB(text 1: " + agsrecordsdetail::Shown(text1) + ", text 2: " + agsrecordsdetail::Shown(text2) +
           ", text 3: " + agsrecordsdetail::Shown(text3) + ")";
}
