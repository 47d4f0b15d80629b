/*
 * Turns plain arrays of samples into complete PNG or JPEG files in memory and unpacks such files
 * again. WritePNG takes its layout from a PNGSpec and gathers libpng's output through
 * AppendPNGBytes; ReadPNG hands out RGBA whatever the file holds. ReadJPEG is ReadJPEGInto on a
 * fresh result, and keeps the file's own number of components. Rows run top first throughout, and
 * no state outlives a call. PNG errors come back as an empty vector or ok = false, while the JPEG
 * functions use libjpeg's standard handler, which ends the process on a fatal error.
 */
#pragma once
// PNG and JPEG files made and read straight through libpng and libjpeg, independent of the engine's coders:
// the tests hand their bytes to the engine and check the engine's files with them.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Gives the libjpeg functions C linkage. The header uses size_t and FILE, so <cstdio> has to come
// before it.
extern "C"
{
#include <jpeglib.h>
}

namespace imagefiles
{
struct PNGSpec
{
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlace = false;
    double gamma = 0.0; // a gAMA chunk when above 0
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency; // a tRNS chunk (palette alphas) when not empty
};

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
inline void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Has to exist although it does nothing: with a null flush function libpng would fall back to its
// own, which treats the io pointer as a FILE.
inline void FlushPNGBytes(png_structp) {}

// rows: the file's rows top first, each in libpng's packed layout for the colour type and bit depth.
inline std::vector<uint8_t> WritePNG(const PNGSpec& spec, const std::vector<std::vector<uint8_t>>& rows)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    // libpng wants non-const row pointers but only reads them here. It takes spec.height of them,
    // so rows must hold at least that many.
    for (const std::vector<uint8_t>& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    // libpng reports a fatal error by jumping back here with a non-zero value. Both vectors are
    // built before this point, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_write_fn(png, &out, &AppendPNGBytes, &FlushPNGBytes);
        // The header comes first because the palette and transparency calls look at its colour
        // type; all of them must precede png_write_info, which writes these chunks.
        png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height),
                     spec.bitDepth, spec.colorType, spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!spec.palette.empty())
            png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
        if (!spec.transparency.empty())
            png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
        if (spec.gamma > 0.0)
            png_set_gAMA(png, info, spec.gamma);
        png_write_info(png, info);
        // Runs all the Adam7 passes itself when the file is interlaced.
        png_write_image(png, pointers.data());
        png_write_end(png, info);
    }
    else
    {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

struct RGBAFile
{
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba; // top row first
};

template <class Bytes> RGBAFile ReadPNG(const Bytes& bytes)
{
    RGBAFile result;
    png_image image;
    // libpng requires the structure to be zero apart from the version.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return result;
    result.width = image.width;
    result.height = image.height;
    // Must be read before the next line replaces the file's format with the wanted one, on which
    // the buffer size then depends.
    result.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    // A stride of 0 means tightly packed rows. The call also frees libpng's state, on failure too.
    result.ok = png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) != 0;
    return result;
}

// pixels: top row first, components (1 or 3) samples a pixel.
inline std::vector<uint8_t> WriteJPEG(int width, int height, int components, const uint8_t* pixels, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer with malloc, hence the std::free after the copy.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set above, and resets the quality tables, so the quality
    // follows it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

struct JPEGFile
{
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels; // top row first
};

// Decodes into result, keeping its pixel buffer when it has the size already.
template <class Bytes> void ReadJPEGInto(const Bytes& bytes, JPEGFile& result)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // The bytes are not copied and must stay alive until decoding ends.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output sizes are filled in by jpeg_start_decompress, not earlier.
    result.width = static_cast<int>(info.output_width);
    result.height = static_cast<int>(info.output_height);
    result.components = info.output_components;
    const size_t rowBytes = static_cast<size_t>(result.width) * result.components;
    result.pixels.resize(rowBytes * result.height);
    while (info.output_scanline < info.output_height)
    {
        // output_scanline moves on with each row read, so it serves as both loop counter and row
        // index.
        JSAMPROW row = result.pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

template <class Bytes> JPEGFile ReadJPEG(const Bytes& bytes)
{
    JPEGFile result;
    ReadJPEGInto(bytes, result);
    return result;
}
} // namespace imagefiles
