// The camera texture over the capture layer's fake camera: its rules without a device, and on Mesa the frames
// it uploads through the audio module's video-texture hooks, read back from the GL texture.

#include "Platform/Capture/FakeCapture.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/MyAVController.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace capture;

namespace
{
CaptureDevice::Description CameraOf(const char* name, DevicePosition position = kPositionBack)
{
    CaptureDevice::Description description;
    description.localizedName = name;
    description.position = position;
    return description;
}

// The frame's BGRA bytes: pixel (x, y) has blue 40 * x, green 60 * y, red 255 - 30 * x, alpha 255.
std::vector<uint8_t> ColourFrame(int width, int height)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows are tightly packed at four bytes a pixel: in a frame 6 wide, pixel (2, 1)
            // starts at byte (6 + 2) * 4 = 32. The ramps stay inside a byte for the 6 x 3 frames
            // used here, ending at blue 200, green 120 and red 105.
            uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(40 * x);
            p[1] = static_cast<uint8_t>(60 * y);
            p[2] = static_cast<uint8_t>(255 - 30 * x);
            p[3] = 255;
        }
    return bytes;
}

// The fixture owns the textures that MakeWebCam hands out and destroys them in TearDown. A test
// that has to destroy them earlier, while its GL device still exists, must also clear m_Textures
// or they would be destroyed twice.
class WebCamTextureTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModule();
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(WebCamTexture::kClassID, &WebCamTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        Texture::InitializeTexturePolicy();
        ResetFakeCapture();
        RegisterAudioModule();
        CaptureConsoleLines(&console);
        m_SavedNpot = GetGraphicsCaps().npotSupport;
    }
    void TearDown() override
    {
        // Textures go first, while the object module, the fake capture and the audio interface are
        // still there; the object module is cleaned up last.
        for (WebCamTexture* texture : m_Textures)
            DestroySingleObject(texture);
        CaptureConsoleLines(nullptr);
        DispatchQueue::DrainMainQueue();
        ResetFakeCapture();
        SetIAudio(nullptr);
        GetGraphicsCaps().npotSupport = m_SavedNpot;
        CleanupObjectModule();
    }
    WebCamTexture& MakeWebCam()
    {
        auto* texture = static_cast<WebCamTexture*>(
            Object::Produce(WebCamTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        m_Textures.push_back(texture);
        return *texture;
    }
    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Waits for the frames queued on the texture's camera queue.
    static void WaitForFrames(WebCamTexture& texture)
    {
        // Frames are handled on the camera's own queue, so without this wait UpdateVideoTextures
        // could run before the frame has been taken in. A texture without a controller has nothing
        // to wait for.
        if (MyAVController* controller = texture.GetController())
            controller->GetOutput()->GetQueue()->WaitUntilIdle();
    }

    std::vector<std::string> console;
    std::vector<WebCamTexture*> m_Textures;
    int m_SavedNpot = 0;
};
} // namespace

TEST_F(WebCamTextureTest, SizesFollowTheDevicesNonPowerOfTwoSupport)
{
    struct Case
    {
        int npot;
        int textureWidth, textureHeight, paddedWidth, paddedHeight;
        float uvX, uvY;
    };
    // Without non-power-of-two support 640 x 480 goes into a 1024 x 512 texture, the buffer gets
    // one spare column and row, and the UV scale is the used share: 640 / 1024 = 0.625 and 480 /
    // 512 = 0.9375. With a support value of 2 the sizes stay as asked and the scale is 1.
    for (const Case& c : {Case{0, 1024, 512, 641, 481, 0.625f, 0.9375f}, Case{2, 640, 480, 640, 480, 1.0f, 1.0f}})
    {
        GetGraphicsCaps().npotSupport = c.npot;
        WebCamTexture& texture = MakeWebCam();
        texture.InitVideoMemory(640, 480);
        EXPECT_EQ(texture.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(texture.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(texture.GetPaddedWidth(), c.paddedWidth);
        EXPECT_EQ(texture.GetPaddedHeight(), c.paddedHeight);
        EXPECT_FLOAT_EQ(texture.GetUVScaleX(), c.uvX);
        EXPECT_FLOAT_EQ(texture.GetUVScaleY(), c.uvY);
        ASSERT_NE(texture.GetImageBuffer(), nullptr);
        EXPECT_EQ(texture.GetImageBuffer()[0], 255u);
        EXPECT_EQ(texture.GetDataWidth(), 640);
    }
    // Sizes whose buffer would not fit are refused.
    GetGraphicsCaps().npotSupport = 2;
    WebCamTexture& huge = MakeWebCam();
    // The 1.6 billion pixels still fit a signed 32-bit int, but at four bytes each they need 6.4
    // billion bytes, more than 32 bits can count. No buffer is made.
    huge.InitVideoMemory(40000, 40000);
    EXPECT_EQ(huge.GetImageBuffer(), nullptr);
    EXPECT_TRUE(ConsoleHas("integer overflow in multiplication"));
}

TEST_F(WebCamTextureTest, PlayingWithoutAMatchingCameraCapturesNothingAndReadabilityIsGuarded)
{
    AddFakeDevice(CameraOf("Camera"));
    WebCamTexture& texture = MakeWebCam();
    texture.m_DeviceName = "Elsewhere";
    texture.Play();
    EXPECT_TRUE(ConsoleHas("Cannot find webcam device Elsewhere."));
    // Play without a matching device still counts as playing, though nothing started and no
    // controller exists. That state alone is enough for SetReadable to refuse.
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_FALSE(texture.IsStarted());
    EXPECT_EQ(texture.GetController(), nullptr);
    EXPECT_FALSE(texture.SetReadable(false));
    EXPECT_TRUE(ConsoleHas("Can't change readable state while already playing."));
    texture.Stop();
    EXPECT_FALSE(texture.SetReadable(false)); // no texture cache on this system
    EXPECT_TRUE(ConsoleHas("Can't change readable state because CVOpenGLESTextureCache is not supported."));
    EXPECT_TRUE(texture.SetReadable(true));
    CaptureTextureCacheHooks hooks;
    hooks.isSupported = [] { return true; };
    SetCaptureTextureCacheHooks(hooks);
    EXPECT_TRUE(texture.SetReadable(false));
    // The hooks are shared by the process; default ones are put back so that later tests do not
    // see the cache support faked here.
    SetCaptureTextureCacheHooks(CaptureTextureCacheHooks());
}

TEST_F(WebCamTextureTest, TheRotationAngleFollowsTheOrientationAndTheCamerasFacing)
{
    CreateScreenManager();
    AddFakeDevice(CameraOf("Back"));
    AddFakeDevice(CameraOf("Front", kPositionFront));
    WebCamTexture& back = MakeWebCam();
    back.m_DeviceName = "Back";
    WebCamTexture& front = MakeWebCam();
    front.m_DeviceName = "Front";
    back.Play();
    front.Play();
    struct Case
    {
        int orientation, back, front;
    };
    // In portrait both cameras need the same angle; in the two landscape orientations the front
    // camera is half a turn from the back one: orientation 3 gives 0 and 180, orientation 4 gives
    // 180 and 0.
    for (const Case& c : {Case{1, 90, 90}, Case{2, 270, 270}, Case{3, 0, 180}, Case{4, 180, 0}})
    {
        // The shell lays the surface out for the orientation (portrait tall, landscape wide).
        const bool portrait = c.orientation <= 2;
        ScreenSurfaceSizeChanged(portrait ? 320 : 480, portrait ? 480 : 320, c.orientation);
        ASSERT_EQ(GetScreenManager().GetScreenOrientation(), c.orientation);
        EXPECT_EQ(back.GetVideoRotationAngle(), c.back) << c.orientation;
        EXPECT_EQ(front.GetVideoRotationAngle(), c.front) << c.orientation;
    }
    DestroyScreenManager();
}

TEST_F(WebCamTextureTest, OnMesaTheCameraFrameReachesTheTextureBottomUpUntilPausedAndStopped)
{
    std::string reason;
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    FillTextureFormatServices(GetTextureFormatServices());
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDevice* device = nullptr;
    {
        ScopedConsoleCapture quiet;
        device = CreateGLES20Device();
    }
    SetGfxDevice(device);
    // Set only after the device exists, so that making the device cannot change it again. A value
    // of 0 selects the padded power-of-two layout the sizes below rely on.
    GetGraphicsCaps().npotSupport = 0;

    auto camera = AddFakeDevice(CameraOf("Camera"));
    WebCamTexture& texture = MakeWebCam();
    texture.Play();
    ASSERT_TRUE(texture.IsStarted());
    IAudio& audio = *GetIAudio();

    // The first frame sizes the texture (6 x 3: an 8 x 4 texture, a 7 x 4 buffer); the second one shows.
    constexpr int kWidth = 6, kHeight = 3;
    // The return value shows whether a running session took the frame: 1 now, 0 once the texture
    // is paused below.
    ASSERT_EQ(SendFakeFrame(*camera, kWidth, kHeight, ColourFrame(kWidth, kHeight)), 1);
    WaitForFrames(texture);
    audio.UpdateVideoTextures();
    EXPECT_EQ(texture.GetTextureWidth(), 8);
    EXPECT_EQ(texture.GetPaddedWidth(), 7);
    SendFakeFrame(*camera, kWidth, kHeight, ColourFrame(kWidth, kHeight));
    WaitForFrames(texture);
    audio.UpdateVideoTextures();
    EXPECT_TRUE(texture.WasUpdatedThisFrame());
    EXPECT_EQ(TextureIDToTextureMap::Find(texture.GetTextureID()), &texture);

    const GLDispatchTable& gl = GetGL();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES 2.0 cannot read a texture back directly, so it is attached to a framebuffer and
    // read as pixels. FindName turns the engine's texture ID into the GL name the call needs.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              GetTextureIdMap().FindName(texture.GetTextureID()), 0);
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    const RGBAImage image = ReadPixelsRGBA(0, 0, 7, 4);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // GL row 0 is the frame's last row; the spare column and row repeat the edge.
    EXPECT_TRUE(ImageMatches(
        image,
        [&](int x, int y, uint8_t out[4])
        {
            // Clamping comes before the flip: y = 0 gives frame row 2, y = 2 gives row 0, and the
            // spare y = 3 is clamped to 2 and repeats row 0. In the same way the spare column x =
            // 6 repeats column 5.
            const int fx = std::min(x, kWidth - 1);
            const int fy = kHeight - 1 - std::min(y, kHeight - 1);
            // The read-back is RGBA while the frame is BGRA, so red comes first here: the spare
            // corner (6, 3) must be red 105, green 0, blue 200.
            out[0] = static_cast<uint8_t>(255 - 30 * fx);
            out[1] = static_cast<uint8_t>(60 * fy);
            out[2] = static_cast<uint8_t>(40 * fx);
            out[3] = 255;
        },
        0, "webcam_texture_frame"));

    // Paused through the registry: the session stops, nothing more arrives.
    audio.PauseVideoTextures();
    EXPECT_FALSE(texture.IsPlaying());
    EXPECT_EQ(SendFakeFrame(*camera, kWidth, kHeight, ColourFrame(kWidth, kHeight)), 0);
    audio.UpdateVideoTextures();
    EXPECT_FALSE(texture.WasUpdatedThisFrame());
    // Stopped: the controller goes with the buffer.
    audio.StopVideoTextures();
    EXPECT_EQ(texture.GetController(), nullptr);
    EXPECT_FALSE(texture.IsStarted());
    EXPECT_EQ(texture.GetImageBuffer(), nullptr);

    // The textures are destroyed while their device is still set. The list is then cleared for
    // TearDown, and the device is detached before it is deleted so that no pointer to freed memory
    // stays set.
    for (WebCamTexture* made : m_Textures)
        DestroySingleObject(made);
    m_Textures.clear();
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps() = savedCaps;
}

TEST_F(WebCamTextureTest, TheGLRecorderShowsTheWholeTextureThenAFrameUploadPerNewFrame)
{
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDevice* device = nullptr;
    {
        ScopedGLRecorder recorder;
        // The recorder answers the queries made while the device is created, so its strings and
        // limits must be set before CreateGLES20Device.
        recorder->SetString(GL_EXTENSIONS, "GL_OES_rgb8_rgba8");
        recorder->SetString(GL_RENDERER, "Mali-400");
        recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 8);
        recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        FillTextureFormatServices(GetTextureFormatServices());
        {
            ScopedConsoleCapture quiet;
            device = CreateGLES20Device();
        }
        SetGfxDevice(device);
        GetGraphicsCaps().npotSupport = 0;

        auto camera = AddFakeDevice(CameraOf("Camera"));
        WebCamTexture& texture = MakeWebCam();
        texture.Play();
        // Drops the calls made by device creation and Play, so the checks below see uploads from
        // UpdateVideoTextures only.
        recorder->ClearCalls();
        IAudio& audio = *GetIAudio();
        audio.UpdateVideoTextures(); // no frame yet: nothing
        EXPECT_TRUE(recorder->GetCallsStartingWith({"glTexImage2D(", "glTexSubImage2D("}).empty());
        SendFakeFrame(*camera, 6, 3, ColourFrame(6, 3));
        WaitForFrames(texture);
        audio.UpdateVideoTextures();
        const auto first = recorder->GetCallsStartingWith({"glTexImage2D(", "glTexSubImage2D("});
        // The first frame makes two calls: one defines the whole 8 x 4 texture, the other uploads
        // the 7 x 4 padded buffer into it at 0, 0. A later frame needs just the second, as the
        // storage already exists.
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].rfind("glTexImage2D(GL_TEXTURE_2D, 0, ", 0), 0u) << first[0];
        EXPECT_NE(first[0].find(", 8, 4, 0, "), std::string::npos) << first[0];
        EXPECT_NE(first[1].find("0, 0, 7, 4, "), std::string::npos) << first[1];
        recorder->ClearCalls();
        audio.UpdateVideoTextures(); // no new frame: no upload
        EXPECT_TRUE(recorder->GetCallsStartingWith({"glTexImage2D(", "glTexSubImage2D("}).empty());
        SendFakeFrame(*camera, 6, 3, ColourFrame(6, 3));
        WaitForFrames(texture);
        audio.UpdateVideoTextures();
        EXPECT_EQ(recorder->GetCallsStartingWith({"glTexSubImage2D("}).size(), 1u);
        EXPECT_TRUE(recorder->GetCallsStartingWith({"glTexImage2D("}).empty());
        // Done inside the recorder's scope, so the GL calls of the clean-up still go to the
        // recorder.
        for (WebCamTexture* made : m_Textures)
            DestroySingleObject(made);
        m_Textures.clear();
        SetGfxDevice(nullptr);
        delete device;
    }
    GetGraphicsCaps() = savedCaps;
}
