/*
 * Exercises a pool that lends render textures: a request names a size, flags, a read-write mode
 * and a sample count, and a returned texture waits in the pool until a matching request takes it
 * or enough updates pass. The fixture starts the object module, installs a recording device and
 * answers the camera query from two globals before each pool test. Identity is checked by pointer
 * while a texture lives and by instance ID once it may be gone. A separate test covers the
 * byte-size computation for sizes beyond the int range.
 */
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/RenderTextures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The last two values are the width and height that relative sizes are worked out from.
int g_CameraRect[4] = {0, 0, 1024, 768};
bool g_HasCamera = true;

// Handed over by address, so its answer comes from the globals. It fills the rectangle even when
// it returns false, so the caller has to go by the result.
bool CameraRect(int out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = g_CameraRect[i];
    return g_HasCamera;
}

class TempRenderTexturePoolTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        objects.Start();
        GetGraphicsCaps().hasRenderToTexture = true;
        SetGfxDevice(&device);
        RenderTextureCameraQueries queries;
        queries.currentCameraPixelRect = &CameraRect;
        SetRenderTextureCameraQueries(queries);
        // The global outlives the fixture and one test clears it, so it is set again for each
        // test.
        g_HasCamera = true;
    }
    void TearDown() override
    {
        // Order matters: the pool destroys its textures while the object module and the device
        // still exist, and the device is uninstalled before the fixture that owns it goes away.
        pool.DestroyAll();
        objects.Stop();
        SetGfxDevice(nullptr);
    }

    RenderTextureObjects objects;
    RecordingGfxDevice device;
    TempRenderTexturePool pool;
};

TEST_F(TempRenderTexturePoolTest, RelativeSizesComeFromTheCurrentCamera)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // With a 1024 x 768 camera, -2 halves a side (1024 / 2 = 512, 768 / 2 = 384), -4 quarters it
    // and 0 takes it whole. In the second case the height of 100 is not kept: with a width of 0
    // the result is the camera's full 768.
    for (const Case& c : {Case{-2, -2, 512, 384}, Case{0, 100, 1024, 768}, Case{-4, 0, 256, 768}})
    {
        RenderTexture* texture = pool.GetTemporary(c.width, c.height, 0, 0, 0, 0, 1);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
    }
    // A relative size has nothing to be measured against without a camera, so the request gives
    // null and not some default size.
    g_HasCamera = false;
    EXPECT_EQ(pool.GetTemporary(-1, -1, 0, 0, 0, 0, 1), nullptr);
}

TEST_F(TempRenderTexturePoolTest, DescriptionsThatCannotBeMadeGiveNull)
{
    // None of the three names a square power-of-two side for the cube: the first is relative to
    // the camera, 48 is not a power of two, and 64 x 32 is not square.
    EXPECT_EQ(pool.GetTemporary(0, 0, 0, 0, kTempRTCubeMap, 0, 1), nullptr);
    EXPECT_EQ(pool.GetTemporary(48, 48, 0, 0, kTempRTCubeMap, 0, 1), nullptr);
    EXPECT_EQ(pool.GetTemporary(64, 32, 0, 0, kTempRTCubeMap, 0, 1), nullptr);
    for (const int samples : {0, 3, 16})
        EXPECT_EQ(pool.GetTemporary(64, 64, 0, 0, 0, 0, samples), nullptr) << samples;
    RenderTexture* cube = pool.GetTemporary(64, 64, 0, 0, kTempRTCubeMap, 0, 1);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);
    // The refused requests above do not count as created.
    EXPECT_EQ(pool.GetCreatedCount(), 1);
}

TEST_F(TempRenderTexturePoolTest, AReturnedTextureIsReusedAndAnotherDescriptionMakesANewOne)
{
    RenderTexture* first = pool.GetTemporary(128, 64, 2, 0, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_EQ(first->GetHideFlags(), 4u);
    // Changed here so that the filter check after reuse can tell a reset from a value that was
    // left alone.
    first->SetFilterMode(kTexFilterNearest);
    pool.ReleaseTemporary(first);
    pool.Update(15);
    RenderTexture* again = pool.GetTemporary(128, 64, 2, 0, 0, 0, 1);
    EXPECT_EQ(again, first);
    // Reuse starts from the default sampler settings, clamped, without anisotropy.
    EXPECT_EQ(again->GetFilterMode(), kTexFilterBilinear);
    EXPECT_EQ(again->GetWrapMode(), kTexWrapClamp);
    EXPECT_EQ(again->GetSettings().m_Aniso, 0);
    pool.ReleaseTemporary(again);
    // The free texture differs from this request in the sample count alone, 1 against 2, and that
    // is enough to rule it out.
    RenderTexture* other = pool.GetTemporary(128, 64, 2, 0, 0, 0, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_STREQ(other->GetName(), "TempBuffer 2");
    EXPECT_EQ(other->GetAntiAliasing(), 2);
}

TEST_F(TempRenderTexturePoolTest, AFreeTextureIsDestroyedAtTheSixteenthUpdateAfterItsReturn)
{
    RenderTexture* texture = pool.GetTemporary(32, 32, 0, 0, 0, 0, 1);
    // The pointer must not be used once the texture is destroyed, so its ID is noted now and
    // looked up later.
    const int id = texture->GetInstanceID();
    pool.ReleaseTemporary(texture);
    // With 15 passed to Update, the texture outlives updates 1 to 15 and goes at the sixteenth.
    for (int frame = 1; frame <= 15; ++frame)
    {
        pool.Update(15);
        ASSERT_NE(Object::FindLiveObject(id), nullptr) << frame;
    }
    pool.Update(15);
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0);
}

TEST_F(TempRenderTexturePoolTest, ReleasingATextureNotLentIsReportedWithItsID)
{
    GfxReportCapture reports;
    RenderTexture* texture = pool.GetTemporary(32, 32, 0, 0, 0, 0, 1);
    pool.ReleaseTemporary(texture);
    pool.ReleaseTemporary(texture);
    RenderTexture* own = RenderTextureObjects::Make(32, 32);
    pool.ReleaseTemporary(own);
    pool.ReleaseTemporary(nullptr);
    // Two reports: the second release of the same texture and the release of one the pool never
    // made. Null is passed over silently, and the free count of 1 shows that the double release
    // did not list the texture twice.
    EXPECT_EQ(
        reports.CountOf("Attempting to release RenderTexture that were not gotten as a temp buffer", kLogTypeError),
        2u);
    EXPECT_EQ(pool.GetFreeCount(), 1);
}

TEST_F(TempRenderTexturePoolTest, GammaSpaceSRGBRequestsReuseFreeTextures)
{
    // In colour space 0 an sRGB request yields a texture without sRGB. The match has to use that
    // resolved value; comparing the requested mode with the texture would miss the free one each
    // time and make another.
    SetActiveColorSpace(0);
    RenderTexture* first = pool.GetTemporary(64, 64, 0, 0, 0, kTempRTReadWriteSRGB, 1);
    EXPECT_FALSE(first->GetSRGB());
    pool.ReleaseTemporary(first);
    EXPECT_EQ(pool.GetTemporary(64, 64, 0, 0, 0, kTempRTReadWriteSRGB, 1), first);

    SetActiveColorSpace(1);
    RenderTexture* linear = pool.GetTemporary(64, 64, 0, 0, 0, kTempRTReadWriteDefault, 1);
    EXPECT_TRUE(linear->GetSRGB());
    // Returned first, so that a free texture of the same size is on offer and the sRGB setting
    // alone decides.
    pool.ReleaseTemporary(linear);
    // A linear request does not take the sRGB texture.
    RenderTexture* plain = pool.GetTemporary(64, 64, 0, 0, 0, kTempRTReadWriteLinear, 1);
    EXPECT_NE(plain, linear);
    EXPECT_FALSE(plain->GetSRGB());
}

// One texture is still lent and the other already returned, so both of the pool's groups have
// something to destroy.
TEST_F(TempRenderTexturePoolTest, DestroyAllDestroysLentAndFreeTextures)
{
    RenderTexture* lent = pool.GetTemporary(16, 16, 0, 0, 0, 0, 1);
    RenderTexture* free = pool.GetTemporary(32, 16, 0, 0, 0, 0, 1);
    const int lentID = lent->GetInstanceID();
    const int freeID = free->GetInstanceID();
    pool.ReleaseTemporary(free);
    pool.DestroyAll();
    EXPECT_EQ(Object::FindLiveObject(lentID), nullptr);
    EXPECT_EQ(Object::FindLiveObject(freeID), nullptr);
    EXPECT_EQ(pool.GetTakenCount(), 0);
    EXPECT_EQ(pool.GetFreeCount(), 0);
}
TEST(RenderTextureMemoryTest, SizesFromStoredDataSaturateInsteadOfOverflowing)
{
    // A 4-byte colour format at 64 x 32 with no depth, then sizes whose byte counts pass the int range.
    EXPECT_EQ(RenderTexture::GetRenderTextureMemorySize(64, 32, 1, 0, 0, kTexDim2D, false), 64 * 32 * 4);
    // 2046820352 x 4 bytes is about 8.2e9, far above the int maximum of 2147483647, so the result
    // stays at that maximum.
    EXPECT_EQ(RenderTexture::GetRenderTextureMemorySize(2046820352, 1, 1, 0, 2, kTexDim2D, false),
              std::numeric_limits<int>::max());
    // Six cube faces of 335544320 x 1869900132 texels at 4 bytes come to about 1.5e19, which
    // passes even the signed 64-bit range, so the limit has to hold in the intermediate products
    // too.
    EXPECT_EQ(RenderTexture::GetRenderTextureMemorySize(335544320, 1869900132, 1, 0, 0, kTexDimCube, true),
              std::numeric_limits<int>::max());
}
} // namespace
