#pragma once
// The natives of ZorvaEngine.Texture, Texture2D and RenderTexture, and the process-wide permission to read
// the screen back into textures.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
struct Color;
struct Rect;

// Set at start-up; the download API clears it when a download that was not authorised for reading becomes a
// texture. While it is cleared ReadPixels raises SecurityException.
bool IsScreenReadAllowed();
void SetScreenReadAllowed(bool allowed);

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self);
int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self);

// Initialisation failures destroy the new texture and raise ZorvaException "Failed to create texture because
// of invalid parameters.".
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format,
                                      bool mipmap, bool linear, intptr_t nativeTexture);
// GetPixel, Apply, ReadPixels and EncodeToPNG raise ZorvaException on a texture that is not readable.
Color Texture2D_CUSTOM_GetPixel(ScriptingObjectPtr self, int32_t x, int32_t y);
bool Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data);
void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable);
void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rect* source, int32_t destX,
                                               int32_t destY, bool recalculateMipMaps);
ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(ScriptingObjectPtr self);

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr self);
int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self);
int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self);
void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr self, int32_t width);
void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr self, int32_t height);
void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB);
// 0 for 0 bits or fewer, 1 (16-bit) up to 16 bits, 2 (24-bit) above.
void RenderTexture_Set_Custom_PropDepth(ScriptingObjectPtr self, int32_t bits);
void RenderTexture_Set_Custom_PropFormat(ScriptingObjectPtr self, int32_t format);

void RegisterTextureInternalCalls();
} // namespace ZorvaEngine
