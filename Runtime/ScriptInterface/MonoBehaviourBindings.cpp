/*
 * Carries the timed invocations and coroutines of behaviour scripts to the engine. Invoke and
 * InvokeRepeating meet in ScheduleInvoke, which queues InvokeCallback with a private copy of the
 * method name; when the call falls due, the callback runs the method of that name. Cancelling
 * finds entries by the same behaviour, callback and name. The coroutine natives check their
 * receiver and hand over to the behaviour, and a coroutine's script object gives up its record
 * through the release native.
 */
#include "Runtime/ScriptInterface/MonoBehaviourBindings.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>
#include <cstring>

namespace ZorvaEngine
{
namespace
{
// The method name a delayed call owns: a zero-terminated UTF-8 copy.
char* CopyName(const core::string& name)
{
    // The extra byte holds the terminator: "Fire" has size 4 and takes 5 bytes, all copied by the
    // memcpy below.
    char* copy = static_cast<char*>(AllocateWithLabel(name.size() + 1, kMemString, 1, "", 0));
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

// Handed to the delayed-call manager along with the copy from CopyName. The label has to be the
// one used for the allocation there.
void FreeName(void* userData)
{
    FreeWithLabel(userData, kMemString);
}

// The match is exact and case-sensitive: cancelling "Fire" leaves "FireOnce" and "fire" pending.
bool SameName(void* entryName, void* wantedName)
{
    return std::strcmp(static_cast<const char*>(entryName), static_cast<const char*>(wantedName)) == 0;
}

::MonoBehaviour& Behaviour(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::MonoBehaviour>(self);
}

// The receiver of the coroutine starts: missing raises the empty null-reference error, anything that is no
// behaviour the argument error.
::MonoBehaviour& CoroutineReceiver(ScriptingObjectPtr self)
{
    ::Object& object = *ScriptingObjectToObjectOrRaise<::Object>(self);
    if (object.GetInstanceID() == 0 || !object.IsDerivedFrom(::MonoBehaviour::kClassID))
        RaiseArgumentException("%s", kCoroutineReceiverMessage);
    // The unchecked cast is valid only because the class test above has passed.
    return static_cast<::MonoBehaviour&>(object);
}
} // namespace

// The order of the checks shows: a null name returns before the rate is looked at, so a null name
// with a bad rate raises nothing.
void ScheduleInvoke(::MonoBehaviour* behaviour, ScriptingStringPtr name, float time, float repeatRate)
{
    // A null name has no text to look up: nothing is scheduled.
    if (name == nullptr)
        return;
    // Rates of 0 (run once) and 0.5 pass; -1 raises. The condition is written as a negated "is
    // valid" test so that NaN, which fails both comparisons, raises as well.
    if (!(repeatRate > kMinimumInvokeRepeatRate || repeatRate == 0.0f))
        RaiseZorvaException("%s", kInvokeRepeatRateMessage);
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    // The name is copied last, after every early exit, so none of them leaves a copy behind. The
    // std string is a temporary that ends with this statement, so the entry needs its own copy,
    // with FreeName to release it.
    manager->ScheduleCall(&InvokeCallback, behaviour, time, CopyName(MakeStdStringFromScriptingString(name)),
                          repeatRate, &FreeName, kInvokeDelayedCallMode);
}

// Its address also serves as a key: CancelInvokeByName passes it to pick out invocations among the
// delayed calls of a behaviour.
void InvokeCallback(::Object* target, void* userData)
{
    ::MonoBehaviour* behaviour = dynamic_cast<::MonoBehaviour*>(target);
    // By the time the call falls due the behaviour may have no script instance left; the
    // invocation is then dropped quietly.
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return;
    behaviour->CallMethodByNameWithoutArguments(static_cast<const char*>(userData));
}

void CancelInvokeByName(::MonoBehaviour* behaviour, ScriptingStringPtr name)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (name == nullptr || manager == nullptr)
        return;
    core::string wanted = MakeStdStringFromScriptingString(name);
    // The callback narrows the search to invocations, so other delayed calls on this behaviour
    // stay queued. wanted lives to the end of the function, which keeps the text valid during the
    // search.
    manager->CancelCalls(behaviour, &InvokeCallback, &SameName, wanted.data());
}

// Empty, yet registered below so that the constructor's name has a native behind it.
void MonoBehaviour_CUSTOM_Ctor(ScriptingObjectPtr) {}

void MonoBehaviour_CUSTOM_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    ScheduleInvoke(&Behaviour(self), methodName, time, 0.0f);
}

void MonoBehaviour_CUSTOM_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time,
                                          float repeatRate)
{
    // A rate of 0 is accepted and schedules the same single call as Invoke.
    ScheduleInvoke(&Behaviour(self), methodName, time, repeatRate);
}

void MonoBehaviour_CUSTOM_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    CancelInvokeByName(&Behaviour(self), methodName);
}

ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // Checked before the receiver, so a null routine is reported first when both are bad.
    ScriptingNullCheck(routine);
    return CoroutineReceiver(self).StartCoroutineAuto(routine);
}

ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                       ScriptingObjectPtr value)
{
    ScriptingNullCheck(methodName);
    ::MonoBehaviour& behaviour = CoroutineReceiver(self);
    // Held in a local so that the pointer from c_str stays valid throughout the start.
    const core::string name = MakeStdStringFromScriptingString(methodName);
    // The start by name yields a coroutine record that still has to be wrapped, whereas
    // StartCoroutineAuto above returns the script object itself.
    return MakeCoroutineScriptObject(behaviour.StartCoroutineByName(name.c_str(), value));
}

void MonoBehaviour_CUSTOM_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    ::MonoBehaviour& behaviour = Behaviour(self);
    behaviour.StopCoroutineByName(MakeStdStringFromScriptingString(methodName).c_str());
}

void MonoBehaviour_CUSTOM_StopAllCoroutines(ScriptingObjectPtr self)
{
    Behaviour(self).StopAllCoroutines();
}

void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectPtr self)
{
    ScriptCoroutineObject* object = dynamic_cast<ScriptCoroutineObject*>(self);
    if (object == nullptr || object->m_Ptr == nullptr)
        return;
    ::Coroutine* record = object->m_Ptr;
    // Cleared before the release, so a second call finds null and returns early, and the script
    // object's hold is given up only once.
    object->m_Ptr = nullptr;
    ReleaseScriptCoroutine(record);
}

void RegisterMonoBehaviourInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::.ctor", &MonoBehaviour_CUSTOM_Ctor);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::Invoke", &MonoBehaviour_CUSTOM_Invoke);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::InvokeRepeating", &MonoBehaviour_CUSTOM_InvokeRepeating);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::CancelInvoke", &MonoBehaviour_CUSTOM_CancelInvoke);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::StartCoroutine_Auto",
                                 &MonoBehaviour_CUSTOM_StartCoroutine_Auto);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::StartCoroutine", &MonoBehaviour_CUSTOM_StartCoroutine);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::StopCoroutine", &MonoBehaviour_CUSTOM_StopCoroutine);
    RegisterInternalCallFunction("ZorvaEngine.MonoBehaviour::StopAllCoroutines",
                                 &MonoBehaviour_CUSTOM_StopAllCoroutines);
}

void RegisterCoroutineInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Coroutine::ReleaseCoroutine", &Coroutine_CUSTOM_ReleaseCoroutine);
}
} // namespace ZorvaEngine
