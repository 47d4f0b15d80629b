#pragma once
// Pixel layouts as the blitter sees them: bits per pixel, four channel masks and kind flags. The blitter
// knows nothing of texture formats; image code translates each format into one of these.

#include <cstdint>

// Bits of the size and kind word.
constexpr uint32_t kPixelFormatBitsMask = 0xFFFF;
constexpr uint32_t kPixelFormatGrey = 0x08000000;      // one intensity channel, held in the blue mask
constexpr uint32_t kPixelFormatFromMasks = 0x10000000; // set by the mask constructor
constexpr uint32_t kPixelFormatFloat32 = 0x20000000;
constexpr uint32_t kPixelFormatFloat16 = 0x40000000;
constexpr uint32_t kPixelFormatInteger = 0x80000000;

// Channel slots of the derived bytes, in stored order.
enum PixelChannelSlot
{
    kPixelSlotBlue = 0,
    kPixelSlotGreen = 1,
    kPixelSlotRed = 2,
    kPixelSlotAlpha = 3,
};

// Width (lowest to highest set bit) and index of the highest set bit of a mask; 0 and 255 for an empty mask.
void MaskBitRange(uint32_t mask, uint8_t& width, uint8_t& topBit);

struct PixelFormatDesc
{
    uint32_t sizeAndKind = 0; // bits 0-15 bits per pixel; kind flags above
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint8_t channelWidth[4] = {0, 0, 0, 0};          // blue, green, red, alpha
    uint8_t channelTopBit[4] = {255, 255, 255, 255}; // blue, green, red, alpha

    PixelFormatDesc() = default;
    // Stores bits | kind | kPixelFormatFromMasks and derives the channel widths and top bits.
    PixelFormatDesc(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t kind);

    int BytesPerPixel() const { return static_cast<int>((sizeAndKind >> 3) & 0x1FFF); }
    int BitsPerPixel() const { return static_cast<int>(sizeAndKind & kPixelFormatBitsMask); }
    bool IsGrey() const { return (sizeAndKind & kPixelFormatGrey) != 0; }
    bool IsInteger() const { return (sizeAndKind & kPixelFormatInteger) != 0; }
    bool IsFloat16() const { return (sizeAndKind & kPixelFormatFloat16) != 0; }
    bool IsFloat32() const { return (sizeAndKind & kPixelFormatFloat32) != 0; }

    // Equal when the size and kind word and the four masks are equal; derived bytes are not compared.
    bool operator==(const PixelFormatDesc& other) const
    {
        return sizeAndKind == other.sizeAndKind && redMask == other.redMask && greenMask == other.greenMask &&
               blueMask == other.blueMask && alphaMask == other.alphaMask;
    }
    bool operator!=(const PixelFormatDesc& other) const { return !(*this == other); }
};

// The seven layouts the blit set-up recognises, looked up by equality in this order. The six colour layouts
// have direct row loops between them; L8 is recognised but served by the generic loops.
enum StandardPixelFormat
{
    kStandardL8 = 0,
    kStandardR3G3B2,
    kStandardR5G6B5,
    kStandardR8G8B8,
    kStandardA1R5G5B5,
    kStandardA4R4G4B4,
    kStandardA8R8G8B8,
    kStandardPixelFormatCount,
    kStandardNone = -1,
};

const PixelFormatDesc& GetStandardPixelFormat(StandardPixelFormat which);
StandardPixelFormat FindStandardPixelFormat(const PixelFormatDesc& desc);
