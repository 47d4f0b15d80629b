#include "Tools/ContentBuilder/BuiltinResourceContent.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Text/Font.h"
#include "Tools/ContentBuilder/ContentBuilder.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/MeshContent.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// --- Generated images ------------------------------------------------------------------------------------
// Shapes drawn with one-pixel anti-aliased edges; colours as 8-bit ARGB.

enum class Shape
{
    kSoftDisc,   // a radial falloff from the centre, alpha only
    kRoundedBox, // a filled rectangle with rounded corners and a border
    kDisc,       // a filled circle with a border (slider thumbs)
    kCheckBox,   // a rounded box with a check mark (toggles that are on)
    kWarning,    // a triangle
    kEmpty,      // fully transparent
};

struct Colour
{
    uint8_t a, r, g, b;
};

struct TextureDescription
{
    int32_t pathID;
    const char* name; // the object's name (the table's name without its extension)
    int width;
    int height;
    int format;
    Shape shape;
    Colour fill;
    Colour border;
    // The shape fills a box of this size at the image's top left, the rest transparent (0: the whole image).
    // The toggles' boxes sit so: their style keeps the box's size and stretches only the clear part.
    int shapeWidth = 0;
    int shapeHeight = 0;
};

constexpr Colour kClear = {0, 0, 0, 0};
constexpr Colour kPanel = {230, 51, 51, 51};
constexpr Colour kPanelBorder = {255, 20, 20, 20};
constexpr Colour kNormal = {255, 110, 110, 110};
constexpr Colour kHover = {255, 135, 135, 135};
constexpr Colour kActive = {255, 80, 80, 80};
constexpr Colour kOn = {255, 70, 110, 160};
constexpr Colour kOnHover = {255, 90, 135, 190};
constexpr Colour kOnActive = {255, 55, 90, 135};
constexpr Colour kTrack = {255, 60, 60, 60};
constexpr Colour kField = {255, 35, 35, 35};
constexpr Colour kFieldFocus = {255, 45, 45, 55};
constexpr Colour kBorder = {255, 25, 25, 25};
constexpr Colour kWhite = {255, 255, 255, 255};
constexpr Colour kWarningYellow = {255, 250, 200, 30};

const TextureDescription kTextures[] = {
    {10001, "Soft", 64, 64, kTexFormatAlpha8, Shape::kSoftDisc, kWhite, kWhite},
    {10401, "EscToExit_back", 128, 32, kTexFormatARGB32, Shape::kRoundedBox, kPanel, kPanelBorder},
    // The message's glyphs come with the font; until then the text layer is empty.
    {10402, "EscToExit_text", 128, 32, kTexFormatAlpha8, Shape::kEmpty, kClear, kClear},
    {10411, "WarningSign", 32, 32, kTexFormatARGB32, Shape::kWarning, kWarningYellow, kBorder},
    {11001, "box", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kPanel, kBorder},
    {11002, "button active", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kActive, kBorder},
    {11003, "button hover", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kHover, kBorder},
    {11004, "button on hover", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kOnHover, kBorder},
    {11005, "button on", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kOn, kBorder},
    {11006, "button", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kNormal, kBorder},
    {11007, "horizontal scrollbar thumb", 16, 8, kTexFormatARGB32, Shape::kRoundedBox, kNormal, kBorder},
    {11008, "horizontal scrollbar", 16, 8, kTexFormatARGB32, Shape::kRoundedBox, kTrack, kBorder},
    {11009, "horizontalslider", 16, 4, kTexFormatARGB32, Shape::kRoundedBox, kTrack, kBorder},
    {11010, "slider thumb active", 12, 12, kTexFormatARGB32, Shape::kDisc, kActive, kBorder},
    {11011, "slider thumb", 12, 12, kTexFormatARGB32, Shape::kDisc, kNormal, kBorder},
    {11012, "slidert humb hover", 12, 12, kTexFormatARGB32, Shape::kDisc, kHover, kBorder},
    {11013, "toggle active", 32, 16, kTexFormatARGB32, Shape::kRoundedBox, kActive, kBorder, 14, 14},
    {11014, "toggle hover", 32, 16, kTexFormatARGB32, Shape::kRoundedBox, kHover, kBorder, 14, 14},
    {11015, "toggle on hover", 32, 16, kTexFormatARGB32, Shape::kCheckBox, kOnHover, kBorder, 14, 14},
    {11016, "toggle on", 32, 16, kTexFormatARGB32, Shape::kCheckBox, kOn, kBorder, 14, 14},
    {11017, "toggle on active", 32, 16, kTexFormatARGB32, Shape::kCheckBox, kOnActive, kBorder, 14, 14},
    {11018, "toggle", 32, 16, kTexFormatARGB32, Shape::kRoundedBox, kNormal, kBorder, 14, 14},
    {11019, "vertical scrollbar thumb", 8, 16, kTexFormatARGB32, Shape::kRoundedBox, kNormal, kBorder},
    {11020, "vertical scrollbar", 8, 16, kTexFormatARGB32, Shape::kRoundedBox, kTrack, kBorder},
    {11021, "verticalslider", 4, 16, kTexFormatARGB32, Shape::kRoundedBox, kTrack, kBorder},
    {11022, "window on", 32, 32, kTexFormatARGB32, Shape::kRoundedBox, kFieldFocus, kBorder},
    {11023, "window", 32, 32, kTexFormatARGB32, Shape::kRoundedBox, kPanel, kBorder},
    {11024, "textfield", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kField, kBorder},
    {11025, "textfield on", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kFieldFocus, kOn},
    {11026, "textfield hover", 12, 12, kTexFormatARGB32, Shape::kRoundedBox, kFieldFocus, kBorder},
};

// The script assets of the table: classes of the engine's script module.
struct ScriptDescription
{
    int32_t pathID;
    const char* className;
};
const ScriptDescription kScripts[] = {
    {11998, "DeveloperConsole"},
    {11999, "UserAuthorizationDialog"},
    {12000, "Terrain"},
    {12001, "GUISkin"},
};
constexpr const char* kEngineScriptNamespace = "ZorvaEngine";

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Signed distance (pixels, negative inside) from the pixel centre (x, y) to a box inset by half a pixel
// with the given corner radius.
float RoundedBoxDistance(float x, float y, float width, float height, float radius)
{
    const float halfW = width * 0.5f - 0.5f;
    const float halfH = height * 0.5f - 0.5f;
    const float qx = std::fabs(x - width * 0.5f) - (halfW - radius);
    const float qy = std::fabs(y - height * 0.5f) - (halfH - radius);
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance from the pixel to the triangle pointing up, inset by a pixel; negative inside.
float TriangleDistance(float x, float y, float width, float height)
{
    // Edges: the base at the bottom, and the two sides meeting at the top centre.
    const float top = 1.0f;
    const float bottom = height - 1.0f;
    const float halfBase = width * 0.5f - 1.0f;
    const float cx = width * 0.5f;
    const float slope = halfBase / (bottom - top);
    const float halfAtY = (y - top) * slope;
    const float side = (std::fabs(x - cx) - halfAtY) / std::sqrt(1.0f + slope * slope);
    return std::max({side, y - bottom, top - y});
}

// Coverage (0..1) of the border and of the shape's inside for one pixel centre.
void ShapeCoverage(const TextureDescription& texture, float x, float y, float w, float h, float& inside, float& border)
{
    float distance = 0.0f;
    switch (texture.shape)
    {
    case Shape::kRoundedBox:
    case Shape::kCheckBox:
        distance = RoundedBoxDistance(x, y, w, h, std::min(3.0f, std::min(w, h) * 0.25f));
        break;
    case Shape::kDisc:
        distance = std::hypot(x - w * 0.5f, y - h * 0.5f) - (std::min(w, h) * 0.5f - 0.5f);
        break;
    case Shape::kWarning:
        distance = TriangleDistance(x, y, w, h);
        break;
    case Shape::kSoftDisc:
    case Shape::kEmpty:
        break;
    }
    const float shape = Clamp01(0.5f - distance);         // anti-aliased edge
    const float core = Clamp01(0.5f - (distance + 1.0f)); // one pixel further in: the border is the difference
    inside = core;
    border = shape - core;
}

// The check mark of a toggle that is on: two strokes, about 1.5 pixels wide.
float CheckMarkCoverage(float x, float y, float w, float h)
{
    auto segment = [](float px, float py, float ax, float ay, float bx, float by)
    {
        const float vx = bx - ax, vy = by - ay;
        const float t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
        return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
    };
    const float d = std::min(segment(x, y, w * 0.25f, h * 0.5f, w * 0.42f, h * 0.7f),
                             segment(x, y, w * 0.42f, h * 0.7f, w * 0.75f, h * 0.3f));
    return Clamp01(1.25f - d);
}

uint8_t Mix(uint8_t a, uint8_t b, float t)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * Clamp01(t)));
}

void FillImage(const TextureDescription& texture, uint8_t* pixels)
{
    const float w = static_cast<float>(texture.width);
    const float h = static_cast<float>(texture.height);
    for (int row = 0; row < texture.height; ++row)
    {
        for (int column = 0; column < texture.width; ++column)
        {
            const float x = column + 0.5f;
            const float y = row + 0.5f;
            const size_t index = static_cast<size_t>(row) * texture.width + column;
            if (texture.format == kTexFormatAlpha8)
            {
                float alpha = 0.0f;
                if (texture.shape == Shape::kSoftDisc)
                {
                    // Smooth falloff to zero at the edge: (1 - r^2)^2 over the inscribed circle.
                    const float r = std::hypot(x - w * 0.5f, y - h * 0.5f) / (std::min(w, h) * 0.5f);
                    const float falloff = Clamp01(1.0f - r * r);
                    alpha = falloff * falloff;
                }
                pixels[index] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
                continue;
            }
            // Shape coordinates: rows count from the image's bottom, so a top-left box starts some rows up.
            const float shapeW = texture.shapeWidth > 0 ? static_cast<float>(texture.shapeWidth) : w;
            const float shapeH = texture.shapeHeight > 0 ? static_cast<float>(texture.shapeHeight) : h;
            const float sx = x;
            const float sy = y - (h - shapeH);
            float inside = 0.0f;
            float border = 0.0f;
            if (sx < shapeW && sy > 0.0f)
                ShapeCoverage(texture, sx, sy, shapeW, shapeH, inside, border);
            Colour colour = texture.fill;
            if (texture.shape == Shape::kCheckBox)
            {
                // The mark is drawn top down; the rows go bottom up.
                const float mark = CheckMarkCoverage(sx, shapeH - sy, shapeW, shapeH) * inside;
                colour = {colour.a, Mix(colour.r, kWhite.r, mark), Mix(colour.g, kWhite.g, mark),
                          Mix(colour.b, kWhite.b, mark)};
            }
            const float coverage = inside + border;
            const float borderShare = coverage > 0.0f ? border / coverage : 0.0f;
            uint8_t* pixel = pixels + index * 4;
            pixel[0] = static_cast<uint8_t>(std::lround(Mix(colour.a, texture.border.a, borderShare) * coverage));
            pixel[1] = Mix(colour.r, texture.border.r, borderShare);
            pixel[2] = Mix(colour.g, texture.border.g, borderShare);
            pixel[3] = Mix(colour.b, texture.border.b, borderShare);
        }
    }
}
// --- The built-in font -------------------------------------------------------------------------------------
constexpr int32_t kBuiltinFontPathID = 10102;
constexpr int32_t kBuiltinFontTexturePathID = 10103;
// The fallback font sits beside them, so that the other resources keep their identifiers.
constexpr int32_t kBuiltinFallbackFontPathID = 10104;
constexpr const char* kBuiltinFontName = "Arial";
constexpr const char* kBuiltinFallbackFontName = "DejaVu Sans";
constexpr int kBuiltinFontSize = 16;
// The font texture starts as the font's packer lays it out: 256 x 256, alpha only, empty.
constexpr int kBuiltinFontTextureSize = 256;

bool ReadWholeFile(const core::string& path, core::vector<char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok && !bytes.empty();
}

// Line spacing and ascent in pixels at the font's default size, from the face's metrics.
bool MeasureFont(const core::vector<char>& bytes, float& lineSpacing, float& ascent)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool opened = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                           static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    if (opened && face->units_per_EM > 0)
    {
        const float perUnit = static_cast<float>(kBuiltinFontSize) / static_cast<float>(face->units_per_EM);
        lineSpacing = static_cast<float>(face->height) * perUnit;
        ascent = static_cast<float>(face->ascender) * perUnit;
    }
    const bool measured = opened && face->units_per_EM > 0;
    if (opened)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return measured;
}

// The face that "Arial.ttf" falls back on for the glyphs Liberation Sans lacks (the Arabic letters and their
// presentation forms among them): a dynamic font over the DejaVu Sans bytes, without a texture of its own, as
// the built-in font rasterises its fallbacks' glyphs into its own texture.
Font* AddFallbackFont(ContentSession& session, ContentFile& file)
{
    core::vector<char> bytes;
    float lineSpacing = 0.0f, ascent = 0.0f;
    if (!ReadWholeFile(kBuiltinFallbackFontFile, bytes) || !MeasureFont(bytes, lineSpacing, ascent))
        return nullptr;
    Font* font = session.Create<Font>();
    if (font == nullptr)
        return nullptr;
    font->SetName(kBuiltinFallbackFontName);
    font->SetConvertCase(kDynamicFont);
    font->SetFontSize(kBuiltinFontSize);
    font->SetLineSpacing(lineSpacing);
    font->SetAscent(ascent);
    font->GetFontData() = bytes;
    font->SetFontNames({kBuiltinFallbackFontName});
    return file.AddWithPathID(kBuiltinFallbackFontPathID, *font) ? font : nullptr;
}

// "Arial.ttf": a dynamic font over the Liberation Sans bytes, and its font texture. A glyph it lacks is found
// by the family name listed after its own: the fallback font's.
bool AddBuiltinFont(ContentSession& session, ContentFile& file)
{
    core::vector<char> bytes;
    float lineSpacing = 0.0f, ascent = 0.0f;
    if (!ReadWholeFile(LocateBuiltinFontFile(), bytes) || !MeasureFont(bytes, lineSpacing, ascent))
        return false;
    Font* fallback = AddFallbackFont(session, file);
    if (fallback == nullptr)
        return false;
    Texture2D* texture = session.Create<Texture2D>();
    Font* font = session.Create<Font>();
    if (texture == nullptr || font == nullptr ||
        !texture->InitTexture(kBuiltinFontTextureSize, kBuiltinFontTextureSize, kTexFormatAlpha8, 0, 1))
        return false;
    texture->SetName(kBuiltinFontName);
    std::memset(texture->GetRawImageData(), 0, static_cast<size_t>(kBuiltinFontTextureSize) * kBuiltinFontTextureSize);
    font->SetName(kBuiltinFontName);
    font->SetConvertCase(kDynamicFont);
    font->SetFontSize(kBuiltinFontSize);
    font->SetLineSpacing(lineSpacing);
    font->SetAscent(ascent);
    font->GetFontData() = bytes;
    font->SetFontNames({kBuiltinFontName, kBuiltinFallbackFontName});
    font->GetFallbackFonts().push_back(PPtr<Font>(fallback->GetInstanceID()));
    font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
    return file.AddWithPathID(kBuiltinFontPathID, *font) && file.AddWithPathID(kBuiltinFontTexturePathID, *texture);
}
} // namespace

bool AddDefaultResources(ContentSession& session, ContentFile& file)
{
    for (const TextureDescription& description : kTextures)
    {
        Texture2D* texture = session.Create<Texture2D>();
        if (texture == nullptr ||
            !texture->InitTexture(description.width, description.height, description.format, 0, 1))
            return false;
        texture->SetName(description.name);
        // The soft disc is the default spot-light cookie: clamped, so it does not repeat outside the cone.
        if (description.shape == Shape::kSoftDisc)
            texture->SetWrapMode(kTexWrapClamp);
        // A box in a corner of a clear image: filtering at the far edge must not wrap round onto the box.
        if (description.shapeWidth > 0)
            texture->SetWrapMode(kTexWrapClamp);
        FillImage(description, texture->GetRawImageData());
        file.AddWithPathID(description.pathID, *texture);
    }
    for (const ScriptDescription& description : kScripts)
    {
        MonoScript* script = session.Create<MonoScript>();
        if (script == nullptr)
            return false;
        script->SetName(description.className);
        script->InitMonoScript(core::string(), description.className, kEngineScriptNamespace, kZorvaEngineModuleName,
                               false);
        file.AddWithPathID(description.pathID, *script);
    }
    return AddBuiltinFont(session, file) && AddBuiltinMeshes(session, file);
}
