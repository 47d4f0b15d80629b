#include "Game/Plugins/PluginCoroutine.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"

bool PluginCoroutine::MoveNext()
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

void PluginCoroutine::Reset()
{
    scripthost::RaiseNew<scripthost::NotSupportedException>("");
}

void PluginCoroutine::DeclareScriptMembers(scripthost::ClassBuilder<PluginCoroutine>& c)
{
    using P = PluginCoroutine;
    c.Implements<scripthost::corlib::IEnumerator>()
        .Implements<scripthost::corlib::IDisposable>()
        .Field<&P::state>("state", scripthost::kFieldPrivate)
        .Field<&P::current>("current", scripthost::kFieldPrivate)
        .Method<&P::MoveNext>("MoveNext")
        .Method<&P::get_Current>("get_Current")
        .Method<&P::Reset>("Reset")
        .Method<&P::Dispose>("Dispose");
}

void PluginRequestCoroutine::Dispose()
{
    if (request != nullptr)
        request->Dispose();
    request = nullptr;
    PluginCoroutine::Dispose();
}

void PluginRequestCoroutine::DeclareScriptMembers(scripthost::ClassBuilder<PluginRequestCoroutine>& c)
{
    c.Field<&PluginRequestCoroutine::request>("request");
}
