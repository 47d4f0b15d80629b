/*
 * Checks, on a started script host, how UTF16String borrows a script string's characters, copies
 * them on assignment and turns back into a script string. The fixture starts the host first
 * because the tests create script strings.
 */
#include "Runtime/Mono/ScriptingUTF16String.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Tests/Mono/MonoTestSupport.h"

namespace monotest
{
namespace
{
class ScriptingUTF16StringTest : public MonoTest
{
  protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        ASSERT_TRUE(StartHost());
    }
};

TEST_F(ScriptingUTF16StringTest, BorrowingPointsIntoTheScriptStringAndEmptyOrNullBorrowNothing)
{
    ScriptingStringPtr string = CreateScriptingString("Tip \xE2\x82\xAC");
    UTF16String text("owned before");
    BorrowScriptString(text, string);
    EXPECT_FALSE(text.ownsBuffer);
    EXPECT_EQ(static_cast<const void*>(text.text), static_cast<const void*>(string->GetChars()));
    // Three letters, a space and the euro sign make 5 UTF-16 units, although the euro sign alone
    // takes three bytes in the UTF-8 literal.
    EXPECT_EQ(text.length, 5);

    // Assigning the borrowed text makes an owned copy that outlives nothing of the script string.
    UTF16String copy;
    copy.Assign(text);
    EXPECT_TRUE(copy.ownsBuffer);
    EXPECT_EQ(ScriptingStringToStdString(ToScriptString(copy)), "Tip \xE2\x82\xAC");

    BorrowScriptString(text, CreateScriptingString(""));
    EXPECT_EQ(text.text, nullptr);
    EXPECT_EQ(text.length, 0);
    BorrowScriptString(text, nullptr);
    EXPECT_EQ(text.text, nullptr);
}

TEST_F(ScriptingUTF16StringTest, TheEmptyTextConvertsToNullAndAZeroUnitEndsTheString)
{
    EXPECT_EQ(ToScriptString(UTF16String("")), nullptr);
    EXPECT_EQ(ToScriptString(UTF16String()), nullptr);
    const uint16_t units[] = {'a', 'b', 0, 'c'};
    // Four units are passed, but the text ends at the zero in third place, so 'c' is lost.
    EXPECT_EQ(ScriptingStringToStdString(ToScriptString(UTF16String(units, 4))), "ab");
}
} // namespace
} // namespace monotest
