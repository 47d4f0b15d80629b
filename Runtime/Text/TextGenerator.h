#pragma once
// The native side of the script TextGenerator: one TextGeneratorData per script generator holds the output of
// its last populate (vertices, character and line records). Populate runs the text layout in a box, with a fit
// mode that may search for the font size that fits, places the result by anchor and pivot and flips y so that
// it grows upwards. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Text/TextLayout.h"

#include <cstdint>

class Font;

// One character: its cursor position (y up) and its advance.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};

// One line: its first character index and its height in pixels.
struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
};

struct TextGeneratorData
{
    TextVertexArray vertices;
    core::vector<UICharInfo, kMemFont> characters;
    core::vector<UILineInfo, kMemFont> lines;
    bool populated = false;
    Vector2f extents = Vector2f(0.0f, 0.0f);
    int32_t vertexCount = 0;
};

enum TextFitMode : int
{
    kTextFitInBox = 0,   // once, wrapping at the box's width and stopping at its height
    kTextFitUnbound = 1, // once without a box; the box becomes the text's own size
    kTextFitShrink = 2,  // from the requested size down until the text fits
    kTextFitGrow = 3,    // from the requested size up while the text fits
    kTextFitBest = 4,    // the requested size, then grow when it fits, else shrink
};

// The size search of the grow and best-fit modes stops here: a box of any size ends the search.
constexpr int kTextFitLargestFontSize = 512;

class TextGenerator
{
  public:
    // Overwrites every record of the data; returns the populated flag (false for a null font, or when the
    // shrinking search reached size 0 without fitting).
    static bool Populate(TextGeneratorData& data, const char* utf8Text, Font* font, ColorRGBA32 color, int fontSize,
                         int fontStyle, bool richText, int fitMode, int anchor, float extentsWidth, float extentsHeight,
                         float pivotX, float pivotY);
    // Where the text's origin goes in the box: by the anchor's column and row (free height = box height minus
    // text height), less the pivot's share of the box.
    static Vector3f GetAnchorOffset(Vector2f extents, float freeHeight, int anchor, Vector2f pivot);
};
