#include "Runtime/Mono/MonoManager.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <algorithm>
#include <chrono>
#include <type_traits>

namespace
{
const SeamDeclaration kBackgroundLoadWaitSeam("SetBackgroundLoadWait", "Mono");

constexpr int kScriptAssetClassID = 115;

BackgroundLoadWait g_BackgroundLoadWait = nullptr;
const ScriptingClassPtr* g_ClassIDTable = nullptr;
size_t g_ClassIDTableSize = 0;

uint64_t NowNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

core::string ManagedPath(const core::string& name)
{
    return JoinPathNames(GetDataPath(), "Managed/" + name);
}

bool IsUsableModuleName(const core::string& name)
{
    return scripthost::IsPlainModuleFileName(std::string(name.data(), name.size()));
}
} // namespace

// --- ScriptingManager --------------------------------------------------------------------------------------------

ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

ScriptingManager::~ScriptingManager()
{
    delete m_MethodLookup;
    delete m_ClassLookup;
    delete m_MethodFactory;
}

ScriptingClassPtr ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[classID];
}

int ScriptingManager::ScriptingClassToClassIDByTable(ScriptingClassPtr klass) const
{
    auto found =
        std::lower_bound(m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(), klass,
                         [](const std::pair<ScriptingClassPtr, int>& e, ScriptingClassPtr k) { return e.first < k; });
    if (found == m_ScriptClassToClassID.end() || found->first != klass)
        return -1;
    return found->second;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    core::vector<int> classIDs;
    Object::FindDerivedClassIDs(Object::kClassID, &classIDs, false);
    const int largest = classIDs.empty() ? 0 : *std::max_element(classIDs.begin(), classIDs.end());
    m_ClassIDToClass.assign(classIDs.empty() ? 1 : static_cast<size_t>(largest) + 1, nullptr);
    m_ScriptClassToClassID.clear();
    ScriptingClassPtr engineObject = m_ClassLookup->FindClass(kEngineAssemblyName, kEngineNamespace, "Object");
    std::sort(classIDs.begin(), classIDs.end());
    for (const int classID : classIDs)
    {
        for (int current = classID;; current = Object::GetParentClassID(current))
        {
            const core::string& name = Object::GetClassNameByID(current);
            ScriptingClassPtr klass =
                name.empty() ? nullptr : m_ClassLookup->FindClass(kEngineAssemblyName, kEngineNamespace, name.c_str());
            if (klass != nullptr && engineObject != nullptr && klass->IsSubclassOf(engineObject, false))
            {
                m_ClassIDToClass[classID] = klass;
                if (current == classID)
                {
                    auto at = std::lower_bound(m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(), klass,
                                               [](const std::pair<ScriptingClassPtr, int>& e, ScriptingClassPtr k)
                                               { return e.first < k; });
                    if (at != m_ScriptClassToClassID.end() && at->first == klass)
                        at->second = classID;
                    else
                        m_ScriptClassToClassID.insert(at, std::make_pair(klass, classID));
                }
                break;
            }
            if (current == 0)
                break;
        }
    }
}

// --- MonoManager -------------------------------------------------------------------------------------------------

MonoManager::MonoManager(MemLabelIdentifier label, ObjectCreationMode mode) : ScriptingManager(label, mode)
{
    m_TypeProvider = this;
    m_MethodFactory = new ScriptingMethodFactory_Mono();
    m_ClassLookup = new ScriptClassLookup(this);
    m_MethodLookup = new ScriptMethodLookup(m_MethodFactory, m_ClassLookup);
}

MonoManager::~MonoManager()
{
    SetLogCallback(nullptr, false);
    if (g_ClassIDTable == m_ClassIDToClass.data())
    {
        g_ClassIDTable = nullptr;
        g_ClassIDTableSize = 0;
    }
    m_RuntimeTypes.clear();
    m_AssemblyNames.clear();
    ReleaseLoadedImages();
    // Method records go before the lookups that own them (the base destructor deletes the lookups).
    m_MethodLookup->ClearMethodLookup();
}

template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    core::vector<MonoScriptReference, kMemScriptManager> scripts(m_Scripts.begin(), m_Scripts.end());
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        transfer.TransferWithTypeString(scripts, "m_Scripts", "set");
    else
        transfer.Transfer(scripts, "m_Scripts");
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        m_Scripts.clear();
        m_Scripts.insert(scripts.begin(), scripts.end());
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

ZORVA_DEFINE_OBJECT_TRANSFERS(MonoManager)

void MonoManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (BeginReloadAssembly() == kEngineModuleFailed)
        return;
    EndReloadAssembly(BuildAssemblyLoadMask());
}

AssemblyLoadMask MonoManager::BuildAssemblyLoadMask() const
{
    AssemblyLoadMask mask(std::max<size_t>(m_AssemblyNames.size(), 1), false);
    mask[0] = true;
    for (size_t i = 2; i < m_AssemblyNames.size(); ++i)
        mask[i] = IsUsableModuleName(m_AssemblyNames[i]) && IsFileCreated(ManagedPath(m_AssemblyNames[i]));
    return mask;
}

namespace
{
bool PlatformAssemblyTest(const char* path, void*)
{
    core::string folder = path != nullptr ? path : "";
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    const size_t slash = folder.rfind('/');
    folder = slash == core::string::npos ? core::string() : folder.substr(0, slash);
    bool platform = false;
    for (const core::string& searchPath : GetScriptHostSearchPaths())
        if (searchPath == folder)
            platform = true;
    PrintConsoleLine(platform ? "Platform assembly: %s (this message is harmless)\n"
                              : "Non platform assembly: %s (this message is harmless)\n",
                     path);
    return platform;
}
} // namespace

int MonoManager::BeginReloadAssembly()
{
    PrintConsoleLine("Begin MonoManager ReloadAssembly\n");
    if (g_BackgroundLoadWait != nullptr)
        g_BackgroundLoadWait();
    m_ReloadStartNanoseconds = NowNanoseconds();
    // The player keeps no console entries, so there is nothing to drop for the manager's identifier here.

    bool anyLoaded = false;
    for (ScriptingImagePtr image : m_AssemblyImages)
        anyLoaded |= image != nullptr;
    if (anyLoaded)
        ReportMessage("Reload Assembly may not be called multiple times in the player", 0, "", 0, kModeError);

    // Script components release their instances in execution order, ties by instance ID.
    m_ReloadScriptComponents.clear();
    core::vector<Object*> components;
    Object::FindObjectsOfClass(kScriptComponentClassID, &components, false);
    std::sort(components.begin(), components.end(),
              [](Object* a, Object* b)
              {
                  const int orderA = GetScriptExecutionOrder(a->GetInstanceID());
                  const int orderB = GetScriptExecutionOrder(b->GetInstanceID());
                  return orderA != orderB ? orderA < orderB : a->GetInstanceID() < b->GetInstanceID();
              });
    for (Object* component : components)
    {
        m_ReloadScriptComponents.push_back(component->GetInstanceID());
        if (component->IsDerivedFrom(MonoBehaviour::kClassID))
            static_cast<MonoBehaviour*>(component)->ReleaseScriptInstance();
    }
    core::vector<Object*> others;
    Object::FindObjectsOfClass(Object::kClassID, &others, false);
    for (Object* object : others)
        if (object->GetCachedScriptingObject() != nullptr && !object->IsDerivedFrom(kScriptComponentClassID))
            Object::SetCachedScriptingObject(object, nullptr);

    std::memset(&m_CoreClasses, 0, sizeof(m_CoreClasses));
    m_MethodLookup->ClearMethodLookup();
    m_ClassLookup->ClearClassLookup();
    ReleaseLoadedImages();

    scripthost::SetAssemblyLoadHook(&PlatformAssemblyTest, nullptr);
    const bool failed = LoadAssemblies(AssemblyLoadMask{true});
    scripthost::Heap::Collect();
    if (failed)
    {
        for (size_t i = 0; i < 2 && i < m_AssemblyImages.size(); ++i)
            m_AssemblyImages[i] = nullptr;
        m_ClassIDToClass.clear();
        m_RuntimeTypes.clear();
        std::memset(&m_CoreClasses, 0, sizeof(m_CoreClasses));
        return kEngineModuleFailed;
    }
    return 0;
}

bool MonoManager::LoadAssemblies(const AssemblyLoadMask& mask)
{
    bool failed = false;
    bool processedEngineModules = false;
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        const bool wanted = i < mask.size() && mask[i];
        if (!wanted)
        {
            m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (i < 2 && m_AssemblyImages[i] != nullptr)
            continue;
        processedEngineModules |= i < 2;
        const core::string& name = m_AssemblyNames[i];
        const core::string path = ManagedPath(name);
        m_AssemblyImages[i] = nullptr;

        ScriptingImagePtr loaded = nullptr;
        // A name that is no plain file name could reach outside "Managed": it counts as unreadable.
        const int64_t length = IsUsableModuleName(name) ? GetFileLength(path) : 0;
        core::vector<uint8_t, kMemScriptManager> bytes;
        bool read = false;
        if (length > 0 && length < (int64_t(1) << 30))
        {
            bytes.resize(static_cast<size_t>(length));
            read = ReadFromFile(path, bytes.data(), static_cast<int>(length));
        }
        if (read)
        {
            scripthost::ImageOpenStatus status = scripthost::ImageOpenStatus::kOk;
            ScriptingImagePtr image = scripthost::OpenImageFromData(bytes.data(), bytes.size(), path.c_str(), &status);
            if (image == nullptr || status != scripthost::ImageOpenStatus::kOk)
            {
                PrintConsoleLine("Failed loading assembly %s\n", path.c_str());
            }
            else
            {
                PrintConsoleLine("Loading %s into Zorva Child Domain\n", path.c_str());
                scripthost::HostAssembly* assembly = scripthost::LoadAssemblyFromImage(image, path.c_str(), &status);
                if (assembly == nullptr)
                {
                    scripthost::CloseImage(image);
                    PrintConsoleLine("Failed loading assembly '%s'\n", path.c_str());
                }
                else
                {
                    loaded = scripthost::GetAssemblyImage(assembly);
                    scripthost::CloseImage(image);
                }
            }
        }
        if (loaded != nullptr)
        {
            m_AssemblyImages[i] = loaded;
        }
        else
        {
            const core::string text = "Loading script assembly \"" + path + "\" failed!";
            ReportMessage(text.c_str(), 0, "Runtime/Mono/MonoManager", 1077, kModeScriptLoadError, GetInstanceID());
            failed = true;
        }
    }
    if (processedEngineModules)
        CallStaticMethodByClassName(this, "UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
    return failed;
}

void MonoManager::ReleaseLoadedImages()
{
    // The host keeps loaded assemblies for the process; the manager only forgets its entries.
    std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
}

bool MonoManager::EndReloadAssembly(const AssemblyLoadMask& mask)
{
    const bool failed = LoadAssemblies(mask);
    RebuildClassIDToScriptingClass();
    FillCommonScriptingClassesAndProjectFolder();
    if (Object::FindInstanceIDsOfClass(kScriptComponentClassID, nullptr, false) != 0)
        ReportMessage("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0", 0, "", 0, kModeError);
    if (Object::FindInstanceIDsOfClass(kScriptAssetClassID, nullptr, false) != 0)
        ReportMessage("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0", 0, "", 0, kModeError);
    const float seconds = static_cast<float>(static_cast<double>(NowNanoseconds() - m_ReloadStartNanoseconds) * 1e-9);
    PrintConsoleLine("- Completed reload, in %6.3f seconds\n", seconds);
    return failed;
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_RuntimeTypes.assign(m_ClassIDToClass.size(), nullptr);
    for (size_t i = 0; i < m_ClassIDToClass.size(); ++i)
        if (m_ClassIDToClass[i] != nullptr)
            m_RuntimeTypes[i] = scripthost::GetTypeObject(m_ClassIDToClass[i]);
    g_ClassIDTable = m_ClassIDToClass.data();
    g_ClassIDTableSize = m_ClassIDToClass.size();
}

void MonoManager::FillCommonScriptingClassesAndProjectFolder()
{
    FillScriptCoreClassTable(m_CoreClasses, *this);
    ScriptingMethodPtr setProjectFolder = m_CoreClasses.stackTraceUtility_SetProjectFolder;
    if (setProjectFolder == nullptr)
        return;
    const core::string dataFolder = GetDataPath();
    const core::string folder = dataFolder.empty() ? dataFolder : dataFolder + "/";
    if (!CheckScriptingThreadAttached())
        return;
    void* arguments[1] = {CreateScriptingStringFromStdString(folder)};
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(setProjectFolder, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0, "");
}

ScriptingClassPtr MonoManager::FindScriptClass(const char*, const char* nameSpace, const char* name)
{
    return FindScriptClassInAllImages(nameSpace, name);
}

ScriptingClassPtr MonoManager::FindScriptClassInAllImages(const char* nameSpace, const char* name)
{
    if (ScriptingClassPtr klass = scripthost::FindClassInImage(scripthost::GetCoreLibraryImage(), nameSpace, name))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
        if (ScriptingClassPtr klass = scripthost::FindClassInImage(image, nameSpace, name))
            return klass;
    return nullptr;
}

ScriptingClassPtr MonoManager::FindScriptClassInAssembly(const char* assemblyName, const char* nameSpace,
                                                         const char* name)
{
    if (assemblyName == nullptr)
        return nullptr;
    ScriptingImagePtr image = nullptr;
    auto listed = std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), core::string(assemblyName));
    if (listed != m_AssemblyNames.end())
    {
        const size_t index = static_cast<size_t>(listed - m_AssemblyNames.begin());
        image = index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
    }
    else
    {
        core::string bare = assemblyName;
        const size_t extension = bare.rfind(".dll");
        if (extension != core::string::npos)
            bare.erase(extension, 4);
        image = scripthost::GetAssemblyImage(scripthost::FindLoadedAssembly(bare.c_str()));
    }
    return image != nullptr ? scripthost::FindClassInImage(image, nameSpace, name) : nullptr;
}

ScriptingClassPtr MonoManager::GetEngineScriptClass(const char* name, bool optional)
{
    ScriptingClassPtr klass = scripthost::FindClassInImage(GetAssemblyImage(0), kEngineNamespace, name);
    if (klass == nullptr && !optional)
        ReportMessage(
            FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name).c_str(),
            0, "", 0, kModeError);
    return klass;
}

ScriptingMethodPtr MonoManager::FindEngineStaticMethod(const char* className, const char* methodName)
{
    static const char* const kNamespaces[] = {"ZorvaEngine", "ZorvaEditor", "ZorvaEditorInternal"};
    for (const char* nameSpace : kNamespaces)
    {
        ScriptingClassPtr klass = FindScriptClassInAllImages(nameSpace, className);
        if (klass == nullptr)
            continue;
        return m_MethodLookup->MethodForScriptHostMethod(klass->FindMethod(methodName, -1));
    }
    return nullptr;
}

int MonoManager::IndexOfAssemblyImage(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image != nullptr && m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

scripthost::DirectCallEntry MonoManager::GetPrecompiledCode(ScriptingHostMethodPtr method) const
{
    return scripthost::GetPrecompiledCode(method);
}

ScriptingImagePtr MonoManager::GetAssemblyImage(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[index];
}

ScriptingObjectPtr MonoManager::GetRuntimeType(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_RuntimeTypes.size())
        return nullptr;
    return m_RuntimeTypes[classID];
}

// --- Access ------------------------------------------------------------------------------------------------------

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetManagerPtrFromTable(kMonoManagerSlot));
}

MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

bool IsMonoManagerAvailable()
{
    return GetMonoManagerPtr() != nullptr;
}

ScriptingClassPtr GetScriptingClassForClassIDFast(int classID)
{
    if (g_ClassIDTable == nullptr || classID < 0 || static_cast<size_t>(classID) >= g_ClassIDTableSize)
        return nullptr;
    return g_ClassIDTable[classID];
}

void SetBackgroundLoadWait(BackgroundLoadWait wait)
{
    g_BackgroundLoadWait = wait;
}

void ProvideMonoClassRegistrations()
{
    ProvideClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideScriptAssetClassRegistrations();
    ProvideMonoBehaviourClassRegistration();
}

void PostprocessStackTrace(const char* stackTrace, core::string& processed)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    ScriptingMethodPtr method = manager->GetCoreClassTable().stackTraceUtility_PostprocessStacktrace;
    if (method == nullptr)
        return;
    if (!CheckScriptingThreadAttached())
        return;
    bool keepFrames = true;
    void* arguments[2] = {CreateScriptingString(stackTrace), &keepFrames};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeScriptingMethod(method, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        PrintConsoleLine("Failed to postprocess stacktrace\n");
        return;
    }
    processed = ScriptingStringToStdString(dynamic_cast<ScriptingStringPtr>(result));
}
