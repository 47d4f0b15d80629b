#pragma once
// PNG images for the shell's image views (launch images from the bundle) and for the content builder that
// writes them: decoding through libpng into 8-bit RGBA rows, and encoding RGBA rows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shell
{
struct RGBAImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes, rows top to bottom
};

// Largest width or height decoded; larger images are refused before their pixels are allocated.
constexpr int kMaxPNGImageSide = 4096;

// Decodes a PNG of any colour type and bit depth to RGBA; false (image untouched) for anything else.
bool DecodePNG(const uint8_t* data, size_t size, RGBAImage& out);
// Reads and decodes a file; false when it cannot be read or decoded.
bool LoadPNGFile(const std::string& path, RGBAImage& out);
// The PNG bytes of the image; empty when the image is malformed.
std::vector<uint8_t> EncodePNG(const RGBAImage& image);
} // namespace shell
