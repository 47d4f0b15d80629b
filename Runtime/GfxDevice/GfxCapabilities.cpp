#include "Runtime/GfxDevice/GfxCapabilities.h"

GfxCapabilities::GfxCapabilities()
{
    // Before any set-up has run, a 32-bit render texture is the one format that can always be asked for.
    supportsRenderTextureFormat[kRTFormatARGB32] = true;
}

GfxCapabilities& GetGraphicsCaps()
{
    static GfxCapabilities s_Caps;
    return s_Caps;
}

bool DeriveDeferredRenderPath(const GfxCapabilities& caps, int physicalMemoryMB)
{
    constexpr int kMinDeferredMemoryMB = 450;
    const bool enoughMemory = physicalMemoryMB == 0 || physicalMemoryMB >= kMinDeferredMemoryMB;
    return caps.shaderLevel >= 30 && caps.hasRenderToTexture && caps.supportsRenderTextureFormat[kRTFormatDepth] &&
           caps.hasStencilInDepthTexture && caps.hasTwoSidedStencil && enoughMemory;
}
