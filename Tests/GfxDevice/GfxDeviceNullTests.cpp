// The null device's answers, which every stand-in and test device inherits: the frame flag, null creations
// and nulled deletions, kept matrices, a dynamic VBO without chunks and read-backs that refuse.

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Only BeginFrame and EndFrame move the inside-frame flag. Presenting comes after the end of the
// frame and must not set it again.
TEST(GfxDeviceNull, FramesToggleInsideFrameAndTheStateStaysValid)
{
    GfxDeviceNull device;
    EXPECT_TRUE(device.IsThreadable());
    EXPECT_EQ(device.GetRenderer(), kGfxRendererNone);
    EXPECT_TRUE(device.PresentsAtEndOfFrame());
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    EXPECT_TRUE(device.IsValidState());
    device.EndFrame();
    EXPECT_FALSE(device.IsInsideFrame());
    device.PresentFrame();
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST(GfxDeviceNull, CreationsAnswerNullAndDeletionsNullThePointer)
{
    GfxDeviceNull device;
    EXPECT_EQ(device.CreateBlendState(GfxBlendState()), nullptr);
    EXPECT_EQ(device.CreateDepthState(GfxDepthState()), nullptr);
    EXPECT_EQ(device.CreateStencilState(GfxStencilState()), nullptr);
    EXPECT_EQ(device.CreateRasterState(GfxRasterState()), nullptr);
    EXPECT_EQ(device.CreateVBO(), nullptr);
    EXPECT_EQ(device.CreateGpuSkinningJob(), nullptr);
    EXPECT_EQ(device.CreateRenderColorSurface(11, 4, 4, 2, 0, 0), nullptr);
    EXPECT_EQ(device.CreateRenderDepthSurface(11, 4, 4, 2, 0, 0), nullptr);

    // The address of this integer supplies a non-null pointer. The test depends on the device not
    // following it, since no real object stands behind it.
    int stand = 0;
    TextureCombiners* combiners = reinterpret_cast<TextureCombiners*>(&stand);
    // The pointer is passed by reference, which lets the device null the caller's own variable.
    // DestroyRenderSurface does the same with the handle.
    device.DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
    RenderSurfaceHandle surface = reinterpret_cast<RenderSurfaceHandle>(&stand);
    device.DestroyRenderSurface(surface);
    EXPECT_EQ(surface, nullptr);
}

TEST(GfxDeviceNull, MatricesAreKeptAsSetFromIdentity)
{
    GfxDeviceNull device;
    for (int i = 0; i < 16; ++i)
    {
        // Elements 0, 5, 10 and 15 form the diagonal of a 4x4 matrix, and they are the multiples
        // of 5 below 16.
        const float identity = i % 5 == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(device.GetWorldMatrix()[i], identity);
        EXPECT_EQ(device.GetViewMatrix()[i], identity);
        EXPECT_EQ(device.GetProjectionMatrix()[i], identity);
    }
    Matrix4x4f world, view, projection;
    // Each matrix gets its own element and value, so storing one in another's place would be
    // noticed.
    world[12] = 1.0f;
    view[13] = 2.0f;
    projection[14] = 3.0f;
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    EXPECT_EQ(device.GetWorldMatrix()[12], 1.0f);
    EXPECT_EQ(device.GetWorldViewMatrix()[12], 1.0f);
    EXPECT_EQ(device.GetViewMatrix()[13], 2.0f);
    EXPECT_EQ(device.GetProjectionMatrix()[14], 3.0f);
    // The device projection equals the one set, so no conversion is applied to it.
    EXPECT_EQ(device.GetDeviceProjectionMatrix()[14], 3.0f);
}

TEST(GfxDeviceNull, RectanglesReadZeroAndTheScissorOff)
{
    GfxDeviceNull device;
    const int rect[4] = {1, 2, 3, 4};
    device.SetViewport(rect);
    device.SetScissorRect(rect);
    // The arrays start at 9, so a zero can only come from the getter writing it. The 1 to 4 set
    // above are not kept.
    int viewport[4] = {9, 9, 9, 9};
    int scissor[4] = {9, 9, 9, 9};
    device.GetViewport(viewport);
    device.GetScissorRect(scissor);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(viewport[i], 0);
        EXPECT_EQ(scissor[i], 0);
    }
    EXPECT_FALSE(device.IsScissorEnabled());
}

TEST(GfxDeviceNull, TheDynamicVBOHandsOutNoChunkAndReadBacksRefuse)
{
    GfxDeviceNull device;
    int stand = 0;
    // Both pointers start non-null, which shows that GetChunk clears its outputs even when it
    // refuses.
    void* vertices = &stand;
    void* indices = &stand;
    EXPECT_FALSE(device.GetDynamicVBO().GetChunk(1, 4, 6, 0, &vertices, &indices));
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(indices, nullptr);

    // Sixteen bytes cover 2 * 2 pixels of 4 bytes. The pattern must survive, because a refused
    // capture leaves the buffer untouched.
    std::vector<uint8_t> pixels(16, 0xAB);
    EXPECT_FALSE(device.CaptureScreenshot(0, 0, 2, 2, pixels.data()));
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0xAB));
    // The index passed in comes back unchanged, even for a null program.
    EXPECT_EQ(device.CreateGpuProgramFogVariant(nullptr, 2), 2);
    EXPECT_FALSE(device.IsShaderActive());
    EXPECT_FALSE(device.AnyTexGenNeedsPosition());
    EXPECT_FALSE(device.AnyTexGenNeedsNormal());
}
} // namespace
