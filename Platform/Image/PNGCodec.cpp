#include "Platform/Image/PNGCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace pngcodec
{
namespace
{
constexpr size_t kSignatureSize = 8;
// The largest chunk other than image data that libpng may hold in memory (its own suggested limit): a few
// bytes of a file must not make it allocate what a chunk length claims.
constexpr png_alloc_size_t kMaxChunkBytes = 8000000;
// Text, profile, palette-suggestion and metadata chunks say nothing about the pixels; libpng skips them
// without holding them in memory.
const png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0tIME\0";
constexpr int kSkippedChunkCount = 7;

struct MemoryInput
{
    const uint8_t* data;
    size_t remaining;
};

// A read past the end of the data is a library error: libpng never works on bytes that are not there.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    MemoryInput* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->remaining)
        png_error(png, "read past the end of the data");
    std::memcpy(out, input->data, length);
    input->data += length;
    input->remaining -= length;
}

struct OutputSink
{
    void (*append)(void* sink, const uint8_t* bytes, size_t count);
    void* sink;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length)
{
    const OutputSink* output = static_cast<const OutputSink*>(png_get_io_ptr(png));
    output->append(output->sink, data, length);
}

void FlushNothing(png_structp) {}

void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void JumpBackOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Everything between setjmp and the end of the decode. Only plain data lives in this frame, so a longjmp
// out of libpng skips no destructor; the caller's row callback runs between library calls and returns
// before the next one.
bool ReadImage(png_structp png, png_infop info, MemoryInput* input, const DecodeRequest* request)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, input, &ReadFromMemory);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);

    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (request->order == PixelOrder::kARGB)
    {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    else
    {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    double fileGamma = 0.0;
    if (request->correctGamma && png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (width == 0 || height == 0 || png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        return false;

    ptrdiff_t stride = 0;
    uint8_t* firstRow = request->placeRows(request->user, width, height, &stride);
    if (firstRow == nullptr)
        return false;
    // Every pass goes over all rows; interlaced passes fill in the pixels the earlier ones left.
    for (int pass = 0; pass < passes; ++pass)
    {
        uint8_t* row = firstRow;
        for (png_uint_32 y = 0; y < height; ++y, row += stride)
            png_read_row(png, row, nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

bool WriteImage(png_structp png, png_infop info, OutputSink* output, const EncodeRequest* request)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, output, &WriteToSink, &FlushNothing);
    if (request->compressionLevel >= 0)
        png_set_compression_level(png, request->compressionLevel);
    if (request->unfiltered)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, request->width, request->height, 8,
                 request->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* row = request->firstRow;
    for (png_uint_32 y = 0; y < request->height; ++y, row += request->rowStride)
        png_write_row(png, row);
    png_write_end(png, info);
    return true;
}
} // namespace

bool HasPNGSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= kSignatureSize && png_sig_cmp(data, 0, kSignatureSize) == 0;
}

bool DecodePNG(const uint8_t* data, size_t size, const DecodeRequest& request)
{
    if (!HasPNGSignature(data, size) || request.placeRows == nullptr)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpBackOnError, &IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    MemoryInput input{data, size};
    const bool decoded = info != nullptr && ReadImage(png, info, &input, &request);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

bool EncodePNG(const EncodeRequest& request)
{
    if (request.width == 0 || request.height == 0 || request.firstRow == nullptr || request.append == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpBackOnError, &IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    OutputSink output{request.append, request.sink};
    const bool encoded = info != nullptr && WriteImage(png, info, &output, &request);
    png_destroy_write_struct(&png, &info);
    return encoded;
}
} // namespace pngcodec
