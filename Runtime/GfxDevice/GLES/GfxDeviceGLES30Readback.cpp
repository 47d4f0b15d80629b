// GfxDeviceGLES30: screen read-back (CaptureScreenshot, ReadPixelsIntoImage) and grabs into a render texture.
// The source is the active render texture's framebuffer or the back buffer; a multisampled source is first
// resolved by a framebuffer blit into the cache's temporary single-sample renderbuffer of its format and size,
// so repeated read-backs of one size make no GL objects.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
constexpr int kFormatRGBA32 = 4;

// The fixed-point formats GL reads as GL_RGBA / GL_UNSIGNED_BYTE.
bool IsScreenshotCompatible(uint32_t internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_R8:
    case GL_RG8:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
    case GL_RGB565:
        return true;
    default:
        return false;
    }
}

GLint QueryInteger(GLenum name)
{
    GLint value = 0;
    GetGL().glGetIntegerv(name, &value);
    return value;
}

// The first colour slot of the framebuffer that holds a surface, or -1.
int FirstColorSlot(const FramebufferGLES30& framebuffer)
{
    for (int j = 0; j < framebuffer.key.colorCount; ++j)
        if (framebuffer.key.color[j] != nullptr)
            return j;
    return -1;
}

// Blits (0, 0)-(width, height) of the bound read framebuffer's read buffer into the temporary framebuffer and
// makes that the read framebuffer, reading its one colour attachment.
void ResolveIntoTemporary(const FramebufferGLES30& temporary, GLenum readBuffer, int width, int height)
{
    const GLDispatchTable& gl = GetGL();
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary.glName);
    gl.glDrawBuffers(1, &attachment);
    gl.glReadBuffer(readBuffer);
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, temporary.glName);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
}
} // namespace

uint32_t GfxDeviceGLES30::QueryBackBufferColorFormat()
{
    const GLint r = QueryInteger(GL_RED_BITS);
    const GLint g = QueryInteger(GL_GREEN_BITS);
    const GLint b = QueryInteger(GL_BLUE_BITS);
    const GLint a = QueryInteger(GL_ALPHA_BITS);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return GL_RGBA4;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return GL_RGB5_A1;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return GL_RGB565;
    if (r == 8 && g == 8 && b == 8 && a == 0)
        return GL_RGB8;
    if (r == 8 && g == 8 && b == 8 && a == 8)
        return GL_RGBA8;
    return 0;
}

uint32_t GfxDeviceGLES30::BackBufferReadBuffer() const
{
    // The window system's own framebuffer (name 0, before the shell registered one) names its buffer GL_BACK.
    return m_ScreenFramebuffer != nullptr && m_ScreenFramebuffer->glName != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
}

bool GfxDeviceGLES30::IsBackBufferMultisampled()
{
    return QueryInteger(GL_SAMPLE_BUFFERS) > 0 || QueryInteger(GL_SAMPLES) > 1;
}

bool GfxDeviceGLES30::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    const GLDispatchTable& gl = GetGL();
    if (m_CurrentFramebuffer != nullptr)
    {
        const int j = FirstColorSlot(*m_CurrentFramebuffer);
        const RenderSurfaceGLES30* surface = j >= 0 ? m_CurrentFramebuffer->key.color[j] : nullptr;
        if (surface == nullptr || !IsScreenshotCompatible(surface->internalFormat))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        if (surface->samples < 2)
        {
            gl.glReadBuffer(GL_COLOR_ATTACHMENT0 + j);
            gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
            return true;
        }
        const FramebufferGLES30* temporary =
            GetReadbackFramebuffer(surface->internalFormat, 0, surface->width, surface->height);
        ResolveIntoTemporary(*temporary, GL_COLOR_ATTACHMENT0 + j, x + width, y + height);
        gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        BindFramebuffer(m_CurrentFramebuffer);
        return true;
    }
    if (!IsBackBufferMultisampled())
    {
        gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    // Only the region up to the rectangle's far corner is resolved: the temporary buffer is no larger.
    const FramebufferGLES30* temporary = GetReadbackFramebuffer(QueryBackBufferColorFormat(), 0, x + width, y + height);
    ResolveIntoTemporary(*temporary, BackBufferReadBuffer(), x + width, y + height);
    gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    BindBackBuffer();
    gl.glReadBuffer(BackBufferReadBuffer());
    return true;
}

bool GfxDeviceGLES30::ReadPixelsIntoImage(PixelImage& image, int x, int y, int width, int height, int destX, int destY)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (services.describeImage == nullptr || width <= 0 || height <= 0)
        return false;
    int format = 0, imageWidth = 0, imageHeight = 0, rowBytes = 0;
    uint8_t* data = nullptr;
    services.describeImage(image, format, imageWidth, imageHeight, rowBytes, data);
    if (data == nullptr)
        return false;
    // Rows as long as the rectangle's: the pixels go straight into the image.
    if (format == kFormatRGBA32 && destX == 0 && rowBytes == width * 4)
    {
        if (destY < 0 || destY + height > imageHeight)
            return false;
        return CaptureScreenshot(x, y, width, height, data + static_cast<size_t>(destY) * rowBytes);
    }
    if (services.convertPixels == nullptr || services.computeRowBytes == nullptr)
        return false;
    std::vector<uint8_t> block(static_cast<size_t>(width) * 4 * static_cast<size_t>(height), 0);
    if (!CaptureScreenshot(x, y, width, height, block.data()))
        return false;
    // Clipped to the image at the destination, converted to its format.
    const int left = std::max(0, -destX);
    const int bottom = std::max(0, -destY);
    const int copyWidth = std::min(width, imageWidth - destX) - left;
    const int copyHeight = std::min(height, imageHeight - destY) - bottom;
    if (copyWidth <= 0 || copyHeight <= 0)
        return true;
    const int pixelBytes = services.computeRowBytes(1, format);
    const uint8_t* source = block.data() + (static_cast<size_t>(bottom) * width + left) * 4;
    uint8_t* destination = data + static_cast<size_t>(destY + bottom) * rowBytes +
                           static_cast<size_t>(destX + left) * static_cast<size_t>(pixelBytes);
    services.convertPixels(copyWidth, copyHeight, source, width * 4, kFormatRGBA32, destination, rowBytes, format);
    return true;
}

void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle surfaceHandle, RenderSurfaceHandle, int x, int y,
                                            int width, int height)
{
    RenderSurfaceGLES30* destination = AsSurfaceGLES30(surfaceHandle);
    if (destination == nullptr)
        return;
    if (destination->samples >= 2)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    const GLDispatchTable& gl = GetGL();
    if (destination->kind == kSurfaceKind2DTexture && m_CurrentFramebuffer == nullptr && !IsBackBufferMultisampled())
    {
        SetTexture(kShaderFragment, 0, 0, destination->textureID, 2, std::numeric_limits<float>::infinity());
        gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }

    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.color[0] = destination;
    const FramebufferGLES30* target = Cache().Get(key);
    uint32_t sourceFormat = 0;
    int sourceWidth = x + width;
    int sourceHeight = y + height;
    GLenum readBuffer = BackBufferReadBuffer();
    if (m_CurrentFramebuffer != nullptr)
    {
        const int j = FirstColorSlot(*m_CurrentFramebuffer);
        if (j >= 0)
        {
            const RenderSurfaceGLES30* source = m_CurrentFramebuffer->key.color[j];
            sourceFormat = source->internalFormat;
            sourceWidth = source->width;
            sourceHeight = source->height;
            readBuffer = GL_COLOR_ATTACHMENT0 + j;
        }
    }
    else
    {
        sourceFormat = QueryBackBufferColorFormat();
    }

    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    if (sourceFormat != destination->internalFormat || x != 0 || y != 0)
    {
        // A blit cannot convert formats or start from an offset and land at the origin in one go on every
        // driver: the whole source goes through a renderbuffer of its own format first.
        const FramebufferGLES30* temporary = GetReadbackFramebuffer(sourceFormat, 0, sourceWidth, sourceHeight);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->glName);
        gl.glReadBuffer(readBuffer);
        gl.glDrawBuffers(1, &attachment);
        gl.glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, temporary->glName);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->glName);
        gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl.glDrawBuffers(1, &attachment);
    }
    else
    {
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->glName);
        gl.glDrawBuffers(1, &attachment);
        gl.glReadBuffer(readBuffer);
    }
    gl.glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindFramebuffer(m_CurrentFramebuffer);
    gl.glReadBuffer(m_CurrentFramebuffer != nullptr ? GL_COLOR_ATTACHMENT0 : BackBufferReadBuffer());
}
