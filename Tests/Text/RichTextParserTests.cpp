// The rich-text markup parser over a table of texts: the records it gives (flags, character range, colour,
// size, material, image rectangle), valid and invalid nestings alike, and its single steps.

#include "Runtime/Text/RichTextParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Each char becomes one UTF-16 unit with no decoding, so this helper suits ASCII text. Units above
// that range are spelled out by hand in the last test.
std::vector<uint16_t> Utf16(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

// One line per record: flags, start+length, then the values that differ from the defaults.
std::string Describe(const core::vector<RichTextTag>& tags)
{
    std::string out;
    for (const RichTextTag& tag : tags)
    {
        // The one buffer serves each formatted piece in turn; snprintf cuts a piece that is too
        // long instead of writing past the end.
        char line[160];
        std::snprintf(line, sizeof(line), "%04x %d+%d", tag.flags, tag.start, tag.length);
        out += line;
        // Opaque white is the default, so a colour tag whose value can't be read prints like one
        // with no value: "<color=#12345>" keeps its flag 0004 but shows no rgba part.
        if (tag.color.r != 255 || tag.color.g != 255 || tag.color.b != 255 || tag.color.a != 255)
        {
            std::snprintf(line, sizeof(line), " rgba(%d,%d,%d,%d)", tag.color.r, tag.color.g, tag.color.b, tag.color.a);
            out += line;
        }
        if (tag.size != 0)
            out += " size " + std::to_string(tag.size);
        if (tag.material != 0)
            out += " material " + std::to_string(tag.material);
        // The default rectangle is 0,0,1,1. "<quad>" therefore prints flags and range alone, while
        // a width of 0.5 makes all four numbers appear.
        if (tag.x != 0.0f || tag.y != 0.0f || tag.width != 1.0f || tag.height != 1.0f)
        {
            std::snprintf(line, sizeof(line), " rect(%g,%g,%g,%g)", tag.x, tag.y, tag.width, tag.height);
            out += line;
        }
        out += ";";
    }
    return out;
}

// The scale goes through to the parser, which applies it to sizes and rounds: 20 at 0.5 gives 10,
// and 15 at 1.5 is 22.5 and gives 23.
std::string ParseToText(const std::string& text, float scale = 1.0f)
{
    const std::vector<uint16_t> units = Utf16(text);
    return Describe(RichTextParser::Parse(units.data(), static_cast<int>(units.size()), scale));
}

TEST(RichTextParser, TagRecordsOfATableOfTexts)
{
    struct Case
    {
        const char* text;
        float scale;
        const char* records;
    };
    // Ranges count UTF-16 units and cover the tag itself, not the text between. In
    // "a<i>b<b>c</b></i>" the tags start at 1, 5, 9 and 13 with lengths 3, 3, 4 and 4. A closing
    // record repeats the opening flag plus 8000. Flags add up: a quad with material and size is
    // 0020 + 0010 + 0008 = 0038, and it gets a closing record of zero length. A text with an
    // unclosed or wrongly nested tag gives no records at all.
    const Case cases[] = {
        {"plain text", 1.0f, ""},
        {"<b>bold</b>", 1.0f, "0001 0+3;8001 7+4;"},
        {"<B>x</B>", 1.0f, "0001 0+3;8001 4+4;"},
        {"a<i>b<b>c</b></i>", 1.0f, "0002 1+3;0001 5+3;8001 9+4;8002 13+4;"},
        {"<color=#f00>red</color>", 1.0f, "0004 0+12 rgba(255,0,0,255);8004 15+8;"},
        {"<color=#ff000080>x</color>", 1.0f, "0004 0+17 rgba(255,0,0,128);8004 18+8;"},
        {"<color=#0f08>x</color>", 1.0f, "0004 0+13 rgba(0,255,0,136);8004 14+8;"},
        {"<color>x</color>", 1.0f, "0004 0+7;8004 8+8;"},
        {"<color=light blue>x</color>", 1.0f, "0004 0+18;8004 19+8;"},
        {"<color=LightBlue>x</color>", 1.0f, "0004 0+17 rgba(173,216,230,255);8004 18+8;"},
        {"<color=\"navy\">x</color>", 1.0f, "0004 0+14 rgba(0,0,128,255);8004 15+8;"},
        {"<color=#12345>x</color>", 1.0f, "0004 0+14;8004 15+8;"},
        {"<size=20>x</size>", 0.5f, "0008 0+9 size 10;8008 10+7;"},
        {"<size=15>x</size>", 1.5f, "0008 0+9 size 23;8008 10+7;"},
        {"<size= 12px>x</size>", 1.0f, "0008 0+12 size 12;8008 13+7;"},
        {"<size=big>x</size>", 1.0f, "0008 0+10;8008 11+7;"},
        {"<material=3>x</material>", 1.0f, "0010 0+12 material 3;8010 13+11;"},
        {"<b=1>x</b>", 1.0f, "0001 0+3;8001 6+4;"},
        {"<quad material=1 size=40 x=0.5 y=0 width=0.5 height=1>", 1.0f,
         "0038 0+54 size 40 material 1 rect(0.5,0,0.5,1);8038 0+0 size 40 material 1 rect(0.5,0,0.5,1);"},
        {"<quad color=#00f>", 1.0f, "0024 0+17 rgba(0,0,255,255);8024 0+0 rgba(0,0,255,255);"},
        {"<quad>", 1.0f, "0020 0+6;8020 0+0;"},
        {"<bold>x</bold>", 1.0f, ""},
        {"<b>open", 1.0f, ""},
        {"</b>", 1.0f, ""},
        {"<b><i></b></i>", 1.0f, ""},
        {"<x>a</x>", 1.0f, ""},
        {"<b><width>a</b>", 1.0f, ""},
        {"<b><b>a</b></b>", 1.0f, "0001 0+3;0001 3+3;8001 7+4;8001 11+4;"},
        {"</b=2>", 1.0f, ""},
        {"<", 1.0f, ""},
        {"<b", 1.0f, ""},
        {"<color=red", 1.0f, ""},
        {"<i><color=red", 1.0f, ""},
        {"<quad size=4", 1.0f, "0028 0+12 size 4;8028 0+0 size 4;"}, // cut off: covers the rest
        {"a < b > c", 1.0f, ""},
    };
    // The records are compared as text, so one comparison covers their number, order and every
    // printed field; the source text is added to the message to name the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(ParseToText(c.text, c.scale), c.records) << c.text;
}

TEST(RichTextParser, ReadingStopsAtTheEndOfTheText)
{
    const std::vector<uint16_t> text = Utf16("<color=red");
    const int length = static_cast<int>(text.size());
    // Both outputs start with values the call must replace: closing has to turn false for an
    // opening tag, and position has to become the index of the '=' in "<color=red".
    bool closing = true;
    int position = -1;
    // The result 2 is the tag's number, which is also the bit position of the colour flag 0004 in
    // the records.
    EXPECT_EQ(RichTextParser::MatchTag(text.data(), length, 0, closing, position), 2);
    EXPECT_FALSE(closing);
    EXPECT_EQ(position, 6);
    int stop = 0;
    // Reading starts at the '=' at index 6, takes units 7 to 9 and stops at 10, the length of the
    // text, although no '>' was found.
    EXPECT_EQ(RichTextParser::ReadValue(text.data(), length, position, false, stop), "red");
    EXPECT_EQ(stop, length);
    // No '=' gives an empty value; a name that reaches the end of the text is no tag.
    EXPECT_EQ(RichTextParser::ReadValue(text.data(), length, 1, false, stop), "");
    // Index 1 holds the 'c' and not a '=', so nothing is consumed and the stop stays where the
    // reading began.
    EXPECT_EQ(stop, 1);
    const std::vector<uint16_t> cut = Utf16("<size");
    EXPECT_EQ(RichTextParser::MatchTag(cut.data(), static_cast<int>(cut.size()), 0, closing, position), -1);

    // An image tag cut off by the end covers the rest of the text, never more.
    const std::vector<uint16_t> image = Utf16("ab<quad size=4");
    const core::vector<RichTextTag> tags = RichTextParser::Parse(image.data(), static_cast<int>(image.size()));
    // Fatal, because the next line indexes the first record.
    ASSERT_EQ(tags.size(), 2u);
    // The tag starts at 2, after "ab", and is 12 units long, which ends exactly at the text's 14.
    EXPECT_EQ(tags[0].start + tags[0].length, static_cast<int>(image.size()));
}

TEST(RichTextParser, ColoursByNameAndCode)
{
    struct Case
    {
        const char* value;
        ColorRGBA32 colour;
    };
    // A short code doubles each digit, so "#123" gives 0x11, 0x22, 0x33, and a code without alpha
    // digits is opaque. Names ignore case but must match whole: "reddish" does not pass as "red".
    // An empty value, an unknown name or a code of the wrong length gives opaque white.
    const Case cases[] = {
        {"red", {255, 0, 0, 255}},
        {"RED", {255, 0, 0, 255}},
        {"grey", {128, 128, 128, 255}},
        {"orange", {255, 165, 0, 255}},
        {"aqua", {0, 255, 255, 255}},
        {"magenta", {255, 0, 255, 255}},
        {"#123", {0x11, 0x22, 0x33, 255}},
        {"#1234", {0x11, 0x22, 0x33, 0x44}},
        {"#a0b0c0", {0xA0, 0xB0, 0xC0, 255}},
        {"#a0b0c0d0", {0xA0, 0xB0, 0xC0, 0xD0}},
        {"#12", {255, 255, 255, 255}},
        {"", {255, 255, 255, 255}},
        {"reddish", {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 colour = RichTextParser::ParseColor(c.value);
        // The packed value compares all four channels at once.
        EXPECT_EQ(colour.GetUInt32(), c.colour.GetUInt32()) << c.value;
    }
}

TEST(RichTextParser, WideCharactersNeverMatchTagNames)
{
    // A unit above ASCII never matches a name letter; a value keeps only the low byte of each unit.
    std::vector<uint16_t> text = {'<', 0x142, '>'};
    // The low byte of 0x142 is 'B', which would make this a bold tag if the unit were narrowed
    // before the name is compared.
    EXPECT_TRUE(RichTextParser::Parse(text.data(), 3).empty());
    // The low byte of 0x131 is 0x31, the digit '1', so together with the '2' the value reads as
    // 12.
    std::vector<uint16_t> value = {'<', 's', 'i', 'z', 'e', '=', 0x131, '2', '>',
                                   'x', '<', '/', 's', 'i', 'z', 'e',   '>'};
    const core::vector<RichTextTag> tags = RichTextParser::Parse(value.data(), static_cast<int>(value.size()));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].size, 12); // U+0131 contributes its low byte, '1'
}
} // namespace
