// The window's overlay views drawn on Mesa's headless GL: the launch image fills its frame, the activity
// indicator's spokes turn over it at its centre, hidden views and views without pictures draw nothing, and the
// GL state the engine left on the context is as it was afterwards.

#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/ViewCompositor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A launch image: sky blue above, snow white below, rows from the top.
shell::RGBAImage SkyOverSnow(int width, int height)
{
    shell::RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            const bool sky = y < height / 2;
            p[0] = sky ? 40 : 250;
            p[1] = sky ? 120 : 250;
            p[2] = sky ? 230 : 250;
            p[3] = 255;
        }
    return image;
}

class ViewCompositorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Backend = shell::CreateHeadlessBackend();
        std::string failure;
        m_Context = m_Backend->CreateGLContext(2, kWidth, kHeight, &failure);
        if (m_Context == nullptr || !m_Context->MakeCurrent())
            GTEST_SKIP() << "no headless GL here: " << failure;
    }

    // The drawable's pixel at (x, y) from the top left.
    std::vector<uint8_t> Pixel(int x, int y) const
    {
        std::vector<uint8_t> rgba(4);
        const GLDispatchTable& gl = m_Context->GetDispatch();
        GLint framebuffer = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        return rgba;
    }

    // With ZORVA_SCREEN_GALLERY set to a folder, the drawable goes there as a PNG to be looked at.
    void Keep(const char* name) const
    {
        const char* folder = std::getenv("ZORVA_SCREEN_GALLERY");
        if (folder == nullptr)
            return;
        shell::RGBAImage shot;
        shot.width = kWidth;
        shot.height = kHeight;
        shot.pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        const GLDispatchTable& gl = m_Context->GetDispatch();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (int y = 0; y < kHeight; ++y)
            gl.glReadPixels(0, kHeight - 1 - y, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            shot.pixels.data() + static_cast<size_t>(y) * kWidth * 4);
        const std::vector<uint8_t> png = shell::EncodePNG(shot);
        std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::unique_ptr<shell::Backend> m_Backend;
    std::unique_ptr<shell::GLContext> m_Context;
};
} // namespace

TEST_F(ViewCompositorTest, TheLaunchImageFillsItsFrameWithTheSpinningIndicatorAtItsCentre)
{
    shell::Window window(kWidth, kHeight);
    shell::ImageView splash("SplashScreen");
    splash.SetFrame(shell::Rect{0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)});
    splash.AddToWindow(window);
    // A missing file shows nothing; the image below is what a found file holds.
    EXPECT_FALSE(DrawWindowOverlays(*m_Context, window, 0.0, false));
    const std::string file = ::testing::TempDir() + "/launch.png";
    const std::vector<uint8_t> png = shell::EncodePNG(SkyOverSnow(32, 48));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ASSERT_TRUE(splash.ShowImageFile(file));
    shell::ActivityIndicatorView indicator(0);
    indicator.SetCenter(kWidth / 2.0f, kHeight / 2.0f);
    indicator.AddToWindow(window);
    indicator.StartAnimating();

    ASSERT_TRUE(DrawWindowOverlays(*m_Context, window, 0.0, true));
    Keep("launch views");
    // The portrait image is stretched over the landscape frame: sky in the top half, snow below, to the edges.
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{kWidth - 5, 10}, std::pair{20, kHeight / 2 - 20}})
    {
        const std::vector<uint8_t> p = Pixel(x, y);
        EXPECT_NEAR(p[0], 40, 6) << x << "," << y;
        EXPECT_NEAR(p[2], 230, 6) << x << "," << y;
    }
    EXPECT_GT(Pixel(4, kHeight - 5)[0], 240);
    // The leading spoke (straight up at time 0) is white over the sky; the spokes leave the centre clear.
    const int cx = kWidth / 2, cy = kHeight / 2;
    const std::vector<uint8_t> lead = Pixel(cx, cy - 14);
    EXPECT_GT(lead[0], 230);
    EXPECT_GT(lead[1], 230);
    const std::vector<uint8_t> middle = Pixel(cx, cy - 2);
    EXPECT_LT(middle[0], lead[0] - 100) << "the hub is open";
    // A quarter second later the lead has moved on a quarter turn: the right spoke is the bright one.
    ASSERT_TRUE(DrawWindowOverlays(*m_Context, window, 0.25, true));
    EXPECT_GT(Pixel(cx + 14, cy)[1], Pixel(cx, cy - 14)[1]);

    // Hidden, and stopped, they draw nothing over a cleared drawable.
    splash.SetHidden(true);
    indicator.StopAnimating();
    EXPECT_TRUE(DrawWindowOverlays(*m_Context, window, 0.0, true));
    EXPECT_EQ(Pixel(4, 4)[2], 0);
    EXPECT_FALSE(DrawWindowOverlays(*m_Context, window, 0.0, false));
}

TEST_F(ViewCompositorTest, TheGLStateTheEngineLeftIsPutBack)
{
    const GLDispatchTable& gl = m_Context->GetDispatch();
    GLuint framebuffer = 0, renderbuffer = 0, texture = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 8, 8);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glViewport(1, 2, 3, 4);

    shell::Window window(kWidth, kHeight);
    shell::ActivityIndicatorView indicator(2);
    indicator.SetCenter(20.0f, 20.0f);
    indicator.AddToWindow(window);
    indicator.StartAnimating();
    ASSERT_TRUE(DrawWindowOverlays(*m_Context, window, 0.0, false));

    GLint value = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, static_cast<GLint>(framebuffer));
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, static_cast<GLint>(texture));
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    GLint viewport[4] = {0, 0, 0, 0};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);
    EXPECT_TRUE(gl.glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(gl.glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    gl.glDeleteTextures(1, &texture);
}
