#pragma once
// UITextWidget: the toolkit's text label. It draws its text with a font asset (bitmap, UIFontAsset) or an
// engine font directly: word-wrapped into the widget's rectangle, limited in lines, shrunk to fit or with
// the widget grown to the text; colour codes and font symbols; lines aligned by the pivot; a drop shadow or
// an outline. With an engine font it keeps the glyphs requested and redraws when the engine rebuilds the
// font's glyph texture. A font asset whose leftToRight flag is false makes the label mirror its pivot.
// Setters only mark the label; the next fill or size query wraps and measures again.

#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIFontAsset;

// UITextWidget/FitMode: how text and rectangle are reconciled.
enum class TextFitMode : int32_t
{
    ShrinkToFit = 0,
    Clip = 1,
    GrowBoth = 2,
    GrowHeight = 3,
};

// UITextWidget/TextEffect.
enum class TextEffect : int32_t
{
    None = 0,
    Shadow = 1,
    Outline = 2,
};

// UITextWidget/GlyphSizeMode: only Printed changes anything.
enum class GlyphSizeMode : int32_t
{
    Nominal = 0,
    Default = 1,
    Printed = 2,
};

class UITextWidget : public UIWidget
{
    ZORVA_SCRIPT_CLASS(UITextWidget, UIWidget, "Toolkit", "UITextWidget")
  public:
    static constexpr int32_t kMaxFontSize = 144;

    // ---- Configuration (serialized) ----
    ZorvaEngine::Font* engineFont = nullptr;
    UIFontAsset* fontAsset = nullptr;
    scripthost::ManagedString* text = nullptr;
    ZorvaEngine::Font* requestFont = nullptr;
    scripthost::ManagedString* wrappedText = nullptr;
    GlyphSizeMode glyphSizeMode = GlyphSizeMode::Default;
    int32_t engineFontSize = 16;
    int32_t engineFontStyle = 0;
    bool colorCodes = true;
    int32_t maxLines = 0;
    TextEffect effect = TextEffect::None;
    ZorvaEngine::Color effectTint = ZorvaEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    UIFontSymbolMode symbolMode = UIFontSymbolMode::White;
    ZorvaEngine::Vector2 effectOffset = ZorvaEngine::Vector2(1.0f, 1.0f);
    TextFitMode fitMode = TextFitMode::ShrinkToFit;
    bool noPivotMirror = false;
    bool legacyShrink = false;
    int32_t legacyMaxWidth = 0;
    int32_t legacyMaxHeight = 0;
    float legacyLineWidth = 0.0f;
    bool lineModeMigrated = true;
    // ---- Run-time ----
    bool needsProcessing = true;
    bool premultipliedCodes = false;
    ZorvaEngine::Vector2 measuredSize = ZorvaEngine::Vector2(0.0f, 0.0f);
    float printScale = 1.0f;
    int32_t seenWidth = 0;
    int32_t seenHeight = 0;
    int32_t shrunkFontSize = 0;
    bool useEngineFont = false;
    bool hasUnmirroredPivot = false;
    PivotPoint unmirroredPivot = PivotPoint::UpperLeft;

    // ---- Replaced operations ----
    void EmitGeometry(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector2>* texCoords,
                      GrowableList<ZorvaEngine::Color32>* colors) override;
    void AfterStart() override;
    void SnapToPixels() override;
    void OnDisable() override;
    void AdoptScaleAsSize() override;
    void OnEnable() override;
    void RequestRebuild() override;
    void OnValidate() override;
    ZorvaEngine::Material* GetMaterial() override;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* WorldCornerPoints() override;
    ZorvaEngine::Vector2 ExtentSize() override;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* LocalCornerPoints() override;

    // ---- Text and fonts ----
    void SetText(scripthost::ManagedString* value);
    scripthost::ManagedString* GetText();
    void SetFontAsset(UIFontAsset* asset);
    UIFontAsset* GetFontAsset() const { return fontAsset; }
    void SetEngineFont(ZorvaEngine::Font* font);
    ZorvaEngine::Font* GetEngineFont() const { return engineFont; }
    scripthost::ManagedObject* GetAnyFont();
    void SetAnyFont(scripthost::ManagedObject* font);
    void SetRequestFont(ZorvaEngine::Font* font);
    int32_t NominalFontSize();
    void SetFontSize(int32_t value);
    int32_t GetFontSize() const { return engineFontSize; }
    void SetFontStyle(int32_t value);
    void SetColorCodes(bool value);
    void SetSymbolMode(UIFontSymbolMode value);
    void SetFitMode(TextFitMode value);
    TextFitMode GetFitMode() const { return fitMode; }
    void SetEffect(TextEffect value);
    void SetShrinkToFit(bool value);
    bool GetShrinkToFit() const { return fitMode == TextFitMode::ShrinkToFit; }
    void SetMaxLines(int32_t value);
    int32_t GetMaxLines() const { return maxLines; }
    void SetMultiLine(bool value);
    bool GetMultiLine() const { return maxLines != 1; }
    void SetEffectColor(ZorvaEngine::Color value);
    void SetEffectOffset(ZorvaEngine::Vector2 value);
    int32_t GetLineWidth() const { return width; }
    void SetLineWidth(int32_t value) { SetWidth(value); }
    int32_t GetLineHeight() const { return height; }
    void SetLineHeight(int32_t value) { SetHeight(value); }
    bool IsValid() const;
    float PixelScale();
    scripthost::ManagedString* GetWrappedText();
    ZorvaEngine::Vector2 GetMeasuredSize();
    ZorvaEngine::Vector2 GetMeasuredSizeUnprocessed() const { return measuredSize; }
    void Relayout(bool legacy = false);
    void FitToText();
    int32_t FitTailStart(scripthost::ManagedString* value);
    static PivotPoint MirrorPivot(PivotPoint pivot);
    bool UsePrintedSize() const;
    void MarkForProcessing(bool value = true);
    void PrepareGlyphs();
    void StorePivot();
    void ApplyPivotMirror();
    // Copies the vertices start .. end − 1 (the copies are the text) and moves the originals by (dx, dy) in
    // the effect's colour.
    void AddShadowCopy(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector2>* texCoords,
                       GrowableList<ZorvaEngine::Color32>* colors, int32_t start, int32_t end, float dx, float dy);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UITextWidget>& c);

  private:
    // The label's change hook on an engine font's rebuild callback.
    static void OnFontTextureRebuilt(scripthost::ManagedObject* target);
    ZorvaEngine::FontTextureRebuiltHandler* MakeRebuildHook();
};
} // namespace Toolkit
