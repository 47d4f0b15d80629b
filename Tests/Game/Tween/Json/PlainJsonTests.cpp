/*
 * Checks the plain JSON reader, writer and mapper against tables of inputs and expected results.
 * The reader is lenient: it skips over some mistakes and gives a null value, not an error, for
 * text it cannot read. The writer keeps strings in ASCII and writes dates as quoted seconds since
 * 1970. The mapper test joins the parts, reading text first and then converting a named item into
 * a script object.
 */
#include "Game/Tween/Json/PlainJson.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/Tween/Json/JsonTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// The list sits behind a shared pointer, but the tests compare separately built lists as equal, so
// equality goes by content.
std::shared_ptr<JsonList> ListOf(std::initializer_list<JsonValue> items)
{
    return std::make_shared<JsonList>(items);
}

class PlainJsonTest : public JsonTest
{
};

TEST_F(PlainJsonTest, ReadsScalarsOfEveryKind)
{
    const JsonValue value = PlainJsonReader::Read(U(" \t\n[1, 2.5, -3e2, true, null, \"x\", false]"));
    ASSERT_NE(value.GetList(), nullptr);
    const JsonValue expected = ListOf({int64_t{1}, 2.5, -300.0, true, nullptr, "x", false});
    EXPECT_EQ(value, expected);
    // The exponent makes -3e2 a Double although its value, -300, is whole.
    EXPECT_EQ((*value.GetList())[2].GetKind(), JsonValueKind::Double);
}

TEST_F(PlainJsonTest, ReadsStringsAndTheirEscapes)
{
    struct Case
    {
        const char16_t* json;
        const char16_t* text; // null: the read gives null
    };
    const Case cases[] = {
        {u"\"\\u00e9\"", u"\u00e9"},
        {u"\"\\u00E9\"", u"\u00e9"},
        {u"\"a\\uZZZZb\"", u"aZZZZb"},
        {u"\"a\\qb\"", u"ab"},
        {u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", u"\"\\/\b\f\n\r\t"},
        {u"\"\\ud83d\\ude00\"", u"\U0001F600"},
        {u"\"unterminated", nullptr},
        // The four units after \u are taken whatever they are, the closing quote included.
        {u"\"cut \\u00e\"", nullptr},
        {u"\"cut \\u00", nullptr},
        {u"\"ends in a backslash\\", nullptr},
    };
    for (const Case& c : cases)
    {
        const JsonValue value = PlainJsonReader::Read(std::u16string_view(c.json));
        if (c.text == nullptr)
            EXPECT_TRUE(value.IsNull()) << S(c.json);
        else
        {
            ASSERT_NE(value.GetString(), nullptr) << S(c.json);
            EXPECT_EQ(*value.GetString(), c.text) << S(c.json);
        }
    }
}

TEST_F(PlainJsonTest, ReadsNumbersAsIntegersOrDoubles)
{
    struct Case
    {
        const char16_t* json;
        JsonValue value;
    };
    // 9223372036854775807 is the largest 64-bit integer; one more no longer fits and is read as a
    // double instead of failing. A fraction or an exponent gives a double as well, so 1e5 is
    // 100000.0.
    const Case cases[] = {
        {u"12", int64_t{12}},
        {u"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {u"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {u"9223372036854775808", 9223372036854775808.0},
        {u"1e5", 100000.0},
        {u"0.5", 0.5},
        {u"1E-2", 0.01},
        // A malformed number makes the whole read give null rather than an error.
        {u"-", nullptr},
        {u"[1, 2-3]", nullptr},
        {u"{\"a\": 1.2.3}", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainJsonReader::Read(std::u16string_view(c.json)), c.value) << S(c.json);
}

TEST_F(PlainJsonTest, ReadsObjectsLeniently)
{
    // The comma missing after 1 and the text after the closing brace are both tolerated. The
    // second "a" overwrites the first, which leaves two entries.
    const JsonValue value = PlainJsonReader::Read(U("{\"a\": 1 \"b\": [true], \"a\": \"again\"} trailing"));
    ASSERT_NE(value.GetDictionary(), nullptr);
    const JsonDictionary& dictionary = *value.GetDictionary();
    ASSERT_EQ(dictionary.Count(), 2u);
    // A repeated name replaces the value and keeps its place.
    EXPECT_EQ(dictionary.begin()->first, u"a");
    EXPECT_EQ(*dictionary.Find("a"), JsonValue("again"));
    EXPECT_EQ(*dictionary.Find("b"), JsonValue(ListOf({true})));
}

TEST_F(PlainJsonTest, MalformedContainersReadAsNull)
{
    // The literals must be complete and in lower case, hence nul and True. Text that is empty or
    // all blanks gives null too.
    const char16_t* const cases[] = {
        u"[}", u"[:", u"[1, }", u"[", u"{", u"{\"a\" 1}", u"{\"a\":", u"{1: 2}", u"", u"  ", u"}", u"nul", u"True",
    };
    for (const char16_t* json : cases)
        EXPECT_TRUE(PlainJsonReader::Read(std::u16string_view(json)).IsNull()) << S(json);
    // The cast selects the overload that takes a string pointer, which accepts null.
    EXPECT_TRUE(PlainJsonReader::Read(static_cast<const std::u16string*>(nullptr)).IsNull());
    // A value inside an object that cannot be read is kept as null.
    const JsonValue kept = PlainJsonReader::Read(U("{\"a\": [}], \"b\": 2}"));
    ASSERT_NE(kept.GetDictionary(), nullptr);
    EXPECT_TRUE(kept.GetDictionary()->Find("a")->IsNull());
}

TEST_F(PlainJsonTest, DeepNestingFailsInsteadOfOverflowingTheStack)
{
    // None of these brackets is closed, so null is the result in any case; the point is that the
    // read returns at all. The balanced text below shows that 100 levels are still within the
    // limit.
    const std::u16string deep(100000, u'[');
    EXPECT_TRUE(PlainJsonReader::Read(deep).IsNull());
    std::u16string fine(100, u'[');
    fine += std::u16string(100, u']');
    EXPECT_NE(PlainJsonReader::Read(fine).GetList(), nullptr);
}

TEST_F(PlainJsonTest, WritesStringsInPrintableAscii)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* json;
    };
    const Case cases[] = {
        {u"\u00e9\t", u"\"\\u00e9\\t\""},
        {u"a/b\"c\\", u"\"a/b\\\"c\\\\\""},
        {u"\x01\x7f\u20ac", u"\"\\u0001\\u007f\\u20ac\""},
        {u"\U0001F600", u"\"\\ud83d\\ude00\""},
        {u"\b\f\n\r", u"\"\\b\\f\\n\\r\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainJsonWriter::Write(JsonValue(c.text)), c.json) << S(c.text);
}

TEST_F(PlainJsonTest, WritesValuesOfEveryKind)
{
    auto dictionary = std::make_shared<JsonDictionary>();
    dictionary->Set("z", int64_t{1});
    dictionary->Set("a", ListOf({true, nullptr, 2.5}));
    auto keyed = std::make_shared<JsonKeyedMap>();
    // The key is the number 5, but it comes out quoted, as object names must be.
    keyed->emplace_back(JsonValue(5), JsonValue("five"));
    struct Case
    {
        JsonValue value;
        const char16_t* json;
    };
    // Items are separated by a comma and a space, with no space after a colon. 0.1f gives 0.1, not
    // the longer digits it has as a double, and a lone char16_t is written without quotes. NaN and
    // infinity become null. Dates count seconds: 2 January 1970 is 86400, and 15,000,000 ticks of
    // 100 ns are 1.5.
    const Case cases[] = {
        {dictionary, u"{\"z\":1, \"a\":[true, null, 2.5]}"},
        {keyed, u"{\"5\":\"five\"}"},
        {nullptr, u"null"},
        {int32_t{-4}, u"-4"},
        {uint64_t{18446744073709551615u}, u"18446744073709551615"},
        {1e20, u"1E+20"},
        {0.1f, u"0.1"},
        {char16_t{u'q'}, u"q"},
        {std::nan(""), u"null"},
        {-std::numeric_limits<double>::infinity(), u"null"},
        {Tumblecrest::DateTime::FromParts(1970, 1, 2), u"\"86400\""},
        {Tumblecrest::DateTime{Tumblecrest::DateTime::kUnixEpochTicks + 15'000'000}, u"\"1.5\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainJsonWriter::Write(c.value), c.json) << S(c.json);
}

TEST_F(PlainJsonTest, WritesScriptObjectsFieldsFirst)
{
    // The member when is left at its default, the start of year 1, which lies 62135596800 seconds
    // before 1970; hence the negative number in the text.
    auto* record = scripthost::Heap::New<JsonProbeRecord>(&scripthost::ClassOf<JsonProbeRecord>());
    record->count = 3;
    record->ratio = 0.25;
    record->label = scripthost::NewStringFromUtf8("L");
    EXPECT_EQ(S(PlainJsonWriter::Write(JsonValue(record))),
              "{\"label\":\"L\", \"when\":\"-62135596800\", \"count\":3, \"ratio\":0.25}");
}

TEST_F(PlainJsonTest, MapperFillsATypedObjectWithConversion)
{
    const scripthost::HostType target{scripthost::kTypeClass, &scripthost::ClassOf<JsonProbeData>()};
    // The name "item" picks the inner object. Its numbers are read as 64-bit integers, so narrow
    // needs a conversion to 32 bits, and the private field hidden is filled like the public ones.
    const JsonValue value = PlainJsonMapper::Convert(
        PlainJsonReader::Read(U("{\"item\": {\"wide\": 5, \"narrow\": 6, \"hidden\": 8}}")), target, "item");
    auto* data = static_cast<JsonProbeData*>(value.GetObject());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->wide, 5);
    EXPECT_EQ(data->narrow, 6);
    EXPECT_EQ(data->hidden, 8);
    // A bare number has no "item" to look up, so the result is null and the log names the key.
    EXPECT_TRUE(PlainJsonMapper::Convert(JsonValue(int64_t{1}), target, "item").IsNull());
    EXPECT_NE(AllLines().find("item"), std::string::npos) << AllLines();
}
} // namespace
