/*
 * Turns engine requests about script strings, arrays, objects, classes and methods into script
 * host calls, and answers many null inputs with a neutral value (null, 0, false or "") before the
 * host is reached. The wrapper fields are read and written through AsWrapper, which remembers its
 * verdict per class in two lock-free tables. Functions that need class or method lookups fetch the
 * MonoManager on each call and have an answer ready for when there is none. InvokeScriptingMethod
 * chooses between a direct entry and the host's invoke, and the exception text code uses it to run
 * the script-side formatter.
 */
#include "Runtime/Mono/ScriptingUtility.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ScriptingObjectHooks.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// The host classes already found to be wrappers of engine objects, and those found not to be, so the common
// case skips the walk of the C++ class hierarchy (a dynamic_cast that compares type names): scripts compare
// objects with null and unwrap them many times a frame, and the unused-asset pass asks it of every object live
// scripts reach (strings, arrays and plain script objects among them). A class is a wrapper class or not for
// the whole process; a slot holds one class, the slot is picked by a multiplicative hash of the class's
// address (classes lie a few dozen bytes apart).
constexpr unsigned kWrapperClassSlotBits = 8;
// Static storage starts each slot at null, which matches no class because AsWrapper deals with a
// null class before it looks here. Two classes that hash to one slot evict each other; that costs
// another dynamic_cast but cannot give a wrong verdict, since the whole address is compared.
std::atomic<const scripthost::HostClass*> g_WrapperClasses[1u << kWrapperClassSlotBits];
std::atomic<const scripthost::HostClass*> g_NonWrapperClasses[1u << kWrapperClassSlotBits];

// The multiplication spreads differences in the low address bits up to the top bits, and the shift
// keeps only those: 64 - 8 = 56, so the index runs from 0 to 255 and fits both tables.
size_t WrapperClassSlotIndex(const scripthost::HostClass* klass)
{
    const uint64_t mixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(klass)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> (64u - kWrapperClassSlotBits));
}
} // namespace

// Asks the wrapper table, then the non-wrapper table, and pays for the dynamic_cast only when
// neither slot holds the class. Relaxed order is enough because a slot's value is only compared,
// never followed to other data. Threads that race on a slot can at worst repeat the cast.
ScriptingObject* AsWrapper(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    const scripthost::HostClass* klass = object->GetClass();
    // Without a class there is no key for the tables, so the cast decides and nothing is
    // remembered.
    if (klass == nullptr)
        return dynamic_cast<ScriptingObject*>(object);
    const size_t index = WrapperClassSlotIndex(klass);
    // The static_cast is valid because the class got into this table only after a dynamic_cast of
    // one of its objects had succeeded.
    if (g_WrapperClasses[index].load(std::memory_order_relaxed) == klass)
        return static_cast<ScriptingObject*>(object);
    if (g_NonWrapperClasses[index].load(std::memory_order_relaxed) == klass)
        return nullptr;
    // The first object of a class settles the verdict for its whole class, and the result picks
    // which of the two tables records it.
    ScriptingObject* wrapper = dynamic_cast<ScriptingObject*>(object);
    (wrapper != nullptr ? g_WrapperClasses : g_NonWrapperClasses)[index].store(klass, std::memory_order_relaxed);
    return wrapper;
}

namespace
{
// Atomic, so that conversions running on several threads at once are all counted.
std::atomic<int> g_HostConversions{0};

// Covers a failed conversion: the host's null becomes an empty string, so callers of the UTF-8
// creators need not tell the two apart.
ScriptingStringPtr OrEmpty(scripthost::ManagedString* string)
{
    return string != nullptr ? string : scripthost::NewEmptyString();
}
} // namespace

// --- Strings ---------------------------------------------------------------------------------------------------

ScriptingStringPtr CreateScriptingString(const char* utf8)
{
    if (utf8 == nullptr)
        return scripthost::NewEmptyString();
    return OrEmpty(scripthost::NewStringFromUtf8(utf8));
}

ScriptingStringPtr CreateScriptingStringFromStdString(const core::string& utf8)
{
    // The size travels with the data, so a zero byte inside the text does not end it at this
    // point.
    return OrEmpty(scripthost::NewStringFromUtf8(std::string_view(utf8.data(), utf8.size())));
}

// The count is in 16-bit units, not characters. The host's answer is passed on as it is, without
// OrEmpty, so a null from the host reaches the caller; ToScriptString has its own fallback for
// that.
ScriptingStringPtr CreateScriptingStringFromUtf16(const char16_t* utf16, int count)
{
    // Testing for a count of 0 or less also keeps a negative one from turning into a huge size_t
    // in the cast below.
    if (utf16 == nullptr || count <= 0)
        return scripthost::NewEmptyString();
    return scripthost::NewStringFromUtf16(std::u16string_view(utf16, static_cast<size_t>(count)));
}

// The length is in bytes, so a character outside ASCII counts more than once, and the text needs
// no terminating zero.
ScriptingStringPtr CreateScriptingStringFromUtf8Len(const char* utf8, int byteLength)
{
    if (utf8 == nullptr || byteLength <= 0)
        return scripthost::NewEmptyString();
    return OrEmpty(scripthost::NewStringFromUtf8(std::string_view(utf8, static_cast<size_t>(byteLength))));
}

// Units below 128 have the same value as their single UTF-8 byte, which is what makes plain
// narrowing correct. An empty range counts as ASCII.
bool IsAsciiUtf16(const char16_t* utf16, int count)
{
    for (int i = 0; i < count; ++i)
        if (utf16[i] >= 128)
            return false;
    return true;
}

// Checks and narrows in one pass, so a failure leaves the units before the first non-ASCII one in
// the destination: for a, b, U+00E9 it writes "ab" and answers false. The caller must then discard
// the buffer. The destination needs room for count chars, and no terminating zero is written.
bool CopyAsciiUtf16ToChars(char* destination, const char16_t* utf16, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (utf16[i] >= 128)
            return false;
        destination[i] = static_cast<char>(utf16[i]);
    }
    return true;
}

core::string ScriptingStringToStdString(ScriptingStringPtr string)
{
    if (string == nullptr)
        return core::string();
    const int length = string->GetLength();
    if (length == 0)
        return core::string();
    // The limit is inclusive and equals the buffer size: 256 units fill the buffer exactly, while
    // 257 go to the host. The length is passed to the result string because the buffer has no
    // terminator.
    if (length <= kScriptingStringFastPathLength)
    {
        char buffer[kScriptingStringFastPathLength];
        if (CopyAsciiUtf16ToChars(buffer, string->GetChars(), length))
            return core::string(buffer, static_cast<size_t>(length));
    }
    // Reached by strings over the limit and by shorter ones with a non-ASCII unit; whatever the
    // fast path had already narrowed is dropped with its buffer.
    ++g_HostConversions;
    const std::string utf8 = scripthost::StringToUtf8(string);
    return core::string(utf8.data(), utf8.size());
}

int GetScriptingStringHostConversionCount()
{
    return g_HostConversions.load();
}

// --- Arrays ----------------------------------------------------------------------------------------------------

int32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? array->GetLength() : 0;
}

int32_t ScriptingArrayLengthNoNullCheck(ScriptingArrayPtr array)
{
    return array->GetLength();
}

// Index 3 with an element size of 4 gives the address 12 bytes into the data. The index is widened
// before the multiplication, so large arrays do not overflow an int. The element size must be that
// of the array's real elements, or the address falls between them.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int index, size_t elementSize)
{
    return static_cast<char*>(array->GetData()) + static_cast<size_t>(index) * elementSize;
}

uint32_t GetScriptingArrayElement32(ScriptingArrayPtr array, int index)
{
    // Copying the bytes moves the raw bits, so any 4-byte element type can be read this way
    // without breaking C++ aliasing rules.
    uint32_t value;
    std::memcpy(&value, ScriptingArrayElementAddress(array, index, sizeof(uint32_t)), sizeof(value));
    return value;
}

void SetScriptingArrayElement32(ScriptingArrayPtr array, int index, uint32_t value)
{
    std::memcpy(ScriptingArrayElementAddress(array, index, sizeof(uint32_t)), &value, sizeof(value));
}

// Stores the pointer itself, so the array must hold references. The value's class is not compared
// with the array's element class here; the caller has to match them.
void SetScriptingArrayElement(ScriptingArrayPtr array, int index, ScriptingObjectPtr value)
{
    std::memcpy(ScriptingArrayElementAddress(array, index, sizeof(value)), &value, sizeof(value));
}

ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, int index)
{
    ScriptingObjectPtr value;
    std::memcpy(&value, ScriptingArrayElementAddress(array, index, sizeof(value)), sizeof(value));
    return value;
}

ScriptingArrayPtr CreateScriptingArray(ScriptingClassPtr elementClass, int length)
{
    return scripthost::NewArray(elementClass, length);
}

bool SetScriptingArrayVisibleLength(ScriptingArrayPtr array, int length)
{
    return array != nullptr && array->SetVisibleLength(length);
}

// --- Objects ---------------------------------------------------------------------------------------------------

ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass)
{
    return scripthost::Heap::NewObject(klass);
}

// Null can mean that there is no manager as well as that no script class is registered. The object
// comes back unconstructed; RunDefaultConstructor is a separate step.
ScriptingObjectPtr NewScriptingWrapperOfClassID(int classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr klass = manager->ClassIDToScriptingClass(classID);
    return klass != nullptr ? NewScriptingObject(klass) : nullptr;
}

// A null result means only that no exception was handed back. It is also the answer for a null
// object, for a class without such a constructor and for a thread that is not attached, so it does
// not prove that a constructor ran.
ScriptingExceptionPtr ScriptingInvokeDefaultConstructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    const scripthost::HostMethod* constructor = nullptr;
    for (const scripthost::HostMethod* method : object->GetClass()->methods)
        if (method->name == ".ctor" && method->GetParameterCount() == 0)
        {
            constructor = method;
            break;
        }
    if (constructor == nullptr)
        return nullptr;
    // Checked after the search, so an unattached thread is reported only when there really is a
    // constructor to run.
    if (!CheckScriptingThreadAttached())
        return nullptr;
    ScriptingExceptionPtr exception = nullptr;
    scripthost::Invoke(constructor, object, nullptr, &exception);
    return exception;
}

void RunDefaultConstructor(ScriptingObjectPtr object)
{
    ScriptingExceptionPtr exception = ScriptingInvokeDefaultConstructor(object);
    if (exception != nullptr)
        LogScriptException(exception, 0, "");
}

ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object)
{
    return object != nullptr ? object->GetClass() : nullptr;
}

// Null has three causes: a null object, an object that is no wrapper, and a wrapper whose cached
// pointer is null. Callers that must tell them apart use AsWrapper.
void* GetCachedNativePtr(ScriptingObjectPtr wrapper)
{
    ScriptingObject* object = AsWrapper(wrapper);
    return object != nullptr ? object->m_CachedPtr : nullptr;
}

// An object that is no wrapper is ignored without a report, because it has no such field to write.
void SetCachedNativePtr(ScriptingObjectPtr wrapper, void* pointer)
{
    if (ScriptingObject* object = AsWrapper(wrapper))
        object->m_CachedPtr = pointer;
}

int GetScriptingWrapperInstanceID(ScriptingObjectPtr wrapper)
{
    ScriptingObject* object = AsWrapper(wrapper);
    return object != nullptr ? object->m_InstanceID : 0;
}

void SetScriptingWrapperInstanceID(ScriptingObjectPtr wrapper, int instanceID)
{
    if (ScriptingObject* object = AsWrapper(wrapper))
        object->m_InstanceID = instanceID;
}

// The class must be exactly the host's boolean class, compared by address, before the unboxed
// memory may be read as a bool.
bool IsBoxedTrue(ScriptingObjectPtr object)
{
    if (object == nullptr || object->GetClass() != &scripthost::ClassOf<bool>())
        return false;
    const void* value = scripthost::Unbox(object);
    return value != nullptr && *static_cast<const bool*>(value);
}

// --- Classes, fields and methods -------------------------------------------------------------------------------

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && klass->IsSubclassOf(base, true);
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->IsEnum();
}

// The text belongs to the class record, so it must not be freed or kept beyond that record. The
// empty text for a null class lets callers join or print the result without a check.
const char* GetScriptingClassName(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->name.c_str() : "";
}

const char* GetScriptingClassNamespace(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->nameSpace.c_str() : "";
}

const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->module != nullptr ? klass->module->name.c_str() : "";
}

ScriptingClassPtr GetScriptingClassParent(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->parent : nullptr;
}

ScriptingClassPtr ScriptingTypeGetClass(ScriptingTypePtr type)
{
    return type != nullptr ? type->klass : nullptr;
}

// This is the class of the field's declared type; the class that declares the field is
// field->parent.
ScriptingClassPtr ScriptingFieldGetClass(ScriptingFieldPtr field)
{
    return field != nullptr ? field->type.klass : nullptr;
}

ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass)
{
    return scripthost::GetTypeObject(klass);
}

// Goes through the manager's class lookup when there is a manager, and asks the host directly when
// there is none.
ScriptingClassPtr ScriptingClassFromTypeObject(ScriptingObjectPtr typeObject)
{
    if (typeObject == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return scripthost::GetClassFromTypeObject(typeObject);
    return manager->GetClassLookup().ScriptingClassFromSystemType(typeObject);
}

// Without a manager the answer is null and nothing is reported here, even when the class is not
// optional.
ScriptingClassPtr FindEngineScriptClass(const char* name, bool optional)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetEngineScriptClass(name, optional) : nullptr;
}

const char* GetScriptingMethodName(ScriptingMethodPtr method)
{
    return method != nullptr && method->method != nullptr ? method->method->name.c_str() : "";
}

int GetScriptingMethodParameterCount(ScriptingMethodPtr method)
{
    return method != nullptr && method->method != nullptr ? method->method->GetParameterCount() : 0;
}

// The host's class is mapped through the manager's lookup, as in
// GetScriptingMethodFirstParameterClass, so results of the two can be compared with each other.
// Without a manager both give the host's class unchanged.
ScriptingClassPtr GetScriptingMethodReturnClass(ScriptingMethodPtr method)
{
    if (method == nullptr || method->method == nullptr || method->method->returnType.klass == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = method->method->returnType.klass;
    return manager != nullptr ? manager->GetClassLookup().ClassForScriptHostClass(klass) : klass;
}

ScriptingClassPtr GetScriptingMethodFirstParameterClass(ScriptingMethodPtr method)
{
    if (method == nullptr || method->method == nullptr || method->method->parameters.empty())
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = method->method->parameters[0].klass;
    if (klass == nullptr)
        return nullptr;
    return manager != nullptr ? manager->GetClassLookup().ClassForScriptHostClass(klass) : klass;
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return method != nullptr && method->isInstance != 0;
}

// This function does not clear the output, and with a null class or no manager it leaves it
// untouched.
void GetScriptingMethodsOfClass(ScriptingClassPtr klass, core::vector<ScriptingMethodPtr>& output)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (klass == nullptr || manager == nullptr)
        return;
    manager->GetMethodLookup().CollectMethods(klass, output, kMethodFilterOwnClassOnly);
}

// The host finds the implementation that the object's class uses, and the method lookup turns that
// back into a ScriptingMethod record, the form InvokeScriptingMethod takes. When there is no
// object or manager to resolve with, the method passed in comes back unchanged.
ScriptingMethodPtr GetScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (object == nullptr || method == nullptr || manager == nullptr)
        return method;
    return manager->GetMethodLookup().MethodForScriptHostMethod(scripthost::GetVirtualMethod(object, method->method));
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return klass != nullptr && scripthost::HasAttribute(klass->attributes, attributeClass);
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return field != nullptr && scripthost::HasAttribute(field->attributes, attributeClass);
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return method != nullptr && method->method != nullptr &&
           scripthost::HasAttribute(method->method->attributes, attributeClass);
}

// The name is that of the generic class with one type parameter. Comparing the module with the
// core library's keeps out a class of the same name that a script module declares.
bool IsGenericListClass(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->name == "List`1" && klass->module != nullptr &&
           klass->module == scripthost::GetImageModule(scripthost::GetCoreLibraryImage());
}

// Picks the field by position, not by name, so any class with two or more fields gets an answer;
// callers need to know that the class is a list, as IsGenericListClass tells. The pointer leads
// into the class's own field list and is not the caller's to free.
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr listClass)
{
    if (listClass == nullptr || listClass->fields.size() < 2)
        return nullptr;
    return &listClass->fields[1];
}

// Only fields of a reference type qualify, because the field's storage is read and written as one
// object pointer.
ScriptingObjectPtr GetOrCreateScriptFieldObject(ScriptingObjectPtr object, ScriptingFieldPtr field, int create)
{
    if (object == nullptr || field == nullptr || !scripthost::IsReferenceTypeCode(field->type.code))
        return nullptr;
    // A value-type container is addressed without an object header: its fields are relative to the value.
    char* base = reinterpret_cast<char*>(object);
    if (object->GetClass()->IsValueType())
        base = static_cast<char*>(scripthost::Unbox(object));
    if (base == nullptr)
        return nullptr;
    ScriptingObjectPtr value = nullptr;
    // The offset counts from the object's start for a class and from the unboxed value for a value
    // type; base was chosen above to suit.
    std::memcpy(&value, base + field->offset, sizeof(value));
    if (value != nullptr)
        return value;
    value = NewScriptingObject(field->type.klass);
    if (value == nullptr)
        return nullptr;
    // An exception in the constructor is logged and does not stop the steps below, so the object
    // is still returned and, if asked for, stored.
    RunDefaultConstructor(value);
    // Any value other than 1 leaves the field null, so the next call makes another object and
    // changes to this one do not show in the container.
    if (create == 1)
        std::memcpy(base + field->offset, &value, sizeof(value));
    return value;
}

// The two routes take their arguments in different forms: the direct entry gets argumentBlock and
// never sees arguments, while the host's invoke gets arguments and never sees argumentBlock.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target, void** arguments,
                                         ScriptingExceptionPtr* exception, void* argumentBlock)
{
    if (method == nullptr)
        return nullptr;
    if (method->directEntry != nullptr)
    {
        scripthost::RootScope scope(&target);
        scripthost::InvocationFrame frame(method->method);
        // A local receives the exception, so the entry has somewhere to write even if the caller
        // passed no place for it. In that case the caller sees only the null result.
        ScriptingExceptionPtr caught = nullptr;
        const intptr_t word = method->directEntry(target, &caught, argumentBlock);
        // Written on success too, which resets an older value in the caller's variable to null.
        if (exception != nullptr)
            *exception = caught;
        if (caught != nullptr)
            return nullptr;
        // A direct call answers a result word; only reference results are objects.
        if (scripthost::IsReferenceTypeCode(method->method->returnType.code))
            return reinterpret_cast<ScriptingObjectPtr>(word);
        // A boolean arrives as a bare word and is boxed so that callers get an object, which
        // IsBoxedTrue can read: word 1 gives a boxed true, word 0 a boxed false.
        if (method->method->returnType.code == scripthost::kTypeBoolean)
        {
            const bool value = word != 0;
            return scripthost::Box(&scripthost::ClassOf<bool>(), &value);
        }
        // For void and the remaining value types the word is dropped, so null here does not mean
        // that the call failed.
        return nullptr;
    }
    return scripthost::Invoke(method->method, target, arguments, exception);
}

// --- Collector handles -----------------------------------------------------------------------------------------

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object)
{
    return scripthost::Heap::NewHandle(object);
}

ScriptingObjectPtr GetScriptingObjectFromGCHandle(ScriptingGCHandle handle)
{
    return scripthost::Heap::GetHandleTarget(handle);
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    scripthost::Heap::FreeHandle(handle);
}

// --- Threads ---------------------------------------------------------------------------------------------------

bool IsScriptingThreadAttached()
{
    return scripthost::GetCurrentDomain() != nullptr;
}

scripthost::Domain* GetCurrentScriptingDomain()
{
    return scripthost::GetCurrentDomain();
}

bool IsScriptingMainThread()
{
    return scripthost::IsMainThread();
}

bool CheckScriptingThreadAttached()
{
    if (IsScriptingThreadAttached())
        return true;
    ReportMessage("Thread is not attached to scripting runtime", 0, "", 0, kModeThreadNotAttached);
    return false;
}

// --- Exception text --------------------------------------------------------------------------------------------

bool ExtractStackTraceLocation(const core::string& trace, core::string& file, int& line)
{
    // Holds one parsed location, so that a later candidate can be examined without touching the
    // caller's file and line.
    struct Location
    {
        core::string file;
        int line;
    };
    // Reads "file:line" from start: the file runs up to the next colon, backslashes become
    // slashes, and the digits after the colon make the number. "Assets\A.cs:42)" gives
    // "Assets/A.cs" and 42. Without digits the line is 0; only a missing colon makes it fail.
    auto parseAt = [&trace](size_t start, Location& location) -> bool
    {
        const size_t colon = trace.find(':', start);
        if (colon == core::string::npos)
            return false;
        location.file = trace.substr(start, colon - start);
        for (char& c : location.file)
            if (c == '\\')
                c = '/';
        int value = 0;
        size_t i = colon + 1;
        while (i < trace.size() && trace[i] >= '0' && trace[i] <= '9')
        {
            value = value * 10 + (trace[i] - '0');
            ++i;
        }
        location.line = value;
        return true;
    };
    const core::string marker = "(at ";
    size_t at = trace.find(marker);
    if (at == core::string::npos)
        return false;
    Location first;
    if (!parseAt(at + marker.size(), first))
        return false;
    // The first location is written out before the search goes on, so it stands if no later one is
    // preferred.
    file = first.file;
    line = first.line;
    const core::string current = GetCurrentDirectory();
    // A first location under the current directory, or one with a relative path, is accepted at
    // once. The test is a plain text prefix, and an empty directory has to be ruled out because it
    // would match every path.
    const bool inCurrent = !current.empty() && first.file.compare(0, current.size(), current) == 0;
    if (inCurrent || !IsAbsolutePath(first.file))
        return true;
    // The first location was absolute and outside the current directory, so the first later one
    // with a relative or empty path replaces it. With "(at /lib/X.cs:5)" followed by "(at
    // Assets/Y.cs:9)" the answer is Assets/Y.cs and 9. Later absolute paths are passed over, and
    // each search starts behind the last marker, so the loop ends.
    for (at = trace.find(marker, at + marker.size()); at != core::string::npos;
         at = trace.find(marker, at + marker.size()))
    {
        Location later;
        // A marker with no colon after it ends the search, and the first location is kept.
        if (!parseAt(at + marker.size(), later))
            break;
        if (later.file.empty() || !IsAbsolutePath(later.file))
        {
            file = later.file;
            line = later.line;
            break;
        }
    }
    return true;
}

void ExtractScriptExceptionInfo(ScriptingExceptionPtr exception, ScriptExceptionInfo& info)
{
    // With a null exception info is not touched and keeps what it held before the call.
    if (exception == nullptr)
        return;
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr trace = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    // The script-side formatter comes from the manager's table of core classes; it can be missing
    // because there is no manager or because the table has no entry.
    ScriptingMethodPtr extract = manager != nullptr
                                     ? manager->GetCoreClassTable().stackTraceUtility_ExtractStringFromExceptionInternal
                                     : nullptr;
    if (extract != nullptr)
    {
        // The exception is passed as the reference itself, but message and trace by address, so
        // that the script method can fill in both locals.
        void* arguments[3] = {exception, &message, &trace};
        ScriptingExceptionPtr second = nullptr;
        InvokeScriptingMethod(extract, nullptr, arguments, &second);
        // When the formatter itself throws, that is reported as an error and info stays as the
        // caller left it. The second exception is named by its class only and not formatted, so
        // this cannot recurse.
        if (second != nullptr)
        {
            const core::string text =
                core::string("Couldn't extract exception string from exception (another exception of class '") +
                GetScriptingClassName(second->GetClass()) + "' was thrown while processing the stack trace)";
            ReportMessage(text.c_str(), 0, "", 0, kModeError);
            return;
        }
    }
    else if (scripthost::Exception* hostException = dynamic_cast<scripthost::Exception*>(exception))
    {
        // Without the script API's formatter (a runtime started without the engine module): the type name and
        // the message, and the host's own trace.
        core::string text = GetScriptingClassName(exception->GetClass());
        // The message is added only when there is one: class Foo with the message "bar" gives
        // "Foo: bar", with none just "Foo".
        const core::string own = ScriptingStringToStdString(hostException->m_Message);
        if (!own.empty())
            text += ": " + own;
        message = CreateScriptingStringFromStdString(text);
        trace = hostException->m_StackTrace;
    }
    // A string that is still null becomes "" in this conversion, which also covers an exception
    // that neither branch above could describe.
    info.message = ScriptingStringToStdString(message);
    info.rawStackTrace = ScriptingStringToStdString(trace);
    info.stackTrace.clear();
    info.reserved = 0;
    info.file.clear();
    // Stays -1 with an empty file name when the trace is empty or has no location, unlike a
    // location without digits, whose line is 0.
    info.line = -1;
    if (!info.rawStackTrace.empty())
    {
        PostprocessStackTrace(info.rawStackTrace.c_str(), info.stackTrace);
        // The search runs on the processed trace, not the raw one, so the file and line match the
        // text that info.stackTrace shows.
        if (!ExtractStackTraceLocation(info.stackTrace, info.file, info.line))
        {
            info.file.clear();
            info.line = -1;
        }
    }
}

// An enum field "mode" of class Foo stored as a byte gives "Unsupported enum type 'System.Byte'
// used for field 'mode' in class 'Foo'". A missing field or field class gives an empty text.
core::string FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr enumField)
{
    if (enumField == nullptr || enumField->type.klass == nullptr)
        return core::string();
    ScriptingClassPtr enumClass = enumField->type.klass;
    // Serves as the name for each type code that the switch does not list.
    const char* underlying = "System.Int32";
    switch (enumClass->enumUnderlyingType)
    {
    case scripthost::kTypeI1:
        underlying = "System.SByte";
        break;
    case scripthost::kTypeU1:
        underlying = "System.Byte";
        break;
    case scripthost::kTypeI2:
        underlying = "System.Int16";
        break;
    case scripthost::kTypeU2:
        underlying = "System.UInt16";
        break;
    case scripthost::kTypeU4:
        underlying = "System.UInt32";
        break;
    case scripthost::kTypeI8:
        underlying = "System.Int64";
        break;
    case scripthost::kTypeU8:
        underlying = "System.UInt64";
        break;
    default:
        break;
    }
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", underlying,
                        enumField->name.c_str(), enumField->parent != nullptr ? enumField->parent->name.c_str() : "");
}

// --- Object hooks ----------------------------------------------------------------------------------------------

namespace
{
// The hook table carries handles as int32_t, so this function and HookHandleFree convert between
// that and the host's handle type.
int32_t HookHandleNew(ScriptingObject* wrapper)
{
    return static_cast<int32_t>(ScriptingGCHandleNew(wrapper));
}
void HookHandleFree(int32_t handle)
{
    ScriptingGCHandleFree(static_cast<ScriptingGCHandle>(handle));
}
// The parameter is already typed as a wrapper, so the field is written directly, without the class
// check of SetCachedNativePtr.
void HookSetNativePointer(ScriptingObject* wrapper, void* pointer)
{
    if (wrapper != nullptr)
        wrapper->m_CachedPtr = pointer;
}
} // namespace

// Until this has run, the object model does not have these three functions to make handles, free
// them or set a wrapper's cached pointer. The seam is marked as filled only after the hooks are
// set.
void InstallScriptingObjectHooks()
{
    ScriptingObjectHooks hooks;
    hooks.gcHandleNew = &HookHandleNew;
    hooks.gcHandleFree = &HookHandleFree;
    hooks.setNativePointer = &HookSetNativePointer;
    SetScriptingObjectHooks(&hooks);
    MarkSeamFilledByProduction("SetScriptingObjectHooks");
}
