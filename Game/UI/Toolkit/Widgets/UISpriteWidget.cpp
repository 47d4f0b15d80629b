/*
 * Turns one sprite of an atlas into coloured, textured quads, drawn plain, nine-sliced, tiled or
 * partly filled. The sprite name is the lasting reference: ResolveSprite looks it up in the atlas
 * and caches the record, and a change of name or atlas drops that cache. EmitGeometry finds the
 * record, works out the texture rectangles spriteUV and sliceUV, and hands over to the emitter for
 * the current mode, which relies on both being up to date. Setters only mark the widget for
 * rebuilding; the vertices are made when EmitGeometry runs.
 */
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cmath>

namespace Toolkit
{
namespace
{
using ZorvaEngine::Color32;
using ZorvaEngine::Mathf;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

bool IsEmptyName(const scripthost::ManagedString* s)
{
    return s == nullptr || s->text.empty();
}

float Clamp01(float v)
{
    return Mathf::Clamp(v, 0.0f, 1.0f);
}

// Clamping t keeps the result between a and b, so a radial cut cannot push a corner outside its
// quad.
float LerpClamped(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

// The three lists grow together, four entries a quad, so one index describes the same vertex in
// each of them.
void AppendQuad(GrowableList<Vector3>* p, GrowableList<Vector2>* t, GrowableList<Color32>* c, const Vector2* pos,
                const Vector2* uv, Color32 colour)
{
    for (int i = 0; i < 4; ++i)
    {
        p->Append(Vector3(pos[i].x, pos[i].y, 0.0f));
        t->Append(uv[i]);
        c->Append(colour);
    }
}

// Corners bottom-left, top-left, top-right, bottom-right of a rectangle.
void SetCorners(Vector2* q, float x0, float y0, float x1, float y1)
{
    // RadialCutCorner depends on this order: it takes index + 2 as the opposite corner and the two
    // others as neighbours. Positions and texture coordinates both come from here, so they match
    // corner by corner.
    q[0] = Vector2(x0, y0);
    q[1] = Vector2(x0, y1);
    q[2] = Vector2(x1, y1);
    q[3] = Vector2(x1, y0);
}

// Rounds an odd size up to the next even one: 33 becomes 34, and 34 stays.
int32_t EvenUp(int32_t n)
{
    return (n & 1) != 0 ? n + 1 : n;
}
} // namespace

// Converts a fraction of the widget's size into local coordinates measured from the pivot. With
// width 100 and a pivot at 0.5, fraction 0 gives -50 and fraction 1 gives 50.
Vector2 UISpriteWidget::AtFraction(float fx, float fy) const
{
    const Vector2 pivot = PivotFraction();
    return Vector2((fx - pivot.x) * static_cast<float>(width), (fy - pivot.y) * static_cast<float>(height));
}

// ---- Atlas and sprite ------------------------------------------------------------------------------------
void UISpriteWidget::SetSpriteName(scripthost::ManagedString* value)
{
    // Null and empty both mean no name and are stored as an empty string. Setting the text the
    // widget already has returns early and keeps the cached record, which is why SetAtlas passes
    // through null.
    if (IsEmptyName(value))
    {
        if (IsEmptyName(spriteName))
            return;
        spriteName = scripthost::NewStringFromUtf8("");
    }
    else
    {
        if (!IsEmptyName(spriteName) && spriteName->text == value->text)
            return;
        spriteName = value;
    }
    cachedSprite = nullptr;
    spriteResolved = false;
    needsRebuild = true;
}

void UISpriteWidget::SetAtlas(UISpriteAtlas* value)
{
    if (value == atlas)
        return;
    // Runs before the atlas changes, while GetMaterial still answers with the old atlas's
    // material.
    DetachFromPanel();
    atlas = value;
    spriteResolved = false;
    cachedSprite = nullptr;
    // A widget without a name adopts the first record of its new atlas.
    if (IsEmptyName(spriteName) && UIToolkitTools::IsPresent(atlas) && atlas->SpriteCount() > 0)
    {
        UISpriteData* first = atlas->SpriteAt(0);
        UseSpriteData(first);
        if (first != nullptr)
            spriteName = first->name;
    }
    if (!IsEmptyName(spriteName))
    {
        // The name is kept aside, cleared and set again, because setting the same text directly
        // would be ignored. This drops the record cached from the old atlas, so the name is looked
        // up afresh in the new one.
        scripthost::ManagedString* name = spriteName;
        SetSpriteName(nullptr);
        SetSpriteName(name);
        RequestRebuild();
    }
}

// Makes the record current and takes over its name. Given null, it falls back to the name of the
// record cached so far, or to an empty name, and empties the cache.
void UISpriteWidget::UseSpriteData(UISpriteData* sprite)
{
    needsRebuild = true;
    spriteResolved = true;
    if (sprite != nullptr)
    {
        cachedSprite = sprite;
        spriteName = sprite->name;
    }
    else
    {
        spriteName = cachedSprite != nullptr ? cachedSprite->name : scripthost::NewStringFromUtf8("");
        cachedSprite = nullptr;
    }
}

// Returns the cached record, or finds one by name, or takes the atlas's first record when there is
// no name. A name that is not found gives null rather than the first record, and is searched again
// on the next call. A successful search goes through UseSpriteData and so also marks the widget
// for rebuilding.
UISpriteData* UISpriteWidget::ResolveSprite()
{
    if (!spriteResolved)
        cachedSprite = nullptr;
    if (cachedSprite != nullptr || !UIToolkitTools::IsPresent(atlas))
        return cachedSprite;
    if (!IsEmptyName(spriteName))
    {
        UISpriteData* found = atlas->FindSprite(spriteName);
        if (found == nullptr)
            return nullptr;
        UseSpriteData(found);
        return found;
    }
    if (atlas->SpriteCount() > 0)
    {
        UISpriteData* first = atlas->SpriteAt(0);
        if (first == nullptr)
            return nullptr;
        UseSpriteData(first);
        return first;
    }
    return nullptr;
}

void UISpriteWidget::Update()
{
    UIWidget::Update();
    if (needsRebuild || !spriteResolved)
    {
        // The flag is set although the cache is emptied: ResolveSprite tests the pointer as well,
        // so the next call still searches and picks up a record that was replaced in the atlas.
        spriteResolved = true;
        cachedSprite = nullptr;
        needsRebuild = true;
    }
}

void UISpriteWidget::OnValidate()
{
    UIWidget::OnValidate();
    // A value written straight into the field bypasses the clamp in SetFillFraction, so the range
    // 0 to 1 is restored here.
    fillFraction = Clamp01(fillFraction);
}

ZorvaEngine::Material* UISpriteWidget::GetMaterial()
{
    return UIToolkitTools::IsPresent(atlas) ? atlas->GetMaterial() : nullptr;
}

// ---- Setters ---------------------------------------------------------------------------------------------
void UISpriteWidget::SetMode(SpriteMode value)
{
    if (value == mode)
        return;
    mode = value;
    RequestRebuild();
}

void UISpriteWidget::SetDrawCentre(bool value)
{
    if (value == drawCentre)
        return;
    drawCentre = value;
    RequestRebuild();
}

void UISpriteWidget::SetFillMode(SpriteFillMode value)
{
    if (value == fillMode)
        return;
    fillMode = value;
    needsRebuild = true;
}

void UISpriteWidget::SetFillFraction(float value)
{
    const float clamped = Clamp01(value);
    // Compared after clamping, so asking for 1.5 on a full sprite causes no rebuild.
    if (clamped == fillFraction)
        return;
    fillFraction = clamped;
    needsRebuild = true;
}

void UISpriteWidget::SetFillReversed(bool value)
{
    if (value == fillReversed)
        return;
    fillReversed = value;
    needsRebuild = true;
}

// ---- Sizes -----------------------------------------------------------------------------------------------
Vector4 UISpriteWidget::GetInsets()
{
    // The order is left, bottom, right, top in x, y, z, w, in unscaled sprite pixels. The other
    // modes have no borders and return zeros.
    if (mode == SpriteMode::NineSlice)
        if (UISpriteData* s = ResolveSprite())
            return Vector4(static_cast<float>(s->sliceLeft), static_cast<float>(s->sliceBottom),
                           static_cast<float>(s->sliceRight), static_cast<float>(s->sliceTop));
    return Vector4(0.0f, 0.0f, 0.0f, 0.0f);
}

int32_t UISpriteWidget::GetMinimumWidth()
{
    if (mode != SpriteMode::NineSlice)
        return 4;
    Vector4 b = GetInsets();
    const float scale = UIToolkitTools::IsPresent(atlas) ? atlas->GetPixelScale() : 1.0f;
    // The two side borders must fit next to each other. Borders of 7 and 8 at scale 1 give 15,
    // which becomes 16; at scale 0.25 they give 3.75, which becomes 4.
    return std::max(4, EvenUp(Mathf::RoundToInt((b.x + b.z) * scale)));
}

int32_t UISpriteWidget::GetMinimumHeight()
{
    if (mode != SpriteMode::NineSlice)
        return 4;
    Vector4 b = GetInsets();
    const float scale = UIToolkitTools::IsPresent(atlas) ? atlas->GetPixelScale() : 1.0f;
    // Here y and w are the bottom and top borders.
    return std::max(4, EvenUp(Mathf::RoundToInt((b.y + b.w) * scale)));
}

void UISpriteWidget::SnapToPixels()
{
    if (!HasSprite())
        return;
    UIWidget::SnapToPixels();
    // The sprite's own size is imposed only in the plain and filled modes; nine-sliced and tiled
    // widgets keep what the base class gave them.
    if (mode != SpriteMode::Plain && mode != SpriteMode::Filled)
        return;
    UISpriteData* s = ResolveSprite();
    if (s == nullptr || !UIToolkitTools::IsPresent(GetMainTexture()))
        return;
    const float scale = atlas->GetPixelScale();
    // The trimmed padding counts towards the size. A sprite 30 wide with paddings 2 and 1 at scale
    // 1 makes 33, so the widget becomes 34 wide.
    SetWidth(EvenUp(Mathf::RoundToInt(scale * static_cast<float>(s->width + s->padLeft + s->padRight))));
    SetHeight(EvenUp(Mathf::RoundToInt(scale * static_cast<float>(s->height + s->padBottom + s->padTop))));
}

// Returns left, bottom, right and top of the area the visible pixels cover, leaving the trimmed
// padding empty. It works in fractions of the padded sprite, so the padding stretches along with
// the widget. Without a cached record the result runs from 0 to the widget's size.
Vector4 UISpriteWidget::GetDrawRect()
{
    if (cachedSprite == nullptr)
        return Vector4(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    const UISpriteData* s = cachedSprite;
    const int32_t w = s->width + s->padLeft + s->padRight;
    const int32_t h = s->height + s->padBottom + s->padTop;
    // An odd total gets one more pixel of padding on the right, and likewise at the top. For width
    // 30 with paddings 2 and 1, w is 33 and rightPad 2, so the sprite spans 2/33 to 31/33 of the
    // widget.
    const int32_t rightPad = s->padRight + ((w & 1) != 0 ? 1 : 0);
    const int32_t topPad = s->padTop + ((h & 1) != 0 ? 1 : 0);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Vector2 a = AtFraction(static_cast<float>(s->padLeft) / fw, static_cast<float>(s->padBottom) / fh);
    const Vector2 b = AtFraction(static_cast<float>(w - rightPad) / fw, static_cast<float>(h - topPad) / fh);
    return Vector4(a.x, a.y, b.x, b.y);
}

// ---- Geometry --------------------------------------------------------------------------------------------
Color32 UISpriteWidget::VertexColor()
{
    ZorvaEngine::Color c = widgetColor;
    // The effective alpha has to be in place before premultiplying, which scales the colour
    // channels by it.
    c.a = EffectiveAlpha();
    if (UIToolkitTools::IsPresent(atlas) && atlas->UsesPremultipliedAlpha())
        c = UIToolkitTools::PremultiplyAlpha(c);
    return Color32(c);
}

void UISpriteWidget::EmitGeometry(GrowableList<Vector3>* positions, GrowableList<Vector2>* texCoords,
                                  GrowableList<Color32>* colors)
{
    ZorvaEngine::Texture* texture = GetMainTexture();
    if (UIToolkitTools::IsPresent(texture))
    {
        // Searches by name only, without ResolveSprite, which would set needsRebuild again while
        // the geometry is being built. If nothing is found, no vertices are added.
        if (cachedSprite == nullptr && UIToolkitTools::IsPresent(atlas))
            cachedSprite = atlas->FindSprite(spriteName);
        if (cachedSprite == nullptr)
            return;
        const int32_t tw = texture->get_width();
        const int32_t th = texture->get_height();
        const UISpriteData* s = cachedSprite;
        // Both rectangles are computed anew on each run, so a changed record or texture size is
        // picked up. Without a texture they keep their last values.
        spriteUV = UIToolkitMath::PixelRectToUV(Rect(static_cast<float>(s->x), static_cast<float>(s->y),
                                                     static_cast<float>(s->width), static_cast<float>(s->height)),
                                                tw, th);
        // The part inside the borders. With x 10, width 64 and side borders of 8 and 12, it starts
        // at 18 and is 44 wide. The record's y counts from the top, so the top border is the one
        // added to it.
        sliceUV = UIToolkitMath::PixelRectToUV(Rect(static_cast<float>(s->x + s->sliceLeft),
                                                    static_cast<float>(s->y + s->sliceTop),
                                                    static_cast<float>(s->width - s->sliceLeft - s->sliceRight),
                                                    static_cast<float>(s->height - s->sliceBottom - s->sliceTop)),
                                               tw, th);
    }
    switch (mode)
    {
    case SpriteMode::Plain:
        EmitPlain(positions, texCoords, colors);
        break;
    case SpriteMode::NineSlice:
        EmitNineSlice(positions, texCoords, colors);
        break;
    case SpriteMode::Tiled:
        EmitTiled(positions, texCoords, colors);
        break;
    case SpriteMode::Filled:
        EmitFilled(positions, texCoords, colors);
        break;
    default:
        break;
    }
}

void UISpriteWidget::EmitPlain(GrowableList<Vector3>* p, GrowableList<Vector2>* t, GrowableList<Color32>* c)
{
    const Vector4 r = GetDrawRect();
    Vector2 pos[4];
    Vector2 uv[4];
    SetCorners(pos, r.x, r.y, r.z, r.w);
    SetCorners(uv, spriteUV.get_xMin(), spriteUV.get_yMin(), spriteUV.get_xMax(), spriteUV.get_yMax());
    AppendQuad(p, t, c, pos, uv, VertexColor());
}

// Splits the widget by four vertical and four horizontal lines into nine cells. The corners keep
// their pixel size, the edges stretch along one axis and the centre along both.
void UISpriteWidget::EmitNineSlice(GrowableList<Vector3>* p, GrowableList<Vector2>* t, GrowableList<Color32>* c)
{
    if (cachedSprite == nullptr)
        return;
    // Without borders the nine cells would come down to a single one, so one quad is enough.
    if (!cachedSprite->HasSlices())
    {
        EmitPlain(p, t, c);
        return;
    }
    const UISpriteData* s = cachedSprite;
    const float scale = UIToolkitTools::IsPresent(atlas) ? atlas->GetPixelScale() : 1.0f;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    float X[4];
    float Y[4];
    // X and Y hold the grid lines as fractions of the widget, counted from the left and the
    // bottom. The outer lines are set in by the padding, the inner ones by the scaled borders: a
    // left border of 20 at scale 0.5 in a widget 200 wide puts X[1] 0.05 beyond X[0].
    X[0] = static_cast<float>(s->padLeft) / w;
    X[3] = 1.0f - static_cast<float>(s->padRight) / w;
    X[1] = X[0] + static_cast<float>(s->sliceLeft) * scale / w;
    X[2] = X[3] - static_cast<float>(s->sliceRight) * scale / w;
    Y[0] = static_cast<float>(s->padBottom) / h;
    Y[3] = 1.0f - static_cast<float>(s->padTop) / h;
    Y[1] = Y[0] + static_cast<float>(s->sliceBottom) * scale / h;
    Y[2] = Y[3] - static_cast<float>(s->sliceTop) * scale / h;
    float px[4];
    float py[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 at = AtFraction(X[i], Y[i]);
        px[i] = at.x;
        py[i] = at.y;
    }
    // The same four lines in the texture: outer edge, border, border, outer edge. Index i must
    // mean the same line here as in px and py.
    const float U[4] = {spriteUV.get_xMin(), sliceUV.get_xMin(), sliceUV.get_xMax(), spriteUV.get_xMax()};
    const float V[4] = {spriteUV.get_yMin(), sliceUV.get_yMin(), sliceUV.get_yMax(), spriteUV.get_yMax()};
    const Color32 colour = VertexColor();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
        {
            // The middle cell is the one drawCentre controls; without it eight quads remain.
            if (col == 1 && row == 1 && !drawCentre)
                continue;
            Vector2 pos[4];
            Vector2 uv[4];
            SetCorners(pos, px[col], py[row], px[col + 1], py[row + 1]);
            SetCorners(uv, U[col], V[row], U[col + 1], V[row + 1]);
            AppendQuad(p, t, c, pos, uv, colour);
        }
}

void UISpriteWidget::EmitTiled(GrowableList<Vector3>* p, GrowableList<Vector2>* t, GrowableList<Color32>* c)
{
    ZorvaEngine::Texture* texture = GetMainTexture();
    if (!UIToolkitTools::IsPresent(texture))
        return;
    const float scale = UIToolkitTools::IsPresent(atlas) ? atlas->GetPixelScale() : 1.0f;
    // A tile is the part of the sprite inside the borders, at its pixel size times the atlas
    // scale.
    const float tileW = sliceUV.get_width() * static_cast<float>(texture->get_width()) * scale;
    const float tileH = sliceUV.get_height() * static_cast<float>(texture->get_height()) * scale;
    // Steps are fractions of the widget: a 40 pixel tile in a widget 100 wide gives 0.4, so
    // columns start at 0, 0.4 and 0.8.
    float sx = std::fabs(tileW / static_cast<float>(width));
    float sy = std::fabs(tileH / static_cast<float>(height));
    // A step of zero would never let the loops below end, and tiny tiles would flood the lists.
    // The product catches a zero on either axis, and both steps become 0.01, about 100 by 100
    // tiles.
    if (sx * sy < 0.0001f)
        sx = sy = 0.01f;
    const float left = sliceUV.get_xMin();
    const float bottom = sliceUV.get_yMin();
    const float right = sliceUV.get_xMax();
    const float top = sliceUV.get_yMax();
    const Color32 colour = VertexColor();
    for (float y = 0.0f; y < 1.0f; y += sy)
    {
        float y2 = y + sy;
        float clippedTop = top;
        if (y2 > 1.0f)
        {
            // The last row is cut at the widget's edge, and its texture range shrinks in
            // proportion, so the image is cropped and not squeezed.
            clippedTop = bottom + (top - bottom) * (1.0f - y) / sy;
            y2 = 1.0f;
        }
        for (float x = 0.0f; x < 1.0f; x += sx)
        {
            float x2 = x + sx;
            float clippedRight = right;
            if (x2 > 1.0f)
            {
                // With a step of 0.4 the column at 0.8 has 0.2 left, so it shows the left half of
                // the tile.
                clippedRight = left + (right - left) * (1.0f - x) / sx;
                x2 = 1.0f;
            }
            const Vector2 a = AtFraction(x, y);
            const Vector2 b = AtFraction(x2, y2);
            Vector2 pos[4];
            Vector2 uv[4];
            SetCorners(pos, a.x, a.y, b.x, b.y);
            SetCorners(uv, left, bottom, clippedRight, clippedTop);
            AppendQuad(p, t, c, pos, uv, colour);
        }
    }
}

void UISpriteWidget::EmitFilled(GrowableList<Vector3>* p, GrowableList<Vector2>* t, GrowableList<Color32>* c)
{
    // A fill this close to zero draws nothing, in any fill mode.
    const float f = fillFraction;
    if (f < 0.001f)
        return;
    const Vector4 r = GetDrawRect();
    float x0 = r.x, y0 = r.y, x1 = r.z, y1 = r.w;
    float uL = spriteUV.get_xMin(), vB = spriteUV.get_yMin(), uR = spriteUV.get_xMax(), vT = spriteUV.get_yMax();
    if (fillMode == SpriteFillMode::Horizontal)
    {
        if (!fillReversed)
        {
            // Position and texture edge move by the same fraction, so the sprite is uncovered
            // rather than squashed. Between -50 and 50, a fill of 0.25 ends at -25; reversed, it
            // starts at 25.
            x1 = x0 + (x1 - x0) * f;
            uR = uL + (uR - uL) * f;
        }
        else
        {
            x0 = x1 - (x1 - x0) * f;
            uL = uR - (uR - uL) * f;
        }
    }
    else if (fillMode == SpriteFillMode::Vertical)
    {
        if (!fillReversed)
        {
            y1 = y0 + (y1 - y0) * f;
            vT = vB + (vT - vB) * f;
        }
        else
        {
            y0 = y1 - (y1 - y0) * f;
            vB = vT - (vT - vB) * f;
        }
    }
    Vector2 pos[4];
    Vector2 uv[4];
    SetCorners(pos, x0, y0, x1, y1);
    SetCorners(uv, uL, vB, uR, vT);
    const Color32 colour = VertexColor();
    const bool radial = fillMode == SpriteFillMode::RadialQuarter || fillMode == SpriteFillMode::RadialHalf ||
                        fillMode == SpriteFillMode::RadialFull;
    // A radial fill at exactly 1 skips the cutting and is drawn below as one whole quad.
    if (f < 1.0f && radial)
    {
        auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
        if (fillMode == SpriteFillMode::RadialQuarter)
        {
            // The wedge turns about corner 0, the bottom left of the draw area.
            if (RadialCut(pos, uv, f, fillReversed, 0))
                AppendQuad(p, t, c, pos, uv, colour);
            return;
        }
        if (fillMode == SpriteFillMode::RadialHalf)
        {
            for (int s = 0; s < 2; ++s)
            {
                // The first half is the left one, the second the right one.
                const float fa = s == 0 ? 0.0f : 0.5f;
                const float fb = s == 0 ? 0.5f : 1.0f;
                Vector2 hp[4];
                Vector2 hu[4];
                SetCorners(hp, lerp(x0, x1, fa), y0, lerp(x0, x1, fb), y1);
                SetCorners(hu, lerp(uL, uR, fa), vB, lerp(uL, uR, fb), vT);
                // The halves fill one after the other. At 0.75 the left half gets 1 and the right
                // one 0.5; reversed, the right half is completed first.
                const float value = !fillReversed ? Clamp01(2.0f * f - static_cast<float>(s))
                                                  : Clamp01(2.0f * f - static_cast<float>(1 - s));
                // The corner index is 3 for the left half and 0 for the right, so both turn about
                // the bottom middle of the sprite. The direction is negated so that the sweep runs
                // clockwise from the left edge when not reversed.
                if (RadialCut(hp, hu, value, !fillReversed, (s + 3) % 4))
                    AppendQuad(p, t, c, hp, hu, colour);
            }
            return;
        }
        for (int k = 0; k < 4; ++k)
        {
            // The quarters come in corner order: bottom left, top left, top right, bottom right.
            const float fa = k < 2 ? 0.0f : 0.5f;
            const float fb = k < 2 ? 0.5f : 1.0f;
            const float ga = (k == 0 || k == 3) ? 0.0f : 0.5f;
            const float gb = (k == 0 || k == 3) ? 0.5f : 1.0f;
            Vector2 qp[4];
            Vector2 qu[4];
            SetCorners(qp, lerp(x0, x1, fa), lerp(y0, y1, ga), lerp(x0, x1, fb), lerp(y0, y1, gb));
            SetCorners(qu, lerp(uL, uR, fa), lerp(vB, vT, ga), lerp(uL, uR, fb), lerp(vB, vT, gb));
            // The corner opposite the quarter's own outer corner is the centre of the sprite, and
            // all four wedges turn about it.
            const int32_t corner = (k + 2) % 4;
            // Each quarter takes its share of the fill in turn, starting at the top left and going
            // counter-clockwise. At 0.6 the top left and bottom left get 1, the bottom right 0.4
            // and the top right 0, which draws nothing. Reversed, the order starts at the top
            // right and goes clockwise.
            const float value = !fillReversed ? Clamp01(4.0f * f - static_cast<float>(3 - corner))
                                              : Clamp01(4.0f * f - static_cast<float>(corner));
            if (RadialCut(qp, qu, value, fillReversed, corner))
                AppendQuad(p, t, c, qp, qu, colour);
        }
        return;
    }
    AppendQuad(p, t, c, pos, uv, colour);
}

// Cuts the quad, in place, to a wedge about the given corner that covers the share value of a
// quarter turn. Returns false when the wedge is too thin to draw, and the caller then adds no
// quad.
bool UISpriteWidget::RadialCut(Vector2* positions, Vector2* uvs, float value, bool reversed, int32_t corner)
{
    if (value < 0.001f)
        return false;
    // RadialCutCorner measures its angle from the horizontal side. At the top left and bottom
    // right corners, that runs the opposite way round, so the flip gives all four corners the same
    // sense of rotation.
    if ((corner & 1) == 1)
        reversed = !reversed;
    // An unreversed full wedge leaves the quad as it is. A reversed one goes on with angle 0, and
    // the cut then moves no corner.
    if (!reversed && value > 0.999f)
        return true;
    float a = Clamp01(value);
    // A reversed wedge starts at the vertical side, so its moving edge lies at the remaining angle
    // from the horizontal one.
    if (reversed)
        a = 1.0f - a;
    const float angle = a * 1.5707964f;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    // Both arrays get the same cut, so each moved corner keeps the texture point that belongs to
    // it.
    RadialCutCorner(positions, cs, sn, reversed, corner);
    RadialCutCorner(uvs, cs, sn, reversed, corner);
    return true;
}

// Moves corners of the quad onto the ray from corner c at the angle given by cs and sn. In a unit
// square with c = 0 and an angle of 30 degrees, sn / cs is about 0.577: unreversed, corners 1 and
// 2 both land at (1, 0.577), leaving the triangle below the ray.
void UISpriteWidget::RadialCutCorner(Vector2* q, float cs, float sn, bool r, int32_t c)
{
    const int i1 = (c + 1) % 4;
    const int i2 = (c + 2) % 4;
    const int i3 = (c + 3) % 4;
    // One of the two may divide by zero, at an angle of 0 or of a quarter turn. The branches below
    // replace just that one with 1, so it never reaches an interpolation.
    float fx = cs / sn;
    float fy = sn / cs;
    const bool odd = (c & 1) == 1;
    // Below 45 degrees the ray meets the vertical side opposite c; above it, the horizontal side.
    // Only the wedge that shrinks to a triangle needs two corners merged here, which is the
    // unreversed one below and the reversed one above.
    if (cs > sn)
    {
        fx = 1.0f;
        if (!r)
        {
            if (odd)
            {
                q[i2].y = LerpClamped(q[c].y, q[i2].y, fy);
                q[i3].y = q[i2].y;
            }
            else
            {
                q[i1].y = LerpClamped(q[c].y, q[i2].y, fy);
                q[i2].y = q[i1].y;
            }
        }
    }
    else if (cs < sn)
    {
        fy = 1.0f;
        if (r)
        {
            if (odd)
            {
                q[i1].x = LerpClamped(q[c].x, q[i2].x, fx);
                q[i2].x = q[i1].x;
            }
            else
            {
                q[i2].x = LerpClamped(q[c].x, q[i2].x, fx);
                q[i3].x = q[i2].x;
            }
        }
    }
    else
    {
        fx = 1.0f;
        fy = 1.0f;
    }
    // For an odd corner the next index is the horizontal neighbour and the previous one the
    // vertical; for an even corner it is the other way round. This step reads the coordinate of
    // the opposite corner that the branches above left untouched.
    if (odd)
    {
        if (!r)
            q[i3].x = LerpClamped(q[c].x, q[i2].x, fx);
        else
            q[i1].y = LerpClamped(q[c].y, q[i2].y, fy);
    }
    else
    {
        if (!r)
            q[i1].x = LerpClamped(q[c].x, q[i2].x, fx);
        else
            q[i3].y = LerpClamped(q[c].y, q[i2].y, fy);
    }
}

void UISpriteWidget::DeclareScriptMembers(scripthost::ClassBuilder<UISpriteWidget>& c)
{
    using W = UISpriteWidget;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    // The cached record, the texture rectangles and the resolved flag are declared private, apart
    // from the settings before them.
    c.Field<&W::atlas>("atlas")
        .Field<&W::spriteName>("spriteName")
        .Field<&W::drawCentre>("drawCentre")
        .Field<&W::mode>("mode")
        .Field<&W::fillMode>("fillMode")
        .Field<&W::fillFraction>("fillFraction")
        .Field<&W::fillReversed>("fillReversed")
        .Field<&W::cachedSprite>("cachedSprite", kPrivate)
        .Field<&W::sliceUV>("sliceUV", kPrivate)
        .Field<&W::spriteUV>("spriteUV", kPrivate)
        .Field<&W::spriteResolved>("spriteResolved", kPrivate)
        .Method<&W::SetSpriteName>("SetSpriteName")
        .Method<&W::SetAtlas>("SetAtlas")
        .Method<&W::SetFillFraction>("SetFillFraction");
}
// ---- UIToolkitTools ----------------------------------------------------------------------------------------
UISpriteWidget* UIToolkitTools::CreateChildSprite(ZorvaEngine::GameObject* parent, UISpriteAtlas* atlas,
                                                  scripthost::ManagedString* spriteName)
{
    // The record is needed only to choose the mode: nine-slice if it has borders, plain otherwise,
    // also when the atlas or the name is missing.
    UISpriteData* sprite = IsPresent(atlas) ? atlas->FindSprite(spriteName) : nullptr;
    UISpriteWidget* widget = CreateChildWidget<UISpriteWidget>(parent);
    widget->SetMode(sprite != nullptr && sprite->HasSlices() ? SpriteMode::NineSlice : SpriteMode::Plain);
    // The atlas goes first, because SetAtlas gives a widget without a name the atlas's first
    // record; the requested name then replaces it.
    widget->SetAtlas(atlas);
    widget->SetSpriteName(spriteName);
    return widget;
}
} // namespace Toolkit
