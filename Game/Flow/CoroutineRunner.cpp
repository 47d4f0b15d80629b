/*
 * Runs a function after a delay by way of a coroutine on a shared host object. CallAfter fetches
 * or makes the host, fills a body and starts it; the body's Step first yields the wait, then
 * invokes the action.
 */
#include "Game/Flow/CoroutineRunner.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <utility>

CoroutineRunner* CoroutineRunner::s_Instance = nullptr;

CoroutineRunner* CoroutineRunner::get_Instance()
{
    // The pointer can outlive the engine object, so it is also compared through the engine's own
    // equality. A stale one is dropped and a new host made.
    if (s_Instance != nullptr && !ZorvaEngine::Object::op_Equality(s_Instance, nullptr))
        return s_Instance;
    s_Instance = nullptr;
    ZorvaEngine::GameObject* host =
        ZorvaEngine::GameObject::Create(flowtext::Str(GameConstants::kCoroutineRunnerObjectName));
    if (host == nullptr)
        return nullptr;
    host->set_hideFlags(GameConstants::kCoroutineRunnerHideFlags);
    s_Instance = host->AddComponent<CoroutineRunner>();
    return s_Instance;
}

void CoroutineRunner::CallAfter(Action action, float delay)
{
    // Without a host the call is dropped and the action does not run.
    CoroutineRunner* runner = get_Instance();
    if (runner == nullptr)
        return;
    auto* body = scripthost::Heap::New<CoroutineRunnerCallAfter>(&scripthost::ClassOf<CoroutineRunnerCallAfter>());
    // Keeps the new body rooted for the collector until StartCoroutine has returned.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->action = std::move(action);
    body->delay = delay;
    runner->StartCoroutine(body);
}

void CoroutineRunner::DeclareScriptMembers(scripthost::ClassBuilder<CoroutineRunner>& c)
{
    c.Field<&CoroutineRunner::s_Instance>("Instance", scripthost::kFieldPrivate);
}

int32_t CoroutineRunnerCallAfter::Step(int32_t from)
{
    switch (from)
    {
    case 0:
        // The returned 1 is the case to resume at once the wait is over.
        current = ZorvaEngine::WaitForSeconds::Create(delay);
        return 1;
    case 1:
        if (action)
            action();
        return kFinished;
    default:
        return kFinished;
    }
}

void CoroutineRunnerCallAfter::DeclareScriptMembers(scripthost::ClassBuilder<CoroutineRunnerCallAfter>& c)
{
    c.Field<&CoroutineRunnerCallAfter::delay>("delay", scripthost::kFieldPrivate);
}
