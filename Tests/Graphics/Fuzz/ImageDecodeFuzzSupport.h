#pragma once
// Shared by the two image decoder fuzz targets: one object module with the texture classes, a texture per
// input, and the check that whatever the decoder answered, the texture's data is exactly its stated layout.

#include "Tests/Graphics/TextureClassesOnce.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdlib>

// Pictures larger than this are skipped before decoding: the decoders would allocate their full size, which
// only slows the fuzzer down.
constexpr uint32_t kFuzzMaxImageSide = 1024;

inline Texture2D* MakeFuzzTexture()
{
    SilenceConsole();
    // A small texture of another format, so that every decode re-initialises it.
    return MakeTextureOutsideFixture(2, 2, kTexFormatAlpha8);
}

// A decoded texture holds exactly width x height pixels of the decoder's format; every byte is read.
inline void CheckFuzzTexture(Texture2D* texture, bool decoded, int format)
{
    if (decoded)
    {
        if (texture->GetTextureFormat() != format || !texture->HasImageData() || texture->GetDataWidth() <= 0 ||
            texture->GetDataHeight() <= 0)
            std::abort();
        volatile uint8_t sink = 0;
        const uint8_t* data = texture->GetRawImageData(0);
        for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
            sink = sink + data[i];
    }
    DestroySingleObject(texture);
}
