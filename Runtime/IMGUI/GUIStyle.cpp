// The style's fonts, state choice, text layout requests, measuring and content placement.

#include "Runtime/IMGUI/Base/GUIStyle.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleResolve.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

#include <algorithm>
#include <cmath>

namespace
{
// Instance IDs, so a destroyed font is simply "none".
int32_t g_DefaultFont = 0;
// Kept apart from g_DefaultFont, so SetDefaultFont does not disturb the last fallback.
int32_t g_BuiltinDefaultFont = 0;

constexpr float kGUITabSize = 16.0f;
constexpr float kGUILineSpacing = 1.0f;

// Null when the resource is missing or is not a Font; both callers handle that.
Font* LoadArial()
{
    return dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf"));
}

// Without a GUI state the GUI counts as enabled, so styles can be used outside the manager's life.
bool GUIEnabled()
{
    const GUIState* state = GetGUIStatePtr();
    return state == nullptr || state->enabled != 0;
}

// Rounds to the nearest whole number, halves upward: 2.4 gives 2, 2.5 gives 3 and -2.5 gives -2.
float RoundDown(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

// Null for ID 0 and for an ID that does not resolve to a Texture2D; GetStyleState treats both as a
// state without a background.
Texture2D* ResolveGUIBackground(const GUIStyleState& state)
{
    if (state.m_Background.m_InstanceID == 0)
        return nullptr;
    return dynamic_cast<Texture2D*>(ResolveInstanceID(state.m_Background.m_InstanceID));
}

Font* ResolveGUIFont(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Font*>(ResolveInstanceID(instanceID)) : nullptr;
}

// --- Fonts ---

void GUIStyle::SetDefaultFont(Font* font)
{
    // Null asks for the built-in font. If that fails too, 0 is stored and GetCurrentFont falls
    // through to LoadBuiltinDefaultFont.
    if (font == nullptr)
        font = LoadArial();
    g_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

Font* GUIStyle::GetDefaultFont()
{
    return ResolveGUIFont(g_DefaultFont);
}

Font* GUIStyle::LoadBuiltinDefaultFont()
{
    if (Font* font = ResolveGUIFont(g_BuiltinDefaultFont))
        return font;
    Font* font = LoadArial();
    // A failed load stores 0, so the next call tries again and logs the error again.
    g_BuiltinDefaultFont = font != nullptr ? font->GetInstanceID() : 0;
    if (font == nullptr)
        ErrorString("Couldn't load default font or font material!");
    return font;
}

// The style's own font wins, then the default font, then the built-in one. Null comes back only
// when all three fail, so callers such as GetLineHeight test for it.
Font* GUIStyle::GetCurrentFont() const
{
    if (Font* font = ResolveGUIFont(m_Font.m_InstanceID))
        return font;
    if (Font* font = GetDefaultFont())
        return font;
    return LoadBuiltinDefaultFont();
}

// --- State choice ---

const GUIStyleState& GUIStyle::GetStyleState(bool hover, bool active, bool on, bool keyboardFocus) const
{
    // A state is chosen only when it has a background; its text colour comes with it.
    auto has = [this](int index) { return ResolveGUIBackground(m_States[index]) != nullptr; };
    // Relies on hover, active and focused following the normal state in that order, in both the
    // off and the on group.
    const int base = on ? kOnNormal : kNormal;
    const int hoverIndex = base + 1;
    const int activeIndex = base + 2;
    const int focusedIndex = base + 3;
    int candidate = -1;
    if (hover && has(hoverIndex))
        candidate = hoverIndex;
    // Focus overrides hover. Without a focused background it borrows the hover one, even when the
    // pointer is elsewhere.
    if (keyboardFocus)
    {
        if (has(focusedIndex))
            candidate = focusedIndex;
        else if (has(hoverIndex))
            candidate = hoverIndex;
    }
    // Tested last, so a pressed control shows as active even with keyboard focus, but only while
    // the pointer is over it.
    if (hover && active && has(activeIndex))
        candidate = activeIndex;
    const bool enabled = GUIEnabled();
    if (!on)
    {
        if (!enabled)
            candidate = kNormal;
        // The normal state is the final fallback and is returned even when it has no background.
        return candidate >= 0 && has(candidate) ? m_States[candidate] : m_States[kNormal];
    }
    // For example, an on control under the pointer without an on-hover background gets the
    // on-normal state, or the plain normal state if that has no background either.
    if (!enabled || candidate < 0 || !has(candidate))
        return has(kOnNormal) ? m_States[kOnNormal] : m_States[kNormal];
    return m_States[candidate];
}

// --- Text layouts ---

CachedTextMesh* GUIStyle::MakeGenerator(const Rectf& contentRect, const NativeGUIContent& content, Font* font,
                                        ColorRGBA32 color) const
{
    float wrapWidth = 0.0f;
    if (m_WordWrap)
    {
        // Callers have to test for this null.
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        if (m_ImagePosition == kImageLeft)
            if (Texture* image = content.GetImage())
            {
                const float iw = static_cast<float>(image->GetDataWidth());
                const float ih = static_cast<float>(image->GetDataHeight());
                if (iw > 0.0f && ih > 0.0f)
                {
                    // The text wraps in what the scaled image leaves free. A 64x64 image in a
                    // 200x20 content area scales by min(20/64, 200/64) = 0.3125 to 20 pixels, so
                    // the wrap width is 180. The clamp keeps small images from being enlarged.
                    const float s = std::clamp(std::min(contentRect.height / ih, contentRect.width / iw), 0.0f, 1.0f);
                    wrapWidth -= RoundDown(iw * s);
                }
            }
    }
    return GetCachedTextMesh(content.text, font, m_Alignment, kTextAlignmentOfAnchor, wrapWidth, kGUITabSize,
                             kGUILineSpacing, m_RichText, true, color, m_FontSize, m_FontStyle);
}

CachedTextMesh* GUIStyle::GetTextGenerator(const Rectf& rect, const NativeGUIContent& content, ColorRGBA32 color) const
{
    // Takes the whole style rectangle and removes the padding here, so callers must not remove it
    // first.
    return MakeGenerator(m_Padding.Remove(rect), content, GetCurrentFont(), color);
}

CachedTextMesh* GUIStyle::GetMeasureGenerator(const Rectf& rect, const NativeGUIContent& content) const
{
    ColorRGBAf c(1.0f, 1.0f, 1.0f, 1.0f);
    if (const GUIState* state = GetGUIStatePtr())
    {
        // Tint, content colour and the normal state's text colour are multiplied, and a disabled
        // GUI halves the alpha. Without a GUI state the tint is white.
        c = state->color * state->contentColor;
        if (state->enabled == 0)
            c.a *= 0.5f;
    }
    c = c * m_States[kNormal].m_TextColor;
    return GetTextGenerator(rect, content, ColorRGBA32(c));
}

// --- Measuring ---

namespace
{
Vector2f ImageSize(const NativeGUIContent& content)
{
    if (Texture* image = content.GetImage())
        return Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight()));
    return Vector2f(0.0f, 0.0f);
}
} // namespace

Vector2f GUIStyle::CalcSize(const NativeGUIContent& content) const
{
    // With both sides fixed nothing is measured. A single fixed side is applied at the end.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0.0f, 0.0f);
    if (content.text.length > 0 && m_ImagePosition != kImageOnly)
        if (CachedTextMesh* generator = GetMeasureGenerator(Rectf(0.0f, 0.0f, 0.0f, 0.0f), content))
            text = Vector2f(generator->GetTextRect().width, generator->GetTextRect().height);
    const Texture* image = content.GetImage();
    const Vector2f imageSize = image != nullptr && m_ImagePosition != kTextOnly ? ImageSize(content) : Vector2f();
    Vector2f size(0.0f, 0.0f);
    switch (m_ImagePosition)
    {
    // Text of 50x16 with a 32x32 image gives 82x32 here and 50x48 with the image above.
    case kImageLeft:
        size = Vector2f(text.x + imageSize.x, std::max(text.y, imageSize.y));
        break;
    case kImageAbove:
        size = Vector2f(std::max(text.x, imageSize.x), text.y + imageSize.y);
        break;
    case kImageOnly:
        size = imageSize;
        break;
    case kTextOnly:
        size = text;
        break;
    default:
        break;
    }
    // Empty content still takes one line of height, so an empty text field does not collapse to
    // its padding.
    if (m_ImagePosition != kImageOnly && image == nullptr && content.text.length == 0)
        size.y = GetLineHeight();
    // A fixed side already includes the padding: a text width of 50 with 8 of horizontal padding
    // gives 58, while a fixed width of 100 stays 100.
    size.x = m_FixedWidth != 0.0f ? m_FixedWidth : size.x + static_cast<float>(m_Padding.GetHorizontal());
    size.y = m_FixedHeight != 0.0f ? m_FixedHeight : size.y + static_cast<float>(m_Padding.GetVertical());
    return size;
}

float GUIStyle::CalcHeight(const NativeGUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    const float ih = ImageSize(content).y;
    float th = 0.0f;
    // The height of 1000 affects only the image scale in MakeGenerator, where it lets an image at
    // the left shrink for height only if it is taller than that, less the padding.
    if (CachedTextMesh* generator = GetMeasureGenerator(Rectf(0.0f, 0.0f, width, 1000.0f), content))
        th = generator->GetTextRect().height;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        height = std::max(ih, th);
        break;
    case kImageAbove:
        height = ih + th;
        break;
    case kImageOnly:
        height = ih;
        break;
    case kTextOnly:
        height = th;
        break;
    default:
        break;
    }
    return height + static_cast<float>(m_Padding.GetVertical());
}

void GUIStyle::CalcMinMaxWidth(const NativeGUIContent& content, float* minWidth, float* maxWidth) const
{
    float lo = 0.0f;
    float hi = 0.0f;
    if (m_FixedWidth != 0.0f)
        lo = hi = m_FixedWidth;
    else
    {
        // The style's font size and font style count only with its own font; a fallback font is
        // measured with 0 for both.
        const bool ownFont = ResolveGUIFont(m_Font.m_InstanceID) != nullptr;
        if (CachedTextMesh* generator = GetCachedTextMesh(
                content.text, GetCurrentFont(), m_Alignment, kTextAlignmentOfAnchor, 0.0f, kGUITabSize, kGUILineSpacing,
                m_RichText, true, ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0))
            hi = generator->GetTextRect().width;
        // Wrapping text may shrink to 32 pixels but is not forced wider than it is: a text width
        // of 200 gives 32 to 200, and 20 gives 20 to 20. Without word wrap both limits are the
        // text width.
        lo = !m_WordWrap || hi < 32.0f ? hi : 32.0f;
        if (content.GetImage() != nullptr)
        {
            const float iw = ImageSize(content).x;
            if (m_ImagePosition == kImageOnly)
                lo = hi = iw;
            else if (m_ImagePosition == kImageAbove)
            {
                lo = std::max(lo, iw);
                hi = std::max(hi, iw);
            }
            else if (m_ImagePosition == kImageLeft)
            {
                // An image beside the text cannot wrap, so it widens both limits: 32 to 200 with a
                // 16-pixel image becomes 48 to 216.
                lo += iw;
                hi += iw;
            }
        }
        lo += static_cast<float>(m_Padding.GetHorizontal());
        hi += static_cast<float>(m_Padding.GetHorizontal());
    }
    // Either output may be null when the caller needs only the other.
    if (minWidth != nullptr)
        *minWidth = lo;
    if (maxWidth != nullptr)
        *maxWidth = hi;
}

float GUIStyle::GetLineHeight() const
{
    const Font* font = GetCurrentFont();
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const NativeGUIContent& content, int index) const
{
    CachedTextMesh* generator = GetMeasureGenerator(rect, content);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f p = generator->GetCursorPosition(m_Padding.Remove(rect), index);
    // The layout knows nothing of the two offsets, so they are added to its result.
    // GetCursorStringIndex subtracts the same two, and both methods must change together or clicks
    // miss the drawn cursor.
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const NativeGUIContent& content, Vector2f point) const
{
    CachedTextMesh* generator = GetMeasureGenerator(rect, content);
    if (generator == nullptr)
        return 0;
    // Takes the point back into the layout's space before asking for the index.
    const Vector2f p(point.x - m_ContentOffset.x - m_ClipOffset.x, point.y - m_ContentOffset.y - m_ClipOffset.y);
    return generator->GetCursorIndexAtPosition(m_Padding.Remove(rect), p);
}

// --- Placement ---

void GUIStyle::CalcContentRects(const Rectf& r, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment,
                                Vector2f contentOffset, Rectf& imageRect, Rectf& textRect, float& totalWidth,
                                float& totalHeight)
{
    // imageRect and textRect are written only when their part has a width above zero, so the
    // caller has to set them beforehand.
    const float iw = imageSize.x;
    const float ih = imageSize.y;
    const float tw = textSize.x;
    const float th = textSize.y;
    float dw = iw;
    float dh = ih;
    if (iw > 0.0f)
    {
        // The text keeps its size and the image gives way, never growing past its own size. For an
        // area of 100x20, a 40x40 image at the left and text 70 wide, the scale is min(20/40,
        // 30/40) = 0.5, so the image becomes 20x20. Text wider than the area clamps the scale to 0
        // and the image disappears.
        float s = 1.0f;
        if (imagePosition == kImageLeft)
            s = std::clamp(std::min(r.height / ih, (r.width - tw) / iw), 0.0f, 1.0f);
        else if (imagePosition == kImageAbove)
            s = std::clamp(std::min(r.width / iw, (r.height - th) / ih), 0.0f, 1.0f);
        else if (imagePosition == kImageOnly)
            s = std::min({1.0f, r.width / iw, r.height / ih});
        dw = RoundDown(iw * s);
        dh = RoundDown(ih * s);
    }
    switch (imagePosition)
    {
    case kImageLeft:
        totalWidth = dw + tw;
        totalHeight = std::max(dh, th);
        break;
    case kImageAbove:
        totalWidth = std::max(dw, tw);
        totalHeight = dh + th;
        break;
    case kImageOnly:
        totalWidth = dw;
        totalHeight = dh;
        break;
    case kTextOnly:
        totalWidth = tw;
        totalHeight = th;
        break;
    // An unknown image position reports zero totals and leaves both rectangles untouched.
    default:
        totalWidth = 0.0f;
        totalHeight = 0.0f;
        return;
    }
    // Anchors run row by row from the top left: 5 gives fx 1 and fy 0.5, the middle of the right
    // edge. Values outside 0 to 8 act as the top left.
    static const float kFX[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
    static const float kFY[9] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f};
    const float fx = alignment >= 0 && alignment <= 8 ? kFX[alignment] : 0.0f;
    const float fy = alignment >= 0 && alignment <= 8 ? kFY[alignment] : 0.0f;
    // Whole pixels keep text and images sharp. An area at y 10 with height 30 and content 16 high,
    // centred, starts at 10 + 7 = 17. Content larger than the area makes the difference negative,
    // so centred content spills over both sides evenly.
    const float top = RoundDown(r.y + fy * (r.height - totalHeight) + contentOffset.y);
    const float left = RoundDown(r.x + fx * (r.width - totalWidth) + contentOffset.x);
    switch (imagePosition)
    {
    case kImageLeft:
        if (dw > 0.0f)
            imageRect = Rectf(left, top + (totalHeight - dh) / 2.0f, dw, dh);
        // One pixel separates the image from the text and is not counted in totalWidth: left 10
        // and an image 20 wide put the text at 31.
        if (tw > 0.0f)
            textRect = Rectf(dw > 0.0f ? left + dw + 1.0f : left, top + (totalHeight - th) / 2.0f, tw, th);
        break;
    case kImageAbove:
        // Image and text are each centred in the wider of the two: text 30 wide under an image 60
        // wide starts 15 pixels in.
        if (dw > 0.0f)
            imageRect = Rectf(RoundDown(left + (totalWidth - dw) / 2.0f), top, dw, dh);
        if (tw > 0.0f)
            textRect = Rectf(RoundDown(left + (totalWidth - tw) / 2.0f), top + dh, tw, th);
        break;
    case kImageOnly:
        if (dw > 0.0f)
            imageRect = Rectf(RoundDown(left + (totalWidth - dw) / 2.0f), top, dw, dh);
        break;
    default: // text only
        if (tw > 0.0f)
            textRect = Rectf(left, top, tw, th);
        break;
    }
}
