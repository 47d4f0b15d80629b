/*
 * Manages the render surfaces and framebuffer objects of a GLES2 device: it creates color and
 * depth surfaces, builds one framebuffer per target setup and caches it, and switches between
 * setups lazily. SetRenderTargets records the wanted setup in m_Requested, and ApplyRequested
 * later binds it, restores viewport and scissor and runs pending clears, after which m_Applied
 * describes what GL has bound. Discard and clear marks live on the surfaces themselves and are
 * spent when a setup is left or entered. Multisampled targets are resolved into single-sampled
 * ones for read-back and grabs. Surfaces wrapping GL objects owned by the shell share the same
 * cache, as does the back buffer, whose records are members of the class.
 */
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// The cast is unchecked, so a handle must come from this class; a null handle stays null, and
// callers test for that.
RenderSurfaceGLES20* AsGLES20(RenderSurfaceHandle surface)
{
    return static_cast<RenderSurfaceGLES20*>(surface);
}

// Limits a requested sample count to between 1 and the device maximum. With a maximum of 4, a
// request for 8 gives 4 and a request for 0 gives 1; a reported maximum of 0 is treated as 1.
int ClampSamples(int samples)
{
    const int maximum = std::max(1, GetGraphicsCaps().maxSamples);
    return std::max(1, std::min(samples, maximum));
}

// Multisampled renderbuffer storage: the Apple (or EXT) extension when there is more than one sample.
void RenderbufferStorage(GLenum internalFormat, int samples, int width, int height)
{
    // Both paths act on the renderbuffer currently bound to GL_RENDERBUFFER, so the caller binds
    // it first. Without the extension the storage silently becomes single-sampled, although the
    // surface record keeps its sample count.
    const GLDispatchTable& gl = GetGL();
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    if (samples > 1 && GetGraphicsCaps().hasMultisample && ext.glRenderbufferStorageMultisample != nullptr)
        ext.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
}

// Needs the capability flag as well as the loaded entry point, because ResolveInto calls the
// function pointer without a further test.
bool ResolveAvailable()
{
    return GetGraphicsCaps().hasMultisampleResolve && GetGlesExtensionFunctions().glResolveMultisampleFramebufferAPPLE;
}
} // namespace

// Compares surfaces by address, in the depth slot and in the color slots below colorCount. The
// destruction code uses it to find every cached setup and active target that would otherwise keep
// a dangling pointer.
bool RenderTargetSetup::Holds(const RenderSurfaceGLES20* surface) const
{
    // Unused slots are null, so without this test a null argument would match setups that merely
    // have an empty slot.
    if (surface == nullptr)
        return false;
    if (depth == surface)
        return true;
    for (int i = 0; i < colorCount && i < 4; ++i)
        if (color[i] == surface)
            return true;
    return false;
}

// Makes no GL call, so it needs no current context. The back buffer starts out as both requested
// and applied, mapped to framebuffer 0 until CaptureDefaultFramebuffer reads the real name.
RenderSurfacesGLES20::RenderSurfacesGLES20(GfxDeviceGLES20& device) : m_Device(device)
{
    // The placeholders stand in for an absent color or depth surface in MakeSetup. Marking them as
    // back buffers makes DestroySurface refuse them, which matters because they are members and
    // not heap records.
    m_PlaceholderColor.samples = 1;
    m_PlaceholderColor.colorSurface = true;
    m_PlaceholderColor.backBuffer = true;
    m_PlaceholderDepth.samples = 1;
    m_PlaceholderDepth.backBuffer = true;
    m_BackBufferColor.samples = 1;
    m_BackBufferColor.colorSurface = true;
    m_BackBufferColor.backBuffer = true;
    m_BackBufferDepth.samples = 1;
    m_BackBufferDepth.backBuffer = true;
    m_Requested = MakeBackBufferSetup();
    m_Applied = m_Requested;
    m_RequestedApplied = true;
    m_Framebuffers[m_Requested] = 0;
}

RenderSurfacesGLES20::~RenderSurfacesGLES20() = default;

// Builds a setup with one color target at mip 0. A missing surface is replaced by its placeholder,
// so a color-only setup gets its own cache key and cannot be confused with one that uses the back
// buffer's depth.
RenderTargetSetup RenderSurfacesGLES20::MakeSetup(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color != nullptr ? color : &m_PlaceholderColor;
    setup.depth = depth != nullptr ? depth : &m_PlaceholderDepth;
    setup.colorCount = 1;
    setup.mipLevel = 0;
    setup.cubeFace = -1;
    return setup;
}

// The setup refers to member records by address, so it keeps naming the same surfaces even after
// SetBackBufferFromExternal overwrites their contents.
RenderTargetSetup RenderSurfacesGLES20::MakeBackBufferSetup()
{
    return MakeSetup(&m_BackBufferColor, &m_BackBufferDepth);
}

// Asks GL instead of relying on m_Applied, because resolves and framebuffer creation bind other
// framebuffers without touching that field.
uint32_t RenderSurfacesGLES20::CurrentFramebuffer() const
{
    GLint bound = 0;
    GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<uint32_t>(bound);
}

void RenderSurfacesGLES20::BindFramebuffer(uint32_t framebuffer)
{
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

uint32_t RenderSurfacesGLES20::EnsureGLTexture(TextureID texture)
{
    return texture != 0 ? m_Device.GetOrCreateGLTexture(texture) : 0;
}

// ---- Creation ----------------------------------------------------------------------------------------------

RenderSurfaceGLES20* RenderSurfacesGLES20::CreateColorSurface(TextureID texture, int width, int height, int samples,
                                                              int dimension, int format, uint32_t flags)
{
    // Rejects a format outside the table before indexing the capability array with it; callers
    // have to handle the null result.
    const GfxCapabilities& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || format < 0 || format >= kGfxRenderTextureFormatSlots ||
        !caps.supportsRenderTextureFormat[format])
        return nullptr;

    // The caller owns the record and gives it back through DestroySurface or
    // DestroySurfaceObjects, which also lowers m_LiveSurfaces.
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20;
    ++m_LiveSurfaces;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = ClampSamples(samples);
    surface->flags = flags;
    surface->colorSurface = true;
    surface->format = format;
    surface->dimension = dimension;
    // Called for its side effect: the texture identifier gets a GL name now, which
    // GetOrCreateFramebuffer later looks up in the map. Identifier 0 creates nothing.
    EnsureGLTexture(texture);
    // A color surface with a depth format gets no color storage; GetOrCreateFramebuffer attaches
    // its renderbuffer name, which is 0 here, and turns that draw buffer off.
    if (IsDepthRTFormat(format))
        return surface;

    GLenum glFormat = 0;
    GLenum glType = 0;
    // Picks the unsized format and component type for glTexImage2D. In ES 2 the internal format
    // has to equal the format, which is why glFormat is passed for both below.
    switch (format)
    {
    case kRTFormatARGB32Number:
        glFormat = (flags & kSurfaceCreateSRGB) != 0 ? GL_SRGB_ALPHA_EXT : GL_RGBA;
        glType = GL_UNSIGNED_BYTE;
        break;
    case kRTFormatARGBHalf:
        glFormat = GL_RGBA;
        glType = caps.halfFloatType;
        break;
    case kRTFormatRGB565:
        glFormat = GL_RGB;
        glType = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case kRTFormatARGB4444:
        glFormat = GL_RGBA;
        glType = GL_UNSIGNED_SHORT_4_4_4_4;
        break;
    case kRTFormatARGB1555:
        glFormat = GL_RGBA;
        glType = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case kRTFormatARGBFloat:
        glFormat = GL_RGBA;
        glType = GL_FLOAT;
        break;
    case kRTFormatRGFloat:
        glFormat = GL_RG_EXT;
        glType = GL_FLOAT;
        break;
    case kRTFormatRGHalf:
        glFormat = GL_RG_EXT;
        glType = caps.halfFloatType;
        break;
    case kRTFormatRFloat:
        glFormat = GL_RED_EXT;
        glType = GL_FLOAT;
        break;
    case kRTFormatRHalf:
        glFormat = GL_RED_EXT;
        glType = caps.halfFloatType;
        break;
    case kRTFormatR8:
        glFormat = GL_RED_EXT;
        glType = GL_UNSIGNED_BYTE;
        break;
    default:
        break;
    }

    const GLDispatchTable& gl = GetGL();
    // The texture calls below act on whatever is bound to the active unit, so this binding has to
    // come first.
    m_Device.SetTexture(kShaderFragment, 0, 0, texture, dimension, 0.0f);
    if (dimension == 4)
    {
        // The six cube face targets are consecutive enum values starting at positive X, so adding
        // 0 to 5 reaches each one. Every face needs storage of the same size and format for the
        // cube to be complete.
        for (int face = 0; face < 6; ++face)
            gl.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(glFormat), width, height, 0,
                            glFormat, glType, nullptr);
    }
    else if (dimension == 2 && texture == 0)
    {
        // Without a texture identifier the surface lives in a renderbuffer, which can be
        // multisampled but not sampled by a shader. It returns early because mipmaps apply to
        // textures only.
        gl.glGenRenderbuffers(1, &surface->renderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        const GLenum storage = format == kRTFormatARGB32Number ? GL_RGBA8_OES
                               : format == kRTFormatRGB565     ? GL_RGB565
                                                               : 0;
        RenderbufferStorage(storage, surface->samples, width, height);
        return surface;
    }
    else if (dimension == 2)
    {
        // GL's default minification filter expects a full mip chain, and ES 2 requires edge
        // clamping for sizes that are not powers of two. These settings make a single-level
        // texture of arbitrary size usable.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), width, height, 0, glFormat, glType, nullptr);
    }
    // The image has no contents yet; the call allocates the lower levels, so that a setup with a
    // mipLevel above 0 has storage to attach.
    if ((flags & kSurfaceCreateMipmap) != 0 && (dimension == 2 || dimension == 4))
        gl.glGenerateMipmap(dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    return surface;
}

RenderSurfaceGLES20* RenderSurfacesGLES20::CreateDepthSurface(TextureID texture, int width, int height, int samples,
                                                              int depthFormat, uint32_t flags)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return nullptr;
    // As with color surfaces, ownership passes to the caller and the live count goes up.
    // colorSurface is left alone, which is how DiscardContents and ResolveColorSurface tell depth
    // from color.
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20;
    ++m_LiveSurfaces;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = ClampSamples(samples);
    surface->flags = flags;
    surface->format = depthFormat;
    surface->dimension = 2;
    const uint32_t glTexture = EnsureGLTexture(texture);

    // Two descriptions are prepared side by side: the sized internalFormat is for renderbuffers,
    // the unsized textureFormat with its type is for textures. Starting from 16 bits, a 24-bit
    // request takes packed depth-stencil if supported, then plain 24-bit depth, and otherwise
    // stays at 16. Only the packed choice sets hasStencil.
    GLenum internalFormat = GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT;
    GLenum type = GL_UNSIGNED_SHORT;
    if (depthFormat == kDepthFormat24 && caps.hasPackedDepthStencil)
    {
        internalFormat = GL_DEPTH24_STENCIL8_OES;
        textureFormat = GL_DEPTH_STENCIL_OES;
        type = GL_UNSIGNED_INT_24_8_OES;
        surface->hasStencil = true;
    }
    else if (depthFormat == kDepthFormat24 && caps.hasDepth24)
    {
        internalFormat = GL_DEPTH_COMPONENT24_OES;
        type = GL_UNSIGNED_INT;
    }
    else if (caps.hasNonLinearDepth)
        internalFormat = GL_DEPTH_COMPONENT16_NONLINEAR_NV;

    const GLDispatchTable& gl = GetGL();
    if (glTexture != 0)
    {
        // Binds the texture for the calls that follow; the matching call with texture 0 at the end
        // of this block takes it off the unit again.
        m_Device.SetTexture(kShaderFragment, 0, 0, texture, 2, 0.0f);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(textureFormat), width, height, 0, textureFormat, type,
                        nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison enabled, a lookup returns the result of testing the reference depth
        // against the stored one instead of the depth itself. With LEQUAL, a reference of 0.4
        // against a stored 0.5 passes, and 0.6 fails.
        if ((flags & kSurfaceCreateShadowMap) != 0)
        {
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        m_Device.SetTexture(kShaderFragment, 0, 0, 0, 2, 0.0f);
    }
    else if (depthFormat != kDepthFormatNone)
    {
        // Reached only without a texture. For kDepthFormatNone this is skipped too, so the record
        // has no GL storage and attaches as renderbuffer 0.
        gl.glGenRenderbuffers(1, &surface->renderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        RenderbufferStorage(internalFormat, surface->samples, width, height);
    }
    return surface;
}

// ---- Framebuffers ------------------------------------------------------------------------------------------

uint32_t RenderSurfacesGLES20::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    // Returns the cached framebuffer for an equal setup, or builds one. A hit binds nothing while
    // a miss leaves the new framebuffer bound, so callers must bind the result themselves and must
    // read the current binding beforehand if they want it back.
    auto found = m_Framebuffers.find(setup);
    if (found != m_Framebuffers.end())
        return found->second;

    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    TextureIdMap& map = GetTextureIdMap();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    // Entry i may only be GL_NONE or color attachment i, so a slot without a usable image is set
    // to GL_NONE in place and later slots keep their index. With colors A, null, B the list
    // becomes attachment 0, none, attachment 2.
    GLenum drawBuffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
    const int count = std::min(std::max(setup.colorCount, 0), 4);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES20* color = setup.color[i];
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        drawBuffers[i] = attachment;
        if (color == nullptr)
        {
            drawBuffers[i] = GL_NONE;
            continue;
        }
        const uint32_t glTexture = map.FindName(color->textureID);
        // Surfaces without a GL texture, and color surfaces that carry a depth format, attach
        // through their renderbuffer. If that name is 0 the call detaches the point and the draw
        // buffer is switched off, which allows depth-only rendering.
        if (glTexture == 0 || IsDepthRTFormat(color->format))
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, color->renderbuffer);
            if (color->renderbuffer == 0)
                drawBuffers[i] = GL_NONE;
        }
        else if (color->dimension == 4)
        {
            // A setup that names no face has cubeFace -1, which is clamped to face 0; values above
            // 5 end at face 5, so the computed target stays a valid cube face.
            const int face = std::min(std::max(setup.cubeFace, 0), 5);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, glTexture,
                                      setup.mipLevel);
        }
        else if (color->samples > 1 && caps.hasMultisampleRenderToTexture &&
                 ext.glFramebufferTexture2DMultisample != nullptr)
            ext.glFramebufferTexture2DMultisample(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, glTexture, setup.mipLevel,
                                                  color->samples);
        else
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, glTexture, setup.mipLevel);
    }
    // The draw buffer list is state of the bound framebuffer object, so it is set once here and
    // comes back with each later bind.
    if (caps.hasNVDrawBuffers && ext.glDrawBuffersNV != nullptr)
        ext.glDrawBuffersNV(count, drawBuffers);

    if (const RenderSurfaceGLES20* depth = setup.depth)
    {
        // Packed depth-stencil storage is one GL object that has to be attached at both the depth
        // and the stencil point. Passing 0 as the stencil name leaves that point empty.
        const bool stencil = caps.hasPackedDepthStencil && depth->hasStencil;
        const uint32_t glTexture = map.FindName(depth->textureID);
        if (glTexture != 0)
        {
            // Depth is attached at level 0 even when the color target uses a higher mipLevel.
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, glTexture, 0);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                      caps.hasStencilInDepthTexture && stencil ? glTexture : 0, 0);
        }
        else
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         stencil ? depth->renderbuffer : 0);
        }
    }
    // Incomplete framebuffers are used as they are; the status is only asked for.
    gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    m_Framebuffers[setup] = framebuffer;
    return framebuffer;
}

// ---- Switching targets -------------------------------------------------------------------------------------

bool RenderSurfacesGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                            int mipLevel, int cubeFace)
{
    // Only records the request; GL binding waits for ApplyRequested, so several changes without a
    // draw between them cost one bind. Returns false when the same setup is already requested, and
    // then nothing is counted or discarded.
    RenderTargetSetup setup;
    count = std::min(std::max(count, 0), 4);
    for (int i = 0; i < count; ++i)
        setup.color[i] = colors != nullptr ? AsGLES20(colors[i]) : nullptr;
    setup.depth = AsGLES20(depth);
    setup.colorCount = count;
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    if (setup == m_Requested)
        return false;

    m_Device.GetFrameStats().AddRenderTargetChange();
    // Must come before anything here binds a framebuffer of its own, or that name would be taken
    // for the platform's default one.
    CaptureDefaultFramebuffer();
    // Leaving the applied setup: its marked contents are discarded.
    const bool discardColor = m_Applied.color[0] != nullptr && m_Applied.color[0]->shouldDiscard;
    // The marks are read from m_Applied and not from m_Requested, because the applied setup is the
    // one GL still has bound and a discard works on the bound framebuffer. This is the last moment
    // before the switch.
    const bool discardDepth = m_Applied.depth != nullptr && m_Applied.depth->shouldDiscard;
    if (discardColor || discardDepth)
        DiscardAttachments(discardColor, discardDepth, GL_FRAMEBUFFER);
    // The marks are spent even if the device cannot discard, so contents drawn on a later visit to
    // the surface are not thrown away by an old mark.
    if (m_Applied.color[0] != nullptr)
        m_Applied.color[0]->shouldDiscard = false;
    if (m_Applied.depth != nullptr)
        m_Applied.depth->shouldDiscard = false;

    m_Requested = setup;
    m_RequestedApplied = false;
    return true;
}

void RenderSurfacesGLES20::ApplyRequested()
{
    // Without a current context (the empty dispatch table) there is nothing to bind into; the setup stays
    // pending for the next call that has one.
    if (m_RequestedApplied || GetGL().glBindFramebuffer == nullptr)
        return;
    // Set before the work below, so a nested call made while the device clears or sets a texture
    // returns at once instead of starting the switch again.
    m_RequestedApplied = true;
    // Kept for the mipmap step at the end, since the next statement overwrites m_Applied.
    RenderSurfaceGLES20* previousColor = m_Applied.color[0];
    m_Applied = m_Requested;
    CaptureDefaultFramebuffer();
    BindFramebuffer(GetOrCreateFramebuffer(m_Applied));
    const GLDispatchTable& gl = GetGL();
    // SetViewport and SetScissorRect only store their values while a switch is pending, so the
    // stored rectangles are sent now that the right framebuffer is bound.
    gl.glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    gl.glScissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);

    RenderSurfaceGLES20* color = m_Applied.color[0];
    RenderSurfaceGLES20* depth = m_Applied.depth;
    // Clear marks set by BeginFrame or DiscardContents are carried out on first use of the surface
    // and then dropped, so returning to the target later in the frame keeps its contents.
    const bool clearColor = color != nullptr && color->shouldClear;
    const bool clearDepth = depth != nullptr && depth->shouldClear;
    if (clearColor || clearDepth)
        ClearContents(clearColor, clearDepth);
    if (color != nullptr)
        color->shouldClear = false;
    if (depth != nullptr)
        depth->shouldClear = false;

    // Lower mip levels are rebuilt once rendering has moved on to another color target, when level
    // 0 is finished. Both flags must be present, and texture identifier 0 is skipped because there
    // is nothing to build.
    if (previousColor != nullptr && previousColor != color &&
        (previousColor->flags & (kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips)) ==
            (kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips) &&
        previousColor->textureID != 0)
    {
        m_Device.SetTexture(kShaderFragment, 0, 0, previousColor->textureID, previousColor->dimension, 0.0f);
        gl.glGenerateMipmap(previousColor->dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
}

// The rectangle is always stored but reaches GL only if no switch is pending; otherwise it would
// change the viewport while the old target is still bound, and ApplyRequested sends it instead.
void RenderSurfacesGLES20::SetViewport(const int rect[4])
{
    std::copy(rect, rect + 4, m_Viewport);
    if (m_RequestedApplied)
        GetGL().glViewport(rect[0], rect[1], rect[2], rect[3]);
}

void RenderSurfacesGLES20::SetScissorRect(const int rect[4])
{
    std::copy(rect, rect + 4, m_Scissor);
    if (m_RequestedApplied)
        GetGL().glScissor(rect[0], rect[1], rect[2], rect[3]);
}

void RenderSurfacesGLES20::CaptureDefaultFramebuffer()
{
    // Runs once per context and does nothing while the dispatch table is empty, leaving the flag
    // unset so that a later call can still capture.
    if (m_DefaultFramebufferCaptured || GetGL().glGetIntegerv == nullptr)
        return;
    m_DefaultFramebufferCaptured = true;
    m_DefaultFramebuffer = CurrentFramebuffer();
    // Replaces the initial mapping to 0: on platforms such as iOS the screen is drawn through a
    // framebuffer object with a nonzero name.
    m_Framebuffers[MakeBackBufferSetup()] = m_DefaultFramebuffer;
    m_Device.QueryBackBufferDepthFormat();
}

// Reports the format of the requested color target, even if it is not bound yet, or 0 when that
// slot is empty.
int RenderSurfacesGLES20::GetDefaultFormat() const
{
    const RenderSurfaceGLES20* color = m_Requested.color[0];
    if (color == nullptr)
        return 0;
    return color->format;
}

// ---- Discard and clear -------------------------------------------------------------------------------------

void RenderSurfacesGLES20::DiscardAttachments(bool color, bool depth, uint32_t target)
{
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    if (!GetGraphicsCaps().hasDiscardFramebuffer || ext.glDiscardFramebufferEXT == nullptr)
        return;
    // The extension names the buffers of framebuffer 0 differently from attachments of a
    // framebuffer object. A back buffer that lives in a nonzero framebuffer therefore still uses
    // the attachment names.
    const bool screen = m_Applied.color[0] != nullptr && m_Applied.color[0]->backBuffer && CurrentFramebuffer() == 0;
    // Three entries are enough: one for color, and two for depth, which always takes stencil with
    // it.
    GLenum names[3];
    int count = 0;
    if (color)
        names[count++] = screen ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    if (depth)
    {
        names[count++] = screen ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        names[count++] = screen ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        ext.glDiscardFramebufferEXT(target, count, names);
}

// Clears to opaque black, depth 1 and stencil 0, and only on devices that ask for it. The clear
// hits the bound framebuffer, so ApplyRequested calls it after binding.
void RenderSurfacesGLES20::ClearContents(bool color, bool depth)
{
    if (!GetGraphicsCaps().clearAtFrameStart)
        return;
    uint32_t flags = 0;
    if (color)
        flags |= kGfxClearColor;
    if (depth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    m_Device.Clear(flags, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}

// Sets marks and makes no GL call. The discard mark is given only to a surface that is currently
// requested and is acted on when that setup is left or resolved; the clear mark waits until the
// surface is next applied. For color, only slot 0 counts as requested.
void RenderSurfacesGLES20::DiscardContents(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES20* surface = AsGLES20(handle);
    if (surface == nullptr)
        return;
    const GfxCapabilities& caps = GetGraphicsCaps();
    const bool requested = surface->colorSurface ? surface == m_Requested.color[0] : surface == m_Requested.depth;
    if (caps.hasDiscardFramebuffer && requested)
        surface->shouldDiscard = true;
    surface->shouldClear = caps.clearAtFrameStart;
}

// ---- Frames ------------------------------------------------------------------------------------------------

void RenderSurfacesGLES20::BeginFrame()
{
    // The clear marks take effect in ApplyRequested, which is why the request is made pending even
    // when the back buffer is already bound.
    m_BackBufferColor.shouldClear = true;
    m_BackBufferDepth.shouldClear = true;
    m_Requested = MakeBackBufferSetup();
    m_RequestedApplied = false;
}

// Depth and stencil of the back buffer are not needed after the frame, and discarding them spares
// tile-based GPUs the write to memory. Color is kept because it is about to be shown.
void RenderSurfacesGLES20::EndFrame()
{
    if (m_Applied.depth == &m_BackBufferDepth && GetGL().glGetIntegerv != nullptr)
        DiscardAttachments(false, true, GL_FRAMEBUFFER);
}

// Drops the cached names without deleting them in GL. The back buffer keeps its last known name
// until the cleared flag lets the next capture read it again.
void RenderSurfacesGLES20::ForgetFramebuffers()
{
    m_Framebuffers.clear();
    m_DefaultFramebufferCaptured = false;
    m_Framebuffers[MakeBackBufferSetup()] = m_DefaultFramebuffer;
}

// ---- Destruction -------------------------------------------------------------------------------------------

void RenderSurfacesGLES20::DestroySurfaceObjects(RenderSurfaceGLES20*& surface)
{
    // Releases the GL objects and the record, and nulls the caller's pointer through the
    // reference. The cache and both target setups are cleaned before the record is deleted, since
    // they refer to it by address.
    const GLDispatchTable& gl = GetGL();
    if (surface->textureID != 0)
        m_Device.DeleteTexture(surface->textureID);

    const uint32_t bound = CurrentFramebuffer();
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!it->first.Holds(surface))
        {
            ++it;
            continue;
        }
        // Attachments are removed before the framebuffer is deleted, and the earlier binding is
        // restored unless it was this very framebuffer, in which case 0 is bound. A cached name of
        // 0 belongs to the window system, so only its entry is erased.
        GLuint framebuffer = it->second;
        if (framebuffer != 0)
        {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            for (int i = 0; i < it->first.colorCount && i < 4; ++i)
                gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, bound == framebuffer ? 0 : bound);
            gl.glDeleteFramebuffers(1, &framebuffer);
        }
        it = m_Framebuffers.erase(it);
    }

    if (m_Requested.Holds(surface))
    {
        ReportMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, "", 0,
                      kModeError);
        // The back buffer becomes requested and applied in one step, and is bound directly because
        // no switch remains pending. The cache was purged above, so the lookup cannot return a
        // framebuffer that was just deleted.
        m_Requested = MakeBackBufferSetup();
        m_Applied = m_Requested;
        m_RequestedApplied = true;
        BindFramebuffer(GetOrCreateFramebuffer(m_Requested));
    }
    else if (m_Applied.Holds(surface))
    {
        // The surface is still bound but another one is already requested. m_Applied is replaced
        // first, so ApplyRequested does not take the dying surface as the previous color and try
        // to build mipmaps for it.
        m_Applied = MakeBackBufferSetup();
        m_RequestedApplied = false;
        ApplyRequested();
    }

    if (surface->renderbuffer != 0)
        gl.glDeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
    --m_LiveSurfaces;
    surface = nullptr;
}

// Refuses null handles and back buffer records and then leaves the handle as it was; on success
// the handle is nulled.
bool RenderSurfacesGLES20::DestroySurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* surface = AsGLES20(handle);
    if (surface == nullptr || surface->backBuffer)
        return false;
    DestroySurfaceObjects(surface);
    handle = nullptr;
    return true;
}

// ---- Resolve and grab --------------------------------------------------------------------------------------

bool RenderSurfacesGLES20::ResolveInto(RenderSurfaceGLES20* destination)
{
    // Resolves the currently bound framebuffer into the destination. Callers that need the earlier
    // binding save it first, because the draw and read bindings are changed here.
    if (!ResolveAvailable())
        return false;
    const GLDispatchTable& gl = GetGL();
    // A pending depth discard is carried out now, while the multisampled framebuffer is still
    // bound, and its mark is spent so that SetRenderTargets does not repeat it.
    if (m_Applied.depth != nullptr && m_Applied.depth->shouldDiscard)
    {
        DiscardAttachments(false, true, GL_FRAMEBUFFER);
        m_Applied.depth->shouldDiscard = false;
    }
    // Must be read before the next statement, since building the destination's framebuffer for the
    // first time binds it.
    const uint32_t source = CurrentFramebuffer();
    const uint32_t target = GetOrCreateFramebuffer(MakeSetup(destination, nullptr));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, target);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, source);
    GetGlesExtensionFunctions().glResolveMultisampleFramebufferAPPLE();
    DiscardAttachments(true, false, GL_FRAMEBUFFER);
    if (m_Applied.color[0] != nullptr)
        m_Applied.color[0]->shouldDiscard = false;
    return true;
}

void RenderSurfacesGLES20::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES20* source = AsGLES20(sourceHandle);
    RenderSurfaceGLES20* destination = AsGLES20(destinationHandle);
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        ReportMessage("RenderTexture: Resolving non-color surfaces.", 0, "", 0, kModeWarning);
        return;
    }
    // The destination needs a GL texture to receive the result, and the source has to be backed by
    // a renderbuffer.
    if (GetTextureIdMap().FindName(destination->textureID) == 0 || source->renderbuffer == 0)
    {
        ReportMessage("RenderTexture: Resolving NULL buffers.", 0, "", 0, kModeWarning);
        return;
    }
    ResolveInto(destination);
}

RenderSurfaceGLES20* RenderSurfacesGLES20::CreateTemporaryResolveSurface()
{
    // Returns null when the requested target is not multisampled or cannot be resolved; callers
    // then read straight from the bound framebuffer. Otherwise the temporary's framebuffer is left
    // bound as the source for reading.
    RenderSurfaceGLES20* requested = m_Requested.color[0];
    if (requested == nullptr || requested->samples <= 1 || !ResolveAvailable())
        return nullptr;
    RenderSurfaceGLES20* temporary =
        CreateColorSurface(m_Device.CreateTextureID(), requested->width, requested->height, 1, 2, requested->format, 0);
    if (temporary == nullptr)
        return nullptr;
    ResolveInto(temporary);
    BindFramebuffer(GetOrCreateFramebuffer(MakeSetup(temporary, nullptr)));
    return temporary;
}

// Pending targets are applied first, so the saved framebuffer is the one the caller means to read.
// Each call is paired with EndColorReadBack, which restores that binding and frees the temporary.
RenderSurfacesGLES20::ColorReadBack RenderSurfacesGLES20::BeginColorReadBack()
{
    ApplyRequested();
    ColorReadBack readBack;
    readBack.boundFramebuffer = CurrentFramebuffer();
    readBack.temporary = CreateTemporaryResolveSurface();
    return readBack;
}

void RenderSurfacesGLES20::EndColorReadBack(ColorReadBack& readBack)
{
    if (readBack.temporary == nullptr)
        return;
    // The binding is restored before the temporary is destroyed, because DestroySurfaceObjects
    // saves the current binding and would fall back to 0 if the temporary's framebuffer were still
    // bound. It also nulls readBack.temporary, so a second call does nothing.
    BindFramebuffer(readBack.boundFramebuffer);
    DestroySurfaceObjects(readBack.temporary);
}

void RenderSurfacesGLES20::GrabIntoRenderTexture(RenderSurfaceHandle handle, int x, int y, int width, int height)
{
    RenderSurfaceGLES20* surface = AsGLES20(handle);
    if (surface == nullptr || surface->backBuffer)
        return;
    const GLDispatchTable& gl = GetGL();
    const uint32_t bound = CurrentFramebuffer();
    RenderSurfaceGLES20* temporary = nullptr;
    const RenderSurfaceGLES20* requested = m_Requested.color[0];
    if (requested != nullptr && requested->samples > 1 && ResolveAvailable())
    {
        // A grab of the whole target can be resolved directly into the destination. For a 1024x768
        // target, a grab of 1024x768 at 0,0 takes this path, while 512x768 goes through a
        // temporary because a resolve cannot pick a region.
        if (x == 0 && y == 0 && width == requested->width && height == requested->height)
        {
            ResolveInto(surface);
            BindFramebuffer(bound);
            return;
        }
        temporary = CreateTemporaryResolveSurface();
    }
    m_Device.SetTexture(kShaderFragment, 0, 0, surface->textureID, 2, 0.0f);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Copies from the bound framebuffer, which is the resolved temporary if one was made, into the
    // lower left corner of level 0.
    gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    if (temporary != nullptr)
    {
        BindFramebuffer(bound);
        DestroySurfaceObjects(temporary);
    }
}

// ---- The shell's entry points ------------------------------------------------------------------------------

RenderSurfaceGLES20* RenderSurfacesGLES20::ResetExternalSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                                uint32_t renderbuffer, int width, int height,
                                                                int samples, bool isBackBuffer)
{
    // An existing record is reset in place, so handles the shell already holds stay valid. The old
    // texture is only dropped from the identifier map and not deleted in GL, because the shell
    // owns it.
    RenderSurfaceGLES20* surface = AsGLES20(existing);
    if (surface == nullptr)
    {
        surface = new RenderSurfaceGLES20;
        ++m_LiveSurfaces;
    }
    else if (surface->textureID != 0)
        GetTextureIdMap().Erase(surface->textureID); // the updated record gets a new identifier below
    *surface = RenderSurfaceGLES20();
    // The foreign GL name is registered under a fresh identifier, which lets
    // GetOrCreateFramebuffer find it like a texture made here. With name 0 the surface relies on
    // its renderbuffer.
    if (textureName != 0)
    {
        surface->textureID = m_Device.CreateTextureID();
        GetTextureIdMap().Set(surface->textureID, textureName);
    }
    surface->width = width;
    surface->height = height;
    surface->samples = ClampSamples(samples);
    surface->backBuffer = isBackBuffer;
    surface->renderbuffer = renderbuffer;
    return surface;
}

RenderSurfaceGLES20* RenderSurfacesGLES20::CreateExternalColorSurface(RenderSurfaceHandle existing,
                                                                      uint32_t textureName, uint32_t renderbuffer,
                                                                      int width, int height, bool use32bitColor,
                                                                      int samples, bool isBackBuffer)
{
    RenderSurfaceGLES20* surface =
        ResetExternalSurface(existing, textureName, renderbuffer, width, height, samples, isBackBuffer);
    surface->colorSurface = true;
    surface->format = use32bitColor ? kRTFormatARGB32Number : kRTFormatRGB565;
    surface->dimension = 2;
    return surface;
}

RenderSurfaceGLES20* RenderSurfacesGLES20::CreateExternalDepthSurface(RenderSurfaceHandle existing,
                                                                      uint32_t textureName, uint32_t renderbuffer,
                                                                      int width, int height, bool use24bitDepth,
                                                                      int samples, bool isBackBuffer)
{
    RenderSurfaceGLES20* surface =
        ResetExternalSurface(existing, textureName, renderbuffer, width, height, samples, isBackBuffer);
    surface->format = use24bitDepth ? kDepthFormat24 : kDepthFormat16;
    // Stencil is reported only if the 24-bit buffer can be the packed format; otherwise no stencil
    // attachment is made for it.
    surface->hasStencil = use24bitDepth && GetGraphicsCaps().hasPackedDepthStencil;
    return surface;
}

void RenderSurfacesGLES20::DestroyExternalSurface(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES20* surface = AsGLES20(handle);
    if (surface == nullptr)
        return;
    // The shell deletes its GL objects; cached framebuffers of the pair are forgotten (their names are the
    // shell's) and the targets stop naming the record.
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
        it = it->first.Holds(surface) ? m_Framebuffers.erase(it) : std::next(it);
    // The back buffer is requested but left pending, so GL is not touched until the next
    // ApplyRequested. m_Applied is corrected separately, since the two setups can differ.
    if (m_Requested.Holds(surface))
    {
        m_Requested = MakeBackBufferSetup();
        m_RequestedApplied = false;
    }
    if (m_Applied.Holds(surface))
        m_Applied = MakeBackBufferSetup();
    if (surface->textureID != 0)
        GetTextureIdMap().Erase(surface->textureID);
    delete surface;
    --m_LiveSurfaces;
}

void RenderSurfacesGLES20::SetExternalFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                                  uint32_t framebuffer)
{
    // Registers the shell's framebuffer for this pair, so a later lookup returns it instead of
    // building one. Null handles map to the placeholders, and an earlier entry for the same pair
    // is replaced.
    m_Framebuffers[MakeSetup(AsGLES20(color), AsGLES20(depth))] = framebuffer;
}

void RenderSurfacesGLES20::SetBackBufferFromExternal(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES20* color = AsGLES20(colorHandle);
    RenderSurfaceGLES20* depth = AsGLES20(depthHandle);
    // Looked up with the shell's own records, so a name given through SetExternalFramebuffer is
    // found; if there is none, a framebuffer is built from the pair.
    const uint32_t framebuffer = GetOrCreateFramebuffer(MakeSetup(color, depth));
    // The contents are copied into the member records, so the back buffer setup keeps its
    // addresses while taking on the new size, format and GL names. A null handle leaves the old
    // record in place.
    if (color != nullptr)
        m_BackBufferColor = *color;
    if (depth != nullptr)
        m_BackBufferDepth = *depth;
    m_BackBufferColor.backBuffer = true;
    m_BackBufferColor.colorSurface = true;
    m_BackBufferDepth.backBuffer = true;
    // The back buffer's framebuffer changes: earlier setups built over the old screen buffers are stale.
    m_Framebuffers[MakeBackBufferSetup()] = framebuffer;
    // Marked as captured so that CaptureDefaultFramebuffer does not overwrite this name with
    // whatever happens to be bound at its next call.
    m_DefaultFramebuffer = framebuffer;
    m_DefaultFramebufferCaptured = true;
    m_BackBufferColor.shouldClear = true;
    m_BackBufferDepth.shouldClear = true;
    m_Requested = MakeBackBufferSetup();
    m_RequestedApplied = false;
}
