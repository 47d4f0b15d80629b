#pragma once
// Rebuilding a display's rendering surface for new parameters: compares the wanted settings with what the
// surface holds and runs only the build steps that the differences need (GlesHelper.h). The display
// connection calls it with the size its view's layer has now.

#include "Classes/Zorva/GLES/ZorvaRenderingSurface.h"

#include <cstddef>
#include <cstdint>

// Passed by value. The three flags follow the three ints and travel as one 32-bit word: colour in bit 0,
// depth in bit 8, texture cache in bit 16.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount = 0;
    int32_t renderW = 0; // 0 or below: the system width
    int32_t renderH = 0; // 0 or below: the system height
    bool use32bitColor = true;
    bool use24bitDepth = true;
    bool useCVTextureCache = false;
};
static_assert(offsetof(RenderingSurfaceParams, use32bitColor) == 12 &&
                  offsetof(RenderingSurfaceParams, use24bitDepth) == 13 &&
                  offsetof(RenderingSurfaceParams, useCVTextureCache) == 14,
              "the flags share the fourth word");

// Which steps a rebuild ran.
enum RenderingSurfaceRebuildSteps : uint32_t
{
    kRebuiltNothing = 0,
    kRebuiltSystemSurface = 1,
    kRebuiltRenderingSurface = 2,
    kRebuiltDepthBuffer = 4,
    kRebuiltEngineBuffers = 8,
};

// systemW x systemH: the drawable size now (pixels). Stores the parameters and the sizes in the surface (the
// sample count as 0 without multisampling), then:
// - the system surface when the system size or the colour format changed or none exists;
// - the target and multisample surface when the system size, target size, sample count, colour format or
//   texture-cache use changed;
// - the depth buffer and then the engine surfaces when the sample count, depth format, system size or target
//   size changed, or when the framebuffer the depth buffer hangs on was just made anew; otherwise the engine
//   surfaces alone when any earlier step ran. A sample-count change counts only where multisampling is
//   supported.
uint32_t RebuildRenderingSurface(ZorvaRenderingSurface* surface, const RenderingSurfaceParams& params, uint32_t systemW,
                                 uint32_t systemH);
