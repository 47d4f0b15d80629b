#pragma once
// The built-in textures: small textures made from per-pixel functions at start-up (the render settings'
// post-initialise step) that shaders, lights and the GUI fall back on: white, black, red and grey defaults,
// a flat normal map, a greyscale ramp, light attenuation lookups, a random-rotation texture, a dither-mask
// volume and one grey default texture per dimension. The built-in texture properties ("white", "bump", ...)
// show them and their "_TexelSize" vectors describe them. Main thread only.

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Texture2D;

// Writes one pixel of the texture's format at pixel, for texel (x, y) of a width x height texture.
using BuiltinPixelFunction = void (*)(Texture2D& texture, uint8_t* pixel, int x, int y, int width, int height);

// A Texture2D made in memory: a new instance ID, Reset, then the after-load step with awakeMode.
Texture2D* CreateTexture2DFromCode(int awakeMode, MemLabelIdentifier label);

// A hidden built-in 2D texture (hide flags 13, anisotropy 0) of one image whose pixels the function writes
// in row order (row 0 first), then uploaded: with a rebuilt mip chain when mipMap is set.
Texture2D* BuildBuiltinTexture2D(int width, int height, int format, BuiltinPixelFunction pixelFunction, bool mipMap);

// Makes the built-in textures, fills the default texture per dimension and binds the built-in texture
// properties. Once: later calls return at once (until CleanupBuiltinTextures).
void InitializeBuiltinTextures();
// Forgets the built-in textures (their objects go with the engine's object clean-up), the per-dimension
// defaults and the property bindings, so that a later engine start makes them again.
void CleanupBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
TextureID GetBlackTextureID();
// The 1024 x 1 lookup of the attenuation function.
Texture2D* GetAttenuationLookupTexture();
// The 64 x 64 radial falloff (also the halo texture "_HaloFalloff").
Texture2D* GetAttenuationTexture();
