// The vertex colour flasher through the player loop: base colours at activation, fades of 1/rate seconds of
// game time on vertices 1 and 3, frozen colours while disabled, both routines again after re-enabling, and
// no routine on a mesh too small to flash.

#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/VertexColorFlasher.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <cmath>

using ZorvaEngine::Color;

namespace
{
class VertexColorFlasherTest : public WorldPlayerTest
{
  protected:
    static scripthost::ArrayOf<Color>* Colors(int32_t count, Color colour)
    {
        auto* colors = scripthost::NewArrayOf<Color>(&scripthost::ClassOf<Color>(), count);
        for (int32_t i = 0; i < count; ++i)
            (*colors)[i] = colour;
        return colors;
    }
    VertexColorFlasher* NewFlasher(int32_t colourCount = 4)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject("Flashing", 64, 32);
        object->AddComponent<ProceduralQuadMesh>();
        auto* flasher = object->AddComponent<VertexColorFlasher>();
        flasher->baseColors = Colors(colourCount, kBase);
        flasher->flashColors = Colors(colourCount, kFlash);
        m_Flasher = flasher;
        object->SetActive(true);
        return flasher;
    }
    std::vector<Color> MeshColors()
    {
        return Elements<Color>(FilterOf(m_Flasher->get_gameObject())->get_mesh()->get_colors());
    }
    static bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    const Color kBase{1.0f, 1.0f, 1.0f, 1.0f};
    const Color kFlash{1.0f, 0.0f, 0.0f, 1.0f};
    VertexColorFlasher* m_Flasher = nullptr;
};
} // namespace

TEST_F(VertexColorFlasherTest, FadesLastOneOverTheRateAndTouchOnlyVerticesOneAndThree)
{
    NewFlasher();
    std::vector<Color> colors = MeshColors();
    ASSERT_EQ(4u, colors.size());
    for (const Color& c : colors)
        EXPECT_TRUE(Same(kBase, c));

    // Wait (at most 5 s) for vertex 1 to flash, then follow its fade frame by frame.
    constexpr double kStep = 0.05;
    int waited = 0;
    while (Same(kBase, MeshColors()[1]) && waited < 120)
    {
        Frame(kStep);
        ++waited;
    }
    ASSERT_LT(waited, 120);
    // The flash frame writes twice: at the wait's end and again at the frame's end. Mesh colours are 8-bit.
    EXPECT_LT(MeshColors()[1].g, 0.2f);
    std::vector<float> greens;
    for (int i = 0; i < 60; ++i)
    {
        colors = MeshColors();
        EXPECT_TRUE(Same(kBase, colors[0]));
        EXPECT_TRUE(Same(kBase, colors[2]));
        greens.push_back(colors[1].g); // t of the fade: green runs from 0 (flash) to 1 (base)
        Frame(kStep);
        if (MeshColors()[1].g == greens.back())
            break;
    }
    ASSERT_GE(greens.size(), 3u);
    // Mesh colours are 8-bit, so one frame's change is off by up to a quantum: take the mean change over the
    // whole fade for the rate.
    const float perFrame = (greens.back() - greens[1]) / static_cast<float>(greens.size() - 2);
    // rate in 0.5 .. 1.5 per second: the fade lasts 1 / rate seconds, 0.67 to 2 s.
    constexpr float kQuantum = 2.5f / 255.0f;
    EXPECT_GE(perFrame, 0.5f * kStep - kQuantum);
    EXPECT_LE(perFrame, 1.5f * kStep + kQuantum);
    for (size_t i = 2; i < greens.size(); ++i)
        EXPECT_NEAR(perFrame, greens[i] - greens[i - 1], kQuantum) << i;
    // One more frame-end step than frames: the fade lasts 1 / rate seconds of game time.
    const double fadeSeconds = static_cast<double>(greens.size() + 1) * kStep;
    EXPECT_NEAR(kStep / perFrame, fadeSeconds, 2.5 * kStep);
    // The fade ends on the base colour, at most one frame's change away from the last value seen.
    EXPECT_NEAR(greens.back(), 1.0f, perFrame + kQuantum);
}

TEST_F(VertexColorFlasherTest, DisablingFreezesTheColoursAndReEnablingRestartsBothRoutines)
{
    VertexColorFlasher* flasher = NewFlasher();
    RunFor(1.2, 0.05);
    flasher->set_enabled(false);
    const std::vector<Color> frozen = MeshColors();
    RunFor(8.0, 0.1);
    const std::vector<Color> later = MeshColors();
    for (size_t i = 0; i < frozen.size(); ++i)
        EXPECT_TRUE(Same(frozen[i], later[i])) << i;

    flasher->set_enabled(true);
    bool flashed1 = false;
    bool flashed3 = false;
    for (int i = 0; i < 120 && !(flashed1 && flashed3); ++i)
    {
        Frame(0.05);
        const std::vector<Color> now = MeshColors();
        flashed1 = flashed1 || now[1].g < 0.2f;
        flashed3 = flashed3 || now[3].g < 0.2f;
    }
    EXPECT_TRUE(flashed1);
    EXPECT_TRUE(flashed3);
}

TEST_F(VertexColorFlasherTest, TooFewColoursStartNoRoutine)
{
    NewFlasher(3);
    RunFor(6.0, 0.1);
    const std::vector<Color> colors = MeshColors();
    for (const Color& c : colors)
        EXPECT_NE(0.0f, c.g) << "no vertex is flashing";
}
