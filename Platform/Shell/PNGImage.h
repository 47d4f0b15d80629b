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
// How EncodePNG writes: the smallest file for any picture, or rows without filters at the strongest
// compression, which decode at about a third of the work for flat, drawn art (a file read at every start).
enum class PNGEncoding
{
    kDefault,
    kFastDecode,
};

// The PNG bytes of the image; empty when the image is malformed.
std::vector<uint8_t> EncodePNG(const RGBAImage& image, PNGEncoding encoding = PNGEncoding::kDefault);
} // namespace shell
