#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace pluginkit
{
namespace
{
std::vector<Report> g_Reports;

void CollectReport(const char* message, const char*, LogType type)
{
    if (IsNetworkTimeReport(message))
        return;
    g_Reports.push_back({type, message});
}

void RegisterEveryInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string("null");
}
} // namespace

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
    c.Field<&T::label>("label")
        .Method<&T::Heard>("Heard")
        .Method<&T::HeardText>("HeardText")
        .Method<&T::HeardPair>("HeardPair")
        .Method<&T::HeardFlag>("HeardFlag")
        .Method<&T::Raise>("Raise")
        .Method<&T::HeardStatically>("HeardStatically");
}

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

void ProbeDemoScreen::OnGUI()
{
    BeginColumn();
    toggle = ToggleButton(kToggleOn, kToggleOff);
    ImmediateGuiStandIn::GUILayoutControls::Button("Left action");
    EndColumn(true);
    ImmediateGuiStandIn::GUILayoutControls::Button("Right action");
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

void PluginKitPlayerTest::SetUp()
{
    // Before the Data folder is made, so that it lists the module with the game's.
    scripthost::RegisterModule("PluginKitTestScripts.dll", &DeclarePluginKitProbeModule);
    MakeDataFolder("zorva-pluginkit");
    if (HasFatalFailure())
        return;
    PluginManagerBase::ResetForTests();
    ImmediateGuiStandIn::Reset();
    ProbeLog().clear();
    RegisterGameScriptModule();
    RegisterZorvaEngineScriptModule();
    SetScriptInterfaceInternalCallRegistration(&RegisterEveryInternalCall);
    ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str()));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    LoadFirstLevel();
    QuietLevelZeroGameRun();
    m_Started = true;
    g_Reports.clear();
    SetLogCallback(&CollectReport, false);
}

void PluginKitPlayerTest::TearDown()
{
    SetLogCallback(nullptr, false);
    if (m_Started)
    {
        EXPECT_TRUE(ShutdownPlayer(true, true));
        GetPlayerShellServices() = PlayerShellServices();
    }
    PluginManagerBase::ResetForTests();
    ImmediateGuiStandIn::Reset();
    SetScriptInterfaceInternalCallRegistration(nullptr);
    RemoveDataFolder();
}

void PluginKitPlayerTest::Frame(double seconds)
{
    m_Clock.Advance(seconds);
    ASSERT_TRUE(PlayerLoop());
}

void PluginKitPlayerTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        Frame(seconds);
}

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
} // namespace pluginkit
