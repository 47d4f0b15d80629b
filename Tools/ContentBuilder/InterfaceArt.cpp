/*
 * Paints the interface's sprites in code and picks what to paint from words found in the sprite's
 * name. InterfaceArtSprite lowers the name's case and walks an ordered chain of tests; the first
 * match calls a body maker, and a name without a match gives an empty result. A body maker lays
 * shapes on a Canvas from back to front, each shape a distance function that is negative inside,
 * and then turns the canvas into an AtlasImage. The title takes another path: FreeType renders its
 * letters to a coverage map, which is grown into an outline and composited pixel by pixel.
 */
#include "Tools/ContentBuilder/InterfaceArt.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <vector>

// Index: colours and the canvas; distance functions; icons; the bodies (buttons, cards, discs, bars); the
// title; the choice by name.

namespace
{
// ---- Colours and the canvas -------------------------------------------------------------------------------

struct Colour
{
    // Channels run from 0 to 1, and the colour is not multiplied by its alpha. Nothing clamps them
    // here; that happens when an image's bytes are written.
    float r, g, b, a;
};

constexpr Colour Rgb(uint32_t rgb, float alpha = 1.0f)
{
    // Takes 0xRRGGBB apart: 0x45B649 gives 69, 182 and 73, so about 0.27, 0.71 and 0.29 after the
    // division.
    return {((rgb >> 16) & 0xFFu) / 255.0f, ((rgb >> 8) & 0xFFu) / 255.0f, (rgb & 0xFFu) / 255.0f, alpha};
}

Colour Mix(const Colour& a, const Colour& b, float t)
{
    // Gives a at t = 0 and b at t = 1, alpha included. t is not clamped, so a value outside 0 to 1
    // runs past the two colours.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Lighter(const Colour& c, float amount)
{
    // The white carries c's own alpha, so the mix moves the three colour channels and leaves the
    // transparency alone.
    return Mix(c, Colour{1.0f, 1.0f, 1.0f, c.a}, amount);
}

Colour Darker(const Colour& c, float amount)
{
    // Mixing with black scales the channels: an amount of 0.25 leaves 75 percent of each, with the
    // alpha unchanged.
    return Mix(c, Colour{0.0f, 0.0f, 0.0f, c.a}, amount);
}

// The palette: one hue per kind of action, an ink for outlines and the icons' white.
constexpr Colour kGo = Rgb(0x45B649);       // play, go on, confirm
constexpr Colour kShop = Rgb(0xF29E2E);     // shop, coins, upgrades
constexpr Colour kStop = Rgb(0xE14B4B);     // close, cancel
constexpr Colour kNavigate = Rgb(0x3A86E0); // back, menus, anything else
constexpr Colour kAward = Rgb(0x8E5BD8);    // goals, scores, prizes
constexpr Colour kSetting = Rgb(0x23A9A4);  // music, sound, languages, links
constexpr Colour kInk = Rgb(0x1E2A4A);
constexpr Colour kIconWhite = Rgb(0xFFFFFF);
constexpr Colour kGold = Rgb(0xF7C531);
constexpr Colour kCard = Rgb(0xF5F8FF);
constexpr Colour kCardBorder = Rgb(0x3C64B4);

// Straight-alpha RGBA in floats, rows from the top; shapes are composited over it.
class Canvas
{
  public:
    // The pixels start as zeros, which is transparent black. The width is widened to size_t before
    // the product so the multiplication is not done in int.
    Canvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height) {}
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Paints where the distance (in pixels, negative inside) says, with a one-pixel smooth edge, or a soft
    // edge `soft` pixels wide; the colour may change over the image.
    void Paint(const std::function<float(float, float)>& distance, const std::function<Colour(float, float)>& colour,
               float soft = 1.0f)
    {
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                // Samples at the pixel's centre. With an even size n, the centre n * 0.5 then lies
                // between the two middle pixels, and a symmetric shape comes out symmetric.
                const float px = x + 0.5f, py = y + 0.5f;
                const float d = distance(px, py);
                // The edge ramp is centred on distance 0: with soft = 1, a distance of -0.5 gives
                // 1, 0 gives 0.5 and 0.5 gives 0. With soft = 4 the ramp runs from -2 to 2, so
                // half of the blur falls outside the shape. soft must be above zero.
                const float coverage = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
                if (coverage <= 0.0f)
                    continue;
                Colour c = colour(px, py);
                c.a *= coverage;
                // Each call lays its shape over what is already there, so the order of the Paint
                // calls is the order of the layers.
                Over(m_Pixels[static_cast<size_t>(y) * m_Width + x], c);
            }
    }
    void Paint(const std::function<float(float, float)>& distance, const Colour& colour, float soft = 1.0f)
    {
        Paint(
            distance, [colour](float, float) { return colour; }, soft);
    }

    AtlasImage ToImage(const std::string& name) const
    {
        AtlasImage image = AtlasImage::Filled(name.c_str(), m_Width, m_Height, 0);
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const Colour& c = m_Pixels[static_cast<size_t>(y) * m_Width + x];
                uint8_t* p = image.At(x, y);
                p[0] = Byte(c.r);
                p[1] = Byte(c.g);
                p[2] = Byte(c.b);
                p[3] = Byte(c.a);
            }
        return image;
    }

  private:
    // The clamp comes before the cast because a larger value would wrap: 1.2 becomes 306, which a
    // byte would keep as 50.
    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
    static void Over(Colour& dst, const Colour& src)
    {
        // What remains visible of the lower layer is its alpha times the part the upper one lets
        // through: 0.5 over 0.5 gives 0.75.
        const float a = src.a + dst.a * (1.0f - src.a);
        // Two fully transparent colours leave nothing to divide by below, so the pixel stays as it
        // is.
        if (a <= 0.0f)
            return;
        // Weights both colours by their share of the result and divides by the total alpha, which
        // brings the channel back to straight alpha. Over an empty pixel this returns the source
        // colour exactly, without darkening soft edges.
        const auto channel = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
        dst = {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), a};
    }

    int m_Width;
    int m_Height;
    std::vector<Colour> m_Pixels;
};

// ---- Distance functions (negative inside), in whatever unit the caller works in ------------------------------

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

float RoundBox(float x, float y, float halfW, float halfH, float radius)
{
    // Measures from the centre of the nearest corner's circle, using the box's symmetry. The
    // radius lies within the half sizes and must not exceed them. For half sizes of 43 and a
    // radius of 20, the point (50, 0) gives qx = 27 and qy = -23, so the result is 27 - 20 = 7,
    // just as 50 - 43. At the centre it is -23 - 20 = -43.
    const float qx = std::fabs(x) - halfW + radius, qy = std::fabs(y) - halfH + radius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float radius)
{
    return Length(x, y) - radius;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float radius)
{
    const float vx = bx - ax, vy = by - ay;
    // t is the place of the nearest point along the line, held between the two ends, which gives
    // the stroke its round caps. The ends must differ, or the division is by zero.
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return Length(x - (ax + t * vx), y - (ay + t * vy)) - radius;
}

struct Point
{
    float x, y;
};

// Any simple polygon: the distance to its nearest edge, negative inside (the crossing count decides).
float Polygon(float x, float y, std::initializer_list<Point> points)
{
    const Point* v = points.begin();
    const size_t n = points.size();
    float best = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the edge that closes the polygon is
    // included and callers need not repeat the first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = x - v[i].x, wy = y - v[i].y;
        // Clamping keeps the nearest point on the edge itself, not on its extension. Two equal
        // neighbouring points would make the divisor zero.
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        best = std::min(best, Length(wx - ex * t, wy - ey * t));
        // Counts the edges crossed by a ray going right from the point; an odd count means inside.
        // The first test takes one end strictly above and the other not, so a corner shared by two
        // edges is not counted twice and a level edge is skipped, which also keeps the division
        // away from zero.
        if ((v[i].y > y) != (v[j].y > y) && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -best : best;
}

// An arc of a ring of the radius, `width` thick, from angle `from` to `to` (radians, clockwise on screen from
// the right), with round ends.
float Arc(float x, float y, float radius, float width, float from, float to)
{
    // atan2 answers between minus pi and pi, so the angle is raised by a full turn until it is not
    // below `from`. `from` must be no lower than minus pi. For an arc from -0.9 to 3.9, straight
    // up is -1.57, raised to 4.71, which is past the end and so in the gap.
    float angle = std::atan2(y, x);
    while (angle < from)
        angle += 6.2831853f;
    // `width` counts to either side of the radius: 0.6 with 0.15 fills the ring from 0.45 to 0.75.
    if (angle <= to)
        return std::fabs(Length(x, y) - radius) - width;
    // In the gap the nearer end point decides, and taking `width` off its distance makes a round
    // cap as thick as the ring.
    const float ends = std::min(Length(x - radius * std::cos(from), y - radius * std::sin(from)),
                                Length(x - radius * std::cos(to), y - radius * std::sin(to)));
    return ends - width;
}

float Star(float x, float y, float outer, float inner)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i)
    {
        // Starts at minus a quarter turn, which is straight up because y grows downwards, and goes
        // on in steps of 36 degrees. Even points lie on the outer radius, odd ones on the inner.
        const float angle = -1.5707963f + i * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    // The initializer list form needs a fixed count: ten points.
    return Polygon(
        x, y,
        {points[0], points[1], points[2], points[3], points[4], points[5], points[6], points[7], points[8], points[9]});
}

// ---- Icons: shapes in a square of unit coordinates (-1 .. 1, y downwards) -------------------------------------

enum class Icon
{
    // Stands for an empty button or disc: DrawIcon returns at once for it.
    kNone,
    kPlay,
    kPause,
    kNext,
    kBack,
    kRestart,
    kHome,
    kCross,
    kTick,
    kCart,
    kCoin,
    kStar,
    kPodium,
    kGlobe,
    kGrid,
    kHeart,
    kNote,
    kSpeaker,
    kGift,
    kPalette,
    kList,
    kUp,
    kLock,
    kBang,
};

// The icon's distance at (x, y), in unit coordinates.
float IconDistance(Icon icon, float x, float y)
{
    // Shapes are combined through their distances: min joins them, max keeps what they share, and
    // max with a negated distance cuts a hole. Subtracting a number grows a shape and rounds its
    // corners; fabs of a distance less a number leaves a band along its edge.
    switch (icon)
    {
    case Icon::kPlay:
        return Polygon(x, y, {{-0.5f, -0.75f}, {0.8f, 0.0f}, {-0.5f, 0.75f}}) - 0.06f;
    case Icon::kPause:
        return std::min(RoundBox(x + 0.38f, y, 0.2f, 0.72f, 0.08f), RoundBox(x - 0.38f, y, 0.2f, 0.72f, 0.08f));
    case Icon::kNext:
        return std::min(Segment(x, y, -0.35f, -0.7f, 0.35f, 0.0f, 0.18f),
                        Segment(x, y, 0.35f, 0.0f, -0.35f, 0.7f, 0.18f));
    case Icon::kBack:
        return std::min(Segment(x, y, 0.35f, -0.7f, -0.35f, 0.0f, 0.18f),
                        Segment(x, y, -0.35f, 0.0f, 0.35f, 0.7f, 0.18f));
    case Icon::kRestart:
        // The ring is open at the top, between 3.9 and -0.9 radians. The triangle sits over the
        // end at -0.9, about (0.37, -0.47), and makes it an arrowhead.
        return std::min(Arc(x, y, 0.6f, 0.15f, -0.9f, 3.9f),
                        Polygon(x, y, {{0.25f, -0.95f}, {0.95f, -0.55f}, {0.3f, -0.1f}}) - 0.03f);
    case Icon::kHome:
        // A roof over a wall with a door cut out. The door reaches down to 0.87 while the wall
        // ends at 0.84, so the cut is open at the bottom with no sill left.
        return std::min(
            Polygon(x, y, {{0.0f, -0.85f}, {0.9f, -0.05f}, {-0.9f, -0.05f}}) - 0.04f,
            std::max(RoundBox(x, y - 0.42f, 0.6f, 0.42f, 0.06f), -RoundBox(x, y - 0.55f, 0.18f, 0.32f, 0.04f)));
    case Icon::kCross:
        return std::min(Segment(x, y, -0.6f, -0.6f, 0.6f, 0.6f, 0.2f), Segment(x, y, -0.6f, 0.6f, 0.6f, -0.6f, 0.2f));
    case Icon::kTick:
        return std::min(Segment(x, y, -0.7f, 0.0f, -0.2f, 0.5f, 0.19f),
                        Segment(x, y, -0.2f, 0.5f, 0.7f, -0.55f, 0.19f));
    case Icon::kCart:
        // The basket, a handle to its upper left and two wheels, all joined by min.
        return std::min({Polygon(x, y, {{-0.6f, -0.45f}, {0.85f, -0.45f}, {0.6f, 0.3f}, {-0.4f, 0.3f}}) - 0.04f,
                         Segment(x, y, -0.95f, -0.75f, -0.6f, -0.45f, 0.09f), Circle(x + 0.3f, y - 0.65f, 0.16f),
                         Circle(x - 0.5f, y - 0.65f, 0.16f)});
    case Icon::kCoin:
        return Circle(x, y, 0.8f);
    case Icon::kStar:
        return Star(x, y, 0.95f, 0.42f) - 0.04f;
    case Icon::kPodium:
        return std::min({RoundBox(x, y - 0.15f, 0.27f, 0.75f, 0.06f), RoundBox(x + 0.6f, y - 0.4f, 0.25f, 0.5f, 0.06f),
                         RoundBox(x - 0.6f, y - 0.55f, 0.25f, 0.35f, 0.06f)});
    case Icon::kGlobe:
        // An outer ring, a meridian and two bars clipped to the circle. Scaling x by 2.2 squeezes
        // the meridian to a half width of about 0.35; dividing the distance by 2.2 brings it back
        // to scale at the sides, where the band would otherwise be too thin.
        return std::min({std::fabs(Circle(x, y, 0.78f)) - 0.1f, std::fabs(Length(x * 2.2f, y) - 0.78f) / 2.2f - 0.08f,
                         std::max(std::fabs(y) - 0.08f, Circle(x, y, 0.75f)),
                         std::max(std::fabs(x) - 0.08f, Circle(x, y, 0.75f))});
    case Icon::kGrid:
        return std::min(
            {RoundBox(x + 0.42f, y + 0.42f, 0.32f, 0.32f, 0.1f), RoundBox(x - 0.42f, y + 0.42f, 0.32f, 0.32f, 0.1f),
             RoundBox(x + 0.42f, y - 0.42f, 0.32f, 0.32f, 0.1f), RoundBox(x - 0.42f, y - 0.42f, 0.32f, 0.32f, 0.1f)});
    case Icon::kHeart:
        return std::min({Circle(x + 0.38f, y + 0.3f, 0.42f), Circle(x - 0.38f, y + 0.3f, 0.42f),
                         Polygon(x, y, {{-0.78f, -0.12f}, {0.78f, -0.12f}, {0.0f, 0.85f}})});
    case Icon::kNote:
        // Scaling y by 1.35 flattens the note's head into an ellipse, 0.3 to the side and about
        // 0.22 up and down.
        return std::min({Length((x + 0.3f) * 1.0f, (y - 0.5f) * 1.35f) - 0.3f,
                         RoundBox(x - 0.05f, y + 0.1f, 0.09f, 0.6f, 0.03f),
                         Segment(x, y, 0.05f, -0.62f, 0.55f, -0.3f, 0.12f)});
    case Icon::kSpeaker:
        return std::min(
            {Polygon(
                 x, y,
                 {{-0.8f, -0.3f}, {-0.45f, -0.3f}, {0.05f, -0.75f}, {0.05f, 0.75f}, {-0.45f, 0.3f}, {-0.8f, 0.3f}}) -
                 0.04f,
             Arc(x - 0.05f, y, 0.4f, 0.08f, -0.8f, 0.8f), Arc(x - 0.05f, y, 0.72f, 0.08f, -0.8f, 0.8f)});
    case Icon::kGift:
        // The strip cut from the box and its lid becomes the ribbon. It is 0.09 to each side of
        // the middle, 4.5 percent of the icon's size, while DrawIcon's ink outline is at least 5.5
        // percent, so ink fills the strip from both edges.
        return std::min(
            {std::max(RoundBox(x, y - 0.25f, 0.7f, 0.55f, 0.06f), -RoundBox(x, y - 0.25f, 0.09f, 0.6f, 0.0f)),
             std::max(RoundBox(x, y + 0.42f, 0.82f, 0.16f, 0.05f), -RoundBox(x, y + 0.42f, 0.09f, 0.2f, 0.0f)),
             std::fabs(Length((x + 0.28f) * 1.0f, (y + 0.78f) * 1.6f) - 0.22f) - 0.06f,
             std::fabs(Length((x - 0.28f) * 1.0f, (y + 0.78f) * 1.6f) - 0.22f) - 0.06f});
    case Icon::kPalette:
        return std::max({Length(x * 1.0f, y * 1.15f) - 0.85f, -Circle(x + 0.35f, y - 0.35f, 0.17f),
                         -Circle(x - 0.2f, y + 0.4f, 0.14f), -Circle(x + 0.3f, y + 0.35f, 0.14f),
                         -Circle(x - 0.45f, y - 0.05f, 0.14f)});
    case Icon::kList:
        return std::min({RoundBox(x - 0.2f, y + 0.55f, 0.55f, 0.1f, 0.08f), RoundBox(x - 0.2f, y, 0.55f, 0.1f, 0.08f),
                         RoundBox(x - 0.2f, y - 0.55f, 0.55f, 0.1f, 0.08f), Circle(x + 0.62f, y + 0.55f, 0.13f),
                         Circle(x + 0.62f, y, 0.13f), Circle(x + 0.62f, y - 0.55f, 0.13f)});
    case Icon::kUp:
        return std::min(Polygon(x, y, {{0.0f, -0.85f}, {0.75f, 0.0f}, {-0.75f, 0.0f}}) - 0.05f,
                        RoundBox(x, y - 0.35f, 0.25f, 0.5f, 0.06f));
    case Icon::kLock:
        // The shackle is a ring around (0, -0.2) kept only above y = 0.1. The body begins at
        // -0.18, so the shackle's cut ends are hidden in it.
        return std::min(RoundBox(x, y - 0.3f, 0.62f, 0.48f, 0.12f),
                        std::max(std::fabs(Length(x, y + 0.2f) - 0.38f) - 0.12f, y + 0.2f - 0.3f));
    case Icon::kBang:
        return std::min(Segment(x, y, 0.0f, -0.7f, 0.0f, 0.2f, 0.17f), Circle(x, y - 0.62f, 0.17f));
    case Icon::kNone:
        break;
    }
    // So far outside that a shape made from it gets no coverage.
    return 1e9f;
}

// Draws the icon in the square of `size` pixels centred at (cx, cy): a soft shadow, an ink outline, then the
// icon's colour; `slashed` strikes it through in red (a switched-off setting).
void DrawIcon(Canvas& canvas, Icon icon, float cx, float cy, float size, const Colour& colour, bool slashed = false)
{
    if (icon == Icon::kNone)
        return;
    const float half = size * 0.5f;
    // Goes into unit coordinates for the shape and back to pixels for the result. Without the last
    // factor the edge ramp and the outline would change with the icon's size: at 48 pixels, a unit
    // distance of 0.1 is 2.4 pixels.
    const auto distance = [=](float x, float y) { return IconDistance(icon, (x - cx) / half, (y - cy) / half) * half; };
    // A 48-pixel icon gets 2.64 pixels; below about 27 pixels the floor of 1.5 takes over so that
    // the outline stays visible.
    const float outline = std::max(1.5f, size * 0.055f);
    // Reading the shape a little higher up draws it a little lower, which is how every shadow here
    // is dropped.
    canvas.Paint([&](float x, float y) { return distance(x, y - outline * 0.9f) - outline; }, Colour{0, 0, 0, 0.25f},
                 2.5f);
    // Painted as the whole grown shape; the icon's own colour then covers all but the rim.
    canvas.Paint([&](float x, float y) { return distance(x, y) - outline; }, Darker(kInk, 0.1f));
    // A coin is gold whatever colour was passed, so even a button's white icon colour does not
    // reach it.
    if (icon == Icon::kCoin)
    {
        canvas.Paint(distance, [&](float, float y)
                     { return Mix(Lighter(kGold, 0.35f), Darker(kGold, 0.15f), (y - cy + half) / size); });
        // A thin ring inside the rim: the disc's radius is 0.8, so the ring is centred on 0.6 and
        // runs from 0.55 to 0.65 in unit coordinates.
        canvas.Paint([&](float x, float y) { return std::fabs(distance(x, y) + half * 0.2f) - half * 0.05f; },
                     Darker(kGold, 0.25f));
        canvas.Paint([&](float x, float y)
                     { return RoundBox(x - cx, y - cy, half * 0.09f, half * 0.38f, half * 0.06f); },
                     Darker(kGold, 0.3f));
    }
    else
        canvas.Paint(distance,
                     [&](float, float y) { return Mix(colour, Darker(colour, 0.08f), (y - cy + half) / size); });
    // Comes last so that the stroke and its ink edge lie over the icon.
    if (slashed)
    {
        const auto slash = [=](float x, float y)
        { return Segment((x - cx) / half, (y - cy) / half, -0.85f, -0.85f, 0.85f, 0.85f, 0.13f) * half; };
        canvas.Paint([&](float x, float y) { return slash(x, y) - outline; }, kInk);
        canvas.Paint(slash, Rgb(0xF04040));
    }
}

// ---- Bodies ------------------------------------------------------------------------------------------------

constexpr int kButtonSize = 96;
// The slice borders must hold the whole rounded corner, or stretching would distort it. A button's
// corner takes 5 pixels of margin and 20 of radius, 25 of these 30; a card's takes 4 and 16, 20 of
// its 22.
constexpr int kButtonSlice = 30;
constexpr int kCardSize = 64;
constexpr int kCardSlice = 22;
constexpr int kDiscSize = 64;

// A button: its soft shadow, its ink outline, a body shaded from light at the top to its hue at the bottom,
// a gloss over the upper half; the icon in the middle.
AtlasImage Button(const std::string& name, const Colour& hue, Icon icon, bool slashed = false)
{
    const int n = kButtonSize;
    Canvas canvas(n, n);
    // The 5 pixels of margin are what the shadow needs: it drops by 3 and its blur of 4 reaches 2
    // further. A larger drop or blur would be cut off at the image's lower edge.
    const float c = n * 0.5f, half = n * 0.5f - 5.0f, radius = 20.0f;
    const auto body = [=](float x, float y) { return RoundBox(x - c, y - c, half, half, radius); };
    canvas.Paint([&](float x, float y) { return body(x, y - 3.0f); }, Colour{0.0f, 0.05f, 0.2f, 0.35f}, 4.0f);
    canvas.Paint(body, kInk);
    // Adding to the distance shrinks the shape, so 3 pixels of the ink below stay visible as the
    // outline.
    canvas.Paint([&](float x, float y) { return body(x, y) + 3.0f; },
                 [&](float, float y) { return Mix(Lighter(hue, 0.3f), Darker(hue, 0.12f), (y - 5.0f) / (n - 10.0f)); });
    // The gloss is the part shared by the body, 6 pixels in from its edge, and everything above 4
    // pixels over the middle.
    canvas.Paint([&](float x, float y) { return std::max(body(x, y) + 6.0f, y - c + 4.0f); },
                 Colour{1.0f, 1.0f, 1.0f, 0.18f});
    DrawIcon(canvas, icon, c, c, n * 0.5f, kIconWhite, slashed);
    AtlasImage image = canvas.ToImage(name);
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = kButtonSlice;
    return image;
}

// A card or panel: a light rounded box with a blue border and a soft shadow, nine-sliced.
AtlasImage Card(const std::string& name, const Colour& fill, const Colour& border)
{
    const int n = kCardSize;
    Canvas canvas(n, n);
    // Leaves 4 pixels around the box; the shadow, dropped by 2 with 1.5 of blur beyond it, takes
    // 3.5 of them.
    const float c = n * 0.5f, half = n * 0.5f - 4.0f, radius = 16.0f;
    const auto body = [=](float x, float y) { return RoundBox(x - c, y - c, half, half, radius); };
    canvas.Paint([&](float x, float y) { return body(x, y - 2.0f); }, Colour{0.0f, 0.05f, 0.2f, 0.3f}, 3.0f);
    canvas.Paint(body, border);
    canvas.Paint([&](float x, float y) { return body(x, y) + 3.0f; },
                 [&](float, float y) { return Mix(fill, Darker(fill, 0.06f), y / n); });
    AtlasImage image = canvas.ToImage(name);
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = kCardSlice;
    return image;
}

// A frame around a picture: a rounded ring of the colour with an ink edge on both sides, empty inside,
// nine-sliced.
AtlasImage Frame(const std::string& name, const Colour& colour)
{
    const int n = kCardSize;
    Canvas canvas(n, n);
    const float c = n * 0.5f, half = n * 0.5f - 3.0f, radius = 14.0f;
    // Negative from the box's edge to 8 pixels inside it, so the ring is 8 pixels thick and the
    // middle stays transparent. The ink painted first is 1.5 pixels wider on both sides.
    const auto ring = [=](float x, float y)
    { return std::fabs(RoundBox(x - c, y - c, half, half, radius) + 4.0f) - 4.0f; };
    canvas.Paint([&](float x, float y) { return ring(x, y) - 1.5f; }, kInk);
    canvas.Paint(ring, [&](float, float y) { return Mix(Lighter(colour, 0.3f), colour, y / n); });
    AtlasImage image = canvas.ToImage(name);
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = kCardSlice;
    return image;
}

// A shaded disc (a dot, a marker, a badge) with an ink rim and a highlight; an icon on it when given.
AtlasImage Disc(const std::string& name, const Colour& hue, Icon icon = Icon::kNone)
{
    const int n = kDiscSize;
    Canvas canvas(n, n);
    const float c = n * 0.5f, r = n * 0.5f - 4.0f;
    canvas.Paint([&](float x, float y) { return Circle(x - c, y - c - 2.0f, r); }, Colour{0, 0.05f, 0.2f, 0.3f}, 3.0f);
    canvas.Paint([&](float x, float y) { return Circle(x - c, y - c, r); }, kInk);
    canvas.Paint([&](float x, float y) { return Circle(x - c, y - c, r - 3.0f); },
                 [&](float, float y) { return Mix(Lighter(hue, 0.35f), Darker(hue, 0.1f), y / n); });
    // A flat ellipse in the upper part: with r = 28 its centre is 12.6 pixels above the middle,
    // and it reaches 15.4 pixels sideways and about 8.6 up and down.
    canvas.Paint([&](float x, float y) { return Length((x - c) * 1.0f, (y - c + r * 0.45f) * 1.8f) - r * 0.55f; },
                 Colour{1, 1, 1, 0.3f});
    DrawIcon(canvas, icon, c, c, n * 0.5f, kIconWhite);
    return canvas.ToImage(name);
}

// A coin: gold with a rim, a slot and a shine.
AtlasImage Coin(const std::string& name)
{
    const int n = kDiscSize;
    Canvas canvas(n, n);
    DrawIcon(canvas, Icon::kCoin, n * 0.5f, n * 0.5f, n - 10.0f, kGold);
    return canvas.ToImage(name);
}

AtlasImage Gem(const std::string& name)
{
    const int n = kDiscSize;
    Canvas canvas(n, n);
    const float c = n * 0.5f, s = n * 0.5f - 6.0f;
    const auto gem = [=](float x, float y)
    {
        // The outline is given in unit coordinates; the result is scaled back by s so that the
        // edge and the ink width are in pixels.
        const float u = (x - c) / s, v = (y - c) / s;
        return Polygon(u, v, {{-0.55f, -0.8f}, {0.55f, -0.8f}, {0.95f, -0.3f}, {0.0f, 0.9f}, {-0.95f, -0.3f}}) * s;
    };
    canvas.Paint([&](float x, float y) { return gem(x, y) - 2.5f; }, kInk);
    canvas.Paint(gem, [&](float, float y) { return Mix(Rgb(0x7DF0B0), Rgb(0x1FA060), y / n); });
    // Lightens the gem above its widest line, which lies at -0.3 in the same unit coordinates.
    canvas.Paint([&](float x, float y) { return std::max(gem(x, y), y - c + s * 0.3f); }, Colour{1, 1, 1, 0.35f});
    return canvas.ToImage(name);
}

AtlasImage StarSprite(const std::string& name)
{
    const int n = kDiscSize;
    Canvas canvas(n, n);
    DrawIcon(canvas, Icon::kStar, n * 0.5f, n * 0.5f + 1.0f, n - 8.0f, Rgb(0xFFD83A));
    return canvas.ToImage(name);
}

// A bar or a gauge's fill: a green rounded bar with a gloss, nine-sliced.
AtlasImage Bar(const std::string& name)
{
    const int w = 48, h = 32;
    Canvas canvas(w, h);
    const auto body = [=](float x, float y)
    { return RoundBox(x - w * 0.5f, y - h * 0.5f, w * 0.5f - 2.0f, h * 0.5f - 2.0f, 11.0f); };
    canvas.Paint(body, Darker(kGo, 0.45f));
    canvas.Paint([&](float x, float y) { return body(x, y) + 2.5f; },
                 [&](float, float y) { return Mix(Lighter(kGo, 0.3f), Darker(kGo, 0.1f), y / h); });
    AtlasImage image = canvas.ToImage(name);
    // The corners take 2 pixels of margin and 11 of radius, 13 in all, which both slices cover.
    // That leaves 20 by 6 pixels in the middle to stretch.
    image.sliceLeft = image.sliceRight = 14;
    image.sliceTop = image.sliceBottom = 13;
    return image;
}

// ---- The title --------------------------------------------------------------------------------------------

std::string TitleFontFile()
{
    // The first font that exists is used, so the lettering can differ between machines. With
    // neither present the result is empty, and the title comes out fully transparent.
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"})
        if (std::filesystem::exists(path))
            return path;
    return std::string();
}

// The title's lettering: the text's coverage, centred in the image (one byte a pixel); empty without a font.
std::vector<float> TitleCoverage(int width, int height, int pixelSize)
{
    // One value from 0 to 1 per pixel, row by row. The early returns below hand back these zeros,
    // so callers get a map of the right size even on failure.
    std::vector<float> coverage(static_cast<size_t>(width) * height, 0.0f);
    const std::string file = TitleFontFile();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0)
        return coverage;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0)
    {
        // Closing the library also frees a face that was opened before setting its size failed.
        FT_Done_FreeType(library);
        return coverage;
    }
    // Two passes: the first measures the pen's advance, the second draws centred.
    const std::string text = kInterfaceTitleText;
    int advance = 0;
    // Advances come in 64ths of a pixel, hence the shift: 3200 is 50 pixels. Each byte of the text
    // loads one glyph, and no kerning is added in either pass.
    for (char ch : text)
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) == 0)
            advance += static_cast<int>(face->glyph->advance.x >> 6);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);
    int pen = (width - advance) / 2;
    // FreeType's descender is negative below the baseline. With a height of 200, an ascender of 82
    // and a descender of -21, the baseline is 130, so the line spans 48 to 151, about the middle.
    const int baseline = (height + ascender + descender) / 2;
    for (char ch : text)
    {
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0)
            continue;
        // The face has one glyph slot that the next load overwrites, so the bitmap is copied out
        // before the loop goes on.
        const FT_GlyphSlot slot = face->glyph;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned col = 0; col < slot->bitmap.width; ++col)
            {
                const int x = pen + slot->bitmap_left + static_cast<int>(col);
                // bitmap_top counts upwards from the baseline to the bitmap's first row, while the
                // image's rows count downwards.
                const int y = baseline - slot->bitmap_top + static_cast<int>(row);
                // Text wider than the image starts at a negative pen position; whatever falls
                // outside is dropped here.
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                float& c = coverage[static_cast<size_t>(y) * width + x];
                // Neighbouring bitmaps may overlap, and the larger value keeps one glyph's empty
                // margin from erasing the other's ink. Rows are stepped by pitch, which can be
                // more than the width.
                c = std::max(c, slot->bitmap.buffer[row * slot->bitmap.pitch + col] / 255.0f);
            }
        pen += static_cast<int>(slot->advance.x >> 6);
    }
    // The face belongs to the library and has to go first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return coverage;
}

// The coverage grown by `radius` pixels (a round outline around the letters).
std::vector<float> Grown(const std::vector<float>& coverage, int width, int height, int radius)
{
    // Written to a second map, since growing in place would read pixels already grown and spread
    // them further.
    std::vector<float> grown(coverage.size(), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float best = 0.0f;
            // Stops at full coverage, as no later row can raise it. Otherwise a pixel costs (2 *
            // radius + 1) squared samples, 225 for a radius of 7.
            for (int dy = -radius; dy <= radius && best < 1.0f; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    // Fades the outline's last pixel: with a radius of 7, an offset of 6 gives 1.5
                    // and counts fully, 7 gives 0.5 and counts half, and the corner (7, 7) is 9.9
                    // away and is skipped.
                    const float reach =
                        static_cast<float>(radius) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    if (reach <= 0.0f)
                        continue;
                    best = std::max(best, coverage[static_cast<size_t>(sy) * width + sx] * std::min(1.0f, reach));
                }
            grown[static_cast<size_t>(y) * width + x] = best;
        }
    return grown;
}

// The title: white-to-ice lettering, a navy outline and a deep shadow below it.
AtlasImage Title(const std::string& name)
{
    const int w = kInterfaceTitleWidth, h = kInterfaceTitleHeight;
    const std::vector<float> letters = TitleCoverage(w, h, 88);
    const std::vector<float> outline = Grown(letters, w, h, 7);
    AtlasImage image = AtlasImage::Filled(name.c_str(), w, h, 0);
    const Colour top = Rgb(0xFFFFFF), bottom = Rgb(0xAEE3FF), ink = Rgb(0x16306A), shadow{0.0f, 0.06f, 0.2f, 0.45f};
    constexpr int kShadowDrop = 6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = static_cast<size_t>(y) * w + x;
            // The shadow is the outline read 6 rows higher. The first 6 rows have no such row, and
            // the test keeps the index from going below zero.
            const float s = y >= kShadowDrop ? outline[i - static_cast<size_t>(kShadowDrop) * w] * shadow.a : 0.0f;
            const float o = outline[i], l = letters[i];
            // White down to 30 percent of the height, then turning to ice until 75 percent, so the
            // change falls where the centred letters are.
            const Colour fill = Mix(top, bottom, std::clamp((y - h * 0.3f) / (h * 0.45f), 0.0f, 1.0f));
            // Shadow, then the outline over it, then the letters over that.
            float a = s;
            // The alpha is kept apart in a, and this colour's own alpha is not used. Starting from
            // the shadow's colour lets the outline's soft edge blend into the shadow.
            Colour c{shadow.r, shadow.g, shadow.b, 0.0f};
            c = Mix(c, ink, o);
            // An outline of 0.5 over a shadow of 0.45 gives 0.5 + 0.45 * 0.5 = 0.725.
            a = o + a * (1.0f - o);
            c = Mix(c, fill, l);
            a = l + a * (1.0f - l);
            uint8_t* p = image.At(x, y);
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    return image;
}

// ---- The choice by name -------------------------------------------------------------------------------------

bool Has(const std::string& lowered, std::initializer_list<const char*> words)
{
    // Finds a word anywhere, even inside a longer one, and compares exactly, so the words must be
    // in lower case like the name.
    for (const char* word : words)
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

struct ButtonLook
{
    Icon icon;
    Colour hue;
};

// What a button's name says it does; the first rule that matches holds.
ButtonLook LookOfButton(const std::string& n)
{
    if (Has(n, {"pause"}))
        return {Icon::kPause, kNavigate};
    // Has to come before the next rule, because "restart" contains "start" and would get the play
    // icon.
    if (Has(n, {"restart", "retry", "replay", "again"}))
        return {Icon::kRestart, kGo};
    if (Has(n, {"resume", "play", "start", "go button"}))
        return {Icon::kPlay, kGo};
    if (Has(n, {"next", "continue", "forward", "skip", "right"}))
        return {Icon::kNext, kGo};
    if (Has(n, {"previous", "prev", "back", "return", "left"}))
        return {Icon::kBack, kNavigate};
    if (Has(n, {"menu", "home", "quit"}))
        return {Icon::kHome, kNavigate};
    if (Has(n, {"close", "cancel", "exit", "decline", "no button"}))
        return {Icon::kCross, kStop};
    if (Has(n, {"finish", "confirm", "accept", "done", "ok button", "yes", "buy", "purchase", "claim"}))
        return {Icon::kTick, kGo};
    // Has to come before the shop's rule, since "store page" contains "store" and would get a
    // cart.
    if (Has(n, {"store page", "rate", "rating"}))
        return {Icon::kHeart, kStop};
    if (Has(n, {"upgrade"}))
        return {Icon::kUp, kShop};
    if (Has(n, {"shop", "store"}))
        return {Icon::kCart, kShop};
    if (Has(n, {"coin"}))
        return {Icon::kCoin, kShop};
    if (Has(n, {"achievement", "goal", "prize"}))
        return {Icon::kStar, kAward};
    if (Has(n, {"leaderboard", "score", "rank"}))
        return {Icon::kPodium, kAward};
    if (Has(n, {"web", "news", "link"}))
        return {Icon::kGlobe, kSetting};
    if (Has(n, {"more"}))
        return {Icon::kGrid, kSetting};
    if (Has(n, {"collection", "content", "gift", "first toggle"}))
        return {Icon::kGift, kAward};
    if (Has(n, {"theme", "second toggle"}))
        return {Icon::kPalette, kShop};
    if (Has(n, {"music"}))
        return {Icon::kNote, kSetting};
    if (Has(n, {"sound"}))
        return {Icon::kSpeaker, kSetting};
    if (Has(n, {"tab"}))
        return {Icon::kNone, kNavigate};
    // A name that no rule knows still gets a look, the blue body without an icon, so callers need
    // no failure case.
    return {Icon::kNone, kNavigate};
}
} // namespace

std::optional<AtlasImage> InterfaceArtSprite(const std::string& name)
{
    // Only this copy is used for the tests; the image keeps the name as it was given. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    std::string n = name;
    for (char& c : n)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Compared with the name as given, so here the case matters.
    if (name == kInterfaceTitleSprite)
        return Title(name);
    // A setting's two looks: its icon, and the icon struck through.
    if (Has(n, {"on icon", "off icon"}))
    {
        // "Music Off Icon" finds the note through "music", and "off icon" then adds the stroke.
        const ButtonLook look = LookOfButton(n);
        const int size = kDiscSize;
        Canvas canvas(size, size);
        DrawIcon(canvas, look.icon, size * 0.5f, size * 0.5f, size - 8.0f, kIconWhite, Has(n, {"off icon"}));
        return canvas.ToImage(name);
    }
    // A wide button's parts: its plain body, and its icon alone.
    if (Has(n, {" body"}))
        return Button(name, LookOfButton(n).hue, Icon::kNone);
    // The look comes from the rest of the name: "Play Button Glyph" gives the play icon alone, to
    // go with "Play Button Body" in the same green.
    if (Has(n, {" glyph"}))
    {
        const int size = kDiscSize;
        Canvas canvas(size, size);
        DrawIcon(canvas, LookOfButton(n).icon, size * 0.5f, size * 0.5f, size - 8.0f, kIconWhite);
        return canvas.ToImage(name);
    }
    if (Has(n, {"language button", "english button", "french button", "arabic button"}))
        return Button(name, kSetting, Icon::kNone);
    // Keeps these plain: the general button rule further down also takes "toggle" and would put
    // the note or the speaker on them.
    if (Has(n, {"toggle"}) && Has(n, {"music", "sound"}))
        return Button(name, kSetting, Icon::kNone);
    // A "Coin Button" is left for the button rule, which draws a coin on an orange body.
    if (Has(n, {"coin", "gold"}) && !Has(n, {"button"}))
        return Coin(name);
    if (Has(n, {"gem", "diamond"}) && !Has(n, {"button"}))
        return Gem(name);
    if (Has(n, {"star"}) && !Has(n, {"button"}))
        return StarSprite(name);
    // A finished goal's mark: a green disc with a white tick.
    if (Has(n, {"tick"}))
        return Disc(name, kGo, Icon::kTick);
    if (Has(n, {"frame"}))
        return Frame(name, kCardBorder);
    // "selected" must be the whole name. A "Selected Dot" passes on to the dot rule and becomes a
    // green disc.
    if (n == "selected" || Has(n, {"highlight"}))
        return Frame(name, kGold);
    if (Has(n, {"not owned", "lock"}))
        return Disc(name, Rgb(0x6A7690), Icon::kLock);
    if (n == "news")
        return Disc(name, kStop, Icon::kBang);
    // The run's warning that the avalanche is close: an orange disc with an exclamation mark.
    if (Has(n, {"warning"}))
        return Disc(name, kShop, Icon::kBang);
    // The turning highlight behind the daily gift's last day: a gold frame, open in the middle, so the day's
    // picture and words show through it.
    if (n == "spinner")
        return Frame(name, kGold);
    // Tested ahead of the buttons, so a name with words of both kinds, such as "Card Button", gets
    // a card.
    if (Has(n, {"frame", "panel", "background", "bg", "box", "window", "dialog", "card", "row", "slot"}))
        return Card(name, kCard, kCardBorder);
    // "previous" and "next board" let these two in without the word "button"; "Next Board" becomes
    // a green button with the forward arrow.
    if (Has(n, {"button", "btn", "toggle", "link", "previous", "next board"}))
    {
        const ButtonLook look = LookOfButton(n);
        return Button(name, look.hue, look.icon);
    }
    if (Has(n, {"bar", "fill", "gauge", "progress", "meter"}))
        return Bar(name);
    if (Has(n, {"badge", "new", "sale", "alert"}))
        return Disc(name, kStop);
    // Green marks the selected, done or next one, blue the others.
    if (Has(n, {"dot", "marker"}))
        return Disc(name, Has(n, {"selected", "done", "next"}) ? kGo : kNavigate);
    // No rule matched, so the caller has to provide for a sprite without art.
    return std::nullopt;
}
