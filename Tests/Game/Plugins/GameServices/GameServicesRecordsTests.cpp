// The first game-services plugin's records and data side: which members are required, the achievement's
// forgiving value members with their log lines, dates as local time (UTC here), the text forms, and the
// data client's one event with the wrappers' neutral answers.

#include "Game/Plugins/Json/JsonCodec.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Tests/Game/Plugins/GameServices/GameServicesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace gameservicestest
{
namespace
{
using Kind = AGSReadError::Kind;

// A text the codec cannot read fails the test without stopping it and gives an empty table, so
// callers may use the result without a null check. In calls written Table(...).get(), the pointer
// is good only until the end of that full expression, because nothing here keeps the table after
// it.
std::shared_ptr<JsonDictionary> Table(const char16_t* json)
{
    std::shared_ptr<JsonDictionary> table = JsonCodec::TableFromJson(json);
    EXPECT_NE(table, nullptr) << "no table";
    return table != nullptr ? table : std::make_shared<JsonDictionary>();
}

// The kind of AGSReadError the call fails with; nullopt when it succeeds.
std::optional<Kind> FailureOf(const std::function<void()>& call)
{
    // Only AGSReadError becomes a Kind. Any other exception leaves this function and fails the
    // test on its own, so a wrong exception type cannot pass for an expected failure.
    try
    {
        call();
    }
    catch (const AGSReadError& error)
    {
        return error.GetKind();
    }
    return std::nullopt;
}

class GameServicesRecordsTest : public GameServicesPlayerTest
{
  protected:
    // A line counts when it holds the prefix anywhere in it, not just at its start. Only plain log
    // reports are searched, so errors and exceptions never enter the counts.
    std::vector<std::string> LinesStartingWith(const char* prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : ReportsOf(kLogTypeLog))
            if (line.find(prefix) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(GameServicesRecordsTest, AnAchievementKeepsTheDefaultOfAValueMemberThatIsMissingOrDoesNotParse)
{
    ClearReports();
    // The value members are given in mixed forms here: unlocked and progress are quoted texts, the
    // others bare JSON values. Both forms must read alike.
    const AGSAchievement full = AGSAchievement::FromTable(
        Table(u"{\"title\":\"Jump\",\"id\":\"jump\",\"description\":\"Jump once\",\"points\":10,\"hidden\":false,"
              u"\"unlocked\":\"true\",\"progress\":\"12.5\",\"ordinal\":3,\"date\":1000499}")
            .get());
    EXPECT_EQ(full.title, "Jump");
    EXPECT_EQ(full.id, "jump");
    EXPECT_EQ(full.description, "Jump once");
    EXPECT_EQ(full.points, 10);
    EXPECT_FALSE(full.hidden);
    EXPECT_TRUE(full.unlocked);
    EXPECT_EQ(full.progress, 12.5f);
    EXPECT_EQ(full.ordinal, 3);
    // The date is in milliseconds since 1970 and loses its fraction: 1000499 ms is 1000 whole
    // seconds, or 16 minutes and 40 seconds, and the 499 ms are dropped.
    EXPECT_EQ(full.date, Tumblecrest::DateTime::FromParts(1970, 1, 1, 0, 16, 40));
    EXPECT_EQ(full.date.kind, Tumblecrest::DateTimeKind::Local);
    // Nothing may be logged when each member is present and parses. This also lets the next record
    // be counted without another ClearReports.
    EXPECT_TRUE(ReportsOf(kLogTypeLog).empty());

    // The title and description are absent here, yet no missing line is expected below: only the
    // value members report their absence. The single unparsable line comes from points, since 12.5
    // is no integer, and points then stays 0.
    const AGSAchievement half = AGSAchievement::FromTable(
        Table(u"{\"id\":\"half\",\"points\":12.5,\"ordinal\":1,\"progress\":50,\"hidden\":\"TRUE\",\"unlocked\":true,"
              u"\"date\":2500}")
            .get());
    EXPECT_EQ(half.points, 0);
    EXPECT_EQ(half.ordinal, 1);
    EXPECT_EQ(half.progress, 50.0f);
    EXPECT_TRUE(half.hidden);
    EXPECT_TRUE(half.unlocked);
    EXPECT_EQ(half.date, Tumblecrest::DateTime::FromParts(1970, 1, 1, 0, 0, 2));
    EXPECT_EQ(LinesStartingWith(AGSAchievement::kUnparsablePrefix).size(), 1u);
    EXPECT_TRUE(LinesStartingWith(AGSAchievement::kMissingPrefix).empty());

    // The line written for the 12.5 above would otherwise be counted again in the totals below.
    ClearReports();
    const AGSAchievement bare = AGSAchievement::FromTable(Table(u"{\"id\":\"bare\",\"hidden\":\"maybe\"}").get());
    EXPECT_EQ(bare.id, "bare");
    EXPECT_EQ(bare.title, std::nullopt);
    EXPECT_EQ(bare.points, 0);
    EXPECT_EQ(bare.date, Tumblecrest::DateTime());
    // Of the six value members, points, unlocked, progress, ordinal and date are absent, which
    // makes five lines. The sixth, hidden, is present as "maybe" and so gives the one unparsable
    // line instead.
    EXPECT_EQ(LinesStartingWith(AGSAchievement::kMissingPrefix).size(), 5u);
    EXPECT_EQ(LinesStartingWith(AGSAchievement::kUnparsablePrefix).size(), 1u);
}

TEST_F(GameServicesRecordsTest, OutOfRangeValuesNullMembersAndNullTablesFailAConversion)
{
    // Each number lies just outside or far beyond its member's range: 3000000000 is above
    // 2147483647, -2147483649 is one below the smallest 32-bit value, and 1e39 exceeds the largest
    // float, about 3.4e38. The first date fits in 64 bits but not in the calendar, and the second
    // is one second before the earliest date. A null member fails too, although an absent one
    // would be forgiven.
    const struct
    {
        const char16_t* json;
        // The kind the conversion must fail with; nullopt means that it must succeed.
        std::optional<Kind> failure;
    } achievementCases[] = {
        {u"{\"points\":3000000000}", Kind::kOverflow},
        {u"{\"ordinal\":-2147483649}", Kind::kOverflow},
        {u"{\"progress\":1e39}", Kind::kOverflow},
        {u"{\"date\":\"9223372036854775807\"}", Kind::kArgumentOutOfRange},
        {u"{\"date\":\"-62135596801000\"}", Kind::kArgumentOutOfRange},
        {u"{\"title\":null}", Kind::kNullReference},
        {u"{\"points\":null}", Kind::kNullReference},
        // 1E+300 is no integer text: the date keeps its default, with a line.
        {u"{\"date\":1e300}", std::nullopt},
    };
    for (const auto& c : achievementCases)
    {
        SCOPED_TRACE(scripthost::Utf16ToUtf8(c.json));
        const std::shared_ptr<JsonDictionary> table = Table(c.json);
        EXPECT_EQ(FailureOf([&] { AGSAchievement::FromTable(table.get()); }), c.failure);
    }
    // A null table is a failure for an achievement, while AGSProfile::FromTable answers it with
    // nullopt.
    EXPECT_EQ(FailureOf([] { AGSAchievement::FromTable(nullptr); }), Kind::kNullReference);
    // The earliest date the calendar holds still converts.
    EXPECT_EQ(AGSAchievement::FromTable(Table(u"{\"date\":\"-62135596800000\"}").get()).date, Tumblecrest::DateTime());

    // This complete score must convert. It shows that the failures in the loop below come from the
    // one member each text spoils, and not from the others.
    const char16_t* score = u"{\"playerId\":\"p\",\"rank\":2,\"formattedScore\":\"1k\",\"score\":1000}";
    EXPECT_EQ(FailureOf([&] { AGSLeaderboardScore::FromTable(Table(score).get()); }), std::nullopt);
    // In turn: a missing player, a rank that is no number, a score with a fraction, and a null
    // text. An achievement would keep a default for an unparsable number, but a score entry is
    // refused as a whole.
    for (const char16_t* json : {u"{\"rank\":2,\"formattedScore\":\"1k\",\"score\":1000}",
                                 u"{\"playerId\":\"p\",\"rank\":\"two\",\"formattedScore\":\"1k\",\"score\":1000}",
                                 u"{\"playerId\":\"p\",\"rank\":2,\"formattedScore\":\"1k\",\"score\":1.5}",
                                 u"{\"playerId\":\"p\",\"rank\":2,\"formattedScore\":null,\"score\":1000}"})
    {
        SCOPED_TRACE(scripthost::Utf16ToUtf8(json));
        // Only the fact of a failure is checked here, so its kind may differ between these texts.
        EXPECT_NE(FailureOf([&] { AGSLeaderboardScore::FromTable(Table(json).get()); }), std::nullopt);
    }
    const std::shared_ptr<JsonList> mixed = JsonCodec::ListFromJson(u"[{\"playerId\":\"p\",\"rank\":2,"
                                                                    u"\"formattedScore\":\"1k\",\"score\":1000},5]");
    ASSERT_NE(mixed, nullptr);
    // The first element is a good score and the second is the number 5. One element that is no
    // object fails the whole list, and the good entry is not handed out alone.
    EXPECT_EQ(FailureOf([&] { AGSLeaderboardScore::ListFromList(*mixed); }), Kind::kInvalidCast);
}

TEST_F(GameServicesRecordsTest, ALeaderboardWithoutAScoreListHasAnEmptyOne)
{
    // The members stand without braces, so that each tail can be joined on before the object is
    // closed.
    const char16_t* texts = u"\"name\":\"Night\",\"id\":\"night\",\"detailText1\":\"a\",\"detailText2\":\"b\"";
    // The score list is in turn absent, an object, a text and an empty list. A value of the wrong
    // type counts as no scores here and does not fail the board.
    for (const std::u16string tail : {u"", u",\"scores\":{}", u",\"scores\":\"none\"", u",\"scores\":[]"})
    {
        const AGSLeaderboard board =
            AGSLeaderboard::FromTable(Table((u"{" + std::u16string(texts) + tail + u"}").c_str()).get());
        EXPECT_EQ(board.name, "Night");
        EXPECT_TRUE(board.scores.empty());
    }
    const AGSLeaderboard scored = AGSLeaderboard::FromTable(
        Table((u"{" + std::u16string(texts) +
               u",\"scores\":[{\"playerId\":\"p\",\"rank\":1,\"formattedScore\":\"9\",\"score\":9}]}")
                  .c_str())
            .get());
    // The size must stop the test when it is wrong, since the next line reads element 0.
    ASSERT_EQ(scored.scores.size(), 1u);
    EXPECT_EQ(scored.scores[0].scoreValue, 9);
    // All four texts are required.
    EXPECT_EQ(
        FailureOf([]
                  { AGSLeaderboard::FromTable(Table(u"{\"name\":\"n\",\"id\":\"i\",\"detailText1\":\"a\"}").get()); }),
        Kind::kNullReference);
}

TEST_F(GameServicesRecordsTest, AProfileComesFromWhateverMembersThereAre)
{
    // No table means no profile, which is different from a profile whose members are absent, as in
    // the next case.
    EXPECT_EQ(AGSProfile::FromTable(nullptr), std::nullopt);
    const std::optional<AGSProfile> idOnly = AGSProfile::FromTable(Table(u"{\"playerId\":\"p1\"}").get());
    ASSERT_TRUE(idOnly.has_value());
    EXPECT_EQ(idOnly->userName, std::nullopt);
    EXPECT_EQ(idOnly->playerId, "p1");
    EXPECT_EQ(idOnly->ToString(), "AGSProfile(user name: null, player id: p1)");

    // The comparison below wants exactly one error report, so earlier ones must be gone before the
    // default constructor writes its own.
    ClearReports();
    const AGSProfile empty;
    EXPECT_EQ(empty.userName, std::nullopt);
    EXPECT_EQ(ReportsOf(kLogTypeError),
              std::vector<std::string>{std::string("[AGS] Error: ") + AGSProfile::kDefaultConstructedMessage});
}

TEST_F(GameServicesRecordsTest, TheTextFormsLeaveOutWhatTheyDoNotShow)
{
    // The description has a text found nowhere else in the record, so it would stand out if the
    // text form included it. The exact match also fixes the booleans as True and False, and a
    // progress of 100 without decimals.
    const AGSAchievement achievement = AGSAchievement::FromTable(
        Table(u"{\"title\":\"Jump\",\"id\":\"jump\",\"description\":\"SECRET TEXT\",\"points\":10,\"hidden\":false,"
              u"\"unlocked\":true,\"progress\":100,\"ordinal\":3,\"date\":1000499}")
            .get());
    EXPECT_EQ(achievement.ToString(),
              "AGSAchievement(title: Jump, id: jump, points: 10, hidden: False, unlocked: True, "
              "progress: 100, ordinal: 3, date: 1970-01-01 00:16:40)");

    // The formatted score and the raw score have different digits on purpose, so finding 987654 in
    // the text could only mean that the raw value was printed.
    const AGSLeaderboardScore score = AGSLeaderboardScore::FromTable(
        Table(u"{\"playerId\":\"p\",\"rank\":2,\"formattedScore\":\"1,234 m\",\"score\":987654}").get());
    const std::string text = score.ToString();
    EXPECT_EQ(text, "AGSLeaderboardScore(player: p, rank: 2, score: 1,234 m)");
    EXPECT_EQ(text.find("987654"), std::string::npos);

    // The value of text5 is left out of the text form, and the order shown is 2, 4, 3, title,
    // description, which is not the order of the JSON members.
    const AGSExtraRecordA a(Table(u"{\"description\":\"d\",\"text2\":\"2\",\"text3\":\"3\",\"text4\":\"4\","
                                  u"\"text5\":\"FIVE\",\"title\":\"t\"}")
                                .get());
    EXPECT_EQ(a.ToString(), "AGSExtraRecordA(text 2: 2, text 4: 4, text 3: 3, title: t, description: d)");
    EXPECT_EQ(FailureOf([] { AGSExtraRecordA(Table(u"{\"description\":\"d\"}").get()); }), Kind::kNullReference);

    // The JSON names and the record's texts do not match one to one: text2, textB2 and text4 fill
    // the texts shown as 1, 2 and 3, and textB5 fills text5. The member text4 therefore stays
    // empty although the JSON has a "text4".
    const std::shared_ptr<JsonList> records =
        JsonCodec::ListFromJson(u"[{\"text2\":\"1\",\"textB2\":\"2\",\"text4\":\"3\",\"textB5\":\"5\"}]");
    ASSERT_NE(records, nullptr);
    const std::vector<AGSExtraRecordB> b = AGSExtraRecordB::ListFromList(*records);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text4, std::nullopt);
    EXPECT_EQ(b[0].text5, "5");
    EXPECT_EQ(b[0].ToString(), "AGSExtraRecordB(text 1: 1, text 2: 2, text 3: 3)");
}

TEST_F(GameServicesRecordsTest, TheNumberParsersTellAMalformedTextFromOneOutOfRange)
{
    using namespace agsread;
    // The limits themselves must parse, and spaces around a number or a leading plus sign are
    // accepted. ParseSingle also takes a thousands comma and NaN, and ParseBoolean ignores case
    // and surrounding spaces.
    EXPECT_EQ(ParseInt32(" -2147483648 ", "m"), INT32_MIN);
    EXPECT_EQ(ParseInt32("+7", "m"), 7);
    EXPECT_EQ(ParseInt64("9223372036854775807", "m"), INT64_MAX);
    EXPECT_EQ(ParseInt64("-9223372036854775808", "m"), INT64_MIN);
    EXPECT_EQ(ParseSingle("1,000.5", "m"), 1000.5f);
    EXPECT_TRUE(std::isnan(ParseSingle("NaN", "m")));
    EXPECT_TRUE(ParseBoolean(" tRuE ", "m"));
    // The kinds must stay apart because the achievement reader treats them differently: a
    // malformed 12.5 for points keeps the default, but 3000000000 fails the record. "1E+20" is a
    // format failure for an integer although its value would be too large, because the exponent
    // form is no integer text. An absent text and an empty one also differ: the first is
    // kArgumentNull, the second kFormat.
    const struct
    {
        std::function<void()> parse;
        Kind kind;
    } cases[] = {
        {[] { ParseInt32(std::nullopt, "m"); }, Kind::kArgumentNull},
        {[] { ParseInt32("", "m"); }, Kind::kFormat},
        {[] { ParseInt32("-", "m"); }, Kind::kFormat},
        {[] { ParseInt32("1E+20", "m"); }, Kind::kFormat},
        {[] { ParseInt32("2147483648", "m"); }, Kind::kOverflow},
        {[] { ParseInt64("99999999999999999999", "m"); }, Kind::kOverflow},
        {[] { ParseSingle("1.2.3", "m"); }, Kind::kFormat},
        {[] { ParseSingle("1e400", "m"); }, Kind::kOverflow},
        {[] { ParseSingle(std::nullopt, "m"); }, Kind::kArgumentNull},
        {[] { ParseBoolean("yes", "m"); }, Kind::kFormat},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The parse functions have no text to show, so the index tells which case failed.
        SCOPED_TRACE(i);
        EXPECT_EQ(FailureOf(cases[i].parse), cases[i].kind);
    }
}

TEST_F(GameServicesRecordsTest, DataNotificationRaisesItsEventOncePerHandler)
{
    PlaceReceiver();
    ClearReports();
    // With no handler added, the message must pass without an event and without a log line.
    Deliver({{"dataNotification", "anything"}});
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(ReportsOf(kLogTypeLog).empty());

    // The same handler is added twice and must be called twice: the event keeps duplicates and
    // calls its handlers in the order they were added.
    auto heard = [] { Heard().push_back("data"); };
    AGSDataClient::dataNotificationEvent.Add(heard);
    AGSDataClient::dataNotificationEvent.Add(heard);
    AGSDataClient::dataNotificationEvent.Add([] { Heard().push_back("other"); });
    // The payload is cut-off JSON, yet every handler still runs and none receives it, so the event
    // does not depend on the payload being readable.
    Deliver({{"dataNotification", "{\"ignored\":"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"data", "data", "other"}));
    EXPECT_EQ(AGSDataClient::GetDataMap(), nullptr);
}

TEST_F(GameServicesRecordsTest, EveryWrapperAnswersZeroValuesAndIgnoresItsHandle)
{
    // Only the address matters. The loop runs once with null and once with this non-null pointer,
    // and both must give the same answers.
    const int handleTarget = 1;
    for (const void* handle : {static_cast<const void*>(nullptr), static_cast<const void*>(&handleTarget)})
    {
        SCOPED_TRACE(handle == nullptr ? "null handle" : "a handle");
        const AGSText key = std::string("key");
        AGSDataWrapper1 w1(handle);
        w1.TestHandle();
        // The handle is kept and given back as it came, even though the answers do not depend on
        // it.
        EXPECT_EQ(w1.GetHandle(), handle);
        EXPECT_EQ(w1.Lookup1<int64_t>(key), 0);
        // The neutral answer follows the type asked for: 0 for numbers, false for a flag, and an
        // absent text rather than an empty one. A lookup without a key answers the same way.
        EXPECT_EQ(w1.Lookup6<AGSText>(key), std::nullopt);
        EXPECT_EQ(w1.Lookup12<double>(std::nullopt), 0.0);
        EXPECT_EQ(w1.Listing1(), nullptr);
        EXPECT_EQ(w1.Listing12(), nullptr);
        EXPECT_EQ(w1.Lookup<bool>(key, key), false);
        EXPECT_EQ(w1.Lookup<int32_t>(key, key, &handleTarget), 0);
        EXPECT_EQ(w1.CountOf(key), 0);
        AGSDataWrapper2(handle).TestHandle();
        AGSDataWrapper4 w4(handle);
        // The getters after these two calls must still answer zero values: what is set is not read
        // back.
        w4.Set1(key, 5);
        w4.Set8(true);
        EXPECT_EQ(w4.GetInt64(), 0);
        EXPECT_EQ(w4.GetDouble(), 0.0);
        EXPECT_EQ(w4.GetText(), std::nullopt);
        EXPECT_FALSE(w4.GetFlag());
        AGSDataWrapper5 w5(handle);
        w5.Refresh();
        w5.Select(key);
        EXPECT_EQ(w5.Get1(), std::nullopt);
        EXPECT_EQ(w5.Get2(), 0);
        EXPECT_FALSE(w5.Get3());
        EXPECT_EQ(w5.Get4(), nullptr);
        EXPECT_EQ(AGSDataWrapper6(handle).GetInt64(), 0);
        EXPECT_EQ(AGSDataWrapper6(handle).GetText(), std::nullopt);
        AGSDataWrapper7 w7(handle);
        w7.Set2(key, key);
        EXPECT_EQ(w7.Get1(), std::nullopt);
        EXPECT_EQ(w7.Get2(), 0);
        AGSDataWrapper8 w8(handle);
        w8.Set8(key, key, key);
        EXPECT_EQ(w8.Get1(), nullptr);
        AGSDataWrapper9 w9(handle);
        EXPECT_EQ(w9.GetInt64(), 0);
        EXPECT_EQ(w9.GetDouble(), 0.0);
        EXPECT_EQ(w9.GetText(), std::nullopt);
        EXPECT_EQ(w9.GetCount(), 0);
        AGSDataWrapper10 w10(handle);
        w10.Set6(key, key, 1.0);
        EXPECT_EQ(w10.Get1(), nullptr);
        AGSDataWrapper11 w11(handle);
        w11.Set2(key, key);
        EXPECT_EQ(w11.Get1(), std::nullopt);
        EXPECT_EQ(AGSDataWrapper12(handle).Get1(), 0);
        EXPECT_EQ(AGSDataWrapper13(handle).Get1(), std::nullopt);
        AGSDataWrapper14 w14(handle);
        w14.Set1(key);
        EXPECT_EQ(w14.Lookup1<float>(key), 0.0f);
        EXPECT_FALSE(w14.Get1());
        EXPECT_EQ(w14.Get2(), 0.0f);
        EXPECT_EQ(w14.Get3(key), std::nullopt);
    }
}

TEST_F(GameServicesRecordsTest, TheTypedListHelperRefusesAnElementOfAnotherType)
{
    const std::shared_ptr<JsonList> numbers = JsonCodec::ListFromJson(u"[1, 2.5]");
    ASSERT_NE(numbers, nullptr);
    // The whole number 1 comes out as 1.0, so a number written without a fraction also matches the
    // type double.
    EXPECT_EQ(AGSTypedList<double>(*numbers), (std::vector<double>{1.0, 2.5}));
    const std::shared_ptr<JsonList> mixed = JsonCodec::ListFromJson(u"[1, \"2\"]");
    ASSERT_NE(mixed, nullptr);
    // The text "2" is refused although it could be parsed. An achievement's progress may be given
    // as "12.5" in quotes, but this helper goes by the element's type alone.
    EXPECT_EQ(FailureOf([&] { AGSTypedList<double>(*mixed); }), Kind::kInvalidCast);
}
} // namespace
} // namespace gameservicestest
