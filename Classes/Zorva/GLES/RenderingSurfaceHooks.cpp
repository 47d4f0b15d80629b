#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"

#include "Classes/Zorva/GLES/ShellTextureCache.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"

#include <set>

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const SeamDeclaration kRenderSurfaceStandInDeclaration("RenderSurfaceStandIn", "Display");
} // namespace

namespace
{
// A seam as a whole: the shell fills the entries that reach the entry surface; the rest stay the defaults.
const SeamDeclaration kRenderingSurfaceHooksSeam("RenderingSurfaceHooks", "Display");
// The texture cache (its version flag and functions) and the render delegate's frame notification, which the
// shell's start-up fills from the process's version flags and the application controller.
const SeamDeclaration kTextureCacheSeam("RenderingSurfaceHooks.textureCache", "Display");
const SeamDeclaration kFrameResolvedSeam("RenderingSurfaceHooks.notifyFrameResolved", "Display");

int s_LiveStandIns = 0;
RenderSurfaceHandle s_BackBufferColor = nullptr;
RenderSurfaceHandle s_BackBufferDepth = nullptr;
// The records the stand-in made, so a handle of the device is never taken for one of them.
std::set<const void*>& StandInRecords()
{
    static std::set<const void*> s_Records;
    return s_Records;
}

// API levels 1 and 2 reach the OpenGL ES 2.0 device's own entry points once that device is the current
// one, level 3 the OpenGL ES 3.0 device's; before a device exists the stand-in records serve.
GfxDeviceGLES20* DeviceForLevel(int apiLevel)
{
    return apiLevel <= 2 ? GetGLES20DeviceIfCurrent() : nullptr;
}

GfxDeviceGLES30* DeviceGLES30ForLevel(int apiLevel)
{
    return apiLevel == 3 ? GetGLES30DeviceIfCurrent() : nullptr;
}

// A stand-in record passed as the previous surface of a device's entry point is released first.
RenderSurfaceHandle ReleaseStandInPrevious(RenderSurfaceHandle previous);

// The stand-in's handles point at its own records; nothing else ever looks behind them.
RenderSurfaceHandle ToHandle(RenderSurfaceStandIn* surface)
{
    return reinterpret_cast<RenderSurfaceHandle>(surface);
}

bool AllowEveryLevel(int apiLevel)
{
    return apiLevel == 2 || apiLevel == 3;
}

bool HasExtensionInCurrentGL(const char* name)
{
    return QueryGLExtension(name);
}

bool SystemVersionIsCurrent()
{
    return true;
}

RenderSurfaceHandle MakeOrUpdate(bool isColor, RenderSurfaceHandle previous, uint32_t textureName,
                                 uint32_t renderbufferName, uint32_t width, uint32_t height, bool highPrecision,
                                 int samples)
{
    RenderSurfaceStandIn* surface = GetRenderSurfaceStandIn(previous);
    if (surface == nullptr)
    {
        surface = new RenderSurfaceStandIn;
        StandInRecords().insert(surface);
        ++s_LiveStandIns;
    }
    surface->isColor = isColor;
    surface->textureName = textureName;
    surface->renderbufferName = renderbufferName;
    surface->width = width;
    surface->height = height;
    surface->highPrecision = highPrecision;
    surface->samples = samples;
    return ToHandle(surface);
}

void DestroyStandInRecord(RenderSurfaceHandle handle)
{
    RenderSurfaceStandIn* surface = GetRenderSurfaceStandIn(handle);
    if (surface == nullptr)
        return;
    if (handle == s_BackBufferColor)
        s_BackBufferColor = nullptr;
    if (handle == s_BackBufferDepth)
        s_BackBufferDepth = nullptr;
    StandInRecords().erase(surface);
    delete surface;
    --s_LiveStandIns;
}

// A record of the other kind passed as the previous surface is released first, so nothing leaks and no
// record is read as the wrong type when the device appears between two rebuilds.
RenderSurfaceHandle CreateEngineColorSurface(int apiLevel, RenderSurfaceHandle previous, uint32_t textureName,
                                             uint32_t renderbufferName, uint32_t width, uint32_t height,
                                             bool use32bitColor, int samples, int surfaceFlags)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel))
        return device->CreateExternalColorSurface(ReleaseStandInPrevious(previous), textureName, renderbufferName,
                                                  static_cast<int>(width), static_cast<int>(height), use32bitColor,
                                                  samples, surfaceFlags != 0);
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel))
    {
        if (GetRenderSurfaceStandIn(previous) != nullptr)
        {
            DestroyStandInRecord(previous);
            previous = nullptr;
        }
        return device->GetSurfaces().CreateExternalColorSurface(previous, textureName, renderbufferName,
                                                                static_cast<int>(width), static_cast<int>(height),
                                                                use32bitColor, samples, surfaceFlags != 0);
    }
    if (GetRenderSurfaceStandIn(previous) == nullptr)
        previous = nullptr;
    return MakeOrUpdate(true, previous, textureName, renderbufferName, width, height, use32bitColor, samples);
}

RenderSurfaceHandle CreateEngineDepthSurface(int apiLevel, RenderSurfaceHandle previous, uint32_t textureName,
                                             uint32_t renderbufferName, uint32_t width, uint32_t height,
                                             bool use24bitDepth, int samples, int surfaceFlags)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel))
        return device->CreateExternalDepthSurface(ReleaseStandInPrevious(previous), textureName, renderbufferName,
                                                  static_cast<int>(width), static_cast<int>(height), use24bitDepth,
                                                  samples, surfaceFlags != 0);
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel))
    {
        if (GetRenderSurfaceStandIn(previous) != nullptr)
        {
            DestroyStandInRecord(previous);
            previous = nullptr;
        }
        return device->GetSurfaces().CreateExternalDepthSurface(previous, textureName, renderbufferName,
                                                                static_cast<int>(width), static_cast<int>(height),
                                                                use24bitDepth, samples, surfaceFlags != 0);
    }
    if (GetRenderSurfaceStandIn(previous) == nullptr)
        previous = nullptr;
    return MakeOrUpdate(false, previous, textureName, renderbufferName, width, height, use24bitDepth, samples);
}

void DestroyEngineSurfaceRecord(int apiLevel, RenderSurfaceHandle handle)
{
    if (GetRenderSurfaceStandIn(handle) != nullptr)
    {
        DestroyStandInRecord(handle);
        return;
    }
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel))
        device->GetSurfaces().DestroyExternalSurface(handle);
    else if (GfxDeviceGLES30* device3 = DeviceGLES30ForLevel(apiLevel))
        device3->DestroyExternalSurface(handle);
}

void SetEngineSurfaceResolve(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel);
        device != nullptr && GetRenderSurfaceStandIn(color) == nullptr)
    {
        device->SetExternalFramebuffer(color, depth, framebuffer);
        return;
    }
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel);
        device != nullptr && GetRenderSurfaceStandIn(color) == nullptr)
    {
        device->GetSurfaces().SetExternalFramebuffer(color, depth, framebuffer);
        return;
    }
    if (RenderSurfaceStandIn* surface = GetRenderSurfaceStandIn(color))
        surface->resolveFramebuffer = framebuffer;
    if (RenderSurfaceStandIn* surface = GetRenderSurfaceStandIn(depth))
        surface->resolveFramebuffer = framebuffer;
}

// As the device does when a pair becomes the back buffer: its framebuffer is bound and the viewport covers it.
void SetEngineBackBufferPair(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel);
        device != nullptr && GetRenderSurfaceStandIn(color) == nullptr)
    {
        device->SetBackBufferFromExternal(color, depth);
        return;
    }
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel);
        device != nullptr && GetRenderSurfaceStandIn(color) == nullptr)
    {
        device->GetSurfaces().SetBackBufferFromExternal(color, depth);
        return;
    }
    s_BackBufferColor = color;
    s_BackBufferDepth = depth;
    const RenderSurfaceStandIn* surface = GetRenderSurfaceStandIn(color);
    if (surface == nullptr)
        return;
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->resolveFramebuffer);
    gl.glViewport(0, 0, static_cast<GLsizei>(surface->width), static_cast<GLsizei>(surface->height));
}

RenderSurfaceHandle ReleaseStandInPrevious(RenderSurfaceHandle previous)
{
    if (GetRenderSurfaceStandIn(previous) == nullptr)
        return previous;
    DestroyStandInRecord(previous);
    return nullptr;
}

// Before the shell's entry surface installs ShellBlitToSystemFramebuffer: clear and draw.
void BlitIntoBackBuffer(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth, uint32_t systemHeight)
{
    BlitTextureIntoBackBufferFramebuffer(texture, width, height, systemWidth, systemHeight, true);
}

bool NoScreenshotPending()
{
    return false;
}

void Nothing() {}

} // namespace

void BlitTextureIntoBackBufferFramebuffer(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth,
                                          uint32_t systemHeight, bool clear)
{
    const GLDispatchTable& gl = GetGL();
    GLuint drawFramebuffer = 0;
    if (GfxDeviceGLES20* device = GetGLES20DeviceIfCurrent())
    {
        // Into the device's back buffer: the pair the shell made the back buffer just before.
        device->SyncExternalState();
        GLint bound = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        drawFramebuffer = static_cast<GLuint>(bound);
    }
    else if (GfxDeviceGLES30* device3 = GetGLES30DeviceIfCurrent())
    {
        // The OpenGL ES 3.0 device binds the pair the shell made the back buffer at once.
        if (const FramebufferGLES30* back = device3->GetBackBufferFramebuffer())
            drawFramebuffer = back->glName;
    }
    else if (const RenderSurfaceStandIn* back = GetRenderSurfaceStandIn(s_BackBufferColor))
        drawFramebuffer = back->resolveFramebuffer;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    if (clear)
    {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    if (gl.glBlitFramebuffer == nullptr)
        return;
    GLuint readFramebuffer = 0;
    gl.glGenFramebuffers(1, &readFramebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    gl.glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0,
                         static_cast<GLint>(systemWidth), static_cast<GLint>(systemHeight), GL_COLOR_BUFFER_BIT,
                         GL_LINEAR);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    gl.glDeleteFramebuffers(1, &readFramebuffer);
}

RenderingSurfaceHooks MakeDefaultRenderingSurfaceHooks()
{
    RenderingSurfaceHooks hooks;
    hooks.isGLESApiAllowed = &AllowEveryLevel;
    hooks.hasGLExtension = &HasExtensionInCurrentGL;
    hooks.isSystemVersion7OrLater = &SystemVersionIsCurrent;
    hooks.createExternalColorSurface = &CreateEngineColorSurface;
    hooks.createExternalDepthSurface = &CreateEngineDepthSurface;
    hooks.destroyExternalColorSurface = &DestroyEngineSurfaceRecord;
    hooks.destroyExternalDepthSurface = &DestroyEngineSurfaceRecord;
    hooks.setRenderSurfaceResolve = &SetEngineSurfaceResolve;
    hooks.setBackBufferSurface = &SetEngineBackBufferPair;
    hooks.blitToSystemFramebuffer = &BlitIntoBackBuffer;
    hooks.isScreenshotPending = &NoScreenshotPending;
    hooks.captureScreenshot = &Nothing;
    hooks.notifyFrameResolved = &Nothing;
    hooks.isSystemVersion5OrLater = &SystemVersionIsCurrent;
    hooks.createTextureCache = &ShellCreateTextureCache;
    hooks.createCacheRenderTexture = &ShellCreateCacheRenderTexture;
    hooks.textureName = &ShellTextureName;
    hooks.releaseTextureCacheObject = &ShellReleaseTextureCacheObject;
    return hooks;
}

RenderingSurfaceHooks& GetRenderingSurfaceHooks()
{
    static RenderingSurfaceHooks s_Hooks = MakeDefaultRenderingSurfaceHooks();
    return s_Hooks;
}

RenderSurfaceStandIn* GetRenderSurfaceStandIn(RenderSurfaceHandle surface)
{
    if (surface == nullptr || StandInRecords().count(surface) == 0)
        return nullptr;
    return reinterpret_cast<RenderSurfaceStandIn*>(surface);
}

int GetLiveRenderSurfaceStandInCount()
{
    return s_LiveStandIns;
}

RenderSurfaceHandle GetStandInBackBufferColor()
{
    return s_BackBufferColor;
}

RenderSurfaceHandle GetStandInBackBufferDepth()
{
    return s_BackBufferDepth;
}
