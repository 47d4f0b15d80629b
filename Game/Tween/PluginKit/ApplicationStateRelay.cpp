#include "Game/Tween/PluginKit/ApplicationStateRelay.h"

#include <atomic>

namespace
{
// The event accessors' loop: the list made from the value read is stored only if the field still holds
// that value; otherwise it is made again from the newer value.
template <class Change> void ChangeHandlers(PluginEventHandler*& field, Change change)
{
    std::atomic_ref<PluginEventHandler*> slot(field);
    PluginEventHandler* seen = slot.load();
    while (!slot.compare_exchange_weak(seen, change(seen)))
    {
    }
}
} // namespace

void ApplicationStateRelay::add_StateChanged(PluginEventHandler* handler)
{
    ChangeHandlers(stateChanged,
                   [handler](PluginEventHandler* seen) { return PluginEventHandler::Combine(seen, handler); });
}

void ApplicationStateRelay::remove_StateChanged(PluginEventHandler* handler)
{
    ChangeHandlers(stateChanged,
                   [handler](PluginEventHandler* seen) { return PluginEventHandler::Remove(seen, handler); });
}

PluginEventHandler* ApplicationStateRelay::GetStateChangedHandlers()
{
    return std::atomic_ref<PluginEventHandler*>(stateChanged).load();
}

void ApplicationStateRelay::OnApplicationPause(bool paused)
{
    if (PluginEventHandler* handlers = GetStateChangedHandlers())
        EventInvoker::Invoke(handlers, paused);
}

void ApplicationStateRelay::DeclareScriptMembers(scripthost::ClassBuilder<ApplicationStateRelay>& c)
{
    using R = ApplicationStateRelay;
    c.Field<&R::stateChanged>("stateChanged", scripthost::kFieldPrivate)
        .Method<&R::add_StateChanged>("add_StateChanged")
        .Method<&R::remove_StateChanged>("remove_StateChanged")
        .Method<&R::OnApplicationPause>("OnApplicationPause");
}
