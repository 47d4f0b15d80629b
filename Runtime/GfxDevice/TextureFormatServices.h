#pragma once
// Texture-format services the device's uploads and read-backs use: image sizes of the format list, the
// format-converting pixel copy, software decompression and the view of a pixel image. They belong to the
// texture subsystem, which sits above the device; its start-up installs them here. Until then every entry is
// null and the device's uploads and read-backs do nothing.

#include <cstdint>

class PixelImage;

struct TextureFormatServices
{
    // Bytes of one level of width x height texels of the format.
    int (*calculateImageSize)(int width, int height, int format) = nullptr;
    // Bytes of one row of width texels of the format.
    int (*computeRowBytes)(int width, int format) = nullptr;
    // Copies a width x height rectangle, converting its pixels from one format to the other; false, writing
    // nothing, when either format has no pixel layout to convert through.
    bool (*convertPixels)(int width, int height, const uint8_t* source, int sourceRowBytes, int sourceFormat,
                          uint8_t* destination, int destinationRowBytes, int destinationFormat) = nullptr;
    // Decodes width x height texels of a compressed format into RGBA32 rows of destinationWidth pixels;
    // false, writing nothing, for formats without a decoder.
    bool (*decompress)(int format, int width, int height, const uint8_t* source, int destinationWidth,
                       int destinationHeight, uint8_t* destination) = nullptr;
    // The family name of a compressed format in messages ("DXT", "PVRTC", ... or "UNKNOWN").
    const char* (*compressedFamilyName)(int format) = nullptr;
    // The image's format, size, row bytes and pixels.
    void (*describeImage)(const PixelImage& image, int& format, int& width, int& height, int& rowBytes,
                          uint8_t*& data) = nullptr;

    bool IsComplete() const
    {
        return calculateImageSize != nullptr && computeRowBytes != nullptr && convertPixels != nullptr &&
               decompress != nullptr && compressedFamilyName != nullptr && describeImage != nullptr;
    }
};

TextureFormatServices& GetTextureFormatServices();

// The seam names of the entries, "TextureFormatServices.<entry>", in declaration order.
constexpr int kTextureFormatServicesEntryCount = 6;
extern const char* const kTextureFormatServicesEntries[kTextureFormatServicesEntryCount];
