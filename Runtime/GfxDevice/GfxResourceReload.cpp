#include "Runtime/GfxDevice/GfxResourceReload.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const SeamDeclaration kGfxResourceReloadStandInSeam("SetGfxResourceReloadStandIn", "GfxDevice");
const SeamDeclaration kGfxTextureReloadSeam("SetGfxTextureReloadFunction", "GfxDevice");
const SeamDeclaration kGfxShaderReloadSeam("SetGfxShaderReloadFunction", "GfxDevice");
} // namespace

namespace
{
GfxResourceReloadStandIn* g_ReloadHooks = nullptr;
GfxTextureReloadFunction g_TextureReload = nullptr;
GfxShaderReloadFunction g_ShaderReload = nullptr;
} // namespace

void SetGfxShaderReloadFunction(GfxShaderReloadFunction reload)
{
    g_ShaderReload = reload;
}

void SetGfxTextureReloadFunction(GfxTextureReloadFunction reload)
{
    g_TextureReload = reload;
}

GfxResourceReloadStandIn& GetGfxResourceReloadStandIn()
{
    static GfxResourceReloadStandIn s_Default;
    return g_ReloadHooks != nullptr ? *g_ReloadHooks : s_Default;
}

void SetGfxResourceReloadStandIn(GfxResourceReloadStandIn* hooks)
{
    g_ReloadHooks = hooks;
}

void ReloadGfxResources(GfxDevice& device, int flags)
{
    GfxResourceReloadStandIn& hooks = GetGfxResourceReloadStandIn();
    if ((flags & kReloadTextures) && g_TextureReload != nullptr)
        g_TextureReload();
    if ((flags & kReloadShadersAndMaterials) && g_ShaderReload != nullptr)
        g_ShaderReload();
    if (flags & kReloadRenderTextures)
    {
        RenderSurfaceHandle color = device.GetBackBufferColorSurface();
        device.SetRenderTarget(1, &color, device.GetBackBufferDepthSurface(), 0, 0, 0);
        device.SetActiveRenderTexture(nullptr);
        hooks.ReleaseRenderTextures();
    }
}

core::string GetGpuUnsupportedReason(const GfxCapabilities&)
{
    return core::string();
}
