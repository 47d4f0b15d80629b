/*
 * Turns the pixels under a sprite's rectangle into outline paths, a triangle mesh and a bounding
 * rectangle. The rectangle is clamped to whole pixels of the image, the texture is extracted at
 * four bytes per pixel, and the region is cropped into a tight buffer for the tracer. One trace
 * feeds whichever outputs the caller asked for, and paths and mesh share one pixel-to-unit
 * conversion, so they line up. Outputs are written only after the trace, so an early return leaves
 * the caller's data as it was.
 */
#include "Runtime/Graphics/SpriteOutline.h"

#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A temporary pixel buffer, aligned to 16 and released on every way out.
class SpriteOutlinePixelBuffer
{
  public:
    // A failed allocation shows as a null Get(), which callers test before use.
    explicit SpriteOutlinePixelBuffer(size_t size)
        : m_Data(static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemSprites, size, 16)))
    {
    }
    ~SpriteOutlinePixelBuffer()
    {
        if (m_Data != nullptr)
            ZORVA_FREE(kMemSprites, m_Data);
    }
    SpriteOutlinePixelBuffer(const SpriteOutlinePixelBuffer&) = delete;
    SpriteOutlinePixelBuffer& operator=(const SpriteOutlinePixelBuffer&) = delete;

    uint8_t* Get() const { return m_Data; }
    void Release()
    {
        if (m_Data != nullptr)
            ZORVA_FREE(kMemSprites, m_Data);
        // Cleared so that the destructor does not free the block a second time.
        m_Data = nullptr;
    }

  private:
    uint8_t* m_Data;
};

constexpr const char* kUnreadableSpriteTexture =
    "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture "
    "readable?";
constexpr const char* kSpriteOutlineMeshTooLarge =
    "Sprite outline generation failed - the outline mesh has more vertices than 16-bit indices can address.";
} // namespace

SpritePixelRect GetSpritePixelRect(const Rectf& rect, int32_t imageWidth, int32_t imageHeight)
{
    // Through double so that huge or non-finite rectangles clamp instead of overflowing the conversion.
    const auto toPixel = [](double value, int32_t limit)
    {
        // The negated test also catches NaN, which becomes 0.
        if (!(value > 0.0))
            return 0;
        return value >= static_cast<double>(limit) ? limit : static_cast<int32_t>(value);
    };
    const int32_t width = std::max(imageWidth, 0);
    const int32_t height = std::max(imageHeight, 0);
    SpritePixelRect pixels;
    // Floor and ceiling take in pixels the rectangle only partly covers: x 10.5 with width 20
    // gives 10 to 31. A rectangle wholly past an edge gets both sides on the same limit, so its
    // size there is 0.
    pixels.x0 = toPixel(std::floor(static_cast<double>(rect.x)), width);
    pixels.y0 = toPixel(std::floor(static_cast<double>(rect.y)), height);
    pixels.x1 = toPixel(std::ceil(static_cast<double>(rect.x) + static_cast<double>(rect.width)), width);
    pixels.y1 = toPixel(std::ceil(static_cast<double>(rect.y) + static_cast<double>(rect.height)), height);
    return pixels;
}

bool StoreSpriteOutlineMesh(const core::vector<Vector2f, kMemSprites>& points,
                            const core::vector<int32_t, kMemSprites>& triangles, const SpriteOutlineUnits& units,
                            SpriteVertexList& vertices, SpriteIndexList* indices)
{
    // Checked before either list is cleared, so a refused mesh leaves both as they were. At the
    // limit of 65535 points the highest index is 65534.
    if (points.size() > 0xFFFFu)
    {
        ErrorString(kSpriteOutlineMeshTooLarge);
        return false;
    }
    if (indices != nullptr)
    {
        indices->clear();
        indices->reserve(triangles.size());
        // Reading the list backwards flips the winding of every triangle: 0 1 2, 0 2 3 becomes 3 2
        // 0, 2 1 0.
        for (auto it = triangles.rbegin(); it != triangles.rend(); ++it)
            indices->push_back(static_cast<uint16_t>(*it));
    }
    vertices.clear();
    vertices.reserve(points.size());
    for (const Vector2f& point : points)
    {
        SpriteVertex vertex;
        const Vector2f position = units.ToUnits(point.x, point.y);
        vertex.pos = Vector3f(position.x, position.y, 0.0f);
        vertices.push_back(vertex);
    }
    return true;
}

void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                           float detail, uint32_t alphaThreshold, bool keepHoles, uint32_t extrusion, int tracerMode,
                           const SpriteOutlineOutputs& outputs)
{
    const Texture2D* image = texture;
    if (image == nullptr)
        return;
    const int32_t imageWidth = image->GetDataWidth();
    const int32_t imageHeight = image->GetDataHeight();
    const SpritePixelRect region = GetSpritePixelRect(rect, imageWidth, imageHeight);
    if (region.IsEmpty())
        return;
    const int32_t rw = region.GetWidth();
    const int32_t rh = region.GetHeight();

    // Compressed levels come out at least their format's minimum mip size on each side, so the image buffer
    // (and its row length) follows the size that is actually written.
    int32_t extractedWidth = imageWidth;
    int32_t extractedHeight = imageHeight;
    if (IsCompressedTextureFormat(image->GetTextureFormat()))
    {
        // With a minimum of 4, a 2 by 2 image is written as 4 by 4, so its second row starts at
        // pixel 4, not 2.
        extractedWidth = std::max(extractedWidth, GetMinimumMipSize(image->GetTextureFormat()));
        extractedHeight = std::max(extractedHeight, GetMinimumMipSize(image->GetTextureFormat()));
    }
    SpriteOutlinePixelBuffer whole(static_cast<size_t>(extractedWidth) * static_cast<size_t>(extractedHeight) * 4);
    if (whole.Get() == nullptr || !image->ExtractImage(0, whole.Get()))
    {
        ErrorString(kUnreadableSpriteTexture);
        return;
    }
    SpriteOutlinePixelBuffer pixels(static_cast<size_t>(rw) * static_cast<size_t>(rh) * 4);
    if (pixels.Get() == nullptr)
        return;
    const size_t rowBytes = static_cast<size_t>(rw) * 4;
    // Source rows are extractedWidth pixels long and copied rows rw, so each row is copied
    // separately.
    for (int32_t y = 0; y < rh; ++y)
        std::memcpy(pixels.Get() + static_cast<size_t>(y) * rowBytes,
                    whole.Get() + (static_cast<size_t>(region.y0 + y) * static_cast<size_t>(extractedWidth) +
                                   static_cast<size_t>(region.x0)) *
                                      4,
                    rowBytes);
    // The full image is not needed any more, so its memory is not held during the trace.
    whole.Release();

    // A detail that is not a number chooses automatically, as a negative one does.
    float tolerance = -1.0f;
    // Tolerance falls as detail rises: 0.25 gives 0.75, and 1 or more gives 0.
    if (detail >= 0.0f)
        tolerance = 1.0f - std::min(detail, 1.0f);
    else if (detail < 0.0f)
        tolerance = detail;
    // Limited before the cast so that a huge value cannot turn negative: 0 becomes 1, 5 stays 5
    // and 100 becomes 32.
    const int extrude = extrusion == 0 ? 1 : static_cast<int>(std::min<uint32_t>(extrusion, 32));

    SpriteOutlineTracer tracer;
    tracer.Trace(pixels.Get(), rw, rh, tolerance, alphaThreshold, keepHoles, extrude, 1.0f, tracerMode);

    // For a whole-pixel rectangle inside the image the bracketed part is 0, so a region 64 wide
    // with offset 0 has d = 32.
    SpriteOutlineUnits units;
    units.d = static_cast<float>(rw) * 0.5f + offset.x - (rect.x - static_cast<float>(region.x0));
    units.e = static_cast<float>(rh) * 0.5f + offset.y - (rect.y - static_cast<float>(region.y0));
    units.p = pixelsToUnits;

    if (outputs.pixelMapping != nullptr)
        *outputs.pixelMapping = Vector4f(pixelsToUnits, units.d + rect.x, pixelsToUnits, units.e + rect.y);

    if (outputs.paths != nullptr)
    {
        Polygon2DPathList& paths = *outputs.paths;
        // Drops surplus paths from an earlier use; the ones that stay are cleared before they are
        // filled.
        paths.resize(static_cast<size_t>(tracer.GetPathCount()));
        for (int i = 0; i < tracer.GetPathCount(); ++i)
        {
            const OutlineVertexList clean = tracer.GetCleanPath(i);
            Polygon2DPath& path = paths[static_cast<size_t>(i)];
            path.clear();
            path.reserve(clean.size());
            for (const OutlineVertex& vertex : clean)
                path.push_back(units.ToUnits(vertex.x, vertex.y));
        }
    }

    if (outputs.vertices != nullptr)
    {
        core::vector<Vector2f, kMemSprites> points;
        core::vector<int32_t, kMemSprites> triangles;
        tracer.Tessellate(points, triangles);
        // Without triangles the caller's vertices and indices keep their old contents.
        if (!triangles.empty())
            StoreSpriteOutlineMesh(points, triangles, units, *outputs.vertices, outputs.indices);
    }

    // When the tracer has no bounds to give, the whole region stands in, measured from the
    // region's own corner and not the image's.
    if (outputs.outlineRect != nullptr && !tracer.GetBounds(*outputs.outlineRect))
        *outputs.outlineRect = Rectf(0.0f, 0.0f, static_cast<float>(rw), static_cast<float>(rh));
}
