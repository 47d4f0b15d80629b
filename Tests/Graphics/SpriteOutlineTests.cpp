// Outlines generated from sprites over real textures: the extrusion and detail rules, empty and unreadable
// textures, fractional and out-of-range rectangles, the mesh outputs and the conversion into sprite units.
#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <cmath>

#include "SpriteTestSupport.h"

namespace
{
constexpr const char* kUnreadable = "Sprite outline generation failed - could not read texture pixel data. Did you "
                                    "forget to make the texture readable?";

// A 20 x 20 block: a square ring of opaque pixels two pixels in from the edge around an 8 x 8 hole.
OutlineTestBlock MakeSpriteBlob()
{
    return MakeOutlineRing(20, 2, 6, 6, 8);
}

// Compares exactly and in order: the same paths in another order, or starting at another point,
// count as different. That suits outlines generated twice by the same steps.
bool SamePaths(const Polygon2DPathList& a, const Polygon2DPathList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].size() != b[i].size())
            return false;
        for (size_t k = 0; k < a[i].size(); ++k)
            if (a[i][k].x != b[i][k].x || a[i][k].y != b[i][k].y)
                return false;
    }
    return true;
}

// Asks for the paths alone and leaves the other output pointers unset, so each call stands by
// itself and returns a fresh list.
Polygon2DPathList Generate(Texture2D* texture, const Rectf& rect, uint32_t extrusion, float detail = 0.5f,
                           const Vector2f& offset = Vector2f(), float pixelsToUnits = 1.0f)
{
    Polygon2DPathList paths;
    SpriteOutlineOutputs outputs;
    outputs.paths = &paths;
    GenerateSpriteOutline(texture, pixelsToUnits, rect, offset, detail, 0, true, extrusion, kOutlineAreaDecimation,
                          outputs);
    return paths;
}

using SpriteOutlineTest = SpriteTest;
} // namespace

TEST_F(SpriteOutlineTest, ExtrusionZeroActsAsOneAndAboveThirtyTwoAsThirtyTwo)
{
    // A block wide enough that growth of 32 and of 40 would differ if the second were not limited.
    OutlineTestBlock block = MakeOutlineRing(90, 0, 0, 0, 0);
    // Clears every alpha byte, then makes only the four pixels at 44 and 45 opaque. Growth of 32
    // reaches from 12 to 77 and growth of 40 would reach from 4 to 85, both inside 0 to 89, so the
    // image edge can't hide a missing limit.
    for (size_t i = 0; i < block.rgba.size(); i += 4)
        block.rgba[i + 3] = 0;
    for (const int y : {44, 45})
        for (const int x : {44, 45})
            block.rgba[(static_cast<size_t>(y) * 90 + x) * 4 + 3] = 255;
    Texture2D* texture = MakeBlockTexture(block);
    const Rectf rect(0, 0, 90, 90);
    const struct
    {
        uint32_t extrusion;
        uint32_t actsAs;
    } cases[] = {{0, 1}, {33, 32}, {40, 32}, {1000, 32}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.extrusion);
        const Polygon2DPathList paths = Generate(texture, rect, c.extrusion);
        // Two empty lists would also compare as equal, so the outline has to exist before the
        // comparison means anything.
        EXPECT_FALSE(paths.empty());
        EXPECT_TRUE(SamePaths(paths, Generate(texture, rect, c.actsAs)));
    }
    // Neighbouring sizes within the limits must differ; otherwise the matches above would also
    // pass if extrusion had no effect at all.
    EXPECT_FALSE(SamePaths(Generate(texture, rect, 1), Generate(texture, rect, 2)));
    EXPECT_FALSE(SamePaths(Generate(texture, rect, 31), Generate(texture, rect, 32)));
}

TEST_F(SpriteOutlineTest, AFullyTransparentSpriteGivesNoPathsLeavesTheMeshAndReportsTheRegion)
{
    Texture2D* texture = MakeBlockTexture(MakeOutlineBlock({"......", "......", "......", "......"}));
    // The outputs start with recognisable contents, so the checks can tell a cleared list from one
    // left alone.
    Polygon2DPathList paths(3);
    SpriteVertexList vertices(2);
    vertices[0].pos.x = 7.0f;
    SpriteIndexList indices = {1, 2, 3};
    Rectf outlineRect(9, 9, 9, 9);
    Vector4f mapping;
    SpriteOutlineOutputs outputs{&paths, &vertices, &indices, &outlineRect, &mapping};
    GenerateSpriteOutline(texture, 2.0f, Rectf(0.5f, 1, 5, 2.5f), Vector2f(), 1.0f, 0, true, 1, kOutlineAreaDecimation,
                          outputs);
    // The path list is emptied while the mesh lists keep what they held. A caller that reuses its
    // lists can't tell from the mesh that there was no outline.
    EXPECT_TRUE(paths.empty());
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0].pos.x, 7.0f);
    EXPECT_EQ(indices, (SpriteIndexList{1, 2, 3}));
    EXPECT_EQ(outlineRect, Rectf(0, 0, 6, 3)); // the whole pixels around x 0.5..5.5, y 1..3.5
}

TEST_F(SpriteOutlineTest, AnUnreadableTextureIsReportedAndNothingIsProduced)
{
    Texture2D* dxt = MakeTexture();
    ASSERT_TRUE(dxt->InitTexture(8, 8, kTexFormatDXT1, 0, 1)); // no software decoder, so no pixels
    Texture2D* tiny = MakeTexture();
    ASSERT_TRUE(tiny->InitTexture(2, 2, kTexFormatDXT1, 0, 1)); // level 0 comes out at the block size
    for (Texture2D* texture : {dxt, tiny})
    {
        Polygon2DPathList paths(2);
        SpriteVertexList vertices(1);
        SpriteIndexList indices = {4};
        Rectf outlineRect(1, 2, 3, 4);
        SpriteOutlineOutputs outputs{&paths, &vertices, &indices, &outlineRect, nullptr};
        // Declared inside the loop so that each texture is counted by itself: one error for each,
        // not two for the second.
        GfxReportCapture reports;
        GenerateSpriteOutline(texture, 1.0f, Rectf(0, 0, 8, 8), Vector2f(), 1.0f, 0, true, 1, kOutlineAreaDecimation,
                              outputs);
        EXPECT_EQ(reports.CountOf(kUnreadable, kLogTypeError), 1u);
        // Unlike the fully transparent case, even the path list keeps its two old entries here.
        EXPECT_EQ(paths.size(), 2u);
        EXPECT_EQ(vertices.size(), 1u);
        EXPECT_EQ(indices.size(), 1u);
        EXPECT_EQ(outlineRect, Rectf(1, 2, 3, 4));
    }

    // A sprite without a texture: silently nothing.
    Polygon2DPathList paths(2);
    GfxReportCapture reports;
    GenerateSpriteOutline(PPtr<Texture2D>(), 1.0f, Rectf(0, 0, 8, 8), Vector2f(), 1.0f, 0, true, 1,
                          kOutlineAreaDecimation, SpriteOutlineOutputs{&paths});
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_TRUE(reports.Reports().empty());

    // A polygon generated from an unreadable sprite is left empty.
    Sprite* sprite = MakeSprite(dxt, Rectf(0, 0, 8, 8));
    Polygon2D polygon;
    polygon.GenerateFromSprite(*sprite, Vector2f(1, 1), 0.25f, 200, true);
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST_F(SpriteOutlineTest, FractionalRectanglesReadTheEnclosingPixelsAndEnterTheConversion)
{
    // Only the pixel column 1 is opaque: a rectangle from x = 1.5 still reads it.
    OutlineTestBlock block = MakeOutlineBlock({"......", ".#....", ".#....", ".#....", ".#....", "......"});
    Texture2D* texture = MakeBlockTexture(block);
    struct Case
    {
        Rectf rect;
        Vector2f offset;
        float p;
        bool outlined;
        Rectf region; // what the transparent fallback rectangle would be: (0, 0, rw, rh)
    };
    // The region runs from the floor of the near edge to the ceiling of the far edge. The first
    // case spans x 1.5 to 4.5 and y 0.25 to 5.75, giving columns 1 to 4 and rows 0 to 5, so 4 x 6.
    // The second starts at column 2 and misses the opaque column. The third spans x 1.25 to 3.75
    // and y 1.75 to 3.75, giving 3 x 3.
    const Case cases[] = {
        {Rectf(1.5f, 0.25f, 3.0f, 5.5f), Vector2f(0, 0), 2.0f, true, Rectf(0, 0, 4, 6)},
        {Rectf(2.0f, 0.0f, 3.0f, 6.0f), Vector2f(0, 0), 2.0f, false, Rectf(0, 0, 3, 6)},
        {Rectf(1.25f, 1.75f, 2.5f, 2.0f), Vector2f(0.5f, -1.0f), 4.0f, true, Rectf(0, 0, 3, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y);
        const int x0 = static_cast<int>(std::floor(c.rect.x));
        const int y0 = static_cast<int>(std::floor(c.rect.y));
        const float rw = c.region.width;
        const float rh = c.region.height;
        // The sprite's origin in region pixels: half of the whole-pixel region, plus the offset,
        // minus the fraction lost by rounding down. The first case gives d = 2 + 0 - 0.5 = 1.5 and
        // e = 3 + 0 - 0.25 = 2.75.
        const float d = rw * 0.5f + c.offset.x - (c.rect.x - static_cast<float>(x0));
        const float e = rh * 0.5f + c.offset.y - (c.rect.y - static_cast<float>(y0));

        Polygon2DPathList paths;
        Rectf outlineRect;
        Vector4f mapping;
        SpriteOutlineOutputs outputs{&paths, nullptr, nullptr, &outlineRect, &mapping};
        GenerateSpriteOutline(texture, c.p, c.rect, c.offset, 1.0f, 0, true, 1, kOutlineAreaDecimation, outputs);
        EXPECT_EQ(mapping.x, c.p);
        // Adding the rectangle's position cancels the fraction: in the first case 1.5 + 1.5 = 3,
        // which is column 1 plus half the region's width of 4.
        EXPECT_EQ(mapping.y, d + c.rect.x);
        EXPECT_EQ(mapping.z, c.p);
        EXPECT_EQ(mapping.w, e + c.rect.y);
        EXPECT_EQ(!paths.empty(), c.outlined);
        // Without opaque pixels the whole region is reported as the outline rectangle, and there
        // are no paths for the remaining checks.
        if (!c.outlined)
        {
            EXPECT_EQ(outlineRect, c.region);
            continue;
        }
        // Every opaque pixel of the region (as a centre in sprite units) lies inside the outline.
        for (int y = y0; y < y0 + static_cast<int>(rh); ++y)
            for (int x = x0; x < x0 + static_cast<int>(rw); ++x)
            {
                if (block.Alpha(x, y) == 0)
                    continue;
                // Takes a pixel centre from region pixels to sprite units. In the first case pixel
                // (1, 1) becomes ((0.5 - 1.5) / 2, (1.5 - 2.75) / 2) = (-0.5, -0.625).
                const float ux = (static_cast<float>(x - x0) + 0.5f - d) / c.p;
                const float uy = (static_cast<float>(y - y0) + 0.5f - e) / c.p;
                // The windings of all paths are added up, so a hole wound the other way cancels
                // its outer path and a sum other than zero means inside.
                int winding = 0;
                for (const Polygon2DPath& path : paths)
                    winding += OutlineWinding(path, ux, uy);
                EXPECT_NE(winding, 0) << "pixel " << x << "," << y;
            }
        // The outline rectangle stays in region pixels.
        EXPECT_GE(outlineRect.x, 0.0f);
        EXPECT_LE(outlineRect.x + outlineRect.width, rw);
    }
}

TEST_F(SpriteOutlineTest, RectanglesOutsideTheImageReadOnlyPixelsInsideIt)
{
    Texture2D* texture = MakeBlockTexture(MakeOutlineBlock({"####", "####", "####", "####"}));
    struct Case
    {
        const char* name;
        Rectf rect;
        bool outlined;
    };
    // The huge case has edges far beyond the range of an int, so the limits must apply before any
    // conversion to whole pixels. It covers the image and is outlined like any other.
    const Case cases[] = {
        {"starting left of and below the image", Rectf(-3, -2, 6, 5), true},
        {"wider and higher than the image", Rectf(1, 1, 100, 100), true},
        {"beyond the far edges", Rectf(10, 10, 4, 4), false},
        {"beyond the near edges", Rectf(-10, -10, 4, 4), false},
        {"empty", Rectf(1, 1, 0, 0), false},
        {"negative size", Rectf(3, 3, -2, -2), false},
        {"huge", Rectf(-1e30f, -1e30f, 1e38f, 1e38f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts with one empty path, so the size is 1 whether an outline was written or nothing
        // was touched. Whether that path has points is what separates the two.
        Polygon2DPathList paths(1);
        Rectf outlineRect(-1, -1, -1, -1);
        SpriteOutlineOutputs outputs{&paths, nullptr, nullptr, &outlineRect, nullptr};
        GenerateSpriteOutline(texture, 1.0f, c.rect, Vector2f(), 1.0f, 0, true, 1, kOutlineAreaDecimation, outputs);
        if (c.outlined)
        {
            EXPECT_EQ(paths.size(), 1u);
            EXPECT_FALSE(paths[0].empty());
        }
        else
        {
            // Nothing to read: no output at all.
            EXPECT_EQ(paths.size(), 1u);
            EXPECT_TRUE(paths[0].empty());
            EXPECT_EQ(outlineRect, Rectf(-1, -1, -1, -1));
        }
    }
    // The far ends are exclusive. In x, -3.5 to 1.5 rounds out to -4 to 2 and is cut to 0 to 2, so
    // columns 0 and 1; in y, -0.5 to 99.5 is cut to 0 to 4.
    const SpritePixelRect clamped = GetSpritePixelRect(Rectf(-3.5f, -0.5f, 5, 100), 4, 4);
    EXPECT_EQ(clamped.x0, 0);
    EXPECT_EQ(clamped.y0, 0);
    EXPECT_EQ(clamped.x1, 2);
    EXPECT_EQ(clamped.y1, 4);
}

TEST_F(SpriteOutlineTest, TheMeshIsTheTessellationInReversedWindingInSpriteUnits)
{
    const OutlineTestBlock block = MakeSpriteBlob();
    Texture2D* texture = MakeBlockTexture(block);
    const Rectf rect(0, 0, 20, 20);
    const Vector2f offset(1.5f, -2.0f);
    const float p = 4.0f;
    SpriteVertexList vertices;
    SpriteIndexList indices;
    Polygon2DPathList paths;
    SpriteOutlineOutputs outputs{&paths, &vertices, &indices, nullptr, nullptr};
    GenerateSpriteOutline(texture, p, rect, offset, 0.8f, 0, true, 1, kOutlineAreaDecimation, outputs);

    // The same region traced directly.
    SpriteOutlineTracer tracer;
    // The tracer takes one minus the sprite's detail. The subtraction is written out because 0.2f
    // may round differently, and the results below are compared exactly.
    tracer.Trace(block.rgba.data(), block.width, block.height, 1.0f - 0.8f, 0, true, 1, 1.0f, kOutlineAreaDecimation);
    core::vector<Vector2f, kMemSprites> points;
    core::vector<int32_t, kMemSprites> triangles;
    tracer.Tessellate(points, triangles);
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(indices.size(), triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        // The whole list is read backwards, which flips the winding of each triangle and also
        // reverses their order: 0 1 2 3 4 5 becomes 5 4 3 2 1 0.
        EXPECT_EQ(indices[i], triangles[triangles.size() - 1 - i]);
    }
    // Half of the 20-pixel region plus the offset gives an origin at (11.5, 8). A traced point at
    // x = 19.5 therefore lands at (19.5 - 11.5) / 4 = 2 units.
    const float d = 10.0f + offset.x;
    const float e = 10.0f + offset.y;
    ASSERT_EQ(vertices.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ(vertices[i].pos.x, (points[i].x - d) / p);
        EXPECT_EQ(vertices[i].pos.y, (points[i].y - e) / p);
        EXPECT_EQ(vertices[i].pos.z, 0.0f);
        // The generator leaves the texture coordinates at zero, so code that needs them has to
        // fill them in.
        EXPECT_EQ(vertices[i].uv.x, 0.0f);
        EXPECT_EQ(vertices[i].uv.y, 0.0f);
    }
    // Triangles that the tessellator made counter-clockwise come out clockwise.
    float area = 0.0f;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector3f& a = vertices[indices[t]].pos;
        const Vector3f& b = vertices[indices[t + 1]].pos;
        const Vector3f& c = vertices[indices[t + 2]].pos;
        // Twice the signed area, negative for a clockwise triangle with y pointing up. The small
        // tolerance admits triangles without area, so the sum is checked afterwards to be truly
        // negative.
        const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_LE(twice, 1e-6f);
        area += twice;
    }
    EXPECT_LT(area, 0.0f);
    ASSERT_EQ(paths.size(), static_cast<size_t>(tracer.GetPathCount()));
    EXPECT_EQ(paths.size(), 2u); // the blob and its hole
}

TEST_F(SpriteOutlineTest, MeshesBeyondSixteenBitIndicesAreRefused)
{
    // 70000 points can't be addressed by 16-bit indices, and the last index used, 69999, would be
    // cut off if it were stored.
    core::vector<Vector2f, kMemSprites> points(70000);
    core::vector<int32_t, kMemSprites> triangles = {0, 1, 69999};
    SpriteVertexList vertices(1);
    SpriteIndexList indices = {9};
    GfxReportCapture reports;
    EXPECT_FALSE(StoreSpriteOutlineMesh(points, triangles, SpriteOutlineUnits(), vertices, &indices));
    EXPECT_EQ(reports.Reports().size(), 1u);
    // A refused mesh leaves both lists as they were, so the caller must look at the result and not
    // at the lists.
    EXPECT_EQ(vertices.size(), 1u);
    EXPECT_EQ(indices, (SpriteIndexList{9}));

    // With 65535 points the highest index is 0xFFFE, which still fits. The stored indices also
    // show the reversed order.
    points.resize(0xFFFF);
    triangles = {0, 1, 0xFFFE};
    EXPECT_TRUE(StoreSpriteOutlineMesh(points, triangles, SpriteOutlineUnits(), vertices, &indices));
    EXPECT_EQ(vertices.size(), 0xFFFFu);
    EXPECT_EQ(indices, (SpriteIndexList{0xFFFE, 1, 0}));
}

TEST_F(SpriteOutlineTest, SpritesAndPolygonsGenerateTheirOutlinesThroughTheSpriteSettings)
{
    Texture2D* texture = MakeBlockTexture(MakeSpriteBlob());
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 20, 20));
    sprite->SetPixelsToUnits(8.0f);
    sprite->SetOffset(Vector2f(1, 1));
    sprite->SetExtrude(3);

    // A negative extrusion takes the sprite's own.
    Polygon2DPathList fromSprite;
    sprite->GenerateOutline(0.5f, 0, true, fromSprite, -1);
    EXPECT_TRUE(SamePaths(fromSprite, Generate(texture, Rectf(0, 0, 20, 20), 3, 0.5f, Vector2f(1, 1), 8.0f)));
    // Zero does not mean the sprite's own setting; only a negative value does. Zero is raised to 1
    // as in a direct call, so the sprite's 3 is not used.
    sprite->GenerateOutline(0.5f, 0, true, fromSprite, 0);
    EXPECT_TRUE(SamePaths(fromSprite, Generate(texture, Rectf(0, 0, 20, 20), 1, 0.5f, Vector2f(1, 1), 8.0f)));

    // The polygon moves every point by its offset; holes follow the flag.
    Polygon2D still;
    still.GenerateFromSprite(*sprite, Vector2f(0, 0), 0.25f, 200, true);
    Polygon2D moved;
    moved.GenerateFromSprite(*sprite, Vector2f(2.5f, -3.0f), 0.25f, 200, true);
    ASSERT_EQ(still.GetPathCount(), 2);
    ASSERT_EQ(moved.GetPathCount(), still.GetPathCount());
    for (int i = 0; i < still.GetPathCount(); ++i)
    {
        ASSERT_EQ(moved.GetPath(i).size(), still.GetPath(i).size());
        for (size_t k = 0; k < still.GetPath(i).size(); ++k)
        {
            // The offset is in sprite units and is added after the division by 8 pixels to the
            // unit. The comparison is exact because both polygons come from the same outline.
            EXPECT_EQ(moved.GetPath(i)[k].x, still.GetPath(i)[k].x + 2.5f);
            EXPECT_EQ(moved.GetPath(i)[k].y, still.GetPath(i)[k].y - 3.0f);
        }
    }
    Polygon2D solidOnly;
    solidOnly.GenerateFromSprite(*sprite, Vector2f(0, 0), 0.25f, 200, false);
    // Without holes only the outer path of the ring is left, one instead of two.
    EXPECT_EQ(solidOnly.GetPathCount(), 1);

    // A negative or not-a-number detail lets the tracer choose, which drops holes under a quarter of the
    // region.
    Polygon2DPathList automatic;
    // The hole covers 8 x 8 = 64 of the region's 400 pixels, less than the quarter of 100, so only
    // the outer path remains. Not-a-number needs its own case because it fails every ordinary
    // comparison, a test for below zero included.
    for (const float detail : {-1.0f, std::nanf("")})
    {
        sprite->GenerateOutline(detail, 0, true, automatic, 0);
        EXPECT_EQ(automatic.size(), 1u) << detail;
    }
}

TEST_F(SpriteOutlineTest, SmallCompressedTexturesAreReadAtTheSizeTheyDecodeTo)
{
    // ETC2 levels decode at least 4 x 4; a 2 x 2 texture still gives its two opaque pixel rows.
    Texture2D* etc = MakeTexture();
    ASSERT_TRUE(etc->InitTexture(2, 2, kTexFormatETC2_RGB8, 0, 1));
    // The bytes only need to be some data. The format has no alpha channel, so each pixel decodes
    // as opaque whatever its colour, and an outline must result.
    for (int i = 0; i < etc->GetCompleteImageSize(); ++i)
        etc->GetRawImageData()[i] = static_cast<uint8_t>(i * 37 + 5);
    Polygon2DPathList paths;
    Rectf outlineRect;
    SpriteOutlineOutputs outputs{&paths, nullptr, nullptr, &outlineRect, nullptr};
    GfxReportCapture reports;
    GenerateSpriteOutline(etc, 1.0f, Rectf(0, 0, 2, 2), Vector2f(), 1.0f, 0, true, 1, kOutlineAreaDecimation, outputs);
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(paths.size(), 1u);
    // The region follows the texture's own 2 x 2 size and not the 4 x 4 block that was decoded.
    EXPECT_EQ(outlineRect, Rectf(0, 0, 2, 2));
}
