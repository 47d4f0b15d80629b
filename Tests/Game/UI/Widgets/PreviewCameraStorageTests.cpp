// The storage of the preview camera's render texture on the OpenGL ES 2.0 device, on the GL recorder: the
// camera's behaviour starts in the started player with a device over the recorder as the engine's device, and
// the texture's colour and depth storage are those the device's format tables name for its formats.

#include "Game/Flow/AssetManager.h"
#include "Game/UI/Widgets/PreviewRenderCamera.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesSurfaceFormats.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PreviewCameraStorageTest : public FlowPlayerTest
{
  protected:
    // Runs the step with an OpenGL ES 2.0 device over the recorder as the engine's device (a driver with
    // render textures, without packed or non-linear depth) and answers the GL calls made meanwhile; the
    // player's own device is put back afterwards.
    template <class Step> static std::vector<std::string> CallsOnTheRecorder(Step&& step)
    {
        std::vector<std::string> calls;
        GfxDevice* playerDevice = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
        const GfxCapabilities savedCaps = GetGraphicsCaps();
        {
            ScopedGLRecorder recorder;
            recorder->SetString(GL_RENDERER, "PowerVR SGX 543");
            recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
            recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
            recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 8);
            recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
            recorder->SetInteger(GL_DEPTH_BITS, 24);
            GfxDeviceGLES20* device = nullptr;
            {
                ScopedConsoleCapture quiet;
                device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
            }
            SetGfxDevice(device);
            recorder->ClearCalls();
            step();
            calls = recorder->GetCalls();
            SetGfxDevice(playerDevice);
            delete device;
        }
        GetGraphicsCaps() = savedCaps;
        return calls;
    }
};
} // namespace

TEST_F(PreviewCameraStorageTest, ThePreviewTextureIsStoredAsRGB5A1WithASixteenBitDepthBuffer)
{
    AssetManager::SetHighQuality(false);
    ZorvaEngine::GameObject* object = NewObject("Preview Camera");
    auto* camera = object->AddComponent<ZorvaEngine::Camera>();
    auto* preview = object->AddComponent<PreviewRenderCamera>();
    ::RenderTexture* native = nullptr;
    int colourFormat = -1, depthFormat = -1;
    // The behaviour starts on the device; the texture is made as the camera's first drawing makes it.
    const std::vector<std::string> calls = CallsOnTheRecorder(
        [&]
        {
            preview->Start();
            native = ScriptingObjectToObject<::RenderTexture>(camera->get_targetTexture());
            if (native == nullptr)
                return;
            EXPECT_TRUE(native->Create());
            colourFormat = native->GetColorFormat();
            depthFormat = native->GetDepthFormat();
            EXPECT_EQ(native->GetWidth(), 256);
            native->Release();
        });
    ASSERT_NE(native, nullptr);

    // What the format tables name: format 6 is RGB5_A1, given as RGBA with five-five-five-one shorts; the
    // 16-bit depth format is DEPTH_COMPONENT16.
    const uint32_t colour = RenderTextureInternalFormat(colourFormat);
    EXPECT_EQ(colour, static_cast<uint32_t>(GL_RGB5_A1));
    const GLFormatAndType pair = FormatAndTypeForInternalFormat(colour);
    const uint32_t depth = DepthInternalFormat(depthFormat);
    EXPECT_EQ(depth, static_cast<uint32_t>(GL_DEPTH_COMPONENT16));

    std::vector<std::string> images, storage;
    for (const std::string& call : calls)
    {
        if (call.rfind("glTexImage2D(", 0) == 0)
            images.push_back(call);
        if (call.rfind("glRenderbufferStorage", 0) == 0)
            storage.push_back(call);
    }
    // The colour texture: on OpenGL ES 2.0 the internal format is the unsized RGBA, its storage the pair's.
    EXPECT_EQ(images, (std::vector<std::string>{"glTexImage2D(GL_TEXTURE_2D, 0, " + std::to_string(pair.format) +
                                                ", 256, 256, 0, " + GLEnumToString(pair.format) + ", " +
                                                GLEnumToString(pair.type) + ", null)"}))
        << ::testing::PrintToString(calls);
    EXPECT_EQ(storage, (std::vector<std::string>{"glRenderbufferStorage(GL_RENDERBUFFER, " + GLEnumToString(depth) +
                                                 ", 256, 256)"}))
        << ::testing::PrintToString(calls);
}
