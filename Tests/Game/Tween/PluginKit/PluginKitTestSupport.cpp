/*
 * Runs a whole player without graphics output for each plugin kit test and records what scripts,
 * the log and the GUI do in it. The Data folder is built once per suite and copied for every test;
 * the player then starts on the copy, and log messages are collected only after startup. Probe
 * classes write each call to one shared log. GUI controls are recorded by swapping their internal
 * calls for functions that note the arguments and pass them on, and the helpers at the end run
 * single GUI passes and read those records to find and press buttons.
 */
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/Game/Plugins/Support/CloudNatives.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pluginkit
{
namespace
{
// Filled by CollectReport while SetUp's log callback is in place, and read through ReportsOf.
std::vector<Report> g_Reports;

// Network time reports are dropped here, so tests can compare the reports of a type with an exact
// list.
void CollectReport(const char* message, const char*, LogType type)
{
    if (IsNetworkTimeReport(message))
        return;
    g_Reports.push_back({type, message});
}

constexpr int32_t kDevicePlatform = 8;
// SetUp puts this back to kDevicePlatform, so a number given to SetPlatform lasts for one test.
int32_t s_Platform = kDevicePlatform;

// Reads the variable at each call, so SetPlatform works while the player is running, without a new
// registration.
int32_t FixturePlatform()
{
    return s_Platform;
}

// Every internal call, with Application.platform answering the fixture's number.
void RegisterEveryInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
    RegisterCloudNativesUnlessPresent();
    // The game's social manager calls the game network's natives; without them each call logs an exception.
    gamecentertest::RegisterGameCenterRecordingNatives();
    // Added after the general registration, so that this entry is the one that stays in effect.
    scripthost::AddInternalCall("ZorvaEngine.Application::get_platform",
                                reinterpret_cast<scripthost::InternalCallFunction>(&FixturePlatform));
}

// A null reference becomes the word "null", which keeps it apart from an empty string in the logs.
std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string("null");
}
} // namespace

// Handed out by reference, so tests can clear the log between two phases as well as read it.
std::vector<std::string>& ProbeLog()
{
    static std::vector<std::string> log;
    return log;
}

void ProbeManager::nativeAnswered(scripthost::ManagedString* text)
{
    ProbeLog().push_back("ProbeManager.nativeAnswered " + Utf8(text));
}

void ProbeManager::DeclareScriptMembers(scripthost::ClassBuilder<ProbeManager>& c)
{
    c.Method<&ProbeManager::nativeAnswered>("nativeAnswered");
}

void ProbeHandlerTarget::Heard()
{
    ProbeLog().push_back(Utf8(label) + ".Heard");
}

void ProbeHandlerTarget::HeardText(scripthost::ManagedString* text)
{
    ProbeLog().push_back(Utf8(label) + ".HeardText " + Utf8(text));
}

void ProbeHandlerTarget::HeardPair(scripthost::ManagedString* text, int32_t number)
{
    ProbeLog().push_back(Utf8(label) + ".HeardPair " + Utf8(text) + " " + std::to_string(number));
}

void ProbeHandlerTarget::HeardFlag(bool flag)
{
    ProbeLog().push_back(Utf8(label) + ".HeardFlag " + (flag ? "true" : "false"));
}

// The line is logged before the exception, so a test can tell a handler that failed from one that
// was never called.
void ProbeHandlerTarget::Raise()
{
    ProbeLog().push_back(Utf8(label) + ".Raise");
    scripthost::RaiseNew<scripthost::ArgumentException>("probe handler failed");
}

void ProbeHandlerTarget::HeardStatically()
{
    ProbeLog().push_back("ProbeHandlerTarget.HeardStatically");
}

void ProbeHandlerTarget::DeclareScriptMembers(scripthost::ClassBuilder<ProbeHandlerTarget>& c)
{
    using T = ProbeHandlerTarget;
    // Handlers are looked up by these strings. A method left out here cannot become a
    // PluginEventHandler: Create returns null and logs an error.
    c.Field<&T::label>("label")
        .Method<&T::Heard>("Heard")
        .Method<&T::HeardText>("HeardText")
        .Method<&T::HeardPair>("HeardPair")
        .Method<&T::HeardFlag>("HeardFlag")
        .Method<&T::Raise>("Raise")
        .Method<&T::HeardStatically>("HeardStatically");
}

// Counts first and then compares, so the last step is logged too. With steps at 3 the calls log 1,
// 2 and 3 and return true, true and false; with 0 or 1 the first call already returns false.
bool ProbeSteps::MoveNext()
{
    ++taken;
    ProbeLog().push_back("ProbeSteps.MoveNext " + std::to_string(taken));
    return taken < steps;
}

void ProbeSteps::DeclareScriptMembers(scripthost::ClassBuilder<ProbeSteps>& c)
{
    c.Implements<scripthost::corlib::IEnumerator>()
        .Method<&ProbeSteps::MoveNext>("MoveNext")
        .Method<&ProbeSteps::get_Current>("get_Current");
}

// Runs once for every GUI event, so toggle holds the answer of the latest pass while nextPresses
// adds up over all of them. One BeginColumn goes with two EndColumn calls, the one with true
// standing between the columns.
void ProbeDemoScreen::OnGUI()
{
    BeginColumn();
    toggle = ToggleButton(kToggleOn, kToggleOff);
    ZorvaEngine::GUILayoutControls::Button(scripthost::NewStringFromUtf8("Left action"));
    EndColumn(true);
    ZorvaEngine::GUILayoutControls::Button(scripthost::NewStringFromUtf8("Right action"));
    EndColumn();
    if (BottomRightButton("Next scene", 340.0f))
        ++nextPresses;
}

void ProbeDemoScreen::DeclareScriptMembers(scripthost::ClassBuilder<ProbeDemoScreen>& c)
{
    c.Method<&ProbeDemoScreen::OnGUI>("OnGUI");
}

void DeclarePluginKitProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<ProbeManager>();
    m.Class<OtherProbeManager>();
    m.Class<ProbeHandlerTarget>();
    m.Class<ProbeSteps>();
    m.Class<ProbeDemoScreen>();
}

// Both are shared by all suites built on this fixture. An empty error text means that the template
// can be used.
std::string PluginKitPlayerTest::s_TemplateBundle;
std::string PluginKitPlayerTest::s_TemplateError;

void PluginKitPlayerTest::SetUpTestSuite()
{
    // Before the Data folder is made, so that it lists the module with the game's.
    scripthost::RegisterModule("PluginKitTestScripts.dll", &DeclarePluginKitProbeModule);
    // Failures are only noted here; SetUp asserts on the text, so every test of the suite fails
    // with the reason.
    s_TemplateBundle = MakeTestDataFolder("zorva-pluginkit-data");
    ClearCurrentDirectory();
    core::string error;
    if (s_TemplateBundle.empty())
        s_TemplateError = "no template folder";
    else if (!BuildDataFolder((s_TemplateBundle + "/Data").c_str(), &error))
        s_TemplateError = error.c_str();
}

void PluginKitPlayerTest::TearDownTestSuite()
{
    if (!s_TemplateBundle.empty())
        RemoveTestDataFolder(s_TemplateBundle);
    // Cleared so that the next suite on this fixture starts without the old path or an old error.
    s_TemplateBundle.clear();
    s_TemplateError.clear();
}

// The order matters: folders and capture first, then the modules and the internal call
// registration, then the script host, the engine and the first level. A failed ASSERT ends SetUp
// and skips the test body, but TearDown still runs.
void PluginKitPlayerTest::SetUp()
{
    ASSERT_TRUE(s_TemplateError.empty()) << s_TemplateError;
    // Has to be in the environment before the engine starts below.
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    m_Bundle = MakeTestDataFolder("zorva-pluginkit");
    ASSERT_FALSE(m_Bundle.empty());
    ClearCurrentDirectory();
    m_Data = m_Bundle + "/Data";
    std::error_code copyError;
    // Each test gets its own copy, so what it changes under Data does not reach the template or
    // other tests. With the error code passed in, a failed copy shows up in the assert instead of
    // being thrown.
    std::filesystem::copy(s_TemplateBundle + "/Data", m_Data, std::filesystem::copy_options::recursive, copyError);
    ASSERT_FALSE(copyError) << copyError.message();
    CaptureConsoleLines(&m_Console);
    m_Folders.bundle = m_Bundle;
    SetApplicationFolderProvider(&m_Folders);
    PluginManagerBase::ResetForTests();
    GuiControlCalls().clear();
    ProbeLog().clear();
    s_Platform = kDevicePlatform;
    RegisterGameScriptModule();
    RegisterZorvaEngineScriptModule();
    SetScriptInterfaceInternalCallRegistration(&RegisterEveryInternalCall);
    ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str()));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    LoadFirstLevel();
    QuietLevelZeroGameRun();
    // Set only when the player is fully up, because TearDown uses it to decide whether there is a
    // player to shut down.
    m_Started = true;
    // The reports of the previous test go first and the callback is set last, so nothing logged
    // during startup is counted.
    g_Reports.clear();
    SetLogCallback(&CollectReport, false);
}

void PluginKitPlayerTest::TearDown()
{
    // Taken off before the shutdown, so messages from it are not collected.
    SetLogCallback(nullptr, false);
    if (m_Started)
    {
        EXPECT_TRUE(ShutdownPlayer(true, true));
        GetPlayerShellServices() = PlayerShellServices();
    }
    PluginManagerBase::ResetForTests();
    GuiControlCalls().clear();
    SetScriptInterfaceInternalCallRegistration(nullptr);
    // Comes after the shutdown, so that the running player does not lose its Data folder.
    RemoveDataFolder();
}

// Time moves only by the given seconds, whatever the real duration of the frame. The ASSERT leaves
// this function, not the calling test.
void PluginKitPlayerTest::Frame(double seconds)
{
    m_Clock.Advance(seconds);
    ASSERT_TRUE(PlayerLoop());
}

void PluginKitPlayerTest::SetPlatform(int32_t platform)
{
    s_Platform = platform;
}

void PluginKitPlayerTest::SetScreenSize(int width, int height)
{
    ScreenSurfaceSizeChanged(width, height, 1);
    ScreenSetRenderingSize(width, height);
}

void PluginKitPlayerTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        Frame(seconds);
}

// Copies the texts in order of arrival. The type must match exactly, so exceptions logged under
// their own type do not show among the errors.
std::vector<std::string> PluginKitPlayerTest::ReportsOf(LogType type) const
{
    std::vector<std::string> texts;
    for (const Report& report : g_Reports)
        if (report.type == type)
            texts.push_back(report.text);
    return texts;
}

void PluginKitPlayerTest::ClearReports()
{
    g_Reports.clear();
}

ZorvaEngine::GameObject* PluginKitPlayerTest::Find(const std::string& name)
{
    return ZorvaEngine::GameObject::Find(Text(name));
}

std::string PluginKitPlayerTest::NameOf(ZorvaEngine::Object* object)
{
    return object != nullptr ? Utf8(object->get_name()) : std::string("null");
}
namespace
{
using ControlNative = scripthost::InternalCallFunction;
// The recorders call through these two pointers without a check, so Replace stores the original
// before it installs the recorder.
ControlNative g_NativeButton = nullptr;
ControlNative g_NativeLabel = nullptr;

ZorvaEngine::Color ToColor(const ColorRGBAf& c)
{
    return ZorvaEngine::Color(c.r, c.g, c.b, c.a);
}

void Record(const char* control, const ZorvaEngine::Rect* rect, ScriptingObjectPtr content, intptr_t style)
{
    GuiControlCall call;
    call.control = control;
    call.rect = *rect;
    // The given rect is relative to the current clip, while a mouse position for a later pass
    // needs screen coordinates. In an unscrolled clip that starts at (100, 50), a control at (10,
    // 5) gets the corner (110, 55); width and height stay the same.
    const ZorvaEngine::Vector2 corner =
        ZorvaEngine::GUIClip::Unclip(ZorvaEngine::Vector2(rect->get_x(), rect->get_y()));
    call.screen = ZorvaEngine::Rect(corner.x, corner.y, rect->get_width(), rect->get_height());
    // The cast is unchecked, so Record suits only controls whose content argument is a GUIContent.
    // Missing content or text is recorded as an empty string.
    auto* text = static_cast<ZorvaEngine::GUIContent*>(content);
    call.text = text != nullptr && text->get_text() != nullptr ? scripthost::StringToUtf8(text->get_text()) : "";
    // The style arrives as the address of the native record. With zero, the style fields keep the
    // defaults of GuiControlCall.
    if (const auto* record = reinterpret_cast<const ::GUIStyle*>(style))
    {
        call.fontStyle = record->m_FontStyle;
        call.alignment = record->m_Alignment;
        call.fixedHeight = record->m_FixedHeight;
    }
    // Read now, because a script may change the colours or the enabled flag between two controls.
    // A pass of -1 means that there was no current event.
    if (const GUIState* state = GetGUIStatePtr())
    {
        call.contentColor = ToColor(state->contentColor);
        call.color = ToColor(state->color);
        call.enabled = state->enabled != 0;
        call.pass = state->currentEvent != nullptr ? state->currentEvent->type : -1;
    }
    GuiControlCalls().push_back(call);
}

// Records first, then returns the native's own answer, so buttons still react to clicks. The cast
// must match the signature that RecordGUIControls names for this call.
bool RecordButton(const ZorvaEngine::Rect* rect, ScriptingObjectPtr content, intptr_t style)
{
    Record("Button", rect, content, style);
    return reinterpret_cast<bool (*)(const ZorvaEngine::Rect*, ScriptingObjectPtr, intptr_t)>(g_NativeButton)(
        rect, content, style);
}

void RecordLabel(const ZorvaEngine::Rect* rect, ScriptingObjectPtr content, intptr_t style)
{
    Record("Label", rect, content, style);
    reinterpret_cast<void (*)(const ZorvaEngine::Rect*, ScriptingObjectPtr, intptr_t)>(g_NativeLabel)(rect, content,
                                                                                                      style);
}

template <class Signature, class Function> void Replace(const char* name, Function recorder, ControlNative& original)
{
    const auto recording = reinterpret_cast<ControlNative>(recorder);
    const ControlNative current = scripthost::LookupInternalCall(name);
    // On a second call the recorder itself is found. Storing it as the original would make it call
    // itself without end, so the earlier original is kept.
    if (current != recording)
        original = current;
    scripthost::AddInternalCall(name, recording, scripthost::InternalCallSignatureOf<Signature>::Get());
}

// The master event (the one the GUI manager fills) as the pass's event.
void SetEvent(int32_t type, float x, float y)
{
    ZorvaEngine::Event::set_currentEvent(nullptr);
    ZorvaEngine::Event* current = ZorvaEngine::Event::get_currentEvent();
    current->set_type(type);
    current->set_mousePosition(ZorvaEngine::Vector2(x, y));
}
} // namespace

std::vector<GuiControlCall>& GuiControlCalls()
{
    static std::vector<GuiControlCall> calls;
    return calls;
}

// Call it once the player has started, since it wraps whatever natives are registered at that
// moment. Calling it again changes nothing as long as the recorders are still in place.
void RecordGUIControls()
{
    using ZorvaEngine::Rect;
    Replace<bool(const Rect*, ScriptingObjectPtr, intptr_t)>("ZorvaEngine.GUI::INTERNAL_CALL_DoButton", &RecordButton,
                                                             g_NativeButton);
    Replace<void(const Rect*, ScriptingObjectPtr, intptr_t)>("ZorvaEngine.GUI::INTERNAL_CALL_DoLabel", &RecordLabel,
                                                             g_NativeLabel);
}

void RunBehaviourPass(ZorvaEngine::MonoBehaviour* behaviour, int32_t type, float x, float y)
{
    SetEvent(type, x, y);
    // The event must be set before this, since the behaviour's GUI code reads it during the pass.
    ScriptingObjectToObject<::MonoBehaviour>(behaviour)->DoGUI(1, 0);
}

void RunCodePass(int32_t type, const std::function<void()>& code, int32_t ownerId, float x, float y)
{
    // Static, so that control state from one pass is still there in the next; separate passes then
    // act as one GUI.
    static BehaviourGUIState controls;
    SetEvent(type, x, y);
    GUIState& state = GetGUIState();
    // The clip stack, the GUI state and BeginGUI are opened in this order and closed in reverse.
    state.clipStack.Begin(*state.currentEvent);
    state.BeginOnGUI(controls);
    // A script exception becomes a test failure here instead of leaving the function, so the two
    // closing calls below still run. EndGUI is skipped in that case.
    try
    {
        ZorvaEngine::GUIUtility::BeginGUI(0, ownerId, 1);
        code();
        ZorvaEngine::GUIUtility::EndGUI(1);
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        ADD_FAILURE() << "the pass raised " << thrown.exception->GetClass()->GetFullName() << ": "
                      << scripthost::StringToUtf8(thrown.exception->m_Message);
    }
    state.EndOnGUI();
    state.clipStack.End(*state.currentEvent);
}
} // namespace pluginkit

namespace pluginkit
{
// The controls of the first pass are thrown away, so each one drawn appears once, as the second
// pass saw it. The list stays empty unless RecordGUIControls was called before.
std::vector<GuiControlCall> DrawnControls(ZorvaEngine::MonoBehaviour* behaviour)
{
    RunBehaviourPass(behaviour, 8);
    GuiControlCalls().clear();
    RunBehaviourPass(behaviour, 2);
    return GuiControlCalls();
}

// Presses the first button whose text matches exactly. True means that such a button was found,
// not that the script reacted to it.
bool ClickButton(ZorvaEngine::MonoBehaviour* behaviour, const std::string& text)
{
    // The loop walks a copy, so the passes run inside it can add to GuiControlCalls() without
    // disturbing it.
    for (const GuiControlCall& call : DrawnControls(behaviour))
        if (call.control == "Button" && call.text == text)
        {
            // Aims at the middle of the button: a left edge of 100 and a width of 80 give 140.
            const float x = call.screen.get_x() + call.screen.get_width() * 0.5f;
            const float y = call.screen.get_y() + call.screen.get_height() * 0.5f;
            for (const int32_t type : {0, 1})
            {
                // Each of the two events gets its own pass of type 8 at the same point first, the
                // same order that DrawnControls uses.
                RunBehaviourPass(behaviour, 8, x, y);
                RunBehaviourPass(behaviour, type, x, y);
            }
            return true;
        }
    return false;
}

// Returns only lines that end in a newline: "a\nb\nc" gives a and b, and the unfinished c is left
// out. Empty lines are kept, and an empty text gives an empty list.
std::vector<std::string> ConsoleLines(const DemoGuiBase* screen)
{
    std::vector<std::string> lines;
    const std::string& text = screen->GetLogText();
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
} // namespace pluginkit
