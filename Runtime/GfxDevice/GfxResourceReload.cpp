/*
 * Dispatches a reload by flag bits to functions installed through the setters. Each slot holds one
 * function, the last one installed, and a null slot is skipped. Several bits may be set in one
 * call; textures then go first, shaders and materials next, render textures last.
 */
#include "Runtime/GfxDevice/GfxResourceReload.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const SeamDeclaration kGfxRenderTextureReloadSeam("SetGfxRenderTextureReloadFunction", "GfxDevice");
const SeamDeclaration kGfxTextureReloadSeam("SetGfxTextureReloadFunction", "GfxDevice");
const SeamDeclaration kGfxShaderReloadSeam("SetGfxShaderReloadFunction", "GfxDevice");
} // namespace

namespace
{
GfxRenderTextureReloadFunction g_RenderTextureReload = nullptr;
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

void SetGfxRenderTextureReloadFunction(GfxRenderTextureReloadFunction reload)
{
    g_RenderTextureReload = reload;
}

void ReloadGfxResources(GfxDevice& device, int flags)
{
    if ((flags & kReloadTextures) && g_TextureReload != nullptr)
        g_TextureReload();
    if ((flags & kReloadShadersAndMaterials) && g_ShaderReload != nullptr)
        g_ShaderReload();
    if (flags & kReloadRenderTextures)
    {
        // The back buffer is bound and the active render texture cleared before the reload
        // function runs, so the device is not still targeting a render texture while these are
        // reloaded. This happens even with no function installed.
        RenderSurfaceHandle color = device.GetBackBufferColorSurface();
        device.SetRenderTarget(1, &color, device.GetBackBufferDepthSurface(), 0, 0, 0);
        device.SetActiveRenderTexture(nullptr);
        if (g_RenderTextureReload != nullptr)
            g_RenderTextureReload();
    }
}

core::string GetGpuUnsupportedReason(const GfxCapabilities&)
{
    return core::string();
}
