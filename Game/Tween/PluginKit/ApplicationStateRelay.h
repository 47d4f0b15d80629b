#pragma once
// ApplicationStateRelay: a behaviour that passes the application's pause state on to the handlers of its
// one event (each taking the boolean). Subscribing and unsubscribing are lock-free: the new handler list is
// published with a compare-and-swap, retried until the field was not changed in between.

#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class ApplicationStateRelay : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ApplicationStateRelay, ZorvaEngine::MonoBehaviour, "", "ApplicationStateRelay")
  public:
    void add_StateChanged(PluginEventHandler* handler);
    void remove_StateChanged(PluginEventHandler* handler);
    PluginEventHandler* GetStateChangedHandlers();

    // The engine's pause message carries the boolean: raised to the handlers when there are any.
    void OnApplicationPause(bool paused);

    static void DeclareScriptMembers(scripthost::ClassBuilder<ApplicationStateRelay>& c);

    PluginEventHandler* stateChanged = nullptr; // the event's field
};
