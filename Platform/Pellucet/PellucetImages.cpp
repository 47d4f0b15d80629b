/*
 * Decodes PNG or JPEG bytes into one RGBA layout, resamples such pictures and writes them back as
 * JPEG. DecodeImage chooses the codec from the leading bytes, and both codecs pass the size in the
 * header through FitsLimit before the pixel buffer is sized. The two libjpeg paths share an error
 * handler that jumps back to a setjmp point in the calling function, which releases what it holds
 * and answers false. No picture is kept between calls; only a row buffer per thread is reused.
 */
#include "Platform/Pellucet/PellucetImages.h"

#include "Platform/Image/PNGCodec.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace pellucet
{
namespace
{
// The largest picture read (pixels): a header that claims more is refused before any memory is taken for it.
constexpr uint64_t kMaxImagePixels = 8192ull * 8192ull;

bool FitsLimit(uint32_t width, uint32_t height)
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. The
    // limit is on the area, not on a side, so 16384 x 4096 is accepted while 8193 x 8192 is not.
    return width > 0 && height > 0 && static_cast<uint64_t>(width) * height <= kMaxImagePixels;
}

// libjpeg reports errors through this handler, which jumps back into the call that set it up.
struct JpegError
{
    // Must stay the first member: OnJpegError casts libjpeg's pointer to this manager back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    // libjpeg requires that error_exit does not return, so control leaves through the jump.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

bool DecodeJpeg(const uint8_t* data, size_t size, RgbaImage& out)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &OnJpegError;
    error.manager.output_message = &IgnoreJpegMessage;
    // Everything the jump may skip over lives outside this frame's automatic variables that change after it.
    static thread_local std::vector<uint8_t> row;
    // Reached a second time, with 1, when a libjpeg call below fails. It has to come before the
    // first such call, and info starts zeroed so that destroying it is valid even if creation
    // failed.
    if (setjmp(error.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!FitsLimit(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after the header is read, which fills in defaults, and before the start, which fixes the
    // output format. The row loop counts on three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    // The 255 fill makes the picture opaque, since the loop below writes only red, green and blue.
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    row.resize(static_cast<size_t>(out.width) * 3);
    while (info.output_scanline < info.output_height)
    {
        // Saved first because jpeg_read_scanlines advances output_scanline.
        const uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* target = out.pixels.data() + static_cast<size_t>(y) * out.width * 4;
        for (uint32_t x = 0; x < out.width; ++x)
        {
            target[x * 4 + 0] = row[x * 3 + 0];
            target[x * 4 + 1] = row[x * 3 + 1];
            target[x * 4 + 2] = row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Gives the PNG decoder the image's own buffer to write into; a size over the limit gets null
// instead.
uint8_t* PlaceRows(void* user, uint32_t width, uint32_t height, ptrdiff_t* rowStride)
{
    if (!FitsLimit(width, height))
        return nullptr;
    auto* image = static_cast<RgbaImage*>(user);
    image->width = width;
    image->height = height;
    image->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    *rowStride = static_cast<ptrdiff_t>(width) * 4;
    return image->pixels.data();
}
} // namespace

std::optional<RgbaImage> ReadImageFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size());
}

std::optional<RgbaImage> DecodeImage(const uint8_t* data, size_t size)
{
    RgbaImage image;
    if (pngcodec::HasPNGSignature(data, size))
    {
        pngcodec::DecodeRequest request;
        request.placeRows = &PlaceRows;
        request.user = &image;
        if (!pngcodec::DecodePNG(data, size, request))
            return std::nullopt;
        return image;
    }
    // The size test comes first so that the three marker bytes are read only when they exist.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF && DecodeJpeg(data, size, image))
        return image;
    return std::nullopt;
}

RgbaImage ScaleImage(const RgbaImage& image, uint32_t width, uint32_t height)
{
    RgbaImage out;
    out.width = std::max<uint32_t>(width, 1);
    out.height = std::max<uint32_t>(height, 1);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // An empty source has no pixel to sample, so the answer is a zero-filled picture of the asked
    // size.
    if (image.width == 0 || image.height == 0)
        return out;
    const float sx = static_cast<float>(image.width) / static_cast<float>(out.width);
    const float sy = static_cast<float>(image.height) / static_cast<float>(out.height);
    for (uint32_t y = 0; y < out.height; ++y)
    {
        // Pixel centres are matched, not corners. Going from 4 rows to 2, sy is 2 and row 0 maps
        // to 0.5 * 2 - 0.5 = 0.5, an even mix of source rows 0 and 1. When enlarging, the first
        // rows fall below 0 and the last ones past the end, hence the clamp.
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f, image.height - 1.0f);
        const uint32_t y0 = static_cast<uint32_t>(fy);
        // On the last row both neighbours are the same row, which keeps the read inside the
        // picture.
        const uint32_t y1 = std::min(y0 + 1, image.height - 1);
        const float ty = fy - static_cast<float>(y0);
        for (uint32_t x = 0; x < out.width; ++x)
        {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f, image.width - 1.0f);
            const uint32_t x0 = static_cast<uint32_t>(fx);
            const uint32_t x1 = std::min(x0 + 1, image.width - 1);
            const float tx = fx - static_cast<float>(x0);
            for (int c = 0; c < 4; ++c)
            {
                auto at = [&](uint32_t px, uint32_t py)
                { return static_cast<float>(image.pixels[(static_cast<size_t>(py) * image.width + px) * 4 + c]); };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(std::clamp(top + (bottom - top) * ty, 0.0f, 255.0f)));
            }
        }
    }
    return out;
}

bool WriteJpegFile(const std::string& path, const RgbaImage& image, float quality)
{
    if (image.width == 0 || image.height == 0)
        return false;
    const std::string temporary = path + ".partial";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &OnJpegError;
    error.manager.output_message = &IgnoreJpegMessage;
    static thread_local std::vector<uint8_t> row;
    if (setjmp(error.jump) != 0)
    {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::remove(temporary.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // 0.8 becomes 80; 0 is raised to 1, and anything above 1 is held at 100.
    jpeg_set_quality(&info, std::clamp(static_cast<int>(std::lround(quality * 100.0f)), 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    row.resize(static_cast<size_t>(image.width) * 3);
    while (info.next_scanline < info.image_height)
    {
        const uint8_t* source = image.pixels.data() + static_cast<size_t>(info.next_scanline) * image.width * 4;
        for (uint32_t x = 0; x < image.width; ++x)
        {
            row[x * 3 + 0] = source[x * 4 + 0];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const bool written = std::fflush(file) == 0;
    // fclose stands first so that the file is closed even when the flush failed; the rename runs
    // only if both succeeded.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace pellucet
