// Texture2D::LoadImage: image file bytes into a texture, with the red question mark for bytes that are not
// a picture this engine reads.

#include "Runtime/Graphics/ImageJPEG.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cstring>

namespace
{
constexpr int kErrorImageSide = 8;

// The question mark, stored bottom row first: 'R' red (FF 00 00), '.' white (FF FF FF).
const char* const kErrorImageRows[kErrorImageSide] = {
    "...RR...", // row 0 (bottom)
    "...RR...", //
    "........", //
    "...RR...", //
    "....RR..", //
    ".RR..RR.", //
    ".RR..RR.", //
    "..RRRR..", // row 7 (top)
};

void WriteErrorImage(uint8_t* pixels)
{
    for (int y = 0; y < kErrorImageSide; ++y)
    {
        for (int x = 0; x < kErrorImageSide; ++x, pixels += 3)
        {
            const bool red = kErrorImageRows[y][x] == 'R';
            pixels[0] = 0xFF;
            pixels[1] = red ? 0x00 : 0xFF;
            pixels[2] = red ? 0x00 : 0xFF;
        }
    }
}
} // namespace

bool Texture2D::LoadImage(const uint8_t* data, size_t size, bool makeNoLongerReadable)
{
    bool loaded = DecodeJPEGIntoTexture(*this, data, size) || DecodePNGIntoTexture(*this, data, size);
    if (!loaded)
    {
        // The question mark shows that the bytes were not a picture; the call still answers false. A texture
        // that refuses even that keeps what it had and uploads nothing.
        if (!InitTexture(kErrorImageSide, kErrorImageSide, kTexFormatRGB24, 0, 1, 0) || m_ImageData == nullptr)
            return false;
        WriteErrorImage(m_ImageData);
    }
    // A texture that kept a compressed format refused its re-initialisation: nothing to upload.
    if (m_TextureFormat == kTexFormatDXT1 || m_TextureFormat == kTexFormatDXT3 || m_TextureFormat == kTexFormatDXT5)
        return false;
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_NotReloadable = true;
    }
    UpdateImageData();
    return loaded;
}
