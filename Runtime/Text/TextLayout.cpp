/*
 * Turns a text into one quad per character, index lists per material, cursor positions and line
 * records. Generate calls Prepare, which parses markup and sizes the arrays, and then Run, which
 * hands each character to the glyph, space, tab or line break step. These steps share the cursor
 * and the starts of the current line and word. Characters are placed provisionally and moved again
 * when their line wraps, is aligned or proves taller than the base line. Prepare does not reset
 * the format stack, tag cursor or line records, so an object serves one Generate.
 */
#include "Runtime/Text/TextLayout.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <limits>

TextLayout::TextLayout(const UTF16String& text, Font& font, ColorRGBA32 color, int fontSize, Vector2f extents,
                       bool richText, int fontStyle, float lineSpacing, int alignment, int tabSize, bool pixelCorrect,
                       float scale, TextVertexArray& vertices)
    : m_Vertices(vertices), m_Font(font), m_Text(text), m_Alignment(alignment), m_WrapWidth(extents.x),
      m_MaxHeight(extents.y), m_RichText(richText), m_PixelCorrect(pixelCorrect), m_FontStyle(fontStyle),
      m_TabSize(tabSize), m_LineSpacing(lineSpacing), m_Scale(scale)
{
    const int requested = fontSize != 0 ? fontSize : font.GetFontSize();
    // Rounded to the nearest whole size: 20 at scale 0.75 gives 15, 15 at scale 0.5 gives 8.
    m_BaseSize = static_cast<int>(std::floor(static_cast<float>(requested) * scale + 0.5f));
    TextFormat base;
    base.style = fontStyle;
    base.color = color;
    base.size = m_BaseSize;
    base.material = 0;
    // This base entry is never popped by a closing tag, so there is a current format even after
    // unbalanced markup.
    m_FormatStack.push_back(base);
}

float TextLayout::Round(float value) const
{
    return m_PixelCorrect ? std::floor(value + 0.5f) : value;
}

bool TextLayout::Prepare()
{
    const uint16_t* text = m_Text.text;
    const int length = m_Text.length;
    if (m_RichText)
        m_Tags = RichTextParser::Parse(text, length, m_Scale);

    m_MaterialCount = 1;
    // Starts at the largest int so that without size tags the base size wins the minimum taken for
    // the line height below.
    int minSize = std::numeric_limits<int>::max();
    for (RichTextTag& tag : m_Tags)
    {
        if ((tag.flags & kRichTextSize) != 0)
            minSize = std::min(minSize, tag.size == 0 ? m_BaseSize : tag.size);
        if ((tag.flags & (kRichTextMaterial | kRichTextImage)) != 0)
        {
            // The index is corrected in the tag itself, because ApplyTextFormatTag later copies it
            // into the format that selects the index list.
            if (tag.material >= kTextMaxMaterials)
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.", kTextMaxMaterials).c_str());
                tag.material = 0;
            }
            // A negative index would name no index list.
            if (tag.material < 0)
                tag.material = 0;
            m_MaterialCount = std::max(m_MaterialCount, tag.material + 1);
        }
    }

    // Comes after parsing so that sizes and styles set by markup are requested too, and before the
    // glyph data is read.
    m_Font.RequestCharacters(text, length, m_BaseSize, m_FontStyle, m_Tags);

    // The smallest size in the text sets the base height: base size 20 with a size 12 tag uses the
    // spacing of 12. Lines with larger characters are raised from there as they are laid out.
    m_BaseLineHeight = Round(m_Font.GetLineSpacing(std::min(m_BaseSize, minSize)) * m_LineSpacing);
    m_LineHeight = m_BaseLineHeight;
    m_CursorX = m_CursorY = m_CursorZ = 0.0f;

    m_CharCount = std::min(length, kTextMaxCharacters);
    // One entry more than there are characters, for the line break Run adds at the end: "abc"
    // needs 4 entries and 16 vertices.
    const size_t entries = static_cast<size_t>(m_CharCount) + 1;
    m_Heights.assign(entries, 0.0f);
    m_Positions.assign(entries, Vector2f());
    m_Advances.assign(entries, 0.0f);
    m_Vertices.resize(entries * 4);
    m_WritePosition = 0;

    m_Kerning.assign(m_Font.GetKerningValues().begin(), m_Font.GetKerningValues().end());
    // FindKerning searches this list by bisection, so it must be sorted by pair. The stable sort
    // keeps the font's order among duplicates, of which the first is used.
    std::stable_sort(m_Kerning.begin(), m_Kerning.end(),
                     [](const KerningEntry& a, const KerningEntry& b) { return a.first < b.first; });
    return m_BaseLineHeight <= m_MaxHeight;
}

bool TextLayout::Generate(bool stopEarly)
{
    // Prepare reports whether a single base line fits the height. Without stopEarly the layout
    // runs regardless.
    if (!Prepare() && stopEarly)
        return false;
    return Run();
}

bool TextLayout::Run()
{
    for (int i = 0; i <= m_CharCount; ++i)
    {
        // Must come first: it may move i past markup, and the position and character below belong
        // to the new i.
        ApplyMarkupAt(i);
        m_Positions[i] = Vector2f(m_CursorX, m_CursorY);
        // The end of the text is treated as a line break, so the last line is aligned, measured
        // and recorded like the others.
        const int c = i == m_CharCount ? '\n' : m_Text.text[i];
        if (c == '\t')
        {
            AddTab(i);
        }
        else if (c == ' ')
        {
            AddSpace(i);
        }
        else if (c == '\n')
        {
            // False means no further line fits. At the end of the text none is needed, so that
            // still counts as success.
            if (!AddLineBreak(i))
                return i == m_CharCount;
        }
        else if (!AddGlyph(i, c))
        {
            return false;
        }
    }
    return true;
}

// Gives a character that draws nothing four vertices in one point. Character k must always own
// vertices 4k to 4k + 3, since MoveCharacters and the index lists rely on it.
void TextLayout::WriteBlankQuad(int i)
{
    UIVertex blank;
    blank.position = Vector3f(m_CursorX, m_CursorY, m_CursorZ);
    blank.color = Top().color;
    const size_t first = static_cast<size_t>(i) * 4;
    for (size_t k = 0; k < 4; ++k)
        m_Vertices[first + k] = blank;
    m_WritePosition = i * 4 + 4;
}

// Both ends are included, and last below first moves nothing. Cursor positions move along with the
// quads so that they stay on their characters.
void TextLayout::MoveCharacters(int first, int last, float dx, float dy)
{
    for (int k = first; k <= last; ++k)
    {
        for (size_t v = 0; v < 4; ++v)
        {
            Vector3f& position = m_Vertices[static_cast<size_t>(k) * 4 + v].position;
            position.x += dx;
            position.y += dy;
        }
        m_Positions[k].x += dx;
        m_Positions[k].y += dy;
    }
}

float TextLayout::MaxHeight(int first, int last) const
{
    float height = m_Heights[first];
    for (int k = first + 1; k <= last; ++k)
        height = std::max(height, m_Heights[k]);
    return height;
}

float TextLayout::FirstLineOffset(float lineHeight) const
{
    const int fontSize = m_Font.GetFontSize();
    // Without a font size the division below would be by zero, so the first line is not shifted.
    if (fontSize == 0 || m_Font.GetLineSpacingValue() == 0.0f)
        return 0.0f;
    // The ascent times the relative growth in size: ascent 18, font size 20 and a line height
    // matching size 30 give 18 * (1.5 - 1) = 9. A smaller line gives a shift of the opposite sign.
    return Round(m_Font.GetAscent() * (m_Font.LineHeightToFontSize(lineHeight) / static_cast<float>(fontSize) - 1.0f));
}

float TextLayout::FindKerning(int first, int second) const
{
    KerningPair key;
    key.first = static_cast<uint16_t>(first);
    key.second = static_cast<uint16_t>(second);
    auto at = std::lower_bound(m_Kerning.begin(), m_Kerning.end(), key,
                               [](const KerningEntry& entry, const KerningPair& pair) { return entry.first < pair; });
    // The search yields the first entry not below the pair, which may be a different pair, so
    // equality is checked.
    if (at == m_Kerning.end() || !(at->first == key))
        return 0.0f;
    // Stored for the font's own size and scaled to the base size, not to a size set by markup: -2
    // at font size 20 becomes -4 at base size 40.
    float k = at->second;
    const int fontSize = m_Font.GetFontSize();
    // A font without its own size (a static font through the text generator) keeps its kerning unscaled.
    if (m_BaseSize != 0 && fontSize != 0)
        k = Round(k * static_cast<float>(m_BaseSize) / static_cast<float>(fontSize));
    return k;
}

void TextLayout::ApplyMarkupAt(int& i)
{
    // A loop, because tags can follow each other directly: both tags of "<b><i>x" are consumed in
    // one call, which leaves i at the x.
    while (m_TagCursor < m_Tags.size() && i >= m_Tags[m_TagCursor].start)
    {
        const RichTextTag& tag = m_Tags[m_TagCursor];
        const int first = i;
        i += tag.length;
        if (i > m_CharCount)
        {
            // Markup cut off by the character limit: its characters draw nothing and the text ends.
            i = m_CharCount;
            for (int k = first; k < m_CharCount; ++k)
            {
                WriteBlankQuad(k);
                m_Positions[k] = Vector2f(m_CursorX, m_CursorY);
                m_Heights[k] = m_LineHeight;
            }
            m_Heights[m_CharCount] = m_LineHeight;
            ++m_TagCursor;
            return;
        }
        // Markup characters keep their entries but take no room: blank quads, zero advance and the
        // cursor position of what follows.
        for (int k = first; k < i; ++k)
        {
            WriteBlankQuad(k);
            m_Heights[k] = m_LineHeight;
            m_Positions[k] = Vector2f(m_CursorX, m_CursorY);
            m_Advances[k] = 0.0f;
        }
        ApplyTextFormatTag(m_FormatStack, tag);
        // An image is drawn in the quad of its tag's last character, so the tag needs at least one
        // character.
        if ((tag.flags & kRichTextImage) != 0 && (tag.flags & kRichTextClosing) == 0 && tag.length > 0)
        {
            const TextFormat& top = Top();
            const int fontSize = m_Font.GetFontSize();
            const float ascent = m_Font.GetAscent();
            float h = ascent;
            if (fontSize != 0)
            {
                const int s = top.size != 0 ? top.size : fontSize;
                h = ascent * static_cast<float>(s) / static_cast<float>(fontSize);
            }
            // The width follows the proportions of the tag's rectangle: height 18 with a rectangle
            // 0.5 wide and 0.25 high gives 36. A rectangle without height gives width 0.
            const float w = tag.height != 0.0f ? h * tag.width / tag.height : 0.0f;
            const int last = i - 1;
            const size_t v = static_cast<size_t>(last) * 4;
            const float left = m_CursorX;
            const float right = m_CursorX + w;
            const float top_ = m_CursorY + ascent - h;
            const float bottom = m_CursorY + ascent;
            m_Vertices[v + 0].position = Vector3f(left, top_, m_CursorZ);
            m_Vertices[v + 0].uv = Vector2f(tag.x, tag.y + tag.height);
            m_Vertices[v + 1].position = Vector3f(right, top_, m_CursorZ);
            m_Vertices[v + 1].uv = Vector2f(tag.x + tag.width, tag.y + tag.height);
            m_Vertices[v + 2].position = Vector3f(right, bottom, m_CursorZ);
            m_Vertices[v + 2].uv = Vector2f(tag.x + tag.width, tag.y);
            m_Vertices[v + 3].position = Vector3f(left, bottom, m_CursorZ);
            m_Vertices[v + 3].uv = Vector2f(tag.x, tag.y);
            for (size_t k = 0; k < 4; ++k)
                m_Vertices[v + k].color = top.color;
            TextIndexList& indices = m_Indices[static_cast<size_t>(top.material)];
            const uint16_t base = static_cast<uint16_t>(v);
            for (uint16_t offset : {1, 2, 0, 2, 3, 0})
                indices.push_back(static_cast<uint16_t>(base + offset));
            m_CursorX += Round(w);
            m_LineWidth = m_CursorX;
            m_LineHeight = std::max(m_LineHeight, w);
        }
        ++m_TagCursor;
    }
    // Done for each character, tag or not: the height entry has to reflect the format in force at
    // i before a glyph or line break reads it.
    if (i <= m_CharCount)
        m_Heights[i] = Round(m_Font.GetLineSpacing(Top().size) * m_LineSpacing);
}

bool TextLayout::AddGlyph(int i, int c)
{
    const TextFormat& top = Top();
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(c, top.size, top.style, vert, uv, flipped);
    const float advance = Round(m_Font.GetCharacterWidth(c, top.size, top.style));
    m_Advances[i] = advance;
    if (m_PixelCorrect)
    {
        vert.x = Round(vert.x);
        vert.y = Round(vert.y);
        vert.width = Round(vert.width);
        vert.height = Round(vert.height);
    }
    // -1 means that no glyph has been placed yet. The kerning moves the cursor before the quad is
    // built from it.
    if (!m_Kerning.empty() && m_PrevChar != -1)
        m_CursorX += FindKerning(m_PrevChar, c);

    const float x0 = m_CursorX + vert.x;
    const float x1 = x0 + vert.width;
    // The glyph rectangle measures upwards while the layout's y grows downwards, hence the
    // subtraction.
    const float yTop = m_CursorY - vert.y;
    const float yBottom = m_CursorY - (vert.y + vert.height);
    const size_t v = static_cast<size_t>(i) * 4;
    Vector2f uvTopLeft(uv.x, uv.y + uv.height);
    Vector2f uvBottomRight(uv.x + uv.width, uv.y);
    // A flipped glyph lies transposed in the texture: exchanging corners 0 and 2 and leaving 1 and
    // 3 turns it upright.
    if (flipped)
        std::swap(uvTopLeft, uvBottomRight);
    m_Vertices[v + 0].position = Vector3f(x0, yTop, m_CursorZ);
    m_Vertices[v + 0].uv = uvTopLeft;
    m_Vertices[v + 1].position = Vector3f(x1, yTop, m_CursorZ);
    m_Vertices[v + 1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
    m_Vertices[v + 2].position = Vector3f(x1, yBottom, m_CursorZ);
    m_Vertices[v + 2].uv = uvBottomRight;
    m_Vertices[v + 3].position = Vector3f(x0, yBottom, m_CursorZ);
    m_Vertices[v + 3].uv = Vector2f(uv.x, uv.y);
    for (size_t k = 0; k < 4; ++k)
        m_Vertices[v + k].color = top.color;
    m_WritePosition = i * 4 + 4;
    TextIndexList& indices = m_Indices[static_cast<size_t>(top.material)];
    // Indices are 16 bits wide, so four times the character count has to stay within 65536.
    const uint16_t base = static_cast<uint16_t>(v);
    for (uint16_t offset : {1, 2, 0, 2, 3, 0})
        indices.push_back(static_cast<uint16_t>(base + offset));

    m_LineHeight = std::max(m_LineHeight, m_Heights[i]);

    // The character is already placed on the old line when the overflow is noticed, so the moves
    // below include i. A wrap width of 0 or less turns wrapping off.
    if (m_WrapWidth > 0.0f && m_CursorX + advance > m_WrapWidth)
    {
        if (m_WordStart == m_LineStart)
        {
            // The word fills the whole line: break it before this character.
            m_WordStart = i;
            m_WordWidth = 0.0f;
            m_SpaceRunStartX = m_WordStartX = m_CursorX;
        }
        // The finished line ends just before the carried word. In a box narrower than one
        // character that range is empty, so the height at the line start is used.
        const float finishedHeight =
            m_WordStart > m_LineStart ? MaxHeight(m_LineStart, m_WordStart - 1) : m_Heights[m_LineStart];
        if (m_FirstLine && m_Font.IsDynamic())
        {
            m_FirstLineOffset = FirstLineOffset(finishedHeight);
            MoveCharacters(m_LineStart, i, 0.0f, m_FirstLineOffset);
            m_CursorY += m_FirstLineOffset;
            m_FirstLine = false;
        }
        else if (finishedHeight > m_BaseLineHeight)
        {
            // The line was placed as if it had the base height, so a taller one moves down by the
            // excess: 24 against 20 moves it by 4. The cursor follows, or the next line would
            // overlap.
            const float shift = finishedHeight - m_BaseLineHeight;
            MoveCharacters(m_LineStart, i, 0.0f, shift);
            m_CursorY += shift;
        }
        const float nextHeight = MaxHeight(m_WordStart, i);
        m_LineHeight = nextHeight;
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(nextHeight);
        // Measured to where the trailing spaces began, so that they do not pull a centred or
        // right-aligned line aside.
        AlignLine(m_SpaceRunStartX, m_LineStart, m_WordStart - m_LineStart);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
        m_CursorY += nextHeight;
        // The first line's offset is in the cursor but not part of the text height, so it is taken
        // out, as in GetTextRect.
        if (m_CursorY + nextHeight - m_FirstLineOffset > m_MaxHeight)
        {
            // The carried word does not fit: its quads, and the indices that draw them, are taken back.
            m_WritePosition = m_WordStart * 4;
            const uint16_t firstTaken = static_cast<uint16_t>(m_WritePosition);
            for (TextIndexList& list : m_Indices)
            {
                // A quad adds six indices and the last of them is its first vertex, so this one
                // comparison tells whether the whole quad belongs to the carried word.
                while (list.size() >= 6 && list[list.size() - 1] >= firstTaken)
                    list.resize(list.size() - 6);
            }
            return false;
        }
        // Brings the carried word to the start of the new line: with the word starting at 60 and
        // the cursor at 90, they end up at 0 and 30. It must follow AlignLine, which shifts only
        // the finished line.
        MoveCharacters(m_WordStart, i, -m_WordStartX, nextHeight);
        m_CursorX -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_WordStart;
        m_WordStartX = 0.0f;
        m_SpaceRunWidth = 0.0f;
    }

    m_CursorX += advance;
    m_WordWidth += advance;
    // Pending spaces join the line width only once a glyph follows them, so trailing spaces are
    // not counted.
    m_LineWidth += advance + m_SpaceRunWidth;
    m_SpaceRunWidth = 0.0f;
    m_PrevChar = c;
    return true;
}

void TextLayout::AddSpace(int i)
{
    WriteBlankQuad(i);
    const float advance = m_Font.GetCharacterWidth(' ', Top().size, Top().style);
    m_Advances[i] = advance;
    // A width of 0 means no run is open; further spaces in a run leave its start alone.
    if (m_SpaceRunWidth == 0.0f)
        m_SpaceRunStartX = m_CursorX;
    m_SpaceRunWidth += advance;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_CursorX += advance;
    m_WordStartX = m_CursorX;
}

void TextLayout::AddTab(int i)
{
    if (m_SpaceRunWidth == 0.0f)
        m_SpaceRunStartX = m_CursorX;
    // Spaces before a tab are already covered by the distance to the stop, so they must not be
    // added to the line width again.
    m_SpaceRunWidth = 0.0f;
    m_Advances[i] = 0.0f;
    // Stops are multiples of the tab size strictly beyond the cursor: with tab size 4, a cursor at
    // 10 or at 8 goes to 12.
    const float tabSize = static_cast<float>(m_TabSize);
    // A tab size of 0 puts every stop at x = 0.
    const float stop = m_TabSize != 0 ? tabSize * (std::floor(m_CursorX / tabSize) + 1.0f) : 0.0f;
    // A stop beyond the wrap width ends the line before the tab, and the next line starts after
    // it, indented by one tab size.
    if (m_WrapWidth > 0.0f && stop > m_WrapWidth)
    {
        WriteBlankQuad(i);
        AlignLine(m_LineWidth, m_LineStart, i - m_LineStart);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(m_LineHeight);
        m_LineHeight = m_BaseLineHeight;
        m_CursorY += m_BaseLineHeight;
        m_CursorX = m_LineWidth = tabSize;
        m_WordStart = m_LineStart = i + 1;
        m_MaxLineWidth = std::max(m_MaxLineWidth, tabSize);
        return;
    }
    m_CursorX = m_LineWidth = stop;
    WriteBlankQuad(i);
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_CursorX;
}

bool TextLayout::AddLineBreak(int i)
{
    WriteBlankQuad(i);
    m_Advances[i] = 0.0f;
    // The + 1 includes the break itself, so the cursor position at the line's end is aligned too.
    AlignLine(m_LineWidth, m_LineStart, i - m_LineStart + 1);
    float h = 0.0f;
    if (m_FirstLine && m_Font.IsDynamic())
    {
        m_FirstLineOffset = FirstLineOffset(m_LineHeight);
        MoveCharacters(m_LineStart, i, 0.0f, m_FirstLineOffset);
        m_FirstLine = false;
        h = m_BaseLineHeight + m_FirstLineOffset;
        m_CursorY += h;
    }
    else
    {
        if (m_LineHeight > m_BaseLineHeight)
            MoveCharacters(m_LineStart, i, 0.0f, m_LineHeight - m_BaseLineHeight);
        h = m_LineHeight;
        // m_FirstLine is cleared only for dynamic fonts, so with other fonts this adjustment never
        // applies.
        if (!m_FirstLine && m_LineHeight == m_BaseLineHeight)
        {
            // A line without glyphs takes the height of its break's format.
            h = m_Heights[i];
            m_LineHeight = h;
        }
        m_CursorY += h;
    }
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(h);
    m_LineHeight = m_BaseLineHeight;
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    // Asks whether another base line would fit: with height 50 and lines of 20, the cursor at 20
    // goes on (40) and at 40 stops (60).
    if (m_CursorY + m_BaseLineHeight - m_FirstLineOffset > m_MaxHeight)
        return false;
    m_CursorX = m_LineWidth = m_SpaceRunWidth = 0.0f;
    // The word's x and width may keep old values: while word and line start coincide, a wrap sets
    // both anew, and a space or tab does so too.
    m_WordStart = m_LineStart = i + 1;
    return true;
}

// Lines are aligned about x = 0: a width of 80 shifts a centred line by -40 and a right-aligned
// one by -80. Left alignment moves nothing.
void TextLayout::AlignLine(float width, int first, int count)
{
    float shift = 0.0f;
    if (m_Alignment == 1)
        shift = -Round(width / 2.0f);
    else if (m_Alignment == 2)
        shift = -width;
    else
        return;
    if (count > 0)
        MoveCharacters(first, first + count - 1, shift, 0.0f);
}

Rectf TextLayout::GetTextRect() const
{
    Rectf rect;
    rect.y = 0.0f;
    // The cursor stands below the last finished line; the first line's offset is left out because
    // it moves the text without making it taller.
    rect.height = m_CursorY - m_FirstLineOffset;
    switch (m_Alignment)
    {
    case 0:
        rect.x = 0.0f;
        rect.width = Round(m_MaxLineWidth);
        break;
    case 1:
        if (m_PixelCorrect)
        {
            // The rectangle matches the shift of AlignLine: a width of 81 gives x = -41 here, and
            // -40.5 without pixel correction.
            rect.x = -std::floor(m_MaxLineWidth / 2.0f + 0.5f);
            rect.width = std::floor(m_MaxLineWidth + 0.5f);
        }
        else
        {
            rect.x = -(m_MaxLineWidth / 2.0f);
            rect.width = m_MaxLineWidth;
        }
        break;
    case 2:
        rect.x = Round(-m_MaxLineWidth);
        rect.width = std::fabs(rect.x);
        break;
    default:
        rect.x = 0.0f;
        rect.width = 0.0f;
        break;
    }
    return rect;
}
