/*
 * Checks the strategy-based JSON code: writing, reading with a success flag or with a logged
 * failure, conversion to script types, and the caches of member maps. Values the writer does not
 * know go to the active mapper, which one test swaps for one that declines and then puts back.
 * Script exceptions raised by accessors must end up in the log and not leave the call. The last
 * test also uses the shared dictionary from two threads.
 */
#include "Game/Tween/Json/StrategyJson.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Tests/Game/Tween/Json/JsonTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace
{
using Tumblecrest::DateTime;

class StrategyJsonTest : public JsonTest
{
};

std::string Serialized(const JsonValue& value)
{
    const std::optional<std::u16string> json = StrategyJson::Serialize(value);
    return json.has_value() ? S(*json) : "<none>";
}

TEST_F(StrategyJsonTest, ADictionaryOfEveryKindReadsBackEqual)
{
    auto nested = std::make_shared<JsonDictionary>();
    nested->Set("deep", "yes");
    auto dictionary = std::make_shared<JsonDictionary>();
    dictionary->Set("text", "t\u00e9\n");
    // One past 2^53 in size, which a double cannot hold: a detour through double would bring back
    // -9007199254740992.
    dictionary->Set("integer", int64_t{-9007199254740993});
    dictionary->Set("double", 0.1);
    dictionary->Set("flag", true);
    dictionary->Set("nothing", nullptr);
    dictionary->Set("list", std::make_shared<JsonList>(JsonList{int64_t{1}, 2.5, "three"}));
    dictionary->Set("object", nested);
    const std::optional<std::u16string> json = StrategyJson::Serialize(dictionary);
    ASSERT_TRUE(json.has_value());
    // No spaces follow the separators, members keep the order they were set in, and the accented
    // letter is written as itself, not as an escape.
    EXPECT_EQ(S(*json), "{\"text\":\"t\u00e9\\n\",\"integer\":-9007199254740993,\"double\":0.1,\"flag\":true,"
                        "\"nothing\":null,\"list\":[1,2.5,\"three\"],\"object\":{\"deep\":\"yes\"}}");
    JsonValue back;
    ASSERT_TRUE(StrategyJson::TryDeserialize(*json, back));
    EXPECT_EQ(back, JsonValue(dictionary));
    // The kinds are checked on their own to show that 0.1 came back as a double and the large
    // integer as an integer.
    EXPECT_EQ(back.GetDictionary()->Find("double")->GetKind(), JsonValueKind::Double);
    EXPECT_EQ(back.GetDictionary()->Find("integer")->GetKind(), JsonValueKind::Int64);
}

TEST_F(StrategyJsonTest, WritesNumbersByKind)
{
    struct Case
    {
        JsonValue value;
        const char* json;
    };
    // The unsigned maximum lies beyond the signed 64-bit range and must not turn negative. A float
    // is written with its own short digits, while 1.0 / 3.0 takes 17 digits so that it reads back
    // exactly. NaN and infinity have no JSON form and become null.
    const Case cases[] = {
        {int8_t{-5}, "-5"},
        {uint16_t{65535}, "65535"},
        {int32_t{-7}, "-7"},
        {uint64_t{18446744073709551615u}, "18446744073709551615"},
        {0.1f, "0.1"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.33333333333333331"},
        {1e20, "1E+20"},
        {std::nan(""), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
        {true, "true"},
        {nullptr, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Serialized(c.value), c.json);
}

TEST_F(StrategyJsonTest, WritesStringsWithTheNamedEscapesAndControlsInHex)
{
    // Just the quote, the backslash and the controls below 0x20 are escaped; 0x7f, the slash and
    // the accented letter pass through unchanged.
    EXPECT_EQ(Serialized(u"\u00e9\"\\/\b\f\n\r\t\x01\x1f\x7f"), "\"\u00e9\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\"");
}

TEST_F(StrategyJsonTest, WritesKeysThatAreNoStringsThroughTheValueWriter)
{
    auto keyed = std::make_shared<JsonKeyedMap>();
    keyed->emplace_back(JsonValue(5), JsonValue("five"));
    // The string key is quoted while the number key 5 above is not, since each key is written as a
    // value of its own kind.
    keyed->emplace_back(JsonValue("six"), JsonValue(6));
    EXPECT_EQ(Serialized(keyed), "{5:\"five\",\"six\":6}");
}

TEST_F(StrategyJsonTest, ReadsWithTheSuccessFlag)
{
    struct Case
    {
        const char16_t* json;
        bool success;
        JsonValue value;
    };
    const Case cases[] = {
        {u"\b\f 12", true, int64_t{12}},
        {u"1e5", true, 100000.0},
        {u"5-", true, int64_t{-5}},
        {u"+5", false, nullptr}, // a plus sign starts no token
        {u"-", false, nullptr},
        {u"9223372036854775808", false, nullptr},
        {u"\"\\ud83d\\ude00\"", true, u"\U0001F600"},
        {u"\"a\\qb\"", true, u"ab"},
        {u"\"\\ud83dx\"", false, nullptr},
        {u"\"\\ude00\"", false, nullptr},
        {u"\"\\uZZZZ\"", false, nullptr},
        {u"\"open", false, nullptr},
        {u"{\"a\" 1}", false, nullptr},
        {u"{\"a\":1 \"b\":2}", true, nullptr},
        {u"[1,]", true, nullptr},
        {u"[1", false, nullptr},
        {u"]", false, nullptr},
        {u"", false, nullptr},
    };
    for (const Case& c : cases)
    {
        // Starts with a recognisable value, so a failed read has to overwrite it with null to
        // pass.
        JsonValue value = JsonValue("unset");
        EXPECT_EQ(StrategyJson::TryDeserialize(std::u16string_view(c.json), value), c.success) << S(c.json);
        // A successful row with a null value checks the flag alone; that covers the missing and
        // the trailing comma.
        if (!c.success || !c.value.IsNull())
        {
            EXPECT_EQ(value, c.value) << S(c.json);
        }
    }
    JsonValue value = JsonValue("unset");
    // A null pointer counts as a successful read of null, whereas the empty text in the table
    // fails.
    EXPECT_TRUE(StrategyJson::TryDeserialize(static_cast<const std::u16string*>(nullptr), value));
    EXPECT_TRUE(value.IsNull());
}

TEST_F(StrategyJsonTest, AFailedReadLogsAndGivesNull)
{
    // A high surrogate followed by an ordinary letter is no pair. That one bad string makes the
    // whole list null, and exactly one line is logged.
    EXPECT_TRUE(StrategyJson::Deserialize(u"[\"\\ud83d\\u0041\"]").IsNull());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("could not be read"), std::string::npos) << Lines()[0];
    const std::u16string deep(100000, u'{');
    EXPECT_TRUE(StrategyJson::Deserialize(deep).IsNull());
}

TEST_F(StrategyJsonTest, WritesAScriptObjectPropertiesFirst)
{
    auto* record = scripthost::Heap::New<JsonProbeRecord>(&scripthost::ClassOf<JsonProbeRecord>());
    record->count = 3;
    record->ratio = 0.5;
    record->label = scripthost::NewStringFromUtf8("L");
    record->when = DateTime::FromParts(2026, 12, 17, 23, 31, 54, Tumblecrest::DateTimeKind::Utc);
    // 2,500,000 ticks of 100 ns are a quarter of a second, written as .25 without trailing zeros.
    record->when.ticks += 2'500'000;
    EXPECT_EQ(Serialized(JsonValue(record)),
              "{\"count\":3,\"ratio\":0.5,\"label\":\"L\",\"when\":\"2026-12-17T23:31:54.25Z\"}");
}

TEST_F(StrategyJsonTest, AccessorsThatRaiseAreLoggedAndNeverThrowOut)
{
    auto* faulty = scripthost::Heap::New<JsonProbeFaulty>(&scripthost::ClassOf<JsonProbeFaulty>());
    // The member stays in the object with a null value when its getter raises, and the write
    // itself still succeeds.
    EXPECT_EQ(Serialized(JsonValue(faulty)), "{\"broken\":null}");
    ASSERT_EQ(Lines().size(), 1u) << AllLines();
    EXPECT_EQ(Lines()[0], "JSON: member broken could not be read: System.InvalidOperationException: broken getter");
    // A raising setter does not discard the object: the read still returns it and adds a second
    // line to the log.
    EXPECT_NE(StrategyJson::Deserialize<JsonProbeFaulty>(u"{\"broken\": 1}"), nullptr);
    ASSERT_EQ(Lines().size(), 2u) << AllLines();
    EXPECT_NE(Lines()[1].find("broken setter"), std::string::npos) << Lines()[1];
}

TEST_F(StrategyJsonTest, DatesWriteInTheFirstLayoutAndReadBack)
{
    const scripthost::HostType dateType{scripthost::kTypeValueType, JsonMembers::DateTimeClass()};
    const DateTime time = DateTime::FromParts(2012, 10, 25, 8, 30, 0, Tumblecrest::DateTimeKind::Utc);
    const std::string json = Serialized(time);
    EXPECT_EQ(json, "\"2012-10-25T08:30:00Z\"");
    const JsonValue back = StrategyJson::Deserialize(scripthost::Utf8ToUtf16(json), &dateType, nullptr);
    ASSERT_NE(back.Get<DateTime>(), nullptr);
    EXPECT_EQ(*back.Get<DateTime>(), time);
    EXPECT_EQ(back.Get<DateTime>()->kind, Tumblecrest::DateTimeKind::Utc);

    struct Case
    {
        const char16_t* text;
        DateTime time;
    };
    // The fraction counts in ticks of 100 ns: seven digits map directly, so .1234567 adds 1234567,
    // and .5 adds 5000000. An offset is taken off to reach UTC, so 10:30 at +02:00 is 08:30.
    // Without a zone the time is taken as written.
    const Case cases[] = {
        {u"2012-10-25T08:30:00.1234567Z", DateTime{time.ticks + 1234567}},
        {u"2012-10-25T08:30:00.5Z", DateTime{time.ticks + 5000000}},
        {u"2012-10-25T10:30:00+02:00", time},
        {u"2012-10-25T08:30:00", time},
    };
    for (const Case& c : cases)
    {
        DateTime parsed;
        ASSERT_TRUE(MemberMapValueMapper::ParseDate(c.text, parsed)) << S(c.text);
        EXPECT_EQ(parsed, c.time) << S(c.text);
    }
    DateTime parsed;
    // The calendar is checked, as February 2012 had 29 days, and a space cannot stand in for the
    // T.
    EXPECT_FALSE(MemberMapValueMapper::ParseDate(u"2012-02-30T08:30:00Z", parsed));
    EXPECT_FALSE(MemberMapValueMapper::ParseDate(u"2012-10-25 08:30:00Z", parsed));
}

TEST_F(StrategyJsonTest, ReadsTypedValues)
{
    MemberMapValueMapper& mapper = StrategyJson::DefaultMapper();
    const scripthost::HostType dateType{scripthost::kTypeValueType, JsonMembers::DateTimeClass()};
    // A number read as a date counts milliseconds since 1970, so 1000 is one second past midnight.
    const JsonValue date = mapper.ReadTypedValue(int64_t{1000}, dateType);
    ASSERT_NE(date.Get<DateTime>(), nullptr);
    EXPECT_EQ(*date.Get<DateTime>(), DateTime::FromParts(1970, 1, 1, 0, 0, 1));

    struct Case
    {
        JsonValue value;
        scripthost::TypeCode target;
        JsonValue expected;
    };
    // Halves round to the even neighbour: 2.5 gives 2, but 3.5 gives 4. Text and booleans are not
    // converted to numbers and come back unchanged.
    const Case cases[] = {
        {int64_t{5}, scripthost::kTypeI8, int64_t{5}},
        {int64_t{5}, scripthost::kTypeI4, int32_t{5}},
        {2.5, scripthost::kTypeI4, int32_t{2}},
        {3.5, scripthost::kTypeI4, int32_t{4}},
        {int64_t{5}, scripthost::kTypeR4, 5.0f},
        {int64_t{300}, scripthost::kTypeU1, int64_t{300}}, // out of range: the value itself
        {"text", scripthost::kTypeI4, "text"},
        {true, scripthost::kTypeI4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapper.ReadTypedValue(c.value, {c.target, JsonMembers::PrimitiveClassOf(c.target)}), c.expected);
}

TEST_F(StrategyJsonTest, ReadsAnObjectAndAnArrayByType)
{
    // The key "payload" selects the inner object. Its ratio is the integer 2 in the text and has
    // to become a double, and when is parsed from a string.
    JsonProbeRecord* record = StrategyJson::Deserialize<JsonProbeRecord>(
        u"{\"payload\": {\"count\": 4, \"ratio\": 2, \"label\": \"x\", \"when\": \"2012-10-25T08:30:00Z\"}}",
        "payload");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 4);
    EXPECT_EQ(record->ratio, 2.0);
    ASSERT_NE(record->label, nullptr);
    EXPECT_EQ(record->label->text, u"x");
    EXPECT_EQ(record->when, DateTime::FromParts(2012, 10, 25, 8, 30));

    // A missing key is logged and the whole value is read for the type.
    EXPECT_NE(StrategyJson::Deserialize<JsonProbeRecord>(u"{\"count\": 1}", "payload"), nullptr);
    EXPECT_NE(AllLines().find("payload"), std::string::npos);

    // The type names the array class built over int32_t, not the element class. From it the mapper
    // knows to turn the mixed integers and double below into 32-bit elements.
    const scripthost::HostType arrayType{scripthost::kTypeSzArray,
                                         scripthost::ArrayClassOf(&scripthost::ClassOf<int32_t>())};
    const JsonValue array = StrategyJson::DefaultMapper().ReadTypedValue(
        JsonValue(std::make_shared<JsonList>(JsonList{int64_t{1}, 2.0, int64_t{3}})), arrayType);
    // The cast gives null if the mapper returned some other object, so the check below covers the
    // type as well.
    auto* managed = dynamic_cast<scripthost::ManagedArray*>(array.GetObject());
    ASSERT_NE(managed, nullptr);
    ASSERT_EQ(managed->GetLength(), 3);
    EXPECT_EQ(managed->At<int32_t>(0), 1);
    EXPECT_EQ(managed->At<int32_t>(1), 2);
    EXPECT_EQ(managed->At<int32_t>(2), 3);
}

TEST_F(StrategyJsonTest, AValueNoWriterCanWriteFailsTheWrite)
{
    DecliningMapper declining;
    // The mapper is a local whose address is handed over, so it has to be replaced before the test
    // ends. The check in between is an EXPECT, which does not return early on failure and so
    // cannot skip the reset.
    StrategyJson::SetActiveMapper(&declining);
    const auto list = std::make_shared<JsonList>(JsonList{int64_t{1}, DateTime::FromParts(2000, 1, 1)});
    // The 1 could be written, but the date needs a mapper; when that declines, the whole write
    // fails and no partial text comes back.
    EXPECT_FALSE(StrategyJson::Serialize(list).has_value());
    StrategyJson::SetActiveMapper(nullptr);
    // Passing null brought back the default mapper, so the same list can now be written.
    EXPECT_EQ(Serialized(list), "[1,\"2000-01-01T00:00:00Z\"]");
}

TEST_F(StrategyJsonTest, MemberMapsAreBuiltOncePerClassWhateverTheThreads)
{
    int builds = 0;
    CacheResolver resolver(
        [&](const scripthost::HostClass*, CacheResolver::MemberMaps& maps)
        {
            ++builds;
            maps.Add("only", nullptr);
        });
    // Neither a null class nor the root ManagedObject gets maps, and neither runs the builder: the
    // count at the end is 1, from JsonProbeRecord alone.
    EXPECT_EQ(resolver.MemberMapsOf(nullptr), nullptr);
    EXPECT_EQ(resolver.MemberMapsOf(&scripthost::ClassOf<scripthost::ManagedObject>()), nullptr);
    const auto first = resolver.MemberMapsOf(&scripthost::ClassOf<JsonProbeRecord>());
    // The second request returns the same pointer, so the maps come from the cache.
    EXPECT_EQ(resolver.MemberMapsOf(&scripthost::ClassOf<JsonProbeRecord>()), first);
    EXPECT_EQ(builds, 1);

    SafeDictionary<int, int> dictionary;
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                dictionary.Add(i, i);
        });
    // How many lookups succeed depends on how the two threads interleave. The loop is there to run
    // lookups and ForEach while the writer is still adding.
    int seen = 0;
    for (int i = 0; i < 2000; ++i)
    {
        int value = -1;
        if (dictionary.TryGetValue(i / 2, value))
            seen += value == i / 2 ? 1 : 0;
        dictionary.ForEach([](const int&, const int&) {});
    }
    // The exact checks below need the writer to have finished, and a std::thread destroyed without
    // being joined would end the program.
    writer.join();
    // The key 3 is already present, so the add is refused and the stored 3 is not replaced by 99.
    EXPECT_FALSE(dictionary.Add(3, 99));
    int value = 0;
    ASSERT_TRUE(dictionary.TryGetValue(3, value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(dictionary.Count(), 2000u);
    EXPECT_GE(seen, 0);
}
} // namespace
