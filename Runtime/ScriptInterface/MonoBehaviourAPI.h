#pragma once
// ZorvaEngine.MonoBehaviour, the script base class of behaviour scripts, and ZorvaEngine.Coroutine, the
// script object of a started coroutine. A behaviour script is a C++ class deriving from
// ZorvaEngine::MonoBehaviour, registered in a behaviour module; its script object is the script instance of
// a MonoBehaviour engine component (class 114). The members schedule the behaviour's own methods by name
// (timed invocations, coroutines) through the internal calls of MonoBehaviourBindings.h.

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace ZorvaEngine
{
// A started coroutine. Its only field is the coroutine record (ScriptCoroutineObject's layout); the
// finaliser ends the script object's hold on the record.
class Coroutine : public ScriptCoroutineObject
{
    ZORVA_SCRIPT_CLASS(Coroutine, scripthost::ManagedObject, "ZorvaEngine", "Coroutine")
  public:
    void Finalize();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Coroutine>& c);
};

class MonoBehaviour : public Behaviour
{
    ZORVA_SCRIPT_CLASS(MonoBehaviour, Behaviour, "ZorvaEngine", "MonoBehaviour")
  public:
    void Construct();

    // Calls the parameterless method of that name after `time` seconds of game time (0: at the next
    // delayed-call pass).
    void Invoke(ManagedString* methodName, float time);
    // The same, then every repeatRate seconds; a rate that is neither 0 nor above 0.00001 raises
    // ZorvaException "Invoke repeat rate has to be larger than 0.00001F)".
    void InvokeRepeating(ManagedString* methodName, float time, float repeatRate);
    // Removes every pending invocation of exactly that name.
    void CancelInvoke(ManagedString* methodName);

    Coroutine* StartCoroutine(ManagedObject* routine);
    Coroutine* StartCoroutine_Auto(ManagedObject* routine);
    Coroutine* StartCoroutine(ManagedString* methodName);
    Coroutine* StartCoroutine(ManagedString* methodName, ManagedObject* value);
    void StopCoroutine(ManagedString* methodName);
    void StopAllCoroutines();

    static void DeclareScriptMembers(scripthost::ClassBuilder<MonoBehaviour>& c);
};
} // namespace ZorvaEngine
