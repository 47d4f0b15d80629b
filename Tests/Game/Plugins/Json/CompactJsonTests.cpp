// The compact JSON codec: the lenient reader's values and its malformed inputs, the compact writer, and the
// bounds on nesting and on escapes that both directions keep.

#include "Game/Plugins/Json/CompactJson.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Tests/Game/Plugins/Json/JsonTestText.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using jsontest::U;

JsonValue Decode(const std::string& text)
{
    return CompactJson::Decode(U(text));
}

std::string Encode(const JsonValue& value)
{
    return scripthost::Utf16ToUtf8(CompactJson::Encode(value));
}

// A list of values, for expectations.
JsonValue List(std::initializer_list<JsonValue> values)
{
    return JsonValue(std::make_shared<JsonList>(values));
}

class CompactJsonTest : public pluginkit::PluginKitPlayerTest
{
};

TEST_F(CompactJsonTest, TheReaderKeepsIntegersApartFromDecimalsAndMapsInFirstInsertionOrder)
{
    const JsonValue value = Decode(R"({"a":1,"b":[true,null,2.5],"a":"x"})");
    const JsonDictionary* map = value.GetDictionary();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Count(), 2u);
    EXPECT_EQ(map->begin()->first, u"a");
    EXPECT_EQ(*map->Find("a"), JsonValue(u"x"));
    EXPECT_EQ(*map->Find("b"), List({JsonValue(true), JsonValue(), JsonValue(2.5)}));

    struct Case
    {
        const char* text;
        JsonValue expected;
    };
    const Case cases[] = {
        {"[1 2,,3]", List({JsonValue(int64_t{1}), JsonValue(int64_t{2}), JsonValue(int64_t{3})})},
        {"-7", JsonValue(int64_t{-7})},
        {"9223372036854775807", JsonValue(int64_t{9223372036854775807})},
        {"9223372036854775808", JsonValue(int64_t{0})}, // out of range: a failed parse
        {"1e5", JsonValue(int64_t{0})},                 // no decimal point: the integer parse fails
        {"1.5e3", JsonValue(1500.0)},
        {"1.5x", JsonValue(0.0)},
        {"-", JsonValue(int64_t{0})},
        {"true", JsonValue(true)},
        {"false", JsonValue(false)},
        {"null", JsonValue()},
        {"True", JsonValue()}, // words are case-sensitive
        {R"("a\"b\\c\/d\b\f\n\r\t")", JsonValue(u"a\"b\\c/d\b\f\n\r\t")},
        {R"("ab\qc")", JsonValue(u"abc")},
        {R"("\u0041")", JsonValue(u"A")},
        {R"("\u00e9\uD83D\uDE00")", JsonValue(u"\u00e9\U0001F600")},
        {R"("abc)", JsonValue(u"abc")}, // unclosed: what was read
        {R"("abc\)", JsonValue(u"abc")},
        {"   ", JsonValue()},
        {"", JsonValue()},
        {"\u3000\u00a0 7", JsonValue(int64_t{7})}, // Unicode spaces are white space
        {"[1,2] trailing", List({JsonValue(int64_t{1}), JsonValue(int64_t{2})})},
        {"[1,}]", List({JsonValue(int64_t{1}), JsonValue()})}, // a stray } appends null
        {R"({"k" 1})", JsonValue()},                           // no colon
        {"[1:2]", JsonValue()},                                // a colon in an array
        {"[1,2", JsonValue()},                                 // unclosed array
        {R"({"a":1)", JsonValue()},                            // unclosed object
        {"}", JsonValue()},
        {"nul", JsonValue()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.expected) << c.text;

    const JsonValue unknownWord = Decode(R"({"k":nul})");
    ASSERT_NE(unknownWord.GetDictionary(), nullptr);
    ASSERT_NE(unknownWord.GetDictionary()->Find("k"), nullptr);
    EXPECT_TRUE(unknownWord.GetDictionary()->Find("k")->IsNull());
    EXPECT_TRUE(DecodeJsonText(nullptr).IsNull());
    const std::u16string text = u"[1]";
    EXPECT_EQ(DecodeJsonText(&text), List({JsonValue(int64_t{1})}));
}

TEST_F(CompactJsonTest, AShortOrMalformedUnicodeEscapeFailsTheWholeDecode)
{
    for (const char* text : {R"("\u004)", R"("\u)", R"(["ok","\u00")", R"({"a":"\u12G4"})", R"("\uzzzz")"})
        EXPECT_TRUE(Decode(text).IsNull()) << text;
    // The escape's four characters are read only when they are all there.
    const std::u16string cut = u"\"\\u00";
    EXPECT_TRUE(CompactJson::Decode(std::u16string_view(cut.data(), cut.size())).IsNull());
}

TEST_F(CompactJsonTest, AColonInsideAnArrayFailsTheWholeDecodeWithALogLine)
{
    // Inside an object, the colon left in place once read as the quote of a member name: the first text
    // came out as {"a": null, "b": 7}.
    for (const char* text : {R"({"a":[0:b":7})", "[1:2]", "[[1,[2:3]],4]", R"({"a":{"b":[true:"x"]}})", "[:]"})
    {
        ClearReports();
        EXPECT_TRUE(Decode(text).IsNull()) << text;
        EXPECT_EQ(ReportsOf(kLogTypeWarning), (std::vector<std::string>{CompactJson::kColonInArray})) << text;
    }
    // A colon that follows a member name inside an array's object is no stray one.
    ClearReports();
    EXPECT_EQ(Encode(Decode(R"([{"k":[1]},2])")), R"([{"k":[1]},2])");
    EXPECT_TRUE(ReportsOf(kLogTypeWarning).empty());
}

TEST_F(CompactJsonTest, TheWriterIsCompactEscapesOutsidePrintableAsciiAndRoundTripsNumbers)
{
    auto keyed = std::make_shared<JsonKeyedMap>();
    keyed->emplace_back(JsonValue(int32_t{5}), JsonValue(u"\u00e9"));
    EXPECT_EQ(Encode(JsonValue(keyed)), R"({"5":"\u00e9"})");
    EXPECT_EQ(Encode(JsonValue(0.1)), "0.1");
    EXPECT_EQ(Encode(JsonValue(0.1f)), "0.1");
    EXPECT_EQ(Encode(JsonValue(1.0 / 3.0)), "0.33333333333333331");
    EXPECT_EQ(Encode(JsonValue(u"a/b\"c\\\n\t\x01")), R"("a/b\"c\\\n\t\u0001")");
    EXPECT_EQ(Encode(JsonValue(char16_t{u'q'})), R"("q")");
    EXPECT_EQ(Encode(JsonValue(uint64_t{18446744073709551615u})), "18446744073709551615");
    EXPECT_EQ(Encode(JsonValue(int8_t{-3})), "-3");
    EXPECT_EQ(Encode(JsonValue()), "null");
    EXPECT_EQ(Encode(JsonValue(false)), "false");

    for (const char* text : {R"({"x":[1,2],"y":{}})", R"([true,null,"s",-4,2.5,{"a":[]}])"})
        EXPECT_EQ(Encode(Decode(text)), text);
    // A repeated member keeps its first place with its last value.
    EXPECT_EQ(Encode(Decode(R"({"b":1,"a":2,"b":3})")), R"({"b":3,"a":2})");
}

TEST_F(CompactJsonTest, NestingPastTheLimitIsNullBothWaysWithALogLine)
{
    const std::string deepest = std::string(CompactJson::kMaxDepth, '[') + std::string(CompactJson::kMaxDepth, ']');
    EXPECT_EQ(Encode(Decode(deepest)), deepest);
    ClearReports();
    const std::string tooDeep = "{\"a\":" + deepest + "}";
    EXPECT_TRUE(Decode(tooDeep).IsNull());
    EXPECT_TRUE(Decode(std::string(100000, '[')).IsNull());
    EXPECT_EQ(ReportsOf(kLogTypeWarning),
              (std::vector<std::string>{CompactJson::kTooDeepToDecode, CompactJson::kTooDeepToDecode}));

    // A list that holds itself would never end: the writer stops at the limit.
    auto cycle = std::make_shared<JsonList>();
    cycle->push_back(JsonValue(cycle));
    ClearReports();
    const std::string written = Encode(JsonValue(cycle));
    EXPECT_EQ(written, std::string(CompactJson::kMaxDepth, '[') + "null" + std::string(CompactJson::kMaxDepth, ']'));
    EXPECT_EQ(ReportsOf(kLogTypeWarning), std::vector<std::string>{CompactJson::kTooDeepToEncode});
    cycle->clear();
}
} // namespace
