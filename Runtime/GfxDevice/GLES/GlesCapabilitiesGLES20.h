#pragma once
// How the OpenGL ES 2.0 path fills GfxCapabilities before its device exists: the shared set-up (entry
// points, multisampling, GPU identification, program-binary cache), then limits, extension flags,
// texture-format support and a probe of which render-texture formats can be rendered to.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

struct GfxCapabilities;

// Facts of the device the shell reports (its hardware generation and system version). They decide one
// driver work-around; on this host the shell has neither, so the defaults (0, "") leave it off.
struct GlesShellFacts
{
    int deviceGeneration = 0;
    core::string systemVersion;
};
GlesShellFacts& GetGlesShellFacts();
// True when the system version compares numerically (dot-separated numbers) at least lower and below upper.
bool IsSystemVersionInRange(const char* version, const char* lower, const char* upper);

// The objects the render-texture probe draws into, made once for all formats tested.
struct RenderTextureProbeObjects
{
    uint32_t framebuffer = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t texture = 0;
};

// Entry points, multisampling detection, GPU identification, then the shared fields of the 2.0 path.
void InitSharedGLES2Setup(GfxCapabilities& caps);
void InitGLES20Capabilities(GfxCapabilities& caps);
// Whether an 8 x 8 colour texture of that format makes the probe framebuffer complete.
bool ProbeRenderTextureFormat(const RenderTextureProbeObjects& probe, uint32_t internalFormat, uint32_t format,
                              uint32_t type);
