/*
 * Scans a text once from left to right, records each markup tag it recognises, and keeps the
 * records only if they nest properly. Parse drives the scan: MatchTag recognises the name,
 * ReadValue cuts out the value for the colour and number conversions, and ParseImageAttributes
 * handles the list inside a quad tag. ValidateNesting then judges the whole result. Names are
 * passed around as a kind, an index into one table shared by tags and attributes. No state is kept
 * between calls.
 */
#include "Runtime/Text/RichTextParser.h"

#include "Runtime/Core/Utilities/Word.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The index is the kind, so the order is tied to the kKind constants, to kKindFlags and to cases 6
// to 9 in ParseImageAttributes. Names must be lower case, since NameAt folds only the text.
const char* const kRichTextNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
constexpr int kRichTextNameCount = 10;
constexpr int kKindColor = 2, kKindSize = 3, kKindMaterial = 4, kKindImage = 5;
// A zero marks a name that is only an attribute; Parse tests for it.
const uint16_t kKindFlags[kRichTextNameCount] = {
    kRichTextBold, kRichTextItalic, kRichTextColor, kRichTextSize, kRichTextMaterial, kRichTextImage, 0, 0, 0, 0};

struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};
const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},           {"cyan", 0, 255, 255},    {"blue", 0, 0, 255},       {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},  {"yellow", 255, 255, 0},   {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},     {"white", 255, 255, 255}, {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},           {"orange", 255, 165, 0},  {"brown", 165, 42, 42},    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},         {"olive", 128, 128, 0},   {"navy", 0, 0, 128},       {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},        {"magenta", 255, 0, 255},
};

char FoldAscii(unsigned c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return static_cast<char>(c);
}

// Whether name matches the text at p (text letters folded), without running past the end.
bool NameAt(const uint16_t* text, int length, int p, const char* name, int& end)
{
    const int nameLength = static_cast<int>(std::strlen(name));
    // Compared by subtraction, so a large p can't overflow the sum.
    if (p < 0 || nameLength > length - p)
        return false;
    for (int i = 0; i < nameLength; ++i)
    {
        const unsigned unit = text[p + i];
        // Units above 0x7F must be refused before folding, which keeps only the low byte: U+0162
        // would otherwise pass for 'b' (0x62).
        if (unit > 0x7F || FoldAscii(unit) != name[i])
            return false;
    }
    end = p + nameLength;
    return true;
}

bool EqualsIgnoringAsciiCase(const core::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads leading digits and ignores the rest: "12px" gives 12, and a value without digits gives 0.
// The clamps matter where long is wider than int.
int ValueAsInteger(const core::string& value)
{
    const long parsed = std::atol(value.c_str());
    if (parsed > INT32_MAX)
        return INT32_MAX;
    if (parsed < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(parsed);
}
// floor(value * scale + 0.5), kept inside the int range (NaN gives 0).
int ScaledSize(int value, float scale)
{
    // Size 13 at scale 1.5 is 19.5 and becomes 20. The range is checked while the number is still
    // a double, because casting one that doesn't fit an int is undefined.
    const double scaled = std::floor(static_cast<double>(static_cast<float>(value) * scale) + 0.5);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(scaled);
}
} // namespace

// In "<color=red>" the name ends at index 6, the '=', which becomes readPosition. That index is
// written only on a match, while closing may be set even when the answer is -1.
int RichTextParser::MatchTag(const uint16_t* text, int length, int p, bool& closing, int& readPosition)
{
    if (p < 0 || p + 1 >= length || text[p] != '<')
        return -1;
    int q = p + 1;
    closing = text[q] == '/';
    if (closing)
        ++q;
    for (int kind = 0; kind < kRichTextNameCount; ++kind)
    {
        int end = 0;
        if (!NameAt(text, length, q, kRichTextNames[kind], end) || end >= length)
            continue;
        const uint16_t next = text[end];
        // The character after the name decides: "<bold>" is no tag because 'o' follows "b". A
        // closing tag accepts only '>', and a space may follow only an opening quad.
        if (next == '>' || (next == '=' && !closing) || (next == ' ' && kind == kKindImage && !closing))
        {
            readPosition = end;
            return kind;
        }
    }
    return -1;
}

core::string RichTextParser::ReadValue(const uint16_t* text, int length, int q, bool imageAttribute, int& stop)
{
    core::string value;
    stop = q;
    // Without a '=' the value is empty and stop stays at q, so "<color>" ends at its own '>' and
    // takes the default colour.
    if (q < 0 || q >= length || text[q] != '=')
        return value;
    int i = q + 1;
    while (i < length && text[i] != '>' && !(imageAttribute && text[i] == ' '))
    {
        value.push_back(static_cast<char>(text[i] & 0xFF));
        ++i;
    }
    stop = i;
    // Strips one matching pair of quotes. They are removed only after the value was cut, so they
    // don't shield a space or a '>' inside it. A bare pair with nothing between stays as it is.
    if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

// Anything not understood, an unknown name or a wrong digit count, gives opaque white.
ColorRGBA32 RichTextParser::ParseColor(const core::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    if (!value.empty() && value[0] == '#')
    {
        core::string digits = value;
        // Lengths count the '#'. Short forms are doubled digit by digit: "#f80" becomes "#ff8800",
        // which is 255, 136, 0.
        if (digits.size() == 4 || digits.size() == 5)
        {
            core::string doubled = "#";
            for (size_t i = 1; i < digits.size(); ++i)
            {
                doubled.push_back(digits[i]);
                doubled.push_back(digits[i]);
            }
            digits = doubled;
        }
        if (digits.size() == 7 || digits.size() == 9)
        {
            uint8_t bytes[4] = {255, 255, 255, 255};
            const size_t count = digits.size() == 9 ? 4 : 3;
            HexToBytes(core::string_view(digits.data() + 1, digits.size() - 1), count, bytes);
            color = ColorRGBA32(bytes[0], bytes[1], bytes[2], count == 4 ? bytes[3] : 255);
        }
        return color;
    }
    for (const NamedColor& named : kNamedColors)
        if (EqualsIgnoringAsciiCase(value, named.name))
            return ColorRGBA32(named.r, named.g, named.b, 255);
    return color;
}

int RichTextParser::MatchAttribute(const uint16_t* text, int length, int p, int& nameEnd)
{
    for (int kind = 0; kind < kRichTextNameCount; ++kind)
    {
        int end = 0;
        if (NameAt(text, length, p, kRichTextNames[kind], end) && end < length && text[end] == '=')
        {
            nameEnd = end;
            return kind;
        }
    }
    return -1;
}

// For " size=20 width=0.5>" the space is stepped over, size reads 20 and stops at the next space,
// width reads 0.5 and stops at the '>', whose position is returned.
int RichTextParser::ParseImageAttributes(const uint16_t* text, int length, int p, RichTextTag& tag)
{
    int position = p;
    while (position < length && text[position] != '>')
    {
        int nameEnd = 0;
        const int kind = MatchAttribute(text, length, position, nameEnd);
        if (kind < 0)
        {
            ++position;
            continue;
        }
        int stop = nameEnd;
        const core::string value = ReadValue(text, length, nameEnd, true, stop);
        switch (kind)
        {
        case kKindColor:
            tag.flags |= kRichTextColor;
            tag.color = ParseColor(value);
            break;
        case kKindSize:
            tag.flags |= kRichTextSize;
            tag.size = ValueAsInteger(value);
            break;
        case kKindMaterial:
            tag.flags |= kRichTextMaterial;
            tag.material = ValueAsInteger(value);
            break;
        case 6:
            // A value that isn't a number leaves the field at its default, so width and height
            // stay 1.
            std::sscanf(value.c_str(), "%f", &tag.x);
            break;
        case 7:
            std::sscanf(value.c_str(), "%f", &tag.y);
            break;
        case 8:
            std::sscanf(value.c_str(), "%f", &tag.width);
            break;
        case 9:
            std::sscanf(value.c_str(), "%f", &tag.height);
            break;
        default:
            break; // "b", "i" and "quad" take their value and do nothing
        }
        // Stop lies beyond the '=', so every attribute moves the scan forward and the loop ends.
        position = stop;
    }
    return position;
}

// Keeps a stack of the open tags' flags; a closing tag must match the top one. In "<b><i></b></i>"
// the closing bold meets italic on top, so the check fails. A tag left open fails it as well.
bool RichTextParser::ValidateNesting(const core::vector<RichTextTag>& tags)
{
    core::vector<uint16_t> open;
    for (const RichTextTag& tag : tags)
    {
        if ((tag.flags & kRichTextClosing) == 0)
        {
            open.push_back(tag.flags);
            continue;
        }
        if (open.empty() || open.back() != (tag.flags & ~kRichTextClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

core::vector<RichTextTag> RichTextParser::Parse(const uint16_t* text, int length, float scale)
{
    core::vector<RichTextTag> tags;
    if (text == nullptr || length <= 0)
        return tags;
    int p = 0;
    while (p < length)
    {
        bool closing = false;
        int position = p;
        const int kind = MatchTag(text, length, p, closing, position);
        // Not a tag: the character stays plain text and the scan moves on by one.
        if (kind < 0)
        {
            ++p;
            continue;
        }
        RichTextTag tag;
        tag.start = p;
        // x, y, width and height are attribute names only; as tags they are closings without an opening.
        tag.flags = static_cast<uint16_t>(kKindFlags[kind] == 0 || closing ? kKindFlags[kind] | kRichTextClosing
                                                                           : kKindFlags[kind]);
        int end = position;
        if (!closing)
        {
            switch (kind)
            {
            case kKindColor:
                tag.color = ParseColor(ReadValue(text, length, position, false, end));
                break;
            case kKindSize:
                tag.size = ScaledSize(ValueAsInteger(ReadValue(text, length, position, false, end)), scale);
                break;
            case kKindMaterial:
                tag.material = ValueAsInteger(ReadValue(text, length, position, false, end));
                break;
            case kKindImage:
                end = ParseImageAttributes(text, length, position, tag);
                break;
            default:
                break;
            }
        }
        // A tag cut off by the end of the text covers the rest of it, never more.
        if (end >= length)
            end = length - 1;
        // Both ends count: "<b>" starting at 4 has its '>' at 6, so its length is 3 and the scan
        // resumes at 7.
        tag.length = end - p + 1;
        tags.push_back(tag);
        if (!closing && kind == kKindImage)
        {
            // A quad has no closing tag in the text, so one is added. It copies all the flags,
            // including those set by attributes, because ValidateNesting compares them whole;
            // length 0 makes it cover no characters.
            RichTextTag implicitClose = tag;
            implicitClose.flags |= kRichTextClosing;
            implicitClose.length = 0;
            tags.push_back(implicitClose);
        }
        p = end + 1;
    }
    // One bad tag discards every record, even those before it.
    if (!RichTextParser::ValidateNesting(tags))
        tags.clear();
    return tags;
}
