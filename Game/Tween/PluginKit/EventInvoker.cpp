/*
 * Builds event handlers out of registered host methods and raises events through them, one handler
 * at a time. The Create functions look a method up by name, and Combine and Remove join or split
 * the resulting lists. A raise packs its values into one EventArguments, which InvokeEach hands to
 * InvokeHandler for each entry in list order. There the target is tested first, then the
 * arguments, and only then does the reflected call run. A failed lookup or a lost target is
 * logged, while unfit arguments and exceptions from the method go up to the raiser.
 */
#include "Game/Tween/PluginKit/EventInvoker.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <vector>

namespace
{
// Searches the nearest class first and returns the first match in its method list, or null. A
// method of the right name but another count or kind does not end the search: asked for one
// parameter, it passes a derived overload with none and can still find a one-parameter method of a
// base.
const scripthost::HostMethod* FindHandlerMethod(const scripthost::HostClass* klass, const char* name,
                                                int32_t parameterCount, bool wantStatic, bool searchBases)
{
    for (const scripthost::HostClass* c = klass; c != nullptr; c = searchBases ? c->parent : nullptr)
        for (const scripthost::HostMethod* method : c->methods)
            if (method != nullptr && method->name == name && method->isStatic == wantStatic &&
                (parameterCount < 0 || method->GetParameterCount() == parameterCount))
                return method;
    return nullptr;
}

PluginEventHandler* NewHandler(scripthost::ManagedObject* target, const scripthost::HostMethod* method)
{
    auto* handler = scripthost::Heap::New<PluginEventHandler>(&scripthost::ClassOf<PluginEventHandler>());
    handler->m_Target = target;
    handler->m_Method = method;
    return handler;
}

std::string ClassText(const scripthost::HostClass* klass)
{
    return klass != nullptr ? klass->GetFullName() : std::string("null");
}

// Whether the argument given as `given` may be passed to a parameter of type `parameter`: the same value
// type, or a reference that is null or of the parameter's class (object takes every reference).
bool ArgumentFits(const scripthost::HostType& parameter, const scripthost::HostType& given, void* pointer)
{
    if (parameter.byReference)
        return false;
    const bool parameterIsReference = scripthost::IsReferenceTypeCode(parameter.code);
    // The pointer is a value's address for one kind and the object itself for the other, so a
    // mismatch must stop here, before the cast below reads it as an object.
    if (parameterIsReference != scripthost::IsReferenceTypeCode(given.code))
        return false;
    // Nothing is widened: an int32_t given to a float parameter is refused.
    if (!parameterIsReference)
        return parameter.code == given.code && parameter.klass == given.klass;
    const auto* object = static_cast<scripthost::ManagedObject*>(pointer);
    if (object == nullptr || parameter.code == scripthost::kTypeObject)
        return true;
    // The object's own class decides, not the type it was given as, so a derived object passed
    // through a base pointer fits a derived parameter.
    return object->GetClass() != nullptr && object->GetClass()->IsSubclassOf(parameter.klass, true);
}

// The error of arguments that do not fit, before the method runs.
void CheckArguments(const scripthost::HostMethod& method, const EventArguments& arguments)
{
    // Equal counts keep the index into the method's parameters in range below.
    if (method.GetParameterCount() != arguments.count)
        scripthost::RaiseNew<scripthost::ArgumentException>("Parameter count mismatch.");
    for (int32_t i = 0; i < arguments.count; ++i)
    {
        const scripthost::HostType& parameter = method.parameters[static_cast<size_t>(i)];
        if (ArgumentFits(parameter, arguments.types[i], arguments.pointers[i]))
            continue;
        // Only a reference can be asked for its real class; values and null references are
        // reported by the type they were given as.
        const auto* object = scripthost::IsReferenceTypeCode(arguments.types[i].code)
                                 ? static_cast<scripthost::ManagedObject*>(arguments.pointers[i])
                                 : nullptr;
        const std::string given = ClassText(object != nullptr ? object->GetClass() : arguments.types[i].klass);
        scripthost::RaiseNew<scripthost::ArgumentException>(
            "Object of type '" + given + "' cannot be converted to type '" + ClassText(parameter.klass) + "'.");
    }
}

// A missing target, or an engine object that has been destroyed (its own equality with null).
bool TargetIsGone(scripthost::ManagedObject* target)
{
    if (target == nullptr)
        return true;
    // An object that is not an engine object casts to null here and counts as present.
    auto* engineObject = dynamic_cast<ZorvaEngine::Object*>(target);
    return engineObject != nullptr && ZorvaEngine::Object::op_Equality(engineObject, nullptr);
}
} // namespace

PluginEventHandler* PluginEventHandler::Create(scripthost::ManagedObject* target, const char* methodName,
                                               int32_t parameterCount)
{
    const scripthost::HostMethod* method =
        target != nullptr ? FindHandlerMethod(target->GetClass(), methodName, parameterCount, false, true) : nullptr;
    if (method == nullptr)
    {
        ZorvaEngine::Debug::LogError(std::string("PluginEventHandler: ") +
                                     ClassText(target != nullptr ? target->GetClass() : nullptr) +
                                     " has no registered method " + methodName);
        return nullptr;
    }
    return NewHandler(target, method);
}

PluginEventHandler* PluginEventHandler::CreateStatic(const scripthost::HostClass* klass, const char* methodName,
                                                     int32_t parameterCount)
{
    // Only the class itself is searched, so a static method declared in a base is not found.
    const scripthost::HostMethod* method = FindHandlerMethod(klass, methodName, parameterCount, true, false);
    if (method == nullptr)
    {
        ZorvaEngine::Debug::LogError(std::string("PluginEventHandler: ") + ClassText(klass) +
                                     " has no registered static method " + methodName);
        return nullptr;
    }
    return NewHandler(nullptr, method);
}

PluginEventHandler* PluginEventHandler::Combine(PluginEventHandler* a, PluginEventHandler* b)
{
    return static_cast<PluginEventHandler*>(ScriptCallbackList::Combine(a, b));
}

PluginEventHandler* PluginEventHandler::Remove(PluginEventHandler* a, PluginEventHandler* b)
{
    return static_cast<PluginEventHandler*>(ScriptCallbackList::Remove(a, b));
}

std::string PluginEventHandler::GetMethodText() const
{
    if (m_Method == nullptr)
        return "null";
    return ClassText(m_Method->klass) + "." + m_Method->name;
}

void PluginEventHandler::DeclareScriptMembers(scripthost::ClassBuilder<PluginEventHandler>& c)
{
    DeclareCallbackFields(c);
}

void EventInvoker::Invoke(PluginEventHandler* handler)
{
    if (handler == nullptr)
        return;
    InvokeEach(handler, EventArguments());
}

void EventInvoker::InvokeEach(PluginEventHandler* handler, const EventArguments& arguments)
{
    // The list object never changes, so handlers that add or remove handlers of the event affect only
    // later raises.
    for (int32_t i = 0; i < handler->GetInvocationCount(); ++i)
        InvokeHandler(static_cast<PluginEventHandler*>(handler->GetInvocation(i)), arguments);
}

void EventInvoker::InvokeHandler(PluginEventHandler* handler, const EventArguments& arguments)
{
    const scripthost::HostMethod* method = handler != nullptr ? handler->GetMethod() : nullptr;
    if (method == nullptr)
        return;
    scripthost::ManagedObject* target = nullptr;
    if (!method->isStatic)
    {
        target = handler->m_Target;
        // Returning rather than raising lets InvokeEach go on to the next handler.
        if (TargetIsGone(target))
        {
            ZorvaEngine::Debug::LogError(
                ZorvaEngine::TextFormat::Format(kSkippedHandlerMessage, {handler->GetMethodText().c_str()}).c_str());
            return;
        }
    }
    CheckArguments(*method, arguments);
    // The copy gives the host a writable array while the shared arguments stay const for the later
    // handlers. Its two entries are listed by hand, so a larger kMaxCount needs more of them here,
    // or the rest would be null.
    void* pointers[EventArguments::kMaxCount] = {arguments.pointers[0], arguments.pointers[1]};
    scripthost::ManagedObject* exception = nullptr;
    scripthost::Invoke(method, target, arguments.count > 0 ? pointers : nullptr, &exception);
    // The host hands the exception back as an object; raising it here ends the loop in InvokeEach.
    if (exception != nullptr)
        scripthost::Raise(static_cast<scripthost::Exception*>(exception));
}
