#pragma once
// TextLayout: the one layout engine of text. It turns a UTF-16 text, a font and its settings into one quad of
// four UIVertex per character index (index charCount is a virtual line break that ends the text), triangle
// index lists per material (at most 8), the cursor position and advance of every character, line records and
// the rectangle of the whole text. Markup comes from the rich-text parser; glyphs, kerning and the dynamic
// texture from the font.
//
// Coordinates are pixels of the font, x to the right and y growing downwards from the top of the first line
// (cursorY is the top of the current line); callers flip y when they draw. Lines are aligned around x = 0.
// A layout lives for one generation: constructed, Prepare, Run, read, destroyed. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichTextParser.h"
#include "Runtime/Text/TextFormat.h"

#include <array>
#include <cstdint>

// The text vertex, also the layout handed to scripts: 24 bytes.
struct UIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(UIVertex) == 24, "a text vertex is 24 bytes");

// Index lists, one per material.
constexpr int kTextMaxMaterials = 8;
// 4 x (charCount + 1) vertices must stay addressable by 16-bit indices.
constexpr int kTextMaxCharacters = 16382;

using TextVertexArray = core::vector<UIVertex, kMemFont>;
using TextIndexList = core::vector<uint16_t, kMemFont>;

class TextLayout
{
  public:
    // extents: (wrapWidth, maxHeight); wrapping is on when wrapWidth > 0. fontSize 0 means the font's own.
    // alignment: 0 left, 1 centre, 2 right. The vertices are the caller's array; the layout writes into it.
    TextLayout(const UTF16String& text, Font& font, ColorRGBA32 color, int fontSize, Vector2f extents, bool richText,
               int fontStyle, float lineSpacing, int alignment, int tabSize, bool pixelCorrect, float scale,
               TextVertexArray& vertices);

    // Parses the markup, requests the characters, sizes the arrays; false when one base line is taller than
    // maxHeight.
    bool Prepare();
    // Lays out every character; false when the height limit stopped it before the final virtual line break
    // (true when only that break overflows) or when a glyph's wrap overflowed.
    bool Run();
    // Prepare then Run; with stopEarly a failed Prepare returns false without running.
    bool Generate(bool stopEarly);
    Rectf GetTextRect() const;

    // --- Results -------------------------------------------------------------------------------------------
    int GetCharacterCount() const { return m_CharCount; }
    int GetVertexCount() const { return m_WritePosition; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const TextIndexList& GetIndices(int material) const { return m_Indices[material]; }
    const core::vector<Vector2f, kMemFont>& GetPositions() const { return m_Positions; }
    const core::vector<float, kMemFont>& GetAdvances() const { return m_Advances; }
    const core::vector<int, kMemFont>& GetLineStarts() const { return m_LineStarts; }
    const core::vector<float, kMemFont>& GetLineHeights() const { return m_LineHeights; }
    float GetLineHeight() const { return m_LineHeight; }
    float GetBaseLineHeight() const { return m_BaseLineHeight; }
    const core::vector<RichTextTag>& GetTags() const { return m_Tags; }

  private:
    float Round(float value) const;
    const TextFormat& Top() const { return m_FormatStack.back(); }
    void ApplyMarkupAt(int& i);
    bool AddGlyph(int i, int c);
    void AddSpace(int i);
    void AddTab(int i);
    bool AddLineBreak(int i);
    void AlignLine(float width, int first, int count);
    void WriteBlankQuad(int i);
    // Moves the quads and positions of characters first..last (inclusive).
    void MoveCharacters(int first, int last, float dx, float dy);
    float MaxHeight(int first, int last) const;
    float FindKerning(int first, int second) const;
    // The extra downward shift of the first line of a dynamic font, 0 where the font's size or line spacing is
    // 0.
    float FirstLineOffset(float lineHeight) const;

    core::vector<RichTextTag> m_Tags;
    std::array<TextIndexList, kTextMaxMaterials> m_Indices;
    TextVertexArray& m_Vertices;
    Font& m_Font;
    int m_BaseSize = 0;
    UTF16String m_Text;
    int m_Alignment = 0;
    float m_WrapWidth = 0.0f;
    float m_MaxHeight = 0.0f;
    bool m_RichText = false;
    bool m_PixelCorrect = false;
    int m_FontStyle = 0;
    int m_TabSize = 0;
    float m_LineSpacing = 1.0f;
    float m_Scale = 1.0f;
    bool m_FirstLine = true;
    size_t m_TagCursor = 0;
    int m_PrevChar = -1;
    int m_WordStart = 0;
    int m_LineStart = 0;
    int m_CharCount = 0;
    int m_MaterialCount = 0;
    float m_FirstLineOffset = 0.0f;
    float m_LineHeight = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_SpaceRunStartX = 0.0f;
    float m_WordStartX = 0.0f;
    float m_SpaceRunWidth = 0.0f;
    float m_MaxLineWidth = 0.0f;
    float m_CursorX = 0.0f;
    float m_CursorY = 0.0f;
    float m_CursorZ = 0.0f;
    core::vector<TextFormat, kMemFont> m_FormatStack;
    float m_BaseLineHeight = 0.0f;
    core::vector<float, kMemFont> m_Heights; // line height of every character index
    core::vector<Vector2f, kMemFont> m_Positions;
    core::vector<int, kMemFont> m_LineStarts;
    core::vector<float, kMemFont> m_LineHeights;
    core::vector<float, kMemFont> m_Advances;
    int m_WritePosition = 0; // vertices written
    // The font's kerning pairs sorted by pair, equal pairs in stored order (the first one answers).
    core::vector<KerningEntry, kMemFont> m_Kerning;
};
