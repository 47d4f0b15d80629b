/*
 * Checks placeholder formatting from a table of format texts that share one argument list, then
 * checks that malformed texts raise the script's format exception with the right message.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/ScriptExceptionMessages.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using ZorvaEngine::FormatArgument;
using ZorvaEngine::TextFormat;

namespace
{
TEST(ScriptTextFormat, PlaceholdersFormatsAndEscapes)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // Doubled braces stand for one literal brace, so {{{1}}} reads as a brace, argument 1 and a
    // brace. A number after the comma is a minimum width: 4 pads 7 on the left, -4 on the right.
    const Case cases[] = {
        {"{0:F1}", "2.5"},      {"({0:F2}, {1})", "(2.50, 7)"},
        {"{{{1}}}", "{7}"},     {"[{1,4}]", "[   7]"},
        {"[{1,-4}]", "[7   ]"}, {"{0}", "2.5"},
        {"{2}", "text"},        {"{1:D3}", "007"},
        {"{3:F1}", "NaN"},      {"{4}", "-Infinity"},
        {"{0:G3}", "2.5"},      {"plain", "plain"},
    };
    const FormatArgument args[] = {2.5f, int32_t(7), "text", std::numeric_limits<float>::quiet_NaN(),
                                   -std::numeric_limits<double>::infinity()};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.expected, TextFormat::Format(c.format, args));
    }
    // A byte is formatted as a number, not as a character.
    EXPECT_EQ("255", TextFormat::Format("{0}", {uint8_t(255)}));
}

TEST(ScriptTextFormat, MalformedTextsRaiseFormatException)
{
    struct Case
    {
        const char* format;
        const char* message;
    };
    // An index that parses but has no argument, {1} with one argument, gets the index message.
    // 99999999999 does not fit a 32-bit integer and counts as malformed instead.
    const Case cases[] = {
        {"{", ZorvaEngine::kFormatErrorMessage},        {"}", ZorvaEngine::kFormatErrorMessage},
        {"{x}", ZorvaEngine::kFormatErrorMessage},      {"{0", ZorvaEngine::kFormatErrorMessage},
        {"{0:Q}", ZorvaEngine::kFormatErrorMessage},    {"{0:F100}", ZorvaEngine::kFormatErrorMessage},
        {"{1}", ZorvaEngine::kFormatIndexErrorMessage}, {"{99999999999}", ZorvaEngine::kFormatErrorMessage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        try
        {
            TextFormat::Format(c.format, {1.0f});
            // Reached only when nothing was thrown; without it such a case would pass unnoticed.
            ADD_FAILURE() << "expected a format error";
        }
        catch (const scripthost::ScriptExceptionThrow& e)
        {
            EXPECT_STREQ("System.FormatException", e.exception->GetClass()->GetFullName().c_str());
            EXPECT_STREQ(c.message, scripthost::StringToUtf8(e.exception->m_Message).c_str());
        }
    }
}
} // namespace
