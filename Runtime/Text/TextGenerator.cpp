/*
 * Lays a text out in a box and turns the result into the vertex, character and line records of a
 * TextGeneratorData. Populate runs a fresh TextLayout for each size it tries, and the last pass is
 * the one kept. The layout works with y growing downwards and x = 0 at the left, middle or right
 * of the text, so the anchor offset is added first and y is negated last. Characters and lines are
 * copied only once the size is settled.
 */
#include "Runtime/Text/TextGenerator.h"

#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// The anchor counts row by row from the upper left: anchor % 3 is the column, anchor / 3 the row;
// values outside 0 to 8 act as 0. The result still has y downwards, hence 1 - pivot.y. Extents 200
// x 100, free height 40, anchor 4 and pivot (0.5, 0.5) give x = 100 - 100 = 0 and y = 20 - 50 =
// -30.
Vector3f TextGenerator::GetAnchorOffset(Vector2f extents, float freeHeight, int anchor, Vector2f pivot)
{
    float column = 0.0f;
    float row = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        switch (anchor % 3)
        {
        case 1:
            column = extents.x / 2.0f;
            break;
        case 2:
            column = extents.x;
            break;
        default:
            break;
        }
        switch (anchor / 3)
        {
        case 1:
            row = freeHeight / 2.0f;
            break;
        case 2:
            row = freeHeight;
            break;
        default:
            break;
        }
    }
    return Vector3f(column - extents.x * pivot.x, row - extents.y * (1.0f - pivot.y), 0.0f);
}

bool TextGenerator::Populate(TextGeneratorData& data, const char* utf8Text, Font* font, ColorRGBA32 color, int fontSize,
                             int fontStyle, bool richText, int fitMode, int anchor, float extentsWidth,
                             float extentsHeight, float pivotX, float pivotY)
{
    data.populated = false;
    if (font == nullptr)
        return false;
    int mode = fitMode;
    // Only dynamic fonts take part in the size search; for others a search mode becomes a single
    // pass in the box.
    if (!font->IsDynamic() && (mode == kTextFitShrink || mode == kTextFitGrow || mode == kTextFitBest))
        mode = kTextFitInBox;
    const int alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const float largest = std::numeric_limits<float>::max();
    const Vector2f box =
        fitMode == kTextFitUnbound ? Vector2f(largest, largest) : Vector2f(extentsWidth, extentsHeight);
    const int requested = fontSize != 0 ? fontSize : font->GetFontSize();
    const UTF16String text(utf8Text != nullptr ? utf8Text : "");
    data.vertices.clear();
    // Four vertices per character plus four for the line break the layout adds at the end, so its
    // resize needs no new allocation.
    data.vertices.reserve(static_cast<size_t>(text.length) * 4 + 4);

    int size = requested;
    bool first = true;
    bool found = false;
    std::unique_ptr<TextLayout> layout;
    for (;;)
    {
        // The layout multiplies the requested size by this: 20 requested and 15 tried gives 0.75,
        // and 20 * 0.75 is 15 again.
        const float scale = requested != 0 ? static_cast<float>(size) / static_cast<float>(requested) : 1.0f;
        layout = std::make_unique<TextLayout>(text, *font, color, requested, box, richText, fontStyle, 1.0f, alignment,
                                              4, false, scale, data.vertices);
        int next = size;
        bool finish = false;
        if (mode == kTextFitShrink)
        {
            finish = layout->Generate(true);
            next = size - 1;
        }
        else if (mode == kTextFitGrow && !found)
        {
            // The first pass does not stop early, because the requested size is kept even when it
            // does not fit. Later passes may stop early, as a failed one is thrown away.
            const bool fits = layout->Generate(!first);
            if (fits)
            {
                next = size + 1;
                // A large box must end the search: the largest size is laid out and kept.
                finish = next > kTextFitLargestFontSize;
            }
            else if (first)
            {
                finish = true;
            }
            else
            {
                // One size too far. The buffers hold the failed pass, so the previous size is laid
                // out again: 20 and 21 fit, 22 does not, and 21 runs once more as the final pass.
                found = true;
                next = size - 1;
            }
        }
        else if (mode == kTextFitGrow)
        {
            layout->Generate(true);
            finish = true;
        }
        else if (mode == kTextFitBest)
        {
            // The first pass only picks the direction; from the next one on the grow or shrink
            // branch takes over.
            if (layout->Generate(true))
            {
                mode = kTextFitGrow;
                next = size + 1;
                finish = next > kTextFitLargestFontSize;
            }
            else
            {
                mode = kTextFitShrink;
                next = size - 1;
            }
        }
        else
        {
            layout->Generate(false);
            finish = true;
        }
        if (finish)
            break;
        layout.reset();
        data.vertices.clear();
        data.vertices.reserve(static_cast<size_t>(text.length) * 4 + 4);
        // The shrinking search has failed even at size 1; populated stays false.
        if (next <= 0)
            return false;
        size = next;
        first = false;
    }

    // A box shorter than one line cannot centre or lower the text: it goes to the top of its column.
    if (layout->GetLineHeight() > box.y && anchor >= 3 && anchor <= 8)
        anchor = anchor % 3;
    Vector2f extents = box;
    const Rectf rect = layout->GetTextRect();
    if (fitMode == kTextFitUnbound)
        extents = Vector2f(std::floor(rect.width + 0.5f), std::floor(rect.height + 0.5f));
    // Text taller than the box gets no free height, not a negative one that would push it up.
    const float freeHeight = std::max(extents.y - rect.height, 0.0f);
    const Vector3f offset = GetAnchorOffset(extents, freeHeight, anchor, Vector2f(pivotX, pivotY));

    for (UIVertex& v : data.vertices)
    {
        v.position.x += offset.x;
        v.position.z += offset.z;
        v.position.y = -(v.position.y + offset.y);
    }
    const int charCount = layout->GetCharacterCount();
    const auto& positions = layout->GetPositions();
    const auto& advances = layout->GetAdvances();
    data.characters.clear();
    // Runs one past the last character, so there is also a cursor position for the end of the
    // text.
    for (int i = 0; i <= charCount && static_cast<size_t>(i) < positions.size(); ++i)
    {
        UICharInfo info;
        info.cursorPos =
            Vector2f(positions[static_cast<size_t>(i)].x + offset.x, -(positions[static_cast<size_t>(i)].y + offset.y));
        info.charWidth = static_cast<size_t>(i) < advances.size() ? advances[static_cast<size_t>(i)] : 0.0f;
        data.characters.push_back(info);
    }
    data.lines.clear();
    const auto& starts = layout->GetLineStarts();
    const auto& heights = layout->GetLineHeights();
    for (size_t l = 0; l < starts.size() && l < heights.size(); ++l)
        data.lines.push_back(UILineInfo{starts[l], static_cast<int32_t>(heights[l])});
    data.extents = extents;
    data.vertexCount = layout->GetVertexCount();
    data.populated = true;
    return true;
}
