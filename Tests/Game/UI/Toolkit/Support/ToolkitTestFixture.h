#pragma once
// The widget toolkit's test fixture over the real engine: the player started from the content builder's Data
// folder (the game's module with the toolkit, the toolkit's shaders in the script mapper), scenes made in
// code, frames through the real player loop on a manual clock that the test steps (real time) with the time
// scale the test sets, scripted touches, mouse and keys, a settable platform number (8, the device's, by
// default) and every report captured.
//
// A fixture that wants pixels passes Graphics::Mesa: the player then draws on Mesa's OpenGL ES 2.0 into a
// kScreenSize square screen read back after each frame (the test skips when EGL gives no context);
// otherwise the player runs on the engine's default (null) device.
//
// Test behaviours live in the binary's own module: each test program defines DeclareToolkitTestScripts.

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/Input/TouchInput.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/PlayerDataFolderTest.h"

#include <cstdint>
#include <string>
#include <vector>

// The test program's own script classes ("ToolkitTestScripts.dll").
void DeclareToolkitTestScripts(scripthost::ModuleBuilder& module);

class ToolkitTestFixture : public PlayerDataFolderTest
{
  public:
    enum class Graphics
    {
        Null,
        Mesa,
    };
    static constexpr int kScreenSize = 64;
    static constexpr int kDevicePlatform = 8;

    struct Report
    {
        std::string message;
        LogType type;
    };
    // A Debug.DrawLine call: start and end (x, y, z), colour (r, g, b, a), duration and depth test.
    struct DebugLine
    {
        float start[3];
        float end[3];
        float color[4];
        float duration;
        bool depthTest;
    };

  protected:
    explicit ToolkitTestFixture(Graphics graphics = Graphics::Null) : m_Graphics(graphics) {}

    void SetUp() override;
    void TearDown() override;
    // Levels the fixture's Data folder holds after the build's own (none by default).
    virtual const std::vector<InterfaceLevelDescription>* ExtraLevels() const { return nullptr; }

    // One player-loop frame after the clock moved by seconds (real time; the engine scales game time).
    void Frame(double seconds = 1.0 / 60.0);
    void Frames(int count, double seconds = 1.0 / 60.0);
    // The engine's time scale (0 to 100).
    void SetTimeScale(float scale);
    // The screen's size in pixels from the next frame on (the shell's surface and the rendering size).
    static void SetScreenSize(int width, int height);
    // What Application.platform answers from now on.
    static void SetPlatform(int platform);
    static int GetPlatform();
    // What Application.isPlaying answers from now on (true, the player's, by default).
    static void SetPlaying(bool playing);

    // ---- Scripted input, applied at the next Frame ----
    // A touch of a finger in screen pixels (origin bottom left), in the phase given, with the platform's tap
    // count (2 for the second tap of a double tap).
    void Touch(int finger, TouchPhase phase, float x, float y, int tapCount = 1);
    void MoveMouse(float x, float y);
    void MouseButton(int button, bool down);
    // The mouse wheel's movement this frame (the "Mouse ScrollWheel" axis reads a tenth of it).
    void ScrollWheel(float movement) { m_Wheel = movement; }
    void Key(int keyCode, bool down);

    // ---- Reports ----
    const std::vector<Report>& Reports() const { return s_Reports; }
    void ClearReports() { s_Reports.clear(); }
    // Reports of the type whose message holds the text.
    int CountReports(LogType type, const std::string& text) const;
    std::string ReportText() const;

  public:
    // ---- Debug lines (Debug.DrawLine calls since the test began) ----
    static std::vector<DebugLine>& DebugLines();

  protected:
    // ---- Mesa frames ----
    // The last presented frame (Graphics::Mesa only).
    const RGBAImage& Presented() const { return m_Shell.presented; }
    bool HasMesa() const { return m_Graphics == Graphics::Mesa && m_Started; }

    ManualClock m_Clock{10.0};
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;

  private:
    // The shell side of graphics start-up for Mesa: the process's context, a kScreenSize square window, the
    // frame read back from the screen's framebuffer when presented.
    class MesaShell : public GfxShell
    {
      public:
        bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel) override;
        void PresentFrame() override;
        unsigned framebuffer = 0;
        RGBAImage presented;
        int presents = 0;
    };

    static void OnReport(const char* message, const char* stackTrace, LogType type);
    void ApplyInput();

    Graphics m_Graphics;
    MesaShell m_Shell;
    TestScreen m_Screen;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    std::vector<PlatformTouch> m_PendingTouches;
    std::vector<PlatformTouch> m_LiveTouches;
    struct PendingKey
    {
        int key;
        bool down;
    };
    std::vector<PendingKey> m_PendingKeys;
    bool m_MouseMoved = false;
    float m_Mouse[2] = {0.0f, 0.0f};
    float m_Wheel = 0.0f;
    double m_TouchTime = 0.0;

    static std::vector<Report> s_Reports;
};
