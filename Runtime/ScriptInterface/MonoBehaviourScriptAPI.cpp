// The script side of ZorvaEngine.MonoBehaviour and ZorvaEngine.Coroutine: bodies that forward to the
// internal calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;

// Each signature has to mirror the native registered under the same string, receiver first.
// s_Invoke's (Ref, Str, float), for example, lines up with MonoBehaviour_CUSTOM_Invoke(self,
// methodName, time), so a parameter changed on one side must change on the other.
const InternalCallSite<void(Ref)> s_Ctor("ZorvaEngine.MonoBehaviour::.ctor");
const InternalCallSite<void(Ref, Str, float)> s_Invoke("ZorvaEngine.MonoBehaviour::Invoke");
const InternalCallSite<void(Ref, Str, float, float)> s_InvokeRepeating("ZorvaEngine.MonoBehaviour::InvokeRepeating");
const InternalCallSite<void(Ref, Str)> s_CancelInvoke("ZorvaEngine.MonoBehaviour::CancelInvoke");
const InternalCallSite<Ref(Ref, Ref)> s_StartCoroutineAuto("ZorvaEngine.MonoBehaviour::StartCoroutine_Auto");
const InternalCallSite<Ref(Ref, Str, Ref)> s_StartCoroutine("ZorvaEngine.MonoBehaviour::StartCoroutine");
const InternalCallSite<void(Ref, Str)> s_StopCoroutine("ZorvaEngine.MonoBehaviour::StopCoroutine");
const InternalCallSite<void(Ref)> s_StopAllCoroutines("ZorvaEngine.MonoBehaviour::StopAllCoroutines");
const InternalCallSite<void(Ref)> s_ReleaseCoroutine("ZorvaEngine.Coroutine::ReleaseCoroutine");
} // namespace

void Coroutine::Finalize()
{
    // The wrapper itself is passed, not its record pointer, so finding the record is left to the
    // native.
    s_ReleaseCoroutine(this);
}

void Coroutine::DeclareScriptMembers(scripthost::ClassBuilder<Coroutine>& c)
{
    // The record pointer (the object's only field) is engine data: it is not declared as a script field, so
    // neither the collector nor the serializer reads it.
    c.Finalizer<&Coroutine::Finalize>();
}

void MonoBehaviour::Construct()
{
    s_Ctor(this);
}

void MonoBehaviour::Invoke(ManagedString* methodName, float time)
{
    s_Invoke(this, methodName, time);
}

void MonoBehaviour::InvokeRepeating(ManagedString* methodName, float time, float repeatRate)
{
    // The rate goes down unchecked. The limit belongs to the natives' side: it must exceed
    // kMinimumInvokeRepeatRate or be exactly 0, so 0.5 and 0 qualify while 0.000005 does not.
    s_InvokeRepeating(this, methodName, time, repeatRate);
}

void MonoBehaviour::CancelInvoke(ManagedString* methodName)
{
    s_CancelInvoke(this, methodName);
}

Coroutine* MonoBehaviour::StartCoroutine(ManagedObject* routine)
{
    return StartCoroutine_Auto(routine);
}

Coroutine* MonoBehaviour::StartCoroutine_Auto(ManagedObject* routine)
{
    // The call returns a plain object reference. The cast yields null both for a null result and
    // for an object of another class, so callers must be ready for null.
    return dynamic_cast<Coroutine*>(s_StartCoroutineAuto(this, routine));
}

Coroutine* MonoBehaviour::StartCoroutine(ManagedString* methodName)
{
    // Starting by name without an argument is the same native call with a null value, so both
    // named forms share one path. The routine overload goes through StartCoroutine_Auto instead.
    return StartCoroutine(methodName, nullptr);
}

Coroutine* MonoBehaviour::StartCoroutine(ManagedString* methodName, ManagedObject* value)
{
    return dynamic_cast<Coroutine*>(s_StartCoroutine(this, methodName, value));
}

void MonoBehaviour::StopCoroutine(ManagedString* methodName)
{
    s_StopCoroutine(this, methodName);
}

void MonoBehaviour::StopAllCoroutines()
{
    s_StopAllCoroutines(this);
}

void MonoBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<MonoBehaviour>& c)
{
    using M = MonoBehaviour;
    // StartCoroutine has three overloads under one script name, and the casts pick which one each
    // entry binds, because the bare member address would be ambiguous. A new overload needs its
    // own cast entry here.
    c.Method<&M::Invoke>("Invoke")
        .Method<&M::InvokeRepeating>("InvokeRepeating")
        .Method<&M::CancelInvoke>("CancelInvoke")
        .Method<static_cast<Coroutine* (M::*)(ManagedObject*)>(&M::StartCoroutine)>("StartCoroutine")
        .Method<&M::StartCoroutine_Auto>("StartCoroutine_Auto")
        .Method<static_cast<Coroutine* (M::*)(ManagedString*)>(&M::StartCoroutine)>("StartCoroutine")
        .Method<static_cast<Coroutine* (M::*)(ManagedString*, ManagedObject*)>(&M::StartCoroutine)>("StartCoroutine")
        .Method<&M::StopCoroutine>("StopCoroutine")
        .Method<&M::StopAllCoroutines>("StopAllCoroutines");
}
} // namespace ZorvaEngine
