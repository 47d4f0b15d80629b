/*
 * Draws the interface's sprites in memory, describes them as atlases and adds those atlases to a
 * level's shared file. A sprite name goes first to two dedicated painters and, if neither draws
 * it, to a word search over its lowered form that picks a shape, colours and sometimes a glyph.
 * Images are drawn at one pixel per unit and enlarged afterwards, so both sets come from the same
 * pixels. Adding has a fixed order: the normal set must exist before the reference atlas that
 * redirects to it, and the level's asset managers are filled in last.
 */
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/InterfaceArt.h"
#include "Tools/ContentBuilder/ShopArtContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

namespace
{
// Colours are packed red first and alpha last, the order PutPixel unpacks: 0x28325AFF is red 40,
// green 50, blue 90, fully opaque.
constexpr uint32_t kOutline = 0x28325AFFu;
constexpr uint32_t kBorder = 0x466EC8FFu;
constexpr uint32_t kCornerMark = 0xFAC83CFFu;
constexpr uint32_t kCentreLight = 0xDCE6F5FFu;
constexpr uint32_t kCentreDark = 0xB4C8EBFFu;

// Overwrites the pixel, alpha included, without blending. There is no bounds check here, so
// callers keep x and y inside the image.
void PutPixel(AtlasImage& image, int x, int y, uint32_t rgba)
{
    uint8_t* p = image.At(x, y);
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

// The frame at one pixel per unit: a dark outline, a blue border with a gold mark in each corner cell, and a
// checkered centre (two by two pixel squares), so stretching, tiling and cutting all show.
AtlasImage FrameImage()
{
    const int n = kInterfaceFrameSize;
    const int b = kInterfaceFrameBorder;
    AtlasImage image = AtlasImage::Filled(kInterfaceFrameSprite, n, n, kBorder);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // With size 12 and border 4 the outline is row and column 0 and 11, and the centre is
            // 4..7, just room for two by two squares: (4, 4) is light, (6, 4) dark, (6, 6) light
            // again. Pixels matching neither test keep the border colour of the fill.
            if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                PutPixel(image, x, y, kOutline);
            else if (x >= b && x < n - b && y >= b && y < n - b)
                PutPixel(image, x, y, (((x - b) / 2 + (y - b) / 2) % 2) == 0 ? kCentreLight : kCentreDark);
        }
    // The marks sit at 1 and 10, just inside the outline and within the four pixel corner cells,
    // which a nine-slice never stretches.
    for (int cx : {1, n - 2})
        for (int cy : {1, n - 2})
            PutPixel(image, cx, cy, kCornerMark);
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = b;
    return image;
}

// Every pixel as a square of scale × scale, slices scaled too.
AtlasImage ScaledImage(const AtlasImage& image, int scale)
{
    // The fill of 0 is only a start value: the loop writes every pixel of the larger image.
    AtlasImage out = AtlasImage::Filled(image.name.c_str(), image.width * scale, image.height * scale, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            // Integer division finds the source pixel. At scale 2, output columns 4 and 5 both
            // read source column 2, so edges stay hard and nothing is interpolated.
            const uint8_t* from = image.At(x / scale, y / scale);
            std::copy_n(from, 4, out.At(x, y));
        }
    out.sliceLeft = image.sliceLeft * scale;
    out.sliceRight = image.sliceRight * scale;
    out.sliceTop = image.sliceTop * scale;
    out.sliceBottom = image.sliceBottom * scale;
    return out;
}

// ---- Generated sprites: plain shapes whose colour and outline tell what a sprite of that name is for.

constexpr int kGeneratedSpriteSize = 32;
// Leaves a centre cell of 16 pixels, 8..23. The corner bends of RoundedBox end before pixel 8, so
// they lie wholly in the corner cells and keep their shape when the box is stretched.
constexpr int kGeneratedSpriteSlice = 8;

// A plain substring search: the name must be in lower case already, and a short word also matches
// inside a longer one, as "tab" does in "table". The order in which callers try their lists
// therefore decides the result.
bool NameHas(const std::string& lowered, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

// Takes three fifths of red, green and blue, rounded down, and keeps alpha: 0xF5C542FF (245, 197,
// 66) becomes 0x937627FF (147, 118, 39).
uint32_t Darker(uint32_t rgba)
{
    const auto part = [&](int shift) { return ((rgba >> shift) & 0xFFu) * 3u / 5u; };
    return (part(24) << 24) | (part(16) << 16) | (part(8) << 8) | (rgba & 0xFFu);
}

// A colour of the name's own (FNV-1a), bright enough to read on the slope's blues and whites.
uint32_t NameColour(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    // Maps a byte of the hash to 80..230: 0 gives 80 and 255 gives 80 + 150. The same name thus
    // gets the same colour in every build.
    const auto channel = [&](int shift) { return 80u + ((hash >> shift) & 0xFFu) * 150u / 255u; };
    return (channel(0) << 24) | (channel(8) << 16) | (channel(16) << 8) | 0xFFu;
}

// Whether (x, y) lies in the rounded rectangle of the image inset by `inset` pixels.
bool InRoundedBox(int x, int y, int size, int inset, int radius)
{
    const int lo = inset, hi = size - 1 - inset;
    if (x < lo || x > hi || y < lo || y > hi)
        return false;
    // Moves the point to the nearest spot of the box shrunk by the radius, so along straight edges
    // one difference is 0 and only corners are rounded. For size 32, inset 0, radius 7, pixel (2,
    // 2) is 25 + 25 = 50 from (7, 7), above 49 and outside, while (3, 2) gives 16 + 25 = 41 and is
    // inside.
    const int cx = x < lo + radius ? lo + radius : (x > hi - radius ? hi - radius : x);
    const int cy = y < lo + radius ? lo + radius : (y > hi - radius ? hi - radius : y);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Two nested boxes make the fill and its two pixel border. Inset 2 with radius 5 and inset 0 with
// radius 7 share their corner centres, so the border keeps its width round the bends. The inner
// box is tested first because its pixels lie in the outer one too; what is in neither stays
// transparent.
AtlasImage RoundedBox(const std::string& name, uint32_t fill, uint32_t border)
{
    const int n = kGeneratedSpriteSize;
    AtlasImage image = AtlasImage::Filled(name.c_str(), n, n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            if (InRoundedBox(x, y, n, 2, 5))
                PutPixel(image, x, y, fill);
            else if (InRoundedBox(x, y, n, 0, 7))
                PutPixel(image, x, y, border);
        }
    image.sliceLeft = image.sliceRight = image.sliceTop = image.sliceBottom = kGeneratedSpriteSlice;
    return image;
}

// What a button's name says it does, drawn as a plain glyph inside its centre cell (the part a nine-sliced
// button stretches), so an unlabelled button still tells what it is for.
enum class ButtonGlyph
{
    // DrawGlyph leaves the image unchanged for this one.
    kNone,
    kForward,
    kBack,
    kCross,
    kTick,
    kPause,
    kRing,
    kCoin,
    kStar,
    kBars,
    kPlus,
    kNote,
};

// The first list that matches wins, so the order carries meaning. "restart" and "replay" contain
// "start" and "play" and must be caught before the forward arrow's list; "buy coins" gets a tick,
// not a coin, because buying is tried earlier. A new word needs checking against the lists above
// it.
ButtonGlyph GlyphForButton(const std::string& lowered)
{
    if (NameHas(lowered, {"restart", "retry", "replay", "again", "setting", "option", "language"}))
        return ButtonGlyph::kRing;
    if (NameHas(lowered, {"previous", "prev", "back", "return", "left", "menu", "home"}))
        return ButtonGlyph::kBack;
    // "no button" is spelled out because a bare "no" would also match inside words such as
    // "normal"; "ok button" and "go button" below work the same way.
    if (NameHas(lowered, {"close", "cancel", "quit", "exit", "decline", "no button"}))
        return ButtonGlyph::kCross;
    if (NameHas(lowered, {"finish", "confirm", "accept", "done", "ok button", "yes", "buy", "purchase"}))
        return ButtonGlyph::kTick;
    if (NameHas(lowered, {"pause"}))
        return ButtonGlyph::kPause;
    if (NameHas(lowered, {"play", "start", "next", "continue", "forward", "go button", "right", "skip"}))
        return ButtonGlyph::kForward;
    if (NameHas(lowered, {"shop", "store", "upgrade", "coin"}))
        return ButtonGlyph::kCoin;
    if (NameHas(lowered, {"achievement", "goal", "prize"}))
        return ButtonGlyph::kStar;
    if (NameHas(lowered, {"leaderboard", "score", "rank"}))
        return ButtonGlyph::kBars;
    if (NameHas(lowered, {"more", "content", "web", "link"}))
        return ButtonGlyph::kPlus;
    if (NameHas(lowered, {"music", "sound"}))
        return ButtonGlyph::kNote;
    return ButtonGlyph::kNone;
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    // t runs from 0 at the first end to 1 at the second, and the clamp makes points beyond an end
    // measure to that end, which gives strokes round caps. The two ends must differ, or the
    // division is 0 by 0.
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// The glyph in the centre cell [lo, hi] of the image (rows from the top); coins and stars keep their own colour.
void DrawGlyph(AtlasImage& image, ButtonGlyph glyph, uint32_t colour)
{
    // These two ignore the colour passed in.
    if (glyph == ButtonGlyph::kCoin)
        colour = 0xF5C542FFu;
    else if (glyph == ButtonGlyph::kStar)
        colour = 0xFFE640FFu;
    // Gives 9..22, one pixel inside the centre cell 8..23, with c = 15.5 and half = 6.5. Pixel 9
    // maps to -1 and pixel 22 to 1, so the shapes below are written in units of half the cell, and
    // dy grows downwards.
    const int lo = kGeneratedSpriteSlice + 1, hi = kGeneratedSpriteSize - kGeneratedSpriteSlice - 2;
    const float c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x)
        {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float dx = (fx - c) / half, dy = (fy - c) / half; // -1 .. 1
            bool on = false;
            switch (glyph)
            {
            case ButtonGlyph::kForward:
                // A triangle pointing right: its half height is 0.85 at dx = -0.7 and shrinks to 0
                // at dx = 0.8. Beyond that the limit is negative and no pixel passes.
                on = dx >= -0.7f && std::fabs(dy) <= 0.85f * (0.8f - dx) / 1.5f;
                break;
            case ButtonGlyph::kBack:
                on = dx <= 0.7f && std::fabs(dy) <= 0.85f * (0.8f + dx) / 1.5f;
                break;
            case ButtonGlyph::kCross:
                on = SegmentDistance(dx, dy, -0.75f, -0.75f, 0.75f, 0.75f) <= 0.2f ||
                     SegmentDistance(dx, dy, -0.75f, 0.75f, 0.75f, -0.75f) <= 0.2f;
                break;
            case ButtonGlyph::kTick:
                // The strokes meet at (-0.25, 0.6), which is low in the cell because dy grows
                // downwards.
                on = SegmentDistance(dx, dy, -0.8f, 0.05f, -0.25f, 0.6f) <= 0.2f ||
                     SegmentDistance(dx, dy, -0.25f, 0.6f, 0.8f, -0.6f) <= 0.2f;
                break;
            case ButtonGlyph::kPause:
                // Taking the absolute value twice yields both bars at once, covering |dx| from 0.2
                // to 0.6.
                on = std::fabs(dy) <= 0.8f && std::fabs(std::fabs(dx) - 0.4f) <= 0.2f;
                break;
            case ButtonGlyph::kRing:
            {
                const float r = std::sqrt(dx * dx + dy * dy);
                on = r >= 0.5f && r <= 0.85f;
                break;
            }
            case ButtonGlyph::kCoin:
                on = dx * dx + dy * dy <= 0.7f;
                break;
            case ButtonGlyph::kStar:
            {
                // Five points: the radius swings between the inner and the outer one with the angle.
                const float angle = std::atan2(dx, -dy);
                // The angle is 0 straight up. There the fraction is 0, swing is 1 and the radius
                // 0.9, a point; 36 degrees on, the fraction is 0.5, swing is 0 and the radius 0.4,
                // a notch. Adding 10 keeps the argument of fmod positive, since the scaled angle
                // lies in -2.5..2.5.
                const float swing = std::fabs(std::fmod(angle * 5.0f / 6.2831853f + 10.0f, 1.0f) - 0.5f) * 2.0f;
                on = std::sqrt(dx * dx + dy * dy) <= 0.4f + 0.5f * swing;
                break;
            }
            case ButtonGlyph::kBars:
                // Three columns on a common base line at 0.85: the middle one is the tallest, the
                // left one the shortest.
                on = (std::fabs(dx + 0.55f) <= 0.2f && dy >= 0.1f && dy <= 0.85f) ||
                     (std::fabs(dx) <= 0.2f && dy >= -0.75f && dy <= 0.85f) ||
                     (std::fabs(dx - 0.55f) <= 0.2f && dy >= -0.3f && dy <= 0.85f);
                break;
            case ButtonGlyph::kPlus:
                on = (std::fabs(dx) <= 0.22f && std::fabs(dy) <= 0.8f) ||
                     (std::fabs(dy) <= 0.22f && std::fabs(dx) <= 0.8f);
                break;
            case ButtonGlyph::kNote:
            {
                // The head is a disc round (-0.3, 0.5); the stem and the slanted flag meet near
                // the top at dx = 0.05.
                const float hx = dx + 0.3f, hy = dy - 0.5f;
                on = hx * hx + hy * hy <= 0.12f || (std::fabs(dx - 0.05f) <= 0.14f && dy >= -0.85f && dy <= 0.5f) ||
                     SegmentDistance(dx, dy, 0.05f, -0.8f, 0.6f, -0.45f) <= 0.14f;
                break;
            }
            case ButtonGlyph::kNone:
                break;
            }
            if (on)
                PutPixel(image, x, y, colour);
        }
}

// Draws a fill with a three pixel rim in its darker shade: for 32 pixels the centre is 15.5, the
// rim ends at 15 and the fill at 12. The diamond differs only in its measure, |dx| + |dy| in place
// of the straight distance. Unlike RoundedBox, it sets no slices.
AtlasImage Disc(const std::string& name, uint32_t fill, bool diamond)
{
    const int n = kGeneratedSpriteSize;
    AtlasImage image = AtlasImage::Filled(name.c_str(), n, n, 0);
    const float c = (n - 1) * 0.5f, outer = n * 0.5f - 1.0f, inner = outer - 3.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            const float d = diamond ? std::fabs(dx) + std::fabs(dy) : std::sqrt(dx * dx + dy * dy);
            if (d <= inner)
                PutPixel(image, x, y, fill);
            else if (d <= outer)
                PutPixel(image, x, y, Darker(fill));
        }
    return image;
}

// The first resource manager in the file is taken, and the class ID test is what makes the
// static_cast valid. Null when the file holds none.
ResourceManager* FindAtlasResources(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}
} // namespace

AtlasImage GeneratedInterfaceSprite(const std::string& name)
{
    // The shop's own drawn sprites (its tiles' card looks).
    if (AtlasImage art; shopart::PaintShopSprite(name, &art))
        return art;
    if (std::optional<AtlasImage> art = InterfaceArtSprite(name))
        return *std::move(art);
    // The lowered copy serves matching and colour only; the image keeps the name as it was given.
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    std::string lowered = name;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // From here the first list with a matching word decides, so what a sprite shows comes before
    // what it sits on: "coin button" is a gold disc, not a button box with a glyph.
    if (NameHas(lowered, {"coin", "gold"}))
        return Disc(name, 0xF5C542FFu, false);
    if (NameHas(lowered, {"gem", "diamond"}))
        return Disc(name, 0x3CC878FFu, true);
    if (NameHas(lowered, {"star"}))
        return Disc(name, 0xFFE640FFu, true);
    // Tried before the buttons, so "button background" is a plain box without a glyph. The fill's
    // alpha of 240 lets a little of what lies behind show through.
    if (NameHas(lowered, {"frame", "panel", "background", "bg", "box", "window", "dialog", "card", "row", "slot"}))
        return RoundedBox(name, 0xF0F4FAF0u, 0x466EC8FFu);
    if (NameHas(lowered, {"button", "btn", "tab"}))
    {
        AtlasImage image = RoundedBox(name, 0x3C78DCFFu, 0xF0F4FAFFu);
        DrawGlyph(image, GlyphForButton(lowered), 0xF0F4FAFFu);
        return image;
    }
    if (NameHas(lowered, {"bar", "fill", "gauge", "progress", "meter"}))
        return RoundedBox(name, 0x50C85AFFu, 0x286432FFu);
    if (NameHas(lowered, {"badge", "new", "sale", "alert"}))
        return Disc(name, 0xE04848FFu, false);
    if (NameHas(lowered, {"icon", "dot", "marker", "portrait", "avatar", "normal", "selected"}))
        return Disc(name, NameColour(lowered), false);
    // No list matched: the box takes a colour from the name, and a glyph if the name has a button
    // word. "next level" ends here with a forward arrow. Hashing the lowered name gives spellings
    // that differ only in case one colour.
    const uint32_t colour = NameColour(lowered);
    AtlasImage image = RoundedBox(name, colour, Darker(colour));
    DrawGlyph(image, GlyphForButton(lowered), 0xF0F4FAFFu);
    return image;
}

AtlasDescription InterfaceAtlasDescription(bool highResolution, const std::vector<std::string>& spriteNames)
{
    AtlasDescription description;
    const int scale = highResolution ? 2 : 1;
    description.name = highResolution ? "Interface Atlas HD" : "Interface Atlas";
    description.resourcePath = highResolution ? kInterfaceAtlasHighResolutionPath : kInterfaceAtlasPath;
    description.images.push_back(ScaledImage(AtlasImage::Filled(kInterfaceWhiteSprite, 4, 4, 0xFFFFFFFFu), scale));
    description.images.push_back(ScaledImage(FrameImage(), scale));
    // Seeded with the two fixed sprites, so a caller passing "White" or "Frame" adds no second
    // image. Empty and repeated names are dropped, and the rest keep the order of their first
    // appearance.
    std::set<std::string> added = {kInterfaceWhiteSprite, kInterfaceFrameSprite};
    for (const std::string& name : spriteNames)
        if (!name.empty() && added.insert(name).second)
            description.images.push_back(ScaledImage(GeneratedInterfaceSprite(name), scale));
    description.gap = 1;
    // Undoes the enlargement: the 24 pixel frame of the high-resolution set times 0.5 is 12 units
    // again.
    description.pixelScale = 1.0f / static_cast<float>(scale);
    // The interface is drawn pixel for pixel; stretched borders keep hard edges.
    description.pointFiltering = true;
    return description;
}

bool AddInterfaceAtlases(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                         ContentFile& shared0, const std::vector<const ContentFile*>& shaderFiles, core::string* error,
                         std::vector<BuiltAtlas>* built)
{
    // Looked up before anything is added, so this failure leaves the files as they were.
    ResourceManager* resources = FindAtlasResources(mainData);
    if (resources == nullptr)
    {
        if (error != nullptr)
            *error = "No resource manager in mainData for the interface atlases";
        return false;
    }
    BuiltAtlas normal, high, reference;
    // The calls run left to right and stop at the first failure. The third reads normal.atlas,
    // which the first fills in. No sprite names are passed, so both sets hold just the white
    // square and the frame. On failure neither the asset manager nor built is touched.
    if (!AddAtlas(session, scripts, InterfaceAtlasDescription(false), shared0, shaderFiles, resources, &normal,
                  error) ||
        !AddAtlas(session, scripts, InterfaceAtlasDescription(true), shared0, shaderFiles, resources, &high, error) ||
        !AddRedirectingAtlas(session, scripts, "Interface", kInterfaceReferenceAtlasPath, *normal.atlas, shared0,
                             resources, &reference, error))
        return false;
    // The quality switch of level 0's asset manager moves the reference atlas between the two sets.
    for (const ContentFile::Entry& entry : level0.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
            if (auto* assets = dynamic_cast<AssetManager*>(behaviour->GetInstance()))
            {
                // A level without an asset manager is no error: the loop then assigns nothing and
                // the call still succeeds.
                assets->referenceAtlas = static_cast<Toolkit::UISpriteAtlas*>(reference.atlas->GetInstance());
                assets->atlasPath = flowtext::Str(kInterfaceAtlasPath);
                assets->hiResAtlasPath = flowtext::Str(kInterfaceAtlasHighResolutionPath);
            }
    if (built != nullptr)
        *built = {normal, high, reference};
    return true;
}
