/*
 * Supplies the default table of functions through which the surface code reaches the graphics
 * device, and the framebuffer blit behind the lower-resolution present. Each engine-surface
 * default looks up the device for the given API level on every call and forwards to it; when that
 * device is not the current one, the call answers null or false, or does nothing. One shared
 * table, built on first use, is handed out by reference, so a function installed in it replaces
 * the default for later callers.
 */
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"

#include "Classes/Zorva/GLES/ShellTextureCache.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"

namespace
{
// A seam as a whole: the shell fills the entries that reach the entry surface; the rest stay the defaults.
const SeamDeclaration kRenderingSurfaceHooksSeam("RenderingSurfaceHooks", "Display");
// The texture cache (its version flag and functions) and the render delegate's frame notification, which the
// shell's start-up fills from the process's version flags and the application controller.
const SeamDeclaration kTextureCacheSeam("RenderingSurfaceHooks.textureCache", "Display");
const SeamDeclaration kFrameResolvedSeam("RenderingSurfaceHooks.notifyFrameResolved", "Display");

// API levels 1 and 2 reach the OpenGL ES 2.0 device's own entry points, level 3 the OpenGL ES 3.0 device's,
// while that device is the current one. The shell builds its surfaces only once the device exists (its start-up
// creates the device on the new context first); without one there is nothing to wrap the GL objects into.
GfxDeviceGLES20* DeviceForLevel(int apiLevel)
{
    // Levels up to 2 match here and exactly 3 matches in DeviceGLES30ForLevel, so at most one of
    // the two lookups can succeed and callers may try them in either order. A level of 4 finds no
    // device in either.
    return apiLevel <= 2 ? GetGLES20DeviceIfCurrent() : nullptr;
}

GfxDeviceGLES30* DeviceGLES30ForLevel(int apiLevel)
{
    return apiLevel == 3 ? GetGLES30DeviceIfCurrent() : nullptr;
}

bool AllowEveryLevel(int apiLevel)
{
    // With both levels allowed, CreateGLESContext can try level 3 and fall back to level 2. Any
    // other level is refused, 1 included.
    return apiLevel == 2 || apiLevel == 3;
}

bool HasExtensionInCurrentGL(const char* name)
{
    return QueryGLExtension(name);
}

// Fills both version entries of the table: the 7.0 one, which lets a level 3 context be tried, and
// the 5.0 one, which says that texture caches exist.
bool SystemVersionIsCurrent()
{
    return true;
}

// A null answer means that no device matched the level, so nothing was wrapped. The device takes
// the flags as a plain yes or no: the shell's 1 becomes true, and so would any other non-zero
// value.
RenderSurfaceHandle CreateEngineColorSurface(int apiLevel, RenderSurfaceHandle previous, uint32_t textureName,
                                             uint32_t renderbufferName, uint32_t width, uint32_t height,
                                             bool use32bitColor, int samples, int surfaceFlags)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel))
        return device->CreateExternalColorSurface(previous, textureName, renderbufferName, static_cast<int>(width),
                                                  static_cast<int>(height), use32bitColor, samples, surfaceFlags != 0);
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel))
        return device->GetSurfaces().CreateExternalColorSurface(previous, textureName, renderbufferName,
                                                                static_cast<int>(width), static_cast<int>(height),
                                                                use32bitColor, samples, surfaceFlags != 0);
    return nullptr;
}

RenderSurfaceHandle CreateEngineDepthSurface(int apiLevel, RenderSurfaceHandle previous, uint32_t textureName,
                                             uint32_t renderbufferName, uint32_t width, uint32_t height,
                                             bool use24bitDepth, int samples, int surfaceFlags)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel))
        return device->CreateExternalDepthSurface(previous, textureName, renderbufferName, static_cast<int>(width),
                                                  static_cast<int>(height), use24bitDepth, samples, surfaceFlags != 0);
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel))
        return device->GetSurfaces().CreateExternalDepthSurface(previous, textureName, renderbufferName,
                                                                static_cast<int>(width), static_cast<int>(height),
                                                                use24bitDepth, samples, surfaceFlags != 0);
    return nullptr;
}

// Serves the colour and the depth entry alike, since both devices release either kind of surface
// through the same call.
void DestroyEngineSurfaceRecord(int apiLevel, RenderSurfaceHandle handle)
{
    if (GfxDeviceGLES20* device = DeviceForLevel(apiLevel))
        device->GetSurfaces().DestroyExternalSurface(handle);
    else if (GfxDeviceGLES30* device3 = DeviceGLES30ForLevel(apiLevel))
        device3->DestroyExternalSurface(handle);
}

void SetEngineSurfaceResolve(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer)
{
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel))
        device->SetExternalFramebuffer(color, depth, framebuffer);
    else if (GfxDeviceGLES20* device2 = DeviceForLevel(apiLevel))
        device2->GetSurfaces().SetExternalFramebuffer(color, depth, framebuffer);
}

bool SetEngineSurfaceWindow(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel);
    // Answering false before anything is touched lets the caller keep the pair on its GL objects.
    // Only the colour surface is required; a null depth surface is passed on to the device.
    if (device == nullptr || color == nullptr)
        return false;
    device->SetExternalWindowFramebuffer(color, depth);
    return true;
}

void SetEngineBackBufferPair(int apiLevel, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Without a colour surface, as when no device could wrap one, the device keeps the back buffer
    // it already has.
    if (color == nullptr)
        return;
    if (GfxDeviceGLES30* device = DeviceGLES30ForLevel(apiLevel))
        device->SetBackBufferFromExternal(color, depth);
    else if (GfxDeviceGLES20* device2 = DeviceForLevel(apiLevel))
        device2->GetSurfaces().SetBackBufferFromExternal(color, depth);
}

// Before the shell's entry surface installs ShellBlitToSystemFramebuffer: clear and draw.
void BlitIntoBackBuffer(uint32_t texture, uint32_t width, uint32_t height, uint32_t systemWidth, uint32_t systemHeight)
{
    // Asking for the clear means that a GL without a blit function still shows black instead of an
    // old picture.
    BlitTextureIntoBackBufferFramebuffer(texture, width, height, systemWidth, systemHeight, true);
}

bool NoScreenshotPending()
{
    return false;
}

// Lets callers go through the screenshot and frame-notification entries without a null test.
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
        // The name is read back from GL after the sync, so this must stay behind
        // SyncExternalState; read earlier, it would be whatever framebuffer was bound before.
        drawFramebuffer = static_cast<GLuint>(bound);
    }
    else if (GfxDeviceGLES30* device3 = GetGLES30DeviceIfCurrent())
    {
        // The OpenGL ES 3.0 device binds the pair the shell made the back buffer at once.
        if (const FramebufferGLES30* back = device3->GetBackBufferFramebuffer())
            drawFramebuffer = back->glName;
    }
    else
        return; // no device, no back buffer to draw into
    // Name 0 is a valid target here: it stays 0 when the OpenGL ES 3.0 device has no back buffer
    // framebuffer to give.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    if (clear)
    {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    // Framebuffer blits are core only from OpenGL ES 3.0 on, so the entry may be null. The
    // function then ends with the back buffer bound and, if asked for, cleared.
    if (gl.glBlitFramebuffer == nullptr)
        return;
    // A blit reads from a framebuffer, not from a texture, so the texture is attached to a
    // temporary one for this single copy.
    GLuint readFramebuffer = 0;
    gl.glGenFramebuffers(1, &readFramebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    // The whole texture is stretched over the whole system area: 960 x 540 into 1920 x 1080 makes
    // each source pixel cover 2 x 2. Linear filtering is permitted because only colour is copied.
    gl.glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0,
                         static_cast<GLint>(systemWidth), static_cast<GLint>(systemHeight), GL_COLOR_BUFFER_BIT,
                         GL_LINEAR);
    // Binds the back buffer for reading as well as drawing, so the temporary framebuffer is no
    // longer bound when it is deleted.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    gl.glDeleteFramebuffers(1, &readFramebuffer);
}

RenderingSurfaceHooks MakeDefaultRenderingSurfaceHooks()
{
    // The members have no initial values, so every entry of the struct must be assigned below; a
    // newly added one left out would be an indeterminate pointer.
    RenderingSurfaceHooks hooks;
    hooks.isGLESApiAllowed = &AllowEveryLevel;
    hooks.hasGLExtension = &HasExtensionInCurrentGL;
    hooks.isSystemVersion7OrLater = &SystemVersionIsCurrent;
    hooks.createExternalColorSurface = &CreateEngineColorSurface;
    hooks.createExternalDepthSurface = &CreateEngineDepthSurface;
    hooks.destroyExternalColorSurface = &DestroyEngineSurfaceRecord;
    hooks.destroyExternalDepthSurface = &DestroyEngineSurfaceRecord;
    hooks.setRenderSurfaceResolve = &SetEngineSurfaceResolve;
    hooks.setRenderSurfaceWindow = &SetEngineSurfaceWindow;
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
    // Built once, at the first call. Later changes to this table do not affect what
    // MakeDefaultRenderingSurfaceHooks returns, which can therefore be used to restore the
    // defaults.
    static RenderingSurfaceHooks s_Hooks = MakeDefaultRenderingSurfaceHooks();
    return s_Hooks;
}
