// The PNG decoder over arbitrary bytes into a texture: no crash, no leak, no write outside the texture's
// buffer, and a decoded texture that is exactly an ARGB32 picture of the file's size.

#include "Runtime/Graphics/ImagePNG.h"

#include <cstddef>
#include <cstdint>

#include "ImageDecodeFuzzSupport.h"

namespace
{
uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The header chunk follows the signature: width and height at bytes 16 and 20.
    if (size >= 24 &&
        (ReadBigEndian32(data + 16) > kFuzzMaxImageSide || ReadBigEndian32(data + 20) > kFuzzMaxImageSide))
        return 0;
    Texture2D* texture = MakeFuzzTexture();
    const bool decoded = DecodePNGIntoTexture(*texture, data, size);
    CheckFuzzTexture(texture, decoded, kTexFormatARGB32);
    return 0;
}
