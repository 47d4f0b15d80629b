/*
 * Checks a UTF-16 text that either owns its units or borrows them from the caller. Construction
 * from UTF-8 converts into an owned buffer, copying and assigning give the target units of its
 * own, and Borrow only stores the caller's pointer. The ownsBuffer flag tells the two states
 * apart, and an empty text has a null pointer and no ownership.
 */
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UTF16String, ConvertsUTF8StrictlyAndOwnsWhatItConverts)
{
    struct Case
    {
        const char* utf8;
        std::vector<uint16_t> units;
    };
    // One bad sequence must leave no units. For the four-byte case, 0x1F3B5 - 0x10000 = 0xF3B5;
    // its upper ten bits 0x3C give 0xD83C and its lower ten 0x3B5 give 0xDFB5.
    const Case cases[] = {
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xB6", {0x00F6}},
        {"\xE2\x82\xAC", {0x20AC}},             // three bytes: one unit
        {"\xF0\x9F\x8E\xB5", {0xD83C, 0xDFB5}}, // four bytes: a surrogate pair
        {"\xFF", {}},                           // invalid byte
        {"\xC0\xAF", {}},                       // overlong
        {"\xED\xA0\x80", {}},                   // a surrogate code point
        {"\xE2\x82", {}},                       // cut short
        {"\xF4\x90\x80\x80", {}},               // above U+10FFFF
    };
    for (const Case& c : cases)
    {
        const UTF16String text(c.utf8);
        // This holds for the rejected inputs too: they have length 0 but still own a buffer,
        // unlike a text made from "".
        EXPECT_TRUE(text.ownsBuffer) << c.utf8;
        // ASSERT, because the loop below reads as many units as the case expects.
        ASSERT_EQ(text.length, static_cast<int32_t>(c.units.size())) << c.utf8;
        for (size_t i = 0; i < c.units.size(); ++i)
            EXPECT_EQ(text.text[i], c.units[i]) << c.utf8 << " unit " << i;
    }
}

TEST(UTF16String, TheEmptyTextKeepsNoBufferAndCopiesOwnTheirUnits)
{
    const UTF16String empty("");
    EXPECT_EQ(empty.text, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_FALSE(empty.ownsBuffer);
    const UTF16String emptyCopy(empty);
    EXPECT_EQ(emptyCopy.text, nullptr);
    EXPECT_FALSE(emptyCopy.ownsBuffer);

    UTF16String copy;
    {
        const UTF16String source("h\xC3\xA9");
        copy = source;
        // The source is destroyed at the end of this scope, so a shared pointer would dangle when
        // the copy is read below.
        EXPECT_NE(copy.text, source.text);
    }
    ASSERT_EQ(copy.length, 2);
    EXPECT_EQ(copy.text[1], 0x00E9);
    EXPECT_TRUE(copy.ownsBuffer);
    // Assigning an empty text to one that owns units must also clear the pointer and the length.
    copy = empty;
    EXPECT_EQ(copy.text, nullptr);
    EXPECT_EQ(copy.length, 0);
}

TEST(UTF16String, ABorrowedTextPointsAtTheUnitsAndAnAssignedCopyOwnsItsOwn)
{
    const uint16_t units[] = {'h', 'i', 0x20AC};
    UTF16String owned("abc");
    // Borrowing replaces the owned "abc" units. The array must outlive the use of the text, since
    // nothing is copied.
    owned.Borrow(units, 3);
    EXPECT_EQ(owned.text, units);
    EXPECT_EQ(owned.length, 3);
    EXPECT_FALSE(owned.ownsBuffer);

    UTF16String copy;
    copy.Assign(owned);
    EXPECT_TRUE(copy.ownsBuffer);
    EXPECT_NE(copy.text, units);
    ASSERT_EQ(copy.length, 3);
    EXPECT_EQ(copy.text[2], 0x20AC);

    // Zero units, or a null pointer with any length, both lead to the empty state and not to a
    // borrowed one.
    owned.Borrow(units, 0);
    EXPECT_EQ(owned.text, nullptr);
    EXPECT_EQ(owned.length, 0);
    owned.Borrow(nullptr, 2);
    EXPECT_EQ(owned.text, nullptr);
    EXPECT_FALSE(owned.ownsBuffer);
}
