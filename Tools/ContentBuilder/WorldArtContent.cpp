/*
 * Paints pictures in code, stores them in the shared assets as textures and materials, and points
 * existing renderers, sprites and trails at them, adding a picture quad to each prefab in a
 * placement table. Painter fills shapes by signed distance, the image functions are reached
 * through PaintWorldArtImage, and AddWorldArtContent finds two shaders and passes them to
 * WorldArtBuilder. Build runs its steps in a fixed order and stops at the first that fails,
 * without taking back what earlier steps added. That order must hold: Band looks for a child that
 * Objects creates, and GetWorldArtAssetClasses spells out the same sequence of new objects by
 * hand.
 */
#include "Tools/ContentBuilder/WorldArtContent.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/QuadSpriteAnimation.h"
#include "Game/World/TrailLine.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>

namespace
{
// ---- Painting: shapes by signed distance, one pixel of soft edge, drawn over what is there ----

struct Rgba
{
    // Straight alpha: the colour is not multiplied by a, and Blend and Outline rely on that when
    // they divide by the resulting alpha.
    uint8_t r, g, b, a;
};
struct Point
{
    // In the painter's units, with y growing downwards from the cell's top, so a smaller y is
    // higher in the picture.
    float x, y;
};

constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kSnowShade = {214, 226, 244, 255};
constexpr Rgba kRock = {128, 128, 136, 255};
constexpr Rgba kRockDark = {88, 88, 98, 255};
constexpr Rgba kRockLight = {170, 170, 178, 255};
constexpr Rgba kPine = {40, 110, 70, 255};
constexpr Rgba kPineDark = {28, 80, 52, 255};
constexpr Rgba kWood = {140, 90, 45, 255};
constexpr Rgba kWoodDark = {96, 60, 30, 255};
constexpr Rgba kGold = {250, 200, 40, 255};
constexpr Rgba kGoldDark = {200, 140, 20, 255};
constexpr Rgba kGoldLight = {255, 240, 150, 255};
constexpr Rgba kRed = {215, 45, 40, 255};
constexpr Rgba kRedDark = {150, 30, 30, 255};
constexpr Rgba kBlue = {40, 90, 200, 255};
constexpr Rgba kNavy = {30, 40, 90, 255};
// An alpha below 255 lets what was painted earlier show through, because Blend multiplies it into
// the coverage.
constexpr Rgba kIce = {170, 225, 250, 200};
constexpr Rgba kIceLight = {230, 250, 255, 230};
constexpr Rgba kSkin = {245, 205, 170, 255};
constexpr Rgba kGrey = {90, 90, 100, 255};
constexpr Rgba kOrange = {250, 140, 30, 255};
constexpr Rgba kGreen = {90, 200, 80, 220};
constexpr Rgba kGreenDark = {50, 140, 50, 240};

AtlasImage Blank(const char* name, int width, int height)
{
    // The pixels start fully clear. Blend gives a clear pixel's colour no weight, so the black
    // here does not darken the edges of shapes drawn over it.
    return AtlasImage::Filled(name, width, height, 0x00000000u);
}

// A painter over one rectangle of an image (its cell), in the cell's pixel coordinates from its top left.
class Painter
{
  public:
    // The scale is pixels per unit of the shapes' coordinates: a cell drawn in 32 units at scale 2 fills 64
    // pixels with the same shapes, sharp at the finer resolution.
    Painter(AtlasImage& image, int left, int top, int width, int height, float scale = 1.0f)
        : m_Image(image), m_Left(left), m_Top(top), m_Width(width), m_Height(height), m_Scale(scale)
    {
    }
    // The whole image as one cell, one unit to the pixel.
    explicit Painter(AtlasImage& image) : Painter(image, 0, 0, image.width, image.height) {}

    // Fills where the distance (negative inside) is below zero, with a soft edge of the given width (pixels).
    void Fill(const std::function<float(float, float)>& distance, Rgba colour, float soft = 1.0f)
    {
        // Visits the cell's pixels and no others, so a shape that runs past the edge is cut there
        // and cannot spill into the next cell. The cell itself must lie inside the image, as
        // nothing here checks it.
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                // The shape is sampled at the pixel's centre in its own units, and the distance is
                // turned back into pixels so that the soft edge keeps its width at any scale. At
                // scale 2, pixel 10 is sampled at 5.25, and a distance of 0.25 units counts as
                // half a pixel.
                const float d =
                    distance((static_cast<float>(x) + 0.5f) / m_Scale, (static_cast<float>(y) + 0.5f) / m_Scale) *
                    m_Scale;
                // The ramp is centred on the outline. With soft 1, a distance of -0.5 gives full
                // cover, 0 gives half and 0.5 gives none; with soft 3 it runs from -1.5 to 1.5
                // pixels.
                const float coverage = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
                if (coverage > 0.0f)
                    Blend(m_Image.At(m_Left + x, m_Top + y), colour, coverage);
            }
    }

    void Disc(float cx, float cy, float radius, Rgba colour, float soft = 1.0f)
    {
        // The captures are copies, and Fill calls the function before it returns, so nothing
        // outlives the call.
        Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, colour, soft);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Rgba colour)
    {
        // An approximate distance: the radius normalised to 1, scaled by the shorter half-axis. It
        // is exact along the short axis and too small along the long one, so with radii 10 and 5
        // the edge is twice as soft at the long ends. Both radii must be above zero.
        Fill([=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry); },
             colour);
    }
    void Ring(float cx, float cy, float radius, float halfWidth, Rgba colour)
    {
        // Covers radius minus halfWidth to radius plus halfWidth, so a radius of 12 and a
        // halfWidth of 3 paint the band from 9 to 15.
        Fill([=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfWidth; }, colour);
    }
    void Box(float x0, float y0, float x1, float y1, Rgba colour)
    {
        // The largest of the four side distances is negative only inside all the sides. With
        // whole-number edges at scale 1 the pixel centres lie half a pixel from them, so cover is
        // full inside and nil outside: a box from 0 to 4 fills rows 0 to 3 with no blur.
        Fill([=](float x, float y) { return std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1)); }, colour);
    }
    // A thick line with round ends.
    void Line(Point a, Point b, float halfWidth, Rgba colour)
    {
        // The full thickness is twice halfWidth, and the round ends reach halfWidth beyond both
        // points.
        Fill([=](float x, float y) { return SegmentDistance(x, y, a, b) - halfWidth; }, colour);
    }
    void Polygon(const std::vector<Point>& points, Rgba colour)
    {
        // Works for concave outlines and either winding. Capturing the points by reference is
        // enough because Fill finishes before they go away. An empty list paints nothing: the loop
        // does not run and the distance stays huge.
        Fill(
            [&](float x, float y)
            {
                bool inside = false;
                float nearest = 1e9f;
                // j trails i by one and starts at the last point, so the closing edge is tested
                // too and callers need not repeat the first point.
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
                {
                    const Point& p = points[i];
                    const Point& q = points[j];
                    // Even-odd test with a ray to the right: an odd number of crossed edges means
                    // inside. Comparing both ends with a strict > counts a shared corner once and
                    // skips level edges, which also keeps the division away from zero.
                    if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
                        inside = !inside;
                    nearest = std::min(nearest, SegmentDistance(x, y, p, q));
                }
                return inside ? -nearest : nearest;
            },
            colour);
    }
    // A five-pointed star, point up.
    void Star(float cx, float cy, float outer, float inner, Rgba colour)
    {
        std::vector<Point> points;
        for (int i = 0; i < 10; ++i)
        {
            // Starts a quarter turn back from the x axis, which is upwards as y grows down, and
            // steps by 36 degrees. Even corners take the outer radius and odd ones the inner,
            // giving five points.
            const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
            const float r = i % 2 == 0 ? outer : inner;
            points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
        }
        Polygon(points, colour);
    }

  private:
    static float SegmentDistance(float x, float y, Point a, Point b)
    {
        // Despite its name, length is the squared length, which is what the projection in the next
        // step needs.
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = dx * dx + dy * dy;
        // Holding t between 0 and 1 measures past the ends to the end point, which is what rounds
        // a line's ends. When both points are the same, t is 0 and the line becomes a disc round
        // that point.
        const float t = length > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
    }
    static void Blend(uint8_t* pixel, Rgba colour, float coverage)
    {
        // Source over destination in straight alpha. White at half cover on a clear pixel gives sa
        // 0.5, da 0 and oa 0.5: the colour stays 255 and the alpha becomes 128, so soft edges thin
        // out without turning grey.
        const float sa = coverage * static_cast<float>(colour.a) / 255.0f;
        const float da = static_cast<float>(pixel[3]) / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        // With no alpha on either side there is no colour to work out, and the division below
        // would be by zero.
        if (oa <= 0.0f)
            return;
        const uint8_t source[3] = {colour.r, colour.g, colour.b};
        for (int c = 0; c < 3; ++c)
        {
            const float value =
                (static_cast<float>(source[c]) * sa + static_cast<float>(pixel[c]) * da * (1.0f - sa)) / oa;
            pixel[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
        }
        pixel[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
    }

    AtlasImage& m_Image;
    int m_Left, m_Top, m_Width, m_Height;
    float m_Scale;
};

// The style's ink line: every shape of the rectangle gets a dark outline of the given width (pixels) drawn
// under it, from the rectangle's own coverage, so figures and objects read against snow and sky alike.
void Outline(AtlasImage& image, int left, int top, int width, int height, float lineWidth)
{
    constexpr Rgba kInk = {34, 38, 66, 255};
    // A copy of the alpha from before any ink. The loop below writes into the image as it goes,
    // and reading the neighbours from there would let fresh ink grow more ink.
    std::vector<uint8_t> alpha(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y * width + x)] = image.At(left + x, top + y)[3];
    // Rounded up so that a part-covered outermost ring is still visited: a width of 1.6 looks 2
    // pixels out.
    const int reach = static_cast<int>(std::ceil(lineWidth));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float cover = 0.0f;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                {
                    const int sx = x + dx, sy = y + dy;
                    // Neighbours outside the rectangle count as empty, so a figure in the next
                    // cell of a sheet casts no ink into this one.
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    // Full ink up to lineWidth minus half a pixel, then a one-pixel ramp. At width
                    // 1.6 a neighbour 1 pixel away gives 1, a diagonal one about 0.69, and one 2
                    // pixels away 0.1.
                    const float fade = std::clamp(
                        lineWidth + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
                    cover = std::max(cover, fade * static_cast<float>(alpha[static_cast<size_t>(sy * width + sx)]));
                }
            uint8_t* pixel = image.At(left + x, top + y);
            // The pixel over the ink: the ink shows where the shape's own cover leaves room.
            const float da = static_cast<float>(pixel[3]) / 255.0f;
            // An opaque pixel leaves no room and keeps its colour. A translucent one is also inked
            // by its own cover, since the search includes offset 0: an alpha of 140 ends near 203
            // and looks darker, as happens to the cold air and the updraft.
            const float ia = cover / 255.0f;
            const float oa = da + ia * (1.0f - da);
            if (oa <= 0.0f)
                continue;
            const uint8_t ink[3] = {kInk.r, kInk.g, kInk.b};
            // A weighted mean of two bytes, with weights that add up to one, so no clamp is needed
            // before the cast.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>(std::lround(
                    (static_cast<float>(pixel[c]) * da + static_cast<float>(ink[c]) * ia * (1.0f - da)) / oa));
            pixel[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
        }
}

// Copies a square cell turned by quarter turns (clockwise) into another cell of the same image.
void CopyTurned(AtlasImage& image, int fromX, int fromY, int toX, int toY, int size, int quarterTurns)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Works backwards: for each target pixel it finds the source pixel that lands there,
            // so no pixel of the target is missed. The two cells must not overlap, because the
            // copy reads and writes the same image.
            int sx = x, sy = y;
            for (int t = 0; t < quarterTurns % 4; ++t)
            {
                // One clockwise turn seen from the target. In a 32-pixel cell the target's top
                // right (31, 0) reads from (0, 0), so the source's top left moves to the top
                // right.
                const int nx = sy, ny = size - 1 - sx;
                sx = nx;
                sy = ny;
            }
            std::memcpy(image.At(toX + x, toY + y), image.At(fromX + sx, fromY + sy), 4);
        }
}

// ---- The images ----

AtlasImage Cloud()
{
    // The parts overlap and are painted from back to front: the shaded base first, then the puffs,
    // which hide most of its upper half.
    AtlasImage image = Blank("Cloud", 128, 64);
    Painter p(image);
    const Rgba shade = {232, 238, 250, 255};
    // A faintly shaded, rounded base under the white puffs; the middle stays pure white.
    p.Fill([](float x, float y) { return std::hypot((x - 64.0f) / 50.0f, (y - 44.0f) / 14.0f) * 14.0f - 14.0f; }, shade,
           3.0f);
    // A soft width of 3 blurs the puffs' rims over three pixels, so they melt into one another.
    p.Disc(34.0f, 38.0f, 18.0f, kWhite, 3.0f);
    p.Disc(62.0f, 30.0f, 24.0f, kWhite, 3.0f);
    p.Disc(92.0f, 36.0f, 19.0f, kWhite, 3.0f);
    p.Disc(70.0f, 40.0f, 16.0f, kWhite, 3.0f);
    return image;
}

AtlasImage FarHill()
{
    AtlasImage image = Blank("Far Hill", 128, 128);
    Painter p(image);
    // Two rounded summits near the top whose flanks fall away to the quad's sides and its foot, so copies side
    // by side read as a range; the foot reaches down behind the slope.
    const auto ridge = [](float x)
    {
        // Two bell curves, centred on columns 42 and 90, give the heights of the summits above the
        // foot.
        const float a = 112.0f * std::exp(-((x - 42.0f) / 40.0f) * ((x - 42.0f) / 40.0f));
        const float b = 120.0f * std::exp(-((x - 90.0f) / 34.0f) * ((x - 90.0f) / 34.0f));
        // Falls to zero at both sides, pulling the ridge down to the foot there. With it the
        // summits come out at about rows 24 and 20, slightly lower than the 112 and 120 of the
        // curves.
        const float window = std::sqrt(std::sin(3.1415927f * std::clamp(x / 128.0f, 0.0f, 1.0f)));
        return 128.0f - std::max(a, b) * window;
    };
    const Rgba hill = {178, 199, 235, 255};
    // Measured straight down from the ridge, not at right angles to it, which is enough for the
    // inside test and makes the edge a little sharper on steep parts.
    p.Fill([&](float x, float y) { return ridge(x) - y; }, hill);
    // Snow on the tops: a band under the ridge line where it is high.
    p.Fill([&](float x, float y) { return std::max(std::max(ridge(x) - y, y - ridge(x) - 6.0f), ridge(x) - 40.0f); },
           {236, 243, 255, 255});
    // The foot fades out, so where the slope dips below it no edge shows.
    for (int y = 96; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Whole-number arithmetic, multiplied before it is divided so that small steps are not
            // lost: row 96 keeps its alpha, row 112 keeps half (255 becomes 127) and the last row
            // keeps a thirty-second.
            uint8_t* pixel = image.At(x, y);
            pixel[3] = static_cast<uint8_t>(pixel[3] * (image.height - y) / (image.height - 96));
        }
    return image;
}

void PaintPine(Painter& p, float cx, float top, float height, bool snow)
{
    // The proportions are fractions of the height, so one routine serves the sheet's tree and the
    // tiny distant ones. The trunk starts a little above its own top and is painted first, so the
    // lowest tier covers the joint.
    const float trunk = height * 0.16f;
    p.Box(cx - height * 0.05f, top + height - trunk - 1.0f, cx + height * 0.05f, top + height, kWood);
    for (int tier = 0; tier < 3; ++tier)
    {
        // Tiers start every 0.24 of the height and are 0.4 tall, so neighbours overlap by 0.16.
        // They are painted downwards and grow wider, each lower one lying over the foot of the one
        // above.
        const float t0 = top + static_cast<float>(tier) * height * 0.24f;
        const float b0 = t0 + height * 0.4f;
        const float half = height * (0.18f + 0.07f * static_cast<float>(tier));
        p.Polygon({{cx, t0}, {cx + half, b0}, {cx - half, b0}}, tier % 2 == 0 ? kPine : kPineDark);
        // The cap ends 0.14 down a tier 0.4 tall, which is 0.35 of the way, and there the tier is
        // 0.35 of its full width. The cap's sides therefore lie exactly on the tier's own edges.
        if (snow)
            p.Polygon({{cx, t0}, {cx + half * 0.35f, t0 + height * 0.14f}, {cx - half * 0.35f, t0 + height * 0.14f}},
                      kWhite);
    }
}

AtlasImage DistantPine()
{
    // A broad snow knoll with a pine and two smaller ones on its crest, drawn in knoll units (the quad's world
    // units) at 3.2 pixels a unit, about what a pine that far back covers on the screen. The crest is the quad's
    // centre; the flanks level out towards the quad's sides, so knolls side by side run together into a ridge,
    // and the body fills the width down to the foot, where it fades out behind the slope. The pines are inked
    // round, the knoll is not: it is distant snow like the far hills.
    constexpr float kScale = 3.2f;
    // At 3.2 pixels a unit the picture covers 40 by 320 units. The knoll is placed by
    // kDistantKnollWidth and kDistantKnollHeight, so those have to agree with this size for the
    // crest to sit in the middle.
    constexpr int kWidth = 128;
    constexpr int kHeight = 1024;
    const float width = kDistantKnollWidth;
    // Both the ridge and the pines hang from this value, so changing it moves them together.
    const float crest = kDistantKnollHeight * 0.5f;
    // The outer fifth on each side falls away steeply, so a knoll with no neighbour ends in a flank, not a cut.
    const auto ridge = [=](float x)
    {
        // 0 in the middle and 1 at either side. The ridge starts at the crest, lies about 10 units
        // lower at 0.8, and about 41 lower at the side, where the steep term adds its full 30.
        const float v = std::fabs(x - width * 0.5f) / (width * 0.5f);
        const float u = v * 1.6f;
        const float edge = std::max(0.0f, v - 0.8f) / 0.2f;
        return crest + 12.0f * (1.0f - std::exp(-u * u)) + 30.0f * edge * edge;
    };
    // Clear pixels carry the crest's snow colour: filtering at the knoll's edges then blends towards snow, not
    // towards a dark fringe.
    AtlasImage image = AtlasImage::Filled("Distant Pine", kWidth, kHeight, 0xF0F6FF00u);
    Painter knoll(image, 0, 0, kWidth, kHeight, kScale);
    // The body is everything under the ridge. The snow painted after it is 4 units deep at the
    // crest and loses 0.4 for each unit the ridge has dropped, so it runs out 10 units down.
    knoll.Fill([&](float x, float y) { return ridge(x) - y; }, {190, 205, 232, 255});
    // Snow on the crest: a band under the ridge line that thins down the flanks.
    knoll.Fill([&](float x, float y)
               { return std::max(ridge(x) - y, y - ridge(x) - 4.0f + 0.4f * (ridge(x) - crest)); },
               {240, 246, 255, 255});
    // The foot's last eighth and the outer eighth of each side fade out, so where the slope dips below a knoll,
    // or a knoll has no neighbour, no edge shows.
    const int fadeFrom = kHeight * 7 / 8;
    // 16 pixels a side. Together with the foot's fade from row 896 this affects the knoll alone,
    // as the pines are added after it.
    const int side = kWidth / 8;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Full at row 896, then a straight fall to 1/128 in the last row.
            const float down = y < fadeFrom ? 1.0f : static_cast<float>(kHeight - y) / (kHeight - fadeFrom);
            const float across = std::min(1.0f, static_cast<float>(std::min(x, kWidth - 1 - x)) / side);
            uint8_t* pixel = image.At(x, y);
            // The sideways fade follows the curve 3t² - 2t³, which starts and ends level so that
            // no line shows where it begins: column 8 keeps half the alpha, column 4 about 0.16.
            pixel[3] = static_cast<uint8_t>(std::lround(pixel[3] * down * across * (3.0f - 2.0f * across) * across));
        }

    // The pines get an image of their own so that Outline finds no alpha but theirs; painted
    // straight onto the knoll, they would have its edge inked with them.
    AtlasImage pines = Blank("Distant Pines", kWidth, kHeight);
    Painter p(pines, 0, 0, kWidth, kHeight, kScale);
    // The top is set so that the foot lies half a unit below the ridge at that column, which hides
    // the joint on the curved crest.
    const auto pine = [&](float cx, float height) { PaintPine(p, cx, ridge(cx) - height + 0.5f, height, true); };
    // The two side pines come first and the tallest last, so it stands in front where they meet.
    pine(width * 0.5f - 5.0f, 4.0f);
    pine(width * 0.5f + 5.5f, 4.6f);
    pine(width * 0.5f, 6.0f);
    // The width is in pixels, not in knoll units: the scale belongs to the Painter, and Outline
    // knows nothing of it.
    Outline(pines, 0, 0, kWidth, kHeight, 1.0f);
    // The inked pines over the knoll.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // The same source-over sum as in Blend, from one image onto another. It has to follow
            // the knoll's fade, or the pines' pixels would be faded as well.
            const uint8_t* over = pines.At(x, y);
            uint8_t* under = image.At(x, y);
            const float sa = static_cast<float>(over[3]) / 255.0f;
            const float da = static_cast<float>(under[3]) / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            if (sa <= 0.0f || oa <= 0.0f)
                continue;
            for (int c = 0; c < 3; ++c)
                under[c] = static_cast<uint8_t>(std::lround(
                    (static_cast<float>(over[c]) * sa + static_cast<float>(under[c]) * da * (1.0f - sa)) / oa));
            under[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
        }
    return image;
}

// A skier facing right (down the slope) in a 32 x 32 cell; the pose (0 to 3) bends the knees and swings the pole.
void PaintSkier(Painter& p, int pose)
{
    // Positive is lower on the picture: pose 1 sinks the body by a pixel, pose 3 lifts it by one,
    // and 0 and 2 are level. The feet and skis do not use it, so they stay on the snow.
    const float bend = pose == 1 ? 1.0f : pose == 3 ? -1.0f : 0.0f;
    // Moves the pole's tip forward by 1.2 pixels a pose, from 19 to 22.6.
    const float swing = static_cast<float>(pose) * 1.2f;
    // Skis with turned-up tips.
    p.Line({3.0f, 28.5f}, {27.0f, 28.5f}, 1.2f, kNavy);
    p.Line({27.0f, 28.5f}, {30.0f, 26.0f}, 1.0f, kNavy);
    // Legs, jacket, arm and pole.
    p.Line({13.0f, 27.0f}, {15.0f + bend, 20.0f + bend}, 1.8f, kGrey);
    p.Line({17.5f, 27.0f}, {16.5f + bend, 20.0f + bend}, 1.8f, kGrey);
    p.Line({15.5f + bend, 20.0f + bend}, {16.5f, 12.5f + bend}, 3.3f, kRed);
    p.Line({17.0f, 14.0f + bend}, {22.0f, 17.5f + bend}, 1.3f, kRedDark);
    p.Line({22.0f, 17.0f + bend}, {19.0f + swing, 28.0f}, 0.6f, kGrey);
    // Head, hat and pom-pom.
    p.Disc(17.5f, 8.5f + bend, 3.6f, kSkin);
    // Taking the larger of two distances keeps what lies inside both: a disc slightly bigger than
    // the head, and the part above the brow line.
    p.Fill([=](float x, float y)
           { return std::max(std::hypot(x - 17.5f, y - (8.5f + bend)) - 3.8f, y - (8.0f + bend)); },
           kBlue);
    p.Disc(17.5f, 4.3f + bend, 1.4f, kWhite);
}

// ---- The skier's sheet: 64 x 64 cells, one pose a cell, drawn at the size it is shown ----

// A skier's figure, facing right (down the slope), in a cell's pixels from its top left: its joints, where its
// pole ends and its skis' tilt (degrees, tips up when positive). The skis' soles lie on the cell's ground line
// when the ankle is 4 pixels above it.
struct SkierPose
{
    // Poses are written as plain lists, so the order of the fields is fixed: changing it would
    // silently reshape each figure without a compile error.
    Point ankle, knee, hip, shoulder, elbow, hand, head;
    Point pole;
    // The defaults apply where a list stops early, which is why many poses end with the tilt and
    // still get skis and a far pole.
    float skiTilt = 0.0f;
    bool skis = true;
    bool pole2 = true;
};

constexpr Rgba kJacket = {214, 48, 44, 255};
constexpr Rgba kJacketDark = {150, 30, 34, 255};
constexpr Rgba kTrousers = {44, 62, 120, 255};
constexpr Rgba kTrousersDark = {30, 42, 86, 255};
constexpr Rgba kHat = {36, 110, 214, 255};
constexpr Rgba kScarf = {250, 196, 40, 255};
constexpr Rgba kSki = {250, 150, 30, 255};
constexpr Rgba kBoot = {60, 60, 72, 255};

Point Offset(Point p, float dx, float dy)
{
    return {p.x + dx, p.y + dy};
}

void PaintSkierFigure(Painter& p, const SkierPose& s)
{
    // Places a ski point relative to the bindings, 2.5 pixels under the ankle. With the ankle at
    // 56 the ski's middle is at 58.5, and its half-width of 1.6 brings the sole to about 60, the
    // ground line.
    const auto rotate = [&](float dx, float dy)
    {
        // Degrees to radians, with the sign turned because y grows downwards: a positive tilt then
        // lifts the points ahead of the ankle.
        const float a = -s.skiTilt * 0.017453292f;
        return Point{s.ankle.x + dx * std::cos(a) - dy * std::sin(a),
                     s.ankle.y + 2.5f + dx * std::sin(a) + dy * std::cos(a)};
    };
    // The far pole and the far leg, a shade darker, behind the body.
    if (s.pole2)
        p.Line(Offset(s.hand, -3.0f, 1.0f), Offset(s.pole, -5.0f, 0.0f), 0.8f, kGrey);
    // Painted before the legs and boots, so the boots stand over the ski.
    if (s.skis)
    {
        p.Line(rotate(-22.0f, 0.0f), rotate(19.0f, 0.0f), 1.6f, kSki);
        p.Line(rotate(19.0f, 0.0f), rotate(24.0f, -3.5f), 1.4f, kSki);
    }
    // The far leg reuses the near leg's joints, moved back by a few pixels, so a pose needs one
    // leg only.
    p.Line(Offset(s.hip, -1.5f, 0.0f), Offset(s.knee, -2.5f, 0.5f), 3.0f, kTrousersDark);
    p.Line(Offset(s.knee, -2.5f, 0.5f), Offset(s.ankle, -3.0f, 0.0f), 2.8f, kTrousersDark);
    p.Disc(s.ankle.x - 3.0f, s.ankle.y, 3.0f, kBoot);
    // The body: the jacket over the hips, the near leg, the scarf and the head with its hat.
    p.Line(s.hip, s.shoulder, 5.5f, kJacket);
    p.Line(s.hip, s.knee, 3.3f, kTrousers);
    p.Line(s.knee, s.ankle, 3.0f, kTrousers);
    p.Disc(s.ankle.x + 0.5f, s.ankle.y, 3.2f, kBoot);
    // The line from shoulder to head sets the figure's upward direction. The neck, hat and pom-pom
    // follow it, so they stay in place when a pose lies flat or stands on its head.
    const float dx = s.head.x - s.shoulder.x, dy = s.head.y - s.shoulder.y;
    // The floor keeps the divisions below finite if a pose puts the head right on the shoulder.
    const float length = std::max(0.001f, std::hypot(dx, dy));
    const Point neck = {s.shoulder.x + dx * 0.35f, s.shoulder.y + dy * 0.35f};
    p.Line(neck, {neck.x - dy / length * 0.0f - dx / length * 2.0f - 7.0f, neck.y + 2.0f}, 1.8f, kScarf);
    p.Disc(neck.x, neck.y, 3.4f, kScarf);
    p.Disc(s.head.x, s.head.y, 6.0f, kSkin);
    // The hat: the half of a disc away from the face, with its pom-pom.
    const float ux = dx / length, uy = dy / length;
    p.Fill(
        [=](float x, float y)
        {
            // How far the point lies from the head's centre towards the crown. The hat keeps what
            // is more than 0.8 along that way, within a disc 0.6 wider than the head.
            const float along = (x - s.head.x) * ux + (y - s.head.y) * uy;
            return std::max(std::hypot(x - s.head.x, y - s.head.y) - 6.6f, 0.8f - along);
        },
        kHat);
    p.Disc(s.head.x + ux * 7.5f, s.head.y + uy * 7.5f, 2.4f, kWhite);
    // The eye, looking ahead.
    p.Disc(s.head.x + 3.0f * uy * -1.0f + 2.0f, s.head.y - 1.0f + ux * 0.0f, 1.1f, kNavy);
    // The near arm and its pole.
    p.Line(s.shoulder, s.elbow, 2.6f, kJacketDark);
    p.Line(s.elbow, s.hand, 2.4f, kJacketDark);
    // A pose leaves out the near pole by giving it the hand's own point. The exact comparison
    // works because such poses write both points with the same expressions. The far pole has its
    // own switch, pole2.
    if (!(s.pole.x == s.hand.x && s.pole.y == s.hand.y))
        p.Line(s.hand, s.pole, 0.9f, kGrey);
    p.Disc(s.hand.x, s.hand.y, 2.2f, kNavy);
}

// Riding crouched, bobbing with the frame (0 to 3).
SkierPose RidePose(int frame)
{
    // Runs 0, 0.8, 1.6, 0.8, so the loop comes back without a jump. The ankle and the pole's tip
    // do not move and the knee moves half as far as the hip, which makes the figure bend its legs
    // instead of sliding up and down.
    const float b = frame == 1 || frame == 3 ? 0.8f : frame == 2 ? 1.6f : 0.0f;
    return {{30, 56},     {37, 47 + b * 0.5f}, {28, 39 + b}, {35, 25 + b}, {41, 32 + b},
            {47, 36 + b}, {39, 16 + b},        {36, 59},     0.0f};
}

// The skier's clips on its sheet: the cells of each clip (row, first column, frames), its rate and whether it
// loops. The skiing forms, the slides, the frozen and the trapped skier, the mounts' and the glider's riders all
// draw from it.
struct SkierClipCells
{
    // The clip's text is compared with the names of the clips already on each sprite, so it must
    // match them letter for letter.
    const char* clip;
    int row, column, frames;
    float framesPerSecond;
    bool loops;
};
// Row and column must agree with what PaintSkierCell paints there. Clips may share cells: "Trick"
// and "Trick Start" show the same two at 8 and 12 frames a second.
const SkierClipCells kSkierClipCells[] = {
    {"Idle", 0, 0, 4, 6.0f, true},
    {"Push", 0, 4, 4, 8.0f, true},
    {"Jump", 1, 0, 3, 14.0f, false},
    {"Air", 1, 3, 2, 4.0f, true},
    {"Land", 1, 5, 2, 10.0f, false},
    {"Trick", 2, 0, 2, 8.0f, true},
    {"Trick Start", 2, 0, 2, 12.0f, false},
    {"Bellyslide", 2, 4, 2, 6.0f, true},
    {"Bellyslide Tap", 2, 6, 2, 12.0f, false},
    {"Bellyslide End", 3, 0, 3, 6.0f, false},
    {"Frozen Idle", 3, 3, 1, 1.0f, true},
    {"Frozen Tap", 3, 4, 2, 8.0f, false},
    {"Emote", 4, 0, 4, 10.0f, false},
    {"Stuck", 5, 0, 2, 6.0f, true},
};
// The riders' clips (a rider sits; the glider's hangs from its bar), by the rider's object.
const SkierClipCells kSeatedClipCells[] = {
    {"Idle", 4, 4, 2, 4.0f, true},          {"Push", 4, 4, 2, 8.0f, true},  {"Jump", 4, 6, 1, 1.0f, false},
    {"Air", 4, 6, 2, 4.0f, true},           {"Land", 4, 4, 1, 1.0f, false}, {"Trick", 2, 0, 2, 8.0f, true},
    {"Trick Start", 2, 0, 2, 12.0f, false},
};
// A single clip, so other clips on that rider keep whatever cells they had.
const SkierClipCells kHangingClipCells[] = {{"Idle", 5, 2, 2, 3.0f, true}};
constexpr int kSkierCell = 64;
// The figure's quad in world units, and how far its centre sits above the motor's centre so that the skis' soles
// (4 pixels above the cell's foot) rest where the motor's circle of radius 0.5 touches the ground.
constexpr float kSkierFigureSize = 2.4f;
// Comes to 1.2 - 0.5 - 0.15 = 0.55. The quad then reaches 0.65 below the motor's centre, and the
// soles, 0.15 above its lower edge, lie at 0.5, just where the circle ends.
constexpr float kSkierFigureLift = kSkierFigureSize * 0.5f - 0.5f - kSkierFigureSize * 4.0f / 64.0f;

void PaintSkierCell(Painter& p, int row, int column)
{
    // In the riding row the column is the bobbing frame itself. Cells matched by no branch below,
    // such as row 1 column 7 or row 2 columns 2 and 3, stay clear, and Outline adds nothing to an
    // empty cell.
    const int frame = column;
    switch (row)
    {
    case 0:
        if (column < 4)
            PaintSkierFigure(p, RidePose(frame));
        else
        {
            // Poling: the arm reaches forward, plants the pole and pushes it back.
            const int f = column - 4;
            // The hand's x by frame: it starts well ahead of the body and is drawn back past it,
            // while the lean moves the shoulder and head by up to 2 pixels.
            const float reach[] = {50, 44, 34, 28};
            const float lean[] = {0, 1, 2, 1};
            SkierPose s = RidePose(0);
            s.shoulder = {36 + lean[f], 26 + lean[f]};
            s.head = {41 + lean[f], 17 + lean[f]};
            // Halfway between shoulder and hand, so the arm joins up in each frame; the shoulder
            // must be set first.
            s.elbow = {(s.shoulder.x + reach[f]) * 0.5f, 32};
            s.hand = {reach[f], 37};
            s.pole = {reach[f] - 8.0f, 59};
            PaintSkierFigure(p, s);
        }
        break;
    case 1:
        if (column == 0 || column == 5)
            // Crouched to spring, or landed and absorbing.
            PaintSkierFigure(p, {{30, 56}, {40, 48}, {27, 45}, {36, 31}, {43, 37}, {48, 40}, {41, 22}, {38, 59}, 0.0f});
        else if (column == 1)
            PaintSkierFigure(p, {{30, 54}, {33, 44}, {29, 35}, {33, 21}, {40, 16}, {45, 10}, {36, 12}, {45, 10}, 6.0f});
        else if (column == 2)
            PaintSkierFigure(p,
                             {{31, 56}, {32, 46}, {30, 36}, {33, 22}, {39, 16}, {43, 10}, {36, 13}, {43, 10}, 10.0f});
        else if (column == 3 || column == 4)
        {
            // In the air: knees drawn up, arms out for balance.
            const float w = column == 3 ? 0.0f : 2.0f;
            // The swing grows outwards from the elbow (2 pixels) to the hand (4) and the pole's
            // tip (6), so the arm turns instead of shifting.
            PaintSkierFigure(p, {{30, 50},
                                 {40, 42},
                                 {29, 38},
                                 {35, 24},
                                 {44, 22 - w},
                                 {51, 18 - w * 2},
                                 {39, 15},
                                 {58, 26 - w * 3},
                                 8.0f});
        }
        else if (column == 6)
            PaintSkierFigure(p, {{30, 56}, {38, 47}, {28, 41}, {35, 27}, {42, 30}, {49, 31}, {39, 18}, {46, 58}, 0.0f});
        break;
    case 2:
        if (column < 2)
        {
            // Tucked into a ball, one hand grabbing the skis.
            const float g = column == 0 ? 0.0f : 2.0f;
            // Hand and pole share one point and the last flag is false, so neither pole is drawn.
            // The tilt of 20 lifts the ski tips towards the grabbing hand.
            PaintSkierFigure(p, {{34, 46},
                                 {42, 36},
                                 {28, 38},
                                 {33, 26},
                                 {40, 32},
                                 {44 - g, 42 + g},
                                 {39, 20},
                                 {44 - g, 42 + g},
                                 20.0f,
                                 true,
                                 false});
        }
        else if (column >= 4)
        {
            // Down on the belly, skis in the air behind, arms out ahead; the tap clip flails.
            const float f = static_cast<float>((column - 4) % 2) * 3.0f;
            // Columns 4 and 5 glide, 6 and 7 are the tap, which raises the elbow and hand further.
            const bool tap = column >= 6;
            // A tilt of -60 turns the ski tips down and the tails up, which with the ankles at the
            // left edge lifts the skis behind the body. The cell cuts off what sticks out.
            PaintSkierFigure(p, {{10, 40 - f * 0.5f},
                                 {17, 50},
                                 {26, 52},
                                 {42, 52},
                                 {50, 50 - (tap ? 6 + f : 0)},
                                 {58, 50 - (tap ? 10 + f : f)},
                                 {52, 48},
                                 {58, 50 - (tap ? 10 + f : f)},
                                 -60.0f,
                                 true,
                                 false});
            // Snow sprayed up in front.
            for (int i = 0; i < 4; ++i)
                p.Disc(56.0f + static_cast<float>(i % 2) * 3.0f, 58.0f - static_cast<float>(i) * 2.5f - f, 2.2f,
                       kSnowShade);
        }
        break;
    case 3:
        if (column < 3)
        {
            // Getting up: on the knees, half up, riding again.
            if (column == 0)
                PaintSkierFigure(
                    p, {{22, 56}, {36, 56}, {27, 46}, {36, 34}, {44, 42}, {48, 50}, {42, 26}, {50, 58}, -10.0f});
            else if (column == 1)
                PaintSkierFigure(
                    p, {{28, 56}, {39, 50}, {27, 44}, {36, 30}, {43, 36}, {48, 41}, {41, 21}, {44, 59}, 0.0f});
            else
                PaintSkierFigure(p, RidePose(0));
        }
        else if (column <= 5)
        {
            // Frozen stiff inside a block of ice; the tap cells crack it.
            PaintSkierFigure(p, {{30, 54}, {33, 45}, {29, 36}, {33, 22}, {38, 30}, {41, 38}, {36, 14}, {44, 57}, 0.0f});
            p.Fill([](float x, float y)
                   { return std::max(std::max(9.0f - x, x - 55.0f), std::max(3.0f - y, y - 61.0f)); },
                   {150, 215, 250, 150});
            // These highlights go over the ice block, whose alpha of 150 lets the skier painted
            // before it show through.
            p.Polygon({{12, 6}, {26, 6}, {14, 20}}, kIceLight);
            p.Line({44, 50}, {52, 56}, 0.8f, kIceLight);
            // Column 3 stays whole, as the idle cell. In column 5 the cracks' common joint moves 4
            // pixels to the right, from (30, 30) to (34, 30), so the two tap frames differ.
            if (column >= 4)
            {
                const float c = column == 4 ? 0.0f : 4.0f;
                p.Line({20, 10}, {30 + c, 30}, 0.9f, kWhite);
                p.Line({30 + c, 30}, {24, 44 + c}, 0.9f, kWhite);
                p.Line({30 + c, 30}, {46, 38}, 0.9f, kWhite);
            }
        }
        break;
    case 4:
        if (column < 3)
        {
            // The cheer's sparkle: stars bursting out and fading (its last cell is clear).
            const float r = 6.0f + static_cast<float>(column) * 6.0f;
            // 255, 205 and 155 for columns 0 to 2, while the ring of stars widens from 6 to 18
            // pixels and the stars themselves shrink.
            const uint8_t a = static_cast<uint8_t>(255 - column * 50);
            for (int i = 0; i < 6; ++i)
            {
                // Six stars 60 degrees apart, the whole ring turned a little further in each
                // column.
                const float angle = static_cast<float>(i) * 1.0471976f + static_cast<float>(column) * 0.3f;
                p.Star(32.0f + r * std::cos(angle), 32.0f + r * std::sin(angle), 6.0f - column, 2.5f - column * 0.4f,
                       {255, 226, 80, a});
            }
        }
        else
        {
            // Seated on a mount, hands forward on its reins or rim; the last two cells throw the arms up.
            const bool up = column >= 6;
            // A one-pixel bob that leaves the feet where they are. Skis and both poles are off
            // here, the near pole by sharing the hand's point.
            const float b = column == 5 || column == 7 ? 1.0f : 0.0f;
            PaintSkierFigure(p, {{48, 54},
                                 {44, 44 + b},
                                 {28, 46 + b},
                                 {32, 30 + b},
                                 {up ? 36.0f : 40.0f, up ? 20.0f : 38.0f + b},
                                 {up ? 40.0f : 50.0f, up ? 10.0f : 42.0f + b},
                                 {36, 21 + b},
                                 {up ? 40.0f : 50.0f, up ? 10.0f : 42.0f + b},
                                 0.0f,
                                 false,
                                 false});
        }
        break;
    case 5:
        if (column < 2)
        {
            // Head first in the snow: legs and skis up, kicking.
            const float k = column == 0 ? 0.0f : 4.0f;
            // Only the ankle and knee use k, so the legs kick while the buried half keeps still.
            // The head is at row 58 and the snow, painted afterwards, starts at row 52, so it
            // covers most of the head; a tilt of 180 turns the skis over.
            PaintSkierFigure(p, {{32 + k, 12},
                                 {28 - k * 0.5f, 24},
                                 {32, 36},
                                 {32, 50},
                                 {24, 54},
                                 {20, 56},
                                 {32, 58},
                                 {20, 56},
                                 180.0f,
                                 true,
                                 false});
            p.Fill([](float x, float y)
                   { return std::hypot((x - 32.0f) / 30.0f, (y - 64.0f) / 12.0f) * 12.0f - 12.0f; },
                   kWhite);
            p.Fill([](float x, float y) { return std::hypot((x - 32.0f) / 30.0f, (y - 66.0f) / 9.0f) * 9.0f - 9.0f; },
                   kSnowShade);
        }
        else if (column < 4)
        {
            // Hanging from the glider's bar.
            const float sway = column == 2 ? 0.0f : 2.0f;
            // The hand stays at (32, 4) on the bar while ankle and knee swing by 2 pixels, so the
            // body hangs from a fixed point.
            PaintSkierFigure(p, {{30 - sway, 54},
                                 {35 - sway, 45},
                                 {30, 36},
                                 {32, 20},
                                 {30, 12},
                                 {32, 4},
                                 {37, 13},
                                 {32, 4},
                                 -8.0f + sway * 3.0f,
                                 true,
                                 false});
        }
        break;
    default:
        break;
    }
}

AtlasImage SkierSheet()
{
    // 512 by 512 pixels. The loop fills six of the eight rows; the last two stay clear.
    AtlasImage image = Blank("Skier Sheet", 8 * kSkierCell, 8 * kSkierCell);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column)
        {
            // A painter per cell keeps skis and arms that reach too far out of the neighbouring
            // cells, and the outline is then limited to the same cell.
            Painter p(image, column * kSkierCell, row * kSkierCell, kSkierCell, kSkierCell);
            PaintSkierCell(p, row, column);
            Outline(image, column * kSkierCell, row * kSkierCell, kSkierCell, kSkierCell, 1.6f);
        }
    return image;
}

// A sheet in the sprite atlas's layout: the four walking frames on top, the spinning frames under them.
AtlasImage Sheet(const char* name, const std::function<void(Painter&, int)>& frame, bool spinTurns)
{
    // 128 by 64 pixels in cells of 32, the size SpriteAtlas insists on when it paints over the
    // existing atlas.
    AtlasImage image = Blank(name, 128, 64);
    for (int i = 0; i < 4; ++i)
    {
        // The upper row has to be finished first, since the turned copies below read its first
        // cell.
        Painter top(image, i * 32, 0, 32, 32);
        frame(top, i);
    }
    for (int i = 0; i < 4; ++i)
    {
        // Either the first frame turned by 0, 1, 2 and 3 quarter turns, or the upper four frames
        // painted again for shapes that should not tumble.
        if (spinTurns)
            CopyTurned(image, 0, 0, i * 32, 32, 32, i);
        else
        {
            Painter bottom(image, i * 32, 32, 32, 32);
            frame(bottom, i);
        }
    }
    return image;
}

void PaintSnowball(Painter& p, int frame)
{
    // The lighter disc is smaller and set up and to the left, which leaves the darker one showing
    // as a shadow at the lower right.
    p.Disc(16.0f, 17.0f, 13.0f, kSnowShade);
    p.Disc(14.5f, 15.0f, 11.0f, kWhite);
    // Lumps of packed snow that move round as it rolls.
    for (int i = 0; i < 3; ++i)
    {
        // The three lumps lie a third of a turn apart and move on by an eighth of a turn each
        // frame.
        const float angle = static_cast<float>(frame) * 0.785f + static_cast<float>(i) * 2.094f;
        p.Disc(16.0f + 8.0f * std::cos(angle), 17.0f + 8.0f * std::sin(angle), 2.0f, {190, 205, 230, 255});
    }
}

void PaintJelly(Painter& p, int frame)
{
    // On odd frames the body is 2 pixels wider on each side, and its centre drops by as much as
    // its half-height shrinks, so the foot stays in place while the top comes down by 4. The first
    // fill is 2 pixels larger all round and remains as a lighter rim.
    const float squash = frame % 2 == 0 ? 0.0f : 2.0f;
    p.Fill(
        [=](float x, float y)
        {
            return std::max(std::fabs(x - 16.0f) - (11.0f + squash),
                            std::fabs(y - (18.0f + squash)) - (10.0f - squash)) -
                   2.0f;
        },
        kGreen);
    p.Fill(
        [=](float x, float y) {
            return std::max(std::fabs(x - 16.0f) - (11.0f + squash),
                            std::fabs(y - (18.0f + squash)) - (10.0f - squash));
        },
        kGreenDark, 1.0f);
    p.Disc(12.0f, 16.0f + squash, 2.0f, kWhite);
    p.Disc(20.0f, 16.0f + squash, 2.0f, kWhite);
    p.Disc(12.5f, 16.5f + squash, 1.0f, kNavy);
    p.Disc(20.5f, 16.5f + squash, 1.0f, kNavy);
}

void PaintWing(Painter& p, int frame)
{
    // One tip goes down as the other goes up, by a pixel each, so the wing rocks while the mast
    // stays still.
    const float lift = static_cast<float>(frame % 2);
    p.Polygon({{2.0f, 14.0f + lift}, {30.0f, 10.0f - lift}, {18.0f, 18.0f}}, kOrange);
    p.Polygon({{2.0f, 14.0f + lift}, {18.0f, 18.0f}, {10.0f, 18.0f}}, kRed);
    p.Line({16.0f, 17.0f}, {16.0f, 28.0f}, 0.6f, kGrey);
}

// The creatures face right; the frame moves their legs or wings.
void PaintWolf(Painter& p, int frame)
{
    const Rgba fur = {120, 125, 135, 255};
    const Rgba dark = {80, 82, 92, 255};
    // The sign changes each frame. The dark legs move against it and the light ones with it, so
    // the pairs cross.
    const float step = frame % 2 == 0 ? 2.0f : -2.0f;
    p.Line({6.0f, 15.0f}, {1.0f, 10.0f}, 1.6f, dark);
    for (float x : {9.0f, 20.0f})
    {
        p.Line({x, 18.0f}, {x - step, 28.0f}, 1.4f, dark);
        p.Line({x + 3.0f, 18.0f}, {x + 3.0f + step, 28.0f}, 1.4f, fur);
    }
    p.Ellipse(15.0f, 16.0f, 10.0f, 5.0f, fur);
    p.Ellipse(25.0f, 11.0f, 4.5f, 3.8f, fur);
    p.Polygon({{27.0f, 10.0f}, {31.5f, 12.0f}, {27.0f, 14.0f}}, fur);
    p.Polygon({{22.0f, 8.0f}, {23.0f, 3.0f}, {25.5f, 7.5f}}, dark);
    p.Disc(26.0f, 10.0f, 0.9f, kNavy);
}

void PaintPenguin(Painter& p, int frame)
{
    const Rgba black = {35, 38, 50, 255};
    // The body, beak and flipper shift by this pixel but the feet do not, which reads as a waddle.
    const float lean = static_cast<float>(frame % 2);
    p.Line({12.0f, 29.0f}, {15.0f, 29.0f}, 1.0f, kOrange);
    p.Line({18.0f, 29.0f}, {21.0f, 29.0f}, 1.0f, kOrange);
    p.Ellipse(16.0f + lean, 18.0f, 8.0f, 11.0f, black);
    p.Ellipse(17.5f + lean, 20.0f, 5.0f, 8.0f, kWhite);
    p.Disc(18.0f + lean, 10.0f, 1.0f, kWhite);
    p.Polygon({{22.0f + lean, 11.0f}, {27.0f + lean, 12.5f}, {22.0f + lean, 14.0f}}, kOrange);
    p.Line({9.0f + lean, 16.0f}, {6.0f + lean, 24.0f - lean * 2.0f}, 1.6f, black);
}

void PaintDuck(Painter& p, int frame, Rgba body, Rgba head, float size)
{
    // Bobs the body and head; the legs are painted without it and keep the bird on the ground.
    const float bob = static_cast<float>(frame % 2);
    const float s = size;
    // Offsets are multiplied by the size but measured from fixed points near (15, 26), and the
    // feet end at row 29 whatever the size, so the small and the large bird stand on the same
    // line.
    p.Line({16.0f - 2.0f * s, 26.0f}, {15.0f - 2.0f * s, 29.0f}, 0.8f * s, kOrange);
    p.Line({16.0f + 2.0f * s, 26.0f}, {17.0f + 2.0f * s, 29.0f}, 0.8f * s, kOrange);
    p.Ellipse(15.0f, 26.0f - 5.0f * s + bob, 8.0f * s, 5.5f * s, body);
    p.Disc(15.0f + 5.0f * s, 26.0f - 11.0f * s + bob, 3.6f * s, head);
    p.Polygon({{15.0f + 8.0f * s, 26.0f - 11.5f * s + bob},
               {15.0f + 11.5f * s, 26.0f - 10.5f * s + bob},
               {15.0f + 8.0f * s, 26.0f - 9.5f * s + bob}},
              kOrange);
    p.Disc(15.0f + 6.0f * s, 26.0f - 12.0f * s + bob, 0.8f, kNavy);
}

void PaintBird(Painter& p, int frame, Rgba body, Rgba wing, bool owl)
{
    // Negative is upwards: the far wing's tip goes from 7 pixels above its root to 5 below it on
    // the next frame.
    const float flap = frame % 2 == 0 ? -7.0f : 5.0f;
    p.Polygon({{12.0f, 15.0f}, {20.0f, 15.0f}, {14.0f, 15.0f + flap}}, wing);
    if (owl)
    {
        p.Ellipse(16.0f, 17.0f, 8.0f, 10.0f, body);
        p.Polygon({{9.0f, 10.0f}, {11.0f, 4.0f}, {14.0f, 9.0f}}, body);
        p.Polygon({{18.0f, 9.0f}, {21.0f, 4.0f}, {23.0f, 10.0f}}, body);
        for (float x : {12.5f, 19.5f})
        {
            p.Disc(x, 13.0f, 3.0f, {250, 230, 160, 255});
            p.Disc(x, 13.0f, 1.3f, kNavy);
        }
        p.Polygon({{15.0f, 15.0f}, {17.0f, 15.0f}, {16.0f, 18.0f}}, kOrange);
    }
    else
    {
        p.Ellipse(15.0f, 16.0f, 9.0f, 4.5f, body);
        p.Disc(23.0f, 13.0f, 3.5f, body);
        p.Polygon({{26.0f, 12.0f}, {30.5f, 13.5f}, {26.0f, 15.0f}}, kOrange);
        p.Polygon({{7.0f, 15.0f}, {1.0f, 11.0f}, {2.0f, 18.0f}}, wing);
        p.Disc(24.0f, 12.0f, 0.9f, kNavy);
    }
    // The near wing is painted over the body and takes the flap with the opposite sign, so it is
    // down when the far one is up.
    p.Polygon({{11.0f, 16.0f}, {21.0f, 16.0f}, {15.0f, 16.0f - flap}}, wing);
}

void PaintSled(Painter& p, int frame)
{
    // Lifts the seat by half a pixel on odd frames while the runners stay on the snow.
    const float bump = static_cast<float>(frame % 2) * 0.5f;
    p.Box(4.0f, 20.0f - bump, 27.0f, 24.0f - bump, kRed);
    p.Box(4.0f, 18.0f - bump, 8.0f, 20.0f - bump, kRedDark);
    p.Line({3.0f, 28.0f}, {27.0f, 28.0f}, 1.0f, kGrey);
    p.Line({27.0f, 28.0f}, {30.0f, 23.0f}, 1.0f, kGrey);
    for (float x : {8.0f, 16.0f, 24.0f})
        p.Line({x, 24.0f}, {x, 28.0f}, 0.7f, kGrey);
}

// Eight cells of one band, each scaled: the serpent's body runs through them.
void PaintScales(Painter& p, int frame)
{
    // Both bands run from side to side of the cell, so body pieces placed next to one another join
    // without a gap.
    p.Box(0.0f, 6.0f, 32.0f, 26.0f, {70, 160, 80, 255});
    p.Box(0.0f, 18.0f, 32.0f, 26.0f, {170, 210, 110, 255});
    for (int i = 0; i < 4; ++i)
        p.Disc(4.0f + static_cast<float>(i) * 8.0f + static_cast<float>(frame), 11.0f, 2.5f, {40, 110, 55, 255});
}

// ---- The world-object sheet: one 32 x 32 cell per object ----

struct ObjectCell
{
    // The column and row are repeated in GetWorldArtPlacements, which is how a prefab finds its
    // picture; moving a cell means changing both.
    int column, row;
    std::function<void(Painter&)> paint;
};

std::vector<ObjectCell> ObjectCells()
{
    // The order of the entries does not affect the result, as each is painted into its own cell.
    std::vector<ObjectCell> cells;
    // Row 0: rock, snow rock, snow tree, coin, star, bonus star, power ring, magnet.
    cells.push_back({0, 0,
                     [](Painter& p)
                     {
                         p.Polygon({{3, 30}, {6, 16}, {13, 8}, {22, 9}, {28, 17}, {30, 30}}, kRock);
                         p.Polygon({{9, 17}, {13, 11}, {20, 11}, {16, 18}}, kRockLight);
                         p.Polygon({{18, 30}, {24, 20}, {30, 30}}, kRockDark);
                     }});
    cells.push_back({1, 0,
                     [](Painter& p)
                     {
                         // The same outline as the plain rock.
                         p.Polygon({{3, 30}, {6, 16}, {13, 8}, {22, 9}, {28, 17}, {30, 30}}, kRock);
                         p.Polygon({{18, 30}, {24, 20}, {30, 30}}, kRockDark);
                         // The cap's first four corners are corners of the rock itself, so the
                         // snow follows its top edge exactly.
                         p.Polygon({{6, 16}, {13, 8}, {22, 9}, {28, 17}, {20, 14}, {12, 15}}, kWhite);
                     }});
    cells.push_back({2, 0, [](Painter& p) { PaintPine(p, 16.0f, 1.0f, 31.0f, true); }});
    cells.push_back({3, 0,
                     [](Painter& p)
                     {
                         // A darker disc under a smaller bright one leaves a rim 2.5 units wide.
                         // The stars below get their rims in the same way, from a larger star
                         // under a smaller one.
                         p.Disc(16.0f, 16.0f, 14.0f, kGoldDark);
                         p.Disc(16.0f, 16.0f, 11.5f, kGold);
                         p.Box(14.5f, 9.0f, 17.5f, 23.0f, kGoldDark);
                         p.Disc(11.0f, 11.0f, 2.5f, kGoldLight);
                     }});
    cells.push_back({4, 0,
                     [](Painter& p)
                     {
                         p.Star(16.0f, 17.0f, 15.0f, 6.5f, kGoldDark);
                         p.Star(16.0f, 17.0f, 12.0f, 5.0f, {255, 225, 60, 255});
                     }});
    cells.push_back({5, 0,
                     [](Painter& p)
                     {
                         p.Star(16.0f, 17.0f, 15.0f, 6.5f, kRedDark);
                         p.Star(16.0f, 17.0f, 12.0f, 5.0f, kOrange);
                         p.Disc(16.0f, 17.0f, 4.0f, kGold);
                     }});
    cells.push_back({6, 0,
                     [](Painter& p)
                     {
                         // The first ring covers radii 9 to 15 and the second, from 10.8 to 13.2,
                         // lays a bright core in its middle.
                         p.Ring(16.0f, 16.0f, 12.0f, 3.0f, kOrange);
                         p.Ring(16.0f, 16.0f, 12.0f, 1.2f, {255, 220, 90, 255});
                     }});
    cells.push_back({7, 0,
                     [](Painter& p)
                     {
                         // A ring from radius 4.5 to 12.5, of which the second term keeps the half
                         // above row 14.
                         p.Fill(
                             [](float x, float y)
                             { return std::max(std::fabs(std::hypot(x - 16.0f, y - 14.0f) - 8.5f) - 4.0f, y - 14.0f); },
                             kRed);
                         // The legs carry on from the arch: 16 - 12.5 = 3.5 and 16 - 4.5 = 11.5
                         // are its left foot's edges, and the other leg mirrors them.
                         p.Box(3.5f, 14.0f, 11.5f, 24.0f, kRed);
                         p.Box(20.5f, 14.0f, 28.5f, 24.0f, kRed);
                         p.Box(3.5f, 21.0f, 11.5f, 27.0f, {220, 220, 230, 255});
                         p.Box(20.5f, 21.0f, 28.5f, 27.0f, {220, 220, 230, 255});
                     }});
    // Row 1: fence, broken fence, door, broken door, snow gate, badge, bell, door sparkle.
    cells.push_back({0, 1,
                     [](Painter& p)
                     {
                         for (float x : {5.0f, 16.0f, 27.0f})
                             p.Box(x - 2.0f, 6.0f, x + 2.0f, 31.0f, kWoodDark);
                         p.Box(1.0f, 10.0f, 31.0f, 14.0f, kWood);
                         p.Box(1.0f, 20.0f, 31.0f, 24.0f, kWood);
                     }});
    cells.push_back({1, 1,
                     [](Painter& p)
                     {
                         p.Box(3.0f, 12.0f, 7.0f, 31.0f, kWoodDark);
                         p.Polygon({{20, 31}, {24, 31}, {30, 18}, {26, 17}}, kWoodDark);
                         p.Polygon({{2, 22}, {14, 18}, {15, 21}, {3, 25}}, kWood);
                         p.Polygon({{16, 28}, {29, 25}, {30, 28}, {17, 31}}, kWood);
                     }});
    cells.push_back({2, 1,
                     [](Painter& p)
                     {
                         p.Box(5.0f, 2.0f, 27.0f, 31.0f, kWoodDark);
                         p.Box(8.0f, 5.0f, 24.0f, 31.0f, kWood);
                         p.Box(8.0f, 12.0f, 24.0f, 13.0f, kWoodDark);
                         p.Box(8.0f, 21.0f, 24.0f, 22.0f, kWoodDark);
                         p.Disc(21.0f, 18.0f, 1.5f, kGold);
                     }});
    cells.push_back({3, 1,
                     [](Painter& p)
                     {
                         p.Box(5.0f, 2.0f, 9.0f, 31.0f, kWoodDark);
                         p.Box(23.0f, 2.0f, 27.0f, 31.0f, kWoodDark);
                         p.Polygon({{9, 26}, {20, 22}, {22, 25}, {11, 30}}, kWood);
                         p.Polygon({{11, 14}, {22, 17}, {21, 20}, {10, 17}}, kWood);
                     }});
    cells.push_back({4, 1,
                     [](Painter& p)
                     {
                         p.Box(3.0f, 4.0f, 6.0f, 31.0f, kBlue);
                         p.Box(26.0f, 4.0f, 29.0f, 31.0f, kBlue);
                         p.Box(6.0f, 5.0f, 26.0f, 12.0f, {120, 200, 255, 255});
                         p.Star(16.0f, 8.5f, 3.5f, 1.5f, kWhite);
                     }});
    cells.push_back({5, 1,
                     [](Painter& p)
                     {
                         p.Polygon({{10, 18}, {14, 18}, {12, 31}, {9, 28}}, kRed);
                         p.Polygon({{18, 18}, {22, 18}, {23, 28}, {20, 31}}, kRed);
                         p.Disc(16.0f, 13.0f, 11.0f, kGoldDark);
                         p.Disc(16.0f, 13.0f, 8.5f, kBlue);
                         p.Star(16.0f, 13.5f, 6.0f, 2.6f, kGold);
                     }});
    cells.push_back({6, 1,
                     [](Painter& p)
                     {
                         p.Polygon({{16, 3}, {22, 8}, {24, 22}, {29, 27}, {3, 27}, {8, 22}, {10, 8}}, kGold);
                         p.Polygon({{16, 5}, {19, 8}, {17, 22}, {14, 22}}, kGoldLight);
                         p.Disc(16.0f, 29.0f, 2.5f, kGoldDark);
                     }});
    cells.push_back({7, 1,
                     [](Painter& p)
                     {
                         p.Star(16.0f, 16.0f, 14.0f, 3.0f, kGoldLight);
                         p.Disc(16.0f, 16.0f, 3.0f, kWhite);
                     }});
    // Row 2: ice sheet, snow drift, cold air, sled stand, crashed sled, log hurdle, booster, coin rail.
    cells.push_back({0, 2,
                     [](Painter& p)
                     {
                         p.Polygon({{1, 31}, {4, 6}, {28, 3}, {31, 31}}, kIce);
                         p.Line({8.0f, 12.0f}, {14.0f, 8.0f}, 1.0f, kIceLight);
                         p.Line({18.0f, 22.0f}, {26.0f, 14.0f}, 1.0f, kIceLight);
                     }});
    cells.push_back({1, 2,
                     [](Painter& p)
                     {
                         // A parabola gives the mound's upper edge: row 18 in the middle and 29.5
                         // at the cell's side, with a flat cut at row 31. The white layer starts
                         // two rows lower and peaks slightly to the left, so shade remains round
                         // it.
                         p.Fill([](float x, float y)
                                { return std::max(18.0f + 0.045f * (x - 16.0f) * (x - 16.0f) - y, y - 31.0f); },
                                kSnowShade);
                         p.Fill([](float x, float y)
                                { return std::max(20.0f + 0.05f * (x - 14.0f) * (x - 14.0f) - y, y - 28.0f); },
                                kWhite);
                     }});
    cells.push_back({2, 2,
                     [](Painter& p)
                     {
                         const Rgba air = {200, 235, 255, 170};
                         for (int i = 0; i < 3; ++i)
                         {
                             // The ring touches the end of its stroke from above (centre 3 higher,
                             // radius 3), making a curl.
                             const float y = 8.0f + static_cast<float>(i) * 8.0f;
                             p.Line({3.0f, y}, {22.0f, y}, 1.2f, air);
                             p.Ring(22.0f, y - 3.0f, 3.0f, 1.2f, air);
                         }
                     }});
    cells.push_back({3, 2,
                     [](Painter& p)
                     {
                         p.Box(3.0f, 4.0f, 7.0f, 31.0f, kWoodDark);
                         p.Box(1.0f, 3.0f, 14.0f, 10.0f, kWood);
                         p.Line({10.0f, 24.0f}, {30.0f, 24.0f}, 1.8f, kRed);
                         p.Line({11.0f, 28.5f}, {29.0f, 28.5f}, 1.0f, kGrey);
                         p.Line({29.0f, 28.5f}, {31.0f, 25.0f}, 1.0f, kGrey);
                         p.Line({14.0f, 25.0f}, {14.0f, 28.0f}, 0.8f, kGrey);
                         p.Line({26.0f, 25.0f}, {26.0f, 28.0f}, 0.8f, kGrey);
                     }});
    cells.push_back({4, 2,
                     [](Painter& p)
                     {
                         p.Line({4.0f, 26.0f}, {24.0f, 16.0f}, 1.8f, kRed);
                         p.Line({6.0f, 30.0f}, {26.0f, 20.0f}, 1.0f, kGrey);
                         p.Star(26.0f, 10.0f, 5.0f, 2.0f, kWhite);
                     }});
    cells.push_back({5, 2,
                     [](Painter& p)
                     {
                         // The line's round end has the same centre and radius as the pale disc
                         // painted next, so the cut face fits the log exactly.
                         p.Line({4.0f, 24.0f}, {28.0f, 24.0f}, 6.0f, kWood);
                         p.Disc(28.0f, 24.0f, 6.0f, {200, 160, 100, 255});
                         p.Ring(28.0f, 24.0f, 3.0f, 0.7f, kWoodDark);
                         p.Line({6.0f, 21.0f}, {20.0f, 21.0f}, 0.6f, kWoodDark);
                     }});
    cells.push_back(
        {6, 2,
         [](Painter& p)
         {
             p.Polygon({{1, 31}, {31, 31}, {31, 14}}, kOrange);
             p.Polygon({{10, 27}, {18, 23}, {18, 25.5f}, {24, 22}, {18, 19}, {18, 21.5f}, {10, 25.5f}}, kWhite);
         }});
    cells.push_back({7, 2,
                     [](Painter& p)
                     {
                         // The coins painted after the rail have radii 1.4 by 3.6, which the 8 by
                         // 3 quad turns into 0.35 by about 0.34 world units. Changing the quad's
                         // size means changing these radii too.
                         p.Line({1.0f, 20.0f}, {31.0f, 20.0f}, 1.5f, {160, 170, 185, 255});
                         for (float x : {6.0f, 26.0f})
                             p.Box(x - 1.0f, 20.0f, x + 1.0f, 31.0f, kGrey);
                         // The rail's quad is stretched eight by three: narrow ellipses here come out round.
                         for (float x : {6.0f, 16.0f, 26.0f})
                             p.Ellipse(x, 12.0f, 1.4f, 3.6f, kGold);
                     }});
    // Row 3: welcome sign, icicles, the pursuing hazard's snow cloud, sled hut, serpent nest, crate, sled remains,
    // updraft.
    cells.push_back({0, 3,
                     [](Painter& p)
                     {
                         p.Box(14.0f, 14.0f, 18.0f, 31.0f, kWoodDark);
                         p.Box(2.0f, 3.0f, 30.0f, 16.0f, kWood);
                         p.Box(5.0f, 6.0f, 27.0f, 8.0f, kWoodDark);
                         p.Box(5.0f, 11.0f, 21.0f, 13.0f, kWoodDark);
                     }});
    cells.push_back({1, 3,
                     [](Painter& p)
                     {
                         for (float x : {6.0f, 16.0f, 26.0f})
                             p.Polygon({{x - 4.5f, 1.0f}, {x + 4.5f, 1.0f}, {x, x == 16.0f ? 31.0f : 22.0f}}, kIce);
                         // Painted last so that it hides the icicles' flat tops.
                         p.Box(1.0f, 0.0f, 31.0f, 3.0f, kIceLight);
                     }});
    cells.push_back({2, 3,
                     [](Painter& p)
                     {
                         // All the shade discs come before the white ones, so the puffs merge into
                         // one cloud with no dark lines between them.
                         const Rgba shade = {170, 185, 210, 255};
                         for (const auto& [x, y, r] : {std::tuple{10.0f, 22.0f, 9.0f}, std::tuple{20.0f, 13.0f, 11.0f},
                                                       std::tuple{24.0f, 23.0f, 8.0f}, std::tuple{9.0f, 10.0f, 7.0f}})
                             p.Disc(x, y, r, shade);
                         // The white discs are smaller than the shade under them and drawn a unit
                         // up and to the left, which leaves the shadow at the lower right.
                         for (const auto& [x, y, r] : {std::tuple{10.0f, 21.0f, 7.0f}, std::tuple{19.0f, 12.0f, 9.0f},
                                                       std::tuple{23.0f, 22.0f, 6.0f}, std::tuple{8.5f, 9.5f, 5.0f}})
                             p.Disc(x - 1.0f, y - 1.0f, r, kWhite);
                     }});
    cells.push_back({3, 3,
                     [](Painter& p)
                     {
                         p.Box(4.0f, 14.0f, 28.0f, 31.0f, kWood);
                         p.Polygon({{1, 15}, {16, 3}, {31, 15}}, kWoodDark);
                         p.Polygon({{3, 14}, {16, 4}, {29, 14}, {16, 8}}, kWhite);
                         p.Box(12.0f, 20.0f, 20.0f, 31.0f, kWoodDark);
                         p.Line({6.0f, 27.0f}, {11.0f, 27.0f}, 1.3f, kRed);
                         p.Line({21.0f, 27.0f}, {26.0f, 27.0f}, 1.3f, kRed);
                     }});
    cells.push_back(
        {4, 3,
         [](Painter& p)
         {
             // The egg spans rows 11 to 25 and is painted before the nest, which is cut off flat
             // at row 20, so only the egg's upper part shows.
             p.Ellipse(16.0f, 18.0f, 5.0f, 7.0f, {120, 200, 90, 255});
             p.Disc(14.0f, 15.0f, 1.5f, {200, 240, 170, 255});
             p.Fill([](float x, float y)
                    { return std::max(std::hypot((x - 16.0f) / 14.0f, (y - 24.0f) / 6.0f) * 6.0f - 6.0f, 20.0f - y); },
                    kWoodDark);
             for (int i = 0; i < 4; ++i)
                 p.Line({3.0f + static_cast<float>(i) * 6.0f, 22.0f}, {9.0f + static_cast<float>(i) * 6.0f, 28.0f},
                        0.6f, kWood);
         }});
    cells.push_back({5, 3,
                     [](Painter& p)
                     {
                         p.Box(4.0f, 6.0f, 28.0f, 30.0f, kWoodDark);
                         p.Box(6.0f, 8.0f, 26.0f, 28.0f, kWood);
                         p.Line({6.0f, 8.0f}, {26.0f, 28.0f}, 1.2f, kWoodDark);
                         p.Line({26.0f, 8.0f}, {6.0f, 28.0f}, 1.2f, kWoodDark);
                     }});
    cells.push_back({6, 3,
                     [](Painter& p)
                     {
                         p.Line({3.0f, 24.0f}, {13.0f, 20.0f}, 1.8f, kRed);
                         p.Line({17.0f, 21.0f}, {28.0f, 25.0f}, 1.8f, kRed);
                         p.Line({5.0f, 29.0f}, {14.0f, 27.0f}, 0.9f, kGrey);
                         p.Line({18.0f, 28.0f}, {29.0f, 29.5f}, 0.9f, kGrey);
                     }});
    cells.push_back({7, 3,
                     [](Painter& p)
                     {
                         // Translucent, so the column stays see-through, and the spots where a
                         // stroke meets its arrowhead come out denser.
                         const Rgba air = {220, 240, 255, 140};
                         for (int i = 0; i < 3; ++i)
                         {
                             const float x = 7.0f + static_cast<float>(i) * 9.0f;
                             p.Line({x, 30.0f}, {x, 8.0f}, 1.0f, air);
                             p.Polygon({{x - 3.5f, 10.0f}, {x, 3.0f}, {x + 3.5f, 10.0f}}, air);
                         }
                     }});
    // Row 4: the hazard's debris, the chain sled, the jelly cube's debris.
    cells.push_back({0, 4,
                     [](Painter& p)
                     {
                         p.Polygon({{4, 22}, {9, 8}, {22, 5}, {29, 16}, {24, 28}, {10, 29}}, {190, 205, 230, 255});
                         p.Polygon({{8, 18}, {11, 10}, {21, 8}, {25, 15}, {16, 17}}, kWhite);
                     }});
    // The mount's sled in frame 0, where it has no bump, so the two look alike.
    cells.push_back({1, 4, [](Painter& p) { PaintSled(p, 0); }});
    cells.push_back({2, 4,
                     [](Painter& p)
                     {
                         p.Disc(10.0f, 20.0f, 6.0f, kGreen);
                         p.Disc(21.0f, 14.0f, 5.0f, kGreen);
                         p.Disc(22.0f, 25.0f, 3.5f, kGreenDark);
                     }});
    return cells;
}

// The bounce pad's surface, stretched over its whole mesh: a red rim over a striped blue mat.
AtlasImage BouncePad()
{
    // Small because it is stretched over the whole mesh instead of being cut into cells.
    AtlasImage image = Blank("Bounce Pad", 64, 16);
    Painter p(image);
    p.Box(0.0f, 4.0f, 64.0f, 16.0f, {60, 120, 220, 255});
    // Stripes 3 pixels wide in every 8. Edges on whole pixels keep them crisp.
    for (int i = 0; i < 8; ++i)
        p.Box(static_cast<float>(i) * 8.0f + 2.0f, 6.0f, static_cast<float>(i) * 8.0f + 5.0f, 16.0f,
              {120, 180, 250, 255});
    p.Box(0.0f, 0.0f, 64.0f, 4.0f, kRed);
    return image;
}

// The pursuing hazard's band, stretched along its trail (u) and across it (v from its foot to its top): packed
// snow that is lit on top and shadowed at its foot, with tumbling lumps and boulders of snow caught in it.
AtlasImage AvalancheBand()
{
    AtlasImage image = Blank("Avalanche Band", 256, 64);
    Painter p(image);
    // A box exactly one row high covers that row fully and the next not at all, so the rows do not
    // blend into one another.
    for (int y = 0; y < 64; ++y)
    {
        // 0 in the top row and 1 in the bottom one, taking the colour from (250, 252, 255) to
        // (180, 194, 220).
        const float t = static_cast<float>(y) / 63.0f;
        const Rgba row = {static_cast<uint8_t>(250 - 70 * t), static_cast<uint8_t>(252 - 58 * t),
                          static_cast<uint8_t>(255 - 35 * t), 255};
        p.Box(0.0f, static_cast<float>(y), 256.0f, static_cast<float>(y + 1), row);
    }
    for (int i = 0; i < 28; ++i)
    {
        // Multiplying and wrapping scatters the lumps without a random source, so each build
        // paints the same picture. Lump 2, for example, lies at x 74 and y 52 with radius 6.
        const float x = static_cast<float>((i * 37) % 256);
        const float y = 14.0f + static_cast<float>((i * 19) % 44);
        const float r = 3.0f + static_cast<float>(i % 4) * 1.5f;
        // The shadow, moved down and to the right, belongs to the lump painted right after it;
        // later lumps may cover both.
        p.Disc(x + 1.5f, y + 1.5f, r, {150, 170, 205, 255});
        p.Disc(x, y, r, i % 3 == 0 ? Rgba{205, 218, 240, 255} : kWhite);
    }
    return image;
}

// The avalanche's head: a towering, rolling cloud of snow leaning forward, lit from above and shadowed below and
// behind, with snow and ice thrown out ahead of it; its foot meets the slope at the quad's bottom.
AtlasImage AvalancheHead()
{
    AtlasImage image = Blank("Avalanche Head", 256, 256);
    Painter p(image);
    struct Puff
    {
        // In pixels of the 256-pixel image; some puffs reach past its edge and are cut there.
        float x, y, r;
    };
    // Back to front: the tall billows behind, the rolling front, the foot along the ground.
    const Puff puffs[] = {{70, 90, 52},   {120, 64, 46},  {160, 96, 44},  {52, 150, 56},  {110, 130, 58},
                          {170, 150, 50}, {200, 190, 40}, {60, 205, 50},  {130, 200, 56}, {190, 226, 34},
                          {30, 230, 30},  {100, 236, 34}, {150, 240, 30}, {215, 236, 22}};
    constexpr Rgba kShadow = {150, 172, 212, 255};
    constexpr Rgba kMid = {214, 226, 246, 255};
    for (const Puff& puff : puffs)
    {
        // Shadow, body and highlight of one puff are painted before the next puff begins, so a
        // nearer one hides the shading of those behind. The shadow slips left and down and the
        // highlight right and up, both by a share of the radius.
        p.Disc(puff.x - puff.r * 0.12f, puff.y + puff.r * 0.12f, puff.r, kShadow, 1.5f);
        p.Disc(puff.x, puff.y, puff.r * 0.92f, kMid, 1.5f);
        p.Disc(puff.x + puff.r * 0.18f, puff.y - puff.r * 0.2f, puff.r * 0.62f, kWhite, 2.0f);
    }
    // Snow and ice flung out ahead.
    const Puff bits[] = {{232, 150, 7}, {242, 182, 5}, {224, 120, 5}, {246, 208, 4}, {236, 96, 3}};
    // These lie to the right of the large puffs, the side the cloud leans towards.
    for (const Puff& bit : bits)
    {
        p.Disc(bit.x - 1.0f, bit.y + 1.0f, bit.r, kShadow);
        p.Disc(bit.x, bit.y, bit.r * 0.8f, kWhite);
    }
    // Once, after everything is painted, so the cloud gets one line round its whole shape and none
    // between the puffs.
    Outline(image, 0, 0, 256, 256, 2.0f);
    return image;
}

AtlasImage WorldObjectSheet()
{
    // The sheet has to hold eight columns and five rows of cells, the highest column and row used
    // in ObjectCells being 7 and 4.
    AtlasImage image = Blank("World Object Art", kWorldArtSheetWidth, kWorldArtSheetHeight);
    // The cells' shapes are drawn in 32 units a side, at the pixels a cell has, and inked round.
    const float scale = static_cast<float>(kWorldArtCell) / 32.0f;
    for (const ObjectCell& cell : ObjectCells())
    {
        // The painter scales the shapes, so kWorldArtCell can change without touching any drawing.
        Painter p(image, cell.column * kWorldArtCell, cell.row * kWorldArtCell, kWorldArtCell, kWorldArtCell, scale);
        cell.paint(p);
        // The line width is in the sheet's own pixels, so unlike the shapes it does not grow with
        // the cell.
        Outline(image, cell.column * kWorldArtCell, cell.row * kWorldArtCell, kWorldArtCell, kWorldArtCell, 1.5f);
    }
    return image;
}

// ---- The engine objects ----

constexpr int kTX = Texture2D::kClassID, kMT = Material::kClassID, kGO = GameObject::kClassID, kT = Transform::kClassID,
              kMF = MeshFilter::kClassID, kMR = MeshRenderer::kClassID, kMB = MonoBehaviour::kClassID;

// The sheets of the forms that are not skiers, and the sprite child each one dresses (form, child).
struct SheetUse
{
    // Painted anew for each row, so the two penguin forms get separate textures and materials with
    // the same pixels.
    WorldArtImage image;
    // Given to both the texture and its material, so it must not repeat within the table if either
    // is to be found by name.
    const char* name;
    const char* form;
    const char* child;
};
// A null child: the form's own renderer.
const SheetUse kSheetUses[] = {
    {WorldArtImage::SnowballSheet, "Snowball Sheet", "Snowball", "Ball"},
    {WorldArtImage::JellySheet, "Jelly Sheet", "Jelly Cube", "Body"},
    {WorldArtImage::WingSheet, "Wing Sheet", "Glider", "Wing"},
    {WorldArtImage::SledSheet, "Sled Sheet", "Sled Mount", "Mount"},
    {WorldArtImage::SerpentSheet, "Serpent Sheet", "Serpent Mount", nullptr},
    {WorldArtImage::WolfSheet, "Wolf Sheet", "Chasing Wolf", "Sprite"},
    {WorldArtImage::PenguinSheet, "Penguin Sheet", "Sliding Penguin", "Sprite"},
    {WorldArtImage::PenguinSheet, "Launched Penguin Sheet", "Launched Penguin", "Sprite"},
    {WorldArtImage::DucklingSheet, "Duckling Sheet", "Duckling", "Sprite"},
    {WorldArtImage::DuckSheet, "Duck Sheet", "Trailing Duck", "Sprite"},
    {WorldArtImage::BirdSheet, "Bird Sheet", "Gliding Bird", "Sprite"},
    {WorldArtImage::OwlSheet, "Owl Sheet", "Flying Owl", "Sprite"},
};

// Keeps references to the session, scripts and file, so they must outlive it. Its helpers return
// null on failure, and its steps turn that into false.
class WorldArtBuilder
{
  public:
    WorldArtBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Shared(shared), m_Assembly(session, scripts)
    {
    }

    // False means some step failed; what was added before it is still in the file, so the caller
    // has to give up the whole build.
    bool Build(Shader& transparent, Shader& toolkit)
    {
        // Set before the first step because Dress hands this shader to the materials it is given.
        m_Transparent = &transparent;
        return Backdrop() && SpriteAtlas() && Sheets() && Skiers() && Objects() && Pad() && Trails(toolkit) && Band();
    }

  private:
    // The texture joins the shared file after it has been initialised, named and painted. Callers
    // use a null result to stop.
    Texture2D* MakeTexture(const AtlasImage& image, bool clamp)
    {
        auto* texture = m_Session.Create<Texture2D>();
        if (texture == nullptr || !texture->InitTexture(image.width, image.height, kTexFormatARGB32, 0, 1))
            return nullptr;
        texture->SetName(image.name.c_str());
        // Clamping keeps filtering at the border from mixing in the opposite side. Without it the
        // wrap mode stays as it was created, which the band along the trail uses.
        if (clamp)
            texture->GetSettings().m_WrapMode = kTexWrapClamp;
        Paint(*texture, image);
        m_Shared.Add(*texture);
        return texture;
    }
    // The image into the texture: ARGB32, rows from the bottom.
    static void Paint(Texture2D& texture, const AtlasImage& image)
    {
        // The texture must be ARGB32 and exactly the image's size, as the copy is given the
        // image's measures alone. MakeTexture creates it so, and SpriteAtlas checks it first.
        CopyRgbaToArgbFromBottom(image.rgba.data(), image.width, image.height, texture.GetRawImageData());
    }
    // The material drawn blended, with the texture as its main texture and white as its colour.
    void Dress(Material& material, Texture2D& texture)
    {
        // Also used on materials that exist already: the shader, colour and main texture are
        // replaced, and other saved properties stay.
        material.SetShader(m_Transparent);
        Lumaquill::ZorvaPropertySheet& saved = material.GetSavedProperties();
        saved.m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        // A fresh entry, so a tiling or offset saved earlier for the main texture is dropped along
        // with the old texture.
        Lumaquill::ZorvaTexEnv mainTexture;
        mainTexture.m_Texture = texture.GetInstanceID();
        saved.m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
    }
    Material* NewMaterial(const char* name, Texture2D& texture)
    {
        // Dressed before it is added, so the file does not receive a material without its shader
        // and texture.
        auto* material = m_Session.Create<Material>();
        if (material == nullptr)
            return nullptr;
        material->SetName(name);
        Dress(*material, texture);
        m_Shared.Add(*material);
        return material;
    }

    template <class T> T* Find(const char* name)
    {
        // Returns the first object with both the type and the exact name. The type matters because
        // a texture and its material often share a name, as "Skier Sheet" does.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
            if (auto* object = dynamic_cast<T*>(entry.object);
                object != nullptr && std::strcmp(object->NamedObject::GetName(), name) == 0)
                return object;
        return nullptr;
    }
    // The named child of the first game object of the parent's name.
    GameObject* FindChild(const char* parent, const char* child)
    {
        // Looks one level down only; a deeper descendant is not found.
        GameObject* root = FindObjectNamed(m_Shared, parent);
        Transform* transform = root != nullptr ? root->GetTransformPtr() : nullptr;
        if (transform == nullptr)
            return nullptr;
        for (Transform* each : transform->GetChildrenForAssembly())
            if (each != nullptr && each->GetGameObject().GetName() == core::string(child))
                return &each->GetGameObject();
        return nullptr;
    }
    static MeshRenderer* RendererOf(GameObject* gameObject)
    {
        // The cast needs no check at run time because the lookup matches the exact class.
        return gameObject != nullptr
                   ? static_cast<MeshRenderer*>(gameObject->FindComponentOfExactClass(MeshRenderer::kClassID))
                   : nullptr;
    }

    // The backdrop's cloud and hills and the scatterer's pine: their materials shown blended over textures.
    bool Backdrop()
    {
        // These materials were written earlier under these names. Only the textures are new
        // objects, which is why the class list starts with three textures and no materials.
        const std::pair<WorldArtImage, const char*> looks[] = {{WorldArtImage::Cloud, "Cloud"},
                                                               {WorldArtImage::FarHill, "Far Hill"},
                                                               {WorldArtImage::DistantPine, "Distant Pine"}};
        for (const auto& [image, materialName] : looks)
        {
            // Looked up first, so a missing material does not leave a stray texture in the file.
            Material* material = Find<Material>(materialName);
            Texture2D* texture = material != nullptr ? MakeTexture(PaintWorldArtImage(image), true) : nullptr;
            if (texture == nullptr)
                return false;
            // Changes the material in place, so renderers that already refer to it show the new
            // look without being touched.
            Dress(*material, *texture);
        }
        return true;
    }

    // The skiing forms' atlas keeps its size and cells; its pixels become the skier.
    bool SpriteAtlas()
    {
        // Painted over in place: no object is added, and whatever draws from the atlas keeps its
        // reference.
        Texture2D* atlas = Find<Texture2D>("Sprite Atlas");
        const AtlasImage skier = PaintWorldArtImage(WorldArtImage::SkierSheet);
        // The size and format must match before the raw copy, which would otherwise run past the
        // data or mix up the channels.
        if (atlas == nullptr || atlas->GetDataWidth() != skier.width || atlas->GetDataHeight() != skier.height ||
            atlas->GetTextureFormat() != kTexFormatARGB32)
            return false;
        Paint(*atlas, skier);
        return true;
    }

    bool Sheets()
    {
        for (const SheetUse& use : kSheetUses)
        {
            // Finds either the named child or, for a null child, the form itself. A missing object
            // gives a missing renderer, which ends in the single test below.
            MeshRenderer* renderer =
                RendererOf(use.child != nullptr ? FindChild(use.form, use.child) : FindObjectNamed(m_Shared, use.form));
            Texture2D* texture = renderer != nullptr ? MakeTexture(PaintWorldArtImage(use.image), true) : nullptr;
            if (texture == nullptr)
                return false;
            // MakeTexture used the image's own name; the row's name replaces it so that both
            // penguin textures can be told apart.
            texture->SetName(use.name);
            Material* material = NewMaterial(use.name, *texture);
            if (material == nullptr)
                return false;
            // Replaces slot 0, so the renderer must already have one.
            renderer->SetMaterialAt(0, PPtr<Material>(material));
        }
        return true;
    }

    // The skier's figure in every form and on every mount: each sprite draws from the skier's sheet, each clip
    // from its own cells, at the size a player reads (the figure some two and a half units tall, standing on the
    // motor's circle).
    bool Skiers()
    {
        // One texture and one material serve each skier, rider and emote below, so the cells are
        // told apart by the sprites' rectangles alone.
        Texture2D* texture = MakeTexture(PaintWorldArtImage(WorldArtImage::SkierPoses), true);
        Material* material = texture != nullptr ? NewMaterial("Skier Sheet", *texture) : nullptr;
        if (material == nullptr)
            return false;
        // Copied into vectors so that the three tables, which differ in length, can be pointed to
        // by the same kind of field.
        const std::vector<SkierClipCells> skiing(std::begin(kSkierClipCells), std::end(kSkierClipCells));
        const std::vector<SkierClipCells> seated(std::begin(kSeatedClipCells), std::end(kSeatedClipCells));
        const std::vector<SkierClipCells> hanging(std::begin(kHangingClipCells), std::end(kHangingClipCells));
        struct Use
        {
            // A null child means the form's own object, as in kSheetUses.
            const char* form;
            const char* child;
            const std::vector<SkierClipCells>* clips;
            Vector3f position;
        };
        // The emotes stand higher than this, at 1.6, and 0.1 nearer in z than the body.
        const Vector3f standing(0.0f, kSkierFigureLift, 0.0f);
        const Use uses[] = {
            {"Skier", "Body", &skiing, standing},
            {"Knocked Skier", "Body", &skiing, standing},
            {"Wipeout Skier", "Body", &skiing, standing},
            {"Flip Skier", "Body", &skiing, standing},
            {"Flip Skier", "Emote", &skiing, Vector3f(0.0f, 1.6f, -0.1f)},
            {"Bellyslide Skier", "Body", &skiing, standing},
            {"Frozen Skier", "Body", &skiing, standing},
            {"Emote Skier", "Body", &skiing, standing},
            {"Emote Skier", "Emote", &skiing, Vector3f(0.0f, 1.6f, -0.1f)},
            {"Piledrive Skier", "Body", &skiing, standing},
            {"Sled Mount", "Body", &seated, Vector3f(0.0f, 0.7f, -0.05f)},
            {"Serpent Mount", "Body", &seated, Vector3f(0.0f, 0.9f, -0.05f)},
            {"Glider Rider", nullptr, &hanging, Vector3f(0.0f, -1.0f, 0.0f)},
        };
        for (const Use& use : uses)
        {
            GameObject* object =
                use.child != nullptr ? FindChild(use.form, use.child) : FindObjectNamed(m_Shared, use.form);
            MeshRenderer* renderer = RendererOf(object);
            AnimatedQuadSprite* sprite = SpriteOf(object);
            if (renderer == nullptr || sprite == nullptr)
                return false;
            renderer->SetMaterialAt(0, PPtr<Material>(material));
            // The first cell of the sheet, in pixels; the clips' own rectangles are set in the
            // loop below.
            sprite->uvRect =
                ZorvaEngine::Rect(0.0f, 0.0f, static_cast<float>(kSkierCell), static_cast<float>(kSkierCell));
            // A sprite without clips is accepted and keeps this one rectangle. Clips whose names
            // are not in the table are left as they are.
            for (int32_t i = 0; sprite->animations != nullptr && i < sprite->animations->GetLength(); ++i)
            {
                QuadSpriteAnimation* animation = (*sprite->animations)[i];
                // A missing clip or name becomes an empty string, which equals none of the tables'
                // names, so a null clip is not written to below.
                const std::string name = animation != nullptr && animation->name != nullptr
                                             ? scripthost::StringToUtf8(animation->name)
                                             : std::string();
                for (const SkierClipCells& cells : *use.clips)
                    if (name == cells.clip)
                    {
                        animation->preset = nullptr;
                        // The rectangle of the clip's first frame, in pixels: "Bellyslide Tap" in
                        // row 2, column 6 starts at (384, 128) and is 64 by 64.
                        animation->cellRect = ZorvaEngine::Rect(
                            static_cast<float>(cells.column * kSkierCell), static_cast<float>(cells.row * kSkierCell),
                            static_cast<float>(kSkierCell), static_cast<float>(kSkierCell));
                        animation->frameCount = cells.frames;
                        animation->framesPerSecond = cells.framesPerSecond;
                        animation->loop = cells.loops;
                        // Set for looping clips too, so it does not depend on the table.
                        animation->holdLastFrame = true;
                    }
            }
            Transform* transform = object->GetTransformPtr();
            transform->SetLocalScale(Vector3f(kSkierFigureSize, kSkierFigureSize, 1.0f));
            // Only a named child is moved. A form addressed directly keeps its own position and
            // just takes the new size.
            if (use.child != nullptr)
                transform->SetLocalPosition(use.position);
        }
        // The sled under its rider, at the rider's scale.
        if (GameObject* sled = FindChild("Sled Mount", "Mount"))
        {
            // Changed after Sheets has given this object its picture; only its size and place are
            // set here.
            sled->GetTransformPtr()->SetLocalScale(Vector3f(2.2f, 2.2f, 1.0f));
            sled->GetTransformPtr()->SetLocalPosition(Vector3f(0.0f, 0.1f, 0.0f));
        }
        return true;
    }

    static ProceduralQuadMesh* QuadOf(GameObject* gameObject)
    {
        if (gameObject == nullptr)
            return nullptr;
        // Native instances sit behind script components, so each component is first tested for
        // being one and then for what it carries. The first match wins, and null means there is
        // none.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(i)))
                if (auto* quad = dynamic_cast<ProceduralQuadMesh*>(behaviour->GetInstance()))
                    return quad;
        return nullptr;
    }

    static AnimatedQuadSprite* SpriteOf(GameObject* gameObject)
    {
        if (gameObject == nullptr)
            return nullptr;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(i)))
                if (auto* sprite = dynamic_cast<AnimatedQuadSprite*>(behaviour->GetInstance()))
                    return sprite;
        return nullptr;
    }

    bool Objects()
    {
        // One sheet and one material for all the placements; each quad picks its cell by
        // rectangle.
        Texture2D* texture = MakeTexture(PaintWorldArtImage(WorldArtImage::WorldObjectSheet), true);
        Material* material = texture != nullptr ? NewMaterial("World Object Art", *texture) : nullptr;
        // Fetched once, before the loop, and shared by the quads.
        MonoScript* script =
            material != nullptr ? SharedScript(m_Session, m_Scripts, m_Shared, "ProceduralQuadMesh") : nullptr;
        if (script == nullptr)
            return false;
        for (const WorldArtPlacement& placement : GetWorldArtPlacements())
        {
            // A name in the table without a prefab in the file fails the whole step, so table and
            // prefabs must be kept in line.
            GameObject* prefab = FindObjectNamed(m_Shared, placement.prefab);
            // Band relies on this ending: it finds the quad made here for "Pursuit Visual" as
            // "Pursuit Visual Art".
            const std::string name = std::string(placement.prefab) + " Art";
            // Slightly in front of the slope's plane, so the blended quad is not hidden by the face it stands on.
            GameObject* child = prefab != nullptr ? m_Assembly.NewChild(name.c_str(), *prefab,
                                                                        Vector3f(placement.x, placement.y, -0.2f))
                                                  : nullptr;
            auto* filter = m_Session.Create<MeshFilter>();
            auto* renderer = m_Session.Create<MeshRenderer>();
            if (child == nullptr || filter == nullptr || renderer == nullptr)
                return false;
            child->GetTransformPtr()->SetLocalScale(Vector3f(placement.width, placement.height, 1.0f));
            // The slot has to exist before a material can be put in it.
            renderer->SetMaterialCount(1);
            renderer->SetMaterialAt(0, PPtr<Material>(material));
            // Filter, renderer, then quad: GetWorldArtAssetClasses lists the components in this
            // order, so the calls cannot be swapped on their own.
            m_Assembly.AddComponent(*child, *filter);
            m_Assembly.AddComponent(*child, *renderer);
            auto* quad = m_Assembly.AddBehaviour<ProceduralQuadMesh>(*child, *script);
            if (quad == nullptr)
                return false;
            // In pixels of the sheet: the coin, at column 3 and row 0, starts at three cell widths
            // and 0.
            quad->uvRect = ZorvaEngine::Rect(static_cast<float>(placement.column * kWorldArtCell),
                                             static_cast<float>(placement.row * kWorldArtCell),
                                             static_cast<float>(kWorldArtCell), static_cast<float>(kWorldArtCell));
            // Last, once the child has its components and its cell is set.
            m_Assembly.Finish(*child, m_Shared);
        }
        return true;
    }

    // The bounce pad's mesh shows its own surface instead of the panel atlas's cells.
    bool Pad()
    {
        MeshRenderer* renderer = RendererOf(FindObjectNamed(m_Shared, "Bounce Pad"));
        Texture2D* texture =
            renderer != nullptr ? MakeTexture(PaintWorldArtImage(WorldArtImage::BouncePad), true) : nullptr;
        // Each step passes null on when the one before it failed, so one test of the last result
        // covers the whole chain. Nothing is added to the file if the pad's renderer is missing.
        Material* material = texture != nullptr ? NewMaterial("Bounce Pad", *texture) : nullptr;
        if (material == nullptr)
            return false;
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        return true;
    }

    // The pursuing hazard's band keeps its opaque material and colour, over a texture of tumbling snow; its head
    // shows the rolling cloud of its own texture.
    bool Band()
    {
        // Made by Objects, so this step must run after it.
        GameObject* head = FindChild("Pursuit Visual", "Pursuit Visual Art");
        MeshRenderer* headRenderer = RendererOf(head);
        Texture2D* headTexture =
            headRenderer != nullptr ? MakeTexture(PaintWorldArtImage(WorldArtImage::AvalancheHead), true) : nullptr;
        Material* headMaterial = headTexture != nullptr ? NewMaterial("Avalanche Head", *headTexture) : nullptr;
        // The head is treated as a failure if its quad is missing, because its rectangle has to
        // change along with its material.
        ProceduralQuadMesh* quad = headMaterial != nullptr ? QuadOf(head) : nullptr;
        if (quad == nullptr)
            return false;
        headRenderer->SetMaterialAt(0, PPtr<Material>(headMaterial));
        // Objects pointed this quad at a cell of the object sheet. Its new texture is one whole
        // picture of 256 by 256, so the old rectangle would show just a part of it.
        quad->uvRect = ZorvaEngine::Rect(0.0f, 0.0f, 256.0f, 256.0f);
        // An existing material, changed in place. Dress is avoided here because it would also
        // replace the shader and the colour.
        Material* material = Find<Material>("Pursuit Band");
        // The head's objects have been added by now, which puts the band's texture last in the
        // class list.
        Texture2D* texture =
            material != nullptr ? MakeTexture(PaintWorldArtImage(WorldArtImage::AvalancheBand), false) : nullptr;
        if (texture == nullptr)
            return false;
        Lumaquill::ZorvaTexEnv mainTexture;
        mainTexture.m_Texture = texture->GetInstanceID();
        material->GetSavedProperties().m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
        return true;
    }

    // The line and trail renderers written without a material (the slope's trails, the snowball's trail, the
    // skimmer's) draw in their vertex colours, blended, instead of the missing material's black.
    bool Trails(Shader& toolkit)
    {
        // Has no texture or colour of its own; it is there to carry the shader.
        auto* material = m_Session.Create<Material>();
        if (material == nullptr)
            return false;
        material->SetName("World Trail");
        material->SetShader(&toolkit);
        m_Shared.Add(*material);
        // Runs over the whole shared file, so line and trail renderers added by other builders are
        // reached, provided they were added earlier.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
        {
            auto* renderer = dynamic_cast<Renderer*>(entry.object);
            if (renderer == nullptr ||
                (renderer->GetClassID() != LineRenderer::kClassID && renderer->GetClassID() != TrailRenderer::kClassID))
                continue;
            // A renderer without slots gets one first; the test after it then sees an empty slot.
            if (renderer->GetMaterialCount() == 0)
                renderer->SetMaterialCount(1);
            // An instance ID of 0 means that no material was set. A renderer that has one keeps
            // it.
            if (renderer->GetMaterial(0).GetInstanceID() == 0)
                renderer->SetMaterialAt(0, PPtr<Material>(material));
        }
        // The trail lines fade out behind what leaves them: snow white, the flames orange.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
        {
            auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
            auto* trail = behaviour != nullptr ? dynamic_cast<TrailLine*>(behaviour->GetInstance()) : nullptr;
            if (trail == nullptr)
                continue;
            // A search that may match only at position 0, in other words a test for names that
            // begin with "Flame".
            const bool flame = std::string(behaviour->GetName()).rfind("Flame", 0) == 0;
            // The start is nearly opaque and the end has alpha 0, so the line thins out along its
            // length. The blended material above is what makes that visible.
            trail->startColor =
                flame ? ZorvaEngine::Color(1.0f, 0.6f, 0.1f, 0.9f) : ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 0.8f);
            trail->endColor =
                flame ? ZorvaEngine::Color(1.0f, 0.3f, 0.0f, 0.0f) : ZorvaEngine::Color(0.85f, 0.92f, 1.0f, 0.0f);
        }
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Shared;
    // Made from the same session and scripts; Objects uses it to build the child quads.
    ContentAssembly m_Assembly;
    // Not owned, and null until Build sets it.
    Shader* m_Transparent = nullptr;
};
} // namespace

AtlasImage PaintWorldArtImage(WorldArtImage image)
{
    // Without a default case, so the compiler can warn when a new image has no painter.
    switch (image)
    {
    case WorldArtImage::Cloud:
        return Cloud();
    case WorldArtImage::FarHill:
        return FarHill();
    case WorldArtImage::DistantPine:
        return DistantPine();
    case WorldArtImage::SkierSheet:
        // This value gives the small 128 by 64 atlas, with its lower row turned; the 512 by 512
        // sheet of figures comes from SkierPoses, although its function is called SkierSheet.
        return Sheet("Sprite Atlas", &PaintSkier, true);
    case WorldArtImage::SkierPoses:
        return SkierSheet();
    case WorldArtImage::SnowballSheet:
        return Sheet("Snowball Sheet", &PaintSnowball, false);
    case WorldArtImage::JellySheet:
        return Sheet("Jelly Sheet", &PaintJelly, false);
    case WorldArtImage::WingSheet:
        return Sheet("Wing Sheet", &PaintWing, false);
    case WorldArtImage::SledSheet:
        return Sheet("Sled Sheet", &PaintSled, false);
    case WorldArtImage::SerpentSheet:
        return Sheet("Serpent Sheet", &PaintScales, false);
    case WorldArtImage::WolfSheet:
        return Sheet("Wolf Sheet", &PaintWolf, false);
    case WorldArtImage::PenguinSheet:
        return Sheet("Penguin Sheet", &PaintPenguin, false);
    case WorldArtImage::DucklingSheet:
        // The small lambda fixes the colours and the size, as Sheet passes a painter and a frame
        // and nothing else.
        return Sheet(
            "Duckling Sheet", [](Painter& p, int frame) { PaintDuck(p, frame, kGold, kGold, 0.7f); }, false);
    case WorldArtImage::DuckSheet:
        return Sheet(
            "Duck Sheet",
            [](Painter& p, int frame) {
                PaintDuck(p, frame, {235, 225, 205, 255}, {40, 130, 70, 255}, 1.1f);
            },
            false);
    case WorldArtImage::BirdSheet:
        return Sheet(
            "Bird Sheet",
            [](Painter& p, int frame) {
                PaintBird(p, frame, {70, 130, 220, 255}, {40, 80, 170, 255}, false);
            },
            false);
    case WorldArtImage::OwlSheet:
        return Sheet(
            "Owl Sheet",
            [](Painter& p, int frame) {
                PaintBird(p, frame, {150, 105, 65, 255}, {110, 75, 45, 255}, true);
            },
            false);
    case WorldArtImage::BouncePad:
        return BouncePad();
    case WorldArtImage::AvalancheBand:
        return AvalancheBand();
    case WorldArtImage::AvalancheHead:
        return AvalancheHead();
    case WorldArtImage::WorldObjectSheet:
        return WorldObjectSheet();
    }
    // Reached only by a value outside the enumeration; the result is an empty image.
    return AtlasImage();
}

const std::vector<WorldArtPlacement>& GetWorldArtPlacements()
{
    // Sizes in world units (the skier stands about a unit and a half); the quads' centres sit so that their
    // lower edge meets the ground the spawn sets place the prefab above.
    // clang-format off
    static const std::vector<WorldArtPlacement> placements = {
        {"Rock", 0, 0, 2.0f, 2.0f, 0.0f, 0.5f},
        {"Snow Rock", 1, 0, 2.0f, 2.0f, 0.0f, 1.0f},
        {"Snow Tree", 2, 0, 3.0f, 3.5f, 0.0f, 1.75f},
        {"Coin", 3, 0, 1.0f, 1.0f, 0.0f, 0.0f},
        {"Star", 4, 0, 1.3f, 1.3f, 0.0f, 0.0f},
        {"Bonus Star", 5, 0, 1.3f, 1.3f, 0.0f, 0.0f},
        {"Power Ring", 6, 0, 3.0f, 3.0f, 0.0f, 0.0f},
        {"Magnet", 7, 0, 1.4f, 1.4f, 0.0f, 0.0f},
        {"Fence", 0, 1, 3.0f, 2.0f, 0.0f, 0.5f},
        {"Broken Fence", 1, 1, 3.0f, 2.0f, 0.0f, 0.5f},
        {"Door Leaf", 2, 1, 2.0f, 3.0f, 0.0f, 1.0f},
        {"Broken Door", 3, 1, 2.0f, 3.0f, 0.0f, 1.0f},
        {"Snow Gate", 4, 1, 3.0f, 3.0f, 0.0f, 1.0f},
        {"Badge", 5, 1, 1.2f, 1.2f, 0.0f, 0.0f},
        {"Bell", 6, 1, 1.2f, 1.2f, 0.0f, 0.0f},
        {"Door Sparkle", 7, 1, 1.5f, 1.5f, 0.0f, 1.0f},
        {"Ice Sheet", 0, 2, 3.0f, 3.0f, 0.0f, 0.0f},
        {"Snow Drift", 1, 2, 3.0f, 3.0f, 0.0f, 0.0f},
        {"Cold Air", 2, 2, 4.0f, 4.0f, 0.0f, 0.0f},
        {"Sled Stand", 3, 2, 3.0f, 3.0f, 0.0f, 1.0f},
        {"Crashed Sled", 4, 2, 2.0f, 2.0f, 0.0f, 0.0f},
        {"Log Hurdle", 5, 2, 3.0f, 3.0f, 1.0f, 1.0f},
        {"Booster", 6, 2, 6.0f, 3.0f, 0.0f, 1.0f},
        {"Coin Rail", 7, 2, 8.0f, 3.0f, 0.0f, 1.0f},
        {"Welcome Sign", 0, 3, 4.0f, 4.0f, 0.0f, 2.0f},
        {"Icicle", 1, 3, 1.5f, 1.5f, 0.0f, -0.75f},
        {"Pursuit Visual", 2, 3, 18.0f, 18.0f, -3.0f, 7.0f},
        {"Sled Hut", 3, 3, 4.0f, 4.0f, 0.0f, 1.5f},
        {"Serpent Nest", 4, 3, 3.0f, 3.0f, 0.0f, 1.0f},
        {"Sled Crate", 5, 3, 1.0f, 1.0f, 0.0f, 0.0f},
        {"Sled Remains", 6, 3, 2.0f, 2.0f, 0.0f, 0.0f},
        {"Updraft Zone", 7, 3, 12.0f, 30.0f, 0.0f, 15.0f},
        {"Hazard Debris", 0, 4, 2.0f, 2.0f, 0.0f, 0.0f},
        {"Chain Sled", 1, 4, 2.0f, 2.0f, 0.0f, 0.0f},
        {"Jelly Debris", 2, 4, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    // clang-format on
    return placements;
}

// The class of each object the builder adds, in the order it adds them: 212 entries with the
// present tables. It is written by hand beside the builder, so a step that gains, loses or moves
// an object must be changed here as well.
const std::vector<int>& GetWorldArtAssetClasses()
{
    // The lambda runs once, on the first call, and later calls return the same list.
    static const std::vector<int> classes = []
    {
        // The three backdrop textures; each form sheet's texture and material; the object sheet and its
        // material; then each placement's child quad (object, transform, filter, renderer, quad).
        std::vector<int> all = {kTX, kTX, kTX};
        // The count comes from the table, so a new sheet row lengthens the list by itself; the
        // placements below work the same way.
        for (size_t i = 0; i < std::size(kSheetUses); ++i)
            all.insert(all.end(), {kTX, kMT});
        // The skier's sheet and its material.
        all.insert(all.end(), {kTX, kMT});
        all.insert(all.end(), {kTX, kMT});
        // Five entries for each quad, in the order in which its object, transform and components
        // are written.
        for (size_t i = 0; i < GetWorldArtPlacements().size(); ++i)
            all.insert(all.end(), {kGO, kT, kMF, kMR, kMB});
        // The bounce pad's texture and material, the trails' material, the avalanche head's texture and material,
        // the pursuit band's texture.
        all.insert(all.end(), {kTX, kMT, kMT, kTX, kMT, kTX});
        return all;
    }();
    return classes;
}

bool AddWorldArtContent(ContentSession& session, ContentScripts& scripts, ContentFile& shared0,
                        const ContentFile& defaultResources)
{
    // May be null; it is tested together with the other shader before anything is built.
    Shader* transparent = FindTransparentWorldShader(defaultResources);
    Shader* toolkit = nullptr;
    // Runs to the end without stopping, so if several shaders carry the name, the last one is
    // used.
    for (const ContentFile::Entry& entry : defaultResources.GetObjects())
        if (auto* shader = dynamic_cast<Shader*>(entry.object);
            shader != nullptr && std::strcmp(shader->NamedObject::GetName(), Toolkit::DefaultTextureShaderName) == 0)
            toolkit = shader;
    // Both shaders are required, and the test comes first, so a missing one leaves the shared file
    // as it was.
    return transparent != nullptr && toolkit != nullptr &&
           WorldArtBuilder(session, scripts, shared0).Build(*transparent, *toolkit);
}
