/*
 * Maps between engine format numbers, GL sized internal formats and the format and type pairs used
 * for texture uploads. Most of it is table lookup with no state, so those functions can run
 * without a GL context; FramebufferColorFormat is the exception, since it queries the current one.
 * A result of 0 stands for "no matching format" and has to be checked before it is handed to GL.
 */
#include "Runtime/GfxDevice/GLES/GlesSurfaceFormats.h"

#include "Platform/GLES/GLDispatch.h"

uint32_t RenderTextureInternalFormat(int renderTextureFormat)
{
    // The position in the table is the engine's format number, so entries can be added only at the
    // end and none may move. Format 9 gives GL_R11F_G11F_B10F, for example.
    static constexpr uint32_t kInternalFormats[] = {
        GL_RGBA8,          0,        GL_RGBA16F, 0,        GL_RGB565, GL_RGBA4, GL_RGB5_A1, GL_RGBA8, GL_RGB10_A2,
        GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F, GL_RG32F, GL_RG16F,  GL_R32F,  GL_R16F,    GL_R8,    GL_RGBA32I,
        GL_RG32I,          GL_R32I,
    };
    // Derived from the table, so the range check follows when entries are added. With the present
    // 20 entries, 19 gives GL_R32I, while 20 and negative numbers fall back to GL_RGBA8.
    constexpr int kCount = sizeof(kInternalFormats) / sizeof(kInternalFormats[0]);
    if (renderTextureFormat < 0 || renderTextureFormat >= kCount)
        return GL_RGBA8;
    return kInternalFormats[renderTextureFormat];
}

// Depth alone: format 0 falls to the default and gives 0, unlike in DepthStencilInternalFormat,
// where 0 still yields a stencil buffer.
uint32_t DepthInternalFormat(int depthFormat)
{
    switch (depthFormat)
    {
    case 1:
        return GL_DEPTH_COMPONENT16;
    case 2:
        return GL_DEPTH_COMPONENT24;
    default:
        return 0;
    }
}

uint32_t DepthStencilInternalFormat(int depthFormat)
{
    switch (depthFormat)
    {
    case 0:
        return GL_STENCIL_INDEX8;
    case 1:
    // OpenGL ES 3.0 has no packed format with 16-bit depth and stencil, so a 16-bit request with
    // stencil gets 24 bits of depth.
    case 2:
        return GL_DEPTH24_STENCIL8;
    default:
        return 0;
    }
}

// The pair describes how the client's pixels are laid out, so data uploaded with it must match the
// chosen type. GL also allows other types for some rows, such as GL_UNSIGNED_BYTE for GL_RGB565;
// the packed 16-bit type here means one 2-byte value per pixel.
GLFormatAndType FormatAndTypeForInternalFormat(uint32_t internalFormat)
{
    struct Entry
    {
        uint32_t internalFormat, format, type;
    };
    // Each internal format appears once, so the order of the rows does not affect the result. The
    // sRGB rows share format and type with their linear counterparts, because only the internal
    // format tells GL about the encoding. Integer rows need the _INTEGER formats: GL rejects an
    // integer internal format paired with GL_RED or GL_RGBA.
    static constexpr Entry kTable[] = {
        // Unsigned normalised and sRGB.
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        // Signed normalised.
        {GL_R8_SNORM, GL_RED, GL_BYTE},
        {GL_RG8_SNORM, GL_RG, GL_BYTE},
        {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
        {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
        // Floating point.
        {GL_R16F, GL_RED, GL_HALF_FLOAT},
        {GL_RG16F, GL_RG, GL_HALF_FLOAT},
        {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
        {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {GL_R32F, GL_RED, GL_FLOAT},
        {GL_RG32F, GL_RG, GL_FLOAT},
        {GL_RGB32F, GL_RGB, GL_FLOAT},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        // Integer.
        {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
        {GL_R8I, GL_RED_INTEGER, GL_BYTE},
        {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
        {GL_R16I, GL_RED_INTEGER, GL_SHORT},
        {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
        {GL_R32I, GL_RED_INTEGER, GL_INT},
        {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
        {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
        {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
        {GL_RG32I, GL_RG_INTEGER, GL_INT},
        {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
        {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
        {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
        {GL_RGB32I, GL_RGB_INTEGER, GL_INT},
        {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
        {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
        {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
        // Depth and stencil.
        {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    };
    for (const Entry& entry : kTable)
        if (entry.internalFormat == internalFormat)
            return {entry.format, entry.type};
    // The empty braces take the member defaults of GLFormatAndType, giving (0, 0). Unsized formats
    // such as GL_RGBA also end here, since only sized ones are listed.
    return {};
}

uint32_t FramebufferColorFormat()
{
    const GLDispatchTable& gl = GetGL();
    // Zeros make a failed query harmless to the search: four unwritten sizes match no row, and the
    // result is 0.
    GLint red = 0, green = 0, blue = 0, alpha = 0;
    gl.glGetIntegerv(GL_RED_BITS, &red);
    gl.glGetIntegerv(GL_GREEN_BITS, &green);
    gl.glGetIntegerv(GL_BLUE_BITS, &blue);
    gl.glGetIntegerv(GL_ALPHA_BITS, &alpha);
    struct Entry
    {
        GLint r, g, b, a;
        uint32_t format;
    };
    static constexpr Entry kFormats[] = {{4, 4, 4, 4, GL_RGBA4},
                                         {5, 5, 5, 1, GL_RGB5_A1},
                                         {5, 6, 5, 0, GL_RGB565},
                                         {8, 8, 8, 0, GL_RGB8},
                                         {8, 8, 8, 8, GL_RGBA8}};
    // All four sizes must match exactly. 8, 8, 8, 0 gives GL_RGB8 and 8, 8, 8, 8 gives GL_RGBA8,
    // while 10, 10, 10, 2 matches nothing and gives 0.
    for (const Entry& entry : kFormats)
        if (entry.r == red && entry.g == green && entry.b == blue && entry.a == alpha)
            return entry.format;
    return 0;
}
