#pragma once
// The pixel blitter: copies a rectangle of pixels between memory surfaces, converting layouts and scaling
// on the way. A blit is prepared once (SetupBlit: one row loop, per-channel shifts and masks) and executed
// row by row; see BlitRowLoops.cpp for the loops.

#include "Runtime/GfxDevice/Blit/PixelFormatDesc.h"

#include <cstdint>

struct BlitSurface
{
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes from one row to the next
    PixelFormatDesc format;
    void* data = nullptr; // first pixel of the first row; not owned
};

struct PixelRect
{
    int x, y, width, height;
};

// Bit 0 scale, bit 1 convert, bit 2 bilinear.
enum BlitKind
{
    kBlitCopy = 0,
    kBlitNearestScale = 1,
    kBlitConvert = 2,
    kBlitConvertNearestScale = 3,
    kBlitBilinearScale = 5,
};

enum BlitMode
{
    kBlitModeNoScaling = 0,
    kBlitModeNearest = 1,
    kBlitModeBilinear = 2,
};

struct BlitRow
{
    uint8_t* destination;
    const uint8_t* source;
    const uint8_t* nextSource; // the row below, for bilinear sampling
    int count;
    uint32_t sourceX;          // 16.16 fixed point, of the first destination pixel
    uint32_t sourceXStep;      // 16.16 per destination pixel
    uint32_t verticalFraction; // 0..65535, weight of the next source row
};

struct BlitSetup;
using BlitRowLoop = void (*)(const BlitSetup& setup, const BlitRow& row);

struct BlitChannelMap
{
    uint32_t left = 0, right = 0, mask = 0;
};

struct BlitSetup
{
    BlitChannelMap red, green, blue, alpha; // channel mapping, or bilinear windows for kind 5
    BlitChannelMap grey;                    // placement of the grey value in a grey destination
    uint32_t fill = 0;                      // OR-ed into every destination pixel
    PixelFormatDesc destination;
    PixelFormatDesc source;
    int kind = kBlitCopy;
    BlitRowLoop loop = nullptr;
};

// 256 entries: byte 0 = v * 0.114, byte 1 = v * 0.587, byte 2 = v * 0.299 (float, truncated), byte 3 = 0.
// A grey value is table[R].byte2 + table[G].byte1 + table[B].byte0 (white gives 254).
const uint8_t (&GetGreyWeightTable())[256][4];

void BlitPixels(const BlitSurface& destination, const BlitSurface& source, BlitMode mode);
// Places the source's top-left pixel at (x, y) of the destination (which may be negative), clipped to the
// overlap, without scaling.
void BlitPixelsAt(const BlitSurface& destination, int x, int y, const BlitSurface& source);
void FlipPixelsVertically(const BlitSurface& surface);
void SetupBlit(BlitSetup& setup, const PixelFormatDesc& destination, const PixelFormatDesc& source, int kind);
// True when a and b overlap (inclusive edges); the overlap goes to out.
bool IntersectPixelRects(PixelRect& out, const PixelRect& a, const PixelRect& b);
