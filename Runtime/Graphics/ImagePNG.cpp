#include "Runtime/Graphics/ImagePNG.h"

#include "Runtime/Graphics/Image.h"

#include <png.h>

namespace
{
void AppendPNGOutput(png_structp png, png_bytep data, png_size_t length)
{
    PNGByteBuffer* buffer = static_cast<PNGByteBuffer*>(png_get_io_ptr(png));
    buffer->insert(buffer->end(), data, data + length);
}

void FlushPNGOutput(png_structp) {}

// libpng reports errors by longjmp back here; only plain data lives in this frame, so nothing is skipped on
// the way out.
bool WritePNGRows(png_structp png, png_infop info, const PixelImage& copy, PNGByteBuffer* output)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, output, &AppendPNGOutput, &FlushPNGOutput);
    png_set_compression_level(png, 1);
    const bool rgb = copy.GetFormat() == kTexFormatRGB24;
    png_set_IHDR(png, info, static_cast<png_uint_32>(copy.GetWidth()), static_cast<png_uint_32>(copy.GetHeight()), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = copy.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, copy.GetData() + static_cast<ptrdiff_t>(row) * copy.GetRowBytes());
    png_write_end(png, info);
    return true;
}
} // namespace

bool EncodeImageToPNG(const PixelImage& image, PNGByteBuffer& output)
{
    if (image.GetData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    const int format = image.GetFormat();
    const bool rgb = format == kTexFormatRGB24 || format == kTexFormatRGB565 || format == kTexFormatBGR24;
    OwnedPixelImage copy(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (copy.GetData() == nullptr)
        return false;
    PixelImage::BlitImage(copy, image, kBlitModeNoScaling);

    const size_t sizeBefore = output.size();
    output.reserve(sizeBefore + 4096);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && WritePNGRows(png, info, copy, &output);
    png_destroy_write_struct(&png, &info);
    return written && output.size() > sizeBefore;
}
