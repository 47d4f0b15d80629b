/*
 * Derives channel widths and top bits from masks and holds the table of standard layouts that blit
 * set-up matches against. The constructor runs MaskBitRange on each mask, the table is built from
 * such descriptors on first use, and FindStandardPixelFormat searches it by equality.
 */
#include "Runtime/GfxDevice/Blit/PixelFormatDesc.h"

void MaskBitRange(uint32_t mask, uint8_t& width, uint8_t& topBit)
{
    if (mask == 0)
    {
        width = 0;
        topBit = 255;
        return;
    }
    // Both scans rely on the mask being nonzero to stop. For 0x07E0, low is 5 and high is 10, so
    // the width is 6; gaps between set bits count towards the width.
    int low = 0;
    while (((mask >> low) & 1) == 0)
        ++low;
    int high = 31;
    while (((mask >> high) & 1) == 0)
        --high;
    width = static_cast<uint8_t>(high - low + 1);
    topBit = static_cast<uint8_t>(high);
}

PixelFormatDesc::PixelFormatDesc(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                 uint32_t kind)
    : sizeAndKind(bits | kind | kPixelFormatFromMasks), redMask(red), greenMask(green), blueMask(blue), alphaMask(alpha)
{
    MaskBitRange(blue, channelWidth[kPixelSlotBlue], channelTopBit[kPixelSlotBlue]);
    MaskBitRange(green, channelWidth[kPixelSlotGreen], channelTopBit[kPixelSlotGreen]);
    MaskBitRange(red, channelWidth[kPixelSlotRed], channelTopBit[kPixelSlotRed]);
    MaskBitRange(alpha, channelWidth[kPixelSlotAlpha], channelTopBit[kPixelSlotAlpha]);
}

namespace
{
struct StandardTable
{
    PixelFormatDesc formats[kStandardPixelFormatCount];

    StandardTable()
    {
        // L8 is written directly: no from-masks bit.
        PixelFormatDesc& l8 = formats[kStandardL8];
        // The word combines the integer and grey flags with 8 bits per pixel. Equality compares it
        // whole, so an 8-bit grey layout made by the mask constructor carries one more flag and is
        // not found as L8.
        l8.sizeAndKind = 0x88000008;
        l8.blueMask = 0xFF;
        l8.channelWidth[kPixelSlotBlue] = 8;
        l8.channelTopBit[kPixelSlotBlue] = 7;
        l8.channelWidth[kPixelSlotGreen] = l8.channelWidth[kPixelSlotRed] = 0;
        l8.channelTopBit[kPixelSlotGreen] = l8.channelTopBit[kPixelSlotRed] = 0;
        l8.channelWidth[kPixelSlotAlpha] = 0;
        l8.channelTopBit[kPixelSlotAlpha] = 255;

        formats[kStandardR3G3B2] = PixelFormatDesc(8, 0xE0, 0x1C, 0x03, 0, kPixelFormatInteger);
        formats[kStandardR5G6B5] = PixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
        formats[kStandardR8G8B8] = PixelFormatDesc(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelFormatInteger);
        formats[kStandardA1R5G5B5] = PixelFormatDesc(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelFormatInteger);
        formats[kStandardA4R4G4B4] = PixelFormatDesc(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
        formats[kStandardA8R8G8B8] = PixelFormatDesc(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelFormatInteger);
    }
};

// Built once; function-local statics are initialised under the language's one-time guard.
const StandardTable& Standards()
{
    static const StandardTable table;
    return table;
}
} // namespace

const PixelFormatDesc& GetStandardPixelFormat(StandardPixelFormat which)
{
    // The argument must be a real layout: kStandardNone is -1 and lies outside the array.
    return Standards().formats[which];
}

StandardPixelFormat FindStandardPixelFormat(const PixelFormatDesc& desc)
{
    const StandardTable& table = Standards();
    // A match must be exact, so a 16-bit layout with red and blue exchanged is not R5G6B5 and
    // yields kStandardNone.
    for (int i = 0; i < kStandardPixelFormatCount; ++i)
        if (table.formats[i] == desc)
            return static_cast<StandardPixelFormat>(i);
    return kStandardNone;
}
