#pragma once
// UITextTools: the inline colour codes of toolkit text ("[" six hexadecimal digits "]" pushes a colour,
// "[-]" pops one) and the layout of text in an engine font (a dynamic font the engine rasterises): measuring,
// the tail that fits a width, word-wrapping into a region and appending glyph quads to a widget's lists.
// Sizes and widths are pixels, indices UTF-16 code units; alignment 0 left, 1 centre, 2 right. The shared
// colour stack and glyph record make emitting and measuring non-reentrant; main thread only.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cstdint>
#include <string>

namespace Toolkit
{
class UITextTools
{
  public:
    static ZorvaEngine::Color clearColor;
    static GrowableList<ZorvaEngine::Color>* colorStack;
    static ZorvaEngine::CharacterInfo glyphInfo;

    static GrowableList<ZorvaEngine::Color>* GetColorStack();

    // ---- Colour codes ----
    // Six digits from offset (the caller guarantees they exist) to an opaque colour.
    static ZorvaEngine::Color HexToColor(const std::u16string& text, int32_t offset);
    static ZorvaEngine::Color HexToColor(scripthost::ManagedString* text, int32_t offset);
    static scripthost::ManagedString* ColorToHex(ZorvaEngine::Color color);
    static std::u16string ColorToHexText(ZorvaEngine::Color color);
    // 3 for "[-]", 8 for a valid colour code, else 0; the character at index is not examined.
    static int32_t CodeLengthAt(const std::u16string& text, int32_t index);
    // Past a code at a "[" (true), else false and index unchanged.
    static bool SkipCodeAt(const std::u16string& text, int32_t& index);
    // Past a code at a "[", pushing or popping the stack (the bottom colour stays); a null stack only skips.
    static bool ApplyCodeAt(const std::u16string& text, int32_t& index, GrowableList<ZorvaEngine::Color>* stack,
                            bool premultiply);
    static std::u16string RemoveCodes(const std::u16string& text);
    static scripthost::ManagedString* RemoveCodes(scripthost::ManagedString* text);

    // ---- Line helpers ----
    static void AlignLine(GrowableList<ZorvaEngine::Vector3>* vertices, int32_t first, int32_t alignment,
                          float printedWidth, int32_t lineWidth);
    // A trailing space of at least two characters becomes a line feed; else a line feed is appended.
    static void BreakLine(std::u16string& builder);

    // ---- Engine-font layout ----
    static ZorvaEngine::Vector2 MeasureDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size,
                                               int32_t style, bool codes);
    static int32_t FitTailDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size, int32_t style,
                                  int32_t lineWidth);
    static bool WrapDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size, int32_t style,
                            int32_t width, int32_t height, int32_t maxLines, bool codes,
                            scripthost::ManagedString*& result);
    static void EmitDynamic(scripthost::ManagedString* text, ZorvaEngine::Font* font, int32_t size, int32_t style,
                            ZorvaEngine::Color32 color, bool codes, int32_t alignment, int32_t lineWidth,
                            bool premultiply, GrowableList<ZorvaEngine::Vector3>* vertices,
                            GrowableList<ZorvaEngine::Vector2>* uvs, GrowableList<ZorvaEngine::Color32>* colors);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UITextTools>& c);
};
} // namespace Toolkit
