// The launch views on the window while the engine loads its first level, the controller and the real engine in
// this process at 1136 x 640: what the window's drawable holds when the first orientation change reaches the
// render delegate (after the graphics start, before the first level loads) is the bundle's launch image over
// the whole window with the activity indicator at its centre. With ZORVA_SCREEN_GALLERY set to a folder the
// frame is kept there as "launch.png".

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/Shell/PNGImage.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1136;
constexpr int kHeight = 640;

// Reads the window's drawable (rows from the top) at the first orientation change.
class DrawableReader final : public RenderPluginDelegate
{
  public:
    DrawableReader()
    {
        implementSelector(kOnOrientationChange,
                          [this](const std::any&)
                          {
                              if (!frame.pixels.empty())
                                  return;
                              const GLDispatchTable& gl = GetGL();
                              GLint framebuffer = 0;
                              gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
                              gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
                              frame.width = kWidth;
                              frame.height = kHeight;
                              frame.pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
                              for (int y = 0; y < kHeight; ++y)
                                  gl.glReadPixels(0, kHeight - 1 - y, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                                  frame.pixels.data() + static_cast<size_t>(y) * kWidth * 4);
                              gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
                          });
    }
    const uint8_t* At(int x, int y) const { return frame.pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4; }
    shell::RGBAImage frame;
};

class ReaderAttachingController final : public ZorvaAppController
{
  public:
    std::shared_ptr<DrawableReader> reader = std::make_shared<DrawableReader>();
    void shouldAttachRenderDelegate() override { setRenderDelegate(reader); }
};
} // namespace

TEST(LaunchViewsTest, TheLaunchImageAndTheSpinningIndicatorFillTheWindowUntilTheGamesFirstFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    ReaderAttachingController controller;
    RunHeadlessFrames(controller, "1136x640", 2, nullptr, [](long long) {});
    const DrawableReader& reader = *controller.reader;
    ASSERT_FALSE(reader.frame.pixels.empty()) << "no orientation change reached the delegate";
    if (const char* folder = std::getenv("ZORVA_SCREEN_GALLERY"))
    {
        const std::vector<uint8_t> png = shell::EncodePNG(reader.frame);
        std::ofstream(std::string(folder) + "/launch.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    shell::RGBAImage launch;
    ASSERT_TRUE(shell::LoadPNGFile(bundle.bundle + "/LaunchImage.png", launch));
    // The image is stretched over the window: its top left and bottom right corners are the window's.
    for (const auto& [wx, wy, ix, iy] :
         {std::array<int, 4>{2, 2, 0, 0},
          std::array<int, 4>{kWidth - 3, kHeight - 3, launch.width - 1, launch.height - 1}})
    {
        const uint8_t* window = reader.At(wx, wy);
        const uint8_t* image = launch.pixels.data() + (static_cast<size_t>(iy) * launch.width + ix) * 4;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(window[c], image[c], 4) << wx << "," << wy << " channel " << c;
    }
    // The large indicator (37 points) at the centre: twelve spokes, the leading one white, round an open hub.
    int brightest = 0;
    for (int i = 0; i < 12; ++i)
    {
        const double angle = i * 3.14159265358979 / 6.0;
        const uint8_t* spoke = reader.At(kWidth / 2 + static_cast<int>(std::lround(13.0 * std::sin(angle))),
                                         kHeight / 2 - static_cast<int>(std::lround(13.0 * std::cos(angle))));
        brightest = std::max(brightest, static_cast<int>(spoke[0]));
    }
    EXPECT_GT(brightest, 240);
    EXPECT_LT(reader.At(kWidth / 2, kHeight / 2)[0], brightest - 30);
}
