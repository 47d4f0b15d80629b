#pragma once
// RenderingSurfaceHooks: what the rendering-surface code needs from outside it: the engine entry surface's
// graphics functions (API policy, extension test, the engine render surfaces that wrap shell-made GL buffers,
// the back buffer, the low-resolution blit, screenshots), the render delegate and the texture cache.
// The render delegate's default does nothing (the application controller holds the delegate).
//
// The shell's entry surface installs its functions here at start-up; until then (and in tests) the
// defaults below serve. The default engine-surface hooks are the device's own entry points: the OpenGL ES 2.0
// device's for API levels 1 and 2, the OpenGL ES 3.0 device's for level 3, once that device is the current one.
// The shell's start-up creates the device on its new context before it builds any surface; without a device the
// hooks wrap nothing (null surfaces) and bind nothing.
//
// Every engine-surface hook takes the context's API level first (1 and 2 select the OpenGL ES 2.0 device's
// implementation, every other level the 3.0 one's).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GLESContext;

struct RenderingSurfaceHooks
{
    // ShellIsGLESApiAllowed, ShellHasGLExtension, and the version flag "OS 7.0 or later" of process start.
    bool (*isGLESApiAllowed)(int apiLevel);
    bool (*hasGLExtension)(const char* name);
    bool (*isSystemVersion7OrLater)();

    // ShellCreateExternalColorSurface / ShellCreateExternalDepthSurface: wrap (or update, when previous is
    // given) a texture or renderbuffer of width x height pixels. surfaceFlags: the device's creation flags
    // (the shell passes 1).
    RenderSurfaceHandle (*createExternalColorSurface)(int apiLevel, RenderSurfaceHandle previous, uint32_t textureName,
                                                      uint32_t renderbufferName, uint32_t width, uint32_t height,
                                                      bool use32bitColor, int samples, int surfaceFlags);
    RenderSurfaceHandle (*createExternalDepthSurface)(int apiLevel, RenderSurfaceHandle previous, uint32_t textureName,
                                                      uint32_t renderbufferName, uint32_t width, uint32_t height,
                                                      bool use24bitDepth, int samples, int surfaceFlags);
    void (*destroyExternalColorSurface)(int apiLevel, RenderSurfaceHandle surface);
    void (*destroyExternalDepthSurface)(int apiLevel, RenderSurfaceHandle surface);
    // ShellSetRenderSurfaceResolve: the framebuffer the pair renders into (and resolves into).
    void (*setRenderSurfaceResolve)(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                    uint32_t framebuffer);
    // The pair renders into the window's own framebuffer (name 0) instead of its GL objects: false (nothing
    // changed) when the device cannot (only the OpenGL ES 3.0 device can).
    bool (*setRenderSurfaceWindow)(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // ShellSetBackBufferSurface: the pair becomes the device's back buffer.
    void (*setBackBufferSurface)(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // ShellBlitToSystemFramebuffer: draws the texture (width x height) onto the back buffer (system size).
    void (*blitToSystemFramebuffer)(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth,
                                    uint32_t systemHeight);
    // ShellIsScreenshotPending / ShellCaptureScreenshot, with the frame's framebuffer bound.
    bool (*isScreenshotPending)();
    void (*captureScreenshot)();
    // The render delegate's onFrameResolved (through ShellNotifyRenderDelegate).
    void (*notifyFrameResolved)();

    // Texture cache (ShellCreateTextureCache, ShellCreateCacheRenderTexture, ShellTextureName and their
    // releases, ShellTextureCache.h): a cache for the context, a render texture of width x height in it (with
    // its pixel buffer), the texture's GL name. The version flag "OS 5.0 or later" of process start says
    // whether texture caches exist (ShellCanUseTextureCache); the defaults are those functions with the flag
    // set, as this machine's system version has it.
    bool (*isSystemVersion5OrLater)();
    void* (*createTextureCache)(GLESContext* context);
    void* (*createCacheRenderTexture)(void* cache, uint32_t width, uint32_t height, void** outPixelBuffer);
    uint32_t (*textureName)(void* cacheTexture);
    void (*releaseTextureCacheObject)(void* object);
};

// The hooks in use (the defaults until the shell or a test replaces members).
RenderingSurfaceHooks& GetRenderingSurfaceHooks();
// The defaults, as a fresh table.
RenderingSurfaceHooks MakeDefaultRenderingSurfaceHooks();

// The textured draw of the lower-resolution present: a scaling framebuffer blit of the GL texture (width x
// height) into the current OpenGL ES device's back buffer at the system size, after a colour clear when asked
// (nothing without a device). It stands for the draw with the engine's default blit
// material, which needs the blit material of the image-effect code.
void BlitTextureIntoBackBufferFramebuffer(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth,
                                          uint32_t systemHeight, bool clear);
