// Screenshots: which requests are kept, the capture of a picture drawn with real GL (Mesa through EGL) at
// window size and super-sized through the render manager's real screen cameras, the PNG the writer thread
// stores, the failure reports, and the state a super-sized capture changes and puts back.

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Runtime/Serialize/Player/ScreenshotBindings.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// A different colour in every pixel of the sizes tested, no channel symmetric in x and y, so a swapped,
// mirrored or shifted placement shows.
void PatternColor(int x, int y, uint8_t out[3])
{
    out[0] = static_cast<uint8_t>((x * 37 + 11) & 255);
    out[1] = static_cast<uint8_t>((y * 53 + 7) & 255);
    out[2] = static_cast<uint8_t>((x * 5 + y * 17 + 101) & 255);
}

// One pixel at a time with scissored clears: exact colours without any shader.
void PaintPixel(int x, int y, const uint8_t color[3])
{
    const GLDispatchTable& gl = GetGL();
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(x, y, 1, 1);
    gl.glClearColor(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
}

// Reads back as both OpenGL ES devices do: glReadPixels, RGBA, unsigned bytes.
class ReadbackDevice : public RecordingGfxDevice
{
  public:
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override
    {
        ++captureCount;
        if (failReadback)
            return false;
        const GLDispatchTable& gl = GetGL();
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }

    bool failReadback = false;
    int captureCount = 0;
};

// The pass (row i, column j of n) a camera's explicit projection asks for, from its offset against the
// projection derived from its settings; false when it has none or any other element differs.
bool PassOf(Camera& camera, int n, int& i, int& j)
{
    if (camera.IsProjectionImplicit())
        return false;
    const Matrix4x4f automatic = camera.DerivedProjectionWithPlanes(camera.GetNear(), camera.GetFar());
    const Matrix4x4f explicitMatrix = camera.GetProjectionMatrix();
    const bool orthographic = camera.GetOrthographic();
    const int xIndex = orthographic ? 12 : 8;
    const int yIndex = orthographic ? 13 : 9;
    for (int k = 0; k < 16; ++k)
    {
        if (k != xIndex && k != yIndex && explicitMatrix[k] != automatic[k])
            return false;
    }
    const Rectf pixelRect = camera.GetPixelRect(false);
    const float sign = orthographic ? -1.0f : 1.0f;
    const float dx = sign * (explicitMatrix[xIndex] - automatic[xIndex]);
    const float dy = sign * (explicitMatrix[yIndex] - automatic[yIndex]);
    j = static_cast<int>(std::lround(n * (dx * pixelRect.width * 0.5f + 0.5f)));
    i = static_cast<int>(std::lround(n * (dy * pixelRect.height * 0.5f + 0.5f)));
    return true;
}

// Paints the pattern as the primary camera's projection places it when the render manager draws that camera:
// pass (i, j) of n draws pattern pixel (px * n + j, py * n + i) at window pixel (px, py), which is what a
// camera shifted by (0.5 - j/n, 0.5 - i/n) pixels sees of a picture n times finer. The cameras clear nothing
// and see no renderers, so the painted pixels are what the capture reads.
class PatternRenderer : public CameraFrameTrace
{
  public:
    void Cull(Camera& camera) override
    {
        if (camera.GetInstanceID() == primaryCamera && onRender)
            onRender();
    }
    void DrawView(Camera& camera, int) override
    {
        if (camera.GetInstanceID() != primaryCamera)
            return;
        int i = 0;
        int j = 0;
        const bool placed = PassOf(camera, superSize, i, j);
        passes.push_back(placed ? i * 100 + j : -1);
        PaintWindow(superSize, i, j);
    }

    void PaintWindow(int n, int i, int j) const
    {
        uint8_t color[3];
        for (int py = 0; py < static_cast<int>(window.height); ++py)
        {
            for (int px = 0; px < static_cast<int>(window.width); ++px)
            {
                PatternColor(px * n + j, py * n + i, color);
                PaintPixel(static_cast<int>(window.x) + px, static_cast<int>(window.y) + py, color);
            }
        }
    }

    Rectf window{3.0f, 5.0f, 7.0f, 4.0f};
    int superSize = 1;
    int primaryCamera = 0;
    std::function<void()> onRender;
    std::vector<int> passes; // i * 100 + j per render, -1 when the camera gave no clean offset
};

int g_GuiRepaints = 0;
void CountGuiRepaint()
{
    ++g_GuiRepaints;
}

class DocumentsFolder : public ApplicationFolderProvider
{
  public:
    std::string GetDocumentsFolder() const override { return documents; }
    std::string GetCachesFolder() const override { return documents + "/Caches"; }
    std::string GetLibraryFolder() const override { return std::string(); }
    std::string GetBundleFolder() const override { return std::string(); }
    std::string documents;
};

struct DecodedPNG
{
    bool read = false;
    bool rgb8 = false; // the file's own format: 8-bit RGB without alpha
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top row first
};

DecodedPNG ReadPNG(const std::string& path)
{
    DecodedPNG decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return decoded;
    decoded.rgb8 = image.format == PNG_FORMAT_RGB;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    decoded.read = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded;
}

// The file is the pattern at width x height with its first row the framebuffer's top row.
::testing::AssertionResult HoldsPattern(const DecodedPNG& png, int width, int height)
{
    if (!png.read)
        return ::testing::AssertionFailure() << "the PNG could not be read";
    if (!png.rgb8)
        return ::testing::AssertionFailure() << "the PNG is not 8-bit RGB without alpha";
    if (png.width != width || png.height != height)
        return ::testing::AssertionFailure()
               << "size " << png.width << "x" << png.height << ", expected " << width << "x" << height;
    for (int row = 0; row < height; ++row)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t expected[3];
            PatternColor(x, height - 1 - row, expected);
            const uint8_t* actual = &png.rgb[(static_cast<size_t>(row) * width + x) * 3];
            if (actual[0] != expected[0] || actual[1] != expected[1] || actual[2] != expected[2])
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << height - 1 - row << ") is " << int(actual[0]) << " "
                       << int(actual[1]) << " " << int(actual[2]) << ", expected " << int(expected[0]) << " "
                       << int(expected[1]) << " " << int(expected[2]);
        }
    }
    return ::testing::AssertionSuccess();
}

// Reports of every thread (the writer reports from its own).
std::mutex g_LogMutex;
std::vector<std::string> g_Errors;

void CaptureLog(const char* message, const char*, LogType type)
{
    if (type != kLogTypeError)
        return;
    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Errors.push_back(message);
}

std::vector<std::string> TakeErrors()
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    std::vector<std::string> errors;
    errors.swap(g_Errors);
    return errors;
}

class ScreenshotTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Folder = MakeTestDataFolder("zorva-screenshot");
        ASSERT_FALSE(m_Folder.empty());
        m_Documents.documents = m_Folder + "/Documents";
        std::filesystem::create_directories(m_Documents.documents);
        SetApplicationFolderProvider(&m_Documents);

        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        SetGfxDevice(&m_Device);
        Texture::InitializeTexturePolicy();
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(m_Renderer.window);

        SetCameraFrameTrace(&m_Renderer);
        m_SavedRepaint = GetPlayerServices().repaintGUI;
        GetPlayerServices().repaintGUI = &CountGuiRepaint;
        g_GuiRepaints = 0;
        TakeErrors();
        SetLogCallback(&CaptureLog, true);
    }

    void TearDown() override
    {
        // A request a test left pending is dropped through a failing capture, so the next test starts idle.
        if (IsScreenshotRequested())
        {
            m_Device.failReadback = true;
            m_Renderer.superSize = 1;
            CaptureRequestedScreenshot();
        }
        WaitForScreenshotWriter();
        SetLogCallback(nullptr, false);
        TakeErrors();
        SetCameraFrameTrace(nullptr);
        GetPlayerServices().repaintGUI = m_SavedRepaint;
        ForgetCameras();
        DisposeRenderManager();
        for (Texture2D* texture : m_Textures)
        {
            if (texture != nullptr)
                DestroySingleObject(texture);
        }
        Texture::InitializeTexturePolicy();
        SetGfxDevice(nullptr);
        CleanupObjectModule();
        SetApplicationFolderProvider(nullptr);
        RemoveTestDataFolder(m_Folder);
    }

    // Mesa's context, with this test's documents folder installed again (the harness installs its own).
    bool UseGL(std::string* reason)
    {
        // llvmpipe's own rasteriser threads are not instrumented, so ThreadSanitizer reports their hand-offs
        // inside glReadPixels; rendering on the calling thread keeps those runs clean (and the tiny pictures
        // here gain nothing from threads). A value set by whoever runs the tests wins. Read when the
        // program's Mesa context is made, which happens in the first test that asks for it.
        setenv("LP_NUM_THREADS", "0", 0);
        if (UseMesaGL(3, reason) == nullptr && UseMesaGL(2, reason) == nullptr)
            return false;
        SetApplicationFolderProvider(&m_Documents);
        return true;
    }

    std::string DocumentPath(const std::string& name) const { return m_Documents.documents + "/" + name; }
    bool DocumentExists(const std::string& name) const { return std::filesystem::exists(DocumentPath(name)); }

    Texture2D* MakeTexture(bool mipMap, float bias)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, mipMap ? kTexture2DMipMap : 0, 1);
        texture->SetMipMapBias(bias);
        m_Textures.push_back(texture);
        return texture;
    }

    // A screen camera over the whole window that clears nothing; the first one made is the one the pattern
    // follows.
    Camera& AddCamera(bool orthographic)
    {
        GameObject* owner = MakeGameObjectFromCode("Screenshot camera");
        Camera* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        camera->StoreClearMode(kClearNothing);
        camera->SetOrthographic(orthographic);
        owner->AddComponentInternal(camera);
        owner->Activate();
        m_CameraObjects.push_back(owner->GetInstanceID());
        if (m_Renderer.primaryCamera == 0)
            m_Renderer.primaryCamera = camera->GetInstanceID();
        return *camera;
    }
    void ForgetCameras()
    {
        // By instance ID: a test may have destroyed a camera's object itself.
        for (int32_t id : m_CameraObjects)
            if (Object* owner = Object::FindLiveObject(id))
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(owner));
        m_CameraObjects.clear();
        m_Renderer.primaryCamera = 0;
    }

    // Draws the pattern at window size, asks for the file and presents the frame.
    void CaptureFrame(const std::string& name, int superSize, int effectiveSuperSize)
    {
        m_Renderer.superSize = 1;
        m_Renderer.PaintWindow(1, 0, 0);
        RequestScreenshot(core::MakeString(name), superSize);
        ASSERT_TRUE(IsScreenshotRequested());
        m_Renderer.superSize = effectiveSuperSize;
        CaptureRequestedScreenshot();
        EXPECT_FALSE(IsScreenshotRequested());
    }

    std::string m_Folder;
    DocumentsFolder m_Documents;
    ReadbackDevice m_Device;
    PatternRenderer m_Renderer;
    std::vector<int32_t> m_CameraObjects;
    void (*m_SavedRepaint)() = nullptr;
    std::vector<Texture2D*> m_Textures;
};

#define SKIP_WITHOUT_GL()                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        std::string reason;                                                                                            \
        if (!UseGL(&reason))                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (false)

TEST_F(ScreenshotTest, NamesThatWouldLeaveTheDocumentsFolderAreRefused)
{
    const char* const kRefused[] = {"", ".", "..", "../up.png", "sub/shot.png", "/absolute.png", "sub\\shot.png"};
    for (const char* name : kRefused)
    {
        SCOPED_TRACE(name);
        RequestScreenshot(core::MakeString("pending.png"), 1);
        ASSERT_TRUE(IsScreenshotRequested());
        RequestScreenshot(core::MakeString(name), 1);
        // The refused request still replaces the pending one.
        EXPECT_FALSE(IsScreenshotRequested());
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Screen shot file name '" + std::string(name) +
                                                         "' is not a file name in the documents folder"});
    }

    // Dots inside a name are an ordinary file name.
    RequestScreenshot(core::MakeString("shot..png"), 1);
    EXPECT_TRUE(IsScreenshotRequested());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ScreenshotTest, WithoutADocumentsFolderNothingIsRequested)
{
    m_Documents.documents.clear();
    RequestScreenshot(core::MakeString("shot.png"), 0);
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Screen shot not taken: there is no documents folder"});
}

TEST_F(ScreenshotTest, FactorsBelowTwoCaptureTheFrameOnceAtWindowSize)
{
    SKIP_WITHOUT_GL();
    Camera& camera = AddCamera(false);
    const int kFactors[] = {0, 1, -5};
    for (int factor : kFactors)
    {
        SCOPED_TRACE(factor);
        const std::string name = "window" + std::to_string(factor + 10) + ".png";
        m_Device.captureCount = 0;
        m_Renderer.passes.clear();
        CaptureFrame(name, factor, 1);
        WaitForScreenshotWriter();
        EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath(name)), 7, 4));
        EXPECT_EQ(m_Device.captureCount, 1);
        EXPECT_TRUE(m_Renderer.passes.empty());
        EXPECT_TRUE(camera.IsProjectionImplicit());
    }
    EXPECT_TRUE(TakeErrors().empty());
}

struct SuperSizeCase
{
    int factor;
    bool orthographic;
};

TEST_F(ScreenshotTest, SuperSizedCaptureInterleavesSubPixelPasses)
{
    SKIP_WITHOUT_GL();
    const SuperSizeCase kCases[] = {{2, false}, {3, false}, {2, true}, {4, true}};
    int shot = 100;
    for (const SuperSizeCase& test : kCases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "factor " << test.factor << (test.orthographic ? " ortho" : " perspective"));
        ForgetCameras();
        m_Renderer.passes.clear();
        g_GuiRepaints = 0;
        m_Device.captureCount = 0;
        Camera& camera = AddCamera(test.orthographic);

        const std::string name = "super" + std::to_string(++shot) + ".png";
        CaptureFrame(name, test.factor, test.factor);
        WaitForScreenshotWriter();

        const int n = test.factor;
        EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath(name)), 7 * n, 4 * n));
        std::vector<int> expectedPasses;
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
                expectedPasses.push_back(i * 100 + j);
        }
        EXPECT_EQ(m_Renderer.passes, expectedPasses);
        EXPECT_EQ(g_GuiRepaints, n * n);
        EXPECT_EQ(m_Device.captureCount, n * n);
        EXPECT_TRUE(camera.IsProjectionImplicit());
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ScreenshotTest, FactorsAboveSixteenAreClampedToSixteen)
{
    SKIP_WITHOUT_GL();
    m_Renderer.window = Rectf(1.0f, 2.0f, 2.0f, 1.0f);
    GetRenderManager().StoreWindowArea(m_Renderer.window);
    AddCamera(false);
    CaptureFrame("clamped.png", 40, kMaxScreenshotSuperSize);
    WaitForScreenshotWriter();
    EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath("clamped.png")), 32, 16));
    EXPECT_EQ(m_Renderer.passes.size(), 256u);
}

TEST_F(ScreenshotTest, SuperSizedCapturePutsTexturesAnisotropyAndCamerasBack)
{
    SKIP_WITHOUT_GL();
    Texture2D* mipMapped = MakeTexture(true, 0.25f);
    Texture2D* plain = MakeTexture(false, 0.5f);
    Texture::SetAnisoLimits(2, 8);
    Camera& camera = AddCamera(false);
    const Rectf viewport(0.125f, 0.25f, 0.5f, 0.75f);
    camera.SetNormalizedViewportRect(viewport);
    // A script's explicit projection is not kept.
    Matrix4x4f scripted;
    scripted[0] = 3.0f;
    camera.ForceProjection(scripted);
    Rectf viewportDuringPasses;

    float mipMappedBias = 0.0f;
    float plainBias = 0.0f;
    int minAniso = 0;
    int maxAniso = 0;
    m_Renderer.onRender = [&]()
    {
        mipMappedBias = mipMapped->GetMipMapBias();
        plainBias = plain->GetMipMapBias();
        Texture::GetAnisoLimits(minAniso, maxAniso);
        viewportDuringPasses = camera.GetNormalizedViewportRect();
    };
    CaptureFrame("restored.png", 4, 4);
    WaitForScreenshotWriter();

    // During the passes: the mip-mapped texture is sampled 1 + log2(4) levels sharper, anisotropy is 16.
    EXPECT_EQ(mipMappedBias, 0.25f - 3.0f);
    EXPECT_EQ(plainBias, 0.5f);
    EXPECT_EQ(minAniso, 16);
    EXPECT_EQ(maxAniso, 16);

    EXPECT_EQ(mipMapped->GetMipMapBias(), 0.25f);
    EXPECT_EQ(plain->GetMipMapBias(), 0.5f);
    Texture::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 2);
    EXPECT_EQ(maxAniso, 8);
    EXPECT_EQ(viewportDuringPasses, viewport);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), viewport);
    EXPECT_TRUE(camera.IsProjectionImplicit());
}

TEST_F(ScreenshotTest, ObjectsGoneDuringTheCaptureAreLeftAlone)
{
    SKIP_WITHOUT_GL();
    Texture2D* kept = MakeTexture(true, 1.0f);
    MakeTexture(true, 2.0f);
    Camera& first = AddCamera(false);
    Camera& second = AddCamera(false);
    GameObject* secondOwner = &second.GetGameObject();
    const int secondID = second.GetInstanceID();
    int renders = 0;
    m_Renderer.onRender = [&]()
    {
        if (renders++ != 0)
            return;
        DestroySingleObject(m_Textures[1]);
        m_Textures[1] = nullptr;
        DestroyGameObjectHierarchy(*secondOwner);
    };
    CaptureFrame("gone.png", 2, 2);
    WaitForScreenshotWriter();

    EXPECT_EQ(kept->GetMipMapBias(), 1.0f);
    EXPECT_TRUE(first.IsProjectionImplicit());
    EXPECT_EQ(Object::FindLiveObject(secondID), nullptr);
    EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath("gone.png")), 14, 8));
}

TEST_F(ScreenshotTest, OfTwoRequestsInOneFrameOnlyTheSecondIsCaptured)
{
    SKIP_WITHOUT_GL();
    AddCamera(false);
    m_Renderer.PaintWindow(1, 0, 0);
    RequestScreenshot(core::MakeString("first.png"), 0);
    RequestScreenshot(core::MakeString("second.png"), 2);
    m_Renderer.superSize = 2;
    CaptureRequestedScreenshot();

    // A capture right after another waits for the previous file first.
    CaptureFrame("third.png", 1, 1);
    WaitForScreenshotWriter();

    EXPECT_FALSE(DocumentExists("first.png"));
    EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath("second.png")), 14, 8));
    EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath("third.png")), 7, 4));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ScreenshotTest, ARequestIsCapturedOnlyWhenAFrameIsPresented)
{
    RequestScreenshot(core::MakeString("later.png"), 0);
    WaitForScreenshotWriter();
    EXPECT_TRUE(IsScreenshotRequested());
    EXPECT_FALSE(DocumentExists("later.png"));
    EXPECT_EQ(m_Device.captureCount, 0);

    // Presenting with nothing pending does nothing.
    m_Device.failReadback = true;
    CaptureRequestedScreenshot();
    CaptureRequestedScreenshot();
    EXPECT_EQ(m_Device.captureCount, 1);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to capture screen shot"});
}

TEST_F(ScreenshotTest, FailedReadBackAtWindowSizeReportsAndWritesNothing)
{
    m_Device.failReadback = true;
    RequestScreenshot(core::MakeString("failed.png"), 1);
    CaptureRequestedScreenshot();
    WaitForScreenshotWriter();
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_FALSE(DocumentExists("failed.png"));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to capture screen shot"});
}

TEST_F(ScreenshotTest, FailedReadBacksOfASuperSizedCaptureStoreBlackPasses)
{
    SKIP_WITHOUT_GL();
    m_Device.failReadback = true;
    RequestScreenshot(core::MakeString("black.png"), 2);
    CaptureRequestedScreenshot();
    WaitForScreenshotWriter();
    EXPECT_TRUE(TakeErrors().empty());
    const DecodedPNG png = ReadPNG(DocumentPath("black.png"));
    ASSERT_TRUE(png.read);
    EXPECT_EQ(png.width, 14);
    EXPECT_EQ(png.height, 8);
    EXPECT_EQ(png.rgb, std::vector<uint8_t>(png.rgb.size(), 0));
}

TEST_F(ScreenshotTest, AnEmptyWindowCapturesNothing)
{
    m_Renderer.window = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GetRenderManager().StoreWindowArea(m_Renderer.window);
    const int kFactors[] = {1, 3};
    for (int factor : kFactors)
    {
        RequestScreenshot(core::MakeString("empty.png"), factor);
        CaptureRequestedScreenshot();
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to capture screen shot"});
    }
    WaitForScreenshotWriter();
    EXPECT_FALSE(DocumentExists("empty.png"));
}

TEST_F(ScreenshotTest, WithoutAGraphicsDeviceNothingIsCaptured)
{
    MakeTexture(true, 0.5f);
    SetGfxDevice(nullptr);
    for (int factor : {1, 2})
    {
        RequestScreenshot(core::MakeString("nodevice.png"), factor);
        CaptureRequestedScreenshot();
        EXPECT_FALSE(IsScreenshotRequested());
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Failed to capture screen shot"});
    }
    SetGfxDevice(&m_Device);
    EXPECT_TRUE(m_Renderer.passes.empty());
    EXPECT_EQ(m_Device.captureCount, 0);
    EXPECT_EQ(m_Textures[0]->GetMipMapBias(), 0.5f);
}

TEST_F(ScreenshotTest, AMissingDocumentsFolderIsMadeByTheWriter)
{
    SKIP_WITHOUT_GL();
    m_Documents.documents = m_Folder + "/Fresh/Documents";
    CaptureFrame("made.png", 1, 1);
    WaitForScreenshotWriter();
    EXPECT_TRUE(HoldsPattern(ReadPNG(DocumentPath("made.png")), 7, 4));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenIsReportedByTheWriter)
{
    SKIP_WITHOUT_GL();
    // The documents folder would have to be made inside a plain file.
    std::ofstream(m_Folder + "/PlainFile") << "x";
    m_Documents.documents = m_Folder + "/PlainFile/Documents";
    CaptureFrame("lost.png", 1, 1);
    WaitForScreenshotWriter();
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Failed to store screen shot");
    EXPECT_FALSE(DocumentExists("lost.png"));
}

TEST_F(ScreenshotTest, TheScriptCallIsRegisteredUnderItsNameAndRecordsTheRequest)
{
    RegisterScreenshotInternalCalls();
    EXPECT_EQ(reinterpret_cast<void*>(scripthost::LookupInternalCall("ZorvaEngine.Application::CaptureScreenshot")),
              reinterpret_cast<void*>(&ZorvaEngine::Application_CUSTOM_CaptureScreenshot));

    // A null name from a script is the empty name: refused.
    ZorvaEngine::Application_CUSTOM_CaptureScreenshot(nullptr, 2);
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(TakeErrors(),
              std::vector<std::string>{"Screen shot file name '' is not a file name in the documents folder"});
}
} // namespace
