#include "Runtime/GfxDevice/TextureFormatServices.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const char* const kTextureFormatServicesEntries[] = {
    "TextureFormatServices.calculateImageSize", "TextureFormatServices.computeRowBytes",
    "TextureFormatServices.convertPixels",      "TextureFormatServices.decompress",
    "TextureFormatServices.describeImage",
};
static_assert(sizeof(kTextureFormatServicesEntries) / sizeof(kTextureFormatServicesEntries[0]) * sizeof(void*) ==
                  sizeof(TextureFormatServices),
              "every entry of TextureFormatServices has its seam record");
const SeamTableDeclaration<5> kTextureFormatServicesSeams("GfxDevice", kTextureFormatServicesEntries);
TextureFormatServices g_TextureFormatServices;
} // namespace

TextureFormatServices& GetTextureFormatServices()
{
    return g_TextureFormatServices;
}
