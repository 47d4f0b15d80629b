// Feeds arbitrary block data to the software decoders. The first bytes choose the format and the
// (power-of-two) size; the rest is the texture data, padded to the size the format needs.

#include "Runtime/Graphics/TextureDecompression.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    if (size < 3)
        return 0;
    static const TextureFormat kFormats[] = {kTexFormatPVRTC_RGB2,  kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4,
                                             kTexFormatPVRTC_RGBA4, kTexFormatETC2_RGB8,   kTexFormatETC2_RGB8A1,
                                             kTexFormatETC2_RGBA8,  kTexFormatDXT5};
    const TextureFormat format = kFormats[data[0] % 8];
    const int width = 1 << (data[1] % 7);
    const int height = 1 << (data[2] % 7);
    // Enough source for the largest footprint: PVRTC's minimum 2 x 2 grid of 8 x 4 blocks, or ETC2's 16-byte
    // blocks over the rounded-up grid.
    const size_t needed = 16 * static_cast<size_t>((width + 7) / 4 + 2) * ((height + 3) / 4 + 2);
    std::vector<uint8_t> source(needed, 0);
    std::memcpy(source.data(), data + 3, std::min(size - 3, needed));
    const int destinationWidth = (width + 3) & ~3, destinationHeight = (height + 3) & ~3;
    std::vector<uint8_t> destination(static_cast<size_t>(destinationWidth) * destinationHeight * 4);
    DecompressNativeTextureFormat(format, width, height, source.data(), destinationWidth, destinationHeight,
                                  destination.data());
    return 0;
}
