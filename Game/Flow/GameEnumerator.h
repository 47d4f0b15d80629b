#pragma once
// GameEnumerator: the base of the game's coroutine bodies. Each body is an enumerator object made by one
// call of its owner's method, holding copies of the arguments and every local that lives across a
// suspension. `state` is the resume point: 0 before the first step, 1..n after the n-th suspension, -1 when
// finished.
//
// The rules every body shares: resuming a finished enumerator does nothing and answers false; MoveNext sets
// the state to -1 before it runs the step and stores the new state only when the step suspends again, so an
// exception raised in a step (caught and logged by the invocation that resumed it) finishes the coroutine;
// Reset is not supported and raises; Dispose finishes it (bodies that hold something override it to let go).

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

class GameEnumerator : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GameEnumerator, scripthost::ManagedObject, "", "GameEnumerator")
  public:
    static constexpr int32_t kFinished = -1;

    bool MoveNext();
    scripthost::ManagedObject* get_Current() { return current; }
    // Raises System.NotSupportedException.
    void Reset();
    virtual void Dispose() { state = kFinished; }

    int32_t GetState() const { return state; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameEnumerator>& c);

  protected:
    // Runs the body from resume point `from` up to its next suspension: sets `current` to the yielded value
    // and answers the resume point after it, or kFinished when the body ends.
    virtual int32_t Step(int32_t from) = 0;

    int32_t state = 0;
    scripthost::ManagedObject* current = nullptr;
};

void DeclareGameEnumeratorScriptClasses(scripthost::ModuleBuilder& m);
