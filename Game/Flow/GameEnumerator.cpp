#include "Game/Flow/GameEnumerator.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"

bool GameEnumerator::MoveNext()
{
    if (state == kFinished)
        return false;
    const int32_t from = state;
    state = kFinished;
    const int32_t next = Step(from);
    if (next == kFinished)
        return false;
    state = next;
    return true;
}

void GameEnumerator::Reset()
{
    scripthost::RaiseNew<scripthost::NotSupportedException>("");
}

void GameEnumerator::DeclareScriptMembers(scripthost::ClassBuilder<GameEnumerator>& c)
{
    c.Implements<scripthost::corlib::IEnumerator>()
        .Implements<scripthost::corlib::IDisposable>()
        .Field<&GameEnumerator::state>("state", scripthost::kFieldPrivate)
        .Field<&GameEnumerator::current>("current", scripthost::kFieldPrivate)
        .Method<&GameEnumerator::MoveNext>("MoveNext")
        .Method<&GameEnumerator::get_Current>("get_Current")
        .Method<&GameEnumerator::Reset>("Reset")
        .Method<&GameEnumerator::Dispose>("Dispose");
}

void DeclareGameEnumeratorScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GameEnumerator>();
}
