#pragma once
// Fixtures of the scripting runtime tests: a process with the object model and the managers' classes, a
// data folder in a temporary directory with module manifests in "Managed", the script host started on it,
// captured console lines and reports, and the test modules (an engine module "ZorvaEngine.dll" and the
// behaviour modules "Assembly-CSharp.dll" and "Other.dll").

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace monotest
{
// --- Test script classes ---
class EngineObject : public ScriptingObject
{
    ZORVA_SCRIPT_CLASS(EngineObject, scripthost::ManagedObject, "ZorvaEngine", "Object")
};
class EngineComponent : public EngineObject
{
    ZORVA_SCRIPT_CLASS(EngineComponent, EngineObject, "ZorvaEngine", "Component")
};
// Named like an engine class but not derived from ZorvaEngine.Object: gets no class-ID entry.
class NotAnObject : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(NotAnObject, scripthost::ManagedObject, "ZorvaEngine", "GameObject")
};
class UnhandledExceptionHandler : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UnhandledExceptionHandler, scripthost::ManagedObject, "ZorvaEngine", "UnhandledExceptionHandler")
  public:
    static int s_Registrations;
    static void RegisterUECatcher() { ++s_Registrations; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<UnhandledExceptionHandler>& c)
    {
        c.Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher");
    }
};
class EditorTool : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(EditorTool, scripthost::ManagedObject, "ZorvaEditor", "EditorTool")
  public:
    static int32_t Run() { return 7; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<EditorTool>& c) { c.Method<&EditorTool::Run>("Run"); }
};

// The engine module's script-side stack-trace utility, with switches for the tests.
class StackTraceUtility : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StackTraceUtility, scripthost::ManagedObject, "ZorvaEngine", "StackTraceUtility")
  public:
    static bool s_FailExtraction;
    static std::string s_ProjectFolder;
    static int s_Postprocessed;
    static void ExtractStringFromExceptionInternal(scripthost::ManagedObject* exception,
                                                   scripthost::ManagedString** message,
                                                   scripthost::ManagedString** stackTrace);
    static scripthost::ManagedString* PostprocessStacktrace(scripthost::ManagedString* trace, bool keepFrames);
    static void SetProjectFolder(scripthost::ManagedString* folder);
    static void DeclareScriptMembers(scripthost::ClassBuilder<StackTraceUtility>& c);
};

class Base : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Base, scripthost::ManagedObject, "", "Base")
  public:
    void Inherited() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<Base>& c) { c.Method<&Base::Inherited>("Inherited"); }
};

class Player : public Base
{
    ZORVA_SCRIPT_CLASS(Player, Base, "", "Player")
  public:
    int32_t calls = 0;
    int32_t lastInt = 0;
    float lastFloat = 0.0f;
    std::string lastText;
    scripthost::ManagedObject* lastObject = nullptr;

    void Update() { ++calls; }
    bool IsReady() const { return calls > 0; }
    void Take(int32_t i, float f, scripthost::ManagedString* text, Player* other, bool flag);
    void Throw();
    void Jump(int32_t height) { lastInt = height; }
    static int32_t Jump2(int32_t a, int32_t b) { return a + b; }
    static int32_t StaticCount() { return 5; }
    static void StaticThrow();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Player>& c);
};

enum class Size : int16_t
{
    kSmall = 0,
};

// A class with a constructor, and a holder of one in a field (field objects made on demand).
class Constructed : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Constructed, scripthost::ManagedObject, "", "Constructed")
  public:
    static int s_Constructions;
    void Construct() { ++s_Constructions; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Constructed>& c)
    {
        c.Method<&Constructed::Construct>(".ctor");
    }
};
class Holder : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Holder, scripthost::ManagedObject, "", "Holder")
  public:
    Constructed* held = nullptr;
    Size size = Size::kSmall;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Holder>& c)
    {
        c.Field<&Holder::held>("held").Field<&Holder::size>("size");
    }
};

constexpr const char* kEngineModule = "ZorvaEngine.dll";
constexpr const char* kGameModule = "Assembly-CSharp.dll";
constexpr const char* kOtherModule = "Other.dll";
void RegisterTestModules();

// --- Fixture ---
struct Report
{
    std::string message;
    LogType type;
};

using FolderProvider = TestBundleFolders;

class MonoTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a manifest for the registered module into Managed under the file name (a hash mismatch when
    // corrupt is set).
    void WriteModuleFile(const std::string& fileName, const char* moduleName, bool corrupt = false);
    std::string ManagedFolder() const { return m_Folders.bundle + "/Data/Managed"; }
    // A manager in slot 5 with the names; not awake yet.
    MonoManager* CreateManager(const std::vector<std::string>& names);
    bool StartHost();

    bool ConsoleHas(const std::string& line) const;
    int ReportCount(const std::string& message) const;
    std::vector<std::string> ReportsOfType(LogType type) const;

  public:
    static void AppendConsole(const char* text);
    static void AppendReport(const char* message, LogType type);

  protected:
    FolderProvider m_Folders;
    static std::string s_Console;
    static std::vector<Report> s_Reports;
};
} // namespace monotest
