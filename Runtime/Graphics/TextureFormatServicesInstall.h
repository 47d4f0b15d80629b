#pragma once
// The texture subsystem's answers to the device's texture-format services: the format list's sizes, the
// blitter's converting copy, the software decoders and the pixel-image view.

struct TextureFormatServices;

// Fills the entries that are still empty with this subsystem's functions.
void FillTextureFormatServices(TextureFormatServices& services);
