/*
 * Declares the plugin kit's script classes to the module builder it is handed, one call per class;
 * a new kit class needs its own line here to be declared with the rest.
 */
#include "Game/Tween/PluginKit/PluginKitClasses.h"

#include "Game/Tween/PluginKit/ApplicationStateRelay.h"
#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Game/Tween/PluginKit/MainThreadDispatcher.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void DeclarePluginKitScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PluginEventHandler>();
    m.Class<PluginManagerBase>();
    m.Class<KitCoroutineHost>();
    m.Class<MainThreadDispatcher>();
    m.Class<ApplicationStateRelay>();
    m.Class<DemoGuiBase>();
}
