/*
 * Builds and tears down the script-host world that the core script API tests run in, and
 * implements the behaviours those tests call. SetUp rebuilds the object module, writes module
 * manifests, starts the script host on them and runs the first player-loop frames. Then it empties
 * the capture lists and installs the two hooks, so what a test finds there was reported after
 * startup. The hooks append to static vectors, while the behaviours note their calls through
 * Record, which lets a test compare the order of calls.
 */
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"

namespace apitest
{
// The capture hooks are plain functions without a context argument, so the lists they fill have to
// be static. They outlive each fixture object, which is why SetUp clears them.
std::vector<Report> ScriptAPITest::s_Reports;
std::vector<std::pair<std::string, LogType>> ScriptAPITest::s_Logged;

scripthost::ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

std::string Text(const scripthost::ManagedString* text)
{
    return scripthost::StringToUtf8(text);
}

void StepEnumerator::DeclareScriptMembers(scripthost::ClassBuilder<StepEnumerator>& c)
{
    // GetCurrent is declared under the getter name get_Current, because that is how the Current
    // property of IEnumerator is called in .NET.
    c.Implements<scripthost::corlib::IEnumerator>()
        .Method<&StepEnumerator::MoveNext>("MoveNext")
        .Method<&StepEnumerator::GetCurrent>("get_Current")
        .Field<&StepEnumerator::current>("current", scripthost::kFieldPrivate);
}

void Probe::Receive(scripthost::ManagedObject* value)
{
    // The cast gives null both for a null argument and for an object that is not a string, so the
    // next line looks at value again to tell them apart. S("hi") records "Receive:hi", null
    // records "Receive:null" and another object records "Receive:object".
    auto* text = dynamic_cast<scripthost::ManagedString*>(value);
    Record(this, "Receive:" + (text != nullptr ? Text(text) : std::string(value == nullptr ? "null" : "object")));
}

void Probe::Fail()
{
    // Recorded before the raise, since the exception leaves the method and nothing after it would
    // run.
    Record(this, "Fail");
    scripthost::RaiseNew<scripthost::ArgumentException>("it failed");
}

void Probe::DestroyOwner()
{
    // The entry starts with the game object's name, so it has to be recorded while the owner still
    // exists.
    Record(this, "DestroyOwner");
    ZorvaEngine::Object::DestroyImmediate(get_gameObject());
}

scripthost::ManagedObject* Probe::Walk()
{
    // NewObject is handed the class of StepEnumerator, which is what makes the static downcast
    // valid. With steps at 2, MoveNext answers true, true, false, and current stays null
    // throughout.
    auto* enumerator =
        static_cast<StepEnumerator*>(scripthost::Heap::NewObject(&scripthost::ClassOf<StepEnumerator>()));
    enumerator->name = "Walk";
    enumerator->steps = 2;
    return enumerator;
}

void Probe::DeclareScriptMembers(scripthost::ClassBuilder<Probe>& c)
{
    // These strings are the names that lookups use, as in FindMethod("TakesTwo", 2), and they also
    // appear in formatted stack frames. Renaming one changes the expected trace texts.
    c.Method<&Probe::Ping>("Ping")
        .Method<&Probe::Tick>("Tick")
        .Method<&Probe::Receive>("Receive")
        .Method<&Probe::TakesTwo>("TakesTwo")
        .Method<&Probe::Fail>("Fail")
        .Method<&Probe::DestroyOwner>("DestroyOwner")
        .Method<&Probe::Walk>("Walk");
    // Walk is a coroutine: its declared result is System.Collections.IEnumerator.
    scripttest::ReturnsEnumerator(c);
}

namespace
{
void DeclareGameModule(scripthost::ModuleBuilder& m)
{
    // Each base class is declared ahead of the classes derived from it: Probe before SubProbe and
    // NeedsTransformDeep, SingleBase before SingleLeaf.
    m.Class<StepEnumerator>();
    m.Class<Probe>();
    m.Class<SubProbe>();
    // The attribute is attached to the base alone. SingleLeaf gets none of its own, so a rule that
    // applies to it must have been found through its base class.
    m.Class<SingleBase>().GetClass().attributes.push_back(&scripthost::ClassOf<ZorvaEngine::SingleInstanceAttribute>());
    m.Class<SingleLeaf>();
    m.Class<NeedsTransform>().GetClass().attributes.push_back(
        ZorvaEngine::RequireComponentAttribute<ZorvaEngine::Transform>());
    m.Class<NeedsTransformDeep>().GetClass().attributes.push_back(
        ZorvaEngine::RequireComponentAttribute<ZorvaEngine::Transform>());
    m.Class<EditorTool>().GetClass().attributes.push_back(&scripthost::ClassOf<ZorvaEngine::EditModeScriptAttribute>());
}

void CaptureReport(const char* message, core::string*, core::string*, int, core::string* fileName, int* line,
                   uint32_t mode, int instanceID)
{
    // The initializer follows the member order of Report. A null file name is stored as an empty
    // string and a null line pointer as 0.
    ScriptAPITest::s_Reports.push_back(
        {message, mode, instanceID, fileName != nullptr ? fileName->c_str() : "", line != nullptr ? *line : 0});
}

void CaptureLog(const char* message, const char*, LogType type)
{
    ScriptAPITest::s_Logged.emplace_back(message, type);
}

} // namespace

void ScriptAPITest::SetUp()
{
    // Both modules are registered before the host starts, and kGameModule also names the manifest
    // and the manager's entry below, so the three uses must stay the same.
    RegisterZorvaEngineScriptModule();
    scripthost::RegisterModule(kGameModule, &DeclareGameModule);
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
    // The registrations are collected first and then run together by RunClassRegistrations, so a
    // further class has to be added before that call.
    scripttest::AddScriptSceneClassRegistrations();
    AddClassRegistration(::TextAsset::kClassID, &::TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    BuildManagerClassIDTable();
    InvalidateComponentRules();
    Behaviour::InitializeClass();
    ::MonoBehaviour::InitializeClass();
    RegisterDefaultTagsAndLayers();

    scripttest::CreateScriptComponentMessageTable();

    const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-script-api");
    ASSERT_FALSE(managed.empty());
    WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
    WriteScriptModuleManifest(managed, kGameModule);

    SetConsoleHook(&QuietConsole);
    InstallScriptInterfaceInternalCalls();
    ASSERT_TRUE(StartScriptHostOn(managed));
    m_Manager = MakeAwakeMonoManager({kZorvaEngineModuleName, "ZorvaEditor.dll", kGameModule});

    // The first frames run before the lists are cleared and the hooks are set, so their entries do
    // not count towards a test's exact expectations, such as one logged entry.
    scripttest::InstallPlayerLoopManagers();
    scripttest::RunFirstPlayerLoopFrames(m_Clock);
    Log().clear();
    s_Reports.clear();
    s_Logged.clear();
    SetReportPreprocessHook(&CaptureReport);
    SetLogCallback(&CaptureLog, false);
}

void ScriptAPITest::TearDown()
{
    // Unhooked before the scene goes down, so reports made during the teardown no longer reach
    // s_Reports.
    SetReportPreprocessHook(nullptr);
    scripttest::TearDownScriptScene(m_Folders.bundle);
}

GameObject* ScriptAPITest::MakeObject(const char* name, Transform* parent)
{
    return MakeGameObjectWithTransform(name, parent);
}

scripthost::ManagedObject* ScriptAPITest::GetOrCreateScriptingObjectOf(Object* object)
{
    return GetOrCreateScriptingObject(object);
}

void ScriptAPITest::Frame(double seconds)
{
    // The clock moves before the loop runs, so the frame already sees the new time.
    m_Clock.Advance(seconds);
    PlayerLoop();
}

std::vector<std::string> ScriptAPITest::ReportsOfType(LogType type) const
{
    std::vector<std::string> out;
    for (const Report& report : s_Reports)
        if (LogTypeFromMode(report.mode) == type)
            out.push_back(report.message);
    return out;
}
} // namespace apitest
