// The whole game in the shipped program's process: the headless shell on Mesa's OpenGL ES 2.0 and a manual
// clock of one sixtieth of a second per frame. The session takes its screenshots through the engine's own
// screenshot path (into the documents folder).

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
namespace api = ZorvaEngine;
using levelzerorun::kFrameSeconds;

// The tutorial has shown and its page has faded in by this frame.
constexpr long long kLookTick = 100;
constexpr long long kSessionTicks = kLookTick + 2;

std::string ScreenName(MenuScreen* screen)
{
    return api::Object::op_Implicit(screen) ? scripthost::StringToUtf8(screen->get_gameObject()->get_name()) : "-";
}

std::string Utf8(api::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// What the interface draws at one moment: its cameras and the vertices of its draw batches by material.
struct InterfaceSight
{
    std::string uiCamera;
    int32_t uiMask = 0;
    int32_t mainMask = 0;
    int atlasVertices = 0;
    int fontVertices = 0;
};

InterfaceSight LookAtTheInterface()
{
    InterfaceSight sight;
    scripthost::ManagedArray* cameras = api::Object::FindObjectsOfType(api::TypeOf<api::Camera>());
    for (int32_t i = 0; cameras != nullptr && i < cameras->GetLength(); ++i)
        if (auto* camera = dynamic_cast<api::Camera*>(cameras->At<scripthost::ManagedObject*>(i)))
        {
            if (camera->get_gameObject()->GetComponent<Toolkit::UICamera>() != nullptr)
            {
                sight.uiCamera = Utf8(camera->get_gameObject()->get_name());
                sight.uiMask = camera->get_cullingMask();
            }
            else if (camera == api::Camera::get_main())
                sight.mainMask = camera->get_cullingMask();
        }
    Toolkit::GrowableList<Toolkit::UIDrawBatch*>* batches = Toolkit::UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; batches != nullptr && i < batches->count; ++i)
    {
        Toolkit::UIDrawBatch* batch = (*batches)[i];
        if (!api::Object::op_Implicit(batch) || batch->batchMaterial == nullptr)
            continue;
        // The batch writes its two meshes by turns; the one filled last holds its geometry.
        int vertices = 0;
        for (api::Mesh* mesh : {batch->meshA, batch->meshB})
            if (mesh != nullptr)
                vertices = std::max(vertices, static_cast<int>(mesh->get_vertexCount()));
        const std::string material = Utf8(batch->batchMaterial->get_name());
        if (material.find("Interface Atlas") != std::string::npos)
            sight.atlasVertices += vertices;
        else if (material.find("Font") != std::string::npos)
            sight.fontVertices += vertices;
    }
    return sight;
}

class GameSessionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
        m_Home = bundle.home;
    }
    std::string m_Home;
};
} // namespace

TEST_F(GameSessionTest, TheInterfaceCameraDrawsTheFirstScreensWidgetsAndTextOverTheSlope)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    long long lastTick = -1;
    InterfaceSight sight;
    std::string screen;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, "320x480", kSessionTicks, "",
                      [&](long long tick)
                      {
                          if (tick == lastTick)
                              return;
                          clock.Advance(kFrameSeconds);
                          lastTick = tick;
                          if (tick != kLookTick)
                              return;
                          sight = LookAtTheInterface();
                          screen = ScreenName(MenuManager::Live() != nullptr ? MenuManager::Live()->GetCurrentScreen()
                                                                             : nullptr);
                          RequestScreenshot("first screen.png", 0);
                      });
    WaitForScreenshotWriter();

    EXPECT_EQ("First Run Screen", screen) << "a new player starts on the tutorial";
    EXPECT_EQ("UI Camera", sight.uiCamera) << "the interface root has the input camera";
    EXPECT_EQ(1 << 5, sight.uiMask) << "the interface camera draws the interface layer only";
    EXPECT_EQ(0, sight.mainMask & (1 << 5)) << "the scene's camera leaves the interface layer alone";
    EXPECT_GE(sight.atlasVertices, 4 * 4) << "the tutorial's panel and page dots are drawn from the atlas";
    EXPECT_GE(sight.fontVertices, 4 * 8) << "the page's text is drawn";
    EXPECT_TRUE(std::filesystem::exists(m_Home + "/Documents/first screen.png")) << console.GetText();
}
