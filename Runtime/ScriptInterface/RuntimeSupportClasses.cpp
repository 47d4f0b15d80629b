/*
 * Gives scripts their support services: reporting of unhandled exceptions, a writer that feeds the
 * log, attribute lookup on behaviour classes, and two wrappers compared by pointer or by content.
 * Calls that need native code leave through a call site and arrive in the matching _CUSTOM_
 * function, the two being linked by name alone. An unhandled exception is logged with its inner
 * exceptions before the termination function may run. Attribute queries turn a type object into
 * its HostClass, walk the parents, and turn the answer back into type objects.
 */
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectText.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace
{
const SeamDeclaration kAbnormalTerminationFunctionSeam("SetAbnormalTerminationFunction", "ScriptInterface");
} // namespace

namespace ZorvaEngine
{
namespace
{
using scripthost::HostClass;
using scripthost::InternalCallSite;

const InternalCallSite<void()>
    s_NativeUnhandledExceptionHandler("ZorvaEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler");
const InternalCallSite<void(ScriptingStringPtr)>
    s_WriteStringToZorvaLog("ZorvaEngine.ZorvaLogWriter::WriteStringToZorvaLog");

// Nothing in these functions sets it back to false, so one registration lasts for the life of the
// process.
bool g_UECatcherRegistered = false;
// Belongs with the handle below: Init sets both together, and GetConsoleOut trusts the pointer
// only while the handle still leads to the same object.
ZorvaLogWriter* g_ConsoleOut = nullptr;
scripthost::GCHandle g_ConsoleOutHandle = 0;
// Never null: the setter replaces a null function with std::abort, so the caller needs no check.
AbnormalTerminationFunction g_Terminate = &std::abort;

// The type fields of every required-components attribute class made so far.
std::mutex& AttributeMutex()
{
    // Allocated once and never deleted, so the mutex stays usable while other static objects are
    // being destroyed at exit. The same holds for the map below.
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}
// Hold AttributeMutex for as long as the returned reference is used. Keys are the addresses of
// attribute classes, and entries are never removed.
std::map<const HostClass*, std::array<const HostClass*, 3>>& AttributeTypes()
{
    static auto* const types = new std::map<const HostClass*, std::array<const HostClass*, 3>>();
    return *types;
}

// The walk of AttributeHelperEngine: the given type and its bases, stopping before MonoBehaviour.
std::vector<const HostClass*> TypeChain(const HostClass* klass)
{
    std::vector<const HostClass*> chain;
    const HostClass* behaviour = &scripthost::ClassOf<MonoBehaviour>();
    // The given type comes first and the most basic one last. With Enemy deriving from Character
    // and Character from MonoBehaviour, the result is Enemy, Character. A null class or
    // MonoBehaviour itself gives an empty chain; a class outside that hierarchy is followed up to
    // its root.
    for (const HostClass* current = klass; current != nullptr && current != behaviour; current = current->parent)
        chain.push_back(current);
    return chain;
}

// Recognises the classes made by MakeRequiredComponentsAttribute through their parent; a null
// entry simply does not count.
bool IsRequiredComponentsAttribute(const HostClass* attribute)
{
    return attribute != nullptr && attribute->IsSubclassOf(&scripthost::ClassOf<RequiredComponentsAttribute>(), false);
}

bool SameBytes(const scripthost::ManagedBox* a, const scripthost::ManagedBox* b)
{
    // The class test must come first, as it guarantees that both values have the size being
    // compared. Comparison is by bytes: a boxed 32-bit 5 differs from a 64-bit 5, and
    // floating-point 0.0 differs from -0.0.
    return a->GetClass() == b->GetClass() &&
           std::memcmp(a->GetValue(), b->GetValue(), scripthost::GetStorageSize(a->GetClass())) == 0;
}

// The value's own equality: engine objects by their liveness rule, strings and boxed values by content,
// everything else by identity.
bool ValueEquals(ManagedObject* value, ManagedObject* other)
{
    // The left value alone picks the rule, and an engine object is asked even when the other side
    // is null, so that its own rule settles that case.
    if (auto* object = dynamic_cast<Object*>(value))
        return object->Equals(other);
    if (auto* string = dynamic_cast<ManagedString*>(value))
    {
        // A null or an object of another class fails the cast and counts as unequal.
        auto* otherString = dynamic_cast<ManagedString*>(other);
        return otherString != nullptr && string->text == otherString->text;
    }
    if (auto* box = dynamic_cast<scripthost::ManagedBox*>(value))
    {
        auto* otherBox = dynamic_cast<scripthost::ManagedBox*>(other);
        return otherBox != nullptr && SameBytes(box, otherBox);
    }
    return value == other;
}

// Branches in the same order as ValueEquals, because values that compare equal must hash alike.
// Change the two together.
int32_t ValueHash(ManagedObject* value)
{
    if (auto* object = dynamic_cast<Object*>(value))
        return object->GetHashCode();
    // std::hash may differ between standard libraries, so these results must not be saved or sent
    // elsewhere.
    if (auto* string = dynamic_cast<ManagedString*>(value))
        return static_cast<int32_t>(std::hash<std::u16string>()(string->text));
    // Hashes the same bytes SameBytes compares. The class is left out, so values of two classes
    // with equal bytes share a hash; equality still tells them apart.
    if (auto* box = dynamic_cast<scripthost::ManagedBox*>(value))
        return static_cast<int32_t>(std::hash<std::string_view>()(
            std::string_view(static_cast<const char*>(box->GetValue()), scripthost::GetStorageSize(box->GetClass()))));
    return GetIdentityHashCode(value);
}
} // namespace

int32_t GetIdentityHashCode(const ManagedObject* object)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    // Folds the upper half of a 64-bit address into the lower: 0x100000010 gives 0x10 ^ 0x1 =
    // 0x11. The hash depends on the object keeping its address.
    return static_cast<int32_t>(address ^ (address >> 32));
}

// --- UnhandledExceptionHandler -------------------------------------------------------------------------------------

void SetAbnormalTerminationFunction(AbnormalTerminationFunction function)
{
    // Passing null restores the default, std::abort.
    g_Terminate = function != nullptr ? function : &std::abort;
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    g_UECatcherRegistered = true;
}

// For C++ callers; it is absent from the script members declared below.
bool UnhandledExceptionHandler::IsUECatcherRegistered()
{
    return g_UECatcherRegistered;
}

void UnhandledExceptionHandler::HandleUnhandledException(ManagedObject*, ManagedObject* exceptionObject)
{
    // Logging comes first because the termination function may never return. An object that is not
    // an Exception, or a null, is not logged but still goes on to the native handler. The first
    // argument is ignored.
    if (auto* exception = dynamic_cast<scripthost::Exception*>(exceptionObject))
        PrintException(scripthost::NewStringFromUtf8(kUnhandledExceptionTitle), exception);
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(ManagedString* title, scripthost::Exception* exception)
{
    // The whole chain, outermost first; the second title for every inner exception.
    core::string heading = ScriptingStringToStdString(title);
    for (scripthost::Exception* current = exception; current != nullptr; current = current->m_InnerException)
    {
        const core::string line = heading + ScriptObjectToText(current);
        // Each exception becomes a separate log entry. The explicit size keeps any text that
        // follows an embedded zero character.
        Debug::LogError(scripthost::NewStringFromUtf8(std::string_view(line.c_str(), line.size())));
        heading = kInnerExceptionTitle;
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    s_NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::DeclareScriptMembers(scripthost::ClassBuilder<UnhandledExceptionHandler>& c)
{
    using U = UnhandledExceptionHandler;
    c.Method<&U::RegisterUECatcher>("RegisterUECatcher")
        .Method<&U::HandleUnhandledException>("HandleUnhandledException")
        .Method<&U::PrintException>("PrintException")
        .Method<&U::NativeUnhandledExceptionHandler>("NativeUnhandledExceptionHandler");
}

void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler()
{
    // On any other thread this returns without terminating, so HandleUnhandledException returns to
    // its caller as well.
    if (CurrentThreadIsMainThread())
        g_Terminate();
}

// --- ZorvaLogWriter ------------------------------------------------------------------------------------------------

void ZorvaLogWriter::Init()
{
    ZorvaLogWriter* writer =
        static_cast<ZorvaLogWriter*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaLogWriter>()));
    // If no object could be made, the previous writer and its handle stay in place; the old handle
    // is released only once a replacement exists.
    if (writer == nullptr)
        return;
    if (g_ConsoleOutHandle != 0)
        scripthost::Heap::FreeHandle(g_ConsoleOutHandle);
    g_ConsoleOutHandle = scripthost::Heap::NewHandle(writer);
    g_ConsoleOut = writer;
}

ZorvaLogWriter* ZorvaLogWriter::GetConsoleOut()
{
    // Also covers the time before Init, when the handle is 0. Comparing the handle's target with
    // the stored pointer keeps a pointer to a vanished object from being given out.
    if (g_ConsoleOutHandle == 0 || scripthost::Heap::GetHandleTarget(g_ConsoleOutHandle) != g_ConsoleOut)
        return nullptr; // the host was reset since
    return g_ConsoleOut;
}

void ZorvaLogWriter::Write(char16_t value)
{
    // The view covers one UTF-16 unit, so a character made of a surrogate pair arrives as two
    // strings with half a pair each. Every unit also causes its own PrintConsoleLine call.
    WriteStringToZorvaLog(scripthost::NewStringFromUtf16(std::u16string_view(&value, 1)));
}

void ZorvaLogWriter::Write(ManagedString* value)
{
    WriteStringToZorvaLog(value);
}

void ZorvaLogWriter::WriteStringToZorvaLog(ManagedString* value)
{
    s_WriteStringToZorvaLog(value);
}

void ZorvaLogWriter::DeclareScriptMembers(scripthost::ClassBuilder<ZorvaLogWriter>& c)
{
    using W = ZorvaLogWriter;
    c.Method<&W::Init>("Init")
        .Method<static_cast<void (W::*)(char16_t)>(&W::Write)>("Write")
        .Method<static_cast<void (W::*)(ManagedString*)>(&W::Write)>("Write")
        .Method<&W::WriteStringToZorvaLog>("WriteStringToZorvaLog");
}

void ZorvaLogWriter_CUSTOM_WriteStringToZorvaLog(ScriptingStringPtr value)
{
    if (value == nullptr)
        return;
    // The text is passed as an argument to "%s" and not as the format, so a percent sign in a
    // script's message is printed literally. Output ends at the first embedded zero character.
    PrintConsoleLine("%s", ScriptingStringToStdString(value).c_str());
}

// --- Attributes ----------------------------------------------------------------------------------------------------

const HostClass* MakeRequiredComponentsAttribute(const HostClass* type0, const HostClass* type1, const HostClass* type2)
{
    // The class record is never deleted here, since the table and the attribute lists that hold it
    // refer to it by address. Every record gets the same name, so the address is what
    // distinguishes one requirement from another.
    HostClass* attribute = new HostClass();
    attribute->nameSpace = "ZorvaEngine";
    attribute->name = "RequireComponent";
    attribute->parent = &scripthost::ClassOf<RequiredComponentsAttribute>();
    attribute->registered = true;
    // The record is complete by now; the lock protects just the table.
    std::lock_guard<std::mutex> lock(AttributeMutex());
    AttributeTypes()[attribute] = {type0, type1, type2};
    return attribute;
}

std::array<const HostClass*, 3> GetRequiredComponentsAttributeTypes(const HostClass* attribute)
{
    // Returns a copy, so the caller can use it after the lock is released. An attribute not in the
    // table gives three nulls.
    std::lock_guard<std::mutex> lock(AttributeMutex());
    auto found = AttributeTypes().find(attribute);
    return found != AttributeTypes().end() ? found->second : std::array<const HostClass*, 3>{};
}

ManagedObject* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(ManagedObject* type)
{
    // The chain runs from the given type to its bases and is read backwards, so the most basic
    // match wins. If Enemy derives from Character and both carry the attribute, Character is
    // returned; null means that no class in the chain has it.
    const std::vector<const HostClass*> chain = TypeChain(scripthost::GetClassFromTypeObject(type));
    const HostClass* single = &scripthost::ClassOf<SingleInstanceAttribute>();
    // From the most basic type towards the given one.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (scripthost::HasAttribute((*it)->attributes, single))
            return scripthost::GetTypeObject(*it);
    return nullptr;
}

ManagedArray* AttributeHelperEngine::GetRequiredComponents(ManagedObject* type)
{
    const HostClass* behaviour = &scripthost::ClassOf<MonoBehaviour>();
    const HostClass* typeClass = &scripthost::ClassOf<scripthost::corlib::Type>();
    // Separates "no attribute found", which returns null, from "attributes found but naming no
    // type", which can return an empty array.
    bool haveList = false;
    std::vector<const HostClass*> list;
    for (const HostClass* current : TypeChain(scripthost::GetClassFromTypeObject(type)))
    {
        // Counted before the loop because the shortcut below is valid only for a class with
        // exactly one such attribute.
        int count = 0;
        for (const HostClass* attribute : current->attributes)
            count += IsRequiredComponentsAttribute(attribute) ? 1 : 0;
        for (const HostClass* attribute : current->attributes)
        {
            if (!IsRequiredComponentsAttribute(attribute))
                continue;
            const std::array<const HostClass*, 3> types = GetRequiredComponentsAttributeTypes(attribute);
            // Applies when nothing was collected from a more derived class, no further base can
            // add anything, and there is one attribute: Enemy directly under MonoBehaviour
            // requiring A gives [A, null, null].
            if (!haveList && current->parent == behaviour && count == 1)
            {
                // The common case: the three fields as they are, nulls included.
                ManagedArray* result = scripthost::NewArray(typeClass, 3);
                for (int i = 0; i < 3; ++i)
                    result->At<ManagedObject*>(i) = scripthost::GetTypeObject(types[i]);
                return result;
            }
            haveList = true;
            // The merged form drops nulls and keeps duplicates, most derived class first. Enemy
            // requiring A, with base Character requiring B and C, gives [A, B, C].
            for (const HostClass* required : types)
                if (required != nullptr)
                    list.push_back(required);
        }
    }
    if (!haveList)
        return nullptr;
    ManagedArray* result = scripthost::NewArray(typeClass, static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        result->At<ManagedObject*>(static_cast<int32_t>(i)) = scripthost::GetTypeObject(list[i]);
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(ManagedObject* type)
{
    const HostClass* editMode = &scripthost::ClassOf<EditModeScriptAttribute>();
    // The attribute also counts when a base class carries it, so a derived script inherits the
    // setting.
    for (const HostClass* current : TypeChain(scripthost::GetClassFromTypeObject(type)))
        if (scripthost::HasAttribute(current->attributes, editMode))
            return true;
    return false;
}

void AttributeHelperEngine::DeclareScriptMembers(scripthost::ClassBuilder<AttributeHelperEngine>& c)
{
    using A = AttributeHelperEngine;
    c.Method<&A::GetParentTypeDisallowingMultipleInclusion>("GetParentTypeDisallowingMultipleInclusion")
        .Method<&A::GetRequiredComponents>("GetRequiredComponents")
        .Method<&A::CheckIsEditorScript>("CheckIsEditorScript");
}

// --- NativeItemReference -------------------------------------------------------------------------------------------

bool NativeItemReference::op_Equality(NativeItemReference* x, NativeItemReference* y)
{
    // A null reference and a wrapper whose m_Ptr is null count as equal. With x null, a y holding
    // null gives true and a y holding 0x10 gives false.
    if (x == nullptr && y == nullptr)
        return true;
    if (y != nullptr)
        return (x != nullptr ? x->m_Ptr : nullptr) == y->m_Ptr;
    // Here y is null and x is not, as the first test has dealt with both being null.
    return x->m_Ptr == nullptr;
}

bool NativeItemReference::op_Inequality(NativeItemReference* x, NativeItemReference* y)
{
    return !op_Equality(x, y);
}

bool NativeItemReference::op_Implicit(NativeItemReference* x)
{
    // True exactly when op_Equality with a null reference would be false.
    return x != nullptr && x->m_Ptr != nullptr;
}

bool NativeItemReference::Equals(ManagedObject* other)
{
    auto* reference = dynamic_cast<NativeItemReference*>(other);
    // Stricter than op_Equality: a null argument is unequal here even if this wrapper holds a null
    // pointer.
    return reference != nullptr && op_Equality(this, reference);
}

int32_t NativeItemReference::GetHashCode()
{
    // Keeps the low 32 bits, so equal pointers hash alike, while addresses that differ only in the
    // upper half collide.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}

void NativeItemReference::DeclareScriptMembers(scripthost::ClassBuilder<NativeItemReference>& c)
{
    using N = NativeItemReference;
    c.Field<&N::m_Ptr>("m_Ptr", scripthost::kFieldPrivate)
        .Method<&N::op_Equality>("op_Equality")
        .Method<&N::op_Inequality>("op_Inequality")
        .Method<&N::op_Implicit>("op_Implicit")
        .Method<&N::Equals>("Equals")
        .Method<&N::GetHashCode>("GetHashCode");
}

// --- ValueHolder ---------------------------------------------------------------------------------------------------

void ValueHolder::Construct(ManagedObject* value)
{
    // Stores the reference, not a copy, so later changes to the object show through the holder.
    m_Value = value;
}

ManagedObject* ValueHolder::get_Value()
{
    return m_Value;
}

bool ValueHolder::Equals(ManagedObject* other)
{
    auto* holder = dynamic_cast<ValueHolder*>(other);
    if (holder == nullptr)
        return false;
    // A null value has no rule of its own to ask, so it is handled before ValueEquals: two holders
    // of null are equal.
    if (m_Value == nullptr)
        return holder->m_Value == nullptr;
    return ValueEquals(m_Value, holder->m_Value);
}

int32_t ValueHolder::GetHashCode()
{
    return m_Value != nullptr ? ValueHash(m_Value) : GetIdentityHashCode(this);
}

void ValueHolder::DeclareScriptMembers(scripthost::ClassBuilder<ValueHolder>& c)
{
    using V = ValueHolder;
    c.Field<&V::m_Value>("m_Value", scripthost::kFieldPrivate)
        .Method<&V::Construct>(".ctor")
        .Method<&V::get_Value>("get_Value")
        .Method<&V::Equals>("Equals")
        .Method<&V::GetHashCode>("GetHashCode");
}

// --- Registration --------------------------------------------------------------------------------------------------

void DeclareRuntimeSupportClasses(scripthost::ModuleBuilder& m)
{
    const HostClass* object = &scripthost::ClassOf<ManagedObject>();
    const HostClass* attribute = &scripthost::ClassOf<scripthost::corlib::Attribute>();
    {
        // The braces limit the builder to this block, so the name c can be used again for
        // AttributeHelperEngine.
        auto c = m.Declaration<UnhandledExceptionHandler>("ZorvaEngine", "UnhandledExceptionHandler", object,
                                                          scripthost::kClassAbstract | scripthost::kClassSealed);
        UnhandledExceptionHandler::DeclareScriptMembers(c);
    }
    m.Class<ZorvaLogWriter>();
    m.Declaration<RequiredComponentsAttribute>("ZorvaEngine", "RequiredComponentsAttribute", attribute);
    m.Declaration<SingleInstanceAttribute>("ZorvaEngine", "SingleInstanceAttribute", attribute);
    m.Declaration<EditModeScriptAttribute>("ZorvaEngine", "EditModeScriptAttribute", attribute);
    m.Declaration<SerializeField>("ZorvaEngine", "SerializeField", attribute, scripthost::kClassSealed);
    m.Declaration<SerializePrivateVariables>("ZorvaEngine", "SerializePrivateVariables", attribute,
                                             scripthost::kClassSealed);
    m.Declaration<HideInInspector>("ZorvaEngine", "HideInInspector", attribute, scripthost::kClassSealed);
    // An interface has no base class, hence the null parent, and its two methods are declared
    // without a body for script classes to implement.
    m.Declaration<ISerializationCallbackReceiver>("ZorvaEngine", "ISerializationCallbackReceiver", nullptr,
                                                  scripthost::kClassInterface | scripthost::kClassAbstract)
        .AbstractMethod<void>("OnBeforeSerialize")
        .AbstractMethod<void>("OnAfterDeserialize");
    {
        auto c = m.Declaration<AttributeHelperEngine>("ZorvaEngine", "AttributeHelperEngine", object,
                                                      scripthost::kClassAbstract | scripthost::kClassSealed);
        AttributeHelperEngine::DeclareScriptMembers(c);
    }
    m.Class<NativeItemReference>();
    m.Class<ValueHolder>();
}

void RegisterUnhandledExceptionHandlerInternalCalls()
{
    // The string must match the one given to the call site at the top character for character; the
    // compiler does not notice a difference.
    RegisterInternalCallFunction("ZorvaEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                                 &UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler);
}

void RegisterZorvaLogWriterInternalCalls()
{
    // Connects WriteStringToZorvaLog's call site to the function that prints; both Write overloads
    // depend on this entry.
    RegisterInternalCallFunction("ZorvaEngine.ZorvaLogWriter::WriteStringToZorvaLog",
                                 &ZorvaLogWriter_CUSTOM_WriteStringToZorvaLog);
}
} // namespace ZorvaEngine
