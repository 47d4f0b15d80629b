/*
 * Lays out, fits and emits the text of a label that draws with either a font asset or an engine
 * font; taking up a new one of either kind drops the other. Setters store a value and mark the
 * layout stale, and Relayout then wraps the source text, measures it and, by fit mode, shrinks the
 * print size or resizes the widget. Readers of the layout run a pending Relayout first, and
 * EmitGeometry turns its results into glyph quads placed around the pivot, with shadow or outline
 * copies. An engine font also carries a texture-rebuilt hook, so a change of engineFont must be
 * paired with SetRequestFont.
 */
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cmath>
#include <string>

namespace Toolkit
{
namespace
{
using ZorvaEngine::Color;
using ZorvaEngine::Color32;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

bool IsEmptyLabelText(const scripthost::ManagedString* s)
{
    return s == nullptr || s->text.empty();
}

// The tag may stand anywhere in the shader name. A missing material or shader counts as not
// premultiplied.
bool HasPremultipliedShader(ZorvaEngine::Material* m)
{
    if (!UIToolkitTools::IsPresent(m))
        return false;
    ZorvaEngine::Shader* shader = m->get_shader();
    return UIToolkitTools::IsPresent(shader) &&
           scripthost::StringToUtf8(shader->get_name()).find(PremultipliedShaderTag) != std::string::npos;
}
} // namespace

// ---- Fonts -----------------------------------------------------------------------------------------------
void UITextWidget::OnFontTextureRebuilt(scripthost::ManagedObject* target)
{
    // The hook hands back a plain managed object, so the label is cast and checked for presence
    // before use. A rebuilt font texture can move glyphs, which makes the texture coordinates
    // already emitted stale.
    if (auto* label = dynamic_cast<UITextWidget*>(target); UIToolkitTools::IsPresent(label))
        label->RequestRebuild();
}

// Adding and removing each ask for a handler here instead of keeping one, so both must name the
// same function and target for a removal to match what was added.
ZorvaEngine::FontTextureRebuiltHandler* UITextWidget::MakeRebuildHook()
{
    return ZorvaEngine::FontTextureRebuiltHandler::Create(&UITextWidget::OnFontTextureRebuilt, this);
}

// requestFont is the font that currently carries this label's hook. The hook leaves the old font
// before the new one gets it, and null just unhooks. Passing the same font again does nothing, so
// the hook is not added twice.
void UITextWidget::SetRequestFont(ZorvaEngine::Font* font)
{
    if (font == requestFont)
        return;
    if (UIToolkitTools::IsPresent(requestFont))
        requestFont->RemoveTextureRebuiltHandler(MakeRebuildHook());
    requestFont = font;
    if (UIToolkitTools::IsPresent(requestFont))
        requestFont->AddTextureRebuiltHandler(MakeRebuildHook());
}

// Switches the label to a font asset, or to the engine font behind it when the asset is dynamic.
// Null or an absent asset leaves the label without a font asset.
void UITextWidget::SetFontAsset(UIFontAsset* asset)
{
    StorePivot();
    if (asset == fontAsset)
        return;
    if (UIToolkitTools::IsPresent(asset))
        if (ZorvaEngine::Font* dynamicFont = asset->GetDynamicFont(); UIToolkitTools::IsPresent(dynamicFont))
        {
            // A dynamic font asset is never stored: the label uses its engine font directly.
            SetEngineFont(dynamicFont);
            return;
        }
    // SetEngineFont(nullptr) detaches from the panel itself, so the direct call is needed just
    // when there is no engine font to drop. It also clears fontAsset, which is why the new asset
    // is stored after this branch.
    if (!UIToolkitTools::IsPresent(engineFont))
        DetachFromPanel();
    else
        SetEngineFont(nullptr);
    fontAsset = UIToolkitTools::IsPresent(asset) ? asset : nullptr;
    RequestRebuild();
    ApplyPivotMirror();
}

// Switches the label to an engine font and drops the font asset. The hook is taken off the old
// font first and put on the new one before PrepareGlyphs, because PrepareGlyphs requests
// characters through requestFont. With null, the label becomes invalid and PrepareGlyphs returns
// at once.
void UITextWidget::SetEngineFont(ZorvaEngine::Font* font)
{
    if (font == engineFont)
        return;
    SetRequestFont(nullptr);
    DetachFromPanel();
    engineFont = font;
    MarkForProcessing(true);
    fontAsset = nullptr;
    SetRequestFont(font);
    PrepareGlyphs();
    // Calls the base version on purpose of order: PrepareGlyphs has just laid the text out, and
    // this class's own RequestRebuild would mark that layout stale again.
    if (UIToolkitTools::IsPresent(requestFont))
        UIWidget::RequestRebuild();
}

scripthost::ManagedObject* UITextWidget::GetAnyFont()
{
    if (UIToolkitTools::IsPresent(fontAsset))
        return fontAsset;
    return engineFont;
}

// Null, or an object that is neither kind of font, fails both casts and reaches the last branch,
// which clears the engine font.
void UITextWidget::SetAnyFont(scripthost::ManagedObject* font)
{
    if (auto* asset = dynamic_cast<UIFontAsset*>(font))
        SetFontAsset(asset);
    else if (auto* engine = dynamic_cast<ZorvaEngine::Font*>(font))
        SetEngineFont(engine);
    else
        SetEngineFont(nullptr);
}

// The size layout is measured at. A font asset's own size takes precedence, and engineFontSize
// counts only without one.
int32_t UITextWidget::NominalFontSize()
{
    return UIToolkitTools::IsPresent(fontAsset) ? fontAsset->GetSize() : engineFontSize;
}

bool UITextWidget::IsValid() const
{
    return UIToolkitTools::IsPresent(fontAsset) || UIToolkitTools::IsPresent(engineFont);
}

// Pixels per font unit: a font asset may be drawn at another scale than it was measured at, while
// an engine font uses 1.
float UITextWidget::PixelScale()
{
    return UIToolkitTools::IsPresent(fontAsset) ? fontAsset->GetPixelScale() : 1.0f;
}

// True when shrunk text is to be rasterised at its reduced size instead of being laid out at the
// nominal size and scaled down. This needs an engine font, since a font asset is emitted at its
// own size.
bool UITextWidget::UsePrintedSize() const
{
    return UIToolkitTools::IsPresent(engineFont) && fitMode == TextFitMode::ShrinkToFit &&
           glyphSizeMode == GlyphSizeMode::Printed;
}

// ---- Text ------------------------------------------------------------------------------------------------
scripthost::ManagedString* UITextWidget::GetText()
{
    // A null text is replaced on first read, so callers get a string object and can use it without
    // a null check.
    if (text == nullptr)
        text = scripthost::NewEmptyString();
    return text;
}

// Null and empty count as the same text. The comparison is by content, so a different string
// object with equal characters causes no new layout.
void UITextWidget::SetText(scripthost::ManagedString* value)
{
    // Storing comes first, because ApplyPivotMirror does nothing until an unmirrored pivot has
    // been recorded. Both run even when the text turns out to be unchanged.
    StorePivot();
    ApplyPivotMirror();
    if (IsEmptyLabelText(value))
    {
        if (IsEmptyLabelText(text))
            return;
        text = scripthost::NewEmptyString();
    }
    else
    {
        if (text != nullptr && text->text == value->text)
            return;
        text = value;
    }
    MarkForProcessing(true);
    PrepareGlyphs();
}

// Sets flags only; the layout runs later, when a reader finds needsProcessing set or PrepareGlyphs
// is called. The widget is marked for rebuild whatever value is passed.
void UITextWidget::MarkForProcessing(bool value)
{
    needsProcessing = value;
    needsRebuild = true;
}

void UITextWidget::PrepareGlyphs()
{
    if (!IsValid())
        return;
    // Layout has to come before the request: in printed mode the characters are requested at
    // shrunkFontSize, which Relayout works out.
    Relayout(false);
    if (UIToolkitTools::IsPresent(requestFont))
        requestFont->RequestCharactersInTexture(GetText(), UsePrintedSize() ? shrunkFontSize : NominalFontSize(),
                                                engineFontStyle);
}

// ---- Setters ---------------------------------------------------------------------------------------------
void UITextWidget::SetFontSize(int32_t value)
{
    value = Mathf::Clamp(value, 0, kMaxFontSize);
    if (value == engineFontSize)
        return;
    engineFontSize = value;
    MarkForProcessing(true);
    PrepareGlyphs();
}

void UITextWidget::SetFontStyle(int32_t value)
{
    if (value == engineFontStyle)
        return;
    engineFontStyle = value;
    MarkForProcessing(true);
    PrepareGlyphs();
}

void UITextWidget::SetColorCodes(bool value)
{
    if (value == colorCodes)
        return;
    colorCodes = value;
    MarkForProcessing(true);
}

void UITextWidget::SetSymbolMode(UIFontSymbolMode value)
{
    if (value == symbolMode)
        return;
    symbolMode = value;
    MarkForProcessing(true);
}

void UITextWidget::SetFitMode(TextFitMode value)
{
    if (value == fitMode)
        return;
    fitMode = value;
    MarkForProcessing(true);
}

void UITextWidget::SetEffect(TextEffect value)
{
    if (value == effect)
        return;
    effect = value;
    MarkForProcessing(true);
}

// Only switches shrinking on; false leaves the current fit mode as it is.
void UITextWidget::SetShrinkToFit(bool value)
{
    if (value)
        SetFitMode(TextFitMode::ShrinkToFit);
}

void UITextWidget::SetMaxLines(int32_t value)
{
    // Negative counts become 0, the value SetMultiLine stores for multi-line text.
    value = std::max(value, 0);
    if (value == maxLines)
        return;
    maxLines = value;
    MarkForProcessing(true);
    if (fitMode == TextFitMode::ShrinkToFit)
        SnapToPixels();
}

void UITextWidget::SetMultiLine(bool value)
{
    if (GetMultiLine() == value)
        return;
    maxLines = value ? 0 : 1;
    MarkForProcessing(true);
}

void UITextWidget::SetEffectColor(Color value)
{
    if (value.r == effectTint.r && value.g == effectTint.g && value.b == effectTint.b && value.a == effectTint.a)
        return;
    effectTint = value;
    // Without an effect the tint is not drawn, so it is just stored; SetEffect marks the layout
    // itself when an effect is switched on later.
    if (effect != TextEffect::None)
        MarkForProcessing(true);
}

void UITextWidget::SetEffectOffset(Vector2 value)
{
    if (!(value != effectOffset))
        return;
    effectOffset = value;
    MarkForProcessing(true);
}

// ---- Processing ------------------------------------------------------------------------------------------
scripthost::ManagedString* UITextWidget::GetWrappedText()
{
    // The size can change without passing through a setter of this class, so it is compared with
    // the one seen at the last call. Relayout may itself write width and height in the grow modes;
    // the next call then sees a difference and lays out once more, after which the sizes agree.
    if (width != seenWidth || height != seenHeight)
    {
        seenWidth = width;
        seenHeight = height;
        needsProcessing = true;
    }
    if (needsProcessing)
        Relayout();
    return wrappedText != nullptr ? wrappedText : scripthost::NewEmptyString();
}

Vector2 UITextWidget::GetMeasuredSize()
{
    if (needsProcessing)
        Relayout();
    return measuredSize;
}

// Wraps and measures the text at the nominal font size and leaves the result in wrappedText,
// measuredSize, printScale and shrunkFontSize. measuredSize is in font units at nominal size, so
// readers still have to apply PixelScale. In legacy mode the font size is read from the
// transform's scale and the region from the legacy limits, where 0 means practically unlimited.
void UITextWidget::Relayout(bool legacy)
{
    if (!IsValid())
        return;
    needsRebuild = true;
    needsProcessing = false;
    const int32_t nominal = NominalFontSize();
    const float pixel = PixelScale();
    const float inv = 1.0f / pixel;
    ZorvaEngine::Transform* t = GetOwnTransform();
    shrunkFontSize = std::abs(legacy ? Mathf::RoundToInt(t->get_localScale().x) : nominal);
    const float regionW = legacy ? (legacyMaxWidth != 0 ? static_cast<float>(legacyMaxWidth) * inv : 1000000.0f)
                                 : static_cast<float>(width) * inv;
    const float regionH = legacy ? (legacyMaxHeight != 0 ? static_cast<float>(legacyMaxHeight) * inv : 1000000.0f)
                                 : static_cast<float>(height) * inv;
    // A size below 1 gives no usable print scale, and a nominal size of 0 would be a divisor
    // below, so the text is emptied and the loop is skipped.
    if (shrunkFontSize < 1)
    {
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        wrappedText = scripthost::NewEmptyString();
        printScale = 1.0f;
        return;
    }
    scripthost::ManagedString* source = GetText();
    // Each pass tries one print size. The text is not measured smaller; the region is enlarged by
    // the same ratio instead. With nominal size 20, pixel scale 1 and width 100, size 20 gives a
    // limit of 100, and size 16 gives printScale 0.8 and a limit of 125.
    for (;;)
    {
        printScale = static_cast<float>(shrunkFontSize) / static_cast<float>(nominal);
        bool fits = true;
        const int32_t limitW = fitMode == TextFitMode::GrowBoth ? 100000 : Mathf::RoundToInt(regionW / printScale);
        const int32_t limitH = fitMode == TextFitMode::GrowBoth || fitMode == TextFitMode::GrowHeight
                                   ? 100000
                                   : Mathf::RoundToInt(regionH / printScale);
        if (regionW > 0.0f || regionH > 0.0f)
        {
            if (UIToolkitTools::IsPresent(fontAsset))
                fits = fontAsset->WrapToRegion(source, nominal, wrappedText, limitW, limitH, maxLines, colorCodes,
                                               symbolMode);
            else
                fits = UITextTools::WrapDynamic(source, engineFont, nominal, engineFontStyle, limitW, limitH, maxLines,
                                                colorCodes, wrappedText);
        }
        else
            wrappedText = source;
        if (IsEmptyLabelText(wrappedText))
            measuredSize = Vector2(0.0f, 0.0f);
        else if (UIToolkitTools::IsPresent(fontAsset))
            measuredSize = fontAsset->MeasureText(wrappedText, nominal, colorCodes, symbolMode);
        else
            measuredSize = UITextTools::MeasureDynamic(wrappedText, engineFont, nominal, engineFontStyle, colorCodes);
        // Growing modes had a limit of 100000 in the free direction, so the measured size now
        // becomes the widget size. The fields are written directly here, not through SetWidth and
        // SetHeight.
        if (fitMode == TextFitMode::GrowBoth)
        {
            width = Mathf::RoundToInt(measuredSize.x * pixel);
            height = Mathf::RoundToInt(measuredSize.y * pixel);
            break;
        }
        if (fitMode == TextFitMode::GrowHeight)
        {
            height = Mathf::RoundToInt(measuredSize.y * pixel);
            break;
        }
        // Retries one size smaller while the text does not fit. Sizes are tried down to 2; if the
        // text still does not fit there, the wrap from that pass is kept.
        if (fitMode == TextFitMode::ShrinkToFit && !fits)
        {
            --shrunkFontSize;
            if (shrunkFontSize >= 2)
                continue;
        }
        break;
    }
    // The size now lives in width and height, so the scale that used to carry it goes back to 1.
    if (legacy)
    {
        SetWidth(Mathf::RoundToInt(measuredSize.x * pixel));
        SetHeight(Mathf::RoundToInt(measuredSize.y * pixel));
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    }
}

void UITextWidget::FitToText()
{
    if (!IsValid())
        return;
    Relayout();
    const float pixel = PixelScale();
    SetWidth(Mathf::RoundToInt(measuredSize.x * pixel));
    SetHeight(Mathf::RoundToInt(measuredSize.y * pixel));
}

// The font-asset call passes false and UIFontSymbolMode::None where the other calls pass
// colorCodes and symbolMode, so these label settings do not affect the result.
int32_t UITextWidget::FitTailStart(scripthost::ManagedString* value)
{
    if (UIToolkitTools::IsPresent(fontAsset))
        return fontAsset->FitTailStart(value, NominalFontSize(), width, false, UIFontSymbolMode::None);
    return UITextTools::FitTailDynamic(value, engineFont, NominalFontSize(), engineFontStyle, width);
}

// Swaps left and right and keeps the row. Centre pivots come back unchanged, and mirroring twice
// gives the first pivot again.
PivotPoint UITextWidget::MirrorPivot(PivotPoint pivot)
{
    switch (pivot)
    {
    case PivotPoint::UpperLeft:
        return PivotPoint::UpperRight;
    case PivotPoint::UpperRight:
        return PivotPoint::UpperLeft;
    case PivotPoint::MiddleLeft:
        return PivotPoint::MiddleRight;
    case PivotPoint::MiddleRight:
        return PivotPoint::MiddleLeft;
    case PivotPoint::LowerLeft:
        return PivotPoint::LowerRight;
    case PivotPoint::LowerRight:
        return PivotPoint::LowerLeft;
    default:
        return pivot;
    }
}

// Records the pivot once, in play mode with a font asset. The flag keeps later calls from
// recording a pivot that ApplyPivotMirror has already mirrored.
void UITextWidget::StorePivot()
{
    if (ZorvaEngine::Application::get_isPlaying() && UIToolkitTools::IsPresent(fontAsset) && !hasUnmirroredPivot)
    {
        unmirroredPivot = pivotPoint;
        hasUnmirroredPivot = true;
    }
}

void UITextWidget::ApplyPivotMirror()
{
    if (!UIToolkitTools::IsPresent(fontAsset) || !hasUnmirroredPivot || noPivotMirror)
        return;
    // Starts from the recorded pivot, not the current one, so repeated calls do not flip back and
    // forth: a recorded UpperLeft with a right-to-left font gives UpperRight each time.
    SetPivot(fontAsset->GetLeftToRight() ? unmirroredPivot : MirrorPivot(unmirroredPivot));
}

// ---- Geometry --------------------------------------------------------------------------------------------
void UITextWidget::EmitGeometry(GrowableList<Vector3>* positions, GrowableList<Vector2>* texCoords,
                                GrowableList<Color32>* colors)
{
    if (!IsValid())
        return;
    // The lists may already hold other vertices, and only those from here on are moved. The same
    // index is used for all three lists in the effect passes, so they must be equally long on
    // entry.
    const int32_t start = positions->count;
    Color colour = widgetColor;
    colour.a = EffectiveAlpha();
    const bool premultiplied = UIToolkitTools::IsPresent(fontAsset) && fontAsset->IsPremultiplied();
    if (premultiplied)
        colour = UIToolkitTools::PremultiplyAlpha(colour);

    // Must come before the lines below: it may run Relayout, which changes printScale,
    // shrunkFontSize, width and measuredSize.
    scripthost::ManagedString* printedText = GetWrappedText();
    const float pixel = PixelScale();
    const float scale = printScale * pixel;
    const bool printed = UsePrintedSize();
    const int32_t size = printed ? shrunkFontSize : NominalFontSize();
    // Unless printed, glyphs are laid out at nominal size and scaled afterwards, so the line width
    // is divided by the scale first. Width 100 at scale 0.8 gives 125, and a glyph at x 125 lands
    // on 100 again.
    const int32_t lineWidth = printed ? width : Mathf::RoundToInt(static_cast<float>(width) / scale);

    // Text is aligned to the pivot's column; pivots outside the left and right columns keep 1,
    // centre.
    int32_t alignment = 1;
    switch (pivotPoint)
    {
    case PivotPoint::UpperLeft:
    case PivotPoint::MiddleLeft:
    case PivotPoint::LowerLeft:
        alignment = 0;
        break;
    case PivotPoint::UpperRight:
    case PivotPoint::MiddleRight:
    case PivotPoint::LowerRight:
        alignment = 2;
        break;
    default:
        break;
    }

    if (UIToolkitTools::IsPresent(fontAsset))
        fontAsset->EmitGlyphs(printedText, size, Color32(colour), positions, texCoords, colors, colorCodes, symbolMode,
                              alignment, lineWidth, premultipliedCodes);
    else
        UITextTools::EmitDynamic(printedText, engineFont, size, engineFontStyle, Color32(colour), colorCodes, alignment,
                                 lineWidth, premultipliedCodes, positions, texCoords, colors);

    const Vector2 pivot = PivotFraction();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float fx = Mathf::Lerp(0.0f, -w, pivot.x);
    // The two terms add up to the scaled text height times (1 - pivot.y), so the block is placed
    // by its own height and not the widget's. With pivot.y 0.5, height 40 and text height 30 this
    // is 20 - 5 = 15. Rounding keeps the text on whole pixels.
    const float fy = static_cast<float>(
        Mathf::RoundToInt(Mathf::Lerp(h, 0.0f, pivot.y) + Mathf::Lerp(measuredSize.y * scale - h, 0.0f, pivot.y)));
    for (int32_t i = start; i < positions->count; ++i)
    {
        Vector3& p = (*positions)[i];
        if (!printed && scale != 1.0f)
        {
            p.x = fx + p.x * scale;
            p.y = fy + p.y * scale;
        }
        else
        {
            p.x += fx;
            p.y += fy;
        }
    }

    if (effect == TextEffect::None)
        return;
    const float ox = pixel * effectOffset.x;
    const float oy = pixel * effectOffset.y;
    int32_t from = start;
    int32_t to = positions->count;
    // The first copy goes to (ox, -oy); an outline adds the other three diagonals.
    AddShadowCopy(positions, texCoords, colors, from, to, ox, -oy);
    if (effect != TextEffect::Outline)
        return;
    const float passes[3][2] = {{-ox, oy}, {ox, oy}, {-ox, -oy}};
    for (const auto& pass : passes)
    {
        // Each pass works on the copy appended by the one before, which is still unshifted and in
        // the text's colours. With 40 vertices from index 0, the shadow pass leaves 80, and the
        // outline passes take 40-80, 80-120 and 120-160, ending at 200: four tinted blocks, then
        // the text.
        from = to;
        to = positions->count;
        AddShadowCopy(positions, texCoords, colors, from, to, pass[0], pass[1]);
    }
}

// Appends an unchanged copy of the vertices in [start, end), then shifts and tints the originals
// in place. The text itself thus ends up last in the lists, after its shadow.
void UITextWidget::AddShadowCopy(GrowableList<Vector3>* positions, GrowableList<Vector2>* texCoords,
                                 GrowableList<Color32>* colors, int32_t start, int32_t end, float dx, float dy)
{
    Color c = effectTint;
    // The tint is multiplied by the widget's effective alpha so that the effect fades together
    // with the text.
    c.a = effectTint.a * EffectiveAlpha();
    if (UIToolkitTools::IsPresent(fontAsset) && fontAsset->IsPremultiplied())
        c = UIToolkitTools::PremultiplyAlpha(c);
    const Color32 shadow(c);
    for (int32_t i = start; i < end; ++i)
    {
        positions->Append((*positions)[i]);
        texCoords->Append((*texCoords)[i]);
        colors->Append((*colors)[i]);
        Vector3& p = (*positions)[i];
        p.x += dx;
        p.y += dy;
        (*colors)[i] = shadow;
    }
}

// ---- Replaced widget operations --------------------------------------------------------------------------
void UITextWidget::AfterStart()
{
    StorePivot();
    // Moves the older line width into legacyMaxWidth and zeroes it, so the conversion happens
    // once.
    if (legacyLineWidth > 0.0f)
    {
        legacyMaxWidth = Mathf::RoundToInt(legacyLineWidth);
        legacyLineWidth = 0.0f;
    }
    // A label not yet migrated is set to a single line; the flag keeps later starts from
    // overwriting maxLines.
    if (!lineModeMigrated)
    {
        maxLines = 1;
        lineModeMigrated = true;
    }
    premultipliedCodes = HasPremultipliedShader(GetMaterial());
    if (UIToolkitTools::IsPresent(engineFont))
        engineFont->RequestCharactersInTexture(GetText(), NominalFontSize(), engineFontStyle);
}

// Rounds the position to whole pixels, resets the scale and makes the widget large enough for its
// text. Without a font there is nothing to measure, so the base version does the work.
void UITextWidget::SnapToPixels()
{
    if (!IsValid())
    {
        UIWidget::SnapToPixels();
        return;
    }
    ZorvaEngine::Transform* t = GetOwnTransform();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(Mathf::Round(p.x), Mathf::Round(p.y), Mathf::Round(p.z)));
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    if (fitMode == TextFitMode::GrowBoth)
    {
        FitToText();
        return;
    }
    const TextFitMode kept = fitMode;
    // Shrinking is borrowed for this one layout so that Relayout does not write the height itself,
    // as GrowHeight would; the real mode is put back right after.
    fitMode = TextFitMode::ShrinkToFit;
    Relayout();
    fitMode = kept;
    const float pixel = PixelScale();
    const int32_t w = Mathf::RoundToInt(measuredSize.x * pixel);
    const int32_t h = Mathf::RoundToInt(measuredSize.y * pixel);
    // The widget is only enlarged here: at 80 by 20 with text measuring 75 by 24, the width stays
    // 80 and the height becomes 24.
    if (width < w)
        SetWidth(w);
    if (height < h)
        SetHeight(h);
}

void UITextWidget::OnDisable()
{
    // Takes the hook off the font while the label is disabled; OnEnable puts it back.
    SetRequestFont(nullptr);
    UIWidget::OnDisable();
}

// Converts a label whose font size was held in its transform scale to one with an explicit size
// and fit mode. Relayout(true) has to run first, since it reads the scale and the legacy limits
// that are cleared at the end.
void UITextWidget::AdoptScaleAsSize()
{
    Relayout(true);
    if (legacyShrink)
    {
        fitMode = TextFitMode::ShrinkToFit;
        // Zero lines steers the next branch: with a legacy width it then picks ShrinkToFit, while
        // a limit of one or more lines picks GrowHeight.
        maxLines = 0;
    }
    if (legacyMaxWidth != 0)
    {
        SetWidth(legacyMaxWidth);
        fitMode = maxLines >= 1 ? TextFitMode::GrowHeight : TextFitMode::ShrinkToFit;
    }
    else
        fitMode = TextFitMode::GrowBoth;
    if (legacyMaxHeight != 0)
        SetHeight(legacyMaxHeight);
    if (UIToolkitTools::IsPresent(fontAsset))
    {
        // Keeps the widget at least one font size high: size 20 at pixel scale 0.5 gives a minimum
        // of 10.
        const int32_t minimum =
            Mathf::RoundToInt(static_cast<float>(fontAsset->GetSize()) * fontAsset->GetPixelScale());
        if (height < minimum)
            SetHeight(minimum);
    }
    legacyMaxWidth = 0;
    legacyMaxHeight = 0;
    legacyShrink = false;
    if (UIToolkitTools::IsPresent(get_collider()))
        UIToolkitTools::EnsureBoxCollider(GetOwnGameObject(), true);
}

void UITextWidget::OnEnable()
{
    UIWidget::OnEnable();
    // A stored asset that turns out to be dynamic is replaced by its engine font, size and style.
    // These are read before fontAsset is cleared.
    if (!UIToolkitTools::IsPresent(engineFont) && UIToolkitTools::IsPresent(fontAsset) && fontAsset->IsDynamic())
    {
        engineFont = fontAsset->GetDynamicFont();
        engineFontSize = fontAsset->GetSize();
        engineFontStyle = fontAsset->GetDynamicFontStyle();
        fontAsset = nullptr;
    }
    SetRequestFont(engineFont);
}

void UITextWidget::RequestRebuild()
{
    // A rebuild asked for through this override also forces a new layout, for instance after the
    // font texture or the asset has changed.
    needsProcessing = true;
    UIWidget::RequestRebuild();
}

// Brings the font fields back into a consistent state after they were set directly, bypassing the
// setters.
void UITextWidget::OnValidate()
{
    engineFontSize = Mathf::Clamp(engineFontSize, 0, kMaxFontSize);
    ZorvaEngine::Font* font = UIToolkitTools::IsPresent(engineFont) ? engineFont : nullptr;
    UIFontAsset* asset = UIToolkitTools::IsPresent(fontAsset) ? fontAsset : nullptr;
    // Both fields are emptied after being copied, because the setters return early when given the
    // font already stored.
    engineFont = nullptr;
    fontAsset = nullptr;
    SetRequestFont(nullptr);
    // useEngineFont tells which kind was in use before. If both fonts are set, the other kind is
    // taken as the new choice: true selects the asset here, false the engine font below.
    if (font == nullptr || (asset != nullptr && useEngineFont))
    {
        if (asset == nullptr)
        {
            SetEngineFont(nullptr);
            useEngineFont = true;
        }
        else if (!asset->IsDynamic())
        {
            SetFontAsset(asset);
            useEngineFont = false;
        }
        else
        {
            SetEngineFont(asset->GetDynamicFont());
            engineFontStyle = asset->GetDynamicFontStyle();
            useEngineFont = true;
        }
        if (asset != nullptr)
            engineFontSize = asset->GetSize();
    }
    else
    {
        SetFontAsset(nullptr);
        SetEngineFont(font);
        useEngineFont = true;
    }
    // SetEngineFont above laid the text out before the style and size were copied from the asset,
    // so layout and character request are repeated with the final values.
    MarkForProcessing(true);
    PrepareGlyphs();
}

ZorvaEngine::Material* UITextWidget::GetMaterial()
{
    if (UIToolkitTools::IsPresent(fontAsset))
        return fontAsset->GetMaterial();
    if (UIToolkitTools::IsPresent(engineFont))
        return engineFont->get_material();
    return nullptr;
}

scripthost::ArrayOf<Vector3>* UITextWidget::WorldCornerPoints()
{
    // A pending layout can still change width and height in the grow modes, so it runs before the
    // base class computes the corners. ExtentSize and LocalCornerPoints follow the same order.
    if (needsProcessing)
        Relayout();
    return UIWidget::WorldCornerPoints();
}

Vector2 UITextWidget::ExtentSize()
{
    if (needsProcessing)
        Relayout();
    return UIWidget::ExtentSize();
}

scripthost::ArrayOf<Vector3>* UITextWidget::LocalCornerPoints()
{
    if (needsProcessing)
        Relayout();
    return UIWidget::LocalCornerPoints();
}

void UITextWidget::DeclareScriptMembers(scripthost::ClassBuilder<UITextWidget>& c)
{
    // Marks layout results and internal bookkeeping as private; settings and the legacy values are
    // declared without the flag.
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using W = UITextWidget;
    c.Field<&W::engineFont>("engineFont")
        .Field<&W::fontAsset>("fontAsset")
        .Field<&W::text>("text")
        .Field<&W::requestFont>("requestFont", kPrivate)
        .Field<&W::wrappedText>("wrappedText", kPrivate)
        .Field<&W::glyphSizeMode>("glyphSizeMode")
        .Field<&W::engineFontSize>("engineFontSize")
        .Field<&W::engineFontStyle>("engineFontStyle")
        .Field<&W::colorCodes>("colorCodes")
        .Field<&W::maxLines>("maxLines")
        .Field<&W::effect>("effect")
        .Field<&W::effectTint>("effectTint")
        .Field<&W::symbolMode>("symbolMode")
        .Field<&W::effectOffset>("effectOffset")
        .Field<&W::fitMode>("fitMode")
        .Field<&W::noPivotMirror>("noPivotMirror")
        .Field<&W::legacyShrink>("legacyShrink")
        .Field<&W::legacyMaxWidth>("legacyMaxWidth")
        .Field<&W::legacyMaxHeight>("legacyMaxHeight")
        .Field<&W::legacyLineWidth>("legacyLineWidth")
        .Field<&W::lineModeMigrated>("lineModeMigrated")
        .Field<&W::needsProcessing>("needsProcessing", kPrivate)
        .Field<&W::premultipliedCodes>("premultipliedCodes", kPrivate)
        .Field<&W::measuredSize>("measuredSize", kPrivate)
        .Field<&W::printScale>("printScale", kPrivate)
        .Field<&W::seenWidth>("seenWidth", kPrivate)
        .Field<&W::seenHeight>("seenHeight", kPrivate)
        .Field<&W::shrunkFontSize>("shrunkFontSize", kPrivate)
        .Field<&W::useEngineFont>("useEngineFont", kPrivate)
        .Field<&W::hasUnmirroredPivot>("hasUnmirroredPivot", kPrivate)
        .Field<&W::unmirroredPivot>("unmirroredPivot", kPrivate)
        .Method<&W::SetText>("SetText")
        .Method<&W::SetFontAsset>("SetFontAsset")
        .Method<&W::SetEngineFont>("SetEngineFont")
        .Method<&W::SetFontSize>("SetFontSize")
        .Method<&W::SetMaxLines>("SetMaxLines")
        .Method<&W::FitToText>("FitToText");
}
} // namespace Toolkit
