#pragma once
// Outlines of sprites from the alpha of their texture pixels: the sprite's rectangle is cut out of the
// texture's level 0, traced (SpriteOutlineTracer) and converted from region pixel corners into sprite units,
// measured from the region's middle shifted by the sprite's offset:
//   unit point = ((vx - D) / p, (vy - E) / p), D = rw / 2 + offset.x - (rect.x - x0), E likewise in y,
// with p the pixels-to-units factor and (x0, y0, rw, rh) the whole-pixel region around the rectangle.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Sprite.h"

#include <cstdint>

class Texture2D;

// The whole pixels around a rectangle of texture pixels: x0 = floor(x), y0 = floor(y), x1 = ceil(x + width)
// and y1 = ceil(y + height), the far edges limited to the image. The near edges are clamped to 0 as well,
// so a rectangle that starts left of or below the image reads only pixels inside it; a rectangle that lies
// beyond the image gives an empty region.
struct SpritePixelRect
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t GetWidth() const { return x1 - x0; }
    int32_t GetHeight() const { return y1 - y0; }
    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};
SpritePixelRect GetSpritePixelRect(const Rectf& rect, int32_t imageWidth, int32_t imageHeight);

// What GenerateSpriteOutline delivers; each output is optional (null: not produced).
struct SpriteOutlineOutputs
{
    Polygon2DPathList* paths = nullptr;   // resized to the traced path count, points in sprite units
    SpriteVertexList* vertices = nullptr; // mesh of the outlined area, sprite units, z and uv 0
    SpriteIndexList* indices = nullptr;   // its triangles (winding reversed), with vertices only
    Rectf* outlineRect = nullptr;         // bounds of the outlines in region pixels, or (0, 0, rw, rh)
    Vector4f* pixelMapping = nullptr;     // (p, D + rect.x, p, E + rect.y): back to texture pixels
};

// The conversion from region pixel corners into sprite units.
struct SpriteOutlineUnits
{
    float d = 0.0f; // rw / 2 + offset.x - (rect.x - x0)
    float e = 0.0f; // rh / 2 + offset.y - (rect.y - y0)
    float p = 1.0f; // pixels-to-units factor
    Vector2f ToUnits(float vx, float vy) const { return Vector2f((vx - d) / p, (vy - e) / p); }
};

// Stores a tessellated outline (points in region pixels, three indices per triangle) as the sprite mesh:
// the index list reversed (every triangle's winding and the triangle order) as 16-bit values, one vertex per
// point in sprite units. More points than 16-bit indices can address are reported and nothing is stored.
bool StoreSpriteOutlineMesh(const core::vector<Vector2f, kMemSprites>& points,
                            const core::vector<int32_t, kMemSprites>& triangles, const SpriteOutlineUnits& units,
                            SpriteVertexList& vertices, SpriteIndexList* indices);

// detail: 0 to 1, how much of each outline to keep (tolerance 1 - detail); negative (or not a number) lets
// the tracer choose. extrusion: mask growth in pixels, 0 acting as 1 and values above 32 as 32.
// tracerMode: kOutlineAreaDecimation or span subdivision.
// No texture: nothing is produced. A texture without readable pixels reports "Sprite outline generation
// failed - could not read texture pixel data. Did you forget to make the texture readable?" and produces
// nothing. A mesh whose vertex count does not fit 16-bit indices is reported and not produced.
void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                           float detail, uint32_t alphaThreshold, bool keepHoles, uint32_t extrusion, int tracerMode,
                           const SpriteOutlineOutputs& outputs);
