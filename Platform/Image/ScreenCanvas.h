/*
 * Paints rectangles and text into a pixel vector that the caller owns, with each painted pixel
 * passing through one clipped blending step. Text takes a longer way: UTF-8 is split into code
 * points, a face is chosen and sized, and FreeType renders each glyph into a coverage bitmap that
 * is blended at the pen position. Measuring and drawing add up the same glyph advances, so a
 * measured width can be used to place or shorten a text. Without a usable font, measuring gives 0
 * and text draws nothing, while rectangles still work.
 */
#pragma once
// A software canvas for the pictures the platform layers draw themselves (the game network's screens, the ads
// service's content): filled rectangles with rounded, smoothed corners and text in the system's DejaVu Sans
// (Liberation Sans when it is missing; without either the texts are left out), blended into RGBA pixels.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace screencanvas
{
struct Colour
{
    uint8_t r, g, b;
};

// The font file of the regular or the bold face; empty when neither family is installed.
inline std::string FontFile(bool bold)
{
    const char* regular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};
    const char* heavy[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"};
    // With an error code, exists() reports a failed lookup as false instead of throwing, and the
    // search moves on to the next path.
    std::error_code ignored;
    for (const char* path : bold ? heavy : regular)
        if (std::filesystem::exists(path, ignored))
            return path;
    return std::string();
}

// The code points of UTF-8 text (a malformed byte stands for itself).
inline std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length, and 0x7F >> length keeps its
        // payload bits. For E2 80 94, E2 >> 4 is 14, so the length is 3 and the payload 2; the
        // next two bytes add six bits each and give 0x2014.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // After a broken or cut-off sequence only the lead byte is consumed, so the bytes behind
        // it are read afresh: E2 41 gives 0xE2 and then 0x41.
        points.push_back(valid ? point : lead);
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return points;
}

// Keeps a reference to the caller's vector, which must outlive the canvas and hold at least width
// * height * 4 bytes, because pixels are indexed without a further check. Copying is ruled out
// since the destructor releases the FreeType handles.
class Canvas
{
  public:
    // Draws into the RGBA pixels (rows top to bottom) of a picture of that size.
    Canvas(int width, int height, std::vector<uint8_t>& rgba) : m_Width(width), m_Height(height), m_Rgba(rgba)
    {
        if (FT_Init_FreeType(&m_Library) != 0)
            m_Library = nullptr;
        for (int bold = 0; bold < 2 && m_Library != nullptr; ++bold)
        {
            const std::string file = FontFile(bold == 1);
            if (file.empty() || FT_New_Face(m_Library, file.c_str(), 0, &m_Faces[bold]) != 0)
                m_Faces[bold] = nullptr;
        }
    }
    ~Canvas()
    {
        // Faces go before the library: FT_Done_FreeType also destroys the faces still open, so
        // releasing them afterwards would touch freed memory.
        for (FT_Face face : m_Faces)
            if (face != nullptr)
                FT_Done_Face(face);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Blend(int x, int y, Colour colour, float cover)
    {
        // Clipping happens here for each pixel, which lets rectangles and glyphs hang over the
        // picture's edge.
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || cover <= 0.0f)
            return;
        uint8_t* pixel = &m_Rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x) * 4];
        // The colour is weighted by its cover against what is already there: 200 at a cover of
        // 0.25 over 100 gives 50 + 75 = 125. The result is opaque whatever alpha the pixel had.
        const float a = std::min(cover, 1.0f);
        pixel[0] = static_cast<uint8_t>(std::lround(colour.r * a + pixel[0] * (1.0f - a)));
        pixel[1] = static_cast<uint8_t>(std::lround(colour.g * a + pixel[1] * (1.0f - a)));
        pixel[2] = static_cast<uint8_t>(std::lround(colour.b * a + pixel[2] * (1.0f - a)));
        pixel[3] = 255;
    }

    // A rectangle with corners rounded by `radius` pixels, edges smoothed over a pixel.
    void Fill(int left, int top, int width, int height, Colour colour, float radius = 0.0f)
    {
        // Capped at half the shorter side, so a bar 4 wide and 14 high asked for a radius of 7
        // gets 2. A width or height of 0 or less paints nothing, as the loops do not run.
        radius = std::min(radius, static_cast<float>(std::min(width, height)) / 2.0f);
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // The nearest point of the rectangle shrunk by the radius. Cover falls from 1 to 0
                // as the distance from it goes from radius - 0.5 to radius + 0.5; pixel centres
                // along a straight edge lie at radius - 0.5 and stay solid.
                const float cx = std::clamp(px, left + radius, left + width - radius);
                const float cy = std::clamp(py, top + radius, top + height - radius);
                const float distance = std::hypot(px - cx, py - cy);
                Blend(x, y, colour, radius <= 0.0f ? 1.0f : std::clamp(radius - distance + 0.5f, 0.0f, 1.0f));
            }
    }

    // The pen advance of the text at the size, in pixels.
    int Measure(const std::string& text, int pixelSize, bool bold)
    {
        FT_Face face = Face(pixelSize, bold);
        if (face == nullptr)
            return 0;
        int advance = 0;
        for (const uint32_t point : CodePoints(text))
            if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) == 0)
                advance += static_cast<int>(face->glyph->advance.x >> 6);
        return advance;
    }

    // Draws the text with its baseline at `baseline`, starting at `left`, cut at `maxWidth` pixels with "...".
    void Text(const std::string& original, int left, int baseline, int pixelSize, bool bold, Colour colour,
              int maxWidth = 1 << 20)
    {
        // Measure selects the same face and size again, so this face is still set up correctly
        // when the glyphs are drawn.
        FT_Face face = Face(pixelSize, bold);
        if (face == nullptr)
            return;
        std::string text = original;
        if (Measure(text, pixelSize, bold) > maxWidth)
        {
            std::vector<uint32_t> points = CodePoints(text);
            while (!points.empty())
            {
                // Whole code points are dropped from the end, so the cut cannot split a UTF-8
                // sequence.
                points.pop_back();
                std::string shorter;
                for (const uint32_t p : points)
                    AppendUtf8(shorter, p);
                if (Measure(shorter + "...", pixelSize, bold) <= maxWidth)
                {
                    text = shorter + "...";
                    break;
                }
            }
        }
        int pen = left;
        for (const uint32_t point : CodePoints(text))
        {
            if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            // bitmap_top counts upwards from the baseline while rows run downwards: baseline 50
            // and top 20 put the first row at y = 30. A space has an empty bitmap and only moves
            // the pen.
            for (unsigned row = 0; row < slot->bitmap.rows; ++row)
                for (unsigned col = 0; col < slot->bitmap.width; ++col)
                    Blend(pen + slot->bitmap_left + static_cast<int>(col),
                          baseline - slot->bitmap_top + static_cast<int>(row), colour,
                          slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col] / 255.0f);
            pen += static_cast<int>(slot->advance.x >> 6);
        }
    }

  private:
    static void AppendUtf8(std::string& out, uint32_t point)
    {
        if (point < 0x80)
            out += static_cast<char>(point);
        else if (point < 0x800)
        {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
        else if (point < 0x10000)
        {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    FT_Face Face(int pixelSize, bool bold)
    {
        // Bold falls back to the regular face, but not the other way round. The size is set on
        // each call because all text sizes share the same face object.
        FT_Face face = m_Faces[bold ? 1 : 0] != nullptr ? m_Faces[bold ? 1 : 0] : m_Faces[0];
        if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(pixelSize, 1))) != 0)
            return nullptr;
        return face;
    }

    int m_Width;
    int m_Height;
    std::vector<uint8_t>& m_Rgba;
    FT_Library m_Library = nullptr;
    FT_Face m_Faces[2] = {nullptr, nullptr};
};

} // namespace screencanvas
