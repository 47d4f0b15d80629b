// Style drawing: backgrounds nine-sliced, content laid out and drawn, text through the text mesh cache, all
// masked by the clip texture; and the text cursor, selection and composition underline of text fields.

#include "Runtime/IMGUI/GUIStyleDraw.h"

#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIRectUtility.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleResolve.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// Given to the clip texture and to each GUI material, so both kinds of object carry the same
// flags.
constexpr uint32_t kGUIHideFlags = 13;
constexpr int kClipTextureSize = 16;
constexpr int kClipTextureCreateAwakeMode = 4;

// The four slots hold instance IDs rather than pointers. Each getter resolves its ID again on
// every call, so an object destroyed in the meantime resolves to null and is made anew instead of
// being used through a stale pointer.
int32_t g_ClipTexture = 0;
int32_t g_ClipMaterial = 0;
int32_t g_TextMaterial = 0;
int32_t g_BlitMaterial = 0;

Texture2D* MakeClipTexture()
{
    Texture2D* texture = CreateTexture2DFromCode(kClipTextureCreateAwakeMode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGUIHideFlags);
    texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, 0);
    // Nearest filtering keeps the edge of the mask hard: a sample is either 0 or 255, never a
    // blend of the two. Clamping makes coordinates outside 0 to 1 read the transparent border
    // texel, so all drawing beyond the rectangle is masked however far away it lies.
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    if (uint8_t* texels = texture->GetRawImageData(0))
        for (int y = 0; y < kClipTextureSize; ++y)
            for (int x = 0; x < kClipTextureSize; ++x)
            {
                // Texels 1 to 14 are opaque on each axis, while 0 and 15 are transparent. Those 14
                // of 16 texels are the 0.875 in MakeGUIClipMatrix, and the one-texel border is its
                // 0.0625, so the size, the border and those two constants must change together.
                const bool inside = x >= 1 && x <= kClipTextureSize - 2 && y >= 1 && y <= kClipTextureSize - 2;
                texels[y * kClipTextureSize + x] = inside ? 255 : 0;
            }
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// Returns the material the slot names while it is alive, otherwise makes one and stores its ID in
// the slot. When the shader is not found the slot keeps its old value and the result is null, so
// the next call tries again.
Material* MakeMaterial(int32_t& slot, const char* shaderName)
{
    if (Material* material = dynamic_cast<Material*>(ResolveInstanceID(slot)))
        return material;
    // Fetched before the shader lookup, so the clip texture exists and is bound globally even if
    // no material can be made.
    Texture2D* clip = GetGUIClipTexture();
    Shader* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, shaderName));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kGUIHideFlags);
    slot = material != nullptr ? material->GetInstanceID() : 0;
    // The shaders declare the clip texture as a property (white by default), which the material's own sheet
    // would answer before the global one: the material names the clip texture itself.
    if (material != nullptr && clip != nullptr)
        material->SetTexture(Lumaquill::FastPropertyName::Make("_GUIClipTexture"), clip);
    return material;
}

// Rounds halves upwards, for negative values too: 2.5 becomes 3 and -2.5 becomes -2. Controls that
// cross zero therefore round in the same direction as the others.
float Snap(float v)
{
    return std::floor(v + 0.5f);
}

const GUIState* StatePtr()
{
    return GetGUIStatePtr();
}

// Without a GUI state the result is white, the neutral factor, because callers multiply these
// colours together.
ColorRGBAf StateColor(ColorRGBAf GUIState::*member)
{
    const GUIState* state = StatePtr();
    return state != nullptr ? state->*member : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

bool Enabled()
{
    const GUIState* state = StatePtr();
    return state == nullptr || state->enabled != 0;
}

Rectf VisibleRect()
{
    // With no state or an empty clip stack, a rectangle from -10000 to 30000 on both axes stands
    // for "not clipped". It stays finite so that the clip matrix and the intersections can still
    // be computed from it.
    const GUIState* state = StatePtr();
    if (state == nullptr || state->clipStack.GetCount() == 0)
        return Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
    return state->clipStack.GetVisibleRect();
}

// Replaces the tooltip stored before, so among several controls that qualify the last one drawn
// wins.
void CopyTooltip(std::unique_ptr<UTF16String>& target, const UTF16String& tooltip)
{
    target = std::make_unique<UTF16String>(tooltip.text, tooltip.length);
}
} // namespace

// --- Clip texture and materials ---

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(g_ClipTexture)))
        return texture;
    Texture2D* texture = MakeClipTexture();
    g_ClipTexture = texture != nullptr ? texture->GetInstanceID() : 0;
    // The global binding is made only when the texture is new; a call that finds the texture alive
    // returns above without touching the property sheet.
    if (texture != nullptr)
        if (Lumaquill::PropertySheet* globals = Lumaquill::GetGlobalPropertySheet())
            globals->SetTexture(Lumaquill::FastPropertyName::Make("_GUIClipTexture"), texture);
    return texture;
}

Material* GetGUIClipMaterial()
{
    return MakeMaterial(g_ClipMaterial, "Internal-GUITextureClip.shader");
}

Material* GetGUITextMaterial()
{
    return MakeMaterial(g_TextMaterial, "Internal-GUITextureClipText.shader");
}

Material* GetGUIBlitMaterial()
{
    return MakeMaterial(g_BlitMaterial, "Internal-GUITextureBlit.shader");
}

// Maps the near edge of the rectangle to 1/16 and the far edge to 15/16, the limits of the opaque
// texels. For x = 100 and width = 200, sx is 0.004375 and the offset is 0.0625 - 0.4375 = -0.375;
// x = 100 then gives 0.0625 and x = 300 gives 0.9375.
Matrix4x4f MakeGUIClipMatrix(const Rectf& r)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A side that is not positive takes an infinite scale; a negative width would otherwise give a
    // negative scale and a mirrored mapping.
    const float sx = r.width > 0.0f ? 0.875f / r.width : inf;
    const float sy = r.height > 0.0f ? 0.875f / r.height : inf;
    Matrix4x4f m;
    m.Get(0, 0) = sx;
    m.Get(0, 3) = 0.0625f - sx * r.x;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = 0.0625f - sy * r.y;
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    return m;
}

// The matrix stays in force until the next call, so the functions here that narrow it set the
// visible rectangle again once they have drawn.
void SetGUIClipRect(const Rectf& rect)
{
    // A built-in matrix: the device's value, which texture stages naming it read.
    Lumaquill::GetShaderBuiltinValues().SetMatrixParam(kShaderMatGUIClipTexture, MakeGUIClipMatrix(rect));
}

// --- Style drawing ---

void GUIStyle::DrawTexture(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom,
                           const ColorRGBAf& color)
{
    DrawGUITexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), left, right, top, bottom, ColorRGBA32(color),
                   GetGUIClipMaterial());
}

// Works out hover, active and focus from the shared GUI state, then leaves the drawing to DrawRaw.
// Callers that already know these flags, such as the windows, call DrawRaw directly and so skip
// the tooltip and mouseUsed handling.
void GUIStyle::Draw(const Rectf& r, const NativeGUIContent& content, int id, bool on) const
{
    GUIState& state = GetGUIState();
    // Without a current event the pointer is put at -1e30, outside any ordinary rectangle, so
    // hover and active come out false.
    const Vector2f p = state.currentEvent != nullptr ? state.currentEvent->mousePosition : Vector2f(-1e30f, -1e30f);
    const bool inside = GUIRectContains(r, p);
    const int hot = state.permanent->hotControl;
    bool hover = false;
    if (inside && state.clipStack.IsPointerInside())
    {
        // mouseUsed is set even when another control is hot, but hover is not. With id 7 under the
        // pointer and control 5 hot, mouseUsed becomes 1 and hover stays false, so nothing else
        // lights up during a drag.
        state.mouseUsed = 1;
        hover = id == hot || hot == 0;
    }
    const bool active = id == hot && inside && state.enabled != 0;
    const bool focus = state.enabled != 0 && id == state.keyboardControl && state.keyboardFocusShown != 0;
    DrawRaw(r, content, hover, active, on, focus);
    if (content.tooltip.length > 0)
    {
        // A hot control keeps its tooltip after the pointer has left it. The keyboard tooltip is
        // stored separately, so the focused control and the one under the pointer can each supply
        // one.
        if ((inside && state.clipStack.IsPointerInside()) || active || id == hot)
            CopyTooltip(state.mouseTooltip, content.tooltip);
        if (focus)
            CopyTooltip(state.keyboardTooltip, content.tooltip);
    }
}

void GUIStyle::DrawRaw(const Rectf& r, const NativeGUIContent& content, bool hover, bool active, bool on,
                       bool keyboardFocus) const
{
    // A fixed size of zero means "not fixed" and leaves that dimension to the caller's rectangle.
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : r.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : r.height;
    const float left = Snap(r.x);
    const float top = Snap(r.y);
    // Rounds both edges and takes the difference rather than rounding the width. With x = 10.4 and
    // width = 20.3 the edges are 10 and 31, giving a width of 21; a neighbour starting at 30.7
    // also starts at 31, so no gap or overlap appears between them.
    const Rectf pixel(left, top, Snap(r.x + w) - left, Snap(r.y + h) - top);
    const Rectf visible = VisibleRect();
    // Only the vertical range is tested; a style that lies wholly to the left or right is still
    // submitted and is masked by the clip texture.
    if (pixel.y + pixel.height < visible.y || pixel.y > visible.y + visible.height)
        return;
    const GUIState* state = StatePtr();
    // The window code switches hoverAllowed while it draws, so that controls beneath another
    // window do not light up.
    const bool hoverAllowed = state == nullptr || state->permanent == nullptr || state->permanent->hoverAllowed;
    const GUIStyleState& chosen = GetStyleState(hover && hoverAllowed, active, on, keyboardFocus);
    DrawBackground(pixel, chosen);
    DrawContent(pixel, content, chosen);
}

void GUIStyle::DrawBackground(const Rectf& R, const GUIStyleState& S) const
{
    // Set before the background is looked up, so the visible rectangle is in force even for a
    // style that has no background and returns early.
    SetGUIClipRect(VisibleRect());
    Texture2D* background = ResolveGUIBackground(S);
    if (background == nullptr)
        return;
    ColorRGBAf color = StateColor(&GUIState::color) * StateColor(&GUIState::backgroundColor);
    if (!Enabled())
        color.a *= 0.5f;
    // Overflow enlarges only the drawn image, not the rectangle used for content or hit tests.
    // With a left overflow of 2 and a horizontal total of 5, a control from 10 to 110 is drawn
    // from 8 to 113.
    const Rectf drawn(R.x - static_cast<float>(m_Overflow.m_Left), R.y - static_cast<float>(m_Overflow.m_Top),
                      R.width + static_cast<float>(m_Overflow.GetHorizontal()),
                      R.height + static_cast<float>(m_Overflow.GetVertical()));
    DrawTexture(drawn, background, m_Border.m_Left, m_Border.m_Right, m_Border.m_Top, m_Border.m_Bottom, color);
}

void GUIStyle::DrawContent(const Rectf& R, const NativeGUIContent& C, const GUIStyleState& S) const
{
    ColorRGBAf imageColor = StateColor(&GUIState::color) * StateColor(&GUIState::contentColor);
    // Built before the alphas are halved. If imageColor were halved first, a disabled style would
    // fade its text twice, to 0.25 instead of 0.5.
    ColorRGBAf textColor = S.m_TextColor * imageColor;
    if (!Enabled())
    {
        imageColor.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    // Stays null when the style shows images only, the text is empty or no mesh is obtained. The
    // text size is then zero and the text step further down is skipped.
    CachedTextMesh* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (m_ImagePosition != kImageOnly && C.text.length > 0)
    {
        generator = GetTextGenerator(R, C, ColorRGBA32(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetTextRect().width, generator->GetTextRect().height);
    }
    Texture* image = m_ImagePosition != kTextOnly ? C.GetImage() : nullptr;
    const Vector2f imageSize = image != nullptr ? Vector2f(static_cast<float>(image->GetDataWidth()),
                                                           static_cast<float>(image->GetDataHeight()))
                                                : Vector2f(0.0f, 0.0f);
    // Layout and text clipping use the padded rectangle, whereas the text generator above is given
    // the full one.
    const Rectf contentRect = m_Padding.Remove(R);
    Rectf imageRect;
    Rectf textRect;
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
    CalcContentRects(contentRect, imageSize, textSize, m_ImagePosition, m_Alignment, m_ContentOffset, imageRect,
                     textRect, totalWidth, totalHeight);

    const Rectf visible = VisibleRect();
    bool contentClip = false;
    // The narrower clip is needed only if text clipping is on and the content is too large in at
    // least one direction; otherwise the visible rectangle is enough.
    if (m_TextClipping == 0 || (totalWidth <= contentRect.width && totalHeight <= contentRect.height))
        SetGUIClipRect(visible);
    else
    {
        const Rectf moved(contentRect.x + m_ContentOffset.x + m_ClipOffset.x,
                          contentRect.y + m_ContentOffset.y + m_ClipOffset.y, contentRect.width, contentRect.height);
        const Rectf clip = GUIRectIntersect(moved, visible);
        // Nothing would show. The narrower clip has not been set yet, so there is nothing to put
        // back before returning.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUIClipRect(clip);
        contentClip = true;
    }
    // Text goes first, so an image that overlaps it is drawn on top.
    if (textRect.width > 0.0f && generator != nullptr)
        DrawText(textRect, *generator, textColor);
    if (imageRect.width > 0.0f && image != nullptr)
        DrawTexture(imageRect, image, 0, 0, 0, 0, imageColor);
    if (contentClip)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawText(const Rectf& textRect, CachedTextMesh& generator, const ColorRGBAf& color) const
{
    // A player without a graphics device (a server, a test) lays the text out but has nothing to draw it on.
    if (!IsGfxDeviceCreated())
        return;
    Material* material = GetGUITextMaterial();
    if (material == nullptr)
        return;
    Font* font = GetCurrentFont();
    Texture* fontTexture = nullptr;
    if (font != nullptr)
    {
        // The font's own texture is preferred; the main texture of the font's material is used
        // only if that one does not resolve.
        fontTexture = font->GetTexture().Resolve();
        if (fontTexture == nullptr)
            if (Material* fontMaterial = dynamic_cast<Material*>(ResolveInstanceID(font->GetMaterialInstanceID())))
                fontTexture = fontMaterial->GetTexture(Lumaquill::FastPropertyName::Make("_MainTex"));
    }
    // All text shares this one material, so colour and texture must be set again for each draw,
    // before SetPass is called.
    material->SetColor(Lumaquill::FastPropertyName::Make("_Color"), color);
    material->SetTexture(Lumaquill::FastPropertyName::Make("_MainTex"), fontTexture);

    GfxDevice& device = GetGfxDevice();
    // Constructed before the view matrix is replaced. The offset goes into that matrix instead of
    // into the vertices, so a cached mesh can be drawn at another place without being rebuilt.
    MatrixStateGuard saved(device);
    const Vector2f offset = generator.GetTextOffset(textRect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    const int passes = material->GetPassCount();
    // A pass for which SetPass returns no channels is skipped, and the remaining passes still run.
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass))
            generator.Render(*channels);
}

// --- Text selection ---

void GUIStyle::DrawWithTextSelection(const Rectf& r, const NativeGUIContent& content, bool hover, bool active, bool on,
                                     bool keyboardFocus, bool asComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : r.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : r.height;
    const Rectf pixel(Snap(r.x), Snap(r.y), Snap(w), Snap(h));
    const GUIStyleState& state = GetStyleState(hover, active, on, keyboardFocus);
    DrawBackground(pixel, state);
    // The selection is drawn between background and content, so the text stays readable on top of
    // the highlight. Without keyboard focus neither cursor nor selection appears.
    if (keyboardFocus)
    {
        if (asComposition)
        {
            DrawCompositionUnderline(pixel, content, state, first, last);
            // Collapses the range to its end, which makes DrawSelection draw a cursor instead of a
            // highlight. Composing characters 3 to 7 gives an underline from 3 to 7 and a cursor
            // at 7.
            first = last;
        }
        DrawSelection(pixel, content, first, last, cursorColor, selectionColor);
    }
    DrawContent(pixel, content, state);
}

namespace
{
// What the cursor, selection and underline share: the white texture, the line height, the clip material.
struct CaretSetup
{
    Texture2D* white = nullptr;
    float lineHeight = 0.0f;
    Rectf contentRect;
};

// Returns false for a disabled GUI or when the texture or material cannot be had. The output may
// then be only partly filled, so callers must return without using it.
bool MakeCaretSetup(const GUIStyle& style, const Rectf& r, CaretSetup& out)
{
    if (!Enabled())
        return false;
    out.white = GetWhiteTexture();
    if (out.white == nullptr || GetGUIClipMaterial() == nullptr)
        return false;
    out.lineHeight = style.GetLineHeight();
    out.contentRect = style.m_Padding.Remove(r);
    return true;
}

Vector2f CaretPosition(const GUIStyle& style, const Rectf& r, const NativeGUIContent& content, int index)
{
    // Cursor, selection and underline all take their positions from here, so they are shifted by
    // the clip offset in the same way.
    const Vector2f p = style.GetCursorPixelPosition(r, content, index);
    return Vector2f(p.x - style.m_ClipOffset.x, p.y - style.m_ClipOffset.y);
}

// The content rectangle the line extents use; with text clipping, also the clip.
Rectf BeginTextClip(const GUIStyle& style, const Rectf& contentRect)
{
    const Rectf visible = VisibleRect();
    SetGUIClipRect(visible);
    // Without text clipping the full content rectangle sets the line extents. With it the clipped
    // and shifted rectangle is returned, so full-line highlights end where the mask does. The
    // caller has to set the visible rectangle again after drawing.
    if (style.m_TextClipping == 0)
        return contentRect;
    Rectf clipped = GUIRectIntersect(contentRect, visible);
    clipped.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
    clipped.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
    SetGUIClipRect(clipped);
    return clipped;
}

void Fill(const Rectf& rect, Texture2D* white, const ColorRGBAf& color)
{
    // Zero borders and a white texture leave a plain rectangle in the given colour.
    GUIStyle::DrawTexture(rect, white, 0, 0, 0, 0, color);
}
} // namespace

// Equal indices draw a cursor one unit wide, different ones a highlight. The indices may come in
// either order: 9 and 4 select the same text as 4 and 9.
void GUIStyle::DrawSelection(const Rectf& r, const NativeGUIContent& content, int i, int j,
                             const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    CaretSetup setup;
    if (!MakeCaretSetup(*this, r, setup))
        return;
    const Rectf cr = BeginTextClip(*this, setup.contentRect);
    const float lh = setup.lineHeight;
    const ColorRGBAf tint = StateColor(&GUIState::color);
    if (i == j)
    {
        Vector2f p = CaretPosition(*this, r, content, i);
        // A cursor after the last character can land on the right edge, where its width would fall
        // outside. With the edge at 110, a cursor at 110 moves to 109 and covers 109 to 110.
        if (i == content.text.length && p.x >= r.x + r.width)
            p.x -= 1.0f;
        Fill(Rectf(p.x, p.y, 1.0f, lh), setup.white, cursorColor * tint);
    }
    else
    {
        const ColorRGBAf color = selectionColor * tint;
        const Vector2f p1 = CaretPosition(*this, r, content, std::min(i, j));
        const Vector2f p2 = CaretPosition(*this, r, content, std::max(i, j));
        Rectf rects[3];
        const int count = CalcSelectionRects(p1, p2, lh, cr, rects);
        for (int k = 0; k < count; ++k)
            Fill(rects[k], setup.white, color);
    }
    SetGUIClipRect(VisibleRect());
}

// Splits a selection into the rest of the first line, a block of full lines, and the start of the
// last line. For p1 = (50, 0), p2 = (30, 40), a line height of 20 and cr from 10 to 110, these are
// (50, 0, 60, 20), (10, 20, 100, 20) and (10, 40, 21, 20).
int GUIStyle::CalcSelectionRects(Vector2f p1, Vector2f p2, float lh, const Rectf& cr, Rectf out[3])
{
    if (p1.y == p2.y)
    {
        out[0] = Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, lh);
        return 1;
    }
    out[0] = Rectf(p1.x, p1.y, cr.x + cr.width - p1.x, lh);
    // For two adjacent lines this block has height zero, but it still counts, so the last line is
    // always the third entry.
    out[1] = Rectf(cr.x, p1.y + lh, cr.width, p2.y - p1.y - lh);
    // A selection that ends at the very start of a line has nothing to highlight there.
    if (p2.x == cr.x)
        return 2;
    out[2] = Rectf(cr.x, p2.y, p2.x - cr.x + 1.0f, lh);
    return 3;
}

void GUIStyle::DrawCompositionUnderline(const Rectf& r, const NativeGUIContent& content, const GUIStyleState& state,
                                        int i, int j) const
{
    CaretSetup setup;
    if (!MakeCaretSetup(*this, r, setup))
        return;
    const Rectf cr = BeginTextClip(*this, setup.contentRect);
    const float lh = setup.lineHeight;
    const ColorRGBAf color = state.m_TextColor * StateColor(&GUIState::color) * StateColor(&GUIState::contentColor);
    // An end before the start is treated as an empty range at i, which still draws a mark one unit
    // wide.
    j = std::max(i, j);
    // Three percent of the line height, but at least 1: a height of 20 would give 0.6 and uses 1,
    // a height of 50 gives 1.5. The lower edge sits at 95 percent of the line, so at height 20 the
    // mark runs from 18 to 19.
    const float thickness = std::max(1.0f, 0.03f * lh);
    Vector2f p1 = CaretPosition(*this, r, content, i);
    const Vector2f p2 = CaretPosition(*this, r, content, j);
    // Underlines one full line per turn until the line of p2 is reached; the tolerance keeps a
    // tiny rounding difference from adding a line. The step is rounded up, so 15.4 advances by 16.
    while (p1.y < p2.y - 0.01f)
    {
        Fill(Rectf(p1.x, p1.y + 0.95f * lh - thickness, cr.x + cr.width - p1.x + 1.0f, thickness), setup.white, color);
        p1.y += std::ceil(lh);
        p1.x = cr.x;
    }
    Fill(Rectf(p1.x, p1.y + 0.95f * lh - thickness, p2.x - p1.x + 1.0f, thickness), setup.white, color);
    SetGUIClipRect(VisibleRect());
}

void GUIStyle::DrawCursor(const Rectf& r, const NativeGUIContent& content, int index, const ColorRGBAf& color) const
{
    CaretSetup setup;
    if (!MakeCaretSetup(*this, r, setup))
        return;
    // Sets no clip rectangle of its own, so the one last set applies, and a cursor at the right
    // edge is not pulled in as it is in DrawSelection.
    const Vector2f p = CaretPosition(*this, r, content, index);
    Fill(Rectf(p.x, p.y, 1.0f, setup.lineHeight), setup.white, color * StateColor(&GUIState::color));
}
