#pragma once
// The image work of the photo picker and the image queries: reading a PNG or JPEG file into 8-bit RGBA
// rows, scaling, and writing a JPEG file (libjpeg; through a temporary file renamed over the target, so a
// reader never sees half a file).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucet
{
struct RgbaImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes, top row first
};

// None for a missing file, bytes that are neither a whole PNG nor a whole JPEG, or a picture of more than
// 8192 x 8192 pixels.
std::optional<RgbaImage> ReadImageFile(const std::string& path);
// The same over bytes in memory.
std::optional<RgbaImage> DecodeImage(const uint8_t* data, size_t size);
// Bilinear resampling to the size (each side at least 1 pixel).
RgbaImage ScaleImage(const RgbaImage& image, uint32_t width, uint32_t height);
// quality: the compression setting in 0..1 (1 the best), mapped to libjpeg's 1..100.
bool WriteJpegFile(const std::string& path, const RgbaImage& image, float quality);
} // namespace pellucet
