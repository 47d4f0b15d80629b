/*
 * Paints the shop's item pictures and tile cards from shapes described in code, and stores the
 * pictures as textures. A picture is a list of shapes, back to front, each a signed distance
 * function with a bounding rectangle and a colour; Paint samples that list into an RGBA image of
 * whatever size is asked for. PictureTextures lists the names and sizes, PaintPicture turns a name
 * into an image, and AddItemPictures joins the two: it paints each listed texture in two sizes,
 * adds it to the shared assets and registers its path with the main data's resource manager.
 */
#include "Tools/ContentBuilder/ShopArtContent.h"

#include "Game/Flow/GameConstants.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
// ---- Shapes: signed distances in unit coordinates (0 to 1 across the picture, y downwards), inside < 0.

// A rectangle outside which a distance is positive: painting evaluates a shape only near it. Empty when
// x0 > x1 or y0 > y1.
struct Bounds
{
    float x0, y0, x1, y1;
};

// A shape as a function plus the rectangle that holds all its points with distance 0 or less. The
// bounds may be too large, which only costs time, but where they are too small Paint cuts the
// shape off.
struct Distance
{
    std::function<float(float x, float y)> at;
    Bounds bounds;

    float operator()(float x, float y) const { return at(x, y); }
};

// The place in a list is the depth: a shape hides those before it. With outlined set, the rim
// inside the edge takes a darker tone of the same colour.
struct Shape
{
    Distance distance;
    uint32_t colour; // RGBA
    bool outlined = true;
};

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

Bounds Around(float cx, float cy, float hx, float hy)
{
    return {cx - hx, cy - hy, cx + hx, cy + hy};
}

Distance Circle(float cx, float cy, float r)
{
    return {[=](float x, float y) { return Length(x - cx, y - cy) - r; }, Around(cx, cy, r, r)};
}

// The band runs from r - halfWidth to r + halfWidth, since the distance is measured from the
// circle line and not from the centre.
Distance Ring(float cx, float cy, float r, float halfWidth)
{
    return {[=](float x, float y) { return std::fabs(Length(x - cx, y - cy) - r) - halfWidth; },
            Around(cx, cy, r + halfWidth, r + halfWidth)};
}

// The rounding is taken out of the half extents, so a radius does not enlarge the box. With hx =
// hy = 0.46 and radius 0.1, the point 0.46 right of the centre has qx = 0.1 and qy = -0.36, which
// gives 0.1 + 0 - 0.1 = 0, exactly on the edge.
Distance Box(float cx, float cy, float hx, float hy, float radius = 0.0f)
{
    return {[=](float x, float y)
            {
                const float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
                return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            Around(cx, cy, hx, hy)};
}

// A line from a to b thickened by r, with round ends. The two ends must differ, because the
// projection divides by the squared length between them.
Distance Capsule(float ax, float ay, float bx, float by, float r)
{
    return {[=](float x, float y)
            {
                const float vx = bx - ax, vy = by - ay;
                // The clamp holds the nearest point on the segment; without it the shape would run
                // on as an endless strip.
                const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
                return Length(x - (ax + t * vx), y - (ay + t * vy)) - r;
            },
            {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}};
}

// A convex polygon, its corners in either turning order: inside, every edge turns the way the polygon does.
Distance Polygon(std::vector<std::pair<float, float>> corners)
{
    // Twice the signed area by the shoelace formula; only its sign is used. The corners (0,0),
    // (1,0), (0,1) sum to 1, and the reverse order to -1.
    float area = 0.0f;
    Bounds bounds = {corners[0].first, corners[0].second, corners[0].first, corners[0].second};
    for (size_t i = 0; i < corners.size(); ++i)
    {
        area += corners[i].first * corners[(i + 1) % corners.size()].second -
                corners[(i + 1) % corners.size()].first * corners[i].second;
        bounds = {std::min(bounds.x0, corners[i].first), std::min(bounds.y0, corners[i].second),
                  std::max(bounds.x1, corners[i].first), std::max(bounds.y1, corners[i].second)};
    }
    const float turn = area < 0.0f ? -1.0f : 1.0f;
    struct Edge
    {
        float ax, ay, ex, ey, length;
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const auto& [ax, ay] = corners[i];
        const auto& [bx, by] = corners[(i + 1) % corners.size()];
        // Neighbouring corners must differ, since the distance is divided by this length.
        edges.push_back({ax, ay, bx - ax, by - ay, Length(bx - ax, by - ay)});
    }
    return {[edges = std::move(edges), turn](float x, float y)
            {
                // The largest of the signed distances to the edge lines decides, so a point is
                // inside only when it lies on the inner side of every edge. Beyond a corner the
                // value is smaller than the true distance, but its sign is still right, and
                // painting needs no more than that outside.
                float d = -1e9f;
                for (const Edge& e : edges)
                    d = std::max(d, -turn * (e.ex * (y - e.ay) - e.ey * (x - e.ax)) / e.length);
                return d;
            },
            bounds};
}

// The overlap of two shapes. When their rectangles do not meet, the bounds come out reversed,
// which SpanOf reads as empty.
Distance Both(Distance a, Distance b)
{
    const Bounds bounds = {std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                           std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[a = std::move(a.at), b = std::move(b.at)](float x, float y) { return std::max(a(x, y), b(x, y)); },
            bounds};
}

// The union of two shapes, used to build outlines that are not convex from convex parts. Where the
// parts barely overlap, both distances are near 0, so an outlined shape shows its outline along
// that seam too.
Distance Either(Distance a, Distance b)
{
    const Bounds bounds = {std::min(a.bounds.x0, b.bounds.x0), std::min(a.bounds.y0, b.bounds.y0),
                           std::max(a.bounds.x1, b.bounds.x1), std::max(a.bounds.y1, b.bounds.y1)};
    return {[a = std::move(a.at), b = std::move(b.at)](float x, float y) { return std::min(a(x, y), b(x, y)); },
            bounds};
}

// Cutting away can only make a shape smaller, so the bounds of a still hold. Only the function is
// moved out of a, which leaves a.bounds valid to read afterwards.
Distance Without(Distance a, Distance b)
{
    return {[a = std::move(a.at), b = std::move(b.at)](float x, float y) { return std::max(a(x, y), -b(x, y)); },
            a.bounds};
}

// ---- Painting

constexpr float kOutline = 0.028f; // outline width in unit coordinates
constexpr int kSamples = 4;        // per axis and pixel

// Scales red, green and blue and leaves alpha as it is. The clamp matters for factors above 1: a
// channel of 255 would otherwise spill into the next one when shifted back.
uint32_t Scaled(uint32_t rgba, float factor)
{
    const auto part = [&](int shift)
    { return static_cast<uint32_t>(std::clamp(static_cast<float>((rgba >> shift) & 0xFFu) * factor, 0.0f, 255.0f)); };
    return (part(24) << 24) | (part(16) << 16) | (part(8) << 8) | (rgba & 0xFFu);
}

// The colour of a point of the shape: its outline, or its fill lit from above.
uint32_t ShadeAt(const Shape& shape, float d, float y)
{
    // The outline lies inside the edge, where the distance is between -0.028 and 0. A part nowhere
    // deeper than that is outline throughout, so thin marks such as the night stars, 0.018 in
    // radius, keep their colour by not being outlined.
    if (shape.outlined && d > -kOutline)
        return Scaled(shape.colour, 0.42f);
    // The factor falls from 1.16 at the top of the picture through 1 at y = 0.5 to 0.84 at the
    // bottom. It follows the height in the picture, not in the shape.
    return Scaled(shape.colour, 1.16f - 0.32f * y);
}

// The pixels whose samples may fall inside the shape: [first, last] on each axis, empty when first > last.
// The margin keeps the rounding of the distances (about 1e-7) from ever letting a skipped sample count.
struct PixelSpan
{
    int x0, y0, x1, y1;
};

PixelSpan SpanOf(const Bounds& bounds, int size)
{
    constexpr float kMargin = 1e-3f;
    const auto first = [&](float u) { return std::max(static_cast<int>(std::floor((u - kMargin) * size)), 0); };
    const auto last = [&](float u) { return std::min(static_cast<int>(std::floor((u + kMargin) * size)), size - 1); };
    if (bounds.x0 > bounds.x1 || bounds.y0 > bounds.y1)
        return {0, 0, -1, -1};
    return {first(bounds.x0), first(bounds.y0), last(bounds.x1), last(bounds.y1)};
}

// Every pixel takes 16 samples, whose average smooths the edges. The spans share their indices
// with the shapes and only rule out work; the distance decides what is covered.
AtlasImage Paint(const std::string& name, int size, const std::vector<Shape>& shapes)
{
    AtlasImage image = AtlasImage::Filled(name.c_str(), size, size, 0);
    std::vector<PixelSpan> spans;
    for (const Shape& shape : shapes)
        spans.push_back(SpanOf(shape.distance.bounds, size));
    // The shapes near the pixel, in painting order: a later shape covers an earlier one.
    std::vector<const Shape*> near;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
        {
            near.clear();
            for (size_t i = 0; i < shapes.size(); ++i)
                if (px >= spans[i].x0 && px <= spans[i].x1 && py >= spans[i].y0 && py <= spans[i].y1)
                    near.push_back(&shapes[i]);
            if (near.empty())
                continue; // clear, as filled
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                {
                    // The samples sit at the middle of quarter pixels, at offsets 0.125, 0.375,
                    // 0.625 and 0.875.
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / size;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / size;
                    // The topmost shape that covers the sample gives its colour.
                    uint32_t colour = 0;
                    // The walk is from back to front of the list and stops at the first hit, so
                    // shapes do not blend within a sample: a translucent one would hide what is
                    // below it. A distance of exactly 0 counts as covered.
                    for (auto shape = near.rbegin(); shape != near.rend(); ++shape)
                        if (const float d = (*shape)->distance(x, y); d <= 0.0f)
                        {
                            colour = ShadeAt(**shape, d, y);
                            break;
                        }
                    const float alpha = static_cast<float>(colour & 0xFFu) / 255.0f;
                    // Weighting by alpha keeps uncovered samples, which are black, from darkening
                    // the colour of an edge pixel.
                    sum[0] += static_cast<float>(colour >> 24) * alpha;
                    sum[1] += static_cast<float>((colour >> 16) & 0xFFu) * alpha;
                    sum[2] += static_cast<float>((colour >> 8) & 0xFFu) * alpha;
                    sum[3] += alpha;
                }
            uint8_t* p = image.At(px, py);
            // Straight colour: the covered samples' average colour, their share as alpha.
            for (int c = 0; c < 3; ++c)
                p[c] = sum[3] > 0.0f ? static_cast<uint8_t>(std::lround(sum[c] / sum[3])) : 0;
            // With opaque shapes, 8 covered samples of 16 give 8 * 255 / 16 = 127.5, rounded to
            // 128.
            p[3] = static_cast<uint8_t>(std::lround(sum[3] * 255.0f / (kSamples * kSamples)));
        }
    return image;
}

// A round backdrop behind a picture: a pale disc.
Shape Backdrop(uint32_t colour)
{
    return {Circle(0.5f, 0.5f, 0.46f), colour};
}

// The question mark of the fallback picture and the mystery box, centred on (cx, cy), `s` high.
std::vector<Shape> QuestionMark(float cx, float cy, float s, uint32_t colour)
{
    // All measures are shares of s, so the mark scales as a whole. The box bites into the lower
    // left of the ring to leave a hook, the capsule carries it down, and the dot is a shape of its
    // own.
    const float r = 0.2f * s, w = 0.075f * s;
    const Distance hook =
        Without(Ring(cx, cy - 0.2f * s, r, w), Box(cx - 0.5f * r, cy - 0.1f * s, 0.5f * r, 0.12f * s));
    const Distance stem = Capsule(cx, cy - 0.02f * s, cx, cy + 0.08f * s, w);
    return {{Either(hook, stem), colour}, {Circle(cx, cy + 0.3f * s, 1.2f * w), colour}};
}

// One scene in two palettes, painted from the sky forward: sun or moon, far and near mountain with
// their snow caps, the snowy ground over the mountains' feet, then the pines.
std::vector<Shape> Landscape(bool night)
{
    const Distance card = Box(0.5f, 0.5f, 0.46f, 0.46f, 0.1f);
    // Captures card by reference, but Both takes copies, so the returned shapes do not depend on
    // this local.
    const auto inCard = [&](Distance d) { return Both(card, d); };
    std::vector<Shape> shapes = {{card, night ? 0x25336EFFu : 0x7CC4FFFFu}};
    if (night)
    {
        // A second circle, shifted up and to the right, cuts the moon to a crescent.
        shapes.push_back({Without(Circle(0.72f, 0.27f, 0.1f), Circle(0.77f, 0.23f, 0.085f)), 0xF6F0C4FFu});
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.22f, 0.2f}, {0.4f, 0.14f}, {0.55f, 0.3f}})
            shapes.push_back({Circle(x, y, 0.018f), 0xFFFFFFFFu, false});
    }
    else
        shapes.push_back({Circle(0.73f, 0.27f, 0.1f), 0xFFD94AFFu});
    const uint32_t far = night ? 0x4A5A8CFFu : 0x8FA6C8FFu;
    const uint32_t near = night ? 0x3C4C7AFFu : 0x7890B8FFu;
    const uint32_t snow = night ? 0xC8D4F0FFu : 0xF6FAFFFFu;
    shapes.push_back({inCard(Polygon({{0.06f, 0.82f}, {0.4f, 0.3f}, {0.74f, 0.82f}})), far});
    // The cap's lower corners follow the slopes of the mountain: at y = 0.44 its left side is at
    // 0.4 - 0.34 * 0.14 / 0.52, about 0.31. When a peak moves, its cap must move with it.
    shapes.push_back({inCard(Polygon({{0.31f, 0.44f}, {0.4f, 0.3f}, {0.49f, 0.44f}})), snow, false});
    shapes.push_back({inCard(Polygon({{0.42f, 0.82f}, {0.68f, 0.42f}, {0.96f, 0.82f}})), near});
    shapes.push_back({inCard(Polygon({{0.6f, 0.54f}, {0.68f, 0.42f}, {0.76f, 0.54f}})), snow, false});
    shapes.push_back({inCard(Polygon({{0.0f, 0.74f}, {1.0f, 0.66f}, {1.0f, 1.0f}, {0.0f, 1.0f}})), snow});
    const uint32_t pine = night ? 0x1E5A46FFu : 0x2E8B57FFu;
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.2f, 0.8f}, {0.83f, 0.74f}})
    {
        shapes.push_back({Box(x, y + 0.05f, 0.015f, 0.04f), 0x6B4226FFu});
        // The pines lie wholly inside the card, so they need no clipping; one moved towards the
        // border would.
        shapes.push_back({Polygon({{x - 0.08f, y + 0.03f}, {x, y - 0.16f}, {x + 0.08f, y + 0.03f}}), pine});
    }
    return shapes;
}

// The order of the parts carries the overlaps: legs and pole come before the jacket, the arm after
// the body, and the cap and goggles after the head. The cap is the upper half of a circle, cut by
// a box that ends at the circle's centre, y = 0.22.
std::vector<Shape> Skier()
{
    const Distance disc = Circle(0.5f, 0.5f, 0.46f);
    const uint32_t jacket = 0xE8553AFFu;
    return {
        Backdrop(0xBFE3FFFFu),
        {Both(disc, Polygon({{0.0f, 0.8f}, {1.0f, 0.6f}, {1.0f, 1.0f}, {0.0f, 1.0f}})), 0xF6FAFFFFu},
        {Capsule(0.18f, 0.82f, 0.84f, 0.68f, 0.026f), 0xD83A3AFFu},
        {Capsule(0.46f, 0.74f, 0.5f, 0.56f, 0.05f), 0x2C3E78FFu},
        {Capsule(0.6f, 0.71f, 0.57f, 0.55f, 0.05f), 0x2C3E78FFu},
        {Capsule(0.3f, 0.52f, 0.22f, 0.78f, 0.014f), 0x5A5F6AFFu},
        {Capsule(0.53f, 0.52f, 0.5f, 0.36f, 0.1f), jacket},
        {Capsule(0.46f, 0.42f, 0.31f, 0.53f, 0.035f), jacket},
        {Circle(0.5f, 0.24f, 0.08f), 0xF2C29BFFu},
        {Both(Circle(0.5f, 0.22f, 0.082f), Box(0.5f, 0.16f, 0.1f, 0.06f)), 0x3C78DCFFu},
        {Circle(0.5f, 0.13f, 0.032f), 0xFFFFFFFFu},
        {Box(0.535f, 0.255f, 0.05f, 0.02f, 0.01f), 0x3A3F55FFu},
    };
}

std::vector<Shape> SpeedUpgrade()
{
    std::vector<Shape> shapes = {Backdrop(0x3C78DCFFu)};
    for (float y : {0.36f, 0.5f, 0.64f})
        shapes.push_back({Capsule(0.14f, y, 0.3f, y, 0.022f), 0xFFFFFFFFu, false});
    // The zigzag is not convex, so it is joined from two triangles that overlap in the middle.
    const Distance bolt = Either(Polygon({{0.6f, 0.12f}, {0.32f, 0.56f}, {0.56f, 0.52f}}),
                                 Polygon({{0.44f, 0.46f}, {0.7f, 0.42f}, {0.42f, 0.9f}}));
    shapes.push_back({bolt, 0xFFE14AFFu});
    return shapes;
}

std::vector<Shape> Magnet()
{
    const uint32_t red = 0xE03C3CFFu, steel = 0xD8DEE8FFu;
    // The box keeps the half of the ring above its centre at y = 0.46. The ring's left band then
    // spans x from 0.5 - 0.31 = 0.19 to 0.5 - 0.13 = 0.37, which is exactly the width of the left
    // leg, 0.28 ± 0.09.
    const Distance arch = Both(Ring(0.5f, 0.46f, 0.22f, 0.09f), Box(0.5f, 0.3f, 0.4f, 0.16f));
    const Distance legs = Either(Box(0.28f, 0.56f, 0.09f, 0.11f), Box(0.72f, 0.56f, 0.09f, 0.11f));
    return {
        Backdrop(0xFFE4DCFFu),
        {Either(arch, legs), red},
        {Box(0.28f, 0.71f, 0.09f, 0.06f, 0.015f), steel},
        {Box(0.72f, 0.71f, 0.09f, 0.06f, 0.015f), steel},
    };
}

std::vector<Shape> MysteryBox()
{
    const uint32_t box = 0x8E5BD6FFu, lid = 0x7446BEFFu, gold = 0xFFC83CFFu;
    // The bow's loops come before the lid, which hides their lower ends; the ribbon comes after
    // box and lid and crosses both.
    std::vector<Shape> shapes = {
        Backdrop(0xEDE2FFFFu),
        {Circle(0.41f, 0.25f, 0.075f), gold},
        {Circle(0.59f, 0.25f, 0.075f), gold},
        {Box(0.5f, 0.62f, 0.3f, 0.22f, 0.03f), box},
        {Box(0.5f, 0.38f, 0.34f, 0.075f, 0.03f), lid},
        {Box(0.5f, 0.55f, 0.05f, 0.25f), gold},
    };
    for (const Shape& shape : QuestionMark(0.5f, 0.62f, 0.34f, 0xFFFFFFFFu))
        shapes.push_back(shape);
    return shapes;
}

std::vector<Shape> Coins()
{
    std::vector<Shape> shapes = {Backdrop(0xFFF3CCFFu)};
    // The coins overlap, so the lower two, listed later, lie in front of the upper one.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.5f, 0.38f}, {0.35f, 0.62f}, {0.65f, 0.62f}})
    {
        shapes.push_back({Circle(x, y, 0.18f), 0xF5C542FFu});
        shapes.push_back({Ring(x, y, 0.11f, 0.018f), 0xC8961EFFu, false});
    }
    return shapes;
}

// The crown and the point share the edge at y = 0.4, where both distances are 0, so the outline
// also runs across the gem there. The two facets are painted over it without outlines.
std::vector<Shape> Gem()
{
    return {
        Backdrop(0xDDF7E8FFu),
        {Either(Polygon({{0.28f, 0.4f}, {0.4f, 0.24f}, {0.6f, 0.24f}, {0.72f, 0.4f}}),
                Polygon({{0.28f, 0.4f}, {0.72f, 0.4f}, {0.5f, 0.82f}})),
         0x3CC878FFu},
        {Polygon({{0.42f, 0.4f}, {0.58f, 0.4f}, {0.5f, 0.76f}}), 0x7BE8AEFFu, false},
        {Polygon({{0.42f, 0.27f}, {0.5f, 0.27f}, {0.44f, 0.37f}}), 0xE6FFF0FFu, false},
    };
}

// A rank's badge: a gold six-pointed star on pale blue.
std::vector<Shape> RankBadge()
{
    const uint32_t gold = 0xFFC83CFFu;
    return {
        Backdrop(0xDCE6FFFFu),
        {Either(Polygon({{0.5f, 0.16f}, {0.8f, 0.68f}, {0.2f, 0.68f}}),
                Polygon({{0.5f, 0.84f}, {0.2f, 0.32f}, {0.8f, 0.32f}})),
         gold},
    };
}

std::vector<Shape> Unknown()
{
    std::vector<Shape> shapes = {Backdrop(0xB8C0CCFFu)};
    for (const Shape& shape : QuestionMark(0.5f, 0.5f, 0.62f, 0xFFFFFFFFu))
        shapes.push_back(shape);
    return shapes;
}

// The shapes come from a plain function without arguments, built anew on each call; Landscape
// takes one, so it is reached through the two small wrappers below.
struct Picture
{
    const char* name; // the picture name; the fallback's texture name is its own
    std::vector<Shape> (*shapes)();
};

std::vector<Shape> AlpineShapes()
{
    return Landscape(false);
}
std::vector<Shape> NightShapes()
{
    return Landscape(true);
}

const Picture kPictures[] = {
    {shopart::kClassicSkierPicture, &Skier},  {shopart::kAlpinePicture, &AlpineShapes},
    {shopart::kNightPicture, &NightShapes},   {shopart::kSpeedPicture, &SpeedUpgrade},
    {shopart::kMagnetPicture, &Magnet},       {shopart::kMysteryBoxPicture, &MysteryBox},
    {shopart::kCoinPackPicture, &Coins},      {shopart::kGemPackPicture, &Gem},
    {shopart::kRankBadgePicture, &RankBadge},
};

std::string TextureNameOf(const char* pictureName)
{
    return std::string(pictureName) + Tumblecrest::ProgressTexts::kItemPictureSuffix;
}

// The tiles' card looks: a white card and a pale blue one, both with a blue border, nine-sliced.
constexpr int kCardSize = 48;
// At 48 pixels the rounded corners end before pixel 12 (the inner one at (0.09 + 0.15) * 48 =
// 11.52), so a slice of 14 keeps them whole and leaves 20 pixels in the middle to stretch.
constexpr int kCardSlice = 14;

// The border is the larger box showing around the smaller one, 0.06 * 48 or about 3 pixels wide,
// rather than an outline.
AtlasImage Card(const std::string& name, uint32_t fill)
{
    const std::vector<Shape> shapes = {{Box(0.5f, 0.5f, 0.47f, 0.47f, 0.2f), 0x466EC8FFu, false},
                                       {Box(0.5f, 0.5f, 0.41f, 0.41f, 0.15f), fill, false}};
    AtlasImage image = Paint(name, kCardSize, shapes);
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = kCardSlice;
    return image;
}

ResourceManager* FindPictureResources(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}

std::string Lowered(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

// Each entry of kPictures gives two textures, the suffixed name at the normal size and the bare
// name at the large one. With nine pictures and the two single ones that makes 20.
std::vector<shopart::PictureTexture> shopart::PictureTextures()
{
    std::vector<PictureTexture> textures;
    for (const Picture& picture : kPictures)
    {
        textures.push_back({TextureNameOf(picture.name), kPictureSize});
        textures.push_back({picture.name, kLargePictureSize});
    }
    textures.push_back({ItemTile::kFallbackPicture, kPictureSize});
    // The picture a collection's tile shows for its default choice (no gift): the skier as he is.
    textures.push_back({PricedItemTile::kDefaultItemPicture, kPictureSize});
    return textures;
}

// Accepts either name of a picture and paints at the size given, which need not be the listed one.
// An unknown name returns false and leaves the image untouched.
bool shopart::PaintPicture(const std::string& textureName, int size, AtlasImage* image)
{
    for (const Picture& picture : kPictures)
        if (TextureNameOf(picture.name) == textureName || textureName == picture.name)
        {
            *image = Paint(textureName, size, picture.shapes());
            return true;
        }
    if (textureName == PricedItemTile::kDefaultItemPicture)
    {
        *image = Paint(textureName, size, Skier());
        return true;
    }
    if (textureName != ItemTile::kFallbackPicture)
        return false;
    *image = Paint(textureName, size, Unknown());
    return true;
}

bool shopart::PaintShopSprite(const std::string& name, AtlasImage* image)
{
    if (name == ItemTile::kBadgeSprites[0])
        *image = Card(name, 0xFFFFFFFFu);
    else if (name == ItemTile::kBadgeSprites[1])
        *image = Card(name, 0xE6F0FFFFu);
    else
        return false;
    return true;
}

bool AddItemPictures(ContentSession& session, ContentFile& mainData, ContentFile& shared0)
{
    ResourceManager* resources = FindPictureResources(mainData);
    if (resources == nullptr)
        return false;
    // The position in this array is also the shift applied to the size below, so the standard
    // prefix must stay first.
    const char* const variants[2] = {GameConstants::kStandardVariantPrefix, GameConstants::kHighQualityVariantPrefix};
    for (const shopart::PictureTexture& picture : shopart::PictureTextures())
        for (int v = 0; v < 2; ++v)
        {
            const std::string& name = picture.name;
            // The second variant has twice the width and height of the first.
            const int size = picture.size << v;
            AtlasImage image;
            auto* texture = session.Create<Texture2D>();
            // The null test must come before InitTexture in this chain. A failure returns at once
            // and leaves the textures already added in place.
            if (!shopart::PaintPicture(name, size, &image) || texture == nullptr ||
                !texture->InitTexture(size, size, kTexFormatARGB32, 0, 1))
                return false;
            texture->SetName(name.c_str());
            texture->GetSettings().m_WrapMode = kTexWrapClamp;
            CopyRgbaToArgbFromBottom(image.rgba.data(), size, size, texture->GetRawImageData());
            shared0.Add(*texture);
            // Both variants bear the same texture name, so only the prefix in the path tells them
            // apart. The whole path is lowered, not just the name.
            resources->AddResource(
                Lowered(std::string(shopart::kPictureBundle) + "/" + variants[v] + "/" + name).c_str(), texture);
        }
    return true;
}
