/*
 * Holds the glyph table of a bitmap font page and the symbols drawn as atlas sprites. Lookups go
 * from a character code through an index built on demand to the glyph record, and a missing glyph
 * can be created on the way, so the list and the index have to change together. Kerning and
 * clipping edit the glyph records in place. A symbol takes its rectangle and metrics from the
 * atlas when first resolved and keeps them until it is invalidated.
 */
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

namespace Toolkit
{
// The class flag of a class marked serializable: the engine stores its fields inline where an asset holds it.
inline constexpr uint32_t kStoredClassFlag = 0x2000;

// ---- BMGlyph -------------------------------------------------------------------------------------------
BMGlyph* BMGlyph::Create(int32_t code)
{
    auto* glyph = static_cast<BMGlyph*>(scripthost::Heap::NewObject(&scripthost::ClassOf<BMGlyph>()));
    glyph->id = code;
    return glyph;
}

// Searches the flat pairs in order. With kerning {65, -2, 86, -1}, KerningAfter(86) finds index 2
// and returns -1; a code without a pair gives 0. The i + 1 < n test ignores a lone last element.
float BMGlyph::KerningAfter(int32_t previous) const
{
    if (kerning == nullptr)
        return 0.0f;
    const int32_t n = kerning->GetLength();
    for (int32_t i = 0; i + 1 < n; i += 2)
        if ((*kerning)[i] == previous)
            return static_cast<float>((*kerning)[i + 1]);
    return 0.0f;
}

// Overwrites the amount when the code already has a pair, so a code set through here appears once.
// Otherwise a new array two longer replaces the old one, and references taken to the previous
// array no longer see changes.
void BMGlyph::SetKerningAfter(int32_t previous, int32_t amount)
{
    const int32_t n = kerning != nullptr ? kerning->GetLength() : 0;
    for (int32_t i = 0; i + 1 < n; i += 2)
        if ((*kerning)[i] == previous)
        {
            (*kerning)[i + 1] = amount;
            return;
        }
    auto* grown = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), n + 2);
    for (int32_t i = 0; i < n; ++i)
        (*grown)[i] = (*kerning)[i];
    (*grown)[n] = previous;
    (*grown)[n + 1] = amount;
    kerning = grown;
}

int32_t BMGlyph::KerningPairCount() const
{
    return kerning != nullptr ? kerning->GetLength() / 2 : 0;
}

// Example for one axis: x = 2, width = 10 cut to 4..10. The left cut gives x = 4, width = 8,
// xOffset + 2; the right cut then takes 12 - 10 = 2, leaving width 6.
void BMGlyph::ClipToRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    const float left = static_cast<float>(xMin);
    const float top = static_cast<float>(yMin);
    // Taken before the left and top cuts. Those move the near edge and shrink the size by the same
    // amount, so the far edges stay valid for the tests below.
    const float right = x + width;
    const float bottom = y + height;
    if (x < left)
    {
        const float d = left - x;
        x += d;
        width -= d;
        xOffset += d;
    }
    if (y < top)
    {
        const float d = top - y;
        y += d;
        height -= d;
        yOffset += d;
    }
    if (right > static_cast<float>(xMax))
        width -= right - static_cast<float>(xMax);
    if (bottom > static_cast<float>(yMax))
        height -= bottom - static_cast<float>(yMax);
}

void BMGlyph::DeclareScriptMembers(scripthost::ClassBuilder<BMGlyph>& c)
{
    using G = BMGlyph;
    c.Flags(kStoredClassFlag)
        .Field<&G::kerning>("kerning")
        .Field<&G::id>("id")
        .Field<&G::x>("x")
        .Field<&G::y>("y")
        .Field<&G::width>("width")
        .Field<&G::height>("height")
        .Field<&G::xOffset>("xOffset")
        .Field<&G::yOffset>("yOffset")
        .Field<&G::xAdvance>("xAdvance")
        .Field<&G::channel>("channel")
        .Method<&G::KerningAfter>("KerningAfter")
        .Method<&G::SetKerningAfter>("SetKerningAfter")
        .Method<&G::ClipToRect>("ClipToRect");
}

// ---- UIBitmapFont --------------------------------------------------------------------------------------
const scripthost::HostClass* UIBitmapFont::GlyphListClass()
{
    // A copy of the general list class whose field 1 is retyped to an array of BMGlyph. It is
    // built once, so glyph lists made here and the declared glyphs field share one class pointer.
    static const scripthost::HostClass* list = []
    {
        auto* klass = new scripthost::HostClass(scripthost::ClassOf<scripthost::ManagedList>());
        klass->fields[1].type.klass = scripthost::ArrayClassOf(&scripthost::ClassOf<BMGlyph>());
        return klass;
    }();
    return list;
}

UIBitmapFont* UIBitmapFont::Create()
{
    auto* font = static_cast<UIBitmapFont*>(scripthost::Heap::NewObject(&scripthost::ClassOf<UIBitmapFont>()));
    font->glyphs = HostLists::New(GlyphListClass());
    return font;
}

bool UIBitmapFont::HasGlyphs() const
{
    return HostLists::Count(glyphs) > 0;
}

int32_t UIBitmapFont::GlyphCount() const
{
    return HasGlyphs() ? HostLists::Count(glyphs) : 0;
}

BMGlyph* UIBitmapFont::GlyphAt(int32_t index) const
{
    return static_cast<BMGlyph*>(HostLists::At(glyphs, index));
}

// The index is filled only while it is empty. Changing a glyph's id or appending to the list
// directly after that is not seen by lookups until ClearGlyphs empties the index.
BMGlyph* UIBitmapFont::FindGlyph(int32_t code, bool create)
{
    if (glyphIndex.empty())
        for (int32_t i = 0; i < HostLists::Count(glyphs); ++i)
            if (BMGlyph* g = GlyphAt(i))
                glyphIndex.emplace(g->id, g);
    if (auto it = glyphIndex.find(code); it != glyphIndex.end())
        return it->second;
    if (!create)
        return nullptr;
    if (glyphs == nullptr)
        glyphs = HostLists::New(GlyphListClass());
    BMGlyph* glyph = BMGlyph::Create(code);
    HostLists::Append(glyphs, glyph);
    // Needed because a filled index is not rebuilt: without this entry the next lookup with create
    // would append a second glyph for the same code.
    glyphIndex.emplace(code, glyph);
    return glyph;
}

// Both go together; an index left behind would keep returning glyphs that are no longer in the
// table.
void UIBitmapFont::ClearGlyphs()
{
    glyphIndex.clear();
    HostLists::Clear(glyphs);
}

void UIBitmapFont::TrimGlyphs(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!HasGlyphs())
        return;
    for (int32_t i = 0; i < HostLists::Count(glyphs); ++i)
        if (BMGlyph* g = GlyphAt(i))
            g->ClipToRect(xMin, yMin, xMax, yMax);
}

// The index is a plain C++ map and not a declared field, so its glyph pointers are reported to the
// tracer here.
void UIBitmapFont::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (const auto& [code, glyph] : glyphIndex)
        tracer.Mark(glyph);
}

void UIBitmapFont::DeclareScriptMembers(scripthost::ClassBuilder<UIBitmapFont>& c)
{
    using F = UIBitmapFont;
    c.Flags(kStoredClassFlag).Field<&F::atlasSpriteName>("atlasSpriteName");
    c.Field<&F::glyphs>("glyphs");
    // Retypes the field declared last, so it must directly follow the glyphs declaration. Another
    // field declared in between would receive the list class instead.
    c.GetClass().fields.back().type.klass = GlyphListClass();
    c.Field<&F::cellSize>("cellSize")
        .Field<&F::baselineOffset>("baselineOffset")
        .Field<&F::pageWidth>("pageWidth")
        .Field<&F::pageHeight>("pageHeight")
        .Method<&F::ClearGlyphs>("ClearGlyphs")
        .Method<&F::TrimGlyphs>("TrimGlyphs");
}

// ---- UIFontSymbol --------------------------------------------------------------------------------------
UIFontSymbol* UIFontSymbol::Create(scripthost::ManagedString* sequence)
{
    auto* symbol = static_cast<UIFontSymbol*>(scripthost::Heap::NewObject(&scripthost::ClassOf<UIFontSymbol>()));
    symbol->charSequence = sequence;
    return symbol;
}

// 0 doubles as "not counted yet", so code that replaces charSequence must set cachedLength back to
// 0 or the old length stays in use.
int32_t UIFontSymbol::Length()
{
    if (cachedLength == 0)
        cachedLength = charSequence != nullptr ? charSequence->GetLength() : 0;
    return cachedLength;
}

// Only success sets resolved. While the name is empty, the sprite is missing or the atlas has no
// texture, the next call tries again.
bool UIFontSymbol::Resolve(UISpriteAtlas* atlas)
{
    if (!UIToolkitTools::IsPresent(atlas))
        return false;
    if (!resolved)
    {
        if (spriteName == nullptr || spriteName->text.empty())
            return false;
        resolvedSprite = atlas->FindSprite(spriteName);
        if (resolvedSprite != nullptr)
        {
            ZorvaEngine::Texture* texture = atlas->GetTexture();
            // Without a texture size no UV rectangle can be computed, so the found sprite is
            // dropped and the call reports false.
            if (!UIToolkitTools::IsPresent(texture))
                resolvedSprite = nullptr;
            else
            {
                const UISpriteData* s = resolvedSprite;
                spriteUV = UIToolkitMath::PixelRectToUV(
                    ZorvaEngine::Rect(static_cast<float>(s->x), static_cast<float>(s->y), static_cast<float>(s->width),
                                      static_cast<float>(s->height)),
                    texture->get_width(), texture->get_height());
                xOffset = s->padLeft;
                yOffset = s->padTop;
                width = s->width;
                height = s->height;
                // The advance includes the transparent padding that was trimmed from the sprite:
                // width 20 with padLeft 2 and padRight 3 advances 25, while the quad stays 20 wide
                // and starts 2 to the right.
                xAdvance = width + s->padLeft + s->padRight;
                resolved = true;
            }
        }
    }
    return resolvedSprite != nullptr;
}

void UIFontSymbol::DeclareScriptMembers(scripthost::ClassBuilder<UIFontSymbol>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using S = UIFontSymbol;
    c.Flags(kStoredClassFlag)
        .Field<&S::charSequence>("charSequence")
        .Field<&S::spriteName>("spriteName")
        .Field<&S::resolvedSprite>("resolvedSprite", kPrivate)
        .Field<&S::resolved>("resolved", kPrivate)
        .Field<&S::cachedLength>("cachedLength", kPrivate)
        .Field<&S::xOffset>("xOffset", kPrivate)
        .Field<&S::yOffset>("yOffset", kPrivate)
        .Field<&S::width>("width", kPrivate)
        .Field<&S::height>("height", kPrivate)
        .Field<&S::xAdvance>("xAdvance", kPrivate)
        .Field<&S::spriteUV>("spriteUV", kPrivate)
        .Method<&S::Invalidate>("Invalidate")
        .Method<&S::Resolve>("Resolve");
}
} // namespace Toolkit
