#pragma once
// The plugin kit tests' fixture and probes: the player started from the content builder's Data folder with
// level 0 as a plain scene, run through the real player loop on a test clock, the engine's reports
// collected, and a probe module of two plugin managers (one in a namespace), a handler target, a coroutine
// and a demonstration screen.

#include "Game/Module/GameScriptModule.h"
#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pluginkit
{
// What the probes saw, in order: "<who>.<what> <argument>".
std::vector<std::string>& ProbeLog();

// A plugin manager without a namespace: its object is "ProbeManager".
class ProbeManager : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(ProbeManager, PluginManagerBase, "", "ProbeManager")
  public:
    // A static entry point: touching the class runs its initialiser.
    static void Touch() { InitializeClass<ProbeManager>(); }
    // The method the native side's messages name.
    void nativeAnswered(scripthost::ManagedString* text);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ProbeManager>& c);
};

// A plugin manager in a namespace: its object is "Probes.OtherProbeManager".
class OtherProbeManager : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(OtherProbeManager, PluginManagerBase, "Probes", "OtherProbeManager")
  public:
    static void Touch() { InitializeClass<OtherProbeManager>(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<OtherProbeManager>&) {}
};

// A behaviour whose methods are event handlers.
class ProbeHandlerTarget : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ProbeHandlerTarget, ZorvaEngine::MonoBehaviour, "", "ProbeHandlerTarget")
  public:
    scripthost::ManagedString* label = nullptr;
    void Heard();
    void HeardText(scripthost::ManagedString* text);
    void HeardPair(scripthost::ManagedString* text, int32_t number);
    void HeardFlag(bool flag);
    void Raise();
    static void HeardStatically();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ProbeHandlerTarget>& c);
};

// A coroutine that logs each step and ends after `steps` resumptions.
class ProbeSteps : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ProbeSteps, scripthost::ManagedObject, "", "ProbeSteps")
  public:
    int32_t steps = 0;
    int32_t taken = 0;
    bool MoveNext();
    scripthost::ManagedObject* get_Current() { return nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ProbeSteps>& c);
};

// A demonstration screen drawing the usual sequence: a toggle and a button in the left column, a button in
// the right one, a bottom right button.
class ProbeDemoScreen : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(ProbeDemoScreen, DemoGuiBase, "", "ProbeDemoScreen")
  public:
    static constexpr const char* kToggleOn = "Pages: scores";
    static constexpr const char* kToggleOff = "Pages: goals";
    bool toggle = false;
    int32_t nextPresses = 0;
    void OnGUI();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ProbeDemoScreen>& c);
};

void DeclarePluginKitProbeModule(scripthost::ModuleBuilder& m);

// What the real GUI's native label and push button were handed (RecordGUIControls): the control ("Label",
// "Button"), the rectangle in its clip's coordinates and on the screen, the text, the style's font style, alignment and
// fixed height, the GUI's content colour, tint and enabled flag at the call, and the pass's event type.
struct GuiControlCall
{
    std::string control;
    ZorvaEngine::Rect rect;
    ZorvaEngine::Rect screen; // the same rectangle on the screen
    std::string text;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    float fixedHeight = 0.0f;
    ZorvaEngine::Color contentColor;
    ZorvaEngine::Color color;
    bool enabled = true; // GUI.enabled at the call
    int32_t pass = -1;
};
std::vector<GuiControlCall>& GuiControlCalls();
// Puts recorders in front of the native label and push button (after the player started; every test that
// reads the calls installs them, as call sites bind their native once per process).
void RecordGUIControls();
// One GUI pass of the event type with the pointer at (x, y), run as the GUI manager runs a behaviour's: the
// behaviour's DoGUI, or the code framed by GUIUtility.BeginGUI and EndGUI for a behaviour of that ID.
void RunBehaviourPass(ZorvaEngine::MonoBehaviour* behaviour, int32_t type, float x = -100.0f, float y = -100.0f);
void RunCodePass(int32_t type, const std::function<void()>& code, int32_t ownerId = 424242, float x = -100.0f,
                 float y = -100.0f);
// The controls a behaviour's GUI draws for one event (its layout pass, then a pointer move): the calls of the
// second pass (RecordGUIControls must be installed).
std::vector<GuiControlCall> DrawnControls(ZorvaEngine::MonoBehaviour* behaviour);
// A press and a release, each an event of its own, in the middle of the button drawn with that text; false
// when no such button is drawn.
bool ClickButton(ZorvaEngine::MonoBehaviour* behaviour, const std::string& text);
// The lines of a demonstration screen's log console. Once a screen has run its Update its console's handler
// is the engine's log callback, so the screen's console is where its log lines are found.
std::vector<std::string> ConsoleLines(const DemoGuiBase* screen);

// A report of the engine: its log type and text.
struct Report
{
    LogType type;
    std::string text;
};

class PluginKitPlayerTest : public PlayerDataFolderTest
{
  protected:
    // The content builder writes one Data folder per suite; each test plays a fresh copy of it.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Frame(double seconds = 0.1);
    void Frames(int count, double seconds = 0.1);
    // The running platform number the scripts see (8, the device's, at the start of each test).
    static void SetPlatform(int32_t platform);
    // The screen's size in pixels, as the shell's drawing surface reports it.
    static void SetScreenSize(int width, int height);
    // The reports of that type since the last ClearReports.
    std::vector<std::string> ReportsOf(LogType type) const;
    void ClearReports();
    static ZorvaEngine::GameObject* Find(const std::string& name);
    static std::string NameOf(ZorvaEngine::Object* object);
    static scripthost::ManagedString* Text(const std::string& text) { return scripthost::NewStringFromUtf8(text); }

    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;

  private:
    static std::string s_TemplateBundle;
    static std::string s_TemplateError;
};
} // namespace pluginkit
