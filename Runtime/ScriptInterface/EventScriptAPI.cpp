// The script side of ZorvaEngine.Event that the engine declares: construction and finalisation over the
// internal calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/EventAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;

const InternalCallSite<void(Event*)> s_Init("ZorvaEngine.Event::Init");
const InternalCallSite<void(Event*)> s_Cleanup("ZorvaEngine.Event::Cleanup");
} // namespace

void Event::Construct()
{
    s_Init(this);
}

void Event::Finalize()
{
    s_Cleanup(this);
}

Event* Event::Create()
{
    auto* event = static_cast<Event*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Event>()));
    event->Construct();
    return event;
}

void Event::DeclareScriptMembers(scripthost::ClassBuilder<Event>& c)
{
    // The record pointer is engine data, not a script field.
    c.Finalizer<&Event::Finalize>().Method<&Event::Construct>(".ctor");
}

void DeclareEventClass(scripthost::ModuleBuilder& m)
{
    m.Class<Event>();
}
} // namespace ZorvaEngine
