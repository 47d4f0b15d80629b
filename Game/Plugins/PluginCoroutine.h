#pragma once
// PluginCoroutine: the base of the game's and the plugin bridges' coroutine bodies (an enumerator object made
// by one call of its owner's method, holding the arguments and the locals that live across a suspension). `state` is
// the resume point: 0 before the first step, 1..n after the n-th suspension, -1 when finished. MoveNext marks the body
// finished before a step runs and stores the new point only when the step suspends, so an exception raised in a step
// (caught and logged by the invocation that resumed it) ends it; resuming a finished body answers false; Reset raises
// System.NotSupportedException; Dispose finishes it (bodies that hold something let go of it there).

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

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

// A body that waits on one web request: Dispose (at its end, or when it is stopped) releases the request.
class PluginRequestCoroutine : public PluginCoroutine
{
    ZORVA_SCRIPT_CLASS(PluginRequestCoroutine, PluginCoroutine, "", "PluginRequestCoroutine")
  public:
    ZorvaEngine::WWW* request = nullptr;
    void Dispose() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PluginRequestCoroutine>& c);
};
