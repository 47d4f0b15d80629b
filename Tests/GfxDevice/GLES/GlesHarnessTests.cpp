// The harness itself: the recorder's call text and answers, Mesa pixels read back, PNG output on mismatch.
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

namespace
{
// Tests the support code that the other GLES tests lean on. The recorder is driven through the
// same dispatch table as the renderer, then asked for the call text it kept and for the answers
// scripted into it. Mesa is checked by clearing part of a surface and reading the pixels back. The
// image comparison is made to fail on purpose, and the PNG it leaves behind is decoded with libpng
// to check pixels and row order.
TEST(GLRecorder, CallTextAndScriptedAnswers)
{
    ScopedGLRecorder recorder;
    const GLDispatchTable& gl = GetGL();
    gl.glBindBuffer(GL_ARRAY_BUFFER, 3);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glClearColor(0.5f, 1.0f, 0.0f, 1.0f);
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    gl.glGetUniformLocation(2, "_Color");
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    // Not every argument is spelled as a name: blend factors and the wrap mode appear as decimal
    // numbers. The clear mask is printed in hex, 0x4000 | 0x0100 giving 0x4100.
    EXPECT_EQ(recorder->GetCalls(), (std::vector<std::string>{
                                        "glBindBuffer(GL_ARRAY_BUFFER, 3)",
                                        "glClear(0x4100)",
                                        "glClearColor(0.5, 1, 0, 1)",
                                        "glBlendFunc(1, 0)",
                                        "glGetUniformLocation(2, \"_Color\")",
                                        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 33071)",
                                    }));

    // A pushed error is handed out once, and the next glGetError reports none.
    recorder->PushError(GL_OUT_OF_MEMORY);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLuint names[2] = {};
    // Generated names count up from 1, so expected call texts can contain them.
    gl.glGenTextures(2, names);
    EXPECT_EQ(names[0], 1u);
    EXPECT_EQ(names[1], 2u);
    recorder->SetString(GL_VENDOR, nullptr);
    EXPECT_EQ(gl.glGetString(GL_VENDOR), nullptr);
    GLint value = 77;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    EXPECT_EQ(value, 77); // unscripted: nothing written
    EXPECT_EQ(gl.lookupExportedFunction("glDrawBuffersNV"), nullptr);
    recorder->ExportFunction("glDrawBuffersNV");
    EXPECT_NE(gl.lookupExportedFunction("glDrawBuffersNV"), nullptr);
    EXPECT_EQ(GLEnumToString(GL_HALF_FLOAT_OES), "GL_HALF_FLOAT_OES");
    // A value without a known name comes back as hex text.
    EXPECT_EQ(GLEnumToString(0xFFFF), "0xFFFF");
}

TEST(MesaPixels, ClearAndScissorAreReadBack)
{
    std::string reason;
    EGLContextGLES* context = UseMesaGL(2, &reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, context->GetWidth(), context->GetHeight());
    gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor, so the red clear touches only 8 by 4
    // pixels and the rest keeps the blue of the first one.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(0, 0, 8, 4);
    gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test stays on until it is disabled and would clip later clears in this context.
    gl.glDisable(GL_SCISSOR_TEST);
    const RGBAImage image = ReadPixelsRGBA(0, 0, 16, 16);
    // Bottom-left origin: the red rectangle is the lowest four rows.
    EXPECT_TRUE(ImageMatches(
        image,
        [](int x, int y, uint8_t out[4])
        {
            const bool red = x < 8 && y < 4;
            out[0] = red ? 255 : 0;
            out[1] = 0;
            out[2] = red ? 0 : 255;
            out[3] = 255;
        },
        0, "MesaPixels_ClearAndScissor"));
}

TEST(MesaPixels, MismatchWritesAPNG)
{
    RGBAImage image;
    image.width = 2;
    image.height = 2;
    // Rows are stored bottom first: red and green below, blue and white above. The PNG must hold
    // them the other way round.
    image.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Removes a file from an earlier run, which could otherwise be read back in place of a new
    // one.
    std::remove("HarnessMismatch.png");
    const ::testing::AssertionResult result = ImageMatches(
        image, [](int, int, uint8_t out[4]) { out[0] = out[1] = out[2] = out[3] = 255; }, 0, "HarnessMismatch");
    ASSERT_FALSE(result);
    // Every expected pixel is white, so the red one at the origin is the first mismatch and the
    // one named.
    EXPECT_NE(std::string(result.message()).find("pixel (0, 0) is 255,0,0,255"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("written to HarnessMismatch.png"), std::string::npos);

    // The file reads back as the same image, top row first.
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, "HarnessMismatch.png"));
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 2 x 2 pixels of 4
    // bytes make 16.
    read.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(read.width, 2u);
    const std::vector<uint8_t> topFirst = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(pixels, topFirst);
    std::remove("HarnessMismatch.png");
}
} // namespace
