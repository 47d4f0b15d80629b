#include "Platform/Shell/PNGImage.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace shell
{
namespace
{
struct PNGReadSource
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadPNGBytes(png_structp png, png_bytep out, png_size_t length)
{
    PNGReadSource* source = static_cast<PNGReadSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void AppendPNGOutput(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushPNGOutput(png_structp) {}

// Neither warnings nor errors are printed: a damaged image simply fails (the error returns to the setjmp).
void IgnorePNGWarning(png_structp, png_const_charp) {}

[[noreturn]] void QuietPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The decode between setjmp and the end; no C++ object with a destructor lives in this frame, so a longjmp
// out of libpng skips nothing. The rows go straight into the pixel block the caller sized.
bool DecodeRows(png_structp png, png_infop info, PNGReadSource* source, std::vector<uint8_t>* pixels, int* outWidth,
                int* outHeight)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, &ReadPNGBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(kMaxPNGImageSide) ||
        height > static_cast<png_uint_32>(kMaxPNGImageSide))
        return false;
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        return false;
    pixels->resize(static_cast<size_t>(width) * height * 4);
    for (int pass = 0; pass < passes; ++pass)
    {
        for (png_uint_32 row = 0; row < height; ++row)
            png_read_row(png, pixels->data() + static_cast<size_t>(row) * width * 4, nullptr);
    }
    png_read_end(png, nullptr);
    *outWidth = static_cast<int>(width);
    *outHeight = static_cast<int>(height);
    return true;
}

bool EncodeRows(png_structp png, png_infop info, const RGBAImage* image, std::vector<uint8_t>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, &AppendPNGOutput, &FlushPNGOutput);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < image->height; ++row)
        png_write_row(png, image->pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(image->width) * 4);
    png_write_end(png, info);
    return true;
}
} // namespace

bool DecodePNG(const uint8_t* data, size_t size, RGBAImage& out)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &QuietPNGError, &IgnorePNGWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    PNGReadSource source{data, size, 0};
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    const bool decoded = info != nullptr && DecodeRows(png, info, &source, &pixels, &width, &height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        return false;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool LoadPNGFile(const std::string& path, RGBAImage& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePNG(bytes.data(), bytes.size(), out);
}

std::vector<uint8_t> EncodePNG(const RGBAImage& image)
{
    std::vector<uint8_t> out;
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxPNGImageSide || image.height > kMaxPNGImageSide ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &QuietPNGError, &IgnorePNGWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool encoded = info != nullptr && EncodeRows(png, info, &image, &out);
    png_destroy_write_struct(&png, &info);
    if (!encoded)
        out.clear();
    return out;
}
} // namespace shell
