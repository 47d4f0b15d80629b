#pragma once
// TextFormat: an entry of the format stack that markup pushes and pops while a text is walked (the font's
// character requests and the text layout walk the same tag list).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Text/RichTextParser.h"

#include <cstdint>

struct TextFormat
{
    int style = 0; // style values: 1 bold, 2 italic, 3 both
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0; // pixels; 0 means the font's own size
    int material = 0;
    // Carried by the stack, never read.
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// Applies one tag to the stack: a closing tag pops the top entry (the base entry stays), an opening tag pushes
// a copy of the top and sets what the tag carries (bold and italic as style values 1 and 2, colour, size,
// material).
template <class Stack> void ApplyTextFormatTag(Stack& stack, const RichTextTag& tag)
{
    if ((tag.flags & kRichTextClosing) != 0)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    TextFormat format = stack.back();
    if ((tag.flags & kRichTextBold) != 0)
        format.style |= 1;
    if ((tag.flags & kRichTextItalic) != 0)
        format.style |= 2;
    if ((tag.flags & kRichTextColor) != 0)
        format.color = tag.color;
    if ((tag.flags & kRichTextSize) != 0)
        format.size = tag.size;
    if ((tag.flags & kRichTextMaterial) != 0)
        format.material = tag.material;
    stack.push_back(format);
}
