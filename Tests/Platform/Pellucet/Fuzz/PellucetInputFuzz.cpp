// The device-utilities plugin's native side over arbitrary bytes: a picked image file (PNG or JPEG) decodes
// to a picture of its stated size or to nothing, and a text read as the script side's JSON array of strings
// parses or is refused, never reading outside the input.

#include "Platform/Pellucet/PellucetImages.h"
#include "Platform/Pellucet/PellucetText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const std::optional<pellucet::RgbaImage> image = pellucet::DecodeImage(data, size))
    {
        if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4)
            std::abort();
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto items = pellucet::ParseStringArray(text))
    {
        for (const std::string& item : *items)
            if (item.size() > size * 2)
                std::abort();
    }
    return 0;
}
