/*
 * Checks the UTF-8 to UTF-16 conversion at three levels: whole strings, a buffer with a unit
 * count, and the unit converter that advances its source and output pointers. Valid text is
 * encoded by EncodeUTF8 and compared with what iconv makes of it, so the expected units come from
 * an independent converter. Malformed and cut input is compared with fixed tables.
 */
#include "Runtime/Core/Utilities/ConvertUTF.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace
{
// Packs six bits into each trailing byte and the rest into the lead byte: 0x20AC becomes E2 82 AC.
// Surrogates and values above 0x10FFFF are not rejected, so callers must leave them out.
std::string EncodeUTF8(uint32_t value)
{
    std::string text;
    if (value < 0x80)
        text += char(value);
    else if (value < 0x800)
    {
        text += char(0xC0 | (value >> 6));
        text += char(0x80 | (value & 0x3F));
    }
    else if (value < 0x10000)
    {
        text += char(0xE0 | (value >> 12));
        text += char(0x80 | ((value >> 6) & 0x3F));
        text += char(0x80 | (value & 0x3F));
    }
    else
    {
        text += char(0xF0 | (value >> 18));
        text += char(0x80 | ((value >> 12) & 0x3F));
        text += char(0x80 | ((value >> 6) & 0x3F));
        text += char(0x80 | (value & 0x3F));
    }
    return text;
}

// glibc's UTF-16 of the text (little-endian, no byte-order mark).
std::vector<uint16_t> IconvUTF16(const std::string& text)
{
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    // One UTF-8 byte never needs more than two bytes of UTF-16, so twice the size is enough; the
    // extra four keep the buffer non-empty for empty text.
    std::vector<char> output(text.size() * 2 + 4);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    EXPECT_NE(result, size_t(-1));
    // iconv lowers outLeft by what it writes, so the difference is the number of bytes produced,
    // two for each unit.
    std::vector<uint16_t> units((output.size() - outLeft) / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = uint16_t(uint8_t(output[2 * i]) | (uint8_t(output[2 * i + 1]) << 8));
    return units;
}

// The text is passed as a C string and so ends at its first zero byte, which is why the table of
// valid texts starts at 0x01.
std::vector<uint16_t> Convert(const std::string& text, bool* converted = nullptr)
{
    core::vector<uint16_t> units;
    const bool result = ConvertUTF8StringToUTF16Array(text.c_str(), units);
    if (converted != nullptr)
        *converted = result;
    return std::vector<uint16_t>(units.begin(), units.end());
}
} // namespace

TEST(ConvertUTF8, EveryValidTextOfTheTableGivesGlibcsUnits)
{
    // Texts of one character of each length (at the range edges and stepping through), runs of mixed lengths,
    // and the empty text.
    std::vector<std::string> texts = {""};
    const uint32_t edges[] = {0x01,   0x7F,   0x80,    0x7FF,   0x800,   0xD7FF,   0xE000,
                              0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0xFFFFF, 0x100000, 0x10FFFF};
    for (uint32_t value : edges)
        texts.push_back(EncodeUTF8(value));
    // Takes every value below 0x800, then every 97th, which keeps the run short while still
    // passing through the three-byte and four-byte ranges.
    for (uint32_t value = 1; value <= 0x10FFFF; value += value < 0x800 ? 1 : 97)
    {
        // Surrogates are not characters and have no valid UTF-8 form, so iconv would refuse them.
        if (value >= 0xD800 && value <= 0xDFFF)
            continue;
        texts.push_back(EncodeUTF8(value));
    }
    std::string mixed;
    // The letter after each character shows that the converter continues at the right byte after
    // every length.
    for (uint32_t value : edges)
        mixed += EncodeUTF8(value) + "a";
    texts.push_back(mixed);
    for (const std::string& text : texts)
    {
        bool converted = false;
        const std::vector<uint16_t> units = Convert(text, &converted);
        EXPECT_TRUE(converted);
        if (units != IconvUTF16(text))
        {
            ADD_FAILURE() << "text of " << text.size() << " bytes starting " << std::hex << int(uint8_t(text[0]));
            // One mismatch is enough; going on could print thousands of similar failures.
            break;
        }
    }
}

TEST(ConvertUTF8, CutOverlongAndSurrogateSequencesGiveTheReferenceResults)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool converted;
        std::vector<uint16_t> units;
    };
    // A sequence cut off at the end is dropped and still counts as converted, but an illegal one
    // fails the whole text and leaves no units, not even the "x" before the lone trailing byte.
    // The emoji is 0x1F600: less 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD83D and
    // lower ten bits 0x200 give 0xDE00.
    const Case cases[] = {
        {"letters", "abc", true, {'a', 'b', 'c'}},
        {"empty", "", true, {}},
        {"cut three-byte sequence", "ab\xE2\x82", true, {'a', 'b'}},
        {"overlong form", "\xC0\x80", false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"four-byte emoji", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        {"lead byte above F4", "\xF5\x80\x80\x80", false, {}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, {}},
        {"lone trailing byte", "x\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts at a count no case expects, so a conversion that fails to set it is noticed.
        size_t count = 99;
        std::vector<uint16_t> target(c.bytes.size() + 1, 0xAAAA);
        EXPECT_EQ(ConvertUTF8ToUTF16(c.bytes.data(), c.bytes.size(), target.data(), count), c.converted);
        ASSERT_EQ(count, c.units.size());
        EXPECT_EQ(std::vector<uint16_t>(target.begin(), target.begin() + long(count)), c.units);
        EXPECT_EQ(Convert(c.bytes), c.units);
    }
}

TEST(ConvertUTF8, UnitResultsStopAtTheLeadByteOfTheFailingCharacter)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        size_t targetRoom;
        UTF8ConversionResult result;
        size_t consumed;
        size_t produced;
    };
    // In the third case "a" takes one of the two units of room. The emoji needs two, so neither
    // half is written and the source stays on its lead byte: one byte consumed, one unit produced.
    const Case cases[] = {
        {"all converted", "a\xC3\xA9", 3, kUTF8ConversionOK, 3, 2},
        {"source exhausted", "a\xF0\x9F\x98", 4, kUTF8SourceExhausted, 1, 1},
        {"target exhausted by a pair", "a\xF0\x9F\x98\x80", 2, kUTF8TargetExhausted, 1, 1},
        {"illegal", "ab\xC1\xBF", 4, kUTF8SourceIllegal, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The buffer is larger than any targetRoom, so it is the end pointer passed below that
        // limits the output.
        std::vector<uint16_t> target(8);
        const auto* begin = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const uint8_t* source = begin;
        uint16_t* out = target.data();
        EXPECT_EQ(ConvertUTF8ToUTF16Units(source, begin + c.bytes.size(), out, target.data() + c.targetRoom, true),
                  c.result);
        EXPECT_EQ(size_t(source - begin), c.consumed);
        EXPECT_EQ(size_t(out - target.data()), c.produced);
    }
}

TEST(RuntimePlatform, IsEight)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
}
