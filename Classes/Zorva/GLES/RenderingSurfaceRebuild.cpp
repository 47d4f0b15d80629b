/*
 * Compares the requested settings and system size with those stored in the surface, stores the new
 * ones, and re-creates the parts that the differences touch. All comparisons come before the first
 * store, because they need the old values. The build functions are given only the surface, so the
 * new values must be in it before they run. The returned bit mask tells which parts were made
 * anew.
 */
#include "Classes/Zorva/GLES/RenderingSurfaceRebuild.h"

#include "Classes/Zorva/GLES/GlesHelper.h"

uint32_t RebuildRenderingSurface(ZorvaRenderingSurface* surface, const RenderingSurfaceParams& params, uint32_t systemW,
                                 uint32_t systemH)
{
    const bool multisampleSupported = GetGLESSurfaceCapabilities().multisampleSupported;
    const bool widthGiven = params.renderW > 0;
    const bool heightGiven = params.renderH > 0;

    const bool systemSizeChanged = systemW != surface->systemW || systemH != surface->systemH;
    // Without multisample support the stored count is 0, so a request for 4 would differ on every
    // call; the support test keeps that from forcing a rebuild each time.
    const bool samplesChanged = params.msaaSampleCount != surface->msaaSamples && multisampleSupported;
    // A size of zero or less means "follow the system size". Going from a 1280 wide target on a
    // 1920 wide system to no given width counts as a change, since 1280 differs from the old
    // system width.
    const bool targetSizeChanged = (widthGiven && static_cast<uint32_t>(params.renderW) != surface->targetW) ||
                                   (heightGiven && static_cast<uint32_t>(params.renderH) != surface->targetH) ||
                                   (!widthGiven && surface->targetW != surface->systemW) ||
                                   (!heightGiven && surface->targetH != surface->systemH);
    const bool colorChanged = params.use32bitColor != surface->use32bitColor;
    const bool depthChanged = params.use24bitDepth != surface->use24bitDepth;
    const bool cacheChanged = params.useCVTextureCache != surface->useCVTextureCache;

    surface->use32bitColor = params.use32bitColor;
    surface->use24bitDepth = params.use24bitDepth;
    surface->useCVTextureCache = params.useCVTextureCache;
    surface->systemW = systemW;
    surface->systemH = systemH;
    surface->targetW = widthGiven ? static_cast<uint32_t>(params.renderW) : systemW;
    surface->targetH = heightGiven ? static_cast<uint32_t>(params.renderH) : systemH;
    surface->msaaSamples = multisampleSupported ? params.msaaSampleCount : 0;

    uint32_t steps = kRebuiltNothing;
    // The test for name 0 catches the first build even when every stored value already matches the
    // request.
    if (systemSizeChanged || colorChanged || surface->systemFB == 0)
    {
        CreateSystemRenderingSurface(surface);
        steps |= kRebuiltSystemSurface;
    }
    if (systemSizeChanged || targetSizeChanged || samplesChanged || colorChanged || cacheChanged)
    {
        CreateRenderingSurface(surface);
        steps |= kRebuiltRenderingSurface;
    }
    // A framebuffer made anew has no depth attachment: the depth buffer follows it, also for a change of
    // colour format or cache alone (rebuilding the system surface without a target even deletes it).
    const bool depthFramebufferIsNew =
        (steps & kRebuiltRenderingSurface) != 0 ||
        ((steps & kRebuiltSystemSurface) != 0 && surface->targetFB == 0 && surface->msaaFB == 0);
    if (samplesChanged || depthChanged || systemSizeChanged || targetSizeChanged || depthFramebufferIsNew)
    {
        // Depth comes first, so that the engine surfaces wrap the new buffer and not the one it
        // replaces.
        CreateSharedDepthbuffer(surface);
        CreateEngineRenderBuffers(surface);
        steps |= kRebuiltDepthBuffer | kRebuiltEngineBuffers;
    }
    else if (steps != kRebuiltNothing)
    {
        // Reached when only the system surface was missing while a target or multisample
        // framebuffer exists: that framebuffer keeps its depth buffer, and just the engine
        // surfaces are renewed.
        CreateEngineRenderBuffers(surface);
        steps |= kRebuiltEngineBuffers;
    }
    return steps;
}
