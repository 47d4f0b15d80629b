// The image views' PNG decoder over arbitrary bytes: an image it accepts has a size within the limit and
// exactly its pixels, and encodes and decodes again to the same pixels.

#include "Platform/Shell/PNGImage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    shell::RGBAImage image;
    if (!shell::DecodePNG(data, size, image))
        return 0;
    if (image.width < 1 || image.height < 1 || image.width > shell::kMaxPNGImageSide ||
        image.height > shell::kMaxPNGImageSide ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        std::abort();
    const std::vector<uint8_t> encoded = shell::EncodePNG(image);
    shell::RGBAImage again;
    if (!shell::DecodePNG(encoded.data(), encoded.size(), again) || again.pixels != image.pixels)
        std::abort();
    return 0;
}
