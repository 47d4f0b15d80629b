/*
 * Owns the one table of texture service pointers and the seam names that go with it.
 * GetTextureFormatServices hands out a mutable reference, so an entry assigned through it is seen
 * by later callers.
 */
#include "Runtime/GfxDevice/TextureFormatServices.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

const char* const kTextureFormatServicesEntries[kTextureFormatServicesEntryCount] = {
    "TextureFormatServices.calculateImageSize",   "TextureFormatServices.computeRowBytes",
    "TextureFormatServices.convertPixels",        "TextureFormatServices.decompress",
    "TextureFormatServices.compressedFamilyName", "TextureFormatServices.describeImage",
};

namespace
{
// Only sizes are compared: a new pointer without a matching count stops the build, but wrongly
// ordered names do not.
static_assert(kTextureFormatServicesEntryCount * sizeof(void*) == sizeof(TextureFormatServices),
              "every entry of TextureFormatServices has its seam record");
const SeamTableDeclaration<kTextureFormatServicesEntryCount> kTextureFormatServicesSeams("GfxDevice",
                                                                                         kTextureFormatServicesEntries);
TextureFormatServices g_TextureFormatServices;
} // namespace

TextureFormatServices& GetTextureFormatServices()
{
    return g_TextureFormatServices;
}
