// JsonCodec: the lenient reader (optional commas, last member wins, dropped unknown escapes, nothing read
// after the first value), every failure as a null result with its error index and snippet (never a throw),
// the nesting limit both ways, and the writer's escapes, separators and refused kinds.

#include "Game/Plugins/Json/JsonCodec.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Tests/Game/Plugins/Json/JsonTestText.h"

#include <gtest/gtest.h>

#include <string>

// Named, so the file's helpers stay its own when the test program is built in one batch.
namespace jsoncodectest
{
namespace
{
using jsontest::U;

std::string Snippet()
{
    return scripthost::Utf16ToUtf8(JsonCodec::LastErrorSnippet());
}

class JsonCodecTest : public ::testing::Test
{
  protected:
    void SetUp() override { JsonCodec::ResetForTests(); }
    void TearDown() override { JsonCodec::ResetForTests(); }
};

TEST_F(JsonCodecTest, TheReaderIsLenientAboutCommasRepeatsEscapesAndTrailingText)
{
    const JsonValue pair = JsonCodec::Decode(u"[1 2]");
    ASSERT_NE(pair.GetList(), nullptr);
    EXPECT_EQ(*pair.GetList(), (JsonList{1.0, 2.0}));
    EXPECT_TRUE(JsonCodec::LastDecodeSucceeded());

    const JsonValue commas = JsonCodec::Decode(u"[1,,2,]");
    ASSERT_NE(commas.GetList(), nullptr);
    EXPECT_EQ(*commas.GetList(), (JsonList{1.0, 2.0}));

    const JsonValue object = JsonCodec::Decode(u"{,,\"a\":1 \"b\":true,}");
    ASSERT_NE(object.GetDictionary(), nullptr);
    EXPECT_EQ(object.GetDictionary()->Count(), 2u);
    EXPECT_EQ(*object.GetDictionary()->Find("b"), JsonValue(true));

    const JsonValue repeated = JsonCodec::Decode(u"{\"a\":1,\"a\":2}");
    ASSERT_NE(repeated.GetDictionary(), nullptr);
    EXPECT_EQ(repeated.GetDictionary()->Count(), 1u);
    EXPECT_EQ(*repeated.GetDictionary()->Find("a"), JsonValue(2.0));

    const JsonValue trailing = JsonCodec::Decode(u"{} x");
    ASSERT_NE(trailing.GetDictionary(), nullptr);
    EXPECT_TRUE(trailing.GetDictionary()->Empty());
    EXPECT_TRUE(JsonCodec::LastDecodeSucceeded());
    EXPECT_EQ(JsonCodec::LastErrorIndex(), -1);
    EXPECT_EQ(Snippet(), "");

    EXPECT_EQ(JsonCodec::Decode(u"\"\\t\""), JsonValue(u"\t"));
    EXPECT_EQ(JsonCodec::Decode(u"\"\\q\""), JsonValue(u""));
    EXPECT_EQ(JsonCodec::Decode(u"\"\\\"\\\\\\/\\b\\f\\n\\r\""), JsonValue(u"\"\\/\b\f\n\r"));
    EXPECT_EQ(JsonCodec::Decode(u"\"a\\u00e9\\u 4A \""), JsonValue(u"a\u00e9J"));
    // Every number is a double; keywords are read without looking past them.
    EXPECT_EQ(JsonCodec::Decode(u" -12.5e1 "), JsonValue(-125.0));
    EXPECT_EQ(JsonCodec::Decode(u"truex"), JsonValue(true));
    EXPECT_EQ(JsonCodec::Decode(u"[false, null]"), JsonValue(std::make_shared<JsonList>(JsonList{false, nullptr})));
    EXPECT_TRUE(JsonCodec::LastDecodeSucceeded());
}

TEST_F(JsonCodecTest, AFailedDecodeIsNullWithTheIndexWhereTheReaderStood)
{
    struct Case
    {
        std::u16string text;
        int32_t index;
    };
    const Case cases[] = {
        {u"", 0},          {u"   ", 0},          {u"[1,:]", 3},       {u"\"abc", 4}, {u"+1", 0},
        {u".5", 0},        {u"[1-2]", 1},        {u"[1e]", 1},        {u"--", 0},    {u"1e999", 0},
        {u"\"\\u12\"", 3}, {u"\"x\\uzzzz\"", 4}, {u"\"\\ud800\"", 3}, {u"\"\\", 2},  {u"{\"a\" 1}", 6},
        {u"{\"a\":}", 5},  {u"[1, 2", 5},        {u"{\"a\":1", 6},    {u"}", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(scripthost::Utf16ToUtf8(c.text));
        EXPECT_TRUE(JsonCodec::Decode(c.text).IsNull());
        EXPECT_FALSE(JsonCodec::LastDecodeSucceeded());
        EXPECT_EQ(JsonCodec::LastErrorIndex(), c.index);
    }
    // A character beyond 16 bits is written as an escaped surrogate pair and reads back whole; a lone or
    // reversed half is still refused.
    const std::u16string smile = u"ok \U0001F600";
    const std::optional<std::string> written = JsonCodec::Encode(JsonValue(smile));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, "\"ok \\ud83d\\ude00\"");
    EXPECT_EQ(JsonCodec::Decode(scripthost::Utf8ToUtf16(*written)), JsonValue(smile));
    for (const char16_t* text : {u"\"\\ud83d\\u0041\"", u"\"\\ude00\\ud83d\"", u"\"\\ud83dx\""})
    {
        SCOPED_TRACE(scripthost::Utf16ToUtf8(text));
        EXPECT_TRUE(JsonCodec::Decode(text).IsNull());
        EXPECT_FALSE(JsonCodec::LastDecodeSucceeded());
    }
    // A decoded null is no failure.
    EXPECT_TRUE(JsonCodec::Decode(u"null").IsNull());
    EXPECT_TRUE(JsonCodec::LastDecodeSucceeded());
}

TEST_F(JsonCodecTest, TheSnippetReachesFiveBeforeAndFifteenAfterTheError)
{
    JsonCodec::Decode(u"");
    EXPECT_EQ(Snippet(), "");
    JsonCodec::Decode(u"   ");
    EXPECT_EQ(Snippet(), "   ");
    // An error at index 2 of ten characters: the whole text.
    JsonCodec::Decode(u"[1:3456789");
    ASSERT_EQ(JsonCodec::LastErrorIndex(), 2);
    EXPECT_EQ(Snippet(), "[1:3456789");
    // At index 20 of forty: characters 15 to 35.
    const std::string forty = "[0,1,2,3,4,5,6,7,8,9:abcdefghijklmnopqrs";
    ASSERT_EQ(forty.size(), 40u);
    JsonCodec::Decode(U(forty));
    ASSERT_EQ(JsonCodec::LastErrorIndex(), 20);
    EXPECT_EQ(Snippet(), forty.substr(15, 21));

    // A null text changes only the remembered text: the index stays, the snippet has nothing to show.
    EXPECT_TRUE(JsonCodec::Decode(std::nullopt).IsNull());
    EXPECT_EQ(JsonCodec::LastErrorIndex(), 20);
    EXPECT_EQ(Snippet(), "");
    JsonCodec::Decode(u"[]");
    EXPECT_TRUE(JsonCodec::Decode(std::nullopt).IsNull());
    EXPECT_TRUE(JsonCodec::LastDecodeSucceeded());
}

TEST_F(JsonCodecTest, TheShortcutsAnswerOnlyTheirKind)
{
    EXPECT_NE(JsonCodec::ListFromJson(u"[]"), nullptr);
    EXPECT_EQ(JsonCodec::ListFromJson(u"{}"), nullptr);
    EXPECT_EQ(JsonCodec::ListFromJson(u"[1,"), nullptr);
    EXPECT_FALSE(JsonCodec::LastDecodeSucceeded());
    EXPECT_NE(JsonCodec::TableFromJson(u"{\"a\":[]}"), nullptr);
    EXPECT_EQ(JsonCodec::TableFromJson(u"[]"), nullptr);
    EXPECT_EQ(JsonCodec::TableFromJson(std::nullopt), nullptr);
}

TEST_F(JsonCodecTest, NestingBeyondTheLimitFailsBothWays)
{
    const std::u16string deepest =
        std::u16string(JsonCodec::kMaxDepth, u'[') + std::u16string(JsonCodec::kMaxDepth, u']');
    EXPECT_NE(JsonCodec::ListFromJson(deepest), nullptr);
    const std::u16string tooDeep = u"[" + deepest + u"]";
    EXPECT_TRUE(JsonCodec::Decode(tooDeep).IsNull());
    EXPECT_EQ(JsonCodec::LastErrorIndex(), JsonCodec::kMaxDepth);
    // Far deeper still fails quietly instead of running out of stack.
    EXPECT_TRUE(JsonCodec::Decode(std::u16string(200000, u'{')).IsNull());
    EXPECT_FALSE(JsonCodec::LastDecodeSucceeded());

    auto nested = [](int depth)
    {
        JsonValue value(std::make_shared<JsonList>());
        for (int i = 1; i < depth; ++i)
            value = JsonValue(std::make_shared<JsonList>(JsonList{value}));
        return value;
    };
    EXPECT_TRUE(JsonCodec::Encode(nested(JsonCodec::kMaxDepth)).has_value());
    EXPECT_FALSE(JsonCodec::Encode(nested(JsonCodec::kMaxDepth + 1)).has_value());
    // A list that holds itself is refused too.
    auto loop = std::make_shared<JsonList>();
    loop->push_back(JsonValue(loop));
    EXPECT_FALSE(JsonCodec::Encode(JsonValue(loop)).has_value());
    loop->clear();
}

TEST_F(JsonCodecTest, TheWriterEscapesAndSeparatesAsItsReadersExpect)
{
    const JsonValue list(std::make_shared<JsonList>(JsonList{1, "a\u00e9", true, nullptr}));
    EXPECT_EQ(JsonCodec::Encode(list), "[1, \"a\\u00e9\", true, null]");
    EXPECT_EQ(JsonCodec::ToJson(*list.GetList()), "[1, \"a\\u00e9\", true, null]");

    EXPECT_EQ(JsonCodec::Encode(JsonValue(u"q\"b\\s/\b\f\n\r\t\x01\x7f\u20ac")),
              "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u007f\\u20ac\"");
    EXPECT_EQ(JsonCodec::Encode(JsonValue(char16_t{u'x'})), "\"x\"");
    EXPECT_EQ(JsonCodec::Encode(JsonValue(2.5f)), "2.5");
    EXPECT_EQ(JsonCodec::Encode(JsonValue(int64_t{1} << 53)), "9.00719925474099E+15");

    auto table = std::make_shared<JsonDictionary>();
    table->Set("a", JsonValue(1.5));
    table->Set("b", JsonValue(std::make_shared<JsonList>()));
    EXPECT_EQ(JsonCodec::Encode(JsonValue(table)), "{\"a\":1.5, \"b\":[]}");
    EXPECT_EQ(JsonCodec::ToJson(*table), "{\"a\":1.5, \"b\":[]}");

    // A table keyed by other values writes each key's text form.
    auto keyed = std::make_shared<JsonKeyedMap>();
    keyed->push_back({JsonValue(true), JsonValue(int32_t{7})});
    EXPECT_EQ(JsonCodec::Encode(JsonValue(keyed)), "{\"True\":7}");

    // The maps of strings and of numbers: every value written as a string.
    EXPECT_EQ(JsonCodec::Encode(JsonCodec::StringMap{{u"k", u"v\u00e9"}}), "{\"k\":\"v\\u00e9\"}");
    EXPECT_EQ(JsonCodec::Encode(JsonCodec::NumberMap{{u"a", 1.5}, {u"b", 2.0}}), "{\"a\":\"1.5\", \"b\":\"2\"}");

    // What the reader reads back.
    const JsonValue back = JsonCodec::Decode(U(*JsonCodec::Encode(list)));
    EXPECT_EQ(back, JsonValue(std::make_shared<JsonList>(JsonList{1.0, "a\u00e9", true, nullptr})));
}

TEST_F(JsonCodecTest, AValueOfAKindTheWriterCannotWriteMakesTheWholeTextNull)
{
    auto table = std::make_shared<JsonDictionary>();
    table->Set("ok", JsonValue(1));
    table->Set("when", JsonValue(Tumblecrest::DateTime::FromParts(2026, 12, 18)));
    EXPECT_FALSE(JsonCodec::Encode(JsonValue(table)).has_value());
    EXPECT_FALSE(JsonCodec::ToJson(*table).has_value());
    EXPECT_FALSE(JsonCodec::Encode(JsonValue(JsonEnumValue{nullptr, 3})).has_value());
    auto keyed = std::make_shared<JsonKeyedMap>();
    keyed->push_back({JsonValue(), JsonValue(1)});
    EXPECT_FALSE(JsonCodec::Encode(JsonValue(keyed)).has_value());
}
} // namespace
} // namespace jsoncodectest
