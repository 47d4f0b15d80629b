/*
 * Fits interface elements to the screen's shape and to the build variant. The two wide-screen
 * behaviours look up their root scaler in Start, turn the result of AdaptiveLayout::ExtraWidth
 * into a scale or a widget size, and poll the screen size in Update through ScreenChanged,
 * applying again only when it differs from the stored one. The variant behaviours pick an entry
 * from their array with FindVariant and write it to their object or widget. The last function
 * registers the behaviours and their entry classes with the script module.
 */
#include "Game/UI/Widgets/AdaptiveLayout.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Toolkit::UIToolkitTools;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

namespace
{
// Truncation toward zero, clamped to the int range (a value that is not a number gives 0).
int32_t TruncateToInt(double value)
{
    // NaN is the one value unequal to itself. It has to leave here, because the clamp below would
    // not remove it.
    if (!(value == value))
        return 0;
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    // The clamp comes before the cast, since converting a double outside the int range is
    // undefined. -2.7 gives -2 and 3e9 gives 2147483647.
    return static_cast<int32_t>(std::clamp(std::trunc(value), kLowest, kHighest));
}

// Compares and records in one step: the stored pair is overwritten on a change, so the same size
// reports true only once.
bool ScreenChanged(int32_t& width, int32_t& height)
{
    const int32_t w = ZorvaEngine::Screen::get_width();
    const int32_t h = ZorvaEngine::Screen::get_height();
    if (w == width && h == height)
        return false;
    width = w;
    height = h;
    return true;
}

// The first entry of the variant in array order, or null.
template <class Entry> Entry* FindVariant(scripthost::ArrayOf<Entry*>* entries, int32_t variant)
{
    // A missing array counts as having no match. Null elements are skipped below, and of two
    // entries with the same variant the first wins.
    if (entries == nullptr)
        return nullptr;
    for (int32_t i = 0; i < entries->GetLength(); ++i)
        if (Entry* entry = (*entries)[i]; entry != nullptr && entry->variant == variant)
            return entry;
    return nullptr;
}
} // namespace

float AdaptiveLayout::ExtraWidth(int32_t activeHeight, int32_t screenWidth, int32_t screenHeight)
{
    // The casts keep the division from being done in integers, where 768 / 1024 would be 0. A
    // screen narrower than 4:3 gives a negative result: height 768 on 1280 × 1024 is 0.75 × 1280 -
    // 1024 = -64.
    const double width = static_cast<double>(activeHeight) / static_cast<double>(screenHeight) * screenWidth;
    return static_cast<float>(width - kLayoutWidth);
}

float AdaptiveLayout::ExtraWidth(Toolkit::UIRootScaler* root)
{
    // root is used without a test, so callers check it first, as both Apply methods do.
    return ExtraWidth(root->GetActiveHeight(), ZorvaEngine::Screen::get_width(), ZorvaEngine::Screen::get_height());
}

// ---- WideScreenScaler --------------------------------------------------------------------------------------------

void WideScreenScaler::FindRoot()
{
    // Replaces whatever root held before, including a value set in advance.
    root = UIToolkitTools::FindUpwards<Toolkit::UIRootScaler>(get_gameObject());
}

float WideScreenScaler::ScaleFor(float extra) const
{
    if (extra < narrowExtraWidth)
        return narrowScale;
    if (extra > wideExtraWidth)
        return wideScale;
    // Extra widths equal to a limit get here too and give t = 0 or 1. With scales 1 to 1.2 and
    // limits 0 to 400, an extra width of 100 gives t = 0.25 and a scale of 1.05.
    const float t = (extra - narrowExtraWidth) / (wideExtraWidth - narrowExtraWidth);
    // Equal limits (0 / 0) or a width that is not a number: the end of the range.
    if (!(t == t))
        return wideScale;
    return Mathf::Lerp(narrowScale, wideScale, t);
}

void WideScreenScaler::Apply()
{
    if (!UIToolkitTools::IsPresent(root))
        return;
    const float s = ScaleFor(AdaptiveLayout::ExtraWidth(root));
    // The whole local scale is replaced, equally on the three axes; a scale set on the object
    // earlier is not multiplied in.
    get_transform()->set_localScale(Vector3(s, s, s));
}

void WideScreenScaler::Start()
{
    FindRoot();
    // Called for its side effect: it records the current size, so the first Update does not apply
    // a second time.
    ScreenChanged(appliedWidth, appliedHeight);
    Apply();
}

void WideScreenScaler::Update()
{
    // Only the screen size is watched. A change of the root's active height alone does not rescale
    // the element.
    if (ScreenChanged(appliedWidth, appliedHeight))
        Apply();
}

void WideScreenScaler::DeclareScriptMembers(scripthost::ClassBuilder<WideScreenScaler>& c)
{
    c.Field<&WideScreenScaler::root>("root")
        .Field<&WideScreenScaler::narrowScale>("narrowScale")
        .Field<&WideScreenScaler::wideScale>("wideScale")
        .Field<&WideScreenScaler::narrowExtraWidth>("narrowExtraWidth")
        .Field<&WideScreenScaler::wideExtraWidth>("wideExtraWidth")
        .Field<&WideScreenScaler::appliedWidth>("appliedWidth", scripthost::kFieldPrivate)
        .Field<&WideScreenScaler::appliedHeight>("appliedHeight", scripthost::kFieldPrivate)
        .Method<&WideScreenScaler::FindRoot>("FindRoot")
        .Method<&WideScreenScaler::Apply>("Apply")
        .Method<&WideScreenScaler::Start>("Start")
        .Method<&WideScreenScaler::Update>("Update");
}

// ---- WideScreenSizer ---------------------------------------------------------------------------------------------

void WideScreenSizer::FindWidgets()
{
    root = UIToolkitTools::FindUpwards<Toolkit::UIRootScaler>(get_gameObject());
    sprite = GetComponent<Toolkit::UISpriteWidget>();
    texture = GetComponent<Toolkit::UITextureWidget>();
}

void WideScreenSizer::Apply()
{
    if (!UIToolkitTools::IsPresent(root))
        return;
    const float extra = AdaptiveLayout::ExtraWidth(root);
    Toolkit::UIWidget* widget = nullptr;
    int32_t w = 0;
    int32_t h = 0;
    // The sprite takes precedence over the texture. If its data or atlas is not available the
    // method returns without trying the texture, leaving the widget's size as it was.
    if (UIToolkitTools::IsPresent(sprite))
    {
        Toolkit::UISpriteData* data = sprite->ResolveSprite();
        Toolkit::UISpriteAtlas* atlas = sprite->GetAtlas();
        if (data == nullptr || !UIToolkitTools::IsPresent(atlas))
            return;
        const float p = atlas->GetPixelScale();
        // The padding counts as part of the picture: width 61 with paddings 2 and 1 at pixel scale
        // 1 gives 64.
        w = Mathf::RoundToInt(p * static_cast<float>(data->width + data->padLeft + data->padRight));
        h = Mathf::RoundToInt(p * static_cast<float>(data->height + data->padBottom + data->padTop));
        widget = sprite;
    }
    else if (UIToolkitTools::IsPresent(texture) && UIToolkitTools::IsPresent(texture->GetMainTexture()))
    {
        ZorvaEngine::Texture* picture = texture->GetMainTexture();
        w = picture->get_width();
        h = picture->get_height();
        widget = texture;
    }
    else
        return;
    // Same rounding as in UITextureWidget::SnapToPixels, so the aspect is that of the snapped
    // size: a 101 × 50 texture counts as 102 × 50.
    if ((w & 1) != 0)
        ++w;
    if ((h & 1) != 0)
        ++h;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // Truncated, not rounded: 341.33 extra units at 0.5 per unit give 170.
    int32_t width = TruncateToInt(extra * widthPerExtraUnit);
    // The lower bound of 0 belongs to this clamp as well. With maxWidth below 1 a negative width,
    // from a narrow screen, goes on to SetWidth.
    if (maxWidth >= 1)
        width = std::clamp(width, 0, maxWidth);
    // A picture of height 0 has an infinite aspect: the height ends at 0 (the widget's minimum).
    const float height = static_cast<float>(width) / aspect;
    widget->SetWidth(width);
    // Width 170 at aspect 2.04 gives 83.33, so 83. A picture of width 0 has aspect 0, and the
    // division then gives infinity or NaN, which ends as height 0.
    if (!widthOnly)
        widget->SetHeight(std::isfinite(height) ? TruncateToInt(height) : 0);
}

void WideScreenSizer::Start()
{
    // The lookups come first because Apply does nothing without a root and a sprite or texture
    // widget.
    FindWidgets();
    ScreenChanged(appliedWidth, appliedHeight);
    Apply();
}

void WideScreenSizer::Update()
{
    // A new sprite or texture alone does not trigger this; the size follows it at the next screen
    // change or an explicit Apply.
    if (ScreenChanged(appliedWidth, appliedHeight))
        Apply();
}

void WideScreenSizer::DeclareScriptMembers(scripthost::ClassBuilder<WideScreenSizer>& c)
{
    c.Field<&WideScreenSizer::root>("root")
        .Field<&WideScreenSizer::sprite>("sprite")
        .Field<&WideScreenSizer::texture>("texture")
        .Field<&WideScreenSizer::widthPerExtraUnit>("widthPerExtraUnit")
        .Field<&WideScreenSizer::maxWidth>("maxWidth")
        .Field<&WideScreenSizer::widthOnly>("widthOnly")
        .Field<&WideScreenSizer::appliedWidth>("appliedWidth", scripthost::kFieldPrivate)
        .Field<&WideScreenSizer::appliedHeight>("appliedHeight", scripthost::kFieldPrivate)
        .Method<&WideScreenSizer::FindWidgets>("FindWidgets")
        .Method<&WideScreenSizer::Apply>("Apply")
        .Method<&WideScreenSizer::Start>("Start")
        .Method<&WideScreenSizer::Update>("Update");
}

// ---- Build variants ----------------------------------------------------------------------------------------------

BuildVariantSwitchEntry* BuildVariantSwitchEntry::Create(int32_t variant, bool active)
{
    // Allocated on the script host's heap with its class descriptor, as are the other two entry
    // types.
    auto* entry = scripthost::Heap::New<BuildVariantSwitchEntry>(&scripthost::ClassOf<BuildVariantSwitchEntry>());
    entry->variant = variant;
    entry->active = active;
    return entry;
}

void BuildVariantSwitchEntry::DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSwitchEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BuildVariantSwitchEntry::variant>("variant")
        .Field<&BuildVariantSwitchEntry::active>("active");
}

BuildVariantPositionEntry* BuildVariantPositionEntry::Create(int32_t variant, Vector3 position)
{
    auto* entry = scripthost::Heap::New<BuildVariantPositionEntry>(&scripthost::ClassOf<BuildVariantPositionEntry>());
    entry->variant = variant;
    entry->position = position;
    return entry;
}

void BuildVariantPositionEntry::DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantPositionEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BuildVariantPositionEntry::variant>("variant")
        .Field<&BuildVariantPositionEntry::position>("position");
}

// The name comes first here, while the other two Create functions take the variant first.
BuildVariantSpriteEntry* BuildVariantSpriteEntry::Create(scripthost::ManagedString* spriteName, int32_t variant)
{
    auto* entry = scripthost::Heap::New<BuildVariantSpriteEntry>(&scripthost::ClassOf<BuildVariantSpriteEntry>());
    entry->spriteName = spriteName;
    entry->variant = variant;
    return entry;
}

void BuildVariantSpriteEntry::DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSpriteEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&BuildVariantSpriteEntry::spriteName>("spriteName")
        .Field<&BuildVariantSpriteEntry::variant>("variant");
}

void BuildVariantSwitch::Apply()
{
    // With entries for variants 0 and 2 the first lookup fails and entry 0 decides; with 0 and 1,
    // entry 1 does. If neither lookup matches, the object keeps its active state.
    BuildVariantSwitchEntry* entry = FindVariant(entries, AdaptiveLayout::kBuildVariant);
    if (entry == nullptr)
        entry = FindVariant(entries, AdaptiveLayout::kDefaultVariant);
    if (entry != nullptr)
        get_gameObject()->SetActive(entry->active);
}

void BuildVariantSwitch::DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSwitch>& c)
{
    c.Field<&BuildVariantSwitch::entries>("entries")
        .Method<&BuildVariantSwitch::Apply>("Apply")
        .Method<&BuildVariantSwitch::Start>("Start");
}

void BuildVariantPosition::Apply()
{
    // The stored vector replaces the local position and is not added to it. Without a matching
    // entry the object stays where it is.
    if (BuildVariantPositionEntry* entry = FindVariant(entries, AdaptiveLayout::kBuildVariant))
        get_transform()->set_localPosition(entry->position);
}

void BuildVariantPosition::DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantPosition>& c)
{
    c.Field<&BuildVariantPosition::entries>("entries")
        .Method<&BuildVariantPosition::Apply>("Apply")
        .Method<&BuildVariantPosition::Start>("Start");
}

void BuildVariantSprite::Apply()
{
    BuildVariantSpriteEntry* entry = FindVariant(entries, AdaptiveLayout::kBuildVariant);
    auto* widget = GetComponent<Toolkit::UISpriteWidget>();
    // No matching entry leaves the widget untouched, unlike an entry with an empty name, which
    // hides it.
    if (entry == nullptr || !UIToolkitTools::IsPresent(widget))
        return;
    if (flowtext::IsNullOrEmpty(entry->spriteName))
    {
        widget->set_enabled(false);
        return;
    }
    // Undoes an earlier hiding, so Apply can be called again after the entry has changed.
    widget->set_enabled(true);
    widget->SetSpriteName(entry->spriteName);
    // Has to follow SetSpriteName, so that the size is taken for the new sprite and not for the
    // previous one.
    widget->SnapToPixels();
}

void BuildVariantSprite::DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSprite>& c)
{
    c.Field<&BuildVariantSprite::entries>("entries")
        .Method<&BuildVariantSprite::Apply>("Apply")
        .Method<&BuildVariantSprite::Start>("Start");
}

void DeclareAdaptiveLayoutScriptClasses(scripthost::ModuleBuilder& m)
{
    // The entry classes are registered ahead of the behaviours whose arrays hold them.
    m.Class<WideScreenScaler>();
    m.Class<WideScreenSizer>();
    m.Class<BuildVariantSwitchEntry>();
    m.Class<BuildVariantPositionEntry>();
    m.Class<BuildVariantSpriteEntry>();
    m.Class<BuildVariantSwitch>();
    m.Class<BuildVariantPosition>();
    m.Class<BuildVariantSprite>();
}
