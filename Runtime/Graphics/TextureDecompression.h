#pragma once
// CPU decoding of compressed texture blocks into RGBA32 pixels, for devices that cannot sample a format.
// Decoders exist for the two PVRTC families (2 and 4 bits per pixel) and the three ETC2 formats; every
// other compressed format is refused and the caller treats that as "no pixels".

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// Decodes a whole source image of `width` x `height` texels (the block grid follows from them) into
// `destination`: RGBA32, rows of `destinationWidth` pixels. Nothing outside destinationWidth x
// destinationHeight is written. Returns false, writing nothing, for any format without a decoder.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source,
                                   int destinationWidth, int destinationHeight, uint8_t* destination);
