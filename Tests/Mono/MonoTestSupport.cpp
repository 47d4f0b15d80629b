/*
 * Backs the scripting tests with script classes that record how they were called and a fixture
 * that builds and dismantles a script host around each test. The global environment starts the
 * runtime for the run, while MonoTest::SetUp registers modules and classes, makes a data folder
 * and hooks the console. A test can then write manifests, create a manager and call StartHost,
 * which adds report capture. Output arrives through plain function hooks that carry no fixture
 * pointer, so it collects in static buffers that the query helpers read and SetUp empties.
 */
#include "Tests/Mono/MonoTestSupport.h"

#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Tests/Mono/ScriptCacheTestClasses.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace monotest
{
int UnhandledExceptionHandler::s_Registrations = 0;
int Constructed::s_Constructions = 0;
std::string MonoTest::s_Console;
std::vector<Report> MonoTest::s_Reports;

void Player::Take(int32_t i, float f, scripthost::ManagedString* text, Player* other, bool flag)
{
    // The flag shows up as the sign: i = 4 is stored as 4 when flag is true and as -4 when it is
    // false. With i = 0 the two cases look the same.
    lastInt = flag ? i : -i;
    lastFloat = f;
    lastText = scripthost::StringToUtf8(text);
    lastObject = other;
}

void Player::Throw()
{
    // The test-visible message is formatted from the argument: "player 3 refuses".
    RaiseArgumentException("player %d refuses", 3);
}

void Player::StaticThrow()
{
    RaiseNullReferenceException("static trouble");
}

void Player::DeclareScriptMembers(scripthost::ClassBuilder<Player>& c)
{
    c.Method<&Player::Update>("Update");
    c.Method<&Player::IsReady>("IsReady");
    c.Method<&Player::Take>("Take");
    c.Method<&Player::Throw>("Throw");
    // Two functions share the script name "Jump": an instance method with one int and a static one
    // with two. The name alone therefore does not identify a method; the signature has to be
    // considered too.
    c.Method<&Player::Jump>("Jump");
    c.Method<&Player::Jump2>("Jump");
    c.Method<&Player::StaticCount>("StaticCount");
    c.Method<&Player::StaticThrow>("StaticThrow");
}

// SetUp does not reset these three statics, so a value set by one test is still there in the next
// one unless the test restores it.
bool StackTraceUtility::s_FailExtraction = false;
std::string StackTraceUtility::s_ProjectFolder;
int StackTraceUtility::s_Postprocessed = 0;

void StackTraceUtility::ExtractStringFromExceptionInternal(scripthost::ManagedObject* exception,
                                                           scripthost::ManagedString** message,
                                                           scripthost::ManagedString** stackTrace)
{
    // The switch is tested before either output is written, so a forced failure leaves message and
    // stackTrace as the caller had them.
    if (s_FailExtraction)
        scripthost::RaiseCore("System", "InvalidOperationException", "again");
    scripthost::Exception* managed = static_cast<scripthost::Exception*>(exception);
    // The separator depends on the text: class name "Foo" with message "bar" gives "Foo: bar", and
    // with an empty message just "Foo", without a trailing colon.
    const std::string text = scripthost::StringToUtf8(managed->m_Message);
    *message = scripthost::NewStringFromUtf8(exception->GetClass()->name + (text.empty() ? "" : ": " + text));
    *stackTrace = managed->m_StackTrace;
}

scripthost::ManagedString* StackTraceUtility::PostprocessStacktrace(scripthost::ManagedString* trace, bool)
{
    // The trace is handed back unchanged, so this counter is the only sign that post-processing
    // ran.
    ++s_Postprocessed;
    return trace;
}

void StackTraceUtility::SetProjectFolder(scripthost::ManagedString* folder)
{
    s_ProjectFolder = scripthost::StringToUtf8(folder);
}

void StackTraceUtility::DeclareScriptMembers(scripthost::ClassBuilder<StackTraceUtility>& c)
{
    c.Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal");
    c.Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace");
    c.Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder");
}

void RegisterTestModules()
{
    scripthost::RegisterModule(kEngineModule,
                               [](scripthost::ModuleBuilder& m)
                               {
                                   m.Class<EngineObject>();
                                   m.Class<EngineComponent>();
                                   m.Class<NotAnObject>();
                                   m.Class<UnhandledExceptionHandler>();
                                   m.Class<EditorTool>();
                                   m.Class<StackTraceUtility>();
                                   DeclareScriptCacheEngineClasses(m);
                               });
    scripthost::RegisterModule(kGameModule,
                               [](scripthost::ModuleBuilder& m)
                               {
                                   m.Class<Base>();
                                   m.Class<Player>();
                                   m.Enum<Size>("", "Size", scripthost::GetEnumClass());
                                   m.Class<Constructed>();
                                   m.Class<Holder>();
                                   DeclareScriptCacheGameClasses(m);
                               });
    // Declares no classes, but must still be registered: WriteModuleFile looks the module up by
    // name to get its class list hash.
    scripthost::RegisterModule(kOtherModule, [](scripthost::ModuleBuilder& m) {});
}

namespace
{
class RuntimeEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { StartRuntime(); }
    void TearDown() override { StopRuntime(); }
};
// Initialising this global registers the environment before main runs the tests. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment* const g_Environment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[16384];
    // Output longer than 16383 characters is cut, as the last byte of the buffer is kept for the
    // terminator.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    MonoTest::AppendConsole(buffer);
    return 0;
}

void CaptureReport(const char* message, const char*, LogType type)
{
    MonoTest::AppendReport(message, type);
}

std::string MakeTempBundle()
{
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array. The
    // result points into it and is copied into the returned string before the array goes away.
    char pattern[] = "/tmp/zorva-mono-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "/tmp/zorva-mono";
}
} // namespace

void MonoTest::AppendConsole(const char* text)
{
    s_Console += text;
}

void MonoTest::AppendReport(const char* message, LogType type)
{
    s_Reports.push_back({message, type});
}

void MonoTest::SetUp()
{
    RegisterTestModules();
    // TearDown leaves the object module initialised, so it is cleaned up here before being
    // initialised again. The class registrations below must follow that and come before
    // RunClassRegistrations.
    CleanupObjectModule();
    InitializeObjectModule();
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    BuildManagerClassIDTable();

    m_Folders.bundle = MakeTempBundle();
    // ManagedFolder is derived from m_Folders.bundle, so the bundle path must be assigned first.
    // The call also creates the "Data" level in between.
    std::filesystem::create_directories(ManagedFolder());
    SetApplicationFolderProvider(&m_Folders);
    s_Console.clear();
    s_Reports.clear();
    UnhandledExceptionHandler::s_Registrations = 0;
    SetConsoleHook(&CaptureConsole);
}

void MonoTest::TearDown()
{
    if (MonoManager* manager = GetMonoManagerPtr())
    {
        // The slot is emptied before the manager is destroyed, so the table never holds a pointer
        // to a dead object.
        SetManagerInTable(kMonoManagerSlot, nullptr);
        DestroySingleObject(manager);
    }
    CleanupScriptHost();
    SetLogCallback(nullptr, false);
    SetConsoleHook(nullptr);
    SetApplicationFolderProvider(nullptr);
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument instead of throwing,
    // so the remaining clean-up still runs.
    std::filesystem::remove_all(m_Folders.bundle, ignored);
    CleanupObjectModule();
    InitializeObjectModule();
}

bool MonoTest::StartHost()
{
    core::vector<core::string> paths;
    paths.push_back(core::string(ManagedFolder().c_str()));
    // The result is kept rather than returned at once, so report capture is switched on even when
    // the host fails to start.
    const bool started = InitializeScriptHost(paths, core::string(ManagedFolder().c_str()));
    // InitializeScriptHost drops the log callback only at clean-up; reports are captured from here on.
    SetLogCallback(&CaptureReport, false);
    return started;
}

void MonoTest::WriteModuleFile(const std::string& fileName, const char* moduleName, bool corrupt)
{
    scripthost::ModuleManifest manifest;
    manifest.moduleName = moduleName;
    // The module must already be registered, since the lookup result is used without a null check.
    // Corrupting flips the lowest bit, so the hash is sure to differ: 0x10 becomes 0x11. Without
    // it, XOR with 0 leaves the hash as it is.
    manifest.classListHash = scripthost::FindRegisteredModule(moduleName)->GetClassListHash() ^ (corrupt ? 1u : 0u);
    const std::vector<uint8_t> bytes = scripthost::WriteModuleManifest(manifest);
    std::ofstream out(ManagedFolder() + "/" + fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

MonoManager* MonoTest::CreateManager(const std::vector<std::string>& names)
{
    MonoManager* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (const std::string& name : names)
        manager->GetAssemblyNames().push_back(core::string(name.c_str()));
    // The slot is also how TearDown finds the manager to destroy it, so callers must not destroy
    // the returned pointer while it is still in the slot.
    SetManagerInTable(kMonoManagerSlot, manager);
    return manager;
}

bool MonoTest::ConsoleHas(const std::string& line) const
{
    // Matches a substring anywhere in the output gathered so far, not a whole line: "load" is
    // found in "reloaded", and an empty string always matches.
    return s_Console.find(line) != std::string::npos;
}

// Unlike ConsoleHas, compares whole messages, so a report with extra text around the wanted
// message is not counted.
int MonoTest::ReportCount(const std::string& message) const
{
    int count = 0;
    for (const Report& report : s_Reports)
        count += report.message == message ? 1 : 0;
    return count;
}

// Returns copies in the order the reports arrived, so tests can check sequence as well as content;
// the result is empty if none has the type.
std::vector<std::string> MonoTest::ReportsOfType(LogType type) const
{
    std::vector<std::string> out;
    for (const Report& report : s_Reports)
        if (report.type == type)
            out.push_back(report.message);
    return out;
}
} // namespace monotest
