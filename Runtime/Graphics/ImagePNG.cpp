/*
 * Encodes pixel images to PNG bytes or files, and decodes PNG data into a texture. Both directions
 * go through pngcodec with a request that holds a row pointer, a negative stride and a callback.
 * When encoding, the image is first blitted into a temporary copy and the codec hands its output
 * to AppendToImageFileBytes. When decoding, the codec asks PlaceRowsInTexture where to write once
 * the picture's size is known.
 */
#include "Runtime/Graphics/ImagePNG.h"

#include "Platform/Image/PNGCodec.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cstdint>

namespace
{
constexpr size_t kPNGOutputReserve = 4096;
constexpr int kPNGCompressionLevel = 1;
// Taller pictures are refused: their row offsets would not fit the texture's 32-bit sizes.
constexpr uint32_t kMaxDecodedPNGHeight = 1u << 30;

// sink is the ImageFileBytes that EncodeImageToPNG put in the request; bytes are added at the end,
// so earlier content stays.
void AppendToImageFileBytes(void* sink, const uint8_t* bytes, size_t count)
{
    ImageFileBytes* output = static_cast<ImageFileBytes*>(sink);
    output->insert(output->end(), bytes, bytes + count);
}

// Makes the texture hold a picture of the decoded size as ARGB32 and answers where the file's rows go:
// the file's first row is the texture's last.
uint8_t* PlaceRowsInTexture(void* user, uint32_t width, uint32_t height, ptrdiff_t* rowStride)
{
    Texture2D& texture = *static_cast<Texture2D*>(user);
    // Both limits are checked before the casts to int, which therefore cannot turn negative.
    if (height >= kMaxDecodedPNGHeight || width > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w != texture.GetDataWidth() || h != texture.GetDataHeight() || texture.GetTextureFormat() != kTexFormatARGB32)
    {
        // HasMipMap is read before the texture is re-initialised, so the new storage keeps the old
        // choice.
        if (!texture.InitTexture(w, h, kTexFormatARGB32, texture.HasMipMap() ? kTexture2DMipMap : 0, 1, 0))
            return nullptr;
    }
    // Only a level 0 of exactly the picture's size and format is written.
    PixelImage level;
    if (!texture.GetPixelImage(0, 0, level) || level.GetWidth() != w || level.GetHeight() != h ||
        level.GetFormat() != kTexFormatARGB32 || level.GetRowBytes() != w * 4)
        return nullptr;
    *rowStride = -static_cast<ptrdiff_t>(level.GetRowBytes());
    // For a 4 x 3 picture a row is 16 bytes: the first file row goes to offset 32, the next to 16,
    // the last to 0.
    return level.GetData() + static_cast<ptrdiff_t>(h - 1) * level.GetRowBytes();
}
} // namespace

bool EncodeImageToPNG(const PixelImage& image, ImageFileBytes& output)
{
    if (image.GetData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    const int format = image.GetFormat();
    const bool rgb = format == kTexFormatRGB24 || format == kTexFormatRGB565 || format == kTexFormatBGR24;
    OwnedPixelImage copy(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (copy.GetData() == nullptr)
        return false;
    // The blit converts the pixel format, so the codec only ever gets RGB24 or RGBA32 rows.
    PixelImage::BlitImage(copy, image, kBlitModeNoScaling);

    const size_t sizeBefore = output.size();
    output.reserve(sizeBefore + kPNGOutputReserve);
    pngcodec::EncodeRequest request;
    request.width = static_cast<uint32_t>(copy.GetWidth());
    request.height = static_cast<uint32_t>(copy.GetHeight());
    request.alpha = !rgb;
    request.compressionLevel = kPNGCompressionLevel;
    request.firstRow = copy.GetData() + static_cast<ptrdiff_t>(copy.GetHeight() - 1) * copy.GetRowBytes();
    request.rowStride = -static_cast<ptrdiff_t>(copy.GetRowBytes());
    request.append = &AppendToImageFileBytes;
    request.sink = &output;
    // On failure output is not cut back to sizeBefore.
    return pngcodec::EncodePNG(request) && output.size() > sizeBefore;
}

bool SaveImageAsPNGFile(const PixelImage& image, const core::string& path)
{
    ImageFileBytes bytes;
    // The file writer takes an int length, so larger results are refused before the cast.
    if (!EncodeImageToPNG(image, bytes) || bytes.size() > static_cast<size_t>(INT32_MAX))
        return false;
    return WriteBytesToFile(bytes.data(), static_cast<int>(bytes.size()), path);
}

bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size)
{
    pngcodec::DecodeRequest request;
    // The channel order has to match the ARGB32 level that PlaceRowsInTexture returns.
    request.order = pngcodec::PixelOrder::kARGB;
    request.correctGamma = true;
    request.placeRows = &PlaceRowsInTexture;
    request.user = &texture;
    return pngcodec::DecodePNG(data, size, request);
}
