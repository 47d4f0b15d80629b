/*
 * Draws a low-resolution GL texture onto the back buffer, through the engine's blit material when
 * the device, blit texture and material all exist, otherwise through the surface's own copy. The
 * render manager's window area is swapped only while this runs, so every path must reach the
 * restore at the end.
 */
#include "Classes/ShellLowerResBlit.h"

#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Runtime/Camera/ImageEffects.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/RenderTexture.h"

void ShellBlitToSystemFramebuffer(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth,
                                  uint32_t systemHeight)
{
    RenderManager* manager = GetRenderManagerPtr();
    const Rectf savedWindow = manager != nullptr ? manager->WindowArea() : Rectf();
    if (manager != nullptr)
        manager->StoreWindowArea(Rectf(0.0f, 0.0f, static_cast<float>(systemWidth), static_cast<float>(systemHeight)));

    LowerResBlitTexture* blit = GetLowerResBlitTexture();
    if (blit != nullptr)
    {
        blit->SetSize(static_cast<int>(width), static_cast<int>(height));
        blit->RegisterGLTexture(texture);
    }
    bool cleared = false;
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        // Must precede the clear, which would otherwise hit whichever render texture was still
        // active.
        RenderTexture::SetActive(nullptr);
        device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        GfxDepthState noDepth;
        noDepth.depthWrite = 0;
        // The clear covers colour only, so old depth values remain; always passing keeps them from
        // rejecting the draw.
        noDepth.depthFunc = kFuncAlways;
        device.SetDepthState(device.CreateDepthState(noDepth));
        cleared = true;
    }
    // The blit material draws the frame when its shader is in the built-in resources; else the surface's own
    // copy does.
    Material* material = cleared && blit != nullptr ? GetBlitMaterial() : nullptr;
    // The copy's last argument is true only when no device existed to clear above.
    if (material != nullptr)
        BlitMaterial(blit, nullptr, material, -1, false);
    else
        BlitTextureIntoBackBufferFramebuffer(texture, width, height, systemWidth, systemHeight, !cleared);

    if (manager != nullptr)
        manager->StoreWindowArea(savedWindow);
}
