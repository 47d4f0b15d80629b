/*
 * Checks that the blit texture is made on first request, handed out again after that, and answers
 * with the size set on it. It exists only alongside a screen manager, which the fixture therefore
 * creates for each test.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Input/ScreenManager.h"

#include "TextureTestSupport.h"

namespace
{
class LowerResBlitTextureTest : public TextureTest
{
  protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        CreateScreenManager();
    }
    void TearDown() override
    {
        // Must run before the screen manager goes: after that the getter returns null and the
        // texture would stay behind.
        if (LowerResBlitTexture* blit = GetLowerResBlitTexture())
            DestroySingleObject(blit);
        DestroyScreenManager();
        TextureTest::TearDown();
    }
};

TEST_F(LowerResBlitTextureTest, IsMadeOnceAndAnswersAsAFixedTextureOfTheTargetSize)
{
    LowerResBlitTexture* blit = GetLowerResBlitTexture();
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(GetLowerResBlitTexture(), blit);
    EXPECT_EQ(blit->GetHideFlags(), 13u);
    blit->SetSize(160, 120);
    EXPECT_EQ(blit->GetDimension(), kTexDim2D);
    EXPECT_EQ(blit->GetGLWidth(), 160);
    EXPECT_EQ(blit->GetDataHeight(), 120);
    EXPECT_FALSE(blit->HasMipMap());
    EXPECT_FLOAT_EQ(blit->GetTexelSizeX(), 1.0f / 160.0f);
    blit->RegisterGLTexture(7);
    // Registering again replaces the name under the same texture ID.
    blit->RegisterGLTexture(9);
    EXPECT_EQ(GetTextureIdMap().FindName(blit->GetTextureID()), 9u);
    // Without a screen manager there is none.
    DestroySingleObject(blit);
    DestroyScreenManager();
    EXPECT_EQ(GetLowerResBlitTexture(), nullptr);
    // TearDown expects a screen manager to destroy.
    CreateScreenManager();
}
} // namespace
