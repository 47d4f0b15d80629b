/*
 * Answers what labels ask of a font: its settings, the size of a text, where it wraps and the
 * quads that draw it. Settings, measuring, wrapping and emitting are passed to the last font of
 * the redirect chain, which then works either from its glyph page and symbols or, when dynamic,
 * through UITextTools with the engine font. Changes that affect drawing end in NotifyChanged,
 * which drops the cached sprite and page rectangle and hands the font to its active labels again.
 * GetSprite and GetUVRect fill those caches on demand, and emitting needs them before it reads
 * glyphs. The colour stack is shared by all fonts, so one emit must finish before another starts.
 */
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/TextLiterals.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <vector>

namespace Toolkit
{
using ZorvaEngine::Color;
using ZorvaEngine::Color32;
using ZorvaEngine::Mathf;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

GrowableList<Color>* UIFontAsset::colorStack = nullptr;

namespace
{
bool IsEmptyFontText(const scripthost::ManagedString* s)
{
    return s == nullptr || s->text.empty();
}

// Null equals only null here: a null and an empty string count as different, unlike in
// IsEmptyFontText.
bool SameFontText(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->text == b->text;
}

// Nesting of NotifyChanged through redirect chains (stored data may loop).
int g_NotifyDepth = 0;
} // namespace

GrowableList<Color>* UIFontAsset::GetColorStack()
{
    if (colorStack == nullptr)
        colorStack = GrowableList<Color>::Create();
    return colorStack;
}

const scripthost::HostClass* UIFontAsset::SymbolListClass()
{
    // Built once and shared, so symbol lists made here and the declared symbolList field use the
    // same class pointer. Field 1 is retyped to an array of UIFontSymbol.
    static const scripthost::HostClass* list = []
    {
        auto* klass = new scripthost::HostClass(scripthost::ClassOf<scripthost::ManagedList>());
        klass->fields[1].type.klass = scripthost::ArrayClassOf(&scripthost::ClassOf<UIFontSymbol>());
        return klass;
    }();
    return list;
}

// Fills only what is missing, so glyphs and symbols that came with the asset are kept.
void UIFontAsset::Awake()
{
    if (bitmapData == nullptr)
        bitmapData = UIBitmapFont::Create();
    if (symbolList == nullptr)
        symbolList = HostLists::New(SymbolListClass());
}

// For A to B to C this returns C, and for a font without a redirect the font itself. Callers
// compare the result with this and forward the call once; the end font then gets itself back, so
// the forwarding goes one level deep.
UIFontAsset* UIFontAsset::ChainEnd()
{
    UIFontAsset* font = this;
    for (int step = 0; step < kMaxRedirectSteps && UIToolkitTools::IsPresent(font->redirect); ++step)
        font = font->redirect;
    // A chain that has not ended by the guard (a loop in stored data) is not followed at all.
    return UIToolkitTools::IsPresent(font->redirect) ? this : font;
}

// ---- Properties ------------------------------------------------------------------------------------------
UIBitmapFont* UIFontAsset::GetBitmapData()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetBitmapData();
    if (bitmapData == nullptr)
        bitmapData = UIBitmapFont::Create();
    return bitmapData;
}

int32_t UIFontAsset::GetPageWidth()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetPageWidth();
    // Falls back to 1 and not 0 because EmitGlyphs divides the page's UV size by this value.
    return bitmapData != nullptr ? bitmapData->pageWidth : 1;
}

int32_t UIFontAsset::GetPageHeight()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetPageHeight();
    return bitmapData != nullptr ? bitmapData->pageHeight : 1;
}

bool UIFontAsset::HasSymbols()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->HasSymbols();
    return SymbolCount() != 0;
}

scripthost::ManagedList* UIFontAsset::GetSymbols()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetSymbols();
    if (symbolList == nullptr)
        symbolList = HostLists::New(SymbolListClass());
    return symbolList;
}

UISpriteAtlas* UIFontAsset::GetAtlas()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetAtlas();
    return atlas;
}

void UIFontAsset::SetAtlas(UISpriteAtlas* value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetAtlas(value);
        return;
    }
    if (value == atlas)
        return;
    // Must run before atlas is replaced, since GetSprite and GetUVRect read the old atlas.
    // Afterwards GetUVRect no longer recomputes and returns the kept rectangle.
    if (value == nullptr)
    {
        // Keep what the old atlas gave: its material and the page's rectangle.
        if (UIToolkitTools::IsPresent(atlas))
            material = atlas->GetMaterial();
        if (GetSprite() != nullptr)
            pageUV = GetUVRect();
    }
    // -1 means unknown; IsPremultiplied works the answer out again at its next call.
    premultipliedState = -1;
    atlas = value;
    NotifyChanged();
}

// The order of preference is the atlas's material, then the font's own, then the engine font's.
// This getter can also write: see the texture assignment below.
ZorvaEngine::Material* UIFontAsset::GetMaterial()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetMaterial();
    if (UIToolkitTools::IsPresent(atlas))
        return atlas->GetMaterial();
    if (UIToolkitTools::IsPresent(material))
    {
        if (UIToolkitTools::IsPresent(engineFont))
        {
            ZorvaEngine::Material* own = engineFont->get_material();
            // A separate material has to show the glyph texture the engine font currently uses, so
            // the texture is copied over again at each call.
            if (own != material && UIToolkitTools::IsPresent(own))
                material->set_mainTexture(own->get_mainTexture());
        }
        return material;
    }
    if (UIToolkitTools::IsPresent(engineFont))
        return engineFont->get_material();
    return nullptr;
}

void UIFontAsset::SetMaterial(ZorvaEngine::Material* value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetMaterial(value);
        return;
    }
    if (value == material)
        return;
    premultipliedState = -1;
    material = value;
    NotifyChanged();
}

float UIFontAsset::GetPixelScale()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetPixelScale();
    return UIToolkitTools::IsPresent(atlas) ? atlas->GetPixelScale() : pixelScale;
}

// With an atlas the scale belongs to the atlas, and the font's own pixelScale is left as it was.
// Without one the value is limited to 0.25..4: 8 becomes 4 and 0.1 becomes 0.25, and nobody is
// notified when the limited value equals the current one.
void UIFontAsset::SetPixelScale(float value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetPixelScale(value);
        return;
    }
    if (UIToolkitTools::IsPresent(atlas))
    {
        atlas->SetPixelScale(value);
        return;
    }
    const float clamped = Mathf::Clamp(value, 0.25f, 4.0f);
    if (clamped == pixelScale)
        return;
    pixelScale = clamped;
    NotifyChanged();
}

bool UIFontAsset::IsPremultiplied()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->IsPremultiplied();
    if (UIToolkitTools::IsPresent(atlas))
        return atlas->UsesPremultipliedAlpha();
    // The test is whether the shader's name contains the tag. The state is set to 0 first, so a
    // missing material or shader also counts as "not premultiplied", and the answer is kept until
    // SetAtlas or SetMaterial resets it.
    if (premultipliedState == -1)
    {
        premultipliedState = 0;
        ZorvaEngine::Material* m = GetMaterial();
        if (UIToolkitTools::IsPresent(m))
            if (ZorvaEngine::Shader* shader = m->get_shader(); UIToolkitTools::IsPresent(shader))
                if (scripthost::StringToUtf8(shader->get_name()).find(PremultipliedShaderTag) != std::string::npos)
                    premultipliedState = 1;
    }
    return premultipliedState == 1;
}

ZorvaEngine::Texture2D* UIFontAsset::GetTexture()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetTexture();
    ZorvaEngine::Material* m = GetMaterial();
    if (!UIToolkitTools::IsPresent(m))
        return nullptr;
    // A main texture that is not a Texture2D gives null, just like a missing one.
    auto* texture = dynamic_cast<ZorvaEngine::Texture2D*>(m->get_mainTexture());
    return UIToolkitTools::IsPresent(texture) ? texture : nullptr;
}

Rect UIFontAsset::GetUVRect()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetUVRect();
    // Computed at the first query after the sprite became known, whichever query looked the sprite up.
    if (UIToolkitTools::IsPresent(atlas) && (cachedSprite == nullptr || !pageUVResolved))
        if (UISpriteData* s = GetSprite(); s != nullptr)
            if (ZorvaEngine::Texture* texture = atlas->GetTexture(); UIToolkitTools::IsPresent(texture))
            {
                // Glyph positions are measured on the whole page, but the atlas stores the sprite
                // without its transparent border. Adding the padding restores the full page: x =
                // 100, width = 50, padLeft = 4 and padRight = 6 give a rectangle from 96 that is
                // 60 wide.
                pageUV = UIToolkitMath::PixelRectToUV(Rect(static_cast<float>(s->x - s->padLeft),
                                                           static_cast<float>(s->y - s->padTop),
                                                           static_cast<float>(s->width + s->padLeft + s->padRight),
                                                           static_cast<float>(s->height + s->padTop + s->padBottom)),
                                                      texture->get_width(), texture->get_height());
                pageUVResolved = true;
                // Has to follow the pageUV assignment, because the trimming converts pageUV back
                // to pixels. It cuts the stored glyphs themselves, so that none reaches into the
                // neighbouring sprites where the border used to be.
                if (s->HasPadding())
                    TrimGlyphsToSprite();
            }
    return pageUV;
}

void UIFontAsset::SetUVRect(Rect value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetUVRect(value);
        return;
    }
    // While the page is an atlas sprite the rectangle is derived from that sprite, so an assigned
    // one is ignored.
    if (GetSprite() != nullptr)
        return;
    if (!(pageUV != value))
        return;
    pageUV = value;
    NotifyChanged();
}

scripthost::ManagedString* UIFontAsset::GetSpriteName()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetSpriteName();
    return GetBitmapData()->atlasSpriteName;
}

void UIFontAsset::SetSpriteName(scripthost::ManagedString* value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetSpriteName(value);
        return;
    }
    UIBitmapFont* data = GetBitmapData();
    if (SameFontText(data->atlasSpriteName, value))
        return;
    // The notification clears cachedSprite, which makes the next GetSprite look up the new name.
    data->atlasSpriteName = value;
    NotifyChanged();
}

int32_t UIFontAsset::GetOnChainEnd(int32_t UIFontAsset::*field)
{
    return ChainEnd()->*field;
}

// Takes a member pointer so that the integer settings share one chain walk. Both the comparison
// and the notification happen on the end font, and an unchanged value notifies nobody.
void UIFontAsset::SetOnChainEnd(int32_t UIFontAsset::*field, int32_t value)
{
    UIFontAsset* end = ChainEnd();
    if (end->*field == value)
        return;
    end->*field = value;
    end->NotifyChanged();
}

int32_t UIFontAsset::GetGlyphSpacing()
{
    return GetOnChainEnd(&UIFontAsset::glyphSpacing);
}

void UIFontAsset::SetGlyphSpacing(int32_t value)
{
    SetOnChainEnd(&UIFontAsset::glyphSpacing, value);
}

int32_t UIFontAsset::GetLineSpacing()
{
    return GetOnChainEnd(&UIFontAsset::lineSpacing);
}

void UIFontAsset::SetLineSpacing(int32_t value)
{
    SetOnChainEnd(&UIFontAsset::lineSpacing, value);
}

// Looks at this font alone, without following the redirect; EmitGlyphs calls it after it has
// reached the end of the chain.
bool UIFontAsset::IsValid() const
{
    return engineFont != nullptr || (bitmapData != nullptr && bitmapData->HasGlyphs());
}

int32_t UIFontAsset::GetSize()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetSize();
    return IsDynamic() ? engineFontSize : GetBitmapData()->cellSize;
}

void UIFontAsset::SetSize(int32_t value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetSize(value);
        return;
    }
    // Only the engine font's size is set. A bitmap font goes on reporting its cellSize from
    // GetSize.
    engineFontSize = value;
}

// Returns the cached sprite or searches the atlas for it. A search needs both an atlas and a
// sprite name; without them the result is null.
UISpriteData* UIFontAsset::GetSprite()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetSprite();
    // A sprite cached before this font has done its own search is not used.
    if (!spriteResolved)
        cachedSprite = nullptr;
    if (cachedSprite == nullptr)
    {
        // The page rectangle was derived from the previous sprite, so GetUVRect must compute it
        // again.
        pageUVResolved = false;
        UIBitmapFont* data = GetBitmapData();
        if (UIToolkitTools::IsPresent(atlas) && !IsEmptyFontText(data->atlasSpriteName))
        {
            cachedSprite = atlas->FindSprite(data->atlasSpriteName);
            // The font object's own name is the second try. If that fails too, the stored sprite
            // name is cleared, and later calls skip the search until a name is set again.
            if (cachedSprite == nullptr)
                cachedSprite = atlas->FindSprite(get_name());
            spriteResolved = true;
            if (cachedSprite == nullptr)
                data->atlasSpriteName = nullptr;
        }
        // Symbols take their sprites from the same atlas, so they are looked up afresh together
        // with the page.
        InvalidateSymbols();
    }
    return cachedSprite;
}

// Passing the font itself, null or a destroyed font removes the redirect.
void UIFontAsset::SetRedirect(UIFontAsset* target)
{
    if (target == this || !UIToolkitTools::IsPresent(target))
        target = nullptr;
    if (target == redirect)
        return;
    // Resolves a direct two-font loop in favour of the new link: if B redirects to A and A is now
    // sent to B, B's redirect is removed first. This must precede the LeadsTo test, which would
    // otherwise refuse the change.
    if (target != nullptr && target->redirect == this)
        target->SetRedirect(nullptr);
    // Example: with B to C to A, sending A to B would close a loop, so A keeps its old redirect.
    if (target != nullptr && target->LeadsTo(this))
    {
        // A longer chain that still comes back here would loop: refuse it, keeping the old redirect.
        ZorvaEngine::Debug::LogWarning(scripthost::NewStringFromUtf8(FontRedirectLoopWarning), this);
        return;
    }
    // Notifies once while the old link still stands, so the old target and the labels linked
    // through it are refreshed too. The second call does the same for the new link.
    if (UIToolkitTools::IsPresent(redirect))
        NotifyChanged();
    redirect = target;
    NotifyChanged();
}

ZorvaEngine::Font* UIFontAsset::GetDynamicFont()
{
    UIFontAsset* end = ChainEnd();
    return end != this ? end->GetDynamicFont() : engineFont;
}

void UIFontAsset::SetDynamicFont(ZorvaEngine::Font* value)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->SetDynamicFont(value);
        return;
    }
    if (value == engineFont)
        return;
    // The material set for the previous engine font goes with it. A font that had no engine font
    // yet keeps its material.
    if (engineFont != nullptr)
        SetMaterial(nullptr);
    engineFont = value;
    NotifyChanged();
}

int32_t UIFontAsset::GetDynamicFontStyle()
{
    return GetOnChainEnd(&UIFontAsset::engineFontStyle);
}

void UIFontAsset::SetDynamicFontStyle(int32_t value)
{
    SetOnChainEnd(&UIFontAsset::engineFontStyle, value);
}

ZorvaEngine::Texture* UIFontAsset::GetEngineFontTexture()
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->GetEngineFontTexture();
    if (!UIToolkitTools::IsPresent(engineFont))
        return nullptr;
    // Reads the engine font's own material, not GetMaterial, so an atlas or a separate material on
    // this asset does not affect the result.
    ZorvaEngine::Material* m = engineFont->get_material();
    return UIToolkitTools::IsPresent(m) ? m->get_mainTexture() : nullptr;
}

bool UIFontAsset::GetLeftToRight()
{
    UIFontAsset* end = ChainEnd();
    return end != this ? end->GetLeftToRight() : leftToRight;
}

// ---- Change notification and links -----------------------------------------------------------------------
void UIFontAsset::NotifyChanged()
{
    // In a stored loop such as A to B to A, the call below would recurse without end; the depth
    // limit cuts it off. The counter is raised only after this test, so the early return leaves it
    // balanced.
    if (g_NotifyDepth > kMaxRedirectSteps)
        return;
    ++g_NotifyDepth;
    // The target goes first, so its caches are already dropped when the labels of this font ask
    // for it again.
    if (UIToolkitTools::IsPresent(redirect))
        redirect->NotifyChanged();
    cachedSprite = nullptr;
    pageUVResolved = false;
    scripthost::ManagedArray* labels = UIToolkitTools::FindAllOfType<UITextWidget>();
    for (int32_t i = 0; i < labels->GetLength(); ++i)
    {
        UITextWidget* label = UIToolkitTools::ElementOf<UITextWidget>(labels, i);
        if (label == nullptr || !label->get_enabled() || !UIToolkitTools::IsObjectActive(label->get_gameObject()))
            continue;
        UIFontAsset* used = label->GetFontAsset();
        // The label may use another asset than this one and still draw with it through a redirect,
        // hence the link test and not a plain comparison.
        if (!AreLinked(used, this))
            continue;
        // The same font is given back at once. Going through null makes the second assignment a
        // change of value.
        label->SetFontAsset(nullptr);
        label->SetFontAsset(used);
    }
    InvalidateSymbols();
    --g_NotifyDepth;
}

// Needs cachedSprite and pageUV from the same lookup. Glyphs count from the page's corner, so the
// sprite is shifted by it: a page starting at 96 with a sprite at x = 100 and width 50 keeps glyph
// columns 4..54.
void UIFontAsset::TrimGlyphsToSprite()
{
    ZorvaEngine::Texture* texture = UIToolkitTools::IsPresent(atlas) ? atlas->GetTexture() : nullptr;
    if (!UIToolkitTools::IsPresent(texture) || cachedSprite == nullptr)
        return;
    const Rect pixels = UIToolkitMath::UVRectToPixels(pageUV, texture->get_width(), texture->get_height(), true);
    const float x = static_cast<float>(cachedSprite->x);
    const float y = static_cast<float>(cachedSprite->y);
    const float w = static_cast<float>(cachedSprite->width);
    const float h = static_cast<float>(cachedSprite->height);
    GetBitmapData()->TrimGlyphs(Mathf::RoundToInt(x - pixels.get_x()), Mathf::RoundToInt(y - pixels.get_y()),
                                Mathf::RoundToInt(x + w - pixels.get_x()), Mathf::RoundToInt(y + h - pixels.get_y()));
}

// The walk starts with this font, so a font leads to itself. The step limit ends it when stored
// redirects loop.
bool UIFontAsset::LeadsTo(UIFontAsset* other)
{
    if (!UIToolkitTools::IsPresent(other))
        return false;
    UIFontAsset* font = this;
    for (int step = 0; step <= kMaxRedirectSteps && UIToolkitTools::IsPresent(font); ++step)
    {
        if (font == other)
            return true;
        font = font->redirect;
    }
    return false;
}

bool UIFontAsset::AreLinked(UIFontAsset* a, UIFontAsset* b)
{
    if (!UIToolkitTools::IsPresent(a) || !UIToolkitTools::IsPresent(b))
        return false;
    // Two dynamic assets whose engine fonts share their first font name count as linked even
    // without a redirect, so a change to one also refreshes labels that use the other.
    if (a->IsDynamic() && b->IsDynamic() && UIToolkitTools::IsPresent(a->engineFont) &&
        UIToolkitTools::IsPresent(b->engineFont))
    {
        scripthost::ArrayOf<scripthost::ManagedString*>* na = a->engineFont->get_fontNames();
        scripthost::ArrayOf<scripthost::ManagedString*>* nb = b->engineFont->get_fontNames();
        if (na != nullptr && nb != nullptr && na->GetLength() > 0 && nb->GetLength() > 0 &&
            SameFontText((*na)[0], (*nb)[0]))
            return true;
    }
    return a == b || a->LeadsTo(b) || b->LeadsTo(a);
}

// ---- Layout ----------------------------------------------------------------------------------------------
bool UIFontAsset::UseSymbols(bool codes, UIFontSymbolMode mode)
{
    // Symbols are matched only when codes are enabled too; the mode alone does not switch them on.
    return codes && mode != UIFontSymbolMode::None && SymbolCount() != 0;
}

// Returns the width of the widest line and the total height. Text without characters, or a bitmap
// font without glyphs, measures 0 by 0.
ZorvaEngine::Vector2 UIFontAsset::MeasureText(scripthost::ManagedString* text, int32_t size, bool codes,
                                              UIFontSymbolMode mode)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->MeasureText(text, size, codes, mode);
    if (IsDynamic())
        return UITextTools::MeasureDynamic(text, engineFont, size, engineFontStyle, codes);
    UIBitmapFont* data = GetBitmapData();
    if (!data->HasGlyphs() || IsEmptyFontText(text))
        return Vector2(0.0f, 0.0f);
    // Codes are taken out beforehand because they occupy no width; the loop below then sees only
    // drawn characters.
    const std::u16string s = codes ? UITextTools::RemoveCodes(text->text) : text->text;
    const float lineHeight = static_cast<float>(size + lineSpacing);
    const bool useSymbols = UseSymbols(codes, mode);
    const int32_t length = static_cast<int32_t>(s.size());
    float x = 0.0f;
    float y = 0.0f;
    float widest = 0.0f;
    int32_t previous = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = s[static_cast<size_t>(i)];
        if (c == u'\n')
        {
            widest = std::max(widest, x);
            x = 0.0f;
            y += lineHeight;
            previous = 0;
            continue;
        }
        // Other control characters take no width, but they break the kerning pair around them.
        if (c < 32)
        {
            previous = 0;
            continue;
        }
        UIFontSymbol* symbol = useSymbols ? SymbolStartingAt(s, i, length) : nullptr;
        if (symbol == nullptr)
        {
            if (BMGlyph* glyph = data->FindGlyph(c))
            {
                // Kerning is stored with the right-hand glyph. With glyphSpacing 1, advances 10
                // and 12 and a kerning of -2, the pair measures 11 + 11 = 22.
                x += static_cast<float>(glyphSpacing) + glyph->xAdvance +
                     (previous != 0 ? glyph->KerningAfter(previous) : 0.0f);
                previous = c;
            }
        }
        else
        {
            x += static_cast<float>(glyphSpacing + symbol->width);
            // The loop adds the last step itself, so a three-character symbol moves i by two here.
            i += symbol->Length() - 1;
            previous = 0;
        }
    }
    // The last line has no newline of its own and is counted here. With size 20 and lineSpacing 4,
    // "ab\ncd" is 48 high, and so is "ab\n", whose second line is empty.
    return Vector2(std::max(widest, x), y + lineHeight);
}

// Finds the index from which the end of the text fits lineWidth by walking backwards. With
// characters 10 wide and a width of 25, "abcde" leaves 15, 5, then -5 at c; stepping back over c
// gives 3, so "de" remains.
int32_t UIFontAsset::FitTailStart(scripthost::ManagedString* text, int32_t size, int32_t lineWidth, bool codes,
                                  UIFontSymbolMode mode)
{
    if (lineWidth < 1)
        return 0;
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->FitTailStart(text, size, lineWidth, codes, mode);
    if (IsDynamic())
        return UITextTools::FitTailDynamic(text, engineFont, size, engineFontStyle, lineWidth);
    if (IsEmptyFontText(text))
        return 0;
    UIBitmapFont* data = GetBitmapData();
    const std::u16string& s = text->text;
    const int32_t length = static_cast<int32_t>(s.size());
    const bool useSymbols = UseSymbols(codes, mode);
    float budget = static_cast<float>(lineWidth);
    int32_t i = length;
    BMGlyph* nextGlyph = nullptr;
    while (i > 0 && budget > 0.0f)
    {
        --i;
        const char16_t c = s[static_cast<size_t>(i)];
        UIFontSymbol* symbol = useSymbols ? SymbolStartingAt(s, i, length) : nullptr;
        float w = 0.0f;
        if (symbol != nullptr)
            w = static_cast<float>(glyphSpacing + symbol->xAdvance);
        else if (BMGlyph* glyph = data->FindGlyph(c))
        {
            // Walking backwards, the pair's right-hand glyph was seen first, so its kerning is
            // charged when the left character is reached.
            w = static_cast<float>(glyphSpacing) + glyph->xAdvance +
                (nextGlyph != nullptr ? nextGlyph->KerningAfter(c) : 0.0f);
            nextGlyph = glyph;
        }
        else
            nextGlyph = nullptr;
        budget -= w;
    }
    // Only a character that overflowed is given back; one that used up the width exactly stays in.
    if (budget < 0.0f)
        ++i;
    return i;
}

scripthost::ManagedString* UIFontAsset::TailThatFits(scripthost::ManagedString* text, int32_t size, int32_t lineWidth,
                                                     bool codes, UIFontSymbolMode mode)
{
    // A width below 1 yields start 0, so the whole text is returned uncut.
    const int32_t from = FitTailStart(text, size, lineWidth, codes, mode);
    if (text == nullptr)
        return nullptr;
    return scripthost::NewStringFromUtf16(std::u16string_view(text->text).substr(static_cast<size_t>(from)));
}

// Copies the text in pieces: start is the first character not yet written to builder and offset
// the one being measured. Result is also filled when the text does not fit, with as much as was
// placed; the return value tells whether it fitted.
bool UIFontAsset::WrapToRegion(scripthost::ManagedString* text, int32_t size, scripthost::ManagedString*& result,
                               int32_t width, int32_t height, int32_t maxLines, bool codes, UIFontSymbolMode mode)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
        return end->WrapToRegion(text, size, result, width, height, maxLines, codes, mode);
    if (IsDynamic())
        return UITextTools::WrapDynamic(text, engineFont, size, engineFontStyle, width, height, maxLines, codes,
                                        result);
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
    static const std::u16string kNoText;
    const std::u16string& s = text != nullptr ? text->text : kNoText;
    UIBitmapFont* data = GetBitmapData();
    const bool useSymbols = UseSymbols(codes, mode);

    std::u16string builder;
    const int32_t length = static_cast<int32_t>(s.size());
    int32_t start = 0;
    float remaining = static_cast<float>(width);
    int32_t previous = 0;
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
            // A newline ends a single-line text and also a text on its last allowed line. What
            // follows it is not copied.
            if (!multiline || lineCount == lineLimit)
                break;
            remaining = static_cast<float>(width);
            // The copied range includes the newline itself, so no separate one is written.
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
        // A space finishes a word: the word and the space are copied, and lineIsEmpty turns false,
        // which lets a later overflow move a whole word down. In a run of spaces only the first
        // does this. The space's own width is still charged below.
        if (ch == u' ' && previous != u' ' && start < offset)
        {
            append(start, offset);
            lineIsEmpty = false;
            start = offset + 1;
            previous = ch;
        }
        // A code costs no width but stays in the output, because start is not moved past it.
        if (int32_t at = offset; UITextTools::SkipCodeAt(s, at))
        {
            offset = at - 1;
            continue;
        }
        UIFontSymbol* symbol = useSymbols ? SymbolStartingAt(s, offset, length) : nullptr;
        float cost = static_cast<float>(glyphSpacing);
        if (symbol != nullptr)
            cost += static_cast<float>(symbol->xAdvance);
        else
        {
            BMGlyph* glyph = data->FindGlyph(ch);
            // A character without a glyph is free as well and remains in the copied text.
            if (glyph == nullptr)
                continue;
            cost += glyph->xAdvance + (previous != 0 ? glyph->KerningAfter(previous) : 0.0f);
        }
        remaining -= cost;
        if (remaining >= 0.0f)
        {
            if (symbol != nullptr)
            {
                offset += symbol->Length() - 1;
                previous = 0;
            }
            else
                previous = ch;
            continue;
        }
        // A finished word is already on this line, so the unfinished one moves to the next and is
        // measured again. Width 30, characters 10 wide, "ab cd": c brings remaining to -10, the
        // line is broken, and scanning resumes at c with 30 left.
        if (!lineIsEmpty && multiline && lineCount < lineLimit)
        {
            while (start < length && s[static_cast<size_t>(start)] == u' ')
                ++start;
            lineIsEmpty = true;
            remaining = static_cast<float>(width);
            // One before the word, since the loop's increment follows.
            offset = start - 1;
            previous = 0;
            ++lineCount;
            UITextTools::BreakLine(builder);
            continue;
        }
        // Reached when a word alone is wider than the line, or when no further line is allowed:
        // the part that fits is written. "abcd" at width 30 with characters 10 wide is split into
        // "abc" and "d".
        append(start, offset - 1);
        start = offset;
        // Leaves remaining negative, which makes the function return false.
        if (!multiline || lineCount == lineLimit)
            break;
        UITextTools::BreakLine(builder);
        lineIsEmpty = true;
        ++lineCount;
        // A space that would begin the new line is dropped. Any other character is already counted
        // on it, hence the width less its cost.
        if (ch == u' ')
        {
            start = offset + 1;
            remaining = static_cast<float>(width);
        }
        else
            remaining = static_cast<float>(width) - cost;
        previous = 0;
        if (symbol != nullptr)
            offset += symbol->Length() - 1;
    }
    // The last word has no space after it to trigger its copy, so the rest is written here. After
    // an overflow stop start equals offset and nothing is added.
    if (start < offset)
        append(start, std::min(offset, length) - 1);

    // With leftToRight off the lines come out in reverse order: "one\ntwo" becomes "two\none".
    if (!leftToRight && lineCount > 1)
    {
        std::vector<std::u16string> lines;
        size_t from = 0;
        for (;;)
        {
            const size_t at = builder.find(u'\n', from);
            lines.push_back(builder.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
            if (at == std::u16string::npos)
                break;
            from = at + 1;
        }
        std::u16string reversed;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        {
            // The iterator test covers an empty last line: reversed is still empty after it, yet
            // the newline must be written, so that "a\n" turns into "\na".
            if (!reversed.empty() || it != lines.rbegin())
                reversed.push_back(u'\n');
            reversed += *it;
        }
        builder = reversed;
    }
    result = scripthost::NewStringFromUtf16(builder);
    if (remaining < 0.0f)
        return false;
    // A single-line text counts as fitting even when a newline cut it short.
    if (!multiline || offset >= length)
        return true;
    // Text is left over after a newline on the last line. Without a maxLines it was the region's
    // height that stopped it, so the text did not fit.
    if (maxLines < 1)
        return false;
    return lineCount <= maxLines;
}

// Appends four vertices, UVs and colours for each drawn glyph or symbol to the caller's lists and
// leaves earlier entries alone. The first line starts at the origin and further lines go towards
// negative y.
void UIFontAsset::EmitGlyphs(scripthost::ManagedString* text, int32_t size, Color32 color,
                             GrowableList<Vector3>* vertices, GrowableList<Vector2>* uvs, GrowableList<Color32>* colors,
                             bool codes, UIFontSymbolMode mode, int32_t alignment, int32_t lineWidth, bool premultiply)
{
    UIFontAsset* end = ChainEnd();
    if (end != this)
    {
        end->EmitGlyphs(text, size, color, vertices, uvs, colors, codes, mode, alignment, lineWidth, premultiply);
        return;
    }
    if (text == nullptr)
        return;
    if (!IsValid())
    {
        ZorvaEngine::Debug::LogError(scripthost::NewStringFromUtf8(InvalidFontMessage));
        return;
    }
    if (IsDynamic())
    {
        UITextTools::EmitDynamic(text, engineFont, size, engineFontStyle, color, codes, alignment, lineWidth,
                                 premultiply, vertices, uvs, colors);
        return;
    }
    GrowableList<Color>* stack = GetColorStack();
    // The stack may hold colours from an earlier emit. The base colour goes to the bottom, where
    // codes find it when their own colours are removed.
    stack->MakeEmpty();
    stack->Append(Color(color));
    UIBitmapFont* data = GetBitmapData();
    // Index of the current line's first vertex, so alignment moves this line only and not what the
    // buffer already held.
    int32_t lineStart = vertices->count;
    float x = 0.0f;
    float y = 0.0f;
    int32_t previous = 0;
    const float lineHeight = static_cast<float>(size + lineSpacing);
    // Must come before glyphs are read: the first query may trim them to the atlas sprite.
    const Rect rect = GetUVRect();
    // UV units for one page pixel. A page 256 wide on a UV width of 0.5 puts glyph x = 64 at an
    // offset of 0.125.
    const float scaleX = rect.get_width() / static_cast<float>(GetPageWidth());
    const float scaleY = rect.get_height() / static_cast<float>(GetPageHeight());
    // Symbol UVs refer to the atlas texture, so symbols are drawn only when the page itself is a
    // sprite of that atlas.
    const bool useSymbols = UseSymbols(codes, mode) && GetSprite() != nullptr;
    const std::u16string& s = text->text;
    const int32_t length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = s[static_cast<size_t>(i)];
        if (c == u'\n')
        {
            if (alignment != 0)
            {
                // A line can be aligned only once its full width x is known, so its quads are
                // placed from the left first and shifted here.
                UITextTools::AlignLine(vertices, lineStart, alignment, x, lineWidth);
                lineStart = vertices->count;
            }
            x = 0.0f;
            y += lineHeight;
            previous = 0;
            continue;
        }
        if (c < 32)
        {
            previous = 0;
            continue;
        }
        // A code draws nothing; it changes the stack, and the new top becomes the text colour for
        // what follows.
        if (int32_t at = i; codes && UITextTools::ApplyCodeAt(s, at, stack, premultiply))
        {
            color = Color32((*stack)[stack->count - 1]);
            i = at - 1;
            continue;
        }
        UIFontSymbol* symbol = useSymbols ? SymbolStartingAt(s, i, length) : nullptr;
        float left, top, right, bottom;
        Vector2 u0, u1;
        Color32 quadColor = color;
        if (symbol == nullptr)
        {
            BMGlyph* glyph = data->FindGlyph(c);
            if (glyph == nullptr)
                continue;
            if (previous != 0)
                x += glyph->KerningAfter(previous);
            // A space moves the pen and adds no quad, so the vertex count does not follow the
            // character count.
            if (c == u' ')
            {
                x += static_cast<float>(glyphSpacing) + glyph->xAdvance;
                previous = c;
                continue;
            }
            left = x + glyph->xOffset;
            // Layout counts y downwards and vertices upwards: y = 24, yOffset = 3 and height = 10
            // give top -27 and bottom -37.
            top = -(y + glyph->yOffset);
            right = left + glyph->width;
            bottom = top - glyph->height;
            u0.x = rect.get_x() + scaleX * glyph->x;
            // Glyph y is counted from the top of the page but v from the bottom, so the glyph's
            // offset is taken off the rectangle's upper edge.
            u0.y = rect.get_y() + rect.get_height() - scaleY * glyph->y;
            u1.x = u0.x + scaleX * glyph->width;
            u1.y = u0.y - scaleY * glyph->height;
            x += static_cast<float>(glyphSpacing) + glyph->xAdvance;
            previous = c;
            if (glyph->channel != 0 && glyph->channel != 15)
            {
                // The glyph lies in one colour channel of the page, and the vertex colour says
                // which. Components are scaled to at most 0.49 and the chosen one gets 0.51 more,
                // so the two ranges do not overlap: white with channel 4 becomes red 1.0 and the
                // rest 0.49.
                Color c2 = Color(color) * 0.49f;
                switch (glyph->channel)
                {
                case 1:
                    c2.b += 0.51f;
                    break;
                case 2:
                    c2.g += 0.51f;
                    break;
                case 4:
                    c2.r += 0.51f;
                    break;
                case 8:
                    c2.a += 0.51f;
                    break;
                default:
                    break;
                }
                quadColor = Color32(c2);
            }
        }
        else
        {
            left = x + static_cast<float>(symbol->xOffset);
            top = -(y + static_cast<float>(symbol->yOffset));
            right = left + static_cast<float>(symbol->width);
            bottom = top - static_cast<float>(symbol->height);
            const Rect& uv = symbol->spriteUV;
            // u0 is the top left and u1 the bottom right corner, as in the glyph branch, so both
            // share the quad code below.
            u0.x = uv.get_x();
            u1.y = uv.get_y();
            u1.x = uv.get_x() + uv.get_width();
            u0.y = uv.get_y() + uv.get_height();
            x += static_cast<float>(glyphSpacing + symbol->xAdvance);
            i += symbol->Length() - 1;
            previous = 0;
            if (mode != UIFontSymbolMode::Tinted)
            {
                Color32 white(Color::get_white());
                // White symbols keep the sprite's own colours and still fade with the text's
                // alpha.
                white.a = color.a;
                quadColor = white;
            }
        }
        const Color32 quadColors[4] = {quadColor, quadColor, quadColor, quadColor};
        // Corners run right top, right bottom, left bottom, left top. The UVs must keep the same
        // order, and the three lists must grow by the same four entries.
        const Vector3 quad[4] = {Vector3(right, top, 0.0f), Vector3(right, bottom, 0.0f), Vector3(left, bottom, 0.0f),
                                 Vector3(left, top, 0.0f)};
        const Vector2 quadUVs[4] = {Vector2(u1.x, u0.y), Vector2(u1.x, u1.y), Vector2(u0.x, u1.y), Vector2(u0.x, u0.y)};
        colors->AppendRange(quadColors, 4);
        vertices->AppendRange(quad, 4);
        uvs->AppendRange(quadUVs, 4);
    }
    // The last line is not ended by a newline, so it is aligned here.
    if (alignment != 0 && lineStart < vertices->count)
        UITextTools::AlignLine(vertices, lineStart, alignment, x, lineWidth);
}

// ---- Symbols ---------------------------------------------------------------------------------------------
int32_t UIFontAsset::SymbolCount() const
{
    return HostLists::Count(symbolList);
}

UIFontSymbol* UIFontAsset::SymbolAt(int32_t index) const
{
    return static_cast<UIFontSymbol*>(HostLists::At(symbolList, index));
}

void UIFontAsset::InvalidateSymbols()
{
    for (int32_t i = 0; i < SymbolCount(); ++i)
        if (UIFontSymbol* s = SymbolAt(i))
            s->Invalidate();
}

// Searches this font's own list, without following the redirect, and returns the first symbol with
// that sequence. With create, a missing one is appended without a sprite name.
UIFontSymbol* UIFontAsset::FindSymbol(scripthost::ManagedString* sequence, bool create)
{
    for (int32_t i = 0; i < SymbolCount(); ++i)
        if (UIFontSymbol* s = SymbolAt(i); s != nullptr && SameFontText(s->charSequence, sequence))
            return s;
    if (!create)
        return nullptr;
    UIFontSymbol* symbol = UIFontSymbol::Create(sequence);
    if (symbolList == nullptr)
        symbolList = HostLists::New(SymbolListClass());
    HostLists::Append(symbolList, symbol);
    return symbol;
}

// List order decides between overlapping sequences: if ":)" stands before ":))", the shorter one
// matches. A symbol whose sprite cannot be found is passed over, so its characters are drawn as
// glyphs.
UIFontSymbol* UIFontAsset::SymbolStartingAt(const std::u16string& text, int32_t offset, int32_t textLength)
{
    if (SymbolCount() == 0)
        return nullptr;
    UISpriteAtlas* pageAtlas = GetAtlas();
    for (int32_t k = 0; k < SymbolCount(); ++k)
    {
        UIFontSymbol* symbol = SymbolAt(k);
        if (symbol == nullptr)
            continue;
        const int32_t n = symbol->Length();
        // An empty sequence would match everywhere without moving the caller's position forward,
        // so it is skipped, as is one longer than the text that is left.
        if (n == 0 || n > textLength - offset || symbol->charSequence == nullptr)
            continue;
        // The text is compared first, so the atlas is searched only for symbols that really occur.
        if (text.compare(static_cast<size_t>(offset), static_cast<size_t>(n), symbol->charSequence->text) == 0 &&
            symbol->Resolve(pageAtlas))
            return symbol;
    }
    return nullptr;
}

void UIFontAsset::DefineSymbol(scripthost::ManagedString* sequence, scripthost::ManagedString* spriteName)
{
    UIFontSymbol* symbol = FindSymbol(sequence, true);
    symbol->spriteName = spriteName;
    // Besides refreshing the labels, this invalidates the symbol, so a redefined one does not keep
    // the rectangle of its former sprite.
    NotifyChanged();
}

void UIFontAsset::DeleteSymbol(scripthost::ManagedString* sequence)
{
    UIFontSymbol* symbol = FindSymbol(sequence, false);
    if (symbol == nullptr)
        return;
    // The list is rebuilt from the entries to keep, in their old order, since that order decides
    // which symbol matches first.
    std::vector<scripthost::ManagedObject*> kept;
    for (int32_t i = 0; i < SymbolCount(); ++i)
        if (SymbolAt(i) != symbol)
            kept.push_back(SymbolAt(i));
    HostLists::Clear(symbolList);
    for (scripthost::ManagedObject* s : kept)
        HostLists::Append(symbolList, s);
    NotifyChanged();
}

void UIFontAsset::ChangeSymbolSequence(scripthost::ManagedString* oldSequence, scripthost::ManagedString* newSequence)
{
    UIFontSymbol* symbol = FindSymbol(oldSequence, false);
    if (symbol == nullptr)
        return;
    symbol->charSequence = newSequence;
    // Makes Length count the new sequence; with the old count SymbolStartingAt would compare the
    // wrong number of characters.
    symbol->cachedLength = 0;
    NotifyChanged();
}

// Checks the page sprite and the symbols of this font alone, not those of its redirect target. An
// empty name is never reported as used, even if a symbol has no sprite name.
bool UIFontAsset::ReferencesSprite(scripthost::ManagedString* spriteName)
{
    if (IsEmptyFontText(spriteName))
        return false;
    if (bitmapData != nullptr && SameFontText(bitmapData->atlasSpriteName, spriteName))
        return true;
    for (int32_t i = 0; i < SymbolCount(); ++i)
        if (UIFontSymbol* s = SymbolAt(i); s != nullptr && SameFontText(s->spriteName, spriteName))
            return true;
    return false;
}

void UIFontAsset::DeclareScriptMembers(scripthost::ClassBuilder<UIFontAsset>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using F = UIFontAsset;
    c.Field<&F::material>("material").Field<&F::bitmapData>("bitmapData").Field<&F::atlas>("atlas");
    c.Field<&F::redirect>("redirect");
    c.Field<&F::symbolList>("symbolList");
    // Must directly follow the symbolList declaration, because it retypes whichever field was
    // declared last.
    c.GetClass().fields.back().type.klass = SymbolListClass();
    c.Field<&F::engineFont>("engineFont")
        .Field<&F::cachedSprite>("cachedSprite", kPrivate)
        .Field<&F::pageUV>("pageUV")
        .Field<&F::glyphSpacing>("glyphSpacing")
        .Field<&F::lineSpacing>("lineSpacing")
        .Field<&F::pixelScale>("pixelScale")
        .Field<&F::engineFontSize>("engineFontSize")
        .Field<&F::engineFontStyle>("engineFontStyle")
        .Field<&F::leftToRight>("leftToRight")
        .Field<&F::premultipliedState>("premultipliedState", kPrivate)
        .Field<&F::spriteResolved>("spriteResolved", kPrivate)
        .Field<&F::pageUVResolved>("pageUVResolved", kPrivate)
        .Field<&F::colorStack>("colorStack", kPrivate)
        .Method<&F::Awake>("Awake")
        .Method<&F::SetRedirect>("SetRedirect")
        .Method<&F::NotifyChanged>("NotifyChanged")
        .Method<&F::MeasureText>("MeasureText")
        .Method<&F::FitTailStart>("FitTailStart");
}
} // namespace Toolkit
