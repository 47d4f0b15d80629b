// The base-library helpers the progress code reads and writes with: the binary stream, UTF-8 clean-up,
// dates and the fixed collation.

#include "Game/Progress/BinaryStream.h"
#include "Game/Progress/Collation.h"
#include "Game/Progress/TextEncoding.h"
#include "Platform/ScriptHost/UtcDateTime.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace progresstest
{
namespace
{
using namespace Tumblecrest;
using Bytes = std::vector<uint8_t>;

// Pins exact byte images, replacement rules, tick values and orderings as literals, so a change to
// a stored format fails here even when the writer and reader change together. The stream tests run
// values through the writer and back through a reader, then feed the reader hand-made bytes that
// the writer would not produce. The text, date and collation tests call their helpers directly,
// mostly over tables of cases. Each test builds its own objects, so the tests share no state and
// can run in any order.
TEST(ProgressBinaryStream, NumbersAreLittleEndianAndReadBack)
{
    BinaryStreamWriter writer;
    writer.WriteInt32(-2);
    writer.WriteInt64(0x0102030405060708);
    writer.WriteFloat(1.5f);
    writer.WriteBool(true);
    writer.WriteBool(false);
    // 18 bytes: 4 for the int, 8 for the long, 4 for the float and 1 for each bool. 1.5f has the
    // bits 0x3FC00000, so it is stored as 00 00 C0 3F.
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04,
                            0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x01, 0x00};
    EXPECT_EQ(expected, writer.GetBytes());

    BinaryStreamReader reader(writer.GetBytes());
    EXPECT_EQ(-2, reader.ReadInt32());
    EXPECT_EQ(0x0102030405060708, reader.ReadInt64());
    EXPECT_EQ(1.5f, reader.ReadFloat());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_EQ(0u, reader.GetRemaining());
}

TEST(ProgressBinaryStream, AnyNonZeroBoolByteReadsTrue)
{
    const Bytes bytes = {0x00, 0x01, 0x02, 0xFF};
    BinaryStreamReader reader(bytes);
    EXPECT_FALSE(reader.ReadBool());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(reader.ReadBool()) << i;
    }
}

TEST(ProgressBinaryStream, StringLengthPrefixesUseSevenBitGroups)
{
    struct Case
    {
        size_t length;
        Bytes prefix;
    };
    // The lowest seven bits come first, and the high bit says that another byte follows. 200 is
    // 0x48 with 1 above it, giving 0xC8, 0x01. The lengths 127/128 and 16383/16384 sit on either
    // side of the points where the prefix grows by a byte.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {200, {0xC8, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases)
    {
        const std::string text(c.length, 'x');
        BinaryStreamWriter writer;
        writer.WriteString(text);
        const Bytes& bytes = writer.GetBytes();
        // Must stop the test on a mismatch: with fewer bytes than the prefix, the iterator range
        // below would run past the end.
        ASSERT_EQ(c.prefix.size() + c.length, bytes.size()) << c.length;
        EXPECT_EQ(c.prefix, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())))
            << c.length;
        BinaryStreamReader reader(bytes);
        EXPECT_EQ(text, reader.ReadString()) << c.length;
    }
}

TEST(ProgressBinaryStream, StringsAreUtf8AndIllFormedBytesBecomeReplacementCharacters)
{
    BinaryStreamWriter writer;
    writer.WriteString("\xC3\xA9t\xC3\xA9");
    // The prefix counts bytes, not characters: three characters, but 2 + 1 + 2 = 5 bytes.
    EXPECT_EQ((Bytes{0x05, 0xC3, 0xA9, 0x74, 0xC3, 0xA9}), writer.GetBytes());

    // 0xFF can't start a sequence, and 0xC3 needs a continuation byte that 'b' is not. Each
    // becomes its own U+FFFD and 'b' survives, so four stored bytes read as eight.
    const Bytes illFormed = {0x04, 'a', 0xFF, 0xC3, 'b'};
    BinaryStreamReader reader(illFormed);
    // The literal is split because a hex escape takes every hex digit after it, and 'b' would be
    // read as part of \xBD.
    EXPECT_EQ("a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b",
              reader.ReadString());
}

TEST(ProgressBinaryStream, BadReadsFailWithoutReadingPastTheEnd)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // Four 0xFF bytes give 28 one bits. A fifth byte of 0x0F fills all 32, which is -1 as a signed
    // count, while 0x07 gives 2147483647, a valid count that must still fail against the single
    // byte left.
    const Case cases[] = {
        {"string beyond the bytes left", {0x05, 'a', 'b'}, kStreamEndMessage},
        {"prefix cut short", {0x80}, kStreamEndMessage},
        {"prefix of six bytes", {0x81, 0x81, 0x81, 0x81, 0x81, 0x01}, kStreamLengthPrefixTooLongMessage},
        {"count above 2147483647", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, kStreamNegativeLengthMessage},
        {"count of 2147483647", {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'}, kStreamEndMessage},
    };
    for (const Case& c : cases)
    {
        BinaryStreamReader reader(c.bytes);
        try
        {
            reader.ReadString();
            ADD_FAILURE() << c.what;
        }
        catch (const StreamReadError& error)
        {
            EXPECT_STREQ(c.message, error.what()) << c.what;
        }
        EXPECT_LE(reader.GetPosition(), c.bytes.size()) << c.what;
        // An overlong prefix is given up after its fifth byte, which leaves the sixth unread. The
        // other failures use up the input.
        EXPECT_EQ(c.message == kStreamLengthPrefixTooLongMessage ? 1u : 0u, reader.GetRemaining()) << c.what;
    }

    const Bytes three = {1, 2, 3};
    BinaryStreamReader reader(three);
    // ReadBytes gives what is left instead of throwing: 2 bytes, then 1 of the 5 asked for, then
    // none. The typed reads throw.
    EXPECT_EQ(2u, reader.ReadBytes(2).size());
    EXPECT_EQ(1u, reader.ReadBytes(5).size());
    EXPECT_EQ(0u, reader.ReadBytes(5).size());
    EXPECT_THROW(reader.ReadBool(), StreamReadError);

    // A read that runs into the end uses up what was left.
    BinaryStreamReader cut(three);
    EXPECT_THROW(cut.ReadInt32(), StreamReadError);
    EXPECT_EQ(0u, cut.GetRemaining());
    EXPECT_THROW(cut.ReadInt64(), StreamReadError);
}

TEST(ProgressTextEncoding, IllFormedSequencesAreReplacedByteByByte)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    // One U+FFFD in UTF-8, expected once for each bad byte and not once for each bad sequence.
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                 // euro sign
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // outside the basic plane
        {"\xC0\xAF", r + r},                              // overlong
        {"\xED\xA0\x80", r + r + r},                      // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},              // above U+10FFFF
        {"\xE2\x82", r + r},                              // cut short
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is text
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                 // a real U+FFFD stays
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.out, SanitizeUtf8(c.in));
    }
    EXPECT_EQ(u"a\u00E9\u20AC\U0001F600", scripthost::Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_EQ(u"\uFFFDz", scripthost::Utf8ToUtf16("\xFFz"));
}

TEST(ProgressDateTime, CalendarDatesFileTimesAndTheBinaryForm)
{
    EXPECT_EQ(DateTime::kFileTimeEpochTicks, DateTime::FromParts(1601, 1, 1).ticks);
    EXPECT_EQ(DateTime::kUnixEpochTicks, DateTime::FromParts(1970, 1, 1).ticks);
    EXPECT_EQ(0, DateTime::FromParts(1, 1, 1).ticks);
    // Midnight of the last day plus one day is one tick past the maximum, so kMaxTicks is the
    // final tick of 9999.
    EXPECT_EQ(DateTime::kMaxTicks + 1, DateTime::FromParts(9999, 12, 31).ticks + DateTime::kTicksPerDay);

    const DateTime date = DateTime::FromParts(2012, 4, 26, 13, 5, 9);
    EXPECT_EQ("2012-04-26 13:05:09", date.ToText());
    EXPECT_EQ(2012, date.GetYear());
    EXPECT_EQ(4, date.GetMonth());
    EXPECT_EQ(26, date.GetDay());
    EXPECT_EQ("2000-02-29 00:00:00", DateTime::FromParts(2000, 2, 29).ToText());

    const int64_t fileTime = date.ToFileTimeUtc();
    const DateTime back = DateTime::FromFileTimeUtc(fileTime);
    // Equality ignores the kind: date is Unspecified and back is Utc, yet they compare equal. That
    // is why the kind is checked separately.
    EXPECT_EQ(date, back);
    EXPECT_EQ(DateTimeKind::Utc, back.kind);
    EXPECT_EQ(0, DateTime::FromParts(1601, 1, 1).ToFileTimeUtc());

    EXPECT_THROW(DateTime::FromFileTimeUtc(-1), std::out_of_range);
    // The largest file time that still fits, plus one.
    EXPECT_THROW(DateTime::FromFileTimeUtc(DateTime::kMaxTicks - DateTime::kFileTimeEpochTicks + 1), std::out_of_range);
    EXPECT_THROW(DateTime::FromParts(1600, 12, 31).ToFileTimeUtc(), std::out_of_range);
    EXPECT_THROW(DateTime().ToFileTimeUtc(), std::out_of_range);

    DateTime utc = date;
    utc.kind = DateTimeKind::Utc;
    // The kind sits in the top two bits, with 0x4000000000000000 for Utc, and the ticks fill the
    // 62 bits below. Unspecified sets neither bit, so its binary form is just the ticks.
    EXPECT_EQ(static_cast<int64_t>(0x4000000000000000ull | static_cast<uint64_t>(date.ticks)), utc.ToBinary());
    EXPECT_EQ(date.ticks, utc.ToBinary() & 0x3FFFFFFFFFFFFFFF);
    EXPECT_EQ(DateTimeKind::Utc, DateTime::FromBinary(utc.ToBinary()).kind);
    EXPECT_EQ(date, DateTime::FromBinary(utc.ToBinary()));
    EXPECT_EQ(date.ticks, date.ToBinary());
    EXPECT_EQ(DateTimeKind::Unspecified, DateTime::FromBinary(date.ticks).kind);
    EXPECT_EQ(DateTimeKind::Local, DateTime::FromBinary(static_cast<int64_t>(0x8000000000000000ull | 5)).kind);
    EXPECT_THROW(DateTime::FromBinary(DateTime::kMaxTicks + 1), std::out_of_range);

    const DateTime now = DateTime::UtcNow();
    EXPECT_EQ(DateTimeKind::Utc, now.kind);
    EXPECT_GE(now.GetYear(), 2024);
}

TEST(ProgressCollation, FoldsAsciiCaseFirstThenPutsLowerCaseFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Case decides only when the folded texts tie: "Ab" comes before "aC" because B is below C,
    // while "aB" and "Ab" tie and the lower-case 'a' wins. A non-ASCII letter sorts after 'Z'.
    const Case cases[] = {
        {"A", "B", -1},      {"B", "A", 1},    {"a", "B", -1},        {"B", "a", 1},     {"a", "A", -1},
        {"A", "a", 1},       {"Ab", "aC", -1}, {"aB", "Ab", -1},      {"ab", "abc", -1}, {"", "a", -1},
        {"same", "same", 0}, {"", "", 0},      {"Z", "\xC3\xA9", -1}, {"a1", "a2", -1},
    };
    for (const Case& c : cases)
    {
        const int result = CompareCultureText(c.a, c.b);
        // Only the sign of the result is compared, so its size is free: 5 becomes 1 - 0 = 1, and
        // -5 becomes 0 - 1 = -1.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
    }
    // Only ASCII letters change; the two bytes of the accented letter stay as they are.
    EXPECT_EQ("COIN_1\xC3\xA9", ToUpperCulture("Coin_1\xC3\xA9"));
}
} // namespace
} // namespace progresstest
