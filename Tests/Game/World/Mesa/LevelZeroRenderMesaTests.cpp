// Level 0 as the content builder writes it, started with the game's module and drawn by the real player loop
// on Mesa's OpenGL ES 2.0: after 300 frames the pixels read back show the backdrop above the slope's line, the
// slope's face below it, a sprite at its place and a placed coin drawn gold. A failing check writes the frame as
// a PNG.

#include "Game/UI/Widgets/PreviewRenderCamera.h"
#include "Game/World/ParallaxBackdrop.h"
#include "Game/World/SmallAnimators.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/GfxDevice/GLES/Support/MesaScreenDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The shell side of graphics start-up: the process's Mesa context at level 2 and the test window; each frame
// handed to the view is read back from the screen's framebuffer.
class LevelZeroShell : public GfxShell
{
  public:
    bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel) override
    {
        outWidth = kWidth;
        outHeight = kHeight;
        outGLLevel = 2;
        return true;
    }
    void PresentFrame() override
    {
        GLint bound = 0;
        GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        presented = ReadPixelsRGBA(0, 0, kWidth, kHeight);
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        ++presents;
    }
    GLuint framebuffer = 0;
    RGBAImage presented;
    int presents = 0;
};

// The flow tests' started player (the game's module, level 0 with its game manager running), on Mesa.
class LevelZeroMesaTest : public FlowPlayerTest
{
  protected:
    bool KeepsGameManager() const override { return true; }
    void SetUp() override
    {
        std::string reason;
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        ResetWorldStaticsForTests();
        MakeDataFolder("zorva-level0-mesa");
        if (HasFatalFailure())
            return;
        ResetFlowStatics();
        m_Screen.width = kWidth;
        m_Screen.height = kHeight;
        m_Screen.Create();
        m_Shell.framebuffer = m_Screen.framebuffer;
        SetGfxShell(&m_Shell);
        SetGfxDeviceFactory(kGfxLevelGLES20, &CreateGLES20Device);
        RegisterGameScriptModule();
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&RegisterEveryFlowInternalCall);
        ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str())) << ConsoleText();
        m_Started = true;
        ASSERT_TRUE(CreateGraphicsDevice());
        ASSERT_TRUE(PlayerInitEngineGraphics());
        auto* device = dynamic_cast<GfxDeviceGLES20*>(&GetGfxDevice());
        ASSERT_NE(device, nullptr);
        RenderSurfacesGLES20& surfaces = device->GetSurfaces();
        m_ScreenColor = surfaces.CreateExternalColorSurface(nullptr, 0, m_Screen.color, kWidth, kHeight, true, 1, true);
        m_ScreenDepth =
            surfaces.CreateExternalDepthSurface(nullptr, 0, m_Screen.depth, kWidth, kHeight, false, 1, true);
        surfaces.SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
        surfaces.SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
        ScreenSurfaceSizeChanged(kWidth, kHeight, 1);
        ScreenSetRenderingSize(kWidth, kHeight);
        LoadFirstLevel();
        MarkFirstRunSeen();
        // The world alone: the interface drawn over it is the play tests' business.
        HideLevelZeroInterface();
    }
    void TearDown() override
    {
        ResetFlowStatics();
        if (m_Started)
        {
            scripthost::Heap::Collect();
            EXPECT_TRUE(ShutdownPlayer(true, true));
            GetPlayerShellServices() = PlayerShellServices();
            if (IsGfxDeviceCreated())
            {
                ReleaseScreenSurfaces(m_ScreenColor, m_ScreenDepth);
                DestroyGraphicsDevice();
            }
        }
        SetGfxDeviceFactory(kGfxLevelGLES20, nullptr);
        SetGfxShell(nullptr);
        ResetScreenState();
        if (m_Screen.framebuffer != 0)
            m_Screen.Destroy();
        SetScriptInterfaceInternalCallRegistration(nullptr);
        RemoveDataFolder();
        ResetWorldStaticsForTests();
    }

    // The frame's pixel (x, y from the bottom left).
    static ColorRGBA32 PixelOf(const RGBAImage& image, int x, int y)
    {
        const uint8_t* p = image.At(x, y);
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
    // The renderers whose game object's name starts with the prefix, switched on or off.
    static void ShowRenderers(const char* prefix, bool shown)
    {
        ZorvaEngine::ManagedArray* all =
            ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ZorvaEngine::Renderer>());
        for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        {
            auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(all->At<scripthost::ManagedObject*>(i));
            if (auto* native = ScriptingObjectToObject<::Renderer>(renderer);
                native != nullptr && NameOf(renderer).rfind(prefix, 0) == 0)
                native->SetEnabled(shown);
        }
    }
    // The screen row of the world's ground line at the screen column, or -1 where the world has no ground.
    static float GroundRow(ZorvaEngine::Camera* camera, TerrainWorld* world, float column, float depth)
    {
        // The column's world x on the ground's plane: project two points and interpolate.
        const ZorvaEngine::Vector3 a = camera->ScreenToWorldPoint(ZorvaEngine::Vector3(column, 0.0f, depth));
        float ground = 0.0f;
        if (world == nullptr || !world->SampleGround(a.x, ground))
            return -1.0f;
        return camera->WorldToScreenPoint(ZorvaEngine::Vector3(a.x, ground, a.z)).y;
    }
    // The frame as a PNG in the working folder, named in the failure.
    void Dump(const RGBAImage& image, const char* name)
    {
        const std::string path = std::string(name) + ".png";
        WritePNG(path, image);
        ADD_FAILURE() << "the frame is written to " << path;
    }

    LevelZeroShell m_Shell;
    TestScreen m_Screen;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
};
} // namespace

TEST_F(LevelZeroMesaTest, AfterThreeHundredFramesTheBackdropShowsAboveTheSlopeLineTheFaceBelowAndASpriteAtItsPlace)
{
    for (int i = 0; i < 300; ++i)
    {
        Frame(1.0 / 60.0);
        if (HasFatalFailure())
            return;
    }
    ASSERT_EQ(300, m_Shell.presents) << "every frame reached the screen";
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    ASSERT_TRUE(IsLive(camera));
    TerrainWorld* slope = TerrainWorld::Get(0);
    TerrainWorld* scenery = TerrainWorld::Get(1);
    ASSERT_NE(nullptr, slope);
    ASSERT_NE(nullptr, ParallaxBackdrop::Live());
    const RGBAImage frame = m_Shell.presented;
    // The same view without the backdrop (its quad and its layers' items): what the backdrop drew differs.
    ShowRenderers("Parallax Backdrop", false);
    ShowRenderers("Far Hill", false);
    ShowRenderers("Cloud", false);
    Frame(1.0 / 60.0);
    const RGBAImage withoutBackdrop = m_Shell.presented;
    ShowRenderers("Parallax Backdrop", true);
    ShowRenderers("Far Hill", true);
    ShowRenderers("Cloud", true);

    // The slope rides on the plane z = 0, the scenery world further back; both faces are drawn flat in their
    // materials' colours.
    const float slopeDepth = 0.0f - camera->get_transform()->get_position().z;
    const float sceneryDepth = scenery != nullptr ? scenery->get_transform()->get_position().z + slopeDepth : 0.0f;
    const ColorRGBA32 face(235, 242, 255, 255); // "Slope Face": (0.92, 0.95, 1.0) on white
    constexpr int kMargin = 3;
    int above = 0, below = 0, wrongAbove = 0, wrongBelow = 0;
    for (int x = 0; x < kWidth; x += 3)
    {
        const float slopeRow = GroundRow(camera, slope, x + 0.5f, slopeDepth);
        ASSERT_GE(slopeRow, 0.0f) << "the slope's ground under column " << x;
        const float sceneryRow = scenery != nullptr ? GroundRow(camera, scenery, x + 0.5f, sceneryDepth) : -1.0f;
        const float skyline = std::max(slopeRow, sceneryRow);
        for (int y = 0; y < kHeight; ++y)
        {
            const ColorRGBA32 pixel = PixelOf(frame, x, y);
            if (y > skyline + kMargin)
            {
                ++above;
                const ColorRGBA32 bare = PixelOf(withoutBackdrop, x, y);
                const bool backdrop =
                    (pixel.r != bare.r || pixel.g != bare.g || pixel.b != bare.b) && pixel.b > pixel.r;
                wrongAbove += backdrop ? 0 : 1;
            }
            else if (y < slopeRow - kMargin)
            {
                ++below;
                const bool isFace = std::abs(pixel.r - face.r) <= 4 && std::abs(pixel.g - face.g) <= 4 &&
                                    std::abs(pixel.b - face.b) <= 4;
                if (!isFace && wrongBelow++ < 4)
                    ADD_FAILURE() << "(" << x << ", " << y << ") below the line " << slopeRow << " is (" << int(pixel.r)
                                  << ", " << int(pixel.g) << ", " << int(pixel.b) << "), not the slope's face";
            }
        }
    }
    EXPECT_GT(above, kWidth) << "the view shows sky above the slope";
    EXPECT_GT(below, kWidth) << "the view shows the slope's face";
    // The scatterer's pines and the slope's placed objects may stand in front of either, here and there.
    EXPECT_LE(wrongAbove * 20, above) << wrongAbove << " of " << above << " pixels above the line are not the backdrop";
    EXPECT_LE(wrongBelow * 20, below) << wrongBelow << " of " << below << " pixels below the line are not the face";
    if (HasFailure())
        Dump(frame, "LevelZeroAfter300Frames");

    // A sprite at its place: a copy of the backdrop's cloud prefab (a flat white quad), its wobble off, two by
    // one units at a point 20 units in front of the camera above the skyline. One frame later its pixels are
    // white at its centre, which was not white before.
    ParallaxBackdrop* backdrop = ParallaxBackdrop::Live();
    ASSERT_TRUE(backdrop->layers != nullptr && backdrop->layers->GetLength() > 0);
    ParallaxLayer* clouds = (*backdrop->layers)[0];
    ASSERT_TRUE(clouds->prefabs != nullptr && clouds->prefabs->GetLength() > 0);
    const ZorvaEngine::Vector3 place =
        camera->ScreenToWorldPoint(ZorvaEngine::Vector3(kWidth * 0.5f, kHeight * 0.8f, 20.0f));
    const RGBAImage before = m_Shell.presented;
    auto* sprite = dynamic_cast<ZorvaEngine::Transform*>(ZorvaEngine::Object::Instantiate((*clouds->prefabs)[0]));
    ASSERT_TRUE(IsLive(sprite));
    if (auto* wobble = sprite->get_gameObject()->GetComponent<PositionWobble>())
        wobble->set_enabled(false);
    sprite->set_position(place);
    sprite->set_localScale(ZorvaEngine::Vector3(2.0f, 1.0f, 1.0f));
    Frame(1.0 / 60.0);
    const RGBAImage after = m_Shell.presented;
    const ZorvaEngine::Vector3 at = camera->WorldToScreenPoint(place);
    const ZorvaEngine::Vector3 corner = camera->WorldToScreenPoint(place + ZorvaEngine::Vector3(1.0f, 0.5f, 0.0f));
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    const int hx = static_cast<int>(std::ceil(corner.x - at.x)), hy = static_cast<int>(std::ceil(corner.y - at.y));
    ASSERT_GT(hx, 1);
    ASSERT_GT(hy, 1);
    const ColorRGBA32 white(255, 255, 255, 255);
    const ColorRGBA32 centrePixel = PixelOf(after, cx, cy);
    EXPECT_TRUE(centrePixel.r == white.r && centrePixel.g == white.g && centrePixel.b == white.b)
        << "(" << int(centrePixel.r) << ", " << int(centrePixel.g) << ", " << int(centrePixel.b) << ") at (" << cx
        << ", " << cy << ")";
    const ColorRGBA32 was = PixelOf(before, cx, cy);
    EXPECT_FALSE(was.r == white.r && was.g == white.g && was.b == white.b) << "the place was not white before";
    if (HasFailure())
    {
        Dump(before, "LevelZeroBeforeSprite");
        Dump(after, "LevelZeroWithSprite");
        return;
    }

    // A placed object's look: a copy of the coin set's coin, twice its size, halfway between the camera and the
    // slope's plane (in front of all the world there). Its generated art is a gold disc: one frame later the
    // pixel at its centre is gold, which neither the sky nor the snow was.
    PlacementManager* placement = PlacementManager::Instance;
    ASSERT_NE(placement, nullptr);
    ZorvaEngine::GameObject* coinPrefab = nullptr;
    for (int32_t i = 0; placement->sets != nullptr && i < placement->sets->GetLength() && coinPrefab == nullptr; ++i)
        if (SpawnSet* set = (*placement->sets)[i]; set != nullptr && set->prefabs != nullptr)
            for (int32_t k = 0; k < set->prefabs->GetLength(); ++k)
                if (NameOf((*set->prefabs)[k]) == "Coin")
                    coinPrefab = (*set->prefabs)[k];
    ASSERT_NE(coinPrefab, nullptr);
    const ZorvaEngine::Vector3 coinPlace =
        camera->ScreenToWorldPoint(ZorvaEngine::Vector3(kWidth * 0.3f, kHeight * 0.5f, slopeDepth * 0.5f));
    const RGBAImage withoutCoin = m_Shell.presented;
    auto* coin = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(coinPrefab));
    ASSERT_TRUE(IsLive(coin));
    coin->get_transform()->set_position(coinPlace);
    coin->get_transform()->set_localScale(ZorvaEngine::Vector3(2.0f, 2.0f, 1.0f));
    Frame(1.0 / 60.0);
    const RGBAImage withCoin = m_Shell.presented;
    const ZorvaEngine::Vector3 coinAt = camera->WorldToScreenPoint(coinPlace);
    const auto isGold = [](const ColorRGBA32& c) { return c.r > 180 && c.g > 110 && c.b < 90; };
    const ColorRGBA32 coinPixel = PixelOf(withCoin, static_cast<int>(coinAt.x), static_cast<int>(coinAt.y));
    EXPECT_TRUE(isGold(coinPixel)) << "(" << int(coinPixel.r) << ", " << int(coinPixel.g) << ", " << int(coinPixel.b)
                                   << ") at (" << coinAt.x << ", " << coinAt.y << ")";
    EXPECT_FALSE(isGold(PixelOf(withoutCoin, static_cast<int>(coinAt.x), static_cast<int>(coinAt.y))));
    if (HasFailure())
    {
        Dump(withoutCoin, "LevelZeroBeforeCoin");
        Dump(withCoin, "LevelZeroWithCoin");
    }
}

// A preview camera's render texture on Mesa: its framebuffer is complete, a clear to red reads back red, the
// colour is stored with five bits a channel and one alpha bit (a mid grey reads back as a five-bit level) and
// the depth buffer has 16 bits.
TEST_F(LevelZeroMesaTest, APreviewCamerasTextureIsACompleteSixteenBitTargetThatClearsToRed)
{
    ZorvaEngine::GameObject* object = NewObject("Preview Camera");
    auto* camera = object->AddComponent<ZorvaEngine::Camera>();
    object->AddComponent<PreviewRenderCamera>();
    Frame(1.0 / 60.0);
    auto* texture = dynamic_cast<ZorvaEngine::RenderTexture*>(camera->get_targetTexture());
    ASSERT_TRUE(IsLive(texture));
    auto* native = ScriptingObjectToObject<::RenderTexture>(texture);
    ASSERT_NE(native, nullptr);
    const int size = native->GetWidth();
    ASSERT_TRUE(size == 256 || size == 512) << size;

    ASSERT_TRUE(::RenderTexture::SetActive(native));
    GetGfxDevice().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(GetGL().glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    const RGBAImage red = ReadPixelsRGBA(0, 0, size, size);
    EXPECT_TRUE(ImageMatches(
        red,
        [](int, int, uint8_t out[4])
        {
            out[0] = 255;
            out[1] = 0;
            out[2] = 0;
            out[3] = 255;
        },
        0, "preview-red"));

    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 1), 1.0f, 0);
    const RGBAImage grey = ReadPixelsRGBA(0, 0, 1, 1);
    // 0.5 on five bits is level 15 or 16 of 31 (123 or 132 on eight bits), never eight-bit 127 or 128.
    EXPECT_TRUE(grey.At(0, 0)[0] == 123 || grey.At(0, 0)[0] == 132) << int(grey.At(0, 0)[0]);

    // The bound target's storage: five bits for each colour, one alpha bit, sixteen depth bits.
    GLint bits[5] = {};
    const GLenum names[5] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS};
    for (int i = 0; i < 5; ++i)
        GetGL().glGetIntegerv(names[i], &bits[i]);
    EXPECT_EQ(bits[0], 5);
    EXPECT_EQ(bits[1], 5);
    EXPECT_EQ(bits[2], 5);
    EXPECT_EQ(bits[3], 1);
    EXPECT_EQ(bits[4], 16);
    ::RenderTexture::SetActive(nullptr);
}
