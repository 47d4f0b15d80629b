// OpenGL ES 3.0 format mapping; the (format, type) pairs are checked against Mesa by specifying textures.
#include "Runtime/GfxDevice/GLES/GlesSurfaceFormats.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

namespace
{
TEST(GlesSurfaceFormats, RenderTextureInternalFormats)
{
    // The position in the table is the format number passed in. The 0 entries at 1 and 3 are
    // numbers inside the range that have no internal format, which differs from the answer for
    // numbers outside it.
    const uint32_t expected[] = {GL_RGBA8, 0,          GL_RGBA16F, 0,           GL_RGB565,
                                 GL_RGBA4, GL_RGB5_A1, GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F,
                                 GL_RGBA8, GL_RGBA32F, GL_RG32F,   GL_RG16F,    GL_R32F,
                                 GL_R16F,  GL_R8,      GL_RGBA32I, GL_RG32I,    GL_R32I};
    for (int format = 0; format < 20; ++format)
        EXPECT_EQ(RenderTextureInternalFormat(format), expected[format]) << format;
    // Numbers outside 0 to 19 answer GL_RGBA8, not 0: 20 is the first one past the table and -1
    // lies below it. They have a loop of their own because expected[] has no entry for them.
    for (int format : {20, 25, 1000, -1})
        EXPECT_EQ(RenderTextureInternalFormat(format), static_cast<uint32_t>(GL_RGBA8)) << format;
}

TEST(GlesSurfaceFormats, DepthFormats)
{
    EXPECT_EQ(DepthInternalFormat(0), 0u);
    EXPECT_EQ(DepthInternalFormat(1), static_cast<uint32_t>(GL_DEPTH_COMPONENT16));
    EXPECT_EQ(DepthInternalFormat(2), static_cast<uint32_t>(GL_DEPTH_COMPONENT24));
    EXPECT_EQ(DepthInternalFormat(3), 0u);
    EXPECT_EQ(DepthStencilInternalFormat(0), static_cast<uint32_t>(GL_STENCIL_INDEX8));
    // With stencil, settings 1 and 2 share one packed format, so setting 1, which means 16 depth
    // bits in DepthInternalFormat, gets 24 here. Setting 0 still yields a stencil-only format, and
    // 3 yields 0 in both functions.
    EXPECT_EQ(DepthStencilInternalFormat(1), static_cast<uint32_t>(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(DepthStencilInternalFormat(2), static_cast<uint32_t>(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(DepthStencilInternalFormat(3), 0u);
}

struct PairCase
{
    GLenum internalFormat, format, type;
};
// Two tests walk this table: one compares the returned pair exactly, the other hands it to
// glTexImage2D. A new row therefore needs both a mapping in FormatAndTypeForInternalFormat and a
// combination that ES 3.0 accepts.
const PairCase kChosenPairs[] = {
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
    {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
    {GL_R16F, GL_RED, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {GL_R32F, GL_RED, GL_FLOAT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {GL_R32I, GL_RED_INTEGER, GL_INT},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
    {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
};

TEST(GlesSurfaceFormats, FormatAndTypeForInternalFormat)
{
    for (const PairCase& c : kChosenPairs)
    {
        const GLFormatAndType pair = FormatAndTypeForInternalFormat(c.internalFormat);
        EXPECT_EQ(pair.format, c.format) << GLEnumToString(c.internalFormat);
        EXPECT_EQ(pair.type, c.type) << GLEnumToString(c.internalFormat);
    }
    // Only sized internal formats have a pair. The unsized GL_RGBA and GL_ALPHA answer {0, 0},
    // just as 0 and an arbitrary number do.
    for (GLenum outside : {0u, static_cast<unsigned>(GL_RGBA), static_cast<unsigned>(GL_ALPHA), 0x1234u})
    {
        const GLFormatAndType pair = FormatAndTypeForInternalFormat(outside);
        EXPECT_EQ(pair.format, 0u);
        EXPECT_EQ(pair.type, 0u);
    }
}

TEST(GlesSurfaceFormats, EveryPairIsValidOnMesa)
{
    std::string reason;
    if (UseMesaGL(3, &reason) == nullptr)
        GTEST_SKIP() << reason;
    const GLDispatchTable& gl = GetGL();
    // glGetError hands out one recorded error per call, so the loop runs until none is left.
    // Otherwise an error raised earlier would be blamed on the first row.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    for (const PairCase& c : kChosenPairs)
    {
        const GLFormatAndType pair = FormatAndTypeForInternalFormat(c.internalFormat);
        // The null pixel pointer allocates storage without uploading, so the driver judges the
        // combination of the three enums alone. Level 0 of the same texture is specified anew for
        // each row.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(c.internalFormat), 4, 4, 0, pair.format, pair.type,
                        nullptr);
        // Reading the error also clears it, so a bad row does not make the next one fail.
        EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << GLEnumToString(c.internalFormat);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDeleteTextures(1, &texture);
}

TEST(GlesSurfaceFormats, FramebufferColorFormatOnTheRecorder)
{
    struct Case
    {
        GLint r, g, b, a;
        uint32_t expected;
    };
    // The channel sizes must match exactly: {8, 8, 8, 4} is not rounded to GL_RGBA8 or GL_RGB8 but
    // answers 0, and so does {10, 10, 10, 2}.
    const Case cases[] = {{4, 4, 4, 4, GL_RGBA4}, {5, 5, 5, 1, GL_RGB5_A1}, {5, 6, 5, 0, GL_RGB565},
                          {8, 8, 8, 0, GL_RGB8},  {8, 8, 8, 8, GL_RGBA8},   {10, 10, 10, 2, 0},
                          {8, 8, 8, 4, 0}};
    for (const Case& c : cases)
    {
        // A fresh recorder for each case keeps the bit counts of one case from reaching the next.
        ScopedGLRecorder gl;
        gl->SetInteger(GL_RED_BITS, c.r);
        gl->SetInteger(GL_GREEN_BITS, c.g);
        gl->SetInteger(GL_BLUE_BITS, c.b);
        gl->SetInteger(GL_ALPHA_BITS, c.a);
        EXPECT_EQ(FramebufferColorFormat(), c.expected) << c.r << c.g << c.b << c.a;
    }
}

TEST(GlesSurfaceFormats, FramebufferColorFormatOnMesaPbuffer)
{
    std::string reason;
    if (UseMesaGL(3, &reason) == nullptr)
        GTEST_SKIP() << reason;
    // The harness's pbuffer is RGBA8.
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(FramebufferColorFormat(), static_cast<uint32_t>(GL_RGBA8));
}
} // namespace
