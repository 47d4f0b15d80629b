#pragma once
// ZorvaEngine.Event: the script view of one GUI event. Its one native field is the address of its NativeEvent
// (Runtime/IMGUI/Base): a record its constructor allocated (freed by its finalizer) or, for an Event that
// wraps the GUI state's event, a record that lives elsewhere. Every field is read and written through the
// internal calls of EventBindings.h.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
class Event : public ScriptingNativeRecordObject
{
    ZORVA_SCRIPT_CLASS(Event, scripthost::ManagedObject, "ZorvaEngine", "Event")
  public:
    // A new record in the empty state (type 11).
    void Construct();
    void Finalize();
    // The C++ form of "new Event()".
    static Event* Create();

    static void DeclareScriptMembers(scripthost::ClassBuilder<Event>& c);
};

void DeclareEventClass(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
