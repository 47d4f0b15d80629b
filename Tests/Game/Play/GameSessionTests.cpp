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
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/TouchTracking.h"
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
#include <vector>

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

// A finger on the main window: taps on a widget found by its object name (through the interface camera), or
// on open slope.
class Finger
{
  public:
    explicit Finger(int height) : m_Height(height) {}

    // Starts a tap at the screen point (pixels, origin bottom left); it ends `held` frames later.
    void Down(float x, float y, long long tick, long long held)
    {
        Send(shell::TouchPhase::kBegan, x, m_Height - y);
        m_UpTick = tick + held;
        m_X = x;
        m_Y = m_Height - y;
    }
    void Step(long long tick)
    {
        if (m_UpTick >= 0 && tick >= m_UpTick)
        {
            Send(shell::TouchPhase::kEnded, m_X, m_Y);
            m_UpTick = -1;
        }
    }
    bool IsDown() const { return m_UpTick >= 0; }
    // Taps the active object of that name under the interface root; false when there is none.
    bool TapObject(const char* name, long long tick)
    {
        api::GameObject* object = FindActive(name);
        api::Camera* camera = InterfaceCamera();
        if (object == nullptr || camera == nullptr)
            return false;
        const api::Vector3 at = camera->WorldToScreenPoint(object->get_transform()->get_position());
        Down(at.x, at.y, tick, 4);
        return true;
    }
    static api::GameObject* FindActive(const char* name)
    {
        scripthost::ManagedArray* all = api::Object::FindObjectsOfType(api::TypeOf<api::Transform>());
        for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
            if (auto* t = dynamic_cast<api::Transform*>(all->At<scripthost::ManagedObject*>(i)))
                if (t->get_gameObject()->get_activeInHierarchy() && Utf8(t->get_gameObject()->get_name()) == name)
                    return t->get_gameObject();
        return nullptr;
    }
    static api::Camera* InterfaceCamera()
    {
        scripthost::ManagedArray* cameras = api::Object::FindObjectsOfType(api::TypeOf<api::Camera>());
        for (int32_t i = 0; cameras != nullptr && i < cameras->GetLength(); ++i)
            if (auto* camera = dynamic_cast<api::Camera*>(cameras->At<scripthost::ManagedObject*>(i)))
                if (camera->get_gameObject()->GetComponent<Toolkit::UICamera>() != nullptr)
                    return camera;
        return nullptr;
    }

  private:
    void Send(shell::TouchPhase phase, float x, float y)
    {
        shell::Application* application = shell::Application::Shared();
        shell::TouchEvent event;
        if (application == nullptr || !m_Touches.Track(1, phase, x, y, 0.0, event))
            return;
        application->GetMainWindow().DeliverTouchEvent(event);
    }

    shell::TouchTracker m_Touches;
    int m_Height = 0;
    long long m_UpTick = -1;
    float m_X = 0.0f, m_Y = 0.0f;
};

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

TEST_F(GameSessionTest, ExploreTaps)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    long long lastTick = -1;
    std::vector<std::string> log;
    std::string lastScreen;
    int lastState = -1;
    Finger finger(320);
    int step = 0;
    long long stepTick = 0;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, "568x320", 60 * 150, "",
                      [&](long long tick)
                      {
                          if (tick == lastTick)
                              return;
                          clock.Advance(kFrameSeconds);
                          lastTick = tick;
                          finger.Step(tick);
                          SlopeGameManager* manager = SlopeGameManager::Live();
                          if (manager == nullptr)
                              return;
                          const std::string screen = ScreenName(MenuManager::Live() != nullptr ? MenuManager::Live()->GetCurrentScreen() : nullptr);
                          const int state = static_cast<int>(manager->state);
                          if (screen != lastScreen || state != lastState)
                          {
                              log.push_back(std::to_string(tick) + ": state " + std::to_string(state) + " screen " + screen);
                              lastScreen = screen;
                              lastState = state;
                          }
                          if (finger.IsDown() || tick < stepTick)
                              return;
                          auto next = [&](long long wait) { ++step; stepTick = tick + wait; };
                          auto shot = [&](const char* name) { RequestScreenshot((std::to_string(tick) + " " + name + ".png").c_str(), 0); };
                          auto tap = [&](const char* name, long long wait) { bool ok = finger.TapObject(name, tick); log.push_back(std::to_string(tick) + " tap " + name + (ok ? " ok" : " missing")); next(wait); };
                          if (step == 0 && tick > 90) { shot("first"); tap("Next Button", 60); }
                          else if (step == -1) { }
                          else if (step == 1) { tap("Next Button", 60); }
                          else if (step == 2) { shot("last page");
                              scripthost::ManagedArray* all = api::Object::FindObjectsOfType(api::TypeOf<api::Transform>());
                              for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
                                  if (auto* t = dynamic_cast<api::Transform*>(all->At<scripthost::ManagedObject*>(i)))
                                      if (Utf8(t->get_gameObject()->get_name()).find("utton") != std::string::npos || Utf8(t->get_gameObject()->get_name()).find("Close") != std::string::npos)
                                          log.push_back("  " + Utf8(t->get_gameObject()->get_name()) + (t->get_gameObject()->get_activeInHierarchy() ? " active" : " off") + " parent " + (t->get_parent() != nullptr ? Utf8(t->get_parent()->get_gameObject()->get_name()) : "-"));
                              tap("Finish Button", 60); }
                          else if (step == 3) { ++step; }
                          else if (step == 4) { shot("menu"); bool ok = finger.TapObject("Play Button", tick); log.push_back(std::string("tap play ") + (ok ? "ok" : "missing")); next(300); }
                          else if (step == 5) { shot("run"); next(0); }
                          else if (step == 6 && state == 3) { finger.Down(284, 160, tick, (tick / 120) % 2 ? 50 : 6); stepTick = tick + 120; }
                          else if (step == 6 && state != 3) { next(240); }
                          else if (step == 7) { shot("over"); next(0); }
                      });
    WaitForScreenshotWriter();
    for (const std::string& line : log)
        std::printf("%s\n", line.c_str());
    std::system(("rm -rf /tmp/play-shots; cp -r '" + m_Home + "/Documents' /tmp/play-shots").c_str());
    std::string text = console.GetText();
    std::printf("console:\n%s\n", text.substr(text.size() > 6000 ? text.size() - 6000 : 0).c_str());
}
