#pragma once
// PluginCoroutine: the base of the plugin bridges' coroutine bodies (an enumerator object holding the
// arguments and the locals that live across a suspension). `state` is the resume point: 0 before the first
// step, 1..n after the n-th suspension, -1 when finished. MoveNext marks the body finished before a step
// runs and stores the new point only when the step suspends, so an exception raised in a step ends it;
// Reset raises System.NotSupportedException.

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

class PluginCoroutine : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PluginCoroutine, scripthost::ManagedObject, "", "PluginCoroutine")
  public:
    static constexpr int32_t kFinished = -1;

    bool MoveNext();
    scripthost::ManagedObject* get_Current() { return current; }
    void Reset();
    virtual void Dispose() { state = kFinished; }
    int32_t GetState() const { return state; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<PluginCoroutine>& c);

  protected:
    // Runs from resume point `from` to the next suspension: sets `current` and answers the next resume point,
    // or kFinished when the body ends.
    virtual int32_t Step(int32_t from) = 0;

    int32_t state = 0;
    scripthost::ManagedObject* current = nullptr;
};
