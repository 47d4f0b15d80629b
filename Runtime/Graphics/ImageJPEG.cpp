/*
 * Decodes JPEG data into a texture's level 0 and encodes an image to JPEG bytes, both through
 * libjpeg with its own error, source and destination hooks. The public functions own the library
 * object and everything that needs cleaning up, while the WithRecovery functions hold the setjmp
 * and make the library calls. A library error jumps back there and comes out as false, after which
 * the public function destroys the object on either path. Both directions flip the rows, because
 * JPEG starts at the top and the image memory at the bottom.
 */
#include "Runtime/Graphics/ImageJPEG.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C"
{
#include <jpeglib.h>

#include <jerror.h>
}

namespace
{
constexpr size_t kJpegOutputBufferSize = 0xFFFF;
constexpr size_t kJpegOutputBufferAlignment = 16;

// ---- Errors: nothing printed, every error jumps back to the coder ------------------------------------------

struct JpegErrorManager
{
    // Must stay the first member: the library only knows this part, and JumpBackOnJpegError casts
    // its pointer back to the whole struct to find the jump buffer.
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

void PrintNoJpegMessage(j_common_ptr) {}

[[noreturn]] void JumpBackOnJpegError(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // The library requires error_exit not to return. The jump makes setjmp return 1 in the coder
    // that is running, so the jump buffer must be set before a library call can fail.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void InstallQuietErrors(JpegErrorManager& errors)
{
    // Fills the whole table with defaults, so the two replacements have to come after it.
    jpeg_std_error(&errors.library);
    errors.library.output_message = &PrintNoJpegMessage;
    errors.library.error_exit = &JumpBackOnJpegError;
}

// ---- Memory source: data that ends early ends at an inserted end-of-image marker ---------------------------

struct JpegMemorySource
{
    // First member for the same reason as in the error manager: FillJpegInput casts info->src back
    // to this struct. The spare bytes live here because the library reads them after that function
    // has returned.
    jpeg_source_mgr library;
    JOCTET spare[2];
};

void InitJpegSource(j_decompress_ptr) {}

boolean FillJpegInput(j_decompress_ptr info)
{
    // The whole file is handed over at once, so a request for more means the data ended early.
    // This is a warning and does not jump, so a picture cut short can still decode. Empty data
    // does fail, because the header read meets an end marker where the start marker must be.
    WARNMS(info, JWRN_JPEG_EOF);
    JpegMemorySource* source = reinterpret_cast<JpegMemorySource*>(info->src);
    source->spare[0] = 0xFF;
    source->spare[1] = JPEG_EOI;
    source->library.next_input_byte = source->spare;
    source->library.bytes_in_buffer = 2;
    return TRUE;
}

void SkipJpegInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    size_t remaining = static_cast<size_t>(count);
    // A skip may run past the data. With 10 to skip and 4 bytes left, 6 remain, and each refill
    // takes off 2 until the last 2 are consumed; the next read then refills and sees the end
    // marker.
    while (remaining > source->bytes_in_buffer)
    {
        remaining -= source->bytes_in_buffer;
        FillJpegInput(info);
    }
    source->next_input_byte += remaining;
    source->bytes_in_buffer -= remaining;
}

void TermJpegSource(j_decompress_ptr) {}

void AttachJpegMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size)
{
    // Taken from the library's permanent pool, so it needs the created decompressor and is freed
    // when that is destroyed. The file bytes are not copied and must stay valid until decoding
    // ends.
    JpegMemorySource* source = static_cast<JpegMemorySource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    source->library.init_source = &InitJpegSource;
    source->library.fill_input_buffer = &FillJpegInput;
    source->library.skip_input_data = &SkipJpegInput;
    source->library.resync_to_restart = &jpeg_resync_to_restart;
    source->library.term_source = &TermJpegSource;
    source->library.next_input_byte = data;
    source->library.bytes_in_buffer = size;
    info->src = &source->library;
}

// ---- Byte-array destination ---------------------------------------------------------------------------------

struct JpegByteArrayDestination
{
    jpeg_destination_mgr library;
    JOCTET* buffer;
    ImageFileBytes* output;
    size_t lastBufferBytes;
};

void InitJpegDestination(j_compress_ptr info)
{
    JpegByteArrayDestination* destination = reinterpret_cast<JpegByteArrayDestination*>(info->dest);
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = kJpegOutputBufferSize;
}

boolean EmptyJpegOutput(j_compress_ptr info)
{
    JpegByteArrayDestination* destination = reinterpret_cast<JpegByteArrayDestination*>(info->dest);
    // Takes the full buffer and ignores free_in_buffer, which the library does not keep up to date
    // when it makes this call.
    destination->output->insert(destination->output->end(), destination->buffer,
                                destination->buffer + kJpegOutputBufferSize);
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = kJpegOutputBufferSize;
    return TRUE;
}

void TermJpegDestination(j_compress_ptr info)
{
    JpegByteArrayDestination* destination = reinterpret_cast<JpegByteArrayDestination*>(info->dest);
    // Only records how much of the last, partly filled buffer counts; EncodeImageToJPEG appends
    // those bytes. With 65000 of 65535 bytes free, 535 are left to write.
    destination->lastBufferBytes = kJpegOutputBufferSize - destination->library.free_in_buffer;
}

// ---- Decoding -----------------------------------------------------------------------------------------------

// Re-initialises the texture to the picture when it differs and answers its level 0, or false when the
// texture refuses the size or its level 0 is not exactly the picture's.
bool PrepareRGB24Level(Texture2D& texture, int width, int height, PixelImage& level)
{
    if (width != texture.GetDataWidth() || height != texture.GetDataHeight() ||
        texture.GetTextureFormat() != kTexFormatRGB24)
    {
        // Reached only when size or format differ; a texture that already matches keeps its
        // storage. The mip map setting is carried over.
        if (!texture.InitTexture(width, height, kTexFormatRGB24, texture.HasMipMap() ? kTexture2DMipMap : 0, 1, 0))
            return false;
    }
    return texture.GetPixelImage(0, 0, level) && level.GetWidth() == width && level.GetHeight() == height &&
           level.GetFormat() == kTexFormatRGB24;
}

// Grey samples become R = G = B. (The library's RGB scanlines are red, green, blue, 3 samples a pixel:
// libjpeg-turbo fixes that order, so colour scanlines need no reordering.)
void ExpandGreyScanline(const JSAMPLE* scanline, int width, uint8_t* row)
{
    for (int x = 0; x < width; ++x, row += 3)
        row[0] = row[1] = row[2] = scanline[x];
}

// Everything between setjmp and the end of the decode. Only plain data lives in this frame (the texture
// calls run between library calls and return before the next one), so a longjmp skips no destructor.
bool DecodeWithRecovery(jpeg_decompress_struct* info, JpegErrorManager* errors, Texture2D* texture, const uint8_t* data,
                        size_t size)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    AttachJpegMemorySource(info, data, size);
    jpeg_read_header(info, TRUE);
    jpeg_start_decompress(info);

    const uint64_t rowBytes =
        static_cast<uint64_t>(info->output_width) * static_cast<uint64_t>(info->output_components);
    // Checked in 64 bits before the value is narrowed to the library's dimension type below.
    if (rowBytes > UINT32_MAX)
        return false;
    JSAMPARRAY scanline = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                     static_cast<JDIMENSION>(rowBytes), 1);
    const int components = info->output_components;
    // Four-component pictures such as CMYK are refused here, before the texture is touched. An
    // error during the scanlines comes later and can leave the texture partly overwritten.
    if (components != 1 && components != 3)
        return false;
    const int width = static_cast<int>(info->output_width);
    const int height = static_cast<int>(info->output_height);
    PixelImage level;
    if (!PrepareRGB24Level(*texture, width, height, level))
        return false;
    // The file's first scanline is the texture's last row. Colour scanlines have the row's layout and go
    // straight into it; grey ones are widened from the scanline buffer.
    while (info->output_scanline < info->output_height)
    {
        // Worked out before the read, which advances output_scanline: with height 4, scanline 0
        // goes to row 3.
        const int row = height - 1 - static_cast<int>(info->output_scanline);
        uint8_t* destination = level.GetData() + static_cast<ptrdiff_t>(row) * level.GetRowBytes();
        JSAMPROW target[1] = {components == 3 ? destination : scanline[0]};
        if (jpeg_read_scanlines(info, target, 1) != 1)
            return false;
        if (components == 1)
            ExpandGreyScanline(scanline[0], width, destination);
    }
    jpeg_finish_decompress(info);
    return true;
}

// ---- Encoding -----------------------------------------------------------------------------------------------

bool EncodeWithRecovery(jpeg_compress_struct* info, JpegErrorManager* errors, JpegByteArrayDestination* destination,
                        const PixelImage* copy, int quality)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(info);
    destination->library.init_destination = &InitJpegDestination;
    destination->library.empty_output_buffer = &EmptyJpegOutput;
    destination->library.term_destination = &TermJpegDestination;
    info->dest = &destination->library;
    info->image_width = static_cast<JDIMENSION>(copy->GetWidth());
    info->image_height = static_cast<JDIMENSION>(copy->GetHeight());
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the quality, so jpeg_set_quality must
    // follow.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, FALSE);
    jpeg_start_compress(info, TRUE);
    // The file's first scanline is the image's last row.
    for (int row = copy->GetHeight() - 1; row >= 0; --row)
    {
        JSAMPROW rows[1] = {copy->GetData() + static_cast<ptrdiff_t>(row) * copy->GetRowBytes()};
        jpeg_write_scanlines(info, rows, 1);
    }
    // Flushes the remaining data and calls TermJpegDestination, without which lastBufferBytes
    // would not be set.
    jpeg_finish_compress(info);
    return true;
}
} // namespace

bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return false;
    jpeg_decompress_struct info;
    // Zeroed so that destroying the object is valid even if creating it fails; err is set before
    // the first library call because creation itself can report an error.
    std::memset(&info, 0, sizeof(info));
    JpegErrorManager errors;
    InstallQuietErrors(errors);
    info.err = &errors.library;
    const bool decoded = DecodeWithRecovery(&info, &errors, &texture, data, size);
    jpeg_destroy_decompress(&info);
    return decoded;
}

bool EncodeImageToJPEG(const PixelImage& image, ImageFileBytes& output, int quality)
{
    if (image.GetData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    // The encoder is fed three bytes a pixel, so the image is converted first and alpha is
    // dropped. The copy lives in this frame, outside the one holding the setjmp, so an error jump
    // does not skip its destructor.
    OwnedPixelImage copy(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    if (copy.GetData() == nullptr)
        return false;
    PixelImage::BlitImage(copy, image, kBlitModeNoScaling);

    JOCTET* buffer =
        static_cast<JOCTET*>(ZORVA_MALLOC_ALIGNED(kMemGLibImage, kJpegOutputBufferSize, kJpegOutputBufferAlignment));
    JpegByteArrayDestination destination{};
    destination.buffer = buffer;
    destination.output = &output;
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof(info));
    JpegErrorManager errors;
    InstallQuietErrors(errors);
    info.err = &errors.library;
    const bool encoded = EncodeWithRecovery(&info, &errors, &destination, &copy, quality);
    // Bytes are appended after whatever output already holds. Full buffers were added during
    // encoding, so a false result can still leave some of them there.
    if (encoded)
        output.insert(output.end(), buffer, buffer + destination.lastBufferBytes);
    jpeg_destroy_compress(&info);
    ZORVA_FREE(kMemGLibImage, buffer);
    return encoded;
}
