/*
 * Makes the shell's GL context current, and brings finished frames from the layer's drawable into
 * the window's framebuffer, name 0, to present them. Where GL allows, AllocateStorage backs the
 * bound renderbuffer with a texture through an EGL image, and a present draws that texture as a
 * quad; otherwise it blits the renderbuffer. A frame the engine drew straight into the window
 * needs neither. PreparePresent issues the same kind of draw or blit without presenting. The
 * storage texture, image, renderbuffer name and size form one record, valid while the texture name
 * is not 0.
 */
#include "Classes/Zorva/ShellGLESContext.h"

#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Platform/Clock/Clock.h"
#include "Platform/GLES/GLShaderBuild.h"
#include "Platform/Shell/ViewCompositor.h"

#include <cstddef>

ShellGLESContext::ShellGLESContext(shell::GLContext& context) : GLESContext(context.GetAPILevel()), m_Context(context)
{
}

bool ShellGLESContext::MakeCurrentNative()
{
    // Another display's context may have been made current behind the shell's back: forget the shell's
    // record first, so the switch really happens.
    shell::ClearCurrentGLContext(&m_Context);
    return m_Context.MakeCurrent();
}

namespace
{
// The scratch side for a drawable side: one pixel for a power of two, three (no power of two) otherwise.
GLint ScratchSide(GLint side)
{
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0 and gives 1, while
    // 1080 & 1079 is not 0 and gives 3, the smallest side that is no power of two. Callers pass
    // only sides above 0.
    if ((side & (side - 1)) == 0)
        return 1;
    return side < 3 ? side : 3;
}

// The draw of the storage's texture: a quad over the whole viewport from the vertex index, each pixel the
// texel under it (the texture is the window's size), so the window gets the frame's pixels unchanged.
const char* const kDrawVertexShader = "#version 300 es\n"
                                      "void main()\n"
                                      "{\n"
                                      "    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
                                      "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
                                      "}\n";
// The fragment position lies at pixel centres, so the cast to integers drops the half: the pixel
// at (10.5, 20.5) reads texel (10, 20). texelFetch does no filtering and takes no normalised
// coordinates.
const char* const kDrawFragmentShader = "#version 300 es\n"
                                        "precision highp float;\n"
                                        "uniform highp sampler2D u_frame;\n"
                                        "out vec4 o_colour;\n"
                                        "void main() { o_colour = texelFetch(u_frame, ivec2(gl_FragCoord.xy), 0); }\n";

// The switches that would change what the draw writes, put back as they were after it.
constexpr GLenum kDrawCapabilities[] = {GL_BLEND,
                                        GL_DEPTH_TEST,
                                        GL_SCISSOR_TEST,
                                        GL_CULL_FACE,
                                        GL_STENCIL_TEST,
                                        GL_POLYGON_OFFSET_FILL,
                                        GL_SAMPLE_ALPHA_TO_COVERAGE,
                                        GL_SAMPLE_COVERAGE,
                                        GL_RASTERIZER_DISCARD,
                                        GL_DITHER};
// Also sizes the saved array in DrawState, so a switch added to the list is saved, disabled and
// restored without further changes.
constexpr size_t kDrawCapabilityCount = sizeof(kDrawCapabilities) / sizeof(kDrawCapabilities[0]);

// The state the draw changes, as it was before.
struct DrawState
{
    GLint drawFramebuffer = 0, program = 0, vertexArray = 0, activeTexture = 0, texture = 0, sampler = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean enabled[kDrawCapabilityCount] = {};

    void Save(const GLDispatchTable& gl)
    {
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        // Read before the switch to unit 0, or the caller's active unit would be lost. The texture
        // and sampler bindings queried after the switch are those of unit 0, the only unit the
        // draw touches.
        gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        gl.glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        for (size_t i = 0; i < kDrawCapabilityCount; ++i)
            enabled[i] = gl.glIsEnabled(kDrawCapabilities[i]);
    }

    // Everything but the draw framebuffer, which the callers set as they need.
    void Restore(const GLDispatchTable& gl) const
    {
        // Only enables: DrawStorage has disabled the whole list by now, so a switch that was off
        // before is already right.
        for (size_t i = 0; i < kDrawCapabilityCount; ++i)
            if (enabled[i])
                gl.glEnable(kDrawCapabilities[i]);
        gl.glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.glBindSampler(0, static_cast<GLuint>(sampler));
        // Has to come before the active unit is put back, because the saved texture belongs to
        // unit 0, which is still active here.
        gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        gl.glActiveTexture(static_cast<GLenum>(activeTexture));
        gl.glBindVertexArray(static_cast<GLuint>(vertexArray));
        gl.glUseProgram(static_cast<GLuint>(program));
    }
};
} // namespace

ShellWindowPresenter::~ShellWindowPresenter()
{
    // The GL objects go with the context when it is not current any more.
    if (m_Context.IsCurrent())
    {
        const GLDispatchTable& gl = m_Context.GetDispatch();
        if (m_DrawProgram != 0)
            gl.glDeleteProgram(m_DrawProgram);
        if (m_DrawVertexArray != 0)
            gl.glDeleteVertexArrays(1, &m_DrawVertexArray);
        if (m_StorageTexture != 0)
            gl.glDeleteTextures(1, &m_StorageTexture);
    }
    // An EGL image belongs to the display and not to a context, so it is destroyed even when the
    // context is not current.
    DestroyTextureImage(m_StorageImage);
}

// Works on the renderbuffer bound at the call, so the caller binds it first. False means that no
// texture backs it, and a present then takes the blit.
bool ShellWindowPresenter::AllocateStorage(GLLayer& layer, GLESContext& context)
{
    const GLDispatchTable& gl = context.GetDispatch();
    const GLsizei width = static_cast<GLsizei>(layer.GetDrawableWidth());
    const GLsizei height = static_cast<GLsizei>(layer.GetDrawableHeight());
    GLint renderbuffer = 0;
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    // Storage given before goes first: its renderbuffer is being given other storage, or another one is.
    if (m_StorageTexture != 0)
    {
        gl.glDeleteTextures(1, &m_StorageTexture);
        DestroyTextureImage(m_StorageImage);
        // Cleared before the checks below, so that a refusal leaves no record of storage that is
        // gone.
        m_StorageTexture = 0;
        m_StorageRenderbuffer = 0;
    }
    // Level 3 is needed for the draw's shaders and for immutable texture storage. The texture is
    // always RGBA8, so a drawable of another format is refused, as are an empty size and a call
    // with no renderbuffer bound.
    if (context.GetApiLevel() < 3 || !layer.GetDrawableProperties().rgba8 || width <= 0 || height <= 0 ||
        renderbuffer == 0 || gl.glTexStorage2D == nullptr || !CanCreateCurrentContextTextureImages())
        return false;
    GLint boundTexture = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The new texture was bound on whichever unit is active, so the caller's texture goes back
    // there.
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    EGLTextureImage image = CreateCurrentContextTextureImage(texture);
    // The order matters: the image must exist before the renderbuffer can take it as storage. The
    // error query comes last and also catches a failed glTexStorage2D, which gives no other sign.
    if (image && SetBoundRenderbufferStorageFromImage(image) && gl.glGetError() == GL_NO_ERROR)
    {
        // The record is written only after every step succeeded, so a texture name other than 0
        // vouches for the other fields.
        m_StorageRenderbuffer = static_cast<uint32_t>(renderbuffer);
        m_StorageTexture = texture;
        m_StorageImage = image;
        m_StorageWidth = width;
        m_StorageHeight = height;
        return true;
    }
    DestroyTextureImage(image);
    gl.glDeleteTextures(1, &texture);
    return false;
}

void ShellWindowPresenter::ReleaseStorage(GLLayer& layer, GLESContext& context)
{
    (void)layer;
    const GLDispatchTable& gl = context.GetDispatch();
    GLint renderbuffer = 0;
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    // Storage is released only through its own renderbuffer: with another one bound, the record
    // belongs to someone else's storage and stays. AllocateStorage, by contrast, drops the old
    // storage whatever is bound.
    if (m_StorageTexture == 0 || static_cast<uint32_t>(renderbuffer) != m_StorageRenderbuffer)
        return;
    gl.glDeleteTextures(1, &m_StorageTexture);
    DestroyTextureImage(m_StorageImage);
    m_StorageTexture = 0;
    m_StorageRenderbuffer = 0;
}

bool ShellWindowPresenter::WindowFramebufferMatches(const GLDispatchTable& gl)
{
    // The window's format is asked for once and the answer kept, so later calls cause no GL
    // queries or binding changes.
    if (m_WindowFormat != WindowFormat::kUnknown)
        return m_WindowFormat == WindowFormat::kMatches;
    GLint drawBinding = 0;
    GLint readBinding = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    // The bit counts describe the framebuffer that is bound, so the window's has to be bound while
    // they are read. This call replaces both the draw and the read binding, hence the two saved
    // names.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    struct Size
    {
        GLenum name;
        GLint wanted;
    };
    bool matches = true;
    for (const Size size : {Size{GL_RED_BITS, 8}, Size{GL_GREEN_BITS, 8}, Size{GL_BLUE_BITS, 8}, Size{GL_ALPHA_BITS, 8},
                            Size{GL_DEPTH_BITS, 24}, Size{GL_STENCIL_BITS, 8}, Size{GL_SAMPLE_BUFFERS, 0}})
    {
        // A query that fails leaves the value untouched, and -1 equals none of the wanted numbers,
        // so it counts as a mismatch. The comparison is exact: a window with 10 red bits, 16 depth
        // bits or a sample buffer differs.
        GLint value = -1;
        gl.glGetIntegerv(size.name, &value);
        matches = matches && value == size.wanted;
    }
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    m_WindowFormat = matches ? WindowFormat::kMatches : WindowFormat::kDiffers;
    return matches;
}

// Decides whether the engine may skip the system framebuffer. The context must wrap this
// presenter's own shell context and be current, since the format check issues GL calls. Sizes are
// compared on each call and only the format is remembered, so a resize can change the answer: a
// 1280x720 drawable in a 1920x1080 window needs scaling and is refused.
bool ShellWindowPresenter::CanDrawIntoWindow(const GLLayer& layer, GLESContext& context)
{
    const auto* shellContext = dynamic_cast<const ShellGLESContext*>(&context);
    if (!m_DrawingIntoWindowAllowed || shellContext == nullptr || &shellContext->GetShellContext() != &m_Context ||
        context.GetApiLevel() < 3 || !m_Context.IsCurrent() || !layer.GetDrawableProperties().rgba8 ||
        static_cast<int>(layer.GetDrawableWidth()) != m_Context.GetWidth() ||
        static_cast<int>(layer.GetDrawableHeight()) != m_Context.GetHeight())
        return false;
    return WindowFramebufferMatches(context.GetDispatch());
}

bool ShellWindowPresenter::BuildDraw(const GLDispatchTable& gl)
{
    if (m_DrawProgram != 0)
        return true;
    // A failed build is remembered, so the shaders are not compiled again for each frame.
    if (m_DrawUnavailable || gl.glBindVertexArray == nullptr || gl.glBindSampler == nullptr)
        return false;
    const GLuint program = BuildGLProgram(gl, kDrawVertexShader, kDrawFragmentShader);
    if (program == 0)
    {
        m_DrawUnavailable = true;
        return false;
    }
    // The sampler uniform starts at unit 0, where the draw binds the texture.
    gl.glGenVertexArrays(1, &m_DrawVertexArray);
    // Set last, because a program name other than 0 is what tells later calls that the vertex
    // array exists too.
    m_DrawProgram = program;
    return true;
}

bool ShellWindowPresenter::DrawStorage(const GLDispatchTable& gl)
{
    // Fails before any GL state is touched, so the callers can go on to the blit.
    if (!BuildDraw(gl))
        return false;
    DrawState saved;
    saved.Save(gl);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    for (GLenum capability : kDrawCapabilities)
        gl.glDisable(capability);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The callers have checked that the storage has the window's size. The shader relies on it, as
    // a pixel outside the texture would have no texel to fetch.
    gl.glViewport(0, 0, m_StorageWidth, m_StorageHeight);
    gl.glUseProgram(m_DrawProgram);
    // This vertex array has no attributes enabled, which keeps the engine's vertex setup out of
    // the draw.
    gl.glBindVertexArray(m_DrawVertexArray);
    gl.glBindTexture(GL_TEXTURE_2D, m_StorageTexture);
    // A sampler object bound to the unit would override the texture's own parameters; 0 removes
    // it.
    gl.glBindSampler(0, 0);
    // Indices 0 to 3 become the clip corners (-1, -1), (1, -1), (-1, 1) and (1, 1), a strip of two
    // triangles that covers the viewport without a vertex buffer.
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    saved.Restore(gl);
    // PreparePresent depends on this to leave the caller's binding as it was; PresentRenderbuffer
    // binds 0 again itself.
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(saved.drawFramebuffer));
    return true;
}

// Issues the draw or blit a present would use, but presents nothing and puts the changed bindings
// back.
void ShellWindowPresenter::PreparePresent(GLLayer& layer, GLESContext& context)
{
    const GLDispatchTable& gl = context.GetDispatch();
    const GLint width = static_cast<GLint>(layer.GetDrawableWidth());
    const GLint height = static_cast<GLint>(layer.GetDrawableHeight());
    // Frames drawn into the window are presented without a draw or a blit.
    if (width <= 0 || height <= 0 || layer.IsDrawnIntoWindow())
        return;
    const bool unscaled = width == m_Context.GetWidth() && height == m_Context.GetHeight();
    // DrawStorage stands last, so nothing is drawn unless the sizes agree. When it answers false,
    // control falls through to the blit.
    if (unscaled && m_StorageTexture != 0 && m_StorageWidth == width && m_StorageHeight == height && DrawStorage(gl))
    {
        CheckGLError(__FILE__, __LINE__);
        return;
    }
    if (gl.glBlitFramebuffer == nullptr)
        return;
    GLint readBinding = 0;
    GLint drawBinding = 0;
    GLint renderbufferBinding = 0;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferBinding);
    GLuint scratch = 0;
    GLuint readFramebuffer = 0;
    gl.glGenRenderbuffers(1, &scratch);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, scratch);
    // An unscaled blit stays one to one at any size, so a few pixels do: 1024x600 becomes 1x3. A
    // scaled one keeps the full sizes, so 1280x720 to 1920x1080 has the same ratio as the
    // present's blit.
    const GLint scratchWidth = unscaled ? ScratchSide(width) : width;
    const GLint scratchHeight = unscaled ? ScratchSide(height) : height;
    // Takes the drawable's colour format, so the blit has the same source and destination formats
    // as the one in BlitRenderbuffer.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, layer.GetDrawableProperties().rgba8 ? GL_RGBA8 : GL_RGB565, scratchWidth,
                             scratchHeight);
    gl.glGenFramebuffers(1, &readFramebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    gl.glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scratch);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Nothing was drawn into the scratch buffer, so the pixels copied here are undefined, and a
    // frame has to cover them before the window is presented.
    gl.glBlitFramebuffer(0, 0, scratchWidth, scratchHeight, 0, 0, unscaled ? scratchWidth : m_Context.GetWidth(),
                         unscaled ? scratchHeight : m_Context.GetHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The old bindings return before the deletes, because deleting a bound object would reset its
    // binding to 0.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbufferBinding));
    gl.glDeleteFramebuffers(1, &readFramebuffer);
    gl.glDeleteRenderbuffers(1, &scratch);
    CheckGLError(__FILE__, __LINE__);
}

// Tries three ways in order: present what is already in the window, draw the storage texture, or
// blit. Whenever it answers true, framebuffer 0 has been bound in place of the caller's, so the
// caller must bind its own again before drawing off screen.
bool ShellWindowPresenter::PresentRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer)
{
    const GLDispatchTable& gl = context.GetDispatch();
    // The engine drew the frame into the window's framebuffer: it only needs presenting.
    if (layer.IsDrawnIntoWindow())
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        CheckGLError(__FILE__, __LINE__);
        PresentWithOverlays();
        return true;
    }
    const bool unscaled = static_cast<int>(layer.GetDrawableWidth()) == m_Context.GetWidth() &&
                          static_cast<int>(layer.GetDrawableHeight()) == m_Context.GetHeight();
    // The texture holds the frame only if this renderbuffer is the one it backs; any other is
    // blitted. The storage size is compared as well, since the drawable or window may have changed
    // after the allocation.
    if (unscaled && m_StorageTexture != 0 && renderbuffer == m_StorageRenderbuffer &&
        m_StorageWidth == m_Context.GetWidth() && m_StorageHeight == m_Context.GetHeight() && DrawStorage(gl))
    {
        // DrawStorage has put the earlier draw framebuffer back, so the window's must be bound
        // again for the overlays.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        CheckGLError(__FILE__, __LINE__);
        PresentWithOverlays();
        return true;
    }
    return BlitRenderbuffer(layer, context, renderbuffer);
}

// Expects the whole frame in framebuffer 0 and that framebuffer bound; each present path sees to
// both before calling. Overlays drawn earlier would be covered by the frame.
void ShellWindowPresenter::PresentWithOverlays()
{
    // Drawn after the frame reached the window's framebuffer (0), which the draw leaves bound.
    if (m_OverlayWindow != nullptr)
        shell::DrawWindowOverlays(m_Context, *m_OverlayWindow, GetTimeSinceStartup(), false);
    m_Context.Present();
}

bool ShellWindowPresenter::BlitRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer)
{
    const GLDispatchTable& gl = context.GetDispatch();
    // Without a blit function nothing is presented, and false tells the caller so.
    if (gl.glBlitFramebuffer == nullptr)
        return false;
    GLuint readFramebuffer = 0;
    gl.glGenFramebuffers(1, &readFramebuffer);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    CheckGLError(__FILE__, __LINE__);
    // A blit reads from a framebuffer, not from a renderbuffer, so a temporary one carries the
    // renderbuffer as its colour attachment.
    gl.glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    CheckGLError(__FILE__, __LINE__);
    // Stretches the drawable over the whole window: 1280x720 into 1920x1080 scales by 1.5 with
    // linear filtering. With equal sizes it copies the pixels one to one.
    gl.glBlitFramebuffer(0, 0, static_cast<GLint>(layer.GetDrawableWidth()),
                         static_cast<GLint>(layer.GetDrawableHeight()), 0, 0, m_Context.GetWidth(),
                         m_Context.GetHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    CheckGLError(__FILE__, __LINE__);
    // Binds the window's framebuffer for reading and drawing, which releases the temporary one
    // before its delete and sets the target for the overlays.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGLError(__FILE__, __LINE__);
    gl.glDeleteFramebuffers(1, &readFramebuffer);
    CheckGLError(__FILE__, __LINE__);
    PresentWithOverlays();
    return true;
}
