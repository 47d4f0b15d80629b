/*
 * Sends JSON text and values through JsonFacade on both codec routes, then covers the pretty
 * printer and KitLog. The static useStrategyCodec picks the route for Encode and Decode, while
 * EncodePlain ignores it. That switch and the active mapper outlive a test, so the fixture resets
 * them after each one. Failures show up as null or empty results together with the lines in
 * Lines().
 */
#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/JsonPrettyPrinter.h"
#include "Game/Tween/Json/KitLog.h"
#include "Game/Tween/Json/StrategyJson.h"
#include "Tests/Game/Tween/Json/JsonTestSupport.h"

#include <memory>

namespace
{
class JsonFacadeTest : public JsonTest
{
  protected:
    // Runs even when an assertion ends a test early, so a test may leave the switch or the mapper
    // changed. The mapper pointer must be cleared because it can refer to a local of the finished
    // test body.
    void TearDown() override
    {
        JsonFacade::useStrategyCodec = true;
        StrategyJson::SetActiveMapper(nullptr);
        JsonTest::TearDown();
    }
};

TEST_F(JsonFacadeTest, StringExtensionsGiveOnlyTheirKind)
{
    for (const bool strategy : {true, false})
    {
        JsonFacade::useStrategyCodec = strategy;
        // A null pointer means the text was of another kind or broken; an empty object or list
        // gives a pointer to an empty container. Callers must tell these apart.
        EXPECT_EQ(JsonStringExtensions::ToJsonDictionary(u"[1, 2]"), nullptr);
        const std::shared_ptr<JsonDictionary> empty = JsonStringExtensions::ToJsonDictionary(u" {} ");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->Empty());
        EXPECT_EQ(JsonStringExtensions::ToJsonList(u"{}"), nullptr);
        const std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(u"[]");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->empty());
        EXPECT_EQ(JsonStringExtensions::ToJsonList(u"[\"open"), nullptr);
    }
}

TEST_F(JsonFacadeTest, AFailedDecodeLogsTheInputOnEitherRoute)
{
    for (const bool strategy : {true, false})
    {
        JsonFacade::useStrategyCodec = strategy;
        // Lines from the first pass are still there in the second, so each pass counts from its
        // own start.
        const size_t before = Lines().size();
        EXPECT_TRUE(JsonFacade::Decode(u"{\"token\": ").IsNull());
        ASSERT_EQ(Lines().size(), before + 1);
        // The log escapes quotes, so the input is searched for with a backslash before each one.
        EXPECT_NE(Lines().back().find("{\\\"token\\\": "), std::string::npos) << Lines().back();
    }
    // The cast selects the overload that takes a pointer; a null one decodes to a null value.
    EXPECT_TRUE(JsonFacade::Decode(static_cast<const std::u16string*>(nullptr)).IsNull());
}

TEST_F(JsonFacadeTest, EncodeRoutesAndPlainAlwaysTakesTheCompactWriter)
{
    auto dictionary = std::make_shared<JsonDictionary>();
    dictionary->Set("e", "\u00e9");
    dictionary->Set("n", int64_t{5});
    // The routes differ in text, not content: this one keeps the accented letter and puts no space
    // after the comma, while the compact writer escapes the letter and adds a space.
    EXPECT_EQ(S(*JsonFacade::Encode(dictionary)), "{\"e\":\"\u00e9\",\"n\":5}");
    EXPECT_EQ(S(*JsonFacade::EncodePlain(dictionary)), "{\"e\":\"\\u00e9\", \"n\":5}");
    JsonFacade::useStrategyCodec = false;
    EXPECT_EQ(S(*JsonFacade::Encode(dictionary)), "{\"e\":\"\\u00e9\", \"n\":5}");
}

TEST_F(JsonFacadeTest, EncodeOfAValueNoWriterCanWriteLogsItsPlainText)
{
    DecliningMapper declining;
    StrategyJson::SetActiveMapper(&declining);
    auto* record = scripthost::Heap::New<JsonProbeRecord>(&scripthost::ClassOf<JsonProbeRecord>());
    EXPECT_FALSE(JsonFacade::Encode(JsonValue(record)).has_value());
    ASSERT_EQ(Lines().size(), 2u) << AllLines();
    EXPECT_EQ(Lines()[0], "JSON: the value could not be encoded");
    // The object's plain text here is its class name.
    EXPECT_EQ(Lines()[1], "JsonProbeRecord");
}

TEST_F(JsonFacadeTest, TypedDecodeFillsAnObject)
{
    const scripthost::HostType target{scripthost::kTypeClass, &scripthost::ClassOf<JsonProbeRecord>()};
    for (const bool strategy : {true, false})
    {
        JsonFacade::useStrategyCodec = strategy;
        // The last argument names the key to read from, so the record is filled from the inner
        // object under "r".
        auto* record = static_cast<JsonProbeRecord*>(
            JsonFacade::Decode(u"{\"r\": {\"count\": 9, \"label\": \"x\"}}", target, "r").GetObject());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->count, 9);
        ASSERT_NE(record->label, nullptr);
        EXPECT_EQ(record->label->text, u"x");
    }
}

TEST_F(JsonFacadeTest, PrettyPrinterIndentsAndRefusesUnbalancedClosers)
{
    // Commas break the line between object members but not between array items, and the
    // punctuation inside the quoted string is left as it is.
    EXPECT_EQ(S(*JsonPrettyPrinter::Format(u"{\"a\":1,\"b\":[1,2],\"c\":{\"d\":\"x, y: {z}\"}}")),
              "\n{\n\t\"a\": 1, \t\n\t\"b\": [1, 2], \t\n\t\"c\": \n\t{\n\t\t\"d\": \"x, y: {z}\"\n\t}\n}");
    // Single quotes also delimit a string, so the brace inside them closes nothing.
    EXPECT_EQ(S(*JsonPrettyPrinter::Format(u"[{\"a\":'}'}]")), "[{\n\t\t\"a\": '}'\n\t}]");
    EXPECT_FALSE(JsonPrettyPrinter::Format(u"]").has_value());
    // The first closer matches and the second has no opener, which voids the whole result instead
    // of returning the part already formatted.
    EXPECT_FALSE(JsonPrettyPrinter::Format(u"{}}").has_value());
    EXPECT_EQ(S(*JsonPrettyPrinter::Format(u"")), "");
}

TEST_F(JsonFacadeTest, KitLogPrintsJsonAndTheEngineTextForNull)
{
    KitLog::LogJson(u"}");
    KitLog::LogJson(std::nullopt);
    KitLog::LogObject(std::make_shared<JsonList>(JsonList{int64_t{1}, "two"}));
    ASSERT_EQ(Lines().size(), 3u) << AllLines();
    // Text that the printer refuses is logged as Null, while an absent text logs an empty line.
    EXPECT_EQ(Lines()[0], "Null");
    EXPECT_EQ(Lines()[1], "");
    EXPECT_EQ(Lines()[2], "[1, \"two\"]");
}

TEST_F(JsonFacadeTest, KitLogCutsLongLinesInReleaseBuilds)
{
    const std::u16string payload = u"\"" + std::u16string(1000, u't') + u"\"";
    KitLog::LogJson(payload);
    ASSERT_EQ(Lines().size(), 1u);
    // The payload is 1002 units with its quotes. Taking the minimum lets the same check hold
    // whether or not the build's limit cuts it.
    const size_t expected = std::min(payload.size(), KitLog::MaxLineLength());
    EXPECT_EQ(Lines()[0].size(), expected);
#if defined(NDEBUG)
    // Holds only if the release limit is at most 1002, so raising it beyond that needs a longer
    // payload here.
    EXPECT_EQ(expected, KitLog::kReleaseLogLimit);
#endif
}
} // namespace
