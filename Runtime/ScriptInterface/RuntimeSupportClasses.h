#pragma once
// Small classes of the script API that the engine itself relies on: the catcher of unhandled script
// exceptions, the text writer that routes the host's console output into the engine console, the attribute
// walks the engine calls on script classes (AttributeHelperEngine) with the three attribute classes they read,
// the serialization attributes and callback interface the script-field code recognises, the base of script
// objects that refer to a native item by address, and a value holder.
//
// Attributes carry no values in the host's type model, so a required-components attribute is one attribute
// class per list of types: RequireComponentAttribute<T...>() makes (once) a subclass of
// ZorvaEngine.RequiredComponentsAttribute whose three type fields hold T..., nulls after them.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <array>
#include <cstdint>

namespace ZorvaEngine
{
// The titles of the unhandled-exception log lines.
inline constexpr const char* kUnhandledExceptionTitle = "Unhandled Exception: ";
inline constexpr const char* kInnerExceptionTitle = "Inner Exception: ";

// ZorvaEngine.UnhandledExceptionHandler (static).
class UnhandledExceptionHandler
{
  public:
    // Installs HandleUnhandledException as the domain's unhandled-exception handler; the runtime manager calls
    // it once after the script modules are loaded.
    static void RegisterUECatcher();
    static bool IsUECatcherRegistered();
    // The handler: an exception object is printed with its inner exceptions, then the native handler runs
    // (which ends the process on the main thread).
    static void HandleUnhandledException(ManagedObject* sender, ManagedObject* exceptionObject);
    // Logs title + the exception's text at error level, then each inner exception with the second title.
    static void PrintException(ManagedString* title, scripthost::Exception* exception);
    static void NativeUnhandledExceptionHandler();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UnhandledExceptionHandler>& c);
};

// What the native handler does on the main thread: ends the process abnormally. The shell installs its abort
// at start-up (std::abort until then); tests replace it.
using AbnormalTerminationFunction = void (*)();
void SetAbnormalTerminationFunction(AbnormalTerminationFunction function);

// ZorvaEngine.ZorvaLogWriter: the host's console output as plain engine console lines.
class ZorvaLogWriter : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ZorvaLogWriter, scripthost::ManagedObject, "ZorvaEngine", "ZorvaLogWriter")
  public:
    static void Init();
    // The installed writer (null before Init).
    static ZorvaLogWriter* GetConsoleOut();
    void Write(char16_t value);
    void Write(ManagedString* value);
    static void WriteStringToZorvaLog(ManagedString* value);

    static void DeclareScriptMembers(scripthost::ClassBuilder<ZorvaLogWriter>& c);
};

// The three attribute classes AttributeHelperEngine reads.
class RequiredComponentsAttribute
{
};
class SingleInstanceAttribute
{
};
class EditModeScriptAttribute
{
};

// The serialization attributes the script-field code recognises: SerializeField on a field makes a private
// field serialized, SerializePrivateVariables on a class makes every private field it declares serialized;
// HideInInspector only keeps a field out of an editor's view and means nothing to the player.
class SerializeField
{
};
class SerializePrivateVariables
{
};
class HideInInspector
{
};
// The interface whose two methods a serialized class implements to hear of its writing and reading.
class ISerializationCallbackReceiver
{
};

// The attribute class of a list of required component types (at most three; missing ones are null).
const scripthost::HostClass* MakeRequiredComponentsAttribute(const scripthost::HostClass* type0,
                                                             const scripthost::HostClass* type1 = nullptr,
                                                             const scripthost::HostClass* type2 = nullptr);
template <class... T> const scripthost::HostClass* RequireComponentAttribute()
{
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 3, "one to three required types");
    static const scripthost::HostClass* const record = MakeRequiredComponentsAttribute(&scripthost::ClassOf<T>()...);
    return record;
}
// The three type fields of a required-components attribute class; all null for any other class.
std::array<const scripthost::HostClass*, 3> GetRequiredComponentsAttributeTypes(const scripthost::HostClass* attribute);

// AttributeHelperEngine (static), called by the engine with a type object.
class AttributeHelperEngine
{
  public:
    static ManagedObject* GetParentTypeDisallowingMultipleInclusion(ManagedObject* type);
    static ManagedArray* GetRequiredComponents(ManagedObject* type);
    static bool CheckIsEditorScript(ManagedObject* type);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AttributeHelperEngine>& c);
};

// ZorvaEngine.NativeItemReference: one native address; a reference whose item is gone equals null.
class NativeItemReference : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(NativeItemReference, scripthost::ManagedObject, "ZorvaEngine", "NativeItemReference")
  public:
    void* m_Ptr = nullptr;

    static bool op_Equality(NativeItemReference* x, NativeItemReference* y);
    static bool op_Inequality(NativeItemReference* x, NativeItemReference* y);
    static bool op_Implicit(NativeItemReference* x);
    bool Equals(ManagedObject* other);
    int32_t GetHashCode();

    static void DeclareScriptMembers(scripthost::ClassBuilder<NativeItemReference>& c);
};

// ZorvaEngine.ValueHolder: one object reference.
class ValueHolder : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ValueHolder, scripthost::ManagedObject, "ZorvaEngine", "ValueHolder")
  public:
    ManagedObject* m_Value = nullptr;

    void Construct(ManagedObject* value);
    ManagedObject* get_Value();
    bool Equals(ManagedObject* other);
    int32_t GetHashCode();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ValueHolder>& c);
};

// The identity hash of an object (the host's base-object hash): stable for the object's life.
int32_t GetIdentityHashCode(const ManagedObject* object);

// Registers the classes above (and the attribute classes) in the engine module.
void DeclareRuntimeSupportClasses(scripthost::ModuleBuilder& module);

void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler();
void ZorvaLogWriter_CUSTOM_WriteStringToZorvaLog(ScriptingStringPtr value);
void RegisterUnhandledExceptionHandlerInternalCalls();
void RegisterZorvaLogWriterInternalCalls();
} // namespace ZorvaEngine
