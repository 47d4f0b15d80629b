/*
 * Starts a complete player for each test, steps it one frame at a time and shuts it down again,
 * either with a Mesa GL screen or without a graphics device. SetUp registers the script modules
 * and internal calls, starts the script host and the engine, and then loads the first level. Input
 * calls only queue their events; Frame advances the clock, hands the queue to the engine and runs
 * the player loop. Internal calls and the log callback are plain functions, so what they share
 * with the fixture is static and is reset between tests.
 */
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include "Game/Module/GameScriptModule.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Game/UI/Toolkit/Layout/UIHoverTip.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/GfxDevice/GLES/Support/MesaScreenDevice.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"

namespace
{
constexpr const char* kTestModuleName = "ToolkitTestScripts.dll";
// SetUp puts both values back to their defaults, so a test's SetPlatform or SetPlaying does not
// carry over into the next one.
int s_Platform = ToolkitTestFixture::kDevicePlatform;
bool s_Playing = true;

int32_t FixturePlatform()
{
    return s_Platform;
}

bool FixtureIsPlaying()
{
    return s_Playing;
}

// DrawLine receives its vectors and colour by pointer, so these two structs must keep the field
// order and float size of the caller's values.
struct FixtureVector3
{
    float x, y, z;
};
struct FixtureColor
{
    float r, g, b, a;
};

// Copies the pointed-to values into the list, so a recorded line does not depend on the caller's
// memory after the call.
void FixtureDrawLine(const FixtureVector3* start, const FixtureVector3* end, const FixtureColor* color, float duration,
                     bool depthTest)
{
    ToolkitTestFixture::DebugLines().push_back({{start->x, start->y, start->z},
                                                {end->x, end->y, end->z},
                                                {color->r, color->g, color->b, color->a},
                                                duration,
                                                depthTest});
}

// Every internal call, with Application.platform answering the fixture's number.
void RegisterFixtureInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
    gamecentertest::RegisterGameCenterRecordingNatives();
    // These three come after the full sets, because they take over names meant to answer from the
    // fixture; registering them earlier would let the engine's own functions replace them.
    scripthost::AddInternalCall("ZorvaEngine.Application::get_platform",
                                reinterpret_cast<scripthost::InternalCallFunction>(&FixturePlatform));
    scripthost::AddInternalCall("ZorvaEngine.Application::get_isPlaying",
                                reinterpret_cast<scripthost::InternalCallFunction>(&FixtureIsPlaying));
    scripthost::AddInternalCall("ZorvaEngine.Debug::INTERNAL_CALL_DrawLine",
                                reinterpret_cast<scripthost::InternalCallFunction>(&FixtureDrawLine));
}

// The toolkit's class-wide state starts empty in every test.
void ResetToolkitStatics()
{
    // These pointers refer to objects of the player that was running, so they must not survive
    // into a player started later. SetUp and TearDown both call this.
    Toolkit::UIDrawBatch::allBatches = nullptr;
    Toolkit::UIWidget::allWidgets = nullptr;
    Toolkit::UIPanel::ResetClassState();
    Toolkit::UIRealClock::instance = nullptr;
    Toolkit::UICamera::ResetClassState();
    Toolkit::UIInputField::ResetClassState();
    Toolkit::UIHoverTip::current = nullptr;
    Toolkit::UIDebugOverlay::lines = nullptr;
    Toolkit::UIDebugOverlay::current = nullptr;
}
} // namespace

std::vector<ToolkitTestFixture::Report> ToolkitTestFixture::s_Reports;

// Only reports the square size and GL level 2, the level SetUp has already requested from
// UseMesaGL.
bool ToolkitTestFixture::MesaShell::CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel)
{
    outWidth = outHeight = kScreenSize;
    outGLLevel = 2;
    return true;
}

void ToolkitTestFixture::MesaShell::PresentFrame()
{
    GLint bound = 0;
    // The current binding is saved and restored around the read, so taking the picture leaves the
    // engine's framebuffer binding as it was.
    GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    presented = ReadPixelsRGBA(0, 0, kScreenSize, kScreenSize);
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    ++presents;
}

void ToolkitTestFixture::OnReport(const char* message, const char*, LogType type)
{
    s_Reports.push_back({message != nullptr ? message : "", type});
}

void ToolkitTestFixture::SetUp()
{
    if (m_Graphics == Graphics::Mesa)
    {
        std::string reason;
        // The skip returns from SetUp, but GoogleTest still runs TearDown, which therefore checks
        // m_Started and the framebuffer before undoing anything.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
    }
    // The test module first, so that the Data folder lists it with the game's modules.
    scripthost::RegisterModule(kTestModuleName, &DeclareToolkitTestScripts);
    MakeDataFolder("zorva-toolkit", ExtraLevels());
    // A fatal assertion inside MakeDataFolder returns only from that function, so SetUp has to
    // stop itself here.
    if (HasFatalFailure())
        return;
    s_Platform = kDevicePlatform;
    s_Playing = true;
    DebugLines().clear();
    ResetToolkitStatics();
    ResetTouches();
    ResetTouchEmulationState();
    RegisterGameScriptModule();
    RegisterZorvaEngineScriptModule();
    SetScriptInterfaceInternalCallRegistration(&RegisterFixtureInternalCalls);
    if (m_Graphics == Graphics::Mesa)
    {
        m_Screen.width = m_Screen.height = kScreenSize;
        m_Screen.Create();
        m_Shell.framebuffer = m_Screen.framebuffer;
        SetGfxShell(&m_Shell);
        SetGfxDeviceFactory(kGfxLevelGLES20, &CreateGLES20Device);
    }
    ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str())) << ReportText();
    // Set before the graphics steps, so that TearDown also shuts the player down when one of the
    // assertions below fails.
    m_Started = true;
    if (m_Graphics == Graphics::Mesa)
    {
        ASSERT_TRUE(CreateGraphicsDevice());
        ASSERT_TRUE(PlayerInitEngineGraphics());
        auto* device = dynamic_cast<GfxDeviceGLES20*>(&GetGfxDevice());
        ASSERT_NE(device, nullptr);
        RenderSurfacesGLES20& surfaces = device->GetSurfaces();
        // Wraps the Mesa screen's colour and depth as the engine's back buffer, so frames drawn to
        // the screen land in the framebuffer that PresentFrame reads.
        m_ScreenColor =
            surfaces.CreateExternalColorSurface(nullptr, 0, m_Screen.color, kScreenSize, kScreenSize, true, 1, true);
        m_ScreenDepth =
            surfaces.CreateExternalDepthSurface(nullptr, 0, m_Screen.depth, kScreenSize, kScreenSize, false, 1, true);
        surfaces.SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
        surfaces.SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
    }
    else
        ASSERT_TRUE(PlayerInitEngineGraphics());
    // The size is set before the level loads, so scripts that start with the level already see the
    // square screen.
    SetScreenSize(kScreenSize, kScreenSize);
    LoadFirstLevel();
    QuietLevelZeroGameRun();
    HideLevelZeroInterface();
    // Reports start empty and the callback is installed last, so messages logged while the level
    // loads are not counted against the test.
    s_Reports.clear();
    SetLogCallback(&OnReport, false);
}

void ToolkitTestFixture::TearDown()
{
    // Removed first, so that messages logged during shutdown do not reach s_Reports.
    SetLogCallback(nullptr, false);
    if (m_Started)
    {
        if (GetTimeManagerIfExists() != nullptr)
            GetTimeManager().SetTimeScale(1.0f);
        scripthost::Heap::Collect();
        EXPECT_TRUE(ShutdownPlayer(true, true));
        GetPlayerShellServices() = PlayerShellServices();
        if (m_Graphics == Graphics::Mesa && IsGfxDeviceCreated())
        {
            // The surfaces belong to the device and must be released while it still exists.
            ReleaseScreenSurfaces(m_ScreenColor, m_ScreenDepth);
            DestroyGraphicsDevice();
        }
    }
    if (m_Graphics == Graphics::Mesa)
    {
        SetGfxDeviceFactory(kGfxLevelGLES20, nullptr);
        // The shell is a member of this fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        SetGfxShell(nullptr);
        if (m_Screen.framebuffer != 0)
            m_Screen.Destroy();
    }
    ResetScreenState();
    ResetToolkitStatics();
    ResetTouches();
    s_Platform = kDevicePlatform;
    SetScriptInterfaceInternalCallRegistration(nullptr);
    RemoveDataFolder();
}

void ToolkitTestFixture::Frame(double seconds)
{
    // The clock moves first because ApplyInput stamps touches with its time; the input must then
    // be in place before the loop runs the scripts.
    m_Clock.Advance(seconds);
    ApplyInput();
    ASSERT_TRUE(PlayerLoop());
}

void ToolkitTestFixture::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
    {
        Frame(seconds);
        // An assertion that fails in Frame leaves only Frame, so the loop checks for it rather
        // than running on with a broken player.
        if (HasFatalFailure())
            return;
    }
}

void ToolkitTestFixture::SetTimeScale(float scale)
{
    GetTimeManager().SetTimeScale(scale);
}

std::vector<ToolkitTestFixture::DebugLine>& ToolkitTestFixture::DebugLines()
{
    static std::vector<DebugLine> lines;
    return lines;
}

void ToolkitTestFixture::SetPlaying(bool playing)
{
    s_Playing = playing;
}

void ToolkitTestFixture::SetScreenSize(int width, int height)
{
    ScreenSurfaceSizeChanged(width, height, 1);
    ScreenSetRenderingSize(width, height);
}

void ToolkitTestFixture::SetPlatform(int platform)
{
    s_Platform = platform;
}

int ToolkitTestFixture::GetPlatform()
{
    return s_Platform;
}

void ToolkitTestFixture::Touch(int finger, TouchPhase phase, float x, float y, int tapCount)
{
    PlatformTouch touch;
    touch.identity = 1000 + finger;
    touch.phase = phase;
    touch.tapCount = tapCount;
    // View points have their origin at the top left.
    touch.x = x;
    // Callers give y from the bottom, so y = 10 becomes kScreenSize - 10 here.
    touch.y = static_cast<float>(kScreenSize) - y;
    touch.previousX = touch.x;
    touch.previousY = touch.y;
    // The previous position comes from the last delivered touch of the finger. Began at x = 20, a
    // Frame, then Moved to 30 gives previousX 20. A finger with no live touch keeps its own
    // position, so its movement is zero. Two calls before one Frame both measure from the same
    // delivered point.
    for (const PlatformTouch& live : m_LiveTouches)
        if (live.identity == touch.identity)
        {
            touch.previousX = live.x;
            touch.previousY = live.y;
        }
    m_PendingTouches.push_back(touch);
}

void ToolkitTestFixture::MoveMouse(float x, float y)
{
    m_MouseMoved = true;
    m_Mouse[0] = x;
    m_Mouse[1] = y;
}

void ToolkitTestFixture::MouseButton(int button, bool down)
{
    // Mouse buttons travel through the key queue, with button 0 at kFirstMouseButtonKey itself, so
    // they keep their order among key events.
    m_PendingKeys.push_back({kFirstMouseButtonKey + button, down});
}

void ToolkitTestFixture::Key(int keyCode, bool down)
{
    m_PendingKeys.push_back({keyCode, down});
}

void ToolkitTestFixture::ApplyInput()
{
    if (!m_PendingTouches.empty())
    {
        // All touches queued for a frame share one timestamp, that of the clock Frame has just
        // advanced.
        m_TouchTime = m_Clock.GetTimeSinceStartup();
        for (PlatformTouch& touch : m_PendingTouches)
        {
            touch.timestamp = m_TouchTime;
            bool found = false;
            // A known finger is overwritten in place and a new one is added, so the live set holds
            // one entry per finger. If a finger was queued twice, its last event remains.
            for (PlatformTouch& live : m_LiveTouches)
                if (live.identity == touch.identity)
                {
                    live = touch;
                    found = true;
                }
            if (!found)
                m_LiveTouches.push_back(touch);
        }
        // The live set passed here still contains touches that end in this batch; they are dropped
        // only afterwards.
        UpdateTouches(m_PendingTouches.data(), m_PendingTouches.size(), m_LiveTouches.data(), m_LiveTouches.size());
        // Ended and cancelled touches leave the set of live touches after their event.
        std::erase_if(m_LiveTouches,
                      [](const PlatformTouch& t) { return t.phase == kTouchEnded || t.phase == kTouchCancelled; });
        m_PendingTouches.clear();
    }
    // Runs every frame, even when no touch was queued, and after the new events have been
    // delivered.
    UpdateTouchPhases();
    InputManager& input = GetInputManager();
    if (m_MouseMoved)
    {
        input.SetMousePosition(m_Mouse[0], m_Mouse[1]);
        m_MouseMoved = false;
    }
    if (m_Wheel != 0.0f)
    {
        // Keeps the x and y deltas already held by the input manager and replaces only the wheel
        // part. Clearing m_Wheel then limits a step to one delivery.
        input.SetMouseDelta(input.GetMouseDelta(0), input.GetMouseDelta(1), m_Wheel);
        m_Wheel = 0.0f;
    }
    // Changes are applied in the order they were queued, so a press and release queued together
    // both reach the input manager before the loop runs.
    for (const PendingKey& key : m_PendingKeys)
        input.SetKeyState(key.key, key.down);
    m_PendingKeys.clear();
}

int ToolkitTestFixture::CountReports(LogType type, const std::string& text) const
{
    int count = 0;
    // Matches the text anywhere in the message, so an empty text counts every report of the type.
    for (const Report& report : s_Reports)
        count += report.type == type && report.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

std::string ToolkitTestFixture::ReportText() const
{
    // Joins the console lines and then the reports, one per line, for use as an assertion message.
    std::string text;
    for (const std::string& line : m_Console)
        text += line + "\n";
    for (const Report& report : s_Reports)
        text += report.message + "\n";
    return text;
}
