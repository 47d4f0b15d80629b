// The JPEG decoder over arbitrary bytes into a texture: no crash, no leak, no write outside the texture's
// buffer, and a decoded texture that is exactly an RGB24 picture of the file's size.

#include "Runtime/Graphics/ImageJPEG.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ImageDecodeFuzzSupport.h"

extern "C"
{
#include <jpeglib.h>
}

namespace
{
struct HeaderErrors
{
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

void Quiet(j_common_ptr) {}

[[noreturn]] void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<HeaderErrors*>(info->err)->jump, 1);
}

bool ReadSize(jpeg_decompress_struct* info, HeaderErrors* errors, const uint8_t* data, size_t size)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    return true;
}

// Pictures the decoder could not refuse before allocating their whole size are skipped.
bool IsSmallPicture(const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info{};
    HeaderErrors errors;
    info.err = jpeg_std_error(&errors.library);
    errors.library.output_message = &Quiet;
    errors.library.error_exit = &JumpBack;
    const bool read = ReadSize(&info, &errors, data, size);
    const bool small = !read || (info.image_width <= kFuzzMaxImageSide && info.image_height <= kFuzzMaxImageSide);
    jpeg_destroy_decompress(&info);
    return small;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || !IsSmallPicture(data, size))
        return 0;
    Texture2D* texture = MakeFuzzTexture();
    const bool decoded = DecodeJPEGIntoTexture(*texture, data, size);
    CheckFuzzTexture(texture, decoded, kTexFormatRGB24);
    return 0;
}
