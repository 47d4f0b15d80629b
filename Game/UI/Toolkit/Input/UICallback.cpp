/*
 * Stores callbacks as records that name a behaviour and one of its methods, or that hold a plain
 * function, and runs lists of them. AssignFunction picks between the two forms. For the named
 * form, Resolve finds the registered method on first use and caches it in boundFunction, and the
 * cache is reused only while target and name still match. RunAll walks a list, resolves and calls
 * each record, logs failures so that later records still run, and drops run-once records after
 * their call. The add and remove helpers search the same lists with the record's equality tests,
 * which keeps a function from being added twice.
 */
#include "Game/UI/Toolkit/Input/UICallback.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/InputLiterals.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

namespace Toolkit
{
namespace
{
std::string CallbackUtf8(const scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// Null and zero-length text both count as "no name" here, whereas CallbackSameText treats them as
// different: null against "" is false.
bool CallbackEmptyText(const scripthost::ManagedString* text)
{
    return text == nullptr || CallbackUtf8(text).empty();
}

// Ordinal equality; two missing texts are equal.
bool CallbackSameText(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return CallbackUtf8(a) == CallbackUtf8(b);
}

// The 32-bit text hash of the record class (31 * h + character, over the UTF-8 bytes).
int32_t CallbackTextHash(const char* text)
{
    // Unsigned arithmetic lets long texts wrap round with a defined result, where signed overflow
    // would be undefined. For example, "ab" gives 97 * 31 + 98 = 3105.
    uint32_t hash = 0;
    for (const char* c = text; *c != 0; ++c)
        hash = hash * 31u + static_cast<unsigned char>(*c);
    return static_cast<int32_t>(hash);
}

// Stands in as the function pointer of records made by ForMethod. UICallbackFunction::Invoke tests
// m_Method first, so this body does not run for them.
void CallbackMethodPlaceholder(scripthost::ManagedObject*) {}

// The registered instance method of that exact name with no arguments and no result, on the class or the
// nearest base declaring it; none otherwise.
const scripthost::HostMethod* FindCallbackMethod(const scripthost::HostClass* klass, const std::string& name)
{
    for (const scripthost::HostClass* c = klass; c != nullptr; c = c->parent)
        for (const scripthost::HostMethod* method : c->methods)
            if (method != nullptr && method->name == name)
            {
                // A method of the right name but the wrong shape does not end the search: the
                // loops go on to further overloads and then to the base classes. Arguments and
                // results are ruled out because the call passes no argument array and drops any
                // result.
                if (!method->isStatic && !method->isAbstract && method->GetParameterCount() == 0 &&
                    method->returnType.code == scripthost::kTypeVoid)
                    return method;
            }
    return nullptr;
}

// Gives the class name without its namespace for log texts: "Toolkit.DemoRotator" becomes
// "DemoRotator". A null object gives an empty string, so callers need no check of their own.
std::string CallbackClassName(const scripthost::ManagedObject* object)
{
    const scripthost::HostClass* klass = object != nullptr ? object->GetClass() : nullptr;
    if (klass == nullptr)
        return std::string();
    std::string name = klass->GetFullName();
    size_t period = name.rfind('.');
    if (period != std::string::npos && period > 0)
        name = name.substr(period + 1);
    return name;
}
} // namespace

int32_t UICallback::sharedHash = CallbackTextHash(CallbackHashSeedText);

// ---- UICallback/Function ------------------------------------------------------------------------------------

UICallbackFunction* UICallbackFunction::Create(Function function, scripthost::ManagedObject* target, const char* name)
{
    auto* value = scripthost::Heap::New<UICallbackFunction>(&scripthost::ClassOf<UICallbackFunction>());
    value->m_Function = function;
    value->m_Target = target;
    value->m_Name = name != nullptr ? scripthost::NewStringFromUtf8(name) : nullptr;
    return value;
}

// Binds a registered method to its target. The method must not be null, since its name is read
// straight away; that name is what Resolve later compares to decide whether the cached binding
// still fits.
UICallbackFunction* UICallbackFunction::ForMethod(scripthost::ManagedObject* target,
                                                  const scripthost::HostMethod* method)
{
    auto* value = Create(&CallbackMethodPlaceholder, target, method->name.c_str());
    value->m_Method = method;
    return value;
}

// A registered method takes precedence over the plain function pointer. With neither set, the call
// does nothing.
void UICallbackFunction::Invoke()
{
    if (m_Method != nullptr)
    {
        // The script host hands a failure back through this pointer. It is raised again here so
        // that the caller sees it as a failure of Invoke, which is what RunAll's catch block
        // relies on.
        scripthost::ManagedObject* exception = nullptr;
        scripthost::Invoke(m_Method, m_Target, nullptr, &exception);
        if (exception != nullptr)
            scripthost::Raise(static_cast<scripthost::Exception*>(exception));
        return;
    }
    if (m_Function != nullptr)
        m_Function(m_Target);
}

bool UICallbackFunction::SameAs(const UICallbackFunction* other) const
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    // Function pointers count only when there is no method. All functions made by ForMethod share
    // the same placeholder pointer, so for them target and method alone decide.
    return m_Target == other->m_Target && m_Method == other->m_Method &&
           (m_Method != nullptr || m_Function == other->m_Function);
}

void UICallbackFunction::DeclareScriptMembers(scripthost::ClassBuilder<UICallbackFunction>& c)
{
    using F = UICallbackFunction;
    c.Field<&F::m_Target>("m_target", scripthost::kFieldPrivate)
        .Field<&F::m_Name>("m_name", scripthost::kFieldPrivate)
        .Method<&F::Invoke>("Invoke");
}

// ---- One record ---------------------------------------------------------------------------------------------

UICallback* UICallback::Create()
{
    return scripthost::Heap::New<UICallback>(&scripthost::ClassOf<UICallback>());
}

UICallback* UICallback::Create(UICallbackFunction* function)
{
    UICallback* record = Create();
    record->AssignFunction(function);
    return record;
}

UICallback* UICallback::Create(ZorvaEngine::MonoBehaviour* target, scripthost::ManagedString* name)
{
    UICallback* record = Create();
    record->AssignTarget(target, name);
    return record;
}

// Changing the target or the name drops the cached function and leaves the plain form, so the next
// Resolve searches again with the new values.
void UICallback::SetTarget(ZorvaEngine::MonoBehaviour* target)
{
    targetBehaviour = target;
    boundFunction = nullptr;
    isPlainFunction = false;
}

void UICallback::SetFunctionName(scripthost::ManagedString* name)
{
    functionName = name;
    boundFunction = nullptr;
    isPlainFunction = false;
}

// Tells whether the record has something to call: a plain function, or a present target with a
// name. It does not look the method up, so a usable record can still fail in Resolve.
bool UICallback::IsUsable()
{
    if (isPlainFunction && boundFunction != nullptr)
        return true;
    return UIToolkitTools::IsPresent(targetBehaviour) && !CallbackEmptyText(functionName);
}

// A plain function always counts as active, having no behaviour to be disabled. Otherwise the
// target's enabled state decides, and the function name is not checked.
bool UICallback::IsActive()
{
    if (isPlainFunction && boundFunction != nullptr)
        return true;
    if (!UIToolkitTools::IsPresent(targetBehaviour))
        return false;
    return targetBehaviour->get_enabled();
}

// Takes over a function in one of three ways: an unbindable one empties the record, one without a
// present behaviour as target is kept whole as a plain function, and one with such a target is
// reduced to target and name. In the last case Resolve looks the name up among the registered
// methods, so the name must be registered on the target's class or a base.
void UICallback::AssignFunction(UICallbackFunction* function)
{
    if (!IsBindable(function))
    {
        targetBehaviour = nullptr;
        functionName = nullptr;
        boundFunction = nullptr;
        isPlainFunction = false;
        return;
    }
    targetBehaviour = dynamic_cast<ZorvaEngine::MonoBehaviour*>(function->m_Target);
    if (!UIToolkitTools::IsPresent(targetBehaviour))
    {
        isPlainFunction = true;
        boundFunction = function;
        functionName = nullptr;
        return;
    }
    functionName = FunctionNameOf(function);
    isPlainFunction = false;
}

void UICallback::AssignTarget(ZorvaEngine::MonoBehaviour* target, scripthost::ManagedString* name)
{
    targetBehaviour = target;
    functionName = name;
    boundFunction = nullptr;
    isPlainFunction = false;
}

// Returns the function to call, or null when there is none. An empty record gives null silently; a
// name that finds no method is logged, and since that miss is not cached, each further call
// searches and logs again.
UICallbackFunction* UICallback::Resolve()
{
    if (isPlainFunction)
        return boundFunction;
    // Target and name are compared at each use because both fields can also be written without
    // going through the setters.
    if (boundFunction != nullptr && boundFunction->m_Target == targetBehaviour &&
        CallbackSameText(FunctionNameOf(boundFunction), functionName))
        return boundFunction;
    if (!UIToolkitTools::IsPresent(targetBehaviour) || CallbackEmptyText(functionName))
        return nullptr;
    const scripthost::HostMethod* method = FindCallbackMethod(targetBehaviour->GetClass(), CallbackUtf8(functionName));
    if (method == nullptr)
    {
        ZorvaEngine::Debug::LogError(std::string(UnresolvedCallbackMessage) + CallbackClassName(targetBehaviour) +
                                     PeriodText + CallbackUtf8(functionName));
        return nullptr;
    }
    boundFunction = UICallbackFunction::ForMethod(targetBehaviour, method);
    return boundFunction;
}

// Returns whether a function was found and called. A failure inside the function passes through to
// the caller.
bool UICallback::Invoke()
{
    UICallbackFunction* function = Resolve();
    if (function == nullptr)
        return false;
    function->Invoke();
    return true;
}

void UICallback::Reset()
{
    targetBehaviour = nullptr;
    functionName = nullptr;
    boundFunction = nullptr;
    isPlainFunction = false;
}

scripthost::ManagedString* UICallback::FunctionNameOf(UICallbackFunction* function)
{
    return function != nullptr ? function->m_Name : nullptr;
}

bool UICallback::IsBindable(UICallbackFunction* function)
{
    return function != nullptr && (function->m_Method != nullptr || function->m_Function != nullptr);
}

// ---- Lists --------------------------------------------------------------------------------------------------

const scripthost::HostClass* UICallback::ListClass()
{
    // Built on first use and then kept, so lists from NewList and fields set up by
    // DeclareListField share one list class.
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<UICallback>());
    return list;
}

UICallback::List* UICallback::NewList()
{
    return HostLists::New(ListClass());
}

UICallback::List* UICallback::EnsureList(List*& field)
{
    if (field == nullptr)
        field = NewList();
    return field;
}

// An entry that is null or of another type comes back as null, which is why the loops below test
// each record.
UICallback* UICallback::At(const List* list, int32_t index)
{
    return dynamic_cast<UICallback*>(HostLists::At(list, index));
}

void UICallback::DeclareListField(scripthost::HostClass& owner, const char* fieldName)
{
    HostLists::SetFieldListClass(owner, fieldName, ListClass());
}

// Runs the records in order while allowing the functions to change the list. A run-once record is
// still in the list during its call and is removed afterwards, even if the call failed. The index
// then stays put: with run-once records A and B, A is removed from place 0, B moves there and runs
// next.
void UICallback::RunAll(List* list)
{
    if (list == nullptr)
        return;
    int32_t i = 0;
    while (i < HostLists::Count(list))
    {
        UICallback* record = At(list, i);
        if (record == nullptr)
        {
            ++i;
            continue;
        }
        try
        {
            record->Invoke();
        }
        catch (...)
        {
            // The failure is turned into a log entry and goes no further, so one failing callback
            // does not stop the rest.
            scripthost::Exception* failure = scripthost::CurrentExceptionToManaged();
            std::string what = failure != nullptr ? CallbackClassName(failure) + ": " + CallbackUtf8(failure->m_Message)
                                                  : std::string();
            scripthost::ManagedString* text = record->ToString();
            ZorvaEngine::Debug::LogError(std::string(CallbackFailedMessage) + CallbackUtf8(text) + " " + what);
        }
        // A called function may have emptied the list: the count is read anew.
        if (record->runOnce && HostLists::At(list, i) == record)
            HostLists::RemoveAt(list, i);
        else
            ++i;
    }
}

bool UICallback::AnyUsable(List* list)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < HostLists::Count(list); ++i)
        if (UICallback* record = At(list, i); record != nullptr && record->IsUsable())
            return true;
    return false;
}

// Leaves exactly one record in the list. A null function gives an empty record, which AnyUsable
// does not count and RunAll passes over without a log entry.
void UICallback::ReplaceAll(List* list, UICallbackFunction* function)
{
    if (list == nullptr)
        return;
    HostLists::Clear(list);
    HostLists::Append(list, Create(function));
}

void UICallback::AddFunction(List* list, UICallbackFunction* function, bool runOnce)
{
    if (list == nullptr)
    {
        ZorvaEngine::Debug::LogWarning(CallbackListMissingWarningText);
        return;
    }
    // A function already in the list is not added again, and the existing record keeps its own
    // runOnce whatever the argument says.
    for (int32_t i = 0; i < HostLists::Count(list); ++i)
        if (UICallback* record = At(list, i); record != nullptr && record->EqualsFunction(function))
            return;
    UICallback* added = Create(function);
    added->runOnce = runOnce;
    HostLists::Append(list, added);
}

void UICallback::AddCopy(List* list, UICallback* record, bool runOnce)
{
    if (list == nullptr)
    {
        ZorvaEngine::Debug::LogWarning(CallbackListMissingWarningText);
        return;
    }
    if (record == nullptr)
        return;
    for (int32_t i = 0; i < HostLists::Count(list); ++i)
        if (UICallback* held = At(list, i); held != nullptr && held->Equals(record))
            return;
    // A new record is made so that the lists do not share one: it resolves separately and takes
    // runOnce from the argument, not from the source record.
    UICallback* added = Create(record->targetBehaviour, record->functionName);
    added->runOnce = runOnce;
    HostLists::Append(list, added);
}

// Removes the first match only and returns whether there was one.
bool UICallback::RemoveFunction(List* list, UICallbackFunction* function)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < HostLists::Count(list); ++i)
        if (UICallback* record = At(list, i); record != nullptr && record->EqualsFunction(function))
        {
            HostLists::RemoveAt(list, i);
            return true;
        }
    return false;
}

// ---- Root object overrides ----------------------------------------------------------------------------------

bool UICallback::EqualsFunction(UICallbackFunction* function)
{
    if (function == nullptr)
        return !IsUsable();
    if (boundFunction != nullptr && boundFunction->SameAs(function))
        return true;
    return targetBehaviour != nullptr && targetBehaviour == function->m_Target &&
           CallbackSameText(functionName, FunctionNameOf(function));
}

// Accepts either a function or another record. Null equals a record that has nothing to call, the
// same rule as in EqualsFunction.
bool UICallback::Equals(scripthost::ManagedObject* other)
{
    if (other == nullptr)
        return !IsUsable();
    if (auto* function = dynamic_cast<UICallbackFunction*>(other))
        return EqualsFunction(function);
    if (auto* record = dynamic_cast<UICallback*>(other))
        return ZorvaEngine::Object::op_Equality(targetBehaviour, record->targetBehaviour) &&
               CallbackSameText(functionName, record->functionName);
    return false;
}

// Gives "Class.function" for a present target, or the class with a suffix when the name is empty.
// A record with neither target nor plain function gives null, which RunAll's log text turns into
// an empty string.
scripthost::ManagedString* UICallback::ToString()
{
    if (UIToolkitTools::IsPresent(targetBehaviour))
    {
        std::string name = CallbackClassName(targetBehaviour);
        if (CallbackEmptyText(functionName))
            return scripthost::NewStringFromUtf8(name + NoFunctionNameSuffixText);
        return scripthost::NewStringFromUtf8(name + PeriodText + CallbackUtf8(functionName));
    }
    return isPlainFunction ? scripthost::NewStringFromUtf8(PlainFunctionText) : nullptr;
}

void UICallback::DeclareScriptMembers(scripthost::ClassBuilder<UICallback>& c)
{
    using U = UICallback;
    c.Flags(scripthost::kClassSerializable)
        .Field<&U::targetBehaviour>("targetBehaviour")
        .Field<&U::functionName>("functionName")
        .Field<&U::runOnce>("runOnce")
        .Field<&U::boundFunction>("boundFunction", scripthost::kFieldPrivate)
        .Field<&U::isPlainFunction>("isPlainFunction", scripthost::kFieldPrivate)
        .Field<&U::sharedHash>("sharedHash", scripthost::kFieldPrivate)
        .Method<&U::IsUsable>("IsUsable")
        .Method<&U::IsActive>("IsActive")
        .Method<&U::Invoke>("Invoke")
        .Method<&U::Reset>("Reset")
        .Method<&U::Equals>("Equals")
        .Method<&U::GetHashCode>("GetHashCode")
        .Method<&U::ToString>("ToString");
}
} // namespace Toolkit
