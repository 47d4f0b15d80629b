#pragma once
// UICallback: the toolkit's named callback, the record of the controls' event lists (button pressed, value
// changed, tween finished, text submitted, ...). A record names what it calls either as a behaviour plus the
// name of one of its functions, or as a plain function value given by code. A named function is resolved
// lazily, only among the methods the script host registered for the target's class that take no arguments
// and return nothing, so scene or bundle data can name nothing else; the resolved function value is cached
// and rebound when the target or the name changes.
//
// A record is serialized: its target, function name and run-once switch are configuration that scene and
// prefab data set (and Instantiate copies, the target following the copy); the resolved function is run-time
// state. The controls keep their event lists as host lists of records (ListClass), which the serializer
// writes element by element.

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
// UICallback/Function: a function value with no arguments and no result, which may carry a target object
// and reports the name of the function it refers to.
class UICallbackFunction : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UICallbackFunction, scripthost::ManagedObject, "Toolkit", "UICallback/Function")
  public:
    using Function = void (*)(scripthost::ManagedObject* target);
    // A function given by code, with the name it reports.
    static UICallbackFunction* Create(Function function, scripthost::ManagedObject* target, const char* name);
    // A registered method (no arguments, no result) of the target's class.
    static UICallbackFunction* ForMethod(scripthost::ManagedObject* target, const scripthost::HostMethod* method);

    // Calls the function; a failure raised inside travels on as the host's exception.
    void Invoke();
    // The host's equality of function values: same target object and same function.
    bool SameAs(const UICallbackFunction* other) const;
    void TraceExtraReferences(scripthost::Tracer& tracer) override { tracer.Mark(m_Target); }

    Function m_Function = nullptr;
    const scripthost::HostMethod* m_Method = nullptr;
    scripthost::ManagedObject* m_Target = nullptr;
    scripthost::ManagedString* m_Name = nullptr;

    static void DeclareScriptMembers(scripthost::ClassBuilder<UICallbackFunction>& c);
};

class UICallback : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UICallback, scripthost::ManagedObject, "Toolkit", "UICallback")
  public:
    // List<UICallback>: a host list over ListClass.
    using List = scripthost::ManagedList;

    ZorvaEngine::MonoBehaviour* targetBehaviour = nullptr;
    scripthost::ManagedString* functionName = nullptr;
    bool runOnce = false;
    UICallbackFunction* boundFunction = nullptr;
    bool isPlainFunction = false;

    static int32_t sharedHash;

    static UICallback* Create();
    static UICallback* Create(UICallbackFunction* function);
    static UICallback* Create(ZorvaEngine::MonoBehaviour* target, scripthost::ManagedString* name);

    ZorvaEngine::MonoBehaviour* GetTarget() const { return targetBehaviour; }
    void SetTarget(ZorvaEngine::MonoBehaviour* target);
    scripthost::ManagedString* GetFunctionName() const { return functionName; }
    void SetFunctionName(scripthost::ManagedString* name);
    bool IsUsable();
    bool IsActive();
    void AssignFunction(UICallbackFunction* function);
    void AssignTarget(ZorvaEngine::MonoBehaviour* target, scripthost::ManagedString* name);
    // The function to call, or none. A name that is no registered method of the target's class with no
    // arguments and no result resolves to none (the record's class and name are logged as an error).
    UICallbackFunction* Resolve();
    bool Invoke();
    void Reset();
    static scripthost::ManagedString* FunctionNameOf(UICallbackFunction* function);
    static bool IsBindable(UICallbackFunction* function);

    // ---- Lists ----
    // The List<UICallback> class of the controls' event list fields.
    static const scripthost::HostClass* ListClass();
    static List* NewList();
    // The list held in the field, made first when the field is empty.
    static List* EnsureList(List*& field);
    // The record at index, or null (also outside the list).
    static UICallback* At(const List* list, int32_t index);
    // Declares the class's registered list field of that name as a List<UICallback>.
    static void DeclareListField(scripthost::HostClass& owner, const char* fieldName);
    // Runs every record in order; a failure raised by one is logged and the next record runs.
    static void RunAll(List* list);
    static bool AnyUsable(List* list);
    static void ReplaceAll(List* list, UICallbackFunction* function);
    static void AddFunction(List* list, UICallbackFunction* function, bool runOnce = false);
    static void AddCopy(List* list, UICallback* record, bool runOnce = false);
    static bool RemoveFunction(List* list, UICallbackFunction* function);

    // ---- Root object overrides ----
    bool Equals(scripthost::ManagedObject* other);
    int32_t GetHashCode() const { return sharedHash; }
    scripthost::ManagedString* ToString();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UICallback>& c);

  private:
    bool EqualsFunction(UICallbackFunction* function);
};
} // namespace Toolkit
