#pragma once
// CoroutineRunner: a behaviour on a hidden game object that hosts coroutines for code that has no behaviour
// of its own, and CallAfter, its delayed call. The host object is made on first use (hide flags 13) and
// made again when it has been destroyed.

#include "Game/Flow/GameEnumerator.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <functional>

class CoroutineRunner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CoroutineRunner, ZorvaEngine::MonoBehaviour, "", "CoroutineRunner")
  public:
    using Action = std::function<void()>;

    // The live runner, made on first use.
    static CoroutineRunner* get_Instance();
    // Waits `delay` scaled seconds, then calls `action` once (at the earliest on a later coroutine step, even
    // for a delay of 0).
    static void CallAfter(Action action, float delay);
    // Forgets the host (tests between players).
    static void ResetForTests() { s_Instance = nullptr; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<CoroutineRunner>& c);

  private:
    static CoroutineRunner* s_Instance;
};

// The delayed call's body: yields a wait of `delay` seconds, then invokes the action once.
class CoroutineRunnerCallAfter : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(CoroutineRunnerCallAfter, GameEnumerator, "", "CoroutineRunner/<CallAfter>c__Iterator0")
  public:
    CoroutineRunner::Action action;
    float delay = 0.0f;

    static void DeclareScriptMembers(scripthost::ClassBuilder<CoroutineRunnerCallAfter>& c);

  protected:
    int32_t Step(int32_t from) override;
};
