/*
 * Turns a text's settings into a cached glyph mesh and either draws it or measures it.
 * RenderGUIElement and GetScreenRect share their first two steps: GetFontAndMaterial settles what
 * to draw with, then Generate fetches the mesh and its offset. If either step fails, nothing is
 * drawn and the rectangle is empty. Both then split on m_PixelCorrect into a placement in whole
 * pixels and one scaled by the Transform. The placement formulas stand in both methods and must be
 * changed together, or hits no longer match the drawn text.
 */
#include "Runtime/Text/GUIText.h"

#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextReferences.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(GUIText)

namespace
{
// Font pixels to viewport units of a text that is not pixel-correct, times the font's m_PixelScale.
constexpr float kGUITextUnitsPerPixelScale = 0.05f;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
float SnapToPixel(float v)
{
    return std::floor(v + 0.5f);
}

struct PlacedTransform
{
    Vector3f position;
    Vector3f scale;
};

// Without a Transform the text sits at the viewport origin at unit scale, so callers need no null
// check.
PlacedTransform PlacementOf(const GUIText& text)
{
    const GameObject* owner = text.GetGameObjectPtr();
    const Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return PlacedTransform{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    return PlacedTransform{transform->GetPosition(), transform->GetWorldScaleLossy()};
}

Material* DefaultMaterialOf(const Font& font)
{
    return ResolveStoredReference(PPtr<Material>(font.GetMaterialInstanceID()));
}
} // namespace

GUIText::GUIText(MemLabelIdentifier label, ObjectCreationMode mode) : GUIElement(label, mode) {}

// Puts back the layout fields only; the text, font, material, colour, font size and style and the
// rich-text switch keep their values.
void GUIText::Reset()
{
    GUIElement::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = ResolveStoredReference(m_Font);
    material = ResolveStoredReference(m_Material);
    if (font != nullptr && material == nullptr)
        material = DefaultMaterialOf(*font);
    if (font != nullptr && material != nullptr)
        return true;
    // Each gap is filled on its own: a text whose font has no usable material keeps that font and
    // takes the built-in font's material. After a false return the outputs may be half filled and
    // must not be used.
    Font* builtin = GetBuiltinTextFont();
    if (builtin == nullptr)
    {
        LogString("Couldn't load default font!");
        return false;
    }
    Material* builtinMaterial = DefaultMaterialOf(*builtin);
    if (builtinMaterial == nullptr)
    {
        LogString("Couldn't load default font material!");
        return false;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
    return true;
}

CachedTextMesh* GUIText::Generate(Font*& font, Vector2f& offset)
{
    if (m_Text.empty() || font == nullptr)
        return nullptr;
    const UTF16String text(m_Text.c_str());
    CachedTextMesh* entry = GetCachedTextMesh(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                              m_RichText, m_PixelCorrect, m_Color.color, m_FontSize, m_FontStyle);
    if (entry == nullptr)
        return nullptr;
    const Rectf& rect = entry->GetTextRect();
    offset = entry->GetTextOffset(Rectf(0.0f, 0.0f, -rect.width, 2.0f * rect.height));
    return entry;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return;
    Vector2f offset;
    CachedTextMesh* entry = Generate(font, offset);
    // Leaves before any device state is touched.
    if (entry == nullptr || entry->GetIndexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    MatrixStateGuard savedMatrices(device);
    const float tw = entry->GetTextRect().width;
    float ox = offset.x;
    const float oy = offset.y;
    // The generated lines are aligned around x = 0.
    if (m_Alignment == 1)
        ox += m_PixelCorrect ? SnapToPixel(tw / 2.0f) : tw / 2.0f;
    else if (m_Alignment == 2)
        ox += tw;

    const PlacedTransform placed = PlacementOf(*this);
    const Vector3f& p = placed.position;
    // The last draw's world matrix must not move the text.
    device.SetWorldMatrix(Matrix4x4f::identity);
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        // The projection spans the camera's size from 0, so one unit is one pixel.
        UsePixelProjection(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, true);
        // Position and offset are added before rounding: width 800, x 0.5 and offset 10.3 give
        // 410.3, which snaps to 410.
        const float px = SnapToPixel(cameraRect.width * p.x + m_PixelOffset.x);
        const float py = SnapToPixel(cameraRect.height * p.y + m_PixelOffset.y);
        // A vertex is first moved by the offset, then flipped in y, then placed. Vertex height v
        // thus lands at py + oy - v, the relation GetScreenRect relies on.
        view.SetTranslate(Vector3f(px, py, 0.0f));
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        view.Translate(Vector3f(ox, -oy, 0.0f));
    }
    else
    {
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        // With a pixel scale of 1 and a Transform scale of 2, one font pixel covers 0.1 of the
        // camera's width. m_PixelOffset plays no part in this branch.
        const float k = font->GetPixelScale() * kGUITextUnitsPerPixelScale;
        const float sx = placed.scale.x * k;
        const float sy = -placed.scale.y * k;
        view.SetTranslate(Vector3f(p.x + ox * sx, p.y - oy * sy, 0.0f));
        view.Scale(Vector3f(sx, sy, 1.0f));
    }
    device.SetViewMatrix(view);

    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // A pass without a channel map is skipped; the remaining ones still draw.
        if (const VertexChannelMap* channels = material->SetPass(pass))
            entry->Render(*channels);
    }
}

Rectf GUIText::GetScreenRect(const Rectf& /*cameraRect*/)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f offset;
    CachedTextMesh* entry = Generate(font, offset);
    if (entry == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float tw = entry->GetTextRect().width;
    const float th = entry->GetTextRect().height;
    // No alignment shift here: the draw adds it only to bring lines laid around x = 0 back to this
    // left edge.
    const float ox = offset.x;
    const float oy = offset.y;

    const RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->WindowArea() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float W = window.width;
    const float H = window.height;
    const PlacedTransform placed = PlacementOf(*this);
    const Vector3f& p = placed.position;
    if (m_PixelCorrect)
    {
        const float px = SnapToPixel(W * p.x + m_PixelOffset.x);
        const float py = SnapToPixel(H * p.y + m_PixelOffset.y);
        // The text runs down from py + oy, so the bottom edge is one text height lower.
        return Rectf(px + ox, py + oy - th, tw, th);
    }
    const float k = font->GetPixelScale() * kGUITextUnitsPerPixelScale;
    const float kx = placed.scale.x * k;
    const float ky = -placed.scale.y * k;
    const float x = W * (p.x + ox * kx);
    // ky is negative for an upright text, so y0 is its top and hh is negative. With H 600, p.y
    // 0.5, oy 0, th 2 and ky -0.05, y0 is 300 and hh is -60, giving a rectangle from 240 with
    // height 60. The min and fabs keep that right for a flipped text too.
    const float y0 = H * (p.y - oy * ky);
    const float hh = th * ky * H;
    return Rectf(x, std::min(y0, y0 + hh), tw * kx * W, std::fabs(hh));
}
