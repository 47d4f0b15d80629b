/*
 * Checks the string helpers: comparison, case folding, joining, formatting, and conversion between
 * text and numbers, versions or bytes. Most tests run a table of inputs with the exact answer,
 * including bytes above 0x7f, empty text and values out of range. Comparison and folding treat
 * only ASCII letters as letters. The parsers stop at the first character they cannot use, while
 * HexToBytes reports failure instead.
 */
#include "Runtime/Core/Utilities/Word.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Reduces a comparison result to -1, 0 or 1, since StrICmp returns a difference whose size varies
// with the characters.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(Word, StrICmpFoldsOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // The "_" row fixes the direction of folding: with upper-case folding, 'A' 0x41 would sort
    // below 0x5f and the sign would be 1.
    const Case cases[] = {
        {"Mesh", "mesh", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        {"", "", 0},
        {"abc", "ab", 1},
        {"ab", "abc", -1},
        {"[", "{", -1},       // '[' 0x5b and '{' 0x7b are not letters
        {"_", "A", -1},       // '_' 0x5f against folded 'a' 0x61
        {"\xc4", "\xe4", -1}, // bytes above 0x7f are compared as signed characters, unfolded
        {"\x7f", "\x80", 1},  // 127 against -128
        {"MeshRenderer", "meshrenderer", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(StrICmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    // The result is the difference of the folded characters, here -1, and not just a sign.
    EXPECT_EQ(StrICmp("a", "B"), 'a' - 'b');
    EXPECT_EQ(StrICmp(core::string("Mesh"), core::string("MESH")), 0);
}

TEST(Word, StrCmpDoesNotFold)
{
    EXPECT_EQ(StrCmp("Mesh", "Mesh"), 0);
    // Without folding the difference is 77 - 109 = -32.
    EXPECT_EQ(StrCmp("Mesh", "mesh"), 'M' - 'm');
    EXPECT_GT(StrCmp("\x7f", "\x80"), 0);
    EXPECT_LT(StrCmp(core::string("ab"), core::string("abc")), 0);
}

TEST(Word, StartsWithComparesBytes)
{
    EXPECT_TRUE(StartsWith("ZorvaWorker", "Zorva"));
    // An empty prefix matches any text, and a text shorter than the prefix never matches.
    EXPECT_TRUE(StartsWith("Zorva", ""));
    EXPECT_FALSE(StartsWith("Zorva", "zorva"));
    EXPECT_FALSE(StartsWith("Zo", "Zorva"));
    EXPECT_TRUE(StartsWith(core::string("level0"), core::string("level")));
    EXPECT_FALSE(StartsWith(core::string("lev"), core::string("level")));
}

TEST(Word, ToLowerChangesOnlyAToZ)
{
    EXPECT_EQ(ToLower(core::string("MiXeD 123 [Z] \xc4")), core::string("mixed 123 [z] \xc4"));
    // '@' is the character just before 'A', and '[' in the line above is the one just after 'Z',
    // so both ends of the range are checked.
    core::string text("ABC@");
    ToLowerInPlace(text);
    EXPECT_EQ(text, "abc@");
}

TEST(Word, ConcatenationReservesTheExactLength)
{
    const core::string joined = ConcatCStrings("shared", "assets");
    EXPECT_EQ(joined, "sharedassets");
    EXPECT_EQ(ConcatStrings(core::string("level"), "12"), "level12");
    EXPECT_EQ(ConcatCStrings("", ""), "");
}

TEST(Word, CFStringToStringCopiesTheUtf8Text)
{
    const std::string platform = "Gr\xc3\xbc\xc3\x9f";
    // In this build the argument is the address of a std::string that plays the platform string. A
    // null pointer gives an empty string.
    EXPECT_EQ(CFStringToString(&platform), core::string("Gr\xc3\xbc\xc3\x9f"));
    EXPECT_EQ(CFStringToString(nullptr), core::string());
    const std::string large(5000, 'x'); // beyond the small-buffer size of the device's conversion
    EXPECT_EQ(CFStringToString(&large).size(), 5000u);
}

TEST(Word, FormatStringCutsAtTheBuffer)
{
    EXPECT_EQ(FormatString("level%d", 3), "level3");
    // The width 5 counts the decimal point, so 1.50 is padded to 01.50.
    EXPECT_EQ(FormatString("%s-%05.2f", "x", 1.5), "x-01.50");
    // 10239 characters plus the terminating zero fill 10240 bytes, so this is the longest text
    // that passes whole.
    const std::string exact(10239, 'a');
    EXPECT_EQ(FormatString("%s", exact.c_str()).size(), 10239u);
    const std::string longer(20000, 'b');
    const core::string cut = FormatString("%s", longer.c_str());
    EXPECT_EQ(cut.size(), 10239u);
    EXPECT_EQ(cut, core::string(10239, 'b'));
    EXPECT_EQ(FormatString("%s", ""), "");
}

// Turns a variable argument list into the va_list that VFormatToBuffer takes. The result is kept
// in a local so that va_end runs before the return.
int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = VFormatToBuffer(buffer, size, format, args);
    va_end(args);
    return result;
}

TEST(Word, VFormatToBufferIsBoundedVsnprintf)
{
    char buffer[6];
    // The return value is the full length of "42-abcdef", 9, even though the 6-byte buffer holds
    // only five characters and the terminator. A result not below the buffer size therefore means
    // the text was cut.
    EXPECT_EQ(FormatToBuffer(buffer, sizeof(buffer), "%d-%s", 42, "abcdef"), 9);
    EXPECT_STREQ(buffer, "42-ab");
}

TEST(Word, IntegerTextFollowsAtol)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Leading blanks and a sign are read, and parsing stops at the first other character.
    // 99999999999 fits a 64-bit long, and plain narrowing would give 1215752191, so the clamp to
    // the int limits must be explicit. The lowest int is written as a subtraction because
    // 2147483648 is not an int literal.
    const Case cases[] = {{"42", 42},
                          {"  -17x", -17},
                          {"+8", 8},
                          {"abc", 0},
                          {"", 0},
                          {"2147483647", 2147483647},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
    EXPECT_EQ(IntToString(-305), "-305");
    EXPECT_EQ(IntToString(0), "0");
}

TEST(Word, StringToFloatReadsSignDigitsAndFraction)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // Exponents are not read: "3e5" gives 3 after one character. A trailing point counts as
    // consumed, so "12." reports 3, and text without a number reports 0.
    const Case cases[] = {
        {"-1.25x", -1.25f, 5}, {"+7", 7.0f, 2}, {"0.5", 0.5f, 3}, {"12.", 12.0f, 3},    {".75", 0.75f, 3},
        {"3e5", 3.0f, 1},      {"x", 0.0f, 0},  {"", 0.0f, 0},    {"-0.1 2", -0.1f, 4}, {"100", 100.0f, 3},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a call that never writes the count is noticed even where 0 is
        // expected.
        int consumed = -1;
        EXPECT_FLOAT_EQ(StringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_EQ(StringToFloat("2.5"), 2.5f); // the out-parameter is optional
}

TEST(Word, VersionStringToNumberPacksTheFields)
{
    struct Case
    {
        const char* text;
        uint32_t number;
    };
    // From the top, the digits are two for the major number, one for minor, one for patch, one for
    // the letter and three for the last number, each decimal digit in its own nibble. "10.1.2p123"
    // becomes 10, 1, 2, A, 123. The letters d, a, b, f and p give 2, 4, 6, 8 and A; a missing
    // letter gives 8, and x gives 0. Of "1234" only the first three digits are kept.
    const Case cases[] = {
        {"3.2.1b4", 0x03216004u},    {"4.5", 0x04508000u},      {"", 0u},
        {"4.", 0x04008000u},         {"4.5.", 0x04508000u},     {"4.5.0f3", 0x04508003u},
        {"10.1.2p123", 0x1012A123u}, {"3.5.7d12", 0x03572012u}, {"3.5.7a1", 0x03574001u},
        {"3.5.7x9", 0x03570009u},    {"3.5.7R", 0x03578000u},   {"3.5.7b1234", 0x03576123u},
        {"3", 0x03008000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStringToNumber(c.text), c.number) << c.text;
}

TEST(Word, LaterVersionsGiveLargerNumbers)
{
    // Plain integer comparison works because the most important field sits highest and the letter
    // codes rise from d to p. Major 10 is stored as 0x10, which is above 0x04.
    const char* const ordered[] = {"3.2.1d1", "3.2.1a1", "3.2.1a2", "3.2.1b4", "3.2.1f1", "3.2.1p2",
                                   "3.2.2",   "3.3",     "4.0.0b1", "4.5",     "4.5.1f1", "10.0"};
    for (size_t i = 1; i < sizeof(ordered) / sizeof(ordered[0]); ++i)
        EXPECT_LT(VersionStringToNumber(ordered[i - 1]), VersionStringToNumber(ordered[i]))
            << ordered[i - 1] << " < " << ordered[i];
}

TEST(Word, HexRoundTripsAndRejectsBadText)
{
    const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
    EXPECT_EQ(BytesToHex(bytes, sizeof(bytes)), "000fa5ff10");
    EXPECT_EQ(BytesToHex(bytes, 0), "");

    uint8_t read[5] = {};
    // Upper and lower case digits may be mixed, and the count is in bytes, so five bytes need ten
    // characters.
    EXPECT_TRUE(HexToBytes("000FA5fF10", 5, read));
    EXPECT_EQ(std::vector<uint8_t>(read, read + 5), std::vector<uint8_t>(bytes, bytes + 5));

    // The 0xee filler shows which bytes a failed call has touched.
    uint8_t guarded[3] = {0xee, 0xee, 0xee};
    EXPECT_FALSE(HexToBytes("12g4", 2, guarded)); // not a hexadecimal digit
    // Pairs are written as they are read, so the output can be partly filled when the call returns
    // false.
    EXPECT_EQ(guarded[0], 0x12);
    EXPECT_EQ(guarded[1], 0xee);
    EXPECT_FALSE(HexToBytes("123", 2, guarded)); // too short: nothing past the text is read
    EXPECT_EQ(guarded[1], 0xee);
    EXPECT_EQ(guarded[2], 0xee);
}
} // namespace
