#pragma once
// The glyph data of a bitmap font: UIBitmapFont is the glyph table of one font page, BMGlyph one character's
// rectangle on the page with its drawing offsets, advance, page channel and kerning pairs (the field set of
// the AngelCode BMFont glyph record, with its channel values), and UIFontSymbol a character sequence drawn
// as a sprite of the font's atlas instead of as glyphs. All three are stored with the font asset; none is a
// component. Character codes are UTF-16 code units.

#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <unordered_map>

namespace Toolkit
{
class UISpriteAtlas;
class UISpriteData;

// How the font operations match and draw symbols.
enum class UIFontSymbolMode : int32_t
{
    None = 0,   // symbols are not matched
    White = 1,  // drawn white with the current text alpha
    Tinted = 2, // drawn in the current text colour
};

class BMGlyph : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BMGlyph, scripthost::ManagedObject, "Toolkit", "BMGlyph")
  public:
    // Pairs laid out flat: previous code, amount, previous code, amount ...; null until the first pair.
    scripthost::ArrayOf<int32_t>* kerning = nullptr;
    int32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
    // 0 or 15 all channels, 1 blue, 2 green, 4 red, 8 alpha (other values draw like 0).
    int32_t channel = 0;

    static BMGlyph* Create(int32_t code = 0);

    // The amount added to the pen before this glyph when it follows the character previous (0 without).
    float KerningAfter(int32_t previous) const;
    void SetKerningAfter(int32_t previous, int32_t amount);
    int32_t KerningPairCount() const;
    // Cuts the glyph to the page rectangle; a cut on the left or top moves the drawing offset by as much, so
    // the visible part stays where it was.
    void ClipToRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    static void DeclareScriptMembers(scripthost::ClassBuilder<BMGlyph>& c);
};

class UIBitmapFont : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UIBitmapFont, scripthost::ManagedObject, "Toolkit", "UIBitmapFont")
  public:
    scripthost::ManagedString* atlasSpriteName = nullptr;
    scripthost::ManagedList* glyphs = nullptr; // List<BMGlyph>
    int32_t cellSize = 0;
    int32_t baselineOffset = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;

    static UIBitmapFont* Create();
    static const scripthost::HostClass* GlyphListClass();

    bool HasGlyphs() const;
    int32_t GlyphCount() const;
    BMGlyph* GlyphAt(int32_t index) const;
    // The glyph of the code; with create, a new zeroed one is appended (and indexed) when missing.
    BMGlyph* FindGlyph(int32_t code, bool create = false);
    void ClearGlyphs();
    void TrimGlyphs(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIBitmapFont>& c);

  private:
    // By character code, built at the first lookup (after load and after ClearGlyphs); not stored.
    std::unordered_map<int32_t, BMGlyph*> glyphIndex;
};

class UIFontSymbol : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UIFontSymbol, scripthost::ManagedObject, "Toolkit", "UIFontSymbol")
  public:
    scripthost::ManagedString* charSequence = nullptr;
    scripthost::ManagedString* spriteName = nullptr;
    // ---- Run-time ----
    UISpriteData* resolvedSprite = nullptr;
    bool resolved = false;
    int32_t cachedLength = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xAdvance = 0;
    ZorvaEngine::Rect spriteUV = ZorvaEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);

    static UIFontSymbol* Create(scripthost::ManagedString* sequence = nullptr);

    // The sequence's length, counted once (an empty sequence is counted again every time).
    int32_t Length();
    void Invalidate() { resolved = false; }
    // Looks the sprite up once (until Invalidate); true when a sprite is known.
    bool Resolve(UISpriteAtlas* atlas);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFontSymbol>& c);
};
} // namespace Toolkit
