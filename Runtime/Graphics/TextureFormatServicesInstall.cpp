/*
 * Plugs this subsystem's format functions into a table of function pointers. Sizes, row bytes and
 * family names go in directly, while the blitter, the decoder and the image view pass through
 * small adapters that match the table's plain argument types. Slots that are already set keep
 * their function, so filling the table again changes nothing.
 */
#include "Runtime/Graphics/TextureFormatServicesInstall.h"

#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
bool ConvertPixelsWithBlitter(int width, int height, const uint8_t* source, int sourceRowBytes, int sourceFormat,
                              uint8_t* destination, int destinationRowBytes, int destinationFormat)
{
    // Both formats are checked before any view is built, so a refusal leaves the destination
    // untouched.
    if (!IsBlittableTextureFormat(sourceFormat) || !IsBlittableTextureFormat(destinationFormat))
        return false;
    // The cast is there because one view type serves both as source and destination; this image is
    // only handed over as the blit's source.
    const PixelImage from(width, height, sourceRowBytes, sourceFormat, const_cast<uint8_t*>(source));
    const PixelImage to(width, height, destinationRowBytes, destinationFormat, destination);
    PixelImage::BlitImage(to, from, kBlitModeNoScaling);
    return true;
}

bool DecompressForDevice(int format, int width, int height, const uint8_t* source, int destinationWidth,
                         int destinationHeight, uint8_t* destination)
{
    return DecompressNativeTextureFormat(static_cast<TextureFormat>(format), width, height, source, destinationWidth,
                                         destinationHeight, destination);
}

void DescribePixelImage(const PixelImage& image, int& format, int& width, int& height, int& rowBytes, uint8_t*& data)
{
    format = image.GetFormat();
    width = image.GetWidth();
    height = image.GetHeight();
    rowBytes = image.GetRowBytes();
    data = image.GetData();
}

// Slot and Value are deduced separately, so a function's address only has to convert to the slot's
// type.
template <class Slot, class Value> void FillIfEmpty(Slot& slot, Value value)
{
    if (slot == nullptr)
        slot = value;
}
} // namespace

void FillTextureFormatServices(TextureFormatServices& services)
{
    FillIfEmpty(services.calculateImageSize, &CalculateImageSize);
    FillIfEmpty(services.computeRowBytes, &ComputeRowBytes);
    FillIfEmpty(services.convertPixels, &ConvertPixelsWithBlitter);
    FillIfEmpty(services.decompress, &DecompressForDevice);
    FillIfEmpty(services.compressedFamilyName, &GetCompressedFormatFamilyName);
    FillIfEmpty(services.describeImage, &DescribePixelImage);
}
