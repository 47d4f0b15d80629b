/*
 * Converts between PNG bytes and tightly packed RGBA pixels by giving the codec callbacks: one
 * supplies the memory that rows are decoded into, the other collects encoded bytes. Decoding fills
 * a local target, which is moved into the caller's image only after the codec succeeds. Loading
 * from disk reads the whole file into memory and then takes the same decode path.
 */
#include "Platform/Shell/PNGImage.h"

#include "Platform/Image/PNGCodec.h"

#include <fstream>
#include <iterator>

namespace shell
{
namespace
{
struct DecodeTarget
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Images beyond the side limit are refused before their pixels are allocated; rows go top to bottom.
uint8_t* PlaceRGBARows(void* user, uint32_t width, uint32_t height, ptrdiff_t* rowStride)
{
    if (width > static_cast<uint32_t>(kMaxPNGImageSide) || height > static_cast<uint32_t>(kMaxPNGImageSide))
        return nullptr;
    DecodeTarget* target = static_cast<DecodeTarget*>(user);
    // Widening to size_t first keeps the product out of 32-bit arithmetic; at the side limit it is
    // 4096 * 4096 * 4 = 67,108,864 bytes.
    target->pixels.resize(static_cast<size_t>(width) * height * 4);
    target->width = static_cast<int>(width);
    target->height = static_cast<int>(height);
    *rowStride = static_cast<ptrdiff_t>(width) * 4;
    // The codec gets a raw pointer into the vector, so nothing may resize it until decoding ends.
    return target->pixels.data();
}

void AppendToVector(void* sink, const uint8_t* bytes, size_t count)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(sink);
    out->insert(out->end(), bytes, bytes + count);
}
} // namespace

bool DecodePNG(const uint8_t* data, size_t size, RGBAImage& out)
{
    DecodeTarget target;
    pngcodec::DecodeRequest request;
    request.order = pngcodec::PixelOrder::kRGBA;
    request.placeRows = &PlaceRGBARows;
    request.user = &target;
    if (!pngcodec::DecodePNG(data, size, request))
        return false;
    out.width = target.width;
    out.height = target.height;
    out.pixels = std::move(target.pixels);
    return true;
}

bool LoadPNGFile(const std::string& path, RGBAImage& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // The extra parentheses around the first iterator stop this line from parsing as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePNG(bytes.data(), bytes.size(), out);
}

std::vector<uint8_t> EncodePNG(const RGBAImage& image, PNGEncoding encoding)
{
    std::vector<uint8_t> out;
    // The encoder is given a bare pointer and a stride, so the buffer must match the size exactly:
    // 2 by 3 pixels need 24 bytes.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxPNGImageSide || image.height > kMaxPNGImageSide ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return out;
    pngcodec::EncodeRequest request;
    request.width = static_cast<uint32_t>(image.width);
    request.height = static_cast<uint32_t>(image.height);
    request.alpha = true;
    if (encoding == PNGEncoding::kFastDecode)
    {
        request.unfiltered = true;
        request.compressionLevel = 9;
    }
    request.firstRow = image.pixels.data();
    request.rowStride = static_cast<ptrdiff_t>(image.width) * 4;
    request.append = &AppendToVector;
    request.sink = &out;
    // Bytes appended before a failure are dropped, so a partial file is not returned.
    if (!pngcodec::EncodePNG(request))
        out.clear();
    return out;
}
} // namespace shell
