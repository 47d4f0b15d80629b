#pragma once
// UIFontAsset: the toolkit's font, a behaviour on a prefab that labels reference. It is either a bitmap font
// (a glyph table, UIBitmapFont, over a page in its own material or in one sprite of an atlas) or the wrapper
// of an engine font, whose layout it hands to UITextTools. Through its redirect every query and setting goes
// to the end of the redirect chain, so an interface switches fonts by changing one reference. Bitmap text
// is measured, fitted, wrapped and emitted with spacing, kerning, per-channel pages, colour codes and symbols
// (character sequences drawn as atlas sprites). Main thread only.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteAtlas;
class UISpriteData;

class UIFontAsset : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIFontAsset, ZorvaEngine::MonoBehaviour, "Toolkit", "UIFontAsset")
  public:
    // Forwarding stops after this many redirect steps, whatever the chain holds.
    static constexpr int kMaxRedirectSteps = 32;

    // ---- Configuration (serialized) ----
    ZorvaEngine::Material* material = nullptr;
    UIBitmapFont* bitmapData = nullptr;
    UISpriteAtlas* atlas = nullptr;
    UIFontAsset* redirect = nullptr;
    scripthost::ManagedList* symbolList = nullptr; // List<UIFontSymbol>
    ZorvaEngine::Font* engineFont = nullptr;
    UISpriteData* cachedSprite = nullptr;
    ZorvaEngine::Rect pageUV = ZorvaEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    int32_t glyphSpacing = 0;
    int32_t lineSpacing = 0;
    float pixelScale = 1.0f;
    int32_t engineFontSize = 16;
    int32_t engineFontStyle = 0;
    bool leftToRight = true;
    // ---- Run-time ----
    int32_t premultipliedState = -1;
    bool spriteResolved = false;
    // The page rectangle was computed for the sprite now cached.
    bool pageUVResolved = false;

    // The colour-code stack of bitmap emits (emptied at the start of each).
    static GrowableList<ZorvaEngine::Color>* colorStack;
    static GrowableList<ZorvaEngine::Color>* GetColorStack();
    static const scripthost::HostClass* SymbolListClass();

    void Awake();

    // ---- Properties (forwarded to the chain's end unless noted) ----
    UIBitmapFont* GetBitmapData();
    int32_t GetPageWidth();
    int32_t GetPageHeight();
    bool HasSymbols();
    scripthost::ManagedList* GetSymbols();
    UISpriteAtlas* GetAtlas();
    void SetAtlas(UISpriteAtlas* value);
    ZorvaEngine::Material* GetMaterial();
    void SetMaterial(ZorvaEngine::Material* value);
    float GetPixelScale();
    void SetPixelScale(float value);
    bool IsPremultiplied();
    ZorvaEngine::Texture2D* GetTexture();
    ZorvaEngine::Rect GetUVRect();
    void SetUVRect(ZorvaEngine::Rect value);
    scripthost::ManagedString* GetSpriteName();
    void SetSpriteName(scripthost::ManagedString* value);
    int32_t GetGlyphSpacing();
    void SetGlyphSpacing(int32_t value);
    int32_t GetLineSpacing();
    void SetLineSpacing(int32_t value);
    // Not forwarded.
    bool IsValid() const;
    int32_t GetSize();
    void SetSize(int32_t value);
    UISpriteData* GetSprite();
    // Not forwarded: the field itself.
    UIFontAsset* GetRedirect() const { return redirect; }
    // Itself clears the redirect; a two-asset loop is broken by clearing the other's redirect first; a target
    // whose chain still leads back here is refused with a warning (the old redirect stays).
    void SetRedirect(UIFontAsset* target);
    bool IsDynamic() const { return engineFont != nullptr; }
    ZorvaEngine::Font* GetDynamicFont();
    void SetDynamicFont(ZorvaEngine::Font* value);
    int32_t GetDynamicFontStyle();
    void SetDynamicFontStyle(int32_t value);
    ZorvaEngine::Texture* GetEngineFontTexture();
    bool GetLeftToRight();
    void SetLeftToRight(bool value) { leftToRight = value; }

    // ---- Operations ----
    void NotifyChanged();
    void TrimGlyphsToSprite();
    bool LeadsTo(UIFontAsset* other);
    static bool AreLinked(UIFontAsset* a, UIFontAsset* b);
    ZorvaEngine::Vector2 MeasureText(scripthost::ManagedString* text, int32_t size, bool codes, UIFontSymbolMode mode);
    int32_t FitTailStart(scripthost::ManagedString* text, int32_t size, int32_t lineWidth, bool codes,
                         UIFontSymbolMode mode);
    scripthost::ManagedString* TailThatFits(scripthost::ManagedString* text, int32_t size, int32_t lineWidth,
                                            bool codes, UIFontSymbolMode mode);
    bool WrapToRegion(scripthost::ManagedString* text, int32_t size, scripthost::ManagedString*& result, int32_t width,
                      int32_t height, int32_t maxLines, bool codes = false,
                      UIFontSymbolMode mode = UIFontSymbolMode::None);
    void EmitGlyphs(scripthost::ManagedString* text, int32_t size, ZorvaEngine::Color32 color,
                    GrowableList<ZorvaEngine::Vector3>* vertices, GrowableList<ZorvaEngine::Vector2>* uvs,
                    GrowableList<ZorvaEngine::Color32>* colors, bool codes, UIFontSymbolMode mode, int32_t alignment,
                    int32_t lineWidth, bool premultiply);

    // ---- Symbols (this asset's own list) ----
    UIFontSymbol* FindSymbol(scripthost::ManagedString* sequence, bool create);
    UIFontSymbol* SymbolStartingAt(const std::u16string& text, int32_t offset, int32_t textLength);
    void DefineSymbol(scripthost::ManagedString* sequence, scripthost::ManagedString* spriteName);
    void DeleteSymbol(scripthost::ManagedString* sequence);
    void ChangeSymbolSequence(scripthost::ManagedString* oldSequence, scripthost::ManagedString* newSequence);
    bool ReferencesSprite(scripthost::ManagedString* spriteName);
    int32_t SymbolCount() const;
    UIFontSymbol* SymbolAt(int32_t index) const;

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFontAsset>& c);

  private:
    // The end of the redirect chain, at most kMaxRedirectSteps away (this asset when the chain loops).
    UIFontAsset* ChainEnd();
    // A plain number kept by the chain's end: read there, or set there (a change notifies the users).
    int32_t GetOnChainEnd(int32_t UIFontAsset::*field);
    void SetOnChainEnd(int32_t UIFontAsset::*field, int32_t value);
    void InvalidateSymbols();
    bool UseSymbols(bool codes, UIFontSymbolMode mode);
};
} // namespace Toolkit
