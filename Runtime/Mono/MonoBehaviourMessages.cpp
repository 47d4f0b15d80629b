// The script component's calls other than the fixed lifecycle slots: engine messages with their argument,
// calls by name with no or one argument, coroutine start from an enumerator or by name, and stopping.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourLocal.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/PhysicsMessageObjects.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <cstring>

namespace
{
// Runs script methods outside the fixed lifecycle slots and turns returned enumerators into
// coroutines. HandleScriptMessage converts an engine message's payload to one argument and calls
// the receiving method; calls by name go through CallMethodWithArgument, which matches or converts
// the argument to the declared parameter. Both paths hand results to StartCoroutineIfEnumerator,
// which links a new record into m_Coroutines and runs it at once. Coroutine records are reference
// counted and can be freed while being stopped, so list links are read before a record is released
// and never after.
bool IsThreadAttached()
{
    if (scripthost::GetCurrentDomain() != nullptr)
        return true;
    ReportMessage("Thread is not attached to scripting runtime", 0, "", 0, kModeThreadNotAttached);
    return false;
}

bool IsPrimitiveCode(scripthost::TypeCode code)
{
    // The range test relies on the type codes from boolean to R8 being consecutive in the enum.
    return code >= scripthost::kTypeBoolean && code <= scripthost::kTypeR8;
}

// The argument converted to the primitive parameter type, in storage the caller keeps for the call. False
// when the pair has no conversion.
union ConvertedValue
{
    // The members share one address, so a pointer to the union serves as a pointer to whichever
    // type ConvertPrimitive wrote.
    double d;
    float f;
    int32_t i;
};

// Truncation toward zero that saturates at the int32 limits instead of leaving out-of-range values undefined;
// NaN gives 0.
int32_t SaturatingToInt32(double value)
{
    // NaN is the one value unequal to itself. It has to be caught first, because both limit
    // comparisons are false for it and it would reach the cast.
    if (!(value == value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // For example 3e9 gives INT32_MAX and 2147483646.9 gives 2147483646, while -7.9 falls through
    // to the cast and gives -7.
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Converts between double, float and int32 only. Equal codes also return false, because the caller
// passes such a value directly, and out stays untouched on false. The value pointer must address
// storage of exactly the source type, since it is read through a cast.
bool ConvertPrimitive(scripthost::TypeCode from, void* value, scripthost::TypeCode to, ConvertedValue& out)
{
    using namespace scripthost;
    switch (to)
    {
    case kTypeR8:
        if (from == kTypeR4)
            out.d = static_cast<double>(*static_cast<float*>(value));
        else if (from == kTypeI4)
            out.d = static_cast<double>(*static_cast<int32_t*>(value));
        else
            return false;
        return true;
    case kTypeR4:
        if (from == kTypeR8)
            out.f = static_cast<float>(*static_cast<double*>(value));
        else if (from == kTypeI4)
            out.f = static_cast<float>(*static_cast<int32_t*>(value));
        else
            return false;
        return true;
    case kTypeI4:
        if (from == kTypeR8)
            out.i = SaturatingToInt32(*static_cast<double*>(value));
        else if (from == kTypeR4)
            out.i = SaturatingToInt32(static_cast<double>(*static_cast<float*>(value)));
        else
            return false;
        return true;
    default:
        return false;
    }
}

// Calls with at most one prepared argument pointer; the exception goes to the out-slot, not the log.
ScriptingObjectPtr InvokeWithPointer(ScriptingMethodPtr method, ScriptingObjectPtr target, void* argument,
                                     bool hasArgument, int logContext, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(method);
    invocation.object = target;
    invocation.logContext = logContext;
    invocation.logException = false;
    if (hasArgument)
    {
        // The pointer is either an object reference or the address of a value's storage, depending
        // on the parameter type. The same kind is used for both, so the caller must prepare the
        // right form.
        invocation.arguments.pointers[0] = argument;
        invocation.arguments.kinds[0] = ScriptingArguments::kObject;
        invocation.arguments.count = 1;
    }
    return invocation.Invoke(exception);
}

// The detail format receives the method name and then the parameter count. For a method Fire on a
// class Gun with two parameters and no argument, the second line reads "Calling function Fire with
// no parameters but the function requires 2."
void ReportCallFailure(const MonoBehaviour& behaviour, ScriptingMethodPtr method, const char* detailFormat,
                       int parameterCount)
{
    const char* name = GetScriptingMethodName(method);
    const core::string text = FormatString("Failed to call function %s of class %s\n", name,
                                           behaviour.GetScriptClassNameForMessages().c_str()) +
                              FormatString(detailFormat, name, parameterCount);
    ReportMessage(text.c_str(), 0, "", 0, kModeError, behaviour.GetInstanceID());
}

// Filter for cancelling delayed calls: the user data is the coroutine record waiting to continue,
// and the match data is the name StopCoroutineByName passed in. A call without a record never
// matches.
bool MatchCoroutineName(void* userData, void* matchData)
{
    return userData != nullptr &&
           CoroutineIsNamed(*static_cast<Coroutine*>(userData), static_cast<const char*>(matchData));
}

// The record's list successor, or null at the end of the list (the head is the front's predecessor).
Coroutine* NextInList(Coroutine& coroutine, const CoroutineListNode* head)
{
    // The links form a ring through the list head, so arriving back at the head means the end. The
    // cast adds no offset, so the links must sit at the very start of Coroutine.
    CoroutineListNode* next = coroutine.links.next;
    return next == head ? nullptr : reinterpret_cast<Coroutine*>(next);
}

// Finds the enumerator's own implementation of an interface method: virtual lookup on the object
// first, then the engine's method handle by class and name. Null means the object does not
// implement it with a callable body, and the coroutine cannot start.
ScriptingMethodPtr ResolveEnumeratorMethod(ScriptingObjectPtr enumerator, ScriptingMethodPtr interfaceMethod)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || interfaceMethod == nullptr || interfaceMethod->method == nullptr)
        return nullptr;
    const scripthost::HostMethod* resolved = scripthost::GetVirtualMethod(enumerator, interfaceMethod->method);
    if (resolved == nullptr || resolved->isAbstract)
        return nullptr;
    return manager->GetMethodLookup().FindMethod(resolved->klass, resolved->name.c_str(), kMethodFilterInstanceOnly);
}
} // namespace

// --- Engine messages -------------------------------------------------------------------------------------------

void HandleScriptMessage(Object* component, int messageID, MessageData& data)
{
    // The unchecked cast relies on this handler being registered under MonoBehaviour::kClassID.
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
    ScriptingObject* instance = behaviour.GetCachedScriptingObject();
    ScriptingMethodPtr method = behaviour.GetMethod(kMessageSlotBase + messageID);
    if (instance == nullptr || method == nullptr)
        return;
    // Disabled scripts still receive messages by default; only a message carrying the option is
    // withheld. Without message information the call goes ahead.
    const MessageIdentifier* message = GetMessageIdentifierCopy(messageID);
    if (!behaviour.GetEnabled() && message != nullptr &&
        (message->options & MessageIdentifier::kDontSendToDisabledScripts) != 0)
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = behaviour.GetInstanceID();
    switch (data.kind)
    {
    case kMessageParameterNone:
        break;
    case kMessageParameterInt:
        invocation.AddInt(static_cast<int32_t>(data.value));
        break;
    case kMessageParameterBool:
        invocation.AddBool(data.value != 0);
        break;
    case kMessageParameterFloat:
    {
        // The sender stores the float's bits in the low 32 bits of the value word.
        const uint32_t bits = static_cast<uint32_t>(static_cast<uintptr_t>(data.value));
        // Copying the bytes keeps the bit pattern: 0x3F800000 becomes 1.0. An ordinary cast would
        // convert the integer's numeric value instead.
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        invocation.AddFloat(value);
        break;
    }
    case kMessageParameterScriptObject:
    {
        ScriptingObjectPtr argument = data.scriptObject;
        if (argument != nullptr)
        {
            ScriptingClassPtr expected = GetScriptingMethodFirstParameterClass(method);
            ScriptingClassPtr actual = GetScriptingObjectClass(argument);
            // A mismatched object is reported and the call dropped, since invoking the method
            // would hand it an argument of the wrong type. A null argument has no class to compare
            // and is passed on.
            if (expected != nullptr && !ScriptingClassIsSubclassOf(actual, expected))
            {
                ReportMessage(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                           GetScriptingMethodName(method), GetScriptingClassName(expected),
                                           GetScriptingClassName(actual))
                                  .c_str(),
                              0, "", 0, kModeError, behaviour.GetInstanceID());
                return;
            }
        }
        invocation.AddObject(argument);
        break;
    }
    case kMessageParameterCollision:
    {
        // Each receiving behaviour gets its own Collision, made by the 3D physics module from the record.
        IPhysics* physics = GetIPhysics();
        ContactRecord* record = reinterpret_cast<ContactRecord*>(data.value);
        // Without the physics module or a record the script still gets an argument, but a null
        // one, so the argument count stays the same.
        invocation.AddObject(physics != nullptr && record != nullptr ? physics->CreateScriptCollision(*record)
                                                                     : nullptr);
        break;
    }
    case kMessageParameterCollision2D:
    {
        // Each receiving behaviour gets its own Collision2D, made by the 2D physics module.
        const Collision2DScriptObjectFactory factory = GetCollision2DScriptObjectFactory();
        invocation.AddObject(factory != nullptr ? factory(data) : nullptr);
        break;
    }
    default:
        // The remaining kinds carry an engine object pointer in the value word, which reaches the
        // script as its wrapper.
        invocation.AddObject(GetOrCreateScriptingObject(reinterpret_cast<Object*>(data.value)));
        break;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // A message method may return an enumerator, which then runs as a coroutine. The binding test
    // protects the use of behaviour, because the method may have destroyed its own component.
    if (exception == nullptr && result != nullptr && StillBound(instance))
        behaviour.StartCoroutineIfEnumerator(method, result);
}

// Leaves the enabled state out, so it can answer true for a message that HandleScriptMessage then
// withholds from a disabled script.
bool CanHandleScriptMessage(Object* component, int messageID, MessageData&)
{
    const MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kMessageSlotBase + messageID) != nullptr;
}

void RegisterMonoBehaviourMessageHandlers(MessageForwarders& forwarders)
{
    // The class ID is used as an index, so a table of exactly kClassID entries is still one too
    // short and grows to kClassID + 1.
    if (forwarders.size() <= static_cast<size_t>(MonoBehaviour::kClassID))
        forwarders.resize(MonoBehaviour::kClassID + 1);
    forwarders[MonoBehaviour::kClassID].RegisterAllMessagesHandler(&HandleScriptMessage, &CanHandleScriptMessage);
}

// --- Calls by name ---------------------------------------------------------------------------------------------

ScriptingMethodPtr MonoBehaviour::FindMethodInCache(const char* name) const
{
    // Gives null instead of failing when the component has no instance or cache yet, so callers
    // treat that like an unknown name.
    if (GetCachedScriptingObject() == nullptr || m_ScriptCache == nullptr || name == nullptr)
        return nullptr;
    return m_ScriptCache->FindMethodByName(name);
}

// Calls a method taking zero or one parameter with a loosely typed argument. A null result is
// ambiguous: the method may have returned null, thrown, or not been called, so callers that care
// must look at the exception slot.
ScriptingObjectPtr MonoBehaviour::CallMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                         ScriptingExceptionPtr* exception)
{
    // Cleared first so that the early returns do not leave an old exception behind for the caller
    // to act on.
    if (exception != nullptr)
        *exception = nullptr;
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr || method == nullptr || method->method == nullptr)
        return nullptr;
    const int parameterCount = method->method->GetParameterCount();
    // A method without parameters is called even if an argument was supplied; the argument is
    // dropped.
    if (parameterCount == 0)
    {
        if (!IsThreadAttached())
            return nullptr;
        return InvokeWithPointer(method, instance, nullptr, false, GetInstanceID(), exception);
    }
    if (parameterCount == 1 && argument != nullptr)
    {
        const scripthost::HostType& declared = method->method->parameters[0];
        ScriptingClassPtr actual = GetScriptingObjectClass(argument);
        void* pass = nullptr;
        bool match = false;
        // Declared outside the branches because pass may point into it until the invocation
        // returns.
        ConvertedValue converted{};
        if (IsPrimitiveCode(declared.code))
        {
            const scripthost::TypeCode actualCode = actual != nullptr ? actual->primitiveCode : scripthost::kTypeClass;
            if (actualCode == declared.code)
            {
                // With equal codes the method reads the value straight from the box. Otherwise a
                // conversion is tried: a boxed double 2.9 for an int32 parameter is stored as 2 in
                // converted, and pass points there.
                pass = scripthost::Unbox(argument);
                match = true;
            }
            else if (actual != nullptr && actual->IsValueType() &&
                     ConvertPrimitive(actualCode, scripthost::Unbox(argument), declared.code, converted))
            {
                pass = &converted;
                match = true;
            }
        }
        else if (declared.code == scripthost::kTypeString)
        {
            // Strings need the exact class, and an object parameter below accepts anything. Value
            // types must match exactly because their unboxed bytes are read as the declared type,
            // whereas class parameters also accept derived classes.
            match = actual == &scripthost::ClassOf<scripthost::ManagedString>();
            pass = argument;
        }
        else if (declared.code == scripthost::kTypeObject)
        {
            match = true;
            pass = argument;
        }
        else if (declared.code == scripthost::kTypeValueType)
        {
            match = actual == declared.klass;
            pass = match ? scripthost::Unbox(argument) : nullptr;
        }
        else if (declared.code == scripthost::kTypeClass)
        {
            match = actual != nullptr && declared.klass != nullptr && actual->IsSubclassOf(declared.klass, false);
            pass = argument;
        }

        if (!IsThreadAttached())
            return nullptr;
        if (match)
            return InvokeWithPointer(method, instance, pass, true, GetInstanceID(), exception);

        // No direct match: the script side's reflection picks the overload by the argument's runtime type.
        const ScriptCoreClassTable* core = CoreClasses();
        if (core == nullptr || core->setupCoroutine_InvokeMember == nullptr)
            return nullptr;
        ScriptingInvocation invoke(core->setupCoroutine_InvokeMember);
        invoke.logContext = GetInstanceID();
        invoke.logException = false;
        invoke.AddObject(instance);
        invoke.AddString(GetScriptingMethodName(method));
        invoke.AddObject(argument);
        return invoke.Invoke(exception);
    }
    // Reached when a one-parameter method got a null argument, or when the method needs two or
    // more. A null argument therefore counts as no argument and is never passed on as null. With a
    // count of 2 and an argument present, the message says 1 parameter was given but 2 are
    // required.
    if (parameterCount == 1)
        ReportCallFailure(*this, method, "Calling function %s with no parameters but the function requires %d.",
                          parameterCount);
    else if (argument != nullptr)
        ReportCallFailure(*this, method, "Calling function %s with 1 parameter but the function requires %d.",
                          parameterCount);
    else
        ReportCallFailure(*this, method, "Calling function %s with no parameters but the function requires %d.",
                          parameterCount);
    return nullptr;
}

// Returns a coroutine only when the method produced an enumerator that is still running after its
// first step. An ordinary method, an exception and a destroyed component all give null.
Coroutine* MonoBehaviour::CallMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        // The ID comes from the script wrapper, which can still be read if the method destroyed
        // the component before throwing.
        LogScriptException(exception, instance != nullptr ? instance->m_InstanceID : 0, "");
        return nullptr;
    }
    if (result == nullptr || !StillBound(instance))
        return nullptr;
    return StartCoroutineIfEnumerator(method, result);
}

// True means that a method of that name without parameters was found, not that it ran or
// succeeded: a refusal by Check or an exception still returns true.
bool MonoBehaviour::CallMethodByNameWithoutArguments(const char* name)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = GetScriptingClass();
    if (instance == nullptr || manager == nullptr || klass == nullptr || name == nullptr)
        return false;
    ScriptingMethodPtr method = manager->GetMethodLookup().FindMethod(klass, name, kMethodFilterNoParameters);
    if (method == nullptr)
        return false;
    ScriptingInvocationNoArgs invocation(method);
    // Static methods are accepted too and are invoked without a target object.
    invocation.object = method->isInstance ? instance : nullptr;
    invocation.logContext = instance->m_InstanceID;
    if (invocation.Check())
        invocation.Invoke(nullptr);
    return true;
}

// --- Coroutines ------------------------------------------------------------------------------------------------

Coroutine* MonoBehaviour::StartCoroutineIfEnumerator(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    const ScriptCoreClassTable* core = CoreClasses();
    // The decision rests on the declared return type, compared for equality. A method declared to
    // return object, or a concrete enumerator class, does not start a coroutine even if the value
    // it returns is an enumerator.
    if (core == nullptr || core->iEnumerator == nullptr || result == nullptr ||
        GetScriptingMethodReturnClass(method) != core->iEnumerator)
        return nullptr;
    return StartCoroutineFromEnumerator(result, method);
}

// Starts the enumerator at once, so script code up to the first yield runs before this returns.
// The producer only names the coroutine and may be null.
Coroutine* MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr producer)
{
    const ScriptCoreClassTable* core = CoreClasses();
    ScriptingMethodPtr moveNext = core != nullptr && enumerator != nullptr
                                      ? ResolveEnumeratorMethod(enumerator, core->iEnumerator_MoveNext)
                                      : nullptr;
    ScriptingMethodPtr current = core != nullptr && enumerator != nullptr
                                     ? ResolveEnumeratorMethod(enumerator, core->iEnumerator_Current)
                                     : nullptr;
    // Both methods are needed, one to advance and one to read the yielded value, so nothing is
    // created if either is missing.
    if (moveNext == nullptr || current == nullptr)
    {
        if (producer != nullptr)
            ReportMessage(FormatString("Coroutine '%s' couldn't be started!", GetScriptingMethodName(producer)).c_str(),
                          0, "", 0, kModeLog, GetInstanceID());
        else
            ReportMessage("Coroutine couldn't be started!", 0, "", 0, kModeLog, GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = CreateCoroutine(enumerator, producer, this);
    SetMoveNextMethod(*coroutine, moveNext);
    SetCurrentMethod(*coroutine, current);
    // Linked before the first run, so a script that stops its coroutines during that run finds
    // this one in the list.
    m_Coroutines.PushBack(*coroutine);
    CoroutineRun(coroutine);
    // Read while this function still holds its own reference. If the coroutine finished in its
    // first run, the count is 1, the release frees the record and null is returned. If something
    // waits to continue it, the count is at least 2 and the record outlives the release.
    const int32_t count = coroutine->refCount;
    CoroutineRelease(coroutine);
    return count < 2 ? nullptr : coroutine;
}

ScriptingObjectPtr MakeCoroutineScriptObject(Coroutine* coroutine)
{
    // A coroutine that ended during its first run arrives as null, so the script gets null rather
    // than an object for a finished record.
    if (coroutine == nullptr)
        return nullptr;
    const ScriptCoreClassTable* core = CoreClasses();
    if (core == nullptr || core->coroutine == nullptr)
        return nullptr;
    ScriptCoroutineObject* object = dynamic_cast<ScriptCoroutineObject*>(NewScriptingObject(core->coroutine));
    if (object == nullptr)
        return nullptr;
    // Marked only once the object exists, so a failed creation leaves the record unchanged.
    coroutine->hasScriptObject = 1;
    object->m_Ptr = coroutine;
    return object;
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineAuto(ScriptingObjectPtr enumerator)
{
    if (!IsGameObjectActive(*this))
    {
        ReportMessage(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName())
                .c_str(),
            0, "", 0, kModeError, GetInstanceID());
        return nullptr;
    }
    // No producer method is known here, so a failed start is reported without a name.
    return MakeCoroutineScriptObject(StartCoroutineFromEnumerator(enumerator, nullptr));
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    // Replaces a null name so that the messages and the lookup below receive a real string.
    const char* text = name != nullptr ? name : "";
    if (!IsGameObjectActive(*this))
    {
        ReportMessage(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                   text, GetName())
                          .c_str(),
                      0, "", 0, kModeError, GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethodInCache(text);
    if (method == nullptr)
    {
        ReportMessage(FormatString("Coroutine '%s' couldn't be started!", text).c_str(), 0, "", 0, kModeError,
                      GetInstanceID());
        return nullptr;
    }
    // Null is not proof of failure: a plain method, or a coroutine that finished in its first run,
    // gives null as well.
    return CallMethodOrCoroutine(method, argument);
}

void MonoBehaviour::RemoveCoroutine(Coroutine& coroutine)
{
    // Taken first because the behaviour link is cleared below and the record itself may be freed
    // before the target is needed.
    Object* target = coroutine.behaviour != nullptr ? coroutine.behaviour->GetCoroutineTarget() : nullptr;
    coroutine.RemoveFromList();
    coroutine.behaviour = nullptr;
    if (Coroutine* awaited = coroutine.awaitedCoroutine)
    {
        // Cuts the link from the awaited coroutine back to this one, so finishing it does not
        // resume a stopped coroutine. Both sides are cleared before the release, which may free
        // this record.
        awaited->waiter = nullptr;
        coroutine.awaitedCoroutine = nullptr;
        // The reference the waiting held; may free the record.
        CoroutineRelease(&coroutine);
    }
    else
    {
        // Takes the callback off an awaited operation, dropping the reference it held (may free the record).
        CoroutineStopWaitingForOperation(coroutine);
        // A wait for a download holds the last reference of a stopped coroutine: it goes with the wait (only
        // the address is compared, so a record freed above is never read).
        if (target != nullptr && target->GetInstanceID() != 0)
            CancelWWWDoneWaits(target, &coroutine);
    }
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    if (name == nullptr)
        return;
    // Cancels pending continuations of that name first, so a coroutine waiting on a delay is not
    // resumed after it has been stopped.
    if (GetInstanceID() != 0)
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCalls(this, &ContinueCoroutine, &MatchCoroutineName, const_cast<char*>(name));
    Coroutine* coroutine = m_Coroutines.Front();
    if (coroutine == nullptr)
        return;
    // The front's predecessor is the list head, because the list is a ring; NextInList uses it to
    // recognise the end.
    const CoroutineListNode* head = coroutine->links.previous;
    for (; coroutine != nullptr; coroutine = NextInList(*coroutine, head))
    {
        if (CoroutineIsNamed(*coroutine, name))
        {
            RemoveCoroutine(*coroutine);
            // Leaves right after the removal, because the record may have been freed and its link
            // to the next one must not be read.
            return;
        }
    }
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.IsEmpty())
        return;
    // A component being destroyed has lost its instance ID already: its pending calls can no longer be
    // found by ID, and the delayed-call manager drops them (with their clean-up) when their target is gone.
    if (GetInstanceID() != 0)
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCalls(this, &ContinueCoroutine);
    // Takes the front anew each time instead of following links, since RemoveCoroutine may free
    // the record. It also unlinks the record, so the list shrinks on each pass and the loop ends.
    while (Coroutine* coroutine = m_Coroutines.Front())
        RemoveCoroutine(*coroutine);
}
