/*
 * Measures, wraps, trims and draws text with an engine font, and handles the bracketed colour
 * codes inside it: "[RRGGBB]" pushes a colour and "[-]" pops one. The layout methods first ask the
 * font for the characters they need, then walk the text one UTF-16 unit at a time, reading each
 * glyph through one shared record. Emitting appends four vertices, texture coordinates and colours
 * per glyph, then shifts each finished line for alignment. The glyph record and the colour stack
 * are static, so calls must not overlap.
 */
#include "Game/UI/Toolkit/Widgets/UITextTools.h"

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Widgets/TextLiterals.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Toolkit
{
using ZorvaEngine::Color;
using ZorvaEngine::Color32;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

Color UITextTools::clearColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
GrowableList<Color>* UITextTools::colorStack = nullptr;
// Overwritten by each glyph lookup, so its values must be used or copied before the next one.
ZorvaEngine::CharacterInfo UITextTools::glyphInfo{};

namespace
{
// A null string reads as empty text. Otherwise the reference points into the string object itself
// and lasts only as long as that object's text is unchanged.
const std::u16string& TextOf(scripthost::ManagedString* s)
{
    static const std::u16string empty;
    return s != nullptr ? s->text : empty;
}

// Glyph lookups of the engine font into the shared record.
bool FindEngineGlyph(ZorvaEngine::Font* font, char16_t ch, int32_t size, int32_t style)
{
    return font->GetCharacterInfo(ch, &UITextTools::glyphInfo, size, style);
}

int32_t TruncateToInt(float f)
{
    return static_cast<int32_t>(f);
}
} // namespace

// Created on first use and then kept. EmitDynamic expects it empty on entry and empties it before
// returning.
GrowableList<Color>* UITextTools::GetColorStack()
{
    if (colorStack == nullptr)
        colorStack = GrowableList<Color>::Create();
    return colorStack;
}

// ---- Colour codes ----------------------------------------------------------------------------------------
Color UITextTools::HexToColor(const std::u16string& text, int32_t offset)
{
    // Two hex digits make one channel from 0 to 255, so "80" gives 16 * 8 + 0 = 128. There is no
    // bounds check: six characters must exist from offset on.
    auto channel = [&](int32_t at)
    {
        return 16 * UIToolkitMath::HexDigitValue(text[static_cast<size_t>(at)]) +
               UIToolkitMath::HexDigitValue(text[static_cast<size_t>(at + 1)]);
    };
    // This is 1/255, so "FF" becomes 1.0 and "80" about 0.502. Alpha is not part of a code and is
    // set to 1.
    constexpr float kByte = 0.003921569f;
    return Color(static_cast<float>(channel(offset)) * kByte, static_cast<float>(channel(offset + 2)) * kByte,
                 static_cast<float>(channel(offset + 4)) * kByte, 1.0f);
}

Color UITextTools::HexToColor(scripthost::ManagedString* text, int32_t offset)
{
    return HexToColor(TextOf(text), offset);
}

std::u16string UITextTools::ColorToHexText(Color color)
{
    // The digits of UIToolkitMath::Hex24Text (six upper-case, zero-padded), without a string object per code.
    const uint32_t rgb = (static_cast<uint32_t>(UIToolkitMath::PackColor(color)) >> 8) & 0xFFFFFFu;
    std::u16string digits(6, u'0');
    // Filled from the lowest four bits leftwards, which keeps leading zeros: 0x00FF08 gives
    // "00FF08".
    for (int i = 5, shift = 0; i >= 0; --i, shift += 4)
        digits[static_cast<size_t>(i)] = UIToolkitMath::HexDigitChar(static_cast<int32_t>((rgb >> shift) & 0xFu));
    return digits;
}

scripthost::ManagedString* UITextTools::ColorToHex(Color color)
{
    return scripthost::NewStringFromUtf16(ColorToHexText(color));
}

namespace
{
// Tests the digits by a round trip: decoded and encoded again, they must give the same six
// characters, ignoring case. A character that is not a hex digit does not come back as itself, so
// "[server]" stays ordinary text. The caller guarantees six characters from digitsAt on.
bool IsValidColourCode(const std::u16string& text, int32_t digitsAt)
{
    const std::u16string back = UITextTools::ColorToHexText(UITextTools::HexToColor(text, digitsAt));
    for (size_t i = 0; i < 6; ++i)
    {
        char16_t c = text[static_cast<size_t>(digitsAt) + i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != back[i])
            return false;
    }
    return true;
}
} // namespace

// Gives 3 for "[-]", 8 for a valid colour code and 0 for anything else. The opening bracket itself
// is not tested here, so callers check it first.
int32_t UITextTools::CodeLengthAt(const std::u16string& text, int32_t index)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (index < 0 || index + 2 >= length)
        return 0;
    if (text[static_cast<size_t>(index + 1)] == u'-')
        return text[static_cast<size_t>(index + 2)] == u']' ? 3 : 0;
    if (index + 7 < length && text[static_cast<size_t>(index + 7)] == u']')
        return IsValidColourCode(text, index + 1) ? 8 : 0;
    return 0;
}

// Moves index just past the code on success and leaves it untouched on failure. Loops that advance
// by themselves must therefore step back by one afterwards.
bool UITextTools::SkipCodeAt(const std::u16string& text, int32_t& index)
{
    if (index < 0 || index >= static_cast<int32_t>(text.size()) || text[static_cast<size_t>(index)] != u'[')
        return false;
    const int32_t n = CodeLengthAt(text, index);
    if (n == 0)
        return false;
    index += n;
    return true;
}

// Works like SkipCodeAt but also updates the stack; with a null stack it only skips. On failure
// neither index nor stack changes, and the bracket can be treated as a normal character.
bool UITextTools::ApplyCodeAt(const std::u16string& text, int32_t& index, GrowableList<Color>* stack, bool premultiply)
{
    if (stack == nullptr)
        return SkipCodeAt(text, index);
    const int32_t length = static_cast<int32_t>(text.size());
    if (index < 0 || index >= length || text[static_cast<size_t>(index)] != u'[')
        return false;
    if (index + 2 < length && text[static_cast<size_t>(index + 1)] == u'-')
    {
        if (text[static_cast<size_t>(index + 2)] != u']')
            return false;
        // The bottom entry is the base colour and is never popped, so a surplus "[-]" is consumed
        // without effect and the caller can still read the top.
        if (stack->count > 1)
            stack->RemoveAtIndex(stack->count - 1);
        index += 3;
        return true;
    }
    if (index + 7 < length && text[static_cast<size_t>(index + 7)] == u']')
    {
        if (!IsValidColourCode(text, index + 1))
            return false;
        Color c = HexToColor(text, index + 1);
        // Codes carry no alpha, so the new colour takes that of the enclosing one and faded text
        // stays faded across a colour change.
        c.a = stack->count > 0 ? (*stack)[stack->count - 1].a : 1.0f;
        // Interpolating from transparent black by the alpha scales the colour channels: red 1.0 at
        // alpha 0.5 is pushed as 0.5.
        if (premultiply && c.a != 1.0f)
            c = Color::Lerp(clearColor, c, c.a);
        stack->Append(c);
        index += 8;
        return true;
    }
    return false;
}

std::u16string UITextTools::RemoveCodes(const std::u16string& text)
{
    std::u16string out = text;
    size_t i = 0;
    while (i < out.size())
    {
        if (out[i] == u'[')
            if (const int32_t n = CodeLengthAt(out, static_cast<int32_t>(i)); n != 0)
            {
                // The position stays put after an erase because another code may now start there:
                // "[-][-]x" becomes "x".
                out.erase(i, static_cast<size_t>(n));
                continue;
            }
        ++i;
    }
    return out;
}

scripthost::ManagedString* UITextTools::RemoveCodes(scripthost::ManagedString* text)
{
    if (text == nullptr)
        return nullptr;
    return scripthost::NewStringFromUtf16(RemoveCodes(text->text));
}

// ---- Line helpers ----------------------------------------------------------------------------------------
void UITextTools::AlignLine(GrowableList<Vector3>* vertices, int32_t first, int32_t alignment, float printedWidth,
                            int32_t lineWidth)
{
    if (alignment == 0 || vertices == nullptr)
        return;
    float pad;
    if (alignment == 2)
        pad = std::max(0.0f, static_cast<float>(lineWidth) - printedWidth);
    else
    {
        pad = std::max(0.0f,
                       static_cast<float>(Mathf::RoundToInt((static_cast<float>(lineWidth) - printedWidth) * 0.5f)));
        // An odd line width has its middle on a half pixel. Width 101 with 41 printed gives 30 +
        // 0.5 = 30.5, while width 100 with 40 printed gives 30.
        if ((lineWidth & 1) != 0)
            pad += 0.5f;
    }
    for (int32_t i = std::max(first, 0); i < vertices->count; ++i)
        (*vertices)[i].x += pad;
}

void UITextTools::BreakLine(std::u16string& builder)
{
    // A trailing space turns into the line break, so it adds no width to the finished line. A
    // builder holding just one space keeps it and gets the break appended.
    if (builder.size() >= 2 && builder.back() == u' ')
        builder.back() = u'\n';
    else
        builder.push_back(u'\n');
}

// ---- Engine-font layout ----------------------------------------------------------------------------------
Vector2 UITextTools::MeasureDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size,
                                    int32_t style, bool codes)
{
    Vector2 result(0.0f, 0.0f);
    if (font == nullptr || text == nullptr || text->text.empty())
        return result;
    scripthost::ManagedString* measured = codes ? RemoveCodes(text) : text;
    font->RequestCharactersInTexture(measured, size, style);
    float x = 0.0f;
    float y = 0.0f;
    float widest = 0.0f;
    const float lineStep = static_cast<float>(size);
    for (char16_t ch : measured->text)
    {
        if (ch == u'\n')
        {
            widest = std::max(widest, x);
            x = 0.0f;
            y += lineStep;
        }
        else if (ch >= 32)
        {
            if (FindEngineGlyph(font, ch, size, style))
                x += glyphInfo.width;
            // Updated only by printable characters, so trailing line breaks add no height. At size
            // 20, "ab\nc" with widths 10, 12 and 8 measures 22 by 40.
            result = Vector2(std::max(widest, x), y + lineStep);
        }
    }
    return result;
}

// Walks back from the end and returns the index where the longest fitting tail starts. With glyphs
// 10 wide and a line width of 25, five characters leave budgets 15, 5 and -5, so the result is 3
// and two characters remain. Colour codes count as ordinary characters here.
int32_t UITextTools::FitTailDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size,
                                    int32_t style, int32_t lineWidth)
{
    if (font == nullptr || text == nullptr || text->text.empty() || lineWidth < 1)
        return 0;
    font->RequestCharactersInTexture(text, size, style);
    int32_t i = text->GetLength();
    int32_t budget = lineWidth;
    while (i > 0 && budget > 0)
    {
        --i;
        if (FindEngineGlyph(font, text->text[static_cast<size_t>(i)], size, style))
            budget -= TruncateToInt(glyphInfo.width);
    }
    // The last character taken overshot the width and is given back; a budget of exactly zero
    // keeps it.
    if (budget < 0)
        ++i;
    return i;
}

bool UITextTools::WrapDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size, int32_t style,
                              int32_t width, int32_t height, int32_t maxLines, bool /*codes*/,
                              scripthost::ManagedString*& result)
{
    if (width < 1 || height < 1)
    {
        result = scripthost::NewEmptyString();
        return false;
    }
    // A size below 1 would divide by zero: such a font gives one pixel per line step.
    const int32_t lineLimit = std::min(maxLines < 1 ? 999999 : maxLines, height / std::max(size, 1));
    if (lineLimit == 0)
    {
        result = scripthost::NewEmptyString();
        return false;
    }
    const std::u16string& s = TextOf(text);
    if (font != nullptr)
        font->RequestCharactersInTexture(text, size, style);

    std::u16string builder;
    const int32_t length = static_cast<int32_t>(s.size());
    // Text before start is already in the builder; from start to offset lies the word being
    // measured. lineIsEmpty means that no complete word has been put on the current line yet,
    // which decides between moving a word down and cutting it.
    int32_t start = 0;
    int32_t remaining = width;
    char16_t previous = 0;
    bool lineIsEmpty = true;
    const bool multiline = maxLines != 1;
    int32_t lineCount = 1;
    auto append = [&](int32_t from, int32_t toInclusive)
    {
        if (toInclusive >= from)
            builder.append(s, static_cast<size_t>(from), static_cast<size_t>(toInclusive - from + 1));
    };

    int32_t offset = 0;
    for (; offset < length; ++offset)
    {
        const char16_t ch = s[static_cast<size_t>(offset)];
        if (ch == u'\n')
        {
            if (!multiline || lineCount == lineLimit)
                break;
            remaining = width;
            if (start < offset)
                append(start, offset);
            else
                builder.push_back(u'\n');
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            previous = 0;
            continue;
        }
        // A space ends the word, which is committed together with that space. Its width is still
        // charged below.
        if (ch == u' ' && previous != u' ' && start < offset)
        {
            append(start, offset);
            lineIsEmpty = false;
            start = offset + 1;
            previous = ch;
        }
        if (int32_t at = offset; SkipCodeAt(s, at))
        {
            // Codes take no width but stay in the output, since start does not move. The loop's
            // increment makes up for the minus one.
            offset = at - 1;
            continue;
        }
        int32_t glyphWidth = 0;
        if (font != nullptr && FindEngineGlyph(font, ch, size, style))
            glyphWidth = Mathf::RoundToInt(glyphInfo.width);
        remaining -= glyphWidth;
        if (remaining >= 0)
        {
            previous = ch;
            continue;
        }
        // The word overflows a line that already holds others, so it moves down whole: its leading
        // spaces are dropped and offset goes back to measure it again at full width. Because
        // lineIsEmpty is now true, a word too wide for any line is cut next time instead of
        // rewinding forever.
        if (!lineIsEmpty && multiline && lineCount < lineLimit)
        {
            while (start < length && s[static_cast<size_t>(start)] == u' ')
                ++start;
            lineIsEmpty = true;
            remaining = width;
            offset = start - 1;
            previous = 0;
            ++lineCount;
            BreakLine(builder);
            continue;
        }
        // No earlier word to break after, or no line left: the text is cut just before the
        // character that did not fit.
        append(start, offset - 1);
        start = offset;
        if (!multiline || lineCount == lineLimit)
            break;
        BreakLine(builder);
        lineIsEmpty = true;
        ++lineCount;
        if (ch == u' ')
        {
            start = offset + 1;
            remaining = width;
        }
        else
            remaining = width - glyphWidth;
        previous = 0;
    }
    if (start < offset)
        append(start, std::min(offset, length) - 1);
    result = scripthost::NewStringFromUtf16(builder);
    // Single-line mode returns true even if the text was cut to the width.
    if (!multiline || offset >= length)
        return true;
    if (maxLines < 1)
        return false;
    return lineCount <= maxLines;
}

void UITextTools::EmitDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size, int32_t style,
                              Color32 color, bool codes, int32_t alignment, int32_t lineWidth, bool premultiply,
                              GrowableList<Vector3>* vertices, GrowableList<Vector2>* uvs,
                              GrowableList<Color32>* colors)
{
    if (font == nullptr || text == nullptr || text->text.empty())
        return;
    font->RequestCharactersInTexture(scripthost::NewStringFromUtf8(GlyphProbeText), size, style);
    float baseline = static_cast<float>(size);
    // The baseline comes from the measured "j" where the font has one: at size 20 with its top
    // edge at -4 it is 16. Otherwise the size itself is used.
    if (FindEngineGlyph(font, u'j', size, style))
        baseline = static_cast<float>(size) + glyphInfo.vert.get_y() + glyphInfo.vert.get_height();
    font->RequestCharactersInTexture(text, size, style);

    GrowableList<Color>* stack = GetColorStack();
    // The base colour goes in first, so codes have an alpha to inherit and the stack top can be
    // read after each one.
    stack->Append(Color(color));
    int32_t lineStart = vertices->count;
    int32_t x = 0;
    int32_t y = 0;
    const std::u16string& s = text->text;
    const int32_t length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t ch = s[static_cast<size_t>(i)];
        if (ch == u'\n')
        {
            if (alignment != 0)
            {
                AlignLine(vertices, lineStart, alignment, static_cast<float>(x), lineWidth);
                lineStart = vertices->count;
            }
            x = 0;
            y += size;
            continue;
        }
        if (ch < 32)
            continue;
        if (int32_t at = i; codes && ApplyCodeAt(s, at, stack, premultiply))
        {
            color = Color32((*stack)[stack->count - 1]);
            i = at - 1;
            continue;
        }
        if (!FindEngineGlyph(font, ch, size, style))
            continue;
        const ZorvaEngine::CharacterInfo& g = glyphInfo;
        const float left = static_cast<float>(x) + g.vert.get_x();
        // Lines run downwards into negative y. With baseline 16, a glyph on the second line (y =
        // 20) whose top edge is at 14 starts at 14 - 20 - 16 = -22.
        const float top = g.vert.get_y() + g.vert.get_height() - static_cast<float>(y) - baseline;
        const float right = left + g.vert.get_width();
        const float bottom = top - g.vert.get_height();
        const Vector2 u0(g.uv.get_x(), g.uv.get_y());
        const Vector2 u1(g.uv.get_x() + g.uv.get_width(), g.uv.get_y() + g.uv.get_height());
        // The pen moves by whole pixels and drops the fraction, so a width of 7.9 advances 7.
        x += TruncateToInt(g.width);
        for (int k = 0; k < 4; ++k)
            colors->Append(color);
        // A flipped glyph lies turned in the texture, so u runs down the quad and v across it.
        // Both orders match the vertices below: top right, top left, bottom left, bottom right.
        if (g.flipped != 0)
        {
            uvs->Append(Vector2(u0.x, u1.y));
            uvs->Append(Vector2(u0.x, u0.y));
            uvs->Append(Vector2(u1.x, u0.y));
            uvs->Append(Vector2(u1.x, u1.y));
        }
        else
        {
            uvs->Append(Vector2(u1.x, u0.y));
            uvs->Append(Vector2(u0.x, u0.y));
            uvs->Append(Vector2(u0.x, u1.y));
            uvs->Append(Vector2(u1.x, u1.y));
        }
        vertices->Append(Vector3(right, top, 0.0f));
        vertices->Append(Vector3(left, top, 0.0f));
        vertices->Append(Vector3(left, bottom, 0.0f));
        vertices->Append(Vector3(right, bottom, 0.0f));
    }
    // The last line usually has no line break to trigger its alignment inside the loop.
    if (alignment != 0 && lineStart < vertices->count)
        AlignLine(vertices, lineStart, alignment, static_cast<float>(x), lineWidth);
    // The stack is shared, so leftover colours from unclosed codes would otherwise carry into the
    // next text.
    stack->MakeEmpty();
}

void UITextTools::DeclareScriptMembers(scripthost::ClassBuilder<UITextTools>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using T = UITextTools;
    c.Field<&T::clearColor>("clearColor", kPrivate).Field<&T::colorStack>("colorStack", kPrivate);
}
} // namespace Toolkit
