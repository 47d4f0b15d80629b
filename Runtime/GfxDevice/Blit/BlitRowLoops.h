#pragma once
// The row loops behind SetupBlit's tables. Only the blitter includes this.

#include "Runtime/GfxDevice/Blit/Blitter.h"

// Shifts by 32 or more give 0: an empty channel has shift 32 or mask 0 and contributes nothing.
inline uint32_t BlitShiftLeft(uint32_t v, uint32_t s)
{
    return s >= 32 ? 0 : v << s;
}
inline uint32_t BlitShiftRight(uint32_t v, uint32_t s)
{
    return s >= 32 ? 0 : v >> s;
}

// Between two different standard colour layouts (R3G3B2 .. A8R8G8B8).
BlitRowLoop GetDirectConvertLoop(StandardPixelFormat source, StandardPixelFormat destination, bool scaled);
BlitRowLoop GetGenericConvertLoop(int sourceBytes, int destinationBytes, bool greyDestination, bool scaled);
// Four-byte layouts whose channels are whole bytes, unscaled: destination byte k takes source byte
// sourceByteOf[k]. Null for an arrangement without a loop of its own (the generic loop does those).
BlitRowLoop GetByteShuffleLoop(const int (&sourceByteOf)[4]);
BlitRowLoop GetNearestCopyLoop(int pixelBytes);
// R5G6B5, R8G8B8, A1R5G5B5, A4R4G4B4 or A8R8G8B8; null otherwise.
BlitRowLoop GetDirectBilinearLoop(StandardPixelFormat layout);
BlitRowLoop GetGenericBilinearLoop(int pixelBytes, bool grey);
