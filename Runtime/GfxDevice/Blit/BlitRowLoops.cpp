#include "Runtime/GfxDevice/Blit/BlitRowLoops.h"

#include <array>
#include <cstring>
#include <utility>

// Index:
//   pixel access
//   generic conversion (colour and grey destinations, unscaled and scaled)
//   direct conversion between the six standard colour layouts
//   nearest copy
//   bilinear (generic windows, direct per-layout)
//
// Every loop reads pixels as little-endian integers of their size, writes `count` consecutive destination
// pixels and keeps no state between rows. Loops are templates over the pixel sizes (and, for the direct ones,
// the layouts), so shifts and masks of the direct loops are compile-time constants and the per-pixel work
// has no branch on the layout.

namespace
{
// ---------------------------------------------------------------------------------------------------------
// Pixel access

template <int Bytes> inline uint32_t ReadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
        return p[0] | (p[1] << 8);
    else if constexpr (Bytes == 3)
        return p[0] | (p[1] << 8) | (p[2] << 16);
    else
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

template <int Bytes> inline void WritePixel(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    if constexpr (Bytes >= 2)
        p[1] = static_cast<uint8_t>(v >> 8);
    if constexpr (Bytes >= 3)
        p[2] = static_cast<uint8_t>(v >> 16);
    if constexpr (Bytes >= 4)
        p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t Map(const BlitChannelMap& m, uint32_t s)
{
    return m.mask & BlitShiftLeft(BlitShiftRight(s, m.right), m.left);
}

// Colour channel maps (MapColourChannel) always shift by less than 32, so no range check is needed.
inline uint32_t MapColour(const BlitChannelMap& m, uint32_t s)
{
    return m.mask & ((s >> m.right) << m.left);
}

// Source pixel index for destination pixel i: i itself unscaled, x >> 16 scaled.
template <bool Scaled> struct SourceWalk
{
    uint32_t x, step;
    explicit SourceWalk(const BlitRow& row) : x(row.sourceX), step(row.sourceXStep) {}
    uint32_t Index(int i) const { return Scaled ? (x >> 16) : static_cast<uint32_t>(i); }
    void Advance()
    {
        if (Scaled)
            x += step;
    }
};

// ---------------------------------------------------------------------------------------------------------
// Generic conversion

template <int SrcBytes, int DstBytes, bool Scaled> void GenericColourLoop(const BlitSetup& setup, const BlitRow& row)
{
    SourceWalk<Scaled> walk(row);
    for (int i = 0; i < row.count; ++i, walk.Advance())
    {
        const uint32_t s = ReadPixel<SrcBytes>(row.source + SrcBytes * walk.Index(i));
        const uint32_t out = setup.fill | MapColour(setup.red, s) | MapColour(setup.green, s) |
                             MapColour(setup.blue, s) | MapColour(setup.alpha, s);
        WritePixel<DstBytes>(row.destination + DstBytes * i, out);
    }
}

template <int SrcBytes, int DstBytes, bool Scaled> void GenericGreyLoop(const BlitSetup& setup, const BlitRow& row)
{
    const uint8_t(&weights)[256][4] = GetGreyWeightTable();
    SourceWalk<Scaled> walk(row);
    for (int i = 0; i < row.count; ++i, walk.Advance())
    {
        const uint32_t s = ReadPixel<SrcBytes>(row.source + SrcBytes * walk.Index(i));
        const uint32_t g =
            weights[Map(setup.red, s)][2] + weights[Map(setup.green, s)][1] + weights[Map(setup.blue, s)][0];
        const uint32_t out = setup.fill | Map(setup.grey, g) | Map(setup.alpha, s);
        WritePixel<DstBytes>(row.destination + DstBytes * i, out);
    }
}

// Four-byte pixels whose four channels are whole bytes in both layouts: destination byte k is source byte
// Bk. The pixel is read whole before it is written, as the generic loop does.
template <int B0, int B1, int B2, int B3> void ByteShuffleLoop(const BlitSetup&, const BlitRow& row)
{
    // Locals, so that the stores (which could alias the row record) leave the loop free to be vectorised.
    const uint8_t* source = row.source;
    uint8_t* destination = row.destination;
    const int count = row.count;
    // A shuffle that turns the pixel round by whole bytes is one rotation, which the compiler vectorises
    // (the textures the first level converts at upload, ARGB to RGBA, take this way).
    constexpr bool kRotation = B1 == (B0 + 1) % 4 && B2 == (B0 + 2) % 4 && B3 == (B0 + 3) % 4;
    for (int i = 0; i < count; ++i)
    {
        uint32_t v;
        std::memcpy(&v, source + 4 * i, 4);
        uint32_t out;
        if constexpr (kRotation && B0 == 0)
            out = v;
        else if constexpr (kRotation)
            out = (v >> (8 * B0)) | (v << (32 - 8 * B0));
        else
            out = ((v >> (8 * B0)) & 0xFF) | (((v >> (8 * B1)) & 0xFF) << 8) | (((v >> (8 * B2)) & 0xFF) << 16) |
                  (((v >> (8 * B3)) & 0xFF) << 24);
        std::memcpy(destination + 4 * i, &out, 4);
    }
}

template <bool Grey, bool Scaled> BlitRowLoop GenericLoopFor(int s, int d)
{
    static constexpr BlitRowLoop kColour[4][4] = {
        {GenericColourLoop<1, 1, Scaled>, GenericColourLoop<1, 2, Scaled>, GenericColourLoop<1, 3, Scaled>,
         GenericColourLoop<1, 4, Scaled>},
        {GenericColourLoop<2, 1, Scaled>, GenericColourLoop<2, 2, Scaled>, GenericColourLoop<2, 3, Scaled>,
         GenericColourLoop<2, 4, Scaled>},
        {GenericColourLoop<3, 1, Scaled>, GenericColourLoop<3, 2, Scaled>, GenericColourLoop<3, 3, Scaled>,
         GenericColourLoop<3, 4, Scaled>},
        {GenericColourLoop<4, 1, Scaled>, GenericColourLoop<4, 2, Scaled>, GenericColourLoop<4, 3, Scaled>,
         GenericColourLoop<4, 4, Scaled>},
    };
    static constexpr BlitRowLoop kGrey[4][4] = {
        {GenericGreyLoop<1, 1, Scaled>, GenericGreyLoop<1, 2, Scaled>, GenericGreyLoop<1, 3, Scaled>,
         GenericGreyLoop<1, 4, Scaled>},
        {GenericGreyLoop<2, 1, Scaled>, GenericGreyLoop<2, 2, Scaled>, GenericGreyLoop<2, 3, Scaled>,
         GenericGreyLoop<2, 4, Scaled>},
        {GenericGreyLoop<3, 1, Scaled>, GenericGreyLoop<3, 2, Scaled>, GenericGreyLoop<3, 3, Scaled>,
         GenericGreyLoop<3, 4, Scaled>},
        {GenericGreyLoop<4, 1, Scaled>, GenericGreyLoop<4, 2, Scaled>, GenericGreyLoop<4, 3, Scaled>,
         GenericGreyLoop<4, 4, Scaled>},
    };
    return Grey ? kGrey[s - 1][d - 1] : kColour[s - 1][d - 1];
}

// ---------------------------------------------------------------------------------------------------------
// Direct conversion

struct Layout
{
    int bytes;
    uint32_t r, g, b, a;
};

// Indexed by StandardPixelFormat - 1 (L8 has no direct loops).
constexpr Layout kLayouts[6] = {
    {1, 0xE0, 0x1C, 0x03, 0},                // R3G3B2
    {2, 0xF800, 0x07E0, 0x001F, 0},          // R5G6B5
    {3, 0xFF0000, 0xFF00, 0xFF, 0},          // R8G8B8
    {2, 0x7C00, 0x03E0, 0x001F, 0x8000},     // A1R5G5B5
    {2, 0x0F00, 0x00F0, 0x000F, 0xF000},     // A4R4G4B4
    {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, // A8R8G8B8
};

constexpr int TopBit(uint32_t m)
{
    int top = 31;
    while (top >= 0 && ((m >> top) & 1) == 0)
        --top;
    return top;
}
constexpr int LowBit(uint32_t m)
{
    int low = 0;
    while (low < 32 && ((m >> low) & 1) == 0)
        ++low;
    return low;
}
constexpr int Width(uint32_t m)
{
    return m == 0 ? 0 : TopBit(m) - LowBit(m) + 1;
}

// A colour channel keeps its top bits when narrowed and lands at the top with zero low bits when widened.
template <uint32_t SrcMask, uint32_t DstMask> inline uint32_t MapConst(uint32_t s)
{
    if constexpr (SrcMask == 0 || DstMask == 0)
        return 0;
    else
    {
        constexpr int d = TopBit(DstMask) - TopBit(SrcMask);
        if constexpr (d >= 0)
            return (s << d) & DstMask & (SrcMask << d);
        else
            return (s >> -d) & DstMask & (SrcMask >> -d);
    }
}

template <int S, int D> inline uint32_t ConvertDirect(uint32_t s)
{
    constexpr Layout src = kLayouts[S], dst = kLayouts[D];
    uint32_t out = MapConst<src.r, dst.r>(s) | MapConst<src.g, dst.g>(s) | MapConst<src.b, dst.b>(s);
    if constexpr (src.a == 0)
        out |= dst.a; // alpha missing in the source is opaque
    else if constexpr (dst.a != 0)
    {
        constexpr int srcWidth = Width(src.a), dstWidth = Width(dst.a);
        if constexpr (srcWidth < dstWidth)
        {
            // Widened alpha fills every bit: 1 bit -> all ones, 4 bits -> a * 0x11.
            const uint32_t a = (s & src.a) >> LowBit(src.a);
            uint32_t wide;
            if constexpr (srcWidth == 1)
                wide = a ? ((1u << dstWidth) - 1) : 0;
            else
                wide = a * 0x11;
            out |= wide << LowBit(dst.a);
        }
        else
            out |= MapConst<src.a, dst.a>(s);
    }
    return out;
}

template <int S, int D, bool Scaled> void DirectConvertLoop(const BlitSetup&, const BlitRow& row)
{
    constexpr int srcBytes = kLayouts[S].bytes, dstBytes = kLayouts[D].bytes;
    SourceWalk<Scaled> walk(row);
    for (int i = 0; i < row.count; ++i, walk.Advance())
    {
        const uint32_t s = ReadPixel<srcBytes>(row.source + srcBytes * walk.Index(i));
        WritePixel<dstBytes>(row.destination + dstBytes * i, ConvertDirect<S, D>(s));
    }
}

template <int S, bool Scaled, int... D> constexpr auto DirectRow(std::integer_sequence<int, D...>)
{
    return std::array<BlitRowLoop, 6>{DirectConvertLoop<S, D, Scaled>...};
}

template <bool Scaled, int... S> constexpr auto DirectTable(std::integer_sequence<int, S...>)
{
    return std::array<std::array<BlitRowLoop, 6>, 6>{DirectRow<S, Scaled>(std::make_integer_sequence<int, 6>{})...};
}

// ---------------------------------------------------------------------------------------------------------
// Nearest copy

template <int Bytes> void NearestCopyLoop(const BlitSetup&, const BlitRow& row)
{
    uint32_t x = row.sourceX;
    for (int i = 0; i < row.count; ++i, x += row.sourceXStep)
        WritePixel<Bytes>(row.destination + Bytes * i, ReadPixel<Bytes>(row.source + Bytes * (x >> 16)));
}

// ---------------------------------------------------------------------------------------------------------
// Bilinear

inline uint32_t WindowSample(const BlitChannelMap& w, uint32_t pixel)
{
    return BlitShiftLeft(BlitShiftRight(pixel, w.right), w.left) & 0xFF;
}

inline uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t f)
{
    return (a * (65536 - f) + b * f) >> 16;
}

template <int Bytes, bool Grey> void GenericBilinearLoop(const BlitSetup& setup, const BlitRow& row)
{
    const BlitChannelMap* windows[4] = {&setup.red, &setup.green, &setup.blue, &setup.alpha};
    const int first = Grey ? 2 : 0; // grey layouts: the intensity (blue) and alpha windows only
    const uint32_t fy = row.verticalFraction;
    uint32_t x = row.sourceX;
    for (int i = 0; i < row.count; ++i, x += row.sourceXStep)
    {
        const uint32_t index = x >> 16, fx = x & 0xFFFF;
        const uint32_t p00 = ReadPixel<Bytes>(row.source + Bytes * index);
        const uint32_t p10 = ReadPixel<Bytes>(row.nextSource + Bytes * index);
        // On an exact source pixel the right-hand samples have weight 0 and are not read.
        const uint32_t p01 = fx ? ReadPixel<Bytes>(row.source + Bytes * (index + 1)) : p00;
        const uint32_t p11 = fx ? ReadPixel<Bytes>(row.nextSource + Bytes * (index + 1)) : p10;
        uint32_t out = 0;
        for (int c = first; c < 4; ++c)
        {
            const BlitChannelMap& w = *windows[c];
            const uint32_t top = Lerp16(WindowSample(w, p00), WindowSample(w, p01), fx);
            const uint32_t bottom = Lerp16(WindowSample(w, p10), WindowSample(w, p11), fx);
            const uint32_t value = Lerp16(top, bottom, fy);
            out |= BlitShiftLeft(BlitShiftRight(value, w.left), w.right) & w.mask;
        }
        WritePixel<Bytes>(row.destination + Bytes * i, out);
    }
}

// Direct bilinear: each channel as stored, with N weight levels and truncation after each stage.
template <int Levels> inline uint32_t LerpLevels(uint32_t a, uint32_t b, uint32_t w)
{
    constexpr int shift = Levels == 256 ? 8 : (Levels == 32 ? 5 : 4);
    return (a * (Levels - w) + b * w) >> shift;
}

template <int S, int Levels, bool InterpolateAlpha> void DirectBilinearLoop(const BlitSetup&, const BlitRow& row)
{
    constexpr Layout layout = kLayouts[S];
    constexpr int bytes = layout.bytes;
    constexpr int fracShift = Levels == 256 ? 8 : (Levels == 32 ? 11 : 12);
    constexpr uint32_t masks[4] = {layout.r, layout.g, layout.b, layout.a};
    const uint32_t wy = row.verticalFraction >> fracShift;
    uint32_t x = row.sourceX;
    for (int i = 0; i < row.count; ++i, x += row.sourceXStep)
    {
        const uint32_t index = x >> 16;
        const uint32_t wx = (x >> fracShift) & (Levels - 1);
        const bool exact = (x & 0xFFFF) == 0;
        const uint32_t p00 = ReadPixel<bytes>(row.source + bytes * index);
        const uint32_t p10 = ReadPixel<bytes>(row.nextSource + bytes * index);
        const uint32_t p01 = exact ? p00 : ReadPixel<bytes>(row.source + bytes * (index + 1));
        const uint32_t p11 = exact ? p10 : ReadPixel<bytes>(row.nextSource + bytes * (index + 1));
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c)
        {
            const uint32_t mask = masks[c];
            if (mask == 0)
                continue;
            const int low = LowBit(mask);
            if (c == 3 && !InterpolateAlpha)
            {
                out |= p00 & mask; // copied from the upper-left sample
                continue;
            }
            const uint32_t top = LerpLevels<Levels>((p00 & mask) >> low, (p01 & mask) >> low, wx);
            const uint32_t bottom = LerpLevels<Levels>((p10 & mask) >> low, (p11 & mask) >> low, wx);
            out |= (LerpLevels<Levels>(top, bottom, wy) << low) & mask;
        }
        WritePixel<bytes>(row.destination + bytes * i, out);
    }
}
} // namespace

BlitRowLoop GetDirectConvertLoop(StandardPixelFormat source, StandardPixelFormat destination, bool scaled)
{
    static constexpr auto kUnscaled = DirectTable<false>(std::make_integer_sequence<int, 6>{});
    static constexpr auto kScaled = DirectTable<true>(std::make_integer_sequence<int, 6>{});
    const int s = source - kStandardR3G3B2, d = destination - kStandardR3G3B2;
    if (s < 0 || s >= 6 || d < 0 || d >= 6)
        return nullptr;
    return scaled ? kScaled[s][d] : kUnscaled[s][d];
}

BlitRowLoop GetGenericConvertLoop(int sourceBytes, int destinationBytes, bool greyDestination, bool scaled)
{
    if (sourceBytes < 1 || sourceBytes > 4 || destinationBytes < 1 || destinationBytes > 4)
        return nullptr;
    if (greyDestination)
        return scaled ? GenericLoopFor<true, true>(sourceBytes, destinationBytes)
                      : GenericLoopFor<true, false>(sourceBytes, destinationBytes);
    return scaled ? GenericLoopFor<false, true>(sourceBytes, destinationBytes)
                  : GenericLoopFor<false, false>(sourceBytes, destinationBytes);
}

BlitRowLoop GetByteShuffleLoop(const int (&sourceByteOf)[4])
{
    struct Shuffle
    {
        int bytes[4];
        BlitRowLoop loop;
    };
    static constexpr Shuffle kShuffles[] = {
        {{1, 2, 3, 0}, ByteShuffleLoop<1, 2, 3, 0>}, // A, R, G, B to R, G, B, A
        {{3, 0, 1, 2}, ByteShuffleLoop<3, 0, 1, 2>}, // R, G, B, A to A, R, G, B
        {{3, 2, 1, 0}, ByteShuffleLoop<3, 2, 1, 0>}, // A, R, G, B to B, G, R, A and back
        {{2, 1, 0, 3}, ByteShuffleLoop<2, 1, 0, 3>}, // R, G, B, A to B, G, R, A and back
    };
    for (const Shuffle& shuffle : kShuffles)
        if (shuffle.bytes[0] == sourceByteOf[0] && shuffle.bytes[1] == sourceByteOf[1] &&
            shuffle.bytes[2] == sourceByteOf[2] && shuffle.bytes[3] == sourceByteOf[3])
            return shuffle.loop;
    return nullptr;
}

BlitRowLoop GetNearestCopyLoop(int pixelBytes)
{
    static constexpr BlitRowLoop kLoops[4] = {NearestCopyLoop<1>, NearestCopyLoop<2>, NearestCopyLoop<3>,
                                              NearestCopyLoop<4>};
    return pixelBytes >= 1 && pixelBytes <= 4 ? kLoops[pixelBytes - 1] : nullptr;
}

BlitRowLoop GetDirectBilinearLoop(StandardPixelFormat layout)
{
    switch (layout)
    {
    case kStandardR5G6B5:
        return DirectBilinearLoop<1, 32, false>;
    case kStandardR8G8B8:
        return DirectBilinearLoop<2, 256, false>;
    case kStandardA1R5G5B5:
        return DirectBilinearLoop<3, 32, false>;
    case kStandardA4R4G4B4:
        return DirectBilinearLoop<4, 16, true>;
    case kStandardA8R8G8B8:
        return DirectBilinearLoop<5, 256, true>;
    default:
        return nullptr;
    }
}

BlitRowLoop GetGenericBilinearLoop(int pixelBytes, bool grey)
{
    static constexpr BlitRowLoop kColour[4] = {GenericBilinearLoop<1, false>, GenericBilinearLoop<2, false>,
                                               GenericBilinearLoop<3, false>, GenericBilinearLoop<4, false>};
    static constexpr BlitRowLoop kGrey[4] = {GenericBilinearLoop<1, true>, GenericBilinearLoop<2, true>,
                                             GenericBilinearLoop<3, true>, GenericBilinearLoop<4, true>};
    if (pixelBytes < 1 || pixelBytes > 4)
        return nullptr;
    return grey ? kGrey[pixelBytes - 1] : kColour[pixelBytes - 1];
}
