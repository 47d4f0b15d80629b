// The preview camera's render texture, on level 0 as built through the real player loop on the manual clock; and
// level 0's own preview camera.

#include "Game/Flow/AssetManager.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Widgets/PreviewRenderCamera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

using flowtext::IsLive;

#include <gtest/gtest.h>

namespace
{
// The started level supplies the frames in which behaviours start, so a camera made by the helper
// has no texture to check until a frame has run.
class PreviewCameraTest : public ScreenTest::Started
{
  protected:
    // A switched-on camera with the preview behaviour, started by the next frame.
    static ZorvaEngine::Camera* NewPreviewCamera(const char* name)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        auto* camera = object->AddComponent<ZorvaEngine::Camera>();
        object->AddComponent<PreviewRenderCamera>();
        return camera;
    }
};
} // namespace

TEST_F(PreviewCameraTest, TheCameraGetsASquareSixteenBitTextureSizedByTheDefinitionSettingAndKeepsItsOwn)
{
    struct Case
    {
        bool highDefinition;
        int size;
    };
    for (const Case& c : {Case{true, 512}, Case{false, 256}})
    {
        SCOPED_TRACE(c.highDefinition ? "high definition" : "standard");
        // The quality is set before the camera is created, because the texture takes its size when
        // the behaviour starts.
        AssetManager::SetHighQuality(c.highDefinition);
        ZorvaEngine::Camera* camera = NewPreviewCamera("Preview Camera");
        Frame();
        auto* texture = dynamic_cast<ZorvaEngine::RenderTexture*>(camera->get_targetTexture());
        ASSERT_TRUE(IsLive(texture));
        // The size and formats are read from the engine's own texture, so the script-side object
        // has to be unwrapped first.
        auto* native = ScriptingObjectToObject<::RenderTexture>(texture);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->GetWidth(), c.size);
        EXPECT_EQ(native->GetHeight(), c.size);
        EXPECT_EQ(native->GetColorFormat(), 6);
        EXPECT_EQ(native->GetDepthFormat(), 1) << "16-bit depth";
        EXPECT_EQ(flowtext::Utf8(texture->get_name()), PreviewRenderCamera::kTextureName);
        // The camera is still enabled once it has its texture, so receiving one does not switch it
        // off.
        EXPECT_TRUE(camera->get_enabled());
    }
    // A camera configured with a texture keeps it.
    ZorvaEngine::RenderTexture* own = ZorvaEngine::RenderTexture::Create(64, 32, 24, 0);
    ZorvaEngine::GameObject* object = NewObject("Configured Camera");
    auto* camera = object->AddComponent<ZorvaEngine::Camera>();
    // The texture is assigned before the behaviour is added, so the behaviour finds it already
    // there when it starts.
    camera->set_targetTexture(own);
    object->AddComponent<PreviewRenderCamera>();
    Frame();
    // The pointer itself is compared, so even a new texture with the same 64 by 32 size would
    // fail.
    EXPECT_EQ(camera->get_targetTexture(), own);
    EXPECT_TRUE(camera->get_enabled());
}

// Looks at the camera that comes with the level, while its screen is closed. The texture must be
// there before the screen first opens, and the inactive object keeps the camera from drawing until
// then.
TEST_F(PreviewCameraTest, LevelZerosThemePreviewCameraHasItsTextureFromTheStartAndDrawsOnlyWithItsScreen)
{
    const std::vector<PreviewRenderCamera*> previews = Toolkit::UIToolkitTools::CollectLoaded<PreviewRenderCamera>();
    // The search has to include inactive objects, since the one camera expected here is on an
    // object that is switched off.
    ASSERT_EQ(previews.size(), 1u);
    ZorvaEngine::GameObject* object = previews.front()->get_gameObject();
    EXPECT_EQ(NameOf(object), "Theme Preview Camera");
    EXPECT_FALSE(object->get_activeInHierarchy()) << "the theme screen is not showing";
    auto* camera = object->GetComponent<ZorvaEngine::Camera>();
    ASSERT_NE(camera, nullptr);
    auto* texture = dynamic_cast<ZorvaEngine::RenderTexture*>(camera->get_targetTexture());
    ASSERT_TRUE(IsLive(texture));
    auto* native = ScriptingObjectToObject<::RenderTexture>(texture);
    ASSERT_NE(native, nullptr);
    // This test does not set the quality itself, so the expected size follows whatever setting is
    // in force: 512 when high, otherwise 256.
    EXPECT_EQ(native->GetWidth(), AssetManager::GetHighQuality() ? 512 : 256);
    EXPECT_EQ(native->GetColorFormat(), 6);
}
