// GfxDeviceGLES30: render surfaces and targets. Targets are bound when they are asked for; framebuffer
// objects come from the device's cache (RenderSurfacesGLES30.h); discards of surfaces that are not bound ride
// on their next bind; resolves blit between framebuffers. Also the shell's entry points for the screen's GL
// objects.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesSurfaceFormats.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <vector>

namespace
{
// The floor of one matters to CreateRenderbufferSurface, which passes this result as the upper
// bound of std::clamp with 1 as the lower bound. A reported limit of 0 would put the upper bound
// below the lower one, which std::clamp does not allow.
int MaxSamples()
{
    const int samples = GetGraphicsCaps().maxSamples;
    return samples > 0 ? samples : 1;
}

// Builds the value the framebuffer cache is searched by. The count is clamped to the four colour
// slots, so a count of 6 copies four surfaces and a negative one copies none. Surfaces are held as
// plain pointers, so a surface must leave the cache before it is deleted. Callers that address no
// cube face pass -1 as the face.
FramebufferKeyGLES30 MakeKey(int count, RenderSurfaceGLES30* const* colors, RenderSurfaceGLES30* depth, int face)
{
    FramebufferKeyGLES30 key;
    key.colorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < key.colorCount; ++i)
        key.color[i] = colors[i];
    key.depth = depth;
    key.cubeFace = face;
    return key;
}

// Key for a plain colour and depth pair. A null colour gives a colour count of 0 rather than one
// empty slot, which MakeActive later reads as a target without colour. Taking the address of the
// parameter is fine because MakeKey copies the pointer before returning.
FramebufferKeyGLES30 MakePairKey(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth)
{
    return MakeKey(color != nullptr ? 1 : 0, &color, depth, -1);
}
} // namespace

// Creates the cache on first use. The destroy methods test m_FramebufferCache directly instead of
// calling this, so tearing down a surface does not create a cache just to search it.
FramebufferCacheGLES30& GfxDeviceGLES30::Cache()
{
    if (m_FramebufferCache == nullptr)
        m_FramebufferCache = new FramebufferCacheGLES30();
    return *m_FramebufferCache;
}

bool GfxDeviceGLES30::IsBackBufferSurface(const RenderSurfaceGLES30* surface) const
{
    return surface != nullptr && surface->backBuffer;
}

// ---- Binding -------------------------------------------------------------------------------------------------

void GfxDeviceGLES30::BindFramebuffer(FramebufferGLES30* framebuffer)
{
    // Null stands for the screen throughout this class, matching m_CurrentFramebuffer, where null
    // means the back buffer is active.
    if (framebuffer == nullptr)
    {
        BindBackBuffer();
        return;
    }
    const GLDispatchTable& gl = GetGL();
    // GL name 0 is the window system's framebuffer. OpenGL ES 3.0 gives its buffers other names
    // than those of framebuffer objects: GL_BACK for drawing, and GL_COLOR, GL_DEPTH and
    // GL_STENCIL for invalidation. The choice is therefore made once here and used for both lists.
    const bool screen = framebuffer->glName == 0;
    std::vector<GLenum> drawBuffers;
    std::vector<GLenum> invalidate;
    FramebufferKeyGLES30& key = framebuffer->key;
    for (int k = 0; k < key.colorCount; ++k)
    {
        RenderSurfaceGLES30* color = key.color[k];
        if (color == nullptr)
            continue;
        drawBuffers.push_back(screen ? GL_BACK : GL_COLOR_ATTACHMENT0 + k);
        // Collects a discard that DiscardSurfaceContents put off because the surface was not
        // bound. Clearing the bit makes it take effect once; if it stayed set, the next bind would
        // throw away whatever had been drawn in between.
        if ((color->pending & kSurfacePendingInvalidate) != 0)
        {
            invalidate.push_back(screen ? GL_COLOR : GL_COLOR_ATTACHMENT0 + k);
            color->pending &= ~kSurfacePendingInvalidate;
        }
    }
    RenderSurfaceGLES30* depth = key.depth;
    // A placeholder depth surface adds nothing to the list. For a real one, depth and stencil are
    // invalidated together, since one pending bit covers the whole surface.
    if (depth != nullptr && !depth->IsPlaceholder() && (depth->pending & kSurfacePendingInvalidate) != 0)
    {
        invalidate.push_back(screen ? GL_DEPTH : GL_DEPTH_ATTACHMENT);
        invalidate.push_back(screen ? GL_STENCIL : GL_STENCIL_ATTACHMENT);
        depth->pending &= ~kSurfacePendingInvalidate;
    }
    // The order counts: the draw buffer list is state of the bound framebuffer, and
    // glInvalidateFramebuffer acts on whatever is bound, so both calls must follow the bind. The
    // invalidation comes before any drawing, so only old contents are lost.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->glName);
    gl.glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    if (!invalidate.empty())
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, static_cast<GLsizei>(invalidate.size()), invalidate.data());
}

// Binds the framebuffer the shell registered as the screen, or name 0 until there is one. It
// changes GL only: the device's own record of the active target is updated separately through
// MakeActive.
void GfxDeviceGLES30::BindBackBuffer()
{
    const GLDispatchTable& gl = GetGL();
    const GLuint name = m_ScreenFramebuffer != nullptr ? m_ScreenFramebuffer->glName : 0;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, name);
    // The window system's own framebuffer (name 0, before the shell registered one) names its buffer GL_BACK.
    const GLenum drawBuffer = name != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    gl.glDrawBuffers(1, &drawBuffer);
}

// Updates the device's record of the active target without touching GL, so the binding itself is
// the caller's job. A depth-only target, such as a key with colour count 0, sets
// m_TargetWithoutColor. Dropping the current blend state keeps the next blend set from being
// skipped as unchanged, which would leave the previous target's colour mask in force.
void GfxDeviceGLES30::MakeActive(FramebufferGLES30* framebuffer)
{
    m_CurrentFramebuffer = framebuffer;
    // A target without colour writes none: the colour mask is decided again at the next blend set.
    m_TargetWithoutColor = framebuffer != nullptr && framebuffer->key.colorCount == 0;
    m_State.currentBlendState = nullptr;
}

// ---- Surface creation ------------------------------------------------------------------------------------------

RenderSurfaceGLES30* GfxDeviceGLES30::CreateTextureSurface(TextureID texture, int width, int height, int dimension,
                                                           uint32_t internalFormat, bool depth, uint32_t createFlags)
{
    // Dimension 2 is a 2D texture and 4 a cube map. Others are refused before anything is
    // allocated, so callers must expect null.
    if (dimension != 2 && dimension != 4)
        return nullptr;
    const bool cube = dimension == 4;
    RenderTextureGLES30* surface = new RenderTextureGLES30(*this, cube, internalFormat);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = 1;
    surface->flags = createFlags;
    surface->colorSurface = !depth;

    const GLDispatchTable& gl = GetGL();
    // The texture identifier is mapped to a GL name that is created if there is none yet. The
    // surface and the sampling code thus share one GL texture.
    const uint32_t name = GetOrCreateGLTexture(texture);
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    gl.glBindTexture(target, name);
    const GLFormatAndType pixel = FormatAndTypeForInternalFormat(internalFormat);
    if (cube)
    {
        // The six cube face targets are consecutive GL values, so adding the index to the positive
        // X face reaches each one. The null data pointer allocates level 0 with undefined
        // contents.
        for (int face = 0; face < 6; ++face)
            gl.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(internalFormat), width, height,
                            0, pixel.format, pixel.type, nullptr);
    }
    else
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, pixel.format,
                        pixel.type, nullptr);
    // With compare mode on, a shadow sampler returns the result of testing the reference depth
    // against the stored one, here passing when the reference is less than or equal. Depth
    // textures created without the shadow map flag keep returning plain depth values.
    if (depth && (createFlags & kSurfaceCreateShadowMap) != 0)
    {
        gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    // The unit records no longer know what GL has bound on the active unit.
    if (m_State.activeTextureUnitGL >= 0 && m_State.activeTextureUnitGL < kGLES20TextureUnits)
        m_State.textureUnits[m_State.activeTextureUnitGL].Reset();
    return surface;
}

// The sample count is forced into the range from 1 to the device limit: with a limit of 4, a
// request for 8 gives 4 and a request for 0 gives 1. The surface records the clamped value, so
// read the count from there and not from the request.
RenderSurfaceGLES30* GfxDeviceGLES30::CreateRenderbufferSurface(int width, int height, int samples, int dimension,
                                                                uint32_t internalFormat)
{
    const int clamped = std::clamp(samples, 1, MaxSamples());
    auto setUp = [&](RenderBufferGLES30& buffer)
    {
        buffer.width = width;
        buffer.height = height;
        buffer.samples = clamped;
        buffer.CreateStorage();
    };
    // A cube is made of six separate renderbuffers, each with its own storage. The enclosing
    // object carries the same size and sample count for callers that look at it as one surface,
    // but storage is created on the faces.
    if (dimension == 4)
    {
        RenderBufferCubeGLES30* cube = new RenderBufferCubeGLES30(internalFormat);
        cube->width = width;
        cube->height = height;
        cube->samples = clamped;
        for (RenderBufferGLES30* face : cube->faces)
            setUp(*face);
        return cube;
    }
    if (dimension != 2)
        return nullptr;
    RenderBufferGLES30* buffer = new RenderBufferGLES30(internalFormat);
    setUp(*buffer);
    return buffer;
}

// Chooses between three kinds of surface: a placeholder without GL storage when the flags say it
// is never used, a texture when an identifier is given and there are fewer than two samples, and a
// renderbuffer otherwise. With 4 samples the texture identifier is therefore left unused, and the
// contents have to be resolved to reach a texture.
RenderSurfaceGLES30* GfxDeviceGLES30::CreateColorSurface(TextureID texture, int width, int height, int samples,
                                                         int dimension, int format, uint32_t createFlags)
{
    RenderSurfaceGLES30* surface = nullptr;
    if ((createFlags & kSurfaceCreateNeverUsed) != 0)
    {
        surface = new DummyRenderSurfaceGLES30();
        surface->width = width;
        surface->height = height;
        surface->samples = 1;
    }
    else
    {
        // The sRGB flag wins over the requested format, so the format argument is ignored when it
        // is set.
        const uint32_t internalFormat =
            (createFlags & kSurfaceCreateSRGB) != 0 ? GL_SRGB8_ALPHA8 : RenderTextureInternalFormat(format);
        if (texture != 0 && samples < 2)
            surface = CreateTextureSurface(texture, width, height, dimension, internalFormat, false, createFlags);
        else
            surface = CreateRenderbufferSurface(width, height, samples, dimension, internalFormat);
    }
    // Creation returns null for a dimension other than 2 or 4, so the common fields are filled in
    // only when there is a surface. The renderbuffer and placeholder paths depend on this step for
    // their flags.
    if (surface != nullptr)
    {
        surface->colorSurface = true;
        surface->flags = createFlags;
    }
    return surface;
}

RenderSurfaceGLES30* GfxDeviceGLES30::CreateDepthSurface(TextureID texture, int width, int height, int samples,
                                                         int dimension, int depthFormat, uint32_t createFlags)
{
    RenderSurfaceGLES30* surface = nullptr;
    // Asking for no depth still yields a surface object, a placeholder with a size, so a target
    // can carry a non-null depth handle. BindFramebuffer recognises placeholders and leaves them
    // out of invalidation.
    if (depthFormat == kDepthFormatNone || (createFlags & kSurfaceCreateNeverUsed) != 0)
    {
        surface = new DummyRenderSurfaceGLES30();
        surface->width = width;
        surface->height = height;
        surface->samples = 1;
    }
    else
    {
        // Shadow maps get a depth-only format, while other depth surfaces use a packed depth and
        // stencil format so that stencil is available when rendering to them.
        const uint32_t internalFormat = (createFlags & kSurfaceCreateShadowMap) != 0
                                            ? DepthInternalFormat(depthFormat)
                                            : DepthStencilInternalFormat(depthFormat);
        if (texture == 0 || samples >= 2)
            surface = CreateRenderbufferSurface(width, height, samples, dimension, internalFormat);
        else
            surface = CreateTextureSurface(texture, width, height, dimension, internalFormat, true, createFlags);
    }
    if (surface != nullptr)
    {
        surface->colorSurface = false;
        surface->flags = createFlags;
    }
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(TextureID texture, int width, int height, int dimension,
                                                              int format, uint32_t createFlags)
{
    // The device interface carries no sample count: render textures are single-sampled through it.
    return CreateColorSurface(texture, width, height, 1, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID texture, int width, int height, int dimension,
                                                              int depthFormat, uint32_t createFlags)
{
    return CreateDepthSurface(texture, width, height, 1, dimension, depthFormat, createFlags);
}

// Back buffer surfaces are refused here and go through DestroyExternalSurface instead. On success
// the caller's handle is set to null through the reference; on refusal it is left as it was.
void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = AsSurfaceGLES30(handle);
    if (surface == nullptr || surface->backBuffer)
        return;
    // If the surface is part of the active target, the screen is bound first. Otherwise
    // m_CurrentFramebuffer would go on pointing at a record that the cache is about to drop.
    if (m_CurrentFramebuffer != nullptr && m_CurrentFramebuffer->key.Holds(surface))
    {
        BindBackBuffer();
        MakeActive(nullptr);
    }
    // Framebuffer records name their surfaces by pointer, so they have to go before the surface is
    // freed. A record left behind could match a later surface allocated at the same address.
    if (m_FramebufferCache != nullptr)
        m_FramebufferCache->RemoveHolding(surface);
    delete surface;
    handle = nullptr;
}

// ---- Targets ---------------------------------------------------------------------------------------------------

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                       int, int cubeFace, uint32_t)
{
    RenderSurfaceGLES30* colors[4] = {};
    // Colours beyond the fourth are dropped, and a null array is read as null handles.
    const int clamped = std::clamp(count, 0, 4);
    for (int i = 0; i < clamped; ++i)
        colors[i] = AsSurfaceGLES30(colorSurfaces != nullptr ? colorSurfaces[i] : nullptr);
    RenderSurfaceGLES30* depth = AsSurfaceGLES30(depthSurface);

    // Render targets always use mip level 0 on this device.
    FramebufferGLES30* target = nullptr;
    // The screen is chosen only when the first colour and the depth are both back buffer surfaces.
    // A back buffer colour paired with another depth surface is looked up in the cache like any
    // other combination.
    if (!(IsBackBufferSurface(colors[0]) && IsBackBufferSurface(depth)))
        target = Cache().Get(MakeKey(clamped, colors, depth, cubeFace));
    // Asking for the active target again costs no GL call and is not counted as a change. No
    // discard is missed by this, because DiscardSurfaceContents invalidates a bound surface at
    // once instead of leaving it pending.
    if (target == m_CurrentFramebuffer)
        return;
    BindFramebuffer(target);
    MakeActive(target);
    GetFrameStats().AddRenderTargetChange();
}

// Returns null while the back buffer is active, since that state has no framebuffer record here,
// and also for an index outside the active colour count.
RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    if (m_CurrentFramebuffer == nullptr || index < 0 || index >= m_CurrentFramebuffer->key.colorCount)
        return nullptr;
    return m_CurrentFramebuffer->key.color[index];
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    return m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->key.depth : nullptr;
}

void GfxDeviceGLES30::DiscardSurfaceContents(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES30* surface = AsSurfaceGLES30(handle);
    if (surface == nullptr)
        return;
    // glInvalidateFramebuffer works on the bound framebuffer, so a surface that is not part of it
    // is only marked. BindFramebuffer carries the discard out the next time the surface is bound
    // through it.
    if (m_CurrentFramebuffer == nullptr || !m_CurrentFramebuffer->key.Holds(surface))
    {
        surface->pending |= kSurfacePendingInvalidate;
        return;
    }
    std::vector<GLenum> attachments;
    const FramebufferKeyGLES30& key = m_CurrentFramebuffer->key;
    // Each slot that holds the surface is listed, because GL invalidates attachments and knows
    // nothing of surfaces.
    for (int i = 0; i < key.colorCount; ++i)
        if (key.color[i] == surface)
            attachments.push_back(GL_COLOR_ATTACHMENT0 + i);
    if (key.depth == surface)
        attachments.push_back(GL_DEPTH_STENCIL_ATTACHMENT);
    GetGL().glInvalidateFramebuffer(GL_FRAMEBUFFER, static_cast<GLsizei>(attachments.size()), attachments.data());
}

void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES30* source = AsSurfaceGLES30(sourceHandle);
    RenderSurfaceGLES30* destination = AsSurfaceGLES30(destinationHandle);
    if (source == nullptr || destination == nullptr)
        return;
    FramebufferCacheGLES30& cache = Cache();
    // Each surface gets a framebuffer of its own with no depth, so the blit needs no regard for
    // the target the surface was drawn through.
    FramebufferGLES30* to = cache.Get(MakeKey(1, &destination, nullptr, -1));
    FramebufferGLES30* from = cache.Get(MakeKey(1, &source, nullptr, -1));
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from->glName);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->glName);
    // Both rectangles use the destination's size, so pixels are copied one to one without scaling.
    // OpenGL ES 3.0 demands matching rectangles when the source is multisampled, and that case is
    // what combines the samples into one.
    gl.glBlitFramebuffer(0, 0, destination->width, destination->height, 0, 0, destination->width, destination->height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->glName : 0);
}

void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    // The source is the active render texture's framebuffer: with the back buffer active there is nothing to
    // read the depth of (the shell's depth is not the engine's to blit), so nothing happens.
    RenderSurfaceGLES30* color = AsSurfaceGLES30(colorHandle);
    RenderSurfaceGLES30* depth = AsSurfaceGLES30(depthHandle);
    if (m_CurrentFramebuffer == nullptr || depth == nullptr)
        return;
    // The destination framebuffer includes the colour surface when one is given, although only
    // depth is copied below.
    FramebufferGLES30* target = Cache().Get(MakeKey(color != nullptr ? 1 : 0, &color, depth, -1));
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target->glName);
    // The read buffer is state of the framebuffer object, so the target is bound first for this
    // call to apply to it. The separate read and draw bindings follow.
    gl.glReadBuffer(GL_NONE);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_CurrentFramebuffer->glName);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->glName);
    // GL accepts only nearest filtering for a depth blit. The mask names depth alone, so stencil
    // is not copied.
    gl.glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT,
                         GL_NEAREST);
    // Binding to GL_FRAMEBUFFER sets the read and draw points together, which ends the split made
    // for the blit and puts the active target back.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer->glName);
}

// A format of 0 leaves that attachment out, so a colour readback can pass 0 for depth. The
// renderbuffers are temporaries obtained from the cache, and the caller must not delete them.
FramebufferGLES30* GfxDeviceGLES30::GetReadbackFramebuffer(uint32_t colorFormat, uint32_t depthFormat, int width,
                                                           int height)
{
    FramebufferCacheGLES30& cache = Cache();
    RenderSurfaceGLES30* color =
        colorFormat != 0 ? cache.GetTemporaryRenderbuffer(colorFormat, width, height) : nullptr;
    RenderSurfaceGLES30* depth =
        depthFormat != 0 ? cache.GetTemporaryRenderbuffer(depthFormat, width, height) : nullptr;
    return cache.Get(MakeKey(color != nullptr ? 1 : 0, &color, depth, -1));
}

// ---- The shell's entry points ----------------------------------------------------------------------------------

RenderSurfaceGLES30* GfxDeviceGLES30::CreateExternalSurface(RenderSurfaceHandle existingHandle, uint32_t textureName,
                                                            uint32_t renderbuffer, int width, int height,
                                                            uint32_t internalFormat, int samples, bool isBackBuffer,
                                                            bool color)
{
    // On a rebuild the new wrapper takes over the old one's texture identifier, so engine code
    // holding that identifier reaches the new GL texture through m_TextureIds.
    RenderSurfaceGLES30* existing = AsSurfaceGLES30(existingHandle);
    TextureID texture = existing != nullptr ? existing->textureID : 0;
    RenderSurfaceGLES30* surface = nullptr;
    if (textureName != 0)
    {
        if (texture == 0)
            texture = CreateTextureID();
        m_TextureIds.Set(texture, textureName);
        RenderTextureGLES30* wrapped = new RenderTextureGLES30(*this, false, internalFormat);
        // The GL texture belongs to the shell, so the wrapper is marked as not owning it. The same
        // holds for a renderbuffer passed in below; only when neither name is given does the
        // wrapper create storage of its own.
        wrapped->ownsTexture = false;
        wrapped->textureID = texture;
        surface = wrapped;
    }
    else
    {
        RenderBufferGLES30* wrapped = new RenderBufferGLES30(internalFormat);
        wrapped->width = width;
        wrapped->height = height;
        wrapped->samples = std::max(samples, 1);
        if (renderbuffer != 0)
        {
            wrapped->renderbuffer = renderbuffer;
            wrapped->ownsRenderbuffer = false;
        }
        else
            wrapped->CreateStorage();
        surface = wrapped;
    }
    surface->width = width;
    surface->height = height;
    surface->samples = std::max(samples, 1);
    surface->colorSurface = color;
    surface->backBuffer = isBackBuffer;
    // Counted before the old wrapper is destroyed, which counts down again. A rebuild thus leaves
    // the total unchanged: 2 becomes 3 here and returns to 2 below.
    ++m_LiveExternalSurfaces;
    // The earlier wrapper gives way to the new one (its texture identifier moved over): freeing it here keeps a
    // rebuild from leaking it and from leaving framebuffer records that name it.
    if (existing != nullptr)
    {
        // The identifier is cleared first so that destroying the old wrapper cannot affect the one
        // the new wrapper now uses.
        if (existing->kind == kSurfaceKind2DTexture)
            existing->textureID = 0;
        DestroyExternalSurface(existing);
    }
    return surface;
}

RenderSurfaceGLES30* GfxDeviceGLES30::CreateExternalColorSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                                 uint32_t renderbuffer, int width, int height,
                                                                 bool use32bitColor, int samples, bool isBackBuffer)
{
    return CreateExternalSurface(existing, textureName, renderbuffer, width, height,
                                 use32bitColor ? GL_RGBA8 : GL_RGB565, samples, isBackBuffer, true);
}

RenderSurfaceGLES30* GfxDeviceGLES30::CreateExternalDepthSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                                 uint32_t renderbuffer, int width, int height, bool,
                                                                 int samples, bool isBackBuffer)
{
    // Both depth sizes are packed depth and stencil on this device.
    return CreateExternalSurface(existing, textureName, renderbuffer, width, height, GL_DEPTH24_STENCIL8, samples,
                                 isBackBuffer, false);
}

// Unlike DestroyRenderSurface, this accepts back buffer surfaces. The handle comes by value, so
// the caller's copy is not cleared and must not be used afterwards.
void GfxDeviceGLES30::DestroyExternalSurface(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES30* surface = AsSurfaceGLES30(handle);
    if (surface == nullptr)
        return;
    // Both framebuffer pointers are checked while their records still exist, then the records are
    // removed, and the surface is deleted last. Removing the records first would mean reading keys
    // that may already be gone.
    if (m_CurrentFramebuffer != nullptr && m_CurrentFramebuffer->key.Holds(surface))
        MakeActive(nullptr);
    if (m_ScreenFramebuffer != nullptr && m_ScreenFramebuffer->key.Holds(surface))
        m_ScreenFramebuffer = nullptr;
    if (m_FramebufferCache != nullptr)
        m_FramebufferCache->RemoveHolding(surface);
    delete surface;
    --m_LiveExternalSurfaces;
}

// Files the shell's framebuffer name under the colour and depth pair. Later lookups have to use
// the same two surfaces to find it.
void GfxDeviceGLES30::SetExternalFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer)
{
    Cache().Get(MakePairKey(AsSurfaceGLES30(color), AsSurfaceGLES30(depth)), framebuffer);
}

void GfxDeviceGLES30::SetExternalWindowFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    Cache().GetWindowFramebuffer(MakePairKey(AsSurfaceGLES30(color), AsSurfaceGLES30(depth)));
}

void GfxDeviceGLES30::SetBackBufferFromExternal(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Looks the pair up with the same kind of key as the two registration methods above, so a
    // framebuffer of the shell's must be registered for these surfaces before this call.
    m_ScreenFramebuffer = Cache().Get(MakePairKey(AsSurfaceGLES30(color), AsSurfaceGLES30(depth)));
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_ScreenFramebuffer->glName);
    // The window's own framebuffer names its buffer GL_BACK.
    const GLenum drawBuffer = m_ScreenFramebuffer->glName != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    gl.glDrawBuffers(1, &drawBuffer);
    // GL has the screen bound now: the device counts it as active, so a render texture asked for next is bound.
    MakeActive(nullptr);
}
