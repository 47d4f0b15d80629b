// A non-readable camera capture shows its frames through the shell's texture cache: on Mesa the engine texture
// ID maps to a cache texture holding the frame, replaced on each new frame.

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/ShellCaptureTextureCache.h"
#include "Platform/Capture/FakeCapture.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Classes/Zorva/GLES/RenderingSurfaceTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Builds tightly packed BGRA rows, four bytes a pixel: blue grows with x, green with y, and red
// falls with x. With seed 3, pixel (2, 1) is blue 20 * 2 + 3 = 43, green 50 + 3 = 53, red 200 - 20
// = 180. The seed moves blue and green, so two seeds give two frames that can't be taken for each
// other.
std::vector<uint8_t> CameraBGRA(int width, int height, int seed)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(20 * x + seed);
            p[1] = static_cast<uint8_t>(50 * y + seed);
            p[2] = static_cast<uint8_t>(200 - 10 * x);
            p[3] = 255;
        }
    return bytes;
}
} // namespace

TEST(CaptureTextureCache, ANonReadableCaptureMapsTheTextureIDToTheCacheTextureOfEachFrame)
{
    GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
    GetRenderingSurfaceHooks().isSystemVersion5OrLater = [] { return true; };
    // The test owns the context, while the current-context setting holds just its raw pointer.
    // That is why the current context is cleared at the end, before this pointer goes out of
    // scope.
    std::unique_ptr<GLESContext> context(GetEGLContextProvider().CreateContext(2, nullptr));
    if (context == nullptr || !SetCurrentGLESContext(context.get()))
        GTEST_SKIP() << "no Mesa context";
    SetCaptureTextureCacheHooks(MakeShellCaptureTextureCacheHooks());
    ASSERT_TRUE(IsCaptureTextureCacheSupported());
    capture::ResetFakeCapture();
    capture::CaptureDevice::Description description;
    description.localizedName = "Camera";
    auto camera = capture::AddFakeDevice(description);

    auto controller = std::make_shared<MyAVController>();
    // The capture is asked for 640 x 480 but is sent 4 x 2 frames, so the readback below goes by
    // the frame's size.
    ASSERT_TRUE(controller->InitCapture(0, 640, 480, 30, false));
    controller->Start();
    controller->InitTexture(nullptr, 0, 0);
    EXPECT_FALSE(controller->NeedInitTexture());
    constexpr TextureID kTexture = 4711;
    // Starting from 0 makes the first comparison pass for any real texture name; the second round
    // compares against the first frame's name.
    uint32_t previousName = 0;
    for (int seed : {0, 3})
    {
        const auto frame = CameraBGRA(4, 2, seed);
        capture::SendFakeFrame(*camera, 4, 2, frame);
        // A sent frame waits on the main queue as one block. It has to run before UpdateTexture
        // can pick the frame up.
        EXPECT_EQ(capture::DispatchQueue::DrainMainQueue(), 1);
        controller->UpdateTexture(kTexture);
        const uint32_t name = GetTextureIdMap().FindName(kTexture);
        ASSERT_NE(name, 0u);
        EXPECT_NE(name, previousName) << seed; // each frame's cache texture replaces the last
        previousName = name;

        const GLDispatchTable& gl = GetGL();
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // OpenGL ES can't read a texture's pixels directly, so the cache texture is attached to a
        // temporary framebuffer and read through that.
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        const RGBAImage image = ReadPixelsRGBA(0, 0, 4, 2);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        EXPECT_TRUE(ImageMatches(
            image,
            [&](int x, int y, uint8_t out[4])
            {
                // The frame is BGRA and the readback RGBA, so bytes 0 and 2 change places: with
                // seed 0, pixel (1, 1) is stored as 20, 50, 190, 255 and expected as 190, 50, 20,
                // 255. Rows are compared without a vertical flip.
                const uint8_t* p = &frame[(static_cast<size_t>(y) * 4 + x) * 4];
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = p[3];
            },
            0, "capture_texture_cache_frame"));
    }
    controller->Stop();
    // The ID map and the hooks are global, so the entry and the shell hooks are taken out again
    // for the tests that follow.
    GetTextureIdMap().Erase(kTexture);
    SetCaptureTextureCacheHooks(CaptureTextureCacheHooks());
    capture::ResetFakeCapture();
    SetCurrentGLESContext(nullptr);
    GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
}
