// Blits on the recording device: the quad's corners, and no draw at all when the blit shader is missing.

#include "Runtime/Camera/ImageEffects.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
class BlitTest : public ::testing::Test
{
  protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override { SetGfxDevice(nullptr); }
    RecordingGfxDevice m_Device;
};

TEST_F(BlitTest, QuadCoversTheUnitSquareAtDepthPointOne)
{
    DrawBlitQuad(false);
    ASSERT_EQ(m_Device.immediateVertices.size(), 4u);
    const float expected[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_Device.immediateVertices[static_cast<size_t>(i)].x, expected[i][0]);
        EXPECT_EQ(m_Device.immediateVertices[static_cast<size_t>(i)].y, expected[i][1]);
        EXPECT_FLOAT_EQ(m_Device.immediateVertices[static_cast<size_t>(i)].z, 0.1f);
    }
}

TEST_F(BlitTest, MissingBlitShaderDrawsNothing)
{
    DestroyBlitMaterial();
    EXPECT_EQ(GetBlitMaterial(), nullptr);
    BlitCopy(nullptr, nullptr);
    BlitMaterial(nullptr, nullptr, nullptr, 0, true);
    EXPECT_TRUE(m_Device.immediateVertices.empty());
}
} // namespace
