#pragma once
// MonoManager: the script runtime manager (class 116, global manager slot 5). It starts the script host with
// its root domain, loads the behaviour modules named in m_AssemblyNames from the data folder's "Managed"
// folder, keeps the tables between engine classes and script classes, the core class table, and the class
// and method lookups. Its awake after load does the loading.
//
// m_AssemblyNames: index 0 the engine's script API module ("ZorvaEngine.dll"), index 1 reserved (never
// loaded by the player), 2 and up the behaviour modules. Names from data are used only when they are plain
// file names (no separators, not "." or ".."), so a module path never leaves "Managed".

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptClassLookup.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptMethodLookup.h"
#include "Runtime/Mono/ScriptingMethodFactory.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <utility>

// One persistent reference to a script asset in m_Scripts ("PPtr<MonoScript>").
struct MonoScriptReference
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    bool operator<(const MonoScriptReference& other) const { return m_InstanceID < other.m_InstanceID; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

template <> struct SerializeTraits<MonoScriptReference> : SerializeTraits<MonoScriptReference, int>
{
    static constexpr size_t kMinimumSerializedSize = 8;
};

// The engine's part of the runtime manager: script assets, the core table, the class tables, the caches.
class ScriptingManager : public GlobalGameManager
{
  public:
    ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    virtual void RebuildClassIDToScriptingClass();
    virtual bool QueryIsEditorOnly() const { return false; }

    ScriptingClassPtr ClassIDToScriptingClass(int classID) const;
    // The engine class ID of a script class named like an engine class, or -1.
    int ScriptingClassToClassIDByTable(ScriptingClassPtr klass) const;
    const ScriptCoreClassTable& GetCoreClassTable() const { return m_CoreClasses; }
    ScriptClassLookup& GetClassLookup() { return *m_ClassLookup; }
    ScriptMethodLookup& GetMethodLookup() { return *m_MethodLookup; }
    MonoScriptCacheRegistry& GetMethodCacheRegistry() { return m_MethodCacheRegistry; }
    core::set<MonoScriptReference, std::less<MonoScriptReference>, kMemScriptManager>& GetScripts()
    {
        return m_Scripts;
    }

  protected:
    core::set<MonoScriptReference, std::less<MonoScriptReference>, kMemScriptManager> m_Scripts;
    ScriptCoreClassTable m_CoreClasses = {};
    core::vector<ScriptingClassPtr, kMemScriptManager> m_ClassIDToClass;
    MonoScriptCacheRegistry m_MethodCacheRegistry;
    core::vector<std::pair<ScriptingClassPtr, int>, kMemScriptManager> m_ScriptClassToClassID;
    ScriptingMethodFactory_Mono* m_MethodFactory = nullptr;
    ScriptClassLookup* m_ClassLookup = nullptr;
    ScriptMethodLookup* m_MethodLookup = nullptr;
    IScriptingTypeProvider* m_TypeProvider = nullptr;
};

// One flag per entry of m_AssemblyNames (index i: load module i); indices beyond its size are not loaded.
using AssemblyLoadMask = core::vector<bool, kMemScriptManager>;

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager, 116, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit MonoManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MonoManager() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<MonoManager>(); }

    void AwakeAfterLoad(int awakeMode) override;

    // Result of BeginReloadAssembly: 0 ok, 2 the engine module failed to load.
    static constexpr int kEngineModuleFailed = 2;
    int BeginReloadAssembly();
    // Loads the modules of the mask, rebuilds the tables, fills the core table; true when a load failed.
    bool EndReloadAssembly(const AssemblyLoadMask& mask);
    // Entry 0 always; entry i (i >= 2) when the module file of index i exists in "Managed"; entry 1 never.
    // As long as m_AssemblyNames (at least one entry).
    AssemblyLoadMask BuildAssemblyLoadMask() const;

    // IScriptingTypeProvider (the assembly argument is not used).
    ScriptingClassPtr FindScriptClass(const char* assemblyName, const char* nameSpace, const char* name) override;
    ScriptingClassPtr ClassForHostClass(ScriptingClassPtr hostClass) override { return hostClass; }

    void RebuildClassIDToScriptingClass() override;
    // The core library first, then every loaded module in index order.
    ScriptingClassPtr FindScriptClassInAllImages(const char* nameSpace, const char* name);
    ScriptingClassPtr FindScriptClassInAssembly(const char* assemblyName, const char* nameSpace, const char* name);
    // ZorvaEngine.<name> of the engine module; a missing class is reported unless optional.
    ScriptingClassPtr GetEngineScriptClass(const char* name, bool optional);
    // A method of that name (any parameter count) of the class found first in ZorvaEngine, ZorvaEditor,
    // ZorvaEditorInternal; null when the class or the method is missing.
    ScriptingMethodPtr FindEngineStaticMethod(const char* className, const char* methodName);
    int IndexOfAssemblyImage(ScriptingImagePtr image) const;
    scripthost::DirectCallEntry GetPrecompiledCode(ScriptingHostMethodPtr method) const;
    void FillCommonScriptingClassesAndProjectFolder();

    core::vector<core::string>& GetAssemblyNames() { return m_AssemblyNames; }
    ScriptingImagePtr GetAssemblyImage(int index) const;
    ScriptingObjectPtr GetRuntimeType(int classID) const;

  private:
    bool LoadAssemblies(const AssemblyLoadMask& mask);
    void ReleaseLoadedImages();

    core::vector<ScriptingImagePtr, kMemScriptManager> m_AssemblyImages;
    core::vector<core::string> m_AssemblyNames;
    core::vector<ScriptingObjectPtr, kMemScriptManager> m_RuntimeTypes;
    core::vector<int, kMemScriptManager> m_ReloadScriptComponents;
    uint64_t m_ReloadStartNanoseconds = 0;
};

// Slot 5; the pointer form is null when the slot is empty.
MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();
bool IsMonoManagerAvailable();

// The published class-ID table (script class by engine class ID) and its size; what allocation by class
// ID reads without reaching the manager.
ScriptingClassPtr GetScriptingClassForClassIDFast(int classID);

// Start-up: prints the search paths, starts the host with the root domain "Zorva Root Domain", records the
// main thread, registers every internal call. False when the host cannot start.
bool InitializeScriptHost(const core::vector<core::string>& searchPaths, const core::string& configPath);
void CleanupScriptHost();
const core::vector<core::string>& GetScriptHostSearchPaths();

// Waits for queued background loads before a reload; the persistent manager installs its wait here.
using BackgroundLoadWait = void (*)();
void SetBackgroundLoadWait(BackgroundLoadWait wait);

// The object model and the scripting runtime's class registration.
void ProvideMonoClassRegistrations();

// Calls the script-side post-processor of stack traces (ZorvaEngine.StackTraceUtility.PostprocessStacktrace, strip
// mode). Without the manager or the engine module's formatter, or when the call fails, processed is left as it
// was: there is no processed trace.
void PostprocessStackTrace(const char* stackTrace, core::string& processed);
