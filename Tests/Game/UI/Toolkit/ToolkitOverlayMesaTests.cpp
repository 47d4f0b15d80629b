// The debug overlay's texts on the screen: drawn by the script-side GUI's automatic-layout labels in the player's
// GUI pass on Mesa's OpenGL ES 2.0 (skipped without EGL). With ZORVA_OVERLAY_SHOT=<prefix> the frames are written
// as <prefix>-before.png, -one.png and -two.png.

#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class ToolkitOverlayMesaTest : public ToolkitTestFixture
{
  protected:
    ToolkitOverlayMesaTest() : ToolkitTestFixture(Graphics::Mesa) {}

    // Every camera of the level clears to one colour and draws nothing, so only the GUI changes the frame.
    static void PlainBackdrop()
    {
        for (const auto& entry : GetRenderManager().GetScreenCameras())
            if (::Camera* camera = entry.Resolve())
            {
                camera->StoreClearMode(kClearSolidColor);
                camera->StoreBackdropColour(ColorRGBAf(0.1f, 0.2f, 0.4f, 1.0f));
                camera->StoreLayerMask(0u);
            }
    }
};

// What a white glyph pixel over the backdrop differs by at least.
constexpr int kTextContrast = 48;

// Pixels of the presented frames that differ clearly in the GUI rows first .. last - 1 and the columns 0 .. columns - 1
// (the top left).
int Differing(const RGBAImage& a, const RGBAImage& b, int first, int last, int columns)
{
    int count = 0;
    for (int guiY = first; guiY < last; ++guiY)
        for (int x = 0; x < columns; ++x)
        {
            const int y = a.height - 1 - guiY;
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c])));
            count += most > kTextContrast ? 1 : 0;
        }
    return count;
}

TEST_F(ToolkitOverlayMesaTest, TheOverlaysTextsShowAsLabelsFromTheTopLeft)
{
    PlainBackdrop();
    Frames(2);
    const RGBAImage before = Presented();
    ASSERT_EQ(before.width, kScreenSize);
    Toolkit::UIDebugOverlay::AddLine(scripthost::NewStringFromUtf8("WW"));
    Frames(2);
    const RGBAImage one = Presented();
    if (const char* shot = std::getenv("ZORVA_OVERLAY_SHOT"))
    {
        WritePNG(std::string(shot) + "-before.png", before);
        WritePNG(std::string(shot) + "-one.png", one);
    }
    EXPECT_GE(Differing(before, one, 0, 16, 24), 15) << "the first text's label at the top left";
    EXPECT_EQ(Differing(before, one, 18, 36, 24), 0) << "one line only";

    Toolkit::UIDebugOverlay::AddLine(scripthost::NewStringFromUtf8("WW"));
    Frames(2);
    const RGBAImage two = Presented();
    if (const char* shot = std::getenv("ZORVA_OVERLAY_SHOT"))
        WritePNG(std::string(shot) + "-two.png", two);
    EXPECT_EQ(Differing(one, two, 0, 16, 24), 0) << "the first label stays";
    EXPECT_GE(Differing(one, two, 18, 36, 24), 15) << "the second text's label under the first";
}
} // namespace
