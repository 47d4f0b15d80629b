#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <chrono>
#include <limits>

uint64_t GetGfxTicks()
{
    // The device measured with mach_absolute_time on its platform; nanoseconds of the monotonic clock serve
    // the same purpose (only differences are ever used).
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

int GetPrimitiveCount(int indexCount, int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return indexCount / 3;
    case kPrimitiveTriangleStrip:
        return std::max(indexCount - 2, 0);
    case kPrimitiveQuads:
        return indexCount / 4 * 2;
    case kPrimitiveLines:
        return indexCount / 2;
    case kPrimitiveLineStrip:
        return std::max(indexCount - 1, 0);
    case kPrimitivePoints:
        return indexCount;
    default:
        return 0;
    }
}

GfxDeviceStats::GfxDeviceStats()
{
    SetScreenParams(64, 64, 4, 4, 4, 0);
    renderTextureBytes = 0;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBufferBPPArg, int frontBufferBPPArg,
                                     int depthBPPArg, int antiAliasingArg)
{
    screenWidth = width;
    screenHeight = height;
    if (backBufferBPPArg >= 0)
        backBufferBPP = backBufferBPPArg;
    if (frontBufferBPPArg >= 0)
        frontBufferBPP = frontBufferBPPArg;
    if (depthBPPArg >= 0)
        depthBPP = depthBPPArg;
    if (antiAliasingArg >= 0)
        antiAliasing = antiAliasingArg;

    // Worked out in 64 bits: a large multisampled screen would overflow 32-bit arithmetic. The stored figure
    // is clamped to the 32-bit field rather than wrapping to a negative size.
    const int64_t samples = std::max(antiAliasing, 1);
    const int64_t bytes =
        static_cast<int64_t>(width) * height * (frontBufferBPP + samples * (backBufferBPP + depthBPP));
    const int64_t maxBytes = std::numeric_limits<int32_t>::max();
    screenBytes = static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, maxBytes));
}
