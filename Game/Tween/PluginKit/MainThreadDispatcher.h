#pragma once
// MainThreadDispatcher: the plugin kit's main-thread work queue. Any thread may enqueue an action; the
// behaviour's Update runs the actions queued so far on the main thread, in enqueue order and outside the
// lock, so an action may enqueue more work (which runs in a later update). The pending list's lock is the
// only shared state.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <functional>
#include <mutex>
#include <vector>

class MainThreadDispatcher : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MainThreadDispatcher, ZorvaEngine::MonoBehaviour, "", "MainThreadDispatcher")
  public:
    using Action = std::function<void()>;

    // From any thread: appends the action under the pending lock.
    void Enqueue(Action action);
    // Moves the pending actions to the running list under the lock, then runs them outside it.
    void Update();
    // The idle check: under the pending lock, disables the behaviour (which stops its Update) when nothing is
    // pending. Nothing enables it again, so it is carried by the application's quit, after which no work is
    // queued, rather than by a per-frame callback.
    void DisableWhenIdle();
    void OnApplicationQuit() { DisableWhenIdle(); }

    size_t GetPendingCount();

    static void DeclareScriptMembers(scripthost::ClassBuilder<MainThreadDispatcher>& c);

  private:
    std::mutex m_PendingLock;
    std::vector<Action> m_Pending;
    std::vector<Action> m_Running; // Update's own, never touched under the lock
};
