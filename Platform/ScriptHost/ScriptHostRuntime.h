#pragma once
// The script host's runtime: start-up with the root domain, module images opened from the manifests in
// "Managed", loaded assemblies, class lookup, thread attachment, invocation with an exception out-slot,
// internal calls registered by name, and reflection type objects.

#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace scripthost
{
// --- Start-up and shut-down ----------------------------------------------------------------------------------
void SetDirectories(const char* assemblyDirectory, const char* configDirectory);
void SetAssembliesPath(const char* searchPath); // ":"-separated
// Reads the default configuration (there is nothing to read: the host has no configuration file).
void ParseDefaultConfiguration();
// Creates the root domain and attaches the calling thread as the host's main thread; registers the core
// library "mscorlib.dll" and loads it. Null when the host is already running or the version is not
// "v2.0.50727". Settings made before (directories, hooks) stay.
Domain* InitializeRootDomain(const char* domainName, const char* runtimeVersion);
bool IsRunning();
// Unloads every assembly, detaches every thread and frees the heap. Registered modules and internal calls
// stay registered (the process registers them once).
void Shutdown();
const std::string& GetAssemblyDirectory();
const std::string& GetConfigDirectory();
const std::string& GetAssembliesPath();

// Whether the host runs precompiled code only (no code generation): the direct-call entries of methods are
// offered only then.
void SetPrecompiledOnly(bool precompiledOnly);
bool IsPrecompiledOnly();

// --- Images and assemblies -----------------------------------------------------------------------------------
enum class ImageOpenStatus
{
    kOk = 0,
    kErrorReading, // bytes missing or not a module manifest
    kImageInvalid, // a manifest of a module that is not compiled in, or of another layout or class list
};

// Opens an image from a module manifest (the bytes are copied). Null with the status on failure.
HostImage* OpenImageFromData(const void* data, size_t size, const char* path, ImageOpenStatus* status);
void CloseImage(HostImage* image);
const char* GetImageName(const HostImage* image);
HostModule* GetImageModule(const HostImage* image);

// Loads the assembly of an opened image under the path (the assembly takes its own reference to the image).
// A module that is loaded already answers its existing assembly. The load hook decides whether the
// assembly counts as a platform assembly.
HostAssembly* LoadAssemblyFromImage(HostImage* image, const char* path, ImageOpenStatus* status);
HostImage* GetAssemblyImage(const HostAssembly* assembly);
// A loaded assembly by module name without extension ("ZorvaEngine" for "ZorvaEngine.dll"), or null.
HostAssembly* FindLoadedAssembly(const char* nameWithoutExtension);
std::vector<HostAssembly*> GetLoadedAssemblies();
HostImage* GetCoreLibraryImage();
// Unloads every assembly except the core library (tests and reloads).
void UnloadAssemblies();

using AssemblyLoadHook = bool (*)(const char* path, void* userData);
void SetAssemblyLoadHook(AssemblyLoadHook hook, void* userData);

const HostClass* FindClassInImage(const HostImage* image, const char* nameSpace, const char* className);
// System.Enum, the base of every enumeration.
const HostClass* GetEnumClass();
const HostClass* GetCoreClass(const char* nameSpace, const char* className);

// --- Threads ---------------------------------------------------------------------------------------------------
// Attaches the calling thread (again: the same record). Bookkeeping only: any thread may run host code once
// attached.
HostThread* AttachThread(Domain* domain);
void DetachThread(HostThread* thread);
HostThread* GetCurrentThread();
// The domain of the calling thread, null when it is not attached.
Domain* GetCurrentDomain();
Domain* GetRootDomain();
bool IsMainThread();

// --- Invocation ------------------------------------------------------------------------------------------------
// Calls the method on the target (null for static methods) with the argument pointers. The exception
// raised inside is caught and stored in *exception (which is cleared first when given); the result is then
// null. An abstract method, or an instance method without target, raises NullReferenceException.
ManagedObject* Invoke(const HostMethod* method, ManagedObject* target, void** arguments, ManagedObject** exception);
// The method the object's class uses for the given (possibly abstract or interface) method: the nearest
// class in the object's chain declaring a method of the same name and parameter count.
const HostMethod* GetVirtualMethod(const ManagedObject* object, const HostMethod* method);
// The direct-call entry when the host runs precompiled only, else null.
DirectCallEntry GetPrecompiledCode(const HostMethod* method);

// --- Internal calls --------------------------------------------------------------------------------------------
using InternalCallFunction = void (*)();

// What a function type means to the calling convention: per result and parameter, bool, integer or floating
// point of its size, pointer, or class by value of its size. A different shape (a bool passed where the native
// reads a 16-bit value, a parameter too many) reads registers the caller never wrote. Types of one layout (the
// script API's Color and the engine's ColorRGBAf) have one shape, so this check lets them pass; a call through
// a pointer of another function type is still undefined, so natives take the types their call sites pass, and
// the fuzz build's function-type check reports any that do not.
struct InternalCallSignature
{
    const std::type_info* type = nullptr;
    uint64_t shape = 0;
};
template <class T> constexpr uint64_t InternalCallValueShape()
{
    if constexpr (std::is_void_v<T>)
        return 1;
    else if constexpr (std::is_same_v<std::remove_cv_t<T>, bool>)
        return 2;
    else if constexpr (std::is_pointer_v<T> || std::is_reference_v<T>)
        return 3;
    else if constexpr (std::is_floating_point_v<T>)
        return 0x100 + sizeof(T);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return 0x200 + sizeof(T);
    else
        return 0x10000 + sizeof(T);
}
template <class Function> struct InternalCallSignatureOf;
template <class R, class... A> struct InternalCallSignatureOf<R(A...)>
{
    static constexpr uint64_t Shape()
    {
        uint64_t shape = 1469598103934665603ull ^ InternalCallValueShape<R>();
        ((shape = (shape * 1099511628211ull) ^ InternalCallValueShape<A>()), ...);
        return (shape * 1099511628211ull) ^ sizeof...(A);
    }
    static InternalCallSignature Get() { return {&typeid(R(A...)), Shape()}; }
};

// Registers (or replaces) the native under the full name "Namespace.Class::Member". The native's signature,
// when given, is what call sites are checked against when they bind; a call site of another shape is reported.
void AddInternalCall(const char* fullName, InternalCallFunction function, InternalCallSignature signature = {});
// Registers a stand-in for a name whose native is not built: a function taking nothing and answering 0 in
// the integer register (intptr_t (*)()). The host marks the registration, so its float wrapper answers 0.0f
// instead of reading a register the stand-in never wrote. A later AddInternalCall of the name replaces it.
void AddStandInInternalCall(const char* fullName, InternalCallFunction standIn);
InternalCallFunction LookupInternalCall(const char* fullName);
// Whether the name is registered and served by a stand-in.
bool IsStandInInternalCall(const char* fullName);
size_t GetInternalCallCount();
// How many names call sites have bound with a signature of another shape than their native's (each name counted
// once, and reported once on stderr when it binds).
size_t GetInternalCallSignatureMismatchCount();

// The native registered under the name; raises System.MissingMethodException when there is none. The call site's
// signature, when given, is checked against the native's.
InternalCallFunction ResolveInternalCallOrRaiseImpl(const char* name, bool* standIn = nullptr,
                                                    InternalCallSignature signature = {});

// The call site of one internal call in script code: bound by name on first use; an unbound name raises
// System.MissingMethodException.
template <class Signature> class InternalCallSite;
template <class R, class... A> class InternalCallSite<R(A...)>
{
  public:
    explicit constexpr InternalCallSite(const char* fullName) : m_Name(fullName) {}
    R operator()(A... arguments) const { return Bind()(arguments...); }
    const char* GetName() const { return m_Name; }
    using Function = R (*)(A...);
    Function Bind() const
    {
        if (m_Function == nullptr)
        {
            bool standIn = false;
            Function function = reinterpret_cast<Function>(
                ResolveInternalCallOrRaiseImpl(m_Name, &standIn, InternalCallSignatureOf<R(A...)>::Get()));
            m_StandIn = standIn;
            m_Function = function;
        }
        return m_Function;
    }
    // Whether the bound native is a stand-in (binds first).
    bool IsStandIn() const
    {
        Bind();
        return m_StandIn;
    }
    InternalCallFunction GetBoundFunction() const { return reinterpret_cast<InternalCallFunction>(Bind()); }

  private:
    const char* m_Name;
    mutable Function m_Function = nullptr;
    mutable bool m_StandIn = false;
};

// Calls a stand-in with the signature it has (it reports once and answers 0 in the integer register).
void CallInternalCallStandIn(InternalCallFunction standIn);

// The host's in-place wrapper in front of an internal call returning a 32-bit float: a null receiver
// raises NullReferenceException without calling the native; a pending interruption of the thread is acted
// on after the call. A name served by a stand-in is called as the stand-in it is and reads 0.0f.
[[noreturn]] void RaiseNullReferenceForReceiver();
void CheckPendingInterruption();
template <class Receiver, class... A>
float InvokeFloatInternalCall(const InternalCallSite<float(Receiver*, A...)>& site, Receiver* receiver,
                              std::type_identity_t<A>... arguments)
{
    if (receiver == nullptr)
        RaiseNullReferenceForReceiver();
    float result = 0.0f;
    if (site.IsStandIn())
        CallInternalCallStandIn(site.GetBoundFunction());
    else
        result = site(receiver, arguments...);
    CheckPendingInterruption();
    return result;
}
// The receiver-less form for static members (Time.deltaTime, Random.value, PlayerPrefs.GetFloat).
template <class... A>
float InvokeStaticFloatInternalCall(const InternalCallSite<float(A...)>& site, std::type_identity_t<A>... arguments)
{
    float result = 0.0f;
    if (site.IsStandIn())
        CallInternalCallStandIn(site.GetBoundFunction());
    else
        result = site(arguments...);
    CheckPendingInterruption();
    return result;
}

// --- Reflection ------------------------------------------------------------------------------------------------
// The System.Type object of a class (one per class, kept alive by the host). Null for null.
ManagedObject* GetTypeObject(const HostClass* klass);
// The class of a System.Type object; null when the object is none.
const HostClass* GetClassFromTypeObject(const ManagedObject* typeObject);
bool HasAttribute(const std::vector<const HostClass*>& attributes, const HostClass* attributeClass);
} // namespace scripthost
