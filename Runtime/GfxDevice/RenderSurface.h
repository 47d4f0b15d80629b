#pragma once
// RenderSurfaceBase: the common part of every render surface (one colour or depth buffer the device draws
// into: a render texture's buffers or the screen's), shared by both OpenGL ES devices; and the format
// numbers and creation flags of render surfaces.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// Creation flags (set by the render texture).
enum RenderSurfaceFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x02,        // mip-mapped colour texture
    kSurfaceCreateSRGB = 0x04,          // sRGB colour texture
    kSurfaceCreateShadowMap = 0x08,     // depth texture with shadow comparison
    kSurfaceCreatePassThrough10 = 0x10, // not used by the GLES devices
    kSurfaceCreatePassThrough20 = 0x20, // not used by the GLES devices (depth surfaces)
    kSurfaceCreateNeverUsed = 0x40,     // no storage: a placeholder
    kSurfaceCreateAutoGenMips = 0x80,   // mip levels regenerated after rendering
};

// RenderTextureFormat numbers; 1 and 3 are the depth formats.
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32Number = 0,
    kRTFormatDepthNumber = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
};

inline bool IsDepthRTFormat(int format)
{
    return format == kRTFormatDepthNumber || format == kRTFormatShadowMap;
}

// Depth buffer formats.
enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2, // with 8-bit stencil where the device has packed depth-stencil
};

struct RenderSurfaceBase
{
    TextureID textureID = 0; // 0 for a surface without a texture (a renderbuffer)
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1; // 1 when not multisampled
    uint32_t flags = 0;
    bool colorSurface = false;
    bool backBuffer = false; // the screen's surfaces: never destroyed through the device
    bool shouldDiscard = false;
    bool shouldClear = false;
};
