#pragma once
// The plugin kit's safe raise of events. The plugin managers keep their events as PluginEventHandler
// delegates: each single handler calls one registered method of the host (an instance method on its target
// object, or a static method) by reflection, so a handler names its method in logs and its target can be
// tested for having been destroyed. EventInvoker::Invoke calls every handler of an event separately: one
// whose target is missing or a destroyed engine object is skipped with an error line, the others still
// run. An exception raised by a handler travels on to the caller of Invoke (the later handlers do not run),
// as the plain call of an event would.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"

#include <cstdint>
#include <string>

// A multicast delegate of the kit's events. Combine and Remove (ScriptCallbackList) make new lists; a list
// never changes once made.
class PluginEventHandler : public ZorvaEngine::ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(PluginEventHandler, scripthost::corlib::MulticastDelegate, "", "PluginEventHandler")
  public:
    // A handler calling the target's registered instance method of that name (the nearest declaration in
    // the target's class chain; parameterCount -1 takes the first of any count). Null, with an error line,
    // when there is no such method or no target.
    static PluginEventHandler* Create(scripthost::ManagedObject* target, const char* methodName,
                                      int32_t parameterCount = -1);
    // A handler calling the registered static method of that name of the class (no target).
    static PluginEventHandler* CreateStatic(const scripthost::HostClass* klass, const char* methodName,
                                            int32_t parameterCount = -1);
    template <class T> static PluginEventHandler* CreateStatic(const char* methodName, int32_t parameterCount = -1)
    {
        return CreateStatic(&scripthost::ClassOf<T>(), methodName, parameterCount);
    }

    // a then b, and a without b's handlers (null when none is left).
    static PluginEventHandler* Combine(PluginEventHandler* a, PluginEventHandler* b);
    static PluginEventHandler* Remove(PluginEventHandler* a, PluginEventHandler* b);

    // The single handler's method and its "Class.Method" text.
    const scripthost::HostMethod* GetMethod() const { return m_Method; }
    std::string GetMethodText() const;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PluginEventHandler>& c);
};

// The arguments of one raise as the host passes them to a method (a value's address for value kinds, the
// object itself for reference kinds), with the type each was given as: the object array of the raise.
struct EventArguments
{
    static constexpr int32_t kMaxCount = 2;
    int32_t count = 0;
    void* pointers[kMaxCount] = {};
    scripthost::HostType types[kMaxCount];

    template <class A> void Add(A& value)
    {
        types[count] = scripthost::registration::TypeOf<A>();
        if constexpr (scripthost::registration::kIsReferenceArgument<A>)
            pointers[count] = static_cast<scripthost::ManagedObject*>(value);
        else
            pointers[count] = &value;
        ++count;
    }
};

class EventInvoker
{
  public:
    // Nothing for a null event; else InvokeHandler for each handler of its invocation list, in order, with
    // the same arguments.
    static void Invoke(PluginEventHandler* handler);
    template <class A> static void Invoke(PluginEventHandler* handler, A first)
    {
        if (handler == nullptr)
            return;
        EventArguments arguments;
        arguments.Add(first);
        InvokeEach(handler, arguments);
    }
    template <class A, class B> static void Invoke(PluginEventHandler* handler, A first, B second)
    {
        if (handler == nullptr)
            return;
        EventArguments arguments;
        arguments.Add(first);
        arguments.Add(second);
        InvokeEach(handler, arguments);
    }

    // Calls one single handler: a static method with no target; an instance method only when its target
    // is there and not a destroyed engine object (else an error line naming the method). Arguments that do
    // not fit the method's parameters raise ArgumentException instead of reaching it.
    static void InvokeHandler(PluginEventHandler* handler, const EventArguments& arguments);

  private:
    static void InvokeEach(PluginEventHandler* handler, const EventArguments& arguments);
};

// The error line of a handler that was skipped: the handler's "Class.Method" fills the placeholder.
inline constexpr const char* kSkippedHandlerMessage =
    "EventInvoker: the handler {0} was not called, its target object is missing or destroyed";
