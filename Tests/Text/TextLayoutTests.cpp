// The text layout over a static font with hand-made glyphs (so every number is known): tab stops, kerning
// across spaces, word wrap and its line records, alignment of lines with trailing spaces, the height limit,
// material limits, inline images, and the neutral results where a font's size or line spacing is 0.
#include "Runtime/Text/TextLayout.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace
{
// Letters advance 6 and draw a 6 x 8 box hanging from the line top; 'W' advances 30; a space advances 3.
// Line spacing 12, ascent 8, font size 10; kerning (A, V) = -2.
void FillTestGlyphs(Font& font)
{
    // The glyphs are gathered in a local list first because the font takes the whole table in one
    // SetCharacterInfos call.
    core::vector<CharacterInfo> glyphs;
    const auto add = [&glyphs](int code, float advance, Rectf vert)
    {
        CharacterInfo glyph;
        glyph.index = static_cast<uint32_t>(code);
        // The negative height makes the box hang down from the line top. In the results y grows
        // downwards, so a height of -8 reads as corners at y = 0 and y = 8.
        glyph.vert = vert;
        glyph.uv = Rectf(0.25f, 0.5f, 0.125f, -0.25f);
        glyph.width = advance;
        glyphs.push_back(glyph);
    };
    for (int c = 'a'; c <= 'z'; ++c)
        add(c, 6.0f, Rectf(0.0f, 0.0f, 6.0f, -8.0f));
    // 'W' is skipped here and added below with its own width, so a letter has a single record in
    // the table.
    for (int c = 'A'; c <= 'Z'; ++c)
        if (c != 'W')
            add(c, 6.0f, Rectf(0.0f, 0.0f, 6.0f, -8.0f));
    add('W', 30.0f, Rectf(0.0f, 0.0f, 30.0f, -8.0f));
    // The empty box makes a space advance the cursor without drawing. It still takes four vertices
    // in a run but adds no indices, which is why the expected index lists jump over it.
    add(' ', 3.0f, Rectf());
    font.SetCharacterInfos(glyphs);
    font.GetKerningValues().push_back(KerningEntry{KerningPair{'A', 'V'}, -2.0f});
}

// The cases fill this struct by position, as in {20.0f, 1000.0f, 2} for wrap width, height limit
// and alignment. Reordering the fields would silently change what those cases test.
struct LayoutSettings
{
    // 0 turns wrapping off: the cases without a wrap width stay on one line until a line break in
    // the text.
    float wrapWidth = 0.0f;
    float maxHeight = 1000.0f;
    // 0 puts the left edge of a line at x = 0, 1 puts its centre there and 2 its right edge, so
    // lines aligned by 1 or 2 have negative x values.
    int alignment = 0;
    int tabSize = 4;
    bool richText = false;
    bool pixelCorrect = true;
};

std::string Number(float v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// What a caller reads of a run, one line per character (vertex 0 and vertex 2, i.e. the top-left and the
// bottom-right corner), then the index lists, the line records and the rectangle.
std::string DescribeLayout(const TextLayout& layout, const TextVertexArray& vertices, bool prepared, bool ran)
{
    std::ostringstream out;
    out << "prepare " << prepared << " run " << ran << " vertices " << layout.GetVertexCount() << "\n";
    // The bound is the layout's own vertex count, four per character. It includes the virtual line
    // break that ends a completed run, so "a" gives two lines here, and it leaves out characters
    // that were taken back.
    for (int i = 0; i * 4 < layout.GetVertexCount(); ++i)
    {
        const Vector3f& a = vertices[static_cast<size_t>(i) * 4].position;
        const Vector3f& b = vertices[static_cast<size_t>(i) * 4 + 2].position;
        out << i << ": " << Number(a.x) << "," << Number(a.y) << " " << Number(b.x) << "," << Number(b.y) << "\n";
    }
    // An index list belongs to one material. A drawn character k adds the six indices 4k+1, 4k+2,
    // 4k, 4k+2, 4k+3, 4k, so the third character starts with 9 10 8.
    for (int m = 0; m < layout.GetMaterialCount(); ++m)
    {
        out << "indices " << m << ":";
        for (uint16_t index : layout.GetIndices(m))
            out << " " << index;
        out << "\n";
    }
    out << "lines:";
    // A line record is printed as first character/height: "0/12 3/12" means that the second line
    // starts at character 3. Starts and heights are parallel lists read with the same index.
    for (size_t l = 0; l < layout.GetLineStarts().size(); ++l)
        out << " " << layout.GetLineStarts()[l] << "/" << Number(layout.GetLineHeights()[l]);
    const Rectf rect = layout.GetTextRect();
    out << "\nrect " << Number(rect.x) << " " << Number(rect.y) << " " << Number(rect.width) << " "
        << Number(rect.height) << "\n";
    return out.str();
}

class TextLayoutTest : public FontTest
{
  protected:
    Font* MakeTestFont()
    {
        Font* font = Make<Font>();
        font->SetFontSize(10);
        font->SetLineSpacing(12.0f);
        font->SetAscent(8.0f);
        FillTestGlyphs(*font);
        return font;
    }

    // Lays the text out at requested size 0, which leaves the font at its own size of 10, and
    // returns the description that the cases compare with.
    std::string Layout(Font& font, const char* text, const LayoutSettings& s)
    {
        TextVertexArray vertices;
        TextLayout layout(UTF16String(text), font, ColorRGBA32(255, 255, 255, 255), 0,
                          Vector2f(s.wrapWidth, s.maxHeight), s.richText, 0, 1.0f, s.alignment, s.tabSize,
                          s.pixelCorrect, 1.0f, vertices);
        // The two steps are called one by one so that both results show up in the description. Run
        // is called even after Prepare has returned false: with a height limit of 10 and a base
        // line of 12 the result is "prepare 0 run 1", and the glyphs are still laid out.
        const bool prepared = layout.Prepare();
        const bool ran = layout.Run();
        return DescribeLayout(layout, vertices, prepared, ran);
    }
};

struct LayoutCase
{
    const char* name;
    const char* text;
    LayoutSettings settings;
    const char* expected;
};

// The rectangle is compared as well as the vertices because the two can differ. In "A V" the
// cursor reaches 6 + 3 = 9 and kerning pulls 'V' back to 7, yet the rectangle is 15 wide, the sum
// of the plain advances. In the right-aligned "ab  cd" the first line starts at -12, the width of
// "ab", while the rectangle starts at -18 because it counts the two spaces.
TEST_F(TextLayoutTest, StringsAndSettingsLayOutAsExpected)
{
    // One font serves all the cases; they differ only in text and settings.
    Font* font = MakeTestFont();
    // Wrapping at 20 lets "abc" (18) stay and moves 'd', which would end at 24, to the next line.
    // A 'W' of 30 against a width of 25 breaks before itself, so two records start at character 0.
    // In "ab cd" with width 14 and height 20, 'c' would end at 21 and wraps, but a second line
    // needs 24: the run returns false and keeps three characters, 12 vertices. By contrast, "a\nb"
    // under a height of 30 succeeds although its closing virtual break would reach 36.
    const LayoutCase cases[] = {
        {"empty text: the virtual line break alone",
         "",
         {},
         "prepare 1 run 1 vertices 4\n"
         "0: 0,0 0,0\n"
         "indices 0:\n"
         "lines: 0/12\n"
         "rect 0 0 0 12\n"},
        {"tab size 4: 'b' at the first multiple of 4 beyond the end of 'a'",
         "a\tb",
         {},
         "prepare 1 run 1 vertices 16\n"
         "0: 0,0 6,8\n"
         "1: 8,0 8,0\n"
         "2: 8,0 14,8\n"
         "3: 14,0 14,0\n"
         "indices 0: 1 2 0 2 3 0 9 10 "
         "8 10 11 8\n"
         "lines: 0/12\n"
         "rect 0 0 14 12\n"},
        {"tab size 0: every stop at x = 0",
         "ab\tc",
         {0.0f, 1000.0f, 0, 0},
         "prepare 1 run 1 vertices 20\n"
         "0: 0,0 6,8\n"
         "1: 6,0 12,8\n"
         "2: 0,0 0,0\n"
         "3: 0,0 6,8\n"
         "4: 6,0 6,0\n"
         "indices 0: 1 2 0 2 3 0 5 6 4 6 7 4 13 "
         "14 12 14 15 12\n"
         "lines: 0/12\n"
         "rect 0 0 6 12\n"},
        {"A and V kerned across a space",
         "A V",
         {},
         "prepare 1 run 1 vertices 16\n"
         "0: 0,0 6,8\n"
         "1: 6,0 6,0\n"
         "2: 7,0 13,8\n"
         "3: 13,0 13,0\n"
         "indices 0: 1 2 0 2 3 0 9 10 8 10 11 8\n"
         "lines: 0/12\n"
         "rect 0 0 15 12\n"},
        {"a word longer than the wrap width breaks at the first character that does not fit",
         "abcdef",
         {20.0f},
         "prepare 1 run 1 vertices 28\n"
         "0: 0,0 6,8\n"
         "1: 6,0 12,8\n"
         "2: 12,0 18,8\n"
         "3: 0,12 6,20\n"
         "4: 6,12 12,20\n"
         "5: 12,12 18,20\n"
         "6: 18,12 18,12\n"
         "indices 0: 1 2 0 2 3 0 5 6 4 6 7 4 9 10 8 10 11 8 13 14 12 14 15 12 17 18 16 18 19 16 21 22 20 22 23 20\n"
         "lines: 0/12 3/12\n"
         "rect 0 0 18 24\n"},
        {"a glyph wider than the wrap width at a line start leaves an empty line record",
         "W",
         {25.0f},
         "prepare 1 run 1 vertices 8\n"
         "0: 0,12 30,20\n"
         "1: 30,12 30,12\n"
         "indices 0: 1 2 0 2 3 0\n"
         "lines: 0/12 0/12\n"
         "rect 0 0 30 24\n"},
        {"trailing spaces before a wrap stay out of the aligned width (right alignment)",
         "ab  cd",
         {20.0f, 1000.0f, 2},
         "prepare 1 run 1 vertices 28\n"
         "0: -12,0 -6,8\n"
         "1: -6,0 0,8\n"
         "2: 0,0 0,0\n"
         "3: 3,0 3,0\n"
         "4: -12,12 -6,20\n"
         "5: -6,12 0,20\n"
         "6: 0,12 0,12\n"
         "indices 0: 1 2 0 2 3 0 5 6 4 6 7 4 17 18 16 18 19 16 21 22 20 22 23 20\n"
         "lines: 0/12 4/12\n"
         "rect -18 0 18 24\n"},
        {"text taller than maxHeight stops at the last line that fits",
         "a\nb\nc",
         {0.0f, 30.0f},
         "prepare 1 run 0 vertices 16\n"
         "0: 0,0 6,8\n"
         "1: 6,0 6,0\n"
         "2: 0,12 6,20\n"
         "3: 6,12 6,12\n"
         "indices 0: 1 2 0 2 3 0 9 10 8 10 11 8\n"
         "lines: 0/12 2/12\n"
         "rect 0 0 6 24\n"},
        {"the final virtual line break may overflow",
         "a\nb",
         {0.0f, 30.0f},
         "prepare 1 run 1 vertices 16\n"
         "0: 0,0 6,8\n"
         "1: 6,0 6,0\n"
         "2: 0,12 6,20\n"
         "3: 6,12 6,12\n"
         "indices 0: 1 2 0 2 3 0 9 10 8 10 11 8\n"
         "lines: 0/12 2/12\n"
         "rect 0 0 6 24\n"},
        {"Prepare fails when one base line does not fit",
         "a",
         {0.0f, 10.0f},
         "prepare 0 run 1 vertices 8\n"
         "0: 0,0 6,8\n"
         "1: 6,0 6,0\n"
         "indices 0: 1 2 0 2 3 0\n"
         "lines: 0/12\n"
         "rect 0 0 6 12\n"},
        {"a wrapped word that no longer fits is taken back with its indices",
         "ab cd",
         {14.0f, 20.0f},
         "prepare 1 run 0 vertices 12\n"
         "0: 0,0 6,8\n"
         "1: 6,0 12,8\n"
         "2: 12,0 12,0\n"
         "indices 0: 1 2 0 2 3 0 5 6 4 6 7 4\n"
         "lines: 0/12\n"
         "rect 0 0 15 12\n"},
        {"centre alignment shifts each line by half its width",
         "ab\nabcd",
         {0.0f, 1000.0f, 1},
         "prepare 1 run 1 vertices 32\n"
         "0: -6,0 0,8\n"
         "1: 0,0 6,8\n"
         "2: 6,0 6,0\n"
         "3: -12,12 -6,20\n"
         "4: -6,12 0,20\n"
         "5: 0,12 6,20\n"
         "6: 6,12 12,20\n"
         "7: 12,12 12,12\n"
         "indices 0: 1 2 0 2 3 0 5 6 4 6 7 4 13 14 12 14 15 12 17 18 16 18 19 16 21 22 20 22 23 20 25 26 24 26 27 24\n"
         "lines: 0/12 3/12\n"
         "rect -12 0 24 24\n"},
    };
    for (const LayoutCase& c : cases)
    {
        // The descriptions span many lines, so the case name in the trace is the quickest way to
        // see which entry failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layout(*font, c.text, c.settings), c.expected);
    }
}

TEST_F(TextLayoutTest, InlineImagesStandOnTheBaselineAndTakeTheirWidth)
{
    Font* font = MakeTestFont();
    struct ImageCase
    {
        const char* text;
        // The first four are the edges of the image's quad, with top and bottom taken from the
        // line top; nextX is where the character after the tag starts. With width=2 height=1 the
        // image is 16 wide, from 6 to 22. A height of 0 gives it no width, so 'b' follows at 6.
        float left, right, top, bottom, nextX;
    };
    // Image height = ascent (font size 10, top size 10) = 8; width = 8 x w / h.
    const ImageCase cases[] = {
        {"a<quad width=2 height=1>b", 6.0f, 22.0f, 0.0f, 8.0f, 22.0f},
        {"a<quad width=2 height=0>b", 6.0f, 6.0f, 0.0f, 8.0f, 6.0f},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextVertexArray vertices;
        // The text is kept in a variable because its length is needed below to find the tag's last
        // character.
        const UTF16String text(c.text);
        TextLayout layout(text, *font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(0.0f, 1000.0f), true, 0, 1.0f, 0, 4,
                          true, 1.0f, vertices);
        ASSERT_TRUE(layout.Generate(true));
        // Tag characters keep their places in the vertex array, and the image's quad sits at the
        // closing bracket. The first text has 25 characters, so 'b' is number 24 and the bracket
        // number 23, whose vertices start at 92.
        const int last = text.length - 2; // the image tag's '>'
        const size_t v = static_cast<size_t>(last) * 4;
        EXPECT_EQ(vertices[v].position.x, c.left);
        EXPECT_EQ(vertices[v + 1].position.x, c.right);
        // Relative to the top of 'a' (a line taller than its base line moves down as a whole).
        const float lineTop = vertices[0].position.y;
        EXPECT_EQ(vertices[v].position.y - lineTop, c.top);
        EXPECT_EQ(vertices[v + 2].position.y - lineTop, c.bottom);
        EXPECT_EQ(vertices[v + 3].uv.y, 0.0f); // bottom edge at the tag's y
        EXPECT_EQ(vertices[(last + 1) * 4].position.x, c.nextX);
        // This matters for the second text, where dividing the width by a height of 0 would give
        // an infinite right edge.
        EXPECT_TRUE(std::isfinite(vertices[v + 1].position.x));
    }
}

TEST_F(TextLayoutTest, MaterialIndicesAboveTheLimitWarnAndBecomeZero)
{
    Font* font = MakeTestFont();
    struct MaterialCase
    {
        const char* text;
        // The count is one more than the highest index in use: material 3 gives 4 and material 7,
        // the last one allowed, gives 8. An index of 8 or more falls back to material 0, which
        // leaves a count of 1.
        int materialCount;
        size_t warnings;
        int materialOfB;
    };
    const MaterialCase cases[] = {
        {"a<material=3>b</material>", 4, 0, 3},
        {"a<material=7>b</material>", 8, 0, 7},
        {"a<material=8>b</material>", 1, 1, 0},
        {"a<material=12>b</material>", 1, 1, 0},
    };
    for (const MaterialCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The capture is created per text and before the layout, so the count checked below covers
        // one text only.
        ReportCapture reports;
        TextVertexArray vertices;
        TextLayout layout(UTF16String(c.text), *font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(0.0f, 1000.0f), true,
                          0, 1.0f, 0, 4, true, 1.0f, vertices);
        ASSERT_TRUE(layout.Generate(true));
        EXPECT_EQ(layout.GetMaterialCount(), c.materialCount);
        EXPECT_EQ(reports.CountOf("Only 8 materials are allowed per TextMesh."), c.warnings);
        // 'b' is character 14 or 15; its quad's first index sits in the list of its material.
        const int b = static_cast<int>(std::string(c.text).find('b', 1));
        const TextIndexList& list = layout.GetIndices(c.materialOfB);
        // The quad's first vertex is four times the character's index: 'b' at index 13 is looked
        // up as 52. Finding it in this list shows that the character was drawn with the expected
        // material.
        EXPECT_NE(std::find(list.begin(), list.end(), static_cast<uint16_t>(b * 4)), list.end());
    }
}

TEST_F(TextLayoutTest, ZeroFontSizeAndLineSpacingGiveNeutralResults)
{
    // A dynamic font without its own size (and without a texture: its glyphs are absent, so only the cursor
    // moves, by kerning). The first-line offset would divide by the font size or the line spacing.
    struct ZeroCase
    {
        int fontSize;
        float lineSpacing;
        int requestedSize;
        float expectedVX;
        float expectedHeight;
    };
    // In the first case a font size of 0 leaves no ratio to 20, so the kerning of -2 is used as it
    // is. In the second the ratio is 20 / 10 = 2, which makes it -4. The expected height equals
    // the font's line spacing in these cases.
    const ZeroCase cases[] = {
        {0, 12.0f, 20, -2.0f, 12.0f}, // kerning stays unscaled
        {10, 0.0f, 20, -4.0f, 0.0f},  // no line spacing: scaled kerning, offset 0
        {0, 0.0f, 0, -2.0f, 0.0f},
    };
    for (const ZeroCase& c : cases)
    {
        SCOPED_TRACE(c.fontSize);
        Font* font = Make<Font>();
        font->SetConvertCase(kDynamicFont);
        font->SetFontSize(c.fontSize);
        font->SetLineSpacing(c.lineSpacing);
        font->SetAscent(8.0f);
        font->GetKerningValues().push_back(KerningEntry{KerningPair{'A', 'V'}, -2.0f});
        TextVertexArray vertices;
        TextLayout layout(UTF16String("AV"), *font, ColorRGBA32(255, 255, 255, 255), c.requestedSize,
                          Vector2f(0.0f, 1000.0f), false, 0, 1.0f, 0, 4, true, 1.0f, vertices);
        layout.Generate(false);
        // The stored cursor position of 'V' is taken before kerning, and the absent 'A' advances
        // nothing, so it is 0. The quad of 'V', from vertex 4 on, is placed after kerning.
        EXPECT_EQ(layout.GetPositions()[1].x, 0.0f);
        EXPECT_EQ(vertices[4].position.x, c.expectedVX);
        const Rectf rect = layout.GetTextRect();
        EXPECT_TRUE(std::isfinite(rect.height));
        EXPECT_EQ(rect.height, c.expectedHeight);
    }
}

TEST_F(TextLayoutTest, TextsBeyondTheIndexRangeLayOutOnlyTheirFirstCharacters)
{
    Font* font = MakeTestFont();
    struct LengthCase
    {
        int length;
        int charCount;
    };
    // The lengths are the limit, one above it and far above it. Indices have 16 bits, which reach
    // 65536 vertices; 16382 characters and the virtual line break take 4 x 16383 = 65532 of them.
    const LengthCase cases[] = {{16382, 16382}, {16383, 16382}, {20000, 16382}};
    for (const LengthCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        // The text has only drawn characters, so the index count must be exactly six per
        // character.
        const std::string text(static_cast<size_t>(c.length), 'a');
        TextVertexArray vertices;
        TextLayout layout(UTF16String(text.c_str()), *font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(0.0f, 1e9f),
                          false, 0, 1.0f, 0, 4, true, 1.0f, vertices);
        ASSERT_TRUE(layout.Generate(true));
        EXPECT_EQ(layout.GetCharacterCount(), c.charCount);
        // The virtual line break adds a quad to the vertices but no indices, hence the extra one
        // here and not in the next check.
        EXPECT_EQ(layout.GetVertexCount(), 4 * (c.charCount + 1));
        EXPECT_EQ(layout.GetIndices(0).size(), static_cast<size_t>(6 * c.charCount));
        // A quad's index sequence ends with its first vertex. For the last character kept that is
        // 4 x 16381 = 65524, which still fits 16 bits without wrapping round.
        EXPECT_EQ(layout.GetIndices(0).back(), static_cast<uint16_t>(4 * (c.charCount - 1)));
    }
}
} // namespace
