/*
 * Picks one row loop for a pair of pixel layouts and runs it over every row of a blit. SetupBlit
 * fills a BlitSetup with the loop and the shifts and masks it reads, and BlitPixels then passes
 * rows to that loop through a BlitRow. Equal layouts without scaling skip the set-up and are
 * copied with memcpy. BlitPixelsAt clips first and then runs an unscaled BlitPixels on the
 * overlap, while FlipPixelsVertically swaps rows in place. The grey weight table is the only state
 * kept between calls.
 */
#include "Runtime/GfxDevice/Blit/Blitter.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Blit/BlitRowLoops.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Each product is truncated on its own, so white splits into 29, 149 and 76. Their sum of 254 is
// the largest possible, so a grey value always fits in a byte.
struct GreyWeights
{
    uint8_t table[256][4];
    GreyWeights()
    {
        for (int v = 0; v < 256; ++v)
        {
            table[v][0] = static_cast<uint8_t>(static_cast<float>(v) * 0.114f);
            table[v][1] = static_cast<uint8_t>(static_cast<float>(v) * 0.587f);
            table[v][2] = static_cast<uint8_t>(static_cast<float>(v) * 0.299f);
            table[v][3] = 0;
        }
    }
};

// Gives 255 for an empty mask, which is no usable bit position. The channel mapping functions
// below therefore test for a zero mask first.
uint8_t TopBitOf(uint32_t mask)
{
    uint8_t width, top;
    MaskBitRange(mask, width, top);
    return top;
}

// Left/right shift pair that moves bit `from` to bit `to`.
void ShiftsBetween(int from, int to, uint32_t& left, uint32_t& right)
{
    // From bit 4 to bit 7 gives left 3 and right 0; the reverse gives left 0 and right 3. At least
    // one shift is 0, so applying both equals applying the one needed.
    int d = to - from;
    left = d > 0 ? static_cast<uint32_t>(d) : 0;
    right = d > 0 ? 0 : static_cast<uint32_t>(-d);
}

void MapColourChannel(BlitChannelMap& map, uint32_t sourceMask, uint32_t destinationMask)
{
    // A channel missing on either side gets mask 0. A missing destination alpha is dropped here,
    // and a missing source alpha is made up for by the fill in SetupBlit.
    if (sourceMask == 0 || destinationMask == 0)
    {
        map = BlitChannelMap{};
        return;
    }
    // Lining up the top bits keeps the most significant part of the channel when the widths
    // differ.
    ShiftsBetween(TopBitOf(sourceMask), TopBitOf(destinationMask), map.left, map.right);
    // The mask sits at the destination position and holds only bits the source can supply. Green
    // 0x07E0 to 0xFF00 shifts left by 5 and gives 0xFC00, so the two lowest destination bits stay
    // 0 and are not filled by replication.
    map.mask = destinationMask & BlitShiftLeft(BlitShiftRight(sourceMask, map.right), map.left);
}

// Brings a source channel to an 8-bit value whose top bit is bit 7 (grey destinations).
void MapToEightBits(BlitChannelMap& map, uint32_t sourceMask)
{
    if (sourceMask == 0)
    {
        map = BlitChannelMap{0, 32, 0};
        return;
    }
    // Red 0xF800 has top bit 15, giving a right shift of 8 and mask 0xF8. Full 5-bit red thus
    // becomes 248, not 255.
    ShiftsBetween(TopBitOf(sourceMask), 7, map.left, map.right);
    map.mask = BlitShiftLeft(BlitShiftRight(sourceMask, map.right), map.left) & 0xFF;
}

// Bilinear window of one channel: the channel's own bits at the top of an 8-bit sample.
void BilinearWindow(BlitChannelMap& map, uint32_t mask)
{
    if (mask == 0)
    {
        map = BlitChannelMap{0, 32, 0};
        return;
    }
    // Here the mask applies at the channel's place in the pixel, before any shift. Blue 0x001F
    // gets left 3 and mask 0x001F; a 10-bit channel 0x3FF00000 gets right 22 and mask 0x3FC00000,
    // which drops its two lowest bits.
    int d = 7 - TopBitOf(mask);
    map.left = d > 0 ? static_cast<uint32_t>(d) : 0;
    map.right = d > 0 ? 0 : static_cast<uint32_t>(-d);
    map.mask = mask & BlitShiftLeft(BlitShiftRight(255, map.left), map.right);
}

// The byte (0..3) a channel mask covers whole, or -1.
int WholeByteOf(uint32_t mask)
{
    // Only an exact match counts: 0x00FF0000 gives 2, while 0xF800 and an empty mask give -1.
    for (int byte = 0; byte < 4; ++byte)
        if (mask == (0xFFu << (8 * byte)))
            return byte;
    return -1;
}

// A row loop for unscaled conversions between four-byte layouts with four whole-byte channels; null when the
// layouts are of another kind.
BlitRowLoop FindByteShuffleLoop(const PixelFormatDesc& destination, const PixelFormatDesc& source)
{
    if (destination.BytesPerPixel() != 4 || source.BytesPerPixel() != 4 || destination.IsGrey() || source.IsGrey())
        return nullptr;
    const uint32_t sourceMasks[4] = {source.redMask, source.greenMask, source.blueMask, source.alphaMask};
    const uint32_t destinationMasks[4] = {destination.redMask, destination.greenMask, destination.blueMask,
                                          destination.alphaMask};
    int sourceByteOf[4] = {-1, -1, -1, -1};
    for (int channel = 0; channel < 4; ++channel)
    {
        const int from = WholeByteOf(sourceMasks[channel]);
        const int to = WholeByteOf(destinationMasks[channel]);
        // An empty alpha mask fails here too, so layouts without alpha go on to the generic loop,
        // which has a fill value. Refusing a destination byte that is already taken means four
        // accepted channels fill all four entries.
        if (from < 0 || to < 0 || sourceByteOf[to] >= 0)
            return nullptr;
        // From A8R8G8B8 to a layout with red in byte 0 and blue in byte 2, the result is {2, 1, 0,
        // 3}.
        sourceByteOf[to] = from;
    }
    return GetByteShuffleLoop(sourceByteOf);
}

bool IsStandardColour(StandardPixelFormat f)
{
    return f != kStandardNone && f != kStandardL8;
}

// 16.16 start and step for one axis.
void ScaleParameters(int sourceSize, int destinationSize, bool bilinear, int32_t& start, int32_t& step)
{
    // The source size must be below 32768 to fit in a signed 16.16 value.
    const int32_t source16 = static_cast<int32_t>(sourceSize) << 16;
    if (!bilinear)
    {
        // Starting half a step in samples the centre of each destination pixel. Going from 4
        // pixels to 2, the step is 2.0 and the start 1.0, which picks source pixels 1 and 3.
        step = source16 / destinationSize;
        start = step >> 1;
    }
    else if (destinationSize < sourceSize)
    {
        // The extra half pixel taken off centres the two-pixel blend: 4 to 2 samples at 0.5 and
        // 2.5, mixing pixels 0 with 1 and 2 with 3. The step is at least 1.0 in this branch, so
        // the start cannot be negative.
        step = source16 / destinationSize;
        start = (step >> 1) - 0x8000;
    }
    else
    {
        // Enlarging maps the first pixel to the first and the last to the last: 2 to 4 has step
        // 21845 and ends at 65535, just under pixel 1. An axis of unchanged size gets exactly 1.0.
        // The divisor of 1 avoids a division by zero for a one-pixel destination.
        const int divisor = destinationSize - 1 == 0 ? 1 : destinationSize - 1;
        step = (source16 - 0x10000) / divisor;
        start = 0;
    }
}
} // namespace

const uint8_t (&GetGreyWeightTable())[256][4]
{
    // Built on first use; the function-local static makes a concurrent first use safe.
    static const GreyWeights weights;
    return weights.table;
}

bool IntersectPixelRects(PixelRect& out, const PixelRect& a, const PixelRect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    // Right and bottom are the last pixels inside, so a rectangle of width or height 0 never
    // overlaps anything. On false, out is left untouched.
    const int right = std::min(a.x + a.width - 1, b.x + b.width - 1);
    const int bottom = std::min(a.y + a.height - 1, b.y + b.height - 1);
    if (right < left || bottom < top)
        return false;
    out = PixelRect{left, top, right - left + 1, bottom - top + 1};
    return true;
}

void SetupBlit(BlitSetup& setup, const PixelFormatDesc& destination, const PixelFormatDesc& source, int kind)
{
    // Clearing first means that an early return or an unhandled kind leaves loop null, which
    // BlitPixels takes as nothing to run.
    setup = BlitSetup{};
    if (destination.BitsPerPixel() > 32 || source.BitsPerPixel() > 32)
        return;
    setup.kind = kind;
    setup.destination = destination;
    setup.source = source;
    const StandardPixelFormat sourceStandard = FindStandardPixelFormat(source);
    const StandardPixelFormat destinationStandard = FindStandardPixelFormat(destination);

    // Both layouts are the same for this kind, so pixels are moved whole and only their size
    // matters.
    if (kind == kBlitNearestScale)
    {
        setup.loop = GetNearestCopyLoop(source.BytesPerPixel());
        return;
    }

    if (kind == kBlitConvert || kind == kBlitConvertNearestScale)
    {
        const bool scaled = kind == kBlitConvertNearestScale;
        // These loops are chosen by the layout pair alone, so the channel maps stay at their
        // defaults.
        if (IsStandardColour(sourceStandard) && IsStandardColour(destinationStandard) &&
            sourceStandard != destinationStandard)
        {
            setup.loop = GetDirectConvertLoop(sourceStandard, destinationStandard, scaled);
            return;
        }
        if (!scaled)
        {
            if (BlitRowLoop shuffle = FindByteShuffleLoop(destination, source))
            {
                setup.loop = shuffle;
                return;
            }
        }
        // A grey source keeps its intensity in the blue mask, which feeds red, green and blue
        // alike. L8 value 0x80 becomes 0xFF808080 in A8R8G8B8, the alpha coming from the fill.
        const uint32_t srcRed = source.IsGrey() ? source.blueMask : source.redMask;
        const uint32_t srcGreen = source.IsGrey() ? source.blueMask : source.greenMask;
        const uint32_t srcBlue = source.blueMask;
        MapColourChannel(setup.alpha, source.alphaMask, destination.alphaMask);
        if (destination.IsGrey())
        {
            // The colours are first brought to 8 bits, the index range of the grey weight table.
            // The grey map then places the 8-bit result in the destination: for a 4-bit mask 0x0F
            // it shifts right by 4.
            MapToEightBits(setup.red, srcRed);
            MapToEightBits(setup.green, srcGreen);
            MapToEightBits(setup.blue, srcBlue);
            ShiftsBetween(7, TopBitOf(destination.blueMask), setup.grey.left, setup.grey.right);
            setup.grey.mask =
                destination.blueMask & BlitShiftLeft(BlitShiftRight(255, setup.grey.right), setup.grey.left);
        }
        else
        {
            MapColourChannel(setup.red, srcRed, destination.redMask);
            MapColourChannel(setup.green, srcGreen, destination.greenMask);
            MapColourChannel(setup.blue, srcBlue, destination.blueMask);
        }
        // Makes pixels opaque when the source has no alpha of its own.
        setup.fill = source.alphaMask != 0 ? 0 : destination.alphaMask;
        setup.loop =
            GetGenericConvertLoop(source.BytesPerPixel(), destination.BytesPerPixel(), destination.IsGrey(), scaled);
        return;
    }

    if (kind == kBlitBilinearScale)
    {
        // Looking at the source layout is enough, because BlitPixels asks for this kind only when
        // both layouts are equal.
        if (BlitRowLoop direct = GetDirectBilinearLoop(sourceStandard))
        {
            setup.loop = direct;
            return;
        }
        if (source.IsGrey())
        {
            BilinearWindow(setup.blue, source.blueMask);
            BilinearWindow(setup.alpha, source.alphaMask);
            setup.red = setup.green = BlitChannelMap{0, 32, 0};
        }
        else
        {
            BilinearWindow(setup.red, source.redMask);
            BilinearWindow(setup.green, source.greenMask);
            BilinearWindow(setup.blue, source.blueMask);
            BilinearWindow(setup.alpha, source.alphaMask);
        }
        setup.loop = GetGenericBilinearLoop(source.BytesPerPixel(), source.IsGrey());
    }
}

void BlitPixels(const BlitSurface& destination, const BlitSurface& source, BlitMode mode)
{
    // The result is not needed here; the call makes sure the table is built before a row loop
    // runs.
    GetGreyWeightTable();
    if (destination.width == 0 || destination.height == 0 || destination.data == nullptr || source.width == 0 ||
        source.height == 0 || source.data == nullptr)
        return;

    const bool same = destination.format == source.format;
    const bool differ = destination.width != source.width || destination.height != source.height;
    // Bilinear adds 5, the scale bit plus the bilinear bit, so differing layouts give 7. Surfaces
    // of equal size never get the scale bit, whatever the mode.
    int kind =
        (same ? 0 : 2) + (mode == kBlitModeBilinear && differ ? 5 : (mode == kBlitModeNearest && differ ? 1 : 0));

    uint8_t* dstRow = static_cast<uint8_t*>(destination.data);
    const uint8_t* srcRow = static_cast<const uint8_t*>(source.data);
    const int rows = std::min(destination.height, source.height);
    const int columns = std::min(destination.width, source.width);

    // This comes before the integer check, so float surfaces can still be copied when layouts
    // match and nothing is scaled.
    if (kind == kBlitCopy)
    {
        const size_t rowBytes = static_cast<size_t>(source.format.BytesPerPixel()) * columns;
        for (int y = 0; y < rows; ++y, dstRow += destination.pitch, srcRow += source.pitch)
            std::memcpy(dstRow, srcRow, rowBytes);
        return;
    }

    if (!destination.format.IsInteger() || !source.format.IsInteger())
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }

    // SetupBlit has no branch for 7 and would leave the loop null.
    if (kind == 7)
        kind = kBlitConvertNearestScale; // bilinear filtering is done only within one layout
    BlitSetup setup;
    SetupBlit(setup, destination.format, source.format, kind);
    if (setup.loop == nullptr)
        return;

    BlitRow row{};
    if ((kind & 1) == 0)
    {
        row.count = columns;
        for (int y = 0; y < rows; ++y, dstRow += destination.pitch, srcRow += source.pitch)
        {
            row.destination = dstRow;
            row.source = srcRow;
            row.nextSource = srcRow;
            setup.loop(setup, row);
        }
        return;
    }

    const bool bilinear = (kind & 4) != 0;
    int32_t xStart, xStep, yStart, yStep;
    ScaleParameters(source.width, destination.width, bilinear, xStart, xStep);
    ScaleParameters(source.height, destination.height, bilinear, yStart, yStep);
    row.count = destination.width;
    row.sourceX = static_cast<uint32_t>(xStart);
    row.sourceXStep = static_cast<uint32_t>(xStep);
    uint32_t y = static_cast<uint32_t>(yStart);
    const uint8_t* sourceData = static_cast<const uint8_t*>(source.data);
    for (int line = 0; line < destination.height; ++line, dstRow += destination.pitch, y += yStep)
    {
        const int sourceLine = static_cast<int>(y >> 16);
        row.destination = dstRow;
        row.source = sourceData + static_cast<ptrdiff_t>(source.pitch) * sourceLine;
        // The last source row is paired with itself, so blending never reads a row past the
        // surface.
        row.nextSource = sourceLine + 1 < source.height ? row.source + source.pitch : row.source;
        // With y at 0x18000 the source line is 1 and the fraction 0x8000, an equal mix of rows 1
        // and 2.
        row.verticalFraction = y & 0xFFFF;
        setup.loop(setup, row);
    }
}

void BlitPixelsAt(const BlitSurface& destination, int x, int y, const BlitSurface& source)
{
    PixelRect overlap;
    if (!IntersectPixelRects(overlap, PixelRect{0, 0, destination.width, destination.height},
                             PixelRect{x, y, source.width, source.height}))
        return;
    BlitSurface dst = destination;
    dst.width = overlap.width;
    dst.height = overlap.height;
    // The overlap is in destination coordinates, so the source start below subtracts x and y. A
    // 10-pixel-wide source at x = -3 on a wide destination gives an overlap at 0 of width 7, read
    // from source column 3.
    dst.data = static_cast<uint8_t*>(destination.data) +
               static_cast<ptrdiff_t>(overlap.x) * destination.format.BytesPerPixel() +
               static_cast<ptrdiff_t>(overlap.y) * destination.pitch;
    BlitSurface src = source;
    src.width = overlap.width;
    src.height = overlap.height;
    src.data = static_cast<uint8_t*>(source.data) +
               static_cast<ptrdiff_t>(overlap.x - x) * source.format.BytesPerPixel() +
               static_cast<ptrdiff_t>(overlap.y - y) * source.pitch;
    BlitPixels(dst, src, kBlitModeNoScaling);
}

void FlipPixelsVertically(const BlitSurface& surface)
{
    if (surface.data == nullptr || surface.width == 0 || surface.height == 0)
        return;
    const int pixelBytes = surface.format.BytesPerPixel();
    const size_t rowBytes = static_cast<size_t>(surface.width) * pixelBytes;
    size_t unit;
    if (surface.format.IsFloat16())
        unit = 2;
    else if (surface.format.IsFloat32())
        unit = 4;
    else if (surface.format.IsInteger() && pixelBytes >= 1 && pixelBytes <= 4)
        unit = static_cast<size_t>(pixelBytes);
    else
        return;
    const size_t units = rowBytes / unit;
    uint8_t* top = static_cast<uint8_t*>(surface.data);
    uint8_t* bottom = top + static_cast<ptrdiff_t>(surface.pitch) * (surface.height - 1);
    // The pointers close in from both ends: with 5 rows, 0 and 4 then 1 and 3 are swapped, and the
    // middle row stays. Bytes between the row's pixels and the pitch are not touched.
    while (top < bottom)
    {
        for (size_t i = 0; i < units * unit; ++i)
            std::swap(top[i], bottom[i]);
        top += surface.pitch;
        bottom -= surface.pitch;
    }
}
