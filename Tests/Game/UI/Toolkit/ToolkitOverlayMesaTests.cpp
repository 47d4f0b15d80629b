// The debug overlay's texts on the screen: drawn by the script-side GUI's automatic-layout labels in the player's
// GUI pass on Mesa's OpenGL ES 2.0 (skipped without EGL). With ZORVA_OVERLAY_SHOT=<prefix> the frames are written
// as <prefix>-before.png, -one.png and -two.png.

#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class ToolkitOverlayMesaTest : public ToolkitTestFixture
{
  protected:
    ToolkitOverlayMesaTest() : ToolkitTestFixture(Graphics::Mesa) {}
};

// Pixels of the presented frames that differ in the GUI rows first .. last - 1 and the columns 0 .. columns - 1
// (the scene under the GUI moves, so only the sky at the top left is compared).
int Differing(const RGBAImage& a, const RGBAImage& b, int first, int last, int columns)
{
    int count = 0;
    for (int guiY = first; guiY < last; ++guiY)
        for (int x = 0; x < columns; ++x)
        {
            const int y = a.height - 1 - guiY;
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            count += p[0] != q[0] || p[1] != q[1] || p[2] != q[2] ? 1 : 0;
        }
    return count;
}

TEST_F(ToolkitOverlayMesaTest, TheOverlaysTextsShowAsLabelsFromTheTopLeft)
{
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
    EXPECT_GT(Differing(before, one, 0, 16, 24), 20) << "the first text's label at the top left";
    EXPECT_LT(Differing(before, one, 20, 36, 24), 5) << "one line only";

    Toolkit::UIDebugOverlay::AddLine(scripthost::NewStringFromUtf8("WW"));
    Frames(2);
    const RGBAImage two = Presented();
    if (const char* shot = std::getenv("ZORVA_OVERLAY_SHOT"))
        WritePNG(std::string(shot) + "-two.png", two);
    EXPECT_GT(Differing(one, two, 18, 36, 24), 20) << "the second text's label under the first";
}
} // namespace
