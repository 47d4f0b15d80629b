#pragma once
// The engine's one layer over the script host: strings, arrays, objects, classes, methods, fields,
// collector handles, the wrapper fields of engine objects and the text of script exceptions. Engine code
// never calls the host directly; it goes through these free functions.
//
// Index:
//   - strings            CreateScriptingString..., ScriptingStringToStdString, ASCII helpers
//   - arrays             ScriptingArrayLength, element addresses and 32-bit elements
//   - objects            creation, default constructors, wrapper fields
//   - classes, methods   names, parents, attributes, lists, virtual methods, invocation
//   - collector handles  ScriptingGCHandleNew / Get / Free
//   - exception text     ExtractScriptExceptionInfo, ExtractStackTraceLocation

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// --- Strings ---------------------------------------------------------------------------------------------------
// Invalid UTF-8 gives an empty script string, never null.
ScriptingStringPtr CreateScriptingString(const char* utf8);
ScriptingStringPtr CreateScriptingStringFromStdString(const core::string& utf8);
ScriptingStringPtr CreateScriptingStringFromUtf16(const char16_t* utf16, int count);
ScriptingStringPtr CreateScriptingStringFromUtf8Len(const char* utf8, int byteLength);
// Null gives "". Strings of at most 256 ASCII units are narrowed on the stack without asking the host.
core::string ScriptingStringToStdString(ScriptingStringPtr string);
inline core::string MakeStdStringFromScriptingString(ScriptingStringPtr string)
{
    return ScriptingStringToStdString(string);
}
constexpr int kScriptingStringFastPathLength = 256;
bool IsAsciiUtf16(const char16_t* utf16, int count);
bool CopyAsciiUtf16ToChars(char* destination, const char16_t* utf16, int count);
// How many host conversions ScriptingStringToStdString has asked for (the slow path); tests read it.
int GetScriptingStringHostConversionCount();

// --- Arrays ----------------------------------------------------------------------------------------------------
int32_t ScriptingArrayLength(ScriptingArrayPtr array);
int32_t ScriptingArrayLengthNoNullCheck(ScriptingArrayPtr array);
// No bounds check: callers check.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int index, size_t elementSize);
uint32_t GetScriptingArrayElement32(ScriptingArrayPtr array, int index);
void SetScriptingArrayElement32(ScriptingArrayPtr array, int index, uint32_t value);
// A reference element (object arrays).
void SetScriptingArrayElement(ScriptingArrayPtr array, int index, ScriptingObjectPtr value);
ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, int index);
ScriptingArrayPtr CreateScriptingArray(ScriptingClassPtr elementClass, int length);
// Shows length elements of the array's storage without reallocating it; false (nothing changed) when length
// is negative or above the length the array was made with.
bool SetScriptingArrayVisibleLength(ScriptingArrayPtr array, int length);

// --- Objects ---------------------------------------------------------------------------------------------------
// No constructor runs.
// The engine wrapper a script object is, or null for any other script object.
ScriptingObject* AsWrapper(ScriptingObjectPtr object);
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass);
// A new object of the script class registered for the engine class; null when none.
ScriptingObjectPtr NewScriptingWrapperOfClassID(int classID);
inline ScriptingObjectPtr ScriptingNullObject()
{
    return nullptr;
}
// Runs the first ".ctor" without parameters of the object's class; returns the exception it raised.
ScriptingExceptionPtr ScriptingInvokeDefaultConstructor(ScriptingObjectPtr object);
// As above; the exception is logged.
void RunDefaultConstructor(ScriptingObjectPtr object);
ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object);
// The wrapper's fields; a null or non-wrapper object gives null / 0.
void* GetCachedNativePtr(ScriptingObjectPtr wrapper);
void SetCachedNativePtr(ScriptingObjectPtr wrapper, void* pointer);
int GetScriptingWrapperInstanceID(ScriptingObjectPtr wrapper);
void SetScriptingWrapperInstanceID(ScriptingObjectPtr wrapper, int instanceID);
// True only for a non-null boxed boolean holding true.
bool IsBoxedTrue(ScriptingObjectPtr object);

// --- Classes, fields and methods -------------------------------------------------------------------------------
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
const char* GetScriptingClassName(ScriptingClassPtr klass);
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingTypeGetClass(ScriptingTypePtr type);
ScriptingClassPtr ScriptingFieldGetClass(ScriptingFieldPtr field);
ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromTypeObject(ScriptingObjectPtr typeObject);
// ZorvaEngine.<name> of the engine's script module; a missing class is reported unless optional.
ScriptingClassPtr FindEngineScriptClass(const char* name, bool optional);

const char* GetScriptingMethodName(ScriptingMethodPtr method);
int GetScriptingMethodParameterCount(ScriptingMethodPtr method);
ScriptingClassPtr GetScriptingMethodReturnClass(ScriptingMethodPtr method);
ScriptingClassPtr GetScriptingMethodFirstParameterClass(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
// Every method the class declares, as the cached records.
void GetScriptingMethodsOfClass(ScriptingClassPtr klass, core::vector<ScriptingMethodPtr>& output);
ScriptingMethodPtr GetScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
// The access bits (low 4 bits) equal 6.
inline bool IsPublicScriptingField(uint32_t fieldFlags)
{
    return (fieldFlags & 0xF) == 6;
}
bool IsGenericListClass(ScriptingClassPtr klass);
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr listClass);
// The field's object; when null, a new object of the field's class with its default constructor run,
// stored into the field when create equals 1.
ScriptingObjectPtr GetOrCreateScriptFieldObject(ScriptingObjectPtr object, ScriptingFieldPtr field, int create);

// The call through the direct-call entry when the record has one, else the host's invoke.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target, void** arguments,
                                         ScriptingExceptionPtr* exception, void* argumentBlock = nullptr);

// --- Collector handles (pinned, strong) ------------------------------------------------------------------------
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object);
ScriptingObjectPtr GetScriptingObjectFromGCHandle(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);

// --- Threads ---------------------------------------------------------------------------------------------------
// The calling thread has a current script domain.
bool IsScriptingThreadAttached();
// The calling thread's script domain (null when it is not attached), which another thread attaches under.
scripthost::Domain* GetCurrentScriptingDomain();
// The thread that started the script host.
bool IsScriptingMainThread();
// Reports "Thread is not attached to scripting runtime" (mode 0x40001) and answers false when not attached.
bool CheckScriptingThreadAttached();

// --- Exception text --------------------------------------------------------------------------------------------
struct ScriptExceptionInfo
{
    core::string message;
    core::string stackTrace;    // after the engine's stack-trace post-processor
    core::string rawStackTrace; // empty when there is none
    int reserved = 0;
    core::string file; // forward slashes
    int line = -1;
};

void ExtractScriptExceptionInfo(ScriptingExceptionPtr exception, ScriptExceptionInfo& info);
// The first qualifying "(at file:line)" location of a trace; false when none is found.
bool ExtractStackTraceLocation(const core::string& trace, core::string& file, int& line);
core::string FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr enumField);

// The object hooks of the object model (collector handles for wrappers, clearing the cached pointer).
void InstallScriptingObjectHooks();
