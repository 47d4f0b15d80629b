/*
 * Draws overlay views as textured, blended quads on top of whatever the GL drawable holds.
 * DrawWindowOverlays first asks Drawable whether there is work, records GL state in a SavedState,
 * sets its own, and lets a short-lived Drawer paint each view through Quad before Restore writes
 * the recorded values back. The Drawer has to be gone before Restore runs, because deleting its
 * objects changes bindings. PresentLaunchViews is the same path with a black clear first and a
 * present after.
 */
#include "Platform/Shell/ViewCompositor.h"

#include "Platform/GLES/GLShaderBuild.h"
#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cmath>
#include <cstdint>

namespace shell
{
namespace
{
// GLSL ES 1.00 runs on OpenGL ES 2 and 3 contexts alike. A white texture with a colour draws the spokes.
const char* const kVertexShader = "attribute vec2 a_position;\n"
                                  "attribute vec2 a_uv;\n"
                                  "varying vec2 v_uv;\n"
                                  "void main() { v_uv = a_uv; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
// With u_colour at all ones a texel passes through unchanged, so images and spokes share this one
// program.
const char* const kFragmentShader = "precision mediump float;\n"
                                    "uniform sampler2D u_texture;\n"
                                    "uniform vec4 u_colour;\n"
                                    "varying vec2 v_uv;\n"
                                    "void main() { gl_FragColor = texture2D(u_texture, v_uv) * u_colour; }\n";

// The GL state the drawing touches, as it was before.
struct SavedState
{
    // Held as GLint because glGetIntegerv writes that type; Restore casts them back to unsigned
    // names and enums.
    GLint framebuffer = 0, program = 0, activeTexture = 0, texture = 0, arrayBuffer = 0, elementBuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLboolean blend = GL_FALSE, depth = GL_FALSE, scissor = GL_FALSE, cull = GL_FALSE, stencil = GL_FALSE;
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLint unpackAlignment = 4;
    // Filled by DrawWindowOverlays right after Save, not by Save itself, and before Drawer::Begin
    // enables both attributes.
    GLint attribEnabled[2] = {0, 0};
    GLint vertexArray = 0;

    void Save(const GLDispatchTable& gl, bool hasVertexArrays)
    {
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // The active unit is read before unit 0 is selected, or GL_TEXTURE0 would be recorded in
        // its place. The texture binding read next is therefore unit 0's, the one unit the drawing
        // binds to.
        gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        // A level 2 context does not know this query and would raise a GL error; vertexArray then
        // stays 0 and is not used.
        if (hasVertexArrays)
            gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        gl.glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
        gl.glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
        gl.glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        gl.glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        gl.glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        blend = gl.glIsEnabled(GL_BLEND);
        depth = gl.glIsEnabled(GL_DEPTH_TEST);
        scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
        cull = gl.glIsEnabled(GL_CULL_FACE);
        stencil = gl.glIsEnabled(GL_STENCIL_TEST);
    }

    void Restore(const GLDispatchTable& gl, bool hasVertexArrays) const
    {
        const auto set = [&gl](GLenum cap, GLboolean on) { on ? gl.glEnable(cap) : gl.glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_SCISSOR_TEST, scissor);
        set(GL_CULL_FACE, cull);
        set(GL_STENCIL_TEST, stencil);
        gl.glBlendFuncSeparate(static_cast<GLenum>(blendSrcRGB), static_cast<GLenum>(blendDstRGB),
                               static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        gl.glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        gl.glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        // The vertex array comes back before the enable flags, since those flags belong to
        // whichever array is bound; in the other order they would be written to the default one.
        if (hasVertexArrays)
            gl.glBindVertexArray(static_cast<GLuint>(vertexArray));
        for (GLuint i = 0; i < 2; ++i)
            attribEnabled[i] ? gl.glEnableVertexAttribArray(i) : gl.glDisableVertexAttribArray(i);
        gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        // Unit 0 is still active here, so the saved texture returns to the unit it was read from;
        // only then is the former unit selected again.
        gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        gl.glActiveTexture(static_cast<GLenum>(activeTexture));
        // The Drawer deleted its program while it was current, which GL only marks for deletion;
        // switching away from it here lets GL free it.
        gl.glUseProgram(static_cast<GLuint>(program));
        gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
};

// Owns the program, vertex buffer and white texture for one drawing pass. Begin has to succeed
// before Image or Spinner is called, and the context must stay current until the destructor has
// run, since that also calls GL.
class Drawer
{
  public:
    Drawer(const GLDispatchTable& gl, int width, int height) : m_GL(gl), m_Width(width), m_Height(height) {}
    // Each name is tested for 0, so a Begin that stopped early frees just what it had made.
    ~Drawer()
    {
        if (m_Program != 0)
            m_GL.glDeleteProgram(m_Program);
        if (m_Buffer != 0)
            m_GL.glDeleteBuffers(1, &m_Buffer);
        if (m_White != 0)
            m_GL.glDeleteTextures(1, &m_White);
    }

    // Sets up everything that stays the same between quads: program, sampler, bound buffer and
    // attribute layout. Quad then only refills the buffer. The attribute pointers refer to the
    // buffer bound when they are set, so m_Buffer is bound first.
    bool Begin()
    {
        m_Program = BuildGLProgram(m_GL, kVertexShader, kFragmentShader, {{"a_position", 0}, {"a_uv", 1}});
        if (m_Program == 0)
            return false;
        m_GL.glUseProgram(m_Program);
        m_GL.glUniform1i(m_GL.glGetUniformLocation(m_Program, "u_texture"), 0);
        m_Colour = m_GL.glGetUniformLocation(m_Program, "u_colour");
        m_GL.glGenBuffers(1, &m_Buffer);
        m_GL.glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        m_GL.glEnableVertexAttribArray(0);
        m_GL.glEnableVertexAttribArray(1);
        // Four floats per vertex, 16 bytes apart: the position at byte 0 and the texture
        // coordinate at byte 8.
        m_GL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        m_GL.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                                   reinterpret_cast<const void*>(2 * sizeof(float)));
        const uint8_t white[4] = {255, 255, 255, 255};
        m_White = Upload(1, 1, white);
        return m_White != 0;
    }

    // Makes a texture from tightly packed RGBA rows and leaves it bound; the caller has to delete
    // it. GL copies the pixels during the call.
    GLuint Upload(int width, int height, const uint8_t* rgba)
    {
        GLuint texture = 0;
        m_GL.glGenTextures(1, &texture);
        m_GL.glBindTexture(GL_TEXTURE_2D, texture);
        // A larger alignment left by other code could make GL expect padding: a row 3 pixels wide
        // has 12 bytes, but with an alignment of 8 it would be read as 16.
        m_GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering from blending in the opposite edge, and OpenGL ES 2
        // needs it for textures whose sides are not powers of two.
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_GL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return texture;
    }

    // The image scaled to fill the rectangle (pixels from the top left), rows top to bottom.
    void Image(const RGBAImage& image, float x, float y, float width, float height)
    {
        const GLuint texture = Upload(image.width, image.height, image.pixels.data());
        // Corners go top left, top right, bottom left, bottom right, the order a triangle strip
        // needs. The first uploaded row is at v = 0, so the image's top row lands on the top edge.
        const float corners[4][2] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
        const float uvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
        Quad(corners, uvs, texture, 1.0f, 1.0f, 1.0f, 1.0f);
        // Deleting straight after the draw call is fine, because GL finishes commands already
        // issued with the texture.
        m_GL.glDeleteTextures(1, &texture);
    }

    // Twelve spokes round the centre, the leading one brightest, turning once a second.
    void Spinner(float cx, float cy, float side, int style, double seconds)
    {
        const float grey = style == 2 ? 0.5f : 1.0f;
        // Advances one spoke each twelfth of a second: at 2.3 seconds, 27.6 floors to 27, and 27 %
        // 12 makes spoke 3 the leading one.
        const int lead = static_cast<int>(std::floor(seconds * 12.0)) % 12;
        // Fractions of the side keep the ring inside its frame: for a side of 100 the spokes run
        // from 22 to 48 pixels off the centre and are 9 wide.
        const float inner = side * 0.22f;
        const float outer = side * 0.48f;
        const float half = side * 0.045f;
        for (int i = 0; i < 12; ++i)
        {
            // 0.5235988 is a twelfth of a full turn in radians. With y growing downwards, spoke 0
            // points up, (0, -1), and spoke 3 points right, (1, 0), so the order is clockwise.
            const float angle = static_cast<float>(i) * 0.5235988f;
            const float dx = std::sin(angle), dy = -std::cos(angle);
            // The spoke's direction turned by a right angle and cut to half its width, added and
            // subtracted to give both long sides.
            const float px = -dy * half, py = dx * half;
            const float corners[4][2] = {{cx + dx * inner - px, cy + dy * inner - py},
                                         {cx + dx * inner + px, cy + dy * inner + py},
                                         {cx + dx * outer - px, cy + dy * outer - py},
                                         {cx + dx * outer + px, cy + dy * outer + py}};
            const float uvs[4][2] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
            // Steps by which this spoke trails the leading one; adding 12 keeps the difference
            // from going negative. With lead 3, spoke 3 gives 0 and alpha 1, spoke 2 gives 1 and
            // about 0.93, and spoke 4 gives 11 and about 0.21. Dividing by 14 instead of 12 keeps
            // the faintest spoke visible.
            const int behind = (lead - i + 12) % 12;
            Quad(corners, uvs, m_White, grey, grey, grey, 1.0f - static_cast<float>(behind) / 14.0f);
        }
    }

  private:
    // Converts pixels from the top left into clip space, where y points up: in an 800 x 600
    // drawable, (200, 150) becomes (-0.5, 0.5). Relies on the program and buffer that Begin left
    // bound.
    void Quad(const float corners[4][2], const float uvs[4][2], GLuint texture, float r, float g, float b, float a)
    {
        float vertices[16];
        for (int i = 0; i < 4; ++i)
        {
            vertices[i * 4 + 0] = corners[i][0] / static_cast<float>(m_Width) * 2.0f - 1.0f;
            vertices[i * 4 + 1] = 1.0f - corners[i][1] / static_cast<float>(m_Height) * 2.0f;
            vertices[i * 4 + 2] = uvs[i][0];
            vertices[i * 4 + 3] = uvs[i][1];
        }
        m_GL.glBindTexture(GL_TEXTURE_2D, texture);
        // Replaces the whole buffer store, so quads already issued keep the vertices they were
        // drawn with.
        m_GL.glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
        m_GL.glUniform4f(m_Colour, r, g, b, a);
        m_GL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    const GLDispatchTable& m_GL;
    int m_Width;
    int m_Height;
    GLuint m_Program = 0;
    GLuint m_Buffer = 0;
    GLuint m_White = 0;
    GLint m_Colour = -1;
};

// Used both to decide whether a pass is needed and to pick the views inside it, so the two can't
// disagree on what counts as drawable.
bool Drawable(const OverlayView& view)
{
    if (view.IsHidden())
        return false;
    if (const auto* image = dynamic_cast<const ImageView*>(&view))
        return image->HasImage();
    if (const auto* indicator = dynamic_cast<const ActivityIndicatorView*>(&view))
        return indicator->IsAnimating();
    return false;
}
} // namespace

bool DrawWindowOverlays(GLContext& context, const Window& window, double seconds, bool clear)
{
    bool any = false;
    for (const OverlayView* view : window.GetOverlays())
        any = any || Drawable(*view);
    const GLDispatchTable& gl = context.GetDispatch();
    // MakeCurrent is tested last, so a frame with nothing to do does not switch contexts.
    // Returning here leaves the GL state as it was.
    if ((!any && !clear) || gl.glCreateShader == nullptr || !context.MakeCurrent())
        return false;
    const int width = context.GetWidth();
    const int height = context.GetHeight();
    // Vertex array objects exist from level 3 on; the default one is bound while this draws.
    const bool hasVertexArrays = context.GetAPILevel() >= 3 && gl.glBindVertexArray != nullptr;
    SavedState saved;
    saved.Save(gl, hasVertexArrays);
    // Read while the caller's vertex array is still bound, because the flags are part of it; after
    // the switch to array 0 they would be that array's.
    for (GLuint i = 0; i < 2; ++i)
        gl.glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &saved.attribEnabled[i]);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (hasVertexArrays)
        gl.glBindVertexArray(0);
    gl.glViewport(0, 0, width, height);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Follows the scissor and colour mask changes on purpose: glClear obeys both and could
    // otherwise leave part of the drawable unpainted.
    if (clear)
    {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    gl.glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque drawable stays opaque: a source alpha of 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bool drawn = false;
    {
        // The inner scope ends the Drawer before Restore. With only a clear to do, no program is
        // built.
        Drawer drawer(gl, width, height);
        if (any && drawer.Begin())
        {
            for (const OverlayView* view : window.GetOverlays())
            {
                if (!Drawable(*view))
                    continue;
                // Frames are multiplied by the view's scale to get pixels, so x = 10 at scale 2
                // draws at 20; a scale of zero or less counts as 1.
                const float scale = view->contentScale > 0.0f ? view->contentScale : 1.0f;
                const Rect frame = view->GetFrame();
                if (const auto* image = dynamic_cast<const ImageView*>(view))
                    drawer.Image(image->GetImage(), frame.x * scale, frame.y * scale, frame.width * scale,
                                 frame.height * scale);
                else if (const auto* indicator = dynamic_cast<const ActivityIndicatorView*>(view))
                    drawer.Spinner(indicator->GetCenterX() * scale, indicator->GetCenterY() * scale,
                                   frame.width * scale, indicator->GetStyle(), seconds);
            }
            drawn = true;
        }
    }
    saved.Restore(gl, hasVertexArrays);
    // A clear counts as drawing even when Begin failed, so PresentLaunchViews still presents the
    // black drawable.
    return drawn || clear;
}

void PresentLaunchViews(GLContext& context, const Window& window, double seconds)
{
    if (window.GetOverlays().empty())
        return;
    if (DrawWindowOverlays(context, window, seconds, true))
        context.Present();
}
} // namespace shell
