#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostLock.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace scripthost
{
class HostImage
{
  public:
    HostModule* module = nullptr;
    std::string path;
    int references = 1;
};

class HostAssembly
{
  public:
    HostImage* image = nullptr;
    std::string path;
    bool platform = false;
};

struct HostThread
{
    std::thread::id id;
    Domain* domain = nullptr;
};

namespace
{
constexpr const char* kRuntimeVersion = "v2.0.50727";

struct RuntimeState
{
    std::recursive_mutex& mutex = HostLock();
    std::string assemblyDirectory;
    std::string configDirectory;
    std::string assembliesPath;
    bool running = false;
    bool precompiledOnly = false;
    Domain rootDomain = {"", kRuntimeVersion};
    std::string rootDomainName;
    std::thread::id mainThread;
    std::map<std::string, std::unique_ptr<HostModule>> modules;
    HostImage* coreImage = nullptr;
    std::vector<HostAssembly*> assemblies;
    AssemblyLoadHook loadHook = nullptr;
    void* loadHookUserData = nullptr;
    // Each registered native with its signature (where its registration gave one) and whether it is a stand-in;
    // and the names call sites have bound through another signature shape.
    struct RegisteredInternalCall
    {
        InternalCallFunction function = nullptr;
        InternalCallSignature signature;
        bool standIn = false;
    };
    std::map<std::string, RegisteredInternalCall, std::less<>> internalCalls;
    std::set<std::string, std::less<>> mismatchedInternalCalls;
    std::map<const HostClass*, RuntimeType*> typeObjects;
    std::vector<HostThread*> threads;
    bool rootsInstalled = false;
};

RuntimeState& State()
{
    static RuntimeState* state = new RuntimeState(); // outlives the static destructors of callers
    return *state;
}

thread_local HostThread* t_Thread = nullptr;

void MarkRoots(Tracer& tracer, void*)
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (const auto& module : state.modules)
        for (const HostClass* klass : module.second->classes)
            for (const HostField& field : klass->fields)
                if (field.IsStatic() && IsReferenceTypeCode(field.type.code) && field.staticAddress != nullptr)
                    tracer.Mark(*static_cast<ManagedObject* const*>(field.staticAddress));
    for (const auto& entry : state.typeObjects)
        tracer.Mark(entry.second);
}

void ClearStaticReferences()
{
    for (const auto& module : State().modules)
        for (const HostClass* klass : module.second->classes)
            for (const HostField& field : klass->fields)
                if (field.IsStatic() && IsReferenceTypeCode(field.type.code) && field.staticAddress != nullptr)
                    *static_cast<ManagedObject**>(field.staticAddress) = nullptr;
}

HostImage* NewImage(HostModule* module, const char* path)
{
    HostImage* image = new HostImage();
    image->module = module;
    image->path = path != nullptr ? path : "";
    return image;
}
} // namespace

// --- Modules -----------------------------------------------------------------------------------------------------

void RefreshArrayClassNames(); // ScriptHostValues.cpp

HostModule* RegisterModule(const char* name, ModuleDeclaration declare)
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Every module builds on the core library's classes: it is always registered first.
    if (std::strcmp(name, kCoreLibraryName) != 0 && state.modules.find(kCoreLibraryName) == state.modules.end())
        RegisterModule(kCoreLibraryName, &DeclareCoreLibrary);
    std::unique_ptr<HostModule>& entry = state.modules[name];
    if (entry)
        return entry.get();
    entry = std::make_unique<HostModule>();
    entry->name = name;
    ModuleBuilder builder(*entry);
    declare(builder);
    // Array classes made while declaring may name element classes registered only now.
    RefreshArrayClassNames();
    return entry.get();
}

HostModule* FindRegisteredModule(const char* name)
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto found = state.modules.find(name);
    return found != state.modules.end() ? found->second.get() : nullptr;
}

// --- Start-up ----------------------------------------------------------------------------------------------------

void SetDirectories(const char* assemblyDirectory, const char* configDirectory)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().assemblyDirectory = assemblyDirectory != nullptr ? assemblyDirectory : "";
    State().configDirectory = configDirectory != nullptr ? configDirectory : "";
}

void SetAssembliesPath(const char* searchPath)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().assembliesPath = searchPath != nullptr ? searchPath : "";
}

void ParseDefaultConfiguration() {}

Domain* InitializeRootDomain(const char* domainName, const char* runtimeVersion)
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (state.running || domainName == nullptr || runtimeVersion == nullptr ||
        std::strcmp(runtimeVersion, kRuntimeVersion) != 0)
        return nullptr;
    HostModule* core = RegisterModule(kCoreLibraryName, &DeclareCoreLibrary);
    state.rootDomainName = domainName;
    state.rootDomain.name = state.rootDomainName.c_str();
    state.running = true;
    state.mainThread = std::this_thread::get_id();
    state.coreImage = NewImage(core, kCoreLibraryName);
    HostAssembly* assembly = new HostAssembly();
    assembly->image = state.coreImage;
    assembly->path = kCoreLibraryName;
    assembly->platform = true;
    state.assemblies.push_back(assembly);
    if (!state.rootsInstalled)
    {
        Heap::AddRootProvider(&MarkRoots, nullptr);
        state.rootsInstalled = true;
    }
    AttachThread(&state.rootDomain);
    return &state.rootDomain;
}

bool IsRunning()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().running;
}

void Shutdown()
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (!state.running)
        return;
    UnloadAssemblies();
    for (HostAssembly* assembly : state.assemblies)
    {
        CloseImage(assembly->image);
        delete assembly;
    }
    state.assemblies.clear();
    state.coreImage = nullptr;
    state.typeObjects.clear();
    ClearStaticReferences();
    Heap::Reset();
    for (HostThread* thread : state.threads)
        delete thread;
    state.threads.clear();
    t_Thread = nullptr;
    state.running = false;
}

const std::string& GetAssemblyDirectory()
{
    return State().assemblyDirectory;
}
const std::string& GetConfigDirectory()
{
    return State().configDirectory;
}
const std::string& GetAssembliesPath()
{
    return State().assembliesPath;
}

void SetPrecompiledOnly(bool precompiledOnly)
{
    State().precompiledOnly = precompiledOnly;
}
bool IsPrecompiledOnly()
{
    return State().precompiledOnly;
}

// --- Images and assemblies ---------------------------------------------------------------------------------------

HostImage* OpenImageFromData(const void* data, size_t size, const char* path, ImageOpenStatus* status)
{
    ImageOpenStatus ignored;
    if (status == nullptr)
        status = &ignored;
    ModuleManifest manifest;
    if (ReadModuleManifest(data, size, manifest) != ManifestReadResult::kOk)
    {
        *status = ImageOpenStatus::kErrorReading;
        return nullptr;
    }
    HostModule* module = FindRegisteredModule(manifest.moduleName.c_str());
    // The core library is the host's own and never comes from a file.
    if (module == nullptr || manifest.moduleName == kCoreLibraryName ||
        manifest.classListHash != module->GetClassListHash())
    {
        *status = ImageOpenStatus::kImageInvalid;
        return nullptr;
    }
    *status = ImageOpenStatus::kOk;
    return NewImage(module, path);
}

void CloseImage(HostImage* image)
{
    if (image != nullptr && --image->references == 0)
        delete image;
}

const char* GetImageName(const HostImage* image)
{
    return image != nullptr ? image->module->name.c_str() : "";
}

HostModule* GetImageModule(const HostImage* image)
{
    return image != nullptr ? image->module : nullptr;
}

HostAssembly* LoadAssemblyFromImage(HostImage* image, const char* path, ImageOpenStatus* status)
{
    ImageOpenStatus ignored;
    if (status == nullptr)
        status = &ignored;
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (image == nullptr || !state.running)
    {
        *status = ImageOpenStatus::kErrorReading;
        return nullptr;
    }
    *status = ImageOpenStatus::kOk;
    for (HostAssembly* assembly : state.assemblies)
        if (assembly->image->module == image->module)
            return assembly;
    HostAssembly* assembly = new HostAssembly();
    ++image->references;
    assembly->image = image;
    assembly->path = path != nullptr ? path : "";
    if (state.loadHook != nullptr)
        assembly->platform = state.loadHook(assembly->path.c_str(), state.loadHookUserData);
    state.assemblies.push_back(assembly);
    return assembly;
}

HostImage* GetAssemblyImage(const HostAssembly* assembly)
{
    return assembly != nullptr ? assembly->image : nullptr;
}

HostAssembly* FindLoadedAssembly(const char* nameWithoutExtension)
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const std::string wanted = std::string(nameWithoutExtension != nullptr ? nameWithoutExtension : "") + ".dll";
    for (HostAssembly* assembly : state.assemblies)
        if (assembly->image->module->name == wanted)
            return assembly;
    return nullptr;
}

std::vector<HostAssembly*> GetLoadedAssemblies()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().assemblies;
}

HostImage* GetCoreLibraryImage()
{
    return State().coreImage;
}

void UnloadAssemblies()
{
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto keep = std::stable_partition(state.assemblies.begin(), state.assemblies.end(),
                                      [&](HostAssembly* a) { return a->image == state.coreImage; });
    for (auto it = keep; it != state.assemblies.end(); ++it)
    {
        CloseImage((*it)->image);
        delete *it;
    }
    state.assemblies.erase(keep, state.assemblies.end());
}

void SetAssemblyLoadHook(AssemblyLoadHook hook, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().loadHook = hook;
    State().loadHookUserData = userData;
}

const HostClass* FindClassInImage(const HostImage* image, const char* nameSpace, const char* className)
{
    if (image == nullptr || nameSpace == nullptr || className == nullptr)
        return nullptr;
    return image->module->FindClass(nameSpace, className);
}

const HostClass* GetEnumClass()
{
    return &ClassOf<corlib::Enum>();
}

const HostClass* GetCoreClass(const char* nameSpace, const char* className)
{
    const HostModule* core = RegisterModule(kCoreLibraryName, &DeclareCoreLibrary);
    return core != nullptr ? core->FindClass(nameSpace, className) : nullptr;
}

// --- Threads -----------------------------------------------------------------------------------------------------

HostThread* AttachThread(Domain* domain)
{
    if (domain == nullptr)
        return nullptr;
    if (t_Thread != nullptr)
        return t_Thread;
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    HostThread* thread = new HostThread();
    thread->id = std::this_thread::get_id();
    thread->domain = domain;
    state.threads.push_back(thread);
    t_Thread = thread;
    return thread;
}

void DetachThread(HostThread* thread)
{
    if (thread == nullptr)
        return;
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto found = std::find(state.threads.begin(), state.threads.end(), thread);
    if (found == state.threads.end())
        return;
    state.threads.erase(found);
    if (t_Thread == thread)
        t_Thread = nullptr;
    delete thread;
}

HostThread* GetCurrentThread()
{
    return t_Thread;
}

Domain* GetCurrentDomain()
{
    return t_Thread != nullptr ? t_Thread->domain : nullptr;
}

Domain* GetRootDomain()
{
    return State().running ? &State().rootDomain : nullptr;
}

bool IsMainThread()
{
    return State().running && std::this_thread::get_id() == State().mainThread;
}

// --- Invocation --------------------------------------------------------------------------------------------------

ManagedObject* Invoke(const HostMethod* method, ManagedObject* target, void** arguments, ManagedObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    // Target and reference arguments stay alive for the call, whatever the callee does with its copies.
    constexpr size_t kMaxRootedArguments = 16;
    ManagedObject* roots[kMaxRootedArguments + 1] = {target};
    size_t rootCount = 1;
    if (method != nullptr && arguments != nullptr)
        for (size_t i = 0; i < method->parameters.size() && rootCount <= kMaxRootedArguments; ++i)
            if (IsReferenceTypeCode(method->parameters[i].code) && !method->parameters[i].byReference)
                roots[rootCount++] = static_cast<ManagedObject*>(arguments[i]);
    RootScope scope(roots, rootCount);
    InvocationFrame frame(method);
    try
    {
        if (method == nullptr)
            RaiseCore("System", "NullReferenceException", "");
        if (method->isAbstract && target != nullptr)
            method = GetVirtualMethod(target, method);
        if (method->isAbstract || method->thunk == nullptr)
            RaiseCore("System", "MissingMethodException", method->klass->GetFullName() + "::" + method->name);
        if (!method->isStatic && target == nullptr)
            RaiseCore("System", "NullReferenceException", "");
        return method->thunk(*method, target, arguments);
    }
    catch (...)
    {
        ManagedObject* caught = CurrentExceptionToManaged();
        if (exception != nullptr)
            *exception = caught;
        return nullptr;
    }
}

const HostMethod* GetVirtualMethod(const ManagedObject* object, const HostMethod* method)
{
    if (object == nullptr || method == nullptr)
        return method;
    for (const HostClass* klass = object->GetClass(); klass != nullptr; klass = klass->parent)
    {
        const HostMethod* found = klass->FindMethod(method->name.c_str(), method->GetParameterCount());
        if (found != nullptr && !found->isAbstract)
            return found;
    }
    return method;
}

DirectCallEntry GetPrecompiledCode(const HostMethod* method)
{
    return State().precompiledOnly && method != nullptr ? method->directEntry : nullptr;
}

// --- Internal calls ----------------------------------------------------------------------------------------------

void AddInternalCall(const char* fullName, InternalCallFunction function, InternalCallSignature signature)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().internalCalls[fullName] = {function, signature, false};
}

void AddStandInInternalCall(const char* fullName, InternalCallFunction standIn)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().internalCalls[fullName] = {standIn, {}, true};
}

InternalCallFunction LookupInternalCall(const char* fullName)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    auto found = State().internalCalls.find(fullName);
    return found != State().internalCalls.end() ? found->second.function : nullptr;
}

bool IsStandInInternalCall(const char* fullName)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    auto found = State().internalCalls.find(fullName);
    return found != State().internalCalls.end() && found->second.standIn;
}

size_t GetInternalCallCount()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().internalCalls.size();
}

size_t GetInternalCallSignatureMismatchCount()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().mismatchedInternalCalls.size();
}

namespace
{
std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}
} // namespace

InternalCallFunction ResolveInternalCallOrRaiseImpl(const char* name, bool* standIn, InternalCallSignature signature)
{
    InternalCallFunction function = nullptr;
    InternalCallSignature registered;
    bool firstMismatch = false;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        auto found = State().internalCalls.find(name);
        if (found != State().internalCalls.end())
        {
            function = found->second.function;
            registered = found->second.signature;
        }
        if (standIn != nullptr)
            *standIn = found != State().internalCalls.end() && found->second.standIn;
        if (function != nullptr && registered.type != nullptr && signature.type != nullptr &&
            registered.shape != signature.shape)
            firstMismatch = State().mismatchedInternalCalls.insert(name).second;
    }
    if (firstMismatch)
        std::fprintf(stderr, "Internal call %s is called as %s but its native is %s\n", name,
                     ReadableTypeName(*signature.type).c_str(), ReadableTypeName(*registered.type).c_str());
    if (function == nullptr)
        RaiseCore("System", "MissingMethodException", std::string("Missing internal call: ") + name);
    return function;
}

void CallInternalCallStandIn(InternalCallFunction standIn)
{
    if (standIn != nullptr)
        reinterpret_cast<intptr_t (*)()>(standIn)();
}

void RaiseNullReferenceForReceiver()
{
    RaiseCore("System", "NullReferenceException", "");
}

void CheckPendingInterruption()
{
    // Threads are never interrupted by this host: there is nothing to act on.
}

// --- Reflection --------------------------------------------------------------------------------------------------

ManagedObject* GetTypeObject(const HostClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    RuntimeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    RuntimeType*& entry = state.typeObjects[klass];
    if (entry == nullptr)
    {
        entry = Heap::New<RuntimeType>(&ClassOf<RuntimeType>());
        entry->typeClass = klass;
    }
    return entry;
}

const HostClass* GetClassFromTypeObject(const ManagedObject* typeObject)
{
    const RuntimeType* type = dynamic_cast<const RuntimeType*>(typeObject);
    return type != nullptr ? type->typeClass : nullptr;
}

bool HasAttribute(const std::vector<const HostClass*>& attributes, const HostClass* attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    for (const HostClass* attribute : attributes)
        if (attribute != nullptr && attribute->IsSubclassOf(attributeClass, false))
            return true;
    return false;
}
} // namespace scripthost
