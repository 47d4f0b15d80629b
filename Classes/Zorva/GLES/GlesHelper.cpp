/*
 * Builds, presents and tears down the GL objects of a rendering surface: the system framebuffer
 * over the layer's storage, an optional texture target and multisample framebuffer, a depth
 * buffer, and the engine's wrappers around them. They are created in that order, because the depth
 * buffer is attached to a framebuffer that must exist and the wrappers take the finished names and
 * formats. A zero name or null handle means the part is absent; that steers both the teardown and
 * the route a frame takes to the screen. Capability flags shared by all surfaces choose between
 * core calls, extensions and doing without.
 */
#include "Classes/Zorva/GLES/GlesHelper.h"

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The file part of a source path, so the error line stays short.
const char* FileName(const char* path)
{
    // The result points into path, nothing is copied: "Classes/Zorva/GLES/GlesHelper.cpp" gives
    // "GlesHelper.cpp", and a path without a slash comes back whole.
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The extension entry points surfaces use, looked up in the running GL (null when it lacks them).
using RenderbufferStorageMultisampleFunction = void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using ResolveMultisampleFunction = void(GL_APIENTRY*)();
using DiscardFramebufferFunction = void(GL_APIENTRY*)(GLenum, GLsizei, const GLenum*);

template <class Function> Function LookupExtension(const char* name)
{
    const GLDispatchTable& gl = GetGL();
    // A dispatch table without a lookup function is treated like a GL without the extension, so
    // callers have just the null result to test.
    return gl.lookupExportedFunction != nullptr ? reinterpret_cast<Function>(gl.lookupExportedFunction(name)) : nullptr;
}

// Multisampled storage for the bound renderbuffer: the core call above API level 2, the Apple extension's
// otherwise.
void RenderbufferStorageMultisample(int apiLevel, GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    if (apiLevel > 2)
    {
        GetGL().glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        CheckGLError(__FILE__, __LINE__);
        return;
    }
    // Callers come here only when MultisamplingUsed holds, so at level 2 the multisample
    // capability flag is set.
    if (auto storage = LookupExtension<RenderbufferStorageMultisampleFunction>("glRenderbufferStorageMultisampleAPPLE"))
    {
        storage(GL_RENDERBUFFER, samples, format, width, height);
        CheckGLError(__FILE__, __LINE__);
    }
}

// Discards attachments of a framebuffer target: invalidate above API level 2, the discard extension at
// level 2 (only when it is supported).
void DiscardAttachments(int apiLevel, GLenum target, GLsizei count, const GLenum* attachments)
{
    if (apiLevel > 2)
    {
        GetGL().glInvalidateFramebuffer(target, count, attachments);
        CheckGLError(__FILE__, __LINE__);
        return;
    }
    // A discard only tells GL that contents are no longer needed, so leaving it out costs speed
    // but changes no visible pixel.
    if (!GetGLESSurfaceCapabilities().discardSupported)
        return;
    // Every present discards: the entry point is looked up (a dlsym) once per lookup function, the one of the
    // back end whose GL runs, not once a frame. Main thread only, as all GL calls.
    static void* (*s_LookedUpWith)(const char*) = nullptr;
    // A null result is remembered as well, so a GL without the entry point is not searched again
    // on every frame.
    static DiscardFramebufferFunction s_Discard = nullptr;
    if (GetGL().lookupExportedFunction != s_LookedUpWith)
    {
        s_LookedUpWith = GetGL().lookupExportedFunction;
        s_Discard = LookupExtension<DiscardFramebufferFunction>("glDiscardFramebufferEXT");
    }
    if (auto discard = s_Discard)
    {
        discard(target, count, attachments);
        CheckGLError(__FILE__, __LINE__);
    }
}

// Zeroes the caller's name after deleting, which makes a second call harmless.
// DestroyWholeRenderingSurface relies on this: the depth buffer may go with the system framebuffer
// before DestroySharedDepthbuffer asks for it again.
void DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0)
        return;
    GetGL().glDeleteRenderbuffers(1, &name);
    CheckGLError(__FILE__, __LINE__);
    name = 0;
}

// Framebuffer objects are not shared between contexts, unlike textures and renderbuffers, so the
// surface's own context must be current here; in another one the same number could name a
// different framebuffer.
void DeleteFramebuffer(uint32_t& name)
{
    if (name == 0)
        return;
    GetGL().glDeleteFramebuffers(1, &name);
    CheckGLError(__FILE__, __LINE__);
    name = 0;
}

// Whether the engine's frames go straight into the window's framebuffer, kept by the surface and its layer.
void SetDrawnIntoWindow(ZorvaRenderingSurface& surface, bool drawn)
{
    // The surface's flag steers PreparePresentRenderingSurface and the layer's flag answers the
    // presenting side; both are written here so that they agree.
    surface.drawsIntoWindow = drawn;
    if (surface.layer != nullptr)
        surface.layer->SetDrawnIntoWindow(drawn);
}

// Whether the engine may draw the system framebuffer's frames straight into the window's: only where it
// draws into the system framebuffer itself (no target, no multisampling) in RGBA8 with packed 24-bit depth and
// 8-bit stencil, and the layer's presenter answers that the window would show the same pixels.
bool CanDrawIntoWindow(const ZorvaRenderingSurface& surface)
{
    // The size test catches a layer whose bounds or scale changed after the surface was sized: 375
    // x 667 points at scale 2 make 750 x 1334 pixels, and a surface still holding 375 x 667 is
    // refused. Since depthFormat is read, CreateSharedDepthbuffer must have run before this can
    // answer true.
    if (surface.msaaFB != 0 || surface.targetFB != 0 || surface.useCVTextureCache || !surface.use32bitColor ||
        surface.depthFormat != kSurfaceDepthFormat24Stencil8 || surface.layer == nullptr ||
        surface.context == nullptr || surface.systemFB == 0 || surface.layer->GetDrawableWidth() != surface.systemW ||
        surface.layer->GetDrawableHeight() != surface.systemH)
        return false;
    // The presenter expects to be asked with the layer's context current; the scope puts the
    // caller's context back on return.
    ContextScope scope(surface.context);
    return surface.layer->CanDrawIntoWindow(*surface.context);
}

// Sample counts of 0 and 1 both mean no multisampling. Colour and depth storage use this same
// test, because a framebuffer whose attachments differ in sample count is incomplete.
bool MultisamplingUsed(const ZorvaRenderingSurface& surface)
{
    return GetGLESSurfaceCapabilities().multisampleSupported && surface.msaaSamples > 1;
}

// The color flag must match the way the handle was made, as it picks the destroy hook. The handle
// is nulled afterwards, so a repeated teardown skips it.
void DestroyEngineSurface(int apiLevel, RenderSurfaceHandle& surface, bool color)
{
    if (surface == nullptr)
        return;
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    if (color)
        hooks.destroyExternalColorSurface(apiLevel, surface);
    else
        hooks.destroyExternalDepthSurface(apiLevel, surface);
    surface = nullptr;
}
} // namespace

// One set of flags for the whole process, handed out for writing too. CheckGLESExtensions fills it
// and has to run before surfaces are created, since their storage formats and multisampling depend
// on it.
GLESSurfaceCapabilities& GetGLESSurfaceCapabilities()
{
    static GLESSurfaceCapabilities s_Capabilities;
    return s_Capabilities;
}

// With shareWith the new context takes that context's level and there is no fallback to another.
// Without it level 3 is tried before level 2. Null means that no allowed level could be made;
// otherwise the caller owns the context.
GLESContext* CreateGLESContext(GLESContext* shareWith)
{
    GLESContextProvider& provider = GetGLESContextProvider();
    if (shareWith != nullptr)
        return provider.CreateContext(shareWith->GetApiLevel(), shareWith);

    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    if (hooks.isSystemVersion7OrLater() && hooks.isGLESApiAllowed(3))
    {
        // A refusal at level 3 is not final: control falls through to the level 2 attempt,
        // provided the hooks allow that level.
        if (GLESContext* context = provider.CreateContext(3, nullptr))
            return context;
    }
    if (hooks.isGLESApiAllowed(2))
        return provider.CreateContext(2, nullptr);
    return nullptr;
}

// Both paths write all three flags, so nothing from an earlier check with another level remains.
void CheckGLESExtensions(int apiLevel)
{
    GLESSurfaceCapabilities& capabilities = GetGLESSurfaceCapabilities();
    if (apiLevel == 3)
    {
        // OpenGL ES 3.0 has framebuffer invalidation, multisampled renderbuffers and packed
        // depth-stencil in its core, so no extension string is needed.
        capabilities.discardSupported = true;
        capabilities.multisampleSupported = true;
        capabilities.packedDepthStencilSupported = true;
        return;
    }
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    capabilities.discardSupported = hooks.hasGLExtension("GL_EXT_discard_framebuffer");
    capabilities.multisampleSupported = hooks.hasGLExtension("GL_APPLE_framebuffer_multisample");
    capabilities.packedDepthStencilSupported = hooks.hasGLExtension("GL_OES_packed_depth_stencil");
}

// Reading the error also clears it. The check therefore follows each GL call closely; an error
// left unread would be reported later, at the line of an unrelated call. Errors are printed and
// execution goes on.
void CheckGLError(const char* file, int line)
{
    const GLDispatchTable& gl = GetGL();
    // The table has no glGetError when no context's entry points are installed, and then there is
    // nothing to ask.
    if (gl.glGetError == nullptr)
        return;
    const GLenum error = gl.glGetError();
    if (error != GL_NO_ERROR)
        PrintConsoleLine("OpenGLES error 0x%04X in %s:%i\n", error, FileName(file), line);
}

// Acts on the renderbuffer bound to GL_RENDERBUFFER, so the caller binds the colour renderbuffer
// first. Without a context or layer it stays without storage.
void AllocateLayerStorage(GLESContext* context, GLLayer* layer)
{
    if (context != nullptr && layer != nullptr)
        layer->AllocateStorage(*context);
}

void ReleaseLayerStorage(GLESContext* context, GLLayer* layer)
{
    if (context != nullptr && layer != nullptr)
        layer->ReleaseStorage(*context);
}

// ---- System surface -------------------------------------------------------------------------------------

void CreateSystemRenderingSurface(ZorvaRenderingSurface* surface)
{
    // The scope comes before everything else, because making the context current also installs the
    // dispatch table that GetGL returns.
    ContextScope scope(surface->context);
    // Makes the call usable for a rebuild. This also deletes a depth buffer attached directly to
    // the old system framebuffer, so CreateSharedDepthbuffer has to run again afterwards.
    DestroySystemRenderingSurface(surface);

    const GLDispatchTable& gl = GetGL();
    if (surface->layer != nullptr)
    {
        surface->layer->SetOpaque(true);
        // Must be set before AllocateLayerStorage, which picks RGBA8 or RGB565 from these
        // properties.
        GLDrawableProperties properties;
        properties.retainedBacking = false;
        properties.rgba8 = surface->use32bitColor;
        surface->layer->SetDrawableProperties(properties);
    }
    // Kept in the surface because CreateRenderingSurface uses it for the multisampled colour
    // buffer, whose format has to match the buffer it resolves into. The system surface is
    // therefore created first.
    surface->colorFormat = surface->use32bitColor ? kSurfaceColorFormatRGBA8 : kSurfaceColorFormatRGB565;

    gl.glGenRenderbuffers(1, &surface->systemColorRB);
    CheckGLError(__FILE__, __LINE__);
    // The binding is needed by the allocation below, which has no renderbuffer parameter and works
    // on whatever is bound.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    CheckGLError(__FILE__, __LINE__);
    AllocateLayerStorage(surface->context, surface->layer);
    CheckGLError(__FILE__, __LINE__);

    gl.glGenFramebuffers(1, &surface->systemFB);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
    CheckGLError(__FILE__, __LINE__);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRB);
    CheckGLError(__FILE__, __LINE__);
}

void DestroySystemRenderingSurface(ZorvaRenderingSurface* surface)
{
    ContextScope scope(surface->context);
    const GLDispatchTable& gl = GetGL();
    // Unbinds both targets up front, so that the objects deleted below are not left as the current
    // bindings.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGLError(__FILE__, __LINE__);

    if (surface->systemColorRB != 0)
    {
        // Bound again because the layer releases the storage of the bound renderbuffer. This has
        // to precede the deletion, as it is also how the presenter learns that the storage it may
        // have provided is going.
        gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
        CheckGLError(__FILE__, __LINE__);
        ReleaseLayerStorage(surface->context, surface->layer);
        CheckGLError(__FILE__, __LINE__);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
        CheckGLError(__FILE__, __LINE__);
        DeleteRenderbuffer(surface->systemColorRB);
    }
    // The window route ends with the system framebuffer; CreateEngineRenderBuffers decides afresh
    // after a rebuild.
    SetDrawnIntoWindow(*surface, false);
    // Without a target or multisample framebuffer the depth buffer hangs on the system framebuffer and goes
    // with it.
    if (surface->depthRB != 0 && surface->targetFB == 0 && surface->msaaFB == 0)
        DeleteRenderbuffer(surface->depthRB);
    DeleteFramebuffer(surface->systemFB);
}

// ---- Target and multisample surface ---------------------------------------------------------------------

void CreateRenderingSurface(ZorvaRenderingSurface* surface)
{
    ContextScope scope(surface->context);
    // Clears both optional parts first, so a change from a scaled or multisampled layout to a
    // direct one leaves targetFB and msaaFB at 0.
    DestroyRenderingSurface(surface);

    const GLDispatchTable& gl = GetGL();
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    const GLsizei targetW = static_cast<GLsizei>(surface->targetW);
    const GLsizei targetH = static_cast<GLsizei>(surface->targetH);

    // A target is needed when the rendering size differs from the system size, or when the texture
    // cache must own the image. Rendering 1280 x 720 for a 1920 x 1080 system surface gets one;
    // equal sizes without the cache leave targetFB at 0 and frames go to the system framebuffer
    // directly.
    if (surface->systemW != surface->targetW || surface->systemH != surface->targetH || surface->useCVTextureCache)
    {
        if (surface->useCVTextureCache)
        {
            // Each object is made from the one before it. The texture name is only borrowed from
            // the cache texture, which is why DestroyRenderingSurface does not delete it by name.
            surface->cvTextureCache = hooks.createTextureCache(surface->context);
            surface->cvTextureCacheTexture = hooks.createCacheRenderTexture(surface->cvTextureCache, surface->targetW,
                                                                            surface->targetH, &surface->cvPixelBuffer);
            surface->targetColorRT = hooks.textureName(surface->cvTextureCacheTexture);
        }
        else
        {
            gl.glGenTextures(1, &surface->targetColorRT);
            CheckGLError(__FILE__, __LINE__);
        }
        gl.glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        CheckGLError(__FILE__, __LINE__);
        // Linear filtering serves the later scaling to the system size. The texture has a single
        // level, so the default minifying filter, which expects mipmaps, would leave it
        // incomplete; OpenGL ES 2.0 also needs clamped edges for sizes that are not powers of two.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        CheckGLError(__FILE__, __LINE__);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        CheckGLError(__FILE__, __LINE__);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        CheckGLError(__FILE__, __LINE__);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CheckGLError(__FILE__, __LINE__);
        if (!surface->useCVTextureCache)
        {
            // OpenGL ES 2.0 wants the internal format equal to the format, so the bit depth is
            // expressed by the type: RGBA with bytes for 32 bits, RGB with 5-6-5 shorts for 16
            // bits. Cache textures skip this step, as they come with their image.
            const GLenum format = surface->use32bitColor ? GL_RGBA : GL_RGB;
            const GLenum type = surface->use32bitColor ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5;
            gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), targetW, targetH, 0, format, type, nullptr);
            CheckGLError(__FILE__, __LINE__);
        }
        gl.glGenFramebuffers(1, &surface->targetFB);
        CheckGLError(__FILE__, __LINE__);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
        CheckGLError(__FILE__, __LINE__);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        CheckGLError(__FILE__, __LINE__);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        CheckGLError(__FILE__, __LINE__);
    }

    // Independent of the target: with both, a frame is resolved into the target and then scaled to
    // the system framebuffer; with multisampling alone it is resolved straight into the system
    // framebuffer, whose size then equals the target size.
    if (MultisamplingUsed(*surface))
    {
        gl.glGenRenderbuffers(1, &surface->msaaColorRB);
        CheckGLError(__FILE__, __LINE__);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        CheckGLError(__FILE__, __LINE__);
        gl.glGenFramebuffers(1, &surface->msaaFB);
        CheckGLError(__FILE__, __LINE__);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFB);
        CheckGLError(__FILE__, __LINE__);
        // Fills the renderbuffer bound a few calls earlier; binding the framebuffer in between
        // does not disturb that binding.
        RenderbufferStorageMultisample(surface->context->GetApiLevel(), surface->msaaSamples, surface->colorFormat,
                                       targetW, targetH);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRB);
        CheckGLError(__FILE__, __LINE__);
    }
}

void DestroyRenderingSurface(ZorvaRenderingSurface* surface)
{
    ContextScope scope(surface->context);
    const GLDispatchTable& gl = GetGL();
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();

    // Has to be tested before cvTextureCache is nulled below, since that pointer tells whether the
    // texture name is the surface's own.
    if (surface->cvTextureCache == nullptr && surface->targetColorRT != 0)
    {
        gl.glDeleteTextures(1, &surface->targetColorRT);
        CheckGLError(__FILE__, __LINE__);
    }
    // With a cache the target's name belongs to the cache texture, which goes with it.
    surface->targetColorRT = 0;
    // The texture is released before the pixel buffer and the cache it was made from.
    if (surface->cvTextureCacheTexture != nullptr)
        hooks.releaseTextureCacheObject(surface->cvTextureCacheTexture);
    if (surface->cvPixelBuffer != nullptr)
        hooks.releaseTextureCacheObject(surface->cvPixelBuffer);
    if (surface->cvTextureCache != nullptr)
        hooks.releaseTextureCacheObject(surface->cvTextureCache);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;

    // The depth buffer is left alone here; it has its own destroy step.
    DeleteFramebuffer(surface->targetFB);
    DeleteRenderbuffer(surface->msaaColorRB);
    DeleteFramebuffer(surface->msaaFB);
}

// ---- Depth ------------------------------------------------------------------------------------------------

void CreateSharedDepthbuffer(ZorvaRenderingSurface* surface)
{
    ContextScope scope(surface->context);
    // The framebuffer choice below depends on msaaFB, targetFB and systemFB, so this step runs
    // after the two that create them.
    DestroySharedDepthbuffer(surface);

    const GLDispatchTable& gl = GetGL();
    const bool packed = GetGLESSurfaceCapabilities().packedDepthStencilSupported;
    const GLsizei targetW = static_cast<GLsizei>(surface->targetW);
    const GLsizei targetH = static_cast<GLsizei>(surface->targetH);
    // 24-bit depth with packed support gives one buffer for depth and stencil; without it the
    // buffer holds 24-bit depth alone. A 16-bit request never has stencil, even where packing is
    // supported.
    surface->depthFormat = surface->use24bitDepth ? (packed ? kSurfaceDepthFormat24Stencil8 : kSurfaceDepthFormat24)
                                                  : kSurfaceDepthFormat16;

    gl.glGenRenderbuffers(1, &surface->depthRB);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    CheckGLError(__FILE__, __LINE__);
    // Uses the same test and sample count as the colour buffer in CreateRenderingSurface, so the
    // two can share a framebuffer.
    if (MultisamplingUsed(*surface))
        RenderbufferStorageMultisample(surface->context->GetApiLevel(), surface->msaaSamples, surface->depthFormat,
                                       targetW, targetH);
    else
    {
        gl.glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, targetW, targetH);
        CheckGLError(__FILE__, __LINE__);
    }

    // The framebuffer the engine draws into: multisample first, then target, then system.
    // CreateEngineRenderBuffers follows the same order, and the two must stay in step or the
    // engine would draw without this depth buffer.
    const uint32_t framebuffer = surface->msaaFB != 0     ? surface->msaaFB
                                 : surface->targetFB != 0 ? surface->targetFB
                                                          : surface->systemFB;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    CheckGLError(__FILE__, __LINE__);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
    CheckGLError(__FILE__, __LINE__);
    // The packed buffer is attached a second time as stencil; the other two formats have no
    // stencil bits to attach.
    if (packed && surface->use24bitDepth)
    {
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
        CheckGLError(__FILE__, __LINE__);
    }
}

void DestroySharedDepthbuffer(ZorvaRenderingSurface* surface)
{
    ContextScope scope(surface->context);
    // Does nothing when DestroySystemRenderingSurface already took the depth buffer, as the name
    // is then 0.
    DeleteRenderbuffer(surface->depthRB);
}

// ---- Engine surfaces --------------------------------------------------------------------------------------

void CreateEngineRenderBuffers(ZorvaRenderingSurface* surface)
{
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    // A surface without a context is treated as level 2 when the hooks are called.
    const int apiLevel = surface->context != nullptr ? surface->context->GetApiLevel() : 2;

    // Starts from direct rendering into the system framebuffer; the branches below replace this
    // when another framebuffer comes first in the drawing order.
    uint32_t framebuffer = surface->systemFB;
    uint32_t colorTexture = 0;
    uint32_t colorRenderbuffer = surface->systemColorRB;
    if (surface->msaaFB != 0)
    {
        framebuffer = surface->msaaFB;
        colorRenderbuffer = surface->msaaColorRB;
    }
    else if (surface->targetFB != 0)
    {
        // The target's colour is a texture, so the renderbuffer name is cleared and the hook gets
        // just one colour source.
        framebuffer = surface->targetFB;
        colorTexture = surface->targetColorRT;
        colorRenderbuffer = 0;
    }

    // The previous handle is passed in and the returned one stored in its place, so a rebuild goes
    // through the same call as the first creation. Wrappers use the rendering size, not the system
    // size.
    surface->zorvaColorBuffer = hooks.createExternalColorSurface(apiLevel, surface->zorvaColorBuffer, colorTexture,
                                                                 colorRenderbuffer, surface->targetW, surface->targetH,
                                                                 surface->use32bitColor, surface->msaaSamples, 1);
    surface->zorvaDepthBuffer =
        hooks.createExternalDepthSurface(apiLevel, surface->zorvaDepthBuffer, 0, surface->depthRB, surface->targetW,
                                         surface->targetH, surface->use24bitDepth, surface->msaaSamples, 1);
    // Into the window's framebuffer where the presenter lets it, else into the framebuffer of the buffers.
    const bool intoWindow =
        framebuffer == surface->systemFB && CanDrawIntoWindow(*surface) && hooks.setRenderSurfaceWindow != nullptr &&
        hooks.setRenderSurfaceWindow(apiLevel, surface->zorvaColorBuffer, surface->zorvaDepthBuffer);
    // The window hook runs last in the condition above because it already redirects the buffers;
    // if it is absent or declines, they are pointed at the chosen framebuffer here.
    if (!intoWindow)
        hooks.setRenderSurfaceResolve(apiLevel, surface->zorvaColorBuffer, surface->zorvaDepthBuffer, framebuffer);
    SetDrawnIntoWindow(*surface, intoWindow);

    // When the engine draws elsewhere, a second pair of wrappers stands for the system
    // framebuffer: system size, one sample, and a depth surface without a renderbuffer.
    // PreparePresentRenderingSurface makes this pair the back buffer when it scales a target to
    // the screen.
    if (surface->msaaFB != 0 || surface->targetFB != 0)
    {
        surface->systemColorBuffer =
            hooks.createExternalColorSurface(apiLevel, surface->systemColorBuffer, 0, surface->systemColorRB,
                                             surface->systemW, surface->systemH, surface->use32bitColor, 1, 1);
        surface->systemDepthBuffer =
            hooks.createExternalDepthSurface(apiLevel, surface->systemDepthBuffer, 0, 0, surface->systemW,
                                             surface->systemH, surface->use24bitDepth, 1, 1);
        hooks.setRenderSurfaceResolve(apiLevel, surface->systemColorBuffer, surface->systemDepthBuffer,
                                      surface->systemFB);
    }
    else
    {
        // Rendering now goes straight into the system framebuffer: wrappers of an earlier target layout are
        // released rather than dropped (they would leak).
        DestroyEngineSurface(apiLevel, surface->systemColorBuffer, true);
        DestroyEngineSurface(apiLevel, surface->systemDepthBuffer, false);
    }
}

// Releases the rendering pair and the system pair. Null handles are skipped, so a surface that
// draws directly and has no system pair needs no special case.
void DestroyEngineRenderBuffers(ZorvaRenderingSurface* surface)
{
    ContextScope scope(surface->context);
    const int apiLevel = surface->context != nullptr ? surface->context->GetApiLevel() : 2;
    DestroyEngineSurface(apiLevel, surface->zorvaColorBuffer, true);
    DestroyEngineSurface(apiLevel, surface->zorvaDepthBuffer, false);
    DestroyEngineSurface(apiLevel, surface->systemColorBuffer, true);
    DestroyEngineSurface(apiLevel, surface->systemDepthBuffer, false);
    SetDrawnIntoWindow(*surface, false);
}

// ---- Before presenting --------------------------------------------------------------------------------------

void PreparePresentRenderingSurface(ZorvaRenderingSurface* surface, GLESContext* mainContext)
{
    // The frame is resolved, captured if asked for, scaled to the system framebuffer, and only
    // then are the leftovers discarded; each step reads what a later one gives up.
    const RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    const GLESSurfaceCapabilities& capabilities = GetGLESSurfaceCapabilities();
    const int apiLevel = surface->context != nullptr ? surface->context->GetApiLevel() : 2;
    // The frame drawn into the window's framebuffer is read there.
    const uint32_t resolvedFramebuffer = surface->targetFB != 0     ? surface->targetFB
                                         : surface->drawsIntoWindow ? 0
                                                                    : surface->systemFB;
    {
        ContextScope scope(surface->context);
        const GLDispatchTable& gl = GetGL();
        // Frames drawn into the window never reach this branch, as CanDrawIntoWindow refuses a
        // surface with a multisample framebuffer. The destination is thus the target or the system
        // framebuffer.
        if (surface->msaaSamples > 1 && capabilities.multisampleSupported)
        {
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFB);
            CheckGLError(__FILE__, __LINE__);
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer);
            CheckGLError(__FILE__, __LINE__);
            const GLenum depthAndStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so multisampled depth and stencil are given up beforehand
            // and the GPU need not write them back to memory.
            DiscardAttachments(apiLevel, GL_READ_FRAMEBUFFER, 2, depthAndStencil);
            if (apiLevel == 2)
            {
                // The extension call takes no arguments: it resolves from the read framebuffer to
                // the draw framebuffer bound above.
                if (auto resolve = LookupExtension<ResolveMultisampleFunction>("glResolveMultisampleFramebufferAPPLE"))
                {
                    resolve();
                    CheckGLError(__FILE__, __LINE__);
                }
            }
            else
            {
                // Both rectangles are equal because a multisample resolve cannot scale; fitting to
                // the system size is left to the blit of the target below.
                const GLint width = static_cast<GLint>(surface->targetW);
                const GLint height = static_cast<GLint>(surface->targetH);
                gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                CheckGLError(__FILE__, __LINE__);
            }
        }
        // Captured after the resolve, since multisampled contents cannot be read directly, and
        // before scaling and discarding, so the picture has the rendering size.
        if (surface->allowScreenshot && hooks.isScreenshotPending())
        {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer);
            CheckGLError(__FILE__, __LINE__);
            hooks.captureScreenshot();
        }
    }
    hooks.notifyFrameResolved();

    if (surface->targetColorRT != 0)
    {
        // The engine draws the target's texture in the main context, which sees that texture only
        // if the surface's context belongs to the same share group.
        ContextScope scope(mainContext);
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            // A target without the system's engine surfaces cannot be shown: the surface was built wrongly.
            PrintConsoleLine("Assertion failed: surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0\n");
            ReportMessage("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0", 0, "", 0, kModeFatal);
            std::abort();
        }
        // The back buffer still points at the system pair after this function returns;
        // SetEngineBackBuffer selects the rendering pair again.
        hooks.setBackBufferSurface(apiLevel, surface->systemColorBuffer, surface->systemDepthBuffer);
        hooks.blitToSystemFramebuffer(surface->targetColorRT, surface->targetW, surface->targetH, surface->systemW,
                                      surface->systemH);
    }

    if (capabilities.discardSupported)
    {
        ContextScope scope(surface->context);
        const GLDispatchTable& gl = GetGL();
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        // The multisample and target framebuffers lose their colour too, because it has already
        // been copied onwards.
        if (surface->msaaFB != 0)
        {
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFB);
            CheckGLError(__FILE__, __LINE__);
            DiscardAttachments(apiLevel, GL_READ_FRAMEBUFFER, 3, all);
        }
        if (surface->targetFB != 0)
        {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
            CheckGLError(__FILE__, __LINE__);
            DiscardAttachments(apiLevel, GL_FRAMEBUFFER, 3, all);
        }
        if (surface->drawsIntoWindow)
        {
            // The window's own framebuffer names its depth and stencil buffers without attachment points.
            gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            CheckGLError(__FILE__, __LINE__);
            const GLenum windowDepthAndStencil[] = {GL_DEPTH, GL_STENCIL};
            DiscardAttachments(apiLevel, GL_FRAMEBUFFER, 2, windowDepthAndStencil);
            // The system framebuffer was not drawn into on this route, so nothing is discarded
            // there; leaving the block restores the previous context.
            return;
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
        CheckGLError(__FILE__, __LINE__);
        // Starting at all + 1 leaves out the colour attachment, which the present still has to
        // show, and passes only depth and stencil.
        DiscardAttachments(apiLevel, GL_FRAMEBUFFER, 2, all + 1);
    }
}

// Directs the engine at the rendering pair made by CreateEngineRenderBuffers, which must have run
// first; with a target this undoes the switch made while presenting.
void SetEngineBackBuffer(ZorvaRenderingSurface* surface)
{
    const int apiLevel = surface->context != nullptr ? surface->context->GetApiLevel() : 2;
    GetRenderingSurfaceHooks().setBackBufferSurface(apiLevel, surface->zorvaColorBuffer, surface->zorvaDepthBuffer);
}

void DestroyWholeRenderingSurface(ZorvaRenderingSurface* surface)
{
    // The system step goes first, while targetFB and msaaFB still tell it whether the depth buffer
    // belongs to the system framebuffer. Parts already gone are skipped by the later steps.
    DestroySystemRenderingSurface(surface);
    DestroyRenderingSurface(surface);
    DestroySharedDepthbuffer(surface);
    DestroyEngineRenderBuffers(surface);
}
